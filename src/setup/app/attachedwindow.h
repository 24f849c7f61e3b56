// A C++ object attached to a window that already exists (a control of a dialog template): the window's procedure is
// replaced by one that hands every message to the object's WindowProc, and Default passes a message on to the
// procedure that the window had before. Detaching, or the window's end, puts the old procedure back.
#pragma once

#include "platform/user/controls.h"
#include "platform/user/dialog.h"

namespace setup {

class CAttachedWindow {
public:
    CAttachedWindow() = default;
    virtual ~CAttachedWindow();
    CAttachedWindow(const CAttachedWindow&) = delete;
    CAttachedWindow& operator=(const CAttachedWindow&) = delete;

    // Attaches the object to the window; false when there is none or it is attached already.
    bool Attach(win::HWND window);
    bool SubclassDlgItem(int id, win::HWND parent) { return Attach(win::GetDlgItem(parent, id)); }
    void Detach();
    win::HWND GetSafeHwnd() const { return window_; }

    // The object attached to a window, or null.
    static CAttachedWindow* FromHandle(win::HWND window);
    // For a parent's WM_DRAWITEM and WM_MEASUREITEM: hands the message to the attached control that it is for.
    // True when such a control drew the item.
    static bool ReflectOwnerDraw(win::UINT message, win::LPARAM lParam);

protected:
    virtual win::LRESULT WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
    virtual void DrawItem(const win::DRAWITEMSTRUCT&) {}
    virtual bool HandlesOwnerDraw() const { return false; }
    win::LRESULT Default(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

private:
    static win::LRESULT procedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

    win::HWND window_ = 0;
    win::WNDPROC previous_ = nullptr;
};

} // namespace setup
