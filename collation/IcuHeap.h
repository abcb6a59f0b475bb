#pragma once
// The heap functions that the collation service gives ICU (u_setMemoryFunctions) before
// ICU's first use, so that ICU allocates from the program's own heap. Internal to the
// service; kept apart so that their contract can be tested.
#include <unicode/utypes.h>

#include <cstddef>

namespace collation {

// A new block of size bytes; null for size 0 and for a request no heap could meet.
void* U_CALLCONV IcuAlloc(const void* context, size_t size);
// block resized (it may move); a null block is allocated afresh, and size 0 frees it and
// gives null. When the request fails, null comes back and block stays as it was.
void* U_CALLCONV IcuRealloc(const void* context, void* block, size_t size);
// Frees block; a null block is ignored.
void U_CALLCONV IcuFree(const void* context, void* block);

}  // namespace collation
