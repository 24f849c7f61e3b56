// The despooler's texts, dialogs and pictures for its tests, in a resource library of their own that the fake driver
// names: the status window's dialog with every control the despooler addresses, the confirmation, options and About
// dialogs, the printer picture, its overlays and the pause button's images.
#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "src/spool/despool/status_ids.h"
#include "tests/src/spool/despool/fake_driver.h"

#include <string>
#include <vector>

namespace {

using namespace drainer;
using win::res::ControlClass;
using win::res::DialogItem;
using win::res::DialogTemplate;
using win::res::Picture;

// Style bits shared by the controls below. It holds only WS_VISIBLE; WS_CHILD is not among them.
constexpr win::DWORD kChild = win::WS_VISIBLE;

// SS_NOPREFIX keeps an ampersand in the text as it is; a static control would otherwise drop it
// and underline the next letter, which matters for device and port names. The height is fixed at 9
// dialog units, one line of text.
DialogItem label(int id, int x, int y, int cx, std::string text, win::DWORD align = win::SS_LEFT)
{
    return {win::INT(x),
            win::INT(y),
            win::INT(cx),
            9,
            win::WORD(id),
            kChild | align | win::SS_NOPREFIX,
            ControlClass::Static,
            std::move(text),
            {}};
}

// An ampersand in the text marks the access key. With isDefault the button is the one Enter
// presses, so a dialog should set it on one button only; the height is fixed at 14 units.
DialogItem button(int id, int x, int y, int cx, std::string text, bool isDefault = false)
{
    return {win::INT(x),
            win::INT(y),
            win::INT(cx),
            14,
            win::WORD(id),
            kChild | win::WS_TABSTOP | (isDefault ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON),
            ControlClass::Button,
            std::move(text),
            {}};
}

// Positions and sizes are in dialog units, which Windows derives from the dialog's font, so
// changing the face or point size rescales every layout below.
DialogTemplate dialogOf(std::string caption, int cx, int cy, std::vector<DialogItem> items, std::string className = "")
{
    DialogTemplate d;
    // The style suits a modal box. The status window, the composite frame and the pages overwrite
    // it as a whole after this call, so a bit added here does not reach them.
    d.style = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME;
    d.cx = win::INT(cx);
    d.cy = win::INT(cy);
    d.className = std::move(className);
    d.caption = std::move(caption);
    d.pointSize = 8;
    d.faceName = "Helv";
    d.items = std::move(items);
    return d;
}

// A single window with all the controls. The composite frame and its two pages share out the same
// ids among them, each id in one place, so a control added here needs a place there too.
DialogTemplate statusDialog()
{
    // The labels in the column at 80 are 34 wide and end at 114, just before the counters at 116.
    // The button row runs from 6 to 218 with gaps of 4, leaving the same margin of 6 on the right
    // of the 224 units. The labels start empty; their words are in the string table. The template
    // names the window class "drainer", which Windows needs registered before the dialog is made.
    auto d = dialogOf("Printer Status", 224, 100,
                      {
                          {6, 6, 66, 50, ids::PictureFrame, kChild | win::SS_GRAYFRAME, ControlClass::Static, "", {}},
                          label(ids::DeviceName, 80, 6, 120, ""),
                          label(ids::OutputName, 80, 17, 120, ""),
                          label(ids::PagesLabel, 80, 30, 34, ""),
                          label(ids::PageCounter, 116, 30, 84, ""),
                          label(ids::CopiesLabel, 80, 40, 34, ""),
                          label(ids::CopyCounter, 116, 40, 84, ""),
                          label(ids::TimeLabel, 80, 50, 34, ""),
                          label(ids::ElapsedTime, 116, 50, 84, ""),
                          {206, 6, 12, 50, ids::ProgressBar, kChild | win::SS_GRAYFRAME, ControlClass::Static, "", {}},
                          {6,
                           62,
                           212,
                           11,
                           ids::StatusLine,
                           kChild | win::SS_LEFT | win::SS_SUNKEN | win::SS_NOPREFIX,
                           ControlClass::Static,
                           "",
                           {}},
                          button(ids::PauseButton, 6, 80, 36, "&Pause"),
                          button(ids::OptionsButton, 46, 80, 44, "&Options..."),
                          button(ids::AboutButton, 94, 80, 40, "&About"),
                          button(ids::HelpButton, 138, 80, 36, "&Help"),
                          button(ids::CancelButton, 178, 80, 40, "Cancel", true),
                      },
                      "drainer");
    // Drops the modal frame and adds a minimize box, as this window stays up beside other work
    // while printing goes on.
    d.style = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_MINIMIZEBOX;
    return d;
}

// The composite status window a driver may ask for: the frame keeps the picture, the bar and the buttons below a tab
// strip over two pages, the printer's and the job's.
DialogTemplate compositeFrame()
{
    // Here the bar lies flat, 138 by 12, where the status dialog has it upright, 12 by 50. Names,
    // counters and the status line are left out because the pages carry them.
    auto d = dialogOf("Printer Status", 224, 60,
                      {
                          {6, 4, 66, 50, ids::PictureFrame, kChild | win::SS_GRAYFRAME, ControlClass::Static, "", {}},
                          {80, 4, 138, 12, ids::ProgressBar, kChild | win::SS_GRAYFRAME, ControlClass::Static, "", {}},
                          button(ids::PauseButton, 80, 22, 36, "&Pause"),
                          button(ids::OptionsButton, 120, 22, 44, "&Options..."),
                          button(ids::AboutButton, 80, 40, 40, "&About"),
                          button(ids::HelpButton, 124, 40, 36, "&Help"),
                          button(ids::CancelButton, 178, 40, 40, "Cancel", true),
                      },
                      "drainer");
    // The same style as the status dialog, so both kinds of window can be minimized.
    d.style = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_MINIMIZEBOX;
    return d;
}

// Both pages get the same size, 212 by 36, so they can take turns in one area of the frame.
// Controls must end within 36 units; the status line, at 24 with height 11, ends at 35.
DialogTemplate page(std::string title, std::vector<DialogItem> items)
{
    auto d = dialogOf(std::move(title), 212, 36, std::move(items));
    // Replaces the popup and caption bits, since a page lives inside another window. WS_VISIBLE is
    // not set, so a page stays hidden until something shows it.
    d.style = win::WS_CHILD;
    return d;
}

// Holds what describes the device: its name, its output and the status line, under the ids they
// have in the status dialog.
DialogTemplate printerPage()
{
    return page("Printer", {label(ids::DeviceName, 4, 4, 204, ""),
                            label(ids::OutputName, 4, 14, 204, ""),
                            {4,
                             24,
                             204,
                             11,
                             ids::StatusLine,
                             kChild | win::SS_LEFT | win::SS_SUNKEN | win::SS_NOPREFIX,
                             ControlClass::Static,
                             "",
                             {}}});
}

// Three rows 10 units apart, each a label ending at 38 and its value starting at 40. The last row
// ends at 33, within the page's 36.
DialogTemplate jobPage()
{
    return page("Job", {label(ids::PagesLabel, 4, 4, 34, ""), label(ids::PageCounter, 40, 4, 84, ""),
                        label(ids::CopiesLabel, 4, 14, 34, ""), label(ids::CopyCounter, 40, 14, 84, ""),
                        label(ids::TimeLabel, 4, 24, 34, ""), label(ids::ElapsedTime, 40, 24, 84, "")});
}

// A picture drawn from filled boxes, later boxes over earlier ones.
struct Box {
    // Right and bottom are exclusive: {4, 3, 7, 13} fills columns 4 to 6 and rows 3 to 12, a bar 3
    // wide and 10 high.
    int left, top, right, bottom;
    win::DWORD colour;
};

// Works out each pixel on its own, starting from the background. Parts of a box outside the
// picture are simply never visited, and an empty list gives a plain field of the background.
Picture boxes(int width, int height, win::DWORD background, std::initializer_list<Box> list)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        std::vector<win::BYTE> row;
        for (int x = 0; x < width; ++x) {
            win::DWORD colour = background;
            // The search does not stop at the first hit: the last box in the list that holds the
            // pixel decides its colour.
            for (const auto& box : list)
                if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
                    colour = box.colour;
            // Three bytes a pixel, high byte of the colour first, with no padding: a row 96 wide
            // is 288 bytes. playImage depends on this when it writes at 3 * x.
            row.insert(row.end(), {win::BYTE(colour >> 16), win::BYTE(colour >> 8), win::BYTE(colour)});
        }
        picture.rows.push_back(row);
    }
    return picture;
}

