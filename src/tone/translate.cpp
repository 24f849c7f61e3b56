#include "src/tone/translate.h"

#include <array>
#include <cstring>
#include <utility>

namespace tone {
namespace {

// floor(x / d) for x below 2^16 and d from 1 to 255 is (x * reciprocal[d]) >> 24, exactly.
constexpr std::array<std::uint32_t, 256> makeReciprocals()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t d = 1; d < 256; ++d)
        table[d] = ((1u << 24) + d - 1) / d;
    return table;
}
constexpr auto kReciprocal = makeReciprocals();

constexpr unsigned divide(std::uint32_t x, unsigned d)
{
    return static_cast<unsigned>((std::uint64_t{x} * kReciprocal[d]) >> 24);
}

// The cell of input v on an axis: the smallest e from 1 on with P[e] >= v, so a value on a node other than 0 lies at
// the top of the cell below it.
struct Cell {
    BYTE index = 1; // e
    BYTE low = 0;   // P[e - 1]
    BYTE width = 1; // P[e] - P[e - 1]
};

Cell findCell(const BYTE* positions, int nodes, int v)
{
    int e = 1;
    while (e < nodes - 1 && positions[e] < v)
        ++e;
    return {static_cast<BYTE>(e), positions[e - 1], static_cast<BYTE>(positions[e] - positions[e - 1])};
}

// The cells of every input of one axis, for runs.
struct AxisTable {
    std::array<Cell, 256> cells;
    AxisTable(const BYTE* positions, int nodes)
    {
        for (int v = 0; v < 256; ++v)
            cells[v] = findCell(positions, nodes, v);
    }
};

// The four vertices of the tetrahedron that holds a point and their weights, in units of the axis-1 cell width D.
struct Tetrahedron {
    std::uint32_t offsets[4]; // byte offsets of the vertices in the node data
    unsigned weights[4];
    unsigned scale; // D
};

// Orders the axes by falling fraction (ties keep the lower axis first, which gives the same point either way) and walks
// from the cell's base node one axis at a time.
Tetrahedron tetrahedron(std::uint32_t base, const unsigned (&fraction)[3], const std::uint32_t (&stride)[3], unsigned d)
{
    int a = 0, b = 1, c = 2;
    if (fraction[b] > fraction[a])
        std::swap(a, b);
    if (fraction[c] > fraction[b]) {
        std::swap(b, c);
        if (fraction[b] > fraction[a])
            std::swap(a, b);
    }
    const std::uint32_t v1 = base + stride[a];
    const std::uint32_t v2 = v1 + stride[b];
    return {{base, v1, v2, v2 + stride[c]},
            {d - fraction[a], fraction[a] - fraction[b], fraction[b] - fraction[c], fraction[c]},
            d};
}

// Fractions of the three inputs inside their cells, in units of the axis-1 cell width D (16-bit, truncating).
void fractions(const Cell& cx, const Cell& cy, const Cell& cz, int x, int y, int z, unsigned (&out)[3])
{
    const unsigned d = cx.width;
    out[0] = static_cast<unsigned>(x - cx.low);
    out[1] = divide(d * static_cast<unsigned>(y - cy.low), cy.width) & 0xFFFF;
    out[2] = divide(d * static_cast<unsigned>(z - cz.low), cz.width) & 0xFFFF;
}

Tetrahedron locate(const LutBlock& lut, const Cell& cx, const Cell& cy, const Cell& cz, int x, int y, int z)
{
    const unsigned n2 = lut.nodes[1];
    const unsigned n3 = lut.nodes[2];
    const unsigned channels = lut.channels;
    const std::uint32_t stride[3] = {n2 * n3 * channels, n3 * channels, channels};
    unsigned fraction[3];
    fractions(cx, cy, cz, x, y, z, fraction);
    const std::uint32_t base = (cx.index - 1u) * stride[0] + (cy.index - 1u) * stride[1] + (cz.index - 1u) * stride[2];
    return tetrahedron(base, fraction, stride, cx.width);
}

// Four channel bytes spread into 16-bit lanes: a weighted sum of four nodes stays below 255 x D < 2^16 in each lane.
inline std::uint64_t lanes(const BYTE* node)
{
    std::uint32_t packed;
    std::memcpy(&packed, node, 4);
    std::uint64_t x = packed;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    return x;
}

