#include "src/spool/codec/row_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace spool::codec;
using Row = std::vector<std::uint8_t>;

Row packBits(const Row& row)
{
    Row out;
    packBitsEncode(row, out);
    return out;
}

Row deltaRow(const Row& raw)
{
    Row out;
    deltaRowEncode(raw, out);
    return out;
}

TEST(JournalPackBits, CodesRunsAsTheWriterMust)
{
    const struct {
        Row row;
        Row code;
    } cases[] = {
        {Row(130, 7), {129, 7, 255, 7}},               // 128, then the rest however short
        {Row(129, 7), {129, 7, 0, 7}},                 // a rest of one is a literal of one
        {Row(256, 7), {129, 7, 129, 7}},               // two full runs
        {{1, 1, 2, 2, 2, 3}, {1, 1, 1, 254, 2, 0, 3}}, // a repeat starts only at three equal bytes
        {{9}, {0, 9}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packBits(c.row), c.code);
        Row back(c.row.size());
        EXPECT_EQ(packBitsDecode(c.code, back, Apply::Store), c.code.size());
        EXPECT_EQ(back, c.row);
    }
    // Literal runs hold at most 128 bytes.
    Row counting(300);
    for (std::size_t i = 0; i < counting.size(); ++i)
        counting[i] = std::uint8_t(i);
    const auto code = packBits(counting);
    EXPECT_EQ(code[0], 127);
    EXPECT_EQ(code[129], 127);
    EXPECT_EQ(code[258], 300 - 257);
}

TEST(JournalPackBits, DecodingCombinesByExclusiveOrAndRefusesBadCode)
{
    Row row = {0xF0, 0xF0, 0x0F};
    EXPECT_EQ(packBitsDecode(Row{254, 0xFF}, row, Apply::Xor), 2u);
    EXPECT_EQ(row, (Row{0x0F, 0x0F, 0xF0}));

    Row small(2);
    EXPECT_EQ(packBitsDecode(Row{254, 1}, small, Apply::Store), 0u);  // three bytes into a row of two
    EXPECT_EQ(packBitsDecode(Row{3, 1, 2}, small, Apply::Store), 0u); // a literal longer than the code
    EXPECT_EQ(packBitsDecode(Row{}, small, Apply::Store), 0u);
}

TEST(DeltaRowCode, ChoosesItemKindsAsTheWriterMust)
{
    const Row literal63(63, 0x40);
    Row code63 = {0x00, 0x00};
    code63.insert(code63.end(), literal63.begin(), literal63.end());
    const Row literal319(319, 0x40);
    Row code319 = {0x3F, 0x00, 0x01};
    code319.insert(code319.end(), literal319.begin(), literal319.end());

    const struct {
        Row raw;
        Row code;
    } cases[] = {
        {{0, 0, 0}, {0xC3}},
        {{0}, {0xC1}},                                        // one zero at the end starts a zero run
        {{5}, {0x85}},                                        // a small run of one is the single-value form
        {{1, 0xFE, 3}, {0x43, 0x1E, 0x30}},                   // small values, first in the high nibble
        {{1, 2, 0, 0, 0, 0}, {0x42, 0x12, 0xC4}},             // a small run stops before four zeros
        {{0x40, 0x41, 0, 0}, {0x02, 0x40, 0x41, 0xC2}},       // a literal stops before two zeros
        {{0x40, 1, 2, 3}, {0x04, 0x40, 1, 2, 3}},             // ... takes the row's last three small values
        {{0x40, 1, 2, 3, 4}, {0x01, 0x40, 0x44, 0x12, 0x34}}, // ... and stops before four
        {literal63, code63},
        {literal319, code319},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deltaRow(c.raw), c.code);
    }
}

TEST(DeltaRowCode, RowsComeBackThroughTheByteDelta)
{
    std::mt19937 random(5);
    Row reference(500);
    for (auto& b : reference)
        b = std::uint8_t(random());
    for (int trial = 0; trial < 50; ++trial) {
        Row row = reference;
        // Rows that differ little from the previous one, as photographs do, and rows that differ much.
        for (auto& b : row)
            b = std::uint8_t(trial % 2 ? random() : b + int(random() % 5) - 2);
        const auto raw = byteDeltaStep(row, trial % 3 ? reference : Row{});
        const auto code = deltaRow(raw);
        Row decoded = trial % 3 ? reference : Row(row.size());
        ASSERT_EQ(deltaRowDecode(code, decoded), code.size());
        EXPECT_EQ(decoded, row);
        reference = row;
    }
}

TEST(DeltaRowCode, DecodingRefusesCodeThatRunsPastTheRow)
{
    Row row(4);
    EXPECT_EQ(deltaRowDecode(Row{0xC5}, row), 0u);
    EXPECT_EQ(deltaRowDecode(Row{0x03, 1, 2}, row), 0u);
    EXPECT_EQ(deltaRowDecode(Row{0x00}, row), 0u);
}

TEST(RowSteps, LanesGatherEachByteOfThePixels)
{
    const Row pixels = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(toLanes(pixels, 3), (Row{1, 4, 2, 5, 3, 6}));
    Row back(6);
    fromLanes(Row{1, 4, 2, 5, 3, 6}, 3, back);
    EXPECT_EQ(back, pixels);
    EXPECT_EQ(xorStep(Row{0xFF, 0x0F}, Row{0x0F, 0x0F}), (Row{0xF0, 0x00}));
    EXPECT_EQ(xorStep(Row{0xFF, 0x0F}, Row{}), (Row{0xFF, 0x0F}));
}

} // namespace