// Light grey ground shared by the printer picture and the button images.
constexpr win::DWORD kFace = 0xC0C0C0;

// The order of the boxes matters. The white sheet comes after the dark body and covers its rows 28
// to 30 between columns 24 and 71, so it seems to stand in the printer; the three coloured lines
// follow the sheet, which would otherwise hide them.
Picture printer()
{
    return boxes(96, 64, kFace,
                 {{8, 28, 88, 56, 0x606060},
                  {10, 30, 86, 38, 0x909090},
                  {20, 46, 76, 50, 0x202020},
                  {24, 6, 72, 31, 0xFFFFFF},
                  {30, 12, 66, 14, 0x0000C0},
                  {30, 18, 58, 20, 0xC000C0},
                  {30, 24, 62, 26, 0xC0C000},
                  {76, 50, 82, 53, 0x00C000}});
}

// The ground is magenta, a colour that no box of either overlay uses, so drawing and ground can be
// told apart; keep it out of the boxes. The figure is a yellow square with two black bars, 2 wide
// and 8 high.
Picture pausedOverlay()
{
    return boxes(16, 16, 0xFF00FF, {{2, 2, 14, 14, 0xFFFF00}, {5, 4, 7, 12, 0x000000}, {9, 4, 11, 12, 0x000000}});
}

