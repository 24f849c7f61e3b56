// The templates and texts of the driver's three settings pages. The page's own controls are driven by the driver's
// page hook; the paper-size list is the settings kit's. Check boxes are plain ones: the hook toggles them.
#include "companions/artwork/dialogs.h"
#include "companions/inklang/pages.h"
#include "platform/user/controls.h"

using namespace win;
using namespace inklang::pages;
using artwork::control;
using artwork::ControlClass;

namespace {

// Builds the driver's three settings pages and its two dialogs as resource templates, and
// registers them with their strings in the block at the end. Small helpers turn a position, an id
// and a text into one dialog item with fixed styles; each page function collects such items into a
// template and returns it. The order of the items matters as much as their places, since Windows
// takes tab order, radio groups and label mnemonics from it. Positions and sizes are in dialog
// units.
constexpr int kPageWidth = 252, kPageHeight = 218;
constexpr DWORD kTab = WS_TABSTOP;
// Window class of the picture controls. It is not a system class, so it must be registered before
// a template that names it is opened, or Windows fails to create the dialog.
const std::string kImage = "widgetry_BmpImg";

// The frame encloses its controls only to the eye. It carries no WS_GROUP, so it neither starts
// nor ends a keyboard group; the controls inside must do that themselves.
res::DialogItem group(int x, int y, int cx, int cy, WORD id, const char* text)
{
    return control(x, y, cx, cy, id, BS_GROUPBOX, ControlClass::Button, text);
}

// The height is fixed at 8, one line of text; a caller that needs more raises cy afterwards, as
// utilityPage() does. A label whose text has an & must stand just before its control, because
// Windows passes the mnemonic of a static text on to the next control.
res::DialogItem label(int x, int y, int cx, WORD id, const char* text, DWORD align = SS_LEFT)
{
    return control(x, y, cx, 8, id, align, ControlClass::Static, text);
}

res::DialogItem image(int x, int y, int cx, int cy, WORD id)
{
    return control(x, y, cx, cy, id, 0, kImage);
}

// Only the first button of a set passes `first`. Its WS_GROUP opens the group in which the arrow
// keys move, and the group runs on until the next item with WS_GROUP. BS_RADIOBUTTON does not
// check itself or clear its neighbours, so code must set the marks on a click.
res::DialogItem radio(int x, int y, int cx, WORD id, const char* text, bool first = false)
{
    return control(x, y, cx, 10, id, BS_RADIOBUTTON | (first ? WS_GROUP | kTab : 0), ControlClass::Button, text);
}

// WS_GROUP gives each check box a group of its own, which also closes a radio group standing
// before it.
res::DialogItem check(int x, int y, int cx, WORD id, const char* text)
{
    return control(x, y, cx, 10, id, BS_CHECKBOX | kTab | WS_GROUP, ControlClass::Button, text);
}

// Makes ordinary push buttons only. A dialog's default button needs BS_DEFPUSHBUTTON and is
// therefore written out with control().
res::DialogItem button(int x, int y, int cx, WORD id, const char* text)
{
    return control(x, y, cx, 14, id, BS_PUSHBUTTON | kTab | WS_GROUP, ControlClass::Button, text);
}

res::DialogTemplate mainPage()
{
    // 252 by 218 is the large property-page size of the Windows common controls, and the three
    // pages share it so that they fit the same sheet.
    auto page = artwork::dialogShape("Main", kPageWidth, kPageHeight, true);
    // The slide bar stands between the two method buttons and has no WS_GROUP, as that would part
    // Custom from Automatic; the group ends at PresetList. The marks lie 62 apart at 27, 89 and
    // 151, so the middle one is centred on 92, the centre of the bar (26 + 132 / 2).
    // SlideMiddleLabel and SlideOtherLabel fill the same rectangle, so only one can be readable at
    // a time. Summary icons and texts pair by offset: icon 30018 + 2 stands beside text 30024 + 2,
    // SummaryLevel. The texts start empty.
    page.items = {
        group(7, 4, 238, 110, PrintModeLabel, "Print mode"),
        radio(14, 17, 70, AutomaticMethod, "&Automatic", true),
        control(26, 31, 132, 11, SlideBar, SBS_HORZ | kTab, ControlClass::ScrollBar),
        image(27, 43, 6, 5, SlideMark1),
        image(89, 43, 6, 5, SlideMark1 + 1),
        image(151, 43, 6, 5, SlideMark1 + 2),
        label(26, 50, 40, SlideFastLabel, "Speed"),
        label(70, 50, 44, SlideMiddleLabel, "Balanced", SS_CENTER),
        label(70, 50, 44, SlideOtherLabel, "Normal", SS_CENTER),
        label(118, 50, 40, SlideFineLabel, "Quality", SS_RIGHT),
        radio(14, 64, 70, CustomMethod, "&Custom"),
        control(26, 76, 132, 90, PresetList,
                CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | kTab | WS_GROUP,
                ControlClass::ComboBox),
        button(26, 94, 64, AdvancedButton, "Ad&vanced..."),
        button(94, 94, 64, SaveButton, "&Save Settings..."),
        image(166, 14, 72, 76, PrintModePicture),
        group(7, 118, 104, 50, InkLabel, "Ink"),
        radio(14, 133, 42, BlackInk, "&Black", true),
        radio(14, 150, 42, ColourInk, "C&olour"),
        image(60, 128, 44, 34, InkPicture),
        group(117, 118, 128, 50, MediaLabel, "Media type"),
        control(124, 134, 114, 90, MediaList, CBS_DROPDOWNLIST | WS_VSCROLL | kTab | WS_GROUP, ControlClass::ComboBox),
        group(7, 172, 182, 42, SummaryLabel, "Current settings"),
        image(12, 184, 8, 8, SummaryPaperIcon),
        label(22, 184, 48, SummaryPaper, ""),
        image(12, 199, 8, 8, SummaryPaperIcon + 1),
        label(22, 199, 48, SummaryOrientation, ""),
        image(71, 184, 8, 8, SummaryPaperIcon + 2),
        label(81, 184, 50, SummaryLevel, ""),
        image(71, 199, 8, 8, SummaryPaperIcon + 3),
        label(81, 199, 50, SummaryQuality, ""),
        image(132, 184, 8, 8, SummaryPaperIcon + 4),
        label(142, 184, 45, SummaryDirection, ""),
        image(132, 199, 8, 8, SummaryPaperIcon + 5),
        label(142, 199, 45, SummaryColour, ""),
        image(195, 176, 50, 18, MainLogo),
        button(195, 198, 50, 20106, "A&bout..."),
    };
    return page;
}

res::DialogTemplate paperPage()
{
    auto page = artwork::dialogShape("Paper", kPageWidth, kPageHeight, true);
    // Two radio sets follow each other, and the `first` on StandardArea keeps orientation and area
    // apart. The Maximum button has the id NoStandardArea, while NoMaximumArea is the separate
    // check box for vertical centring. CopiesSpin is a plain scroll bar set against the edit's
    // right side (56 + 30 = 86); it does not change the number itself, so its scroll messages must
    // be handled. The labels with id 0xFFFF are fixed text that no code looks up by id.
    page.items = {
        group(7, 4, 238, 100, PaperLabel, "Paper"),
        label(14, 18, 80, 0xFFFF, "Paper si&ze:"),
        control(14, 28, 128, 120, PaperSizeList, CBS_DROPDOWNLIST | WS_VSCROLL | kTab | WS_GROUP,
                ControlClass::ComboBox),
        label(14, 48, 60, 0xFFFF, "Orientation:"),
        radio(14, 59, 60, Portrait, "&Portrait", true),
        radio(76, 59, 60, Landscape, "&Landscape"),
        label(14, 74, 80, 0xFFFF, "Printable area:"),
        radio(14, 85, 60, StandardArea, "S&tandard", true),
        radio(76, 85, 60, NoStandardArea, "&Maximum"),
        control(152, 12, 86, 86, PaperPicture, BS_OWNERDRAW, ControlClass::Button),
        group(7, 108, 238, 60, CopiesLabel, "Copies"),
        label(14, 124, 40, 0xFFFF, "&Copies:"),
        control(56, 122, 30, 13, Copies, ES_RIGHT | WS_BORDER | kTab | WS_GROUP, ControlClass::Edit),
        control(86, 122, 9, 13, CopiesSpin, SBS_VERT, ControlClass::ScrollBar),
        check(14, 140, 100, Collate, "C&ollate"),
        check(14, 152, 100, ReverseOrder, "&Reverse order"),
        image(152, 116, 86, 48, CollatePicture),
        check(14, 176, 150, NoMaximumArea, "Centre the page &vertically"),
        image(195, 196, 50, 18, PaperLogo),
    };
    return page;
}

res::DialogTemplate utilityPage()
{
    auto page = artwork::dialogShape("Utility", kPageWidth, kPageHeight, true);
    // The four buttons are owner-drawn and have no caption, so the words stand in the labels
    // beside them and the page's window must paint each face. The rows are 42 apart: 30, 72, 114
    // and 156.
    page.items = {
        label(14, 8, 224, UtilityText, "Keep the printer in good condition with these utilities."),
        control(14, 30, 36, 34, StatusButton, BS_OWNERDRAW | kTab, ControlClass::Button),
        label(56, 36, 180, 0xFFFF, "Printer &status: shows what the printer is doing"),
        control(14, 72, 36, 34, CleanButton, BS_OWNERDRAW | kTab, ControlClass::Button),
        label(56, 78, 180, 0xFFFF, "&Head cleaning: clears the nozzles of the print head"),
        control(14, 114, 36, 34, AlignButton, BS_OWNERDRAW | kTab, ControlClass::Button),
        label(56, 120, 180, 0xFFFF, "Print head &alignment: lines up the print head"),
        control(14, 156, 36, 34, NozzleButton, BS_OWNERDRAW | kTab, ControlClass::Button),
        label(56, 162, 180, 0xFFFF, "&Nozzle check: prints a test pattern"),
        image(195, 196, 50, 18, UtilityLogo),
    };
    // Makes room for a second line of the introduction, which label() sets one line high. It then
    // ends at 24, above the first button at 30. The index relies on UtilityText staying the first
    // item.
    page.items[0].cy = 16;
    return page;
}

// For a drop-down list the height of 90 takes in the opened list, not just the closed field, so it
// may reach over the controls below without covering them while closed.
res::DialogItem combo(int x, int y, int cx, WORD id)
{
    return control(x, y, cx, 90, id, CBS_DROPDOWNLIST | WS_VSCROLL | kTab | WS_GROUP, ControlClass::ComboBox);
}

res::DialogTemplate advancedDialog()
{
    auto d = artwork::dialogShape("Advanced Print Mode", 328, 214);
    // The ids are literals here; 30304, the media list, is also MediaList on the main page. The
    // ink, check box and colour-management items use ids between and after those of the adjustment
    // rows added below, so a new item needs an id checked against both.
    d.items = {
        group(7, 4, 156, 184, 0xFFFF, "Print mode"),
        label(14, 18, 44, 0xFFFF, "Media &type:"),
        combo(58, 16, 90, 30304),
        image(151, 18, 8, 8, 30347),
        label(14, 34, 44, 0xFFFF, "&Resolution:"),
        combo(58, 32, 90, 30312),
        image(151, 34, 8, 8, 30348),
        label(14, 50, 44, 0xFFFF, "&Halftoning:"),
        combo(58, 48, 90, 30314),
        image(151, 50, 8, 8, 30343),
        label(14, 68, 30, 0xFFFF, "Ink:"),
        radio(14, 80, 40, 30310, "&Black", true),
        radio(14, 94, 40, 30311, "&Colour"),
        image(60, 70, 44, 34, 30335),
        image(112, 66, 44, 42, 30336),
        check(14, 116, 140, 30313, "Fine &weave"),
        check(14, 130, 140, 30315, "Bi&directional printing"),
        check(14, 144, 140, 30346, "Finest d&etail"),
        check(14, 158, 140, 30316, "&Mirror image"),
        check(14, 172, 140, 30358, "Full &overlap"),
        group(169, 4, 152, 50, 0xFFFF, "Colour management"),
        image(310, 14, 8, 8, 30345),
        radio(176, 16, 130, 30318, "Colour &adjustment", true),
        radio(176, 28, 130, 30319, "Colour ma&tching"),
        radio(176, 40, 130, 30320, "&Printer's own colours"),
        label(176, 62, 62, 0xFFFF, "Document t&ype:"),
        combo(240, 60, 80, 30322),
        image(306, 78, 8, 8, 30344),
    };
    // The order fixes which ids each adjustment gets: Contrast, at index 1, has the edit 30325 and
    // the scroll bar 30326. Reordering the names would put a caption beside another adjustment's
    // controls.
    const char* names[] = {"Brightness", "Contrast", "Saturation", "Cyan", "Magenta", "Yellow"};
    // Six rows are all that fit. The last starts at 92 + 16 * 5 = 172 and its edit ends at 184,
    // above the buttons at 194. A seventh would reach 200 and take ids already in use: 30343 for
    // its icon, 30358 for its button, 30335 and 30336 for its edit and bar.
    for (int i = 0; i < 6; ++i) {
        const int y = 92 + 16 * i;
        d.items.push_back(image(170, y + 1, 8, 8, WORD(30337 + i)));
        d.items.push_back(label(181, y + 2, 44, 0xFFFF, names[i]));
        d.items.push_back(control(226, y, 11, 12, WORD(30352 + i), BS_OWNERDRAW, ControlClass::Button));
        // Edit and scroll bar take alternate ids, odd for the edit and even for the bar, hence the
        // step of two. The edit comes first, so Tab goes from the number to its bar.
        d.items.push_back(
            control(238, y, 20, 12, WORD(30323 + 2 * i), ES_RIGHT | WS_BORDER | kTab | WS_GROUP, ControlClass::Edit));
        d.items.push_back(control(262, y + 1, 58, 10, WORD(30324 + 2 * i), SBS_HORZ | kTab, ControlClass::ScrollBar));
    }
    // As the default button it answers Enter, and IDCANCEL below is the id Windows also sends for
    // Escape.
    d.items.push_back(control(164, 194, 50, 14, IDOK, BS_DEFPUSHBUTTON | kTab | WS_GROUP, ControlClass::Button, "OK"));
    d.items.push_back(button(218, 194, 50, IDCANCEL, "Cancel"));
    d.items.push_back(button(272, 194, 50, 30351, "&Help"));
    d.items.back().cy = 14;
    return d;
}

res::DialogTemplate saveBox()
{
    auto d = artwork::dialogShape("Save Settings", 192, 120);
    // The default button is Save with id 30406, so Enter arrives as that id and not as IDOK.
    // LBS_NOTIFY makes the list report selections and double clicks to the dialog, and without
    // LBS_SORT the names stay in the order they are added. ES_AUTOHSCROLL lets a name run past the
    // visible width of the edit; the template sets no limit on its length.
    d.items = {
        label(7, 9, 30, 0xFFFF, "&Name:"),
        control(40, 7, 144, 13, 30402, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | kTab | WS_GROUP, ControlClass::Edit),
        label(7, 26, 120, 30404, "Settings kept:"),
        control(7, 36, 120, 78, 30403, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | kTab | WS_GROUP, ControlClass::ListBox),
        control(134, 36, 50, 14, 30406, BS_DEFPUSHBUTTON | kTab | WS_GROUP, ControlClass::Button, "&Save"),
        button(134, 54, 50, 30405, "&Delete"),
        button(134, 100, 50, IDCANCEL, "Cancel"),
    };
    return d;
}

} // namespace

