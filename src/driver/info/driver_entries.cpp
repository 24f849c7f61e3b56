/*
 * Gives the exported settings and information entries the state they need. A call comes in with
 * the plain exported parameters, a services structure is filled from driverLibrary, and the
 * entry's own code gets it as its first argument. The structures are made anew for each call, so
 * StartDriver must have filled the library state before.
 */
#include "src/driver/info/driver_entries.h"

#include "platform/kernel/loader.h"
#include "src/driver/entry/library.h"
#include "src/driver/pages/sheet_entries.h"
#include "src/raster/resstrings.h"

namespace inkdrv {

SettingsServices DriverSettingsServices()
{
    const DriverLibrary& library = driverLibrary();
    SettingsServices services;
    services.model.driver = library.instance;
    services.model.language = library.language;
    services.model.getPrinterData = library.getPrinterData;
    services.setPrinterData = library.setPrinterData;
    services.windowsVersion = library.windowsVersion;
    // Captures nothing and asks for the services again when the sheet opens, so it does not depend
    // on the local structure, which is gone by then.
    services.sheet = [](win::HWND window, DriverSettings& record, const model::ModelView& block) {
        return RunSettingsSheet(window, record, block, DriverSettingsServices(), false);
    };
    return services;
}

// Extends the settings services with one procedure from each imported library. Either may be
// absent: paper names are then left empty, and DevInstall answers -1 at its last step.
PrinterInfoServices DriverInfoServices()
{
    PrinterInfoServices services;
    services.settings = DriverSettingsServices();
    // Both libraries are the driver's imports, loaded with it.
    if (const auto pagekit = win::GetModuleHandle("pagekit.dll"))
        services.standardPaperName = win::GetProcAddress(pagekit, pagekit::LoadResString);
    if (const auto spoolrec = win::GetModuleHandle("spoolrec.dll"))
        services.journalDevInstall = win::GetProcAddress(spoolrec, spoolrec::JournalDevInstall);
    return services;
}

// The instance the caller passes is ignored, here and in the other entries that take one; the
// module handle recorded by StartDriver is used instead.
std::int16_t ExtDeviceModeEntryPoint(win::HWND window, win::HINSTANCE, win::DEVMODE* output, const char* device,
                                     const char* port, const win::DEVMODE* input, const char* profile, win::WORD mode)
{
    return ExtDeviceMode(DriverSettingsServices(), window, output, device, port, input, profile, mode);
}

std::int16_t DeviceModeEntryPoint(win::HWND window, win::HINSTANCE, const char* device, const char* port)
{
    return DeviceMode(DriverSettingsServices(), window, device, port);
}

// The unnamed double word is accepted to fit the exported signature and has no effect.
std::int16_t ExtDeviceModePropSheetEntryPoint(win::HWND window, win::HINSTANCE, const char* device, const char* port,
                                              win::DWORD, win::LPFNADDPROPSHEETPAGE addPage, win::LPARAM data)
{
    return ExtDeviceModePropSheet(DriverSettingsServices(), window, device, port, addPage, data);
}

std::int16_t AdvancedSetupDialogEntryPoint(win::HWND window, win::HINSTANCE, const win::DEVMODE* input,
                                           win::DEVMODE* output)
{
    return AdvancedSetupDialog(DriverSettingsServices(), window, input, output);
}

// The device mode arrives untyped and is only cast here; null is allowed and means that no caller
// settings are merged.
std::int32_t DeviceCapabilitiesEntryPoint(const char* device, const char* port, win::WORD index, void* output,
                                          const void* deviceMode)
{
    return DeviceCapabilities(DriverInfoServices(), device, port, index, output,
                              static_cast<const win::DEVMODE*>(deviceMode));
}

// Needs the wider set of services, because the last step of the installation is spoolrec's
// procedure.
std::int16_t DevInstallEntryPoint(win::HWND window, const char* device, const char* oldPort, const char* newPort)
{
    return DevInstall(DriverInfoServices(), window, device, oldPort, newPort);
}

win::HANDLE GetDriverImageEntryPoint(const char* device, win::WORD index)
{
    return GetDriverImage(DriverInfoServices(), device, index);
}

} // namespace inkdrv
