// The install run: the work of the setup sheet's timers. Installing: printers of the same name that use another
// driver are removed first, the chosen printer is installed, and the script's kick modules are started. Removing:
// the chosen applications, then the chosen printers, each printer's companion program started before it goes.
// Whenever a step starts another program, the run waits on a one-second timer until it has unloaded.
#include "platform/kernel/files.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/systeminfo.h"
#include "platform/winspool/winspool.h"
#include "src/setup/app/customchoices.h"
#include "src/setup/app/printerpage.h"
#include "src/setup/app/setupsheet.h"
#include "src/setup/engine/copyengine.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/installsequence.h"
#include "src/setup/engine/portcomponent.h"
#include "src/setup/engine/printercomponent.h"
#include "src/setup/engine/printprocessor.h"
#include "src/setup/engine/setup32call.h"
#include "src/setup/engine/shelllinks.h"
#include "src/setup/engine/spooler.h"

#include <cstdio>

namespace setupapp {

using setup::LogText;
using setup::SetupResultId;

namespace {

// How often a run that waits for a program to unload looks again.
constexpr win::UINT kWaitMilliseconds = 1000;

// A "driverinfo" line's yes/no field: "no" keeps an installed namesake with another driver.
constexpr int kDriverInfoReplacesField = 12;

// What the run keeps across its timers.
struct RunState {
    std::unique_ptr<appframe::CDialog> applicationInfoBox;
    std::unique_ptr<appframe::CDialog> printerInfoBox;
    std::unique_ptr<std::vector<std::string>> removedFiles;
    bool applicationsLeft = true;
};

RunState& runState()
{
    static RunState state;
    return state;
}

setup::CInstallLog& runLog()
{
    static setup::CInstallLog log;
    return log;
}

std::vector<std::string> fieldsOf(std::string_view list)
{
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
    if (sheet.resultId == SetupResultId::RemovalComplete) {
        sheet.resultId = result;
        sheet.finalMessagePending = 0;
    }
}

// An information box over the sheet while a step runs; none under nodisp.
std::unique_ptr<appframe::CDialog> showInfoBox(CSetupSheet& sheet, std::string_view text)
{
    CSetupApp& app = TheSetupApp();
    if (app.has(setup::OptionNoDisplay) || !RegisteredParts().makeInfoBox)
        return nullptr;
    return RegisteredParts().makeInfoBox(&sheet, app.appName(), text);
}

bool askYesNo(CSetupSheet& sheet, std::string_view question)
{
    const std::string text(question);
    return win::MessageBox(sheet.m_hWnd, text.c_str(), TheSetupApp().appName().c_str(),
                           win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES;
}

CSetupPage* removalPage()
{
    auto& pages = TheSetupApp().applicationPages;
    return pages.empty() ? nullptr : pages.front().get();
}

// The chosen printers and their ports, as the printer page hands them out.
std::pair<std::string, std::string> chosenPrinters(CSetupSheet& sheet)
{
    CPrinterPage* page = sheet.GetPrinterPage();
    std::string printers;
    if (!page || !page->GetSelectedPrinters(printers))
        return {};
    return {printers, page->selectedPorts()};
}

// The custom page's choices; without that page, the script's: its printer becomes the default printer when its
// "printerinfo" line asks for it.
setup::PrinterChoices printerChoices(std::string_view printer)
{
    CSetupApp& app = TheSetupApp();
    if (app.customPage)
        return app.customPage->GetPrinterChoices();
    setup::PrinterChoices choices;
    std::string line;
    std::string key(printer);
    if (CSetupPage::FindPrinterLine(line, app.sections("setupinfo"), printer))
        if (std::string named; setup::GetScriptField(line, 3, named))
            key = named;
    std::string flags;
    if (CSetupPage::FindPrinterLine(line, app.sections("printerinfo"), key) &&
        setup::GetScriptField(line, setup::PrinterInfoFlagsField, flags) &&
        (setup::ParseScriptNumber(flags) & setup::PrinterInfoDefault))
        choices.defaultPrinter = 2;
    return choices;
}

// Windows 3.1 without "setupinfo" sections: the printer INF's device line that names the printer in quotes; its key
// is the driver file.
bool findDeviceLine(std::string_view printer, std::string& driverFile)
{
    for (const setup::ScriptSection* section : TheSetupApp().sections("io.device")) {
        for (const std::string& line : section->lines) {
            std::string field;
            for (int index = 1;; ++index) {
                const int found = setup::GetScriptFieldString(line, index, field);
                if (found == 0)
                    break;
                if ((found & setup::FieldQuoted) && field == printer) {
                    setup::GetScriptFieldString(line, 0, driverFile);
                    return true;
                }
            }
        }
    }
    return false;
}

bool isNt3(std::uint16_t flags)
{
    return (flags & (setup::WindowsNt350 | setup::WindowsNt351)) != 0 && !(flags & setup::WindowsNt4);
}

} // namespace

// ---- Results told to others ----

SetupResultKind ResultKindOf(SetupResultId id)
{
    switch (id) {
    case SetupResultId::Complete:
    case SetupResultId::RemovalComplete:
        return SetupResultKind::Complete;
    case SetupResultId::CompleteRestart:
    case SetupResultId::RemovalCompleteRestart:
        return SetupResultKind::RestartNeeded;
    case SetupResultId::Cancelled:
        return SetupResultKind::Cancelled;
    default:
        return SetupResultKind::Error;
    }
}

win::WPARAM QxPrinterKindOf(SetupResultId id)
{
    switch (ResultKindOf(id)) {
    case SetupResultKind::Complete:
        return 1;
    case SetupResultKind::Cancelled:
        return 2;
    case SetupResultKind::RestartNeeded:
        return 3;
    default:
        return 0;
    }
}

// ---- The sheet's commands and timers ----

void CSetupSheet::OnOK()
{
    if (appframe::CPropertyPage* page = GetActivePage(); page && page->m_hWnd && !page->OnKillActive())
        return;
    if (!ShowAgreement(*this)) {
        OnCancel();
        return;
    }
    ShowWindow(win::SW_HIDE);
    if (RunInstall(*this))
        EndModalLoop(1);
}

void CSetupSheet::OnCancel()
{
    resultId = SetupResultId::Cancelled;
    CPropertySheet::OnCancel();
}

win::LRESULT CSetupSheet::OnTimer(win::WPARAM id, win::LPARAM)
{
    KillTimer(id);
    CSetupApp& app = TheSetupApp();
    int done = 0;
    if (id == TIMER_START) {
        app.EndWaitCursor();
        done = RunInstall(*this);
    } else {
        bool loaded = !startedModule.empty() && moduleWatch.IsModuleLoaded(&app.setup32, startedModule);
        std::string entry;
        for (int field = 1; !loaded && setup::GetScriptField(waitModules, field, entry); ++field) {
            std::string module;
            setup::GetScriptField(entry, 1, module);
            const auto comma = entry.find(',');
            loaded = moduleWatch.IsModuleLoaded(&app.setup32, module,
                                                comma == std::string::npos ? std::string_view{}
                                                                           : std::string_view(entry).substr(comma));
        }
        if (loaded) {
            SetTimer(id, kWaitMilliseconds);
            return 0;
        }
        switch (id) {
        case TIMER_KICK_MODULE:
            ++fieldIndex;
            done = KickModules(*this) ? 1 : 0;
            break;
        case TIMER_COMPANION:
            done = RemoveSelectedPrinters(nullptr, false, *this);
            break;
        case TIMER_APPLICATION:
            done = RunApplicationRemovals(*this, false, nullptr);
            break;
        default:
            return 0;
        }
    }
    if (done)
        EndModalLoop(1);
    return 0;
}

win::LRESULT CSetupSheet::OnSetupResultMessage(win::WPARAM kind, win::LPARAM code)
{
    if (kind == win::WPARAM(SetupResultKind::RestartNeeded)) {
        resultId = SetupResultId::CompleteRestartApplications;
    } else if (kind == win::WPARAM(SetupResultKind::Error)) {
        resultId = SetupResultId::ModuleError;
        moduleErrorCode = std::uint32_t(code);
    }
    char text[64];
    std::snprintf(text, sizeof text, "wParam = %u:lParam = %lu,", unsigned(kind),
                  static_cast<unsigned long>(std::uint32_t(code)));
    runLog().LogEntry(std::string_view("Recieved Messgae from module"), std::string_view(text));
    return 0;
}

// ---- The start ----

int RunInstall(CSetupSheet& sheet)
{
    CSetupApp& app = TheSetupApp();
    setup::CInstallRequest request(app);
    const auto [printers, ports] = chosenPrinters(sheet);

    if (app.has(setup::OptionUninstall)) {
        sheet.resultId = SetupResultId::RemovalComplete;
        runLog().LogEntry(LogText::SelectedPrinters, std::string_view(printers));
        const CSetupPage* removal = removalPage();
        if (printers.empty() && !(removal && removal->HasChosenApplications()))
            return 1;
        setup::CSpoolerComponent spooler(app);
        sheet.removedDrivers.clear();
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
        sheet.stepIndex = 0;
        sheet.removePrinters = printers;
        sheet.removePorts = ports;
        return RunApplicationRemovals(sheet, true, new std::vector<std::string>);
    }

    runLog().LogEntry(LogText::SelectedPrinters, std::string_view(printers));
    sheet.installPrinter.clear();
    setup::GetScriptField(printers, 1, sheet.installPrinter);
    sheet.resultId = SetupResultId::Complete;
    setup::CSpoolerComponent spooler(app);
    std::string port;
    const auto advice = sheet.installPrinter.empty() ? setup::CSpoolerComponent::PortAdvice::NoSection
                                                     : spooler.GetRecommendedPortName(sheet.installPrinter, port);
    if (advice == setup::CSpoolerComponent::PortAdvice::NoPortFits) {
        sheet.resultId = SetupResultId::NoUsablePort;
    } else if (!app.has(setup::OptionApplicationsOnly) && !sheet.installPrinter.empty()) {
        // With applications only nothing replaces a removed printer, so none is removed.
        constexpr std::string_view procedure = "RemoveAssociatedPrinterBeforeInstall()";
        runLog().LogEntry(LogText::EnterProcedure, procedure);
        sheet.resultId = RemoveAssociatedPrinterBeforeInstall(sheet.installPrinter, sheet);
        runLog().LogEntry(LogText::ExitProcedure, procedure);
    }
    if (sheet.resultId != SetupResultId::Complete)
        return 1;
    // The application pages are installed along with the printer.
    std::vector<setup::CApplicationInstall*> applications;
    for (const auto& page : app.applicationPages)
        if (auto* application = dynamic_cast<setup::CApplicationInstall*>(page.get()))
            applications.push_back(application);
    const auto outcome = setup::InstallPrinterDriver(sheet.installPrinter, printerChoices(sheet.installPrinter),
                                                     request, app, app.ui(), applications);
    sheet.resultId = outcome.result;
    if (sheet.resultId != SetupResultId::Complete && sheet.resultId != SetupResultId::CompleteRestart)
        return 1;
    const bool done = KickModulesAfterInstall(sheet);
    runLog().LogEntry(std::string_view("Outrider"), done ? LogText::Success : LogText::False);
    return done ? 1 : 0;
}

// ---- Printers of the same name with another driver ----

SetupResultId RemoveAssociatedPrinterBeforeInstall(std::string_view printer, CSetupSheet& sheet)
{
    CSetupApp& app = TheSetupApp();
    const std::uint16_t flags = setup::GetWindowsVersionFlags();
    std::string line;
    std::string driverPath;
    if (CSetupPage::FindPrinterLine(line, app.sections("setupinfo"), printer))
        setup::GetScriptField(line, 1, driverPath);
    else if (!setup::IsWindows31(flags) || !app.sections("setupinfo").empty() || !findDeviceLine(printer, driverPath))
        return SetupResultId::Complete;
    const std::string driverFile(setup::GetPathFileName(driverPath));
    std::string driverKey;
    if (!setup::GetScriptField(line, 2, driverKey))
        driverKey = driverFile;
    std::string driverLine;
    if (CSetupPage::FindPrinterLine(driverLine, app.sections("driverinfo"), driverKey) &&
        setup::GetYesNoField(driverLine, kDriverInfoReplacesField) == 0) {
        runLog().LogEntry(LogText::RemovedDriverBeforeInstalled, LogText::Skipped);
        return SetupResultId::Complete;
    }
    runLog().LogEntry(LogText::RemovedDriverBeforeInstalled, std::string_view("Scan Printer Devices Information"));

    // The printers of that name and their ports, and whether they use another driver file.
    std::vector<std::pair<std::string, std::string>> listed;
    bool associated = false;
    setup::CSpoolerComponent spooler(app);
    if (setup::IsWindows31(flags)) {
        if (const auto* devices = setup::FindLoadedSection("devices", app.winIniSections)) {
            for (const std::string& device : devices->lines) {
                std::string key;
                setup::GetScriptFieldString(device, 0, key);
                if (key != printer)
                    continue;
                std::string driver;
                setup::GetScriptField(device, 1, driver);
                if (setup::EqualNoCase(driver + ".DRV", driverFile))
                    continue;
                associated = true;
                std::string onPort;
                for (int field = 2; setup::GetScriptField(device, field, onPort); ++field)
                    listed.emplace_back(key, onPort);
            }
        }
    } else if (const auto installed = spooler.EnumSpoolerPrinters()) {
        for (const auto& record : *installed) {
            if (record.driverName != printer)
                continue;
            listed.emplace_back(record.name, record.port);
            const auto driver = spooler.FindInstalledDriver(record.driverName);
            if (!driver || !setup::EqualNoCase(setup::GetPathFileName(driver->driverPath), driverFile))
                associated = true;
        }
    }

    if (associated) {
        std::string list;
        for (const auto& [name, port] : listed)
            setup::AppendListItem(list, "\"" + name + "," + port + "\"");
        runLog().LogEntry(LogText::RemovedPrintersBeforeInstalled, std::string_view(list));
        const SetupResultId prepared = isNt3(flags) ? SetupResultId::PrintersInUseNt3 : SetupResultId::PrintersInUse;
        if (!setup::IsWindows31(flags)) {
            for (const auto& [name, port] : listed) {
                win::PRINTER_DEFAULTS access{nullptr, nullptr, win::PRINTER_ACCESS_DELETE};
                win::SpoolHandle handle = 0;
                if (!win::OpenPrinterA(name.c_str(), &handle, &access)) {
                    runLog().LogEntry(LogText::RemovedAccessDenied, std::string_view(name));
                    return prepared;
                }
                win::ClosePrinter(handle);
            }
        }
        auto box = showInfoBox(sheet, app.MessageText(IDS_CHECKING_PRINTERS));
        app.BeginWaitCursor();
        std::vector<std::string> removedFiles;
        if (RegisteredParts().makeRemovalPage) {
            if (auto page = RegisteredParts().makeRemovalPage(IDS_APPLICATION_TAB, list)) {
                std::uint16_t index = 0;
                bool more = false;
                std::string caption;
                std::string command;
                page->NextApplicationRemoval(removedFiles, index, more, caption, command);
            }
        }
        // Each printer's print processor and port drivers are looked up while it is still there.
        setup::CPortComponent ports(app, app.ui());
        setup::CPrintProcessorComponent processor(app);
        SetupResultId result = SetupResultId::Complete;
        for (const auto& [name, port] : listed) {
            processor.FindPrinterPrintProcessor(name);
            if (ports.PreparePortDriverRestore(name))
                ports.RestorePortDrivers(sheet, name, removedFiles);
            if (setup::CPrinterComponent(app, app.ui()).RemovePrinterByName(name, port, removedFiles) !=
                SetupResultId::RemovalComplete) {
                result = prepared;
                break;
            }
            processor.RemovePrintProcessor(removedFiles);
        }
        if (result == SetupResultId::Complete) {
            setup::CPrinterComponent(app, app.ui()).EnsureDefaultPrinter();
            setup::CShellLinkBuilder(app).RemoveShellLinks(removedFiles);
            if (app.customPage)
                app.customPage->ResetPrinterName();
        }
        app.EndWaitCursor();
        return result;
    }
    if (!setup::IsWindows31(flags) && listed.empty()) {
        if (const auto driver = spooler.FindInstalledDriver(printer)) {
            runLog().LogEntry(LogText::RemovedDriverBeforeInstalled, printer);
            std::vector<std::string> removedFiles;
            setup::CPrinterComponent component(app, app.ui());
            const std::vector<setup::PrinterRecord> none;
            setup::PrinterRecord deleted;
            deleted.name = std::string(printer);
            deleted.driverName = driver->name;
            if (component.RemovePrinterDriver(none, deleted, *driver, removedFiles) == SetupResultId::RemovalComplete)
                setup::CShellLinkBuilder(app).RemoveShellLinks(removedFiles);
        }
    }
    return SetupResultId::Complete;
}

// ---- Kick modules ----

bool KickModulesAfterInstall(CSetupSheet& sheet)
{
    CSetupApp& app = TheSetupApp();
    sheet.kickSections = app.sections("kickmodule");
    if (sheet.installPrinter.empty() || sheet.kickSections.empty())
        return true;
    for (const setup::ScriptSection* section : app.sections("waitmodules")) {
        for (const std::string& line : section->lines) {
            std::string key;
            setup::GetScriptFieldString(line, 0, key);
            if (!key.empty() && key != sheet.installPrinter)
                continue;
            std::string field;
            for (int index = 1; setup::GetScriptFieldString(line, index, field); ++index) {
                std::string module;
                setup::GetScriptField(field, 1, module);
                std::string entry =
                    setup::ExpandLogicalDirectory(setup::ExpandPathSpec(module, app.baseDirectory), app);
                for (int sub = 2; sub <= 4; ++sub) {
                    std::string part;
                    setup::GetScriptField(field, sub, part);
                    entry += "," + part;
                }
                if (!setup::ListContainsItem(sheet.waitModules, entry))
                    setup::AppendListItem(sheet.waitModules, "\"" + entry + "\"");
            }
        }
    }
    runLog().LogEntry(LogText::WaitModulesInfo, std::string_view(sheet.waitModules));
    sheet.stepIndex = 0;
    sheet.fieldIndex = 2;
    sheet.kickLine = 0;
    return KickModules(sheet);
}

bool KickModules(CSetupSheet& sheet)
{
    CSetupApp& app = TheSetupApp();
    for (; sheet.stepIndex < sheet.kickSections.size(); ++sheet.stepIndex, sheet.kickLine = 0) {
        const auto& lines = sheet.kickSections[sheet.stepIndex]->lines;
        for (; sheet.kickLine < lines.size(); ++sheet.kickLine, sheet.fieldIndex = 2) {
            const std::string& line = lines[sheet.kickLine];
            std::string key;
            setup::GetScriptFieldString(line, 0, key);
            if (!key.empty() && key != sheet.installPrinter)
                continue;
            std::string flagText;
            setup::GetScriptField(line, 1, flagText);
            const auto flags = std::uint32_t(setup::ParseScriptNumber(flagText));
            if (flags & 0x02)
                sheet.finalMessagePending = 0;
            for (;; ++sheet.fieldIndex) {
                std::string field;
                if (!setup::GetScriptFieldString(line, sheet.fieldIndex, field))
                    break;
                std::string directory, fileName, commandLine, information, application, question;
                setup::GetScriptField(field, 1, directory);
                setup::GetScriptField(field, 2, fileName);
                setup::GetScriptField(field, 3, commandLine);
                setup::GetScriptField(field, 4, information);
                setup::GetScriptField(field, 5, application);
                setup::GetScriptField(field, 6, question);
                if (fileName.empty())
                    break;
                if (!application.empty()) {
                    bool selected = false;
                    bool named = false;
                    for (const auto& page : app.applicationPages)
                        if (setup::EqualNoCase(page->ApplicationWord(), application)) {
                            named = true;
                            selected = page->IsSelectedForInstall();
                        }
                    if (named && !selected)
                        break;
                }
                std::string folder =
                    directory.empty()
                        ? app.baseDirectory
                        : setup::ExpandLogicalDirectory(setup::ExpandPathSpec(directory, app.baseDirectory), app);
                std::string program = setup::UpperCase(setup::CombinePath(folder, fileName));
                bool found = setup::FileExists(program);
                while (!found) {
                    std::optional<std::string> newPath = setup::LocateSourceDisk(folder, fileName);
                    if (!newPath) {
                        if ((flags & 0x10) || app.has(setup::OptionNoDisplay))
                            break;
                        newPath = app.ui().askForSourceDisk(
                            setup::FormatMessageText(app.MessageText(IDS_INSERT_DISK), fileName), folder);
                        if (!newPath)
                            break;
                    }
                    runLog().LogEntry(LogText::NewSourcePath, std::string_view(*newPath));
                    folder = *newPath;
                    program = setup::UpperCase(setup::CombinePath(folder, fileName));
                    found = setup::FileExists(program);
                }
                bool started = false;
                bool declined = false;
                if (found) {
                    sheet.startedModule = program;
                    bool yes = true;
                    if (!app.has(setup::OptionNoDisplay) && !app.has(setup::OptionCalledByInstaller) &&
                        !question.empty()) {
                        setup::ExpandEscapes(question);
                        yes = askYesNo(sheet, question);
                    }
                    if (sheet.finalMessagePending && (flags & 0x04)) {
                        sheet.SetWindowPos(win::HWND_TOP, 0, 0, 0, 0,
                                           win::SWP_NOMOVE | win::SWP_NOREDRAW | win::SWP_SHOWWINDOW);
                        app.ShowSetupMessage(sheet.m_hWnd, sheet.installPrinter, sheet.resultId,
                                             MessageExtra{sheet.moduleErrorCode});
                        sheet.finalMessagePending = 0;
                    }
                    declined = !yes;
                    if (yes) {
                        const std::string arguments = ExpandModuleCommandLine(commandLine, sheet);
                        started = setup::StartProgram(&app.setup32, program, arguments);
                        runLog().LogEntry(LogText::KickedModule, std::string_view(program + " " + arguments));
                    }
                    char mode[16];
                    std::snprintf(mode, sizeof mode, "%u", unsigned(flags & ~0x02u));
                    runLog().LogEntry(LogText::KickedMode, std::string_view(mode));
                    runLog().LogEntry(LogText::KickedMode, declined  ? setup::LogWord(std::string_view("Cancelled"))
                                                           : started ? setup::LogWord(LogText::Success)
                                                                     : setup::LogWord(LogText::False));
                    if (started && !information.empty()) {
                        setup::ExpandEscapes(information);
                        if (!sheet.kickInfoBox)
                            sheet.kickInfoBox = showInfoBox(sheet, information);
                    }
                }
                std::string next;
                const bool lastField = !setup::GetScriptFieldString(line, sheet.fieldIndex + 1, next);
                if (!started || (flags & 0x01) || ((flags & 0x08) && lastField))
                    continue;
                sheet.SetTimer(TIMER_KICK_MODULE, kWaitMilliseconds);
                return false;
            }
        }
    }
    sheet.kickInfoBox.reset();
    return true;
}

// ---- Removal ----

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
            setup::GetScriptField(command, 1, program);
            setup::GetScriptField(command, 2, arguments);
            sheet.startedModule = program;
            setup::StartProgram(&app.setup32, program, ExpandModuleCommandLine(arguments, sheet));
            sheet.SetTimer(TIMER_APPLICATION, kWaitMilliseconds);
            return 0;
        }
    }
    sheet.stepIndex = 1;
    return RemoveSelectedPrinters(nullptr, true, sheet);
}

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
        setup::GetScriptField(sheet.removePorts, sheet.stepIndex, port);
        bool removing = true;
        if (first && !silent) {
            const std::string named = windows31 ? printer + " - " + port : printer;
            removing = askYesNo(sheet, setup::FormatMessageText(app.MessageText(IDS_REMOVE_PRINTER_QUESTION), named));
        }
        if (!removing)
            continue;
        if (first) {
            if (!state.printerInfoBox)
                state.printerInfoBox = showInfoBox(sheet, app.MessageText(IDS_CHECKING_PRINTERS));
            if (state.printerInfoBox)
                state.printerInfoBox->ShowWindow(win::SW_SHOWNORMAL);
            if (StartCompanionModule(printer, sheet))
                return 0;
        }
        takeOverFailure(sheet, printer,
                        setup::RemoveInstalledPrinter(printer, port, *state.removedFiles, app, app.ui()));
        if (state.printerInfoBox)
            state.printerInfoBox->ShowWindow(win::SW_HIDE);
    }
    setup::CPrinterComponent(app, app.ui()).EnsureDefaultPrinter();
    takeOverFailure(sheet, {}, setup::CShellLinkBuilder(app).RemoveShellLinks(*state.removedFiles));
    state.printerInfoBox.reset();
    state.removedFiles.reset();
    return 1;
}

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
    const bool read = win::GetPrinterDataA(handle, "NKW3Modules", &type, reinterpret_cast<win::BYTE*>(value),
                                           sizeof value - 1, &needed) == 0;
    std::string driverDirectory;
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
    const bool absolute = (module.size() >= 2 && module[1] == ':') || module.starts_with("\\\\");
    if (!absolute) {
        if (driverDirectory.empty())
            driverDirectory = setup::CSpoolerComponent(app).QueryDriverDirectory();
        sheet.startedModule = setup::CombinePath(driverDirectory, module);
    }
    char file[260] = {};
    if (!win::GetTempFileName(0, "tmp", 0, file))
        return false;
    char lines[600];
    // The PC's window handles are one space for 16- and 32-bit programs.
    const int length = std::snprintf(lines, sizeof lines, "/W32:%lu\r\n/R:\"%s\"\r\n",
                                     static_cast<unsigned long>(sheet.m_hWnd), name.c_str());
    const win::HFILE commandFile = win::_lcreat(file, 0);
    if (commandFile == win::HFILE_ERROR)
        return false;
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

