// The escapes CONTROL handles, with the driver's private ones for the despooler, and the blocks they exchange.
#pragma once

#include "platform/gdi/ddi.h"

#include <cstdint>

namespace inkdrv {

enum DriverEscape : win::WORD {
    RESETDEVICE = 128,
    DESPOOLJOBSTATE = 12000,
    DESPOOLUIINFO = 12001,
    GETRENDERPOSITION = 12003,
    DESPOOLSETOWNER = 12004,
};

enum class JobStateAction : std::uint16_t { Cancel = 1, TogglePause = 2 };

// The bin record of GETSETPAPERBINS.
struct PaperBinRecord {
    win::SHORT binNumber;
    win::SHORT binCount;
    win::SHORT reserved[4];
};

// BANDINFO's block: what the band is to hold, and the rectangle of its graphics.
struct BandInfoBlock {
    win::SHORT graphicsWanted;
    win::SHORT textWanted;
    win::RECT graphics;
};
static_assert(sizeof(BandInfoBlock) == 12);

// The length of an ENUMPAPERBINS name, terminator included.
inline constexpr int kBinNameRoom = 24;

} // namespace inkdrv
