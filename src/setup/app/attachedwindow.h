// A control of one of the installer's templates, attached to a C++ object through the framework's subclassing: the
// control's messages reach the object's message map first, and the control's own procedure after (Default). The
// object lets go of the control when either of them ends; the control lives on with its dialog.
#pragma once

#include "platform/appframe/appframe.h"

namespace setup {

class CAttachedWindow : public appframe::CWnd {
public:
    CAttachedWindow() = default;
    ~CAttachedWindow() override;

    using appframe::CWnd::SubclassDlgItem;
    // Attaches the object to the dialog's control; false when there is none or it is attached already.
    bool SubclassDlgItem(int id, win::HWND parent) { return SubclassWindow(win::GetDlgItem(parent, id)); }
    win::HWND GetSafeHwnd() const { return m_hWnd; }

    // For a parent's WM_DRAWITEM: hands the message to the attached control that it is for. True when such a
    // control drew the item.
    static bool ReflectOwnerDraw(win::UINT message, win::LPARAM lParam);

protected:
    virtual void DrawItem(const win::DRAWITEMSTRUCT&) {}
    virtual bool HandlesOwnerDraw() const { return false; }
};

} // namespace setup
