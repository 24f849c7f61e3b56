// Reading and rewriting a profile (.ini) file of the PC, for the profile services and for the system's own writers
// of win.ini (the printer store). A rewrite replaces the whole file as one step and meets the injected faults.
#pragma once

#include "platform/machine/inifile.h"
#include "platform/machine/machine.h"

#include <optional>
#include <string_view>

namespace win::machine {

// Where a profile lies: a name without a folder is in the Windows folder. Nullopt for a device or a folder.
std::optional<Location> profileLocation(const Machine& machine, std::string_view fileName);

IniDocument readProfile(Machine& machine, const Location& where);
bool writeProfile(Machine& machine, const Location& where, const IniDocument& document);

} // namespace win::machine
