// The ids that setup.exe's code shares with its resources: string ids, dialog templates, controls, icons, timers and
// the private window messages between the installer and the programs around it.
#pragma once

#include "platform/win/types.h"

namespace setupapp {

// String ids of the installer's own texts (the result ids' texts are the engine's SetupResultId values).
enum StringId : win::UINT {
    IDS_VERSION = 200,          // the installer's version, as the printer page shows it
    IDS_RIGHTS = 201,           // the maker's rights notice
    IDS_SCRIPT_NAME = 260,      // "nksetup.inf"
    IDS_SCRIPT_NAME_EIF = 299,  // "nksetup.eif"
    IDS_PRINTER_PORTS = 309,    // "PrinterPorts"
    IDS_QXPRINTER_CLASS = 320,  // "QXPrinter"
    IDS_NO_QXP_MESSAGE = 368,   // "noqxpmsg"
    IDS_INSTALL_TITLE = 400,    // the window title of an installation
    IDS_UNINSTALL_TITLE = 401,  // %1 the product
    IDS_PRODUCT_SOFTWARE = 402, // %1 the product: the Uninstall entry's display name
    IDS_MAKER = 405,            // "NORIK"
    IDS_OK_BUTTON = 450,
    IDS_CANCEL_BUTTON = 451,
    IDS_PRINTER_TAB = 452,
    IDS_PROGRAM_NAME = 453,            // the first words of the version line
    IDS_VERSION_SUFFIX = 454,          // after the version, when present
    IDS_RIGHTS_SUFFIX = 455,           // after the rights notice
    IDS_CUSTOM_TAB = 456,              // the custom page's tab
    IDS_APPLICATION_TAB = 462,         // the application and removal pages' tab
    IDS_INSERT_DISK = 501,             // %1 the file
    IDS_NO_PRINTER_CHOSEN = 503,       // the custom page opened before a printer was chosen
    IDS_BROWSE_PROMPT = 504,           // the destination directory's browse prompt
    IDS_SEARCHING_NETWORK = 505,       // the note while the network is searched for printers
    IDS_CHECKING_PRINTERS = 519,       // the note while installed printers are checked or removed
    IDS_DELETING = 526,                // %1 the application being deleted
    IDS_REMOVE_PRINTER_QUESTION = 532, // %1 the printer
    IDS_AGREEMENT_TITLE = 521,
};

// Option words of the command line.
enum OptionWordId : win::UINT {
    IDS_WORD_NODISP = 240,
    IDS_WORD_REMOTE = 245,
    IDS_WORD_CDR = 246,
    IDS_WORD_NOCOPYGAUGE = 249,
    IDS_WORD_NOPOPUP = 250,
    IDS_WORD_NODUPLICATE = 251,
    IDS_WORD_DUPLICATE = 252,
    IDS_WORD_SKIPM = 1007,
};

// Dialog templates.
enum TemplateId : win::UINT {
    IDD_PRINTER_PAGE = 100,
    IDD_CUSTOM_PAGE = 101,
    IDD_APPLICATION_PAGE = 102,
    IDD_REMOVAL_PAGE = 103,
};

// Controls of the printer page.
enum PrinterPageControl : int {
    IDC_PRINTER_LIST = 130,
    IDC_PRINTER_VIEW = 144,
    IDC_VERSION_NOTICE = 154,
};

// Icons: 2 the installer's own (sheet and program), 100 a printer model.
enum IconId : win::UINT {
    IDI_SETUP = 2,
    IDI_PRINTER = 100,
};

// The sheet's timers.
enum TimerId : win::UINT {
    TIMER_START = 100,       // the unattended start of the run
    TIMER_KICK_MODULE = 101, // a kick module runs
    TIMER_COMPANION = 102,   // a printer's companion runs before its removal
    TIMER_APPLICATION = 103, // an application's uninstaller runs
};

// Private window messages: SetupResultMessage both ways between the installer and its caller or companions, and the
// notice to a window of class "QXPrinter" at the end.
inline constexpr win::UINT SetupResultMessage = 0x7FF1;
inline constexpr win::UINT QxPrinterNotifyMessage = 0x7FF0;

// SetupResultMessage's kinds (wParam).
enum class SetupResultKind : win::WPARAM { Complete = 1, RestartNeeded = 2, Error = 3, Cancelled = 4 };

} // namespace setupapp
