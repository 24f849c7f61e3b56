// Tetrahedral interpolation against a slow model written from the definition: the cell search, the fractions in
// units of the first axis's cell, the walk from the base node along the axes in falling order of their fractions.
#include "src/tone/entries.h"
#include "src/tone/translate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tone {
namespace {

// The table points into the nodes vector of the same object, so a copied TestLut would still read
// the original's nodes. The node values are random, so a wrong index shows up, but the fixed seed
// repeats them on each run.
struct TestLut {
    LutBlock lut;
    std::vector<BYTE> nodes;
    TestLut(const std::vector<std::vector<BYTE>>& positions, int channels, int nodes4 = 1, unsigned seed = 1)
    {
        lut.channels = static_cast<WORD>(channels);
        BYTE* target[3] = {lut.positions1, lut.positions2, lut.positions3};
        for (int a = 0; a < 3; ++a) {
            lut.nodes[a] = static_cast<WORD>(positions[a].size());
            std::copy(positions[a].begin(), positions[a].end(), target[a]);
        }
        lut.nodes4 = static_cast<WORD>(nodes4);
        std::mt19937 random(seed);
        // One byte per channel for every combination of nodes: kUneven with 4 channels takes 6 * 4
        // * 7 * 4 = 672 bytes.
        nodes.resize(std::size_t(lut.nodes[0]) * lut.nodes[1] * lut.nodes[2] * nodes4 * channels);
        for (BYTE& b : nodes)
            b = static_cast<BYTE>(random());
        lut.nodeData = lut.nodeBlock = nodes.data();
    }
};

// Returns the upper node of the cell, from 1 to n - 1, so e - 1 is always a valid lower node. A
// value on a node belongs to the cell below it: with nodes 0, 40, 41 the value 40 gives 1 and 41
// gives 2, while 0 still gives 1.
int slowCell(const BYTE* p, int n, int v)
{
    for (int e = 1; e < n; ++e)
        if (p[e] >= v)
            return e;
    return n - 1;
}

struct SlowCorner {
    int index[4];
    unsigned weight;
};

// The four weighted vertices of the tetrahedron around (x, y, z); D returned through scale.
std::vector<SlowCorner> slowTetrahedron(const LutBlock& l, int x, int y, int z, unsigned& scale)
{
    const BYTE* p[3] = {l.positions1, l.positions2, l.positions3};
    const int v[3] = {x, y, z};
    int e[3];
    for (int a = 0; a < 3; ++a)
        e[a] = slowCell(p[a], l.nodes[a], v[a]);
    const unsigned d = p[0][e[0]] - p[0][e[0] - 1];
    unsigned f[3];
    // The division truncates, and the weights depend on that. For (49, 55, 91) in kUneven, d is
    // 100 - 41 = 59 and the fractions are 8, 59 * 38 / 111 = 20, and 59.
    for (int a = 0; a < 3; ++a)
        f[a] = d * (v[a] - p[a][e[a] - 1]) / (p[a][e[a]] - p[a][e[a] - 1]);
    std::vector<int> order = {0, 1, 2};
    // Axes with equal fractions keep their order, but the result does not depend on it, as the
    // corner between them gets weight 0.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return f[a] > f[b]; });
    int node[3] = {e[0] - 1, e[1] - 1, e[2] - 1};
    std::vector<SlowCorner> corners;
    unsigned previous = d;
    // Each corner weighs the drop from one fraction to the next. Fractions 59, 20 and 8 with d =
    // 59 give weights 0, 39, 12 and 8, which add up to d again.
    for (int step = 0; step <= 3; ++step) {
        const unsigned next = step < 3 ? f[order[step]] : 0;
        corners.push_back({{node[0], node[1], node[2], 0}, previous - next});
        if (step < 3)
            ++node[order[step]];
        previous = next;
    }
    scale = d;
    return corners;
}

std::vector<int> slowTranslate(const LutBlock& l, int x, int y, int z)
{
    unsigned d;
    const auto corners = slowTetrahedron(l, x, y, z, d);
    std::vector<int> out(l.channels);
    for (int k = 0; k < l.channels; ++k) {
        unsigned sum = 0;
        // The third axis varies fastest, then the second. The fourth axis is left out, so this
        // holds only for tables with nodes4 equal to 1.
        for (const auto& c : corners)
            sum += c.weight *
                   l.nodeData[((c.index[0] * l.nodes[1] + c.index[1]) * l.nodes[2] + c.index[2]) * l.channels + k];
        out[k] = static_cast<int>(sum / d);
    }
    return out;
}

// The axes differ in length and mix wide cells with cells one level wide, such as 40 to 41, where
// d is 1 and every fraction is 0 or 1.
const std::vector<std::vector<BYTE>> kUneven = {
    {0, 40, 41, 100, 200, 255}, {0, 17, 128, 255}, {0, 3, 90, 91, 180, 254, 255}};

TEST(Translation, MatchesTheSlowModelEverywhere)
{
    for (int channels : {3, 4}) {
        TestLut t(kUneven, channels);
        std::vector<BYTE> source;
        std::vector<std::vector<int>> expected;
        for (int x = 0; x < 256; x += 7)
            for (int y = 0; y < 256; y += 11)
                for (int z : {0, 1, 3, 4, 89, 90, 91, 92, 179, 200, 254, 255}) {
                    // The x byte is a value other than 0, so reading it as a channel would change
                    // the result.
                    source.insert(source.end(), {0xEE, BYTE(x), BYTE(y), BYTE(z)});
                    expected.push_back(slowTranslate(t.lut, x, y, z));
                }
        std::vector<BYTE> out(expected.size() * channels);
        // The 37 * 24 * 12 = 10656 pixels fit the WORD count; keep that in mind when making the
        // steps finer.
        translateRun(t.lut, kXrgbLayout, static_cast<WORD>(expected.size()), source.data(), out.data());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            BYTE one[4];
            cmTranslateColor(&t.lut, source[4 * i + 1], source[4 * i + 2], source[4 * i + 3], one);
            for (int k = 0; k < channels; ++k) {
                ASSERT_EQ(out[i * channels + k], expected[i][k]) << "pixel " << i << " channel " << k;
                ASSERT_EQ(one[k], expected[i][k]);
            }
        }
    }
}

