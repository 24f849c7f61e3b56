// The Windows 95 family's PIF manager: the properties of a DOS program or batch file, in the groups of its
// program-information file (platform/kernel/programinfo.h), which lies beside the program with the extension .PIF.
// Opening the properties of a program without such a file makes it, with the program as its command line. Other
// systems have no PIF manager: opening answers 0.
#pragma once

#include "platform/kernel/programinfo.h"
#include "platform/win/types.h"

namespace win {

enum PifGroup : int { PIF_GROUP_PROGRAM = 1, PIF_GROUP_WINDOW = 9, PIF_GROUP_ENVIRONMENT = 10 };

// A handle above 0, or 0 when the file cannot be read or made.
int OpenProperties(const char* program, const char* pifFile, int reserved, int flags);
// The bytes copied: the group's size, or 0 for another size or group.
int GetProperties(int properties, int group, void* buffer, int size, int flags);
// The bytes taken; the file is written at once. 0 when it could not be.
int SetProperties(int properties, int group, const void* buffer, int size, int flags);
// 0 when done.
int CloseProperties(int properties, int flags);

} // namespace win
