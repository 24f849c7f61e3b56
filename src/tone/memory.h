// The module's four memory helpers. Every object and table is one movable block, locked for its whole life and known
// by its locked address. Callers keep the discipline allocate, lock (null is a failure), unlock before free.
#pragma once

#include "src/tone/tone.h"

namespace tone::memory {

// A block of the given size, zero-filled on request; null when it cannot be had.
void* allocate(DWORD bytes, bool zeroFill);
// Blocks stay locked: the same address.
void* lock(void* block);
// 0: nothing to do while blocks stay locked.
WORD unlock(void* block);
// 0 on success.
WORD release(void* block);

template <typename T>
T* allocateObject(bool zeroFill = true)
{
    return static_cast<T*>(allocate(sizeof(T), zeroFill));
}

} // namespace tone::memory