TEST(Translation, NodesReproduceTheirValuesAndGreysUseTheDiagonal)
{
    TestLut t({{0, 64, 128, 255}, {0, 64, 128, 255}, {0, 64, 128, 255}}, 4);
    BYTE out[4];
    cmTranslateColor(&t.lut, 255, 255, 255, out);
    EXPECT_TRUE(std::equal(out, out + 4, t.nodes.end() - 4));
    cmTranslateColor(&t.lut, 64, 128, 0, out);
    EXPECT_TRUE(std::equal(out, out + 4, t.nodes.begin() + 4 * ((1 * 4 + 2) * 4 + 0)));
    // A grey between nodes 1 and 2 of every axis weighs only those two diagonal nodes.
    cmTranslateColor(&t.lut, 96, 96, 96, out);
    // 96 lies halfway from 64 to 128, so all fractions are 32 of 64 and the weights are 32, 0, 0,
    // 32. The two corners off the diagonal drop out.
    const BYTE* low = t.nodes.data() + 4 * ((1 * 4 + 1) * 4 + 1);
    const BYTE* high = t.nodes.data() + 4 * ((2 * 4 + 2) * 4 + 2);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(out[k], (32 * low[k] + 32 * high[k]) / 64);
}

TEST(Translation, LayoutsReadTheirChannelsAndCountZeroWritesNothing)
{
    TestLut t(kUneven, 4);
    const BYTE bgr[] = {30, 20, 10};
    BYTE out[5] = {1, 2, 3, 4, 5};
    // The layout gives a pixel size of 3 and then the offsets of the three inputs, so 10, 20 and
    // 30 are read from the back of bgr.
    translateRun(t.lut, {3, 2, 1, 0}, 1, bgr, out);
    const auto expected = slowTranslate(t.lut, 10, 20, 30);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(out[k], expected[k]);
    // The fifth byte stands guard behind the four channels of the one pixel.
    EXPECT_EQ(out[4], 5);
    BYTE untouched[4] = {9, 9, 9, 9};
    translateRun(t.lut, kXrgbLayout, 0, bgr, untouched);
    EXPECT_EQ(untouched[0], 9);
}

TEST(Translation, FourInputsBlendTwoThreeInputSums)
{
    const std::vector<BYTE> axis = {0, 100, 255};
    TestLut t({axis, axis, axis}, 4, 3, 7);
    // 100 and 101 lie on both sides of a node: 100 ends the lower cell with weights 0 and 100, and
    // 101 starts the upper one with 154 and 1.
    for (int d : {0, 50, 100, 101, 255})
        for (int a : {0, 30, 200}) {
            BYTE out[4];
            cmTranslateColor4D(&t.lut, a, 120, 255, d, out);
            // Slow model: the 3-D sums at the two fourth-axis nodes around d.
            const int m = slowCell(axis.data(), 3, d);
            const unsigned tLow = axis[m - 1], uHigh = axis[m];
            unsigned scale;
            const auto corners = slowTetrahedron(t.lut, a, 120, 255, scale);
            for (int k = 0; k < 4; ++k) {
                unsigned low = 0, high = 0;
                for (const auto& c : corners) {
                    // The fourth axis varies fastest, so its neighbouring nodes are only 4 channel
                    // bytes apart.
                    const std::size_t base = (((c.index[0] * 3 + c.index[1]) * 3 + c.index[2]) * 3) * 4;
                    low += c.weight * t.nodes[base + (m - 1) * 4 + k];
                    high += c.weight * t.nodes[base + m * 4 + k];
                }
                // There is a single division at the end. Dividing each sum by scale first would
                // truncate twice and could come out lower.
                EXPECT_EQ(out[k], ((uHigh - d) * low + (d - tLow) * high) / (scale * (uHigh - tLow)))
                    << "a " << a << " d " << d;
            }
        }
}

} // namespace
} // namespace tone
