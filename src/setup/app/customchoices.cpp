#include "src/setup/app/customchoices.h"

#include "platform/kernel/profiles.h"
#include "platform/kernel/resourcescript.h"
#include "platform/kernel/version.h"
#include "platform/ports/network.h"
#include "platform/ports/serial.h"
#include "platform/winspool/winspool.h"
#include "src/setup/app/pagetexts.h"
#include "src/setup/engine/script.h"
#include "src/setup/engine/spooler.h"
#include "src/setup/engine/utilities.h"

#include <cctype>

namespace setup {

namespace {

constexpr std::size_t kMostPrinterName = 31;

bool isPortName(std::string_view name, std::string_view kind)
{
    return name.size() == 5 && EqualNoCase(name.substr(0, 3), kind) && name[3] >= '1' && name[3] <= '9' &&
           name[4] == ':';
}

bool printerExists(const std::string& name)
{
    win::SpoolHandle handle = 0;
    if (!win::OpenPrinterA(name.c_str(), &handle, nullptr))
        return false;
    win::ClosePrinter(handle);
    return true;
}

bool isWindowsNt3(std::uint16_t flags)
{
    return (flags & 0xF0) == WindowsNt350 || (flags & 0xF0) == WindowsNt351;
}

std::string lineOf(const SetupContext& context, std::string_view section, std::string_view key)
{
    for (const auto* found : context.sections(section))
        for (const auto& line : found->lines)
            if (FieldOf(line, 0) == key)
                return line;
    return {};
}

// Spells a number of the script's syntax in decimal, or none when the field is empty.
std::optional<std::uint16_t> numberField(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    return std::uint16_t(ParseScriptNumber(text));
}

// A page text as the script's [message] section may replace it.
std::string messageText(const SetupContext& context, PageString id)
{
    return FindMessageText(int(id), {}, context.scriptVersion, context.systemWords(), context.scriptSections)
        .value_or(win::res::codePage1252(PageText(id)));
}

} // namespace

int ForcedChoice(std::string_view word, int current)
{
    if (EqualNoCase(word, "invisible") || EqualNoCase(word, "ever"))
        return 2;
    if (EqualNoCase(word, "never"))
        return -2;
    if (EqualNoCase(word, "yes"))
        return 1;
    if (EqualNoCase(word, "no"))
        return -1;
    return current;
}

bool IsLptPortName(std::string_view name)
{
    return isPortName(name, "LPT");
}

bool IsComPortName(std::string_view name)
{
    return isPortName(name, "COM");
}

std::string DecoratePortName(std::string_view name)
{
    std::string port(name);
    if (!IsLptPortName(name) && !IsComPortName(name))
        return port;
    char remote[128] = {};
    win::WORD size = sizeof remote;
    const win::WORD status = win::WNetGetConnection(port.c_str(), remote, &size);
    // 0: connected; 53 and 54: the connection's text tells what is wrong with it.
    if (status == 0 || status == 53 || status == 54)
        return port + '\t' + remote;
    // The port is there when the comm driver can claim it.
    const std::string device = port.substr(0, 4);
    const win::INT id = win::OpenComm(device.c_str(), 1, 1);
    const bool present = id >= 0;
    if (present)
        win::CloseComm(id);
    return port + '\t' +
           win::res::codePage1252(PageText(present ? PageString::LocalPortPresent : PageString::LocalPortAbsent));
}

std::string MakeUniquePrinterName(std::string_view name, const SetupContext& context)
{
    const auto flags = GetWindowsVersionFlags();
    const bool windows95 = (flags & WindowsNinetyFamily) != 0;
    std::string base(name);
    if (windows95 && base.size() > kMostPrinterName)
        base.resize(kMostPrinterName);
    std::string candidate = base;
    for (int copy = 2; printerExists(candidate); ++copy) {
        const std::string suffix = FormatMessageText(
            messageText(context, isWindowsNt3(flags) ? PageString::NtCopySuffix : PageString::CopySuffix),
            std::to_string(copy));
        std::string head = base;
        if (windows95 && head.size() + suffix.size() > kMostPrinterName)
            head.resize(kMostPrinterName - std::min(kMostPrinterName, suffix.size()));
        candidate = head + suffix;
    }
    return candidate;
}

CCustomChoices::CCustomChoices(const SetupContext& context) : context_(context)
{
    deviceNotSelectedTimeout = std::uint16_t(win::GetProfileInt("windows", "DeviceNotSelectedTimeout", 0));
    transmissionRetryTimeout = std::uint16_t(win::GetProfileInt("windows", "TransmissionRetryTimeout", 0));
}

bool CCustomChoices::UpdateForPrinter(const std::optional<std::string>& chosen)
{
    const std::string printer = chosen.value_or(std::string{});
    if (printer == selectedPrinter)
        return false;
    selectedPrinter = printer;
    port = "LPT1:";
    const auto flags = GetWindowsVersionFlags();
    const bool spoolerSystem = !IsWindows31(flags);

    const std::string setupInfo = lineOf(context_, "setupinfo", printer);
    if (const std::string infoKey = FieldOf(setupInfo, 3); !infoKey.empty()) {
        const std::string info = lineOf(context_, "printerinfo", infoKey);
        const std::string portList = FieldOf(info, 4);
        if (std::string named = FieldOf(portList, 1); !named.empty())
            port = named;
        if (const auto seconds = numberField(FieldOf(portList, 2)))
            deviceNotSelectedTimeout = *seconds;
        if (const auto seconds = numberField(FieldOf(portList, 3)))
            transmissionRetryTimeout = *seconds;
        if (spoolerSystem && !info.empty()) {
            const std::string named = FieldOf(info, 2);
            printerName = named.empty() ? printer : named;
            const auto flags = std::uint32_t(ParseScriptNumber(FieldOf(info, PrinterInfoFlagsField)));
            network = (flags & PrinterInfoNetwork) != 0;
            defaultChoice = (flags & PrinterInfoDefault) ? 1 : -1;
        }
    }

    std::string recommended;
    if (CSpoolerComponent(context_).GetRecommendedPortName(printer, recommended) ==
            CSpoolerComponent::PortAdvice::Found &&
        !recommended.empty())
        port = recommended;

    const std::string forced = lineOf(context_, "forcesettings", printer);
    if (!forced.empty()) {
        const int choice = ForcedChoice(FieldOf(forced, 1), defaultChoice);
        // The spooler systems keep the person's default choice unless the script forces it.
        if (!spoolerSystem || choice == 2 || choice == -2)
            defaultChoice = choice;
        spoolerChoice = ForcedChoice(FieldOf(forced, 2), spoolerChoice);
        dosPrintChoice = ForcedChoice(FieldOf(forced, 3), dosPrintChoice);
    }
    return true;
}

void CCustomChoices::follow()
{
    UpdateForPrinter(chosenPrinter ? chosenPrinter() : std::nullopt);
}

std::string CCustomChoices::GetPrinterName(std::string_view given)
{
    follow();
    std::string name(given);
    if (!printerName.empty())
        name = printerName;
    else if (name.empty())
        name = context_.productKey.empty()
                   ? BuiltInMessageText(405)
                   : FormatMessageText(messageText(context_, PageString::DefaultPrinterName), context_.productKey);
    return MakeUniquePrinterName(name, context_);
}

std::string CCustomChoices::GetPortName(std::string_view given)
{
    follow();
    if (port.empty() && given.empty())
        return "LPT1:";
    return port.empty() ? std::string(given) : port;
}

bool CCustomChoices::IsNetworkPort()
{
    follow();
    return network;
}

int CCustomChoices::GetDefaultPrinterChoice()
{
    follow();
    if (defaultChoice > 0)
        return defaultChoice;
    bool anyPrinter = false;
    if (IsWindows31(GetWindowsVersionFlags())) {
        char keys[512] = {};
        win::GetProfileString("devices", nullptr, "", keys, sizeof keys);
        anyPrinter = keys[0] != '\0';
    } else {
        const auto printers = CSpoolerComponent(context_).EnumSpoolerPrinters();
        anyPrinter = printers && !printers->empty();
    }
    if (!anyPrinter)
        defaultChoice = 1;
    return defaultChoice;
}

int CCustomChoices::GetSpoolerChoice()
{
    follow();
    return spoolerChoice;
}

int CCustomChoices::GetDosPrintChoice()
{
    follow();
    return dosPrintChoice;
}

PrinterChoices CCustomChoices::Choices()
{
    PrinterChoices choices;
    choices.networkPort = IsNetworkPort();
    choices.port = GetPortName({});
    choices.printerName = printerName;
    choices.defaultPrinter = GetDefaultPrinterChoice();
    choices.spooler = GetSpoolerChoice();
    choices.dosPrint = GetDosPrintChoice();
    choices.notSelectedTimeout = deviceNotSelectedTimeout;
    choices.retryTimeout = transmissionRetryTimeout;
    return choices;
}

} // namespace setup
