// The index page file: header, page allocation and the buffer pool.
#include "storage/index_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "diag/messages.h"
#include "platform/memory.h"
#include "storage/callsign_index.h"
#include "storage/log_file.h"
#include "storage/progress.h"
#include "storage/storage_options.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr int32_t kBuildDialogId = 137;
constexpr uint32_t kHeaderVersion = 4;
// The build's pool: about one buffer per 128 records (an index of this log has fewer pages
// than that, so the build writes each page once), within 16 MiB.
constexpr uint32_t kBuildRecordsPerBuffer = 128;
constexpr uint32_t kBuildExtraBuffers = 64;
constexpr uint32_t kBuildPoolBytes = 16u << 20;
constexpr uint32_t kBuildBlockRecords = 64;  // records per read while building

bool LogIsOpen(const LogFile* log) { return log != nullptr && !log->path.empty(); }

IndexState* EnsureState(LogFile* log) {
  if (log->index == nullptr) {
    log->index = new (std::nothrow) IndexState();
    if (log->index == nullptr) ReportMessage(1, SEVERITY_ERROR, sizeof(IndexState));
  }
  return log->index;
}

int SeekIndex(IndexState* state, uint64_t offset) {
  if (!FileSeek(state->file, static_cast<int64_t>(offset), SeekOrigin::Begin, nullptr)) {
    ReportMessage(3, SEVERITY_ERROR);
    return -1;
  }
  return 0;
}

int WriteIndexBytes(IndexState* state, const void* bytes, uint32_t n) {
  uint32_t done = 0;
  if (!FileWrite(state->file, bytes, n, &done) || done != n) {
    ReportMessage(5, SEVERITY_ERROR);
    return -1;
  }
  return 0;
}

// Reads up to n bytes, continuing after partial reads; stops at the end of the file.
// Returns the bytes read, or -1 after message 4.
int64_t ReadIndexBytes(IndexState* state, void* buffer, uint32_t n) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  uint32_t have = 0;
  while (have < n) {
    uint32_t done = 0;
    if (!FileRead(state->file, bytes + have, n - have, &done)) {
      ReportMessage(4, SEVERITY_ERROR, GetLastError());
      return -1;
    }
    if (done == 0) break;
    have += done;
  }
  return have;
}

void InitBuffer(PageBuffer* buffer) {
  std::memcpy(buffer->leadingTag, kPageBufferTag, sizeof kPageBufferTag);
  std::memcpy(buffer->trailingTag, kPageBufferTag, sizeof kPageBufferTag);
  buffer->soundTree = 0;
}

PageBuffer* NewBuffer(IndexState* state) {
  auto* buffer = static_cast<PageBuffer*>(AllocBlock(sizeof(PageBuffer)));
  if (buffer != nullptr) {
    try {
      state->allBuffers.push_back(buffer);
    } catch (const std::bad_alloc&) {
      FreeBlock(buffer);
      buffer = nullptr;
    }
  }
  if (buffer == nullptr) {
    ReportMessage(1, SEVERITY_ERROR, sizeof(PageBuffer));
    return nullptr;
  }
  InitBuffer(buffer);
  ++state->buffers;
  return buffer;
}

void PushFree(IndexState* state, PageBuffer* buffer) {
  buffer->prev = nullptr;
  buffer->pinCount = 0;
  buffer->next = state->freePool;
  state->freePool = buffer;
  ++state->freeCount;
}

void UnlinkUsed(IndexState* state, PageBuffer* buffer) {
  if (buffer->prev != nullptr) buffer->prev->next = buffer->next;
  else state->usedHead = buffer->next;
  if (buffer->next != nullptr) buffer->next->prev = buffer->prev;
  else state->usedTail = buffer->prev;
  buffer->next = buffer->prev = nullptr;
}

void LinkUsedAtHead(IndexState* state, PageBuffer* buffer) {
  buffer->prev = nullptr;
  buffer->next = state->usedHead;
  if (state->usedHead != nullptr) state->usedHead->prev = buffer;
  else state->usedTail = buffer;
  state->usedHead = buffer;
}

// Room in the page table for `page`; -1 after message 1.
int ReservePageSlot(IndexState* state, uint32_t page) {
  if (page < state->usedPages.size()) return 0;
  try {
    state->usedPages.resize(static_cast<size_t>(page) + 1, nullptr);
  } catch (const std::bad_alloc&) {
    ReportMessage(1, SEVERITY_ERROR, (static_cast<size_t>(page) + 1) * sizeof(PageBuffer*));
    return -1;
  }
  return 0;
}

