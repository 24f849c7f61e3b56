#include "src/setup/engine/shelllinks.h"

#include "platform/kernel/kernel32.h"
#include "platform/shell/shell.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/setupfiles.h"
#include "src/setup/engine/spooler.h"
#include "src/setup/engine/utilities.h"

#include <algorithm>

namespace setup {

namespace {

const CopyFileRecord* queuedFile(const CopyList& list, std::string_view file, std::string_view owner)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const CopyFileRecord& record) {
        return EqualNoCase(record.installedName(), GetPathFileName(file)) && EqualNoCase(record.owner, owner);
    });
    return found == list.end() ? nullptr : &*found;
}

std::optional<std::string> specialFolder(int number)
{
    std::string path;
    if (!win::SHGetSpecialFolderPath(number, path))
        return std::nullopt;
    return path;
}

} // namespace

// A new Start menu folder is shown in Explorer, unless the script says no or (on Windows 98 and later) the run is
// unattended. True when the folder needs no more preparing.
bool CShellLinkBuilder::showFolder(const std::string& folder) const
{
    if (context_.options & OptionNoPopup)
        return true;
    if ((GetWindowsVersionFlags() & WindowsNinetyEight) &&
        (context_.options & (OptionUnattended | OptionFromInstalledDriver)))
        return true;
    constexpr win::INT kShowNormal = 1;
    return win::ShellExecuteA(0, nullptr, "explorer.exe", folder.c_str(), folder.c_str(), kShowNormal) > 32;
}

bool WriteShellLinkFile(std::string_view target, std::string_view folder, std::string_view title,
                        std::string_view description, std::string_view iconFile, int iconNumber, int showCommand)
{
    win::ShellLink link;
    // A switch is looked for only behind the directory part, so that a directory such as C:\A -B stays whole.
    const auto lastBackslash = target.rfind('\\');
    const std::size_t fileStart = lastBackslash == std::string_view::npos ? 0 : lastBackslash + 1;
    std::size_t switchAt = std::string_view::npos;
    for (std::size_t at = std::max<std::size_t>(fileStart, 1); at < target.size(); ++at)
        if ((target[at] == '-' || target[at] == '/') && target[at - 1] == ' ') {
            switchAt = at;
            break;
        }
    std::string path(target.substr(0, switchAt));
    if (switchAt != std::string_view::npos) {
        link.arguments = std::string(target.substr(switchAt));
        while (!path.empty() && path.back() == ' ')
            path.pop_back();
    }
    link.path = path;
    link.description = description;
    link.workingDirectory = path;
    StripLastPathComponent(link.workingDirectory);
    link.showCommand = showCommand;
    if (!iconFile.empty()) {
        link.iconLocation = iconFile;
        link.iconIndex = iconNumber;
    }
    const std::string linkFile = CombinePath(folder, std::string(title) + ".lnk");
    CInstallLog log;
    log.LogEntry(LogText::ShortcutName, linkFile);
    log.LogEntry(LogText::ShortcutModule, path);
    return link.save(linkFile);
}

bool CShellLinkBuilder::chooseRoad()
{
    if (road_ != Road::None)
        return true;
    if (specialFolder(win::CSIDL_PROGRAMS)) {
        road_ = Road::ShellLinks;
        return true;
    }
    progman_ = std::make_unique<CProgmanClient>();
    if (!progman_->StartDdeClient()) {
        progman_.reset();
        return false;
    }
    road_ = Road::ProgramManager;
    return true;
}

void CShellLinkBuilder::endRoad()
{
    if (progman_) {
        progman_->CloseProgmanConversation();
        progman_->EndDdeClient();
        progman_.reset();
    }
    road_ = Road::None;
}

std::vector<std::string> CShellLinkBuilder::GetProgramGroupSections(std::string_view name) const
{
    const std::string base(name);
    const std::string machine(GetMachineSuffix(context_.machineType));
    std::vector<std::string> names{base};
    const auto pair = [&](std::string_view suffix) {
        names.push_back(base + "." + std::string(suffix));
        names.push_back(base + "." + std::string(suffix) + "." + machine);
    };
    win::OSVERSIONINFO version;
    std::string suffix;
    if (!win::GetVersionEx(&version)) {
        suffix = "win31";
    } else if (version.dwPlatformId == win::VER_PLATFORM_WIN32_WINDOWS) {
        if (context_.scriptVersion >= 0x500) {
            pair("win4x");
            suffix = version.dwMinorVersion >= 10 ? "win41" : "win40";
        } else {
            suffix = "win40";
        }
    } else if (version.dwPlatformId == win::VER_PLATFORM_WIN32_NT) {
        pair("winnt");
        if (version.dwMajorVersion >= 4) {
            pair("winnt40");
            if (version.dwMajorVersion == 4)
                suffix = "winnt40_strictly";
        } else if (version.dwMajorVersion == 3) {
            suffix = version.dwMinorVersion > 50 ? "winnt351" : version.dwMinorVersion == 50 ? "winnt350" : "";
        }
    }
    if (!suffix.empty())
        pair(suffix);
    return names;
}

