// The table of window handles: which task owns a window, its window procedure, its parent, and a little data of its
// own. The window manager keeps everything else about a window (class, styles, position, painting) and creates and
// destroys the handles here; the message services deliver to the procedure recorded here.
//
// A window handle fits 16 bits, is never 0 or 0xFFFF (HWND_BROADCAST), and is not reused while it is alive.
#pragma once

#include "platform/win/types.h"

#include <functional>
#include <vector>

namespace win {

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

inline constexpr HWND HWND_BROADCAST = 0xFFFF;

struct WindowRecord {
    HTASK task = 0; // the task that created it, whose queue gets its messages
    WNDPROC procedure = nullptr;
    HWND parent = 0; // 0 for a top-level window
    HINSTANCE instance = 0;
    void* extension = nullptr; // the window manager's own record of the window
};

BOOL IsWindow(HWND window);
HTASK GetWindowTask(HWND window);

} // namespace win

namespace win::kernel {

// A new handle for a window of the running task (or of `record.task` when set). 0 when the table is full.
HWND createWindowHandle(WindowRecord record);
// Removes the handle; the destroy hooks run first, while the record can still be read.
void destroyWindowHandle(HWND window);
WindowRecord* findWindow(HWND window);
std::vector<HWND> windowsOfTask(HTASK task); // in the order of creation
std::vector<HWND> topLevelWindows();

// Run for every handle that goes, also when its task is killed: the window manager frees its own record then.
int onWindowDestroyed(std::function<void(HWND)> hook);

} // namespace win::kernel
