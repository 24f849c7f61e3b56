// resbank's resources for the despooler: the texts, dialogs and pictures of its status window, its error boxes and
// its start-up errors.
#pragma once

#include "platform/win/types.h"

namespace resbank::despooler {

// ---- Strings ----
inline constexpr win::WORD IDS_CAPTION = 15000;    // the status window's caption when the driver gives none
inline constexpr win::WORD IDS_COUNTER = 15001;    // "%u of %u": index and count (19 characters at most)
inline constexpr win::WORD IDS_PAGE_LABEL = 15104; // labels of the counters and the time, in job mode
inline constexpr win::WORD IDS_COPY_LABEL = 15105;
inline constexpr win::WORD IDS_TIME_LABEL = 15108;
inline constexpr win::WORD IDS_IDLE = 15114;     // in place of the device name while no job runs
inline constexpr win::WORD IDS_STOPPING = 15201; // status texts
inline constexpr win::WORD IDS_PAUSED = 15202;
inline constexpr win::WORD IDS_CHANNEL_FIRST = 15203;   // channel errors 1 to 7
inline constexpr win::WORD IDS_CHANNEL_OFFLINE = 15210; // channel errors 9 to 15 from here
inline constexpr win::WORD IDS_CHANNEL_NETWORK = 15217; // 16 to 18
inline constexpr win::WORD IDS_CHANNEL_SPOOLER = 15218; // 19
inline constexpr win::WORD IDS_CHANNEL_OTHER = 15219;   // 8, and every code above 20
inline constexpr win::WORD IDS_ERROR_CAPTION = 16000;
inline constexpr win::WORD IDS_STEP_OPEN = 16001; // the failing step, joined directly to the error text
inline constexpr win::WORD IDS_STEP_PAGE = 16002;
inline constexpr win::WORD IDS_STEP_BAND = 16003;
inline constexpr win::WORD IDS_STEP_RECORD = 16004;
inline constexpr win::WORD IDS_ERROR_BASE = 17000; // plus the despooler's error code
inline constexpr win::WORD IDS_NO_CLASS = 18000;
inline constexpr win::WORD IDS_NO_WINDOW = 18001;
inline constexpr win::WORD IDS_NO_PORT_OR_DEVICE = 18003;
inline constexpr win::WORD IDS_NO_DRIVER_ENTRY = 18004; // two %s: the device, then the port
inline constexpr win::WORD IDS_DRIVER_NOT_LOADED = 18005;
inline constexpr win::WORD IDS_DRIVER_UNFIT = 18006;

// ---- Dialogs and their controls ----
inline constexpr win::WORD IDD_STATUS = 15100; // of the window class "drainer"
inline constexpr win::WORD IDD_ABOUT = 15200;
inline constexpr win::WORD IDD_OPTIONS = 15300;
inline constexpr win::WORD IDD_CONFIRM = 15400;

inline constexpr win::WORD IDC_ABOUT = 0;
inline constexpr win::WORD IDC_HELP = 1;
inline constexpr win::WORD IDC_CANCEL = 2;
inline constexpr win::WORD IDC_DEVICE = 15000;
inline constexpr win::WORD IDC_OUTPUT = 15001;
inline constexpr win::WORD IDC_STATUS = 15002;
inline constexpr win::WORD IDC_PAGES = 15003;
inline constexpr win::WORD IDC_COPIES = 15004;
inline constexpr win::WORD IDC_TIME = 15006;
inline constexpr win::WORD IDC_PAUSE = 15007; // a bitmap button of the control library
inline constexpr win::WORD IDC_OPTIONS = 15008;
inline constexpr win::WORD IDC_PICTURE = 15009;
inline constexpr win::WORD IDC_PROGRESS = 15010;
inline constexpr win::WORD IDC_VERSIONS = 15011;
inline constexpr win::WORD IDC_PAGE_LABEL = 15012;
inline constexpr win::WORD IDC_COPY_LABEL = 15013;
inline constexpr win::WORD IDC_TIME_LABEL = 15014;
inline constexpr win::WORD IDC_REPRINT_PAGE = 15301;
inline constexpr win::WORD IDC_RESTART = 15302;
inline constexpr win::WORD IDC_STOP_AND_HOLD = 15303;
inline constexpr win::WORD IDC_YES = 15600;
inline constexpr win::WORD IDC_ICON = 15601;
inline constexpr win::WORD IDC_MESSAGE = 15602;

// ---- Bitmaps ----
inline constexpr win::WORD IDB_PRINTER = 15000;        // when the driver gives no picture
inline constexpr win::WORD IDB_PAUSED_OVERLAY = 15001; // drawn over the picture; pure magenta shows through
inline constexpr win::WORD IDB_ALERT_OVERLAY = 15002;
// The pause button's pictures, by name: "PLAY1", "PLAY2", "PLAY4" (normal, pressed, disabled) while paused, and the
// same of "PAUSE" while printing.
inline constexpr const char* kPlayFamily = "PLAY0";
inline constexpr const char* kPauseFamily = "PAUSE0";

} // namespace resbank::despooler
