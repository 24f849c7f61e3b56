// The records that applications hand to GDI: logical pens, brushes and fonts, text metrics, bitmaps and
// device-independent bitmaps (DIBs), with the constants that go in their fields.
//
// Records that are stored or sent (a LOGFONT in a journal or an INI file, a DIB in a resource or a file) keep their
// 16-bit layout byte for byte: they are packed, and their sizes are checked.
#pragma once

#include "platform/win/types.h"

namespace win {

#pragma pack(push, 1)

struct LOGPEN {
    UINT lopnStyle = 0;
    POINT lopnWidth; // only x counts
    COLORREF lopnColor = 0;
};
static_assert(sizeof(LOGPEN) == 10);

struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    INT lbHatch = 0; // hatch style, or for a pattern brush the bitmap handle
};
static_assert(sizeof(LOGBRUSH) == 8);

inline constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    INT lfHeight = 0;     // > 0: cell height; < 0: character (em) height; 0: a default size
    INT lfWidth = 0;      // average character width; 0: as designed
    INT lfEscapement = 0; // tenths of a degree, counter-clockwise from the x axis
    INT lfOrientation = 0;
    INT lfWeight = 0; // 400 normal, 700 bold
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE]{};
};
static_assert(sizeof(LOGFONT) == 50);

struct TEXTMETRIC {
    INT tmHeight = 0;
    INT tmAscent = 0;
    INT tmDescent = 0;
    INT tmInternalLeading = 0;
    INT tmExternalLeading = 0;
    INT tmAveCharWidth = 0;
    INT tmMaxCharWidth = 0;
    INT tmWeight = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmFirstChar = 0;
    BYTE tmLastChar = 0;
    BYTE tmDefaultChar = 0;
    BYTE tmBreakChar = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
    INT tmOverhang = 0;
    INT tmDigitizedAspectX = 0;
    INT tmDigitizedAspectY = 0;
};
static_assert(sizeof(TEXTMETRIC) == 31);

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
static_assert(sizeof(RGBQUAD) == 4);

struct RGBTRIPLE {
    BYTE rgbtBlue = 0;
    BYTE rgbtGreen = 0;
    BYTE rgbtRed = 0;
};
static_assert(sizeof(RGBTRIPLE) == 3);

struct BITMAPCOREHEADER {
    DWORD bcSize = 12;
    WORD bcWidth = 0;
    WORD bcHeight = 0;
    WORD bcPlanes = 1;
    WORD bcBitCount = 0;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0; // negative: rows top down
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct BITMAPFILEHEADER {
    WORD bfType = 0x4D42; // "BM"
    DWORD bfSize = 0;
    WORD bfReserved1 = 0;
    WORD bfReserved2 = 0;
    DWORD bfOffBits = 0;
};
static_assert(sizeof(BITMAPFILEHEADER) == 14);

#pragma pack(pop)

// A bitmap as GetObject describes it. Only lives in memory.
struct BITMAP {
    INT bmType = 0;
    INT bmWidth = 0;
    INT bmHeight = 0;
    INT bmWidthBytes = 0;
    BYTE bmPlanes = 1;
    BYTE bmBitsPixel = 1;
    void* bmBits = nullptr;
};

// Pen styles.
inline constexpr UINT PS_SOLID = 0;
inline constexpr UINT PS_DASH = 1;
inline constexpr UINT PS_DOT = 2;
inline constexpr UINT PS_DASHDOT = 3;
inline constexpr UINT PS_DASHDOTDOT = 4;
inline constexpr UINT PS_NULL = 5;
inline constexpr UINT PS_INSIDEFRAME = 6;

// Brush styles and hatches.
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;
inline constexpr UINT BS_DIBPATTERN = 5;
inline constexpr INT HS_HORIZONTAL = 0;
inline constexpr INT HS_VERTICAL = 1;
inline constexpr INT HS_FDIAGONAL = 2;
inline constexpr INT HS_BDIAGONAL = 3;
inline constexpr INT HS_CROSS = 4;
inline constexpr INT HS_DIAGCROSS = 5;

// Font weights, character sets, pitch and family.
inline constexpr INT FW_DONTCARE = 0;
inline constexpr INT FW_NORMAL = 400;
inline constexpr INT FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;
// In TEXTMETRIC.tmPitchAndFamily the low bit is set for a VARIABLE pitch font.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;

// DIB compression and colour table use.
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;
inline constexpr DWORD CBM_INIT = 4;

} // namespace win
