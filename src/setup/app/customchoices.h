// The printer's own choices, for the printer picked on the printer page: its port (local, or a network printer), the
// name it is added under, whether it becomes the default printer, and what the person does not see: win.ini's
// spooler and DosPrint settings and the two port time-outs. They start from win.ini and the script's printerinfo and
// forcesettings lines; the custom page shows them and lets the person change them, and the installation reads them
// through the accessors, which first follow the printer page, so they hold even when the page was never shown.
#pragma once

#include "src/setup/engine/printercomponent.h"
#include "src/setup/engine/setupcontext.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace setup {

// A "printerinfo" line's field of flag bits, a number.
inline constexpr int PrinterInfoFlagsField = 14;
enum PrinterInfoFlag : std::uint32_t {
    PrinterInfoDefault = 0x04, // the printer becomes the default one
    PrinterInfoNetwork = 0x10, // a network printer
};

// The forced-choice words of forcesettings: "invisible" and "ever" 2, "never" -2, "yes" 1, "no" -1; any other word
// keeps the current value.
int ForcedChoice(std::string_view word, int current);

// True for exactly "LPTn:" or "COMn:" with n from 1 to 9, ignoring case.
bool IsLptPortName(std::string_view name);
bool IsComPortName(std::string_view name);

// A win.ini port for the list of Windows 3.1: the name, a tab and its connection or whether the port is there.
std::string DecoratePortName(std::string_view name);

// The name itself while no printer has it, else the name with " (Copiar n)" ("-n" on NT 3.x) for the first free n;
// on Windows 95 kept within 31 characters.
std::string MakeUniquePrinterName(std::string_view name, const SetupContext& context);

class CCustomChoices {
public:
    explicit CCustomChoices(const SetupContext& context);

    // Brings the choices up to date for the printer page's selection (none: nothing chosen); true when it changed.
    bool UpdateForPrinter(const std::optional<std::string>& chosenPrinter);

    // The accessors of the installation; each follows the printer page first.
    std::string GetPrinterName(std::string_view given);
    std::string GetPortName(std::string_view given);
    bool IsNetworkPort();
    int GetDefaultPrinterChoice();
    int GetSpoolerChoice();
    int GetDosPrintChoice();
    // All of them, as the printer installation takes them.
    PrinterChoices Choices();

    // Where the printer page's selection comes from; unset: nothing is chosen.
    std::function<std::optional<std::string>()> chosenPrinter;

    std::string selectedPrinter;
    std::string port = "LPT1:";
    std::string printerName;
    bool network = false;
    int defaultChoice = 1;
    int spoolerChoice = 0;
    int dosPrintChoice = 0;
    std::uint16_t deviceNotSelectedTimeout = 0; // seconds
    std::uint16_t transmissionRetryTimeout = 0;

private:
    void follow();

    const SetupContext& context_;
};

} // namespace setup
