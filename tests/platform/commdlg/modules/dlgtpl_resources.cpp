// The templates keep the standard controls' ids but not their places: the file name and the lists stand in one
// column, the buttons in a row at the bottom, and the extra check box sits between them.
#include "platform/commdlg/commdlg.h"
#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "tests/platform/commdlg/modules/dlgtpl.h"

#include <string>
#include <vector>

namespace {

using win::res::ControlClass;
using win::res::DialogItem;
using win::res::DialogTemplate;

// Added to every style by item(), so the tables below pass only what is particular to a control.
constexpr win::DWORD kChild = win::WS_CHILD | win::WS_VISIBLE;

// Takes plain ints and narrows them here, so that the tables can be written with bare literals. An
// id of -1 becomes the WORD 0xFFFF, the customary id for a static text that no code looks up.
DialogItem item(int x, int y, int cx, int cy, int id, win::DWORD style, ControlClass kind, std::string text = "")
{
    return {win::INT(x), win::INT(y), win::INT(cx), win::INT(cy), win::WORD(id), kChild | style, kind, text, {}};
}

DialogItem label(int x, int y, int cx, int id, std::string text)
{
    // Has no tab stop, so the access key in its text moves the focus on to a control that stands
    // later in the item list. A label must therefore come before the control it names.
    return item(x, y, cx, 9, id, win::SS_LEFT, ControlClass::Static, std::move(text));
}

DialogItem button(int x, int y, int id, std::string text, bool isDefault = false)
{
    // At a fixed width of 50, the positions 6, 62 and 118 used below leave gaps of 6 between
    // buttons.
    return item(x, y, 50, 14, id, win::WS_TABSTOP | (isDefault ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON),
                ControlClass::Button, std::move(text));
}

DialogItem checkBox(int x, int y, int cx, int id, std::string text)
{
    // An automatic check box toggles itself when clicked, so the dialog procedure need not set its
    // state.
    return item(x, y, cx, 12, id, win::BS_AUTOCHECKBOX | win::WS_TABSTOP, ControlClass::Button, std::move(text));
}

DialogTemplate dialog(std::string caption, int cx, int cy, std::vector<DialogItem> items)
{
    DialogTemplate d;
    d.style = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME;
    d.x = 20;
    d.y = 20;
    d.cx = win::INT(cx);
    d.cy = win::INT(cy);
    d.caption = std::move(caption);
    // Positions and sizes are in dialog units, which Windows derives from this font. Another face
    // or size rescales the whole layout.
    d.pointSize = 8;
    d.faceName = "MS Sans Serif";
    d.items = std::move(items);
    return d;
}

// Without LBS_NOTIFY the list would not tell the dialog about selections and double-clicks.
constexpr win::DWORD kList = win::LBS_SORT | win::LBS_NOTIFY | win::WS_VSCROLL | win::WS_BORDER | win::WS_TABSTOP;
// The height given to a drop-down list includes its opened part, so the 60 units used below may
// overlap the check boxes under it.
constexpr win::DWORD kDropList = win::CBS_DROPDOWNLIST | win::WS_VSCROLL | win::WS_TABSTOP;

// Two columns of 100 units: 6 + 100 + 12 gives the second one's left edge, 118, and 118 + 100 + 6
// the dialog's width, 224. The order of the items is also the tab order.
DialogTemplate fileDialog(std::string caption, std::string extra)
{
    return dialog(
        std::move(caption), 224, 176,
        {label(6, 6, 100, win::stc3, "File &name:"),
         item(6, 16, 100, 12, win::edt1, win::ES_AUTOHSCROLL | win::WS_BORDER | win::WS_TABSTOP, ControlClass::Edit),
         item(6, 32, 100, 60, win::lst1, kList, ControlClass::ListBox), label(118, 6, 100, -1, "&Folders:"),
         item(118, 16, 100, 12, win::stc1, win::SS_LEFTNOWORDWRAP | win::SS_NOPREFIX, ControlClass::Static),
         item(118, 32, 100, 60, win::lst2, kList, ControlClass::ListBox),
         label(6, 96, 100, win::stc2, "Files of &type:"),
         item(6, 106, 100, 60, win::cmb1, kDropList, ControlClass::ComboBox),
         label(118, 96, 100, win::stc4, "Dri&ves:"),
         item(118, 106, 100, 60, win::cmb2, kDropList, ControlClass::ComboBox),
         checkBox(6, 124, 150, win::chx1, "&Read only"), checkBox(6, 138, 150, dlgtpl::ExtraBox, std::move(extra)),
         button(6, 156, win::IDOK, "OK", true), button(62, 156, win::IDCANCEL, "Cancel"),
         button(118, 156, win::pshHelp, "&Help")});
}

} // namespace

// In the font template, CBS_SIMPLE keeps the lists open, so their full 70 units are taken: 16 + 70
// ends at 86, above the check box at 92. Only the font names are sorted; sorted as text, a size of
// "10" would come before "8".
CORVEX_RESOURCES
{
    script.dialog(dlgtpl::OpenWithCopy, fileDialog("Open a Copy", "Open as a &copy"));
    script.dialog(dlgtpl::SaveWithBackup, fileDialog("Save with Backup", "Keep a &backup"));
    script.dialog(
        dlgtpl::FontForLists,
        dialog("Font of the Lists", 228, 150,
               {label(6, 6, 100, win::stc1, "&Font:"),
                item(6, 16, 100, 70, win::cmb1, win::CBS_SIMPLE | win::CBS_SORT | win::WS_VSCROLL | win::WS_TABSTOP,
                     ControlClass::ComboBox),
                label(112, 6, 64, win::stc2, "Font st&yle:"),
                item(112, 16, 64, 70, win::cmb2, win::CBS_SIMPLE | win::WS_VSCROLL | win::WS_TABSTOP,
                     ControlClass::ComboBox),
                label(182, 6, 40, win::stc3, "&Size:"),
                item(182, 16, 40, 70, win::cmb3, win::CBS_SIMPLE | win::WS_VSCROLL | win::WS_TABSTOP,
                     ControlClass::ComboBox),
                checkBox(6, 92, 150, dlgtpl::ExtraBox, "Use for &all lists"),
                item(6, 106, 216, 22, win::stc5, win::SS_CENTER | win::SS_NOPREFIX, ControlClass::Static, "AaBbYyZz"),
                button(6, 132, win::IDOK, "OK", true), button(62, 132, win::IDCANCEL, "Cancel"),
                button(118, 132, win::pshHelp, "&Help")}));
}
