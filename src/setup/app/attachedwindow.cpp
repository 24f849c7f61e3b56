/*
 * Ties a dialog control to its C++ object and passes a parent's owner-draw message on to the
 * object that draws the control.
 */
#include "src/setup/app/attachedwindow.h"

namespace setup {

CAttachedWindow::~CAttachedWindow()
{
    UnsubclassWindow();
}

bool CAttachedWindow::ReflectOwnerDraw(win::UINT message, win::LPARAM lParam)
{
    if (message != win::WM_DRAWITEM || !lParam)
        return false;
    const auto& item = *reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam);
    // The cast turns down a handle without an object as well as windows of other classes, so the
    // parent can pass on every message it gets.
    auto* control = dynamic_cast<CAttachedWindow*>(appframe::CWnd::FromHandle(item.hwndItem));
    if (!control || !control->HandlesOwnerDraw())
        return false;
    control->DrawItem(item);
    return true;
}

} // namespace setup
