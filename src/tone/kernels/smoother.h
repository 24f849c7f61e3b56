// Grid nodes for the colour kernels: a pixel's node is picked by dithering between neighbouring nodes, and smoothed
// with the previous pixel's when the two lie in neighbouring cells. A node's four ink values travel packed in one
// 32-bit word, channel k in byte k, so that smoothing treats all four at once.
#pragma once

#include "src/tone/kernels/run.h"

#include <cstdint>
#include <cstring>

namespace tone::kernels {

// Channel k of a packed node.
constexpr unsigned inkOf(std::uint32_t node, int k)
{
    return (node >> (8 * k)) & 0xFF;
}

// The channels that smoothing touches, as byte masks of a packed node.
inline constexpr std::uint32_t kAllInks = 0xFFFFFFFF;
inline constexpr std::uint32_t kAllButChannel2 = 0xFF00FFFF;

struct NodeSmoother {
    // The previous node's indices, one a byte; out of reach at first: a call's first pixel is never smoothed, so no
    // value is needed.
    std::uint32_t index = 0x7F7F7F;
    std::uint32_t value = 0;

    // The node smoothed in the channels of the mask: each becomes (previous + current + roundUp) / 2, rounded down.
    // roundUp is 0 or 1.
    std::uint32_t apply(const int (&idx)[3], std::uint32_t node, unsigned roundUp, std::uint32_t channels)
    {
        // Neighbouring cells come and go at random in a photograph: the test selects by a mask, not a branch. Each
        // byte of `apart` is 0x80 + 1 + (index - previous), which never borrows, turned into 0, 1 or 2 for neighbours
        // and into 3 or more otherwise; a byte of 3 or more shows in bit 7 of itself or of itself plus 0x7D (a carry
        // out of a byte only comes from one that already shows).
        const auto key = static_cast<std::uint32_t>(idx[0] | idx[1] << 8 | idx[2] << 16);
        const std::uint32_t apart = (((key | 0x80808080) - index) + 0x01010101) ^ 0x80808080;
        const bool near = ((apart | (apart + 0x7D7D7D7D)) & 0x00808080) == 0;
        // Bytewise (a + b + r) >> 1 without carries between bytes: a & b, plus half of a ^ b, plus its low bit when
        // rounding up.
        const std::uint32_t differ = value ^ node;
        const std::uint32_t mean = (value & node) + ((differ >> 1) & 0x7F7F7F7F) + (differ & (0x01010101 * roundUp));
        const std::uint32_t smoothed = node ^ ((mean ^ node) & channels & (0u - static_cast<std::uint32_t>(near)));
        index = key;
        value = smoothed;
        return smoothed;
    }
};

// The node of a pixel's R, G and B (bytes 1..3) for the jitter byte s, packed.
inline std::uint32_t readNode(const Tables& t, const BYTE (&px)[4], unsigned s, int (&idx)[3])
{
    for (int k = 0; k < 3; ++k)
        idx[k] = (t.gridSteps[px[k + 1]] + s) >> 8;
    std::uint32_t node;
    std::memcpy(&node, t.node(idx[0], idx[1], idx[2]), sizeof node);
    return node;
}

// R, G and B all 255.
inline bool isWhite(const BYTE (&px)[4])
{
    std::uint32_t word;
    std::memcpy(&word, px, sizeof word);
    return (word >> 8) == 0xFFFFFF;
}

} // namespace tone::kernels
