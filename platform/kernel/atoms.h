// The global atom table: short texts shared by every task under a 16-bit number, as DDE conversations name their
// service, topic and items. An atom counts its additions and goes with its last deletion. Names ignore case.
#pragma once

#include "platform/win/types.h"

namespace win {

ATOM GlobalAddAtom(const char* name);
ATOM GlobalFindAtom(const char* name);
ATOM GlobalDeleteAtom(ATOM atom); // 0 when done
UINT GlobalGetAtomName(ATOM atom, char* buffer, int size);

} // namespace win
