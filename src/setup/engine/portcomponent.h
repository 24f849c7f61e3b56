// The port driver of the model: on Windows 95 on PC/AT machines the standard driver of the printer's parallel port
// (lpt.vxd) is replaced by the driver that the setup script names for the model, the printer records that it was
// ("PortDriver" in its printer data), and at removal the standard driver comes back, unless another printer still
// records the same driver on the same port. Elsewhere no port driver is touched.
#pragma once

#include "platform/win/types.h"
#include "src/setup/engine/copyengine.h"
#include "src/setup/engine/spooler.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

class CPortComponent : public CSpoolerComponent {
public:
    CPortComponent(const SetupContext& context, SetupUi& ui);

    // Queues the port driver's INF and the files of its install section; the number queued.
    std::size_t CollectFiles(std::string_view model, CopyList& list);
    // After the copy: 509 when the port got the driver (a restart is needed), 574 when it could not, else 511.
    SetupResultId InstallPorts(win::HWND owner, std::string_view model, std::string_view printer);

    // Before the printer goes: true when it records a port driver, which RestorePortDrivers then takes back.
    bool PreparePortDriverRestore(std::string_view printer);
    // 536, or 593 when the standard driver could not be put back. The port driver's deleted files are appended.
    SetupResultId RestorePortDrivers(win::HWND owner, std::string_view printer, std::vector<std::string>& removedFiles);

private:
    bool applies() const;
    std::string portDriverOf(std::string_view model) const;
    // The printer's "PortDriver" data (empty when none) and its port up to the colon.
    std::pair<std::string, std::string> recordedPortDriver(std::string_view printer) const;
    bool recordPortDriver(std::string_view printer, std::string_view description) const;
    void setFriendlyName(win::DEVICE_INFO& device) const;
    std::vector<SectionFiles> installedFilesOf(win::DEVICE_INFO& device) const;

    SetupUi& ui_;
    // Installing: the port driver's description; removing: the description, "=" and the port.
    std::string portDriver_;
};

} // namespace setup
