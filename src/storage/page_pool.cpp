// The index's buffer pool: pages in memory most recently used first, with pin counts, written
// at once (write-through) or at the flush (write-behind), and a larger pool of its own for a
// build.
#include "storage/page_pool.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "diag/messages.h"
#include "platform/memory.h"
#include "storage/index_io.h"
#include "storage/log_file.h"
#include "storage/storage_options.h"

namespace zelb {
namespace {

void InitBuffer(PageBuffer* buffer) {
  std::memcpy(buffer->leadingTag, kPageBufferTag, sizeof kPageBufferTag);
  std::memcpy(buffer->trailingTag, kPageBufferTag, sizeof kPageBufferTag);
  buffer->soundTree = 0;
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

bool InBuildSlab(const IndexState* state, const PageBuffer* buffer) {
  return state->buildSlab != nullptr && buffer >= state->buildSlab &&
         buffer < state->buildSlab + state->buildSlabCount;
}

}  // namespace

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
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, sizeof(PageBuffer));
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

// Room in the page table for `page`; -1 after message 1.
int ReservePageSlot(IndexState* state, uint32_t page) {
  if (page < state->usedPages.size()) return 0;
  try {
    state->usedPages.resize(static_cast<size_t>(page) + 1, nullptr);
  } catch (const std::bad_alloc&) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, (static_cast<size_t>(page) + 1) * sizeof(PageBuffer*));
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

void FreeAllBuffers(IndexState* state) {
  state->chainTails.Release();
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

// Takes the build's buffers out of the pool and frees them; the pages they held are read
// again when needed. Kept (until close) while one of them is pinned or dirty.
void DropBuildSlab(IndexState* state) {
  // The build's chain tails, one per call with several rows, go with it.
  state->chainTails.Release();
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

void KeepInPool(IndexState* state, PageBuffer* buffer) {
  LinkUsedAtHead(state, buffer);
  ++state->usedCount;
  state->usedPages[buffer->page] = buffer;
}

void DiscardBuffers(LogFile* log) {
  if (log == nullptr || log->index == nullptr) return;
  IndexState* state = log->index;
  // Pages go back to what the file holds, which may end a chain elsewhere.
  state->chainTails.Release();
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
    ReportMessage(MSG_BAD_BUFFER_TAG, SEVERITY_DEBUG);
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
    // While a build still has free buffers nothing is evicted, so the order of use does not
    // matter yet; keeping it would touch three scattered buffers on every fetch, which is most
    // of the time a large build spends.
    const bool orderMatters = !state->building || state->freeCount == 0;
    if (buffer != state->usedHead && orderMatters) {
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
  buffer->pinCount = 1;
  KeepInPool(state, buffer);
  return buffer;
}

void PrefetchPage(const IndexState* state, uint32_t page, uint32_t offset) {
  if (page >= state->usedPages.size() || state->usedPages[page] == nullptr) return;
  const PageBuffer* buffer = state->usedPages[page];
  __builtin_prefetch(buffer);
  __builtin_prefetch(buffer->data);
  if (offset < kIndexPageBytes) __builtin_prefetch(buffer->data + offset);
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
    ReportFileMessage(MSG_READ_FAILED, SEVERITY_ERROR, state->path, ERROR_SUCCESS, 0);  // the file ends inside the page
    return -1;
  }
  return 0;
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
