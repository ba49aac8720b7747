// The buffer pool's working parts, shared by the index file code and the pool itself.
#pragma once
#include <cstdint>

#include "storage/index_file.h"

namespace zelb {

// A new zeroed, tagged buffer counted in the pool; null after message 1.
PageBuffer* NewBuffer(IndexState* state);
void PushFree(IndexState* state, PageBuffer* buffer);
// Room in the page table for `page`; -1 after message 1.
int ReservePageSlot(IndexState* state, uint32_t page);
int WriteBuffer(IndexState* state, PageBuffer* buffer);
// A buffer for a page not in the pool: a free one, the least recently used unpinned one
// (written first when dirty), or a new one.
PageBuffer* GetBuffer(LogFile* log);
// Puts a buffer holding `buffer->page` at the head of the used list.
void KeepInPool(IndexState* state, PageBuffer* buffer);
int WriteDirtyBuffers(IndexState* state);
// Asks the processor for a page's buffer and the line at `offset` of its data, when the page is
// in the pool; reads nothing.
void PrefetchPage(const IndexState* state, uint32_t page, uint32_t offset);
void FreeAllBuffers(IndexState* state);
void GrowPoolForBuild(IndexState* state, uint32_t target);
// Gives back what only the build needed: its block of buffers and its chain tails.
void DropBuildSlab(IndexState* state);
void ShrinkPool(IndexState* state, uint32_t keep);

}  // namespace zelb
