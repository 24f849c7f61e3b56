/*
 * Hides global memory handles behind locked addresses: allocate locks a block at once, and release
 * recovers the handle from the address.
 */
#include "src/tone/memory.h"

#include "platform/kernel/memory.h"

namespace tone::memory {

void* allocate(DWORD bytes, bool zeroFill)
{
    const win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | (zeroFill ? win::GMEM_ZEROINIT : 0), bytes);
    if (!block)
        return nullptr;
    void* address = win::GlobalLock(block);
    if (!address)
        win::GlobalFree(block);
    return address;
}

void* lock(void* block)
{
    return block;
}

WORD unlock(void*)
{
    return 0;
}

WORD release(void* block)
{
    if (!block)
        return 0;
    // GlobalHandle returns the handle in its low word and the selector in the high word.
    const win::HGLOBAL handle = win::LOWORD(win::GlobalHandle(block));
    win::GlobalUnlock(handle);
    return win::GlobalFree(handle);
}

} // namespace tone::memory
