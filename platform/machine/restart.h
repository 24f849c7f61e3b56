// Work left for the next start of the PC: files to rename or delete that were in use when an installer asked.
//
// The Windows 95 family reads them from [rename] in WININIT.INI ("target=source", "NUL=source" deletes), and keeps
// the file done with as WININIT.BAK; NT reads the registry's list of pending file renames. Either is applied at boot,
// before any module can be loaded. Windows 3.1 has neither.
#pragma once

#include <optional>
#include <string_view>

namespace win::machine {

class Machine;

// Schedules a rename (or, without a target, a deletion) for the next start, in the form this Windows uses.
// False where the Windows has no such thing or the schedule cannot be written.
bool scheduleAtRestart(Machine& machine, std::string_view source, std::optional<std::string_view> target);

// Boot calls this once.
void applyPendingRestartOperations(Machine& machine);

} // namespace win::machine