SetupResultId CShellLinkBuilder::CreateProgramGroups(std::string_view model, std::string_view, const CopyList& list)
{
    const std::string driverDirectory = CSpoolerComponent(context_).QueryDriverDirectory();
    for (const auto& name : GetProgramGroupSections("progman")) {
        const auto* section = FindLoadedSection(name, context_.scriptSections);
        if (!section || !EqualNoCase(section->name, name))
            continue;
        for (const auto& line : section->lines) {
            const std::string filter = FieldOf(line, 0);
            if (filter.empty() || EqualNoCase(filter, model))
                createShellItem(line, driverDirectory, list);
        }
    }
    endRoad();
    return SetupResultId::Complete;
}

int CShellLinkBuilder::createShellItem(std::string_view line, std::string_view driverDirectory, const CopyList& list)
{
    const std::string folderField = FieldOf(line, 1);
    const std::string folderName = FieldOf(folderField, 1);
    const std::string number = FieldOf(folderField, 2);
    int made = 0;
    bool logged = false;
    bool prepared = false;
    std::string folder;
    for (int k = 0;; ++k) {
        const std::string file = FieldOf(line, 4 + 6 * k);
        if (file.empty())
            break;
        const auto* record = queuedFile(list, file, FieldOf(line, 3 + 6 * k));
        if (!record)
            continue;
        if (!chooseRoad())
            return made;
        if (!logged) {
            CInstallLog().LogEntry(LogText::CreateShortcuts,
                                   road_ == Road::ShellLinks ? LogText::UseOle2Interface : LogText::UseDdeInterface);
            logged = true;
        }
        const std::string directory =
            record->owner.empty() ? std::string(driverDirectory) : record->destinationDirectory;
        const std::string target = CombinePath(directory, record->installedName());
        std::string title = FieldOf(line, 5 + 6 * k);
        if (title.empty())
            title = std::string(GetPathFileName(target));
        const std::string icon = FieldOf(line, 7 + 6 * k);
        const int iconNumber = ParseScriptNumber(FieldOf(line, 8 + 6 * k));
        if (road_ == Road::ShellLinks) {
            if (!prepared) {
                const auto special = specialFolder(number.empty() ? win::CSIDL_PROGRAMS : ParseScriptNumber(number));
                if (!special)
                    return made;
                folder = CombinePath(*special, folderName);
                win::CreateDirectoryA(folder.c_str());
                prepared = showFolder(folder);
                CInstallLog().LogEntry(LogText::ShortcutDirectory, folder);
            }
            if (WriteShellLinkFile(target, folder, title, FieldOf(line, 6 + 6 * k), icon, iconNumber, 5))
                ++made;
            continue;
        }
        // Program Manager: the group is opened once for the line; the icon number is sent as it always was, 666 up.
        if (!prepared)
            prepared = progman_->OpenProgmanGroup(folderName + "," + FieldOf(line, 2));
        progman_->DeleteProgmanItem(title);
        if (progman_->AddProgmanItem(title, target, icon, iconNumber + 666))
            ++made;
    }
    return made;
}

