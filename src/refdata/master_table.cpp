#include "refdata/master_table.h"

#include <cstring>

#include "diag/messages.h"
#include "platform/memory.h"
#include "refdata/master_cache.h"
#include "storage/progress.h"
#include "text/convert.h"

namespace zelb {
namespace {

// The default name may be missing on a device that never got a master file.
constexpr std::u16string_view kDefaultMasterName = u"master.txt";

void ReportFormat(const std::u16string& path, std::u16string_view reason) {
  ReportMessageArgs(MSG_MASTER_FORMAT, SEVERITY_ERROR, nullptr, 0, FileReasonLine(path, reason));
}

// Reads exactly `n` bytes at the text's file pointer: 0, or -1 after message 4 (a failed read,
// or a file that ends first, as one cut short after it was measured).
int ReadMasterBytes(MasterTable* table, char* bytes, size_t n) {
  size_t got = 0;
  while (got < n) {
    uint32_t done = 0;
    if (!FileRead(table->text.get(), bytes + got, static_cast<uint32_t>(n - got), &done)) {
      const WinError error = GetLastError();
      ReportFileMessage(MSG_READ_FAILED, SEVERITY_ERROR, table->path, error, static_cast<int64_t>(error));
      return -1;
    }
    if (done == 0) {
      ReportFileMessage(MSG_READ_FAILED, SEVERITY_ERROR, table->path, ERROR_SUCCESS, 0);
      return -1;
    }
    got += done;
  }
  return 0;
}

// Reads the first bytes, which decide the line length. 0, or -1 reported.
int ReadHead(MasterTable* table, char* head) { return ReadMasterBytes(table, head, kMasterHeadBytes); }

// Opens the text and takes its measure: line length and count. 0, or -1 reported.
int OpenMasterText(MasterTable* table) {
  table->text.reset(FileOpen(table->path, ACCESS_READ, SHARE_READ, FileDisposition::OpenExisting));
  if (!table->text) {
    const WinError error = GetLastError();
    if (table->path != kDefaultMasterName) {
      ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, table->path, static_cast<int64_t>(error));
    }
    return -1;
  }
  char head[kMasterHeadBytes];
  if (ReadHead(table, head) != 0) return -1;
  table->lineLength = static_cast<uint32_t>(MasterLineLength(std::span<const char>(head, kMasterHeadBytes)));
  if (table->lineLength == 0) {
    ReportFormat(table->path, u"最初の行が空か、80バイト以内に CR LF で終わっていません");
    return -1;
  }
  uint64_t size = 0;
  if (!FileSize(table->text.get(), &size)) {
    ReportFileMessage(MSG_SIZE_FAILED, SEVERITY_ERROR, table->path, GetLastError());
    return -1;
  }
  const uint64_t count = size / table->lineLength;
  if (count > static_cast<uint64_t>(INT32_MAX) / kMasterEntryBytes) {
    ReportFormat(table->path, u"行が多すぎます");
    return -1;
  }
  table->count = static_cast<uint32_t>(count);
  return 0;
}

// Builds the tables from the text, line by line, with the progress window. 0, or -1 reported.
int BuildMasterIndex(MasterTable* table) {
  MasterIndex& index = table->index;
  index.buckets.assign(kMasterBucketCount, -1);
  if (!ResizeBuffer(&index.entries, table->count) || !ResizeBuffer(&index.marks, table->count)) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, static_cast<int64_t>(table->count) * 20);
    return -1;
  }
  if (StartProgress(ProgressTask::LoadMasterFile, table->count) != 0) return -1;
  std::vector<int32_t> tails(kMasterBucketCount, -1);
  int result = SeekMasterLine(table, 0);
  char line[kMasterLineBuffer];
  for (uint32_t i = 0; result == 0 && i < table->count; ++i) {
    // One unreadable line ends the build: one message, no half a cache.
    if (ReadMasterLine(table, line) != 0) {
      result = -1;
      break;
    }
    table->processed = i + 1;
    // Loading cannot be cancelled: without the tables there is nothing to go on with.
    (void)AdvanceProgress(ProgressTask::LoadMasterFile, table->processed, table->count);
    index.entries[i] = MasterEntryOf(line, static_cast<int32_t>(i));
    ChainMasterEntry(&index, &tails, static_cast<int32_t>(i));
  }
  FinishProgress(ProgressTask::LoadMasterFile);
  return result;
}

