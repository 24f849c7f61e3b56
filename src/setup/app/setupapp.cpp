// setup.exe: the application object, the command line, the setup passes and the final messages.
#include "src/setup/app/setupapp.h"

#include "platform/advapi32/advapi32.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/systeminfo.h"
#include "src/setup/app/dialogsetupui.h"
#include "src/setup/app/printerpage.h"
#include "src/setup/app/setuppage.h"
#include "src/setup/app/setupresources.h"
#include "src/setup/app/setupsheet.h"
#include "src/setup/dosstub/dosstub.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/script.h"
#include "src/setup/engine/spooler.h"
#include "src/setup/engine/utilities.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace setupapp {

using setup::LogText;
using setup::SetupResultId;

namespace {

CSetupApp theApp;

constexpr std::string_view kMakerWord = "NORIK";
constexpr std::string_view kUninstallRoot = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The option words and their bits.
struct OptionWord {
    std::string_view word;
    std::uint32_t bit;
};
constexpr OptionWord kOptionWords[] = {
    {"nodisp", setup::OptionNoDisplay},
    {"cdr", setup::OptionCalledByInstaller},
    {"log", setup::OptionLog},
    {"remote", setup::OptionApplicationsOnly},
    {"nocopygauge", setup::OptionNoCopyGauge},
    {"nopopup", setup::OptionNoPopup},
    {"noduplicate", setup::OptionNoDuplicate},
    {"duplicate", setup::OptionDuplicate},
    {"skipm", setup::OptionSkipUninstallBatch},
};

void appendListItem(std::string& list, std::string_view item)
{
    if (!list.empty())
        list += ',';
    list += item;
}

std::string directoryOf(std::string_view path)
{
    std::string directory(path);
    setup::StripPathFileName(directory);
    return directory;
}

// A directory of a /P entry: kept with a drive or a double separator, on the base directory's drive with one
// separator, else below the base directory.
std::string entryDirectory(std::string_view base, std::string_view entry)
{
    const bool drive = entry.size() >= 2 && entry[1] == ':';
    const bool separator = !entry.empty() && (entry[0] == '\\' || entry[0] == '/');
    const bool doubleSeparator = separator && entry.size() >= 2 && (entry[1] == '\\' || entry[1] == '/');
    if (drive || doubleSeparator)
        return std::string(entry);
    if (separator)
        return std::string(base.substr(0, base.size() >= 2 && base[1] == ':' ? 2 : 0)) + std::string(entry);
    return setup::CombinePath(base, entry);
}

std::string formatDosTime(const win::DosFileTime& time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u-%02u-%02u %02u:%02u:%02u", 1980u + (time.date >> 9), (time.date >> 5) & 15u,
                  time.date & 31u, unsigned(time.time >> 11), (time.time >> 5) & 63u, (time.time & 31u) * 2);
    return text;
}

// Windows 3.1 keeps only the last-write time: the other two lines are left out there.
void logInstallerFileTimes(setup::CInstallLog& log, const std::string& path)
{
    win::FindData found;
    const win::FindHandle search = win::FindFirstFileA(path.c_str(), &found);
    if (search == win::INVALID_FIND_HANDLE)
        return;
    win::FindClose(search);
    const std::pair<std::string_view, win::DosFileTime> times[] = {
        {"Installer File Creation Date and Time", found.creation},
        {"Installer File Last Access Date and Time", found.lastAccess},
        {"Installer File Last Write Date and Time", found.lastWrite},
    };
    for (const auto& [key, time] : times)
        if (time.date != 0)
            log.LogEntry(key, std::string_view(formatDosTime(time)));
}

} // namespace

SetupAppParts& RegisteredParts()
{
    static SetupAppParts parts;
    return parts;
}

CSetupApp& TheSetupApp()
{
    return static_cast<CSetupApp&>(*appframe::GetApp());
}

bool IsSuccessResult(SetupResultId id)
{
    return id == SetupResultId::Complete || id == SetupResultId::RemovalComplete;
}

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CSetupApp, appframe::CWinApp)

CSetupApp::CSetupApp() : setupLibrary(*this) {}

CSetupApp::~CSetupApp() = default;

// ---- The instance ----

