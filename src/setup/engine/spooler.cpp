/*
 * Answers questions about the spooler's printers, drivers, ports and monitors, and finds, queues
 * and removes the INF files of a printer model. Printer, driver and port queries share one
 * retrying template that turns the spooler's raw blocks into records owning their strings; an
 * empty optional means that no answer could be had, an empty list that there was nothing to
 * report. On Windows 95 the work goes through setupx device lists: deviceList_ holds one at a
 * time, chosen by className_ and, for driver lists, by infCopyPath_, so both must be set before a
 * list is asked for. QueueModelInf first points infCopyPath_ at the source and then at the queued
 * copy, which later driver lists use.
 */
#include "src/setup/engine/spooler.h"

#include "platform/kernel/atoms.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/registry.h"
#include "platform/setupx/infread.h"
#include "platform/user/user.h"
#include "platform/winspool/winspool.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/setup32call.h"
#include "src/setup/engine/utilities.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace setup {

namespace {

constexpr int kMostAttempts = 11;

// Gives an empty string both when the script has no [setup] section and when the section lacks the
// key, so callers need only one test.
std::string setupLine(const SetupContext& context, std::string_view key)
{
    std::string line;
    if (const auto* setup = FindLoadedSection("setup", context.scriptSections))
        if (FindScriptLine(line, key, true, *setup))
            return line;
    return {};
}

// A drive letter or a double slash makes a path absolute. A single leading slash does not:
// "\DRIVERS" counts as relative, and PrinterInfLocation joins it to the base directory.
bool isAbsolute(std::string_view path)
{
    return (path.size() >= 2 && path[1] == ':') ||
           (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/'));
}

// Spooler records may leave a string pointer null, and building a std::string from null is
// undefined, so null becomes an empty string.
std::string textOf(const char* text)
{
    return text ? std::string(text) : std::string{};
}

// Reads a list of strings that each end in a null, with an empty string closing the list:
// "a\0b\0\0" gives a and b. A null pointer gives no names.
std::vector<std::string> namesOf(const char* list)
{
    std::vector<std::string> names;
    for (const char* at = list; at && *at; at += std::strlen(at) + 1)
        names.emplace_back(at);
    return names;
}

// The values are matched to the record's members by position alone, so their order here must
// follow the declaration of DriverRecord. The strings are copied because the block that info
// points into is freed after the enumeration.
DriverRecord driverOf(const win::DRIVER_INFO_3& info)
{
    return DriverRecord{info.cVersion,
                        textOf(info.pName),
                        textOf(info.pEnvironment),
                        textOf(info.pDriverPath),
                        textOf(info.pDataFile),
                        textOf(info.pConfigFile),
                        textOf(info.pHelpFile),
                        namesOf(info.pDependentFiles),
                        textOf(info.pMonitorName),
                        textOf(info.pDefaultDataType)};
}

// Filled by position like driverOf, so a member added to PrinterRecord or moved there must be
// added or moved here as well.
PrinterRecord printerOf(const win::PRINTER_INFO_2& info)
{
    return PrinterRecord{textOf(info.pServerName),
                         textOf(info.pPrinterName),
                         textOf(info.pShareName),
                         textOf(info.pPortName),
                         textOf(info.pDriverName),
                         textOf(info.pComment),
                         textOf(info.pLocation),
                         textOf(info.pSepFile),
                         textOf(info.pPrintProcessor),
                         textOf(info.pDatatype),
                         textOf(info.pParameters),
                         info.Attributes,
                         info.Priority,
                         info.DefaultPriority};
}

// Asks a two-call enumeration until its answer is complete. `call` fills a buffer (or measures with none); `read`
// turns the answer into records and reports whether every record had its name.
template <typename Info, typename Record, typename Call, typename Convert>
std::optional<std::vector<Record>> enumerate(std::string_view retryKey, Call call, Convert convert)
{
    // Counts only the answers rejected for a record without a name. A failed call ends the loop at
    // once, without a retry and without an answer.
    int retries = 0;
    std::optional<std::vector<Record>> answer;
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        win::DWORD needed = 0;
        win::DWORD count = 0;
        // Nothing to lay out: an empty list.
        if (call(nullptr, 0, &needed, &count) && needed == 0) {
            answer.emplace();
            break;
        }
        // The measuring call failed and named no size, so there is nothing to allocate and the
        // result stays an empty optional.
        if (needed == 0)
            break;
        // The 16 spare bytes let the answer grow a little between the two calls. Elements of eight
        // bytes align the block for the pointers in the records, and the division rounds up:
        // needed = 100 gives 123 / 8 = 15 elements, 120 bytes, enough for the 116 announced to the
        // call.
        std::vector<std::uint64_t> block((needed + 16 + 7) / 8, 0);
        auto* bytes = reinterpret_cast<win::BYTE*>(block.data());
        if (!call(bytes, needed + 16, &needed, &count))
            break;
        const auto* records = reinterpret_cast<const Info*>(bytes);
        std::vector<Record> converted;
        bool consistent = true;
        // Conversion stops at the first record with an empty name, and the whole answer is then
        // dropped and asked for again, so callers never see a partial list.
        for (win::DWORD i = 0; i < count && consistent; ++i) {
            auto record = convert(records[i]);
            consistent = !record.name.empty();
            converted.push_back(std::move(record));
        }
        if (consistent) {
            answer = std::move(converted);
            break;
        }
        ++retries;
    }
    // Logged whether or not the last attempt succeeded. If all 11 attempts bring a nameless
    // record, the count is 11 and the answer remains an empty optional.
    if (retries > 0)
        CInstallLog().LogNumber(retryKey, std::uint32_t(retries));
    return answer;
}

} // namespace

