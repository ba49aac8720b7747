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

constexpr char kPageBufferTag[8] = {'B', 'K', 'I', 'X', 'P', 'A', 'G', 'E'};

// One buffer of the pool. The tags around it show a stray write from a neighbouring block:
// a buffer whose leading tag is damaged is never put back in the pool.
struct PageBuffer {
  char leadingTag[8];
  PageBuffer* next;  // used list, or the free list (next only)
  PageBuffer* prev;
  int32_t pinCount;  // handles holding the page; a pinned buffer is never reused
  int32_t dirty;     // 1 when changed and not yet written (write-behind, or while building)
  PageFrame frame;
  char trailingTag[8];
};

// The pool of one index. Every buffer it allocated is in allBuffers or the build's block; one
// that holds a page is in the used list and the page table, one that holds none in the free
// list, and a buffer whose leading tag was found damaged in neither.
struct PagePool {
  PageBuffer* usedHead = nullptr;   // most recently used first
  PageBuffer* usedTail = nullptr;
  PageBuffer* freeList = nullptr;   // a stack through next
  uint32_t requests = 0;            // the two counters outlive a close of the index
  uint32_t hits = 0;
  uint32_t buffers = 0;             // allocated since the index was opened
  uint32_t freeCount = 0;
  uint32_t usedCount = 0;
  std::vector<PageBuffer*> allBuffers;  // every allocation but the build's block
  // Page number -> its buffer in the used list (null when not in the pool). Grows to the
  // highest page held, 8 bytes per 1024-byte page.
  std::vector<PageBuffer*> usedPages;
  // The build's extra buffers, one block given back whole after the build (small blocks
  // would stay resident in the heap once freed).
  PageBuffer* buildSlab = nullptr;
  uint32_t buildSlabCount = 0;
};

PagePool* NewPagePool() { return NewRecord<PagePool>(); }
void PagePoolDeleter::operator()(PagePool* pool) const { delete pool; }

PinnedPage PinBuffer(LogFile* log, PageBuffer* buffer) { return PinnedPage(log, buffer, &buffer->frame); }

namespace {

void InitBuffer(PageBuffer* buffer) {
  std::memcpy(buffer->leadingTag, kPageBufferTag, sizeof kPageBufferTag);
  std::memcpy(buffer->trailingTag, kPageBufferTag, sizeof kPageBufferTag);
  buffer->frame.soundTree = 0;
}

void UnlinkUsed(PagePool& pool, PageBuffer* buffer) {
  if (buffer->prev != nullptr) buffer->prev->next = buffer->next;
  else pool.usedHead = buffer->next;
  if (buffer->next != nullptr) buffer->next->prev = buffer->prev;
  else pool.usedTail = buffer->prev;
  buffer->next = buffer->prev = nullptr;
}

void LinkUsedAtHead(PagePool& pool, PageBuffer* buffer) {
  buffer->prev = nullptr;
  buffer->next = pool.usedHead;
  if (pool.usedHead != nullptr) pool.usedHead->prev = buffer;
  else pool.usedTail = buffer;
  pool.usedHead = buffer;
}

// Takes a buffer out of the used list and the page table.
void ForgetPage(PagePool& pool, PageBuffer* buffer) {
  UnlinkUsed(pool, buffer);
  pool.usedPages[buffer->frame.page] = nullptr;
  --pool.usedCount;
}

// Puts a buffer holding `buffer->frame.page` at the head of the used list.
void KeepInPool(PagePool& pool, PageBuffer* buffer) {
  LinkUsedAtHead(pool, buffer);
  ++pool.usedCount;
  pool.usedPages[buffer->frame.page] = buffer;
}

bool InBuildSlab(const PagePool& pool, const PageBuffer* buffer) {
  return pool.buildSlab != nullptr && buffer >= pool.buildSlab && buffer < pool.buildSlab + pool.buildSlabCount;
}

// A new zeroed, tagged buffer counted in the pool; null when memory ran out (nothing reported).
PageBuffer* TryNewBuffer(PagePool& pool) {
  auto* buffer = static_cast<PageBuffer*>(AllocBlock(sizeof(PageBuffer)));
  if (buffer == nullptr) return nullptr;
  try {
    pool.allBuffers.push_back(buffer);
  } catch (const std::bad_alloc&) {
    FreeBlock(buffer);
    return nullptr;
  }
  InitBuffer(buffer);
  ++pool.buffers;
  return buffer;
}

// The same, null after message 1.
PageBuffer* NewBuffer(PagePool& pool) {
  PageBuffer* buffer = TryNewBuffer(pool);
  if (buffer == nullptr) ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, sizeof(PageBuffer));
  return buffer;
}

