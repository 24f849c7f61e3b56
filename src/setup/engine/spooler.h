// The installer's gateway to the 32-bit print spooler of Windows 95 and NT: what printers, drivers and directories
// there are. The spooler's answers come back as owned records; an answer that is inconsistent (a record without its
// name, as the Windows 95 spooler can give while its lists change) is asked again, up to eleven times in all, and
// the number of retries is logged. On Windows 3.1 there is no spooler: every query answers nothing, and callers take
// their win.ini road.
#pragma once

#include "platform/setupx/devices.h"
#include "platform/setupx/inffile.h"
#include "src/setup/engine/copyengine.h"
#include "src/setup/engine/setupcontext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

struct DriverRecord {
    std::uint32_t version = 0;
    std::string name;
    std::string environment;
    std::string driverPath;
    std::string dataFile;
    std::string configFile;
    std::string helpFile;
    std::vector<std::string> dependentFiles;
    std::string monitorName;
    std::string defaultDataType;
};

// A printer's level-2 record, without its device mode and security descriptor.
struct PrinterRecord {
    std::string serverName;
    std::string name;
    std::string shareName;
    std::string port;
    std::string driverName;
    std::string comment;
    std::string location;
    std::string separatorFile;
    std::string printProcessor;
    std::string dataType;
    std::string parameters;
    std::uint32_t attributes = 0;
    std::uint32_t priority = 0;
    std::uint32_t defaultPriority = 0;
};

struct PortRecord {
    std::string name;
    std::string description;
};

// Told to the system's hidden window when the installer adds or removes printers.
inline constexpr win::UINT PrintersChangedMessage = 1290;

// The Windows the component runs on: 0 Windows 3.1, 1 the Windows 95 family, 2 Windows NT.
enum class SpoolerPlatform { Windows31 = 0, Windows95 = 1, WindowsNt = 2 };

class CSpoolerComponent {
public:
    // `className` is the device class of the component's devices ("Printer", "Ports"), or empty.
    explicit CSpoolerComponent(const SetupContext& context, std::string className = {});
    virtual ~CSpoolerComponent();
    CSpoolerComponent(const CSpoolerComponent&) = delete;
    CSpoolerComponent& operator=(const CSpoolerComponent&) = delete;

    SpoolerPlatform platform() const { return platform_; }
    std::uint32_t majorVersion() const { return major_; }
    bool isWindows31() const { return platform_ == SpoolerPlatform::Windows31; }

    // None on Windows 3.1 or when the spooler gives no answer.
    std::optional<std::vector<PrinterRecord>> EnumSpoolerPrinters();
    std::optional<std::vector<DriverRecord>> EnumSpoolerDrivers();
    // Level 2 gives names and descriptions, level 1 names only.
    std::optional<std::vector<PortRecord>> EnumSpoolerPorts(int level = 2);
    // The printer-driver directory; the system directory when the spooler does not say.
    std::string QueryDriverDirectory() const;

    // True when a port monitor of that name (case-sensitive) is installed.
    bool IsComponentInstalled(std::string_view name);
    bool PrinterExists(std::string_view name);                                    // case-sensitive
    std::optional<std::string> FindPrinterByDriver(std::string_view driverName);  // case-sensitive
    std::optional<DriverRecord> FindInstalledDriver(std::string_view driverName); // ignoring case
    // The dependent files of every installed driver but the named one (of all when the name is empty).
    std::vector<std::string> GetOtherDriversDependentFiles(std::string_view driverName);

    // The port that the script's connectableports sections recommend for the printer.
    enum class PortAdvice { NoSection = -1, NoPortFits = 0, Found = 1, NoLine = 2 };
    PortAdvice GetRecommendedPortName(std::string_view printer, std::string& port);
    // Whether a port is infrared, by the device installer's Ports and Infrared devices. It leaves the component's
    // class name at the last class it asked for.
    bool IsInfraredPort(const PortRecord& port);
    // True when some printer of the script has a port, or when the script names no ports.
    bool FindPortForAnyPrinter();

    // The hardware id of the first device of the class whose description is the model (case-sensitive), from the
    // Windows 95 device installer; none elsewhere, and an empty id is none.
    std::optional<std::string> GetDriverHardwareId(int deviceFlags, std::string_view model);

    // Deletes the copies of the package's INF for the model that Windows keeps in its INF folders (on Windows 98 also
    // in OtherDevicePath), unless one of them also offers a driver that is still installed. Windows 95 family only;
    // true when an INF was deleted.
    bool RemoveStaleInfFiles(std::string_view model, const std::vector<std::string>& installedDrivers);

    // Sends a message to the system's hidden window of the context's class; 0 when there is none.
    win::LRESULT NotifyHiddenClassWindow(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) const;

protected:
    // The Windows 95 device installer's list of the component: a new device of its class with the drivers that its
    // INF copy path offers (one INF with DI_ENUMSINGLEINF in the low flags, else a folder of them), or the devices
    // of its class.
    bool CreateDeviceInfoForComponent(win::DWORD highFlags, win::DWORD lowFlags);
    bool GetClassDevices(int flags);
    void DestroyDeviceInfo();
    // The folder of the source that holds the printer INF for the running system: with /I or /S the source path
    // itself, else the [setup] value for the system, below the base directory.
    std::string PrinterInfLocation() const;
    // The [setup] value for the running system alone: the copy source of the INF files and their install sections.
    std::string PrinterInfSourceValue() const;

    // Queues the copy of the INF that offers the model (from the printer-INF location) into the system directory;
    // the INF copy path becomes that copy. 1 when the copy was queued. The copy goes again with the component when
    // it was not there before.
    std::size_t QueueModelInf(std::string_view model, CopyList& list);
    // The INF that offers the model, in a folder or the one INF named, as the NT setup library finds it through
    // setup32; empty when none does, and before NT 4.
    std::string FindModelInf(std::string_view where, std::string_view model) const;
    // The files of an INF install section: per CopyFiles entry its destination and names.
    struct SectionFiles {
        std::string directory;
        std::vector<std::string> files;
    };
    std::vector<SectionFiles> AddInfSectionFiles(const win::inf::InfFile& inf, std::string_view installSection) const;
    // Queues the files of an install section of an INF from the source disks; the number queued.
    std::size_t AddSourceDisksFiles(const std::string& infPath, std::string_view installSection, CopyList& list);

    const SetupContext& context_;
    std::string className_;
    std::string infCopyPath_;
    win::DEVICE_INFO* deviceList_ = nullptr;
    std::string queuedInfCopy_; // the INF copy that this component queued where none was

private:
    SpoolerPlatform platform_ = SpoolerPlatform::Windows31;
    std::uint32_t major_ = 0;
};

} // namespace setup
