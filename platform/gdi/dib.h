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

// A DIB in the form a printer driver takes: bottom-up rows of 1, 4, 8 or 24 bits or an RLE image, behind a
// BITMAPINFOHEADER with an RGBQUAD table. Rows already in that form are the caller's own, sent as they are; GDI
// converts the others (top-down rows turned over, 16 and 32 bits made 24), and the header is always GDI's, so core
// headers and palette indexes reach the driver as RGB colours.
struct DriverDib {
    std::vector<BYTE> info;      // the header and its colour table
    std::vector<BYTE> converted; // the rows GDI made, when the caller's could not go as they are
    const BYTE* bits = nullptr;  // the rows to send
    int firstScan = 0;           // the first row of `bits`, counted from the bottom
    int scans = 0;               // rows in `bits`
    const BITMAPINFO* header() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// Rows [firstRow, firstRow + rows) of a DIB (counted as decodeDib counts them) in the driver's form; an RLE image
// goes whole. `available` is how many bytes at `bits` may be read. None when the rows cannot be read or are not all
// there; no rows when the range holds none.
std::optional<DriverDib> driverDib(const DibLayout& layout, const BYTE* bits, std::size_t available, int firstRow,
                                   int rows);

} // namespace win::gdi