win::BOOL CSetupApp::InitInstance()
{
    appframe::RegisterRuntimeClass(APPFRAME_RUNTIME_CLASS(CSetupSheet));
    appframe::RegisterRuntimeClass(APPFRAME_RUNTIME_CLASS(CSetupPage));
    appframe::RegisterRuntimeClass(APPFRAME_RUNTIME_CLASS(CPrinterPage));
    if (activateRunningCopy())
        return win::FALSE;
    const std::uint16_t flags = setup::GetWindowsVersionFlags();
    if (setup::IsWindows31(flags) || (flags & (setup::WindowsNt350 | setup::WindowsNt351)))
        SetDialogBkColor(win::RGB(192, 192, 192));

    char path[260] = {};
    win::GetModuleFileName(m_hInstance, path, sizeof path);
    installerPath = path;
    baseDirectory = directoryOf(installerPath);

    options = ParseOptions(m_lpCmdLine);
    if (has(setup::OptionNoDuplicate) && has(setup::OptionDuplicate))
        options &= ~std::uint32_t(setup::OptionNoDuplicate);
    options |= setup::OptionLog;
    ui_ = RegisteredParts().makeUi ? RegisteredParts().makeUi(*this) : std::make_unique<setup::SetupUi>();

    setup::StartInstallLog(setup::GetLocalDateTime());
    runPasses();
    win::PostQuitMessage(IsSuccessResult(resultId) ? 0 : 1);
    return win::FALSE;
}

bool CSetupApp::activateRunningCopy() const
{
    if (!m_hPrevInstance)
        return false;
    const win::HWND running = win::FindWindow(nullptr, appName().c_str());
    if (!running)
        return false;
    const win::HWND popup = win::GetLastActivePopup(running);
    win::BringWindowToTop(popup);
    if (win::IsIconic(popup))
        win::ShowWindow(popup, win::SW_RESTORE);
    return true;
}

void CSetupApp::runPasses()
{
    if (has(setup::OptionUninstall) || printerPaths.empty()) {
        resultId = RunSetup();
        return;
    }
    const std::string entries = printerPaths;
    std::string entry;
    for (int field = 1; setup::GetScriptField(entries, field, entry); ++field) {
        scriptSections.clear();
        winIniSections.clear();
        std::string printer;
        std::string directory;
        setup::GetScriptField(entry, 1, printer);
        printerPaths = printer;
        if (setup::GetScriptField(entry, 2, directory))
            baseDirectory = entryDirectory(baseDirectory, directory);
        resultId = RunSetup();
        DeleteListedFiles(setup::CSpoolerComponent(*this).QueryDriverDirectory());
    }
}

int CSetupApp::ExitInstance()
{
    setup::CInstallLog log;
    log.LogEntry(std::string_view("ExitInstance"), std::string_view("Entry"));
    DeleteListedFiles(setup::CSpoolerComponent(*this).QueryDriverDirectory());
    if (setupxModule)
        win::FreeLibrary(setupxModule);
    setupxModule = 0;
    setup32.Release();
    setupLibrary.CloseInfFile();
    scriptSections.clear();
    winIniSections.clear();
    log.LogEntry(std::string_view("ExitInstance"), std::string_view("Exit"));
    CWinApp::ExitInstance();
    return IsSuccessResult(resultId) ? 0 : int(resultId);
}

// ---- The command line ----

std::uint32_t CSetupApp::ParseOptions(std::string_view text)
{
    std::uint32_t bits = 0;
    std::size_t at = 0;
    const auto standsAlone = [&](std::size_t after) { return after >= text.size() || isBlank(text[after]); };
    while (at < text.size()) {
        if (isBlank(text[at])) {
            ++at;
            continue;
        }
        if (text[at] != '/' && text[at] != '-') {
            while (at < text.size() && !isBlank(text[at]))
                ++at;
            continue;
        }
        ++at;
        const std::string_view rest = text.substr(at);
        bool matched = false;
        for (const auto& [word, bit] : kOptionWords) {
            if (setup::MatchOptionWord(word, rest)) {
                bits |= bit;
                if (word == "remote")
                    appendListItem(applicationList, "remote");
                at += word.size();
                matched = true;
                break;
            }
        }
        if (matched || rest.empty())
            continue;
        const char letter = char(std::toupper(static_cast<unsigned char>(rest[0])));
        std::string value;
        switch (letter) {
        case '?':
        case 'H':
            if (standsAlone(at + 1))
                bits |= setup::OptionHelp;
            break;
        case 'A':
            at = setup::ReadOptionWord(text, at + 1, value);
            if (!value.empty()) {
                appendListItem(applicationList, value);
                bits |= setup::OptionApplicationsOnly;
            }
            continue;
        case 'F':
            at = setup::ReadOptionWord(text, at + 1, value);
            scriptFileName = value;
            if (!value.empty())
                bits |= setup::OptionScriptFile;
            continue;
        case 'K':
            at = setup::ReadOptionWord(text, at + 1, productKey);
            continue;
        case 'P':
            at = setup::ReadOptionWord(text, at + 1, value);
            if (!value.empty())
                appendListItem(printerPaths, "\"" + value + "\"");
            continue;
        case 'I':
        case 'R':
        case 'S':
        case 'V':
            if (standsAlone(at + 1))
                bits |= letter == 'I'   ? setup::OptionUnattended
                        : letter == 'R' ? setup::OptionUninstall
                        : letter == 'S' ? setup::OptionFromInstalledDriver
                                        : setup::OptionForcePcAt;
            break;
        default:
            break;
        }
        while (at < text.size() && !isBlank(text[at]))
            ++at;
    }
    return bits;
}

