// The index page file: header, opening, building, flushing and page allocation. The buffer
// pool that pages pass through is page_pool.cpp.
#include "storage/index_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "diag/messages.h"
#include "platform/memory.h"
#include "storage/callsign_index.h"
#include "storage/index_derivation.h"
#include "storage/index_io.h"
#include "storage/log_file.h"
#include "storage/page_pool.h"
#include "storage/progress.h"
#include "storage/storage_options.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr uint32_t kHeaderVersion = 4;
// The build's pool: about one buffer per 128 records (an index of this log has fewer pages
// than that, so the build writes each page once), within 256 MiB, the index of some 30,000,000
// records. Calls arrive in no order, so a pool smaller than the index reads and writes a page
// for nearly every record: 10,000,000 records took 86 times as long as 1,000,000 in 16 MiB.
constexpr uint32_t kBuildRecordsPerBuffer = 128;
constexpr uint32_t kBuildExtraBuffers = 64;
constexpr uint32_t kBuildPoolBytes = 256u << 20;
constexpr uint32_t kBuildBlockRecords = 64;  // records per read while building

bool LogIsOpen(const LogFile* log) { return log != nullptr && !log->path.empty(); }

IndexState* EnsureState(LogFile* log) {
  if (log->index == nullptr) {
    auto* state = NewRecord<IndexState>();
    if (state != nullptr) state->pool.reset(NewPagePool());
    if (state != nullptr && state->pool == nullptr) {
      delete state;
      state = nullptr;
    }
    if (state == nullptr) ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, sizeof(IndexState));
    log->index = state;
  }
  return log->index;
}

void ReadLogStamp(LogFile* log, uint32_t* size, uint64_t* writeTime) {
  uint64_t bytes = 0;
  uint64_t time = 0;
  // A stamp that cannot be read stays 0, which no real log matches: the index is rebuilt.
  if (!FileSize(log->file, &bytes) || !FileLastWriteTime(log->file, &time)) bytes = time = 0;
  *size = static_cast<uint32_t>(bytes);
  *writeTime = time;
}

// Writes the header when the log was written since the last flush or a build held it back.
int WritePendingStamp(LogFile* log) {
  IndexState* state = log->index;
  if (!state->logStampPending && !state->headerDirty) return 0;
  if (state->logStampPending) {
    ReadLogStamp(log, &state->header.logSize, &state->header.logWriteTime);
    state->logStampPending = false;
  }
  return WriteHeader(log);
}

// The build's read block; -1 after message 1.
int ReserveBlock(std::vector<char>* block) {
  if (!ResizeBuffer(block, static_cast<size_t>(kBuildBlockRecords) * kRecordBytes)) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, static_cast<size_t>(kBuildBlockRecords) * kRecordBytes);
    return -1;
  }
  return 0;
}

// Our own header, checked against the file and the log: true when the index can be used.
bool HeaderUsable(LogFile* log, const IndexHeader& header) {
  IndexState* state = log->index;
  const uint32_t pages = header.nextPage & kPageNumberMask;
  uint64_t fileSize = 0;
  if (pages < 1 || !FileSize(state->file, &fileSize) ||
      fileSize < static_cast<uint64_t>(pages) * kIndexPageBytes) {
    return false;
  }
  for (const TreeDescriptor& tree : header.trees) {
    for (uint32_t page : {tree.root, tree.freePages, tree.fullRowPages, tree.openRowPages}) {
      if (page >= pages) return false;
    }
  }
  uint32_t logSize = 0;
  uint64_t logTime = 0;
  ReadLogStamp(log, &logSize, &logTime);
  return header.logSize == logSize && header.logWriteTime == logTime;
}

// Page reads are copies from memory once the file is mapped; they go through the descriptor
// when the file system refuses a mapping.
void MapIndexForReads(IndexState* state) { FileMapForReads(state->file); }

// Whether another program cut the file shorter than the pages it holds (outside a build, whose
// new pages wait in the pool). A size that cannot be had says no.
bool IndexFileCutShort(IndexState* state) {
  uint64_t size = 0;
  if (state->file == nullptr || state->building || !FileSize(state->file, &size)) return false;
  return size < static_cast<uint64_t>(state->header.nextPage & kPageNumberMask) * kIndexPageBytes;
}

}  // namespace

void EncodeIndexHeader(const IndexHeader& header, unsigned char* bytes) {
  std::memset(bytes, 0, kIndexHeaderBytes);
  std::memcpy(bytes, header.magic, 8);
  Store32(bytes + 8, static_cast<uint32_t>(header.logWriteTime));
  Store32(bytes + 12, static_cast<uint32_t>(header.logWriteTime >> 32));
  Store32(bytes + 16, header.version);
  Store32(bytes + 20, header.nextPage);
  Store32(bytes + 24, header.logSize);
  for (uint32_t t = 0; t < kIndexTreeCount; ++t) {
    unsigned char* d = bytes + kHeaderTreesOffset + kTreeDescriptorBytes * t;
    Store32(d, header.trees[t].root);
    Store32(d + 4, header.trees[t].freePages);
    Store32(d + 8, header.trees[t].fullRowPages);
    Store32(d + 12, header.trees[t].openRowPages);
  }
}

