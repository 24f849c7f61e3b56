/*
 * Carries a printer's settings along when its port changes, then passes the event to spoolrec.
 * With both ports given, the old settings are read and stored for the new port before the old ones
 * are cleaned up; that order matters because cleaning up deletes the section the move reads. With
 * one port, nothing is moved.
 */
#include "platform/kernel/loader.h"
#include "src/driver/info/printer_info.h"
#include "src/driver/settings/settings_defaults.h"

#include <cstring>

namespace inkdrv {

namespace {

constexpr int kModuleNameRoom = 257; // the driver's own file name, at most 256 characters

// The settings of the old port, stored again for the new one: what differs from the new port's defaults.
void moveSettings(const PrinterInfoServices& services, const std::string& device, std::string_view oldPort,
                  std::string_view newPort, const model::ModelView& block)
{
    const auto& settings = services.settings;
    DriverSettings moved{};
    ReadDeviceSettings(device, oldPort, {}, moved, block, settings);
    std::memset(moved.portName, 0, sizeof moved.portName);
    // A name that would leave no room for its terminator is not stored at all, so the field then
    // stays empty instead of holding a cut name.
    if (newPort.size() < sizeof moved.portName)
        std::memcpy(moved.portName, newPort.data(), newPort.size());
    DriverSettings defaults{};
    const auto source = DefaultsOf(device, block, settings);
    // Built for the new port, since the record is compared with what a reader of that port would
    // start from.
    BuildDefaultSettings(defaults, device, newPort, block, source.environment());
    SystemSettingsPlaces places(settings);
    WriteSettings(device, newPort, {}, defaults, moved, places);
}

// Where the settings are kept per port, the old port's are let go; a port that only changed its case keeps them.
void cleanUpOldPort(const PrinterInfoServices& services, const std::string& device, std::string_view oldPort,
                    const char* newPort)
{
    if (services.settings.setPrinterData)
        return;
    const auto section = SectionName(device, oldPort);
    // A null new port means no section to compare with, so the old one is deleted. Equal section
    // names would make the deletion wipe the settings just moved.
    if (newPort && SectionName(device, newPort) == section)
        return;
    SystemSettingsPlaces places(services.settings);
    places.setEnvironment(oldPort, {});
    places.deleteSection(section);
}

std::int16_t announce(const PrinterInfoServices& services, win::HWND window, const std::string& device,
                      const char* oldPort, const char* newPort)
{
    // Any move and clean-up have been done by now; this -1 does not undo them.
    if (!services.journalDevInstall)
        return -1;
    char driverPath[kModuleNameRoom] = {};
    win::GetModuleFileName(services.settings.model.driver, driverPath, kModuleNameRoom);
    return services.journalDevInstall(window, device.c_str(), driverPath, oldPort, newPort);
}

} // namespace

std::int16_t DevInstall(const PrinterInfoServices& services, win::HWND window, const char* device, const char* oldPort,
                        const char* newPort)
{
    if (!device)
        return -1;
    // An exact match needs no work and skips spoolrec too; ports that differ only in case go on.
    if (oldPort && newPort && std::strcmp(oldPort, newPort) == 0)
        return 1;
    std::string name = model::DeviceNameCopy(device);
    if (oldPort && newPort) {
        const auto* block = model::LoadModelBlock(name, oldPort, {}, services.settings.model);
        if (!block)
            return -1;
        moveSettings(services, name, oldPort, newPort, model::ViewOfModelBlock(block));
        // The block is needed for the move alone; the clean-up works from the name, which the
        // lookup may have replaced.
        model::FreeModelBlock(block);
    }
    if (oldPort)
        cleanUpOldPort(services, name, oldPort, newPort);
    return announce(services, window, name, oldPort, newPort);
}

} // namespace inkdrv