// A red square with a white exclamation mark: a stroke over rows 4 to 9 and a dot over rows 11 and
// 12, with row 10 left red between them.
Picture busyOverlay()
{
    return boxes(16, 16, 0xFF00FF, {{2, 2, 14, 14, 0xFF0000}, {7, 4, 9, 10, 0xFFFFFF}, {7, 11, 9, 13, 0xFFFFFF}});
}

// A triangle pointing right cannot be made neatly from a few boxes, so it is painted row by row
// over a plain ground.
Picture playImage(win::DWORD colour)
{
    Picture p = boxes(16, 16, kFace, {});
    // Rows 3 to 12 start at column 5 and grow from 1 pixel to 5 at row 7, then shrink from 5 at
    // row 8 to 1 at row 12. The two formulas meet at y = 8, where 13 - y is 5, the same as y - 2
    // in the row before, which keeps the shape symmetric.
    for (int y = 3; y < 13; ++y)
        for (int x = 5; x < 5 + (y < 8 ? y - 2 : 13 - y); ++x)
            p.rows[y][3 * x] = win::BYTE(colour >> 16), p.rows[y][3 * x + 1] = win::BYTE(colour >> 8),
                          p.rows[y][3 * x + 2] = win::BYTE(colour);
    return p;
}

// The bars cover rows 3 to 12, the same height as the play triangle, so the figure keeps its
// height when one image takes the other's place.
Picture pauseImage(win::DWORD colour)
{
    return boxes(16, 16, kFace, {{4, 3, 7, 13, colour}, {9, 3, 12, 13, colour}});
}

} // namespace