// ---- One pass ----

SetupResultId CSetupApp::RunSetup()
{
    BeginWaitCursor();
    SetupResultId result = LoadSetupScripts();

    if (setupLibrary.isOpen() && setupLibrary.FindFirstInfLine("setup", std::string_view("options"))) {
        if (auto value = setupLibrary.GetInfStringField(1)) {
            setup::NormalizeQuotes(*value);
            std::uint32_t scriptOptions = ParseOptions(*value);
            if (has(setup::OptionNoDuplicate) || has(setup::OptionDuplicate))
                scriptOptions &= ~std::uint32_t(setup::OptionNoDuplicate | setup::OptionDuplicate);
            else if ((scriptOptions & setup::OptionNoDuplicate) && (scriptOptions & setup::OptionDuplicate))
                scriptOptions &= ~std::uint32_t(setup::OptionNoDuplicate);
            options |= scriptOptions;
        }
    }
    BuildAppTitle();
    logPassInformation(result);

    if (const std::uint16_t flags = setup::GetWindowsVersionFlags(); !setup::IsWindows31(flags)) {
        if (const SetupResultId bound = bindSetupLibraries(); bound != SetupResultId::Complete) {
            EndWaitCursor();
            return bound;
        }
    }
    chooseSourcePath();
    if (const auto stopped = answerStartMessage()) {
        EndWaitCursor();
        return *stopped;
    }
    if (setup::IsWindowsNt(setup::GetWindowsVersionFlags()) && result == SetupResultId::Complete &&
        setup32.Call(setup32::Setup32Function::MayInstall) == 0)
        result = SetupResultId::NotAdministrator;
    EndWaitCursor();
    if (result != SetupResultId::Complete) {
        ShowSetupMessage(result);
        return result;
    }
    return runSheet();
}

void CSetupApp::logPassInformation(SetupResultId result)
{
    setup::CInstallLog log;
    const std::uint16_t flags = setup::GetWindowsVersionFlags();
    win::OSVERSIONINFO version;
    const bool known = win::GetVersionEx(&version);
    std::string system(setup::LogTextOf(LogText::Windows));
    char numbers[64];
    if (!known || setup::IsWindows31(flags)) {
        const win::DWORD packed = win::GetVersion();
        std::snprintf(numbers, sizeof numbers, "%u.%02u ", unsigned(packed & 0xFF), unsigned((packed >> 8) & 0xFF));
    } else {
        if (version.dwPlatformId == win::VER_PLATFORM_WIN32_NT)
            system = "Windows NT ";
        std::snprintf(numbers, sizeof numbers, "%lu.%02lu.%04u ", static_cast<unsigned long>(version.dwMajorVersion),
                      static_cast<unsigned long>(version.dwMinorVersion), unsigned(version.dwBuildNumber & 0xFFFF));
    }
    system += numbers;
    system += setup::LogTextOf(machineType == setup::MachineType::Pc98 ? LogText::OnPc98 : LogText::OnDosV);
    log.LogEntry(LogText::OsInformation, std::string_view(system));
    if (!setup::IsWindows31(flags)) {
        char user[260];
        win::DWORD size = sizeof user;
        log.LogEntry(LogText::LogonUser, std::string_view(win::GetUserNameA(user, &size) ? user : ""));
    }
    log.LogEntry(LogText::BaseDirectory, std::string_view(baseDirectory));
    char word[16];
    std::snprintf(word, sizeof word, "0x%08lX", static_cast<unsigned long>(options));
    log.LogEntry(LogText::SetupOptions, std::string_view(word));
    logInstallerFileTimes(log, installerPath);
    if (const auto fixed = setup::QueryFixedFileVersion(installerPath)) {
        char text[32];
        std::snprintf(text, sizeof text, "%u.%02u.%03u", unsigned(fixed->dwFileVersionMS >> 16),
                      unsigned(fixed->dwFileVersionMS & 0xFFFF), unsigned(fixed->dwFileVersionLS & 0xFFFF));
        log.LogEntry(LogText::InstallerVersion, std::string_view(text));
    }
    log.LogEntry(LogText::InfLoad, result == SetupResultId::Complete ? LogText::Success : LogText::False);
}

