// The two allocation wrappers: a fixed block and its release. A failure is reported by the
// caller as message 1 with the byte count; tests make chosen allocations fail.
#pragma once
#include <cstddef>

namespace zelb {

// Zero-filled block of `size` bytes, or null. A zero size gives a valid one-byte block.
void* AllocBlock(size_t size);
void FreeBlock(void* block);

// Makes allocations fail: `skip` allocations succeed first, then `count` fail (-1 = all).
void InjectAllocFailure(int skip, int count = 1);
void ClearAllocFailures();

}  // namespace zelb
