// The printer driver inkdrv.drv: the entries that other deliverables of the package bind by name or ordinal.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <cstdint>

namespace inkdrv {

// Capabilities of the model in the DeviceCapabilities form; -1 for an unknown index or any failure.
using DeviceCapabilitiesEntry = std::int32_t(const char* device, const char* port, win::WORD index, void* output,
                                             const void* deviceMode);
inline constexpr win::Export<91, "DEVICECAPABILITIES", DeviceCapabilitiesEntry> DEVICECAPABILITIES;

} // namespace inkdrv
