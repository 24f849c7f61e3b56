// The installer's texts: strings of its resources as the script's [message] section may replace them, and the final
// or error message of a result, with its added lines, its icon and its log line.
#include "src/setup/app/setupapp.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/script.h"

namespace setupapp {

using setup::SetupResultId;

using setup::LogText;

// Resolves each text in two layers: the loaded script sections by number first, then the string
// resources. MessageText does this for a single text, while ShowSetupMessage builds a whole
// message from several lookups, adds advice lines, logs the result and only then decides whether a
// box appears. Both read the script version, sections and system words kept in the application
// object. LoadResourceText goes past the script layer to the built-in string.
std::string CSetupApp::LoadResourceText(win::UINT id) const
{
    return appframe::LoadResourceString(id);
}

std::string CSetupApp::MessageText(win::UINT id) const
{
    // The argument of value_or is evaluated before the call, so the resource string is loaded even
    // when the script supplies the text.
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
        // The two machine names trade places: on a Pc98 the first insert is MachinePcAt and the
        // second MachinePc98, otherwise the reverse.
        message = setup::FormatMessageText(text(WrongMachineDisk), text(pc98 ? MachinePcAt : MachinePc98),
                                           text(pc98 ? MachinePc98 : MachinePcAt));
        break;
    }
    case RemovalCompleteRestart:
        message = text(RemovalComplete) + "\n" + text(RemovalCompleteRestart);
        // Switching both ids gives the combined text the information icon; RemovalCompleteRestart
        // itself is not in the icon test below.
        shown = iconAs = RemovalComplete;
        break;
    case ApplicationNeedsPrinter:
        if (const auto* names = std::get_if<std::vector<std::string>>(&extra); names && !names->empty()) {
            // Two or more drivers take the plural text, one driver keeps the singular; without a
            // list the singular text goes out unformatted.
            if (names->size() >= 2)
                shown = ApplicationNeedsPrinters;
            std::string joined;
            for (const auto& driver : *names)
                setup::AppendListItem(joined, driver);
            message = setup::FormatMessageText(text(shown), joined);
        } else {
            message = text(ApplicationNeedsPrinter);
        }
        break;
    default:
        message = text(id);
        break;
    }
    // Only the icon changes here. The id stays CompleteRestart, so the suppression for
    // OptionCalledByInstaller, which tests for Complete, does not hide the restart notice.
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
    // Logging comes before the suppression test, so a run without display still records the
    // message.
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

} // namespace setupapp
