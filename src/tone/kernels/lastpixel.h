// The last pixel of an odd colour run is dithered, not diffused: channels 3 and 0 share the matrix value V, channels
// 1 and 2 its mirror D - V, each pair by the pair rule.
#pragma once

#include "src/tone/kernels/run.h"

#include <array>

namespace tone::kernels {

enum class LastPixelNode {
    Halfway,  // the upper node when its lower neighbour weighs at most half; values below 32 dropped
    Jittered, // the upper node when the lower one's weight is at most the jitter byte; values kept
};

inline std::array<bool, 4> pairsOnBothEnds(const unsigned (&t)[4], unsigned v, unsigned d)
{
    const PairDots p30 = pairRule(t[3], t[0], v, d);
    const PairDots p12 = pairRule(t[1], t[2], d - v, d);
    return {p30.b, p12.a, p12.b, p30.a};
}

inline std::array<bool, 4> lastPixelByPairs(const Halftoner& h, const BYTE (&px)[4], unsigned v, LastPixelNode node)
{
    int amount[4];
    if (h.settings.pixelFormat == static_cast<INT>(PixelFormat::Inks)) {
        for (int k = 0; k < 4; ++k)
            amount[k] = px[k];
    } else {
        const unsigned s = node == LastPixelNode::Halfway ? 128 : (v & 0xFE);
        const BYTE* gi = h.gridIndex();
        const BYTE* g = gridNodeData(h, gridNode(gi, px[1], s), gridNode(gi, px[2], s), gridNode(gi, px[3], s));
        for (int k = 0; k < 4; ++k)
            amount[k] = node == LastPixelNode::Halfway && g[k] < 32 ? 0 : g[k];
    }
    const WORD* t = h.threshold();
    const unsigned thresholds[4] = {t[amount[0]], t[amount[1]], t[amount[2]], t[amount[3]]};
    return pairsOnBothEnds(thresholds, v, h.matrixCells - 1u);
}

} // namespace tone::kernels
