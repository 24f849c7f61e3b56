/*
 * Checks two PackBits encoders and the decoder they share, first against codes written out by hand
 * and then by round trips. The helpers size a buffer with the matching worst-case function, encode
 * into it and trim it to the returned length, so the tests compare whole vectors. Pseudo-random
 * rows are coded one at a time, joined, and decoded both here and by libtiff; the two results must
 * equal the source. Last come an exclusive-or decode and codes that the decoder has to reject.
 */
#include "src/common/packbits.h"
#include "tests/support/tiffpackbits.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
namespace packbits = common::packbits;
using Bytes = std::vector<std::uint8_t>;

Bytes repeated(std::size_t count, std::uint8_t value)
{
    return Bytes(count, value);
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes journalCode(const Bytes& source)
{
    // The encoder gets a bare pointer without a length, so the buffer needs its worst-case size
    // beforehand.
    Bytes code(packbits::worstCase(source.size()));
    code.resize(packbits::encode(source, code.data()));
    return code;
}

Bytes thresholdCode(const Bytes& source, std::int8_t run)
{
    // The bound depends on the threshold: at 0 or 1 a lone byte costs two, so a row without equal
    // neighbours doubles.
    Bytes code(packbits::worstCaseWithThreshold(source.size(), run));
    code.resize(packbits::encodeWithThreshold(source, code.data(), run));
    return code;
}

// Rows as a halftoner leaves them: runs of white, sparse dots, solid areas, noise.
Bytes halftonedRows(std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes rows;
    while (rows.size() < bytes) {
        const std::size_t length = 1 + random() % 300;
        switch (random() % 4) {
        case 0:
            rows.insert(rows.end(), length, 0x00);
            break;
        case 1:
            rows.insert(rows.end(), length, 0xFF);
            break;
        case 2:
            for (std::size_t i = 0; i < length; ++i)
                rows.push_back(random() % 5 == 0 ? std::uint8_t(1u << (random() % 8)) : 0);
            break;
        default:
            for (std::size_t i = 0; i < length; ++i)
                rows.push_back(std::uint8_t(random()));
        }
    }
    // The last stretch can overshoot by up to 299 bytes.
    rows.resize(bytes);
    return rows;
}

TEST(PackBits, JournalWriterCutsRunsAsTheJournalRequires)
{
    // A control byte n from 0 to 127 announces n + 1 literals, a negative one 1 - n repeats: 0xFE
    // is -2, three repeats, and 0x81 is -127, 128 repeats. A pair ahead of other bytes joins the
    // literal, as in {1, 1, 2}, yet the two left over from 130 equal bytes become the repeat 0xFF.
    const struct {
        Bytes source;
        Bytes code;
    } cases[] = {
        {{}, {}},
        {{7}, {0x00, 7}},
        {{1, 1, 2}, {0x02, 1, 1, 2}},
        {{1, 1, 1, 2}, {0xFE, 1, 0x00, 2}},
        {{2, 1, 1, 1}, {0x00, 2, 0xFE, 1}},
        {repeated(130, 9), {0x81, 9, 0xFF, 9}},
        {repeated(129, 9), {0x81, 9, 0x00, 9}},
        {join({repeated(128, 9), {4}}), {0x81, 9, 0x00, 4}},
        {repeated(256, 0), {0x81, 0, 0x81, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(journalCode(c.source), c.code) << c.source.size() << " bytes";

    // Literals hold at most 128 bytes.
    Bytes counting(300);
    for (std::size_t i = 0; i < counting.size(); ++i)
        counting[i] = std::uint8_t(i);
    // The values wrap at 256, but no neighbours are equal, so all stays literal: 128 + 128 + 44
    // bytes, with control bytes at 0, 129 and 258.
    const Bytes code = journalCode(counting);
    EXPECT_EQ(code[0], 127);
    EXPECT_EQ(code[129], 127);
    EXPECT_EQ(code[258], 300 - 256 - 1);
    EXPECT_EQ(code.size(), 303u);
}

TEST(PackBits, ThresholdWriterFollowsItsRunParameter)
{
    // For 1, five 2s and 3, a parameter of 3 first takes 1, 2, 2 as literal and codes the three 2s
    // left as 0xFE. With four 2s just two are left, too few for a repeat, and the literal swallows
    // the row.
    const struct {
        std::int8_t run;
        Bytes source;
        Bytes code;
    } cases[] = {
        {-3, {0, 0, 0, 0, 0, 1, 2, 3}, {0xFC, 0, 0x02, 1, 2, 3}},
        {3, {1, 2, 3, 4}, {0x03, 1, 2, 3, 4}},
        {-3, repeated(200, 5), {0x81, 5, 0xB9, 5}},
        {-3, {0xC0, 0, 0, 0, 0, 0, 0, 0}, {0x00, 0xC0, 0xFA, 0}},
        {-3, repeated(8, 0), {0xF9, 0}},
        // Fewer bytes than the threshold left: one literal.
        {5, {1, 1, 1, 1}, {0x03, 1, 1, 1, 1}},
        // A positive parameter makes the literal at least T long, swallowing a short run.
        {3, {1, 2, 2, 2, 2, 3}, {0x05, 1, 2, 2, 2, 2, 3}},
        {3, {1, 2, 2, 2, 2, 2, 3}, {0x02, 1, 2, 2, 0xFE, 2, 0x00, 3}},
        {-3, {1, 2, 2, 2, 2, 3}, {0x00, 1, 0xFD, 2, 0x00, 3}},
        // Thresholds of 0 and 1 code every byte as a repeat.
        {1, {1, 2, 2}, {0x00, 1, 0xFF, 2}},
        {0, {1}, {0x00, 1}},
        {-3, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(thresholdCode(c.source, c.run), c.code)
            << "run " << int(c.run) << ", " << c.source.size() << " bytes";

    // A literal that grows past 127 is cut there; the rest of its last run is carried on.
    Bytes counting(130);
    for (std::size_t i = 0; i < counting.size(); ++i)
        counting[i] = std::uint8_t(i);
    const Bytes code = thresholdCode(counting, -3);
    // 1 + 127 + 1 + 3 bytes, one literal fewer in the first code than the journal writer allows.
    ASSERT_EQ(code.size(), 132u);
    EXPECT_EQ(code[0], 126);
    EXPECT_EQ(code[128], 2);
}

TEST(PackBits, EveryCodeDecodesBackHereAndInLibtiff)
{
    constexpr std::size_t rowBytes = 360;
    constexpr std::size_t rows = 24;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const Bytes source = halftonedRows(rowBytes * rows, seed);
        std::vector<std::pair<const char*, Bytes>> codes;
        Bytes journal;
        for (std::size_t row = 0; row < rows; ++row) {
            // Each row is coded by itself, so no run spans two rows even where equal bytes meet at
            // the border.
            const Bytes line(source.begin() + row * rowBytes, source.begin() + (row + 1) * rowBytes);
            const Bytes code = journalCode(line);
            journal.insert(journal.end(), code.begin(), code.end());
        }
        codes.emplace_back("journal", journal);
        for (const std::int8_t run : {-3, 3, -5, 2, 1, 0, 127, -128}) {
            Bytes all;
            for (std::size_t row = 0; row < rows; ++row) {
                const Bytes line(source.begin() + row * rowBytes, source.begin() + (row + 1) * rowBytes);
                const Bytes code = thresholdCode(line, run);
                EXPECT_LE(code.size(), packbits::worstCaseWithThreshold(rowBytes, run));
                // A null target makes the encoder count without writing.
                EXPECT_EQ(packbits::encodeWithThreshold(line, nullptr, run), code.size()) << "count-only differs";
                all.insert(all.end(), code.begin(), code.end());
            }
            codes.emplace_back("threshold", all);
        }
        for (const auto& [name, code] : codes) {
            Bytes decoded(source.size());
            EXPECT_EQ(packbits::decode(code, decoded), code.size()) << name;
            EXPECT_EQ(decoded, source) << name << ", seed " << seed;
            EXPECT_EQ(testing_support::tiffDecodePackBits(code, rowBytes, rows), source) << name << ", seed " << seed;
        }
    }
}

TEST(PackBits, DecoderStopsAtTheRowAndRefusesBrokenCode)
{
    // 0xFD repeats 0x0F four times, and 0xFF ^ 0x0F is 0xF0. The row is then full, so the third
    // code byte stays unused.
    Bytes row(4, 0xFF);
    EXPECT_EQ(packbits::decode(Bytes{0xFD, 0x0F, 0x00}, row, packbits::Combine::ExclusiveOr), 2u);
    EXPECT_EQ(row, (Bytes{0xF0, 0xF0, 0xF0, 0xF0}));

    Bytes wide(129);
    EXPECT_EQ(packbits::decode(Bytes{0x80, 6}, wide), 2u) << "128 repeats 129 times";
    EXPECT_EQ(wide, repeated(129, 6));

    // In order: no code, four literals announced but two present, a repeat without its value, then
    // six repeats and five literals for a row of four.
    const Bytes broken[] = {{}, {0x03, 1, 2}, {0xFD}, {0xFB, 1}, {0x04, 1, 2, 3, 4, 5}};
    for (const auto& code : broken) {
        Bytes target(4);
        EXPECT_FALSE(packbits::decode(code, target)) << code.size() << " code bytes";
    }
}

} // namespace