CSpoolerComponent::CSpoolerComponent(const SetupContext& context, std::string className)
    : context_(context), className_(std::move(className))
{
    win::OSVERSIONINFO version;
    if (win::GetVersionEx(&version)) {
        platform_ = SpoolerPlatform(version.dwPlatformId);
        major_ = version.dwMajorVersion;
    }
}

// The folder of the source that holds the printer INF for the running system: with /I or /S the source path itself,
// else the [setup] value for the system, below the base directory.
std::string CSpoolerComponent::PrinterInfLocation() const
{
    // With either option the source is used as it stands, so the script's [setup] values are not
    // consulted.
    if (context_.has(OptionUnattended) || context_.has(OptionFromInstalledDriver))
        return context_.baseDirectory;
    const auto flags = GetWindowsVersionFlags();
    const char* key = flags & WindowsNinetyFamily ? "95printer.inf"
                      : IsWindowsNt(flags)        ? "ntprinter.inf"
                                                  : "oemsetup.inf";
    std::string value;
    // The folder stands in field 1 for PC-98 machines and in field 2 for the others.
    // PrinterInfSourceValue reads the same field, and the two must stay in step: one says where to
    // look for the INF, the other where to copy it from.
    if (const std::string line = setupLine(context_, key); !line.empty())
        value = FieldOf(line, context_.machineType == MachineType::Pc98 ? 1 : 2);
    // A missing line, an empty field and "." all mean the base directory itself.
    if (value.empty() || value == ".")
        return context_.baseDirectory;
    return isAbsolute(value) ? value : CombinePath(context_.baseDirectory, value);
}

// Gives the script's value as written, not joined to the base directory, because it becomes the
// sourceDirectory of copy records. An empty result stands for the base directory.
std::string CSpoolerComponent::PrinterInfSourceValue() const
{
    if (context_.has(OptionUnattended) || context_.has(OptionFromInstalledDriver))
        return {};
    const auto flags = GetWindowsVersionFlags();
    const char* key = flags & WindowsNinetyFamily ? "95printer.inf"
                      : IsWindowsNt(flags)        ? "ntprinter.inf"
                                                  : "oemsetup.inf";
    const std::string value = FieldOf(setupLine(context_, key), context_.machineType == MachineType::Pc98 ? 1 : 2);
    return value == "." ? std::string() : value;
}

// Queueing a copy does not mean that it was carried out, so the file is looked for before it is
// deleted.
CSpoolerComponent::~CSpoolerComponent()
{
    DestroyDeviceInfo();
    // Only a copy that this run made goes; one that was there before stays.
    if (!queuedInfCopy_.empty() && FileExists(queuedInfCopy_))
        win::DeleteFileA(queuedInfCopy_.c_str());
}

// Works on NT 4 and later and needs the companion; otherwise the result is empty. The buffer
// starts zeroed, so it also reads as an empty name if the call writes nothing.
std::string CSpoolerComponent::FindModelInf(std::string_view where, std::string_view model) const
{
    if (platform_ != SpoolerPlatform::WindowsNt || major_ < 4 || !context_.companion)
        return {};
    // The views need not end in a null, while the call gets plain C strings. These copies provide
    // the terminator and must live until the call returns.
    const std::string folder(where);
    const std::string name(model);
    char found[260] = {};
    // The setup library is reached natively here: its module argument stays 0.
    const auto answer =
        context_.companion->Call(setup32::Setup32Function::FindModelInf,
                                 {0, Pass(folder.c_str()), Pass(name.c_str()), 0, Pass(found), sizeof found, 0, 0});
    // A nonzero answer is a handle that has to be given back; zero means that there is nothing to
    // release.
    if (answer)
        context_.companion->Call(setup32::Setup32Function::ReleaseModelInf, {0, answer});
    return found;
}

