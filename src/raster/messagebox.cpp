/*
 * Picks an owner by letting an enumeration callback overwrite a single HWND, then passes that
 * window's last active pop-up to MessageBox.
 */
#include "src/raster/messagebox.h"

#include "platform/kernel/tasks.h"
#include "platform/user/dialog.h"

namespace pagekit {

win::BOOL findTaskWindowProc(win::HWND window, win::LPARAM lastVisible)
{
    if (win::IsWindowVisible(window))
        *reinterpret_cast<win::HWND*>(lastVisible) = window;
    // Nonzero continues the enumeration, so a later visible window replaces an earlier one.
    return 1;
}

win::HWND messageOwner()
{
    win::HWND owner = 0;
    win::EnumTaskWindows(win::GetCurrentTask(), &findTaskWindowProc, reinterpret_cast<win::LPARAM>(&owner));
    return owner ? win::GetLastActivePopup(owner) : 0;
}

win::INT showMessage(const char* text, const char* caption, win::UINT style)
{
    return win::MessageBox(messageOwner(), text, caption, style);
}

} // namespace pagekit
