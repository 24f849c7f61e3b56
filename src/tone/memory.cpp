#include "src/tone/memory.h"

#include <cstdlib>

namespace tone::memory {

void* allocate(DWORD bytes, bool zeroFill)
{
    // A zero-byte request still gets a block of its own, so that it can be told from a failure.
    const std::size_t size = bytes == 0 ? 1 : bytes;
    return zeroFill ? std::calloc(1, size) : std::malloc(size);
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
    std::free(block);
    return 0;
}

} // namespace tone::memory
