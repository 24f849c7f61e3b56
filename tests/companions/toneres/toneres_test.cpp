// The shipped halftone resources meet what the colour matcher, the halftoner and the prints need of them.
#include "companions/toneres/toneres.h"
#include "src/tone/lut_resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace toneres {
namespace {

const BYTE* table(int n)
{
    return findResource(kResourceType, static_cast<WORD>(kIdBase + n));
}

int word(const BYTE* p)
{
    return p[0] | p[1] << 8;
}

TEST(ShippedTables, IndexTableCoversEveryConditionOnce)
{
    const std::string text = reinterpret_cast<const char*>(table(IndexTable));
    const std::size_t rowsEnd = text.find("\n/\n");
    ASSERT_NE(rowsEnd, std::string::npos);
    std::set<std::string> conditions;
    std::size_t lines = 0;
    for (std::size_t at = text.find('\n', text.find('\n') + 1) + 1; at < rowsEnd;) {
        const std::size_t end = text.find('\n', at);
        std::string row = text.substr(at, end - at);
        const std::size_t lutEnd = row.find('\t');
        conditions.insert(row.substr(lutEnd + 1)); // everything but the LUT id
        ++lines;
        at = end + 1;
    }
    EXPECT_EQ(lines, 160u);
    EXPECT_EQ(conditions.size(), 160u);
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(ShippedTables, LutsHaveTheFixedNodesAndGreyAxis)
{
    for (int n = FirstLut; n < FirstLut + 10; ++n) {
        const BYTE* lut = table(n);
        ASSERT_NE(lut, nullptr);
        tone::LutResourceHeader header;
        std::memcpy(&header, lut, sizeof header);
        ASSERT_EQ(header.channelsOrNodes4, 4);
        const int nodes = header.nodes[0];
        ASSERT_TRUE(nodes >= 17 && nodes <= 20);
        EXPECT_NE(header.kind, 128);
        EXPECT_NE(header.kind, 50);
        EXPECT_EQ(header.greyKind, 1);
        EXPECT_TRUE(std::all_of(lut + 32, lut + 45, [](BYTE b) { return b == 0; })) << "no ink operations";
        EXPECT_EQ(header.densityBigEndian[0] << 8 | header.densityBigEndian[1], 250);
        EXPECT_EQ(header.densityBigEndian[2] << 8 | header.densityBigEndian[3], 100);
        const BYTE* positions = lut + sizeof header;
        EXPECT_EQ(positions[0], 0);
        EXPECT_EQ(positions[nodes - 1], 255);
        for (int i = 1; i < nodes; ++i)
            EXPECT_LT(positions[i - 1], positions[i]);
        EXPECT_EQ(std::memcmp(positions, positions + nodes, nodes), 0) << "the same positions on every axis";
        EXPECT_EQ(std::memcmp(positions, positions + 2 * nodes, nodes), 0);
        const BYTE* data = positions + 3 * nodes;
        auto node = [&](int i, int j, int k) { return data + 4 * ((i * nodes + j) * nodes + k); };
        const int last = nodes - 1;
        EXPECT_EQ(std::memcmp(node(last, last, last), "\0\0\0\0", 4), 0) << "white";
        const BYTE black[] = {0, 0, 0, 255};
        EXPECT_EQ(std::memcmp(node(0, 0, 0), black, 4), 0);
        // Red, green, blue, cyan, magenta, yellow: pure inks.
        const BYTE corners[6][7] = {{1, 0, 0, 0, 255, 255, 0}, {0, 1, 0, 255, 0, 255, 0}, {0, 0, 1, 255, 255, 0, 0},
                                    {0, 1, 1, 255, 0, 0, 0},   {1, 0, 1, 0, 255, 0, 0},   {1, 1, 0, 0, 0, 255, 0}};
        for (const auto& c : corners)
            EXPECT_EQ(std::memcmp(node(c[0] * last, c[1] * last, c[2] * last), c + 3, 4), 0);
        const BYTE* grey = data + 4 * nodes * nodes * nodes;
        for (int i = 0; i < nodes; ++i) {
            const BYTE* d = node(i, i, i);
            EXPECT_EQ(d[0] | d[1] | d[2], 0) << "grey node " << i << " uses colour";
            EXPECT_EQ(d[3], grey[i]);
            EXPECT_EQ(std::memcmp(grey + nodes + 4 * i, d, 4), 0) << "grey-axis node " << i;
            if (i > 0) {
                EXPECT_LE(grey[i], grey[i - 1]);
            }
        }
        // Extra data: count 1, tag 1, a dot-size table that exists.
        tone::LutExtraData extra;
        std::memcpy(&extra, lut + header.extraOffset, sizeof extra);
        EXPECT_EQ(extra.count, 1u);
        EXPECT_EQ(extra.tag, 1);
        EXPECT_NE(table(extra.dotSizeTableId), nullptr);
        EXPECT_LT(header.extraOffset + header.extraSize, 32768u);
    }
}

TEST(ShippedTables, DotSizesRiseFromSmallToLargeWithoutJumps)
{
    for (int n = FirstDotSizes; n < FirstDotSizes + 3; ++n) {
        const BYTE* dots = table(n);
        ASSERT_NE(dots, nullptr);
        EXPECT_EQ(dots[0] | dots[1] | dots[2], 0);
        EXPECT_EQ(dots[765], 0);
        EXPECT_EQ(dots[766], 0);
        EXPECT_EQ(dots[767], 255);
        for (int l = 1; l < 256; ++l) {
            const BYTE* t = dots + 3 * l;
            EXPECT_LE(t[0] + t[1] + t[2], 255);
            if (l < 255) {
                EXPECT_GE(t[0], 1) << "level " << l;
            }
            for (int k = 0; k < 3; ++k)
                EXPECT_LE(std::abs(t[k] - t[k - 3]), 12) << "level " << l << " size " << k;
        }
        EXPECT_EQ(dots[3 * 40 + 1] + dots[3 * 40 + 2], 0) << "highlights use small dots only";
    }
}

// The `count` lowest ranks (or the highest) form a pattern whose dots keep apart from each other: blue noise.
double meanNearestDistance(const BYTE* matrix, int count, bool highest, double aspect)
{
    const int w = matrix[0], h = matrix[1];
    std::vector<std::pair<int, int>> dots;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int rank = word(matrix + 4 + 2 * (y * w + x));
            if (highest ? rank >= w * h - count : rank < count)
                dots.push_back({x, y});
        }
    double sum = 0;
    for (auto [x, y] : dots) {
        double best = 1e9;
        for (auto [u, v] : dots) {
            if (u == x && v == y)
                continue;
            const int dx = std::min(std::abs(u - x), w - std::abs(u - x));
            const int dy = std::min(std::abs(v - y), h - std::abs(v - y));
            best = std::min(best, std::hypot(dx * std::sqrt(aspect), dy / std::sqrt(aspect)));
        }
        sum += best;
    }
    return sum / dots.size();
}

// The correlation of a 128 x 128 matrix's ranks with themselves moved by (rows, columns), on the torus.
double shiftCorrelation(const BYTE* matrix, int rows, int columns)
{
    const double mean = 16383 / 2.0;
    double product = 0, square = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double a = word(matrix + 4 + 2 * (y * 128 + x)) - mean;
            const double b = word(matrix + 4 + 2 * ((y + rows) % 128 * 128 + (x + columns) % 128)) - mean;
            product += a * b;
            square += a * a;
        }
    return product / square;
}

