// The colour management system of Windows 98 and NT 5: colour profiles installed into the list that gdi32 keeps
// (platform/gdi/icm.h), and associated with printers. A printer's profiles are its printer data "ICMProfile", a
// list of the profiles' file names, so they go with the printer. Older systems lack the module: every call fails with
// ERROR_CALL_NOT_IMPLEMENTED. The machine name must be null: only this PC is served.
#pragma once

#include "platform/win/types.h"

namespace win {

inline constexpr DWORD ENUM_TYPE_VERSION = 0x0200;
inline constexpr DWORD ET_DEVICENAME = 0x00000001;

// What EnumColorProfilesA lists: the profiles associated with a device (ET_DEVICENAME), the one choice served here.
struct ENUMTYPEA {
    DWORD dwSize = sizeof(ENUMTYPEA);
    DWORD dwVersion = ENUM_TYPE_VERSION;
    DWORD dwFields = 0;
    const char* pDeviceName = nullptr;
};

// The profile file stays where it lies; installing a known profile again succeeds.
BOOL InstallColorProfileA(const char* machineName, const char* profile);
// The profile (a path, or a file name of an installed profile) must be installed; the device is a printer.
BOOL AssociateColorProfileWithDeviceA(const char* machineName, const char* profile, const char* deviceName);
BOOL DisassociateColorProfileFromDeviceA(const char* machineName, const char* profile, const char* deviceName);
// The file names of the profiles, each ended by a zero, one more after the last. Without room for them (a null
// buffer included) the size needed is told: FALSE with ERROR_INSUFFICIENT_BUFFER.
BOOL EnumColorProfilesA(const char* machineName, const ENUMTYPEA* enumRecord, BYTE* buffer, DWORD* size,
                        DWORD* profiles);

} // namespace win
