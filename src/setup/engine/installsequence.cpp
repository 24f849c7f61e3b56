/*
 * Runs the installation and the removal of a printer from start to finish, handing the parts of
 * the work to component classes and keeping their order. An installation first gathers its files
 * in one CopyList, which then ties the steps together: it is checked against the loaded modules,
 * copied, and read again for the printer, the shortcuts, the uninstall entry, the profile settings
 * and the SYSBCKUP copies. Nothing is copied while a listed file counts as in use, and a failed
 * step keeps later ones from running. Removal looks up what belongs to the printer before the
 * printer itself goes.
 */
#include "src/setup/engine/installsequence.h"

#include "platform/kernel/kernel32.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/toolhelp.h"
#include "platform/kernel/toolhelp32.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/portcomponent.h"
#include "src/setup/engine/printprocessor.h"
#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/scriptfonts.h"
#include "src/setup/engine/setupfiles.h"
#include "src/setup/engine/shelllinks.h"
#include "src/setup/engine/uninstallentry.h"
#include "src/setup/engine/uninstallrecords.h"
#include "src/setup/engine/utilities.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace setup {

namespace {

// The programs of the running processes with their modules, where the 32-bit kernel can walk them, then the 16-bit
// modules; each path once.
std::vector<std::string> loadedModulePaths()
{
    std::vector<std::string> paths;
    // Compares without regard to case and keeps the first spelling found. CheckFilesInUse relies
    // on this uniqueness when it removes just one entry for an ignored path.
    const auto add = [&](const std::string& path) {
        if (std::none_of(paths.begin(), paths.end(), [&](const std::string& p) { return EqualNoCase(p, path); }))
            paths.push_back(path);
    };
    if (const auto processes = win::CreateToolhelp32Snapshot(win::TH32CS_SNAPPROCESS, 0);
        processes != win::INVALID_SNAPSHOT_HANDLE) {
        win::PROCESSENTRY32 process;
        for (bool more = win::Process32First(processes, &process); more;
             more = win::Process32Next(processes, &process)) {
            add(process.szExeFile);
            const auto modules = win::CreateToolhelp32Snapshot(win::TH32CS_SNAPMODULE, process.th32ProcessID);
            // A process whose modules cannot be listed still counts with its program path, which
            // was added above; the walk goes on with the next process.
            if (modules == win::INVALID_SNAPSHOT_HANDLE)
                continue;
            win::MODULEENTRY32 module;
            for (bool next = win::Module32First(modules, &module); next; next = win::Module32Next(modules, &module))
                add(module.szExePath);
            win::CloseHandle(modules);
        }
        win::CloseHandle(processes);
    }
    win::MODULEENTRY entry;
    for (bool more = win::ModuleFirst(&entry); more; more = win::ModuleNext(&entry))
        add(entry.szExePath);
    return paths;
}

// Both results mean that the files were copied; the second also asks for a restart, which
// InstallPrinterDriver carries through to its own result.
bool succeeded(SetupResultId result)
{
    return result == SetupResultId::Complete || result == SetupResultId::CompleteRestart;
}

} // namespace

