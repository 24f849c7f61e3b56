// The 32-bit system's account calls: who is logged on. The registry calls live with the registry
// (platform/kernel/registry.h). Windows 3.1 has no 32-bit side: there the calls fail with ERROR_CALL_NOT_IMPLEMENTED.
#pragma once

#include "platform/win/types.h"

namespace win {

// The logged-on user's name with its terminating zero. `size` holds the buffer's size and receives the characters
// written, zero included; a buffer too small fails with ERROR_INSUFFICIENT_BUFFER and `size` tells the size needed.
BOOL GetUserNameA(char* buffer, DWORD* size);

} // namespace win
