// The buffer pool's working parts, shared by the index file code and the pool itself.
#pragma once
#include <cstdint>

#include "storage/index_file.h"

namespace zelb {

// An empty pool for a new index state; null when memory ran out (nothing reported).
PagePool* NewPagePool();
// Puts `count` new buffers in the free pool; -1 after message 1.
int FillFreePool(IndexState* state, uint32_t count);
// Page `number`, zeroed, at the end of the file: while building it stays in the pool, dirty,
// to be written once with what the build puts in it; otherwise (and always for page 0) it is
// written at once. 0, or -1 after a message.
int AppendZeroedPage(LogFile* log, uint32_t number);
// Writes the dirty buffers; -1 when any write failed (each failure was reported).
int WriteDirtyBuffers(IndexState* state);
// Asks the processor for a page's buffer and the line at `offset` of its data, when the page is
// in the pool; reads nothing.
void PrefetchPage(const IndexState* state, uint32_t page, uint32_t offset);
// Frees every buffer; the pool is then empty, its counters kept.
void FreeAllBuffers(IndexState* state);
// Grows the free pool to `target` buffers in all with one block, for a build.
void GrowPoolForBuild(IndexState* state, uint32_t target);
// Gives back what only the build needed: its block of buffers and its chain tails.
void DropBuildSlab(IndexState* state);
// Frees unpinned clean buffers until `keep` are left (a build's block stays whole).
void ShrinkPool(IndexState* state, uint32_t keep);

}  // namespace zelb
