// The message calls as the window manager and its programs use them. They are the message services' own; until
// those serve USER, these forward to USER's port, where every window lives in one task.
#pragma once

#include "platform/user/port.h"

namespace win {

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last); // FALSE for WM_QUIT
BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT flags);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);

} // namespace win
