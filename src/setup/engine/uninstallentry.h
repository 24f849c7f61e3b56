// The Uninstall entry: the installer's line in the system's list of installed software, from which the person starts
// the removal. Its key is also where the uninstall records of the installed printers and applications are kept.
//
//     HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\<name>
//         caption, DisplayName, UninstallString ("<dir>\setup.exe /R /K"<product>"), OEMDriverName ("a","b")
#pragma once

#include "src/setup/engine/copyengine.h"
#include "src/setup/engine/setupcontext.h"

#include <string_view>

namespace setup {

inline constexpr std::string_view kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Written on Windows 95 and NT when [setup] uninstall names the uninstaller and the copy list installs it. Sets the
// context's Uninstall key path. False when nothing was written.
bool WriteUninstallEntry(const CopyList& list, std::string_view printerName, SetupContext& context);

} // namespace setup
