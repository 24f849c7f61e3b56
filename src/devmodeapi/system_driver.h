// The installed driver as the DEVMODE library reaches it on the PC: its DeviceCapabilities entry, bound from the
// driver file in the system directory for the length of one call, and information contexts made through GDI.
#pragma once

#include "src/devmodeapi/driver_access.h"

namespace modeset {

class SystemDriver : public DriverAccess {
public:
    std::int32_t capabilities(ModesetContext& context, win::WORD index, void* output) override;
    std::optional<PhysicalPage> physicalPage(ModesetContext& context) override;
};

} // namespace modeset