std::size_t CSpoolerComponent::QueueModelInf(std::string_view model, CopyList& list)
{
    // Set before the search because CreateDeviceInfoForComponent takes its driver path from this
    // member. If nothing is queued, it keeps pointing at the source folder.
    infCopyPath_ = PrinterInfLocation();
    std::string infName;
    if (platform_ == SpoolerPlatform::WindowsNt) {
        infName = GetPathFileName(FindModelInf(infCopyPath_, model));
    } else if (CreateDeviceInfoForComponent(0, 0)) {
        // The description must equal the model exactly, and the first node whose INF has a name
        // wins. That name is kept as an atom in the node, so it is read out before the list is
        // destroyed below.
        for (auto* node = deviceList_->lpClassDrvList; node && infName.empty(); node = node->lpNextDN)
            if (node->description == model) {
                char path[260] = {};
                win::GlobalGetAtomName(node->atInfFileName, path, sizeof path);
                infName = GetPathFileName(path);
            }
        DestroyDeviceInfo();
    }
    if (infName.empty())
        return 0;
    CopyFileRecord record;
    record.fileName = infName;
    record.sourceDirectory = PrinterInfSourceValue();
    record.destinationDirectory = GetLogicalDirectory(LddSystem, context_);
    record.flags = 1;
    // Both the path and the check for an existing file come before the record is moved into the
    // list, since the record can't be relied on afterwards.
    const std::string copy = record.destinationPath();
    const bool existed = FileExists(copy);
    if (!AddCopyFileRecord(list, std::move(record)))
        return 0;
    // From here on driver lists are built from the copy in the system directory, so they can
    // succeed only once the queued copy has been made.
    infCopyPath_ = copy;
    // Marks the copy for deletion by the destructor. A file that was already there is not marked,
    // even though this run may copy over it.
    if (!existed)
        queuedInfCopy_ = copy;
    return 1;
}

// Returns one entry for each item of the CopyFiles line that yields files.
// "CopyFiles=@A.DLL,DRVFILES" gives an entry holding A.DLL and a second one with the files listed
// in [DRVFILES]; a section that is missing or empty gives none.
std::vector<CSpoolerComponent::SectionFiles>
CSpoolerComponent::AddInfSectionFiles(const win::inf::InfFile& inf, std::string_view installSection) const
{
    std::vector<SectionFiles> entries;
    const auto install = inf.findSection(installSection);
    if (!install)
        return entries;
    // Finds the first field of the first line with this key. Lines without fields are passed over,
    // and a missing section gives the same empty optional as a missing key.
    const auto valueOf = [&](std::string_view section, std::string_view key) -> std::optional<std::string> {
        if (const auto index = inf.findSection(section))
            for (const auto& line : inf.section(*index).lines)
                if (line.key && EqualNoCase(*line.key, key) && !line.fields.empty())
                    return line.fields.front();
        return std::nullopt;
    };
    // The directory used when [DestinationDirs] has neither a line for the item nor a
    // DefaultDestDir.
    const std::int32_t standard = platform_ == SpoolerPlatform::WindowsNt ? LddSystem16 : LddSystem;
    for (const auto& line : inf.section(*install).lines) {
        if (!line.key || !EqualNoCase(*line.key, "CopyFiles"))
            continue;
        for (const auto& field : line.fields) {
            if (field.empty())
                continue;
            SectionFiles entry;
            const std::string copySection = field.front() == '@' ? std::string() : field;
            // For an "@" item the lookup uses the file name without the "@", for other items the
            // section name. Only the first field of the value is used, as a directory number:
            // "11,SUB" is looked up as 11.
            auto directory = valueOf("DestinationDirs", copySection.empty() ? field.substr(1) : copySection);
            if (!directory)
                directory = valueOf("DestinationDirs", "DefaultDestDir");
            entry.directory = GetLogicalDirectory(directory ? std::atoi(directory->c_str()) : standard, context_);
            if (copySection.empty())
                entry.files.push_back(field.substr(1));
            else if (const auto index = inf.findSection(copySection))
                for (const auto& fileLine : inf.section(*index).lines) {
                    // A file may stand as a key or as a bare field. With a key, the key is the
                    // file name and the fields behind it are ignored.
                    const std::string name = fileLine.key              ? *fileLine.key
                                             : fileLine.fields.empty() ? std::string()
                                                                       : fileLine.fields.front();
                    if (!name.empty())
                        entry.files.push_back(name);
                }
            if (!entry.files.empty())
                entries.push_back(std::move(entry));
        }
        // Only the first CopyFiles line of the install section is read.
        break;
    }
    return entries;
}

