// The settings and information entries of inkdrv.drv as the module exports them: each binds the services it needs
// from the driver's library-wide state and hands over to the entry's own code.
#pragma once

#include "src/driver/info/printer_info.h"
#include "src/driver/pages/sheet_entries.h"
#include "src/driver/settings/extdevicemode.h"
#include "src/driver/settings/item_handlers.h"

namespace inkdrv {

// The services of the loaded driver: its module, its language library, GDI's printer data, pagekit's paper names,
// spoolrec's installation call.
SettingsServices DriverSettingsServices();
PrinterInfoServices DriverInfoServices();

ExtDeviceModeEntry ExtDeviceModeEntryPoint;
DeviceModeEntry DeviceModeEntryPoint;
ExtDeviceModePropSheetEntry ExtDeviceModePropSheetEntryPoint;
AdvancedSetupDialogEntry AdvancedSetupDialogEntryPoint;
DeviceCapabilitiesEntry DeviceCapabilitiesEntryPoint;
DevInstallEntry DevInstallEntryPoint;
GetDriverImageEntry GetDriverImageEntryPoint;

} // namespace inkdrv
