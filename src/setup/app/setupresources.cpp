// The installer's dialog templates, the texts of its dialogs and windows (beside OK, Cancel and the agreement's
// title, which the application's string table holds), and its two icons. The templates carry no
// texts: every caption and control text is set when the dialog opens, from the string table below.
#include "src/setup/app/setupresources.h"

#include "platform/commdlg/commdlg.h"
#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"

namespace {

using win::res::ControlClass;
using win::res::DialogItem;
using win::res::DialogTemplate;
using win::res::Picture;

constexpr win::DWORD child = win::WS_CHILD | win::WS_VISIBLE;
constexpr win::DWORD dialogStyle = win::WS_POPUP | win::WS_VISIBLE | win::WS_CAPTION | win::DS_MODALFRAME;

// Adds child to the caller's style, so callers name just the bits that differ. Positions and sizes
// are dialog units, which follow the dialog's font, not pixels.
DialogItem control(ControlClass kind, win::WORD id, win::DWORD style, int x, int y, int cx, int cy)
{
    DialogItem item;
    item.control = kind;
    item.id = id;
    item.style = child | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

// Tab reaches every push button. isDefault marks the one that Enter presses, so each template
// below passes true exactly once.
DialogItem button(win::WORD id, int x, int y, int cx, int cy, bool isDefault = false)
{
    return control(ControlClass::Button, id, win::WS_TABSTOP | (isDefault ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON),
                   x, y, cx, cy);
}

// The style argument replaces SS_LEFT. SS_NOPREFIX alone still aligns left, because SS_LEFT is
// zero, and it keeps an ampersand in a directory name from turning into an underline.
DialogItem text(win::WORD id, int x, int y, int cx, int cy, win::DWORD style = win::SS_LEFT)
{
    return control(ControlClass::Static, id, style, x, y, cx, cy);
}

DialogItem icon(int x, int y)
{
    // The id -1 (65535 as a WORD) suits a control that is not looked up. The size can stay 0 by 0,
    // since an SS_ICON static takes the size of its icon.
    DialogItem item = control(ControlClass::Static, win::WORD(-1), win::SS_ICON, x, y, 0, 0);
    // The WORD names the icon by resource id, so it must match the id given to installerIcon() at
    // the end of the file.
    item.text = win::WORD(setup::IconInstaller);
    return item;
}

// The order of items is also the tab order, so moving an entry in a list below changes how the
// keyboard walks the dialog.
DialogTemplate dialog(int cx, int cy, win::DWORD extraStyle, std::vector<DialogItem> items)
{
    DialogTemplate t;
    t.style = dialogStyle | extraStyle;
    t.cx = cx;
    t.cy = cy;
    t.pointSize = 10;
    t.faceName = "System";
    t.items = std::move(items);
    return t;
}

DialogTemplate sourcePathDialog()
{
    // The combo box's height of 60 includes its opened list: it runs from 40 to 100 in a dialog 58
    // high, which works because the list drops down in a window of its own.
    return dialog(
        200, 58, win::WS_SYSMENU,
        {text(setup::IdMessage, 4, 4, 147, 32),
         control(ControlClass::ComboBox, setup::IdPathBox,
                 win::WS_TABSTOP | win::WS_VSCROLL | win::CBS_DROPDOWN | win::CBS_AUTOHSCROLL, 5, 40, 146, 60),
         button(win::IDOK, 154, 5, 40, 12, true), button(win::IDCANCEL, 154, 19, 40, 12),
         button(setup::IdNoteButton, 154, 33, 40, 12)});
}

// The directory choice: the common dialog's own controls that a directory needs no part of lie outside.
DialogTemplate browseDirectoryDialog()
{
    DialogTemplate t;
    t.style = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME;
    t.cx = 158;
    t.cy = 165;
    // At -100 with a size of 10 the control ends at -90, outside the client area. It still exists
    // under its id, so the common dialog's code can go on reading and filling it.
    const auto hidden = [](ControlClass kind, int id, win::DWORD style) {
        return control(kind, win::WORD(id), style, -100, -100, 10, 10);
    };
    // A mnemonic in a label moves the focus to the next control that can take it, so each label
    // has to precede its list. The directory static in between takes no focus.
    t.items = {text(setup::IdBrowsePrompt, 4, 4, 147, 34, win::SS_NOPREFIX),
               text(setup::IdBrowseDirectoriesLabel, 4, 42, 92, 9),
               text(setup::IdCurrentDirectory, 4, 50, 150, 9, win::SS_NOPREFIX),
               control(ControlClass::ListBox, win::lst2,
                       win::WS_TABSTOP | win::WS_VSCROLL | win::WS_BORDER | win::LBS_NOTIFY | win::LBS_SORT |
                           win::LBS_HASSTRINGS,
                       5, 62, 92, 64),
               text(setup::IdBrowseDrivesLabel, 5, 135, 92, 9),
               control(ControlClass::ComboBox, win::cmb2,
                       win::WS_TABSTOP | win::WS_VSCROLL | win::CBS_DROPDOWNLIST | win::CBS_HASSTRINGS, 5, 145, 92, 68),
               button(win::IDOK, 104, 63, 50, 14, true),
               button(win::IDCANCEL, 104, 81, 50, 14),
               button(setup::IdHelpButton, 104, 121, 50, 14),
               hidden(ControlClass::Edit, win::edt1, win::ES_AUTOHSCROLL),
               hidden(ControlClass::ListBox, win::lst1, win::LBS_SORT | win::LBS_HASSTRINGS),
               hidden(ControlClass::Button, win::chx1, win::BS_AUTOCHECKBOX),
               hidden(ControlClass::Static, win::stc2, win::SS_LEFT),
               hidden(ControlClass::ComboBox, win::cmb1, win::CBS_DROPDOWNLIST)};
    return t;
}

DialogTemplate infoBox()
{
    // No extra style means no system menu, hence no close box. The single button is centred: 80 +
    // 40 / 2 is half of 200.
    return dialog(
        200, 56, 0,
        {icon(4, 18), text(setup::IdMessage, 24, 4, 174, 36), button(setup::IdNoteButton, 80, 40, 40, 12, true)});
}

DialogTemplate replaceFileDialog()
{
    // The buttons run from 20 to 56, 60 to 105, 109 to 180 and 184 to 240, with gaps of 4 and a
    // margin of 20 on both sides; widening one means shifting the row.
    return dialog(260, 72, win::WS_SYSMENU,
                  {icon(4, 16), text(setup::IdMessage, 24, 4, 232, 48), button(win::IDYES, 20, 56, 36, 12, true),
                   button(win::IDNO, 60, 56, 45, 12), button(setup::IdNoteButton, 109, 56, 71, 12),
                   button(win::IDCANCEL, 184, 56, 56, 12)});
}

DialogTemplate textViewDialog()
{
    return dialog(200, 166, win::WS_SYSMENU,
                  {text(setup::IdCurrentDirectory, 5, 4, 190, 16), text(setup::IdAgreementIntro, 5, 24, 190, 24),
                   control(ControlClass::Edit, setup::IdAgreementText,
                           win::WS_TABSTOP | win::WS_BORDER | win::WS_VSCROLL | win::ES_MULTILINE | win::ES_READONLY |
                               win::ES_AUTOVSCROLL,
                           10, 52, 180, 80),
                   button(win::IDOK, 40, 148, 50, 14, true), button(win::IDCANCEL, 110, 148, 50, 14)});
}

// ---- the icons, 32 x 32 in the 16 VGA colours; magenta is transparent ----

enum Ink : win::BYTE {
    // Each value is an index into the palette in blankIcon(), so both must keep the same order:
    // Silver = 8 selects the ninth entry, 0xC0C0C0.
    Black = 0,
    Maroon = 1,
    Olive = 3,
    Navy = 4,
    Grey = 7,
    Silver = 8,
    Red = 9,
    Lime = 10,
    Yellow = 11,
    Blue = 12,
    Clear = 13,
    Cyan = 14,
    White = 15,
};

Picture blankIcon()
{
    Picture p;
    p.width = 32;
    p.height = 32;
    p.bitsPerPixel = 4;
    p.palette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // One byte holds one pixel although the picture is declared 4 bits deep, so a value must stay
    // below 16. Whatever is not drawn later stays transparent.
    p.rows.assign(32, std::vector<win::BYTE>(32, Clear));
    return p;
}

// x1 and y1 are exclusive: from 4, 2 to 14, 8 paints 10 by 6 pixels. Nothing is clipped, so
// callers must keep within 0 to 32.
void fill(Picture& p, int x0, int y0, int x1, int y1, Ink ink)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            p.rows[std::size_t(y)][std::size_t(x)] = ink;
}

// Paints the whole area in the edge ink, then the face one pixel further in. A box two pixels wide
// or less is all edge.
void box(Picture& p, int x0, int y0, int x1, int y1, Ink face, Ink edge = Black)
{
    fill(p, x0, y0, x1, y1, edge);
    fill(p, x0 + 1, y0 + 1, x1 - 1, y1 - 1, face);
}

// A desk printer: a sheet rising from the paper tray, the body with its slot and the three ink lamps.
void drawPrinter(Picture& p, int dx, int dy)
{
    box(p, dx + 8, dy + 2, dx + 24, dy + 14, White);
    for (int line = dy + 5; line < dy + 12; line += 2)
        fill(p, dx + 10, line, dx + 22, line + 1, Silver);
    // Drawn after the sheet, so that the body covers the sheet's last two rows and the paper seems
    // to come out of it.
    box(p, dx + 2, dy + 12, dx + 30, dy + 26, Silver);
    fill(p, dx + 3, dy + 13, dx + 29, dy + 14, White);
    fill(p, dx + 3, dy + 24, dx + 29, dy + 25, Grey);
    fill(p, dx + 6, dy + 17, dx + 26, dy + 19, Black);
    fill(p, dx + 20, dy + 21, dx + 22, dy + 23, Cyan);
    fill(p, dx + 23, dy + 21, dx + 25, dy + 23, Red);
    fill(p, dx + 26, dy + 21, dx + 28, dy + 23, Yellow);
    // The drawing reaches row dy + 29 and column dx + 29, so on a 32-pixel icon neither offset may
    // exceed 2.
    box(p, dx + 6, dy + 26, dx + 26, dy + 30, Grey);
}

Picture printerIcon()
{
    Picture p = blankIcon();
    drawPrinter(p, 0, 1);
    return p;
}

// The installer: a disk leaning on the printer.
Picture installerIcon()
{
    Picture p = blankIcon();
    drawPrinter(p, 0, 1);
    // The disk has to follow the printer, because it overlaps the sheet and the body and later
    // pixels replace earlier ones.
    box(p, 1, 1, 17, 17, Navy);
    fill(p, 4, 2, 14, 8, Silver);
    fill(p, 10, 3, 12, 7, Navy);
    box(p, 4, 10, 14, 16, White);
    fill(p, 6, 12, 12, 13, Blue);
    return p;
}

} // namespace

