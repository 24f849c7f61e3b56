// tonemod: the colour and halftone module.
//
// The printer driver loads it once per page and calls it by export name. A ColorMatcher turns the page's RGB into ink
// amounts through a three-dimensional LUT of the printer's inks; a Halftoner turns ink amounts into one- or two-bit
// dots per ink plane, line by line. Both are built from resources of the halftone resource library, fed to them one by
// one: each call names the id of the resource it wants next, -1 when the object is complete. A ColorAdjuster applies
// the user's colour adjustments on their own, for previews.
//
// Every export returns a status (0 success) and hands out objects as pointers; every object is one block of the
// module's allocator that holds its own address for freeing.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <cstddef>

namespace tone {

using win::BYTE;
using win::DWORD;
using win::INT;
using win::LONG;
using win::SHORT;
using win::WORD;

// Status codes of every export.
enum Status : WORD {
    TM_OK = 0,
    TM_ERR_ALLOC = 257,       // a block could not be allocated
    TM_ERR_LOCK = 258,        // a block could not be locked, or an object is not locked
    TM_ERR_UNLOCK = 259,      // unlocking failed, or the object was not locked
    TM_ERR_FREE = 260,        // freeing failed
    TM_ERR_UNSUPPORTED = 512, // HALFTONE: no kernel for the method and output depth
    TM_ERR_PARAM = 513,       // a settings value out of range, a null settings record, a LUT without node data
    TM_ERR_RESOURCE = 514,    // a bad secondary input: null LutBlock, grid not of 32 nodes, mode or gamma out of range
    TM_ERR_TYPE = 515,        // an unknown type code, or HALFTONENEW's reserved argument not 0
    TM_ERR_LAYOUT = 517,      // PREENHANCE: unknown pixel layout
    TM_ERR_RANGE = 518,       // a pixel range too wide, a level out of range, a sharpening mode outside 0..3
    TM_ERR_RESERVED = 522,    // a reserved argument not 0
    TM_ERR_RESERVED2 = 523,   // a second reserved argument not 0 (one-ink halftone kernels)
    TM_ERR_MISSING = 768,     // a resource or table row is missing, no id, a step past the last
};

// The memory statuses 257-260 share bits 8-11 = 1; the driver reports them as out of memory.
constexpr bool isMemoryStatus(WORD status)
{
    return ((status >> 8) & 0xF) == 1;
}

// The id a resource step returns when the object needs nothing more.
inline constexpr SHORT kNoMoreResources = -1;

// Tags of the optional parameter list a caller may attach to ColorSettings.
enum class Tag : DWORD {
    Gamma = 1,        // u32 gamma x 100, 100..300 (0: the default 150)
    Curves = 256,     // three 256-byte curves, red, green, blue
    InkWeights = 512, // the ink weight request
};

struct TaggedEntry {
    DWORD tag = 0;
    const void* data = nullptr;
};

// Caller memory, read only. A count of 0 or less holds nothing.
struct TaggedList {
    LONG count = 0;
    const TaggedEntry* entries = nullptr;
};

// The user's colour adjustments and the printing conditions; copied whole into the matcher.
struct ColorSettings {
    INT adjustKind = 0; // must be 0
    INT brightness = 0; // -50..50
    INT contrast = 0;
    INT saturation = 0;
    INT density[3]{};        // per input channel of the LUT, -50..50
    INT tableKey = 0;        // compared with column 8 of the index table
    INT mediaCode = 0;       // compared with the medium code of the index table
    INT blackSelect = 0;     // 1: black mode 4, grey axis kept; 4: black mode 0
    INT blackGeneration = 0; // 2: black generation strengthened; also the black mode otherwise
    INT greyBalance = 0;     // 50: the grey axis of the LUT is replaced
    BYTE unused[8]{};
    const TaggedList* tags = nullptr;
};

// Pixel layouts of HalftoneSettings::pixelFormat.
enum class PixelFormat : INT {
    OneInk = 0,
    Rgb = 1,
    Bgr = 2,
    Xrgb = 3,
    Inks = 4, // four bytes: the ink amounts of channels 0..3
    Format5 = 5,
    Format6 = 6,
    Rgbx = 7,
};

// How one halftoner works; 24 bytes as the driver fills them.
#pragma pack(push, 1)
struct HalftoneSettings {
    INT method = 0;      // 0 two-level, 1 diffusion, 2 diffusion set up as a matrix method, 3 ordered dither
    INT subMethod = 0;   // method 3 colour: 0 or 2 diffusion on one channel, other values dither
    INT pixelFormat = 0; // PixelFormat
    INT colorMode = 0;   // 0 one ink; 1, 2, 3 colour ink sets
    INT xResolution = 0; // dots per inch
    INT yResolution = 0;
    INT outputBits = 1;       // 2: dot sizes; otherwise one bit
    INT horizontalRepeat = 0; // -1 two source pixels per output pixel, 0 one, 1 each source pixel twice, 2+ replication
    INT unused16 = 0;
    WORD maxPixels = 0; // start + count of any HALFTONE call stays within this
    DWORD unused20 = 0;
};
#pragma pack(pop)
static_assert(sizeof(HalftoneSettings) == 24);

inline constexpr int kMaxLutNodes = 36;

// The prepared LUT of a matcher, lent to the halftoner (which copies it whole) and read by the translation exports.
// Node data and extra data are the matcher's; a copy borrows them.
struct LutBlock {
    WORD reserved = 0;
    WORD greyKind = 0;     // 1 or 3: the grey axis comes from the resource's grey table
    WORD channels = 0;     // output bytes per node
    WORD keepGreyAxis = 0; // 1: the grey-axis replacement is skipped
    WORD params1[4]{};
    WORD densityHigh = 0; // density x 100 of a solid dot: 250, 350 or 500
    WORD densityLow = 0;  // density x 100 of the lightest tone
    WORD params2[3]{};
    WORD nodes[3]{}; // node count per input axis
    WORD nodes4 = 1; // nodes of the fourth axis of a four-input LUT
    BYTE positions1[kMaxLutNodes]{};
    BYTE positions2[kMaxLutNodes]{};
    BYTE positions3[kMaxLutNodes]{}; // also the fourth axis of a four-input LUT
    BYTE unused142[kMaxLutNodes]{};
    BYTE greyTable[256]{};    // the last output channel for grey input i
    BYTE* nodeData = nullptr; // n1 x n2 x n3 (x n4) x channels, axis 1 slowest, channel bytes together
    BYTE* nodeBlock = nullptr;
    WORD lutId = 0;
    SHORT firstHalftoneId = 0; // id of the first halftone resource
    BYTE* extraData = nullptr; // copy of the LUT resource's extra data, or null
    BYTE* extraBlock = nullptr;
    LutBlock* self = nullptr;
};

struct ColorMatcher;
struct ColorAdjuster;
struct Halftoner;

// clang-format off
inline constexpr win::Export<1, "CMNEW", WORD(const ColorSettings*, const HalftoneSettings*, LONG, SHORT* nextId, ColorMatcher** out)> CMNEW;
inline constexpr win::Export<2, "CMSETRESOURCE", WORD(ColorMatcher*, const BYTE* resource, SHORT* nextId)> CMSETRESOURCE;
inline constexpr win::Export<3, "CMGETLUT", LutBlock*(ColorMatcher*)> CMGETLUT;
inline constexpr win::Export<4, "CMDELETE", WORD(ColorMatcher*)> CMDELETE;
inline constexpr win::Export<5, "CMUNLOCK", WORD(ColorMatcher*)> CMUNLOCK;
inline constexpr win::Export<6, "CMLOCK", WORD(ColorMatcher*)> CMLOCK;
inline constexpr win::Export<7, "CMWORKSIZE", DWORD(ColorMatcher*)> CMWORKSIZE;
inline constexpr win::Export<8, "CMTRANSLATECOLORS", WORD(ColorMatcher*, WORD count, const BYTE* source, BYTE* destination, const void*, const void*)> CMTRANSLATECOLORS;
inline constexpr win::Export<9, "CMTRANSLATECOLOR", WORD(const LutBlock*, INT red, INT green, INT blue, BYTE* destination)> CMTRANSLATECOLOR;
inline constexpr win::Export<10, "CMTRANSLATECOLOR4D", WORD(const LutBlock*, INT a, INT b, INT c, INT d, BYTE* destination)> CMTRANSLATECOLOR4D;
inline constexpr win::Export<11, "PREVIEWNEW", INT(const ColorSettings*, const INT* mode, INT layout, ColorAdjuster** out)> PREVIEWNEW;
inline constexpr win::Export<12, "PREVIEWTRANSLATECOLOR", INT(INT red, INT green, INT blue, WORD* outRed, WORD* outGreen, WORD* outBlue, ColorAdjuster*)> PREVIEWTRANSLATECOLOR;
inline constexpr win::Export<13, "PREVIEWTRANSLATECOLORS", INT(ColorAdjuster*, WORD count, const BYTE* source, BYTE* destination, LONG, LONG)> PREVIEWTRANSLATECOLORS;
inline constexpr win::Export<14, "PREVIEWDELETE", INT(ColorAdjuster*)> PREVIEWDELETE;
inline constexpr win::Export<15, "PREENHANCE", INT(WORD count, const BYTE* source, BYTE* destination, INT reserved, INT layout, const INT* mode)> PREENHANCE;
inline constexpr win::Export<16, "HALFTONENEW", WORD(const HalftoneSettings*, const LutBlock*, LONG reserved, SHORT* nextId, Halftoner** out)> HALFTONENEW;
inline constexpr win::Export<17, "HALFTONESETRESOURCE", WORD(Halftoner*, const BYTE* resource, SHORT* nextId)> HALFTONESETRESOURCE;
inline constexpr win::Export<18, "HALFTONEDELETE", WORD(Halftoner*)> HALFTONEDELETE;
inline constexpr win::Export<19, "HALFTONELOCK", WORD(Halftoner*)> HALFTONELOCK;
inline constexpr win::Export<20, "HALFTONEUNLOCK", WORD(Halftoner*)> HALFTONEUNLOCK;
inline constexpr win::Export<21, "HALFTONEWORKSIZE", DWORD(Halftoner*)> HALFTONEWORKSIZE;
inline constexpr win::Export<22, "HALFTONE", WORD(Halftoner*, const BYTE* source, BYTE* destination, LONG planeStride, INT firstPixel, WORD count, WORD start, INT unused, WORD line, INT reserved, LONG reserved2)> HALFTONE;
// clang-format on

} // namespace tone
