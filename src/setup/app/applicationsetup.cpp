#include "src/setup/app/applicationsetup.h"

#include "platform/kernel/kernel32.h"
#include "platform/kernel/registry.h"
#include "src/setup/app/applinks.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/script.h"
#include "src/setup/engine/shelllinks.h"
#include "src/setup/engine/spooler.h"
#include "src/setup/engine/utilities.h"

#include <algorithm>
#include <cstdio>

namespace setup {

namespace {

constexpr std::uint16_t kDriverDirectoryCode = 0xBFFE;
constexpr std::uint16_t kDriverDirectoryCodeToo = 0xBFFF;

std::string setupLine(const SetupContext& context, std::string_view key)
{
    std::string line;
    if (const auto* section = FindLoadedSection("setup", context.scriptSections))
        FindScriptLine(line, key, true, *section);
    return line;
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The rest of the path below the directory (beginning with its separator), when the match ends at a separator.
std::optional<std::string_view> below(std::string_view path, std::string_view directory)
{
    while (!directory.empty() && isSeparator(directory.back()))
        directory.remove_suffix(1);
    if (directory.empty() || !StartsWithNoCase(path, directory))
        return std::nullopt;
    const std::string_view rest = path.substr(directory.size());
    if (!rest.empty() && !isSeparator(rest.front()))
        return std::nullopt;
    return rest;
}

} // namespace

std::vector<std::string> CollectDependentDrivers(const SetupContext& context, std::string_view application)
{
    std::vector<std::string> drivers;
    for (const auto* section : context.sections("dependentdrivers"))
        for (const auto& line : section->lines) {
            const std::string key = FieldOf(line, 0);
            if (!key.empty() && !EqualNoCase(key, application))
                continue;
            for (int field = 1;; ++field) {
                std::string driver = FieldOf(line, field);
                if (driver.empty())
                    break;
                drivers.push_back(std::move(driver));
            }
        }
    return drivers;
}

bool HasPrinterForDependentDrivers(const SetupContext& context, std::string_view application)
{
    const auto drivers = CollectDependentDrivers(context, application);
    if (drivers.empty())
        return true;
    CSpoolerComponent spooler(context);
    return std::any_of(drivers.begin(), drivers.end(),
                       [&](const std::string& driver) { return spooler.FindPrinterByDriver(driver).has_value(); });
}

bool HasDependentDriverInSetupInfo(const SetupContext& context, std::string_view application)
{
    const auto drivers = CollectDependentDrivers(context, application);
    if (drivers.empty())
        return true;
    for (const auto* section : context.sections("setupinfo"))
        for (const auto& line : section->lines)
            for (const auto& driver : drivers)
                if (EqualNoCase(FieldOf(line, 0), driver))
                    return true;
    return false;
}

std::optional<std::uint16_t> ParseDirectoryCode(std::string_view text)
{
    if (text.size() < 2 || !isSeparator(text[0]) || text[1] != '@')
        return std::nullopt;
    return std::uint16_t(ParseScriptNumber(text.substr(2)));
}

bool IsStorableDestination(std::string_view directory)
{
    return directory.find_first_of(",=\"") == std::string_view::npos;
}

std::string InstalledFileSpec(const SetupContext& context, std::string_view directory, std::string_view fileName)
{
    const std::string windows = GetLogicalDirectory(LddWindows, context);
    std::string system16 = GetLogicalDirectory(LddSystem16, context);
    const std::string system = GetLogicalDirectory(LddSystem, context);
    if (system16.empty())
        system16 = system;
    std::string spec;
    if (const auto rest = below(directory, windows)) {
        spec = "0:" + std::string(rest->empty() ? *rest : rest->substr(1));
    } else if (const auto rest16 = below(directory, system16)) {
        spec = "0:system" + std::string(*rest16);
    } else if (const auto rest32 = below(directory, system)) {
        spec = "0:system32" + std::string(*rest32);
    } else {
        spec = directory;
    }
    return AppendPath(spec, fileName);
}

CApplicationSetup::CApplicationSetup(SetupContext& context, std::string appKey, bool forced)
    : context_(context), appKey_(std::move(appKey)), registryName_(appKey_)
{
    const std::string line = setupLine(context, appKey_);
    tabText_ = FieldOf(line, 1);
    // Field 2 is a sub-list: its first item tells the visibility or the preselection.
    const std::string choice = FieldOf(line, 2);
    switch (GetVisibilityField(choice, 1)) {
    case 0: // never
        break;
    case 1: // ever
        selected_ = 1;
        break;
    case 2: // invisible
        selected_ = 1;
        invisible_ = true;
        break;
    default:
        visible_ = true;
        selected_ = GetYesNoField(choice, 1) | (forced ? 1 : 0);
        break;
    }
    startupWanted_ = !EqualNoCase(FieldOf(choice, 3), "no");

    if (std::string spec = FieldOf(line, 3); spec.empty()) {
        destination_ = CombinePath(GetLogicalDirectory(LddWindows, context), appKey_);
    } else {
        fixedDestination_ = spec.front() == '!';
        if (fixedDestination_)
            spec.erase(0, 1);
        destination_ = ExpandLogicalDirectory(ExpandPathSpec(spec, {}), context);
    }
    destination_ = UpperCase(destination_);

    if (const std::string express = FieldOf(line, 4); !express.empty())
        if (const auto* section = FindLoadedSection("express", context.scriptSections)) {
            std::string expressLine;
            if (FindScriptLine(expressLine, express, true, *section))
                description_ = FieldOf(expressLine, 1);
        }

    appSections_ = context.sections(appKey_);
    if (appSections_.empty()) {
        selected_ = 0;
        visible_ = false;
    }
    for (const auto* section : appSections_)
        for (const auto& fileLine : section->lines) {
            (FieldOf(fileLine, 0).empty() ? hasKeylessLines_ : hasKeyedLines_) = true;
            if (hasKeylessLines_ && hasKeyedLines_)
                break;
        }
    if (const auto* startup = FindLoadedSection("startup", context.scriptSections))
        inStartupSection_ = std::any_of(startup->lines.begin(), startup->lines.end(), [&](const std::string& item) {
            return EqualNoCase(FieldOf(item, 1), appKey_);
        });

    if (!HasPrinterForDependentDrivers(context, appKey_) && !HasDependentDriverInSetupInfo(context, appKey_)) {
        visible_ = false;
        installChosen_ = false;
    } else {
        installChosen_ = selected_ != 0;
    }
    applies_ = installChosen_;
    makeStartupItems_ = inStartupSection_ && startupWanted_ && installChosen_;
}

void CApplicationSetup::setInstallChosen(bool chosen)
{
    installChosen_ = chosen;
    if (inStartupSection_)
        makeStartupItems_ = startupWanted_ && installChosen_;
}

bool CApplicationSetup::setDestination(std::string_view directory)
{
    if (!IsStorableDestination(directory))
        return false;
    destination_ = directory;
    return true;
}

bool CApplicationSetup::UpdateForPrinter(std::optional<std::string> chosenPrinters)
{
    if (!chosenPrinters)
        return false; // no printer page: the choice stands as it is
    if (*chosenPrinters == selectedPrinter_)
        return false;
    selectedPrinter_ = *chosenPrinters;
    applies_ = hasKeylessLines_;
    for (const auto* section : appSections_)
        for (const auto& line : section->lines) {
            const std::string key = FieldOf(line, 0);
            if (key.empty() || key == selectedPrinter_)
                applies_ = true;
        }
    installChosen_ =
        selected_ != 0 && applies_ &&
        (HasPrinterForDependentDrivers(context_, appKey_) || HasDependentDriverInSetupInfo(context_, appKey_));
    makeStartupItems_ = inStartupSection_ && startupWanted_ && installChosen_;
    return true;
}

bool CApplicationSetup::IsSelected(std::optional<std::string> chosenPrinters)
{
    UpdateForPrinter(std::move(chosenPrinters));
    return installChosen_;
}

std::size_t CApplicationSetup::QueueAppFiles(CopyList& list)
{
    if (!installChosen_)
        return 0;
    std::size_t added = 0;
    for (const auto* section : appSections_)
        for (const auto& line : section->lines) {
            const std::string key = FieldOf(line, 0);
            if (!key.empty() && key != selectedPrinter_)
                continue;
            std::string directory = destination_;
            if (const std::string field = FieldOf(line, 2); !field.empty()) {
                const auto code = ParseDirectoryCode(field);
                if (!code)
                    directory = ExpandPathSpec(field, destination_);
                else if (*code == kDriverDirectoryCode || *code == kDriverDirectoryCodeToo)
                    directory = CSpoolerComponent(context_).QueryDriverDirectory();
                else
                    directory = GetLogicalDirectory(*code, context_);
            }
            const std::string source = FieldOf(line, 1);
            for (int field = 3;; ++field) {
                std::string file = FieldOf(line, field);
                if (file.empty())
                    break;
                CopyFileRecord record;
                record.fileName = std::move(file);
                record.sourceDirectory = source;
                record.destinationDirectory = directory;
                record.owner = appKey_;
                record.flags = 1;
                if (AddCopyFileRecord(list, std::move(record)))
                    ++added;
            }
        }
    return added;
}

std::string CApplicationSetup::installerVersionText() const
{
    const auto version = QueryFixedFileVersion(context_.installerPath);
    if (!version)
        return "0.0.0";
    char text[40];
    std::snprintf(text, sizeof text, "%u.%u.%lu", unsigned(version->dwFileVersionMS >> 16),
                  unsigned(version->dwFileVersionMS & 0xFFFF), static_cast<unsigned long>(version->dwFileVersionLS));
    return text;
}

bool CApplicationSetup::InstallApplication(std::string_view printer, const CopyList& list)
{
    if (!installChosen_ || !HasPrinterForDependentDrivers(context_, appKey_))
        return false;
    const auto flags = GetWindowsVersionFlags();
    bool result = true;
    if (!IsWindows31(flags)) {
        result = false;
        if (IsWindowsNt(flags))
            copyAppFilesToDriverDirs(list);
        const std::string line = setupLine(context_, appKey_);
        const std::string pathKey = FieldOf(line, 6);
        if (!line.empty() && !pathKey.empty()) {
            if (const std::string name = FieldOf(line, 5); !name.empty())
                registryName_ = name;
            if (context_.has(OptionLog))
                CInstallLog().LogEntry(LogText::InstallSoftware, tabText_ + "," + registryName_);
            result = PushNumberedRegistryValue(context_, registryName_ + "\\" + pathKey, "Path", destination_);
            if (result) {
                LinkAppToPrinter(printer, registryName_);
                CSpoolerComponent spooler(context_);
                for (const auto& driver : CollectDependentDrivers(context_, appKey_))
                    if (const auto user = spooler.FindPrinterByDriver(driver))
                        LinkAppToPrinter(*user, registryName_);
                SetVendorRegistryValue(context_, registryName_, "Description", description_);
                SetVendorRegistryValue(context_, registryName_, "caption", tabText_);
                SetVendorRegistryValue(context_, registryName_, "Installer Version", installerVersionText());
                SetVendorRegistryValue(context_, registryName_, "Invisible", invisible_ ? "1" : "0");
                const std::string keyPath = VendorKeyPath(context_, registryName_);
                recordInstalledFiles(keyPath, list);
                RecordRemoveFileInfo(context_, VendorRoot(), keyPath, appKey_);
                if (const std::string uninstaller = FieldOf(line, 8); !uninstaller.empty())
                    writeUninstallString(uninstaller, list);
            }
        }
    }
    if (result && makeStartupItems_)
        result = CShellLinkBuilder(context_).CreateStartupItems(appKey_, list);
    return result;
}

void CApplicationSetup::copyAppFilesToDriverDirs(const CopyList& list)
{
    CSpoolerComponent spooler(context_);
    const auto drivers = spooler.EnumSpoolerDrivers().value_or(std::vector<DriverRecord>{});
    CInstallLog log;
    for (const auto& driverName : CollectDependentDrivers(context_, appKey_)) {
        if (!spooler.FindPrinterByDriver(driverName))
            continue;
        const auto driver = std::find_if(drivers.begin(), drivers.end(),
                                         [&](const DriverRecord& record) { return record.name == driverName; });
        if (driver == drivers.end())
            continue;
        std::string directory = driver->driverPath;
        StripLastPathComponent(directory);
        if (context_.has(OptionLog))
            log.LogEntry("AppFileCopy");
        for (const auto* section : context_.sections(appKey_))
            for (const auto& line : section->lines) {
                const auto code = ParseDirectoryCode(FieldOf(line, 2));
                if (!code || *code != kDriverDirectoryCode)
                    continue;
                for (int field = 3;; ++field) {
                    const std::string file = FieldOf(line, field);
                    if (file.empty())
                        break;
                    const std::string_view name = GetPathFileName(file);
                    const auto record = std::find_if(list.begin(), list.end(), [&](const CopyFileRecord& r) {
                        return EqualNoCase(GetPathFileName(r.installedName()), name);
                    });
                    if (record == list.end())
                        continue;
                    const std::string source = !record->temporaryName.empty()
                                                   ? record->temporaryName
                                                   : CombinePath(record->destinationDirectory, name);
                    const std::string target = CombinePath(directory, name);
                    win::CopyFileA(source.c_str(), target.c_str(), win::FALSE);
                    if (context_.has(OptionLog))
                        log.LogEntry(source, target);
                }
            }
    }
}

void CApplicationSetup::recordInstalledFiles(const std::string& keyPath, const CopyList& list)
{
    const auto key = createKey(VendorRoot(), keyPath);
    if (!key)
        return;
    std::string present = readText(*key, "Installed Files").value_or(std::string{});
    const std::string presentLine = present;
    bool added = false;
    for (const auto& record : list) {
        if (!EqualNoCase(record.owner, appKey_))
            continue;
        const std::string entry = InstalledFileSpec(context_, record.destinationDirectory, record.installedName());
        // The present list is a plain comma list of path specs: compare item by item.
        bool known = false;
        for (std::size_t start = 0; start <= present.size();) {
            const auto end = std::min(present.find(',', start), present.size());
            if (EqualNoCase(std::string_view(present).substr(start, end - start), entry)) {
                known = true;
                break;
            }
            start = end + 1;
        }
        if (known)
            continue;
        AppendListItem(present, entry);
        added = true;
    }
    if (!added)
        return;
    // Stored with the text's length as its size, without a terminating zero: its readers supply one.
    win::RegSetValueEx(key->handle(), "Installed Files", 0, win::REG_SZ,
                       reinterpret_cast<const win::BYTE*>(present.data()), win::DWORD(present.size()));
}

void CApplicationSetup::writeUninstallString(std::string_view uninstaller, const CopyList& list)
{
    const std::string program = FieldOf(uninstaller, 1);
    if (program.empty())
        return;
    const auto record = std::find_if(list.begin(), list.end(), [&](const CopyFileRecord& r) {
        return EqualNoCase(GetPathFileName(r.installedName()), program) && EqualNoCase(r.owner, appKey_);
    });
    if (record == list.end())
        return;
    std::string value = CombinePath(record->destinationDirectory, program);
    if (const std::string arguments = FieldOf(uninstaller, 2); !arguments.empty())
        value += "," + arguments;
    SetVendorRegistryValue(context_, registryName_, "UninstallString", value);
}

} // namespace setup