SetupResultId CSetupApp::bindSetupLibraries()
{
    if (setupxModule)
        win::FreeLibrary(setupxModule);
    setupxModule = 0;
    setup32.Release();
    companion = nullptr;
    const win::UINT previous = win::SetErrorMode(win::SEM_NOOPENFILEERRORBOX);
    const win::HINSTANCE setupx = win::LoadLibrary("setupx.dll");
    setupxModule = setupx > 32 ? setupx : 0;
    const bool bound = setup32.Bind(baseDirectory);
    companion = bound ? &setup32 : nullptr;
    win::SetErrorMode(previous);
    if (bound)
        return SetupResultId::Complete;
    setup::CInstallLog().LogEntry(LogText::FatalError, LogText::Setup32LoadError);
    ShowSetupMessage(SetupResultId::LibraryNotLoaded);
    return SetupResultId::LibraryNotLoaded;
}

void CSetupApp::chooseSourcePath()
{
    sourcePath = baseDirectory;
    win::OSVERSIONINFO version;
    if ((has(setup::OptionUnattended) || has(setup::OptionFromInstalledDriver)) && win::GetVersionEx(&version) &&
        version.dwPlatformId == win::VER_PLATFORM_WIN32_WINDOWS) {
        if (version.dwMinorVersion < 10) {
            // The system setup library keeps the source of Windows itself in this logical directory.
            if (std::string path = setupLibrary.GetLogicalDirectory(0x8000); !path.empty())
                sourcePath = path;
        } else if (const auto list =
                       setup::QueryRegistryString(win::HKEY_CURRENT_USER, "InstallLocationsMRU", "MRUList");
                   list && !list->empty()) {
            if (const auto path = setup::QueryRegistryString(win::HKEY_CURRENT_USER, "InstallLocationsMRU",
                                                             std::string(1, list->front()));
                path && !path->empty())
                sourcePath = *path;
        }
    }
    setupLibrary.SetLogicalDirectory(setup::LddInstaller, sourcePath);
    setup::CInstallLog().LogEntry(LogText::LogicalSourceDiskPath, std::string_view(sourcePath));
}

std::optional<SetupResultId> CSetupApp::answerStartMessage()
{
    const setup::ScriptSection* messages = setup::FindLoadedSection("message", scriptSections);
    if (!messages)
        return std::nullopt;
    const std::uint16_t flags = setup::GetWindowsVersionFlags();
    std::string line;
    const bool found = ((flags & setup::WindowsNt5) == setup::WindowsNt4 &&
                        setup::FindScriptLine(line, "winnt40_strictly", true, *messages)) ||
                       setup::FindScriptLine(line, setup::GetOsSectionSuffix(flags), true, *messages);
    if (!found)
        return std::nullopt;
    std::string text;
    std::string goesOn;
    setup::GetScriptField(line, 1, text);
    setup::ExpandEscapes(text);
    const bool proceed = setup::GetScriptField(line, 2, goesOn) && setup::ParseScriptNumber(goesOn) != 0;
    if (!silentRun())
        win::MessageBox(0, text.c_str(), appName().c_str(),
                        win::MB_OK | (proceed ? win::MB_ICONINFORMATION : win::MB_ICONSTOP));
    if (proceed)
        return std::nullopt;
    setup::CInstallLog().LogEntry(LogText::FatalError, LogText::UseControlPanel);
    return SetupResultId::StoppedByScript;
}

bool CSetupApp::silentRun() const
{
    return has(setup::OptionNoDisplay) || has(setup::OptionUnattended) || has(setup::OptionFromInstalledDriver) ||
           has(setup::OptionCalledByInstaller);
}

