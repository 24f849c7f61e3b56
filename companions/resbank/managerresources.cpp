// The spool manager's menu, dialogs and texts in resbank.dll.
#include "companions/resbank/managertexts.h"
#include "platform/commdlg/commdlg.h"
#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace resbank::manager;
using win::res::ControlClass;
using win::res::DialogItem;
using win::res::DialogTemplate;
using win::res::item;
using win::res::popup;
using win::res::separator;

// Registers the spool manager's strings, its main menu and its eight dialog templates. Small
// builders make one control each, dialog() gathers them into a popup template, and queuePage()
// turns such a template into a child page for the tabbed queue setup. The directory and font
// pickers follow another rule: the Windows common dialogs find their controls by standard numbers,
// so those templates must use these numbers. The CORVEX_RESOURCES block at the end calls the
// builders and works out one string, the default list font, in code.
constexpr win::DWORD kChild = win::WS_CHILD | win::WS_VISIBLE;
// The style of a free-standing dialog, which dialog() gives to each template; queuePage() replaces
// it.
constexpr win::DWORD kDialogStyle = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME;

// The id comes last and defaults to 0xFFFF, for text that never changes. Lines filled in while the
// program runs pass an empty text and an id. A label with an Alt key has to stand directly before
// its control, since the key moves the focus to the next control that takes it.
DialogItem label(win::INT x, win::INT y, win::INT cx, win::INT cy, std::string text, win::WORD id = 0xFFFF)
{
    return {x, y, cx, cy, id, kChild | win::SS_LEFT, ControlClass::Static, std::move(text), {}};
}

// extra can only add style bits. ES_AUTOHSCROLL is needed for paths, which are often longer than
// the box: without it the field takes no more characters than fit its width.
DialogItem field(win::INT x, win::INT y, win::INT cx, win::WORD id, win::DWORD extra = 0)
{
    return {x,
            y,
            cx,
            12,
            id,
            kChild | win::WS_BORDER | win::WS_TABSTOP | win::ES_AUTOHSCROLL | extra,
            ControlClass::Edit,
            std::string(),
            {}};
}

// A field for whole numbers of the control library, which the program tells its upper limit.
DialogItem numericField(win::INT x, win::INT y, win::INT cx, win::WORD id)
{
    // The kind is a window class name here, not a ControlClass value. The control library must
    // have registered that class before the dialog is created, or the dialog does not open at all.
    return {x, y, cx, 12, id, kChild | win::WS_BORDER | win::WS_TABSTOP, std::string("widgetry_NumEdit"), std::string(),
            {}};
}

// Pass isDefault for one button of a dialog only, the one that Enter presses.
DialogItem button(win::INT x, win::INT y, win::INT cx, win::WORD id, std::string text, bool isDefault = false)
{
    return {x,
            y,
            cx,
            14,
            id,
            kChild | win::WS_TABSTOP | (isDefault ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON),
            ControlClass::Button,
            std::move(text),
            {}};
}

DialogItem checkBox(win::INT x, win::INT y, win::INT cx, win::WORD id, std::string text)
{
    return {x, y, cx, 12, id, kChild | win::WS_TABSTOP | win::BS_AUTOCHECKBOX, ControlClass::Button, std::move(text),
            {}};
}

// first marks the start of a set. The radios that follow belong to it until the next control with
// WS_GROUP, and checking one clears the others of the set.
DialogItem radio(win::INT x, win::INT y, win::INT cx, win::WORD id, std::string text, bool first)
{
    return {x,
            y,
            cx,
            12,
            id,
            kChild | win::WS_TABSTOP | win::BS_AUTORADIOBUTTON | (first ? win::WS_GROUP : 0u),
            ControlClass::Button,
            std::move(text),
            {}};
}

// The box passes no WS_GROUP, so it frames controls for the eye but does not bound a set of
// radios.
DialogItem group(win::INT x, win::INT y, win::INT cx, win::INT cy, std::string text)
{
    return {x, y, cx, cy, 0xFFFF, kChild | win::BS_GROUPBOX, ControlClass::Button, std::move(text), {}};
}

// Starts each dialog at 24, 24 with the 8-point font. The dialog units of all coordinates are
// derived from that font, so another face or size would rescale the whole layout.
DialogTemplate dialog(std::string caption, win::INT cx, win::INT cy, std::vector<DialogItem> items)
{
    DialogTemplate made;
    made.style = kDialogStyle;
    made.x = 24;
    made.y = 24;
    made.cx = cx;
    made.cy = cy;
    made.caption = std::move(caption);
    made.pointSize = 8;
    made.faceName = "MS Sans Serif";
    made.items = std::move(items);
    return made;
}