int WriteBuffer(IndexState* state, PageBuffer* buffer) {
  if (SeekIndex(state, static_cast<uint64_t>(buffer->page) * kIndexPageBytes) != 0) return -1;
  if (WriteIndexBytes(state, buffer->data, kIndexPageBytes) != 0) return -1;
  buffer->dirty = 0;
  return 0;
}

// A buffer for a page that is not in the pool: from the free pool, else the least recently
// used unpinned buffer, else a new one.
PageBuffer* GetBuffer(LogFile* log) {
  IndexState* state = log->index;
  PageBuffer* buffer = state->freePool;
  if (buffer != nullptr) {
    state->freePool = buffer->next;
    --state->freeCount;
    buffer->next = buffer->prev = nullptr;
    buffer->pinCount = 0;
    return buffer;
  }
  for (buffer = state->usedTail; buffer != nullptr; buffer = buffer->prev) {
    if (buffer->pinCount == 0) break;
  }
  if (buffer != nullptr) {
    UnlinkUsed(state, buffer);
    state->usedPages[buffer->page] = nullptr;
    --state->usedCount;
    if (buffer->dirty != 0 && WriteBuffer(state, buffer) != 0) {
      buffer->dirty = 0;
      ReleaseBuffer(log, buffer);
      return nullptr;
    }
    return buffer;
  }
  buffer = NewBuffer(state);
  return buffer;
}