// ---- Command lines and the caller ----

std::string ExpandModuleCommandLine(std::string_view text, CSetupSheet& sheet)
{
    CSetupApp& app = TheSetupApp();
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (char c : text) {
        if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '"' || c == '\'') {
            quoted = !quoted;
            word += '"';
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(word);
    std::string out;
    for (std::string& each : words) {
        if (each.size() > 1 && (each[0] == '/' || each[0] == '-')) {
            const std::string_view name = std::string_view(each).substr(1);
            const char switchCharacter = each[0];
            if (setup::EqualNoCase(name, "QXPrinter") && app.has(setup::OptionCalledByInstaller)) {
                each = std::string(1, switchCharacter) + "CDR";
                sheet.notifyQxPrinter = 0;
            } else if (setup::EqualNoCase(name, "W32")) {
                win::OSVERSIONINFO version;
                if (!win::GetVersionEx(&version))
                    continue;
                each = std::string(1, switchCharacter) + "W32:" + std::to_string(std::uint32_t(sheet.m_hWnd));
            } else if (setup::EqualNoCase(name, "W16")) {
                each = std::string(1, switchCharacter) + "W16:" + std::to_string(unsigned(sheet.m_hWnd));
            }
        }
        if (!out.empty())
            out += ' ';
        out += each;
    }
    return out;
}

void ReportResultToCaller(std::string_view commandLine, CSetupSheet& sheet)
{
    CSetupApp& app = TheSetupApp();
    const auto kind = win::WPARAM(ResultKindOf(sheet.resultId));
    const std::string noMessage = app.LoadResourceText(IDS_NO_QXP_MESSAGE);
    std::size_t at = 0;
    while (at < commandLine.size()) {
        while (at < commandLine.size() && (commandLine[at] == ' ' || commandLine[at] == '\t'))
            ++at;
        std::size_t end = at;
        while (end < commandLine.size() && commandLine[end] != ' ' && commandLine[end] != '\t')
            ++end;
        const std::string_view word = commandLine.substr(at, end - at);
        at = end;
        if (word.size() < 2 || (word[0] != '/' && word[0] != '-'))
            continue;
        const std::string_view name = word.substr(1);
        if (!noMessage.empty() && setup::EqualNoCase(name, noMessage)) {
            sheet.notifyQxPrinter = 0;
            continue;
        }
        const bool wide = setup::StartsWithNoCase(name, "W32:");
        if (!wide && !setup::StartsWithNoCase(name, "W16:"))
            continue;
        const unsigned long number = std::strtoul(std::string(name.substr(4)).c_str(), nullptr, 10);
        const auto window = win::HWND(number);
        char handle[32];
        std::snprintf(handle, sizeof handle, "%lu", number);
        runLog().LogEntry(std::string_view(wide ? "32-bit hWnd of PostMessage" : "16-bit hWnd of PostMessage"),
                          std::string_view(handle));
        if (window)
            win::PostMessage(window, SetupResultMessage, kind, win::LPARAM(win::WORD(sheet.resultId)));
    }
}

void NotifyQxPrinterWindow(CSetupSheet& sheet)
{
    if (!sheet.notifyQxPrinter)
        return;
    const std::string className = TheSetupApp().LoadResourceText(IDS_QXPRINTER_CLASS);
    if (const win::HWND window = win::FindWindow(className.c_str(), nullptr))
        win::PostMessage(window, QxPrinterNotifyMessage, QxPrinterKindOf(sheet.resultId), 0);
}

bool ShowAgreement(CSetupSheet& sheet)
{
    CSetupApp& app = TheSetupApp();
    std::string line;
    bool found = false;
    for (const setup::ScriptSection* section : app.sections("dialogs"))
        if ((found = setup::FindScriptLine(line, "article", true, *section)))
            break;
    if (!found)
        return true;
    std::string file;
    setup::GetScriptField(line, 1, file);
    const std::string path = setup::CombinePath(app.baseDirectory, file);
    // Without the text viewer there is nothing to accept.
    return !RegisteredParts().showAgreement || RegisteredParts().showAgreement(&sheet, path);
}

} // namespace setupapp