// Returns how many records the copy list accepted, which can be fewer than the files named in the
// INF. An INF that can't be read gives 0.
std::size_t CSpoolerComponent::AddSourceDisksFiles(const std::string& infPath, std::string_view installSection,
                                                   CopyList& list)
{
    const auto inf = win::inf::readFile(infPath.c_str());
    if (!inf)
        return 0;
    const auto disks = inf->findSection("SourceDisksFiles");
    std::size_t queued = 0;
    for (const auto& entry : AddInfSectionFiles(*inf, installSection))
        for (const auto& file : entry.files) {
            CopyFileRecord record;
            record.fileName = file;
            record.sourceDirectory = PrinterInfSourceValue();
            record.destinationDirectory = entry.directory;
            record.flags = 1;
            // The first matching line refines the record: "A.DLL=2,SUB" turns the file name into
            // "2:A.DLL" and the source directory into SUB. Empty fields leave the defaults set
            // above, as does a file without a line.
            if (disks)
                for (const auto& line : inf->section(*disks).lines)
                    if (line.key && EqualNoCase(*line.key, file)) {
                        if (!line.fields.empty() && !line.fields[0].empty())
                            record.fileName = line.fields[0] + ":" + file;
                        if (line.fields.size() > 1 && !line.fields[1].empty())
                            record.sourceDirectory = line.fields[1];
                        break;
                    }
            queued += AddCopyFileRecord(list, std::move(record)) ? 1 : 0;
        }
    return queued;
}

// On success deviceList_ holds the class's driver nodes in lpClassDrvList, and the caller should
// release them with DestroyDeviceInfo. Whatever list was held before is gone even when the call
// fails.
bool CSpoolerComponent::CreateDeviceInfoForComponent(win::DWORD highFlags, win::DWORD lowFlags)
{
    DestroyDeviceInfo();
    if (platform_ != SpoolerPlatform::Windows95)
        return false;
    if (win::DiCreateDeviceInfo(&deviceList_, nullptr, 0, 0, nullptr, className_.c_str(), 0) != win::DI_DONE)
        return false;
    // The class's own installer, when its class key names one, is loaded for the list.
    if (win::HKEY classKey = 0; win::DiOpenClassRegKey(&classKey, className_.c_str()) == win::DI_DONE) {
        win::GetFctn(classKey, "Installer", "ClassInstall", &deviceList_->hinstClassInstaller,
                     &deviceList_->fnClassInstaller);
        win::SURegCloseKey(classKey);
    }
    // The path travels as an atom, owned by the list and deleted in DestroyDeviceInfo. It has to
    // be in place before the driver list is built; with DI_ENUMSINGLEINF it names one INF file
    // instead of a folder.
    deviceList_->atDriverPath = infCopyPath_.empty() ? 0 : win::GlobalAddAtom(infCopyPath_.c_str());
    // The shift binds tighter than the "or", so highFlags lands in the upper 16 bits: a highFlags
    // of 1 adds 0x10000.
    deviceList_->Flags |= lowFlags | 0x8000 | highFlags << 16;
    if (win::DiBuildClassDrvList(deviceList_) != win::DI_DONE) {
        DestroyDeviceInfo();
        return false;
    }
    return true;
}

// Fills deviceList_ with the devices of className_, chained through lpNextDi, where
// CreateDeviceInfoForComponent gives one entry with driver nodes. Outside Windows 95 it returns
// false and leaves no list.
bool CSpoolerComponent::GetClassDevices(int flags)
{
    DestroyDeviceInfo();
    return platform_ == SpoolerPlatform::Windows95 &&
           win::DiGetClassDevs(&deviceList_, className_.c_str(), 0, flags) == win::DI_DONE;
}

