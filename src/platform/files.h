// Files with the open, share and positioning model of the handheld's file API, over POSIX.
// Every failure leaves a Windows-numbered code behind (GetLastError). Paths are UTF-16 and
// name ordinary Linux paths.
//
// The platform's convention: a call returns true, a handle or ERROR_SUCCESS when it did its
// work, and false, null or the error otherwise, with the Windows-numbered reason left in
// GetLastError; the platform never shows a message, so the caller tells the user, once.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace zelb {

enum FileAccess : uint32_t { ACCESS_READ = 1, ACCESS_WRITE = 2, ACCESS_READ_WRITE = 3 };
enum FileShare : uint32_t { SHARE_NONE = 0, SHARE_READ = 1, SHARE_WRITE = 2, SHARE_READ_WRITE = 3 };
enum class FileDisposition {
  CreateNew,     // fails with ERROR_FILE_EXISTS when the file is there
  CreateAlways,  // creates, or empties an existing file
  OpenExisting,  // fails with ERROR_FILE_NOT_FOUND when the file is missing
  OpenAlways,    // opens, or creates when missing
};
enum class SeekOrigin { Begin, Current, End };

struct PlatformFile;  // opaque; one per open handle

// Opens a file; null on failure with the last error set (2, 3, 5, 32, 80, ...). Sharing is
// checked against every handle this process holds on the same file, as Windows does.
// Names are case-sensitive, but OpenExisting and OpenAlways take the one entry of the folder
// whose name differs only in ASCII case when the exact name is missing ("backup.txt" for
// "BACKUP.TXT"); with two or more such entries the name is missing.
PlatformFile* FileOpen(const std::u16string& path, uint32_t access, uint32_t share,
                       FileDisposition disposition);
// Reads up to n bytes at the file pointer and moves it past them; *done is 0 at the end of the
// file (a success). False on failure.
bool FileRead(PlatformFile* file, void* buffer, uint32_t n, uint32_t* done);
// Reads from the file's position into all of `bytes` (sized by the caller, say to the file's
// size) and shrinks it to what the file held: a file that grows meanwhile is read as it was
// when sized. False on a read failure, GetLastError() saying why.
bool FileReadToSize(PlatformFile* file, std::vector<char>* bytes);
// The same into the caller's `size` bytes at `buffer`; *got is what the file held of them.
bool FileReadInto(PlatformFile* file, char* buffer, size_t size, size_t* got);
// Writes n bytes at the file pointer; false on failure, *done then tells how many bytes did
// reach the file (the pointer moves past them).
bool FileWrite(PlatformFile* file, const void* buffer, uint32_t n, uint32_t* done);
// The same at a byte offset, the file pointer left where it is. Each is one system call at
// most, and none for a read the handle's mapping serves.
bool FileReadAt(PlatformFile* file, uint64_t offset, void* buffer, uint32_t n, uint32_t* done);
bool FileWriteAt(PlatformFile* file, uint64_t offset, const void* buffer, uint32_t n, uint32_t* done);
// Moves the file pointer; positions beyond the end are allowed. *position may be null. The
// pointer belongs to the handle: moving it is no system call (but for SeekOrigin::End).
bool FileSeek(PlatformFile* file, int64_t offset, SeekOrigin origin, uint64_t* position);
// Cuts or extends the file at the current file pointer. A change of size moves the last-write
// time forward, as a write does, so that a stamp taken before it never matches after it.
bool FileSetEnd(PlatformFile* file);
bool FileSize(PlatformFile* file, uint64_t* size);
// Last-write time in 100-nanosecond units since 1601-01-01 UTC (a Windows FILETIME).
bool FileLastWriteTime(PlatformFile* file, uint64_t* fileTime);
bool FileFlush(PlatformFile* file);
// The file's data (not its times) reaches stable storage: what a crash or a power cut must not
// take back. The fault seam counts it as a Flush.
bool FileSyncData(PlatformFile* file);
// Asks the system to start writing the file's dirty pages to the disk and returns at once: a
// later FileSyncData then waits only for what is still on its way. Only a hint; a system that
// cannot take it ignores it.
void FileStartWriteback(PlatformFile* file);
void FileClose(PlatformFile* file);

// From now on the handle's reads copy from a read-only shared mapping of the file, with no
// system call, wherever they ask for bytes the handle knows to be in the file: those up to
// its size at this call, at its last size or last-write-time query (FileSize,
// FileLastWriteTime, a seek from the end) and at the end of its own writes and set-ends.
// Other bytes are read from the file as before; the fault seam sees every read either way.
// Calling it again maps the file at its present size.
// PROMISES: a file another program cuts short never ends the program. A read of bytes that
// are gone then comes from the file (the end of the file, or its error), except that bytes
// of the page the new end falls in read as zeros until the next size query: a caller that
// finds such bytes implausible asks for the size and reads again.
// False, with the last error set and the handle reading from the file as before, when the
// file system refuses a mapping (or a FileOp::Map fault fires).
bool FileMapForReads(PlatformFile* file);

// Which file a handle holds, whatever names lead to it: equal for two handles on one file.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
// The identity the handle was opened on (a rename keeps it). No system call.
FileIdentity IdentityOf(const PlatformFile* file);
// True when the handle may write (it was opened with ACCESS_WRITE).
bool FileHasWriteAccess(const PlatformFile* file);