// Ties each id to the function that builds its resource, so a new DialogId needs a line here too.
// In the strings an ampersand marks the mnemonic letter and %1 is a placeholder.
CORVEX_RESOURCES
{
    script.dialog(win::WORD(setup::DialogId::SourcePath), sourcePathDialog());
    script.dialog(win::WORD(setup::DialogId::BrowseDirectory), browseDirectoryDialog());
    script.dialog(win::WORD(setup::DialogId::InfoBox), infoBox());
    script.dialog(win::WORD(setup::DialogId::ReplaceFile), replaceFileDialog());
    script.dialog(win::WORD(setup::DialogId::TextView), textViewDialog());
    script.icon(setup::IconInstaller, installerIcon());
    script.icon(setup::IconPrinter, printerIcon());
    script.strings({
        {setup::StrBrowse, "&Pesquisa..."},
        {setup::StrYes, "&Sim"},
        {setup::StrNo, "&Não"},
        {setup::StrReplaceAll, "Substituir &Todos"},
        {setup::StrDialogFace, "MS Sans Serif"},
        {setup::StrBrowseTitle, "Pesquisa"},
        {setup::StrDirectories, "&Directorias:"},
        {setup::StrDrives, "Supor&tes:"},
        {setup::StrNetwork, "&Rede..."},
        {setup::StrReplaceQuestion, "O seu computador tem %1 com a mesma versão ou actualização."},
        {setup::StrReplaceQuestionSecondLine, "Quer usar os ficheiros actuais sem fazer a substituição?"},
        {setup::StrAgreementIntro,
         "Terá de aceitar o acordo de licença seguinte antes de usar o software incluído neste suporte."},
        {setup::StrAccept, "Aceitar"},
        {setup::StrDoNotAccept, "Não Aceitar"},
        {setup::StrNoSourcePath, "Caminho de partida inexistente.\nÉ necessário indicar um caminho."},
        {setup::StrHelp, "&Auxílio"},
    });
}