// Some strings are found by adding to a base, so their order is fixed: IDS_BIDIRECTIONAL + 0 is
// "Bidirectional" and + 1 "Unidirectional", and the titles follow Main, Paper, Utility. The two
// maintenance-library messages must keep exactly one %s each, for the library's name. String ids
// share one numbering across the whole DLL, so a new one must also be free in the other string
// lists; icons are numbered apart, which is why strings 3000 and 3001 can stand beside icons of
// the same numbers.
CORVEX_RESOURCES
{
    script.dialog(IDD_MAIN_PAGE, mainPage());
    script.dialog(IDD_PAPER_PAGE, paperPage());
    script.dialog(IDD_UTILITY_PAGE, utilityPage());
    script.dialog(IDD_ADVANCED, advancedDialog());
    script.dialog(IDD_SAVE_BOX, saveBox());
    script.strings({
        {IDS_PAGE_TITLE_FIRST, "Main"},
        {IDS_PAGE_TITLE_FIRST + 1, "Paper"},
        {IDS_PAGE_TITLE_FIRST + 2, "Utility"},
        {IDS_WEAVE_ON, "Fine weave"},
        {IDS_WEAVE_OFF, "No weave"},
        {IDS_BIDIRECTIONAL, "Bidirectional"},
        {IDS_BIDIRECTIONAL + 1, "Unidirectional"},
        {IDS_MANAGEMENT_PRINTER, "By printer"},
        {IDS_MANAGEMENT_NONE, "Adjusted"},
        {IDS_MANAGEMENT_DRIVER, "Matched"},
        {IDS_LANDSCAPE, "Landscape"},
        {IDS_PORTRAIT, "Portrait"},
        {IDS_CUSTOM_SETTINGS, "Settings of your own"},
        {20056, "Settings of this name exist already. Replace them?"},
        {20057, "Delete the settings of this name?"},
        {20058, "No more than ten settings can be kept. Delete one first."},
        {20060, "Save Settings"},
        {20061, "Delete Settings"},
        {20062, "Save Settings"},
        {20063, "Advanced"},
        {20064, "Each adjustment lies between -25 and 25."},
        {IDS_UTILITY_CAPTION, "Printer Utilities"},
        {IDS_NO_MEMORY, "There is not enough memory to start the printer status window."},
        {IDS_NO_DESPOOLER, "The printer status program drainer.exe cannot be found."},
        {IDS_NO_FUNCTION, "The maintenance library %s lacks this function."},
        {IDS_NO_LIBRARY, "The maintenance library %s cannot be loaded."},
        {IDS_AREA_CAPTION, "Printable Area"},
        {IDS_AREA_WARNING, "With the maximum printable area, ink may reach the edges of the paper and the printer's "
                           "rollers. Use it only where the printout needs it."},
        {3000, "Print quality"},
        {3001, "Colour"},
    });
}