bool ReadLineAt(MasterTable* table, int32_t lineIndex, char* line) {
  return SeekMasterLine(table, lineIndex) == 0 && ReadMasterLine(table, line) == 0;
}

}  // namespace

MasterTable* LoadMasterFile(const std::u16string& name) {
  MasterTable* table = NewRecord<MasterTable>();
  if (table == nullptr) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, static_cast<int64_t>(sizeof(MasterTable)));
    return nullptr;
  }
  table->path = name;
  table->cachePath = ReplaceExtensionOf(name, u"ZBM");
  if (OpenMasterText(table) != 0) {
    CloseMasterFile(table);
    return nullptr;
  }
  uint64_t fileTime = 0;
  const bool timeKnown = FileLastWriteTime(table->text.get(), &fileTime);
  if (timeKnown && ReadMasterCache(table, fileTime)) return table;
  if (BuildMasterIndex(table) != 0) {
    CloseMasterFile(table);
    return nullptr;
  }
  // Without the master file's time no cache could ever be judged current: build each time.
  if (timeKnown) WriteMasterCache(table, fileTime);
  return table;
}

void CloseMasterFile(MasterTable* table) { delete table; }

int SeekMasterLine(MasterTable* table, int32_t lineIndex) {
  if (table == nullptr || table->path.empty() || !table->text) return -1;
  const int64_t position = static_cast<int64_t>(lineIndex) * table->lineLength;
  if (lineIndex < 0 || !FileSeek(table->text.get(), position, SeekOrigin::Begin, nullptr)) {
    ReportFileMessage(MSG_SEEK_FAILED, SEVERITY_ERROR, table->path, lineIndex < 0 ? ERROR_SUCCESS : GetLastError());
    return -1;
  }
  return 0;
}

int ReadMasterLine(MasterTable* table, char* line) {
  char raw[kMasterLineCapacity];
  const uint32_t length = table->lineLength;
  if (ReadMasterBytes(table, raw, length) != 0) return -1;
  WidenMasterLine(std::span<const char>(raw, length), line);
  return 0;
}

namespace {

// The line of `code` read into `line`: its index, -1 for none, -2 when a read failed.
int32_t FindCodeLine(MasterTable* table, std::string_view code, char* line) {
  const std::string_view wanted = CodeTextOf(code);
  std::string text(wanted);
  const CodeKey key = CodeKeyOf(text.c_str());
  if (key == 0) return -1;
  for (const MasterEntry& entry : table->index.entries) {
    if (entry.codeKey != key) continue;
    if (!ReadLineAt(table, entry.lineIndex, line)) return -2;
    if (CodeTextOf(std::string_view(line, kMasterCodeWidth)) == wanted) return entry.lineIndex;
  }
  return -1;
}

}  // namespace

int32_t FindMasterLine(MasterTable* table, std::string_view code) {
  if (table == nullptr) return -1;
  char line[kMasterLineBuffer];
  return FindCodeLine(table, code, line);
}

int LookupPlaceName(MasterTable* table, std::u16string_view code, std::u16string* name) {
  if (table == nullptr) {
    name->clear();
    return 0;
  }
  const std::u16string wide(code);
  std::string narrow(wide.size() + 1, '\0');
  (void)NarrowCallSign(wide.c_str(), narrow.data(), narrow.size());  // the accepted part counts
  char line[kMasterLineBuffer];
  const int32_t found = FindCodeLine(table, narrow.c_str(), line);
  if (found == -2) return -1;
  if (found < 0) {
    name->clear();
    return 0;
  }
  char field[kMasterNameWidth + 1];
  std::memcpy(field, line + kMasterNameOffset, kMasterNameWidth);
  field[kMasterNameWidth] = '\0';
  char16_t wideName[kMasterNameWidth + 1] = {};
  TrimAndWiden(field, wideName);
  *name = wideName;
  return 0;
}

}  // namespace zelb
