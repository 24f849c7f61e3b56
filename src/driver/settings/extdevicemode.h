// The driver's device-mode entries. EXTDEVICEMODE reads a device's stored settings, merges a caller's device mode into
// them, normalises the record, shows the settings sheet when asked, stores what changed and copies the result out;
// DEVICEMODE is the old entry that only shows the sheet and stores its result. Every call is self-contained: it loads
// the model, works on records of its own and frees everything before it returns.
#pragma once

#include "platform/gdi/printerdata.h"
#include "platform/win/types.h"
#include "src/driver/driver.h"
#include "src/driver/model/model_loader.h"
#include "src/driver/settings/driver_settings.h"
#include "src/driver/settings/settings_store.h"

#include <cstdint>
#include <functional>

namespace inkdrv {

// The mode bits of EXTDEVICEMODE.
namespace device_mode {
inline constexpr win::WORD Update = 1;           // store the result
inline constexpr win::WORD Copy = 2;             // copy the result to the output
inline constexpr win::WORD Prompt = 4;           // show the settings sheet
inline constexpr win::WORD Modify = 8;           // merge the input device mode
inline constexpr win::WORD WholeRecord = 0x8000; // callers inside the driver: the output takes all 536 bytes
} // namespace device_mode

inline constexpr std::int16_t kDialogOk = 1;     // IDOK
inline constexpr std::int16_t kDialogCancel = 2; // IDCANCEL

// The settings sheet on a record: 1 OK, 0 cancelled or not shown. It may change the record.
using SettingsSheet = std::function<win::WORD(win::HWND window, DriverSettings& record, const model::ModelView& block)>;

// What the entries need of the driver's library-wide state and of the system.
struct SettingsServices {
    model::ModelSources model;
    decltype(win::DRVSETPRINTERDATA)::Function setPrinterData = nullptr; // null where GDI keeps no printer data
    std::uint16_t windowsVersion = 0x035F; // below 0x035F the records take the Windows 3.1 form
    SettingsSheet sheet;                   // null while no sheet can be shown: a prompt is then cancelled
};

// The settings places of the running PC: the driver's string table, GDI's printer data and environment, the
// profiles, and the broadcast of WM_DEVMODECHANGE.
class SystemSettingsPlaces : public SettingsPlaces {
public:
    explicit SystemSettingsPlaces(const SettingsServices& services) : services_(services) {}

    std::optional<std::string> caption(std::uint16_t id) override;
    bool offersPrinterData() override;
    std::optional<std::vector<std::uint8_t>> readPrinterData(std::string_view device, std::string_view valueName,
                                                             std::size_t room) override;
    std::optional<std::string> printerModel(std::string_view device) override;
    bool writePrinterData(std::string_view device, std::string_view valueName,
                          std::span<const std::uint8_t> bytes) override;
    int getEnvironment(std::string_view port, std::span<std::uint8_t> buffer) override;
    void setEnvironment(std::string_view port, std::span<const std::uint8_t> bytes) override;
    std::uint16_t getProfileInt(std::string_view file, std::string_view section, std::string_view key,
                                int defaultValue) override;
    std::string getProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) override;
    void writeProfileString(std::string_view file, std::string_view section, std::string_view key,
                            std::string_view value) override;
    void deleteSection(std::string_view section) override;
    void broadcastDevModeChange(std::string_view device) override;

private:
    const SettingsServices& services_;
};

// What the defaults of a device depend on outside the model, as the running PC says.
struct DefaultsSource {
    std::uint16_t windowsVersion = 0x035F;
    int countryCode = 1;
    std::string printerModel;
    std::string colourBitmapPath;

    // A view of these values; it lives no longer than this object.
    SettingsEnvironment environment() const { return {windowsVersion, printerModel, countryCode, colourBitmapPath}; }
};
DefaultsSource DefaultsOf(std::string_view device, const model::ModelView& block, const SettingsServices& services);

// Reads a device's settings as every entry of the driver does: stored record or keys, normalised.
void ReadDeviceSettings(std::string_view device, std::string_view port, std::string_view profile,
                        DriverSettings& record, const model::ModelView& block, const SettingsServices& services);

// The entries, over the given services.
std::int16_t ExtDeviceMode(const SettingsServices& services, win::HWND window, win::DEVMODE* output, const char* device,
                           const char* port, const win::DEVMODE* input, const char* profile, win::WORD mode);
std::int16_t DeviceMode(const SettingsServices& services, win::HWND window, const char* device, const char* port);

// The old device-mode entry: (window, driver module, device name, port name) → EXTDEVICEMODE's result.
using DeviceModeEntry = std::int16_t(win::HWND window, win::HINSTANCE driver, const char* device, const char* port);
inline constexpr win::Export<13, "DEVICEMODE", DeviceModeEntry> DEVICEMODE;

} // namespace inkdrv
