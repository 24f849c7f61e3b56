// The spool manager's resources in resbank.dll: its menu, texts and dialogs.
#include "companions/resbank/spoolmanager.h"

#include "companions/resbank/layout.h"
#include "platform/commdlg/commdlg.h"
#include "platform/gdi/ddi.h"

#include <cstdio>
#include <cstring>

namespace {

using namespace resbank::spoolmanager;
using namespace resbank::layout;
using win::res::item;
using win::res::popup;
using win::res::separator;

// Builds the menu bar as a list of popups. Their order matters: managertexts.h gives the job menu
// position 1, counted from zero, so Document has to stay the second popup.
std::vector<win::res::MenuItem> mainMenu()
{
    // The letter after each & has to be unique within its popup, which is why Stop Printing uses t
    // while Settings has S. The text after \t is only shown at the right edge; it does not make
    // the Del key work, which takes separate key handling.
    return {
        popup("&Printer", {item("&Pause Printing", CMD_PAUSE_QUEUE), item("&Setup...", CMD_QUEUE_SETUP), separator(),
                           item("E&xit", CMD_EXIT)}),
        popup("&Document", {item("&Hold", CMD_HOLD_JOB), item("&Keep After Printing", CMD_KEEP_JOB),
                            item("&Delete...\tDel", CMD_DELETE_JOB), item("S&top Printing...", CMD_STOP_JOB),
                            separator(), item("&Settings...", CMD_JOB_SETTINGS)}),
        popup("&View", {item("&Status", CMD_SHOW_STATUS), item("&Pages and Size", CMD_SHOW_PAGES),
                        item("&Time Spooled", CMD_SHOW_TIME), separator(),
                        item("Show the Print &Monitors", CMD_SHOW_DESPOOLERS)}),
        popup("&Options", {item("Default Spool &Directory...", CMD_DEFAULT_DIRECTORY),
                           item("&Update Times...", CMD_TIMERS), item("List &Font...", CMD_FONT)}),
        popup("&Help", {item("&Contents", CMD_HELP), separator(), item("&About the Spool Manager...", CMD_ABOUT)}),
    };
}

// The queue's settings: where its jobs go, and where its spool files are kept.
DialogTemplate queueSetup()
{
    // List order is also tab order, and a label's mnemonic moves the focus to the next control
    // that can take it, so each directory label must stay directly before its edit field. The id
    // -1 marks labels the program has no need to address. Both edit fields end at 154 (6 + 148 and
    // 16 + 138), so the Browse buttons line up at 158 and end at 202, the right edge of the group.
    // All mnemonics share one dialog, hence B for one Browse button and o for the other.
    return dialog("Printer Setup", 256, 148,
                  {
                      group(6, 4, 196, 34, "Jobs"),
                      radio(12, 14, 184, IDC_PRINT_LOCALLY, "&Print them on this computer", true),
                      radio(12, 25, 184, IDC_SPOOL_REMOTE, "&Send them to another computer's spool directory", false),
                      label(6, 44, 196, 9, win::WORD(-1), "Spool &directory:"),
                      edit(6, 54, 148, IDC_SPOOL_DIRECTORY),
                      checkBox(6, 72, 196, IDC_DESPOOL_REMOTE, "Also p&rint the jobs that others spool for it:"),
                      label(16, 84, 186, 9, win::WORD(-1), "R&emote directory:"),
                      edit(16, 94, 138, IDC_REMOTE_DIRECTORY),
                      checkBox(6, 114, 196, IDC_PORT_SPOOLER, "Print through the &Windows print spooler"),
                      button(208, 6, 42, 14, win::IDOK, "OK", true),
                      button(208, 24, 42, 14, win::IDCANCEL, "Cancel"),
                      button(208, 42, 42, 14, IDC_QUEUE_HELP, "&Help"),
                      button(158, 53, 44, 14, IDC_BROWSE_SPOOL, "&Browse..."),
                      button(158, 93, 44, 14, IDC_BROWSE_REMOTE, "Br&owse..."),
                  });
}

// Pairs each fixed caption with an empty label that has its own id, so that the program can fill
// in the job's data once the dialog exists. The captions carry no mnemonic, because nothing beside
// them can take the focus.
DialogTemplate jobSettings()
{
    // A spool file path may be long or contain an ampersand: without word wrap it is cut off at
    // the label's edge instead of running into a second line, and without prefix handling & shows
    // as itself instead of underlining the next letter.
    constexpr win::DWORD value = win::SS_LEFTNOWORDWRAP | win::SS_NOPREFIX;
    return dialog("Document", 240, 118,
                  {
                      label(6, 8, 50, 9, win::WORD(-1), "Spool file:"),
                      label(58, 8, 128, 9, IDC_JOB_PATH, "", value),
                      label(6, 20, 50, 9, win::WORD(-1), "Size:"),
                      label(58, 20, 128, 9, IDC_JOB_SIZE, "", value),
                      label(6, 32, 50, 9, win::WORD(-1), "Spooled:"),
                      label(58, 32, 128, 9, IDC_JOB_TIME, "", value),
                      label(6, 44, 50, 9, win::WORD(-1), "Status:"),
                      label(58, 44, 128, 9, IDC_JOB_STATUS, "", value),
                      checkBox(6, 62, 180, IDC_JOB_HELD, "&Hold the document"),
                      checkBox(6, 75, 180, IDC_JOB_KEEP, "&Keep the document after printing"),
                      button(192, 6, 42, 14, win::IDOK, "OK", true),
                      button(192, 24, 42, 14, win::IDCANCEL, "Cancel"),
                      button(6, 96, 60, 14, IDC_JOB_DELETE, "&Delete..."),
                      button(72, 96, 76, 14, IDC_JOB_STOP, "&Stop Printing..."),
                  });
}

// OK is the only button, but Esc still sends IDCANCEL, so the dialog procedure has to close on
// both commands.
DialogTemplate aboutBox()
{
    // The version field is one static control for several lines: a text line takes 8 dialog units,
    // so 76 units hold nine. SS_LEFT keeps line breaks and wraps long lines. The OK button is
    // centred: (236 - 40) / 2 = 98.
    return dialog("About the Spool Manager", 236, 136,
                  {
                      label(8, 8, 220, 10, win::WORD(-1), "NORIK Corvex Spool Manager"),
                      label(8, 19, 220, 9, win::WORD(-1), "Keeps the print jobs of the printers and their queues."),
                      label(8, 34, 220, 76, IDC_VERSIONS, "", win::SS_LEFT | win::SS_NOPREFIX | win::SS_SUNKEN),
                      button(98, 116, 40, 14, win::IDOK, "OK", true),
                  });
}

// The two number fields belong to the window class widgetry_NumEdit, which Windows does not
// supply. It must be registered before this dialog is created, or the creation fails.
DialogTemplate timerSettings()
{
    // Each caption stands directly before its number field so that Alt+U and Alt+L reach the
    // fields; the unit follows as a separate label.
    return dialog("Update Times", 218, 62,
                  {
                      label(6, 9, 110, 9, win::WORD(-1), "&Update the list every"),
                      control(118, 7, 24, 12, IDC_UPDATE_PERIOD, win::WS_BORDER | win::WS_TABSTOP, "widgetry_NumEdit"),
                      label(146, 9, 30, 9, win::WORD(-1), "seconds"),
                      label(6, 27, 110, 9, win::WORD(-1), "&Look for remote jobs every"),
                      control(118, 25, 24, 12, IDC_REMOTE_PERIOD, win::WS_BORDER | win::WS_TABSTOP, "widgetry_NumEdit"),
                      label(146, 27, 30, 9, win::WORD(-1), "seconds"),
                      button(6, 44, 40, 14, win::IDOK, "OK", true),
                      button(50, 44, 40, 14, win::IDCANCEL, "Cancel"),
                      button(94, 44, 40, 14, IDC_TIMERS_HELP, "&Help"),
                  });
}

// The common open-file dialog as a directory picker: the folders and drives, the file controls kept but hidden
// (the dialog's name field holds a dummy name).
DialogTemplate directoryPicker()
{
    // Works on its own copy of the item and clears just the visible bit. The control is still
    // created, so code that looks it up by id finds it, while the user neither sees it nor reaches
    // it with Tab.
    const auto hidden = [](DialogItem made) {
        made.style &= ~win::WS_VISIBLE;
        return made;
    };
    // LBS_NOTIFY makes the list box report selections and double-clicks to its dialog; without it
    // the dialog would not learn that a folder was opened.
    constexpr win::DWORD list = win::LBS_SORT | win::LBS_NOTIFY | win::WS_VSCROLL | win::WS_BORDER | win::WS_TABSTOP;
    // The common dialog's own code finds its controls by these fixed ids, so a control may be
    // moved or hidden but not renumbered: stc1 shows the current path, lst2 lists the folders and
    // cmb2 the drives, while edt1, lst1 and cmb1 are the file name, file list and file type. The
    // drive box's height of 60 includes its dropped-down list, so 114 + 60 = 174 may exceed the
    // dialog's height of 134; only the closed box has to fit.
    return dialog(
        "Choose a Directory", 180, 134,
        {
            label(6, 6, 110, 9, win::WORD(-1), "&Directories:"),
            label(6, 16, 110, 10, win::WORD(win::stc1), "", win::SS_LEFTNOWORDWRAP | win::SS_NOPREFIX),
            control(6, 28, 110, 72, win::WORD(win::lst2), list, ControlClass::ListBox),
            label(6, 104, 110, 9, win::WORD(win::stc4), "Dri&ves:"),
            control(6, 114, 110, 60, win::WORD(win::cmb2), win::CBS_DROPDOWNLIST | win::WS_VSCROLL | win::WS_TABSTOP,
                    ControlClass::ComboBox),
            button(124, 6, 50, 14, win::IDOK, "OK", true),
            button(124, 24, 50, 14, win::IDCANCEL, "Cancel"),
            button(124, 46, 50, 14, win::WORD(win::pshHelp), "&Help"),
            hidden(label(0, 0, 10, 9, win::WORD(win::stc3), "")),
            hidden(edit(0, 0, 10, win::WORD(win::edt1))),
            hidden(control(0, 0, 10, 10, win::WORD(win::lst1), list, ControlClass::ListBox)),
            hidden(label(0, 0, 10, 9, win::WORD(win::stc2), "")),
            hidden(control(0, 0, 10, 40, win::WORD(win::cmb1), win::CBS_DROPDOWNLIST, ControlClass::ComboBox)),
            hidden(checkBox(0, 0, 10, win::WORD(win::chx1), "")),
        });
}

// The common font dialog for the list font: face, style and size, with a sample.
DialogTemplate fontPicker()
{
    // CBS_SIMPLE keeps the list permanently open below the edit field, so the height of 76 covers
    // both. CBS_SORT is added for the face names alone: sorted as text, a size of 10 would come
    // before 8.
    constexpr win::DWORD box = win::CBS_SIMPLE | win::WS_VSCROLL | win::WS_TABSTOP;
    const auto hidden = [](DialogItem made) {
        made.style &= ~win::WS_VISIBLE;
        return made;
    };
    // As in the directory picker, the ids are those the common dialog looks for: cmb1 the face,
    // cmb2 the style, cmb3 the size, stc5 the sample. The columns are 8 units apart: 6 to 100, 108
    // to 172 and 180 to 212.
    return dialog("List Font", 264, 150,
                  {
                      label(6, 6, 94, 9, win::WORD(win::stc1), "&Font:"),
                      control(6, 16, 94, 76, win::WORD(win::cmb1), box | win::CBS_SORT, ControlClass::ComboBox),
                      label(108, 6, 64, 9, win::WORD(win::stc2), "Font st&yle:"),
                      control(108, 16, 64, 76, win::WORD(win::cmb2), box, ControlClass::ComboBox),
                      label(180, 6, 32, 9, win::WORD(win::stc3), "&Size:"),
                      control(180, 16, 32, 76, win::WORD(win::cmb3), box, ControlClass::ComboBox),
                      button(218, 6, 40, 14, win::IDOK, "OK", true),
                      button(218, 24, 40, 14, win::IDCANCEL, "Cancel"),
                      button(218, 46, 40, 14, win::WORD(win::pshHelp), "&Help"),
                      group(6, 98, 252, 44, "Sample"),
                      label(12, 108, 240, 30, win::WORD(win::stc5), "AaBbYyZz", win::SS_CENTER | win::SS_NOPREFIX),
                      hidden(checkBox(0, 0, 10, win::WORD(win::chx2), "")),
                      hidden(checkBox(0, 0, 10, win::WORD(win::chx3), "")),
                  });
}

// The list font at its start: 8-point MS Sans Serif on a 96-dot screen, as the spool manager's profile writes a
// LOGFONT (its 50 bytes in upper-case hexadecimal).
std::string listFont()
{
    // Zeroing the whole structure matters because every byte of it is written out, including those
    // behind the end of the face name; leftover memory would make the text differ from build to
    // build.
    win::LOGFONT font{};
    // A negative height means the height of the characters without internal leading: 8 points * 96
    // / 72 = 10.67, rounded to 11.
    font.lfHeight = -11;
    font.lfWeight = win::FW_NORMAL;
    font.lfPitchAndFamily = win::FF_SWISS | 2; // variable pitch
    std::strcpy(font.lfFaceName, "MS Sans Serif");
    // The bytes must be read as unsigned: a signed 0xF5 would be extended and print as FFFFFFF5.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&font);
    std::string hex;
    // Bytes go out in memory order, low byte first: the height -11 is 0xFFF5 and becomes F5FF, the
    // weight 400 is 0x0190 and becomes 9001. The text thus starts F5FF0000000000009001, and 50
    // bytes give 100 digits.
    for (std::size_t i = 0; i < sizeof font; ++i) {
        // Two digits and the terminating zero; with less room snprintf would drop the second
        // digit.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        hex += digits;
    }
    return hex;
}

} // namespace

