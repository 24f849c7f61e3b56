// Telling the driver's own device from a memory bitmap, and finding the device that owns a bitmap.
#pragma once

#include "src/driver/device/pdevice.h"

namespace inkdrv {

// PDEVICE::pdQuirks: the application draws correctly only when GDI bands for it.
inline constexpr std::uint8_t kQuirkGdiBanding = 1 << 0;

// The driver's device, or null for a memory bitmap (whose first word is 0) or a block that is not one of ours.
inline PDEVICE* DeviceOf(void* destination)
{
    auto* device = static_cast<PDEVICE*>(destination);
    return device && device->pdMagic == kDeviceMagic ? device : nullptr;
}

// The device at the end of a bitmap's chain of owners: each bitmap names its owner, which is either another bitmap
// or the device; null when the chain ends without one.
inline PDEVICE* OwnerOf(const void* destination)
{
    // A chain longer than any that GDI builds is taken for a broken one.
    constexpr int kLongestChain = 16;
    const void* at = destination;
    for (int step = 0; at && win::isBitmap(at); ++step)
        at = step < kLongestChain ? static_cast<const win::BITMAP*>(at)->bmlpPDevice : nullptr;
    auto* device = static_cast<PDEVICE*>(const_cast<void*>(at));
    return device && device->pdMagic == kDeviceMagic ? device : nullptr;
}

inline bool IsRecordMode(const PDEVICE& device)
{
    return device.pdFlags & device_flag::RecordMode;
}

inline bool IsInformationContext(const PDEVICE& device)
{
    return device.pdFlags & device_flag::InformationContext;
}

inline bool IsJobOpen(const PDEVICE& device)
{
    return device.pdFlags & device_flag::JobOpen;
}

} // namespace inkdrv
