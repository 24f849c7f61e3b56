// setup.exe: the application object, its instance and the setup passes: one pass loads the scripts, binds the setup
// libraries, answers the start message and runs the sheet. The command line, the scripts and the messages have files
// of their own.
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

// Constructed before the program's entry; TheSetupApp casts the framework's application to this
// class and relies on it being the one.
CSetupApp theApp;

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
    // With base C:\SETUP, D:\X and \\SRV\X stay as they are, \X becomes C:\X, and X goes below
    // C:\SETUP. If the base has no drive letter, \X stays unchanged.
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
    // The DOS format packs the year from 1980, month and day into one word, and hours, minutes and
    // two-second units into the other. Date 0x2A21 and time 0x63C5 give 2001-01-01 12:30:10.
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
    // The data is already in found, so the search handle can go at once.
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
    // Parts register while static objects are still being initialized, perhaps before this file's
    // own; a static made at first use is there in time.
    static SetupAppParts parts;
    return parts;
}

CSetupApp& TheSetupApp()
{
    // An unchecked cast: valid because the program's application object is a CSetupApp.
    return static_cast<CSetupApp&>(*appframe::GetApp());
}

// Both directions of setup have their own success value, so callers should ask here rather than
// compare with one of them.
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
    // The whole setup runs inside this method: when it returns FALSE the passes are over and a
    // message loop would have nothing to do.
    appframe::RegisterRuntimeClass(APPFRAME_RUNTIME_CLASS(CSetupSheet));
    appframe::RegisterRuntimeClass(APPFRAME_RUNTIME_CLASS(CSetupPage));
    appframe::RegisterRuntimeClass(APPFRAME_RUNTIME_CLASS(CPrinterPage));
    // Asked before the options are read and the passes begin, so a second copy brings the first to
    // the front and does no setup work.
    if (activateRunningCopy())
        return win::FALSE;
    const std::uint16_t flags = setup::GetWindowsVersionFlags();
    // These systems draw dialogs white by default; the others already use a gray face.
    if (setup::IsWindows31(flags) || (flags & (setup::WindowsNt350 | setup::WindowsNt351)))
        SetDialogBkColor(win::RGB(192, 192, 192));

    char path[260] = {};
    win::GetModuleFileName(m_hInstance, path, sizeof path);
    installerPath = path;
    // Taken from the program's own path, so files are found beside it whatever the current
    // directory is.
    baseDirectory = directoryOf(installerPath);

    options = ParseOptions(m_lpCmdLine);
    // The two options exclude each other; if both are given, OptionDuplicate wins.
    if (has(setup::OptionNoDuplicate) && has(setup::OptionDuplicate))
        options &= ~std::uint32_t(setup::OptionNoDuplicate);
    options |= setup::OptionLog;
    // Made before the passes, because their pages take it through ui(). The plain SetupUi stands
    // in when no part has registered one.
    ui_ = RegisteredParts().makeUi ? RegisteredParts().makeUi(*this) : std::make_unique<setup::SetupUi>();

    setup::StartInstallLog(setup::GetLocalDateTime());
    runPasses();
    win::PostQuitMessage(IsSuccessResult(resultId) ? 0 : 1);
    return win::FALSE;
}

bool CSetupApp::activateRunningCopy() const
{
    // Windows passes a previous instance to 16-bit programs alone; otherwise this is 0 and the
    // search ends here.
    if (!m_hPrevInstance)
        return false;
    const win::HWND running = win::FindWindow(nullptr, appName().c_str());
    // The other copy may not have its window yet; this one then goes on as if it were the first.
    if (!running)
        return false;
    // If a message box or dialog is open over the sheet, that is the window to raise; without one,
    // the call returns the main window itself.
    const win::HWND popup = win::GetLastActivePopup(running);
    win::BringWindowToTop(popup);
    if (win::IsIconic(popup))
        win::ShowWindow(popup, win::SW_RESTORE);
    return true;
}

