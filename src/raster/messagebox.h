// pagekit's message box: a MessageBox that finds a sensible owner by itself, for libraries (the journal writer) that
// speak to the user from inside whatever task called them and have no window of their own.
//
// The owner is the calling task's last visible top-level window, or the pop-up that window last had active, so that
// the box comes up over the dialog the user is looking at; a task without visible windows gets an ownerless box.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

namespace pagekit {

// The caption may be null. The MessageBox answer unchanged (IDOK, IDCANCEL, IDRETRY, ...).
inline constexpr win::Export<56, "", win::INT(const char* text, const char* caption, win::UINT style)> ShowMessage;
// The enumeration callback that finds the owner: notes each visible window into the HWND the data points at, and
// always goes on. Exported for other libraries that look for a task's window the same way.
inline constexpr win::Export<57, "", win::BOOL(win::HWND window, win::LPARAM lastVisible)> FindTaskWindowProc;

CORVEX_API win::INT showMessage(const char* text, const char* caption, win::UINT style);
CORVEX_API win::BOOL findTaskWindowProc(win::HWND window, win::LPARAM lastVisible);

// The owner a message box of the running task gets; 0 when the task shows no window.
CORVEX_API win::HWND messageOwner();

} // namespace pagekit
