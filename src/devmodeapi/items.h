// The settings items of the DEVMODE library, over a context and the device mode it names. The library's exports
// call these with the installed driver; tests call them with a model of the driver.
#pragma once

#include "src/devmodeapi/driver_access.h"
#include "src/devmodeapi/modeset.h"

namespace modeset {

win::INT GetOrgDevMode(const ModesetContext* context, void* deviceMode);
win::INT GetDrivInfo(const ModesetContext* context, DriverInfoRecord* buffer);
win::INT GetCmdLevel(const ModesetContext* context, win::WORD item);
std::int32_t GetRange(ModesetContext* context, win::WORD item, void* range, DriverAccess& driver);
win::INT GetData(ModesetContext* context, win::WORD item, void* data, DriverAccess& driver);
std::int32_t SetData(ModesetContext* context, win::WORD item, std::intptr_t argument, DriverAccess& driver);

} // namespace modeset