// May be called at any time: without a list it does nothing, and clearing the pointer makes a
// second call harmless. The atom goes first because its number is stored in the list.
void CSpoolerComponent::DestroyDeviceInfo()
{
    if (!deviceList_)
        return;
    if (deviceList_->atDriverPath)
        win::GlobalDeleteAtom(deviceList_->atDriverPath);
    win::DiDestroyDeviceInfoList(deviceList_);
    deviceList_ = nullptr;
}

// A matching device whose key can't be opened or whose HardwareID is missing or empty does not end
// the search; the next device with the same description is tried.
std::optional<std::string> CSpoolerComponent::GetDriverHardwareId(int deviceFlags, std::string_view model)
{
    if (platform_ != SpoolerPlatform::Windows95)
        return std::nullopt;
    // The component's own list is kept aside.
    win::DEVICE_INFO* devices = nullptr;
    if (win::DiGetClassDevs(&devices, className_.c_str(), 0, deviceFlags) != win::DI_DONE)
        return std::nullopt;
    std::optional<std::string> id;
    for (auto* device = devices; device && !id; device = device->lpNextDi) {
        win::HKEY handle = 0;
        if (device->szDescription != model || win::DiOpenDevRegKey(device, &handle, win::DIREG_DEV) != win::DI_DONE)
            continue;
        const Key key(handle);
        if (auto text = readText(key, "HardwareID"); text && !text->empty())
            id = std::move(text);
    }
    win::DiDestroyDeviceInfoList(devices);
    return id;
}

