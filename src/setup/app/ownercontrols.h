// What the installer's pages and dialogs share to give the controls of their templates the sunken look of the newer
// shell: the two-pixel sunken frame, an edit field, a combo box and a check-box list that draw it themselves, the
// loader that gives the installer's dialogs the newer shell's dialog face, and the static text that grows until its
// whole text shows.
//
// The controls are attached to controls of the installer's own templates, never created from scratch. A parent whose
// controls draw their own items hands them its WM_DRAWITEM through CAttachedWindow::ReflectOwnerDraw.
#pragma once

#include "src/setup/app/attachedwindow.h"

namespace setup {

// The sunken frame, two pixels wide, inside the rectangle (right and bottom exclusive).
void Draw3dFrame(win::HDC dc, const win::RECT& rect);

// An edit field that frames itself.
class COwnerEdit : public CAttachedWindow {
    APPFRAME_DECLARE_MESSAGE_MAP()

protected:
    win::LRESULT OnPaint();
};

// A combo box that frames itself and draws its items in two columns: the text before a tab on the left, the text
// after it from eight dialog base widths on.
class COwnerComboBox : public CAttachedWindow {
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    // Attaches the combo box, and on the old shells its edit field, which then draws the frame instead.
    bool SubclassDlgItem(int id, win::HWND parent);
    bool drawsOwnFrame() const { return ownFrame_; }
    bool oldShell() const { return oldShell_; }

protected:
    win::LRESULT OnPaint();
    void DrawItem(const win::DRAWITEMSTRUCT& item) override;
    bool HandlesOwnerDraw() const override { return true; }

private:
    COwnerEdit edit_;
    bool ownFrame_ = true;
    bool oldShell_ = false;
};

// A multiple-selection list of check-box items. Each item's text is a setup-script line, of which the list shows
// field 1; an item whose data is nonzero is disabled: drawn grey, skipped by the caret and never checked.
class COwnerListBox : public CAttachedWindow {
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    COwnerListBox();
    ~COwnerListBox() override;
    virtual bool IsItemDisabled(int index) const;
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }

protected:
    win::LRESULT OnKeyDown(win::WPARAM key, win::LPARAM lParam);
    win::LRESULT OnLButtonDown(win::WPARAM wParam, win::LPARAM lParam);
    win::LRESULT OnPaint();
    void DrawItem(const win::DRAWITEMSTRUCT& item) override;
    bool HandlesOwnerDraw() const override { return true; }

private:
    bool onKeyDown(win::WPARAM key, int repeat);
    bool onButtonDown(win::POINT at);
    void notifySelectionChange() const;

    win::HBITMAP checkBoxes_ = 0;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
};

// A copy of one of the installer's dialog templates in the newer shell's face (9-point "MS Sans Serif"), on
// Windows 95 and NT 4.0 and later; 0 elsewhere, or when the copy cannot be made: then the resource is used as it is.
// The caller frees the block once the dialog has ended (modal) or been created (modeless).
win::HGLOBAL LoadDialogTemplate(win::WORD id);

// Grows a static text control until its whole text shows; the controls left of its right edge move down by as much,
// and the dialog grows with it.
void FitStaticText(win::HWND dialog, int id);

// Whether the system has the newer shell (Windows 95, NT 4.0 and later), from the 32-bit version query: its
// platform id and major version, zeros on Windows 3.1.
bool HasNewShell();

} // namespace setup