// Writes the dirty buffers; -1 when any write failed (each failure was reported).
int WriteDirtyBuffers(IndexState* state) {
  int result = 0;
  for (PageBuffer* buffer = state->usedHead; buffer != nullptr; buffer = buffer->next) {
    if (buffer->dirty == 1 && WriteBuffer(state, buffer) != 0) result = -1;
  }
  return result;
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

void FreeAllBuffers(IndexState* state) {
  for (PageBuffer* buffer : state->allBuffers) FreeBlock(buffer);
  state->allBuffers.clear();
  FreeBlock(state->buildSlab);
  state->buildSlab = nullptr;
  state->buildSlabCount = 0;
  state->usedPages.clear();
  state->usedPages.shrink_to_fit();
  state->usedHead = state->usedTail = state->freePool = nullptr;
  state->usedCount = state->freeCount = 0;
}

// Grows the free pool to `target` buffers in all with one block; a shortage of memory only
// leaves the build with the pool it has.
void GrowPoolForBuild(IndexState* state, uint32_t target) {
  if (state->buildSlab != nullptr || state->buffers >= target) return;
  const uint32_t count = target - state->buffers;
  auto* slab = static_cast<PageBuffer*>(AllocBlock(static_cast<size_t>(count) * sizeof(PageBuffer)));
  if (slab == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) {
    InitBuffer(&slab[i]);
    PushFree(state, &slab[i]);
  }
  state->buildSlab = slab;
  state->buildSlabCount = count;
  state->buffers += count;
}

bool InBuildSlab(const IndexState* state, const PageBuffer* buffer) {
  return state->buildSlab != nullptr && buffer >= state->buildSlab &&
         buffer < state->buildSlab + state->buildSlabCount;
}

// Takes the build's buffers out of the pool and frees them; the pages they held are read
// again when needed. Kept (until close) while one of them is pinned or dirty.
void DropBuildSlab(IndexState* state) {
  if (state->buildSlab == nullptr) return;
  for (PageBuffer* buffer = state->usedHead; buffer != nullptr; buffer = buffer->next) {
    if (InBuildSlab(state, buffer) && (buffer->pinCount != 0 || buffer->dirty != 0)) return;
  }
  for (PageBuffer* buffer = state->usedHead; buffer != nullptr;) {
    PageBuffer* next = buffer->next;
    if (InBuildSlab(state, buffer)) {
      UnlinkUsed(state, buffer);
      state->usedPages[buffer->page] = nullptr;
      --state->usedCount;
    }
    buffer = next;
  }
  PageBuffer* kept = nullptr;
  for (PageBuffer* buffer = state->freePool; buffer != nullptr;) {
    PageBuffer* next = buffer->next;
    if (InBuildSlab(state, buffer)) {
      --state->freeCount;
    } else {
      buffer->next = kept;
      kept = buffer;
    }
    buffer = next;
  }
  state->freePool = kept;
  state->buffers -= state->buildSlabCount;
  FreeBlock(state->buildSlab);
  state->buildSlab = nullptr;
  state->buildSlabCount = 0;
}

// Frees buffers until `keep` are left: empty ones first, then the least recently used clean
// and unpinned pages. Used after a build, whose pinned pages may have added buffers.
void ShrinkPool(IndexState* state, uint32_t keep) {
  // Buffers of a build's block cannot be freed one by one.
  if (state->buffers <= keep || state->buildSlab != nullptr) return;
  std::vector<PageBuffer*> dropped;
  try {
    dropped.reserve(state->buffers - keep);
  } catch (const std::bad_alloc&) {
    return;  // the pool stays larger until the index is closed
  }
  while (state->buffers > keep && state->freePool != nullptr) {
    PageBuffer* buffer = state->freePool;
    state->freePool = buffer->next;
    --state->freeCount;
    --state->buffers;
    dropped.push_back(buffer);
  }
  for (PageBuffer* buffer = state->usedTail; buffer != nullptr && state->buffers > keep;) {
    PageBuffer* prev = buffer->prev;
    if (buffer->pinCount == 0 && buffer->dirty == 0) {
      UnlinkUsed(state, buffer);
      state->usedPages[buffer->page] = nullptr;
      --state->usedCount;
      --state->buffers;
      dropped.push_back(buffer);
    }
    buffer = prev;
  }
  std::sort(dropped.begin(), dropped.end());
  std::erase_if(state->allBuffers, [&dropped](PageBuffer* buffer) {
    return std::binary_search(dropped.begin(), dropped.end(), buffer);
  });
  for (PageBuffer* buffer : dropped) FreeBlock(buffer);
}

// The build's read block; -1 after message 1.
int ReserveBlock(std::vector<char>* block) {
  try {
    block->resize(static_cast<size_t>(kBuildBlockRecords) * kRecordBytes);
  } catch (const std::bad_alloc&) {
    ReportMessage(1, SEVERITY_ERROR, static_cast<size_t>(kBuildBlockRecords) * kRecordBytes);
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
    unsigned char* d = bytes + 28 + 16 * t;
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
    const unsigned char* d = bytes + 28 + 16 * t;
    header->trees[t].root = Load32(d);
    header->trees[t].freePages = Load32(d + 4);
    header->trees[t].fullRowPages = Load32(d + 8);
    header->trees[t].openRowPages = Load32(d + 12);
  }
}

bool HasIndex(const LogFile* log) {
  return log != nullptr && log->index != nullptr && !log->index->path.empty();
}

int ReportIndexDamage(LogFile* log) {
  if (log != nullptr && log->index != nullptr) log->index->damaged = true;
  ReportMessage(9004, SEVERITY_ERROR);
  return -1;
}

int OpenIndex(LogFile* log, int mode) {
  if (!LogIsOpen(log)) return 0;
  CloseIndex(log);
  IndexState* state = EnsureState(log);
  if (state == nullptr) return -1;
  const std::u16string path = ReplaceExtensionOf(log->path, u"ZBI");
  state->file = FileOpen(path, ACCESS_READ_WRITE, SHARE_READ_WRITE,
                         mode == INDEX_CREATE ? FileDisposition::CreateAlways
                                              : FileDisposition::OpenAlways);
  if (state->file == nullptr) {
    ReportMessage(2, SEVERITY_ERROR, path, GetLastError());
    return -1;
  }
  state->path = path;
  state->buffers = 0;
  state->header = IndexHeader{};
  state->logStampPending = false;
  state->damaged = false;
  state->building = false;
  state->headerDirty = false;
  for (uint32_t i = 0; i < GetStorageOptions().defPage; ++i) {
    PageBuffer* buffer = NewBuffer(state);
    if (buffer == nullptr) {
      CloseIndex(log);
      return -1;
    }
    PushFree(state, buffer);
  }
  if (mode == INDEX_CREATE) return BuildIndex(log);

  unsigned char bytes[kIndexHeaderBytes];
  if (SeekIndex(state, 0) != 0) {
    CloseIndex(log);
    return -1;
  }
  const int64_t got = ReadIndexBytes(state, bytes, kIndexHeaderBytes);
  if (got < 0) {
    CloseIndex(log);  // an unreadable file is left as it is
    return -1;
  }
  // New, empty or cut short before its header was whole: ours to build.
  if (got < static_cast<int64_t>(kIndexHeaderBytes)) return BuildIndex(log);
  if (std::memcmp(bytes, kIndexMagic, sizeof kIndexMagic) != 0) {
    // Someone else's file under our name: never written into.
    CloseIndex(log);
    ReportMessage(9004, SEVERITY_ERROR);
    return -1;
  }
  IndexHeader header;
  DecodeIndexHeader(bytes, &header);
  if (!HeaderUsable(log, header)) return BuildIndex(log);
  state->header = header;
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

void AbandonIndex(LogFile* log) {
  if (!HasIndex(log)) return;
  IndexState* state = log->index;
  DiscardBuffers(log);
  state->logStampPending = false;
  state->headerDirty = false;
  state->building = false;
  // An empty file is rebuilt by the next open. Should even this fail, the header's log stamp
  // no longer matches the log (it is written only by a successful flush), which also rebuilds.
  if (FileSeek(state->file, 0, SeekOrigin::Begin, nullptr)) FileSetEnd(state->file);
  CloseIndex(log);
}

void NoteLogWritten(LogFile* log) {
  if (!HasIndex(log)) return;
  log->index->logStampPending = true;
}

int BuildIndex(LogFile* log) {
  if (!HasIndex(log)) return -1;
  IndexState* state = log->index;
  DiscardBuffers(log);
  if (SeekIndex(state, 0) != 0) {
    AbandonIndex(log);
    return -1;
  }
  if (!FileSetEnd(state->file)) {
    ReportMessage(7, SEVERITY_ERROR);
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
  log->progressPercent = 0;
  if (OpenProgress(kBuildDialogId, u"Create Index", u"Execute ...") != 0) {
    AbandonIndex(log);
    return -1;
  }
  const uint32_t defPage = GetStorageOptions().defPage;
  const uint32_t wanted = log->recordCount / kBuildRecordsPerBuffer + kBuildExtraBuffers;
  const uint32_t most = kBuildPoolBytes / sizeof(PageBuffer);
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
    // The progress window's repaint may have read other rows of this log in between.
    if (log->rowPosition != row) result = SeekRow(log, row);
    if (result == 0) result = ReadRecords(log, block.data(), count);
    for (uint32_t i = 0; result == 0 && i < count; ++i, ++row) {
      const char* bytes = block.data() + static_cast<size_t>(i) * kRecordBytes;
      UpdateProgress(log, row + 1);
      // Deleted contacts stay out of the index, as the delete command took them out.
      if (NormalisedMark(bytes[kMarkOffset]) == MARK_DELETED) continue;
      std::memcpy(record.bytes, bytes, kRecordBytes);
      record.bytes[kMarkOffset] = NormalisedMark(bytes[kMarkOffset]);
      record.bytes[kLineEndOffset] = '\0';
      record.row = static_cast<int32_t>(row);
      result = InsertCallSign(log, &record);
    }
  }
  CloseProgress();
  state->building = false;
  if (result != 0) {
    AbandonIndex(log);  // InsertCallSign may have done so already
    return -1;
  }
  if (FlushIndex(log) != 0) return -1;
  // The index information shows the pool the settings give, as after an open.
  DropBuildSlab(state);
  ShrinkPool(state, defPage);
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

void DiscardBuffers(LogFile* log) {
  if (log == nullptr || log->index == nullptr) return;
  IndexState* state = log->index;
  PageBuffer* buffer = state->usedHead;
  state->usedHead = state->usedTail = nullptr;
  state->usedPages.clear();
  state->usedCount = 0;
  while (buffer != nullptr) {
    PageBuffer* next = buffer->next;
    buffer->dirty = 0;
    buffer->pinCount = 0;
    ReleaseBuffer(log, buffer);
    buffer = next;
  }
}

int ReleaseBuffer(LogFile* log, PageBuffer* buffer) {
  if (std::memcmp(buffer->leadingTag, kPageBufferTag, sizeof kPageBufferTag) != 0) {
    ReportMessage(9005, SEVERITY_DEBUG);
    return -1;  // left out of the pool; freed with the others on close
  }
  PushFree(log->index, buffer);
  return 0;
}

PageBuffer* FetchPage(LogFile* log, uint32_t page) {
  if (!HasIndex(log)) return nullptr;
  IndexState* state = log->index;
  // A reference outside the file is damage, never a read past the end.
  if (page == 0 || page >= (state->header.nextPage & kPageNumberMask)) {
    ReportIndexDamage(log);
    return nullptr;
  }
  ++state->requests;
  if (page < state->usedPages.size() && state->usedPages[page] != nullptr) {
    PageBuffer* buffer = state->usedPages[page];
    ++state->hits;
    if (buffer != state->usedHead) {
      UnlinkUsed(state, buffer);
      LinkUsedAtHead(state, buffer);
    }
    ++buffer->pinCount;
    return buffer;
  }
  if (ReservePageSlot(state, page) != 0) return nullptr;
  PageBuffer* buffer = GetBuffer(log);
  if (buffer == nullptr) return nullptr;
  buffer->page = page;
  buffer->dirty = 0;
  buffer->soundTree = 0;
  if (ReadPage(log, buffer) != 0) {
    ReleaseBuffer(log, buffer);
    return nullptr;
  }
  LinkUsedAtHead(state, buffer);
  buffer->pinCount = 1;
  ++state->usedCount;
  state->usedPages[page] = buffer;
  return buffer;
}

void UnpinPage(LogFile* /*log*/, PageBuffer* buffer) {
  if (buffer != nullptr && buffer->pinCount > 0) --buffer->pinCount;
}

int PageChanged(LogFile* log, PageBuffer* buffer) {
  if (GetStorageOptions().indexWriteBehind || log->index->building) {
    buffer->dirty = 1;
    return 0;
  }
  return WritePage(log, buffer);
}

int WritePage(LogFile* log, PageBuffer* buffer) { return WriteBuffer(log->index, buffer); }

int ReadPage(LogFile* log, PageBuffer* buffer) {
  IndexState* state = log->index;
  if (SeekIndex(state, static_cast<uint64_t>(buffer->page) * kIndexPageBytes) != 0) return -1;
  const int64_t got = ReadIndexBytes(state, buffer->data, kIndexPageBytes);
  if (got < 0) return -1;
  if (got < static_cast<int64_t>(kIndexPageBytes)) {
    ReportMessage(4, SEVERITY_ERROR, 0);  // the file ends inside the page
    return -1;
  }
  return 0;
}

int AllocatePage(LogFile* log, uint32_t* page) {
  IndexState* state = log->index;
  const uint32_t number = state->header.nextPage & kPageNumberMask;
  if (number >= kPageNumberMask) return ReportIndexDamage(log);  // no 24-bit reference is left
  if (ReservePageSlot(state, number) != 0) return -1;
  PageBuffer* buffer = GetBuffer(log);
  if (buffer == nullptr) return -1;
  std::memset(buffer->data, 0, sizeof buffer->data);
  buffer->page = number;
  buffer->soundTree = 0;
  if (state->building && number != 0) {
    // Stays in the pool, dirty: written once, with whatever the build puts in it.
    buffer->dirty = 1;
    buffer->pinCount = 0;
    LinkUsedAtHead(state, buffer);
    ++state->usedCount;
    state->usedPages[number] = buffer;
  } else {
    const int written = WriteBuffer(state, buffer);
    ReleaseBuffer(log, buffer);
    if (written != 0) return -1;
  }
  state->header.nextPage = number + 1;
  if (WriteHeader(log) != 0) return -1;
  *page = number;
  return 0;
}

PageBuffer* NewNodePage(LogFile* log, uint32_t tree) {
  IndexState* state = log->index;
  TreeDescriptor& descriptor = state->header.trees[tree];
  if (descriptor.freePages == 0) {
    uint32_t page = 0;
    if (AllocatePage(log, &page) != 0) return nullptr;
    return FetchPage(log, page);
  }
  PageBuffer* buffer = FetchPage(log, descriptor.freePages);
  if (buffer == nullptr) return nullptr;
  const uint32_t nextFree = Load32(buffer->data);
  if (nextFree >= (state->header.nextPage & kPageNumberMask)) {
    UnpinPage(log, buffer);
    ReportIndexDamage(log);
    return nullptr;
  }
  descriptor.freePages = nextFree;
  if (WriteHeader(log) != 0) {
    UnpinPage(log, buffer);
    return nullptr;
  }
  std::memset(buffer->data, 0, sizeof buffer->data);
  buffer->soundTree = 0;
  return buffer;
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

int GetIndexCounters(const LogFile* log, IndexCounters* counters) {
  if (!HasIndex(log)) return -1;
  const IndexState* state = log->index;
  counters->dataPages = state->header.nextPage & kPageNumberMask;
  counters->cachePages = state->buffers;
  counters->usedBuffers = state->usedCount;
  counters->freeBuffers = state->freeCount;
  counters->hits = state->hits;
  counters->requests = state->requests;
  return 0;
}

void ClearIndexCounters(LogFile* log) {
  if (log == nullptr || log->index == nullptr) return;
  log->index->hits = 0;
  log->index->requests = 0;
}

}  // namespace zelb
