/*
 * Builds the installer's log lines and appends them to a text file in the Windows directory.
 * StartInstallLog moves the old log aside, reads whatever is still at the path to choose a free
 * section name, then writes the header and the date; the order matters, because the name depends
 * on how the move went. A CInstallLog holds only the path, so several objects can write to the
 * same log in turn, and each line goes through LogEntry. Ids become text through one table indexed
 * by id.
 */
#include "src/setup/engine/installlog.h"

#include "platform/kernel/files.h"
#include "platform/kernel/movefile.h"
#include "src/setup/engine/script.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <vector>

namespace setup {

namespace {

// The texts of ids 1100 to 1181, in order. 1109 is not used. 1110 to 1112 are the platform words of the OS line,
// indexed by the platform id (16-bit Windows, the 95 family, NT), so the first two read alike.
constexpr std::array<std::string_view, 82> kLogTexts = {
    "NKSTPLOG.TXT",
    "Install Log",
    "Install Date/Time",
    "Fatal Error",
    "Success",
    "False",
    "None",
    "Already Exist",
    "Inf not Found",
    "",
    "Windows ",
    "Windows ",
    "Windows NT ",
    " on PC98",
    " on DOS/V",
    "OS Information",
    "Logon User",
    "Base Directory",
    "Setup Options",
    "Installer Version",
    "INF Load",
    "SETUP32.DLL Load Error",
    "Specified Printers",
    "Use Control Panel",
    "Setup Message",
    "Selected Printers",
    "Ports Connected Printers",
    "Drivers Connected Printers",
    "Removed Driver Before Installed",
    "Removed Printers Before Installed",
    "Removed Access is Denyed",
    "Wait Modules Info",
    "Kicked Module",
    "Kicked Mode",
    "Master Copy Mode",
    "Install Source Path",
    "First Try:",
    "Second Try:",
    "Src File Path",
    "Dst File Path",
    "New Source Path",
    "Temp File Name",
    "File Copy Error",
    "File to be Renamed",
    "File to be Removed",
    "Loaded Module",
    "Ignored Module",
    "Shared Module",
    "CheckVerDLL",
    "Update DLL",
    "Printer Deletion by System",
    "Printer Deletion by Myself",
    "Install Monitor",
    "Install Port",
    "Install Printer Driver",
    "Install Printer",
    "Removed Printer Driver",
    "Removed Monitor",
    "Deleted File",
    "Deleted File Error",
    "Install Port Driver",
    "Restore Port Driver",
    "Create Shortcuts",
    "Use OLE2 Interface",
    "Use DDE Interface",
    "Shortcut Directory",
    "Create Startup Shortcuts",
    "Shortcut Name",
    "Shortcut Module",
    "Removed Shortcut",
    "Install Software",
    "Removed Software",
    "Install PrintProcessor",
    "Removed PrintProcessor",
    "Skipped",
    "Logical Source Disk Path",
    "Set Device Mode",
    "Removed Inf File",
    "Replaced Inf File",
    "Section Name of Inf",
    "EnterProcedure",
    "ExitProcedure",
};

// An id finds its text only by its distance from this number, so a text inserted or dropped in the
// middle of the table would shift every later id to the wrong text.
constexpr std::uint16_t kFirstLogText = 1100;

std::string textOf(const LogWord& word)
{
    if (const auto* id = std::get_if<LogText>(&word))
        return std::string(LogTextOf(*id));
    return std::string(std::get<std::string_view>(word));
}

// Upper case for the ASCII letters only, so that the bytes of double-byte names stay as they are.
std::string upperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

// OF_EXIST and OF_DELETE leave no file open, so neither this function nor deleteFile has a handle
// to close.
bool exists(const std::string& path)
{
    win::OFSTRUCT record{};
    return win::OpenFile(path.c_str(), &record, win::OF_EXIST) != win::HFILE_ERROR;
}

// Also false when there is no such file, which is why BackupPreviousLog asks exists first where a
// missing log must count as success.
bool deleteFile(const std::string& path)
{
    win::OFSTRUCT record{};
    return win::OpenFile(path.c_str(), &record, win::OF_DELETE) != win::HFILE_ERROR;
}

// Opens the log for appending, creating it when it is missing; never truncates a log that another holds open.
win::HFILE openForAppending(const std::string& path)
{
    constexpr win::UINT access = win::OF_READWRITE | win::OF_SHARE_DENY_WRITE;
    win::OFSTRUCT record{};
    win::HFILE file = win::OpenFile(path.c_str(), &record, access);
    // OF_CREATE empties a file that exists, so it is tried only after error 2; any other failure
    // goes back to the caller as HFILE_ERROR.
    if (file == win::HFILE_ERROR && record.nErrCode == 2 /* file not found */)
        file = win::OpenFile(path.c_str(), &record, access | win::OF_CREATE);
    return file;
}

std::optional<std::string> readWholeFile(const std::string& path)
{
    win::OFSTRUCT record{};
    const win::HFILE file = win::OpenFile(path.c_str(), &record, win::OF_READ | win::OF_SHARE_DENY_NONE);
    if (file == win::HFILE_ERROR)
        return std::nullopt;
    std::string text;
    std::array<char, 4096> piece;
    for (;;) {
        // Gives 0 at the end of the file and a negative value on an error; both end the loop, and
        // the text gathered so far is returned.
        const win::LONG got = win::_hread(file, piece.data(), win::LONG(piece.size()));
        if (got <= 0)
            break;
        text.append(piece.data(), std::size_t(got));
    }
    win::_lclose(file);
    return text;
}

} // namespace

std::string_view LogTextOf(LogText id)
{
    // For an id below 1100 the unsigned subtraction wraps round to a huge index, so the lower
    // bound is tested on the id itself. Id 1104 gives index 4, "Success"; 1109 gives an empty
    // text, just like an id outside the table.
    const auto index = std::size_t(id) - kFirstLogText;
    return std::uint16_t(id) >= kFirstLogText && index < kLogTexts.size() ? kLogTexts[index] : std::string_view{};
}

LocalDateTime GetLocalDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime points to storage that a later call may overwrite, so the fields are copied out at
    // once. Its years count from 1900 and its months from 0, hence the additions below.
    if (const std::tm* converted = std::localtime(&now))
        local = *converted;
    LocalDateTime time;
    time.year = std::uint16_t(local.tm_year + 1900);
    time.month = std::uint8_t(local.tm_mon + 1);
    time.dayOfWeek = std::uint8_t(local.tm_wday);
    time.day = std::uint8_t(local.tm_mday);
    time.hour = std::uint8_t(local.tm_hour);
    time.minute = std::uint8_t(local.tm_min);
    time.second = std::uint8_t(std::min(local.tm_sec, 59)); // DOS knows no leap second
    return time;
}

