// Device-independent bitmaps: reading a DIB's header and rows into pixels, and writing pixels out as a DIB. Every
// size is checked against what the header promises and, where it is known, against the bytes really there, so a DIB
// with impossible sizes or a short buffer is refused and nothing is read out of bounds.
#pragma once

#include "platform/gdi/structs.h"
#include "platform/gdi/surface.h"

#include <cstddef>
#include <optional>
#include <span>

namespace win::gdi {

struct DibLayout {
    int width = 0;
    int height = 0; // rows, always positive
    bool topDown = false;
    int bitCount = 0;
    DWORD compression = BI_RGB;
    std::vector<COLORREF> colours; // the colour table, for 8 bits and fewer
    DWORD masks[3]{};              // red, green and blue masks of 16- and 32-bit DIBs
    std::size_t headerBytes = 0;   // header, masks and colour table: where the rows of a packed DIB begin
    std::size_t stride = 0;        // bytes a row, 4-byte aligned
    std::size_t imageBytes = 0;    // bytes of the rows: stride × height, or the compressed size
};

// Reads and checks a DIB header with its colour table. `available` is how many bytes of header are really there.
std::optional<DibLayout> readDibLayout(const void* info, std::size_t available, UINT usage);

// The colours of the default palette, which DIB_PAL_COLORS indexes.
COLORREF defaultPaletteColour(int index);

// Decodes rows [firstRow, firstRow + rows) of a DIB, counted from the bottom for bottom-up DIBs and from the top for
// top-down ones, into a top-down picture of the whole DIB's size. `present` receives the rows that were decoded.
std::optional<Surface> decodeDib(const DibLayout& layout, const BYTE* bits, std::size_t available, int firstRow,
                                 int rows, Region& present);

// Encodes the rows of a picture as a bottom-up BI_RGB DIB of 1, 4, 8, 16, 24 or 32 bits; the colour table is written
// into `colours` (up to 256 entries) for 8 bits and fewer.
std::vector<BYTE> encodeDib(const Surface& picture, int bitCount, int firstRow, int rows,
                            std::vector<RGBQUAD>& colours);

} // namespace win::gdi
