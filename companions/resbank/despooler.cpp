// The despooler's resources in resbank.dll: its status window and dialogs, its texts, and its pictures. The printer
// picture is drawn in SVG; the small button and overlay pictures are drawn here, pixel by pixel, from simple shapes.
#include "companions/resbank/despooler.h"

#include "companions/resbank/layout.h"
#include "companions/resbank/pixelart.h"

#include <filesystem>
#include <stdexcept>

namespace {

using namespace resbank::despooler;
using namespace resbank::layout;
using resbank::pixelart::Canvas;

// The window can be moved and minimized, but no sizing border or maximize box is asked for, since
// the controls sit at fixed coordinates.
constexpr win::DWORD kWindowStyle = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_MINIMIZEBOX;

// The status window: the picture and the job on the left and right, the band progress and the status line across,
// the buttons below.
DialogTemplate statusWindow()
{
    // The right column ends at 206, which leaves the same margin of 6 as on the left, and the
    // buttons stand 4 apart; a wider button means moving those after it. The labels start empty:
    // the texts for the page, copy and time captions are in the string table below. The pause
    // button is of a window class that must be registered before the dialog is created, or the
    // creation fails.
    DialogTemplate made =
        dialog("Print Monitor", 212, 121,
               {
                   frame(6, 6, 64, 48, IDC_PICTURE),
                   label(76, 6, 130, 10, IDC_DEVICE, "", win::SS_LEFTNOWORDWRAP | win::SS_NOPREFIX),
                   label(76, 17, 130, 10, IDC_OUTPUT, "", win::SS_LEFTNOWORDWRAP | win::SS_NOPREFIX),
                   label(76, 31, 32, 9, IDC_PAGE_LABEL, ""),
                   label(110, 31, 96, 9, IDC_PAGES, ""),
                   label(76, 40, 32, 9, IDC_COPY_LABEL, ""),
                   label(110, 40, 96, 9, IDC_COPIES, ""),
                   label(76, 49, 32, 9, IDC_TIME_LABEL, ""),
                   label(110, 49, 96, 9, IDC_TIME, ""),
                   frame(6, 60, 200, 9, IDC_PROGRESS),
                   // Two lines: the printer's troubles say what to do about them.
                   label(6, 74, 200, 20, IDC_STATUS, "", win::SS_LEFT | win::SS_NOPREFIX | win::SS_SUNKEN),
                   control(6, 101, 22, 14, IDC_PAUSE, win::WS_TABSTOP, "widgetry_BmpButton"),
                   button(32, 101, 44, 14, IDC_OPTIONS, "&Options..."),
                   button(80, 101, 40, 14, IDC_CANCEL, "Cancel"),
                   button(124, 101, 40, 14, IDC_ABOUT, "&About..."),
                   button(168, 101, 38, 14, IDC_HELP, "&Help"),
               },
               kWindowStyle);
    // With a class name in its template the dialog is created on that window class, so "drainer"
    // has to be registered first.
    made.className = "drainer";
    return made;
}

// The two fixed lines share the id -1, as nothing needs to address them; the version box has an id
// of its own so that its text can be set.
DialogTemplate aboutBox()
{
    return dialog("About the Print Monitor", 236, 136,
                  {
                      label(8, 8, 220, 10, win::WORD(-1), "NORIK Corvex Print Monitor"),
                      label(8, 19, 220, 9, win::WORD(-1), "Prints the jobs of the spool manager on their printer."),
                      label(8, 34, 220, 76, IDC_VERSIONS, "", win::SS_LEFT | win::SS_NOPREFIX | win::SS_SUNKEN),
                      button(98, 116, 40, 14, win::IDOK, "OK", true),
                  });
}

// The access keys P, S and T differ, and another choice needs a letter of its own. IDC_CANCEL has
// the value 2, the command Windows sends for Escape in a dialog, so Escape counts as the Cancel
// button here.
DialogTemplate jobOptions()
{
    return dialog("Job Options", 196, 112,
                  {
                      label(8, 8, 180, 18, win::WORD(-1), "What should happen to the document being printed?"),
                      button(8, 30, 180, 14, IDC_REPRINT_PAGE, "Print the current &page again"),
                      button(8, 48, 180, 14, IDC_RESTART, "&Start the document again"),
                      button(8, 66, 180, 14, IDC_STOP_AND_HOLD, "S&top and hold the job"),
                      button(148, 92, 40, 14, IDC_CANCEL, "Cancel", true),
                  });
}

// The No button carries IDC_CANCEL, not an id of its own. Escape therefore answers No and the
// document goes on printing; a handler must take IDC_YES alone as consent.
DialogTemplate confirmCancel()
{
    return dialog("Print Monitor", 196, 60,
                  {
                      icon(8, 8, IDC_ICON),
                      label(36, 10, 152, 24, IDC_MESSAGE, "Do you want to cancel printing this document?"),
                      button(98, 40, 42, 14, IDC_YES, "&Yes"),
                      button(146, 40, 42, 14, IDC_CANCEL, "&No", true),
                  });
}

// ---- Pictures ----

constexpr win::DWORD kInk = 0x202020;
// Colours in this file are written 0xRRGGBB, as the red badge's 0xD02020 shows. That is the
// reverse of a Windows COLORREF, so values cannot be carried over from one to the other unchanged.
constexpr win::DWORD kPressedInk = 0x000000;
constexpr win::DWORD kGreyedInk = 0x808080;
constexpr win::DWORD kGreyedLight = 0xFFFFFF;

enum class ButtonLook { Normal, Pressed, Disabled };

// The play sign: a triangle pointing right.
Canvas playPicture(ButtonLook look)
{
    // The sign starts at column 4, row 3, like the pause bars, so the picture does not jump when
    // the button changes between the two.
    Canvas canvas(16, 16);
    const auto draw = [&](int dx, int dy, win::DWORD colour) { canvas.triangleRight(4 + dx, 3 + dy, 10, colour); };
    if (look == ButtonLook::Disabled) {
        // The white copy, one pixel to the right and down, has to come first: the grey sign then
        // covers all but its edge, which gives the engraved look of a disabled button. In the
        // other order the white would hide the grey.
        draw(1, 1, kGreyedLight);
        draw(0, 0, kGreyedInk);
    } else {
        // Pressing changes only the colour, from green to black; the sign does not move.
        draw(0, 0, look == ButtonLook::Pressed ? kPressedInk : 0x008000);
    }
    return canvas;
}

// The pause sign: two bars.
Canvas pausePicture(ButtonLook look)
{
    Canvas canvas(16, 16);
    // One call draws both bars, in columns 4 to 6 and 9 to 11 and rows 3 to 12. Shifted by one for
    // the disabled look they reach column 12 and row 13, still inside the 16 by 16 canvas.
    const auto draw = [&](int dx, int dy, win::DWORD colour) {
        canvas.rectangle(4 + dx, 3 + dy, 3, 10, colour);
        canvas.rectangle(9 + dx, 3 + dy, 3, 10, colour);
    };
    if (look == ButtonLook::Disabled) {
        draw(1, 1, kGreyedLight);
        draw(0, 0, kGreyedInk);
    } else {
        draw(0, 0, look == ButtonLook::Pressed ? kPressedInk : kInk);
    }
    return canvas;
}

// The overlays: a round badge, amber with a pause sign while paused, red with an exclamation mark on a problem.
Canvas pausedOverlay()
{
    Canvas canvas(20, 20);
    // The larger dark disc goes down first, and the one of radius 8 over it leaves a dark rim one
    // pixel wide. Colours drawn here must not be pure magenta, because that shows the picture
    // beneath.
    canvas.disc(10, 10, 9, 0x604000);
    canvas.disc(10, 10, 8, 0xF0B000);
    canvas.rectangle(7, 5, 2, 10, kInk);
    canvas.rectangle(11, 5, 2, 10, kInk);
    return canvas;
}

Canvas alertOverlay()
{
    Canvas canvas(20, 20);
    canvas.disc(10, 10, 9, 0x600000);
    canvas.disc(10, 10, 8, 0xD02020);
    // The stroke fills rows 4 to 11 and the dot rows 14 and 15, both in columns 9 and 10, so two
    // red rows keep them apart.
    canvas.rectangle(9, 4, 2, 8, 0xFFFFFF);
    canvas.rectangle(9, 14, 2, 2, 0xFFFFFF);
    return canvas;
}

// Reads a finished PNG from the picture directory; it does no drawing and does not read SVG
// itself.
win::res::Picture svgPicture(const char* name)
{
    const auto picture = win::res::pictureFromPng(std::filesystem::path(RESBANK_PICTURE_DIR) / name, 24);
    // An unreadable file stops the work with its name in the message, instead of leaving the
    // library without that bitmap.
    if (!picture)
        throw std::runtime_error(std::string("cannot read the picture ") + name);
    return *picture;
}

} // namespace