// Returns how many records of the list name a file that is loaded. Modules that may stay loaded
// are first struck from the list of modules, so the order is: collect, ignore, then compare. The
// log gets the full list before anything is struck, then the ignored modules and at last the files
// that block the installation.
std::size_t CheckFilesInUse(std::string_view printer, const CopyList& list, const SetupContext& context)
{
    CInstallLog log;
    auto modules = loadedModulePaths();
    for (const auto& path : modules)
        log.LogEntry(LogText::LoadedModule, path);
    // The printer's own running language monitor and print processor do not count.
    const auto ignore = [&](const std::string& path) {
        const auto found = std::find_if(modules.begin(), modules.end(),
                                        [&](const std::string& module) { return EqualNoCase(module, path); });
        if (found == modules.end())
            return;
        log.LogEntry(LogText::IgnoredModule, path);
        modules.erase(found);
    };
    std::string setupInfo;
    for (const auto* section : context.sections("setupinfo"))
        for (const auto& line : section->lines)
            if (setupInfo.empty() && FieldOf(line, 0) == printer)
                setupInfo = line;
    // Gives an empty line when the section is missing or the key is empty, so a printer without an
    // entry simply leads to no monitor or processor to ignore.
    const auto lineOf = [&](std::string_view section, const std::string& key) {
        std::string line;
        if (const auto* found = FindLoadedSection(section, context.scriptSections); found && !key.empty())
            FindScriptLine(line, key, true, *found);
        return line;
    };
    // The line for the printer in "setupinfo" names in field 2 its key in "driverinfo"; there
    // field 9 is itself a list, whose field 2 is the monitor's file. The print processor is found
    // the same way through field 3, "printerinfo" and field 10.
    if (const std::string monitor = FieldOf(FieldOf(lineOf("driverinfo", FieldOf(setupInfo, 2)), 9), 2);
        !monitor.empty())
        ignore(CombinePath(CSpoolerComponent(context).QueryDriverDirectory(), monitor));
    if (const std::string processor = FieldOf(FieldOf(lineOf("printerinfo", FieldOf(setupInfo, 3)), 10), 2);
        !processor.empty())
        ignore(CombinePath(CPrintProcessorComponent(context).QueryPrintProcessorDirectory(), processor));
    for (const auto* section : context.sections("ignoresharedmodules"))
        for (const auto& line : section->lines) {
            const std::string key = FieldOf(line, 0);
            // A line with an empty first field applies to every printer, the others only to the
            // printer they name.
            if (!key.empty() && !EqualNoCase(key, printer))
                continue;
            for (int field = 1;; ++field) {
                const std::string file = FieldOf(line, field);
                if (file.empty())
                    break;
                // Compares file names without their folders, so one entry can strike several
                // modules of that name loaded from different folders.
                std::erase_if(modules, [&](const std::string& path) {
                    const bool ignored = EqualNoCase(GetPathFileName(path), file);
                    if (ignored)
                        log.LogEntry(LogText::IgnoredModule, path);
                    return ignored;
                });
            }
        }
    // NT 4 names its processes without their folders: there a module entry also holds a file of its name.
    const bool namesAlone = IsWindowsNt(GetWindowsVersionFlags());
    std::size_t inUse = 0;
    for (const auto& record : list) {
        // With this option only records that have an owner are compared; the others are passed
        // over even if their file is loaded.
        if (context.has(OptionFromInstalledDriver) && record.owner.empty())
            continue;
        const std::string path = record.destinationPath();
        const auto holds = [&](const std::string& module) {
            // The second comparison matches only an entry that has no folder, so a module with a
            // full path in another folder still does not hold the file.
            return EqualNoCase(module, path) || (namesAlone && EqualNoCase(module, GetPathFileName(path)));
        };
        if (std::any_of(modules.begin(), modules.end(), holds)) {
            ++inUse;
            log.LogEntry(LogText::SharedModule, path);
        }
    }
    return inUse;
}