void DecodeIndexHeader(const unsigned char* bytes, IndexHeader* header) {
  std::memcpy(header->magic, bytes, 8);
  header->logWriteTime = Load32(bytes + 8) | static_cast<uint64_t>(Load32(bytes + 12)) << 32;
  header->version = Load32(bytes + 16);
  header->nextPage = Load32(bytes + 20);
  header->logSize = Load32(bytes + 24);
  for (uint32_t t = 0; t < kIndexTreeCount; ++t) {
    const unsigned char* d = bytes + kHeaderTreesOffset + kTreeDescriptorBytes * t;
    header->trees[t].root = Load32(d);
    header->trees[t].freePages = Load32(d + 4);
    header->trees[t].fullRowPages = Load32(d + 8);
    header->trees[t].openRowPages = Load32(d + 12);
  }
}

bool IndexWanted(const LogFile* log) {
  return log != nullptr && log->index != nullptr && log->index->wanted;
}

bool IndexBuildCancelled(const LogFile* log) {
  return log != nullptr && log->index != nullptr && log->index->buildCancelled;
}

int ReportIndexDamage(LogFile* log) {
  if (log != nullptr && log->index != nullptr && IndexFileCutShort(log->index)) {
    // What looks damaged is the zeros the mapping shows past the new end: a read that came
    // short. The size query sent the later reads to the descriptor, which tells them so too.
    ReportFileMessage(MSG_READ_FAILED, SEVERITY_ERROR, log->index->path, ERROR_SUCCESS, 0);
    return -1;
  }
  if (log != nullptr && log->index != nullptr) log->index->damaged = true;
  ReportMessage(MSG_INDEX_DAMAGED, SEVERITY_ERROR);
  return -1;
}

int OpenIndex(LogFile* log, int mode) {
  if (!LogIsOpen(log)) return 0;
  CloseIndex(log);
  IndexState* state = EnsureState(log);
  if (state == nullptr) return -1;
  state->wanted = true;
  state->buildCancelled = false;
  const std::u16string path = ReplaceExtensionOf(log->path, u"ZBI");
  // A derived index a killed reorganisation left unfinished beside it.
  if (const std::u16string derived = DerivedIndexPath(path); PathExists(derived)) DeletePath(derived);
  // One writer at a time: a second program on the same log must not change our pages.
  state->file = FileOpen(path, ACCESS_READ_WRITE, SHARE_READ,
                         mode == INDEX_CREATE ? FileDisposition::CreateAlways
                                              : FileDisposition::OpenAlways);
  // A read-only log never changes under us, so an index that matches it serves for reading;
  // one that cannot be written or read beside it leaves the searches to a scan, said once.
  const bool readOnlyIndex = state->file == nullptr && log->readOnlyError != ERROR_SUCCESS;
  if (readOnlyIndex) {
    const WinError error = GetLastError();
    if (mode == INDEX_OPEN && DeniesWriting(error)) {
      state->file = FileOpen(path, ACCESS_READ, SHARE_READ, FileDisposition::OpenExisting);
    }
    if (state->file == nullptr) {
      TellIndexScan(log, ErrorText(error));
      return -1;
    }
  }
  if (state->file == nullptr) {
    const WinError error = GetLastError();
    ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, path, error);
    TellIndexOff(log, ErrorText(error));
    return -1;
  }
  state->toldOff = false;  // an index in use again is told again when it is lost
  state->path = path;
  state->header = IndexHeader{};
  state->logStampPending = false;
  state->damaged = false;
  state->building = false;
  state->headerDirty = false;
  if (FillFreePool(state, GetStorageOptions().defPage) != 0) {
    CloseIndex(log);
    return -1;
  }
  if (mode == INDEX_CREATE) return BuildIndex(log);

  unsigned char bytes[kIndexHeaderBytes];
  if (SeekIndex(state, 0) != 0) {  // a pipe or a device under the index's name, say
    const WinError error = GetLastError();
    CloseIndex(log);
    TellIndexOff(log, ErrorText(error));
    return -1;
  }
  // An index that must be built anew, and cannot be when it was opened for reading only.
  const auto buildAnew = [&] {
    if (!readOnlyIndex) return BuildIndex(log);
    CloseIndex(log);
    TellIndexScan(log, u"ログと合いません");
    return -1;
  };
  // A header that cannot be read is an index we cannot use: built anew, as any other.
  const int64_t got = ReadIndexBytes(state, bytes, kIndexHeaderBytes);
  if (got < 0) return buildAnew();
  // New, empty or cut short before its header was whole (the build writes the header, magic
  // first, at once): ours to build. A short file that starts otherwise is not ours.
  const auto magicBytes = static_cast<size_t>(std::min<int64_t>(got, sizeof kIndexMagic));
  const bool ours = std::memcmp(bytes, kIndexMagic, magicBytes) == 0;
  if (ours && got < static_cast<int64_t>(kIndexHeaderBytes)) return buildAnew();
  if (!ours || std::memcmp(bytes, kIndexMagic, sizeof kIndexMagic) != 0) {
    // Someone else's file under our name: never written into.
    CloseIndex(log);
    ReportMessage(MSG_INDEX_DAMAGED, SEVERITY_ERROR);
    TellIndexOff(log, u"ZELBBKIXで始まらないファイルです");
    return -1;
  }
  IndexHeader header;
  DecodeIndexHeader(bytes, &header);
  if (!HeaderUsable(log, header)) return buildAnew();
  state->header = header;
  MapIndexForReads(state);
  return 0;
}