void PushFree(PagePool& pool, PageBuffer* buffer) {
  buffer->prev = nullptr;
  buffer->pinCount = 0;
  buffer->next = pool.freeList;
  pool.freeList = buffer;
  ++pool.freeCount;
}

// Puts a buffer in the free pool; -1 after message 9005 when its leading tag is damaged.
int ReleaseBuffer(PagePool& pool, PageBuffer* buffer) {
  if (std::memcmp(buffer->leadingTag, kPageBufferTag, sizeof kPageBufferTag) != 0) {
    ReportMessage(MSG_BAD_BUFFER_TAG, SEVERITY_DEBUG);
    return -1;  // left out of the pool; freed with the others on close
  }
  PushFree(pool, buffer);
  return 0;
}

// Room in the page table for `page`; -1 after message 1.
int ReservePageSlot(PagePool& pool, uint32_t page) {
  if (page < pool.usedPages.size()) return 0;
  if (!ResizeBuffer(&pool.usedPages, static_cast<size_t>(page) + 1)) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, (static_cast<size_t>(page) + 1) * sizeof(PageBuffer*));
    return -1;
  }
  return 0;
}

// One page, 1024 bytes at page number x 1024; clean once written.
int WritePage(IndexState* state, PageBuffer* buffer) {
  const uint64_t offset = static_cast<uint64_t>(buffer->frame.page) * kIndexPageBytes;
  if (WriteIndexBytesAt(state, offset, buffer->frame.data, kIndexPageBytes) != 0) return -1;
  buffer->dirty = 0;
  return 0;
}

int ReadPage(IndexState* state, PageBuffer* buffer) {
  const uint64_t offset = static_cast<uint64_t>(buffer->frame.page) * kIndexPageBytes;
  const int64_t got = ReadIndexBytesAt(state, offset, buffer->frame.data, kIndexPageBytes);
  if (got < 0) return -1;
  if (got < static_cast<int64_t>(kIndexPageBytes)) {
    ReportFileMessage(MSG_READ_FAILED, SEVERITY_ERROR, state->path, ERROR_SUCCESS, 0);  // the file ends inside the page
    return -1;
  }
  return 0;
}

// A buffer for a page that is not in the pool: from the free pool, else a new one while the
// pool is below its floor, else the least recently used unpinned buffer (written first when
// dirty), else a new one.
PageBuffer* GetBuffer(IndexState* state) {
  PagePool& pool = *state->pool;
  PageBuffer* buffer = pool.freeList;
  if (buffer != nullptr) {
    pool.freeList = buffer->next;
    --pool.freeCount;
    buffer->next = buffer->prev = nullptr;
    buffer->pinCount = 0;
    return buffer;
  }
  // Kept pages spare a read; short of memory, reusing one is as good as before.
  if (pool.buffers < GetStorageOptions().poolFloor && (buffer = TryNewBuffer(pool)) != nullptr) {
    buffer->next = buffer->prev = nullptr;
    buffer->pinCount = 0;
    return buffer;
  }
  for (buffer = pool.usedTail; buffer != nullptr; buffer = buffer->prev) {
    if (buffer->pinCount == 0) break;
  }
  if (buffer != nullptr) {
    ForgetPage(pool, buffer);
    if (buffer->dirty != 0 && WritePage(state, buffer) != 0) {
      buffer->dirty = 0;
      ReleaseBuffer(pool, buffer);
      return nullptr;
    }
    return buffer;
  }
  buffer = NewBuffer(pool);
  return buffer;
}

// A page not in the pool, read into a buffer at the head of the used list with pin count 1;
// null after a message. Kept out of FetchPage, whose every call otherwise pays for its
// registers even when the page is at hand.
[[gnu::noinline]] PageBuffer* ReadIntoPool(IndexState* state, uint32_t page) {
  PagePool& pool = *state->pool;
  if (ReservePageSlot(pool, page) != 0) return nullptr;
  PageBuffer* buffer = GetBuffer(state);
  if (buffer == nullptr) return nullptr;
  buffer->frame.page = page;
  buffer->dirty = 0;
  buffer->frame.soundTree = 0;
  if (ReadPage(state, buffer) != 0) {
    ReleaseBuffer(pool, buffer);
    return nullptr;
  }
  buffer->pinCount = 1;
  KeepInPool(pool, buffer);
  return buffer;
}

}  // namespace

int FillFreePool(IndexState* state, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    PageBuffer* buffer = NewBuffer(*state->pool);
    if (buffer == nullptr) return -1;
    PushFree(*state->pool, buffer);
  }
  return 0;
}

