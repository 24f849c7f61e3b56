/*
 * Compares the bytes of a page header and of a packed brush origin with literals, so a change of
 * field order, padding or nibble order shows here.
 */
#include "src/spool/protocol.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// A page header as a reader sees it: the fields at the byte offsets that writer and reader agree on.
TEST(JournalLayout, PageHeaderBytesLieWhereReadersLookForThem)
{
    spool::JournalPageHeader header{};
    header.pageNumber = 0x0102;
    header.pageLength = 0x03040506;
    header.bandInfo.inkBox = {spool::kEmptyInkBoxCorner, spool::kEmptyInkBoxCorner, 0, 0};
    header.copies = 2;
    header.colorLevel = 3;
    std::array<std::uint8_t, sizeof header> bytes{};
    std::memcpy(bytes.data(), &header, sizeof header);
    const std::array<std::uint8_t, 28> expected = {0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0, 0, 0, 0,
                                                   0xFF, 0x7F, 0xFF, 0x7F, 0,    0,    0, 0, 0, 0,
                                                   2,    0,    0,    0,    0,    0,    3, 0};
    // This compiles only while the header takes exactly 28 bytes, because arrays of different
    // lengths have no common comparison.
    EXPECT_EQ(bytes, expected);
}

TEST(JournalLayout, BrushOriginKeepsXInTheLowNibble)
{
    EXPECT_EQ(spool::brushOrigin(3, 5), 0x53);
    // Coordinates are reduced modulo 16: 19 leaves 3 and -1 leaves 15, which gives 0xF3.
    EXPECT_EQ(spool::brushOrigin(19, -1), 0xF3);
    EXPECT_EQ(spool::brushOriginX(0x53), 3);
    EXPECT_EQ(spool::brushOriginY(0x53), 5);
}

} // namespace