void interpolate4(const BYTE* nodes, const Tetrahedron& t, BYTE* out)
{
    std::uint64_t sum = 0;
    for (int v = 0; v < 4; ++v)
        sum += t.weights[v] * lanes(nodes + t.offsets[v]);
    for (int k = 0; k < 4; ++k)
        out[k] = static_cast<BYTE>(divide(static_cast<std::uint32_t>((sum >> (16 * k)) & 0xFFFF), t.scale));
}

void interpolateAny(const BYTE* nodes, const Tetrahedron& t, unsigned channels, BYTE* out)
{
    for (unsigned k = 0; k < channels; ++k) {
        unsigned sum = 0;
        for (int v = 0; v < 4; ++v)
            sum += t.weights[v] * nodes[t.offsets[v] + k];
        out[k] = static_cast<BYTE>(sum / t.scale);
    }
}

template <bool FourChannels>
void translateRunWith(const LutBlock& lut, PixelLayout layout, WORD count, const BYTE* source, BYTE* destination)
{
    const AxisTable ax(lut.positions1, lut.nodes[0]);
    const AxisTable ay(lut.positions2, lut.nodes[1]);
    const AxisTable az(lut.positions3, lut.nodes[2]);
    const unsigned channels = lut.channels;
    for (unsigned i = 0; i < count; ++i, source += layout.stride, destination += channels) {
        const int x = source[layout.offsetR];
        const int y = source[layout.offsetG];
        const int z = source[layout.offsetB];
        const Tetrahedron t = locate(lut, ax.cells[x], ay.cells[y], az.cells[z], x, y, z);
        if constexpr (FourChannels)
            interpolate4(lut.nodeData, t, destination);
        else
            interpolateAny(lut.nodeData, t, channels, destination);
    }
}

} // namespace

void translateRun(const LutBlock& lut, PixelLayout layout, WORD count, const BYTE* source, BYTE* destination)
{
    if (count == 0)
        return;
    if (lut.channels == 4)
        translateRunWith<true>(lut, layout, count, source, destination);
    else
        translateRunWith<false>(lut, layout, count, source, destination);
}

void translateColor(const LutBlock& lut, int x, int y, int z, BYTE* destination)
{
    const Tetrahedron t =
        locate(lut, findCell(lut.positions1, lut.nodes[0], x), findCell(lut.positions2, lut.nodes[1], y),
               findCell(lut.positions3, lut.nodes[2], z), x, y, z);
    interpolateAny(lut.nodeData, t, lut.channels, destination);
}

void translateColor4D(const LutBlock& lut, int a, int b, int c, int d, BYTE* destination)
{
    // Axes 1 to 3 have strides of n^3, n^2 and n nodes; the fourth uses the third axis's positions with stride 1.
    const unsigned n = lut.nodes[0];
    const unsigned channels = lut.channels;
    const Cell ca = findCell(lut.positions1, lut.nodes[0], a);
    const Cell cb = findCell(lut.positions2, lut.nodes[1], b);
    const Cell cc = findCell(lut.positions3, lut.nodes[2], c);
    const Cell cd = findCell(lut.positions3, lut.nodes[2], d);
    const std::uint32_t stride[3] = {n * n * n * channels, n * n * channels, n * channels};
    unsigned fraction[3];
    fractions(ca, cb, cc, a, b, c, fraction);
    const std::uint32_t base = (ca.index - 1u) * stride[0] + (cb.index - 1u) * stride[1] + (cc.index - 1u) * stride[2];
    const Tetrahedron t = tetrahedron(base, fraction, stride, ca.width);

    const unsigned low = cd.low;
    const unsigned high = cd.low + cd.width;
    for (unsigned k = 0; k < channels; ++k) {
        std::uint32_t sumLow = 0, sumHigh = 0;
        for (int v = 0; v < 4; ++v) {
            sumLow += t.weights[v] * lut.nodeData[t.offsets[v] + (cd.index - 1u) * channels + k];
            sumHigh += t.weights[v] * lut.nodeData[t.offsets[v] + cd.index * channels + k];
        }
        const std::uint32_t numerator = (high - static_cast<unsigned>(d)) * sumLow + (d - low) * sumHigh;
        destination[k] = static_cast<BYTE>(numerator / (t.scale * cd.width));
    }
}

} // namespace tone
