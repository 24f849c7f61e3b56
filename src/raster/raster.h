// pagekit's raster engine: what a printer driver draws a page with.
//
// A driver creates one RasterContext per device from a RasterSettings block; the context holds the colour, dither and
// tone tables built from the settings. For each page the driver sizes a band bitmap and a strip bitmap
// (AllocBandBuffers), lets the drawing exports paint every band, and pulls each band apart into page lines
// (GetNextBandStrip) that it turns into ink planes. Drawing covers block transfers with all 256 raster operations,
// pixels, scan lines, stretched bitmaps, DIBs and text, into bands of six pixel formats.
//
// Everything is exported by ordinal only; the declarations below give both sides the ordinal and the type.
#pragma once

#include "platform/gdi/ddi.h"
#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <cstddef>

namespace pagekit {

using win::BYTE;
using win::DWORD;
using win::LONG;
using win::SHORT;
using win::WORD;

// A band bitmap, a strip bitmap or a memory bitmap: the device-driver interface's physical bitmap header.
using BandBitmap = win::BITMAP;

// The pixel format of a bitmap: bits per pixel in the high byte, planes in the low byte. White is all ones.
enum class PixelFormat : WORD {
    Mono = 0x0101,    // one plane, 1 bit: 1 white
    Rgb1 = 0x0103,    // three 1-bit planes: red, green, blue
    Rgbk1 = 0x0104,   // four 1-bit planes: red, green, blue, and plane 3 set where the pixel is not black
    Grey8 = 0x0801,   // one 8-bit plane of grey levels
    Rgb8 = 0x0803,    // three 8-bit planes: red, green, blue
    Pixel32 = 0x2001, // one plane of 32-bit pixels: bytes 0-2 red, green, blue, byte 3 black of the four-ink mode
};

inline PixelFormat formatOf(const BandBitmap& bitmap)
{
    return PixelFormat(WORD(bitmap.bmBitsPixel << 8 | bitmap.bmPlanes));
}

struct RasterContext;

// One table set's colour corrections, three of them in the settings.
#pragma pack(push, 1)
struct InkTableRecord {
    SHORT brightnessOffset; // percent
    SHORT contrastOffset;   // percent
    WORD blackStart;        // percent
    WORD blackLinear;       // percent
    WORD blackMaximum;      // percent
    SHORT matrix[3][3];     // thousandths; row = output red, green, blue; column = input red, green, blue
};
static_assert(sizeof(InkTableRecord) == 28);
#pragma pack(pop)

// The colour-adjust callback of the driver, in its two forms (RasterSettings flag CallbackLongForm chooses).
using ColorAdjustLong = DWORD(void* owner, WORD mode, WORD tableNumber, DWORD color, DWORD kept);
using ColorAdjustShort = DWORD(void* owner, WORD colorful, DWORD color, DWORD kept);
union ColorAdjust {
    ColorAdjustLong* longForm;
    ColorAdjustShort* shortForm;
};

// Flags of RasterSettings::flags.
enum RasterFlag : WORD {
    ColorDevice = 0x01,           // colour device; add each set's brightness and contrast offsets
    ToneCompensation = 0x02,      // apply gamma and the dot-size compensation
    UseInkMatrix = 0x04,          // use each set's 3 x 3 matrix (otherwise the identity)
    DriverSkipsWhite = 0x08,      // the driver's own
    MatchingOff = 0x10,           // colour matching off
    CallbackLongForm = 0x20,      // the colour-adjust callback takes the long argument form
    SeparateTables = 0x40,        // each call names its table set (otherwise the default set serves all)
    DiffusionCompensation = 0x80, // halftone words with bit 15 get the error-diffusion tone compensation
};

// What the driver tells the engine when it creates a context: read only during CreateRasterContext.
struct RasterSettings {
    WORD inkChannels = 0; // a user dither matrix is used only when it is 2 or more
    WORD halftone = 0;    // high byte: method and options; low byte: matrix or kernel number
    WORD flags = 0;       // RasterFlag
    WORD stripPlanes = 0; // planes of the strip bitmap (low byte)
    WORD hatchScaleX = 0; // scale indexes 0, 1, 2 (factor 1, 2, 4) of hatched and pattern brushes
    WORD hatchScaleY = 0;
    WORD patternScaleX = 0; // scale indexes of dithered colour brushes and dither patterns
    WORD patternScaleY = 0;
    SHORT brightness = 0;      // percent
    SHORT contrast = 0;        // percent
    SHORT saturation = 0;      // percent
    SHORT levelOffset[3] = {}; // red, green, blue output offsets, percent
    WORD dotSizeFactor = 0;    // thousandths
    WORD dotSizeWeight = 0;    // percent
    WORD gamma = 0;            // thousandths; 1000 = none
    WORD minimumLevel = 0;     // thousandths of 255
    InkTableRecord tables[3] = {};
    WORD defaultSet = 1; // counted from 1
    ColorAdjust colorAdjust = {nullptr};
    // An 8 x 8 byte matrix for ordered dither, or a packed 8-bit DIB for a threshold array; pagekit releases a DIB.
    const void* halftoneData = nullptr;
};

// Halftone methods: the high nibble of the halftone word.
enum class HalftoneMethod : BYTE { OrderedDither = 0x2, Diffusion = 0x3, ThresholdArray = 0x4 };
constexpr BYTE methodOf(WORD halftone)
{
    return BYTE(halftone >> 12);
}

// Where GetNextBandStrip stands in a band; 16 bytes on the driver's stack.
#pragma pack(push, 1)
struct StripCursor {
    WORD reserved = 1;
    WORD bandLeft = 0; // page column of the band's left edge
    WORD bandTop = 0;  // page row of the band's top
    WORD line = 0;     // in: band line to search from; out: the line of the strip
    WORD first = 0;    // out: first element of the ink range
    WORD end = 0;      // out: end of the ink range
    WORD rotation = 0; // of the band against the page: 0, 90, 180, 270
    WORD flags = 0;    // StripFlag
};
static_assert(sizeof(StripCursor) == 16);
#pragma pack(pop)

enum StripFlag : WORD { Mirror = 0x1, SkipBlank = 0x2, InvertRange = 0x4 };

// The result of a drawing export that the graphics interface is to simulate instead.
inline constexpr SHORT Simulate = -1;

// Job states that SetJobState sets.
enum class JobState : WORD { TogglePause = 1, Abort = 2, OwnerWindow = 3 };

// ---------------------------------------------------------------------------------------------------------------
// Exports

// Library core, context and bands
inline constexpr win::Export<1, "", WORD(RasterContext**, void* owner, const RasterSettings*)> CreateRasterContext;
inline constexpr win::Export<2, "", WORD(RasterContext*)> DestroyRasterContext;
inline constexpr win::Export<3, "",
                             WORD(RasterContext*, BandBitmap* band, WORD width, WORD height, WORD rotation,
                                  BandBitmap* strip, SHORT* limit)>
    AllocBandBuffers;
inline constexpr win::Export<4, "", SHORT(BandBitmap*)> ClearBand;
inline constexpr win::Export<5, "", void(RasterContext*)> UnlockBandBuffers;
inline constexpr win::Export<6, "", WORD(RasterContext*, BandBitmap* band, BandBitmap* strip, StripCursor*)>
    GetNextBandStrip;
inline constexpr win::Export<7, "", void(BandBitmap* strip, WORD first, WORD end)> InvertPlaneBytes;
inline constexpr win::Export<8, "", void(BandBitmap* strip, WORD first, WORD end)> InvertThreePlanes;
inline constexpr win::Export<9, "", void(BandBitmap* strip, WORD first, WORD end)> RgbPlanesToCmyk;
inline constexpr win::Export<10, "", DWORD(RasterContext*, BandBitmap*, DWORD color, DWORD* physical)> RasterColorInfo;
inline constexpr win::Export<11, "", SHORT(RasterContext*, BandBitmap*, const SHORT* index, BYTE* rgb)> ColorIndexToRgb;
inline constexpr win::Export<80, "", WORD(RasterContext*)> PumpMessages;
inline constexpr win::Export<81, "", DWORD(RasterContext*, WORD code, DWORD value, DWORD reserved)> SetJobState;
inline constexpr win::Export<87, "", WORD(RasterContext*, win::HWND dialog)> PumpMessagesFor;

// Objects
// The brush origin is x in the low word, y in the high word.
inline constexpr win::Export<
    12, "", DWORD(RasterContext*, const BandBitmap*, SHORT style, const void* logical, void* physical, DWORD origin)>
    RealizePenBrush;
using EnumObjProc = SHORT(const void* logical, void* clientData);
inline constexpr win::Export<13, "",
                             SHORT(RasterContext*, const BandBitmap*, SHORT style, EnumObjProc*, void* clientData)>
    RasterEnumObj;

// Drawing
inline constexpr win::Export<20, "",
                             WORD(RasterContext*, BandBitmap* dest, SHORT x, SHORT y, const BandBitmap* source,
                                  SHORT sx, SHORT sy, SHORT width, SHORT height, DWORD rop, const win::PBRUSH* brush,
                                  const win::DRAWMODE* mode)>
    RasterBitBlt;
inline constexpr win::Export<22, "",
                             SHORT(RasterContext*, BandBitmap*, SHORT style, SHORT count, win::POINT* points,
                                   const win::PPEN* pen, const win::PBRUSH* brush, win::DRAWMODE* mode,
                                   const win::RECT* clip)>
    RasterOutput;
inline constexpr win::Export<
    23, "", DWORD(RasterContext*, BandBitmap*, SHORT x, SHORT y, DWORD color, const win::DRAWMODE* mode)>
    RasterPixel;
inline constexpr win::Export<25, "",
                             SHORT(RasterContext*, BandBitmap* dest, SHORT x, SHORT y, SHORT width, SHORT height,
                                   const BandBitmap* source, SHORT sx, SHORT sy, SHORT swidth, SHORT sheight, DWORD rop,
                                   const win::PBRUSH* brush, const win::DRAWMODE* mode, const win::RECT* clip)>
    RasterStretchBlt;
inline constexpr win::Export<88, "", WORD(RasterContext*, WORD on)> SetColorMatching;

// Text of a raster font: count > 0 draws, count < 0 measures -count characters, 0 only fills the opaque rectangle.
// The result is MAKELONG(extent, height), or 0x80000000.
inline constexpr win::Export<27, "",
                             DWORD(RasterContext*, BandBitmap*, SHORT x, SHORT y, const win::RECT* clip,
                                   const BYTE* string, SHORT count, const win::FONTINFO* font, win::DRAWMODE* mode,
                                   const win::TEXTXFORM* xform, const SHORT* widths, const win::RECT* opaque,
                                   WORD options)>
    RasterExtTextOut;

// DIBs: 1, 4, 8 or 24 bits per pixel, BI_RGB, BI_RLE8 or BI_RLE4. `bits` starts at the first scan given.
inline constexpr win::Export<21, "",
                             SHORT(RasterContext*, BandBitmap*, WORD get, WORD firstScan, WORD scanCount, BYTE* bits,
                                   win::BITMAPINFO* info, const win::DRAWMODE* mode, const void* colorInfo)>
    RasterDeviceBitmapBits;
inline constexpr win::Export<24, "",
                             SHORT(RasterContext*, BandBitmap*, SHORT x, SHORT y, WORD firstScan, WORD scanCount,
                                   const win::RECT* clip, const win::DRAWMODE* mode, const BYTE* bits,
                                   const win::BITMAPINFO* info, const void* colorInfo)>
    RasterSetDIBitsToDevice;
inline constexpr win::Export<26, "",
                             SHORT(RasterContext*, BandBitmap*, WORD get, SHORT x, SHORT y, SHORT width, SHORT height,
                                   SHORT sx, SHORT sy, SHORT swidth, SHORT sheight, const BYTE* bits,
                                   const win::BITMAPINFO* info, const void* colorInfo, DWORD rop,
                                   const win::PBRUSH* brush, const win::DRAWMODE* mode, const win::RECT* clip)>
    RasterStretchDIBits;

} // namespace pagekit
