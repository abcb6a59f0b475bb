#include "collation/IcuHeap.h"

#include <cstdint>
#include <cstdlib>

namespace collation {
namespace {

// No block can be larger than half the address space; a request beyond it fails at once,
// as an exhausted heap does (some allocators abort instead of returning null for it).
constexpr size_t kLargestBlock = static_cast<size_t>(PTRDIFF_MAX);

}  // namespace

void* U_CALLCONV IcuAlloc(const void*, size_t size) {
  if (size == 0 || size > kLargestBlock) return nullptr;
  return std::malloc(size);
}

void* U_CALLCONV IcuRealloc(const void*, void* block, size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  if (size > kLargestBlock) return nullptr;  // the block stays as it was
  return std::realloc(block, size);
}

void U_CALLCONV IcuFree(const void*, void* block) { std::free(block); }

}  // namespace collation
