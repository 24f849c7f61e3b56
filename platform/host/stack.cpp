#include "platform/host/stack.h"

#include <pthread.h>

#include <cstdint>

namespace host {

// Stacks grow down here: the room is what lies between this frame and the stack's lowest address.
std::size_t stackRoom()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    void* lowest = nullptr;
    std::size_t size = 0;
    const int failed = pthread_attr_getstack(&attributes, &lowest, &size);
    pthread_attr_destroy(&attributes);
    if (failed)
        return 0;
    const char here = 0;
    const auto frame = reinterpret_cast<std::uintptr_t>(&here);
    const auto bottom = reinterpret_cast<std::uintptr_t>(lowest);
    return frame > bottom ? std::size_t(frame - bottom) : 0;
}

} // namespace host
