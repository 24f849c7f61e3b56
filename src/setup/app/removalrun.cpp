// The removal run: the chosen applications go first, one uninstall program at a time, then the chosen printers, each
// printer's companion program started and waited for before it goes. A failure of one removal is shown at once and
// the first becomes the run's result; the others still run.
#include "platform/kernel/files.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/systeminfo.h"
#include "platform/winspool/winspool.h"
#include "src/setup/app/installrunparts.h"
#include "src/setup/app/setuppage.h"
#include "src/setup/engine/installsequence.h"
#include "src/setup/engine/printercomponent.h"
#include "src/setup/engine/setup32call.h"
#include "src/setup/engine/shelllinks.h"
#include "src/setup/engine/spooler.h"

#include <cstdio>

namespace setupapp {

using setup::LogText;
using setup::SetupResultId;

namespace {

// What the run keeps across its timers.
struct RunState {
    // The run returns to the sheet while a started program works, so the boxes and the list of
    // removed files must outlive one call.
    std::unique_ptr<appframe::CDialog> applicationInfoBox;
    std::unique_ptr<appframe::CDialog> printerInfoBox;
    std::unique_ptr<std::vector<std::string>> removedFiles;
    // Turns false once the removal page has no further uninstall program to hand out; later calls
    // then go straight to the printers.
    bool applicationsLeft = true;
};

RunState& runState()
{
    static RunState state;
    return state;
}

std::vector<std::string> fieldsOf(std::string_view list)
{
    // Fields count from 1, and the first one that is missing ends the list.
    std::vector<std::string> fields;
    std::string field;
    for (int index = 1; setup::GetScriptField(list, index, field); ++index)
        fields.push_back(field);
    return fields;
}

// A failure of one removal is shown at once, unless the removal has shown it already; the first one becomes the run's
// result.
enum class Shown { NotYet, ByTheRemoval };
void takeOverFailure(CSetupSheet& sheet, std::string_view name, SetupResultId result, Shown shown = Shown::NotYet)
{
    CSetupApp& app = TheSetupApp();
    if (result == SetupResultId::RemovalComplete)
        return;
    if (shown == Shown::NotYet && !app.silentRun())
        app.ShowSetupMessage(sheet.m_hWnd, name, result);
    // StartRemovalRun sets RemovalComplete, so this test lets the first failure through and keeps
    // later ones from replacing it.
    if (sheet.resultId == SetupResultId::RemovalComplete) {
        sheet.resultId = result;
        sheet.finalMessagePending = 0;
    }
}

CSetupPage* removalPage()
{
    // An uninstall pass puts at most one page into applicationPages, the removal page, hence the
    // front one. The result is null when there is none.
    auto& pages = TheSetupApp().applicationPages;
    return pages.empty() ? nullptr : pages.front().get();
}

} // namespace

// Returns 1 when the run is over and 0 when a started program is being waited for and a timer is
// to carry on. The steps share their state through the sheet: stepIndex, the printers and the
// ports.
int StartRemovalRun(CSetupSheet& sheet, const std::string& printers, const std::string& ports)
{
    CSetupApp& app = TheSetupApp();
    sheet.resultId = SetupResultId::RemovalComplete;
    runLog().LogEntry(LogText::SelectedPrinters, std::string_view(printers));
    const CSetupPage* removal = removalPage();
    // Chosen applications are enough to start a run without printers. With neither, nothing has
    // been touched yet.
    if (printers.empty() && !(removal && removal->HasChosenApplications()))
        return 1;
    setup::CSpoolerComponent spooler(app);
    sheet.removedDrivers.clear();
    // The driver paths have to be gathered before any removal: a removed printer no longer appears
    // in the spooler's list, and its driver could not be found through it.
    const auto installed = spooler.EnumSpoolerPrinters();
    for (const std::string& printer : fieldsOf(printers)) {
        if (!installed)
            break;
        for (const auto& record : *installed)
            if (record.name == printer)
                if (const auto driver = spooler.FindInstalledDriver(record.driverName))
                    setup::AppendListItem(sheet.removedDrivers, driver->driverPath);
    }
    runLog().LogEntry(LogText::PortsConnectedPrinters, std::string_view(ports));
    runLog().LogEntry(LogText::DriversConnectedPrinters, std::string_view(sheet.removedDrivers));
    spooler.NotifyHiddenClassWindow(setup::PrintersChangedMessage, 0, 0);
    // Counts applications from 0 at first; RunApplicationRemovals sets it to 1 when it turns to
    // the printers.
    sheet.stepIndex = 0;
    sheet.removePrinters = printers;
    sheet.removePorts = ports;
    // Noted before the removal, which may take the default printer away; RemoveSelectedPrinters
    // hands it back to the component at the end.
    sheet.defaultPrinterBefore = std::int16_t(setup::CPrinterComponent(app, app.ui()).defaultPrinterIndex());
    // The new list passes into RunState's ownership, which frees it when the run ends.
    return RunApplicationRemovals(sheet, true, new std::vector<std::string>);
}

// One step of the application phase. A null removedFiles keeps the list gathered so far; a
// non-null one replaces it and is owned from here on.
int RunApplicationRemovals(CSetupSheet& sheet, bool more, std::vector<std::string>* removedFiles)
{
    CSetupApp& app = TheSetupApp();
    RunState& state = runState();
    if (removedFiles)
        state.removedFiles.reset(removedFiles);
    if (!state.removedFiles)
        state.removedFiles = std::make_unique<std::vector<std::string>>();
    if (state.applicationsLeft && !app.applicationPages.empty()) {
        state.applicationInfoBox.reset();
        std::string caption;
        std::string command;
        // Goes in as the caller's wish and comes back true when an uninstall command was handed
        // out and has to be started.
        bool left = more;
        const SetupResultId removed =
            removalPage()->NextApplicationRemoval(*state.removedFiles, sheet.stepIndex, left, caption, command);
        // The removal page names the application and its directory in its own message of files in use.
        takeOverFailure(sheet, caption, removed, Shown::ByTheRemoval);
        state.applicationsLeft = left;
        if (state.applicationsLeft) {
            state.applicationInfoBox =
                showInfoBox(sheet, setup::FormatMessageText(app.MessageText(IDS_DELETING), caption));
            std::string program;
            std::string arguments;
            // The command is itself a list: field 1 is the program, field 2 its arguments.
            setup::GetScriptField(command, 1, program);
            setup::GetScriptField(command, 2, arguments);
            sheet.startedModule = program;
            setup::StartProgram(&app.setup32, program, ExpandModuleCommandLine(arguments, sheet));
            sheet.SetTimer(TIMER_APPLICATION, kWaitMilliseconds);
            // Returning rather than waiting here lets the sheet go on handling messages while the
            // uninstall program runs.
            return 0;
        }
    }
    // The printers are script fields, which count from 1.
    sheet.stepIndex = 1;
    return RemoveSelectedPrinters(nullptr, true, sheet);
}

// first is true for a printer not yet asked about and false when the call resumes after its
// companion program. With printers A,B and a companion for A, the first call asks about A, starts
// the companion and returns 0. The next call, with first false, removes A without a second
// question, then moves to B with first true again.
int RemoveSelectedPrinters(std::vector<std::string>* removedFiles, bool first, CSetupSheet& sheet)
{
    CSetupApp& app = TheSetupApp();
    RunState& state = runState();
    if (removedFiles)
        state.removedFiles.reset(removedFiles);
    if (!state.removedFiles)
        state.removedFiles = std::make_unique<std::vector<std::string>>();
    const bool windows31 = setup::IsWindows31(setup::GetWindowsVersionFlags());
    const bool silent = app.silentRun();
    for (;; ++sheet.stepIndex, first = true) {
        std::string printer;
        if (!setup::GetScriptField(sheet.removePrinters, sheet.stepIndex, printer))
            break;
        std::string port;
        // Ports run parallel to the printers: field n of one list belongs to field n of the other.
        setup::GetScriptField(sheet.removePorts, sheet.stepIndex, port);
        bool removing = true;
        if (first && !silent) {
            // On Windows 3.1 the question names the port too, as in "A - LPT1:".
            const std::string named = windows31 ? printer + " - " + port : printer;
            removing = askYesNo(sheet, setup::FormatMessageText(app.MessageText(IDS_REMOVE_PRINTER_QUESTION), named));
        }
        if (!removing)
            continue;
        if (first) {
            // Made once and then hidden and shown again, so that it does not stand beside the next
            // printer's question.
            if (!state.printerInfoBox)
                state.printerInfoBox = showInfoBox(sheet, app.MessageText(IDS_CHECKING_PRINTERS));
            if (state.printerInfoBox)
                state.printerInfoBox->ShowWindow(win::SW_SHOWNORMAL);
            if (StartCompanionModule(printer, sheet))
                return 0;
        }
        // Reached at once when there is no companion to wait for, or on the resumed call.
        takeOverFailure(sheet, printer,
                        setup::RemoveInstalledPrinter(printer, port, *state.removedFiles, app, app.ui()));
        if (state.printerInfoBox)
            state.printerInfoBox->ShowWindow(win::SW_HIDE);
    }
    // The default printer is settled after the last removal, when it is known which printers are
    // left.
    setup::CPrinterComponent component(app, app.ui());
    component.setDefaultPrinterIndex(sheet.defaultPrinterBefore);
    component.EnsureDefaultPrinter();
    // Needs the list of removed files, so it has to run before the list is freed below.
    takeOverFailure(sheet, {}, setup::CShellLinkBuilder(app).RemoveShellLinks(*state.removedFiles));
    state.printerInfoBox.reset();
    state.removedFiles.reset();
    return 1;
}

// Returns true only with a program running and the timer set. With false, the caller removes the
// printer straight away, so a companion that cannot be started does not hold up the removal.
bool StartCompanionModule(std::string_view printer, CSetupSheet& sheet)
{
    CSetupApp& app = TheSetupApp();
    const std::uint16_t flags = setup::GetWindowsVersionFlags();
    if (setup::IsWindows31(flags))
        return false;
    const std::string name(printer);
    win::SpoolHandle handle = 0;
    if (!win::OpenPrinterA(name.c_str(), &handle, nullptr))
        return false;
    char value[260] = {};
    win::DWORD type = 0;
    win::DWORD needed = 0;
    // GetPrinterData returns 0 for success. The buffer starts zeroed and its last byte is not
    // offered, so the text is terminated even when the value fills the rest.
    const bool read = win::GetPrinterDataA(handle, "NKW3Modules", &type, reinterpret_cast<win::BYTE*>(value),
                                           sizeof value - 1, &needed) == 0;
    std::string driverDirectory;
    // On Windows NT a relative module name refers to the directory of the printer's own driver,
    // which is its driver path without the file name. Elsewhere, or when no driver is found, the
    // spooler's driver directory is used below.
    if (read && setup::IsWindowsNt(flags)) {
        if (const auto installed = setup::CSpoolerComponent(app).EnumSpoolerPrinters())
            for (const auto& record : *installed)
                if (record.name == name)
                    if (const auto driver = setup::CSpoolerComponent(app).FindInstalledDriver(record.driverName)) {
                        driverDirectory = driver->driverPath;
                        setup::StripPathFileName(driverDirectory);
                    }
    }
    win::ClosePrinter(handle);
    sheet.startedModule = read ? std::string(value) : std::string();
    if (sheet.startedModule.empty())
        return false;
    const std::string& module = sheet.startedModule;
    // C:\X\M.EXE and \\SRV\X\M.EXE stay as they are; M.EXE is looked for in the driver directory.
    const bool absolute = (module.size() >= 2 && module[1] == ':') || module.starts_with("\\\\");
    if (!absolute) {
        if (driverDirectory.empty())
            driverDirectory = setup::CSpoolerComponent(app).QueryDriverDirectory();
        // module refers to startedModule itself; the combined path is complete before the
        // assignment changes it.
        sheet.startedModule = setup::CombinePath(driverDirectory, module);
    }
    char file[260] = {};
    // A unique number of 0 makes Windows pick a free name and create the file; _lcreat then opens
    // it emptied.
    if (!win::GetTempFileName(0, "tmp", 0, file))
        return false;
    char lines[600];
    // The PC's window handles are one space for 16- and 32-bit programs.
    const int length = std::snprintf(lines, sizeof lines, "/W32:%lu\r\n/R:\"%s\"\r\n",
                                     static_cast<unsigned long>(sheet.m_hWnd), name.c_str());
    const win::HFILE commandFile = win::_lcreat(file, 0);
    if (commandFile == win::HFILE_ERROR)
        return false;
    // A short write, as on a full disk, counts as a failure, so the program is not started with
    // half its instructions.
    const bool written = win::_lwrite(commandFile, lines, win::UINT(length)) == win::UINT(length);
    win::_lclose(commandFile);
    if (!written)
        return false;
    char argument[300];
    std::snprintf(argument, sizeof argument, "/F:\"%s\"", file);
    runLog().LogEntry(LogText::KickedModule, std::string_view(sheet.startedModule));
    runLog().LogEntry(LogText::TempFileName, std::string_view(file));
    if (!setup::StartProgram(&app.setup32, sheet.startedModule, argument))
        return false;
    sheet.SetTimer(TIMER_COMPANION, kWaitMilliseconds);
    return true;
}

} // namespace setupapp