SetupResultId CSetupApp::runSheet()
{
    BeginWaitCursor();
    std::string specified;
    setup::GetScriptField(printerPaths, 1, specified);
    if (has(setup::OptionFromInstalledDriver))
        ResolvePrinterDriverName(specified);
    setup::CInstallLog().LogEntry(LogText::SpecifiedPrinters, printerPaths.empty()
                                                                  ? setup::LogWord(LogText::None)
                                                                  : setup::LogWord(std::string_view(printerPaths)));
    const bool uninstall = has(setup::OptionUninstall);
    // The pages outlive the sheet that shows them.
    CPrinterPage printerPage(specified, {}, IDS_PRINTER_TAB);
    const SetupAppParts& parts = RegisteredParts();
    customPage = parts.makeCustomPage ? parts.makeCustomPage(IDS_CUSTOM_TAB) : nullptr;
    applicationPages.clear();
    auto sheet = std::make_unique<CSetupSheet>(uninstall ? IDS_UNINSTALL_TITLE : IDS_INSTALL_TITLE);
    m_pMainWnd = sheet.get();

    SetupResultId result = SetupResultId::Complete;
    if (uninstall) {
        if (printerPage.GetPrinterCount() > 0)
            sheet->AddPage(&printerPage);
        if (parts.makeRemovalPage) {
            auto removal = parts.makeRemovalPage(IDS_APPLICATION_TAB, {});
            if (removal && removal->CollectInstalledApps() > 0) {
                if (removal->HasShownApplication())
                    sheet->AddPage(removal.get());
                applicationPages.push_back(std::move(removal));
            }
        }
        result = SetupResultId::NothingToRemove;
    } else {
        result = SetupResultId::NothingToInstall;
        bool wantsCustomPage = false;
        const bool fromCommandLine = !applicationList.empty();
        std::vector<std::string> words;
        if (fromCommandLine) {
            std::string word;
            for (int field = 1; setup::GetScriptField(applicationList, field, word); ++field)
                words.push_back(word);
        } else if (setupLibrary.isOpen() && setupLibrary.FindFirstInfLine("setup", std::string_view("application"))) {
            for (int field = 1; field <= setupLibrary.GetInfFieldCount(); ++field)
                if (auto word = setupLibrary.GetInfStringField(field); word && !word->empty())
                    words.push_back(*word);
        }
        for (const std::string& word : words) {
            if (setup::EqualNoCase(word, "custom"))
                wantsCustomPage = true;
            else if (parts.makeApplicationPage)
                if (auto page = parts.makeApplicationPage(word, fromCommandLine, IDS_APPLICATION_TAB))
                    applicationPages.push_back(std::move(page));
        }
        if (printerPage.GetPrinterCount() > 0)
            sheet->AddPage(&printerPage);
        if (wantsCustomPage && customPage && !sections("setupinfo").empty())
            sheet->AddPage(customPage.get());
        for (const auto& page : applicationPages)
            if (page->IsSelectedForInstall() || page->IsPageVisible())
                sheet->AddPage(page.get());
    }
    EndWaitCursor();

    if (sheet->GetPageCount() == 0) {
        std::vector<std::string> drivers;
        if (!uninstall && !applicationPages.empty()) {
            std::size_t withoutPrinter = 0;
            for (const auto& page : applicationPages) {
                const std::string word = page->ApplicationWord();
                if (page->HasPrinterForDependentDrivers(word))
                    continue;
                ++withoutPrinter;
                page->CollectDependentDrivers(word, drivers);
            }
            if (withoutPrinter == applicationPages.size())
                result = SetupResultId::ApplicationNeedsPrinter;
        }
        ShowSetupMessage(0, {}, result, drivers.empty() ? MessageExtra{} : MessageExtra{drivers});
    } else {
        sheet->DoModal();
        result = sheet->resultId;
        char number[16];
        std::snprintf(number, sizeof number, "%u", unsigned(result));
        setup::CInstallLog().LogEntry(std::string_view("Return Code"), std::string_view(number));
    }
    sheet.reset();
    m_pMainWnd = nullptr;
    applicationPages.clear();
    customPage.reset();
    return result;
}

// ---- Titles and scripts ----

