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
    int index[3] = {-2, -2, -2}; // out of reach: a call's first pixel is never smoothed, so no value is needed
    std::uint32_t value = 0;

    // The node smoothed in the channels of the mask: each becomes (previous + current + roundUp) / 2, rounded down.
    // roundUp is 0 or 1.
    std::uint32_t apply(const int (&idx)[3], std::uint32_t node, unsigned roundUp, std::uint32_t channels)
    {
        // Neighbouring cells come and go at random in a photograph: the test selects by a mask, not a branch.
        bool near = true;
        for (int k = 0; k < 3; ++k)
            near &= static_cast<unsigned>(idx[k] - index[k] + 1) <= 2;
        // Bytewise (a + b + r) >> 1 without carries between bytes: a & b, plus half of a ^ b, plus its low bit when
        // rounding up.
        const std::uint32_t differ = value ^ node;
        const std::uint32_t mean = (value & node) + ((differ >> 1) & 0x7F7F7F7F) + (differ & (0x01010101 * roundUp));
        const std::uint32_t smoothed = node ^ ((mean ^ node) & channels & (0u - static_cast<std::uint32_t>(near)));
        for (int k = 0; k < 3; ++k)
            index[k] = idx[k];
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

inline bool isWhite(const BYTE (&px)[4])
{
    return px[1] + px[2] + px[3] == 765;
}

} // namespace tone::kernels
