// corvex settings: the default printer's settings, as the person at the PC opens them: on Windows 95 the printer's
// properties with the driver's pages, on Windows 3.1 the driver's own settings dialog. What is chosen there is what
// the driver stores, and so what the next job prints with.
#include "launcher/command.h"
#include "launcher/install.h"
#include "platform/commctrl/commctrl.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/machine.h"
#include "platform/user/session.h"
#include "src/driver/pages/sheet_entries.h"

#include <string>
#include <vector>

namespace launcher {

namespace {

// The driver is kept without its extension; showSettings adds ".DRV" when it loads the module.
struct DefaultPrinter {
    std::string device, driver, port;
};

// win.ini [windows] device=NAME,DRIVER,PORT.
std::optional<DefaultPrinter> defaultPrinter()
{
    char entry[256]{};
    win::GetProfileString("windows", "device", "", entry, sizeof entry);
    const std::string text = entry;
    // For "Ink,INKDRV,LPT1:" the commas are at 3 and 10, which gives "Ink", then six characters
    // "INKDRV", then "LPT1:". A missing entry reads as empty text and, like one with fewer than
    // two commas, yields no printer.
    const auto first = text.find(','), second = text.find(',', first == std::string::npos ? 0 : first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return std::nullopt;
    return DefaultPrinter{text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
}

// The printers folder's properties: the pages the driver adds, in one sheet.
int printerProperties(win::HINSTANCE driver, const DefaultPrinter& printer)
{
    const auto addPages = win::GetProcAddress(driver, inkdrv::EXTDEVICEMODEPROPSHEET);
    if (!addPages)
        return -1;
    std::vector<win::HPROPSHEETPAGE> pages;
    // The callback captures nothing, so the vector it fills travels through the LPARAM.
    const auto take = [](win::HPROPSHEETPAGE page, win::LPARAM data) -> win::BOOL {
        reinterpret_cast<std::vector<win::HPROPSHEETPAGE>*>(data)->push_back(page);
        return win::TRUE;
    };
    if (addPages(0, driver, printer.device.c_str(), printer.port.c_str(), 0, take,
                 reinterpret_cast<win::LPARAM>(&pages)) != 1) {
        // Pages handed over before the driver reported failure belong to no sheet yet, so they are
        // destroyed here. On success PropertySheet takes them over.
        for (const auto page : pages)
            win::DestroyPropertySheetPage(page);
        return -1;
    }
    const std::string caption = printer.device + " Properties";
    win::PROPSHEETHEADER header;
    header.pszCaption = caption.c_str();
    header.nPages = win::UINT(pages.size());
    header.phpage = pages.data();
    return win::PropertySheet(&header);
}

int showSettings(const DefaultPrinter& printer)
{
    const win::HINSTANCE driver = win::LoadLibrary(printer.driver + ".DRV");
    if (win::loadFailed(driver))
        return -1;
    // This value stands when the driver has no DEVICEMODE entry, so that case is reported like a
    // driver that fails to load.
    int result = -1;
    const auto* pc = win::machine::runningMachine();
    if (pc && pc->personality().windows == win::machine::WindowsVersion::Win31) {
        if (const auto deviceMode = win::GetProcAddress(driver, inkdrv::DEVICEMODE))
            result = deviceMode(0, driver, printer.device.c_str(), printer.port.c_str());
    } else {
        result = printerProperties(driver, printer);
    }
    // The dialog's code lives in the driver, so the module is let go only after the call that
    // shows it has returned.
    win::FreeLibrary(driver);
    return result;
}

Action defineSettings(CLI::App&, Session&)
{
    return [] {
        if (const std::string problem = installPackage(); !problem.empty())
            return fail(problem);
        const auto printer = defaultPrinter();
        if (!printer)
            return fail("the PC has no default printer");
        // -2 means the task has not reported yet. Only -1 counts as a failure after the loop, so
        // settings left without a result still end as done.
        int result = -2;
        const win::HTASK task =
            win::kernel::startTask([&] { return result = showSettings(*printer); }, "PRINTERS", 0, false);
        for (;;) {
            // The exit code is looked at before idleness, so a finished task never leads to
            // waiting or to a window. The display is opened only once the tasks are idle and
            // nothing from outside is due.
            const auto run = win::kernel::runUntilIdle();
            if (win::kernel::exitCodeOf(task))
                break;
            if (run == win::kernel::RunResult::StillPolling || win::kernel::waitForOutside())
                continue;
            if (!win::user::runOnDisplay({printer->device + " Settings"}))
                return fail("the settings need a window, and this host has no display");
            break;
        }
        if (result == -1)
            return fail("the driver " + printer->driver + " could not show its settings");
        return exitDone;
    };
}

const Subcommand settings{"settings", "the driver's property sheet, in a window", &defineSettings};

} // namespace

} // namespace launcher