void CSetupApp::BuildAppTitle()
{
    if (has(setup::OptionUninstall)) {
        uninstallKeyPath.clear();
        win::HKEY root = 0;
        const std::string rootPath(kUninstallRoot);
        if (win::RegOpenKey(win::HKEY_LOCAL_MACHINE, rootPath.c_str(), &root) == 0) {
            char name[260];
            for (win::DWORD index = 0; win::RegEnumKey(root, index, name, sizeof name) == 0; ++index) {
                const std::string key = rootPath + "\\" + name;
                const auto command = setup::QueryRegistryString(win::HKEY_LOCAL_MACHINE, key, "UninstallString");
                if (!command || !setup::StartsWithNoCase(*command, installerPath))
                    continue;
                auto keyAt = command->find("/k");
                if (keyAt == std::string::npos)
                    keyAt = command->find("/K");
                bool matches = false;
                if (productKey.empty()) {
                    matches = keyAt == std::string::npos;
                } else if (keyAt != std::string::npos && keyAt + 3 <= command->size()) {
                    const std::string_view after = std::string_view(*command).substr(keyAt + 3);
                    matches = setup::StartsWithNoCase(after, productKey) && after.size() > productKey.size() &&
                              after[productKey.size()] == '"';
                }
                if (!matches)
                    continue;
                if (const auto caption = setup::QueryRegistryString(win::HKEY_LOCAL_MACHINE, key, "caption")) {
                    SetAppName(*caption);
                    title = *caption;
                    uninstallKeyPath = key;
                    break;
                }
            }
            win::RegCloseKey(root);
        }
        if (uninstallKeyPath.empty()) {
            title = setup::FormatMessageText(MessageText(IDS_UNINSTALL_TITLE),
                                             productKey.empty() ? kMakerWord : std::string_view(productKey));
            SetAppName(title);
        }
        return;
    }
    title = MessageText(IDS_INSTALL_TITLE);
    std::string line;
    std::string value;
    if (const auto* setupSection = setup::FindLoadedSection("setup", scriptSections)) {
        if (setup::FindScriptLine(line, "caption", true, *setupSection) && setup::GetScriptField(line, 1, value))
            title = value;
        if (productKey.empty() && setup::FindScriptLine(line, "oemdriver", true, *setupSection))
            setup::GetScriptField(line, 1, productKey);
    }
    SetAppName(title);
}

SetupResultId CSetupApp::LoadSetupScripts()
{
    machineType = has(setup::OptionForcePcAt) ? setup::MachineType::PcAt : DetectMachineType();
    if (!has(setup::OptionUninstall)) {
        std::string path;
        if (!FindSetupScript(path))
            return SetupResultId::ScriptMissing;
        if (const SetupResultId loaded = LoadScriptSections(path, scriptSections); loaded != SetupResultId::Complete)
            return loaded;
        setupLibrary.OpenInfFile(path);
        std::string line;
        std::string value;
        const auto* setupSection = setup::FindLoadedSection("setup", scriptSections);
        if (setupSection && setup::FindScriptLine(line, "eifversion", true, *setupSection) &&
            setup::GetScriptField(line, 1, value)) {
            scriptVersion = setup::ParseScriptVersion(value);
        } else {
            scriptVersion = GuessScriptVersion();
        }
        const std::string inf = setup::CombinePath(GetPrinterInfPath(), "oemsetup.inf");
        if (setup::FileExists(inf))
            if (const SetupResultId merged = LoadScriptSections(inf, scriptSections); merged == SetupResultId::NoMemory)
                return merged;
        if (setup::GetDiskMachineType(baseDirectory, machineType) != machineType)
            return SetupResultId::WrongMachineDisk;
    }
    if (const SetupResultId loaded = setup::LoadWinIniSections(winIniSections); loaded != SetupResultId::Complete)
        return SetupResultId::NoMemory;
    return SetupResultId::Complete;
}

bool CSetupApp::FindSetupScript(std::string& path)
{
    if (has(setup::OptionScriptFile)) {
        path = setup::CombinePath(baseDirectory, scriptFileName);
        return setup::FileExists(path);
    }
    std::string specified;
    if (has(setup::OptionFromInstalledDriver) && setup::GetScriptField(printerPaths, 1, specified)) {
        ResolvePrinterDriverName(specified);
        setup::CSpoolerComponent spooler(*this);
        if (const auto driver = spooler.FindInstalledDriver(specified)) {
            for (const std::string& file : driver->dependentFiles) {
                const std::string_view name = setup::GetPathFileName(file);
                const auto dot = name.rfind('.');
                if (dot == std::string_view::npos || !setup::EqualNoCase(name.substr(dot + 1), "eif"))
                    continue;
                const bool absolute =
                    (file.size() >= 2 && file[1] == ':') ||
                    (file.size() >= 2 && (file[0] == '\\' || file[0] == '/') && (file[1] == '\\' || file[1] == '/'));
                path = absolute ? file : setup::CombinePath(directoryOf(driver->driverPath), file);
                if (setup::FileExists(path))
                    return true;
                break;
            }
        }
    }
    path = setup::CombinePath(baseDirectory, LoadResourceText(IDS_SCRIPT_NAME_EIF));
    if (setup::FileExists(path))
        return true;
    path = setup::CombinePath(baseDirectory, LoadResourceText(IDS_SCRIPT_NAME));
    return setup::FileExists(path);
}

void CSetupApp::ResolvePrinterDriverName(std::string& name)
{
    const auto version = setup::QueryFixedFileVersion(setup::CombinePath(baseDirectory, "setup32.dll"));
    if (!version || version->dwFileVersionMS < ((4u << 16) | 30u))
        return;
    setup::CSpoolerComponent spooler(*this);
    if (const auto printers = spooler.EnumSpoolerPrinters())
        for (const auto& printer : *printers)
            if (printer.name == name) {
                name = printer.driverName;
                return;
            }
}