// Several string ids are computed from error codes, so their order is fixed. Channel codes 1 to 7
// count from IDS_CHANNEL_FIRST and 9 to 15 from IDS_CHANNEL_OFFLINE: code 4 is 15203 + 3, the
// output file not written completely, and code 12 is 15210 + 3, out of paper. These ranges touch,
// leaving no room for more. The step texts end in a space because the error text is joined
// straight on, as in "A page could not be started or finished. The spool file is damaged." The %u
// and %s places must keep their number and order.
CORVEX_RESOURCES
{
    script.strings({
        {IDS_CAPTION, "Print Monitor"},
        {IDS_COUNTER, "%u of %u"},
        {IDS_PAGE_LABEL, "Page:"},
        {IDS_COPY_LABEL, "Copy:"},
        {IDS_TIME_LABEL, "Time:"},
        {IDS_IDLE, "Waiting for a print job"},
        {IDS_STOPPING, "Stopping the job..."},
        {IDS_PAUSED, "Paused"},
        // The output channel's troubles, by its error code: 1 to 7, then 9 to 15.
        {IDS_CHANNEL_FIRST + 0, "The printer port is being used by another program."},
        {IDS_CHANNEL_FIRST + 1, "There are not enough system resources to open the printer port."},
        {IDS_CHANNEL_FIRST + 2, "The output file cannot be created."},
        {IDS_CHANNEL_FIRST + 3, "The output file could not be written completely. The disk may be full."},
        {IDS_CHANNEL_FIRST + 4, "The printer port cannot be opened."},
        {IDS_CHANNEL_FIRST + 5, "The settings of the serial port are not valid."},
        {IDS_CHANNEL_FIRST + 6, "A parity error occurred on the serial port."},
        {IDS_CHANNEL_OFFLINE + 0, "The printer is off line. Check that it is switched on and selected."},
        {IDS_CHANNEL_OFFLINE + 1, "The printer does not respond. Check the cable and the printer."},
        {IDS_CHANNEL_OFFLINE + 2, "The printer reports a fault. Check the printer."},
        {IDS_CHANNEL_OFFLINE + 3, "The printer is out of paper. Load paper and press the printer's button."},
        {IDS_CHANNEL_OFFLINE + 4, "The printer reports a fault. Check the printer."},
        {IDS_CHANNEL_OFFLINE + 5, "The printer reports a fault. Check the printer."},
        {IDS_CHANNEL_OFFLINE + 6, "The printer reports a fault. Check the printer."},
        {IDS_CHANNEL_NETWORK, "The network printer cannot be reached, or the network refused the job."},
        {IDS_CHANNEL_SPOOLER, "The Windows print spooler cannot take the job."},
        {IDS_CHANNEL_OTHER, "The printer reports an error. Check the printer."},
        {IDS_ERROR_CAPTION, "Print Monitor"},
        {IDS_STEP_OPEN, "The print job could not be started. "},
        {IDS_STEP_PAGE, "A page could not be started or finished. "},
        {IDS_STEP_BAND, "A part of the page could not be printed. "},
        {IDS_STEP_RECORD, "A drawing on the page could not be printed. "},
        {IDS_ERROR_BASE + 1, "The spool file cannot be opened."},
        {IDS_ERROR_BASE + 2, "The spool file cannot be closed."},
        {IDS_ERROR_BASE + 3, "The spool file cannot be read."},
        {IDS_ERROR_BASE + 4, "A place in the spool file cannot be reached."},
        {IDS_ERROR_BASE + 5, "The spool file is damaged."},
        {IDS_ERROR_BASE + 6, "The spool file ends too early."},
        {IDS_ERROR_BASE + 33, "The printer driver cannot show its pictures."},
        {IDS_ERROR_BASE + 34, "The printer driver does not accept this printer."},
        {IDS_ERROR_BASE + 35, "The printer driver refused the job."},
        {IDS_ERROR_BASE + 36, "The printer driver reported a failure."},
        {IDS_ERROR_BASE + 37, "The printer driver reported an error."},
        {IDS_ERROR_BASE + 38, "The job was cancelled."},
        {IDS_ERROR_BASE + 39, "The printer could not be written to."},
        {IDS_ERROR_BASE + 40, "The printer driver ran out of memory."},
        {IDS_ERROR_BASE + 41, "The printer driver could not draw a part of the page."},
        {IDS_ERROR_BASE + 42, "The printer driver refused the settings of a page."},
        {IDS_ERROR_BASE + 71, "There is not enough memory to print the job."},
        {IDS_ERROR_BASE + 72, "The spool manager has no such job."},
        {IDS_NO_CLASS, "The Print Monitor cannot register its window."},
        {IDS_NO_WINDOW, "The Print Monitor cannot create its window."},
        {IDS_NO_PORT_OR_DEVICE, "The Print Monitor needs a port and a printer name."},
        {IDS_NO_DRIVER_ENTRY, "The printer %s on %s has no driver in WIN.INI."},
        {IDS_DRIVER_NOT_LOADED, "The printer driver cannot be loaded."},
        {IDS_DRIVER_UNFIT, "The printer driver does not work with the Print Monitor."},
    });

    script.dialog(IDD_STATUS, statusWindow());
    script.dialog(IDD_ABOUT, aboutBox());
    script.dialog(IDD_OPTIONS, jobOptions());
    script.dialog(IDD_CONFIRM, confirmCancel());

    script.bitmap(IDB_PRINTER, svgPicture("printer.png"));
    script.bitmap(IDB_PAUSED_OVERLAY, pausedOverlay().picture());
    script.bitmap(IDB_ALERT_OVERLAY, alertOverlay().picture());
    const struct {
        // The digit that takes the place of the 0 in kPlayFamily and kPauseFamily: 1, 2 or 4, with
        // 3 not used.
        const char* name;
        ButtonLook look;
    } looks[] = {{"1", ButtonLook::Normal}, {"2", ButtonLook::Pressed}, {"4", ButtonLook::Disabled}};
    for (const auto& look : looks) {
        // The joined name, such as "PLAY4", is a temporary that lasts only until the call is over,
        // so the view of it must not be kept any longer.
        script.bitmap(std::string_view(std::string("PLAY") + look.name), playPicture(look.look).picture());
        script.bitmap(std::string_view(std::string("PAUSE") + look.name), pausePicture(look.look).picture());
    }
}