CInstallLog::CInstallLog(LogWord name)
{
    std::string fileName = textOf(name);
    if (fileName.empty())
        fileName = LogTextOf(LogText::FileName);
    char windows[260] = {};
    win::GetWindowsDirectory(windows, sizeof windows);
    path_ = upperAscii(CombinePath(windows, fileName));
}

bool CInstallLog::BackupPreviousLog(bool keep)
{
    if (!keep)
        return !exists(path_) || deleteFile(path_);
    const auto name = GetPathFileName(path_);
    const auto point = name.rfind('.');
    if (point == std::string_view::npos)
        return true;
    // Cuts the path at the point in its last part: for "C:\WINDOWS\NKSTPLOG.TXT" that is 23 - 12 +
    // 8 = 19 characters, "C:\WINDOWS\NKSTPLOG", before ".BAK" is added. Searching only the file
    // name keeps a point in a folder name from being taken for the extension.
    const std::string backup = path_.substr(0, path_.size() - name.size() + point) + ".BAK";
    // MoveFileEx without flags fails when the target exists, so the older backup has to go first.
    // The result is not needed: a missing backup is no error, and one that cannot be deleted makes
    // the move below fail.
    deleteFile(backup);
    if (!exists(path_))
        return true;
    return win::MoveFileEx(path_.c_str(), backup.c_str(), 0) != 0;
}

std::size_t CInstallLog::LogEntry(LogWord key, LogWord value)
{
    std::string line = textOf(key);
    if (const std::string valueText = textOf(value); !valueText.empty())
        line += "=" + valueText;
    const win::HFILE file = openForAppending(path_);
    if (file == win::HFILE_ERROR)
        return 0;
    // The file opens with its position at the start; without this seek to the end the new line
    // would overwrite the first ones.
    win::_llseek(file, 0, 2);
    const win::LONG written = line.empty() ? 0 : win::_hwrite(file, line.data(), win::LONG(line.size()));
    win::_hwrite(file, "\r\n", 2);
    win::_lclose(file);
    // Key "Install Port" with value "LPT1:" returns 18, the line end not counted. An empty key and
    // value still write a line end but return 0, the same as a failed open.
    return written > 0 ? std::size_t(written) : 0;
}

std::size_t CInstallLog::LogNumber(LogWord key, std::uint32_t number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(number));
    return LogEntry(key, std::string_view(text));
}

void MakeUniqueLogSection(std::string& name, const CInstallLog& log)
{
    const auto bytes = readWholeFile(log.path());
    if (!bytes)
        return;
    const auto text = LoadScriptText(*bytes, false);
    if (!text)
        return;
    SectionList sections;
    LoadScriptSections(*text, sections);
    // Each try starts again from the unnumbered name, so a log holding "Install Log" and "Install
    // Log 1" leads to "Install Log 2" and not to "Install Log 1 2". A log that cannot be read
    // leaves the name as it was.
    const std::string base = name;
    for (unsigned number = 1; FindLoadedSection(name, sections); ++number)
        name = base + " " + std::to_string(number);
}

void StartInstallLog(const LocalDateTime& now)
{
    CInstallLog log(LogText::FileName);
    // The result can be ignored: if the move fails, the old sections are still in the file and
    // MakeUniqueLogSection numbers the new one, so the run is appended under "[Install Log 1]",
    // for example.
    log.BackupPreviousLog(true);
    std::string section(LogTextOf(LogText::SectionName));
    MakeUniqueLogSection(section, log);
    const std::string header = "[" + section + "]";
    log.LogEntry(std::string_view(header));
    char date[64];
    std::snprintf(date, sizeof date, "%u-%u-%u %02d:%02d:%02d", unsigned(now.year), unsigned(now.month),
                  unsigned(now.day), int(now.hour), int(now.minute), int(now.second));
    log.LogEntry(LogText::InstallDateTime, std::string_view(date));
}

} // namespace setup
