// The driver's page hook: what the driver's three settings pages do beyond the settings kit's generic items. The
// kit hands it every page message first; it edits the kit's working copy of the settings and marks its changes.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"
#include "src/driver/settings/driver_settings.h"

#include <cstdint>

namespace inkdrv {

win::WORD MsgHookProc(DriverSettings* working, const std::uint8_t* block, win::HWND page, win::UINT message,
                      win::WPARAM wParam, win::LPARAM lParam);

inline constexpr win::Export<36, "MSGHOOKPROC", decltype(MsgHookProc)> MSGHOOKPROC;

// The named-settings file and its section.
inline constexpr const char* kNamedSettingsFile = "nkconfig.ini";
inline constexpr const char* kNamedSettingsSection = "CORVEXCOLOR5290";

} // namespace inkdrv