// Applies the "filesettings" lines of the script to profile files. Field 0 holds the profile file
// and, optionally, the printer it is meant for; field 1 a copied file the line depends on; field 2
// the profile section; field 3 a key to remove; field 4 a "key=value" to write. The removal comes
// before the writing, so one line can replace a key by another.
void WriteFileSettings(std::string_view printer, const CopyList& list, const SetupContext& context)
{
    for (const auto* section : context.sections("filesettings"))
        for (const auto& line : section->lines) {
            const std::string target = FieldOf(line, 0);
            const std::string fileSpec = FieldOf(target, 1);
            const std::string forPrinter = FieldOf(target, 2);
            const std::string profileSection = FieldOf(line, 2);
            if (fileSpec.empty() || profileSection.empty() || (!forPrinter.empty() && forPrinter != printer))
                continue;
            const std::string profile = ExpandDestination(fileSpec, context);
            const std::string copied = FieldOf(line, 1);
            const CopyFileRecord* match = nullptr;
            if (!copied.empty()) {
                const auto found = std::find_if(list.begin(), list.end(), [&](const CopyFileRecord& record) {
                    return EqualNoCase(record.installedName(), GetPathFileName(copied));
                });
                // A line tied to a file that is not in this installation is skipped whole, its
                // removal included.
                if (found == list.end())
                    continue;
                match = &*found;
            }
            if (const std::string removed = FieldOf(line, 3); !removed.empty()) {
                const auto equals = removed.find('=');
                const std::string key = removed.substr(0, equals);
                // Passing null as the value deletes the key. Both "Key" and "Key=" delete it; an
                // entry with text after the "=" deletes nothing.
                if (equals == std::string::npos || equals + 1 == removed.size())
                    win::WritePrivateProfileString(profileSection.c_str(), key.c_str(), nullptr, profile.c_str());
            }
            const std::string written = FieldOf(line, 4);
            const auto equals = written.find('=');
            if (equals == std::string::npos)
                continue;
            const std::string key = written.substr(0, equals);
            std::string value = written.substr(equals + 1);
            const bool needsRecord = EqualNoCase(value, "%path%") || EqualNoCase(value, "%drive%");
            // Without a file in field 1 there is no record to take a folder from, and match would
            // be null in the lines below.
            if (needsRecord && !match)
                continue;
            if (EqualNoCase(value, "%path%"))
                value = match->destinationDirectory;
            else if (EqualNoCase(value, "%drive%"))
                value = match->destinationDirectory.size() >= 2 && match->destinationDirectory[1] == ':'
                            ? match->destinationDirectory.substr(0, 2)
                            : std::string{};
            win::WritePrivateProfileString(profileSection.c_str(), key.c_str(), value.c_str(), profile.c_str());
        }
}

namespace {

// A DOS date and time as 100-nanosecond units since 1601.
std::uint64_t fileTimeOf(win::DosFileTime time)
{
    using namespace std::chrono;
    // The date packs the years since 1980 into the upper 7 bits, then 4 bits of month and 5 of
    // day: 0x2821 is 20, 1, 1, so 1 January 2000.
    const int year = 1980 + (time.date >> 9);
    const unsigned month = (time.date >> 5) & 0xF;
    const unsigned day = time.date & 0x1F;
    const year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    // A date of zero has month 0 and day 0 and ends here, as does any other impossible date,
    // instead of going into the day count.
    if (!date.ok())
        return 0;
    // 1 January 2000 lies 145731 days after 1 January 1601. The time packs 5 bits of hours, 6 of
    // minutes and 5 of seconds in steps of two, so 0x6000 is 12:00:00.
    const auto days = (sys_days(date) - sys_days(std::chrono::year(1601) / 1 / 1)).count();
    const std::uint64_t seconds = std::uint64_t(days) * 86400 + (time.time >> 11) * 3600 +
                                  ((time.time >> 5) & 0x3F) * 60 + (time.time & 0x1F) * 2;
    return seconds * 10'000'000;
}

// Rebuilds a find record from the file's current directory entry, for UpdateCheckVerDlls to store
// as raw bytes; the layout of FindDataRecord is therefore the format of the registry value. All
// three times get the last write time.
std::optional<FindDataRecord> findRecordOf(const std::string& path)
{
    win::FindData found;
    const auto search = win::FindFirstFileA(path.c_str(), &found);
    if (search == win::INVALID_FIND_HANDLE)
        return std::nullopt;
    win::FindClose(search);
    FindDataRecord record{};
    record.attributes = found.attributes;
    record.creationTime = record.lastAccessTime = record.lastWriteTime = fileTimeOf(found.lastWrite);
    record.sizeLow = found.size;
    // Copies at most one byte less than the field holds; the record was zeroed above, so a long
    // name is cut but still ends in a null.
    std::strncpy(record.fileName, found.name.c_str(), sizeof record.fileName - 1);
    std::strncpy(record.shortName, found.shortName.c_str(), sizeof record.shortName - 1);
    return record;
}

// Puts the upper half of the version above the lower one, so that plain integer comparison orders
// versions: 4.10.0.1998 becomes 0x0004000A000007CE.
std::uint64_t versionOf(const win::VS_FIXEDFILEINFO& info)
{
    return std::uint64_t(info.dwFileVersionMS) << 32 | info.dwFileVersionLS;
}

} // namespace

