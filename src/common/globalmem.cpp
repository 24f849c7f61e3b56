#include "src/common/globalmem.h"

#include <cstdlib>

namespace common {

void* allocateGlobal(std::size_t bytes)
{
    return std::calloc(1, bytes == 0 ? 1 : bytes);
}

void freeGlobal(void* block)
{
    std::free(block);
}

} // namespace common
