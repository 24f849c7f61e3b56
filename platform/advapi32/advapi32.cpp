#include "platform/advapi32/advapi32.h"

#include "platform/kernel/kernel32.h"
#include "platform/machine/machine.h"
#include "platform/win/errors.h"

#include <cstring>

namespace win {

BOOL GetUserNameA(char* buffer, DWORD* size)
{
    const auto* pc = machine::runningMachine();
    if (!pc || !pc->personality().hasRegistry()) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string& name = pc->personality().userName;
    const DWORD needed = DWORD(name.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), needed);
    *size = needed;
    return TRUE;
}

} // namespace win
