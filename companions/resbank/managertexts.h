// The spool manager's resources in resbank.dll: its menu, its dialogs with their controls, and its texts.
#pragma once

#include "platform/win/types.h"

namespace resbank::manager {

// Texts.
enum Text : win::WORD {
    IDS_3D_SECTION = 5, // win.ini section and key of the 3-D look setting
    IDS_3D_KEY = 6,

    IDS_CAPTION = 10000,
    IDS_COLUMN_NAME = 10001,
    IDS_COLUMN_STATUS = 10002,
    IDS_COLUMN_PAGES = 10003,
    IDS_COLUMN_TIME = 10004,
    IDS_QUEUE_LINE = 10005, // device, port
    IDS_NAMELESS_DOCUMENT = 10006,
    IDS_PICK_DEFAULT_DIR = 10007,
    IDS_PICK_SPOOL_DIR = 10008,
    IDS_PICK_REMOTE_DIR = 10009,
    IDS_DEFAULT_FONT = 10010, // the list font as jobdesk.ini keeps it

    IDS_QUEUE_READY = 10030, // + the queue status
    IDS_QUEUE_PRINTING = 10031,
    IDS_QUEUE_PAUSED = 10032,
    IDS_QUEUE_REMOTE = 10033,

    IDS_JOB_SPOOLING = 10040, // pages so far
    IDS_JOB_WAITING = 10041,
    IDS_JOB_HELD = 10043,
    IDS_ONE_PAGE = 10050,     // pages, KB
    IDS_PAGES = 10051,        // pages, KB
    IDS_JOB_PRINTING = 10052, // the page being printed

    IDS_ASK_KEEP_JOBS = 10070,
    IDS_ASK_DELETE_JOB = 10071,
    IDS_ASK_STOP_JOB = 10072,

    IDS_NO_JOURNAL_WRITER = 12001,
    IDS_NO_JOB_DIALOG = 12002,
    IDS_NO_MEMORY = 12003,
    IDS_NO_WORK_BUFFER = 12004,
    IDS_DESPOOLER_NOT_FOUND = 12005,
    IDS_DESPOOLER_REFUSED = 12006,
    IDS_DESPOOLER_NO_MEMORY = 12007,
    IDS_DESPOOLER_FAILED = 12008,
    IDS_NO_TIMER = 12009,
    IDS_APPLICATION_GONE = 12100,
    IDS_DESPOOLER_GONE = 12101,
};

// The menu and its commands.
inline constexpr win::WORD IDM_MAIN = 13000;
inline constexpr int kJobMenuPosition = 1;
enum Command : win::WORD {
    IDM_PAUSE_QUEUE = 13001,
    IDM_SETUP_QUEUE = 13002,
    IDM_EXIT = 13003,
    IDM_HOLD_JOB = 13004,
    IDM_KEEP_JOB = 13005,
    IDM_DELETE_JOB = 13006,
    IDM_STOP_JOB = 13007,
    IDM_JOB_SETTINGS = 13008,
    IDM_SHOW_STATUS = 13009,
    IDM_SHOW_PAGES = 13010,
    IDM_SHOW_TIME = 13011,
    IDM_SHOW_DESPOOLERS = 13012,
    IDM_DEFAULT_DIR = 13013,
    IDM_TIMERS = 13014,
    IDM_FONT = 13015,
    IDM_ABOUT = 13016,
    IDM_HELP = 13017,
};

// Dialogs and their controls.
enum Dialog : win::WORD {
    IDD_QUEUE_SETUP = 10100, // the frame; its pages follow
    IDD_QUEUE_SPOOLING = 10000,
    IDD_QUEUE_REMOTE = 10001,
    IDD_JOB_SETTINGS = 10200,
    IDD_ABOUT = 10300,
    IDD_PICK_DIRECTORY = 10400,
    IDD_FONT = 10500,
    IDD_TIMERS = 10600,
};

enum QueueSetupControl : win::WORD {
    IDC_PRINT_LOCALLY = 10101,
    IDC_SPOOL_REMOTELY = 10102,
    IDC_SPOOL_DIR = 10103,
    IDC_DESPOOL_REMOTE = 10104,
    IDC_REMOTE_DIR = 10105,
    IDC_THROUGH_SPOOLER = 10106,
    IDC_BROWSE_SPOOL_DIR = 10107,
    IDC_QUEUE_HELP = 10108,
    IDC_BROWSE_REMOTE_DIR = 10210,
};

enum JobSettingsControl : win::WORD {
    IDC_JOB_PATH = 10201,
    IDC_JOB_SIZE = 10202,
    IDC_JOB_TIME = 10203,
    IDC_JOB_STATUS = 10204,
    IDC_JOB_HELD = 10206,
    IDC_JOB_KEEP = 10207,
    IDC_JOB_DELETE = 10208,
    IDC_JOB_STOP = 10209,
};

enum TimerControl : win::WORD {
    IDC_TIMER_HELP = 10601,
    IDC_UPDATE_PERIOD = 10602,
    IDC_REMOTE_PERIOD = 10603,
    IDC_VERSION_TEXT = 10604, // in the About box
};

} // namespace resbank::manager
