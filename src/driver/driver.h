// The printer driver inkdrv.drv: the entries that other deliverables of the package bind by name or ordinal. The
// device-driver entries that GDI calls are declared with GDI (platform/gdi/driverentries.h).
#pragma once

#include "platform/gdi/ddi.h"
#include "platform/gdi/driverentries.h"
#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <cstdint>

namespace inkdrv {

// The Windows 3.1 device-mode entry, declared with the spooler's driver entries. Callers inside the driver add bit
// 0x8000, which widens the output copy to the whole 536-byte settings record.
using win::ddi::EXTDEVICEMODE;
using win::ddi::ExtDeviceModeEntry;

// Capabilities of the model in the DeviceCapabilities form; -1 for an unknown index or any failure.
using DeviceCapabilitiesEntry = std::int32_t(const char* device, const char* port, win::WORD index, void* output,
                                             const void* deviceMode);
inline constexpr win::Export<91, "DEVICECAPABILITIES", DeviceCapabilitiesEntry> DEVICECAPABILITIES;

// The spool manager's family test: the constant text "jobdesk.exe".
inline constexpr win::Export<24, "IAMWHATIAMOK", const char*()> IAMWHATIAMOK;

// The despooler calls the driver's entries directly, without GDI: ordinal 199 fills this table. Word 0 is the
// caller's and is left as it is.
struct DriverDdiTable {
    win::WORD callerWord;
    win::ddi::BitBltEntry* bitBlt;
    win::SHORT (*control)(void* device, win::WORD escape, const void* in, void* out);
    void (*disable)(void* device);
    win::ddi::EnableEntry* enable;
    ExtDeviceModeEntry* extDeviceMode;
    win::ddi::ExtTextOutEntry* extTextOut;
    win::ddi::OutputEntry* output;
    win::DWORD (*pixel)(void* destination, win::SHORT x, win::SHORT y, win::DWORD colour, const win::DRAWMODE* mode);
    win::ddi::RealizeEntry* realizeObject;
    win::ddi::SetDIBitsToDeviceEntry* setDIBitsToDevice;
    win::ddi::StretchBltEntry* stretchBlt;
    win::ddi::StretchDIBitsEntry* stretchDIBits;
};
inline constexpr win::Export<199, "", win::WORD(DriverDdiTable* table)> GetDriverDdiTable;

} // namespace inkdrv
