// What the DEVMODE library asks of the installed driver: its capabilities, and the physical page of an information
// context. The library binds the driver for one call at a time; tests stand in a model of the driver here.
#pragma once

#include "src/devmodeapi/modeset.h"

#include <cstdint>
#include <optional>

namespace modeset {

// A page as an information context on the driver reports it, in device pixels.
struct PhysicalPage {
    int dpiX = 0;
    int dpiY = 0;
    int pageWidth = 0; // GETPHYSPAGESIZE
    int pageHeight = 0;
    int offsetX = 0; // GETPRINTINGOFFSET
    int offsetY = 0;
    int printableWidth = 0;  // HORZRES
    int printableHeight = 0; // VERTRES
};

class DriverAccess {
public:
    virtual ~DriverAccess() = default;
    // The driver's DeviceCapabilities answer for the context's device, port and device mode; -1 when the driver
    // cannot be bound or fails.
    virtual std::int32_t capabilities(ModesetContext& context, win::WORD index, void* output) = 0;
    // None when an information context cannot be made or a query fails.
    virtual std::optional<PhysicalPage> physicalPage(ModesetContext& context) = 0;
};

} // namespace modeset
