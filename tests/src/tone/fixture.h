// Small halftoners made from hand-written resources, for kernel tests.
#pragma once

#include "src/tone/entries.h"
#include "src/tone/halftoner.h"
#include "src/tone/lut_resource.h"

#include <cstring>
#include <random>
#include <vector>

namespace tone::testing {

// Packs values as 16-bit words, low byte first. The shift keeps the sign, so -1 becomes FF FF, the
// end mark of an id list.
inline std::vector<BYTE> words(std::initializer_list<int> values)
{
    std::vector<BYTE> out;
    for (int v : values)
        out.push_back(static_cast<BYTE>(v)), out.push_back(static_cast<BYTE>(v >> 8));
    return out;
}

// A matrix resource holding a shuffled permutation of its ranks.
inline std::vector<BYTE> shuffledMatrix(int width, int height, unsigned seed)
{
    std::vector<int> ranks(width * height);
    for (int i = 0; i < width * height; ++i)
        ranks[i] = i;
    std::shuffle(ranks.begin(), ranks.end(), std::mt19937(seed));
    // The resource starts with width, height and two zero bytes; the ranks follow row by row, low
    // byte first.
    std::vector<BYTE> out = {static_cast<BYTE>(width), static_cast<BYTE>(height), 0, 0};
    for (int r : ranks)
        out.push_back(static_cast<BYTE>(r)), out.push_back(static_cast<BYTE>(r >> 8));
    return out;
}

// Dot sizes rising from small dots to large ones.
inline std::vector<BYTE> rampDotSizes()
{
    // Three bytes a level: small, medium, large, with a sum of at most 255. Smaller sizes share
    // what the larger ones leave: level 200 gives large 90, medium 57 and small 54.
    std::vector<BYTE> out(768);
    for (int l = 0; l < 256; ++l) {
        const int large = l > 170 ? (l - 170) * 3 : 0;
        const int medium = l > 85 ? std::min(l - 85, 255 - large) / 2 : 0;
        const int small = std::max(1, std::min(l, 255 - large - medium) / 2);
        // The ends are set by hand: level 0 holds three zeros, although small is otherwise at
        // least 1, and level 255 gives everything to the large dot.
        out[3 * l] = static_cast<BYTE>(l == 0 ? 0 : l == 255 ? 0 : small);
        out[3 * l + 1] = static_cast<BYTE>(l == 255 ? 0 : medium);
        out[3 * l + 2] = static_cast<BYTE>(l == 255 ? 255 : std::min(large, 255 - small - medium));
    }
    return out;
}

// The constructor takes the halftoner through its resource steps, and the struct keeps the memory
// behind the LUT and the resources. A refused step ends the loading and leaves its code in status.
struct SmallHalftoner {
    LutBlock lut;
    std::vector<BYTE> extra;
    std::vector<BYTE> matrix;
    std::vector<BYTE> dots = rampDotSizes();
    std::vector<BYTE> gridNodes;
    Halftoner* h = nullptr;
    WORD status = TM_OK;

    // One ink, grey level i printing 255 - i; or colour through a LUT whose nodes are the given 2x2x2 or 3x3x3 grid.
    SmallHalftoner(const HalftoneSettings& s, int matrixWidth = 16, int matrixHeight = 16, unsigned seed = 3)
        : matrix(shuffledMatrix(matrixWidth, matrixHeight, seed))
    {
        lut.channels = 4;
        lut.densityHigh = 250;
        lut.densityLow = 100;
        lut.nodes[0] = lut.nodes[1] = lut.nodes[2] = 3;
        for (BYTE* p : {lut.positions1, lut.positions2, lut.positions3})
            p[0] = 0, p[1] = 128, p[2] = 255;
        for (int i = 0; i < 256; ++i)
            lut.greyTable[i] = static_cast<BYTE>(255 - i);
        // Colour nodes: ink = 255 - input per channel, black from the darkest input.
        for (int r = 0; r < 3; ++r)
            for (int g = 0; g < 3; ++g)
                for (int b = 0; b < 3; ++b) {
                    // One table serves all three axes because their positions are equal. Blue runs
                    // fastest. Input (255, 0, 0) gives inks 0, 255, 255 and black 255 - 255 = 0.
                    const int in[3] = {lut.positions1[r], lut.positions1[g], lut.positions1[b]};
                    gridNodes.insert(gridNodes.end(), {BYTE(255 - in[0]), BYTE(255 - in[1]), BYTE(255 - in[2]),
                                                       BYTE(255 - std::max({in[0], in[1], in[2]}))});
                }
        // The LUT holds plain pointers into the vectors, so they are taken after the last insert,
        // which could have moved the nodes.
        lut.nodeData = lut.nodeBlock = gridNodes.data();
        extra = {1, 0, 0, 0, 1, 0, 4, 0};
        lut.extraData = lut.extraBlock = extra.data();
        lut.firstHalftoneId = 1;

        SHORT next = 0;
        status = halftoneNew(&s, &lut, 0, &next, &h);
        // A node count of 32, then positions in steps of 8. The last is 255 instead of 248, so the
        // grid reaches the end of the range.
        std::vector<BYTE> grid = words({32});
        for (int i = 0; i < 32; ++i)
            grid.push_back(static_cast<BYTE>(i == 31 ? 255 : i * 8));
        const std::vector<BYTE> ids = words({2, 3, 3, 3, 3, -1});
        // Each step stores the id it wants next: 1 is the id list, 2 the grid, 3 the matrix, and
        // another id gets the dot sizes.
        while (status == TM_OK && next != kNoMoreResources) {
            const BYTE* resource = next == 1   ? ids.data()
                                   : next == 2 ? grid.data()
                                   : next == 3 ? matrix.data()
                                               : dots.data();
            status = halftoneSetResource(h, resource, &next);
        }
    }
    ~SmallHalftoner()
    {
        // This body runs before the members are destroyed, so the halftoner goes while the LUT and
        // the vectors still exist.
        if (h)
            halftoneDelete(h);
    }
    unsigned matrixAt(unsigned line, unsigned column) const
    {
        const int w = matrix[0], height = matrix[1];
        const std::size_t i = 4 + 2 * ((line % height) * w + column % w);
        return matrix[i] | matrix[i + 1] << 8;
    }
};

} // namespace tone::testing
