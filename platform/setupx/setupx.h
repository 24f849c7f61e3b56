// The Windows 95 setup library's service for files that are in use: a rename or deletion left for the next start,
// written to WININIT.INI as the system's own installers do.
#pragma once

#include "platform/win/types.h"

namespace win {

// Renames `source` to `target` at the next start; the target "NUL" deletes the source then. The Windows 95 family
// only: elsewhere, and when the schedule cannot be written, the answer is an error (non-zero).
WORD GenWininitRename(const char* target, const char* source);

} // namespace win
