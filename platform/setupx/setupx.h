// The Windows 95 setup library: its service for files that are in use (a rename or deletion left for the next start,
// written to WININIT.INI as the system's own installers do) and its INF reader (platform/setupx/inffile.h). Both
// are there on the Windows 95 family only; elsewhere every call answers an error.
#pragma once

#include "platform/setupx/inffile.h"
#include "platform/win/types.h"

namespace win {

// Renames `source` to `target` at the next start; the target "NUL" deletes the source then. The Windows 95 family
// only: elsewhere, and when the schedule cannot be written, the answer is an error (non-zero).
WORD GenWininitRename(const char* target, const char* source);

// The INF reader's answers: 0 done, else what went wrong.
enum : WORD {
    IP_OK = 0,
    IP_ERROR = 1,          // not the Windows 95 family, or no such handle
    IP_FILE_NOT_FOUND = 2, // the file cannot be read
    IP_NOT_FOUND = 3,      // no such section, key or line
    IP_BUFFER_SMALL = 4,   // the field does not fit; the size needed is told
};

using HINF16 = DWORD;

WORD IpOpen(const char* path, HINF16* inf);
WORD IpClose(HINF16 inf);
WORD IpFindFirstLine(HINF16 inf, const char* section, const char* key, inf::InfContext* context);
WORD IpFindNextLine(HINF16 inf, inf::InfContext* context);
WORD IpGetFieldCount(HINF16 inf, const inf::InfContext* context, int* count);
// Field 0 is the key (empty on a plain list); `required` gets the size with its terminating zero.
WORD IpGetStringField(HINF16 inf, const inf::InfContext* context, int field, char* buffer, int size, int* required);
// Keeps a position on the file's own stack, or takes the last one back into `context`.
WORD IpSaveRestorePosition(HINF16 inf, inf::InfContext* context, BOOL save);

} // namespace win
