// The generic thunk of Windows 95 and NT: a 16-bit program loads a library of the 32-bit side and calls its exports.
//
// Calls are native here: the export's declaration gives its C++ type to both sides, so nothing is converted at the
// call. Windows 3.1 has no 32-bit side: LoadLibraryEx32W answers 0 there.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <string_view>

namespace win {

// The 32-bit module, or 0 when it cannot be loaded (or on Windows 3.1).
DWORD LoadLibraryEx32W(std::string_view fileName, DWORD reserved, DWORD flags);
BOOL FreeLibrary32W(DWORD module);
AnyFunction GetProcAddress32W(DWORD module, std::string_view name);

template <WORD Ordinal, ExportName Name, typename Signature>
Signature* GetProcAddress32W(DWORD module, Export<Ordinal, Name, Signature> declaration)
{
    return typedExport(GetProcAddress32W(module, declaration.name), declaration);
}

} // namespace win
