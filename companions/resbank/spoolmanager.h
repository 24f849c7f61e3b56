// resbank's resources for the spool manager: its menu, texts and dialogs. The texts that take values are formats
// for wsprintf; each says what it takes.
#pragma once

#include "platform/win/types.h"

namespace resbank::spoolmanager {

// ---- Strings ----
inline constexpr win::WORD IDS_LOOK_SECTION = 5; // the win.ini section and key of the 3-D look
inline constexpr win::WORD IDS_LOOK_KEY = 6;
inline constexpr win::WORD IDS_CAPTION = 10000;
inline constexpr win::WORD IDS_COLUMN_NAME = 10001;
inline constexpr win::WORD IDS_COLUMN_STATUS = 10002;
inline constexpr win::WORD IDS_COLUMN_PAGES = 10003;
inline constexpr win::WORD IDS_COLUMN_TIME = 10004;
inline constexpr win::WORD IDS_QUEUE_LINE = 10005;   // "%s on %s": device, port
inline constexpr win::WORD IDS_UNTITLED = 10006;     // a job without a document name
inline constexpr win::WORD IDS_PICK_DEFAULT = 10007; // titles of the directory pickers
inline constexpr win::WORD IDS_PICK_SPOOL = 10008;
inline constexpr win::WORD IDS_PICK_REMOTE = 10009;
inline constexpr win::WORD IDS_LIST_FONT = 10010; // the list font: a LOGFONT in 100 hexadecimal digits
inline constexpr win::WORD IDS_QUEUE_READY = 10030;
inline constexpr win::WORD IDS_QUEUE_PRINTING = 10031;
inline constexpr win::WORD IDS_QUEUE_PAUSED = 10032;
inline constexpr win::WORD IDS_QUEUE_REMOTE = 10033;
inline constexpr win::WORD IDS_JOB_SPOOLING = 10040; // %u: pages so far
inline constexpr win::WORD IDS_JOB_WAITING = 10041;
inline constexpr win::WORD IDS_JOB_HELD = 10043;
inline constexpr win::WORD IDS_SIZE_ONE_PAGE = 10050; // %u: the page count, %lu: the size in KB
inline constexpr win::WORD IDS_SIZE_PAGES = 10051;
inline constexpr win::WORD IDS_JOB_PRINTING = 10052; // %u: the page being printed
inline constexpr win::WORD IDS_ASK_KEEP_JOBS = 10070;
inline constexpr win::WORD IDS_ASK_DELETE_JOB = 10071;
inline constexpr win::WORD IDS_ASK_STOP_JOB = 10072;
inline constexpr win::WORD IDS_NO_JOURNAL_WRITER = 12001;
inline constexpr win::WORD IDS_NO_JOB_DIALOG = 12002;
inline constexpr win::WORD IDS_NO_MEMORY = 12003;
inline constexpr win::WORD IDS_NO_WORK_BUFFER = 12004;
inline constexpr win::WORD IDS_DESPOOLER_MISSING = 12005;
inline constexpr win::WORD IDS_DESPOOLER_REFUSED = 12006;
inline constexpr win::WORD IDS_DESPOOLER_NO_MEMORY = 12007;
inline constexpr win::WORD IDS_DESPOOLER_FAILED = 12008;
inline constexpr win::WORD IDS_NO_TIMER = 12009;
inline constexpr win::WORD IDS_WRITER_GONE = 12100; // after the document name and a line feed
inline constexpr win::WORD IDS_DESPOOLER_GONE = 12101;

// ---- Menu ----
inline constexpr win::WORD IDM_MAIN = 13000; // its second item (position 1) is the job menu
enum Command : win::WORD {
    CMD_PAUSE_QUEUE = 13001,
    CMD_QUEUE_SETUP = 13002,
    CMD_EXIT = 13003,
    CMD_HOLD_JOB = 13004,
    CMD_KEEP_JOB = 13005,
    CMD_DELETE_JOB = 13006,
    CMD_STOP_JOB = 13007,
    CMD_JOB_SETTINGS = 13008,
    CMD_SHOW_STATUS = 13009,
    CMD_SHOW_PAGES = 13010,
    CMD_SHOW_TIME = 13011,
    CMD_SHOW_DESPOOLERS = 13012,
    CMD_DEFAULT_DIRECTORY = 13013,
    CMD_TIMERS = 13014,
    CMD_FONT = 13015,
    CMD_ABOUT = 13016,
    CMD_HELP = 13017,
};

// ---- Dialogs and their controls ----
inline constexpr win::WORD IDD_QUEUE = 10100; // run alone by the control library's dialog runner
inline constexpr win::WORD IDD_JOB = 10200;
inline constexpr win::WORD IDD_ABOUT = 10300;
inline constexpr win::WORD IDD_DIRECTORY = 10400; // the common open-file dialog's controls
inline constexpr win::WORD IDD_FONT = 10500;      // the common font dialog's controls
inline constexpr win::WORD IDD_TIMERS = 10600;

inline constexpr win::WORD IDC_PRINT_LOCALLY = 10101;
inline constexpr win::WORD IDC_SPOOL_REMOTE = 10102;
inline constexpr win::WORD IDC_SPOOL_DIRECTORY = 10103;
inline constexpr win::WORD IDC_DESPOOL_REMOTE = 10104;
inline constexpr win::WORD IDC_REMOTE_DIRECTORY = 10105;
inline constexpr win::WORD IDC_PORT_SPOOLER = 10106;
inline constexpr win::WORD IDC_BROWSE_SPOOL = 10107;
inline constexpr win::WORD IDC_QUEUE_HELP = 10108;
inline constexpr win::WORD IDC_BROWSE_REMOTE = 10210;
inline constexpr win::WORD IDC_JOB_PATH = 10201;
inline constexpr win::WORD IDC_JOB_SIZE = 10202;
inline constexpr win::WORD IDC_JOB_TIME = 10203;
inline constexpr win::WORD IDC_JOB_STATUS = 10204;
inline constexpr win::WORD IDC_JOB_HELD = 10206;
inline constexpr win::WORD IDC_JOB_KEEP = 10207;
inline constexpr win::WORD IDC_JOB_DELETE = 10208;
inline constexpr win::WORD IDC_JOB_STOP = 10209;
inline constexpr win::WORD IDC_TIMERS_HELP = 10601;
inline constexpr win::WORD IDC_UPDATE_PERIOD = 10602; // numeric fields of the control library, in seconds
inline constexpr win::WORD IDC_REMOTE_PERIOD = 10603;
inline constexpr win::WORD IDC_VERSIONS = 10604;

} // namespace resbank::spoolmanager
