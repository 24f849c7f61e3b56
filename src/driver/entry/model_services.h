// What the entries need of the model and settings services: the model block of a device name, and the merge of a
// caller's device mode into the device's settings.
#pragma once

#include "src/driver/driver.h"
#include "src/driver/model/model_lookup.h"
#include "src/driver/model/model_view.h"

#include <cstdint>

namespace inkdrv {

// The locked ModelBlock of the model that the name resolves to, or null. The name buffer then holds the device name
// that matched. Port and alternative may be null.
const std::uint8_t* LoadModelBlock(char (&name)[model::kDeviceNameRoom], const char* port, const char* alternative);
void FreeModelBlock(const std::uint8_t* block);

// The view of a block that LoadModelBlock gave.
model::ModelView ViewOf(const std::uint8_t* block);

// The device-mode entry, as the driver exports it.
ExtDeviceModeEntry ExtDeviceMode;

} // namespace inkdrv
