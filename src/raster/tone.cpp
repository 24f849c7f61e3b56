#include "src/raster/tone.h"

#include <vector>

namespace pagekit::tone {
namespace {

using fixed::multiply;
using fixed::One;

constexpr Fix Half = 0x8000;
constexpr Fix Quarter = 0x4000;
constexpr Fix Eighth = 0x2000;
constexpr Fix InvRoot2 = 0xB505;

// The nearest integer to a 16.16 value times `scale`; curve samples at 256 x the tone outgrow 32 bits.
std::int64_t roundScaled(std::int64_t x, std::int64_t scale)
{
    const std::int64_t v = x * scale;
    const std::int64_t m = ((v < 0 ? -v : v) + 0x8000) >> 16;
    return v < 0 ? -m : m;
}

// Writes the samples of one quadratic Bezier segment at whole x positions, from curve[index] on.
void subdivide(std::array<std::uint16_t, 256>& curve, int& index, Fix x0, Fix y0, Fix x1, Fix y1, Fix x2, Fix y2)
{
    const int n = index;
    if (n > 255)
        return;
    const int x0Whole = x0 >> 16;
    if (n < x0Whole || (n == x0Whole && (x0 & 0xFFFF)) || x2 < (n << 16))
        return;
    if (x2 - (n << 16) > 4095) {
        const Fix h = (y1 + y0) >> 1, y1b = (y2 + y1) >> 1, l = (h + y1b) >> 1;
        const Fix m = (x1 + x0) >> 1, x1b = (x2 + x1) >> 1, o = (m + x1b) >> 1;
        subdivide(curve, index, x0, y0, m, h, o, l);
        subdivide(curve, index, o, l, x1b, y1b, x2, y2);
        return;
    }
    curve[std::size_t(n)] = std::uint16_t(roundScaled(y2, 256));
    ++index;
}

// The grid of thresholds that the two matrix methods simulate; it tiles the page.
struct Grid {
    const std::uint8_t* cells;
    int width, height;
    int at(int row, int column) const
    {
        row = (row % height + height) % height;
        column = (column % width + width) % width;
        return cells[row * width + column];
    }
};

// The coverage a cell adds when it turns on at `level`, from which of its eight neighbours are already on.
Fix cellIncrement(const Grid& grid, int row, int column, int level, const DotTerms& t)
{
    const auto on = [&](int dr, int dc) { return grid.at(row + dr, column + dc) <= level; };
    const bool ul = on(-1, -1), u = on(-1, 0), ur = on(-1, 1), lf = on(0, -1), r = on(0, 1), dl = on(1, -1),
               dn = on(1, 0), dr = on(1, 1);
    Fix inc = One;

    struct Corner {
        bool corner, edgeA, edgeB;
    };
    for (const Corner c : {Corner{ul, u, lf}, Corner{ur, u, r}, Corner{dl, lf, dn}, Corner{dr, r, dn}})
        if (c.corner && c.edgeA && c.edgeB)
            inc += t.a;

    // Each edge with its two corners, and for each corner the corner's other edge.
    struct Edge {
        bool edge, corner1, other1, corner2, other2;
    };
    const auto cornerTerm = [&](bool corner, bool other) {
        if (!corner)
            return t.d - t.b;
        if (!other)
            return t.b - t.a;
        return t.b;
    };
    for (const Edge e :
         {Edge{lf, ul, u, dl, dn}, Edge{r, ur, u, dr, dn}, Edge{u, ul, lf, ur, r}, Edge{dn, dl, lf, dr, r}}) {
        if (e.edge) {
            inc += cornerTerm(e.corner1, e.other1);
            inc += t.c;
            inc += cornerTerm(e.corner2, e.other2);
        } else {
            inc -= t.c;
        }
    }

    for (const Corner c : {Corner{ul, lf, u}, Corner{ur, r, u}, Corner{dl, lf, dn}, Corner{dr, r, dn}}) {
        const int off = int(!c.edgeA) + int(!c.edgeB);
        if (off == 2)
            inc -= t.d;
        else if (off == 1)
            inc -= t.b;
        else if (!c.corner)
            inc -= t.a;
    }
    return inc;
}

} // namespace

DotTerms dotModel(Fix d)
{
    Fix p = 0, q = 0;
    if (d >= InvRoot2) {
        const Fix dd = multiply(d, d);
        p = fixed::sqrt(dd - Half);
        q = fixed::sqrt(dd - Quarter) - Half;
    }
    const Fix r = multiply(p, InvRoot2);
    Fix s = Half, t = 0, u = 0;
    if (d < One) {
        s = r;
        t = Half - r;
        u = d - r - Half;
    }
    const Fix x = multiply(q, InvRoot2);
    DotTerms terms{};
    terms.a = multiply(multiply(q, q), Half) + multiply(x, d - x - InvRoot2);
    terms.b = multiply(multiply(r - q, s), Half) + multiply(s, q);
    terms.c = 2 * multiply(s, t) + multiply(t, u);
    if (d < One) {
        terms.d = multiply(r, r);
        terms.e = 4 * (Quarter - terms.d - terms.c);
    } else {
        terms.d = Quarter;
        terms.e = 0;
    }
    return terms;
}

void compensateForDiffusion(Table& table, Fix d, unsigned minimum)
{
    const DotTerms t = dotModel(d);
    const Fix s0 = t.e;
    const Fix s1 = 4 * (2 * (t.b + Eighth) + t.c + t.a);

    std::array<std::uint16_t, 256> curve{};
    for (int n = 1; n <= 25; ++n)
        curve[std::size_t(n)] = std::uint16_t(roundScaled(s0, 256 * n));
    Fix cornerX = 127 * One, cornerY = 127 * One;
    if (s0 != One || s1 != One) {
        cornerX = fixed::divide(255 * One - 255 * s1, s0 - s1);
        cornerY = multiply(s0, cornerX);
    }
    int index = 26;
    subdivide(curve, index, 25 * One, 25 * s0, cornerX, cornerY, 230 * One, 255 * One - 25 * s1);
    std::int64_t p = 255 * One - 25 * std::int64_t(s1);
    for (; index <= 255; ++index) {
        p += s1;
        curve[std::size_t(index)] = std::uint16_t(roundScaled(p, 256));
    }

    for (auto& entry : table) {
        const unsigned v = 256u * entry;
        unsigned j = 0;
        while (j < 256 && curve[j] < v)
            ++j;
        unsigned result;
        if (j == 256)
            result = 255;
        else if (j == 0)
            result = 0;
        else
            result = (v - curve[j - 1] <= curve[j] - v) ? j - 1 : j;
        if (result < minimum)
            result = minimum;
        if (result == 254)
            result = 255;
        entry = std::uint8_t(result);
    }
}

void compensateForMatrix(Table& table, Fix d, std::span<const std::uint8_t, 64> matrix, int minimum)
{
    const DotTerms terms = dotModel(d);
    const Grid grid{matrix.data(), 8, 8};
    std::array<std::int16_t, 64> cum{};
    Fix total = 0;
    for (int level = 0; level < 64; ++level) {
        for (int cell = 0; cell < 64; ++cell)
            if (matrix[std::size_t(cell)] == level)
                total += cellIncrement(grid, cell / 8, cell % 8, level, terms);
        auto value = std::int16_t(roundScaled(total, 256));
        if (level > 0 && cum[std::size_t(level - 1)] > value)
            value = cum[std::size_t(level - 1)];
        cum[std::size_t(level)] = value;
    }
    for (auto& entry : table) {
        const std::int32_t t = (std::int32_t(entry) * 16384 + 127) / 255;
        int j = 0;
        while (j < 64 && cum[std::size_t(j)] < t)
            ++j;
        int result;
        if (j == 64)
            result = 255;
        else if (j == 0)
            result = 0;
        else
            result = std::int16_t(
                ((t - cum[std::size_t(j - 1)]) * 4) / (cum[std::size_t(j)] - cum[std::size_t(j - 1)] + 1) + 4 * j);
        if (result < minimum)
            result = minimum;
        else if (result > 255)
            result = 255;
        entry = std::uint8_t(result);
    }
}

void compensateForThresholdArray(Table& table, Fix d, const std::uint8_t* array, int width, int height,
                                 unsigned minimum)
{
    if (!array || width <= 0 || height <= 0)
        return;
    const DotTerms terms = dotModel(d);
    const Grid grid{array, width, height};
    const std::int64_t cells = std::int64_t(width) * height;
    Fix scale = 1 << 24;
    for (std::int64_t n = cells; n > 1; n >>= 1)
        scale >>= 1;

    std::vector<std::int32_t> cum(256);
    std::vector<std::vector<int>> byLevel(256);
    for (int cell = 0; cell < cells; ++cell)
        byLevel[array[cell]].push_back(cell);
    std::int32_t total = 0;
    for (int level = 0; level < 256; ++level) {
        for (int cell : byLevel[std::size_t(level)])
            total += multiply(cellIncrement(grid, cell / width, cell % width, level, terms), scale);
        cum[std::size_t(level)] = level > 0 ? std::max(total, cum[std::size_t(level - 1)]) : total;
    }

    // The coverage of every cell on: the array's cell count at the array's scale.
    const auto fullScale = Fix(cells * scale);
    for (auto& entry : table) {
        const Fix t = multiply(fullScale, fixed::divide(entry * 65536, 255 * 65536));
        int j = 0, g = 0;
        while (j < 256 && cum[std::size_t(j)] < t) {
            if (cum[std::size_t(j)] != cum[std::size_t(g)])
                g = j;
            ++j;
        }
        const int stopped = j;
        if (j < 255)
            while (j < 255 && cum[std::size_t(j + 1)] == cum[std::size_t(j)])
                ++j;
        unsigned result;
        if (stopped == 0)
            result = 0;
        else if (j == 256)
            result = 255;
        else
            result = unsigned(
                g + fixed::round(multiply(fixed::divide((j - g) * 65536, cum[std::size_t(j)] - cum[std::size_t(g)]),
                                          t - cum[std::size_t(g)])));
        if (result < minimum)
            result = minimum;
        if (result > 255)
            result = 255;
        entry = std::uint8_t(result);
    }
}

} // namespace pagekit::tone
