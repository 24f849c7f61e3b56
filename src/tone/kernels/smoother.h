// Grid nodes for the colour kernels: a pixel's node is picked by dithering between neighbouring nodes, and smoothed
// with the previous pixel's when the two lie in neighbouring cells.
#pragma once

#include "src/tone/kernels/run.h"

namespace tone::kernels {

struct NodeSmoother {
    int index[3] = {-2, -2, -2}; // out of reach: a call's first pixel is never smoothed
    int value[4] = {100, 100, 100, 100};
    // Smooths the channels in the mask; the rounding bit is added to every sum.
    void apply(const int (&idx)[3], int (&v)[4], int round, unsigned mask)
    {
        // Neighbouring cells come and go at random in a photograph: the test selects by a mask, not a branch.
        bool near = true;
        for (int k = 0; k < 3; ++k)
            near &= static_cast<unsigned>(idx[k] - index[k] + 1) <= 2;
        const int smoothed = -static_cast<int>(near);
        for (int k = 0; k < 4; ++k)
            if (mask & (1u << k))
                v[k] += (((value[k] + v[k] + round) >> 1) - v[k]) & smoothed;
        for (int k = 0; k < 3; ++k)
            index[k] = idx[k];
        for (int k = 0; k < 4; ++k)
            value[k] = v[k];
    }
};

inline void readNode(const Tables& t, const BYTE (&px)[4], unsigned s, int (&idx)[3], int (&v)[4])
{
    for (int k = 0; k < 3; ++k)
        idx[k] = gridNode(t.gridIndex, px[k + 1], s);
    const BYTE* node = t.node(idx[0], idx[1], idx[2]);
    for (int k = 0; k < 4; ++k)
        v[k] = node[k];
}

inline bool isWhite(const BYTE (&px)[4])
{
    return px[1] + px[2] + px[3] == 765;
}

} // namespace tone::kernels
