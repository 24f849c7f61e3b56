// setup32.dll: the installer's companion on the 32-bit side, for the few things that only a 32-bit program can ask
// of Windows 95 and NT. One export, ThunkEntry, serves them all by number; arguments and answers are pointer-wide,
// so a text or buffer passes as its address.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <cstdint>
#include <span>

namespace setup32 {

enum class Setup32Function : win::DWORD {
    OpenUserKey = 50,     // (0, subkey text, key handle out): 0 when opened below HKEY_CURRENT_USER
    CloseKey = 52,        // (key)
    QueryValue = 54,      // (key, value name, buffer or 0, size in and out): 0 when read
    SetTextValue = 56,    // (key, value name, text): 0 when written
    MayInstall = 79,      // (): non-zero when the user may install printers
    SystemDirectory = 82, // (buffer, 260): the system directory of 32-bit programs
    WideFaceName = 87,    // (wide text, buffer, 32): the face name as ANSI text
    StartProgram = 91,    // (program, arguments): non-zero when started
    FindModelInf = 94,    // (setup library, INF or folder, model, flags, buffer or 0, size, 0, 0 or 1)
    ReleaseModelInf = 96, // (setup library, the answer of 94)
    LoadedModules = 99,   // (buffer, 4096, size out): the loaded modules' files, separated by commas
};

using Argument = std::uintptr_t;

inline constexpr win::Export<1, "ThunkEntry", Argument(Setup32Function, std::span<const Argument>)> ThunkEntry;

} // namespace setup32
