// The allocation seam: every allocation whose failure the program reports (message 1 with the
// byte count) goes through here, so that tests can make any chosen one fail.
#pragma once
#include <cstddef>
#include <new>
#include <vector>

namespace zelb {

// True when a test has made this allocation fail. Counts one allocation.
bool AllocationInjectedToFail();

// Zero-filled block of `size` bytes, or null. A zero size gives a valid one-byte block.
[[nodiscard]] void* AllocBlock(size_t size);
void FreeBlock(void* block);

// A value-initialised record on the heap, or null when memory runs out (or a test says so).
// The caller owns it and deletes it with `delete`.
template <class T>
[[nodiscard]] T* NewRecord() {
  if (AllocationInjectedToFail()) return nullptr;
  return new (std::nothrow) T();
}

// Sizes `buffer` to `size` elements, new ones value-initialised; false when memory runs out (or
// a test says so), the buffer then as it was.
template <class Element>
[[nodiscard]] bool ResizeBuffer(std::vector<Element>* buffer, size_t size) {
  if (AllocationInjectedToFail()) return false;
  try {
    buffer->resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Makes allocations fail: `skip` allocations succeed first, then `count` fail (-1 = all).
void InjectAllocFailure(int skip, int count = 1);
void ClearAllocFailures();
// An injected failure has not been taken yet.
bool AllocFailurePending();

}  // namespace zelb
