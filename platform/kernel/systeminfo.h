// What the KERNEL tells a program of the system it runs on: the version numbers that the PC's personality gives, and
// the compatibility flags of a task's program.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <string_view>

namespace win {

// The Windows version in the low word (major in the low byte, minor in the high byte: 3.10 is 0x0A03, 3.95 0x5F03),
// the DOS version in the high word (major in the high byte).
DWORD GetVersion();

// The DOS environment that Windows was started with: "NAME=value" entries, each ended by a zero, and a zero after
// the last. The PC's holds TEMP, its folder for temporary files.
const char* GetDOSEnvironment();

// A double word of the BIOS data area at 0040:offset, as a program reads it through the selector of that segment.
// On a PC/AT offset 6Ch holds the timer's tick count, about 18.2 a second; a PC-98 keeps no count there.
DWORD ReadBiosDataDword(WORD offset);

// The compatibility flags of a task's program; 0 unless the system knows the program.
DWORD GetAppCompatFlags(HTASK task);

inline constexpr Export<3, "GETVERSION", DWORD()> KERNEL_GETVERSION;
inline constexpr Export<354, "GETAPPCOMPATFLAGS", DWORD(HTASK)> KERNEL_GETAPPCOMPATFLAGS;

} // namespace win

namespace win::kernel {

// Gives the program of that module name compatibility flags (0x00800000: wants the Windows 3.1 device mode).
void setAppCompatFlags(std::string_view moduleName, DWORD flags);

} // namespace win::kernel
