// toneres.dll: the halftone resource library. It holds, as resources of type 270 with ids 5000 + n, the tables that
// decide how a page looks: the index table that picks a LUT for the printing conditions, one LUT per resolution and
// black mode, the halftoner's id list and grid, the blue-noise dither matrices and the dot-size tables.
//
// The tables are made when the package is built, by a generator that inverts the printer's ink model and the
// halftoner's density curve.
#pragma once

#include "platform/win/types.h"

#include <span>

namespace toneres {

using win::BYTE;
using win::SHORT;
using win::WORD;

inline constexpr WORD kResourceType = 270;
inline constexpr WORD kIdBase = 5000; // resource id of table n

// Table numbers, as the colour matcher and the halftoner name them.
enum Table : SHORT {
    IndexTable = 0,
    FirstLut = 1, // LUTs 1..10: two per resolution, neutral then vivid black
    IdList = 20,
    Grid = 21,
    MatrixSquare = 22,  // square cells
    MatrixTall = 23,    // cells twice as tall as wide: 1440 x 720 and x = 2y
    MatrixWide = 24,    // cells twice as wide as tall: y = 2x
    FirstDotSizes = 26, // 26..28: dot sizes for the coarse, fine and finest dot grids
};

struct Resource {
    WORD type = 0;
    WORD id = 0;
    std::span<const BYTE> bytes;
};

// Every resource of the library, as the module's data block holds them.
std::span<const Resource> resources();

// The bytes of a resource, or null when the library has none of that type and id (for the tables' own tests and
// tools; the driver reads them from the module with FindResource).
const BYTE* findResource(WORD type, WORD id);

} // namespace toneres