// Deletes each INF that offers the model under this vendor's name and none of the installed
// drivers. installedDrivers must therefore not contain the model itself, or its INF counts as
// still in use and stays. Returns true when at least one file was deleted.
bool CSpoolerComponent::RemoveStaleInfFiles(std::string_view model, const std::vector<std::string>& installedDrivers)
{
    if (major_ <= 3 || platform_ != SpoolerPlatform::Windows95)
        return false;
    std::vector<std::string> folders{GetLogicalDirectory(LddInf, context_)};
    if (GetWindowsVersionFlags() & WindowsNinetyEight) {
        const auto key = openKey(win::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion");
        const std::string other = key ? readText(*key, "OtherDevicePath").value_or("") : std::string();
        // A value with a drive letter is used as it is; any other is taken as relative to the INF
        // folder.
        if (!other.empty())
            folders.push_back(other.size() >= 2 && other[1] == ':' ? other : CombinePath(folders.front(), other));
    }
    const std::string vendor = context_.productKey.empty() ? std::string("NORIK") : context_.productKey;
    // The loop lends infCopyPath_ to CreateDeviceInfoForComponent for each INF in turn, so the
    // caller's value is kept and put back at the end.
    const std::string keptPath = infCopyPath_;
    bool removed = false;
    CInstallLog log;
    for (const auto& folder : folders) {
        const std::string pattern = CombinePath(folder, "*.inf");
        log.LogEntry(LogText::RemovedInfFile, LogText::EnterProcedure);
        log.LogEntry(LogText::RemovedInfFile, pattern);
        // The names are gathered and the search is closed before any file is deleted, so the
        // deletions can't disturb the enumeration.
        std::vector<std::string> found;
        win::FindData entry;
        if (const auto search = win::FindFirstFileA(pattern.c_str(), &entry); search != win::INVALID_FIND_HANDLE) {
            do
                found.push_back(CombinePath(folder, entry.shortName.empty() ? entry.name : entry.shortName));
            while (win::FindNextFileA(search, &entry));
            win::FindClose(search);
        }
        for (const auto& inf : found) {
            infCopyPath_ = inf;
            if (!CreateDeviceInfoForComponent(0, win::DI_ENUMSINGLEINF))
                continue;
            bool own = false;
            bool usedByOther = false;
            // The walk stops as soon as one node belongs to an installed driver, since that alone
            // keeps the file. Otherwise every node is seen, because the model may be any of them.
            for (auto* node = deviceList_->lpClassDrvList; node && !usedByOther; node = node->lpNextDN) {
                usedByOther = std::any_of(installedDrivers.begin(), installedDrivers.end(),
                                          [&](const std::string& name) { return node->description == name; });
                char provider[260] = {};
                if (node->atProviderName)
                    win::GlobalGetAtomName(node->atProviderName, provider, sizeof provider);
                // Model and provider must match in the same node. The model is compared exactly,
                // the provider without regard to case.
                own = own || (node->description == model && EqualNoCase(provider, vendor));
            }
            DestroyDeviceInfo();
            if (!own || usedByOther)
                continue;
            log.LogEntry(LogText::RemovedInfFile, inf);
            // The deletion stands left of "||" on purpose: with the operands swapped, the first
            // success would short-circuit the expression and later files would not be deleted.
            removed = win::DeleteFileA(inf.c_str()) || removed;
            log.LogEntry(LogText::RemovedInfFile, FileExists(inf) ? LogText::False : LogText::Success);
        }
        log.LogEntry(LogText::RemovedInfFile, LogText::ExitProcedure);
    }
    infCopyPath_ = keptPath;
    return removed;
}

// Returns the window's own answer, or 0 when there is no class name or no such window, so 0 does
// not prove that the message arrived. SendMessage waits until the window has handled it.
win::LRESULT CSpoolerComponent::NotifyHiddenClassWindow(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) const
{
    if (context_.hiddenWindowClass.empty())
        return 0;
    const win::HWND window = win::FindWindow(context_.hiddenWindowClass.c_str(), nullptr);
    return window ? win::SendMessage(window, message, wParam, lParam) : 0;
}

// Works in two steps: the Ports device with the port's description gives a PortName, and the port
// is infrared if a value of some Infrared device equals that name. A PortName of LPT3 thus needs
// an Infrared device with a value LPT3. Outside Windows 95 there is no device list, and the answer
// is false.
bool CSpoolerComponent::IsInfraredPort(const PortRecord& port)
{
    className_ = "Ports";
    std::string portName;
    if (GetClassDevices(win::DIGCF_PRESENT))
        for (auto* device = deviceList_; device && portName.empty(); device = device->lpNextDi) {
            win::HKEY handle = 0;
            if (device->szDescription == port.description &&
                win::DiOpenDevRegKey(device, &handle, win::DIREG_DEV) == win::DI_DONE)
                portName = readText(Key(handle), "PortName").value_or("");
        }
    bool infrared = false;
    if (!portName.empty()) {
        // GetClassDevices reads className_, so the class changes before the second query. That
        // query also frees the Ports list, which is why portName is a copy.
        className_ = "Infrared";
        if (GetClassDevices(win::DIGCF_PRESENT))
            for (auto* device = deviceList_; device && !infrared; device = device->lpNextDi) {
                win::HKEY handle = 0;
                if (win::DiOpenDevRegKey(device, &handle, win::DIREG_DEV) != win::DI_DONE)
                    continue;
                for (const auto& value : valuesOf(Key(handle)))
                    infrared = infrared || textOf(value.data) == portName;
            }
    }
    DestroyDeviceInfo();
    return infrared;
}

std::optional<std::vector<PrinterRecord>> CSpoolerComponent::EnumSpoolerPrinters()
{
    if (isWindows31())
        return std::nullopt;
    // Connections to network printers are asked for separately on NT; the flag is not passed on
    // other systems.
    const win::DWORD flags =
        win::PRINTER_ENUM_LOCAL | (platform_ == SpoolerPlatform::WindowsNt ? win::PRINTER_ENUM_CONNECTIONS : 0);
    auto answer = enumerate<win::PRINTER_INFO_2, PrinterRecord>(
        "EnumPrintersRetryCount",
        [&](win::BYTE* buffer, win::DWORD size, win::DWORD* needed, win::DWORD* count) {
            return win::EnumPrintersA(flags, nullptr, 2, buffer, size, needed, count);
        },
        printerOf);
    return answer;
}

std::optional<std::vector<DriverRecord>> CSpoolerComponent::EnumSpoolerDrivers()
{
    if (isWindows31())
        return std::nullopt;
    // Level 3 is needed for the dependent files, on which GetOtherDriversDependentFiles relies.
    auto answer = enumerate<win::DRIVER_INFO_3, DriverRecord>(
        "EnumPrinterDriversRetryCount",
        [&](win::BYTE* buffer, win::DWORD size, win::DWORD* needed, win::DWORD* count) {
            return win::EnumPrinterDriversA(nullptr, nullptr, 3, buffer, size, needed, count);
        },
        driverOf);
    return answer;
}

// Falls back to the system directory on Windows 3.1 and when the spooler can't name a folder.
std::string CSpoolerComponent::QueryDriverDirectory() const
{
    if (!isWindows31()) {
        char folder[260] = {};
        win::DWORD needed = 0;
        if (win::GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<win::BYTE*>(folder), sizeof folder,
                                            &needed))
            return folder;
    }
    return GetLogicalDirectory(LddSystem, context_);
}

