// Moving a file now or at the next start of the PC, as 32-bit installers do it.
#pragma once

#include "platform/win/types.h"

namespace win {

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
inline constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x4;

// A null new name deletes the file (at the next start only). Delaying needs NT; elsewhere it fails, since the
// Windows 95 family schedules such work in WININIT.INI.
BOOL MoveFileEx(const char* existingName, const char* newName, DWORD flags);

} // namespace win
