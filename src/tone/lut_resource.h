// The LUT resource as the halftone resource library stores it: a 76-byte header, the node positions, the node data
// (axis 1 slowest, channel bytes together), a grey table of one value per diagonal node and the grey-axis nodes.
// Multi-byte numbers are little-endian unless named big-endian.
#pragma once

#include "src/tone/tone.h"

namespace tone {

#pragma pack(push, 1)
struct LutResourceHeader {
    BYTE unused0[15];
    BYTE kind; // 128 four-input, 50 grey axis may come from the node table
    DWORD extraOffset;
    DWORD extraSize; // 0: none
    BYTE greyKind;   // 1 and 3 take the grey axis from the grey table; 2 reads as 1
    BYTE unused25[7];
    BYTE dominantReduction[3];
    BYTE unused35;
    std::int8_t hueShift[3];
    std::int8_t saturationBoost;
    BYTE unused40[2];
    std::int8_t secondaryReduction[3];
    BYTE unused45[3];
    BYTE densityBigEndian[10]; // density high x 100, density low x 100, three more values
    BYTE unused58[6];
    BYTE paramsBigEndian[8];
    BYTE nodes[3];
    BYTE channelsOrNodes4; // a four-input LUT's fourth node count, with the channel count in the next byte
};
#pragma pack(pop)
static_assert(sizeof(LutResourceHeader) == 76);

// The extra-data block every LUT of this package carries: it names the dot-size table of two-bit output.
#pragma pack(push, 1)
struct LutExtraData {
    DWORD count; // low 16 bits not 0
    WORD tag;    // 1
    WORD dotSizeTableId;
};
#pragma pack(pop)
static_assert(sizeof(LutExtraData) == 8);

inline constexpr WORD kDotSizeTag = 1;

} // namespace tone
