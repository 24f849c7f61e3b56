// The spool manager's own strings: its file names, the sections and keys of jobdesk.ini, and the names it reads from
// win.ini and the environment. The program's string table is built from the same list, so the ids below are also the
// resource ids.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace jobdesk {

enum class OwnString : std::uint16_t {
    ResourceLibrary = 1000,
    JournalWriter = 1001,
    Despooler = 1002,
    ProfileFile = 1003,
    WinIniDevices = 1004,
    WinIniWindows = 1005,
    WinIniDevice = 1006,
    SpoolingExtension = 1007,
    JournalExtension = 1008,
    HelpFile = 1009,

    SetupSection = 1100,
    ShowKey = 1101,
    DefaultDirKey = 1102,
    WindowStateKey = 1103,
    WindowFontKey = 1104,
    UpdateTimerKey = 1106,
    RemoteTimerKey = 1107,
    DevicesSection = 1110,
    DriversSection = 1111,
    PortsSection = 1112,
    SpoolDirKey = 1120,
    RemoteDirKey = 1121,
    StatusKey = 1122,
    DespoolRemoteKey = 1123,
    Jobs1Key = 1124,
    Jobs2Key = 1125,
    Jobs3Key = 1126,
    Jobs4Key = 1127,

    TempVariable = 1200,

    IntlSection = 1300,
    TimeModeKey = 1301,
    TimeSeparatorKey = 1302,
    MorningKey = 1303,
    AfternoonKey = 1304,
    HourZeroKey = 1305,
    ShortDateKey = 1306,
};

struct OwnStringText {
    OwnString id;
    std::string_view text;
};

// Every own string with its text, in id order.
std::span<const OwnStringText> ownStrings();
// The text of one own string; empty for an id the table does not hold.
std::string_view ownString(OwnString id);

} // namespace jobdesk
