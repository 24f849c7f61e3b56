// The resources of resbank.dll that pagekit's settings kit shows: its texts, the About box and custom-size dialogs,
// and the pictures of standard papers, orientations, halftoning and resolution.
#include "companions/artwork/canvas.h"
#include "companions/artwork/dialogs.h"
#include "companions/resbank/settingskit.h"
#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "src/common/model/model_tables.h"

#include <cstdio>
#include <string>

using namespace win::res;
using namespace resbank::kit;
using artwork::Canvas;
using artwork::control;
using artwork::dialogShape;

namespace {

// Registers the settings kit's texts, dialog templates, icons and bitmaps in the resource script,
// each under the number it is loaded by. The template functions build a DialogTemplate by value,
// and the custom-size dialog and the paper page use the same control ids for the same fields, such
// as 20403 for the width. Some functions reach back into the item list by position, so the order
// of the items matters as much as their coordinates. Pictures are drawn on a Canvas when the
// script is filled. The CORVEX_RESOURCES block at the end calls the builders and ties their
// results to resource numbers.
DialogTemplate aboutDialog()
{
    DialogTemplate d = dialogShape("About the Printer Driver", 240, 170);
    // Two places depend on this order: the static 21001 must stay at index 3, where its visible
    // bit is cleared below, and the OK button must stay last, because aboutPage() removes the last
    // item. A new control fits between those two without disturbing either.
    d.items = {
        control(10, 10, 176, 20, 21003, win::SS_LEFT, ControlClass::Static, ""),
        control(190, 6, 40, 24, 21002, 0, std::string("widgetry_BmpImg")), // the model's picture, when it has one
        control(10, 32, 220, 10, 0xFFFF, win::SS_LEFT, ControlClass::Static, "Files of the printing package:"),
        control(10, 46, 220, 86, 21001, win::SS_LEFT, ControlClass::Static, ""),
        control(10, 134, 160, 20, 21004, win::SS_LEFT, ControlClass::Static, ""),
        control(180, 146, 50, 14, win::IDOK, win::BS_DEFPUSHBUTTON | win::WS_TABSTOP, ControlClass::Button, "OK"),
    };
    // The version lines are drawn by the page itself, with their tabs, in the rectangle of this hidden static.
    d.items[3].style &= ~win::WS_VISIBLE;
    return d;
}

// Asks for a width and a length. Each label stands directly before its field because the dialog
// manager passes a static's Alt key on to the next control that takes the focus: Alt+W lands in
// 20403 and Alt+L in 20404. Putting an item between a label and its field would send the key
// elsewhere.
DialogTemplate customSizeDialog()
{
    DialogTemplate d = dialogShape("Custom Paper Size", 176, 84);
    // Without ES_AUTOHSCROLL an edit control refuses further characters once its visible width is
    // full.
    const win::DWORD edit = win::ES_LEFT | win::ES_AUTOHSCROLL | win::WS_BORDER | win::WS_TABSTOP;
    // WS_GROUP on the width field and again on OK splits the dialog into two keyboard groups, so
    // that the arrow keys pressed on a button stay with OK and Cancel.
    d.items = {
        control(10, 12, 44, 10, 21113, win::SS_LEFT, ControlClass::Static, "&Width:"),
        control(56, 10, 50, 13, 20403, edit | win::WS_GROUP, ControlClass::Edit, ""),
        control(110, 12, 24, 10, 20406, win::SS_LEFT, ControlClass::Static, "mm"),
        control(10, 32, 44, 10, 21114, win::SS_LEFT, ControlClass::Static, "&Length:"),
        control(56, 30, 50, 13, 20404, edit, ControlClass::Edit, ""),
        control(110, 32, 24, 10, 20407, win::SS_LEFT, ControlClass::Static, "mm"),
        control(62, 60, 50, 14, win::IDOK, win::BS_DEFPUSHBUTTON | win::WS_TABSTOP | win::WS_GROUP,
                ControlClass::Button, "OK"),
        control(118, 60, 50, 14, win::IDCANCEL, win::BS_PUSHBUTTON | win::WS_TABSTOP, ControlClass::Button, "Cancel"),
    };
    return d;
}

// The frame of the tabbed settings dialog: its buttons in one row; the control library puts the tab strip and the
// pages above them.
DialogTemplate tabbedFrame(const char* caption)
{
    // The buttons are 38 wide in steps of 42, with a wider gap before OK: 6, 48, 90, then 138,
    // 180, 222. The last one ends at 222 + 38 = 260 and leaves the left margin of 6 on the right
    // as well, so another button needs a wider frame.
    DialogTemplate d = dialogShape(caption, 266, 26);
    // Makes one button of the row. Enter presses the default button of a dialog, so a single call,
    // the one for OK, passes true.
    const auto button = [](int x, win::WORD id, const char* text, bool isDefault = false) {
        return control(x, 6, 38, 14, id, (isDefault ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON) | win::WS_TABSTOP,
                       ControlClass::Button, text);
    };
    // OK and Cancel carry 20102 and 20103 here, not IDOK and IDCANCEL as in the custom-size
    // dialog. Code that handles this frame has to compare with these numbers.
    d.items = {
        button(6, 20106, "&About..."),  button(48, 20104, "&Defaults"), button(90, 20107, "&Restore"),
        button(138, 20102, "OK", true), button(180, 20103, "Cancel"),   button(222, 20105, "&Help"),
    };
    return d;
}

// ---- the default pages: every control of the kit's items, each item on one page ----

constexpr win::DWORD kTab = win::WS_TABSTOP;
// A window class given by name, where the built-in kinds pass a ControlClass value. The class must
// be registered before a dialog that uses it is created, or Windows refuses to create the dialog.
const std::string kImage = "widgetry_BmpImg";

// The height is fixed at 8 dialog units, the height of one line in the dialog font, so a caption
// has to fit on one line. Captions that are never addressed pass 0xFFFF; one with an id of its own
// can be changed or hidden while the page is open.
win::res::DialogItem text(int x, int y, int cx, win::WORD id, const char* caption)
{
    return control(x, y, cx, 8, id, win::SS_LEFT, ControlClass::Static, caption);
}

// Draws a frame and nothing more: it passes no WS_GROUP, so the keyboard groups come from the
// controls placed inside it.
win::res::DialogItem groupBox(int x, int y, int cx, int cy, const char* caption)
{
    return control(x, y, cx, cy, 0xFFFF, win::BS_GROUPBOX, ControlClass::Button, caption);
}

// For a drop-down list, cy is the height with the list open, not that of the closed box. With cy =
// 80 the closed control still shows one line; a cy of one line's height would leave no room for
// the entries to drop down. Each list starts a keyboard group of its own.
win::res::DialogItem list(int x, int y, int cx, int cy, win::WORD id)
{
    return control(x, y, cx, cy, id, win::CBS_DROPDOWNLIST | win::WS_VSCROLL | kTab | win::WS_GROUP,
                   ControlClass::ComboBox);
}

DialogTemplate sourcePage()
{
    // The pages share the size 252 by 218, which aboutPage() sets by hand. Change it in all of
    // them together.
    DialogTemplate d = dialogShape("Paper Source", 252, 218, true);
    // The copies field ends at 56 + 30 = 86, exactly where the vertical bar 20420 begins, and both
    // are 13 high, so that they look like one spin field. If one moves, the other must move with
    // it.
    d.items = {
        groupBox(7, 4, 238, 110, "Paper source"),
        text(14, 18, 100, 0xFFFF, "&Source:"),
        list(14, 28, 110, 80, 20400),
        control(132, 16, 106, 90, 20416, 0, std::string("widgetry_PrinterImage")),
        groupBox(7, 118, 238, 62, "Copies"),
        text(14, 134, 40, 0xFFFF, "&Copies:"),
        control(56, 132, 30, 13, 20401, win::ES_RIGHT | win::WS_BORDER | kTab | win::WS_GROUP, ControlClass::Edit),
        control(86, 132, 9, 13, 20420, win::SBS_VERT, ControlClass::ScrollBar),
        control(14, 150, 100, 10, 21105, win::BS_AUTOCHECKBOX | kTab | win::WS_GROUP, ControlClass::Button, "C&ollate"),
        control(14, 163, 100, 10, 21106, win::BS_AUTOCHECKBOX | kTab | win::WS_GROUP, ControlClass::Button,
                "&Reverse order"),
    };
    return d;
}

DialogTemplate paperPage()
{
    DialogTemplate d = dialogShape("Paper", 252, 218, true);
    // Counted from 0, the preview 20415 is item 7, the custom-size group 20405 is item 8, and its
    // labels, fields and units are items 9 to 14. An item inserted before them shifts the numbers
    // used below. Of the two orientation radios only the first has the tab stop and WS_GROUP: Tab
    // enters the pair once, the arrow keys move within it, and choosing one clears the other.
    d.items = {
        groupBox(7, 4, 238, 50, "Paper"),
        text(14, 18, 100, 0xFFFF, "Paper si&ze:"),
        list(14, 30, 132, 120, 20402),
        control(160, 14, 20, 20, 20419, win::SS_ICON, ControlClass::Static),
        groupBox(7, 58, 100, 46, "Orientation"),
        control(14, 72, 80, 10, 21102, win::BS_AUTORADIOBUTTON | kTab | win::WS_GROUP, ControlClass::Button,
                "&Portrait"),
        control(14, 86, 80, 10, 21103, win::BS_AUTORADIOBUTTON, ControlClass::Button, "&Landscape"),
        control(113, 58, 132, 120, 20415, 0, ControlClass::Static), // the preview, painted by the page
        control(7, 108, 100, 70, 20405, 0, ControlClass::Static),   // the custom-size group, framed by the page
        text(14, 122, 40, 21113, "&Width:"),
        control(14, 132, 50, 13, 20403, win::ES_LEFT | win::WS_BORDER | kTab | win::WS_GROUP, ControlClass::Edit),
        text(68, 134, 30, 20406, "mm"),
        text(14, 150, 40, 21114, "&Length:"),
        control(14, 160, 50, 13, 20404, win::ES_LEFT | win::WS_BORDER | kTab, ControlClass::Edit),
        text(68, 162, 30, 20407, "mm"),
    };
    // The preview is painted by the page in this static's place; the custom-size group and its fields show only
    // while the custom size is chosen.
    d.items[7].style &= ~win::WS_VISIBLE;
    // Covers items 8 to 14, from the group 20405 to the second "mm", which is the last of the 15
    // items. The labels and units are hidden along with the fields, as otherwise they would stand
    // alone on the page.
    for (int i = 8; i < 15; ++i)
        d.items[std::size_t(i)].style &= ~win::WS_VISIBLE;
    return d;
}

DialogTemplate halftoningPage()
{
    DialogTemplate d = dialogShape("Graphics", 252, 218, true);
    // An owner-drawn list keeps no text by default; LBS_HASSTRINGS makes it store the strings so
    // that they can be read back while the owner still draws the rows. The VARIABLE form lets each
    // row have its own height. LBS_NOTIFY is what makes the list report a changed selection to its
    // parent.
    d.items = {
        groupBox(7, 4, 238, 92, "Halftoning"),
        control(14, 16, 150, 74, 20700,
                win::LBS_OWNERDRAWVARIABLE | win::LBS_HASSTRINGS | win::LBS_NOTIFY | win::WS_BORDER | kTab |
                    win::WS_GROUP,
                ControlClass::ListBox),
        control(176, 16, 62, 62, 20701, 0, kImage),
        groupBox(7, 100, 238, 52, "Resolution"),
        list(14, 116, 150, 80, 20600),
        control(176, 110, 40, 40, 20602, 0, kImage),
        groupBox(7, 156, 238, 56, "Print quality"),
        list(14, 172, 150, 80, 20800),
        control(176, 166, 40, 40, 20803, 0, kImage),
    };
    return d;
}

DialogTemplate documentPage()
{
    DialogTemplate d = dialogShape("Document", 252, 218, true);
    // Three blocks of one shape, 64 units apart: the boxes start at 4, 68 and 132, the lists 16
    // lower at 20, 84 and 148, the pictures 10 lower at 14, 78 and 142. The lists' height of 80
    // reaches over the next block only while a list is open.
    d.items = {
        groupBox(7, 4, 238, 60, "Document type"),
        list(14, 20, 150, 80, 21200),
        control(176, 14, 40, 40, 21203, 0, kImage),
        text(14, 40, 150, 21204, "The settings differ from the document type's."),
        groupBox(7, 68, 238, 60, "Paper type"),
        list(14, 84, 150, 80, 20801),
        control(176, 78, 40, 40, 20802, 0, kImage),
        groupBox(7, 132, 238, 60, "Colour"),
        list(14, 148, 150, 80, 20601),
        control(176, 142, 40, 40, 20603, 0, kImage),
    };
    return d;
}

// Builds its items in loops because the six adjustment bars follow one numbering. The position in
// the names array decides a bar's ids, so reordering the names would attach them to other bars.
DialogTemplate colourPage()
{
    DialogTemplate d = dialogShape("Colour", 252, 218, true);
    // Entry i belongs to the bar 20900 + i and the percentage 20970 + i. "&Red" is entry 3, so its
    // bar is 20903 and its value 20973.
    const char* names[] = {"&Brightness", "&Contrast", "&Saturation", "&Red", "&Green", "Bl&ue"};
    // Saturation and the balances name, beside the bar, what its left end gives.
    const char* leftEnds[] = {"Grey", "Cyan", "Magenta", "Yellow"};
    // Brightness and contrast stay in view; saturation and the balances share the lower group with the colour
    // matching radios, and the mode button shows one set or the other there.
    d.items.push_back(groupBox(7, 4, 150, 48, "Adjustments"));
    // Entries 0 and 1, brightness and contrast, at heights 18 and 33. Their captions have no id of
    // their own, since they stay in view.
    for (int i = 0; i < 2; ++i) {
        const int y = 18 + 15 * i;
        d.items.push_back(text(14, y + 1, 42, 0xFFFF, names[i]));
        d.items.push_back(control(58, y, 70, 10, win::WORD(20900 + i), win::SBS_HORZ | kTab, ControlClass::ScrollBar));
        d.items.push_back(text(132, y + 1, 22, win::WORD(20970 + i), "0%"));
    }
    // Entries 2 to 5 start again at height 100, so i - 2 counts the rows and also indexes
    // leftEnds, which has just four entries. For i = 5 the row is at 100 + 15 * 3 = 145, with
    // caption 21124, left end 20995 "Yellow", bar 20905 and value 20975. A colour's left end is
    // its complement: less blue means more yellow.
    for (int i = 2; i < 6; ++i) {
        const int y = 100 + 15 * (i - 2);
        // Unlike the two captions above, these need ids, because they have to disappear together
        // with their bars when the other set is shown.
        d.items.push_back(text(14, y + 1, 44, win::WORD(21121 + (i - 2)), names[i]));
        d.items.push_back(control(60, y + 1, 34, 8, win::WORD(20992 + (i - 2)), win::SS_RIGHT, ControlClass::Static,
                                  leftEnds[i - 2]));
        d.items.push_back(control(98, y, 100, 10, win::WORD(20900 + i), win::SBS_HORZ | kTab, ControlClass::ScrollBar));
        d.items.push_back(text(204, y + 1, 26, win::WORD(20970 + i), "0%"));
    }
    d.items.push_back(control(164, 10, 80, 64, 20980, 0, ControlClass::Static)); // the sample, painted by the page
    // back() is the sample just added, so this line has to follow its push_back directly. The page
    // paints in the static's place, and a visible static would draw there as well.
    d.items.back().style &= ~win::WS_VISIBLE;
    d.items.push_back(
        control(14, 58, 140, 10, 21118, win::BS_AUTOCHECKBOX | kTab, ControlClass::Button, "&Dot size for the paper"));
    d.items.push_back(control(14, 72, 140, 10, 21119, win::BS_AUTOCHECKBOX | kTab, ControlClass::Button,
                              "Colour &matched by the driver"));
    // The box covers heights 88 to 162 and so surrounds both sets: the last bar ends at 155 and
    // the last radio at 142.
    d.items.push_back(control(7, 88, 238, 74, 21120, win::BS_GROUPBOX, ControlClass::Button, "Colour matching"));
    const char* methods[] = {"By the &system", "By the dri&ver", "By the &printer"};
    const char* intents[] = {"&Vivid", "&Exact", "&Photographic"};
    for (int i = 0; i < 3; ++i) {
        d.items.push_back(control(14, 100 + 16 * i, 66, 10, win::WORD(20911 + i),
                                  win::BS_AUTORADIOBUTTON | (i == 0 ? kTab | win::WS_GROUP : 0), ControlClass::Button,
                                  methods[i]));
        d.items.push_back(control(84, 100 + 16 * i, 66, 10, win::WORD(20921 + i),
                                  win::BS_AUTORADIOBUTTON | (i == 0 ? kTab | win::WS_GROUP : 0), ControlClass::Button,
                                  intents[i]));
    }
    // The caption is empty in the template, as what the button leads to changes with the set in
    // view.
    d.items.push_back(control(164, 194, 80, 14, 20976, win::BS_PUSHBUTTON | kTab, ControlClass::Button, ""));
    return d;
}

// Reuses the About box as a page, so a change to the dialog's items shows in both. The static
// hidden in aboutDialog() stays hidden here, and the other controls keep their places, since a
// layout made for 240 by 170 fits within 252 by 218.
DialogTemplate aboutPage()
{
    DialogTemplate d = aboutDialog();
    // An assignment rather than an added bit: a page has to be a plain child window, without
    // anything a free-standing dialog's style contains.
    d.style = win::WS_CHILD;
    d.x = d.y = 0;
    d.cx = 252, d.cy = 218;
    d.caption = "About";
    d.items.pop_back(); // a page has no OK of its own
    return d;
}

// A standard paper as an icon and a list picture: the sheet in its proportions, envelopes with their flap.
Canvas paperPicture(int size, const common::model::PaperSize& paper, artwork::Colour background)
{
    Canvas c(size, size, background);
    // Scaling by the longer side keeps the proportions and makes tall and wide sheets fit the same
    // square, with 6 pixels left over. One side has to be above zero, because the scale divides by
    // it.
    const double longest = std::max(paper.width, paper.length);
    const double scale = (size - 6) / longest;
    // A sheet of 1024 by 2048 in a picture of 32 gets the scale 26 / 2048 and becomes 13 by 26
    // pixels. The lower limit of 4 keeps a very narrow sheet from shrinking to nothing.
    const int w = std::max(4, int(paper.width * scale)), h = std::max(4, int(paper.length * scale));
    // Centred, then moved one pixel up and left: the 13 by 26 sheet starts at left 19 / 2 - 1 = 8
    // and top 6 / 2 - 1 = 2.
    const int left = (size - w) / 2 - 1, top = (size - h) / 2 - 1;
    c.sheet(left, top, w, h);
    if (paper.stock == common::model::Stock::Envelope) {
        // The flap is two strokes from the upper corners that meet in the middle, two fifths of
        // the way down.
        c.line({double(left), double(top)}, {left + w / 2.0, top + h / 2.5}, artwork::kShadow);
        c.line({left + w / 2.0, top + h / 2.5}, {double(left + w - 1), double(top)}, artwork::kShadow);
    } else {
        // Grey lines of text every third row, 3 pixels in from the sides. A sheet only 4 pixels
        // high gets none, because the loop's start is already past its end.
        for (int y = top + 4; y < top + h - 3; y += 3)
            c.fill(left + 3, y, left + w - 3, y + 1, artwork::kLight);
    }
    return c;
}

Canvas orientationIcon(bool landscape)
{
    Canvas c(32, 32, artwork::kTransparent);
    // The same sheet with its sides exchanged: portrait starts at left 5, top 2, landscape at left
    // 2, top 5.
    const int w = landscape ? 26 : 19, h = landscape ? 19 : 26;
    const int left = (32 - w) / 2 - 1, top = (32 - h) / 2 - 1;
    c.sheet(left, top, w, h);
    // A big "A" set the way the page is read.
    const double cx = left + w / 2.0, base = top + h - 5.0, peak = top + 4.0;
    // The letter keeps its width of 12 in both icons, but its height follows the sheet: 17 pixels
    // in portrait, from 6 to 23, and 10 in landscape, from 9 to 19.
    c.line({cx - 6, base}, {cx, peak}, artwork::kNavy, 2.2);
    c.line({cx, peak}, {cx + 6, base}, artwork::kNavy, 2.2);
    c.line({cx - 3.5, base - 6}, {cx + 3.5, base - 6}, artwork::kNavy, 1.6);
    return c;
}

// A halftoning sample: a grey ramp as the method would place its dots.
Canvas halftonePicture(int method)
{
    Canvas c(64, 64, artwork::kWhite);
    c.frame(0, 0, 64, 64, artwork::kShadow);
    // The dots stay within 2 to 61, which keeps the frame and one white pixel inside it clear.
    for (int y = 2; y < 62; ++y)
        for (int x = 2; x < 62; ++x) {
            // Darkness grows from left to right: 0 at x = 2, 0.5 at x = 32 and 59 / 60 at x = 61.
            // It never reaches 1, so each method is shown over nearly its whole range.
            const double level = (x - 2) / 60.0;
            bool dot = false;
            // The callers pass 0, 1 or 2. The numbered pictures use n % 3, so n = 3 falls to the
            // default branch and n = 4 draws the same as n = 1.
            switch (method) {
            case 1: { // ordered dither
                // Holds each value from 0 to 15 once, with neighbouring thresholds far apart, so
                // that the dots of a middle grey spread out evenly and do not clump.
                static const int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
                // The darkness is compared in sixteenths. At x = 32 it is 8, so the cells 0 to 7
                // turn black, half of each 4 by 4 tile. The added 0.5 keeps level 0 free of dots.
                dot = level * 16 > matrix[y % 4][x % 4] + 0.5;
                break;
            }
            case 2: // threshold
                // The comparison is strict: x = 32 gives exactly 0.5 and stays white, and black
                // begins at x = 33.
                dot = level > 0.5;
                break;
            default: { // error diffusion seen as scattered dots
                // A number from 0 to 999 worked out from the position alone, so the pattern looks
                // random but comes out the same each time. The unsigned factors let the products
                // wrap around without undefined behaviour.
                const unsigned hash = unsigned(x * 73856093u ^ y * 19349663u) % 1000u;
                // At level 0.25 the values 0 to 249 give a dot, about a quarter of the pixels. At
                // level 0 none does.
                dot = hash < level * 1000;
            }
            }
            if (dot)
                c.set(x, y, artwork::kBlack);
        }
    return c;
}

// The resolution sample: fine circles and lines that lower resolutions blur.
Canvas resolutionPicture()
{
    Canvas c(64, 64, artwork::kWhite);
    c.frame(0, 0, 64, 64, artwork::kShadow);
    // Radii 6, 11, 16, 21 and 26 around the centre, cyan and magenta in turn. The largest ring
    // reaches from 6 to 58 and so stays clear of the frame.
    for (int i = 0; i < 5; ++i)
        c.ring(32, 32, 6 + i * 5, 6 + i * 5, i % 2 ? artwork::kMagenta : artwork::kCyan, 1.2);
    // Thirteen short slanted strokes, from x = 6 to x = 54, along the lower edge.
    for (int x = 6; x < 58; x += 4)
        c.line({double(x), 56}, {double(x + 2), 60}, artwork::kBlack, 1.0);
    return c;
}

} // namespace