// The queue setup runs in the control library's dialog runner: the frame holds the buttons, and the library puts
// the two pages, with a tab each, above them.
DialogTemplate queueSetup()
{
    // Only a strip of buttons, 26 units high. The row ends at 196 + 50 = 246, which leaves a
    // margin of 6 on the right.
    return dialog("Queue Setup", 252, 26,
                  {
                      button(80, 6, 54, win::IDOK, "OK", true),
                      button(138, 6, 54, win::IDCANCEL, "Cancel"),
                      button(196, 6, 50, IDC_QUEUE_HELP, "&Help"),
                  });
}

// Builds a page through dialog() and then changes what a page must have differently. Its title
// stays as the caption.
DialogTemplate queuePage(std::string title, std::vector<DialogItem> items)
{
    DialogTemplate page = dialog(std::move(title), 246, 104, std::move(items));
    // Replaces the popup style entirely: a page lives inside the setup window, where a caption bar
    // and frame of its own would be wrong.
    page.style = win::WS_CHILD;
    // The position of a child window counts from its parent's corner, so the offset of 24 is taken
    // back.
    page.x = page.y = 0;
    return page;
}

DialogTemplate spoolingPage()
{
    // The two radios stand side by side in the list and only the upper one passes first, so
    // exactly these two exclude each other. The directory label comes directly before its field,
    // which makes Alt+D reach IDC_SPOOL_DIR and not the Browse button.
    return queuePage("Spooling",
                     {
                         group(6, 4, 234, 40, "Jobs of this queue"),
                         radio(14, 16, 200, IDC_PRINT_LOCALLY, "&Print on this computer", true),
                         radio(14, 28, 200, IDC_SPOOL_REMOTELY, "&Spool for another computer", false),
                         label(8, 52, 160, 10, "Spool &directory:"),
                         field(8, 63, 174, IDC_SPOOL_DIR),
                         button(186, 62, 54, IDC_BROWSE_SPOOL_DIR, "&Browse..."),
                         checkBox(8, 84, 232, IDC_THROUGH_SPOOLER, "Send output through the Windows print &spooler"),
                     });
}

DialogTemplate remotePage()
{
    // The label and field are indented to 20 under the check box they belong to. The field ends at
    // 20 + 162 = 182, the same edge as the spool directory's 8 + 174 on the other page, so both
    // Browse buttons stand at 186.
    return queuePage("Remote Directory",
                     {
                         checkBox(8, 8, 232, IDC_DESPOOL_REMOTE, "Print jobs &found in a remote directory"),
                         label(20, 26, 160, 10, "&Remote directory:"),
                         field(20, 37, 162, IDC_REMOTE_DIR),
                         button(186, 36, 54, IDC_BROWSE_REMOTE_DIR, "Bro&wse..."),
                     });
}

DialogTemplate jobSettings()
{
    // The left column is fixed text; the right column holds empty statics with ids, to be filled
    // in for the job shown. The rows are 14 units apart and each static is 10 high, room for one
    // line, so the part of a path that does not fit is cut off. Delete and Stop stand apart from
    // OK and Cancel, with a gap from 124 to 132.
    return dialog("Job", 250, 150,
                  {
                      label(8, 8, 56, 10, "Spool file:"),
                      label(66, 8, 178, 10, "", IDC_JOB_PATH),
                      label(8, 22, 56, 10, "Size:"),
                      label(66, 22, 178, 10, "", IDC_JOB_SIZE),
                      label(8, 36, 56, 10, "Spooled at:"),
                      label(66, 36, 178, 10, "", IDC_JOB_TIME),
                      label(8, 50, 56, 10, "Status:"),
                      label(66, 50, 178, 10, "", IDC_JOB_STATUS),
                      checkBox(8, 70, 200, IDC_JOB_HELD, "&Hold this job"),
                      checkBox(8, 84, 200, IDC_JOB_KEEP, "&Keep this job after printing"),
                      button(8, 128, 56, IDC_JOB_DELETE, "&Delete"),
                      button(68, 128, 56, IDC_JOB_STOP, "&Stop printing"),
                      button(132, 128, 54, win::IDOK, "OK", true),
                      button(190, 128, 54, win::IDCANCEL, "Cancel"),
                  });
}

