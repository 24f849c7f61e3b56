#include "src/setup/engine/uninstallend.h"

#include "platform/kernel/files.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/tasks.h"
#include "platform/pifmgr/pifmgr.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/setupfiles.h"
#include "src/setup/engine/spooler.h"
#include "src/setup/engine/uninstallentry.h"
#include "src/setup/engine/utilities.h"

#include <algorithm>
#include <cstring>

namespace setup {

namespace {

constexpr std::string_view kMakerWord = "NORIK";

std::vector<std::string> listFields(std::string_view list)
{
    std::vector<std::string> fields;
    const std::string line = "x=" + std::string(list);
    for (int field = 1;; ++field) {
        std::string text = FieldOf(line, field);
        if (text.empty())
            break;
        fields.push_back(std::move(text));
    }
    return fields;
}

win::HKEY vendorRoot()
{
    return IsWindowsNt(GetWindowsVersionFlags()) ? win::HKEY_LOCAL_MACHINE : win::HKEY_CURRENT_USER;
}

bool writeText(const std::string& path, std::string_view text)
{
    const win::HFILE file = win::_lcreat(path.c_str(), 0);
    if (file == win::HFILE_ERROR)
        return false;
    const bool written = win::_hwrite(file, text.data(), win::LONG(text.size())) == win::LONG(text.size());
    win::_lclose(file);
    return written;
}

} // namespace

bool IsVendorPrinterLeft(const SetupContext& context, const std::vector<std::string>& removedDriverFiles)
{
    if (std::any_of(removedDriverFiles.begin(), removedDriverFiles.end(), [](const auto& f) { return FileExists(f); }))
        return true;
    std::vector<std::string> makerDrivers;
    if (const auto entry = openKey(win::HKEY_LOCAL_MACHINE, context.uninstallKeyPath);
        entry && !context.uninstallKeyPath.empty())
        makerDrivers = listFields(readText(*entry, "OEMDriverName").value_or(""));
    const auto isMakers = [&](std::string_view driver) {
        if (makerDrivers.empty())
            return StartsWithNoCase(driver, kMakerWord);
        return std::any_of(makerDrivers.begin(), makerDrivers.end(),
                           [&](const auto& d) { return EqualNoCase(d, driver); });
    };
    CSpoolerComponent spooler(context);
    if (spooler.isWindows31()) {
        std::vector<char> keys(8192, '\0');
        const int length = win::GetProfileString("devices", nullptr, "", keys.data(), win::INT(keys.size()));
        for (int at = 0; at < length && keys[at]; at += int(std::strlen(&keys[at])) + 1)
            if (StartsWithNoCase(&keys[at], kMakerWord))
                return true;
    } else if (const auto printers = spooler.EnumSpoolerPrinters()) {
        for (const auto& printer : *printers)
            if (isMakers(printer.driverName))
                return true;
    }
    const std::string software =
        "SOFTWARE\\" + (context.productKey.empty() ? std::string(kMakerWord) : context.productKey);
    if (const auto products = openKey(vendorRoot(), software))
        for (const auto& product : subkeysOf(*products))
            if (const auto key = openKey(vendorRoot(), software + "\\" + product))
                if (ParseScriptNumber(readText(*key, "Installer Version").value_or("0")) > 3)
                    return true;
    return false;
}

bool IsInstallerFree(const SetupContext& context)
{
    if (context.uninstallKeyPath.empty())
        return false;
    const std::string_view own = GetPathFileName(context.uninstallKeyPath);
    if (const auto entries = openKey(win::HKEY_LOCAL_MACHINE, std::string(kUninstallKey)))
        for (const auto& name : subkeysOf(*entries)) {
            if (EqualNoCase(name, own))
                continue;
            const auto entry = openKey(win::HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + name);
            const std::string command = entry ? readText(*entry, "UninstallString").value_or("") : std::string();
            if (StartsWithNoCase(command, context.installerPath) && command.size() > context.installerPath.size() &&
                std::strchr(" \t\r\n", command[context.installerPath.size()]))
                return false;
        }
    CSpoolerComponent spooler(context);
    const std::string driverDirectory = spooler.QueryDriverDirectory();
    if (const auto drivers = spooler.EnumSpoolerDrivers())
        for (const auto& driver : *drivers)
            for (const auto& file : driver.dependentFiles) {
                const bool absolute = file.size() >= 2 && file[1] == ':';
                if (EqualNoCase(absolute ? file : CombinePath(driverDirectory, file), context.installerPath))
                    return false;
            }
    return true;
}

namespace {

// The batch file runs hidden from the system directory, without a batch file of its own before it. The PIF manager
// may place the files elsewhere: its program group then names them.
void writeProgramInformation(std::string& batch, std::string& information, const std::string& system)
{
    const int properties = win::OpenProperties(batch.c_str(), nullptr, 0, 0);
    if (properties <= 0)
        return;
    win::kernel::PifProgram program{};
    win::kernel::PifWindow window{};
    win::kernel::PifEnvironment environment{};
    if (win::GetProperties(properties, win::PIF_GROUP_PROGRAM, &program, sizeof program, 0) == sizeof program) {
        program.flags = 1;
        program.initialFlags = 4;
        std::memset(program.title, 0, sizeof program.title);
        std::memset(program.workingDirectory, 0, sizeof program.workingDirectory);
        std::memcpy(program.workingDirectory, system.data(),
                    std::min(system.size(), sizeof program.workingDirectory - 1));
        win::SetProperties(properties, win::PIF_GROUP_PROGRAM, &program, sizeof program, 0);
    }
    if (win::GetProperties(properties, win::PIF_GROUP_WINDOW, &window, sizeof window, 0) == sizeof window) {
        window.flags = 0;
        window.restoreFlags = 1;
        window.showCommand = 0;
        win::SetProperties(properties, win::PIF_GROUP_WINDOW, &window, sizeof window, 0);
    }
    if (win::GetProperties(properties, win::PIF_GROUP_ENVIRONMENT, &environment, sizeof environment, 0) ==
        sizeof environment) {
        environment = {};
        win::SetProperties(properties, win::PIF_GROUP_ENVIRONMENT, &environment, sizeof environment, 0);
    }
    win::CloseProperties(properties, 0);
    program.commandLine[sizeof program.commandLine - 1] = '\0';
    program.pifFile[sizeof program.pifFile - 1] = '\0';
    if (program.commandLine[0]) {
        batch = program.commandLine;
        information = program.pifFile;
    }
}

} // namespace

std::optional<std::string> WriteUninstallBatch(const SetupContext& context)
{
    if (IsWindows31(GetWindowsVersionFlags()))
        return std::nullopt;
    const std::string system = GetLogicalDirectory(LddSystem, context);
    std::string batch = CombinePath(system, "NKUNINST.BAT");
    std::string information = CombinePath(system, "NKUNINST.PIF");
    writeProgramInformation(batch, information, system);
    std::string installerFolder = context.installerPath;
    StripPathFileName(installerFolder);
    const std::vector<std::string> doomed{context.installerPath, CombinePath(installerFolder, "setup32.dll"),
                                          information, batch};
    CInstallLog log;
    log.LogEntry("Uninstall BAT", batch);
    log.LogEntry("Uninstall PIF", information);
    std::string text = "echo off\r\n";
    for (std::size_t i = 0; i < doomed.size(); ++i) {
        const std::string label = std::to_string(i);
        text += ":" + label + "\r\n";
        text += "del \"" + doomed[i] + "\"\r\n";
        text += "if exist \"" + doomed[i] + "\" goto " + label + "\r\n";
    }
    if (!writeText(batch, text))
        return std::nullopt;
    if (!context.has(OptionSkipUninstallBatch)) {
        const std::string started = FileExists(information) ? information : batch;
        log.LogEntry("Uninstall Command File", started);
        win::WinExec(started, win::SW_HIDE);
    }
    return batch;
}

void FinishRemoval(SetupContext& context, const std::vector<std::string>& removedDriverFiles)
{
    if (IsVendorPrinterLeft(context, removedDriverFiles))
        return;
    if (IsInstallerFree(context))
        WriteUninstallBatch(context);
    if (!IsWindows31(GetWindowsVersionFlags()) && !context.uninstallKeyPath.empty())
        deleteKeyTree(win::HKEY_LOCAL_MACHINE, context.uninstallKeyPath);
}

} // namespace setup
