// The raster context: everything the engine keeps for one device, and the library's shared state.
#pragma once

#include "src/common/suballoc.h"
#include "src/raster/raster.h"

#include <array>

namespace pagekit {

// The library's state, one for every task that uses pagekit.
struct Library {
    common::SubAllocator heap{common::SubAllocator::Owner::Library};
    WORD windowsVersion = 0x030A; // major in the high byte; 0x035F and above takes the Windows 95 paths
    win::HINSTANCE instance = 0;
    win::HINSTANCE resources = 0; // resbank, the library of texts and pictures, 32 or more when loaded
};
Library& library();

// The library's start and end: false refuses the load.
bool startLibrary(win::HINSTANCE instance);
void endLibrary();

// Whether the caller's stack still has the 2,000 bytes that opening a property sheet takes.
bool hasStackRoom();

// Whether the Windows 95 paths of the engine are taken.
inline bool windows95()
{
    return library().windowsVersion >= 0x035F;
}

// One table set: black generation, output curve and the 3 x 3 matrix in tone space.
struct ColorTableSet {
    std::array<BYTE, 256> black{};
    std::array<BYTE, 256> output{};
    // red-from-R, red-from-G, red-from-B, green-from-R, ... blue-from-B: tone values by 8-bit level
    std::array<std::array<SHORT, 256>, 9> matrix{};
};

// An error-diffusion line routine: one strip line of the line bitmap into the 1-bit planes of the strip.
struct DiffusionLine;
using DiffusionKernel = void (*)(const DiffusionLine&);

struct RasterContext {
    void* owner = nullptr; // the driver's PDEVICE, first argument of the colour-adjust callback
    win::HWND ownerWindow = 0;
    WORD colorDevice = 0;
    WORD separateTables = 0;
    WORD halftone = 0;
    WORD paused = 0;
    WORD aborted = 0;
    WORD xorPairCounter = 0;
    WORD xorPairMark = 0;
    WORD hatchScale = 0;   // scale index of hatched and pattern brushes
    WORD patternScale = 0; // scale index of dithered brushes and the dither patterns

    // Bands
    BYTE* bandBuffer = nullptr;
    std::size_t bandBufferBytes = 0;
    WORD bandSize = 0; // lines (or columns) per band
    WORD stripPlanes = 0;
    BYTE* stripBuffer = nullptr;
    std::size_t stripBufferBytes = 0;
    BandBitmap lineBitmap{}; // one page line before halftoning
    DiffusionKernel evenKernel = nullptr;
    DiffusionKernel oddKernel = nullptr;
    SHORT* errorBuffer = nullptr;
    WORD errorRowLength = 0; // bytes per error row

    // Halftoning
    std::array<WORD, 256> thresholdNoise{};
    std::array<std::array<SHORT, 256>, 7> splitTables{};
    WORD thresholdWidth = 0;
    WORD thresholdHeight = 0;
    BYTE* thresholdArray = nullptr;
    std::array<std::array<BYTE, 8>, 64> ditherPatterns{};

    // Colour
    WORD matchingState = 1;
    WORD matchingOff = 0;
    WORD callbackLongForm = 0;
    ColorAdjust colorAdjust{nullptr};
    WORD defaultSet = 0;
    WORD savedMatchingOff = 0;
    ColorAdjust savedColorAdjust{nullptr};
    std::array<ColorTableSet, 3> tableSets{};
    std::array<BYTE, 2287> toneTable{};
};

// Table building of CreateRasterContext.
bool buildHalftoneTables(RasterContext& context, const RasterSettings& settings);
void buildColorTables(RasterContext& context, const RasterSettings& settings);
void setDitherPatterns(RasterContext& context, const BYTE* matrix);
void freeAuxTables(RasterContext& context);

} // namespace pagekit