// Looks for the name among the print monitors, with an exact comparison.
bool CSpoolerComponent::IsComponentInstalled(std::string_view name)
{
    win::DWORD needed = 0, count = 0;
    // The measuring call is expected to fail and report a size. Success with no buffer means that
    // there are no monitors, so it counts as not installed. Windows 3.1 is tested first so that
    // the spooler isn't called there.
    if (isWindows31() || win::EnumMonitorsA(nullptr, 1, nullptr, 0, &needed, &count) || needed == 0)
        return false;
    std::vector<std::uint64_t> block((needed + 7) / 8);
    if (!win::EnumMonitorsA(nullptr, 1, reinterpret_cast<win::BYTE*>(block.data()), needed, &needed, &count))
        return false;
    const auto* records = reinterpret_cast<const win::MONITOR_INFO_1*>(block.data());
    for (win::DWORD i = 0; i < count; ++i)
        if (records[i].pName && name == records[i].pName)
            return true;
    return false;
}

// Compares exactly. False can also mean that the printers could not be listed.
bool CSpoolerComponent::PrinterExists(std::string_view name)
{
    if (const auto printers = EnumSpoolerPrinters())
        for (const auto& printer : *printers)
            if (printer.name == name)
                return true;
    return false;
}

std::optional<std::string> CSpoolerComponent::FindPrinterByDriver(std::string_view driverName)
{
    if (const auto printers = EnumSpoolerPrinters())
        for (const auto& printer : *printers)
            if (printer.driverName == driverName)
                return printer.name;
    return std::nullopt;
}

// Unlike the printer searches, this one ignores case in the driver name.
std::optional<DriverRecord> CSpoolerComponent::FindInstalledDriver(std::string_view driverName)
{
    if (const auto drivers = EnumSpoolerDrivers())
        for (const auto& driver : *drivers)
            if (EqualNoCase(driver.name, driverName))
                return driver;
    return std::nullopt;
}

// With an empty name the files of all drivers are returned. Files shared by several drivers appear
// once for each, and a failed enumeration looks the same as drivers without dependent files.
std::vector<std::string> CSpoolerComponent::GetOtherDriversDependentFiles(std::string_view driverName)
{
    std::vector<std::string> files;
    if (const auto drivers = EnumSpoolerDrivers())
        for (const auto& driver : *drivers)
            if (driverName.empty() || !EqualNoCase(driver.name, driverName))
                files.insert(files.end(), driver.dependentFiles.begin(), driver.dependentFiles.end());
    return files;
}

namespace {

// A port name matches a pattern when it starts with it, digits may follow, and then the name ends or has a colon:
// LPT matches LPT1: and LPT12 but not LPTX: or LPT1.DOS.
bool matchesPattern(std::string_view port, std::string_view pattern)
{
    if (!port.starts_with(pattern))
        return false;
    // For LPT1.DOS and the pattern LPT, the scan starts at 3, passes the 1 and stops at the dot,
    // so the port is refused. A pattern that ends in a digit accepts more digits too: LPT1 matches
    // LPT12:. The cast keeps isdigit defined for characters above 127.
    std::size_t at = pattern.size();
    while (at < port.size() && std::isdigit(static_cast<unsigned char>(port[at])))
        ++at;
    return at == port.size() || port[at] == ':';
}

bool opensAsDevice(std::string_view port)
{
    // The name is opened without its colon, as in LPT1 for LPT1:. The handle is closed at once, as
    // only the success of opening counts.
    std::string device(port);
    if (!device.empty() && device.back() == ':')
        device.pop_back();
    win::OFSTRUCT info{};
    const win::HFILE file = win::OpenFile(device.c_str(), &info, win::OF_READWRITE);
    if (file == win::HFILE_ERROR)
        return false;
    win::_lclose(file);
    return true;
}

// This PC has no infrared devices: every parallel port is a standard one.
template <typename InfraredTest>
bool passesProbe(const PortRecord& port, std::string_view pattern, std::string_view probe, InfraredTest isInfrared)
{
    if (probe.empty())
        return true;
    // Applies only when the pattern is exactly LPT in any case; LPT1 goes on to the tests below.
    // STD accepts ports that are not infrared, IrDA those that are, and any other probe fails.
    if (EqualNoCase(pattern, "lpt")) {
        if (!EqualNoCase(probe, "STD") && !EqualNoCase(probe, "IrDA"))
            return false;
        return isInfrared(port) == EqualNoCase(probe, "IrDA");
    }
    // "?" wants a port that can be opened, "*" one that can't.
    if (probe == "*" || probe == "?")
        return opensAsDevice(port.name) == (probe == "?");
    // Looks for the probe in the description where no letter or digit follows it. For USB in "USB2
    // and USB port", the first hit fails on the 2 and the second passes. Ports listed without a
    // description fail here.
    for (auto at = port.description.find(probe); at != std::string::npos; at = port.description.find(probe, at + 1)) {
        const std::size_t end = at + probe.size();
        if (end == port.description.size() || !std::isalnum(static_cast<unsigned char>(port.description[end])))
            return true;
    }
    return false;
}

} // namespace

