#include "src/setup/engine/portcomponent.h"

#include "platform/kernel/atoms.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/registry.h"
#include "platform/setupx/infread.h"
#include "platform/winspool/winspool.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/setupfiles.h"
#include "src/setup/engine/utilities.h"

#include <cctype>
#include <cstring>

namespace setup {

namespace {

constexpr std::string_view kStandardPortDriver = "lpt.vxd";
constexpr win::DWORD kInstallFlags = 0x41000409;
constexpr win::DWORD kRestoreFlags = 0x41010409;
constexpr win::DWORD kPrinterDataAccess = 0x00020004;

std::string onPort(std::string_view description, std::string_view port)
{
    return std::string(description) + " (" + std::string(port) + ")";
}

// A port device carries the package's driver when its description is the driver's, alone or with the port.
bool carries(const win::DEVICE_INFO& device, std::string_view description, std::string_view port)
{
    return device.szDescription == description || device.szDescription == onPort(description, port);
}

std::string textValue(win::DEVICE_INFO& device, int which, const char* name)
{
    win::HKEY handle = 0;
    if (win::DiOpenDevRegKey(&device, &handle, which) != win::DI_DONE)
        return {};
    return readText(Key(handle), name).value_or("");
}

std::string atomText(win::ATOM atom)
{
    char text[260] = {};
    return atom && win::GlobalGetAtomName(atom, text, sizeof text) ? std::string(text) : std::string();
}

// Installs a driver node for a device of another list: the device borrows the node and the INF's atom.
bool installNode(win::DEVICE_INFO& device, win::DRIVER_NODE& node, win::HWND owner, std::string_view port,
                 win::DWORD flags)
{
    device.hwndParent = owner;
    device.lpSelectedDriver = &node;
    const win::ATOM kept = device.atDriverPath;
    device.atDriverPath = win::GlobalAddAtom(atomText(node.atInfFileName).c_str());
    const std::string description = onPort(node.description, port);
    std::strncpy(device.szDescription, description.c_str(), sizeof device.szDescription - 1);
    device.Flags = flags;
    const bool installed = win::DiInstallDevice(&device) == win::DI_DONE;
    device.lpSelectedDriver = nullptr;
    if (device.atDriverPath)
        win::GlobalDeleteAtom(device.atDriverPath);
    device.atDriverPath = kept;
    return installed;
}

} // namespace

CPortComponent::CPortComponent(const SetupContext& context, SetupUi& ui) : CSpoolerComponent(context, "ports"), ui_(ui)
{
}

bool CPortComponent::applies() const
{
    return platform() == SpoolerPlatform::Windows95 && context_.machineType == MachineType::PcAt;
}

std::string CPortComponent::portDriverOf(std::string_view model) const
{
    for (const auto* section : context_.sections("portdriver"))
        for (const auto& line : section->lines)
            if (EqualNoCase(FieldOf(line, 0), model))
                return FieldOf(line, 1);
    return {};
}

std::pair<std::string, std::string> CPortComponent::recordedPortDriver(std::string_view printer) const
{
    const std::string name(printer);
    win::SpoolHandle handle = 0;
    if (!win::OpenPrinterA(name.c_str(), &handle, nullptr))
        return {};
    std::string driver;
    win::DWORD type = 0, needed = 0;
    win::GetPrinterDataA(handle, "PortDriver", &type, nullptr, 0, &needed);
    if (needed > 0) {
        std::string data(needed, '\0');
        if (win::GetPrinterDataA(handle, "PortDriver", &type, reinterpret_cast<win::BYTE*>(data.data()), needed,
                                 &needed) == win::ERROR_SUCCESS)
            driver = data.substr(0, data.find('\0'));
    }
    std::string port;
    needed = 0;
    win::GetPrinterA(handle, 2, nullptr, 0, &needed);
    std::vector<std::uint64_t> block((needed + 7) / 8 + 1);
    if (needed && win::GetPrinterA(handle, 2, reinterpret_cast<win::BYTE*>(block.data()), needed, &needed)) {
        const auto* info = reinterpret_cast<const win::PRINTER_INFO_2*>(block.data());
        if (info->pPortName) {
            port = info->pPortName;
            port = port.substr(0, port.find(':'));
        }
    }
    win::ClosePrinter(handle);
    return {driver, port};
}

bool CPortComponent::recordPortDriver(std::string_view printer, std::string_view description) const
{
    const std::string name(printer);
    const win::PRINTER_DEFAULTS defaults{nullptr, nullptr, kPrinterDataAccess};
    win::SpoolHandle handle = 0;
    if (!win::OpenPrinterA(name.c_str(), &handle, &defaults))
        return false;
    const std::string data = std::string(description) + '\0';
    const bool written =
        win::SetPrinterDataA(handle, "PortDriver", win::REG_SZ, reinterpret_cast<const win::BYTE*>(data.data()),
                             win::DWORD(data.size())) == win::ERROR_SUCCESS;
    win::ClosePrinter(handle);
    return written;
}

void CPortComponent::setFriendlyName(win::DEVICE_INFO& device) const
{
    win::HKEY handle = 0;
    if (win::DiOpenDevRegKey(&device, &handle, win::DIREG_DEV) != win::DI_DONE)
        return;
    const Key key(handle);
    const auto value = readValue(key, "FriendlyName");
    if (!value)
        return;
    const std::string text = std::string(device.szDescription) + '\0';
    win::RegSetValueEx(key.handle(), "FRIENDLYNAME", 0, value->type, reinterpret_cast<const win::BYTE*>(text.data()),
                       win::DWORD(text.size()));
}

std::vector<CSpoolerComponent::SectionFiles> CPortComponent::installedFilesOf(win::DEVICE_INFO& device) const
{
    const std::string infPath = textValue(device, win::DIREG_DRV, "InfPath");
    const std::string section = textValue(device, win::DIREG_DRV, "InfSection");
    if (infPath.empty() || section.empty())
        return {};
    const bool absolute = infPath.size() >= 2 && (infPath[1] == ':' || infPath[0] == '\\');
    for (const auto folder : {LddInf, LddSystem}) {
        const std::string path = absolute ? infPath : CombinePath(GetLogicalDirectory(folder, context_), infPath);
        if (const auto inf = win::inf::readFile(path.c_str()))
            return AddInfSectionFiles(*inf, section);
        if (absolute)
            break;
    }
    return {};
}

std::size_t CPortComponent::CollectFiles(std::string_view model, CopyList& list)
{
    if (!applies())
        return 0;
    portDriver_ = portDriverOf(model);
    if (portDriver_.empty())
        return 0;
    std::size_t queued = QueueModelInf(portDriver_, list);
    if (queued == 0)
        return 0;
    // The install section is read from the same INF on the source.
    const std::string copy = infCopyPath_;
    infCopyPath_ = CombinePath(PrinterInfLocation(), GetPathFileName(copy));
    if (CreateDeviceInfoForComponent(0, win::DI_ENUMSINGLEINF))
        for (auto* node = deviceList_->lpClassDrvList; node; node = node->lpNextDN)
            if (node->description == portDriver_) {
                queued += AddSourceDisksFiles(infCopyPath_, node->sectionName, list);
                break;
            }
    DestroyDeviceInfo();
    infCopyPath_ = copy;
    return queued;
}

SetupResultId CPortComponent::InstallPorts(win::HWND owner, std::string_view model, std::string_view printer)
{
    if (!applies())
        return SetupResultId::Complete;
    const std::string description = portDriverOf(model);
    if (description.empty())
        return SetupResultId::Complete;
    const auto [recorded, port] = recordedPortDriver(printer);
    if (recorded.empty() && port.empty())
        return SetupResultId::Complete;
    if (!GetClassDevices(win::DIGCF_PRESENT))
        return SetupResultId::Complete;
    win::DEVICE_INFO* device = deviceList_;
    for (; device; device = device->lpNextDi) {
        if (carries(*device, description, port))
            break;
        if (EqualNoCase(textValue(*device, win::DIREG_DEV, "PortName"), port) &&
            EqualNoCase(textValue(*device, win::DIREG_DRV, "PortDriver"), kStandardPortDriver))
            break;
    }
    if (!device) {
        DestroyDeviceInfo();
        return SetupResultId::Complete;
    }
    CInstallLog log;
    log.LogEntry(LogText::InstallPortDriver, std::string_view(device->szDescription));
    if (carries(*device, description, port)) {
        log.LogEntry(LogText::InstallPortDriver, LogText::AlreadyExist);
        recordPortDriver(printer, description);
        DestroyDeviceInfo();
        return SetupResultId::Complete;
    }
    // The present devices are kept aside while the INF copy's driver list is built.
    win::DEVICE_INFO* devices = deviceList_;
    deviceList_ = nullptr;
    bool installed = false;
    if (CreateDeviceInfoForComponent(0, win::DI_ENUMSINGLEINF) && deviceList_->lpClassDrvList) {
        if (!context_.silent())
            ui_.showMessage(LoadMessageText(context_, {}, SetupResultId::UpdatingPortSettings));
        installed = installNode(*device, *deviceList_->lpClassDrvList, owner, port, kInstallFlags);
        if (installed) {
            setFriendlyName(*device);
            recordPortDriver(printer, description);
        }
    } else {
        log.LogEntry(LogText::InstallPortDriver, LogText::InfNotFound);
    }
    DestroyDeviceInfo();
    log.LogEntry(LogText::InstallPortDriver, installed ? LogText::Success : LogText::False);
    deviceList_ = devices;
    return installed ? SetupResultId::CompleteRestart : SetupResultId::PortDriverNotInstalled;
}

bool CPortComponent::PreparePortDriverRestore(std::string_view printer)
{
    portDriver_.clear();
    if (!applies())
        return false;
    const auto [recorded, port] = recordedPortDriver(printer);
    if (recorded.empty())
        return false;
    portDriver_ = recorded + "=" + port;
    // The standard drivers are offered by the system's own INF files.
    if (GetClassDevices(win::DIGCF_PROFILE) && deviceList_)
        win::DiBuildClassDrvList(deviceList_);
    return true;
}

SetupResultId CPortComponent::RestorePortDrivers(win::HWND owner, std::string_view printer,
                                                 std::vector<std::string>& removedFiles)
{
    const auto equals = portDriver_.find('=');
    if (portDriver_.empty() || equals == std::string::npos || !deviceList_)
        return SetupResultId::RemovalComplete;
    const std::string description = portDriver_.substr(0, equals);
    const std::string port = portDriver_.substr(equals + 1);
    if (description.empty() || port.empty())
        return SetupResultId::RemovalComplete;
    if (!deviceList_->lpClassDrvList)
        return SetupResultId::PortDriverNotRestored;

    // Another printer with the same driver on the same port keeps it; one on another port keeps its files.
    bool deleteFiles = true;
    for (const auto& other : EnumSpoolerPrinters().value_or(std::vector<PrinterRecord>{})) {
        if (other.name == printer)
            continue;
        const auto [otherDriver, otherPort] = recordedPortDriver(other.name);
        if (otherDriver != description)
            continue;
        if (EqualNoCase(otherPort, port))
            return SetupResultId::RemovalComplete;
        deleteFiles = false;
    }
    bool any = false;
    for (auto* device = deviceList_; device && !any; device = device->lpNextDi)
        any = carries(*device, description, port);
    if (!any)
        return SetupResultId::RemovalComplete;
    if (context_.has(OptionUninstall) && !context_.silent())
        ui_.showMessage(LoadMessageText(context_, {}, SetupResultId::RestoringPortSettings));

    CInstallLog log;
    bool allRestored = true;
    for (auto* device = deviceList_; device; device = device->lpNextDi) {
        if (!carries(*device, description, port))
            continue;
        auto id = GetDriverHardwareId(win::DIGCF_PROFILE, onPort(description, port));
        if (!id)
            id = GetDriverHardwareId(win::DIGCF_PROFILE, description);
        const std::string first = id ? FieldOf(*id, 1).empty() ? *id : FieldOf(*id, 1) : std::string();
        const std::string wanted = first.substr(first.find_last_of('\\') + 1);
        win::DRIVER_NODE* node = deviceList_->lpClassDrvList;
        while (node && (wanted.empty() || !EqualNoCase(node->hardwareId, wanted)))
            node = node->lpNextDN;
        if (!node) {
            allRestored = false;
            continue;
        }
        log.LogEntry(LogText::RestorePortDriver, node->description);
        const auto files = deleteFiles ? installedFilesOf(*device) : std::vector<SectionFiles>{};
        const bool restored = installNode(*device, *node, owner, port, kRestoreFlags);
        log.LogEntry(LogText::RestorePortDriver, restored ? LogText::Success : LogText::False);
        allRestored = allRestored && restored;
        if (!restored)
            continue;
        setFriendlyName(*device);
        for (const auto& entry : files)
            for (const auto& file : entry.files) {
                if (EqualNoCase(file, kStandardPortDriver))
                    continue;
                const std::string path = CombinePath(entry.directory, file);
                if (FileExists(path) && DeleteFileForced(path)) {
                    removedFiles.push_back(path);
                    log.LogEntry(LogText::DeletedFile, path);
                }
            }
    }
    return allRestored ? SetupResultId::RemovalComplete : SetupResultId::PortDriverNotRestored;
}

} // namespace setup
