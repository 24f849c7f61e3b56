#include "src/common/globalmem.h"

#include "platform/kernel/memory.h"

namespace common {

namespace {

// Blocks are locked for their whole life.
void* allocateLocked(win::UINT flags, std::size_t bytes)
{
    if (bytes > 0xFFFFFFFF)
        return nullptr;
    const win::HGLOBAL handle = win::GlobalAlloc(flags | win::GMEM_ZEROINIT, win::DWORD(bytes ? bytes : 1));
    if (!handle)
        return nullptr;
    void* block = win::GlobalLock(handle);
    if (!block)
        win::GlobalFree(handle);
    return block;
}

} // namespace

// Shareable blocks belong to the library and outlive the task that asked.
void* allocateGlobal(std::size_t bytes)
{
    return allocateLocked(win::GMEM_MOVEABLE | win::GMEM_DDESHARE, bytes);
}

void* allocateTaskGlobal(std::size_t bytes)
{
    return allocateLocked(win::GMEM_MOVEABLE, bytes);
}

void freeGlobal(void* block)
{
    if (!block)
        return;
    const win::HGLOBAL handle = win::LOWORD(win::GlobalHandle(block));
    if (!handle)
        return;
    win::GlobalUnlock(handle);
    win::GlobalFree(handle);
}

} // namespace common
