// Global memory as the package's libraries take it: blocks that belong to the library, not to the task that asked.
//
// Everything of the package that needs a whole block of the PC's memory goes through these two functions, so that
// running out of memory is a failure the caller sees and handles.
#pragma once

#include <cstddef>

namespace common {

// A zero-filled block of `bytes`, or null when the PC has no memory left for it.
void* allocateGlobal(std::size_t bytes);
// A zero-filled block that belongs to the calling task and goes with it, or null when there is no memory for it.
void* allocateTaskGlobal(std::size_t bytes);
// Gives a block of either kind back; null is ignored.
void freeGlobal(void* block);

} // namespace common