DialogTemplate about()
{
    // The version text is a single static of several lines. A line of the dialog font takes 8
    // units, so the 72 units hold nine lines, one more than the package needs. The static ends at
    // 24 + 72 = 96, just above the text at 98, so a taller one means moving everything below it.
    return dialog(
        "About the Spool Manager", 200, 134,
        {
            {8,
             8,
             184,
             12,
             0xFFFF,
             kChild | win::SS_CENTER,
             ControlClass::Static,
             std::string("NORIK Spool Manager"),
             {}},
            // One line for each of the package's files, eight at most.
            {8, 24, 184, 72, IDC_VERSION_TEXT, kChild | win::SS_CENTER, ControlClass::Static, std::string(), {}},
            {8,
             98,
             184,
             10,
             0xFFFF,
             kChild | win::SS_CENTER,
             ControlClass::Static,
             std::string("Prints the jobs of NORIK printers in the background."),
             {}},
            button(73, 114, 54, win::IDOK, "OK", true),
        });
}

DialogTemplate timers()
{
    // Each label starts 2 units below the top of its field, which puts the two texts on one line.
    // Alt+L and Alt+R lead to the number fields because each field follows its label.
    return dialog("Timers", 200, 86,
                  {
                      label(8, 10, 130, 10, "&Look at the queues every (seconds):"),
                      numericField(150, 8, 40, IDC_UPDATE_PERIOD),
                      label(8, 28, 130, 10, "Look in &remote directories every:"),
                      numericField(150, 26, 40, IDC_REMOTE_PERIOD),
                      button(18, 62, 54, win::IDOK, "OK", true),
                      button(76, 62, 54, win::IDCANCEL, "Cancel"),
                      button(134, 62, 54, IDC_TIMER_HELP, "&Help"),
                  });
}

// The directory picker: the common open dialog with the standard control ids, its file name and file lists hidden,
// since a folder is chosen.
DialogTemplate directoryPicker()
{
    // Takes a copy of the item, clears its visible bit and returns it, so it can wrap any of the
    // builders. The common dialog's code still fills and reads the hidden controls by number,
    // which is why they are kept in the template and not left out.
    const auto hidden = [](DialogItem item) {
        item.style &= ~win::WS_VISIBLE;
        return item;
    };
    // LBS_NOTIFY is needed for the double-click that opens a folder: without it the list tells the
    // dialog nothing about clicks.
    constexpr win::DWORD list = win::LBS_SORT | win::LBS_NOTIFY | win::WS_VSCROLL | win::WS_BORDER | win::WS_TABSTOP;
    constexpr win::DWORD dropList = win::CBS_DROPDOWNLIST | win::WS_VSCROLL | win::WS_TABSTOP;
    // The visible part is the folder path stc1, the folder list lst2 and the drive list cmb2. The
    // height of 60 for the drives is that of the open list and may reach below the dialog's edge
    // at 134. SS_NOPREFIX keeps an & in a folder name from being turned into an underline. The
    // five hidden controls share one place, since their position is never seen.
    return dialog(
        "Choose a Directory", 210, 134,
        {
            label(6, 6, 140, 9, "&Directories:", win::WORD(win::stc3)),
            {6,
             17,
             140,
             10,
             win::WORD(win::stc1),
             kChild | win::SS_LEFTNOWORDWRAP | win::SS_NOPREFIX,
             ControlClass::Static,
             std::string(),
             {}},
            {6, 30, 140, 68, win::WORD(win::lst2), kChild | list, ControlClass::ListBox, std::string(), {}},
            label(6, 104, 140, 9, "Dri&ves:", win::WORD(win::stc4)),
            {6, 114, 140, 60, win::WORD(win::cmb2), kChild | dropList, ControlClass::ComboBox, std::string(), {}},
            button(154, 6, 50, win::IDOK, "OK", true),
            button(154, 24, 50, win::IDCANCEL, "Cancel"),
            button(154, 46, 50, win::WORD(win::pshHelp), "&Help"),
            hidden(field(6, 120, 40, win::WORD(win::edt1))),
            hidden({6, 120, 40, 20, win::WORD(win::lst1), kChild | list, ControlClass::ListBox, std::string(), {}}),
            hidden(
                {6, 120, 40, 40, win::WORD(win::cmb1), kChild | dropList, ControlClass::ComboBox, std::string(), {}}),
            hidden(label(6, 120, 40, 9, "", win::WORD(win::stc2))),
            hidden(checkBox(6, 120, 40, win::WORD(win::chx1), "")),
        });
}

