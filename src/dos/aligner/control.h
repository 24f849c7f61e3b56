// The screen procedures: what the buttons and lists of each screen do, and the end of the program.
#pragma once

#include "src/dos/toolkit/winapi.h"

namespace aligner {

short isCustumSelect(const bw::BwTEvent& ev);
void Quit();
short AppEndProc(short handle, bw::BwTEvent ev, bw::BwLong data);
short ModelSelectProc(short handle, bw::BwTEvent ev, bw::BwLong data);
short SelPortProc(short handle, bw::BwTEvent ev, bw::BwLong data);
short ConfirmSheetProc(short handle, bw::BwTEvent ev, bw::BwLong data);
short SelCategoryProc(short handle, bw::BwTEvent ev, bw::BwLong data);

} // namespace aligner