// Removal, or a start without printers, takes a single pass. Otherwise each entry of printerPaths
// gets its own pass, with its own scripts and, if it names one, its own directory.
void CSetupApp::runPasses()
{
    if (has(setup::OptionUninstall) || printerPaths.empty()) {
        resultId = RunSetup();
        return;
    }
    // A copy, because the loop overwrites printerPaths with the one printer of the current pass,
    // which RunSetup reads.
    const std::string entries = printerPaths;
    std::string entry;
    for (int field = 1; setup::GetScriptField(entries, field, entry); ++field) {
        // Emptied so that sections of the last pass's scripts cannot answer lookups in this one.
        scriptSections.clear();
        winIniSections.clear();
        std::string printer;
        std::string directory;
        setup::GetScriptField(entry, 1, printer);
        printerPaths = printer;
        // An entry without a directory keeps the current base directory.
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
    // Done while the libraries are still loaded; they are released just below.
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
    // A failure's own number becomes the return value, while success of either kind gives 0.
    return IsSuccessResult(resultId) ? 0 : int(resultId);
}

// ---- One pass ----

SetupResultId CSetupApp::RunSetup()
{
    // A failure to load the scripts is held in result rather than returned, so that the log, the
    // libraries and the start message still get their turn before it is shown. The wait cursor is
    // counted: a return on the way must be paired with EndWaitCursor.
    BeginWaitCursor();
    SetupResultId result = LoadSetupScripts();

    if (setupLibrary.isOpen() && setupLibrary.FindFirstInfLine("setup", std::string_view("options"))) {
        if (auto value = setupLibrary.GetInfStringField(1)) {
            setup::NormalizeQuotes(*value);
            std::uint32_t scriptOptions = ParseOptions(*value);
            // The command line decides over the script. If it names either option, both are masked
            // out of the script's value: NoDuplicate on the command line and Duplicate in the
            // script leave NoDuplicate. If the script alone names both, Duplicate wins, as it does
            // on the command line.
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
        // bindSetupLibraries has shown its own message, so the failure is just passed on.
        if (const SetupResultId bound = bindSetupLibraries(); bound != SetupResultId::Complete) {
            EndWaitCursor();
            return bound;
        }
    }
    chooseSourcePath();
    // A value means stop with that result; nullopt means go on. The script's text has been the
    // message, so no other is shown.
    if (const auto stopped = answerStartMessage()) {
        EndWaitCursor();
        return *stopped;
    }
    // Asked on Windows NT alone, and after the binding above, which the call needs. An earlier
    // failure is kept and the question skipped.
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
        // GetVersion holds the major number in the lowest byte and the minor in the next: a low
        // word of 0x0A03 gives 3.10.
        const win::DWORD packed = win::GetVersion();
        std::snprintf(numbers, sizeof numbers, "%u.%02u ", unsigned(packed & 0xFF), unsigned((packed >> 8) & 0xFF));
    } else {
        if (version.dwPlatformId == win::VER_PLATFORM_WIN32_NT)
            system = "Windows NT ";
        // Windows 95 and 98 repeat the version in the upper half of the build number, so only the
        // low word is printed: 0x040A07CE gives 1998.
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
        // The upper half of the low part is left out: 0x00010002 and 0x00000003 give 1.02.003.
        std::snprintf(text, sizeof text, "%u.%02u.%03u", unsigned(fixed->dwFileVersionMS >> 16),
                      unsigned(fixed->dwFileVersionMS & 0xFFFF), unsigned(fixed->dwFileVersionLS & 0xFFFF));
        log.LogEntry(LogText::InstallerVersion, std::string_view(text));
    }
    log.LogEntry(LogText::InfLoad, result == SetupResultId::Complete ? LogText::Success : LogText::False);
}

// Runs in each pass except on Windows 3.1, since a pass may have another base directory and so
// another copy of the library. What the last pass loaded is released first. Only setup32 is
// required; the pass goes on without setupx.
SetupResultId CSetupApp::bindSetupLibraries()
{
    if (setupxModule)
        win::FreeLibrary(setupxModule);
    setupxModule = 0;
    setup32.Release();
    // Cleared before binding, so that it never points to an unbound library; it is set again only
    // on success.
    companion = nullptr;
    // Keeps Windows from showing its own box for a missing file; the previous mode must be
    // restored on the way out.
    const win::UINT previous = win::SetErrorMode(win::SEM_NOOPENFILEERRORBOX);
    const win::HINSTANCE setupx = win::LoadLibrary("setupx.dll");
    // Values up to 32 are error codes of LoadLibrary, not handles, and must not reach FreeLibrary.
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
    // The fallback: the lookups below replace it only with a path that is not empty.
    sourcePath = baseDirectory;
    win::OSVERSIONINFO version;
    // Applies to Windows 95 and 98 when setup runs unattended or from an installed driver.
    if ((has(setup::OptionUnattended) || has(setup::OptionFromInstalledDriver)) && win::GetVersionEx(&version) &&
        version.dwPlatformId == win::VER_PLATFORM_WIN32_WINDOWS) {
        // Windows 95 has minor version 0 and Windows 98 has 10. The former is asked for its source
        // directory, the latter for its list of recent install locations.
        if (version.dwMinorVersion < 10) {
            if (std::string path = setupLibrary.GetLogicalDirectory(setup::LddWindowsSource); !path.empty())
                sourcePath = path;
        } else if (const auto list =
                       setup::QueryRegistryString(win::HKEY_CURRENT_USER, "InstallLocationsMRU", "MRUList");
                   list && !list->empty()) {
            // MRUList orders the value names with the latest first: for "ba" the path is read from
            // the value named b.
            if (const auto path = setup::QueryRegistryString(win::HKEY_CURRENT_USER, "InstallLocationsMRU",
                                                             std::string(1, list->front()));
                path && !path->empty())
                sourcePath = *path;
        }
    }
    setupLibrary.SetLogicalDirectory(setup::LddInstaller, sourcePath);
    setup::CInstallLog().LogEntry(LogText::LogicalSourceDiskPath, std::string_view(sourcePath));
}

// Lets the script greet or turn away a given system. Returns nullopt to go on and a result to
// stop.
std::optional<SetupResultId> CSetupApp::answerStartMessage()
{
    const setup::ScriptSection* messages = setup::FindLoadedSection("message", scriptSections);
    if (!messages)
        return std::nullopt;
    const std::uint16_t flags = setup::GetWindowsVersionFlags();
    std::string line;
    // The masked comparison holds for NT 4 but not NT 5, whose flags include the NT 4 bits. The
    // line meant for NT 4 alone is tried before the one for the system in general.
    const bool found = ((flags & setup::WindowsNt5) == setup::WindowsNt4 &&
                        setup::FindScriptLine(line, "winnt40_strictly", true, *messages)) ||
                       setup::FindScriptLine(line, setup::GetOsSectionSuffix(flags), true, *messages);
    if (!found)
        return std::nullopt;
    std::string text;
    std::string goesOn;
    setup::GetScriptField(line, 1, text);
    setup::ExpandEscapes(text);
    // "Text",1 shows the text and goes on; "Text",0 or a line without a second field stops the
    // setup.
    const bool proceed = setup::GetScriptField(line, 2, goesOn) && setup::ParseScriptNumber(goesOn) != 0;
    // A silent run leaves out the box, but the script's decision still holds.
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
    // One of these is enough: there may be nobody to answer a box, so messages and questions are
    // left out.
    return has(setup::OptionNoDisplay) || has(setup::OptionUnattended) || has(setup::OptionFromInstalledDriver) ||
           has(setup::OptionCalledByInstaller);
}

SetupResultId CSetupApp::runSheet()
{
    // Builds the pages for removal or installation, shows those that apply and returns the sheet's
    // result. Pages that are not shown stay in applicationPages, where the run still finds them.
    BeginWaitCursor();
    std::string specified;
    // Only the first printer is preselected on the page.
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
    // Set while the sheet lives and cleared after it is gone.
    m_pMainWnd = sheet.get();

    SetupResultId result = SetupResultId::Complete;
    if (uninstall) {
        if (printerPage.GetPrinterCount() > 0)
            sheet->AddPage(&printerPage);
        if (parts.makeRemovalPage) {
            auto removal = parts.makeRemovalPage(IDS_APPLICATION_TAB, {});
            if (removal && removal->CollectInstalledApps() > 0) {
                // With invisible applications alone the page is not shown but still kept, so they
                // can be removed along with their printers.
                if (removal->HasShownApplication())
                    sheet->AddPage(removal.get());
                // The move hands over ownership and leaves the page where it is, so the pointer
                // given to the sheet stays valid.
                applicationPages.push_back(std::move(removal));
            }
        }
        // Stands only if no page was added; otherwise the sheet's own result replaces it.
        result = SetupResultId::NothingToRemove;
    } else {
        result = SetupResultId::NothingToInstall;
        bool wantsCustomPage = false;
        const bool fromCommandLine = !applicationList.empty();
        std::vector<std::string> words;
        // Applications named on the command line replace the script's list instead of adding to
        // it.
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
            // This word asks for the custom page and names no application.
            if (setup::EqualNoCase(word, "custom"))
                wantsCustomPage = true;
            else if (parts.makeApplicationPage)
                if (auto page = parts.makeApplicationPage(word, fromCommandLine, IDS_APPLICATION_TAB))
                    applicationPages.push_back(std::move(page));
        }
        if (printerPage.GetPrinterCount() > 0)
            sheet->AddPage(&printerPage);
        // The custom page needs the word, a registered maker and a setupinfo section that is not
        // empty.
        if (wantsCustomPage && customPage && !sections("setupinfo").empty())
            sheet->AddPage(customPage.get());
        for (const auto& page : applicationPages)
            if (page->IsSelectedForInstall() || page->IsPageVisible())
                sheet->AddPage(page.get());
    }
    EndWaitCursor();

    // Nothing to show: the person gets a message instead of an empty sheet.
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
            // Changes the message only if no application has a printer. With two applications and
            // one of them lacking a printer, NothingToInstall stays, and the drivers collected for
            // that one still go into the message.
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
    // The sheet holds plain pointers to the pages, so it has to go before they do.
    sheet.reset();
    m_pMainWnd = nullptr;
    applicationPages.clear();
    customPage.reset();
    return result;
}

