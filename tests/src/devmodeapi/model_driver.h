// What the DEVMODE library meets in an application: a model of the installed driver, and the application's block
// with the library's context and the device mode it describes.
#pragma once

#include "platform/gdi/ddi.h"
#include "src/devmodeapi/items.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace modeset::test {

// The installed driver: A4 at 360 dpi, the model's capabilities in tenths of a millimetre. While `fails` is set it
// answers nothing.
class ModelDriver : public DriverAccess {
public:
    bool fails = false;

    std::int32_t capabilities(ModesetContext&, win::WORD index, void* output) override
    {
        if (fails)
            return -1;
        switch (index) {
        case win::DC_COPIES:
            return 9999;
        case win::DC_MAXEXTENT:
            return std::int32_t(win::MAKELONG(2413, 11176));
        case win::DC_MINEXTENT:
            return std::int32_t(win::MAKELONG(889, 889));
        case win::DC_BINS:
            if (output)
                *static_cast<std::uint16_t*>(output) = 7;
            return 1;
        case win::DC_PAPERS:
            return 23;
        default:
            return -1;
        }
    }

    std::optional<PhysicalPage> physicalPage(ModesetContext&) override
    {
        if (fails)
            return std::nullopt;
        return PhysicalPage{360, 360, 2976, 4209, 42, 42, 2892, 3969};
    }
};

// A context as an application lays it out: the device mode straight after the context, for the model on LPT1: in
// the given layout (0 the Windows 3.1 form, 1 the newer one).
struct ApplicationBlock {
    ModesetContext context{};
    std::array<std::uint8_t, 276> deviceMode{};

    explicit ApplicationBlock(int layout)
    {
        std::strcpy(context.device, "NORIK Corvex COLOR 5290");
        std::strcpy(context.port, "LPT1:");
        std::strcpy(context.driverFile, "inkdrv.drv");
        context.deviceModeSize = 276;
        context.deviceModeOffset = offsetof(ApplicationBlock, deviceMode);
        context.privateOffset = offsetof(ApplicationBlock, deviceMode) + 148;
        context.layout = layout;
    }
};

} // namespace modeset::test
