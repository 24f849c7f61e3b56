// Where a device's DriverSettings are kept from one use to the next, and how a caller's device mode is merged in.
//
// The record is kept in one of three places, by what the running Windows offers: the printer data of Windows 95, the
// GDI environment of the port, or integer keys in the device's profile section, named by the captions of the
// driver's string table. Every reader goes through the same read, merge and write steps, so that a setting made in
// one place is seen everywhere, and every stored change is announced with WM_DEVMODECHANGE.
#pragma once

#include "src/driver/model/model_view.h"
#include "src/driver/settings/driver_settings.h"
#include "src/driver/settings/settings_defaults.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace inkdrv {

// The services the settings are kept through; the driver binds them to the PC's, tests to a model of them.
class SettingsPlaces {
public:
    virtual ~SettingsPlaces() = default;

    // The caption of a string of the driver's own string table; none when the table lacks it.
    virtual std::optional<std::string> caption(std::uint16_t id) = 0;

    // Windows 95 printer data, when GDI offers it. An empty value name is the printer's default device mode.
    virtual bool offersPrinterData() = 0;
    virtual std::optional<std::vector<std::uint8_t>> readPrinterData(std::string_view device,
                                                                     std::string_view valueName, std::size_t room) = 0;
    virtual std::optional<std::string> printerModel(std::string_view device) = 0;
    virtual bool writePrinterData(std::string_view device, std::string_view valueName,
                                  std::span<const std::uint8_t> bytes) = 0;

    // The GDI environment of a port: the number of bytes read, 0 when there is none.
    virtual int getEnvironment(std::string_view port, std::span<std::uint8_t> buffer) = 0;
    virtual void setEnvironment(std::string_view port, std::span<const std::uint8_t> bytes) = 0;

    // Profile keys in the given profile file, or in win.ini when the file is empty.
    virtual std::uint16_t getProfileInt(std::string_view file, std::string_view section, std::string_view key,
                                        int defaultValue) = 0;
    virtual std::string getProfileString(std::string_view section, std::string_view key,
                                         std::string_view defaultValue) = 0; // win.ini
    virtual void writeProfileString(std::string_view file, std::string_view section, std::string_view key,
                                    std::string_view value) = 0;
    virtual void deleteSection(std::string_view section) = 0; // in win.ini

    virtual void broadcastDevModeChange(std::string_view device) = 0;
};

// The device's profile section: "device,PORT" with the port upper-cased and one trailing colon removed.
std::string SectionName(std::string_view device, std::string_view port);

// Runs the settings items over a record until it is stable, and re-derives its public fields.
using Normaliser = std::function<void(DriverSettings&)>;

void ReadSettings(std::string_view device, std::string_view port, std::string_view profile, DriverSettings& record,
                  const model::ModelView& block, const SettingsEnvironment& environment, SettingsPlaces& places,
                  const Normaliser& normalise);

// Applies a caller's device mode; no byte past its dmSize + dmDriverExtra is read.
void MergeInput(DriverSettings& record, std::span<const std::uint8_t> input, const model::ModelView& block);

void WriteSettings(std::string_view device, std::string_view port, std::string_view profile,
                   const DriverSettings& stored, const DriverSettings& fresh, SettingsPlaces& places);

// The Windows 3.1 header, for applications that the system flags as wanting it.
void AdjustForOldApplications(win::DEVMODE& output, bool applicationWantsOldLayout);

// The print-mode keys, always in win.ini.
void ReadPrivateKeys(std::string_view section, DriverSettings& record, const model::ModelView& block,
                     SettingsPlaces& places);
void WritePrivateKeys(std::string_view section, const DriverSettings& stored, const DriverSettings& fresh,
                      SettingsPlaces& places);

} // namespace inkdrv