bool CShellLinkBuilder::CreateStartupItems(std::string_view owner, const CopyList& list)
{
    const auto* section = FindLoadedSection("startup", context_.scriptSections);
    if (!section)
        return false;
    std::optional<std::string> startup;
    bool worked = false;
    for (const auto& line : section->lines) {
        const std::string file = FieldOf(line, 0);
        const std::string lineOwner = FieldOf(line, 1);
        if (file.empty() || !EqualNoCase(lineOwner, owner))
            continue;
        const auto* record = queuedFile(list, file, lineOwner);
        if (!record)
            continue;
        if (!worked) {
            if (!chooseRoad())
                return false;
            if (road_ == Road::ShellLinks) {
                startup = specialFolder(win::CSIDL_STARTUP);
            } else if (!progman_->OpenProgmanGroup(std::nullopt) ||
                       !progman_->ShowProgmanGroup(BuiltInMessageText(516))) {
                endRoad();
                return false;
            }
            CInstallLog().LogEntry(LogText::CreateStartupShortcuts,
                                   road_ == Road::ShellLinks ? LogText::UseOle2Interface : LogText::UseDdeInterface);
            worked = true;
        }
        const std::string target = CombinePath(record->destinationDirectory, file);
        std::string title = FieldOf(line, 2);
        if (title.empty())
            title = std::string(GetPathFileName(target));
        const std::string show = FieldOf(line, 6);
        const int iconNumber = ParseScriptNumber(FieldOf(line, 5));
        if (road_ == Road::ShellLinks && startup) {
            WriteShellLinkFile(target, *startup, title, FieldOf(line, 3), FieldOf(line, 4), iconNumber,
                               show.empty() ? 4 : ParseScriptNumber(show));
        } else if (road_ == Road::ProgramManager) {
            progman_->DeleteProgmanItem(title);
            progman_->AddProgmanItem(title, target, FieldOf(line, 4), iconNumber + 666);
        }
    }
    endRoad();
    return worked;
}

SetupResultId CShellLinkBuilder::RemoveShellLinks(const std::vector<std::string>& removedFiles)
{
    if (removedFiles.empty() || IsWindows31(GetWindowsVersionFlags()))
        return SetupResultId::RemovalComplete;
    std::vector<int> folders{win::CSIDL_DESKTOPDIRECTORY, win::CSIDL_STARTMENU};
    if (IsWindowsNt(GetWindowsVersionFlags()))
        folders.push_back(win::CSIDL_COMMON_STARTMENU);
    for (const int number : folders)
        if (const auto folder = specialFolder(number))
            removeShortcuts(*folder, removedFiles);
    return SetupResultId::RemovalComplete;
}

int CShellLinkBuilder::removeShortcuts(const std::string& folder, const std::vector<std::string>& removedFiles)
{
    int removed = 0;
    std::vector<win::FindData> entries;
    win::FindData found;
    const std::string pattern = CombinePath(folder, "*.*");
    const auto search = win::FindFirstFileA(pattern.c_str(), &found);
    if (search == win::INVALID_FIND_HANDLE)
        return 0;
    do
        entries.push_back(found);
    while (win::FindNextFileA(search, &found));
    win::FindClose(search);
    for (const auto& entry : entries) {
        const std::string path = CombinePath(folder, entry.name);
        if (entry.attributes & win::FILE_ATTRIBUTE_DIRECTORY) {
            if (entry.name != "." && entry.name != "..")
                removed += removeShortcuts(path, removedFiles);
            continue;
        }
        const auto link = win::ShellLink::load(path);
        if (!link)
            continue;
        const bool targetGone = std::any_of(removedFiles.begin(), removedFiles.end(),
                                            [&](const std::string& file) { return EqualNoCase(file, link->path); });
        if (targetGone && win::DeleteFileA(path.c_str())) {
            ++removed;
            CInstallLog().LogEntry(LogText::RemovedShortcut, path);
        }
    }
    if (removed != 0 && !isSpecialShellFolder(folder)) {
        if (DeleteDirectoryTree(folder, false))
            CInstallLog().LogEntry(LogText::ShortcutDirectory, folder);
        else
            CInstallLog().LogNumber(LogText::ShortcutDirectory, win::GetLastError());
    }
    return removed;
}

bool CShellLinkBuilder::isSpecialShellFolder(std::string_view path) const
{
    std::vector<int> numbers{win::CSIDL_DESKTOPDIRECTORY, win::CSIDL_STARTMENU, win::CSIDL_PROGRAMS,
                             win::CSIDL_STARTUP};
    if (IsWindowsNt(GetWindowsVersionFlags()))
        numbers.insert(numbers.end(), {win::CSIDL_COMMON_DESKTOPDIRECTORY, win::CSIDL_COMMON_STARTMENU,
                                       win::CSIDL_COMMON_PROGRAMS, win::CSIDL_COMMON_STARTUP});
    return std::any_of(numbers.begin(), numbers.end(), [&](int number) {
        const auto folder = specialFolder(number);
        return folder && EqualNoCase(*folder, path);
    });
}

} // namespace setup