int CloseIndex(LogFile* log) {
  if (!HasIndex(log)) return 0;
  IndexState* state = log->index;
  // Callers flush after every change; what is still dirty here is written rather than lost.
  if (WriteDirtyBuffers(state) != 0 || WritePendingStamp(log) != 0) {
    if (FileSeek(state->file, 0, SeekOrigin::Begin, nullptr)) FileSetEnd(state->file);
  }
  FreeAllBuffers(state);
  FileClose(state->file);
  state->file = nullptr;
  state->header = IndexHeader{};
  state->path.clear();
  state->logStampPending = false;
  state->building = false;
  state->headerDirty = false;
  return 0;
}

void FreeIndexState(LogFile* log) {
  if (log == nullptr || log->index == nullptr) return;
  CloseIndex(log);
  delete log->index;
  log->index = nullptr;
}

void TellIndexOff(LogFile* log, const std::u16string& reason) {
  IndexState* state = log->index;
  if (state == nullptr || state->toldOff) return;
  state->toldOff = true;
  ReportMessage(MSG_INDEX_OFF, SEVERITY_WARNING, ReplaceExtensionOf(log->path, u"ZBI"), reason);
}

void TellIndexScan(LogFile* log, const std::u16string& reason) {
  IndexState* state = log->index;
  if (state == nullptr || state->toldOff) return;
  state->toldOff = true;
  ReportMessage(MSG_INDEX_SCAN_READ_ONLY, SEVERITY_WARNING, ReplaceExtensionOf(log->path, u"ZBI"), reason);
}

void AbandonIndex(LogFile* log) {
  if (!HasIndex(log)) return;
  IndexState* state = log->index;
  const std::u16string reason = state->buildCancelled ? u"作成を取り消しました"
                                : state->damaged      ? u"壊れています"
                                                      : ErrorText(GetLastError());
  DiscardBuffers(log);
  state->logStampPending = false;
  state->headerDirty = false;
  state->building = false;
  // An empty file is rebuilt by the next open. Should even this fail, the header's log stamp
  // no longer matches the log (it is written only by a successful flush), which also rebuilds.
  if (FileSeek(state->file, 0, SeekOrigin::Begin, nullptr)) FileSetEnd(state->file);
  CloseIndex(log);
  TellIndexOff(log, reason);
}

void NoteLogWritten(LogFile* log) {
  if (!HasIndex(log)) return;
  log->index->logStampPending = true;
}