// Registers the texts first, then the menu and the dialogs under their ids. The look section and
// key are names to look up in win.ini, so translating them would lose the setting. Texts with %
// are format strings: their placeholders must keep the number, order and type of the arguments,
// such as device then port in the queue line. The singular and plural size texts take the same two
// arguments, so the caller only has to choose the id. The library's other strings are in
// resources.cpp, and no number may be used in both.
CORVEX_RESOURCES
{
    const std::string font = listFont();
    script.strings({
        {IDS_LOOK_SECTION, "NorikPrint"},
        {IDS_LOOK_KEY, "3DLook"},
        {IDS_CAPTION, "Spool Manager"},
        {IDS_COLUMN_NAME, "Printer and document"},
        {IDS_COLUMN_STATUS, "Status"},
        {IDS_COLUMN_PAGES, "Pages and size"},
        {IDS_COLUMN_TIME, "Spooled"},
        {IDS_QUEUE_LINE, "%s on %s"},
        {IDS_UNTITLED, "(untitled)"},
        {IDS_PICK_DEFAULT, "Default Spool Directory"},
        {IDS_PICK_SPOOL, "Spool Directory"},
        {IDS_PICK_REMOTE, "Remote Directory"},
        {IDS_LIST_FONT, font},
        {IDS_QUEUE_READY, "Ready"},
        {IDS_QUEUE_PRINTING, "Printing"},
        {IDS_QUEUE_PAUSED, "Paused"},
        {IDS_QUEUE_REMOTE, "Spooling to another computer"},
        {IDS_JOB_SPOOLING, "Spooling page %u"},
        {IDS_JOB_WAITING, "Waiting"},
        {IDS_JOB_HELD, "Held"},
        {IDS_SIZE_ONE_PAGE, "%u page, %lu KB"},
        {IDS_SIZE_PAGES, "%u pages, %lu KB"},
        {IDS_JOB_PRINTING, "Printing page %u"},
        {IDS_ASK_KEEP_JOBS, "Some documents are still waiting to be printed. Keep them for the next time the spool "
                            "manager starts?"},
        {IDS_ASK_DELETE_JOB, "Delete this document from the queue?"},
        {IDS_ASK_STOP_JOB, "Stop printing this document?"},
        {IDS_NO_JOURNAL_WRITER, "The spool manager cannot work with the journal writer spoolrec.dll, so it cannot "
                                "start."},
        {IDS_NO_JOB_DIALOG, "The settings of this document cannot be shown."},
        {IDS_NO_MEMORY, "There is not enough memory for the spool manager."},
        {IDS_NO_WORK_BUFFER, "There is not enough memory to read the list of documents."},
        {IDS_DESPOOLER_MISSING, "The Print Monitor program drainer.exe cannot be found."},
        {IDS_DESPOOLER_REFUSED, "The Print Monitor cannot be started: the system refused to run it."},
        {IDS_DESPOOLER_NO_MEMORY, "There is not enough memory to start the Print Monitor."},
        {IDS_DESPOOLER_FAILED, "The Print Monitor did not start."},
        {IDS_NO_TIMER, "The spool manager cannot get a timer, so its list will not update by itself."},
        {IDS_WRITER_GONE, "The program printing this document ended before the document was complete. The document "
                          "has been deleted."},
        {IDS_DESPOOLER_GONE, "The Print Monitor printing this document stopped. The document is held and its printer "
                             "paused."},
    });
    script.menu(IDM_MAIN, mainMenu());
    script.dialog(IDD_QUEUE, queueSetup());
    script.dialog(IDD_JOB, jobSettings());
    script.dialog(IDD_ABOUT, aboutBox());
    script.dialog(IDD_DIRECTORY, directoryPicker());
    script.dialog(IDD_FONT, fontPicker());
    script.dialog(IDD_TIMERS, timerSettings());
}