// The name the file was opened by: the caller's, or the one entry that differs from it only
// in ASCII case.
std::u16string FileOpenedName(const PlatformFile* file);
// True while the name the file was opened by still names this file: false once another
// program replaced it (a copy moved over it) or removed it.
bool FileIsStillAtItsPath(PlatformFile* file);
// Moves an open file over `target` (atomically, the folder synced so that the move lasts a
// power cut) with the target's permissions; the handle then goes by the target's name. A
// target that is a symbolic link stays one: the file it leads to is replaced. On failure the
// target is untouched and the last error is set.
bool FileReplacePath(PlatformFile* file, const std::u16string& target);
// The file a path leads to, symbolic links followed; the path itself when it leads nowhere.
std::u16string ResolvedPath(const std::u16string& path);
// The hidden file beside `path` that a rewrite builds before it takes the name:
// "/log/BACKUP.TXT" and ".shift" give "/log/.BACKUP.TXT.shift".
std::u16string HiddenSiblingPath(const std::u16string& path, std::u16string_view suffix);

// Whether two paths name one file. Where both lead to a file, that is the same device and
// inode: hard and symbolic links and other spellings ("..", "./") count as the file, and so
// does the one entry differing only in ASCII case that an open of an existing file takes.
// Where neither does, it is the same absolute spelling once the folders are resolved (a file
// that is still to be made under a name). A file and a missing name are never one.
bool PathsNameOneFile(const std::u16string& a, const std::u16string& b);

// Path helpers used by callers that need to touch the file system outside an open handle.
bool PathExists(const std::u16string& path);
// Removes a file no handle holds (ERROR_SHARING_VIOLATION while one does). The removal lasts a
// crash of the program at once, a power cut only after SyncFolderHolding. The fault seam
// counts it as a FileOp::Delete.
bool DeletePath(const std::u16string& path);
// The folder holding `path` reaches stable storage: the files created in it, removed from it
// or renamed in it keep that through a power cut. The fault seam counts it as a FileOp::Flush
// on `path`.
bool SyncFolderHolding(const std::u16string& path);
bool SetPathLastWriteTime(const std::u16string& path, uint64_t fileTime);
bool PathLastWriteTime(const std::u16string& path, uint64_t* fileTime);
std::string PathToUtf8(const std::u16string& path);
std::u16string PathFromUtf8(const std::string& path);

// Owns a handle and closes it when it goes out of scope.
struct FileCloser {
  void operator()(PlatformFile* file) const { FileClose(file); }
};
using UniqueFile = std::unique_ptr<PlatformFile, FileCloser>;

// Waits; the retry loops call this between attempts. Tests switch it to a counter.
void PlatformSleep(uint32_t milliseconds);

// ---- Failure seam for tests -------------------------------------------------------------
enum class FileOp { Open, Read, Write, Seek, SetEnd, Size, Flush, LastWriteTime, Replace, Map, Delete };

struct FileFault {
  FileOp op = FileOp::Read;
  WinError error = ERROR_NOT_READY;
  int skip = 0;              // matching calls that pass before the first failure
  int count = 1;             // failures in a row; -1 = every matching call from then on
  std::u16string pathPart{};  // only files whose path contains this text; empty = any file
  // Write faults only: when >= 0, the write fails only once it would reach past this byte
  // offset of the file, and the bytes before it are written (a full card).
  int64_t limit = -1;
  // The fault is a kill -9 of the process where it fires, instead of a failure: the call does
  // not return (a write with a limit first writes the bytes before it, as a kill in the middle
  // of a write leaves them). For crash tests, in a child process.
  bool kills = false;
  // Open faults only: when non-zero, only opens asking for one of these accesses fail (a file
  // that may be read but not written: ACCESS_WRITE).
  uint32_t access = 0;
};

void InjectFileFault(const FileFault& fault);
void ClearFileFaults();

// ---- Power-cut simulation for tests -------------------------------------------------------
// While a run records, every call that changes a file under `folder` (a write, a set-end, a
// create, a truncating open, a rename, a delete, a sync of a file or of its folder) counts one
// step, and the seam remembers what has not reached the disk: a file's writes and set-ends
// until the file is synced, its last-write time until a FileFlush (or a data sync that wrote
// a new size), a create, rename or delete until its folder is synced. At step
// `cutAt` the power goes: that call and every later changing call fail with ERROR_NOT_READY.
// After the caller has closed its handles, ApplyPowerCut puts the files as the disk would
// hold them after the cut: unsynced writes dropped whole (Tear::None), or kept with the last
// of them torn at a seeded random byte (Tear::LastWrite); unsynced creates, renames and
// deletes undone in both.
enum class PowerCutTear { None, LastWrite };
struct PowerCutPlan {
  std::u16string folder;  // only files whose path starts with it take part
  uint64_t cutAt = 0;     // 1 = before the first changing call; 0 = the power never goes
  PowerCutTear tear = PowerCutTear::None;
  uint32_t seed = 1;
};
void StartPowerCutRun(const PowerCutPlan& plan);
// Changing calls counted so far in this run.
uint64_t PowerCutSteps();
bool PowerWentOff();
// Ends the run: the cut applied to the files on the disk (whether or not the power went during
// the run, the unsynced state is lost). Open handles must be closed first.
void ApplyPowerCut();
// Number of PlatformSleep calls since the last reset, and whether they really wait.
void SetSleepIsVirtual(bool isVirtual);
uint64_t SleepCount();
void ResetSleepCount();

}  // namespace zelb
