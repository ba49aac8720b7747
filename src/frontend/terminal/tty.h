// The controlling terminal: raw mode, the alternate screen, extended key reports, mouse and
// bracketed paste, the resize signal, and putting all of it back at exit and on a crash signal
// (the crash handlers run on a stack of their own, so a stack overflow reaches them too).
// Ctrl+C, SIGTERM and SIGHUP do not end the program here: they are noted (TtyEndRequest) and
// wake TtyRead, so that the program can end through its own exit.
#pragma once
#include <sys/ioctl.h>
#include <termios.h>

#include <string>
#include <string_view>

namespace zelb {

struct TtyOptions {
  bool altScreen = true;
  bool mouse = true;          // SGR mouse reports of presses, releases and the wheel
  bool bracketedPaste = true;
  bool extendedKeys = true;   // the kitty protocol where answered, else modifyOtherKeys
  int probeTimeoutMs = 100;   // how long to wait for the answers to the start-up queries
  bool probeAmbiguousWidth = true;  // draw "─" and ask where the cursor went (CSI 6n)
  bool ctrlCInterrupts = true;  // Ctrl+C sends SIGINT, as in a shell (see TtyEndRequest)
  bool handleSignals = true;
};

struct TtySize {
  int cols = 80;
  int rows = 24;
  int pixelWidth = 640;   // the terminal's own figure, else 8 pixels a column
  int pixelHeight = 336;  // the terminal's own figure, else 14 pixels a row
  bool pixelsReported = false;
};

struct Tty {
  int inFd = -1;
  int outFd = -1;
  bool active = false;
  bool kitty = false;        // the kitty keyboard protocol was pushed and is popped at close
  int ambiguousCells = 0;    // cells the terminal gave an ambiguous character; 0: no answer
  TtyOptions options;
  termios original{};
  std::string pendingInput;  // bytes read while probing, handed out by the next TtyRead
};

// Takes over the terminal on inFd/outFd (usually 0 and 1): raw mode, then the start sequence,
// then the kitty probe. Returns 0, or -1 when inFd is no terminal (nothing is changed then).
// Only one Tty is open at a time.
int TtyOpen(Tty& tty, int inFd, int outFd, const TtyOptions& options = {});

// Puts the terminal back as TtyOpen found it. Safe to call twice.
void TtyClose(Tty& tty);

// Writes all bytes (retrying on interruption); 0 or -1.
int TtyWrite(const Tty& tty, std::string_view bytes);

// Waits up to timeoutMs (-1: no limit) for input; appends what came to bytes and sets resized
// when the window size changed since the last call. 0, or -1 when the input has ended.
int TtyRead(Tty& tty, int timeoutMs, std::string& bytes, bool& resized);

// Makes a TtyRead that waits return at once (with no bytes). Safe from any thread and from a
// signal handler: it only writes a byte to a pipe.
void TtyWake();

// The first of SIGINT, SIGTERM or SIGHUP that came since TtyOpen, else 0. It stays after
// TtyClose, so that the program can end by that signal once its exit is done. A second
// SIGINT before the program closed the terminal ends the program at once.
int TtyEndRequest();

// The current size; -1 (and 80 x 24) when the terminal does not say.
int TtyGetSize(const Tty& tty, TtySize& size);

// Pure pieces, kept apart so that they can be checked without a terminal.
int TtySizeFromWinsize(const winsize& ws, TtySize& size);
bool TtyIsPortrait(const TtySize& size);  // taller than wide, in pixels
termios TtyRawMode(const termios& original, bool ctrlCInterrupts);
std::string TtyStartSequence(const TtyOptions& options);
std::string TtyExtendedKeysSequence(bool kitty);
std::string TtyRestoreSequence(const TtyOptions& options, bool kitty);
// The queries written at start: the width probe draws an ambiguous character at the top left
// and asks for the cursor position; the device-attributes query, which every terminal answers,
// comes last, so its answer says that no other answer is coming.
std::string TtyProbeSequence(bool askKitty, bool askWidth);
// Takes the first cursor-position report (ESC [ row ; col R) out of `bytes`. The probe reads it
// here rather than through the decoder, which would take "ESC [1;2R" for Shift+F3.
bool TtyTakeCursorReport(std::string& bytes, int* row, int* col);

}  // namespace zelb
