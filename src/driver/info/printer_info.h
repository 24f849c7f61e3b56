// The driver's answers about the printer without a device context: DEVICECAPABILITIES reports the model's
// capabilities as applications ask for them, DEVINSTALL moves or deletes the stored settings when the printer is
// installed, moved to another port or removed and tells the spooling system, and GETDRIVERIMAGE hands out the
// model's pictures and icons for the spool manager's and despooler's windows. Each finds the model by device name and
// frees it before it returns.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"
#include "src/driver/settings/extdevicemode.h"
#include "src/spool/journal/spoolrec.h"

#include <cstdint>
#include <functional>

namespace inkdrv {

// What these entries need beyond the settings services.
struct PrinterInfoServices {
    SettingsServices settings;
    // The standard name of a paper id below 257 (pagekit's paper names), cut to size - 1; its length, 0 when none.
    std::function<int(win::WORD paperId, char* buffer, win::WORD size)> standardPaperName;
    // The spooling system's part of an installation (spoolrec); null when the journal writer is not loaded.
    decltype(spoolrec::JournalDevInstall)::Function journalDevInstall = nullptr;
};

inline constexpr win::WORD DC_COLLATE = 22;
inline constexpr std::size_t kBinNameRoom = 24;   // characters a DC_BINNAMES entry
inline constexpr std::size_t kPaperNameRoom = 64; // characters a DC_PAPERNAMES entry

// -1 for an unknown index or any failure; the counting indexes write entries only when an output is given.
std::int32_t DeviceCapabilities(const PrinterInfoServices& services, const char* device, const char* port,
                                win::WORD index, void* output, const win::DEVMODE* input);

// Old port null: installed on the new port; new port null: removed from the old; both: moved.
std::int16_t DevInstall(const PrinterInfoServices& services, win::HWND window, const char* device, const char* oldPort,
                        const char* newPort);

// Index 0 and 1: a loaded bitmap resource of the language library; 2-10: an icon; 0 when there is none.
win::HANDLE GetDriverImage(const PrinterInfoServices& services, const char* device, win::WORD index);

using DevInstallEntry = std::int16_t(win::HWND window, const char* device, const char* oldPort, const char* newPort);
inline constexpr win::Export<94, "DEVINSTALL", DevInstallEntry> DEVINSTALL;
using GetDriverImageEntry = win::HANDLE(const char* device, win::WORD index);
inline constexpr win::Export<101, "GETDRIVERIMAGE", GetDriverImageEntry> GETDRIVERIMAGE;

} // namespace inkdrv
