// The index's buffer pool as the rest of the index code sees it. A page is fetched as a
// PinnedPage, which keeps its buffer from reuse until the handle goes; its bytes are changed
// through the handle and the change is reported with Changed(). The buffers themselves (tags,
// links, pin counts, dirty flags) and the pool's lists and counts are page_pool.cpp's own.
#pragma once
#include <cstdint>
#include <utility>

#include "storage/index_file.h"

namespace zelb {

// The part of a pool buffer that the tree code works on.
struct PageFrame {
  uint32_t page;
  // 1 + the tree this page was last checked a sound node of; 0 while unchecked. Cleared
  // whenever the bytes come from the file or are zeroed, since only our own changes keep a
  // checked node sound.
  uint32_t soundTree;
  unsigned char data[kIndexPageBytes];
};

struct PageBuffer;

// A page pinned in the pool for as long as the handle holds it; an empty handle (a failed
// fetch) holds nothing. REQUIRES: no handle holds a page across DiscardBuffers or the close of
// its index, which unpin and free every buffer.
class PinnedPage {
 public:
  PinnedPage() = default;
  PinnedPage(PinnedPage&& other) noexcept
      : log_(other.log_), buffer_(std::exchange(other.buffer_, nullptr)), frame_(other.frame_) {}
  PinnedPage& operator=(PinnedPage&& other) noexcept {
    if (this != &other) {
      if (buffer_ != nullptr) UnpinBuffer(buffer_);
      log_ = other.log_;
      buffer_ = std::exchange(other.buffer_, nullptr);
      frame_ = other.frame_;
    }
    return *this;
  }
  PinnedPage(const PinnedPage&) = delete;
  PinnedPage& operator=(const PinnedPage&) = delete;
  ~PinnedPage() {
    if (buffer_ != nullptr) UnpinBuffer(buffer_);
  }

  explicit operator bool() const { return buffer_ != nullptr; }
  uint32_t page() const { return frame_->page; }
  unsigned char* data() const { return frame_->data; }
  // The bytes were changed: written at once with write-through, else (and always while
  // building) marked dirty for the flush. 0, or -1 after message 3 or 5.
  int Changed() const;
  // Whether the bytes were found a sound node of `tree` since they were read or zeroed.
  bool CheckedSound(uint32_t tree) const { return frame_->soundTree == tree + 1; }
  void NoteSound(uint32_t tree) const { frame_->soundTree = tree + 1; }
  // Zeroes the bytes for a new use of the page.
  void Zero() const;
  // Lets the pool reuse the buffer before the handle goes: the handle is then empty.
  void Unpin() {
    if (buffer_ != nullptr) UnpinBuffer(std::exchange(buffer_, nullptr));
  }

 private:
  friend PinnedPage PinBuffer(LogFile* log, PageBuffer* buffer);
  friend void InjectBufferTagDamage(const PinnedPage& page);
  PinnedPage(LogFile* log, PageBuffer* buffer, PageFrame* frame) : log_(log), buffer_(buffer), frame_(frame) {}
  static void UnpinBuffer(PageBuffer* buffer);

  LogFile* log_ = nullptr;
  PageBuffer* buffer_ = nullptr;
  PageFrame* frame_ = nullptr;
};

// The page pinned, read from the file when it is not in the pool. Empty after message 9004 (a
// page outside the file) or a message of the read or of a buffer that could not be had.
PinnedPage FetchPage(LogFile* log, uint32_t page);
// Asks the processor for a page's buffer and the line at `offset` of its data, when the page is
// in the pool; reads nothing.
void PrefetchPage(const IndexState* state, uint32_t page, uint32_t offset);

// An empty pool for a new index state; null when memory ran out (nothing reported).
PagePool* NewPagePool();
// Puts `count` new buffers in the free pool; -1 after message 1.
int FillFreePool(IndexState* state, uint32_t count);
// How many buffers `bytes` of memory hold, for sizing a pool.
uint32_t BuffersWithin(uint32_t bytes);
// Page `number`, zeroed, at the end of the file: while building it stays in the pool, dirty,
// to be written once with what the build puts in it; otherwise (and always for page 0) it is
// written at once, starting with the `headBytes` of `head` (page 0's header, so that the file
// never holds the page without it). 0, or -1 after a message.
int AppendZeroedPage(LogFile* log, uint32_t number, const unsigned char* head = nullptr, size_t headBytes = 0);
// Writes the dirty buffers; -1 when any write failed (each failure was reported).
int WriteDirtyBuffers(IndexState* state);
// Frees every buffer; the pool is then empty, its counters kept.
void FreeAllBuffers(IndexState* state);
// Grows the free pool to `target` buffers in all with one block, for a build.
void GrowPoolForBuild(IndexState* state, uint32_t target);
// Gives back what only the build needed: its block of buffers and its chain tails.
void DropBuildSlab(IndexState* state);
// Frees unpinned clean buffers until `keep` are left (a build's block stays whole).
void ShrinkPool(IndexState* state, uint32_t keep);

// Test seam: overwrites the leading tag of the page's buffer as a stray write would, so that
// the buffer's next release reports message 9005.
void InjectBufferTagDamage(const PinnedPage& page);

}  // namespace zelb