// Texts with % signs are format strings: their placeholders must keep number, type and order, two
// numbers for the counter and two strings for the missing driver. The texts 16001 to 16004 end in
// a line break, the others do not. In the confirmation "No" is both the default button and
// IDCANCEL, so Enter and Escape alike decline to cancel. The PLAY and PAUSE images use the same
// suffixes for the same colours: 1 black, 2 blue, 4 grey.
CORVEX_RESOURCES
{
    script.strings({
        {ids::LookKey, "3DLook"},
        {ids::DefaultCaption, "Printer Status"},
        {ids::CounterFormat, "%u of %u"},
        {ids::PagesLabelText, "Page:"},
        {ids::CopiesLabelText, "Copy:"},
        {ids::TimeLabelText, "Time:"},
        {ids::IdleText, "Waiting for a document"},
        {15201, "Stopping the document..."},
        {15202, "Printing is paused."},
        {15203, "The printer port is in use by another program."},
        {15204, "The printer port cannot be opened: not enough resources."},
        {15205, "The output file cannot be created."},
        {15206, "The output file could not be written in full. The disk may be full."},
        {15207, "The printer port cannot be opened."},
        {15208, "The printer port's settings are not valid."},
        {15209, "The data sent to the printer was damaged (parity error)."},
        {15210, "The printer is off line. Press On Line."},
        {15211, "The printer does not answer. Check that it is switched on and connected."},
        {15212, "The printer does not answer."},
        {15213, "Out of paper. Load paper, then press On Line."},
        {15214, "The printer reports an error."},
        {15215, "The printer reports an error."},
        {15216, "The printer reports an error."},
        {15217, "The network printer cannot be reached."},
        {15218, "The Windows print spooler refused the data."},
        {15219, "The printer reports an error."},
        {ids::MessageCaption, "Printer Status"},
        {16001, "The document could not be started.\n"},
        {16002, "A page could not be started or finished.\n"},
        {16003, "A band of the page could not be printed.\n"},
        {16004, "A part of the page could not be printed.\n"},
        {17001, "The spool file cannot be opened."},
        {17003, "The spool file cannot be read."},
        {17005, "The spool file is damaged."},
        {17006, "The spool file ends too early."},
        {17034, "The printer driver does not accept this printer."},
        {17036, "The printer driver reported an error."},
        {17041, "The printer driver could not draw a part of the page."},
        {17071, "There is not enough memory."},
        {17072, "The spool manager does not know this document."},
        {ids::ClassFailed, "The status window cannot be registered."},
        {ids::WindowFailed, "The status window cannot be made."},
        {ids::NoPortOrDevice, "The printer's port or name is missing."},
        {ids::NoDriverEntry, "There is no driver for %s on %s."},
        {ids::DriverNotLoaded, "The printer driver cannot be loaded."},
        {ids::DriverRefused, "The printer driver cannot print for the despooler."},
    });
    script.dialog(ids::StatusDialog, statusDialog());
    script.dialog(drainer::test::kCompositeFrame, compositeFrame());
    script.dialog(drainer::test::kPrinterPage, printerPage());
    script.dialog(drainer::test::kJobPage, jobPage());
    script.dialog(ids::ConfirmDialog,
                  dialogOf("Cancel Printing", 180, 56,
                           {{8, 8, 20, 20, ids::QuestionIcon, kChild | win::SS_ICON, ControlClass::Static, "", {}},
                            label(ids::QuestionText, 36, 10, 136, "Cancel printing this document?"),
                            button(ids::Yes, 46, 36, 40, "&Yes"),
                            button(win::IDCANCEL, 94, 36, 40, "&No", true)}));
    script.dialog(ids::OptionsDialog, dialogOf("Document Options", 150, 84,
                                               {button(ids::ReprintPage, 8, 8, 134, "Print this page &again"),
                                                button(ids::RestartDocument, 8, 26, 134, "&Restart the document"),
                                                button(ids::StopAndHold, 8, 44, 134, "&Stop and hold the document"),
                                                button(win::IDCANCEL, 55, 64, 40, "Close", true)}));
    script.dialog(ids::AboutDialog, dialogOf("About", 160, 60,
                                             {label(ids::AboutText, 8, 8, 144, "Printing system"),
                                              button(win::IDOK, 60, 40, 40, "OK", true)}));
    script.bitmap(ids::PrinterPicture, printer());
    script.bitmap(ids::PausedOverlay, pausedOverlay());
    script.bitmap(ids::BusyOverlay, busyOverlay());
    script.bitmap("PLAY1", playImage(0x000000));
    script.bitmap("PLAY2", playImage(0x0000C0));
    script.bitmap("PLAY4", playImage(0x808080));
    script.bitmap("PAUSE1", pauseImage(0x000000));
    script.bitmap("PAUSE2", pauseImage(0x0000C0));
    script.bitmap("PAUSE4", pauseImage(0x808080));
}