// Brings the copies in the SYSBCKUP folder up to date for those installed files that the registry
// key lists by name, and rewrites the key's value for each. It has to run after the files were
// copied, since it reads version, time and directory entry from the installed file.
void UpdateCheckVerDlls(const CopyList& list, const SetupContext& context)
{
    if (IsWindows31(GetWindowsVersionFlags()))
        return;
    const std::string keyPath = "System\\CurrentControlSet\\control\\SessionManager\\CheckVerDLLs";
    const auto key = openKey(win::HKEY_LOCAL_MACHINE, keyPath);
    if (!key)
        return;
    CInstallLog log;
    const std::string windows = GetLogicalDirectory(LddWindows, context);
    const std::string system = GetLogicalDirectory(LddSystem, context);
    for (const auto& value : valuesOf(*key)) {
        log.LogEntry(LogText::CheckVerDll, value.name);
        for (const auto& record : list) {
            const bool inPlace =
                EqualNoCase(record.destinationDirectory, windows) || EqualNoCase(record.destinationDirectory, system);
            // While the temporary file still exists the new version has not reached its final
            // name, so the file at the destination is not yet the one to back up.
            const bool waiting = !record.temporaryName.empty() && FileExists(record.temporaryName);
            if (!EqualNoCase(record.installedName(), value.name) || !inPlace || waiting)
                continue;
            const std::string installed = record.destinationPath();
            const std::string backup = CombinePath(CombinePath(windows, "SYSBCKUP"), record.installedName());
            const auto installedVersion = QueryFixedFileVersion(installed);
            const auto backupVersion = QueryFixedFileVersion(backup);
            // An older installed file never replaces a newer backup. When either file has no
            // version, the decision falls to the time comparison below.
            if (installedVersion && backupVersion && versionOf(*installedVersion) < versionOf(*backupVersion))
                continue;
            if (GetFileDosTime(installed) == GetFileDosTime(backup))
                continue;
            // The result is ignored because the folder may already be there; if it could not be
            // made, the copy fails and the value stays as it is.
            win::CreateDirectoryA(CombinePath(windows, "SYSBCKUP").c_str());
            if (!win::CopyFileA(installed.c_str(), backup.c_str(), win::FALSE))
                continue;
            if (const auto found = findRecordOf(installed))
                writeBinary(*key, value.name, std::string_view(reinterpret_cast<const char*>(&*found), sizeof *found));
            log.LogEntry(LogText::UpdateDll, value.name);
        }
    }
    log.LogEntry(LogText::CheckVerDll, "Exit");
}

