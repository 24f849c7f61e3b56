#include "platform/host/stack.h"

#include <pthread.h>

#include <cstdint>

namespace host {

namespace {

// The lowest address of this thread's stack, looked up once: near the bottom of the stack there may be no room left
// for the lookup itself.
std::uintptr_t stackBottom()
{
    thread_local std::uintptr_t bottom = [] {
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0)
            return std::uintptr_t{0};
        void* lowest = nullptr;
        std::size_t size = 0;
        const int failed = pthread_attr_getstack(&attributes, &lowest, &size);
        pthread_attr_destroy(&attributes);
        return failed ? std::uintptr_t{0} : reinterpret_cast<std::uintptr_t>(lowest);
    }();
    return bottom;
}

} // namespace

// Stacks grow down here: the room is what lies between this frame and the stack's lowest address. The frame's own
// address is taken, not a local's, since a sanitizer may keep locals on a stack of its own.
std::size_t stackRoom()
{
    const std::uintptr_t bottom = stackBottom();
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return bottom != 0 && frame > bottom ? std::size_t(frame - bottom) : 0;
}

} // namespace host
