// pagekit's loader of the resource library's standard texts: the standard paper names, which the driver reports for
// the papers of the system's own numbers.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

namespace pagekit {

// Loads resource-library text 20100 + id, cut to size - 1 characters; its length, 0 when it is missing.
inline constexpr win::Export<70, "", win::WORD(win::WORD id, char* buffer, win::WORD size)> LoadResString;

CORVEX_API win::WORD loadResString(win::WORD id, char* buffer, win::WORD size);

} // namespace pagekit
