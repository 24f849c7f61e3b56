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

DialogTemplate aboutDialog()
{
    DialogTemplate d = dialogShape("About the Printer Driver", 240, 170);
    d.items = {
        control(10, 10, 40, 36, 21002, 0, std::string("widgetry_BmpImg"), ""),
        control(58, 10, 172, 20, 21003, win::SS_LEFT, ControlClass::Static, ""),
        control(58, 32, 172, 10, 0, win::SS_LEFT, ControlClass::Static, "Files of the printing package:"),
        control(10, 48, 220, 84, 21001, win::SS_LEFT, ControlClass::Static, ""),
        control(10, 134, 150, 20, 21004, win::SS_LEFT, ControlClass::Static, ""),
        control(180, 146, 50, 14, win::IDOK, win::BS_DEFPUSHBUTTON | win::WS_TABSTOP, ControlClass::Button, "OK"),
    };
    return d;
}

DialogTemplate customSizeDialog()
{
    DialogTemplate d = dialogShape("Custom Paper Size", 176, 84);
    const win::DWORD edit = win::ES_LEFT | win::ES_AUTOHSCROLL | win::WS_BORDER | win::WS_TABSTOP;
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

// A standard paper as an icon and a list picture: the sheet in its proportions, envelopes with their flap.
Canvas paperPicture(int size, const common::model::PaperSize& paper, artwork::Colour background)
{
    Canvas c(size, size, background);
    const double longest = std::max(paper.width, paper.length);
    const double scale = (size - 6) / longest;
    const int w = std::max(4, int(paper.width * scale)), h = std::max(4, int(paper.length * scale));
    const int left = (size - w) / 2 - 1, top = (size - h) / 2 - 1;
    c.sheet(left, top, w, h);
    if (paper.stock == common::model::Stock::Envelope) {
        c.line({double(left), double(top)}, {left + w / 2.0, top + h / 2.5}, artwork::kShadow);
        c.line({left + w / 2.0, top + h / 2.5}, {double(left + w - 1), double(top)}, artwork::kShadow);
    } else {
        for (int y = top + 4; y < top + h - 3; y += 3)
            c.fill(left + 3, y, left + w - 3, y + 1, artwork::kLight);
    }
    return c;
}

Canvas orientationIcon(bool landscape)
{
    Canvas c(32, 32, artwork::kTransparent);
    const int w = landscape ? 26 : 19, h = landscape ? 19 : 26;
    const int left = (32 - w) / 2 - 1, top = (32 - h) / 2 - 1;
    c.sheet(left, top, w, h);
    // A big "A" set the way the page is read.
    const double cx = left + w / 2.0, base = top + h - 5.0, peak = top + 4.0;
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
    for (int y = 2; y < 62; ++y)
        for (int x = 2; x < 62; ++x) {
            const double level = (x - 2) / 60.0;
            bool dot = false;
            switch (method) {
            case 1: { // ordered dither
                static const int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
                dot = level * 16 > matrix[y % 4][x % 4] + 0.5;
                break;
            }
            case 2: // threshold
                dot = level > 0.5;
                break;
            default: { // error diffusion seen as scattered dots
                const unsigned hash = unsigned(x * 73856093u ^ y * 19349663u) % 1000u;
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
    for (int i = 0; i < 5; ++i)
        c.ring(32, 32, 6 + i * 5, 6 + i * 5, i % 2 ? artwork::kMagenta : artwork::kCyan, 1.2);
    for (int x = 6; x < 58; x += 4)
        c.line({double(x), 56}, {double(x + 2), 60}, artwork::kBlack, 1.0);
    return c;
}

} // namespace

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
        {IDS_COPIES_RANGE, "Enter a number of copies between "},
        {IDS_WIDTH_RANGE, "Enter a paper width between "},
        {IDS_LENGTH_RANGE, "Enter a paper length between "},
        {IDS_OLD_CONTROL_LIBRARY,
         "The control library %x.%02x (%s) is too old for the printer settings. Version %x.%02x or later is needed."},
        {IDS_SHEET_ERROR_CAPTION, "Printer Settings"},
        {IDS_OLD_DESCRIPTOR, "The printer driver describes its settings pages in a form this library cannot show."},
        {IDS_SHOW_BALANCE, "Colour &Balance..."},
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
        if (paper.id > 256 || paper.id == 256)
            continue;
        const win::WORD id = win::WORD(paper.id);
        script.strings(
            {{win::WORD(IDS_PAPER_PICTURE_NAME + id), std::string(paper.name) + ";" + std::string(paper.name)}});
        script.icon(win::WORD(IDI_PAPER_BASE + id), paperPicture(32, paper, artwork::kTransparent).picture(8));
        script.bitmap(win::WORD(IDB_PAPER_BASE + id), paperPicture(48, paper, artwork::kWhite).picture());
    }
    script.icon(IDI_PORTRAIT, orientationIcon(false).picture(8));
    script.icon(IDI_LANDSCAPE, orientationIcon(true).picture(8));
    script.bitmap(win::ResourceKey("RES"), resolutionPicture().picture());
    script.bitmap(IDB_HALFTONE_DEFAULT, halftonePicture(0).picture());
    for (int n = 1; n <= 4; ++n)
        script.bitmap(win::WORD(20020 + n), halftonePicture(n % 3).picture());
    for (int n = 2; n <= 4; ++n)
        script.bitmap(win::WORD(20030 + n), halftonePicture(n % 3).picture());
    script.dialog(IDD_ABOUT, aboutDialog());
    script.dialog(IDD_CUSTOM_SIZE, customSizeDialog());
}
