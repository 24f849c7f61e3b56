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
    int bitCount = 0; // STRETCHDIBITS: the DIB's depth, negative for top-down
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

inline constexpr win::Export<100, "RECORDED", std::vector<Call>*()> RECORDED;

} // namespace recdrv
