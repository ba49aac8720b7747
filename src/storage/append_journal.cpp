// The journal of an append of many records; its format and invariants are in the header.
#include "storage/append_journal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "diag/messages.h"
#include "platform/errors.h"
#include "storage/qso_record.h"

namespace zelb {

void PutU64(unsigned char* at, uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint64_t GetU64(const unsigned char* at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

uint64_t Fnv1a(const unsigned char* bytes, size_t n) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
  return hash;
}

namespace {

constexpr char kJournalMagic[8] = {'Z', 'E', 'L', 'B', 'A', 'P', 'N', 'D'};
constexpr uint32_t kChecksumOffset = 48;

std::array<unsigned char, kAppendJournalBytes> EncodeJournal(const AppendJournal& record) {
  std::array<unsigned char, kAppendJournalBytes> bytes{};
  std::memcpy(bytes.data(), kJournalMagic, sizeof kJournalMagic);
  PutU64(&bytes[8], record.log.device);
  PutU64(&bytes[16], record.log.inode);
  PutU64(&bytes[24], record.cutSize);
  PutU64(&bytes[32], record.sizeAtStart);
  PutU64(&bytes[40], record.endSize);
  PutU64(&bytes[kChecksumOffset], Fnv1a(bytes.data(), kChecksumOffset));
  return bytes;
}

// False for anything but a journal this program wrote whole.
bool DecodeJournal(const std::vector<char>& bytes, AppendJournal* record) {
  if (bytes.size() != kAppendJournalBytes) return false;
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  if (std::memcmp(at, kJournalMagic, sizeof kJournalMagic) != 0) return false;
  if (GetU64(at + kChecksumOffset) != Fnv1a(at, kChecksumOffset)) return false;
  record->log = {GetU64(at + 8), GetU64(at + 16)};
  record->cutSize = GetU64(at + 24);
  record->sizeAtStart = GetU64(at + 32);
  record->endSize = GetU64(at + 40);
  return record->cutSize % kRecordBytes == 0 && record->cutSize <= record->sizeAtStart &&
         record->cutSize <= record->endSize;
}

}  // namespace

bool AppendCouldHaveLeft(const AppendJournal& record, FileIdentity log, uint64_t size) {
  return record.log == log && record.cutSize <= size && size <= record.endSize;
}

std::u16string AppendJournalPath(const PlatformFile* logFile) {
  return HiddenSiblingPath(ResolvedPath(FileOpenedName(logFile)), u".append");
}

int WriteJournalFile(const std::u16string& path, const unsigned char* bytes, uint32_t n) {
  UniqueFile file(FileOpen(path, ACCESS_READ_WRITE, SHARE_NONE, FileDisposition::CreateAlways));
  if (file == nullptr) {
    const WinError error = GetLastError();
    ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, path, error);
    return -1;
  }
  uint32_t done = 0;
  const bool written = FileWrite(file.get(), bytes, n, &done) && done == n;
  if (!written || !FileSyncData(file.get())) {
    const WinError error = GetLastError();
    file.reset();
    DeletePath(path);
    // A short write that says it succeeded is a full card.
    ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, path, error == ERROR_SUCCESS ? ERROR_DISK_FULL : error);
    return -1;
  }
  file.reset();
  if (!SyncFolderHolding(path)) {
    const WinError error = GetLastError();
    DeletePath(path);
    ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, path, error);
    return -1;
  }
  return 0;
}

int ReadJournalBeside(PlatformFile* log, const std::u16string& logPath, const std::u16string& journalPath,
                      uint32_t journalBytes, std::vector<char>* bytes, uint64_t* logSize) {
  // A handle that may not write leaves the journal for the next open that may.
  if (!FileHasWriteAccess(log) || !PathExists(journalPath)) return 1;
  // One byte more than a journal holds: a longer file reads as damaged.
  bytes->assign(journalBytes + 1, 0);
  {
    UniqueFile journal(FileOpen(journalPath, ACCESS_READ, SHARE_READ, FileDisposition::OpenExisting));
    if (journal == nullptr || !FileReadToSize(journal.get(), bytes)) {
      // Unread, it might say to undo: the log waits until the journal can be read or is removed.
      const WinError error = GetLastError();
      ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, journalPath, error);
      return -1;
    }
  }
  if (!FileSize(log, logSize)) {
    ReportFileMessage(MSG_SIZE_FAILED, SEVERITY_ERROR, logPath, GetLastError());
    return -1;
  }
  return 0;
}

int WriteAppendJournal(const std::u16string& path, const AppendJournal& record) {
  const auto bytes = EncodeJournal(record);
  return WriteJournalFile(path, bytes.data(), kAppendJournalBytes);
}

bool DropJournal(const std::u16string& path) {
  // A removal lasts only once its folder is synced: until then a power cut brings the journal
  // back, and the next open would cut away an append this program has called done.
  if ((DeletePath(path) || !PathExists(path)) && SyncFolderHolding(path)) return true;
  if (!PathExists(path)) return false;
  UniqueFile emptied(FileOpen(path, ACCESS_WRITE, SHARE_NONE, FileDisposition::CreateAlways));
  return emptied != nullptr && FileSyncData(emptied.get());
}

namespace {

// Cuts the file back to `size` and syncs the cut: false with the last error set.
bool CutFileTo(PlatformFile* file, uint64_t size) {
  return FileSeek(file, static_cast<int64_t>(size), SeekOrigin::Begin, nullptr) && FileSetEnd(file) &&
         FileSyncData(file);
}

}  // namespace

int UndoInterruptedAppend(PlatformFile* file, const std::u16string& path) {
  const std::u16string journalPath = AppendJournalPath(file);
  std::vector<char> bytes;
  uint64_t size = 0;
  const int read = ReadJournalBeside(file, path, journalPath, kAppendJournalBytes, &bytes, &size);
  if (read != 0) return read < 0 ? -1 : 0;
  AppendJournal record;
  if (DecodeJournal(bytes, &record) && AppendCouldHaveLeft(record, IdentityOf(file), size) &&
      size > record.cutSize) {
    if (!CutFileTo(file, record.cutSize)) {
      ReportFileMessage(MSG_SET_END_FAILED, SEVERITY_ERROR, path, GetLastError());
      return -1;
    }
    // Only the bytes of an earlier cut-off save went: nothing the user was told of is undone.
    if (size > record.sizeAtStart) {
      const uint64_t undone = (size - record.cutSize + kRecordBytes - 1) / kRecordBytes;
      ReportMessage(MSG_APPEND_UNDONE, SEVERITY_WARNING, path, undone);
    }
  }
  if (!DropJournal(journalPath)) {
    // Left behind, it would cut what is saved from now on at the next open.
    ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, journalPath, GetLastError());
    return -1;
  }
  return 0;
}

}  // namespace zelb