uint32_t BuffersWithin(uint32_t bytes) { return static_cast<uint32_t>(bytes / sizeof(PageBuffer)); }

int AppendZeroedPage(LogFile* log, uint32_t number, const unsigned char* head, size_t headBytes) {
  IndexState* state = log->index;
  if (ReservePageSlot(*state->pool, number) != 0) return -1;
  PageBuffer* buffer = GetBuffer(state);
  if (buffer == nullptr) return -1;
  std::memset(buffer->frame.data, 0, sizeof buffer->frame.data);
  if (head != nullptr) std::memcpy(buffer->frame.data, head, std::min(headBytes, sizeof buffer->frame.data));
  buffer->frame.page = number;
  buffer->frame.soundTree = 0;
  if (state->building && number != 0) {
    // Stays in the pool, dirty: written once, with whatever the build puts in it.
    buffer->dirty = 1;
    buffer->pinCount = 0;
    KeepInPool(*state->pool, buffer);
    return 0;
  }
  const int written = WritePage(state, buffer);
  ReleaseBuffer(*state->pool, buffer);
  return written;
}

int WriteDirtyBuffers(IndexState* state) {
  int result = 0;
  for (PageBuffer* buffer = state->pool->usedHead; buffer != nullptr; buffer = buffer->next) {
    if (buffer->dirty == 1 && WritePage(state, buffer) != 0) result = -1;
  }
  return result;
}

void FreeAllBuffers(IndexState* state) {
  state->chainTails.Release();
  PagePool& pool = *state->pool;
  for (PageBuffer* buffer : pool.allBuffers) FreeBlock(buffer);
  pool.allBuffers.clear();
  FreeBlock(pool.buildSlab);
  pool.buildSlab = nullptr;
  pool.buildSlabCount = 0;
  pool.usedPages.clear();
  pool.usedPages.shrink_to_fit();
  pool.usedHead = pool.usedTail = pool.freeList = nullptr;
  pool.buffers = pool.usedCount = pool.freeCount = 0;
}

// A shortage of memory only leaves the build with the pool it has.
void GrowPoolForBuild(IndexState* state, uint32_t target) {
  PagePool& pool = *state->pool;
  if (pool.buildSlab != nullptr || pool.buffers >= target) return;
  const uint32_t count = target - pool.buffers;
  auto* slab = static_cast<PageBuffer*>(AllocBlock(static_cast<size_t>(count) * sizeof(PageBuffer)));
  if (slab == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) {
    InitBuffer(&slab[i]);
    PushFree(pool, &slab[i]);
  }
  pool.buildSlab = slab;
  pool.buildSlabCount = count;
  pool.buffers += count;
}

// Takes the build's buffers out of the pool and frees them; the pages they held are read
// again when needed. Kept (until close) while one of them is pinned or dirty.
void DropBuildSlab(IndexState* state) {
  // The build's chain tails, one per call with several rows, go with it.
  state->chainTails.Release();
  PagePool& pool = *state->pool;
  if (pool.buildSlab == nullptr) return;
  for (PageBuffer* buffer = pool.usedHead; buffer != nullptr; buffer = buffer->next) {
    if (InBuildSlab(pool, buffer) && (buffer->pinCount != 0 || buffer->dirty != 0)) return;
  }
  for (PageBuffer* buffer = pool.usedHead; buffer != nullptr;) {
    PageBuffer* next = buffer->next;
    if (InBuildSlab(pool, buffer)) ForgetPage(pool, buffer);
    buffer = next;
  }
  PageBuffer* kept = nullptr;
  for (PageBuffer* buffer = pool.freeList; buffer != nullptr;) {
    PageBuffer* next = buffer->next;
    if (InBuildSlab(pool, buffer)) {
      --pool.freeCount;
    } else {
      buffer->next = kept;
      kept = buffer;
    }
    buffer = next;
  }
  pool.freeList = kept;
  pool.buffers -= pool.buildSlabCount;
  FreeBlock(pool.buildSlab);
  pool.buildSlab = nullptr;
  pool.buildSlabCount = 0;
}

