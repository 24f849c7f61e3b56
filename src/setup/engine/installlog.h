// The install log: a text file in the Windows directory that every run of the installer rewrites, one line per event,
// so that a support person can follow an installation afterwards.
//
// The file reads like a profile file: a run starts with its own section, "[Install Log]" (numbered when the file
// still holds one of that name), and the date line; each event is "key=value", or only the key when there is no
// value. The log of the previous run is kept beside it with the extension ".BAK". The file is opened for each line and
// closed again, so a crash loses nothing that was logged; a line that cannot be written is lost silently.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace setup {

// The installer's string ids of the log's names, keys and values.
enum class LogText : std::uint16_t {
    FileName = 1100,
    SectionName = 1101,
    InstallDateTime = 1102,
    FatalError = 1103,
    Success = 1104,
    False = 1105,
    None = 1106,
    AlreadyExist = 1107,
    InfNotFound = 1108,
    Windows = 1110,
    Windows95 = 1111,
    WindowsNt = 1112,
    OnPc98 = 1113,
    OnDosV = 1114,
    OsInformation = 1115,
    LogonUser = 1116,
    BaseDirectory = 1117,
    SetupOptions = 1118,
    InstallerVersion = 1119,
    InfLoad = 1120,
    Setup32LoadError = 1121,
    SpecifiedPrinters = 1122,
    UseControlPanel = 1123,
    SetupMessage = 1124,
    SelectedPrinters = 1125,
    PortsConnectedPrinters = 1126,
    DriversConnectedPrinters = 1127,
    RemovedDriverBeforeInstalled = 1128,
    RemovedPrintersBeforeInstalled = 1129,
    RemovedAccessDenied = 1130,
    WaitModulesInfo = 1131,
    KickedModule = 1132,
    KickedMode = 1133,
    MasterCopyMode = 1134,
    InstallSourcePath = 1135,
    FirstTry = 1136,
    SecondTry = 1137,
    SourceFilePath = 1138,
    DestinationFilePath = 1139,
    NewSourcePath = 1140,
    TempFileName = 1141,
    FileCopyError = 1142,
    FileToBeRenamed = 1143,
    FileToBeRemoved = 1144,
    LoadedModule = 1145,
    IgnoredModule = 1146,
    SharedModule = 1147,
    CheckVerDll = 1148,
    UpdateDll = 1149,
    PrinterDeletionBySystem = 1150,
    PrinterDeletionByMyself = 1151,
    InstallMonitor = 1152,
    InstallPort = 1153,
    InstallPrinterDriver = 1154,
    InstallPrinter = 1155,
    RemovedPrinterDriver = 1156,
    RemovedMonitor = 1157,
    DeletedFile = 1158,
    DeletedFileError = 1159,
    InstallPortDriver = 1160,
    RestorePortDriver = 1161,
    CreateShortcuts = 1162,
    UseOle2Interface = 1163,
    UseDdeInterface = 1164,
    ShortcutDirectory = 1165,
    CreateStartupShortcuts = 1166,
    ShortcutName = 1167,
    ShortcutModule = 1168,
    RemovedShortcut = 1169,
    InstallSoftware = 1170,
    RemovedSoftware = 1171,
    InstallPrintProcessor = 1172,
    RemovedPrintProcessor = 1173,
    Skipped = 1174,
    LogicalSourceDiskPath = 1175,
    SetDeviceMode = 1176,
    RemovedInfFile = 1177,
    ReplacedInfFile = 1178,
    SectionNameOfInf = 1179,
    EnterProcedure = 1180,
    ExitProcedure = 1181,
};

// The text of an id, as the installer's string table holds it; empty for an id outside the table.
std::string_view LogTextOf(LogText id);

// A key or value of a log line: a string id of the installer or a literal text.
using LogWord = std::variant<LogText, std::string_view>;

// The local date and time, as DOS gives it.
struct LocalDateTime {
    std::uint16_t year = 1980;
    std::uint8_t month = 1;
    std::uint8_t dayOfWeek = 0; // 0 Sunday
    std::uint8_t day = 1;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t hundredths = 0;
};

LocalDateTime GetLocalDateTime();

class CInstallLog {
public:
    // The log of that name in the Windows directory; an empty name gives the default one.
    explicit CInstallLog(LogWord name = LogText::FileName);

    const std::string& path() const { return path_; }

    // Keeping: the previous log becomes the ".BAK" file (an older one is replaced); false only when it could not be
    // moved; a log path without an extension has no such name and is left alone. Not keeping: the previous log is
    // deleted; false when that failed.
    bool BackupPreviousLog(bool keep);

    // Appends one line: the key, then "=" and the value when there is one; the bytes written before the line end.
    std::size_t LogEntry(LogWord key, LogWord value = std::string_view{});
    std::size_t LogNumber(LogWord key, std::uint32_t number);

private:
    std::string path_;
};

// The section name for a new run: the name itself, or the name, a blank and the first number 1, 2, ... that the log
// does not hold yet.
void MakeUniqueLogSection(std::string& name, const CInstallLog& log);

// Opens a run's part of the log: the previous log moves to the ".BAK" file, then the run's section header and the
// date line are written.
void StartInstallLog(const LocalDateTime& now);

} // namespace setup
