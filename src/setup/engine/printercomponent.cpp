#include "src/setup/engine/printercomponent.h"

#include "platform/gdi/ddi.h"
#include "platform/gdi/icm.h"
#include "platform/kernel/atoms.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/windowtable.h"
#include "platform/mscms/mscms.h"
#include "platform/setupapi/setupapi.h"
#include "platform/win/errors.h"
#include "platform/winspool/printersetup.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/printprocessor.h"
#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/setup32call.h"
#include "src/setup/engine/setupfiles.h"
#include "src/setup/engine/setuplibrary.h"
#include "src/setup/engine/uninstallrecords.h"
#include "src/setup/engine/utilities.h"

#include <algorithm>
#include <cstring>

namespace setup {

namespace {

// The driver's entry that the installer calls after registering a printer in win.ini: (window, device name, old
// port or null, new port) gives 1 when done.
inline constexpr win::Export<94, "DEVINSTALL", win::INT(win::HWND, const char*, const char*, const char*)>
    DriverDevInstall;

constexpr std::string_view kDefaultPort = "LPT1:";
constexpr std::string_view kPrintProcessor = "WinPrint";
constexpr std::string_view kDefaultDataType = "RAW";
constexpr win::DWORD kMaskedAttributes = 0xFFFFFFAB; // without DEFAULT, NETWORK and LOCAL

std::string driverBaseName(std::string_view driverFile)
{
    const std::string_view file = GetPathFileName(driverFile);
    return UpperCase(file.substr(0, file.find('.')));
}

std::string profileString(const char* section, std::string_view key)
{
    char buffer[1024] = {};
    const std::string name(key);
    win::GetProfileString(section, name.c_str(), "", buffer, sizeof buffer);
    return buffer;
}

void announce(const char* section)
{
    win::SendMessage(win::HWND_BROADCAST, win::WM_WININICHANGE, 0, reinterpret_cast<win::LPARAM>(section));
}

// The fields of a comma list, up to the first empty one.
std::vector<std::string> fieldsOf(std::string_view value, int first = 1)
{
    std::vector<std::string> fields;
    const std::string line = "x=" + std::string(value);
    for (int field = first;; ++field) {
        std::string text = FieldOf(line, field);
        if (text.empty())
            break;
        fields.push_back(std::move(text));
    }
    return fields;
}

std::string joined(const std::vector<std::string>& fields)
{
    std::string text;
    for (const auto& field : fields)
        AppendListItem(text, field);
    return text;
}

// The installed names of the keys of a win.ini section, in file order.
std::vector<std::string> profileKeys(const char* section)
{
    std::vector<char> buffer(8192, '\0');
    const int length = win::GetProfileString(section, nullptr, "", buffer.data(), win::INT(buffer.size()));
    std::vector<std::string> keys;
    for (int at = 0; at < length && buffer[at]; at += int(std::strlen(&buffer[at])) + 1)
        keys.emplace_back(&buffer[at]);
    return keys;
}

bool isAbsolute(std::string_view path)
{
    return (path.size() >= 2 && path[1] == ':') ||
           (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/'));
}

} // namespace

std::string PrinterChoices::portOr(std::string_view fallback) const
{
    if (!port.empty())
        return port;
    return fallback.empty() ? std::string(kDefaultPort) : std::string(fallback);
}

std::uint32_t PrinterTextHash(std::string_view text)
{
    std::uint32_t hash = 0;
    std::size_t at = 0;
    if (text.size() > 4) {
        for (std::size_t group = 0; group < (text.size() - 1) / 4; ++group, at += 4) {
            std::uint32_t word = 0;
            for (int i = 3; i >= 0; --i)
                word = word << 8 | static_cast<unsigned char>(text[at + std::size_t(i)]);
            hash ^= word;
        }
    }
    std::uint32_t rest = 0;
    for (; at < text.size(); ++at)
        rest = (rest | static_cast<unsigned char>(text[at])) << 8;
    return hash ^ rest;
}

CPrinterComponent::CPrinterComponent(const SetupContext& context, SetupUi& ui)
    : CSpoolerComponent(context, "Printer"), ui_(ui)
{
    if (isWindows31())
        return;
    const auto printers = EnumSpoolerPrinters().value_or(std::vector<PrinterRecord>{});
    for (std::size_t i = 0; i < printers.size(); ++i)
        if (printers[i].attributes & win::PRINTER_ATTRIBUTE_DEFAULT_FLAG)
            defaultPrinterIndex_ = int(i);
    if (defaultPrinterIndex_ >= 0)
        return;
    const std::string device = profileString("windows", "device");
    const std::string name = device.substr(0, device.find(','));
    for (std::size_t i = 0; i < printers.size(); ++i)
        if (printers[i].name == name)
            defaultPrinterIndex_ = int(i);
}

CPrinterComponent::~CPrinterComponent()
{
    if (driverModule_ > 32)
        win::FreeLibrary(driverModule_);
}

std::string CPrinterComponent::scriptLine(std::string_view section, std::string_view key) const
{
    std::string line;
    if (const auto* found = FindLoadedSection(section, context_.scriptSections))
        if (FindScriptLine(line, key, true, *found))
            return line;
    return {};
}

std::string CPrinterComponent::printerInfSource() const
{
    std::string line;
    if (const auto* setup = FindLoadedSection("setup", context_.scriptSections))
        if (FindScriptLine(line, "oemsetup.inf", true, *setup))
            return FieldOf(line, context_.machineType == MachineType::Pc98 ? 1 : 2);
    return {};
}

// The Windows 95 device installer learns of the new printer: a device of the printer class with the model's driver
// from the printer INF, whose files are already in place.
void CPrinterComponent::installDeviceNode(std::uint32_t identifier)
{
    infCopyPath_ = PrinterInfLocation();
    if (!CreateDeviceInfoForComponent(0, 0))
        return;
    std::strncpy(deviceList_->szDescription, model_.c_str(), sizeof deviceList_->szDescription - 1);
    for (auto* node = deviceList_->lpClassDrvList; node && !deviceList_->lpSelectedDriver; node = node->lpNextDN)
        if (node->description == model_)
            deviceList_->lpSelectedDriver = node;
    if (deviceList_->lpSelectedDriver) {
        constexpr win::DWORD kNoCopyQueueAndClassKnown = 0x28;
        deviceList_->Flags = (deviceList_->Flags & ~win::DI_ENUMSINGLEINF) | kNoCopyQueueAndClassKnown | 0x09000000;
        win::HKEY handle = 0;
        if (win::DiInstallDevice(deviceList_) == win::DI_DONE &&
            win::DiOpenDevRegKey(deviceList_, &handle, win::DIREG_DEV) == win::DI_DONE) {
            const Key key(handle);
            writeBinary(key, "PrinterID", std::string_view(reinterpret_cast<const char*>(&identifier), 4));
            writeBinary(key, "ConfigFlags", std::string_view("\0\0\0\0", 4));
        }
    }
    DestroyDeviceInfo();
}

// The INF of the source that offers the model, as the device installer finds it there; empty when none does.
std::string CPrinterComponent::modelInf(std::string_view model)
{
    infCopyPath_ = PrinterInfLocation();
    std::string inf;
    if (CreateDeviceInfoForComponent(0, 0))
        for (auto* node = deviceList_->lpClassDrvList; node && inf.empty(); node = node->lpNextDN)
            if (node->description == model) {
                char path[260] = {};
                win::GlobalGetAtomName(node->atInfFileName, path, sizeof path);
                inf = path;
            }
    DestroyDeviceInfo();
    return inf;
}

// A printer that is installed again keeps its device; the system's copy of the device's INF is replaced with this
// installation's, and the device's driver key names the model's install section in it. True unless Windows 98 has
// no folder for other devices' INF files.
bool CPrinterComponent::ReplaceInstalledInf(std::string_view model)
{
    if (isWindows31() || (platform() == SpoolerPlatform::WindowsNt && majorVersion() < 4))
        return false;
    std::string folder = GetLogicalDirectory(LddInf, context_);
    if (GetWindowsVersionFlags() & WindowsNinetyEight) {
        const auto key = openKey(win::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion");
        const std::string other = key ? readText(*key, "OtherDevicePath").value_or("") : std::string();
        if (other.empty())
            return true;
        folder = other.size() >= 2 && other[1] == ':' ? other : CombinePath(folder, other);
    }
    if (platform() == SpoolerPlatform::WindowsNt)
        return replaceSetupLibraryInf(folder, model);
    const std::string inf = modelInf(model);
    if (inf.empty() || !GetClassDevices(win::DIGCF_PRESENT))
        return false;
    CInstallLog log;
    bool replaced = false;
    for (auto* device = deviceList_; device; device = device->lpNextDi) {
        win::HKEY handle = 0;
        if (device->szDescription != model || win::DiOpenDevRegKey(device, &handle, win::DIREG_DRV) != win::DI_DONE)
            continue;
        const Key driverKey(handle);
        const std::string infPath = readText(driverKey, "InfPath").value_or("");
        if (infPath.empty())
            continue;
        const std::string target = isAbsolute(infPath) ? infPath : CombinePath(folder, infPath);
        log.LogEntry(LogText::ReplacedInfFile, inf);
        if (!win::CopyFileA(inf.c_str(), target.c_str(), win::FALSE))
            continue;
        log.LogEntry(inf, LogText::Success);
        replaced = true;
        device->atDriverPath = win::GlobalAddAtom(inf.c_str());
        device->Flags |= win::DI_ENUMSINGLEINF;
        if (win::DiBuildClassDrvList(device) == win::DI_DONE)
            for (auto* node = device->lpClassDrvList; node; node = node->lpNextDN)
                if (node->description == model) {
                    // Written as the system's own setup writes it: text without its terminating zero.
                    win::RegSetValueEx(driverKey.handle(), "InfSection", 0, win::REG_SZ,
                                       reinterpret_cast<const win::BYTE*>(node->sectionName.data()),
                                       win::DWORD(node->sectionName.size()));
                    log.LogEntry(LogText::SectionNameOfInf, node->sectionName);
                    break;
                }
        win::DiDestroyDriverNodeList(device->lpClassDrvList);
        device->lpClassDrvList = nullptr;
        win::GlobalDeleteAtom(device->atDriverPath);
        device->atDriverPath = 0;
    }
    DestroyDeviceInfo();
    return replaced;
}

// NT: the system's INF for the model in its INF folder becomes this installation's copy; the setup library's
// precompiled form of it is dropped and made again from the new text.
bool CPrinterComponent::replaceSetupLibraryInf(std::string_view folder, std::string_view model)
{
    const std::string target = FindModelInf(folder, model);
    if (target.empty())
        return false;
    CInstallLog log;
    log.LogEntry(LogText::ReplacedInfFile, target);
    if (!win::CopyFileA(infCopyPath_.c_str(), target.c_str(), win::FALSE))
        return false;
    log.LogEntry(target, LogText::Success);
    const std::string precompiled = target.substr(0, target.size() - std::string_view(".inf").size()) + ".pnf";
    if (win::DeleteFileA(precompiled.c_str())) {
        const win::HINF inf = win::SetupOpenInfFileA(target.c_str(), nullptr, win::INF_STYLE_WIN4, nullptr);
        if (inf != win::INVALID_INF_HANDLE)
            win::SetupCloseInfFile(inf);
    }
    return true;
}

// The device that the device installer keeps for a deleted printer goes too.
void CPrinterComponent::removeDeviceNode(std::string_view driverName)
{
    if (!GetClassDevices(win::DIGCF_PROFILE))
        return;
    for (auto* device = deviceList_; device; device = device->lpNextDi)
        if (EqualNoCase(device->szDescription, driverName)) {
            win::DiRemoveDevice(device);
            break;
        }
    DestroyDeviceInfo();
}

std::size_t CPrinterComponent::CollectFiles(std::string_view model, CopyList& list)
{
    model_ = model;
    setupInfoLine_.clear();
    for (const auto* section : context_.sections("setupinfo")) {
        for (const auto& line : section->lines)
            if (FieldOf(line, 0) == model) {
                setupInfoLine_ = line;
                break;
            }
        if (!setupInfoLine_.empty())
            break;
    }
    const std::string driverFile(GetPathFileName(FieldOf(setupInfoLine_, 1)));
    if (model.empty() || driverFile.empty()) {
        setupInfoLine_.clear();
        return collectWindows31Files(model, list);
    }
    const std::string destination = QueryDriverDirectory();
    const std::uint16_t flags = context_.has(OptionUnattended) || context_.has(OptionFromInstalledDriver) ? 0 : 1;
    const std::string source = printerInfSource();
    const std::string groupKey = FieldOf(setupInfoLine_, 4);
    std::size_t queued = 0;
    for (const std::string_view name : {"dependentinfo", "copyfiles"}) {
        const auto* section = FindLoadedSection(name, context_.scriptSections);
        if (!section)
            continue;
        for (const auto& line : section->lines) {
            const std::string key = FieldOf(line, 0);
            if (key.empty() || EqualNoCase(key, groupKey) || EqualNoCase(key, driverFile))
                queued += QueueFileGroup(line, list, source, destination, flags, context_);
        }
    }
    // The Windows 95 family's device installer keeps its own copy of the INF when it installs the device; NT's setup
    // library is handed this one.
    return queued + (platform() == SpoolerPlatform::WindowsNt ? QueueModelInf(model, list) : 0);
}

std::size_t CPrinterComponent::collectWindows31Files(std::string_view model, CopyList& list)
{
    if (!isWindows31() || model.empty())
        return 0;
    const auto* devices = FindLoadedSection("io.device", context_.scriptSections);
    if (!devices)
        return 0;
    std::string deviceLine;
    for (const auto& line : devices->lines) {
        for (int field = 1; deviceLine.empty(); ++field) {
            std::string text;
            const int found = GetScriptFieldString(line, field, text);
            if (found == 0)
                break;
            if ((found & FieldQuoted) && text == model)
                deviceLine = line;
        }
        if (!deviceLine.empty())
            break;
    }
    if (deviceLine.empty())
        return 0;
    setupInfoLine_ = deviceLine;
    const std::string source = printerInfSource();
    const std::string destination = QueryDriverDirectory();
    std::size_t queued = 0;
    const auto queue = [&](const std::string& file) {
        CopyFileRecord record;
        record.fileName = file;
        record.sourceDirectory = source;
        record.destinationDirectory = destination;
        queued += AddCopyFileRecord(list, std::move(record)) ? 1 : 0;
    };
    for (int field = 1;; ++field) {
        std::string text;
        const int found = GetScriptFieldString(deviceLine, field, text);
        if (found == 0)
            break;
        if (!(found & FieldQuoted))
            queue(text);
    }
    const std::string driverFile(GetPathFileName(FieldOf(deviceLine, 1)));
    if (const std::string dependent = scriptLine("io.dependent", driverFile); !dependent.empty())
        for (const auto& file : fieldsOf(dependent.substr(dependent.find('=') + 1)))
            queue(file);
    if (const auto* copyFiles = FindLoadedSection("copyfiles", context_.scriptSections))
        for (const auto& line : copyFiles->lines)
            if (EqualNoCase(FieldOf(line, 0), driverFile))
                for (int field = 3;; ++field) {
                    const std::string file = FieldOf(line, field);
                    if (file.empty())
                        break;
                    queue(file);
                }
    return queued;
}

SetupResultId CPrinterComponent::InstallPrinter(std::string& name, const PrinterChoices& choices, const CopyList& list)
{
    if (setupInfoLine_.empty())
        return SetupResultId::Complete;
    model_ = name;
    const std::string driverFile = FieldOf(setupInfoLine_, 1);
    if (isWindows31()) {
        if (!choices.printerName.empty())
            name = choices.printerName;
        RegisterPrinterInWinIni(choices, name, driverFile);
        return SetupResultId::Complete;
    }
    if (!context_.silent())
        ui_.showMessage(LoadMessageText(context_, {}, SetupResultId::InstallingPrinter));
    std::string driverName = name;
    std::string driverPath;
    std::uint32_t attributes = 0;
    if (const auto result = addSpoolerDriver(driverName, driverPath, attributes); result != SetupResultId::Complete)
        return result;
    std::string port;
    win::SpoolHandle printer = 0;
    if (const auto result = addSpoolerPrinter(choices, name, port, attributes, printer);
        result != SetupResultId::Complete)
        return result;
    if (!printer) {
        // The printer was there and is kept: its device gets the INF of this installation.
        ReplaceInstalledInf(model_);
        return SetupResultId::Complete;
    }
    if (platform() == SpoolerPlatform::WindowsNt)
        completeDeviceMode(printer);
    const std::uint32_t identifier = PrinterTextHash(model_) ^ PrinterTextHash(port) ^ win::GetTickCount();
    if (identifier != 0 && (platform() == SpoolerPlatform::Windows95 || majorVersion() >= 4))
        win::SetPrinterDataA(printer, "PrinterID", win::REG_BINARY, reinterpret_cast<const win::BYTE*>(&identifier),
                             sizeof identifier);
    SetScriptPrinterData(printer, model_);
    RegisterPrinterInWinIni(choices, name, platform() == SpoolerPlatform::WindowsNt ? "winspool.drv" : driverPath);
    if (platform() == SpoolerPlatform::Windows95)
        installDeviceNode(identifier);
    else
        announceModelInf();
    if (EqualNoCase(FieldOf(scriptLine("driverinfo", FieldOf(setupInfoLine_, 2)), 11), "yes"))
        win::PrinterProperties(ui_.ownerWindow(), printer);
    if (choices.notSelectedTimeout != 0 || choices.retryTimeout != 0)
        setPortTimeouts(printer, choices);
    win::ClosePrinter(printer);
    installColorProfiles(name, list);
    return SetupResultId::Complete;
}

// NT's spooler keeps a device mode with each printer, which its driver fills: a new printer gets the driver's
// defaults.
void CPrinterComponent::completeDeviceMode(win::SpoolHandle printer)
{
    CInstallLog log;
    win::DWORD needed = 0;
    win::GetPrinterA(printer, 2, nullptr, 0, &needed);
    std::vector<std::max_align_t> answer((needed + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
    auto* record = reinterpret_cast<win::PRINTER_INFO_2*>(answer.data());
    if (needed < sizeof(win::PRINTER_INFO_2) ||
        !win::GetPrinterA(printer, 2, reinterpret_cast<win::BYTE*>(record), needed, &needed))
        return;
    if (record->pDevMode) {
        log.LogEntry(LogText::SetDeviceMode, LogText::AlreadyExist);
        return;
    }
    bool done = false;
    const win::LONG size = win::DocumentPropertiesA(0, printer, record->pPrinterName, nullptr, nullptr, 0);
    log.LogEntry(LogText::SetDeviceMode, record->pPrinterName);
    if (size > 0) {
        std::vector<std::max_align_t> mode((std::size_t(size) + 16 + sizeof(std::max_align_t) - 1) /
                                           sizeof(std::max_align_t));
        auto* devMode = reinterpret_cast<win::DEVMODE*>(mode.data());
        if (win::DocumentPropertiesA(0, printer, record->pPrinterName, devMode, nullptr, win::DM_OUT_BUFFER) >= 0) {
            log.LogEntry(LogText::SetDeviceMode, "SetPrinter");
            record->pDevMode = devMode;
            done = win::SetPrinterA(printer, 2, record, 0);
            if (!done)
                log.LogNumber(LogText::SetDeviceMode, win::GetLastError());
        }
    }
    log.LogEntry(LogText::SetDeviceMode, done ? LogText::Success : LogText::False);
}

// NT 4 and later: the setup library is told of the model's INF, the copy of this installation; nothing depends on
// its answer.
void CPrinterComponent::announceModelInf()
{
    if (majorVersion() < 4 || !context_.companion)
        return;
    const std::string model(model_);
    const auto answer =
        context_.companion->Call(setup32::Setup32Function::FindModelInf,
                                 {0, Pass(infCopyPath_.c_str()), Pass(model.c_str()), 0x10000, 0, 0, 0, 1});
    if (answer)
        context_.companion->Call(setup32::Setup32Function::ReleaseModelInf, {0, answer});
}

namespace {

// Windows 98 and NT 5 have a colour management module, which ties profiles to printers; the Windows 95 family and
// NT 4 only keep a list of the profiles.
bool managesColor()
{
    const auto flags = GetWindowsVersionFlags();
    return (flags & WindowsNinetyEight) || (flags & WindowsNt5) == WindowsNt5;
}

} // namespace

void CPrinterComponent::installColorProfiles(std::string_view printer, const CopyList& list)
{
    const std::string colorDirectory = GetLogicalDirectory(LddColor, context_);
    std::vector<std::string> profiles;
    for (const auto& record : list)
        if (EqualNoCase(record.destinationDirectory, colorDirectory))
            profiles.push_back(CombinePath(colorDirectory, record.installedName()));
    if (profiles.empty())
        return;
    if (!managesColor()) {
        for (const auto& profile : profiles)
            if (!win::UpdateICMRegKeyA(0, nullptr, profile.c_str(), win::ICM_ADDPROFILE))
                break;
        return;
    }
    for (const auto& profile : profiles)
        if (!win::InstallColorProfileA(nullptr, profile.c_str()))
            return;
    const std::string device(printer);
    for (const auto& profile : profiles)
        if (!win::AssociateColorProfileWithDeviceA(nullptr, profile.c_str(), device.c_str()))
            return;
}

void CPrinterComponent::DisassociateColorProfiles(std::string_view printer)
{
    if (!managesColor())
        return;
    const std::string device(printer);
    win::ENUMTYPEA wanted;
    wanted.dwFields = win::ET_DEVICENAME;
    wanted.pDeviceName = device.c_str();
    win::DWORD size = 0;
    win::EnumColorProfilesA(nullptr, &wanted, nullptr, &size, nullptr);
    std::vector<char> names(size);
    if (size == 0 ||
        !win::EnumColorProfilesA(nullptr, &wanted, reinterpret_cast<win::BYTE*>(names.data()), &size, nullptr))
        return;
    for (const char* name = names.data(); *name; name += std::strlen(name) + 1)
        win::DisassociateColorProfileFromDeviceA(nullptr, name, device.c_str());
}

// The custom page's time-outs go to the spooler, which keeps them for the port monitor, in milliseconds.
void CPrinterComponent::setPortTimeouts(win::SpoolHandle printer, const PrinterChoices& choices)
{
    win::DWORD needed = 0;
    win::GetPrinterA(printer, 5, nullptr, 0, &needed);
    if (needed < sizeof(win::PRINTER_INFO_5))
        return;
    std::vector<win::BYTE> answer(needed);
    if (!win::GetPrinterA(printer, 5, answer.data(), needed, &needed))
        return;
    auto record = *reinterpret_cast<const win::PRINTER_INFO_5*>(answer.data());
    record.DeviceNotSelectedTimeout = choices.notSelectedTimeout * 1000;
    record.TransmissionRetryTimeout = choices.retryTimeout * 1000;
    win::SetPrinterA(printer, 5, &record, 0);
}

std::vector<std::string> CPrinterComponent::dependentFilesOf(std::string_view driverFile,
                                                             std::string_view driverDirectory) const
{
    std::string groupKey = FieldOf(setupInfoLine_, 4);
    if (groupKey.empty())
        groupKey = driverFile;
    std::vector<std::string> files;
    const auto* section = FindLoadedSection("dependentinfo", context_.scriptSections);
    if (!section)
        return files;
    for (const auto& line : section->lines) {
        const std::string key = FieldOf(line, 0);
        if (key.empty() || !EqualNoCase(key, groupKey))
            continue;
        std::string prefix;
        if (const std::string destination = FieldOf(line, 2); !destination.empty()) {
            if (platform() == SpoolerPlatform::WindowsNt)
                continue;
            prefix = MakeRelativePath(driverDirectory, ExpandDestination(destination, context_));
            if (!prefix.empty() && prefix.back() != '\\')
                prefix += '\\';
        }
        for (int field = 3;; ++field) {
            const std::string file = FieldOf(line, field);
            if (file.empty())
                break;
            std::string name(GetPathFileName(file));
            if (!name.empty() && name.front() == '?')
                name.erase(0, 1);
            files.push_back(prefix + name);
        }
    }
    return files;
}

SetupResultId CPrinterComponent::addSpoolerDriver(std::string& driverName, std::string& driverPath,
                                                  std::uint32_t& attributes)
{
    attributes = 0;
    const std::string driverFile(GetPathFileName(FieldOf(setupInfoLine_, 1)));
    const std::string driverInfo = scriptLine("driverinfo", FieldOf(setupInfoLine_, 2));
    if (driverFile.empty() || driverInfo.empty())
        return SetupResultId::DriverNotInstalled;
    const std::string directory = QueryDriverDirectory();
    driverPath = CombinePath(directory, driverFile);
    const auto fieldOr = [&](int field, std::string_view fallback) {
        const std::string text = FieldOf(driverInfo, field);
        return text.empty() ? std::string(fallback) : text;
    };
    if (const std::string named = FieldOf(driverInfo, 2); !named.empty())
        driverName = named;
    const std::string environment = FieldOf(driverInfo, 3);
    const std::string dataFile = fieldOr(5, driverPath);
    const std::string configFile = fieldOr(6, driverPath);
    const std::string helpFile = FieldOf(driverInfo, 7);
    const std::string dataType = fieldOr(10, kDefaultDataType);
    std::string dependents;
    for (const auto& file : dependentFilesOf(driverFile, directory))
        dependents += file + '\0';
    dependents += '\0';
    // The driver's language monitor must be there, or be added now.
    const std::string monitorPair = FieldOf(driverInfo, 9);
    std::string monitorName = FieldOf(monitorPair, 1);
    if (!monitorName.empty()) {
        if (!IsComponentInstalled(monitorName) && !AddMonitor(monitorName, FieldOf(monitorPair, 2)))
            return SetupResultId::LanguageMonitorMissing;
        attributes |= 0x0800;
    }

    CInstallLog log;
    if (context_.has(OptionLog)) {
        log.LogEntry("DriverName", driverName);
        log.LogEntry("DriverPath", driverPath);
        log.LogEntry("DataFile", dataFile);
        log.LogEntry("ConfigFile", configFile);
        log.LogEntry("HelpFile", helpFile);
        for (const auto& file : dependentFilesOf(driverFile, directory))
            log.LogEntry("DependentFile", file);
        log.LogEntry("DefaultDataType", dataType);
    }
    win::DRIVER_INFO_3 record{};
    record.cVersion = 0x400;
    record.pName = driverName.data();
    record.pEnvironment = environment.empty() ? nullptr : const_cast<char*>(environment.c_str());
    record.pDriverPath = driverPath.data();
    record.pDataFile = const_cast<char*>(dataFile.c_str());
    record.pConfigFile = const_cast<char*>(configFile.c_str());
    record.pHelpFile = helpFile.empty() ? nullptr : const_cast<char*>(helpFile.c_str());
    record.pDependentFiles = dependents.data();
    record.pDefaultDataType = const_cast<char*>(dataType.c_str());
    record.pMonitorName = monitorName.empty() ? nullptr : monitorName.data();
    log.LogEntry("AddPrinterDriver", "AddPrinterDriverA");
    if (win::AddPrinterDriverA(nullptr, 3, &record)) {
        log.LogEntry(LogText::InstallPrinterDriver, LogText::Success);
        return SetupResultId::Complete;
    }
    const win::DWORD error = win::GetLastError();
    log.LogNumber(LogText::InstallPrinterDriver, error);
    return error == win::ERROR_PRINTER_DRIVER_ALREADY_INSTALLED ? SetupResultId::Complete
                                                                : SetupResultId::DriverNotInstalled;
}

bool CPrinterComponent::AddMonitor(const std::string& name, std::string_view file)
{
    if (isWindows31())
        return true;
    std::string environment = platform() == SpoolerPlatform::Windows95 ? "Windows 4.0" : "Windows NT x86";
    std::string dll(GetPathFileName(file));
    win::MONITOR_INFO_2 record{const_cast<char*>(name.c_str()), environment.data(), dll.data()};
    CInstallLog log;
    if (win::AddMonitorA(nullptr, 2, &record)) {
        log.LogEntry(LogText::InstallMonitor, LogText::Success);
        return true;
    }
    const win::DWORD error = win::GetLastError();
    if (error == win::ERROR_ALREADY_EXISTS || error == win::ERROR_PRINT_MONITOR_ALREADY_INSTALLED) {
        log.LogEntry(LogText::InstallMonitor, LogText::AlreadyExist);
        return true;
    }
    log.LogNumber(LogText::InstallMonitor, error);
    return false;
}

bool CPrinterComponent::isDuplicationForbidden(std::string_view model) const
{
    for (const auto* section : context_.sections("printerduplication"))
        for (const auto& line : section->lines) {
            const std::string key = FieldOf(line, 0);
            const std::string value = FieldOf(line, 1);
            if ((key.empty() || key == model) && !value.empty())
                return EqualNoCase(value, "noduplicate");
        }
    return false;
}

SetupResultId CPrinterComponent::addSpoolerPrinter(const PrinterChoices& choices, std::string& name, std::string& port,
                                                   std::uint32_t attributes, win::SpoolHandle& handle)
{
    handle = 0;
    const std::string infoKey = FieldOf(setupInfoLine_, 3);
    if (infoKey.empty())
        return SetupResultId::PrinterNotInstalled;
    const std::string printerInfo = scriptLine("printerinfo", infoKey);
    const std::string driverName = name;
    if (const std::string named = FieldOf(printerInfo, 2); !named.empty())
        name = named;
    else
        name = model_;
    if (PrinterExists(choices.printerName.empty() ? name : choices.printerName)) {
        const bool add =
            context_.has(OptionDuplicate) || (!context_.has(OptionNoDuplicate) && !isDuplicationForbidden(model_));
        if (!add)
            return SetupResultId::Complete;
    }
    // A second printer of the name gets " (Copiar n)", the whole kept within 31 characters.
    std::string printerName = choices.printerName.empty() ? name : choices.printerName;
    if (PrinterExists(printerName)) {
        for (int copy = 2;; ++copy) {
            const std::string suffix = " (Copiar " + std::to_string(copy) + ")";
            std::string candidate = printerName.substr(0, 31 - std::min<std::size_t>(31, suffix.size())) + suffix;
            if (!PrinterExists(candidate)) {
                printerName = std::move(candidate);
                break;
            }
        }
    }
    name = printerName;
    port = choices.portOr(FieldOf(FieldOf(printerInfo, 4), 1));
    const auto number = [&](int field) { return win::DWORD(ParseScriptNumber(FieldOf(printerInfo, field))); };
    win::DWORD printerAttributes =
        (number(14) & kMaskedAttributes) | attributes |
        (choices.networkPort ? win::PRINTER_ATTRIBUTE_NETWORK : win::PRINTER_ATTRIBUTE_LOCAL);
    if (choices.defaultPrinter > 0)
        printerAttributes |= win::PRINTER_ATTRIBUTE_DEFAULT_FLAG;
    const std::string comment = FieldOf(printerInfo, 6);
    const std::string location = FieldOf(printerInfo, 7);
    const std::string shareName = FieldOf(printerInfo, 3);
    std::string dataType = FieldOf(printerInfo, 11);
    if (dataType.empty())
        dataType = kDefaultDataType;
    const std::string parameters = FieldOf(printerInfo, 12);
    // The script's own print processor, when it is installed; else the system's.
    std::string processor(kPrintProcessor);
    if (const std::string named = FieldOf(FieldOf(printerInfo, 10), 1);
        !named.empty() && CPrintProcessorComponent(context_).IsComponentInstalled(named))
        processor = named;
    std::string driver = driverName;

    win::PRINTER_INFO_2 record{};
    record.pPrinterName = name.data();
    record.pShareName = shareName.empty() ? nullptr : const_cast<char*>(shareName.c_str());
    record.pPortName = port.data();
    record.pDriverName = driver.data();
    record.pComment = const_cast<char*>(comment.c_str());
    record.pLocation = const_cast<char*>(location.c_str());
    record.pPrintProcessor = processor.data();
    record.pDatatype = dataType.data();
    record.pParameters = const_cast<char*>(parameters.c_str());
    record.Attributes = printerAttributes;
    record.Priority = std::max<win::DWORD>(1, number(15));
    record.DefaultPriority = std::max<win::DWORD>(1, number(16));
    record.StartTime = number(17);
    record.UntilTime = number(18);

    CInstallLog log;
    if (context_.has(OptionLog)) {
        log.LogEntry("PrinterName", name);
        log.LogEntry("PortName", port);
        log.LogEntry("DriverName", driver);
        log.LogNumber("Attributes", printerAttributes);
    }
    handle = win::AddPrinterA(nullptr, 2, &record);
    if (handle) {
        log.LogEntry(LogText::InstallPrinter, LogText::Success);
        return SetupResultId::Complete;
    }
    const win::DWORD error = win::GetLastError();
    log.LogNumber(LogText::InstallPrinter, error);
    return error == win::ERROR_PRINTER_ALREADY_EXISTS ? SetupResultId::Complete : SetupResultId::PrinterNotInstalled;
}

void CPrinterComponent::SetScriptPrinterData(win::SpoolHandle printer, std::string_view model)
{
    for (const auto* section : context_.sections("setprinterdata"))
        for (const auto& line : section->lines) {
            const std::string key = FieldOf(line, 0);
            const std::string valueName = FieldOf(line, 1);
            if ((!key.empty() && key != model) || valueName.empty())
                continue;
            std::string data;
            switch (ParseScriptNumber(FieldOf(line, 2))) {
            case win::REG_SZ:
                data = FieldOf(line, 3);
                data += '\0';
                break;
            case win::REG_BINARY:
                for (int field = 3;; ++field) {
                    const std::string byte = FieldOf(line, field);
                    if (byte.empty())
                        break;
                    data += char(ParseScriptNumber(byte));
                }
                break;
            case win::REG_DWORD: {
                const auto number = std::uint32_t(ParseScriptNumber(FieldOf(line, 3)));
                for (int shift = 0; shift < 32; shift += 8)
                    data += char(number >> shift);
                break;
            }
            default:
                continue;
            }
            win::SetPrinterDataA(printer, valueName.c_str(), win::DWORD(ParseScriptNumber(FieldOf(line, 2))),
                                 reinterpret_cast<const win::BYTE*>(data.data()), win::DWORD(data.size()));
        }
}

void CPrinterComponent::RegisterPrinterInWinIni(const PrinterChoices& choices, std::string_view printerName,
                                                std::string_view driverFile)
{
    if (driverFile.empty())
        return;
    const std::string base = driverBaseName(driverFile);
    const std::string port = choices.portOr({});
    const std::string name(printerName);
    const auto flags = GetWindowsVersionFlags();
    if (choices.defaultPrinter > 0) {
        if (isWindows31() || IsWindowsNt(flags))
            win::WriteProfileString("windows", "device", (name + "," + base + "," + port).c_str());
        if (choices.spooler != 0)
            win::WriteProfileString("windows", "spooler", choices.spooler > 0 ? "yes" : "no");
        if (choices.dosPrint != 0)
            win::WriteProfileString("windows", "DosPrint", choices.dosPrint > 0 ? "yes" : "no");
        announce("windows");
    }
    if (!isWindows31() && !(flags & (WindowsNt350 | WindowsNt351)))
        return;
    if (IsWindowsNt(flags) && (flags & WindowsNt4))
        return;

    // [PrinterPorts]: the driver, the entries of the other ports, then the chosen port with its time-outs.
    const auto oldPorts = fieldsOf(profileString("PrinterPorts", name));
    std::vector<std::string> portEntries{base};
    for (std::size_t i = 1; i + 2 < oldPorts.size() + 1 && i < oldPorts.size(); i += 3)
        if (!EqualNoCase(oldPorts[i], port))
            for (std::size_t j = i; j < std::min(i + 3, oldPorts.size()); ++j)
                portEntries.push_back(oldPorts[j]);
    portEntries.push_back(port);
    portEntries.push_back(std::to_string(choices.notSelectedTimeout));
    portEntries.push_back(std::to_string(choices.retryTimeout));
    win::WriteProfileString("PrinterPorts", name.c_str(), joined(portEntries).c_str());
    announce("PrinterPorts");

    // [devices]: the driver and every port it is on.
    const std::string oldDevice = profileString("devices", name);
    auto devicePorts = fieldsOf(oldDevice);
    const bool hadPort = std::any_of(devicePorts.begin() + (devicePorts.empty() ? 0 : 1), devicePorts.end(),
                                     [&](const std::string& p) { return EqualNoCase(p, port); });
    const bool sameDriver = !devicePorts.empty() && EqualNoCase(devicePorts.front(), base);
    if (!oldDevice.empty() && sameDriver && hadPort)
        return;
    std::vector<std::string> device{base};
    if (!devicePorts.empty())
        device.insert(device.end(), devicePorts.begin() + 1, devicePorts.end());
    if (!hadPort)
        device.push_back(port);
    win::WriteProfileString("devices", name.c_str(), joined(device).c_str());
    announce("devices");
    callDriverDevInstall(GetPathFileName(driverFile), name, port);
}

void CPrinterComponent::callDriverDevInstall(std::string_view driverFile, std::string_view printerName,
                                             std::string_view port)
{
    if (driverModule_ <= 32) {
        const win::UINT previous = win::SetErrorMode(win::SEM_NOOPENFILEERRORBOX);
        driverModule_ = win::LoadLibrary(driverFile);
        win::SetErrorMode(previous);
        if (driverModule_ <= 32) {
            driverModule_ = 0;
            return;
        }
    }
    if (auto* devInstall = win::GetProcAddress(driverModule_, DriverDevInstall)) {
        const std::string device(printerName);
        const std::string newPort(port);
        devInstall(0, device.c_str(), nullptr, newPort.c_str());
    }
}

bool CPrinterComponent::asksRemovalQuestions() const
{
    return context_.has(OptionUninstall) && !context_.silent();
}

SetupResultId CPrinterComponent::RemovePrinterByName(std::string_view printer, std::string_view port,
                                                     std::vector<std::string>& removedFiles)
{
    if (isWindows31())
        return RemovePrinterFromWinIni(printer, port);
    const auto printers = EnumSpoolerPrinters();
    if (!printers)
        return SetupResultId::NoMemory;
    SetupResultId result = SetupResultId::PrinterNotRemoved;
    CInstallLog log;
    for (const auto& record : *printers) {
        if (record.name != printer)
            continue;
        model_ = record.driverName;
        result = SetupResultId::PrinterNotRemoved;
        const auto hardwareId = GetDriverHardwareId(win::DIGCF_PRESENT, record.driverName);
        if (platform() == SpoolerPlatform::Windows95 && context_.has(OptionUninstall) &&
            removePrinterThroughSystem(record, hardwareId, removedFiles)) {
            result = SetupResultId::RemovalComplete;
            continue;
        }
        win::SpoolHandle handle = 0;
        win::PRINTER_DEFAULTS access{nullptr, nullptr, win::PRINTER_ACCESS_DELETE};
        if (!win::OpenPrinterA(record.name.c_str(), &handle, &access))
            continue;
        std::optional<DriverRecord> driver = FindInstalledDriver(record.driverName);
        DisassociateColorProfiles(record.name);
        log.LogEntry(LogText::PrinterDeletionByMyself, "DeletePrinter");
        const bool deleted = win::DeletePrinter(handle);
        win::ClosePrinter(handle);
        if (!deleted) {
            log.LogNumber(LogText::PrinterDeletionByMyself, win::GetLastError());
            continue;
        }
        result = SetupResultId::RemovalComplete;
        log.LogEntry(LogText::PrinterDeletionByMyself, LogText::Success);
        if (majorVersion() < 4)
            forgetPrinterInWinIni(record.name);
        removeDeviceNode(record.driverName);
        if (hardwareId)
            deleteKeyTree(win::HKEY_LOCAL_MACHINE, "Enum\\" + *hardwareId);
        if (driver)
            RemovePrinterDriver(*printers, record, *driver, removedFiles);
    }
    return result;
}

// The Windows 95 family deletes a printer the way its Printers folder does, with the driver and its files when no
// other printer uses them. What the system deleted of the driver's files counts as removed; false when the system
// did not delete the printer.
bool CPrinterComponent::removePrinterThroughSystem(const PrinterRecord& printer,
                                                   const std::optional<std::string>& hardwareId,
                                                   std::vector<std::string>& removedFiles)
{
    std::vector<std::string> files;
    GetDriverFiles(printer.driverName, files);
    CInstallLog log;
    const bool deleted = win::PrinterSetup32(0, win::PRINTER_SETUP_DELETE, 32, printer.name.c_str(), nullptr);
    log.LogEntry(LogText::PrinterDeletionBySystem, deleted ? LogText::Success : LogText::False);
    if (!deleted)
        return false;
    std::vector<std::string> unused;
    if (!GetDriverFiles(printer.driverName, unused)) {
        RemoveStaleInfFiles(printer.driverName, installedDriverNames());
        for (const auto& file : files)
            if (!FileExists(file))
                removedFiles.push_back(file);
        if (hardwareId)
            deleteKeyTree(win::HKEY_LOCAL_MACHINE, "Enum\\" + *hardwareId);
        CUninstallRecords(UninstallContextOf(context_)).RemoveDriverRecord(printer.driverName, removedFiles);
    }
    return true;
}

std::vector<std::string> CPrinterComponent::installedDriverNames()
{
    std::vector<std::string> names;
    for (const auto& driver : EnumSpoolerDrivers().value_or(std::vector<DriverRecord>{}))
        names.push_back(driver.name);
    return names;
}

// The files of an installed driver that may go with it: its dependent files that no other driver uses, and those
// that its installation recorded. False when the driver is not installed.
bool CPrinterComponent::GetDriverFiles(std::string_view driverName, std::vector<std::string>& files)
{
    if (majorVersion() < 4)
        return false;
    const auto drivers = EnumSpoolerDrivers();
    if (!drivers)
        return false;
    const auto driver = std::find_if(drivers->begin(), drivers->end(),
                                     [&](const DriverRecord& d) { return EqualNoCase(d.name, driverName); });
    if (driver == drivers->end())
        return false;
    CInstallLog log;
    const std::string directory = QueryDriverDirectory();
    for (const auto& file : driver->dependentFiles) {
        const bool shared = std::any_of(drivers->begin(), drivers->end(), [&](const DriverRecord& other) {
            return other.name != driver->name &&
                   std::any_of(other.dependentFiles.begin(), other.dependentFiles.end(),
                               [&](const std::string& f) { return EqualNoCase(f, file); });
        });
        if (shared) {
            log.LogEntry(LogText::SharedModule, file);
            continue;
        }
        const std::string path = isAbsolute(file) ? file : CombinePath(directory, file);
        log.LogEntry(LogText::DeletedFile, path);
        files.push_back(path);
    }
    const std::string environment = platform() == SpoolerPlatform::Windows95 ? "Windows 4.0" : "Windows NT x86";
    if (const auto key = openKey(win::HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\control\\Print\\Environments\\" +
                                                              environment + "\\Drivers\\" + driver->name)) {
        const std::string list = "x=" + readText(*key, "removefileinfo").value_or("");
        const CSetupLibrary library(context_);
        for (int field = 1;; ++field) {
            const std::string spec = FieldOf(list, field);
            if (spec.empty())
                break;
            files.push_back(library.ExpandLddPathSpec(spec));
        }
    }
    return true;
}

// NT 3.5x's spooler leaves win.ini to the installer, which wrote the printer there: a printer that the spooler
// deleted leaves [devices], [PrinterPorts] and the default with it. Choosing a new default is left to
// EnsureDefaultPrinter, which also tells the user.
void CPrinterComponent::forgetPrinterInWinIni(const std::string& name)
{
    if (!profileString("PrinterPorts", name).empty()) {
        win::WriteProfileString("PrinterPorts", name.c_str(), nullptr);
        announce("PrinterPorts");
    }
    if (!profileString("devices", name).empty()) {
        win::WriteProfileString("devices", name.c_str(), nullptr);
        announce("devices");
    }
    const std::string device = profileString("windows", "device");
    if (!device.empty() && device.substr(0, device.find(',')) == name) {
        win::WriteProfileString("windows", "device", nullptr);
        announce("windows");
    }
}

SetupResultId CPrinterComponent::RemovePrinterFromWinIni(std::string_view printer, std::string_view port)
{
    const std::string name(printer);
    // [PrinterPorts]: the entries of the other ports stay.
    const auto portFields = fieldsOf(profileString("PrinterPorts", name));
    std::vector<std::string> keptPorts;
    for (std::size_t i = 1; i < portFields.size(); i += 3)
        if (!EqualNoCase(portFields[i], port))
            for (std::size_t j = i; j < std::min(i + 3, portFields.size()); ++j)
                keptPorts.push_back(portFields[j]);
    if (!portFields.empty()) {
        std::vector<std::string> entry{portFields.front()};
        entry.insert(entry.end(), keptPorts.begin(), keptPorts.end());
        win::WriteProfileString("PrinterPorts", name.c_str(), keptPorts.empty() ? nullptr : joined(entry).c_str());
    }
    // [devices]: the ports other than this one stay.
    const auto devicesBefore = profileKeys("devices");
    const auto deviceFields = fieldsOf(profileString("devices", name));
    std::vector<std::string> keptDevicePorts;
    for (std::size_t i = 1; i < deviceFields.size(); ++i)
        if (!EqualNoCase(deviceFields[i], port))
            keptDevicePorts.push_back(deviceFields[i]);
    if (!deviceFields.empty()) {
        std::vector<std::string> entry{deviceFields.front()};
        entry.insert(entry.end(), keptDevicePorts.begin(), keptDevicePorts.end());
        win::WriteProfileString("devices", name.c_str(), keptDevicePorts.empty() ? nullptr : joined(entry).c_str());
    }
    // [windows] device: a default on this port moves on.
    const auto device = fieldsOf(profileString("windows", "device"));
    if (device.size() >= 3 && device[0] == name && EqualNoCase(device[2], port)) {
        std::string next;
        std::string message;
        if (!keptDevicePorts.empty()) {
            next = name + "," + deviceFields.front() + "," + keptDevicePorts.front();
            message = FormatMessageText(LoadMessageText(context_, {}, SetupResultId::DefaultPrinterMoved),
                                        name + " " + keptDevicePorts.front());
        } else if (devicesBefore.size() > 1) {
            const auto at = std::find_if(devicesBefore.begin(), devicesBefore.end(),
                                         [&](const std::string& key) { return EqualNoCase(key, name); });
            const auto following =
                at == devicesBefore.end() || at + 1 == devicesBefore.end() ? devicesBefore.begin() : at + 1;
            const auto fields = fieldsOf(profileString("devices", *following));
            if (fields.size() >= 2) {
                next = *following + "," + fields[0] + "," + fields[1];
                message = FormatMessageText(LoadMessageText(context_, {}, SetupResultId::DefaultPrinterMoved),
                                            *following + " " + fields[1]);
            }
        }
        if (next.empty())
            message = LoadMessageText(context_, {}, SetupResultId::NoPrinterLeft);
        win::WriteProfileString("windows", "device", next.c_str());
        if (asksRemovalQuestions())
            ui_.showMessage(message);
    }
    return SetupResultId::RemovalComplete;
}

SetupResultId CPrinterComponent::RemovePrinterDriver(const std::vector<PrinterRecord>& printers,
                                                     const PrinterRecord& deleted, const DriverRecord& driver,
                                                     std::vector<std::string>& removedFiles)
{
    CInstallLog log;
    log.LogEntry(LogText::RemovedPrinterDriver, driver.name);
    for (const auto& other : printers)
        if (other.name != deleted.name && other.driverName == driver.name) {
            log.LogEntry(LogText::RemovedAccessDenied, other.name);
            return SetupResultId::RemovalComplete;
        }
    if (!win::DeletePrinterDriverA(nullptr, nullptr, driver.name.c_str())) {
        log.LogNumber(LogText::RemovedPrinterDriver, win::GetLastError());
        return SetupResultId::DriverNotRemoved;
    }
    log.LogEntry(LogText::RemovedPrinterDriver, LogText::Success);
    if (majorVersion() >= 4) {
        const bool deleteFiles = !asksRemovalQuestions() ||
                                 ui_.askYesNo(LoadMessageText(context_, {}, SetupResultId::DeleteUnusedFilesQuestion));
        if (deleteFiles) {
            const std::string directory = QueryDriverDirectory();
            if (GetWindowsVersionFlags() == WindowsNt5) {
                std::vector<std::string> own;
                for (const auto& file : {driver.driverPath, driver.dataFile, driver.configFile, driver.helpFile})
                    if (!file.empty())
                        own.push_back(file);
                DeleteFileList(own, removedFiles, directory);
            }
            DeleteFileList(driver.dependentFiles, removedFiles, directory);
        }
    }
    RemoveStaleInfFiles(driver.name, installedDriverNames());
    CUninstallRecords(UninstallContextOf(context_)).RemoveDriverRecord(driver.name, removedFiles);
    return SetupResultId::RemovalComplete;
}

void CPrinterComponent::DeleteFileList(const std::vector<std::string>& names, std::vector<std::string>& removedFiles,
                                       std::string_view directory)
{
    CInstallLog log;
    const auto remaining = EnumSpoolerDrivers().value_or(std::vector<DriverRecord>{});
    // A file that a remaining driver names in any of its roles stays.
    const auto stillNeeded = [&](std::string_view name, std::string_view path) {
        for (const auto& driver : remaining) {
            for (const auto& file : driver.dependentFiles)
                if (EqualNoCase(file, name) || EqualNoCase(CombinePath(directory, file), path))
                    return true;
            for (const auto& file : {driver.driverPath, driver.dataFile, driver.configFile, driver.helpFile})
                if (!file.empty() && (EqualNoCase(file, path) || EqualNoCase(GetPathFileName(file), name)))
                    return true;
        }
        return false;
    };
    std::string installerFolder = context_.installerPath;
    StripPathFileName(installerFolder);
    for (const auto& name : names) {
        log.LogEntry("Target File", name);
        const std::string path = isAbsolute(name) ? name : CombinePath(directory, name);
        if (stillNeeded(name, path)) {
            log.LogEntry(LogText::SharedModule, name);
            continue;
        }
        if ((!context_.installerPath.empty() && EqualNoCase(path, context_.installerPath)) ||
            (!installerFolder.empty() && EqualNoCase(path, CombinePath(installerFolder, "setup32.dll")))) {
            log.LogEntry(LogText::IgnoredModule, path);
            continue;
        }
        if (!FileExists(path)) {
            log.LogEntry("File not found", path);
            continue;
        }
        if (EqualNoCase(CombinePath(GetLogicalDirectory(LddColor, context_), GetPathFileName(path)), path))
            win::UpdateICMRegKeyA(0, nullptr, path.c_str(), win::ICM_DELETEPROFILE);
        if (DeleteFileForced(path)) {
            removedFiles.push_back(path);
            log.LogEntry(LogText::DeletedFile, path);
        } else {
            log.LogEntry(LogText::DeletedFileError, path);
        }
    }
}

void CPrinterComponent::EnsureDefaultPrinter()
{
    if (isWindows31())
        return;
    const auto printers = EnumSpoolerPrinters().value_or(std::vector<PrinterRecord>{});
    const std::string device = profileString("windows", "device");
    const std::string named = device.substr(0, device.find(','));
    const bool hasDefault = std::any_of(printers.begin(), printers.end(), [&](const PrinterRecord& p) {
        return (p.attributes & win::PRINTER_ATTRIBUTE_DEFAULT_FLAG) || (!named.empty() && p.name == named);
    });
    if (hasDefault)
        return;
    std::string message = LoadMessageText(context_, {}, SetupResultId::NoPrinterLeft);
    if (!printers.empty()) {
        const std::size_t index = defaultPrinterIndex_ < 0 ? 0
                                  : std::size_t(defaultPrinterIndex_) >= printers.size()
                                      ? printers.size() - 1
                                      : std::size_t(defaultPrinterIndex_);
        const auto& chosen = printers[index];
        message = FormatMessageText(LoadMessageText(context_, {}, SetupResultId::DefaultPrinterMoved), chosen.name);
        win::SpoolHandle handle = 0;
        if (win::OpenPrinterA(chosen.name.c_str(), &handle, nullptr)) {
            // The driver's module name, as win.ini wants it: the base name of its file.
            std::string driverText =
                platform() == SpoolerPlatform::WindowsNt ? std::string("winspool") : chosen.driverName;
            if (const auto driver = FindInstalledDriver(chosen.driverName);
                driver && !IsWindowsNt(GetWindowsVersionFlags()))
                driverText = driverBaseName(driver->driverPath);
            win::PRINTER_INFO_2 record{};
            record.Attributes = chosen.attributes | win::PRINTER_ATTRIBUTE_DEFAULT_FLAG;
            if (!win::SetPrinterA(handle, 2, &record, 0))
                win::WriteProfileString("windows", "device",
                                        (chosen.name + "," + driverText + "," + chosen.port).c_str());
            win::ClosePrinter(handle);
        }
    }
    if (asksRemovalQuestions())
        ui_.showMessage(message);
}

} // namespace setup