// The list font: face, style and size, with a sample; no effects, since the list has none.
DialogTemplate fontPicker()
{
    // CBS_SIMPLE keeps the list open below the edit field, so the height of 76 is what the user
    // sees, unlike the height of a drop-down list.
    constexpr win::DWORD simple = win::CBS_SIMPLE | win::WS_VSCROLL | win::WS_TABSTOP;
    // cmb1 is the face, cmb2 the style and cmb3 the size, as the common font dialog expects them.
    // Only the faces have CBS_SORT: sorted as text, the size 10 would come before 8. The sample is
    // drawn in the place of stc5, which lies inside the box, from 106 to 126 against 96 to 130.
    return dialog(
        "List Font", 264, 134,
        {
            label(6, 6, 94, 9, "&Font:", win::WORD(win::stc1)),
            {6,
             16,
             94,
             76,
             win::WORD(win::cmb1),
             kChild | simple | win::CBS_SORT,
             ControlClass::ComboBox,
             std::string(),
             {}},
            label(108, 6, 64, 9, "Font st&yle:", win::WORD(win::stc2)),
            {108, 16, 64, 76, win::WORD(win::cmb2), kChild | simple, ControlClass::ComboBox, std::string(), {}},
            label(180, 6, 32, 9, "&Size:", win::WORD(win::stc3)),
            {180, 16, 32, 76, win::WORD(win::cmb3), kChild | simple, ControlClass::ComboBox, std::string(), {}},
            button(218, 6, 40, win::IDOK, "OK", true),
            button(218, 24, 40, win::IDCANCEL, "Cancel"),
            button(218, 46, 40, win::WORD(win::pshHelp), "&Help"),
            group(6, 96, 252, 34, "Sample"),
            {12,
             106,
             240,
             20,
             win::WORD(win::stc5),
             kChild | win::SS_CENTER | win::SS_NOPREFIX,
             ControlClass::Static,
             std::string("AaBbYyZz"),
             {}},
        });
}

// The default list font as jobdesk.ini keeps it: the 50 bytes of a LOGFONT, two upper-case digits a byte.
std::string defaultListFont()
{
    // Starting from zeros matters because every byte ends up in the text: the fields not set below
    // and the rest of the face name come out as 00.
    win::LOGFONT font{};
    // A negative height asks for the height of the characters themselves, without the space above
    // them that a positive value includes.
    font.lfHeight = -12;
    font.lfWeight = 400;
    // Copies at most one byte less than the field holds, so the zero already at its end remains as
    // the terminator.
    std::strncpy(font.lfFaceName, "MS Sans Serif", sizeof font.lfFaceName - 1);
    // Stops the build if the structure's packing or field sizes change, since the stored text
    // would then no longer match the 50 bytes.
    static_assert(sizeof font == 50);
    // Reads the structure byte by byte in memory order, so numbers appear with their low byte
    // first. The height -12 is FFF4 in 16 bits and gives "F4FF" at the start; the weight 400 is
    // 0190 and gives "9001".
    const auto* bytes = reinterpret_cast<const unsigned char*>(&font);
    std::string hex;
    for (std::size_t index = 0; index < sizeof font; ++index) {
        // Two digits and the terminating zero. %02X keeps the leading zero, so that each byte
        // takes exactly two places and the whole text has 100 characters.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", bytes[index]);
        hex += digits;
    }
    return hex;
}

} // namespace

