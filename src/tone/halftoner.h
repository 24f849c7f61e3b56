// The halftoner: created per ink set and page from HalftoneSettings and the matcher's LutBlock, then fed its
// resources (an id list, a grid, a dither matrix and, for two-bit output, a dot-size table). From them it builds the
// private tables that HALFTONE's line kernels read: a colour grid resampled to 32 levels per axis (or a black table
// for one ink), error rows, the matrix and per-level threshold and tone tables.
#pragma once

#include "src/tone/tone.h"

#include <array>

namespace tone {

struct WorkBuffer {
    DWORD size = 0;        // bytes of the block this buffer owns; 0 when it points into another's block
    BYTE* data = nullptr;  // where the table lies; cleared while unlocked
    BYTE* block = nullptr; // the allocation this buffer owns
};

// What each work buffer holds; the index is fixed.
enum class Buffer : int {
    Grid = 0, // colour: the resampled grid, 32^3 (or 2^3) nodes of 4 bytes; one ink: the black table
    ErrorRow1 = 1,
    ErrorRow2 = 2,
    ErrorRow3 = 3,
    ErrorRow4 = 4,
    Matrix = 5,             // dither matrix, u16 ranks
    Threshold = 6,          // level-to-threshold table T, inside the matrix's block
    DensityCurve = 7,       // M: what a placed dot takes off, per level
    DiffusionThreshold = 8, // E, inside the density curve's block
    GridIndex = 9,          // per level: (lower grid node, its weight in 255ths), inside the same block
    DotSizes = 10,          // per level: small, medium, large dot amounts
    Replication = 11,
};

inline constexpr int kWorkBuffers = 20;
inline constexpr int kMaxResourceIds = 16; // 15 ids and the terminator
inline constexpr int kErrorMargin = 30;    // spare entries on each side of an error row
inline constexpr int kGridNodes = 32;

// What two-bit diffusion reads of one ink level, together, so that a pixel's channel costs one table row.
struct DotLevel {
    WORD large;            // T(large): a matrix value below it gives a large dot
    WORD mediumOrLarge;    // T(medium) + T(large)
    SHORT total;           // small + medium + large amounts: what the level's dots put down
    SHORT threshold;       // E of the level
    BYTE hasSmall;         // 1 when the level has a small-dot amount
    BYTE footprints[2][2]; // the footprint shape: [one ink 0, colour 1][dot placed 0, no dot 1]
    BYTE unused[3];
};
static_assert(sizeof(DotLevel) == 16);

// What one-bit diffusion reads of one level, together: its thresholds, its two footprints and, where both are near,
// their weights for offsets -2..+2 and the carry, first with a dot, then without.
struct BitLevel {
    SHORT threshold; // E of the level
    SHORT density;   // M: what a dot takes off
    BYTE bothNear;   // 1 when both footprints lie within two pixels
    BYTE placed;     // the footprint shape with a dot
    BYTE none;       // and without
    BYTE unused;
    SHORT weights[12];
};
static_assert(sizeof(BitLevel) == 32);

// Which matrix of the id list serves which resolution.
enum class ResourceSlot : int { Grid = 0, MatrixSquare = 1, MatrixWide = 2, Matrix1440x720 = 3, MatrixTall = 4 };

struct Halftoner {
    HalftoneSettings settings;
    SHORT resourceIds[kMaxResourceIds];
    LutBlock lut; // a copy; for colour its grid size, positions and node data become the halftoner's own grid
    WorkBuffer buffers[kWorkBuffers];
    SHORT errorRowCount;
    WORD lastLine; // line and end pixel of the previous HALFTONE call
    WORD lastEnd;
    SHORT resourceStep;
    Halftoner* selfBlock;
    SHORT matrixWidth;
    SHORT matrixHeight;
    WORD matrixCells;
    SHORT diffusionLevels[4]; // L0 > L1 > L2 > L3
    // Per level (T(large), T(medium) + T(large), T(small) + T(medium) + T(large)): together, as one dot code reads
    // all three.
    std::array<WORD, 3> dotThresholds[256];
    std::array<WORD, 2> dotAmountPairs[256]; // (small, small + medium + large)
    SHORT repeatFactor;
    // The diffusion footprint of each case, chosen once when the tables are complete. One bit: [dot][L3 lowered
    // by one][level]; two bits: [no dot][one ink 0, colour 1][level].
    BYTE footprints[2][2][256];
    DotLevel dotLevels[256];    // two bits: the dot-size tables and footprints by level
    BitLevel bitLevels[2][256]; // one bit: [L3 lowered by one][level]
    // The grid index in the form the colour kernels add to: per level, (lower node << 8) + 256 - its weight, so that
    // adding a jitter byte carries into the upper node exactly when the weight is at most the byte.
    WORD gridSteps[256];

    BYTE* buffer(Buffer b) const { return buffers[static_cast<int>(b)].data; }
    const BYTE* grid() const { return buffer(Buffer::Grid); }
    const SHORT* blackTable() const { return reinterpret_cast<const SHORT*>(buffer(Buffer::Grid)); }
    // Error row k (1..4), at pixel position 0; the margins lie on either side.
    SHORT* errorRow(int k) const { return reinterpret_cast<SHORT*>(buffers[k].data) + kErrorMargin; }
    const WORD* matrix() const { return reinterpret_cast<const WORD*>(buffer(Buffer::Matrix)); }
    const WORD* threshold() const { return reinterpret_cast<const WORD*>(buffer(Buffer::Threshold)); }
    const SHORT* densityCurve() const { return reinterpret_cast<const SHORT*>(buffer(Buffer::DensityCurve)); }
    const SHORT* diffusionThreshold() const
    {
        return reinterpret_cast<const SHORT*>(buffer(Buffer::DiffusionThreshold));
    }
    const BYTE* gridIndex() const { return buffer(Buffer::GridIndex); }
    const BYTE* dotSizes() const { return buffer(Buffer::DotSizes); }
    bool oneInk() const { return settings.colorMode == 0; }
    bool matrixMethod() const { return settings.method != 1; }
};

// The density curve M: what a placed one-bit dot takes off the error at level i, for the solid and light density
// values (x 100) of the LUT. So a level v yields a dot at a fraction v / M(v) of the pixels; the generator of the
// resource tables inverts exactly this.
constexpr int densityCurveAt(int i, int high, int low)
{
    return (((high - low) * (255 - i) * (255 - i) + 1) / 255 + 255 * low) / 100;
}

// Bytes per input pixel of a pixel format.
int bytesPerPixel(INT pixelFormat);

} // namespace tone
