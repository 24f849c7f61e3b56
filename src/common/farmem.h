// The two memory moves the libraries use on records of the sub-allocator and the PC's global memory.
//
// Counts are 16-bit, as a segment holds no more; the ranges of a copy must not overlap. Each moves four bytes a step
// and then what remains; the standard routines do that and better.
#pragma once

#include <cstdint>
#include <cstring>

namespace common {

inline void farCopy(void* destination, const void* source, std::uint16_t count)
{
    std::memcpy(destination, source, count);
}

inline void farFill(void* destination, std::uint8_t value, std::uint16_t count)
{
    std::memset(destination, value, count);
}

} // namespace common
