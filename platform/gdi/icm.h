// The colour profiles that Windows knows of, for the printers' colour matching: a list in the registry that gdi32's
// UpdateICMRegKeyA edits on the Windows 95 family and NT, and that mscms (platform/mscms) installs into on the
// systems that have it. A profile is known by its full path; the list's key goes with its last profile.
#pragma once

#include "platform/win/types.h"

#include <string>
#include <string_view>
#include <vector>

namespace win {

inline constexpr UINT ICM_ADDPROFILE = 1;
inline constexpr UINT ICM_DELETEPROFILE = 2;

// Adds or deletes the profile of the file (which must exist to be added). Not on Windows 3.1, and no other command.
BOOL UpdateICMRegKeyA(DWORD reserved, const char* colorManagementModule, const char* profile, UINT command);

namespace gdi {

bool isProfileKnown(std::string_view profile);
// ERROR_SUCCESS, or why the list could not be changed.
LONG addKnownProfile(std::string_view profile);
LONG deleteKnownProfile(std::string_view profile);
std::vector<std::string> knownProfiles();

} // namespace gdi

} // namespace win
