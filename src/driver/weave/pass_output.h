// The driver's side of the weave: storing each raster line in the weave context's pool, sending the passes, and the
// raster commands that carry them to the printer through the device's output channel.
#pragma once

#include "platform/kernel/exports.h"
#include "src/weave/weave.h"

#include <cstdint>

namespace inkdrv {

// One raster line (or several) of every ink plane, as band rendering hands it over.
struct WeaveLineBatch {
    const weave::BYTE* planes[weave::maxPlanes] = {}; // in the band's plane order; null for planes the band lacks
    weave::WORD startByte = 0;                        // where the first byte lies within the plane line
    weave::WORD byteCount = 0;                        // bytes to store of each line
    weave::LONG firstLine = 0;
    weave::WORD lineCount = 1; // line i of a plane lies byteCount x i bytes after its pointer
};

// The printer commands of the pass output, by kind.
enum class RasterCommand : weave::WORD {
    ColourShort = 0,       // ESC r c
    ColourLong = 1,        // ESC ( r: density, colour
    LineData = 3,          // a nozzle's row
    OldRasterHeader = 4,   // ESC .
    PrinterWeave = 5,      // ESC ( i
    FeedShort = 7,         // ESC ( v, 16 bits
    MoveShort = 9,         // ESC \ relative
    Move1440 = 10,         // ESC ( \ relative, in 1/1440 inch
    CarriageReturn = 12,   // CR
    EndOfPass = 13,        // ESC 06
    DotSize = 15,          // ESC ( e
    RasterResolution = 16, // ESC ( D
    RasterHeader = 17,     // ESC i
    Feed32 = 19,           // ESC ( v, 32 bits
    Position32 = 20,       // ESC ( $
};

// A command's parameters: numbers, or for line data a pointer and a length.
struct RasterParameters {
    std::int32_t value[5] = {};
    const weave::BYTE* data = nullptr;
};

CORVEX_API weave::WORD StoreWeaveLines(weave::WeaveContext* context, const WeaveLineBatch* batch, weave::WORD pageEnd,
                                       weave::WORD retry, weave::WORD blank);
CORVEX_API weave::WORD FinishWeavePage(weave::WeaveContext* context, weave::WORD flush);
CORVEX_API weave::WORD SendNextWeavePass(weave::WeaveContext* context);
CORVEX_API weave::WORD SendRasterCommand(weave::WeaveContext* context, RasterCommand kind,
                                         const RasterParameters* parameters);

} // namespace inkdrv
