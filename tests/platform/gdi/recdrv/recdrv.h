// A printer driver for tests that records every call GDI makes of it.
#pragma once

#include "platform/gdi/driverentries.h"

#include <string>
#include <vector>

namespace recdrv {

struct Call {
    std::string entry;
    int style = 0;                  // ENABLE style, OUTPUT style, escape number, STRETCHDIBITS' get flag
    std::vector<win::POINT> points; // OUTPUT's points
    win::COLORREF pen = 0xFFFFFFFF; // the colour of the physical pen, none: all bits set
    win::COLORREF brush = 0xFFFFFFFF;
    win::RECT rect{}; // the clip of OUTPUT and STRETCHDIBITS, the rectangle of BITBLT
    int rop2 = 0;
    win::DWORD rop = 0;
    // SETDIBITSTODEVICE and STRETCHDIBITS: the DIB's depth (negative for top-down), its header's compression and
    // image size, its colours, the first row and the rows given, and the bytes of those rows.
    int bitCount = 0;
    win::DWORD compression = 0;
    win::DWORD sizeImage = 0;
    std::vector<win::COLORREF> colours;
    int firstScan = 0;
    int scans = 0;
    std::vector<win::BYTE> rows;
    // BITBLT and STRETCHBLT: the source bitmap's form, whether it leads to the device, and its bytes (all planes);
    // STRETCHBLT's points are the destination's corners then the source's. REALIZEOBJECT: a pattern brush's bitmap.
    int sourcePlanes = 0;
    int sourceBits = 0;
    bool sourceOwned = false;
    std::vector<win::BYTE> source;
    // EXTTEXTOUT: the text, the widths passed, and what the font image says of each of its characters.
    std::string text;
    std::vector<int> widths;
    win::WORD imageVersion = 0;
    win::WORD fontType = 0;
    int pixHeight = 0;
    std::vector<int> tableWidths; // from the image's character table
    std::vector<int> inkedPixels; // set bits of each character's glyph
};

// The width and height of the recorder's page, and its resolution.
inline constexpr int pageWidth = 1000;
inline constexpr int pageHeight = 100;
inline constexpr int dotsPerInch = 180;

// The recorder's device format: one plane of 32 bits, blue, green, red and a class byte, as the device gives it.
inline constexpr win::BYTE pixelClass = 0x5A;

// What the recorder refuses with -1: blits from any source, or stretched blits that mirror left to right.
struct Refusals {
    bool sourceBlits = false;
    bool mirrors = false;
};

inline constexpr win::Export<100, "RECORDED", std::vector<Call>*()> RECORDED;
inline constexpr win::Export<101, "REFUSALS", Refusals*()> REFUSALS;

} // namespace recdrv
