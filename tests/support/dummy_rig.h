// A hamlib dummy rig served by `rigctld -m 1` on a free local port, started and stopped by the
// test, and set through `rigctl -m 2` as another program on the shared radio would.
#pragma once
#include <string>
#include <sys/types.h>

namespace zelb::test {

class DummyRig {
 public:
  DummyRig();  // picks a free port; nothing runs yet
  ~DummyRig();  // stops the server when it runs
  DummyRig(const DummyRig&) = delete;
  DummyRig& operator=(const DummyRig&) = delete;

  // Starts rigctld and waits until it accepts connections; false when it did not come up.
  bool Start();
  void Stop();       // SIGTERM, then waits for it
  void Freeze();     // SIGSTOP: the server is there but answers nothing
  void Thaw();       // SIGCONT
  // Tunes the rig: rigctl F hertz, M mode passband. True when rigctl succeeded.
  bool Set(long hertz, const std::string& mode, int passband);
  // "localhost:PORT", the port setting of hamlib's model 2.
  std::string Address() const;
  int port() const { return port_; }

 private:
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace zelb::test