// Level 1 gives names with empty descriptions; any other level is treated as 2 and gives both.
std::optional<std::vector<PortRecord>> CSpoolerComponent::EnumSpoolerPorts(int level)
{
    if (isWindows31())
        return std::nullopt;
    if (level == 1)
        return enumerate<win::PORT_INFO_1, PortRecord>(
            "EnumPortsRetryCount",
            [&](win::BYTE* buffer, win::DWORD size, win::DWORD* needed, win::DWORD* count) {
                return win::EnumPortsA(nullptr, 1, buffer, size, needed, count);
            },
            [](const win::PORT_INFO_1& info) {
                return PortRecord{textOf(info.pName), {}};
            });
    return enumerate<win::PORT_INFO_2, PortRecord>(
        "EnumPortsRetryCount",
        [&](win::BYTE* buffer, win::DWORD size, win::DWORD* needed, win::DWORD* count) {
            return win::EnumPortsA(nullptr, 2, buffer, size, needed, count);
        },
        [](const win::PORT_INFO_2& info) {
            return PortRecord{textOf(info.pPortName), textOf(info.pDescription)};
        });
}

CSpoolerComponent::PortAdvice CSpoolerComponent::GetRecommendedPortName(std::string_view printer, std::string& port)
{
    CInstallLog log;
    log.LogEntry(LogText::EnterProcedure, "GetRecommendedPortName()");
    const auto done = [&](PortAdvice advice) {
        log.LogEntry(LogText::ExitProcedure, "GetRecommendedPortName()");
        return advice;
    };
    const auto sections = context_.sections("connectableports");
    if (sections.empty())
        return done(PortAdvice::NoSection);
    // Sources are tried from the richest to the poorest: level 2, level 1, then the loaded
    // win.ini. The last two have no descriptions, so probes for a word in the description can't
    // succeed with them.
    auto ports = EnumSpoolerPorts(2).value_or(std::vector<PortRecord>{});
    if (ports.empty()) {
        ports = EnumSpoolerPorts(1).value_or(std::vector<PortRecord>{});
        if (!ports.empty())
            log.LogEntry("PortInfo", "Use level 1 for EnumPorts");
    }
    if (ports.empty()) {
        log.LogEntry("PortInfo", "Use Win.ini Section");
        if (const auto* section = FindLoadedSection("ports", context_.winIniSections))
            for (const auto& line : section->lines)
                ports.push_back({FieldOf(line, 0), {}});
    }
    log.LogNumber("PortInfo", std::uint32_t(ports.size()));
    for (const auto* section : sections)
        for (const auto& line : section->lines) {
            const std::string key = FieldOf(line, 0);
            // A line without a key applies to every printer. Since the first line that applies
            // decides, such a line hides a printer's own line further down.
            if (!key.empty() && key != printer)
                continue;
            // Only the first line that applies is tried.
            for (int field = 1;; ++field) {
                const std::string pair = FieldOf(line, field);
                if (pair.empty())
                    return done(PortAdvice::NoPortFits);
                const std::string pattern = FieldOf(pair, 1);
                const std::string probe = FieldOf(pair, 2);
                for (const auto& candidate : ports)
                    if (matchesPattern(candidate.name, pattern) &&
                        passesProbe(candidate, pattern, probe,
                                    [&](const PortRecord& p) { return IsInfraredPort(p); })) {
                        port = candidate.name;
                        return done(PortAdvice::Found);
                    }
            }
        }
    return done(PortAdvice::NoLine);
}

bool CSpoolerComponent::FindPortForAnyPrinter()
{
    for (const auto* section : context_.sections("setupinfo"))
        for (const auto& line : section->lines) {
            const std::string key = FieldOf(line, 0);
            if (key.empty())
                continue;
            std::string port;
            const auto advice = GetRecommendedPortName(key, port);
            if (advice == PortAdvice::Found || advice == PortAdvice::NoSection)
                return true;
        }
    return false;
}

} // namespace setup