// Numbers built from a base plus an offset tie the entries together: page n is
// IDD_DEFAULT_PAGE_BASE + n, in the order source, paper, graphics, document, colour, About, and a
// paper's name, icon and bitmap share the paper's id as offset. Texts with % signs are format
// strings: the control library message takes two version numbers, a string and two more numbers,
// and a translation must keep that order. The range texts end in a space because the range follows
// them.
CORVEX_RESOURCES
{
    script.strings({
        // The win.ini section and key of the 3-D look (strings 5 and 6) are the spool manager's, which shares them.
        {IDS_NO_VERSION, "(no version)"},
        {IDS_NO_DESCRIPTION, "Printer driver"},
        {IDS_DEBUG_BUILD, "(test build)"},
        {IDS_LABEL_MODULE_A, "Printer driver"},
        {IDS_LABEL_MODULE_B, "Language library"},
        {IDS_LABEL_SPOOLREC, "Journal writer"},
        {IDS_LABEL_PAGEKIT, "Raster engine"},
        {IDS_LABEL_JOBDESK, "Spool manager"},
        {IDS_LABEL_DRAINER, "Despooler"},
        {IDS_LABEL_RESBANK, "Resource library"},
        {IDS_PICTURE_FILTER, "Bitmaps (*.bmp)|*.bmp|All files (*.*)|*.*|"},
        {IDS_PICTURE_TITLE, "Colour Sample Picture"},
        {IDS_DEFAULT_PICTURE_PATH, "C:\\WINDOWS\\SAMPLE.BMP"},
        {IDS_NO_NAME, "(unnamed)"},
        {IDS_3D_MENU, "&3-D Look"},
        {IDS_UNIT_MM, "mm"},
        {IDS_UNIT_INCH, "in"},
        {IDS_COPIES_RANGE, "Enter a number of copies in the range "},
        {IDS_WIDTH_RANGE, "Enter a paper width in the range "},
        {IDS_LENGTH_RANGE, "Enter a paper length in the range "},
        {IDS_OLD_CONTROL_LIBRARY,
         "The control library %x.%02x (%s) is too old for the printer settings. Version %x.%02x or later is needed."},
        {IDS_SHEET_ERROR_CAPTION, "Printer Settings"},
        {IDS_OLD_DESCRIPTOR, "The printer driver describes its settings pages in a form this library cannot show."},
        {IDS_SHOW_BALANCE, "Colour &Balance"},
        {IDS_SHOW_ICM, "Colour Matching"},
        {IDS_LABEL_WIDGETRY, "Control library"},
        {IDS_NO_PICTURE_CHOICE_31,
         "The sample picture can be chosen only in the printer's own settings, from the Control Panel."},
        {IDS_NO_PICTURE_CHOICE_95,
         "The sample picture can be chosen only in the printer's properties, from the Printers folder."},
        {IDS_SHEET_TITLE, "Printer Settings"},
        {IDS_PAPER_NAME_BASE + 256, "Custom size"},
        {IDS_HALFTONE_BASE + 0x9001 - 0x9000, "Threshold"},
    });
    // Tips of the kit's controls.
    script.strings({
        {20300, "Keeps the settings and closes this window."},
        {20301, "Closes this window without keeping the changes."},
        {20302, "Puts every setting back as it was when the printer was installed."},
        {20303, "Shows help for this page."},
        {20304, "Shows the versions of the printing package's files."},
        {20305, "Where the printer takes its paper from."},
        {20306, "Prints across the short side of the paper."},
        {20307, "Prints across the long side of the paper."},
        {20308, "How many copies of each page are printed."},
        {20309, "Prints complete copies of the document one after the other."},
        {20310, "Prints the last page first."},
        {20311, "The size of the paper you print on."},
        {20312, "The paper and the area the printer can print on."},
        {20313, "Click the paper source you want to use."},
        {20314, "How finely the printer places its dots."},
        {20315, "Prints in colour or in black ink only."},
        {20316, "How shades of colour are made from dots."},
        {20317, "Trades printing speed for quality."},
        {20318, "The kind of paper you print on."},
        {20319, "Makes the printout lighter or darker."},
        {20320, "Makes the difference between light and dark stronger or weaker."},
        {20321, "Makes colours more or less vivid."},
        {20322, "Adds or takes away red."},
        {20323, "Adds or takes away green."},
        {20324, "Adds or takes away blue."},
        {20325, "Adjusts the size of the ink dots to the paper."},
        {20326, "Lets the printer driver match the colours."},
        {20327, "Double-click to choose another sample picture."},
        {20328, "The kind of document you print."},
        {20329, "Puts the settings of this page back."},
        {20330, "Switches between colour balance and colour matching."},
        {20331, "Matching done by the system."},
        {20332, "Matching done by the printer driver."},
        {20333, "Matching done by the printer."},
        {20334, "Keeps colours vivid, for charts and pictures."},
        {20335, "Keeps colours exact, for logos."},
        {20336, "Keeps colours close to the screen, for photographs."},
    });
    // Names of standard papers for picture lists, their icons and list pictures.
    for (const auto& paper : common::model::paperSizes()) {
        // Leaves out the ids from 256 up. 256 is the custom size, which has its name among the
        // strings above but no fixed proportions to draw; 255 would still get its pictures.
        if (paper.id > 256 || paper.id == 256)
            continue;
        const win::WORD id = win::WORD(paper.id);
        // The entry holds the paper's name twice, with a semicolon between.
        script.strings(
            {{win::WORD(IDS_PAPER_PICTURE_NAME + id), std::string(paper.name) + ";" + std::string(paper.name)}});
        // The icon is transparent around the sheet, so that the dialog's background shows through;
        // the bitmap below has no such colour and is drawn on white. Both come from
        // paperPicture(), which keeps the two views of a paper alike.
        script.icon(win::WORD(IDI_PAPER_BASE + id), paperPicture(32, paper, artwork::kTransparent).picture(4));
        script.bitmap(win::WORD(IDB_PAPER_BASE + id), paperPicture(48, paper, artwork::kWhite).picture());
    }
    script.icon(IDI_PORTRAIT, orientationIcon(false).picture(4));
    script.icon(IDI_LANDSCAPE, orientationIcon(true).picture(4));
    script.bitmap(win::ResourceKey("RES"), resolutionPicture().picture());
    script.bitmap(IDB_HALFTONE_DEFAULT, halftonePicture(0).picture());
    for (int n = 1; n <= 4; ++n)
        script.bitmap(win::WORD(20020 + n), halftonePicture(n % 3).picture());
    for (int n = 2; n <= 4; ++n)
        script.bitmap(win::WORD(20030 + n), halftonePicture(n % 3).picture());
    script.dialog(IDD_TABBED_FRAME, tabbedFrame("Printer Settings"));
    script.dialog(IDD_DEFAULT_FRAME, tabbedFrame("Printer Settings"));
    script.dialog(IDD_ABOUT, aboutDialog());
    script.dialog(IDD_CUSTOM_SIZE, customSizeDialog());
    script.dialog(IDD_DEFAULT_PAGE_BASE + 0, sourcePage());
    script.dialog(IDD_DEFAULT_PAGE_BASE + 1, paperPage());
    script.dialog(IDD_DEFAULT_PAGE_BASE + 2, halftoningPage());
    script.dialog(IDD_DEFAULT_PAGE_BASE + 3, documentPage());
    script.dialog(IDD_DEFAULT_PAGE_BASE + 4, colourPage());
    script.dialog(IDD_DEFAULT_PAGE_BASE + 5, aboutPage());
}
