/*
 * Decides injected allocation failures under one mutex: with skip 2 and count 1, two calls pass,
 * the third fails, then all pass again; a count of -1 never runs out.
 */
#include "platform/memory.h"

#include <cstdlib>
#include <mutex>

namespace zelb {
namespace {

std::mutex injectMutex;
int skipLeft = 0;
int failLeft = 0;  // -1: every allocation from then on

}  // namespace

bool AllocationInjectedToFail() {
  std::lock_guard<std::mutex> guard(injectMutex);
  if (failLeft == 0) return false;
  if (skipLeft > 0) {
    --skipLeft;
    return false;
  }
  if (failLeft > 0) --failLeft;
  return true;
}

void* AllocBlock(size_t size) {
  if (AllocationInjectedToFail()) return nullptr;
  // A zero size asks for one byte, so null means only a failure.
  return std::calloc(size == 0 ? 1 : size, 1);
}

void FreeBlock(void* block) { std::free(block); }

void InjectAllocFailure(int skip, int count) {
  std::lock_guard<std::mutex> guard(injectMutex);
  skipLeft = skip < 0 ? 0 : skip;
  failLeft = count;
}

bool AllocFailurePending() {
  std::lock_guard<std::mutex> guard(injectMutex);
  return failLeft != 0;
}

void ClearAllocFailures() { InjectAllocFailure(0, 0); }

}  // namespace zelb