void CSetupApp::PumpWaitMessages()
{
    win::MSG message;
    // PM_NOREMOVE only looks, since PumpMessage takes the message out itself. When PumpMessage
    // returns false, the loop must end.
    while (win::PeekMessage(&message, 0, 0, 0, win::PM_NOREMOVE))
        if (!PumpMessage())
            break;
    // Idle work goes on until OnIdle reports that it has no more.
    for (win::LONG count = 0; OnIdle(count); ++count) {
    }
}

void CSetupApp::BeginWaitCursor()
{
    // Calls may nest: only the outermost saves the cursor. A nested call that saved it too would
    // store the hourglass as the cursor to restore.
    if (waitCursor_++ == 0)
        savedCursor_ = win::SetCursor(win::LoadCursor(0, win::IDC_WAIT));
}

void CSetupApp::EndWaitCursor()
{
    // The first test keeps a surplus call from driving the count below 0. If no cursor was saved,
    // the arrow is set.
    if (waitCursor_ > 0 && --waitCursor_ == 0)
        win::SetCursor(savedCursor_ ? savedCursor_ : win::LoadCursor(0, win::IDC_ARROW));
}

} // namespace setupapp

// Started under Windows, the program is the installer's application; started under DOS, its stub is the text-mode
// installer.
CORVEX_PROGRAM_MAIN(appframe::RunApplication)
CORVEX_DOS_MAIN(dosstub::main)
