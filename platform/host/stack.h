// The calling thread's stack, as far as a program may ask about it: how deep it may still go.
#pragma once

#include <cstddef>

namespace host {

// Bytes between the caller's frame and the end of its thread's stack.
std::size_t stackRoom();

} // namespace host