// Empty buffers go first, then the least recently used clean and unpinned pages. Used after a
// build, whose pinned pages may have added buffers.
void ShrinkPool(IndexState* state, uint32_t keep) {
  PagePool& pool = *state->pool;
  // Buffers of a build's block cannot be freed one by one.
  if (pool.buffers <= keep || pool.buildSlab != nullptr) return;
  std::vector<PageBuffer*> dropped;
  try {
    dropped.reserve(pool.buffers - keep);
  } catch (const std::bad_alloc&) {
    return;  // the pool stays larger until the index is closed
  }
  while (pool.buffers > keep && pool.freeList != nullptr) {
    PageBuffer* buffer = pool.freeList;
    pool.freeList = buffer->next;
    --pool.freeCount;
    --pool.buffers;
    dropped.push_back(buffer);
  }
  for (PageBuffer* buffer = pool.usedTail; buffer != nullptr && pool.buffers > keep;) {
    PageBuffer* prev = buffer->prev;
    if (buffer->pinCount == 0 && buffer->dirty == 0) {
      ForgetPage(pool, buffer);
      --pool.buffers;
      dropped.push_back(buffer);
    }
    buffer = prev;
  }
  std::sort(dropped.begin(), dropped.end());
  std::erase_if(pool.allBuffers, [&dropped](PageBuffer* buffer) {
    return std::binary_search(dropped.begin(), dropped.end(), buffer);
  });
  for (PageBuffer* buffer : dropped) FreeBlock(buffer);
}

void DiscardBuffers(LogFile* log) {
  if (log == nullptr || log->index == nullptr) return;
  IndexState* state = log->index;
  // Pages go back to what the file holds, which may end a chain elsewhere.
  state->chainTails.Release();
  PagePool& pool = *state->pool;
  PageBuffer* buffer = pool.usedHead;
  pool.usedHead = pool.usedTail = nullptr;
  pool.usedPages.clear();
  pool.usedCount = 0;
  while (buffer != nullptr) {
    PageBuffer* next = buffer->next;
    buffer->dirty = 0;
    buffer->pinCount = 0;
    ReleaseBuffer(pool, buffer);
    buffer = next;
  }
}

PinnedPage FetchPage(LogFile* log, uint32_t page) {
  if (!HasIndex(log)) return {};
  IndexState* state = log->index;
  // A reference outside the file is damage, never a read past the end.
  if (page == 0 || page >= (state->header.nextPage & kPageNumberMask)) {
    ReportIndexDamage(log);
    return {};
  }
  PagePool& pool = *state->pool;
  ++pool.requests;
  if (page < pool.usedPages.size() && pool.usedPages[page] != nullptr) {
    PageBuffer* buffer = pool.usedPages[page];
    ++pool.hits;
    // While a build still has free buffers nothing is evicted, so the order of use does not
    // matter yet; keeping it would touch three scattered buffers on every fetch, which is most
    // of the time a large build spends.
    const bool orderMatters = !state->building || pool.freeCount == 0;
    if (buffer != pool.usedHead && orderMatters) {
      UnlinkUsed(pool, buffer);
      LinkUsedAtHead(pool, buffer);
    }
    ++buffer->pinCount;
    return PinBuffer(log, buffer);
  }
  PageBuffer* buffer = ReadIntoPool(state, page);
  if (buffer == nullptr) return {};
  return PinBuffer(log, buffer);
}

void PrefetchPage(const IndexState* state, uint32_t page, uint32_t offset) {
  const PagePool& pool = *state->pool;
  if (page >= pool.usedPages.size() || pool.usedPages[page] == nullptr) return;
  const PageBuffer* buffer = pool.usedPages[page];
  __builtin_prefetch(buffer);
  __builtin_prefetch(buffer->frame.data);
  if (offset < kIndexPageBytes) __builtin_prefetch(buffer->frame.data + offset);
}

void PinnedPage::UnpinBuffer(PageBuffer* buffer) {
  if (buffer->pinCount > 0) --buffer->pinCount;  // DiscardBuffers may have cleared it
}

int PinnedPage::Changed() const {
  if (GetStorageOptions().indexWriteBehind || log_->index->building) {
    buffer_->dirty = 1;
    return 0;
  }
  return WritePage(log_->index, buffer_);
}

void PinnedPage::Zero() const {
  std::memset(frame_->data, 0, sizeof frame_->data);
  frame_->soundTree = 0;
}

void InjectBufferTagDamage(const PinnedPage& page) {
  std::memset(page.buffer_->leadingTag, 0, sizeof page.buffer_->leadingTag);
}

int GetIndexCounters(const LogFile* log, IndexCounters* counters) {
  if (!HasIndex(log)) return -1;
  const IndexState* state = log->index;
  const PagePool& pool = *state->pool;
  counters->dataPages = state->header.nextPage & kPageNumberMask;
  counters->cachePages = pool.buffers;
  counters->usedBuffers = pool.usedCount;
  counters->freeBuffers = pool.freeCount;
  counters->hits = pool.hits;
  counters->requests = pool.requests;
  return 0;
}

void ClearIndexCounters(LogFile* log) {
  if (log == nullptr || log->index == nullptr) return;
  log->index->pool->hits = 0;
  log->index->pool->requests = 0;
}

}  // namespace zelb
