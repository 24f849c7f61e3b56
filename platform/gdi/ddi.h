// The GDI device-driver interface: the records that GDI and a printer driver hand each other.
//
// GDI calls a driver's entries (ENABLE, REALIZEOBJECT, BITBLT, OUTPUT, EXTTEXTOUT, ...) with these records, and the
// driver and its raster engine read and fill them. Records that are stored or sent (font images, draw modes, logical
// objects, device modes, DIB headers) keep their byte layout: packed little-endian, size checked at compile time.
// Records that only ever live in memory and carry pointers (the physical bitmap header, the logical brush) are
// ordinary structs whose first fields keep their order.
#pragma once

#include "platform/win/types.h"

#include <cstddef>

namespace win {

#pragma pack(push, 1)

// ---------------------------------------------------------------------------------------------------------------
// Device capabilities

// The device-capability block that ENABLE fills when GDI asks for it (style bit 0).
struct GDIINFO {
    SHORT dpVersion;
    SHORT dpTechnology;
    SHORT dpHorzSize; // millimetres
    SHORT dpVertSize;
    SHORT dpHorzRes; // dots
    SHORT dpVertRes;
    SHORT dpBitsPixel;
    SHORT dpPlanes;
    SHORT dpNumBrushes;
    SHORT dpNumPens;
    SHORT futureuse;
    SHORT dpNumFonts;
    SHORT dpNumColors;
    WORD dpDEVICEsize; // bytes of the PDEVICE that GDI allocates
    WORD dpCurves;
    WORD dpLines;
    WORD dpPolygonals;
    WORD dpText;
    WORD dpClip;
    WORD dpRaster;
    SHORT dpAspectX;
    SHORT dpAspectY;
    SHORT dpAspectXY;
    SHORT dpStyleLen;
    POINT dpMLoWin;
    POINT dpMLoVpt;
    POINT dpMHiWin;
    POINT dpMHiVpt;
    POINT dpELoWin;
    POINT dpELoVpt;
    POINT dpEHiWin;
    POINT dpEHiVpt;
    POINT dpTwpWin;
    POINT dpTwpVpt;
    SHORT dpLogPixelsX;
    SHORT dpLogPixelsY;
    SHORT dpDCManage;
    SHORT dpCaps1;
    SHORT futureuse4;
    SHORT futureuse5;
    SHORT futureuse6;
    SHORT futureuse7;
    WORD dpPalColors;
    WORD dpPalReserved;
    WORD dpPalResolution;
};
static_assert(sizeof(GDIINFO) == 110);

inline constexpr SHORT DT_PLOTTER = 0;
inline constexpr SHORT DT_RASDISPLAY = 1;
inline constexpr SHORT DT_RASPRINTER = 2;

// dpRaster
inline constexpr WORD RC_BITBLT = 0x0001;
inline constexpr WORD RC_BANDING = 0x0002;
inline constexpr WORD RC_SCALING = 0x0004;
inline constexpr WORD RC_BITMAP64 = 0x0008;
inline constexpr WORD RC_GDI20_OUTPUT = 0x0010;
inline constexpr WORD RC_GDI20_STATE = 0x0020;
inline constexpr WORD RC_SAVEBITMAP = 0x0040;
inline constexpr WORD RC_DI_BITMAP = 0x0080;
inline constexpr WORD RC_PALETTE = 0x0100;
inline constexpr WORD RC_DIBTODEV = 0x0200;
inline constexpr WORD RC_BIGFONT = 0x0400;
inline constexpr WORD RC_STRETCHBLT = 0x0800;
inline constexpr WORD RC_FLOODFILL = 0x1000;
inline constexpr WORD RC_STRETCHDIB = 0x2000;
inline constexpr WORD RC_OP_DX_OUTPUT = 0x4000;
inline constexpr WORD RC_DEVBITS = 0x8000;

// dpPolygonals, dpCurves, dpLines
inline constexpr WORD PC_POLYGON = 0x0001;
inline constexpr WORD PC_RECTANGLE = 0x0002;
inline constexpr WORD PC_WINDPOLYGON = 0x0004;
inline constexpr WORD PC_SCANLINE = 0x0008;
inline constexpr WORD PC_WIDE = 0x0010;
inline constexpr WORD PC_STYLED = 0x0020;
inline constexpr WORD PC_WIDESTYLED = 0x0040;
inline constexpr WORD PC_INTERIORS = 0x0080;

// dpText
inline constexpr WORD TC_OP_CHARACTER = 0x0001;
inline constexpr WORD TC_OP_STROKE = 0x0002;
inline constexpr WORD TC_CP_STROKE = 0x0004;
inline constexpr WORD TC_CR_90 = 0x0008;
inline constexpr WORD TC_CR_ANY = 0x0010;
inline constexpr WORD TC_SF_X_YINDEP = 0x0020;
inline constexpr WORD TC_SA_DOUBLE = 0x0040;
inline constexpr WORD TC_SA_INTEGER = 0x0080;
inline constexpr WORD TC_SA_CONTIN = 0x0100;
inline constexpr WORD TC_EA_DOUBLE = 0x0200;
inline constexpr WORD TC_IA_ABLE = 0x0400;
inline constexpr WORD TC_UA_ABLE = 0x0800;
inline constexpr WORD TC_SO_ABLE = 0x1000;
inline constexpr WORD TC_RA_ABLE = 0x2000;
inline constexpr WORD TC_VA_ABLE = 0x4000;

// dpClip, dpDCManage, dpCaps1
inline constexpr WORD CP_NONE = 0;
inline constexpr WORD CP_RECTANGLE = 1;
inline constexpr SHORT DC_SPDevice = 0x0001;
inline constexpr SHORT DC_1PDevice = 0x0002;
inline constexpr SHORT DC_IgnoreDFNP = 0x0004;
inline constexpr SHORT C1_TRANSPARENT = 0x0001;
inline constexpr SHORT TC_TT_ABLE = 0x0002;
inline constexpr SHORT C1_TT_CR_ANY = 0x0004;
inline constexpr SHORT C1_EMF_COMPLIANT = 0x0008;
inline constexpr SHORT C1_DIBENGINE = 0x0010;
inline constexpr SHORT C1_GAMMA_RAMP = 0x0040;
inline constexpr SHORT C1_REINIT_ABLE = 0x0100;

// ENABLE style bits
inline constexpr WORD ENABLE_GDIINFO = 0x0001;
inline constexpr WORD ENABLE_INFO_CONTEXT = 0x8000;

// ---------------------------------------------------------------------------------------------------------------
// Bitmaps and devices

#pragma pack(pop)

// The physical bitmap header: what GDI hands a driver for a memory bitmap, and what a driver's band looks like. The
// first seven fields are the application's BITMAP. bmType is 0 for a bitmap; the first word of a PDEVICE is never 0,
// which is how a drawing entry tells its two kinds of destination apart.
struct BITMAP {
    WORD bmType = 0;
    WORD bmWidth = 0;      // pixels per row
    WORD bmHeight = 0;     // rows
    WORD bmWidthBytes = 0; // bytes per row of one plane
    BYTE bmPlanes = 0;
    BYTE bmBitsPixel = 0;
    BYTE* bmBits = nullptr;
    DWORD bmWidthPlanes = 0;     // bytes of one plane (bitmaps whose planes lie one after the other)
    void* bmlpPDevice = nullptr; // the device that owns the bitmap, or another bitmap on the way to it
    WORD bmSegmentIndex = 0;     // nonzero: a huge bitmap whose planes are interleaved row by row
    WORD bmScanSegment = 0;      // rows per segment of a huge bitmap
    WORD bmFillBytes = 0;        // bytes skipped at the end of each segment
    WORD futureUse4 = 0;
    WORD futureUse5 = 0;
};

// The head of a driver's device block; the driver's own PDEVICE begins with it.
struct PDEVICE {
    SHORT pdType = 0; // never 0
};

// True when a drawing entry's destination is a bitmap rather than the device itself.
inline bool isBitmap(const void* destination)
{
    return static_cast<const BITMAP*>(destination)->bmType == 0;
}

#pragma pack(push, 1)

// ---------------------------------------------------------------------------------------------------------------
// Drawing state

// The drawing state GDI passes with every drawing call. Colours are physical colours of the device.
struct DRAWMODE {
    SHORT Rop2;          // R2_BLACK .. R2_WHITE
    SHORT bkMode;        // TRANSPARENT or OPAQUE
    DWORD bkColor;       // physical background colour
    DWORD TextColor;     // physical text colour
    SHORT TBreakExtra;   // total extra pixels to spread over the break characters
    SHORT BreakExtra;    // pixels added at each break character
    SHORT BreakErr;      // running error of the justification
    SHORT BreakRem;      // remainder of TBreakExtra / BreakCount
    SHORT BreakCount;    // break characters in the line
    SHORT CharExtra;     // extra pixels after every character
    COLORREF LbkColor;   // logical background colour
    COLORREF LTextColor; // logical text colour
};
static_assert(sizeof(DRAWMODE) == 32);
static_assert(offsetof(DRAWMODE, TBreakExtra) == 12 && offsetof(DRAWMODE, BreakErr) == 16);

inline constexpr SHORT TRANSPARENT = 1;
inline constexpr SHORT OPAQUE = 2;

// Binary raster operations (DRAWMODE.Rop2)
enum Rop2 : SHORT {
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16,
};

// Ternary raster operations: bits 16-23 are the result for each (P, S, D) combination, the low word the encoding.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// The ternary index (the result table) of a raster-operation code.
constexpr BYTE ropIndex(DWORD rop)
{
    return BYTE((rop >> 16) & 0xFF);
}

// ---------------------------------------------------------------------------------------------------------------
// Logical objects, as GDI hands them to REALIZEOBJECT

// REALIZEOBJECT styles; negative ones delete the physical object.
enum ObjectStyle : SHORT {
    OBJ_PEN = 1,
    OBJ_BRUSH = 2,
    OBJ_FONT = 3,
    OBJ_PBITMAP = 5,
};

struct LOGPEN {
    WORD lopnStyle;
    POINT lopnWidth; // x is the width
    COLORREF lopnColor;
};
static_assert(sizeof(LOGPEN) == 10);

inline constexpr WORD PS_SOLID = 0;
inline constexpr WORD PS_DASH = 1;
inline constexpr WORD PS_DOT = 2;
inline constexpr WORD PS_DASHDOT = 3;
inline constexpr WORD PS_DASHDOTDOT = 4;
inline constexpr WORD PS_NULL = 5;
inline constexpr WORD PS_INSIDEFRAME = 6;

#pragma pack(pop)

// The logical brush as the driver receives it. In the 16-bit interface a pattern brush carried a far pointer to its
// bitmap in the colour field; here the pointer has a field of its own.
struct LOGBRUSH {
    WORD lbStyle = 0;                  // BS_SOLID, BS_HOLLOW, BS_HATCHED, BS_PATTERN
    COLORREF lbColor = 0;              // the colour (solid, hatch lines)
    SHORT lbHatch = 0;                 // HS_HORIZONTAL .. HS_DIAGCROSS
    COLORREF lbBkColor = 0;            // colour between the hatch lines
    const BITMAP* lbPattern = nullptr; // BS_PATTERN: the pattern bitmap
};

inline constexpr WORD BS_SOLID = 0;
inline constexpr WORD BS_HOLLOW = 1;
inline constexpr WORD BS_NULL = 1;
inline constexpr WORD BS_HATCHED = 2;
inline constexpr WORD BS_PATTERN = 3;

inline constexpr SHORT HS_HORIZONTAL = 0;
inline constexpr SHORT HS_VERTICAL = 1;
inline constexpr SHORT HS_FDIAGONAL = 2;
inline constexpr SHORT HS_BDIAGONAL = 3;
inline constexpr SHORT HS_CROSS = 4;
inline constexpr SHORT HS_DIAGCROSS = 5;

#pragma pack(push, 1)

// The physical pen of a raster device: its colour. Style and width are left to GDI, which breaks wide and styled
// lines down itself.
struct PPEN {
    COLORREF ppColor;
};
static_assert(sizeof(PPEN) == 4);

// The head of a physical brush. The kind byte's low nibble is the brush kind (0 hollow, 1 solid, 2-7 an 8 x 8
// pattern of one of the six band formats); the body that follows depends on it. The largest brush is 265 bytes.
struct PBRUSH {
    BYTE pbKind;
    BYTE pbBody[264];
};
static_assert(sizeof(PBRUSH) == 265);

inline constexpr BYTE BRUSH_KIND_MASK = 0x0F;
inline constexpr BYTE BRUSH_HOLLOW = 0x00;
inline constexpr BYTE BRUSH_SOLID = 0x01;
inline constexpr BYTE BRUSH_HAS_MASK = 0x10;     // a transparency mask follows the planes
inline constexpr BYTE BRUSH_APP_PATTERN = 0x20;  // hatched or application pattern: scaled by the hatch scale
inline constexpr BYTE BRUSH_MONO_PATTERN = 0x40; // a monochrome pattern, coloured at every use
inline constexpr BYTE BRUSH_FROM_BLACK = 0x80;   // realised from the logical colour black

// ---------------------------------------------------------------------------------------------------------------
// Fonts

struct LOGFONT {
    SHORT lfHeight;
    SHORT lfWidth;
    SHORT lfEscapement;
    SHORT lfOrientation;
    SHORT lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[32];
};
static_assert(sizeof(LOGFONT) == 50);

struct TEXTMETRIC {
    SHORT tmHeight;
    SHORT tmAscent;
    SHORT tmDescent;
    SHORT tmInternalLeading;
    SHORT tmExternalLeading;
    SHORT tmAveCharWidth;
    SHORT tmMaxCharWidth;
    SHORT tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    SHORT tmOverhang;
    SHORT tmDigitizedAspectX;
    SHORT tmDigitizedAspectY;
};
static_assert(sizeof(TEXTMETRIC) == 31);

inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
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

inline constexpr WORD FW_NORMAL = 400;
inline constexpr WORD FW_BOLD = 700;

// Font types reported by font enumeration.
inline constexpr WORD RASTER_FONTTYPE = 0x0001;
inline constexpr WORD DEVICE_FONTTYPE = 0x0002;

// The header of a realised raster font (the physical font). A font image starts with dfVersion, dfSize and
// dfCopyright (FONT_IMAGE_PREFIX bytes) and then this header; GDI hands drivers a pointer to dfType. Every offset in
// the font (dfFace, dfBitsOffset, the glyph offsets of the character table) counts from the start of the image.
struct FONTINFO {
    WORD dfType; // bit 7: a device font; bit 5 (3.0 images): 16-bit character codes
    WORD dfPoints;
    WORD dfVertRes;
    WORD dfHorizRes;
    SHORT dfAscent;
    SHORT dfInternalLeading;
    SHORT dfExternalLeading;
    BYTE dfItalic;
    BYTE dfUnderline;
    BYTE dfStrikeOut;
    WORD dfWeight;
    BYTE dfCharSet;
    SHORT dfPixWidth; // 0 for a variable-pitch font
    SHORT dfPixHeight;
    BYTE dfPitchAndFamily; // bit 0: variable pitch
    SHORT dfAvgWidth;
    SHORT dfMaxWidth;
    BYTE dfFirstChar;
    BYTE dfLastChar;
    BYTE dfDefaultChar; // relative to dfFirstChar
    BYTE dfBreakChar;   // relative to dfFirstChar
    WORD dfWidthBytes;
    DWORD dfDevice;
    DWORD dfFace;        // offset of the face name
    DWORD dfBitsPointer; // not used here: the glyphs are found from the start of the font image
    DWORD dfBitsOffset;
    BYTE dfReserved;
};
static_assert(sizeof(FONTINFO) == 52);
static_assert(offsetof(FONTINFO, dfPixHeight) == 22 && offsetof(FONTINFO, dfFirstChar) == 29);

// What precedes FONTINFO in a font image: dfVersion (u16), dfSize (u32) and dfCopyright (60 bytes).
inline constexpr std::size_t FONT_IMAGE_PREFIX = 66;
inline constexpr WORD FONT_VERSION_3 = 0x0300;
// The 3.0 image adds dfFlags, dfAspace, dfBspace, dfCspace, dfColorPointer and 16 reserved bytes before its table.
inline constexpr std::size_t FONT_V3_EXTRA = 30;
inline constexpr WORD FONT_TYPE_DEVICE = 0x0080;
inline constexpr WORD FONT_TYPE_WIDE_CODES = 0x0020;

// The start of a font image, from the FONTINFO that GDI hands over.
inline const BYTE* fontImage(const FONTINFO* font)
{
    return reinterpret_cast<const BYTE*>(font) - FONT_IMAGE_PREFIX;
}

// An entry of a 2.x font's character table, and one of a 3.0 font's.
struct GlyphEntry2 {
    WORD width;
    WORD offset;
};
static_assert(sizeof(GlyphEntry2) == 4);
struct GlyphEntry3 {
    WORD width;
    DWORD offset;
};
static_assert(sizeof(GlyphEntry3) == 6);

// The size and style GDI asks of a realised font.
struct TEXTXFORM {
    SHORT ftHeight;
    SHORT ftWidth;
    SHORT ftEscapement;
    SHORT ftOrientation;
    SHORT ftWeight;
    BYTE ftItalic;
    BYTE ftUnderline;
    BYTE ftStrikeOut;
    BYTE ftOutPrecision;
    BYTE ftClipPrecision;
    WORD ftAccelerator;
    SHORT ftOverhang;
};
static_assert(sizeof(TEXTXFORM) == 19);

// ExtTextOut options
inline constexpr WORD ETO_GRAYED = 0x0001;
inline constexpr WORD ETO_OPAQUE = 0x0002;
inline constexpr WORD ETO_CLIPPED = 0x0004;

// ---------------------------------------------------------------------------------------------------------------
// Device-independent bitmaps

struct BITMAPFILEHEADER {
    WORD bfType; // "BM"
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // rows are stored bottom-up
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

// A header followed by its colour table (of as many entries as the bit count and biClrUsed give).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;

inline constexpr WORD DIB_RGB_COLORS = 0;
inline constexpr WORD DIB_PAL_COLORS = 1;

// ---------------------------------------------------------------------------------------------------------------
// Device modes

// The public part of a device mode in its Windows 95 form (dmSpecVersion 0x0400, 148 bytes); the 3.1 form
// (dmSpecVersion 0x030A) ends after dmTTOption at DEVMODE_31_SIZE bytes. A driver's private part follows.
struct DEVMODE {
    char dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    SHORT dmOrientation;
    SHORT dmPaperSize;
    SHORT dmPaperLength; // tenths of a millimetre
    SHORT dmPaperWidth;
    SHORT dmScale;
    SHORT dmCopies;
    SHORT dmDefaultSource;
    SHORT dmPrintQuality;
    SHORT dmColor;
    SHORT dmDuplex;
    SHORT dmYResolution;
    SHORT dmTTOption;
    SHORT dmCollate;
    char dmFormName[32];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
};
static_assert(sizeof(DEVMODE) == 148);
static_assert(offsetof(DEVMODE, dmCollate) == 68 && offsetof(DEVMODE, dmICMMethod) == 124);

inline constexpr WORD DEVMODE_31_SIZE = 68;
inline constexpr WORD DM_SPECVERSION_31 = 0x030A;
inline constexpr WORD DM_SPECVERSION_95 = 0x0400;

// dmFields
inline constexpr DWORD DM_ORIENTATION = 0x00000001;
inline constexpr DWORD DM_PAPERSIZE = 0x00000002;
inline constexpr DWORD DM_PAPERLENGTH = 0x00000004;
inline constexpr DWORD DM_PAPERWIDTH = 0x00000008;
inline constexpr DWORD DM_SCALE = 0x00000010;
inline constexpr DWORD DM_COPIES = 0x00000100;
inline constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
inline constexpr DWORD DM_PRINTQUALITY = 0x00000400;
inline constexpr DWORD DM_COLOR = 0x00000800;
inline constexpr DWORD DM_DUPLEX = 0x00001000;
inline constexpr DWORD DM_YRESOLUTION = 0x00002000;
inline constexpr DWORD DM_TTOPTION = 0x00004000;
inline constexpr DWORD DM_COLLATE = 0x00008000;
inline constexpr DWORD DM_FORMNAME = 0x00010000;
inline constexpr DWORD DM_ICMMETHOD = 0x00800000;
inline constexpr DWORD DM_ICMINTENT = 0x01000000;
inline constexpr DWORD DM_MEDIATYPE = 0x02000000;
inline constexpr DWORD DM_DITHERTYPE = 0x04000000;

inline constexpr SHORT DMORIENT_PORTRAIT = 1;
inline constexpr SHORT DMORIENT_LANDSCAPE = 2;
inline constexpr SHORT DMCOLOR_MONOCHROME = 1;
inline constexpr SHORT DMCOLOR_COLOR = 2;

// EXTDEVICEMODE mode bits
inline constexpr WORD DM_UPDATE = 1;
inline constexpr WORD DM_COPY = 2;
inline constexpr WORD DM_PROMPT = 4;
inline constexpr WORD DM_MODIFY = 8;

// DEVICECAPABILITIES indexes
inline constexpr WORD DC_FIELDS = 1;
inline constexpr WORD DC_PAPERS = 2;
inline constexpr WORD DC_PAPERSIZE = 3;
inline constexpr WORD DC_MINEXTENT = 4;
inline constexpr WORD DC_MAXEXTENT = 5;
inline constexpr WORD DC_BINS = 6;
inline constexpr WORD DC_DUPLEX = 7;
inline constexpr WORD DC_SIZE = 8;
inline constexpr WORD DC_EXTRA = 9;
inline constexpr WORD DC_VERSION = 10;
inline constexpr WORD DC_DRIVER = 11;
inline constexpr WORD DC_BINNAMES = 12;
inline constexpr WORD DC_ENUMRESOLUTIONS = 13;
inline constexpr WORD DC_FILEDEPENDENCIES = 14;
inline constexpr WORD DC_TRUETYPE = 15;
inline constexpr WORD DC_PAPERNAMES = 16;
inline constexpr WORD DC_ORIENTATION = 17;
inline constexpr WORD DC_COPIES = 18;

// ---------------------------------------------------------------------------------------------------------------
// Output styles and escapes

// OUTPUT styles
enum OutputStyle : SHORT {
    OS_ARC = 3,
    OS_SCANLINES = 4,
    OS_RECTANGLE = 6,
    OS_ELLIPSE = 7,
    OS_MARKER = 8,
    OS_POLYLINE = 18,
    OS_WINDPOLYGON = 20,
    OS_ALTPOLYGON = 22,
    OS_PIE = 23,
    OS_POLYMARKER = 24,
    OS_CHORD = 39,
    OS_CIRCLE = 55,
    OS_ROUNDRECT = 72,
    OS_BEGINNSCAN = 80,
    OS_ENDNSCAN = 81,
};

// Escape numbers (CONTROL)
enum Escape : SHORT {
    NEWFRAME = 1,
    ABORTDOC = 2,
    NEXTBAND = 3,
    SETCOLORTABLE = 4,
    GETCOLORTABLE = 5,
    FLUSHOUTPUT = 6,
    DRAFTMODE = 7,
    QUERYESCSUPPORT = 8,
    SETABORTPROC = 9,
    STARTDOC = 10,
    ENDDOC = 11,
    GETPHYSPAGESIZE = 12,
    GETPRINTINGOFFSET = 13,
    GETSCALINGFACTOR = 14,
    MFCOMMENT = 15,
    GETPENWIDTH = 16,
    SETCOPYCOUNT = 17,
    SELECTPAPERSOURCE = 18,
    PASSTHROUGH = 19,
    GETTECHNOLGY = 20,
    SETLINECAP = 21,
    SETLINEJOIN = 22,
    SETMITERLIMIT = 23,
    BANDINFO = 24,
    DRAWPATTERNRECT = 25,
    GETVECTORPENSIZE = 26,
    GETVECTORBRUSHSIZE = 27,
    ENABLEDUPLEX = 28,
    GETSETPAPERBINS = 29,
    GETSETPRINTORIENT = 30,
    ENUMPAPERBINS = 31,
    SETDIBSCALING = 32,
    EPSPRINTING = 33,
    ENUMPAPERMETRICS = 34,
    GETSETPAPERMETRICS = 35,
    POSTSCRIPT_DATA = 37,
    POSTSCRIPT_IGNORE = 38,
    GETDEVICEUNITS = 42,
    GETEXTENDEDTEXTMETRICS = 256,
    GETEXTENTTABLE = 257,
    GETPAIRKERNTABLE = 258,
    GETTRACKKERNTABLE = 259,
    EXTTEXTOUT = 512,
    GETFACENAME = 513,
    ENABLERELATIVEWIDTHS = 768,
    ENABLEPAIRKERNING = 769,
    SETKERNTRACK = 770,
    SETALLJUSTVALUES = 771,
    SETCHARSET = 772,
    STRETCHBLT = 2048,
    GETSETSCREENPARAMS = 3072,
    BEGIN_PATH = 4096,
    CLIP_TO_PATH = 4097,
    END_PATH = 4098,
};

// The results of print escapes that failed (SP_ERROR ...) are the print spooler's: platform/ports/spooler.h.

#pragma pack(pop)

} // namespace win