int BuildIndex(LogFile* log) {
  if (!HasIndex(log)) return -1;
  IndexState* state = log->index;
  state->buildCancelled = false;
  DiscardBuffers(log);
  if (SeekIndex(state, 0) != 0) {
    AbandonIndex(log);
    return -1;
  }
  if (!FileSetEnd(state->file)) {
    ReportFileMessage(MSG_SET_END_FAILED, SEVERITY_ERROR, state->path, GetLastError());
    AbandonIndex(log);
    return -1;
  }
  state->header = IndexHeader{};
  std::memcpy(state->header.magic, kIndexMagic, sizeof kIndexMagic);
  state->header.version = kHeaderVersion;
  // The log's stamp reaches the file with the final flush.
  state->logStampPending = true;
  // Page 0 and the header (with our magic) reach the file at once; the rest waits.
  uint32_t headerPage = 0;
  if (AllocatePage(log, &headerPage) != 0) {
    AbandonIndex(log);
    return -1;
  }
  if (StartProgress(ProgressTask::BuildCallSignIndex, log->recordCount) != 0) {
    AbandonIndex(log);
    return -1;
  }
  const uint32_t defPage = GetStorageOptions().defPage;
  const uint32_t wanted = log->recordCount / kBuildRecordsPerBuffer + kBuildExtraBuffers;
  const uint32_t most = BuffersWithin(kBuildPoolBytes);
  GrowPoolForBuild(state, std::max(defPage, std::min(wanted, most)));
  state->building = true;
  // The log is read in blocks straight from the file: the row cache keeps the rows the user
  // last worked with, and ReadRecords keeps the log's row position true.
  int result = log->recordCount == 0 ? 0 : SeekRow(log, 0);
  std::vector<char> block;
  if (result == 0 && log->recordCount != 0) result = ReserveBlock(&block);
  QsoRecord record;
  for (uint32_t row = 0; result == 0 && row < log->recordCount;) {
    const uint32_t count = std::min(kBuildBlockRecords, log->recordCount - row);
    // Whoever follows the progress (a window's repaint) may have read other rows of this log.
    if (log->rowPosition != row) result = SeekRow(log, row);
    if (result == 0) result = ReadRecords(log, block.data(), count);
    for (uint32_t i = 0; result == 0 && i < count; ++i, ++row) {
      const char* bytes = block.data() + static_cast<size_t>(i) * kRecordBytes;
      if (AdvanceProgress(ProgressTask::BuildCallSignIndex, row + 1, log->recordCount) != 0) {
        state->buildCancelled = true;
        result = -1;
        break;
      }
      // Deleted contacts stay out of the index, as the delete command took them out.
      if (NormalisedMark(bytes[kMarkOffset]) == MARK_DELETED) continue;
      std::memcpy(record.bytes, bytes, kRecordBytes);
      record.bytes[kMarkOffset] = NormalisedMark(bytes[kMarkOffset]);
      record.bytes[kLineEndOffset] = '\0';
      record.row = static_cast<int32_t>(row);
      result = InsertCallSign(log, &record);
    }
  }
  FinishProgress(ProgressTask::BuildCallSignIndex);
  state->building = false;
  if (result != 0) {
    AbandonIndex(log);  // InsertCallSign may have done so already
    return -1;
  }
  if (FlushIndex(log) != 0) return -1;
  // The index information shows the pool the settings give, as after an open.
  DropBuildSlab(state);
  ShrinkPool(state, defPage);
  MapIndexForReads(state);
  return 0;
}

int FlushIndex(LogFile* log) {
  if (!HasIndex(log)) return 0;
  if (WriteDirtyBuffers(log->index) != 0 || WritePendingStamp(log) != 0) {
    AbandonIndex(log);
    return -1;
  }
  return 0;
}

int AllocatePage(LogFile* log, uint32_t* page) {
  IndexState* state = log->index;
  const uint32_t number = state->header.nextPage & kPageNumberMask;
  if (number >= kPageNumberMask) return ReportIndexDamage(log);  // no 24-bit reference is left
  if (number == 0) {
    // The header goes in the page's one write: a file cut off after a page of zeros without
    // our magic would be taken for another program's and never built again.
    state->header.nextPage = 1;
    unsigned char header[kIndexHeaderBytes];
    EncodeIndexHeader(state->header, header);
    if (AppendZeroedPage(log, 0, header, sizeof header) != 0) return -1;
    *page = 0;
    return 0;
  }
  if (AppendZeroedPage(log, number) != 0) return -1;
  state->header.nextPage = number + 1;
  if (WriteHeader(log) != 0) return -1;
  *page = number;
  return 0;
}

PinnedPage NewNodePage(LogFile* log, uint32_t tree) {
  IndexState* state = log->index;
  TreeDescriptor& descriptor = state->header.trees[tree];
  if (descriptor.freePages == 0) {
    uint32_t page = 0;
    if (AllocatePage(log, &page) != 0) return {};
    return FetchPage(log, page);
  }
  PinnedPage node = FetchPage(log, descriptor.freePages);
  if (!node) return {};
  const uint32_t nextFree = Load32(node.data());
  if (nextFree >= (state->header.nextPage & kPageNumberMask)) {
    ReportIndexDamage(log);
    return {};
  }
  descriptor.freePages = nextFree;
  if (WriteHeader(log) != 0) return {};
  node.Zero();
  return node;
}

int WriteHeader(LogFile* log) {
  IndexState* state = log->index;
  if (state->building) {
    state->headerDirty = true;
    return 0;
  }
  state->headerDirty = false;
  unsigned char bytes[kIndexHeaderBytes];
  EncodeIndexHeader(state->header, bytes);
  if (SeekIndex(state, 0) != 0) return -1;
  return WriteIndexBytes(state, bytes, kIndexHeaderBytes);
}

}  // namespace zelb
