// The journal of a row written over in place; its format and invariants are in the header.
#include "storage/rewrite_journal.h"

#include <array>
#include <cstring>
#include <vector>

#include "diag/messages.h"
#include "platform/errors.h"
#include "storage/append_journal.h"
#include "storage/log_file.h"
#include "storage/qso_record.h"

namespace zelb {
namespace {

constexpr char kRewriteMagic[8] = {'Z', 'E', 'L', 'B', 'R', 'W', 'R', 'T'};
constexpr uint32_t kOldBytesOffset = 32;
constexpr uint32_t kChecksumOffset = kOldBytesOffset + kRecordBytes;
static_assert(kChecksumOffset + 8 == kRewriteJournalBytes);

std::u16string RewriteJournalPath(const PlatformFile* logFile) {
  return HiddenSiblingPath(ResolvedPath(FileOpenedName(logFile)), u".rewrite");
}

struct RowJournal {
  FileIdentity log;
  uint64_t offset = 0;
  std::array<unsigned char, kRecordBytes> oldBytes{};
};

// False for anything but a journal this program wrote whole.
bool DecodeRowJournal(const std::vector<char>& bytes, RowJournal* record) {
  if (bytes.size() != kRewriteJournalBytes) return false;
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  if (std::memcmp(at, kRewriteMagic, sizeof kRewriteMagic) != 0) return false;
  if (GetU64(at + kChecksumOffset) != Fnv1a(at, kChecksumOffset)) return false;
  record->log = {GetU64(at + 8), GetU64(at + 16)};
  record->offset = GetU64(at + 24);
  std::memcpy(record->oldBytes.data(), at + kOldBytesOffset, kRecordBytes);
  return record->offset % kRecordBytes == 0;
}

}  // namespace

int BeginRowRewrite(LogFile* log, uint32_t row) {
  // A log that may not be written (read-only, replaced, changed) says so before any journal.
  if (CheckLogWritable(log) != 0) return -1;
  // The row as the file holds it, byte for byte (a read for the lists tidies its mark and end).
  std::array<unsigned char, kRecordBytes> old{};
  uint32_t done = 0;
  const uint64_t offset = static_cast<uint64_t>(row) * kRecordBytes;
  if (!FileReadAt(log->file, offset, old.data(), kRecordBytes, &done) || done != kRecordBytes) {
    const WinError error = GetLastError();
    ReportFileMessage(MSG_READ_FAILED, SEVERITY_ERROR, log->path, error, error);
    return -1;
  }
  std::array<unsigned char, kRewriteJournalBytes> bytes{};
  std::memcpy(bytes.data(), kRewriteMagic, sizeof kRewriteMagic);
  const FileIdentity identity = IdentityOf(log->file);
  PutU64(&bytes[8], identity.device);
  PutU64(&bytes[16], identity.inode);
  PutU64(&bytes[24], offset);
  std::memcpy(&bytes[kOldBytesOffset], old.data(), kRecordBytes);
  PutU64(&bytes[kChecksumOffset], Fnv1a(bytes.data(), kChecksumOffset));
  return WriteJournalFile(RewriteJournalPath(log->file), bytes.data(), kRewriteJournalBytes);
}

int EndRowRewrite(LogFile* log) {
  const std::u16string path = RewriteJournalPath(log->file);
  if (DropJournal(path)) return 0;
  ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, path, GetLastError());
  return -1;
}

int UndoInterruptedRewrite(PlatformFile* file, const std::u16string& path) {
  const std::u16string journalPath = RewriteJournalPath(file);
  std::vector<char> bytes;
  uint64_t size = 0;
  const int read = ReadJournalBeside(file, path, journalPath, kRewriteJournalBytes, &bytes, &size);
  if (read != 0) return read < 0 ? -1 : 0;
  RowJournal record;
  if (DecodeRowJournal(bytes, &record) && record.log == IdentityOf(file) && record.offset + kRecordBytes <= size) {
    uint32_t done = 0;
    // The log's times are synced with the bytes: an index stamped meanwhile no longer fits.
    if (!FileWriteAt(file, record.offset, record.oldBytes.data(), kRecordBytes, &done) || done != kRecordBytes ||
        !FileFlush(file)) {
      ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, path, GetLastError());
      return -1;
    }
  }
  if (!DropJournal(journalPath)) {
    ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, journalPath, GetLastError());
    return -1;
  }
  return 0;
}

}  // namespace zelb