// The font text is built once, on the first run, and kept in a static for the string table.
// Strings with % signs are format strings: their arguments must keep this order and size, since
// %lu takes an unsigned long where %u takes an unsigned int. In the menu, the part after \t is
// only the key's name shown at the right; it does not make the key work. The same name may stand
// twice, as Pause does for the queue and for the job, under different commands.
CORVEX_RESOURCES
{
    static const std::string listFont = defaultListFont();
    script.strings({
        {IDS_3D_SECTION, "NorikPrint"},
        {IDS_3D_KEY, "3DLook"},
        {IDS_CAPTION, "Spool Manager"},
        {IDS_COLUMN_NAME, "Printer and document"},
        {IDS_COLUMN_STATUS, "Status"},
        {IDS_COLUMN_PAGES, "Pages"},
        {IDS_COLUMN_TIME, "Spooled"},
        {IDS_QUEUE_LINE, "%s on %s"},
        {IDS_NAMELESS_DOCUMENT, "(untitled)"},
        {IDS_PICK_DEFAULT_DIR, "Default Spool Directory"},
        {IDS_PICK_SPOOL_DIR, "Spool Directory"},
        {IDS_PICK_REMOTE_DIR, "Remote Directory"},
        {IDS_DEFAULT_FONT, listFont},
        {IDS_QUEUE_READY, "Ready"},
        {IDS_QUEUE_PRINTING, "Printing"},
        {IDS_QUEUE_PAUSED, "Paused"},
        {IDS_QUEUE_REMOTE, "Spooling for another computer"},
        {IDS_JOB_SPOOLING, "Spooling, pages done: %u"},
        {IDS_JOB_WAITING, "Waiting"},
        {IDS_JOB_HELD, "Held"},
        {IDS_ONE_PAGE, "%u page, %lu KB"},
        {IDS_PAGES, "%u pages, %lu KB"},
        {IDS_JOB_PRINTING, "Printing page %u"},
        {IDS_ASK_KEEP_JOBS, "Some print jobs have not been printed yet. Keep them for the next time the Spool Manager "
                            "starts?"},
        {IDS_ASK_DELETE_JOB, "Delete this print job?"},
        {IDS_ASK_STOP_JOB, "Stop printing this job? It will be held at the end of its queue."},
        {IDS_NO_JOURNAL_WRITER, "The Spool Manager cannot start: the spool library is missing or refused it."},
        {IDS_NO_JOB_DIALOG, "The job settings cannot be shown."},
        {IDS_NO_MEMORY, "There is not enough memory."},
        {IDS_NO_WORK_BUFFER, "There is not enough memory to read the list of jobs."},
        {IDS_DESPOOLER_NOT_FOUND, "The printing program cannot be found. The queues have been paused."},
        {IDS_DESPOOLER_REFUSED, "The printing program cannot be started. The queues have been paused."},
        {IDS_DESPOOLER_NO_MEMORY, "There is not enough memory to start the printing program. The queues have been "
                                  "paused."},
        {IDS_DESPOOLER_FAILED, "The printing program did not start. The queues have been paused."},
        {IDS_NO_TIMER, "No timer is left for the Spool Manager; jobs will not start by themselves."},
        {IDS_APPLICATION_GONE, "The program that printed this document has ended; its print job was deleted."},
        {IDS_DESPOOLER_GONE, "The printing program of this document has ended; the job is held and its queue paused."},
    });
    script.menu(IDM_MAIN, {
                              popup("&Queue",
                                    {
                                        item("&Pause\tPause", IDM_PAUSE_QUEUE),
                                        item("&Setup...\tEnter", IDM_SETUP_QUEUE),
                                        separator(),
                                        item("E&xit", IDM_EXIT),
                                    }),
                              popup("&Job",
                                    {
                                        item("&Hold\tPause", IDM_HOLD_JOB),
                                        item("&Keep", IDM_KEEP_JOB),
                                        item("&Delete\tDel", IDM_DELETE_JOB),
                                        item("&Stop Printing", IDM_STOP_JOB),
                                        separator(),
                                        item("S&ettings...\tEnter", IDM_JOB_SETTINGS),
                                    }),
                              popup("&Options",
                                    {
                                        item("&Status Column", IDM_SHOW_STATUS),
                                        item("&Pages Column", IDM_SHOW_PAGES),
                                        item("&Time Column", IDM_SHOW_TIME),
                                        item("Show Printing &Windows", IDM_SHOW_DESPOOLERS),
                                        separator(),
                                        item("Default &Directory...", IDM_DEFAULT_DIR),
                                        item("Ti&mers...", IDM_TIMERS),
                                        item("&Font...", IDM_FONT),
                                    }),
                              popup("&Help",
                                    {
                                        item("&Contents\tF1", IDM_HELP),
                                        separator(),
                                        item("&About...", IDM_ABOUT),
                                    }),
                          });
    script.dialog(IDD_QUEUE_SETUP, queueSetup());
    script.dialog(IDD_QUEUE_SPOOLING, spoolingPage());
    script.dialog(IDD_QUEUE_REMOTE, remotePage());
    script.dialog(IDD_JOB_SETTINGS, jobSettings());
    script.dialog(IDD_ABOUT, about());
    script.dialog(IDD_TIMERS, timers());
    script.dialog(IDD_PICK_DIRECTORY, directoryPicker());
    script.dialog(IDD_FONT, fontPicker());
}