TEST(ShippedTables, MatricesArePermutationsOfBlueNoise)
{
    const std::pair<int, double> matrices[] = {{MatrixSquare, 1.0}, {MatrixTall, 0.5}, {MatrixWide, 2.0}};
    for (auto [n, aspect] : matrices) {
        const BYTE* m = table(n);
        ASSERT_EQ(m[0], 128);
        ASSERT_EQ(m[1], 128);
        std::vector<bool> seen(16384);
        for (int i = 0; i < 16384; ++i)
            seen.at(word(m + 4 + 2 * i)) = true;
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
        // Random dots at density d lie 0.5 / sqrt(d) apart on average; even ones keep well above that, and so do
        // the dots of the dark end (inks use ranks V and D - V).
        for (int count : {512, 2048})
            for (bool highest : {false, true}) {
                const double random = 0.5 / std::sqrt(count / 16384.0);
                EXPECT_GT(meanNearestDistance(m, count, highest, aspect), 1.5 * random)
                    << "matrix " << n << " count " << count << (highest ? " from the top" : "");
            }
        // The inks read the matrix at these (row, column) shifts: a few percent of correlation at most, where an
        // ordered matrix would put them dot on dot.
        for (const auto& [rows, columns] : {std::pair{0, 24}, {0, 48}, {24, 16}, {24, 40}})
            EXPECT_LT(std::abs(shiftCorrelation(m, rows, columns)), 0.05)
                << "matrix " << n << " shift " << rows << ", " << columns;
    }
    // The id list names the grid and four matrices, all shipped; the grid rises from 0 to 255 in 32 steps.
    const BYTE* ids = table(IdList);
    EXPECT_EQ(word(ids), Grid);
    for (int i = 1; i < 5; ++i)
        EXPECT_NE(table(word(ids + 2 * i)), nullptr) << "entry " << i;
    EXPECT_EQ(word(ids + 10), 0xFFFF);
    const BYTE* grid = table(Grid);
    ASSERT_EQ(word(grid), 32);
    EXPECT_EQ(grid[2], 0);
    EXPECT_EQ(grid[33], 255);
    for (int i = 3; i < 34; ++i)
        EXPECT_LT(grid[i - 1], grid[i]);
}

} // namespace
} // namespace toneres