// Returns the result together with the name of the printer that was added, empty when none was.
// The checks before the copy return early with nothing changed on disk by these steps. The
// application pointers are used without a test, so none may be null.
InstallOutcome InstallPrinterDriver(std::string_view printer, const PrinterChoices& choices, CInstallRequest& request,
                                    SetupContext& context, SetupUi& ui,
                                    std::span<CApplicationInstall* const> applications)
{
    CopyList list;
    CPrinterComponent component(context, ui);
    CPortComponent ports(context, ui);
    CPrintProcessorComponent processor(context);
    CFontInstallList fonts(context);
    request.printerName = printer;
    request.workingMode = request.masterMode;
    if (!context.has(OptionApplicationsOnly)) {
        component.CollectFiles(printer, list);
        ports.CollectFiles(printer, list);
        processor.CollectFiles(printer, list);
        fonts.QueueFontFiles(printer, list);
    }
    for (auto* application : applications) {
        // An application already among the owners is not added twice; the loop further down sets
        // the working mode of old and new owners alike.
        const auto known = std::find_if(request.owners.begin(), request.owners.end(),
                                        [&](const auto& owner) { return owner.name == application->ApplicationKey(); });
        if (known == request.owners.end())
            request.owners.push_back({std::string(application->ApplicationKey()), request.masterMode});
        application->QueueAppFiles(list);
    }
    for (auto& owner : request.owners)
        owner.workingMode = request.masterMode;
    if (list.empty())
        return {SetupResultId::NothingToInstall, {}};
    // Has to come after all files are collected, those of the applications included, and before
    // the copy, so that a file in use stops the installation before anything is replaced.
    if (CheckFilesInUse(printer, list, context) > 0)
        return {SetupResultId::DriverInUse, {}};
    const SetupResultId copyResult = CopyQueuedFiles(list, request, context, ui);
    if (!succeeded(copyResult))
        return {copyResult, {}};

    // From here on the files are in place. The result starts as Complete so that the later steps
    // also run when InstallPrinter is left out, as for applications only or with a driver already
    // installed.
    InstallOutcome outcome{SetupResultId::Complete, {}};
    if (!printer.empty() && !context.has(OptionApplicationsOnly))
        processor.AddPrintProcessor();
    if (!printer.empty() && !context.has(OptionApplicationsOnly) && !context.has(OptionFromInstalledDriver)) {
        std::string name(printer);
        outcome.result = component.InstallPrinter(name, choices, list);
        component.NotifyHiddenClassWindow(PrintersChangedMessage, 0, 0);
        if (outcome.result == SetupResultId::Complete)
            outcome.addedName = name;
    }
    // Keeps the wish for a restart apart from outcome.result, because the steps below go on only
    // while that is exactly Complete.
    SetupResultId copied = copyResult;
    if (outcome.result == SetupResultId::Complete && !context.has(OptionApplicationsOnly)) {
        // A port that got the model's port driver needs a restart; a port driver that failed leaves the standard one.
        if (!printer.empty() &&
            ports.InstallPorts(0, printer, outcome.addedName.empty() ? printer : std::string_view(outcome.addedName)) ==
                SetupResultId::CompleteRestart)
            copied = SetupResultId::CompleteRestart;
        CShellLinkBuilder(context).CreateStartupItems({}, list);
    }
    if (outcome.result == SetupResultId::Complete) {
        WriteUninstallEntry(list, outcome.addedName, context);
        CUninstallRecords records(UninstallContextOf(context));
        records.AddDriverRecord(printer);
        for (auto* application : applications)
            if (application->InstallApplication(outcome.addedName, list))
                records.AddApplicationRecord(application->RegistryName(), application->ApplicationKey());
        InstallScriptFonts(fonts);
        WriteFileSettings(printer, list, context);
        outcome.result = CShellLinkBuilder(context).CreateProgramGroups(printer, outcome.addedName, list);
        UpdateCheckVerDlls(list, context);
    }
    // A restart asked for by the copy or the ports shows up only now: if the copy gave
    // CompleteRestart and the program groups Complete, the outcome is CompleteRestart. Any other
    // result of the steps above stands.
    if (outcome.result == SetupResultId::Complete)
        outcome.result = copied;
    return outcome;
}

SetupResultId RemoveInstalledPrinter(std::string_view printer, std::string_view port,
                                     std::vector<std::string>& removedFiles, SetupContext& context, SetupUi& ui)
{
    CPrinterComponent component(context, ui);
    CPortComponent ports(context, ui);
    CPrintProcessorComponent processor(context);
    // Called while the printer is still installed: RemovePrintProcessor below gets no printer name
    // and works from what this object has found. The port drivers are likewise restored before the
    // printer goes.
    processor.FindPrinterPrintProcessor(printer);
    if (ports.PreparePortDriverRestore(printer))
        ports.RestorePortDrivers(0, printer, removedFiles);
    const SetupResultId result = component.RemovePrinterByName(printer, port, removedFiles);
    // The print processor stays unless the printer was really removed. The files removed by the
    // ports, the printer and the processor all go into the caller's one list.
    if (result == SetupResultId::RemovalComplete)
        processor.RemovePrintProcessor(removedFiles);
    return result;
}

} // namespace setup
