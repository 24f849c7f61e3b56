#include "src/setup/engine/uninstallentry.h"

#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/utilities.h"

namespace setup {

namespace {

// The printers of the OEMDriverName list, each in double quotes.
std::string withPrinter(std::string list, std::string_view printer)
{
    const std::string line = "x=" + list;
    for (int field = 1;; ++field) {
        const std::string name = FieldOf(line, field);
        if (name.empty())
            break;
        if (EqualNoCase(name, printer))
            return list;
    }
    AppendListItem(list, "\"" + std::string(printer) + "\"");
    return list;
}

} // namespace

bool WriteUninstallEntry(const CopyList& list, std::string_view printerName, SetupContext& context)
{
    if (IsWindows31(GetWindowsVersionFlags()))
        return false;
    std::string line;
    const auto* setup = FindLoadedSection("setup", context.scriptSections);
    if (!setup || !FindScriptLine(line, "uninstall", true, *setup))
        return false;
    const std::string command = FieldOf(line, 3);
    if (command.empty())
        return false;
    const std::string program = command.substr(0, command.find(' '));
    std::string directory;
    for (const auto& record : list)
        if (EqualNoCase(record.installedName(), program) && FileExists(record.destinationPath())) {
            directory = record.destinationDirectory;
            break;
        }
    if (directory.empty())
        return false;

    std::string name = FieldOf(line, 1);
    if (name.empty())
        name = (context.productKey.empty() ? std::string("oemdriver") : context.productKey) + " Uninstaller";
    const std::string path = std::string(kUninstallKey) + "\\" + name;
    const auto entry = createKey(win::HKEY_LOCAL_MACHINE, path);
    if (!entry)
        return false;
    context.uninstallKeyPath = path;
    const std::string caption = FieldOf(line, 4);
    writeText(*entry, "caption", caption.empty() ? context.title : caption);
    std::string display = FieldOf(line, 2);
    if (display.empty())
        display = FormatMessageText(BuiltInMessageText(402),
                                    context.productKey.empty() ? BuiltInMessageText(405) : context.productKey);
    writeText(*entry, "DisplayName", display);
    std::string uninstall = CombinePath(directory, command);
    if (!context.productKey.empty())
        uninstall += " /K\"" + context.productKey + "\"";
    writeText(*entry, "UninstallString", uninstall);
    if (!context.productKey.empty() && !printerName.empty())
        writeText(*entry, "OEMDriverName", withPrinter(readText(*entry, "OEMDriverName").value_or(""), printerName));
    return true;
}

} // namespace setup
