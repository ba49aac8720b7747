// Reads and writes on the index file, each failure reported where it happens: the header's at
// the file pointer, the buffer pool's whole pages each with one positioned call.
#pragma once
#include <cstdint>

#include "storage/index_file.h"

namespace zelb {

// 0, or -1 after message 3.
int SeekIndex(IndexState* state, uint64_t offset);
// 0, or -1 after message 5 (a short write included).
int WriteIndexBytes(IndexState* state, const void* bytes, uint32_t n);
// Reads up to n bytes, continuing after partial reads and stopping at the end of the file: the
// bytes read, or -1 after message 4.
int64_t ReadIndexBytes(IndexState* state, void* buffer, uint32_t n);
// The same at `offset`, without moving the file pointer.
int WriteIndexBytesAt(IndexState* state, uint64_t offset, const void* bytes, uint32_t n);
int64_t ReadIndexBytesAt(IndexState* state, uint64_t offset, void* buffer, uint32_t n);

}  // namespace zelb