std::string CSetupApp::GetPrinterInfName() const
{
    const auto* setupSection = setup::FindLoadedSection("setup", scriptSections);
    if (!setupSection)
        return {};
    std::string line;
    const auto has = [&](std::string_view key) { return setup::FindScriptLine(line, key, true, *setupSection); };
    win::OSVERSIONINFO version;
    const bool known = win::GetVersionEx(&version);
    bool found = false;
    if (known && version.dwPlatformId == win::VER_PLATFORM_WIN32_WINDOWS) {
        if (scriptVersion < 0x500)
            found = has("95printer.inf");
        else if (version.dwMinorVersion >= 10)
            found = has("98printer.inf") || has("9xprinter.inf");
        else
            found = has("95printer.inf") || has("9xprinter.inf");
    } else if (known && version.dwPlatformId == win::VER_PLATFORM_WIN32_NT) {
        found = has("ntprinter.inf");
    } else {
        found = has("oemsetup.inf");
    }
    std::string value;
    if (found)
        setup::GetScriptField(line, machineType == setup::MachineType::Pc98 ? 1 : 2, value);
    return value;
}

std::string CSetupApp::GetPrinterInfPath() const
{
    return setup::CombinePath(baseDirectory, GetPrinterInfName());
}

SetupResultId CSetupApp::LoadScriptSections(std::string_view path, setup::SectionList& list)
{
    return setup::LoadScriptFile(path, list);
}

std::uint16_t CSetupApp::GuessScriptVersion() const
{
    static constexpr std::string_view oldDependentSuffixes[] = {"win95",  "win31v", "win95v",
                                                                "winntv", "win31",  "winnt"};
    static constexpr std::string_view oldSuffixes[] = {"win95", "win31v", "win95v", "winntv"};
    for (std::string_view base : {"dependentinfo", "setupinfo", "kickmodule", "copyfiles"}) {
        for (const auto& section : scriptSections) {
            const std::string_view name = section->name;
            if (!setup::StartsWithNoCase(name, base) || name.size() <= base.size() + 1 || name[base.size()] != '.')
                continue;
            const std::string_view suffix = name.substr(base.size() + 1);
            const bool dependent = base == "dependentinfo";
            for (std::string_view old : dependent ? std::span<const std::string_view>(oldDependentSuffixes)
                                                  : std::span<const std::string_view>(oldSuffixes))
                if (setup::EqualNoCase(suffix, old))
                    return 0x300;
        }
    }
    return 0x400;
}

setup::MachineType CSetupApp::DetectMachineType() const
{
    // The BIOS's timer tick count (0040:006C) advances 18 times a second on a PC/AT, never on a PC-98.
    constexpr win::WORD tickCount = 0x6C;
    constexpr win::DWORD oneSecond = 1000;
    const win::DWORD ticks = win::ReadBiosDataDword(tickCount);
    const win::DWORD start = win::GetTickCount();
    while (win::GetTickCount() - start < oneSecond)
        if (win::ReadBiosDataDword(tickCount) != ticks)
            return setup::MachineType::PcAt;
    return setup::MachineType::Pc98;
}

void CSetupApp::DeleteListedFiles(std::string_view directory)
{
    const auto* listed = GetSectionLines(nullptr, "deletefiles");
    if (!listed)
        return;
    for (const std::string& line : *listed) {
        std::string name;
        for (int field = 1; setup::GetScriptField(line, field, name); ++field) {
            const std::string path = setup::CombinePath(directory, name);
            if (setup::FileExists(path) && !moduleWatch_.IsModuleLoaded(&setup32, path))
                win::DeleteFileA(path.c_str());
        }
    }
}

// ---- Messages ----

std::string CSetupApp::LoadResourceText(win::UINT id) const
{
    return appframe::LoadResourceString(id);
}

std::string CSetupApp::MessageText(win::UINT id) const
{
    return setup::FindMessageText(int(id), {}, scriptVersion, systemWords(), scriptSections)
        .value_or(LoadResourceText(id));
}

namespace {

template <typename... Ids>
bool isOneOf(SetupResultId id, Ids... ids)
{
    return ((id == ids) || ...);
}

} // namespace

