// The install run's start and its timers. Installing: printers of the same name that use another driver are removed
// first, the chosen printer is installed, and the script's kick modules are started (kickmodules.cpp). Removing
// (removalrun.cpp): the chosen applications, then the chosen printers, each printer's companion program started
// before it goes. Whenever a step starts another program, the run waits on a one-second timer until it has unloaded.
#include "platform/kernel/files.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/systeminfo.h"
#include "platform/winspool/winspool.h"
#include "src/setup/app/customchoices.h"
#include "src/setup/app/installrunparts.h"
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

// A "driverinfo" line's yes/no field: "no" keeps an installed namesake with another driver.
constexpr int kDriverInfoReplacesField = 12;

// The custom page's choices; without that page, the script's: its printer becomes the default printer when its
// "printerinfo" line asks for it.
setup::PrinterChoices printerChoices(std::string_view printer)
{
    // The custom page wins outright: when it exists, the script is not consulted at all. Otherwise
    // only defaultPrinter can be changed here, and every other choice keeps the value
    // PrinterChoices starts with.
    CSetupApp& app = TheSetupApp();
    if (app.customPage)
        return app.customPage->GetPrinterChoices();
    setup::PrinterChoices choices;
    std::string line;
    // "printerinfo" is searched by field 3 of the printer's "setupinfo" line when that field
    // exists, and by the printer name itself when the line or the field is missing.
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
    // The first match over all sections wins. The comparison is exact, including case, and an
    // unquoted field never matches even when its text is the same. On false, driverFile is left as
    // the caller passed it.
    for (const setup::ScriptSection* section : TheSetupApp().sections("io.device")) {
        for (const std::string& line : section->lines) {
            std::string field;
            // Fields are tried from 1 because field 0 reads the line's key, which is the result
            // wanted and not a candidate. A return of 0 marks the end of the line.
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
    // The NT 4 bit overrides the 3.5x bits, so flags holding both do not count as NT 3.
    return (flags & (setup::WindowsNt350 | setup::WindowsNt351)) != 0 && !(flags & setup::WindowsNt4);
}

} // namespace

// ---- What the steps share ----

setup::CInstallLog& runLog()
{
    // Constructed on the first call and kept until the program ends, so the steps that run from
    // separate timer messages write to the same log.
    static setup::CInstallLog log;
    return log;
}

std::unique_ptr<appframe::CDialog> showInfoBox(CSetupSheet& sheet, std::string_view text)
{
    // Null is a normal result, for a run without display or when no box is registered, so callers
    // may keep the pointer but must not rely on it. The caller owns the box.
    CSetupApp& app = TheSetupApp();
    if (app.has(setup::OptionNoDisplay) || !RegisteredParts().makeInfoBox)
        return nullptr;
    return RegisteredParts().makeInfoBox(&sheet, app.appName(), text);
}

bool askYesNo(CSetupSheet& sheet, std::string_view question)
{
    // The view need not end in a zero, which MessageBox requires, hence the copy. Any answer but
    // Yes counts as no, including the 0 that MessageBox returns when it fails.
    const std::string text(question);
    return win::MessageBox(sheet.m_hWnd, text.c_str(), TheSetupApp().appName().c_str(),
                           win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES;
}

std::pair<std::string, std::string> chosenPrinters(CSetupSheet& sheet)
{
    // First the printers, then their ports, both as script lists. Without a printer page or a
    // selection both are empty, which RunInstall takes as "no printer" and not as an error.
    CPrinterPage* page = sheet.GetPrinterPage();
    std::string printers;
    if (!page || !page->GetSelectedPrinters(printers))
        return {};
    return {printers, page->selectedPorts()};
}

// ---- Results told to others ----

SetupResultKind ResultKindOf(SetupResultId id)
{
    // An id that is not listed counts as an error, so a new successful result has to be added
    // here.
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
    // Going through ResultKindOf gives installing and removing the same numbers: Complete and
    // RemovalComplete both yield 1, CompleteRestart and RemovalCompleteRestart both yield 3.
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
    // The active page may refuse to be left, for example over invalid input, and then the sheet
    // stays open with nothing started. A page without a window is not asked.
    if (appframe::CPropertyPage* page = GetActivePage(); page && page->m_hWnd && !page->OnKillActive())
        return;
    // Asked before the run starts, so refusing is an ordinary cancellation with nothing to undo.
    if (!ShowAgreement(*this)) {
        OnCancel();
        return;
    }
    // Hidden and not destroyed: the window still has to receive the timers and module messages of
    // a run that continues after this method returns.
    ShowWindow(win::SW_HIDE);
    // 0 means the run is waiting for a started program. The modal loop must then go on, and
    // OnTimer ends it later.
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
    // Each timer fires once. Killing it first keeps a step that pumps messages, such as one
    // showing a message box, from being entered again by its own timer; a further wait sets it
    // anew.
    KillTimer(id);
    CSetupApp& app = TheSetupApp();
    int done = 0;
    if (id == TIMER_START) {
        app.EndWaitCursor();
        done = RunInstall(*this);
    } else {
        // The wait covers the program started last and each entry of waitModules. The search stops
        // at the first one still loaded, since one is enough to keep waiting.
        bool loaded = !startedModule.empty() && moduleWatch.IsModuleLoaded(&app.setup32, startedModule);
        std::string entry;
        for (int field = 1; !loaded && setup::GetScriptField(waitModules, field, entry); ++field) {
            std::string module;
            setup::GetScriptField(entry, 1, module);
            // What follows the module name is handed over with its leading comma: the entry
            // "MOD,x,y" gives ",x,y", and an entry without a comma gives an empty view.
            const auto comma = entry.find(',');
            loaded = moduleWatch.IsModuleLoaded(&app.setup32, module,
                                                comma == std::string::npos ? std::string_view{}
                                                                           : std::string_view(entry).substr(comma));
        }
        if (loaded) {
            // The same id is used again, because the id alone records which step resumes once the
            // modules are gone.
            SetTimer(id, kWaitMilliseconds);
            return 0;
        }
        switch (id) {
        case TIMER_KICK_MODULE:
            // The module at this index has unloaded, so the index moves on before KickModules
            // continues; otherwise the same field would be taken again.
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
    // Only these two kinds change the outcome; any other is just logged. A later message
    // overwrites the result of an earlier one.
    if (kind == win::WPARAM(SetupResultKind::RestartNeeded)) {
        resultId = SetupResultId::CompleteRestartApplications;
    } else if (kind == win::WPARAM(SetupResultKind::Error)) {
        resultId = SetupResultId::ModuleError;
        moduleErrorCode = std::uint32_t(code);
    }
    // Both numbers are cut to 32 bits, at most ten digits each, so the longest text is 40
    // characters and its final zero, well within 64.
    char text[64];
    std::snprintf(text, sizeof text, "wParam = %u:lParam = %lu,", unsigned(kind),
                  static_cast<unsigned long>(std::uint32_t(code)));
    runLog().LogEntry(std::string_view("Recieved Messgae from module"), std::string_view(text));
    return 0;
}

// ---- The start ----

int RunInstall(CSetupSheet& sheet)
{
    // Returns 1 when the run is over, whether it succeeded or failed, and 0 when it goes on by
    // timer. How it ended is told by sheet.resultId alone, so each path to 1 must have set that
    // first.
    CSetupApp& app = TheSetupApp();
    setup::CInstallRequest request(app);
    const auto [printers, ports] = chosenPrinters(sheet);

    if (app.has(setup::OptionUninstall))
        return StartRemovalRun(sheet, printers, ports);

    runLog().LogEntry(LogText::SelectedPrinters, std::string_view(printers));
    // Only the first selected printer is installed. Clearing the name beforehand makes an empty
    // selection leave it empty, which the tests below rely on.
    sheet.installPrinter.clear();
    setup::GetScriptField(printers, 1, sheet.installPrinter);
    sheet.resultId = SetupResultId::Complete;
    setup::CSpoolerComponent spooler(app);
    std::string port;
    const auto advice = sheet.installPrinter.empty() ? setup::CSpoolerComponent::PortAdvice::NoSection
                                                     : spooler.GetRecommendedPortName(sheet.installPrinter, port);
    // When no port fits, the run ends before any installed printer is removed, so the user keeps
    // what was there.
    if (advice == setup::CSpoolerComponent::PortAdvice::NoPortFits) {
        std::vector<std::string> drivers;
        for (const auto& driver : spooler.EnumSpoolerDrivers().value_or(std::vector<setup::DriverRecord>{}))
            drivers.push_back(driver.name);
        spooler.RemoveStaleInfFiles(sheet.installPrinter, drivers);
        sheet.resultId = SetupResultId::NoUsablePort;
    } else if (!app.has(setup::OptionApplicationsOnly) && !sheet.installPrinter.empty()) {
        // With applications only nothing replaces a removed printer, so none is removed.
        constexpr std::string_view procedure = "RemoveAssociatedPrinterBeforeInstall()";
        runLog().LogEntry(LogText::EnterProcedure, procedure);
        sheet.resultId = RemoveAssociatedPrinterBeforeInstall(sheet.installPrinter, sheet);
        runLog().LogEntry(LogText::ExitProcedure, procedure);
    }
    // Catches both the missing port and a removal that did not succeed. Installing over a namesake
    // that is still there is thereby ruled out.
    if (sheet.resultId != SetupResultId::Complete)
        return 1;
    // The application pages are installed along with the printer.
    std::vector<setup::CApplicationInstall*> applications;
    // Only pages that also implement CApplicationInstall take part. The pointers are borrowed:
    // app.applicationPages keeps ownership and must not change during the installation.
    for (const auto& page : app.applicationPages)
        if (auto* application = dynamic_cast<setup::CApplicationInstall*>(page.get()))
            applications.push_back(application);
    const auto outcome = setup::InstallPrinterDriver(sheet.installPrinter, printerChoices(sheet.installPrinter),
                                                     request, app, app.ui(), applications);
    sheet.resultId = outcome.result;
    // A pending restart does not stop the kick modules; every other result ends the run without
    // starting them.
    if (sheet.resultId != SetupResultId::Complete && sheet.resultId != SetupResultId::CompleteRestart)
        return 1;
    const bool done = KickModulesAfterInstall(sheet);
    runLog().LogEntry(std::string_view("Outrider"), done ? LogText::Success : LogText::False);
    return done ? 1 : 0;
}

// ---- Printers of the same name with another driver ----

SetupResultId RemoveAssociatedPrinterBeforeInstall(std::string_view printer, CSetupSheet& sheet)
{
    // Complete means the installation may go ahead, also when there was nothing to remove. Any
    // other result stops the run in RunInstall.
    CSetupApp& app = TheSetupApp();
    const std::uint16_t flags = setup::GetWindowsVersionFlags();
    std::string line;
    std::string driverPath;
    // The new driver's file comes from field 1 of "setupinfo", or on Windows 3.1 without such
    // sections from the INF's device line. If neither names one, there is nothing to compare
    // installed drivers with, so nothing is removed.
    if (CSetupPage::FindPrinterLine(line, app.sections("setupinfo"), printer))
        setup::GetScriptField(line, 1, driverPath);
    else if (!setup::IsWindows31(flags) || !app.sections("setupinfo").empty() || !findDeviceLine(printer, driverPath))
        return SetupResultId::Complete;
    // Directories are dropped, since the script's path and the installed driver's path can differ
    // for the same file: "DISK1\ABC.DRV" is compared as "ABC.DRV".
    const std::string driverFile(setup::GetPathFileName(driverPath));
    std::string driverKey;
    if (!setup::GetScriptField(line, 2, driverKey))
        driverKey = driverFile;
    std::string driverLine;
    // Only a line that is found and says no skips the scan; a driver without a "driverinfo" line
    // is still checked.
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
        // A line of this section reads name=driver,port,port, the driver without its extension. If
        // the new file is not ABC.DRV, "P=ABC,LPT1:,LPT2:" adds P twice, once for each port; if it
        // is, the line is skipped.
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
            // Here the match is on the driver's name, so a printer the user has renamed is found
            // too, and record.name may differ from the name being installed.
            if (record.driverName != printer)
                continue;
            // Unlike on Windows 3.1, printers with the same driver file are listed too. The list
            // is then not empty while associated stays false, which keeps the driver removal at
            // the end from touching a driver in use.
            listed.emplace_back(record.name, record.port);
            const auto driver = spooler.FindInstalledDriver(record.driverName);
            if (!driver || !setup::EqualNoCase(setup::GetPathFileName(driver->driverPath), driverFile))
                associated = true;
        }
    }

    if (associated) {
        std::string list;
        // Name and port share one quoted item, such as "P,LPT1:", so that the comma between them
        // does not split it in the list.
        for (const auto& [name, port] : listed)
            setup::AppendListItem(list, "\"" + name + "," + port + "\"");
        runLog().LogEntry(LogText::RemovedPrintersBeforeInstalled, std::string_view(list));
        const SetupResultId prepared = isNt3(flags) ? SetupResultId::PrintersInUseNt3 : SetupResultId::PrintersInUse;
        // A trial run: each printer is opened with the right to delete it before the first one is
        // removed. Otherwise access denied on the second would come after the first was already
        // gone.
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
        // Held only for its lifetime, so it must stay a named variable until the removal is over.
        // It may be null.
        auto box = showInfoBox(sheet, app.MessageText(IDS_CHECKING_PRINTERS));
        app.BeginWaitCursor();
        // One list passes through all the removal steps below and ends at RemoveShellLinks, so it
        // must not be renewed for each printer.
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
            // The processor object carries what it finds here over to RemovePrintProcessor below,
            // which runs only once the printer is gone. The two calls must stay paired within one
            // pass.
            processor.FindPrinterPrintProcessor(name);
            if (ports.PreparePortDriverRestore(name))
                ports.RestorePortDrivers(sheet, name, removedFiles);
            if (setup::CPrinterComponent(app, app.ui()).RemovePrinterByName(name, port, removedFiles) !=
                SetupResultId::RemovalComplete) {
                // The first failure ends the loop; printers already removed stay removed. Leaving
                // by break and not by return lets EndWaitCursor below still run.
                result = prepared;
                break;
            }
            processor.RemovePrintProcessor(removedFiles);
        }
        // Choosing a default printer and removing shell links wait until the whole list has gone,
        // and are left out after a failure.
        if (result == SetupResultId::Complete) {
            setup::CPrinterComponent(app, app.ui()).EnsureDefaultPrinter();
            setup::CShellLinkBuilder(app).RemoveShellLinks(removedFiles);
            if (app.customPage)
                app.customPage->ResetPrinterName();
        }
        app.EndWaitCursor();
        return result;
    }
    // No printer uses the driver, yet it may still be installed. It is then removed by itself, so
    // that the new one does not meet an old driver of the same name.
    if (!setup::IsWindows31(flags) && listed.empty()) {
        if (const auto driver = spooler.FindInstalledDriver(printer)) {
            runLog().LogEntry(LogText::RemovedDriverBeforeInstalled, printer);
            std::vector<std::string> removedFiles;
            setup::CPrinterComponent component(app, app.ui());
            // RemovePrinterDriver works from a printer that was just deleted and those that
            // remain. There is neither here, so it gets an empty list and a record holding only
            // the two names.
            const std::vector<setup::PrinterRecord> none;
            setup::PrinterRecord deleted;
            deleted.name = std::string(printer);
            deleted.driverName = driver->name;
            // A failure here does not stop the installation: the shell links are left alone and
            // the function still returns Complete.
            if (component.RemovePrinterDriver(none, deleted, *driver, removedFiles) == SetupResultId::RemovalComplete)
                setup::CShellLinkBuilder(app).RemoveShellLinks(removedFiles);
        }
    }
    return SetupResultId::Complete;
}

// ---- The agreement ----

bool ShowAgreement(CSetupSheet& sheet)
{
    // True means the run may start, which includes a script that has no agreement to show.
    CSetupApp& app = TheSetupApp();
    std::string line;
    bool found = false;
    // The assignment inside the condition is intended: it keeps the outcome for the test below,
    // and the first section with an "article" line ends the search.
    for (const setup::ScriptSection* section : app.sections("dialogs"))
        if ((found = setup::FindScriptLine(line, "article", true, *section)))
            break;
    if (!found)
        return true;
    std::string file;
    setup::GetScriptField(line, 1, file);
    // The script names the text relative to the installer's base directory, so the current
    // directory plays no part.
    const std::string path = setup::CombinePath(app.baseDirectory, file);
    // Without the text viewer there is nothing to accept.
    return !RegisteredParts().showAgreement || RegisteredParts().showAgreement(&sheet, path);
}

} // namespace setupapp
