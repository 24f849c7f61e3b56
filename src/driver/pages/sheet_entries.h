// The driver's entries that open its settings pages: the sheet of EXTDEVICEMODE's prompt, the Windows 3.1 advanced
// setup, and the pages it adds to the Windows 95 printer properties, with the callback that stores their result.
#pragma once

#include "platform/commctrl/commctrl.h"
#include "src/driver/settings/extdevicemode.h"
#include "src/settingsui/settingsui.h"

namespace inkdrv {

// Fills the descriptor of the driver's three pages; the answer is the page hook.
settingsui::PageHookProc* BuildPageSetDescriptor(const model::ModelView& block, bool advancedSetup,
                                                 settingsui::PageSetDescriptor& descriptor);

// The pages as a modal sheet over the record: 1 OK, else 0 (the record may then hold what the sheet gave back).
win::WORD RunSettingsSheet(win::HWND window, DriverSettings& record, const model::ModelView& block,
                           const SettingsServices& services, bool advancedSetup);

// The Windows 95 printer properties: the pages handed to the host's callback. 1 when every page was taken, else -1.
std::int16_t ExtDeviceModePropSheet(const SettingsServices& services, win::HWND window, const char* device,
                                    const char* port, win::LPFNADDPROPSHEETPAGE addPage, win::LPARAM data);
// Called once when the host lets the pages go: stores what they edited and frees the driver's blocks.
win::WORD ReleasePropSheetProc(const std::uint8_t* block, ItemHandlerTable* handlers,
                               settingsui::PageSetDescriptor* descriptor, DriverSettings* edited, const char* port,
                               win::WORD reserved);

// The Windows 3.1 advanced setup: the sheet over a copy of the input device mode, its result in the output; nothing
// is stored. 1 OK, 0 cancelled, -1 for a device mode that is not one of this driver's.
std::int16_t AdvancedSetupDialog(const SettingsServices& services, win::HWND window, const win::DEVMODE* input,
                                 win::DEVMODE* output);

using ExtDeviceModePropSheetEntry = std::int16_t(win::HWND window, win::HINSTANCE driver, const char* device,
                                                 const char* port, win::DWORD reserved,
                                                 win::LPFNADDPROPSHEETPAGE addPage, win::LPARAM data);
using AdvancedSetupDialogEntry = std::int16_t(win::HWND window, win::HINSTANCE driver, const win::DEVMODE* input,
                                              win::DEVMODE* output);
inline constexpr win::Export<26, "EXTDEVICEMODEPROPSHEET", ExtDeviceModePropSheetEntry> EXTDEVICEMODEPROPSHEET;
inline constexpr win::Export<22, "RELEASEPROPSHEETPROC", settingsui::SheetReleaseProc> RELEASEPROPSHEETPROC;
inline constexpr win::Export<93, "ADVANCEDSETUPDIALOG", AdvancedSetupDialogEntry> ADVANCEDSETUPDIALOG;

} // namespace inkdrv
