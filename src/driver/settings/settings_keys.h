// The captions of the driver's string table that name the settings keys of a device's profile section.
#pragma once

#include <cstdint>

namespace inkdrv {

enum SettingsCaption : std::uint16_t {
    Copies = 1000,
    Orientation = 1001,
    InTray = 1002,
    PaperType = 1003,
    PaperSize = 1004,
    Resolution = 1005,
    PrintQuality = 1006,
    ColourFormat = 1007,
    RenderType = 1008,
    Brightness = 1009, // the six adjustments follow in record order
    Contrast = 1010,
    Saturation = 1011,
    RedBalance = 1012,
    GreenBalance = 1013,
    BlueBalance = 1014,
    Collate = 1015,
    ReversePrint = 1016,
    AdjDotSize = 1017,
    ColourControlBitmap = 1019,
    DocumentType = 1020,
    CustomWidth = 1021,
    CustomHeight = 1022,
    IcmMethod = 1023,
    IcmIntent = 1024,
};

} // namespace inkdrv