int CSetupApp::ShowSetupMessage(win::HWND owner, std::string_view name, SetupResultId id, const MessageExtra& extra)
{
    using enum SetupResultId;
    const auto text = [&](SetupResultId of) {
        const auto number = std::uint16_t(of);
        return setup::FindMessageText(number, name, scriptVersion, systemWords(), scriptSections)
            .value_or(LoadResourceText(number));
    };
    std::string message;
    SetupResultId shown = id;  // the id whose rules apply from here on
    SetupResultId iconAs = id; // the id whose icon the box carries
    switch (id) {
    case WrongMachineDisk: {
        const bool pc98 = machineType == setup::MachineType::Pc98;
        message = setup::FormatMessageText(text(WrongMachineDisk), text(pc98 ? MachinePcAt : MachinePc98),
                                           text(pc98 ? MachinePc98 : MachinePcAt));
        break;
    }
    case RemovalCompleteRestart:
        message = text(RemovalComplete) + "\n" + text(RemovalCompleteRestart);
        shown = iconAs = RemovalComplete;
        break;
    case ApplicationNeedsPrinter:
        if (const auto* names = std::get_if<std::vector<std::string>>(&extra); names && !names->empty()) {
            if (names->size() >= 2)
                shown = ApplicationNeedsPrinters;
            std::string joined;
            for (const auto& driver : *names)
                appendListItem(joined, driver);
            message = setup::FormatMessageText(text(shown), joined);
        } else {
            message = text(ApplicationNeedsPrinter);
        }
        break;
    default:
        message = text(id);
        break;
    }
    if (shown == CompleteRestart)
        iconAs = Complete;
    if (isOneOf(shown, NoMemory, DriverInUse))
        message += "\n" + text(CloseApplications);
    if (isOneOf(shown, ScriptMissing, SourceUnreadable, LibraryNotLoaded, CopyFailed) && !has(setup::OptionUninstall))
        message += "\n" + text(DiskMayBeDamaged);
    if (isOneOf(shown, WinIniUnreadable, DriverNotInstalled, PrinterNotInstalled, PrintProcessorMissing,
                LanguageMonitorMissing))
        message += "\n" + text(WindowsUnstable);
    if (shown == ModuleError) {
        const auto* code = std::get_if<std::uint32_t>(&extra);
        message = setup::FormatMessageText(message, std::to_string(code ? *code : 0));
    }
    if (message.empty())
        return 0;
    setup::CInstallLog().LogEntry(LogText::SetupMessage, std::string_view(message));
    const bool suppressed = has(setup::OptionNoDisplay) || (has(setup::OptionUninstall) && shown == Cancelled) ||
                            (has(setup::OptionFromInstalledDriver) && shown == ScriptMissing) ||
                            (has(setup::OptionCalledByInstaller) && shown == Complete);
    if (suppressed)
        return 0;
    const bool information = isOneOf(iconAs, Complete, RemovalComplete);
    return win::MessageBox(owner, message.c_str(), appName().c_str(),
                           win::MB_OK | (information ? win::MB_ICONINFORMATION : win::MB_ICONEXCLAMATION));
}

void CSetupApp::PumpWaitMessages()
{
    win::MSG message;
    while (win::PeekMessage(&message, 0, 0, 0, win::PM_NOREMOVE))
        if (!PumpMessage())
            break;
    for (win::LONG count = 0; OnIdle(count); ++count) {
    }
}

bool CSetupApp::GetPathList(std::string& out) const
{
    out = printerPaths;
    return !out.empty();
}

bool CSetupApp::GetAppList(std::string& out) const
{
    out = applicationList;
    return !out.empty();
}

const std::vector<std::string>* CSetupApp::GetSectionLinesById(const setup::SectionList* list, win::UINT id) const
{
    return GetSectionLines(list, LoadResourceText(id));
}

const std::vector<std::string>* CSetupApp::GetSectionLines(const setup::SectionList* list, std::string_view name) const
{
    const auto* section = setup::FindLoadedSection(name, list ? *list : scriptSections);
    return section && !section->lines.empty() ? &section->lines : nullptr;
}

void CSetupApp::BeginWaitCursor()
{
    if (waitCursor_++ == 0)
        savedCursor_ = win::SetCursor(win::LoadCursor(0, win::IDC_WAIT));
}

void CSetupApp::EndWaitCursor()
{
    if (waitCursor_ > 0 && --waitCursor_ == 0)
        win::SetCursor(savedCursor_ ? savedCursor_ : win::LoadCursor(0, win::IDC_ARROW));
}

} // namespace setupapp

// Started under Windows, the program is the installer's application; started under DOS, its stub is the text-mode
// installer.
CORVEX_PROGRAM_MAIN(appframe::RunApplication)
CORVEX_DOS_MAIN(dosstub::main)
