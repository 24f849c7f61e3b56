// The tabbed dialog as the library's other helpers see it: a window may be a frame, one of its pages or a plain
// dialog, and the helpers that reach a control by its id work alike on all three.
#pragma once

#include "platform/user/user.h"

namespace widgetry {

// The control with this id in the dialog; in a tabbed dialog on the frame or on any of its pages.
win::HWND findControl(win::HWND window, win::WORD id);
// Whether the control is on the frame or the page now shown; on a plain dialog whether it is there at all.
bool onShownPage(win::HWND window, win::WORD id);
// The index of the page now shown; 0 on a plain dialog.
win::WORD shownTab(win::HWND window);

bool registerTabStripClass(win::HINSTANCE instance);
void unregisterTabStripClass(win::HINSTANCE instance);

} // namespace widgetry
