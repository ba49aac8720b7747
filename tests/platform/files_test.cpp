/*
 * Checks that the platform file layer keeps Windows rules on this POSIX host: share modes between
 * handles in one process and across a forked child, open dispositions and their last-error codes,
 * read and seek edges, positioned I/O, injected faults, case-insensitive name fallback, last-write
 * times, wide-text paths and counted sleeps. The FilesTest fixture roots every name in a fresh
 * TempDir and wraps handles in UniqueFile, so each handle closes at the end of its scope and the
 * next loop case starts with no handle held. InjectFileFault queues faults that later calls of the
 * matching operation use up in order. ClearFileFaults empties that queue.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace zelb {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Every name is resolved inside dir_, so no case touches files outside its own temporary folder.
class FilesTest : public testing::Test {
 protected:
  UniqueFile Open(const std::string& name, uint32_t access, uint32_t share,
                  FileDisposition disposition = FileDisposition::OpenExisting) {
    return UniqueFile(FileOpen(dir_.WideFile(name), access, share, disposition));
  }
  // Returns the bytes read, resized to the reported count. Done starts at 99, so if FileRead
  // succeeded without setting it, the result would come back 99 bytes long and the check would
  // fail.
  std::string Read(PlatformFile* file, uint32_t n, bool* ok = nullptr) {
    std::string buffer(n, '\0');
    uint32_t done = 99;
    const bool result = FileRead(file, buffer.data(), n, &done);
    if (ok) *ok = result;
    // A failed read yields an empty string, so in FaultsFollowSkipCountAndPath only the successful
    // reads add to the bytes collected.
    buffer.resize(result ? done : 0);
    return buffer;
  }
  TempDir dir_;
};

// Access and share of a handle that is open, then of a second open of the same file.
struct ShareCase {
  // The held fields describe the first handle and the plain fields the second open, whose expected
  // outcome is opens.
  uint32_t heldAccess, heldShare, access, share;
  bool opens;
};

// A second open succeeds only when each handle's share covers the other's access. For example, the
// second row: the held handle shares only reading while the new open reads, which fits, but the
// held handle writes and the new share SHARE_READ does not allow that, so the open fails.
const ShareCase kShareCases[] = {
    // The log is open read/write, shared for reading: neither a second log open nor a
    // read-only existence check may get in (the check does not share writing).
    {ACCESS_READ_WRITE, SHARE_READ, ACCESS_READ_WRITE, SHARE_READ, false},
    {ACCESS_READ_WRITE, SHARE_READ, ACCESS_READ, SHARE_READ, false},
    {ACCESS_READ_WRITE, SHARE_READ, ACCESS_READ, SHARE_READ_WRITE, true},
    {ACCESS_READ, SHARE_READ, ACCESS_READ, SHARE_READ, true},
    {ACCESS_READ, SHARE_READ, ACCESS_WRITE, SHARE_READ_WRITE, false},
    {ACCESS_READ, SHARE_READ_WRITE, ACCESS_READ_WRITE, SHARE_READ_WRITE, true},
    {ACCESS_WRITE, SHARE_NONE, ACCESS_READ, SHARE_READ_WRITE, false},
    {ACCESS_WRITE, SHARE_WRITE, ACCESS_WRITE, SHARE_WRITE, true},
    {ACCESS_WRITE, SHARE_WRITE, ACCESS_WRITE, SHARE_READ, false},
    {ACCESS_READ_WRITE, SHARE_READ_WRITE, ACCESS_READ_WRITE, SHARE_READ_WRITE, true},
};

TEST_F(FilesTest, SharingFollowsTheWindowsRules) {
  WriteBytes(dir_.File("log.txt"), "x");
  for (const ShareCase& c : kShareCases) {
    SCOPED_TRACE(testing::Message() << "held " << c.heldAccess << "/" << c.heldShare << ", new "
                                    << c.access << "/" << c.share);
    // Both handles are UniqueFiles made inside the loop body, so they close before the next case
    // opens the file again.
    UniqueFile held = Open("log.txt", c.heldAccess, c.heldShare);
    ASSERT_TRUE(held);
    UniqueFile second = Open("log.txt", c.access, c.share);
    EXPECT_EQ(second != nullptr, c.opens);
    if (!c.opens) {
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
  }
  // Closed handles no longer count.
  EXPECT_TRUE(Open("log.txt", ACCESS_READ_WRITE, SHARE_NONE));
}

// Runs `hold` in a child process and `probe` here while the child keeps its handles open, so
// that nothing of this process's own handle table takes part.
template <typename Hold, typename Probe>
void WithHolderProcess(Hold hold, Probe probe) {
  // ready carries the child's one-byte answer, 'y' when hold succeeded and 'n' when it did not.
  // release keeps the child blocked, with its handles open, until probe has finished.
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child ends with _exit, so no exit handlers or destructors of the copied test state run in
  // it.
  if (child == 0) {
    const bool held = hold();
    const char answer = held ? 'y' : 'n';
    (void)!write(ready[1], &answer, 1);
    char done = 0;
    (void)!read(release[0], &done, 1);
    _exit(0);
  }
  char answer = 0;
  // Blocks until the child has run hold, so probe always runs while the child's handles are open.
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  probe();
  (void)!write(release[1], "x", 1);
  int status = 0;
  waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

// The same rules between processes.
TEST_F(FilesTest, SharingHoldsAgainstOtherProcesses) {
  WriteBytes(dir_.File("log.txt"), "x");
  for (const ShareCase& c : kShareCases) {
    SCOPED_TRACE(testing::Message() << "held " << c.heldAccess << "/" << c.heldShare << ", new "
                                    << c.access << "/" << c.share);
    // The child never closes this handle; it stays open until the child exits.
    WithHolderProcess([&] { return FileOpen(dir_.WideFile("log.txt"), c.heldAccess, c.heldShare,
                                            FileDisposition::OpenExisting) != nullptr; },
                      [&] {
                        UniqueFile second = Open("log.txt", c.access, c.share);
                        EXPECT_EQ(second != nullptr, c.opens);
                        if (!c.opens) {
                          EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
                        }
                      });
  }
  // Deleting a file another program holds open is refused, as Windows refuses it.
  WithHolderProcess([&] { return FileOpen(dir_.WideFile("log.txt"), ACCESS_READ, SHARE_READ,
                                          FileDisposition::OpenExisting) != nullptr; },
                    [&] {
                      // The same refusal holds for deletes: a file another process holds open
                      // cannot be removed.
                      EXPECT_FALSE(DeletePath(dir_.WideFile("log.txt")));
                      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
                    });
  // The holder's end releases everything.
  EXPECT_TRUE(Open("log.txt", ACCESS_READ_WRITE, SHARE_NONE));
}

// A FIFO or a device under a file's name is refused at once, never waited on.
TEST_F(FilesTest, OnlyRegularFilesOpen) {
  // The name is a FIFO, which blocks on an ordinary open until the other end connects. The open
  // must fail at once with ERROR_BAD_FILE_TYPE.
  ASSERT_EQ(mkfifo(dir_.File("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(Open("fifo", ACCESS_READ, SHARE_READ));
  EXPECT_EQ(GetLastError(), ERROR_BAD_FILE_TYPE);
  // OpenAlways does not replace an existing FIFO with a regular file either.
  EXPECT_FALSE(Open("fifo", ACCESS_READ_WRITE, SHARE_READ, FileDisposition::OpenAlways));
  EXPECT_EQ(GetLastError(), ERROR_BAD_FILE_TYPE);
  EXPECT_FALSE(UniqueFile(FileOpen(u"/dev/zero", ACCESS_READ, SHARE_READ_WRITE, FileDisposition::OpenExisting)));
  EXPECT_EQ(GetLastError(), ERROR_BAD_FILE_TYPE);
}

TEST_F(FilesTest, SharingSeesTheSameFileUnderAnotherName) {
  WriteBytes(dir_.File("log.txt"), "x");
  // alias.txt is a symlink, so sharing must be checked against the file itself and not against the
  // name used to open it.
  ASSERT_EQ(symlink(dir_.File("log.txt").c_str(), dir_.File("alias.txt").c_str()), 0);
  UniqueFile held = Open("log.txt", ACCESS_READ_WRITE, SHARE_READ);
  ASSERT_TRUE(held);
  EXPECT_FALSE(Open("alias.txt", ACCESS_READ_WRITE, SHARE_READ));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // The same-process handle also blocks deleting the real name.
  EXPECT_FALSE(DeletePath(dir_.WideFile("log.txt")));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
}

TEST_F(FilesTest, RefusedCreateAlwaysLeavesTheContentsAlone) {
  WriteBytes(dir_.File("cache.zbm"), "precious");
  UniqueFile held = Open("cache.zbm", ACCESS_READ, SHARE_READ);
  ASSERT_TRUE(held);
  // CreateAlways would empty the file, so the share check must refuse the open before any
  // truncation happens.
  EXPECT_FALSE(Open("cache.zbm", ACCESS_READ, SHARE_READ_WRITE, FileDisposition::CreateAlways));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(ReadBytes(dir_.File("cache.zbm")), "precious");
}

TEST_F(FilesTest, OpenFailuresSetTheLastError) {
  WriteBytes(dir_.File("there.txt"), "x");
  ASSERT_EQ(mkdir(dir_.File("folder").c_str(), 0700), 0);
  struct Case {
    const char* name;
    FileDisposition disposition;
    uint32_t access;
    WinError error;
  } cases[] = {
      {"missing.txt", FileDisposition::OpenExisting, ACCESS_READ, ERROR_FILE_NOT_FOUND},
      {"nofolder/x.txt", FileDisposition::OpenExisting, ACCESS_READ, ERROR_PATH_NOT_FOUND},
      {"nofolder/x.txt", FileDisposition::CreateAlways, ACCESS_WRITE, ERROR_PATH_NOT_FOUND},
      {"there.txt/x.txt", FileDisposition::OpenAlways, ACCESS_WRITE, ERROR_PATH_NOT_FOUND},
      {"there.txt", FileDisposition::CreateNew, ACCESS_WRITE, ERROR_FILE_EXISTS},
      {"folder", FileDisposition::OpenExisting, ACCESS_READ, ERROR_ACCESS_DENIED},
      {"folder", FileDisposition::OpenExisting, ACCESS_READ_WRITE, ERROR_ACCESS_DENIED},
      {"", FileDisposition::OpenExisting, ACCESS_READ, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty name gives an empty path rather than the folder's own path, and that must fail with
    // ERROR_PATH_NOT_FOUND.
    const std::u16string path = *c.name ? dir_.WideFile(c.name) : std::u16string();
    UniqueFile file(FileOpen(path, c.access, SHARE_READ, c.disposition));
    EXPECT_FALSE(file);
    EXPECT_EQ(GetLastError(), c.error);
  }
  if (geteuid() != 0) {  // root reads and writes anything
    // This runs after the table because it leaves there.txt read-only. A read-write open of that
    // file must then fail with ERROR_ACCESS_DENIED.
    ASSERT_EQ(chmod(dir_.File("there.txt").c_str(), 0444), 0);
    EXPECT_FALSE(Open("there.txt", ACCESS_READ_WRITE, SHARE_READ));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
}

TEST_F(FilesTest, DispositionsCreateEmptyOrKeep) {
  WriteBytes(dir_.File("a.txt"), "abc");
  {
    UniqueFile f = Open("a.txt", ACCESS_WRITE, SHARE_WRITE, FileDisposition::OpenAlways);
    ASSERT_TRUE(f);
    // OpenAlways sets ERROR_ALREADY_EXISTS on success when the file was there, and it keeps the
    // contents.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  }
  EXPECT_EQ(ReadBytes(dir_.File("a.txt")), "abc");
  {
    UniqueFile f = Open("a.txt", ACCESS_WRITE, SHARE_WRITE, FileDisposition::CreateAlways);
    ASSERT_TRUE(f);
  }
  EXPECT_EQ(ReadBytes(dir_.File("a.txt")), "");
  // The temporary UniqueFile closes at the end of this statement, before PathExists checks for the
  // new file.
  EXPECT_TRUE(Open("new.txt", ACCESS_WRITE, SHARE_NONE, FileDisposition::CreateNew));
  EXPECT_TRUE(PathExists(dir_.WideFile("new.txt")));
  EXPECT_TRUE(Open("other.txt", ACCESS_READ_WRITE, SHARE_READ_WRITE, FileDisposition::OpenAlways));
  EXPECT_TRUE(PathExists(dir_.WideFile("other.txt")));
}

TEST_F(FilesTest, ReadsEndWithZeroBytesAndSeeksMayPassTheEnd) {
  WriteBytes(dir_.File("f.bin"), "0123456789");
  UniqueFile f = Open("f.bin", ACCESS_READ_WRITE, SHARE_READ);
  ASSERT_TRUE(f);
  EXPECT_EQ(Read(f.get(), 4), "0123");
  EXPECT_EQ(Read(f.get(), 100), "456789");  // short read at the end
  bool ok = false;
  // At the end of the file a read succeeds with zero bytes. It is not an error.
  EXPECT_EQ(Read(f.get(), 10, &ok), "");
  EXPECT_TRUE(ok);

  uint64_t pos = 0;
  // A seek past the end is allowed and reports the new position. A read there also succeeds with
  // zero bytes and does not grow the file.
  ASSERT_TRUE(FileSeek(f.get(), 1000, SeekOrigin::Begin, &pos));
  EXPECT_EQ(pos, 1000u);
  EXPECT_EQ(Read(f.get(), 10, &ok), "");
  EXPECT_TRUE(ok);
  // Worked positions: 10 minus 3 from the end gives 7, and plus 1 from the current position gives
  // 8. Then minus 9 would land at -1, so that seek is refused and the read starts at 8.
  ASSERT_TRUE(FileSeek(f.get(), -3, SeekOrigin::End, &pos));
  EXPECT_EQ(pos, 7u);
  ASSERT_TRUE(FileSeek(f.get(), 1, SeekOrigin::Current, &pos));
  EXPECT_EQ(pos, 8u);
  // Before the start: refused, and the pointer stays.
  EXPECT_FALSE(FileSeek(f.get(), -9, SeekOrigin::Current, &pos));
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(Read(f.get(), 2), "89");

  uint64_t size = 0;
  ASSERT_TRUE(FileSeek(f.get(), 4, SeekOrigin::Begin, nullptr));
  // FileSetEnd cuts the file at the current pointer, here from 10 bytes down to 4.
  ASSERT_TRUE(FileSetEnd(f.get()));
  ASSERT_TRUE(FileSize(f.get(), &size));
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(ReadBytes(dir_.File("f.bin")), "0123");
}

// Reads and writes at an offset leave the file pointer alone; the seam sees them as any other.
TEST_F(FilesTest, PositionedReadsAndWritesLeaveThePointer) {
  WriteBytes(dir_.File("f.bin"), "0123456789");
  UniqueFile f = Open("f.bin", ACCESS_READ_WRITE, SHARE_READ);
  ASSERT_TRUE(f);
  EXPECT_EQ(Read(f.get(), 2), "01");
  std::string at(5, '\0');
  uint32_t done = 0;
  // Five bytes are asked for at offset 7 of a 10-byte file, so the read is short and returns 3.
  ASSERT_TRUE(FileReadAt(f.get(), 7, at.data(), 5, &done));
  EXPECT_EQ(at.substr(0, done), "789");
  ASSERT_TRUE(FileWriteAt(f.get(), 12, "ab", 2, &done));  // past the end: a hole of zeros
  // The pointer is still at 2 after both positioned calls, so the plain read continues with "23".
  EXPECT_EQ(Read(f.get(), 2), "23");
  EXPECT_EQ(ReadBytes(dir_.File("f.bin")), std::string("0123456789\0\0ab", 14));
  // A full card counts from the write's offset.
  InjectFileFault({.op = FileOp::Write, .error = ERROR_DISK_FULL, .count = -1, .limit = 13});
  EXPECT_FALSE(FileWriteAt(f.get(), 11, "xyz", 3, &done));
  EXPECT_EQ(done, 2u);
  // A read fault queued behind the write fault makes the positioned read fail with
  // ERROR_NOT_READY.
  InjectFileFault({.op = FileOp::Read, .error = ERROR_NOT_READY});
  EXPECT_FALSE(FileReadAt(f.get(), 0, at.data(), 1, &done));
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  EXPECT_EQ(ReadBytes(dir_.File("f.bin")), std::string("0123456789\0xyb", 14));
}

TEST_F(FilesTest, HandlesRefuseWhatTheirAccessDoesNotAllow) {
  WriteBytes(dir_.File("f.bin"), "0123");
  UniqueFile reader = Open("f.bin", ACCESS_READ, SHARE_READ_WRITE);
  uint32_t done = 7;
  // Access is checked before any I/O: the write is refused, done is reset to 0 from 7, and the
  // file is unchanged.
  EXPECT_FALSE(FileWrite(reader.get(), "x", 1, &done));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(done, 0u);
  // Setting the end changes the file, so it also needs write access.
  EXPECT_FALSE(FileSetEnd(reader.get()));
  UniqueFile writer = Open("f.bin", ACCESS_WRITE, SHARE_READ_WRITE);
  char c;
  EXPECT_FALSE(FileRead(writer.get(), &c, 1, &done));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadBytes(dir_.File("f.bin")), "0123");
}

TEST_F(FilesTest, FullCardWritesTheBytesBeforeItsLimit) {
  UniqueFile f = Open("log.txt", ACCESS_READ_WRITE, SHARE_READ, FileDisposition::CreateAlways);
  ASSERT_TRUE(f);
  InjectFileFault({.op = FileOp::Write, .error = ERROR_DISK_FULL, .count = -1, .limit = 500});
  const std::string record(202, 'r');
  uint32_t done = 0;
  // With a limit of 500, two 202-byte writes reach 404. The third would reach 606, so only 96
  // bytes are written and the call fails with ERROR_DISK_FULL.
  EXPECT_TRUE(FileWrite(f.get(), record.data(), 202, &done));
  EXPECT_TRUE(FileWrite(f.get(), record.data(), 202, &done));
  EXPECT_FALSE(FileWrite(f.get(), record.data(), 202, &done));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(done, 96u);
  EXPECT_EQ(ReadBytes(dir_.File("log.txt")), std::string(500, 'r'));
  // The card stays full; rewriting below the limit still works.
  EXPECT_FALSE(FileWrite(f.get(), "x", 1, &done));
  EXPECT_EQ(done, 0u);
  ASSERT_TRUE(FileSeek(f.get(), 0, SeekOrigin::Begin, nullptr));
  EXPECT_TRUE(FileWrite(f.get(), "R", 1, &done));
  EXPECT_EQ(ReadBytes(dir_.File("log.txt")).substr(0, 2), "Rr");
}

TEST_F(FilesTest, FaultsFollowSkipCountAndPath) {
  struct Case {
    const char* label;
    FileFault fault;
    // By the first row, a fault with no skip or count fires once on the next call, and a failure
    // reports ERROR_NOT_READY unless an error is given.
    const char* pattern;  // per read: o succeeds, x fails with the fault's error
  } cases[] = {
      {"next read", {.op = FileOp::Read}, "xoooo"},
      {"skip and count", {.op = FileOp::Read, .skip = 1, .count = 2}, "oxxoo"},
      {"forever", {.op = FileOp::Read, .skip = 2, .count = -1}, "ooxxx"},
      {"matching path", {.op = FileOp::Read, .pathPart = u"data.bin"}, "xoooo"},
      {"other path", {.op = FileOp::Read, .pathPart = u"QSO.TXT"}, "ooooo"},
      {"other operation", {.op = FileOp::Seek, .count = -1}, "ooooo"},
  };
  WriteBytes(dir_.File("data.bin"), "abcde");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Clearing first keeps a count of -1 from an earlier row out of this one. Reopening the file
    // starts each row at 'a'.
    ClearFileFaults();
    UniqueFile f = Open("data.bin", ACCESS_READ, SHARE_READ);
    ASSERT_TRUE(f);
    InjectFileFault(c.fault);
    std::string pattern, got;
    for (int i = 0; i < 5; ++i) {
      bool ok = false;
      const std::string byte = Read(f.get(), 1, &ok);
      pattern += ok ? 'o' : 'x';
      got += byte;
      if (!ok) {
        EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
      }
    }
    EXPECT_EQ(pattern, c.pattern);
    // A failed read moves nothing: the successful ones read the file in order.
    EXPECT_EQ(got, std::string("abcde").substr(0, got.size()));
  }
}

TEST_F(FilesTest, QueuedFaultsFireInTurn) {
  WriteBytes(dir_.File("data.bin"), "ab");
  // Faults for the same operation fire in the order they were injected. The first fires on two
  // opens, the second on the third open, and the fourth open succeeds.
  InjectFileFault({.op = FileOp::Open, .error = ERROR_ACCESS_DENIED, .count = 2});
  InjectFileFault({.op = FileOp::Open, .error = ERROR_NOT_READY});
  std::vector<WinError> errors;
  for (int i = 0; i < 4; ++i) {
    UniqueFile f = Open("data.bin", ACCESS_READ, SHARE_READ);
    // ERROR_SUCCESS records an open that worked.
    errors.push_back(f ? ERROR_SUCCESS : GetLastError());
  }
  EXPECT_EQ(errors, (std::vector<WinError>{ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED,
                                           ERROR_NOT_READY, ERROR_SUCCESS}));
  UniqueFile f = Open("data.bin", ACCESS_READ, SHARE_READ);
  InjectFileFault({.op = FileOp::Seek, .error = ERROR_ACCESS_DENIED});
  uint64_t pos = 5;
  EXPECT_FALSE(FileSeek(f.get(), 1, SeekOrigin::Begin, &pos));
  EXPECT_EQ(Read(f.get(), 1), "a");  // the failed seek did not move the pointer
}

TEST_F(FilesTest, MissingNameFallsBackToAUniqueCaseVariant) {
  WriteBytes(dir_.File("backup.txt"), "log");
  {
    // No BACKUP.TXT exists, and backup.txt is its only case variant, so the open falls back to
    // that file.
    UniqueFile f = Open("BACKUP.TXT", ACCESS_READ_WRITE, SHARE_READ);
    ASSERT_TRUE(f);
    EXPECT_EQ(Read(f.get(), 10), "log");
    // It is the same file for the sharing rules, too.
    EXPECT_FALSE(Open("backup.txt", ACCESS_READ, SHARE_READ));
  }
  {
    // OpenAlways also takes the existing variant: it reports ERROR_ALREADY_EXISTS and creates no
    // Backup.Txt.
    UniqueFile f = Open("Backup.Txt", ACCESS_READ_WRITE, SHARE_READ, FileDisposition::OpenAlways);
    ASSERT_TRUE(f);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  }
  EXPECT_FALSE(PathExists(dir_.WideFile("Backup.Txt")));

  // Creating never borrows another name.
  EXPECT_TRUE(Open("BACKUP.TXT", ACCESS_WRITE, SHARE_NONE, FileDisposition::CreateNew));
  EXPECT_EQ(ReadBytes(dir_.File("backup.txt")), "log");
  // Two candidates: none is guessed.
  EXPECT_FALSE(Open("Backup.TXT", ACCESS_READ, SHARE_READ));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, LastWriteTimeMovesWithEveryWriteAndCanBeSet) {
  UniqueFile f = Open("master.txt", ACCESS_READ_WRITE, SHARE_READ, FileDisposition::CreateAlways);
  ASSERT_TRUE(f);
  uint64_t previous = 0;
  ASSERT_TRUE(FileLastWriteTime(f.get(), &previous));
  for (int i = 0; i < 5; ++i) {  // faster than the kernel's clock tick
    uint32_t done = 0;
    ASSERT_TRUE(FileWrite(f.get(), "x", 1, &done));
    uint64_t now = 0;
    ASSERT_TRUE(FileLastWriteTime(f.get(), &now));
    // The time must rise strictly on every write, even when the writes come faster than the clock
    // advances.
    EXPECT_GT(now, previous);
    previous = now;
  }
  // 2000-01-01 00:00:00 UTC in 100-ns units since 1601.
  const uint64_t y2k = 125911584000000000ULL;
  // A time set by path is read back exactly, both through the open handle and by path.
  ASSERT_TRUE(SetPathLastWriteTime(dir_.WideFile("master.txt"), y2k + 1234567));
  uint64_t read = 0;
  ASSERT_TRUE(FileLastWriteTime(f.get(), &read));
  EXPECT_EQ(read, y2k + 1234567);
  ASSERT_TRUE(PathLastWriteTime(dir_.WideFile("master.txt"), &read));
  EXPECT_EQ(read, y2k + 1234567);
  struct stat st {};
  ASSERT_EQ(stat(dir_.File("master.txt").c_str(), &st), 0);
  // Worked conversion: 125911584000000000 units are 12591158400 seconds since 1601. Minus
  // 11644473600 seconds up to 1970, that gives 946684800. The extra 1234567 units are under one
  // second, so tv_sec stays at 946684800.
  EXPECT_EQ(st.st_mtim.tv_sec, 946684800);
}

TEST_F(FilesTest, PathsSurviveTheTripThroughWideText) {
  // The round trip must give back every name byte for byte, even one that is not valid UTF-8.
  const std::string names[] = {"ログ/BACKUP.TXT", "plain", std::string("bad\xff\xfe name", 11)};
  for (const std::string& name : names) {
    EXPECT_EQ(PathToUtf8(PathFromUtf8(name)), name);
  }
  EXPECT_EQ(PathFromUtf8("ログ"), u"ログ");
  // A wide path ends at its terminator, as the handheld's API read it.
  WriteBytes(dir_.File("a.txt"), "x");
  EXPECT_TRUE(UniqueFile(FileOpen(dir_.WideFile("a.txt") + u'\0' + u"junk", ACCESS_READ,
                                  SHARE_READ, FileDisposition::OpenExisting)));
}

TEST(PlatformSleepTest, VirtualSleepsAreCountedNotWaited) {
  ResetSleepCount();
  // PlatformSleep only counts its calls, so 21 sleeps return at once. The count is reset first
  // because it lasts across tests.
  for (int i = 0; i < 21; ++i) PlatformSleep(60000);
  EXPECT_EQ(SleepCount(), 21u);
}

}  // namespace
}  // namespace zelb
