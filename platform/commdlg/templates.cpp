/*
 * Builds the Open, Save As and Font dialogs as byte blocks in the 16-bit dialog template layout.
 * Both public functions pass a caption, a size and a table of controls to one builder, which
 * writes the header and then the controls through a small byte writer. Positions and sizes are in
 * dialog units. The order of a table is the order in which the controls are created, so it sets
 * the tab order and decides which control a label's mnemonic leads to.
 */
#include "platform/commdlg/templates.h"

#include "platform/commdlg/commdlg.h"
#include "platform/user/controls.h"

#include <string>

namespace win::commdlg {

namespace {

// In the 16-bit form a class byte with its high bit set stands for a predefined window class, so
// no class name string follows it.
enum class Kind : BYTE { Button = 0x80, Edit = 0x81, Static = 0x82, ListBox = 0x83, ComboBox = 0x85 };

struct Control {
    int x, y, cx, cy;
    int id;
    DWORD style;
    Kind kind;
    // Must not be null, since the writer takes it as a std::string.
    const char* text;
};

// Appends values low byte first and without padding: 264 is 0x0108 and goes out as 08 01.
class Writer {
public:
    void byte(BYTE b) { bytes.push_back(b); }
    void word(WORD w)
    {
        byte(BYTE(w));
        byte(BYTE(w >> 8));
    }
    void dword(DWORD d)
    {
        word(WORD(d));
        word(WORD(d >> 16));
    }
    void text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        byte(0);
    }
    std::vector<BYTE> bytes;
};

std::vector<BYTE> dialogOf(const char* caption, int cx, int cy, std::initializer_list<Control> controls)
{
    Writer out;
    // DS_SETFONT announces the point size and face name after the caption. The flag and those two
    // fields must stay together, or a reader would take font bytes for the first control.
    out.dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    // The count is a single byte, which limits a dialog to 255 controls.
    out.byte(BYTE(controls.size()));
    for (int v : {36, 24, cx, cy})
        out.word(WORD(v));
    out.text("");
    out.text("");
    out.text(caption);
    out.word(8);
    out.text("MS Sans Serif");
    for (const auto& c : controls) {
        for (int v : {c.x, c.y, c.cx, c.cy})
            out.word(WORD(v));
        // An id of -1 goes out as 0xFFFF.
        out.word(WORD(c.id));
        out.dword(c.style | WS_CHILD | WS_VISIBLE);
        out.byte(BYTE(c.kind));
        out.text(c.text);
        // The size of the control's creation data, which closes its entry.
        out.byte(0);
    }
    return out.bytes;
}

constexpr DWORD list = LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD dropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

} // namespace

std::vector<BYTE> fileDialogTemplate(bool save)
{
    // The height of a drop-down combo box includes its opened list, so the combo boxes at 114 with
    // height 60 may reach past the dialog's 134.
    return dialogOf(save ? "Save As" : "Open", 264, 134,
                    {{6, 6, 90, 9, stc3, SS_LEFT, Kind::Static, "File &name:"},
                     {6, 16, 90, 12, edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, Kind::Edit, ""},
                     {6, 32, 90, 68, lst1, list, Kind::ListBox, ""},
                     {110, 6, 92, 9, -1, SS_LEFT, Kind::Static, "&Folders:"},
                     {110, 16, 92, 12, stc1, SS_LEFTNOWORDWRAP | SS_NOPREFIX, Kind::Static, ""},
                     {110, 32, 92, 68, lst2, list, Kind::ListBox, ""},
                     {6, 104, 90, 9, stc2, SS_LEFT, Kind::Static, "Files of &type:"},
                     {6, 114, 90, 60, cmb1, dropList, Kind::ComboBox, ""},
                     {110, 104, 92, 9, stc4, SS_LEFT, Kind::Static, "Dri&ves:"},
                     {110, 114, 92, 60, cmb2, dropList, Kind::ComboBox, ""},
                     {208, 6, 50, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, Kind::Button, "OK"},
                     {208, 24, 50, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, Kind::Button, "Cancel"},
                     {208, 46, 50, 14, pshHelp, BS_PUSHBUTTON | WS_TABSTOP, Kind::Button, "&Help"},
                     {208, 68, 54, 12, chx1, BS_AUTOCHECKBOX | WS_TABSTOP, Kind::Button, "&Read only"}});
}

std::vector<BYTE> fontDialogTemplate()
{
    // Only cmb1 sorts its entries; the other two keep the order they are filled in, since sorting
    // sizes as text would put 10 before 8.
    return dialogOf("Font", 264, 150,
                    {{6, 6, 94, 9, stc1, SS_LEFT, Kind::Static, "&Font:"},
                     {6, 16, 94, 76, cmb1, CBS_SIMPLE | CBS_SORT | WS_VSCROLL | WS_TABSTOP, Kind::ComboBox, ""},
                     {108, 6, 64, 9, stc2, SS_LEFT, Kind::Static, "Font st&yle:"},
                     {108, 16, 64, 76, cmb2, CBS_SIMPLE | WS_VSCROLL | WS_TABSTOP, Kind::ComboBox, ""},
                     {180, 6, 32, 9, stc3, SS_LEFT, Kind::Static, "&Size:"},
                     {180, 16, 32, 76, cmb3, CBS_SIMPLE | WS_VSCROLL | WS_TABSTOP, Kind::ComboBox, ""},
                     {218, 6, 40, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, Kind::Button, "OK"},
                     {218, 24, 40, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, Kind::Button, "Cancel"},
                     {218, 46, 40, 14, pshHelp, BS_PUSHBUTTON | WS_TABSTOP, Kind::Button, "&Help"},
                     {6, 98, 94, 44, -1, BS_GROUPBOX, Kind::Button, "Effects"},
                     {12, 110, 80, 12, chx3, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, Kind::Button, "Stri&keout"},
                     {12, 124, 80, 12, chx2, BS_AUTOCHECKBOX | WS_TABSTOP, Kind::Button, "&Underline"},
                     {108, 98, 150, 44, -1, BS_GROUPBOX, Kind::Button, "Sample"},
                     {114, 108, 138, 30, stc5, SS_CENTER | SS_NOPREFIX, Kind::Static, "AaBbYyZz"}});
}

} // namespace win::commdlg
