/*
 * Feeds hand-built journal blocks to readDib and readDeviceBitmap and compares the unpacked
 * pixels, headers and colour tables. The helpers put a fixed part in front of coded rows, and open
 * writes the result as the whole journal and notes its length in fileSize. Tests then read through
 * the shared reader; several compare its final position with fileSize, because a block not
 * consumed exactly would spoil whatever follows it. Damaged blocks have to give a particular
 * error, and an abandoned decoding has to leave no bits.
 */
#include "src/spool/despool/bitmap_reader.h"
#include "tests/src/spool/despool/journal_bytes.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

namespace {

using drainer::DibPart;
using drainer::DibRect;
using drainer::Error;
using drainer::JournalReader;
using drainer::test::deltaCode;
using drainer::test::JournalBytes;
using drainer::test::Row;
using drainer::test::rowGroups;
using drainer::test::xorCode;

// The stored bitmaps are the whole file here: the reader starts at the block, as after a record's fixed part.
class BitmapReaderTest : public corvex::test::PcTest {
protected:
    void open(const JournalBytes& bytes)
    {
        // Some tests open several journals in turn, so the old file is closed before the same path
        // is rewritten. On the first call nothing is open yet, and close has to accept that.
        reader.close();
        writeFile("C:\\JOB.JNL", bytes.asText());
        // A failed ASSERT leaves only this helper; the calling test would carry on.
        ASSERT_EQ(reader.open("C:\\JOB.JNL"), Error::None);
        fileSize = std::uint32_t(bytes.bytes.size());
    }

    static JournalBytes dib(std::uint16_t width, std::uint16_t height, std::uint8_t depth, const Row& groups,
                            std::uint16_t table = 0)
    {
        JournalBytes j;
        // The fixed part starts with the byte count of the groups that follow. A table number of 0
        // means that the DIB names no colour table.
        j.put(spool::JournalRawDib{std::uint32_t(groups.size()), width, height, depth, 0, table}).append(groups);
        return j;
    }

    Error readDib(DibRect wanted, DibPart& part) { return drainer::readDib(reader, tables, wanted, part); }

    std::vector<Row> partRows(const DibPart& part, std::size_t bytesPerRow)
    {
        // DIB rows are padded to a multiple of four bytes: 2 bytes take 4, and 5 would take 8.
        // Only the used bytes are copied out, so padding is not compared here.
        const std::size_t stride = (bytesPerRow + 3) / 4 * 4;
        std::vector<Row> rows;
        for (int r = 0; r < part.rect.bottom - part.rect.top; ++r)
            rows.emplace_back(part.bits.data() + r * stride, part.bits.data() + r * stride + bytesPerRow);
        return rows;
    }

    JournalReader reader;
    // Stays empty unless a test reads a colour table record into it.
    drainer::ColourTables tables;
    std::uint32_t fileSize = 0;
};

TEST_F(BitmapReaderTest, AOneBitDibCutToAFewPixelsIsWidenedToWholeBytes)
{
    const std::vector<Row> rows = {{0xAA, 0x55, 0xF0}, {0x0F, 0x81, 0x00}, {0xC3, 0x3C, 0xFF}};
    open(dib(20, 3, 1, rowGroups(rows, xorCode)));
    DibPart part;
    ASSERT_EQ(readDib({3, 0, 10, 3}, part), Error::None);
    // At one bit a pixel, columns 3 to 9 touch bytes 0 and 1, so the part grows to columns 0 to
    // 15. Each row then has 2 bytes padded to 4, which makes 12 for the three rows.
    EXPECT_EQ(part.rect, (DibRect{0, 0, 16, 3}));
    EXPECT_EQ(part.info.header().biWidth, 16);
    EXPECT_EQ(part.info.header().biHeight, 3);
    EXPECT_EQ(part.bits.size(), 3u * 4);
    EXPECT_EQ(partRows(part, 2), (std::vector<Row>{{0xAA, 0x55}, {0x0F, 0x81}, {0xC3, 0x3C}}));
    // Without a colour table, two greys: black and white.
    ASSERT_EQ(part.info.colours().size(), 2u);
    EXPECT_EQ(part.info.colours()[0].rgbRed, 0);
    EXPECT_EQ(part.info.colours()[1].rgbGreen, 255);
    EXPECT_EQ(reader.tell(), fileSize);
}

TEST_F(BitmapReaderTest, GroupsAboveTheFirstNeededRowArePassedOverUndecoded)
{
    // Rows 0 to 39 carry a code that cannot be decoded; only their group lengths are read.
    const auto broken = [](const Row&, const Row*) { return Row{0x3F, 0xFF, 0xFF}; };
    std::vector<Row> rows;
    for (int r = 0; r < 70; ++r)
        rows.push_back(
            {std::uint8_t(r * 4), std::uint8_t(r * 4 + 1), std::uint8_t(r * 4 + 2), std::uint8_t(r * 4 + 3)});
    Row groups = rowGroups(std::vector<Row>(rows.begin(), rows.begin() + 40), broken);
    // Rows from 40 on are coded by a call of their own, so their delta codes cannot refer to the
    // undecodable rows before them. The wanted rows 45 to 49 all lie in this half.
    const Row rest = rowGroups(std::vector<Row>(rows.begin() + 40, rows.end()), deltaCode);
    groups.insert(groups.end(), rest.begin(), rest.end());
    open(dib(4, 70, 8, groups));

    DibPart part;
    ASSERT_EQ(readDib({1, 45, 3, 50}, part), Error::None);
    EXPECT_EQ(part.rect, (DibRect{1, 45, 3, 50}));
    std::vector<Row> expected;
    // Right and bottom are exclusive, so columns 1 and 2 are expected. Row 45 starts at 180 and
    // gives 181 and 182.
    for (int r = 45; r < 50; ++r)
        expected.push_back({std::uint8_t(r * 4 + 1), std::uint8_t(r * 4 + 2)});
    EXPECT_EQ(partRows(part, 2), expected);
    ASSERT_EQ(part.info.colours().size(), 256u);
    EXPECT_EQ(part.info.colours()[128].rgbBlue, 128);
    // Rows 50 to 69 are not wanted, yet the reader has to end up behind them.
    EXPECT_EQ(reader.tell(), fileSize);
}

TEST_F(BitmapReaderTest, TwentyFourBitRowsAreInterleavedBackIntoPixels)
{
    // Pixels (1,2,3) (4,5,6) are stored as the planes 1 4 / 2 5 / 3 6.
    open(dib(2, 1, 24, rowGroups({{1, 4, 2, 5, 3, 6}}, deltaCode)));
    DibPart part;
    ASSERT_EQ(readDib({0, 0, 2, 1}, part), Error::None);
    // Two pixels take 6 bytes and the row is padded to 8; the padding is expected to be zero.
    EXPECT_EQ(Row(part.bits.data(), part.bits.data() + 8), (Row{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(part.info.header().biClrUsed, 0u);
}

TEST_F(BitmapReaderTest, ACompressedDibIsPassedWholeWithItsTable)
{
    JournalBytes j;
    j.put(spool::JournalColorTable{1, 2}).append({1, 2, 3, 0, 4, 5, 6, 0});
    const Row image = {2, 7, 0, 0, 0, 1};
    j.put(spool::JournalRawDib{std::uint32_t(image.size()), 8, 4, 8, std::uint8_t(win::BI_RLE8), 1}).append(image);
    open(j);
    // The table record comes before the DIB, so it has to be read first: that moves the reader to
    // the DIB and makes table 1 known.
    ASSERT_EQ(tables.read(reader), Error::None);
    DibPart part;
    ASSERT_EQ(readDib({2, 1, 3, 2}, part), Error::None);
    // One pixel was asked for, but run-length data is not cut: the rectangle becomes the whole 8
    // by 4 image and the six stored bytes come back as they are.
    EXPECT_EQ(part.rect, (DibRect{0, 0, 8, 4}));
    EXPECT_EQ(part.info.header().biSizeImage, image.size());
    EXPECT_EQ(part.info.header().biCompression, win::BI_RLE8);
    EXPECT_EQ(Row(part.bits.data(), part.bits.data() + part.bits.size()), image);
    ASSERT_EQ(part.info.colours().size(), 2u);
    // Entries are stored as blue, green, red and a spare byte, so 4, 5, 6, 0 has the red value 6.
    EXPECT_EQ(part.info.colours()[1].rgbRed, 6);
}

TEST_F(BitmapReaderTest, DamagedDibsAreRefusedWithTheirCodes)
{
    const auto good = rowGroups({{0x12, 0x34}}, deltaCode);
    // The indexes 8 and 4 below depend on the byte layout rowGroups produces; if that changes, the
    // damage lands on other bytes.
    auto overrun = good;
    overrun[8] = 3; // a literal of three bytes in a two-byte row
    auto tooLong = good;
    tooLong[4] = 200; // a code longer than any row's
    struct Case {
        const char* what;
        JournalBytes bytes;
        Error expected;
    };
    JournalBytes truncated = dib(2, 1, 8, good);
    // The byte goes after the block is built, so the fixed part still announces the full size and
    // the reader meets the end of the file.
    truncated.bytes.pop_back();
    const Case cases[] = {
        {"a colour table never defined", dib(2, 1, 8, good, 5), Error::NotDefined},
        {"a code running past its row", dib(2, 1, 8, overrun), Error::BadRecord},
        {"a code length beyond the code buffer", dib(2, 1, 8, tooLong), Error::BadRecord},
        {"a depth without a stored form", dib(2, 1, 16, good), Error::BadRecord},
        {"depth 0", dib(2, 1, 0, good), Error::BadRecord},
        {"the journal ends inside the rows", truncated, Error::JournalEnded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.bytes);
        DibPart part;
        EXPECT_EQ(readDib({0, 0, 2, 1}, part), c.expected);
    }
}

Row planeRow(std::uint32_t row, std::uint32_t plane, std::uint32_t bytes)
{
    Row out(bytes);
    for (std::uint32_t k = 0; k < bytes; ++k)
        out[k] = std::uint8_t(row * 7 + plane * 50 + k);
    return out;
}

// Stored rows hold the planes of a row one after another.
std::vector<Row> storedRows(std::uint32_t rows, std::uint32_t planes, std::uint32_t bytes)
{
    std::vector<Row> stored;
    for (std::uint32_t r = 0; r < rows; ++r) {
        Row row;
        for (std::uint32_t p = 0; p < planes; ++p) {
            const auto part = planeRow(r, p, bytes);
            row.insert(row.end(), part.begin(), part.end());
        }
        stored.push_back(row);
    }
    return stored;
}

// rowBytes counts the bytes of one plane, while a row in the groups holds all planes: 3 bytes and
// 2 planes go with stored rows of 6.
JournalBytes deviceBitmap(std::uint16_t rowBytes, std::uint16_t rows, std::uint8_t planes, std::uint8_t depth,
                          const Row& groups)
{
    JournalBytes j;
    j.put(spool::JournalBitmapRows{std::uint32_t(groups.size()), rowBytes, rows, planes, depth}).append(groups);
    return j;
}

TEST_F(BitmapReaderTest, DeviceBitmapPlanesFollowEachOtherInPaddedRows)
{
    open(deviceBitmap(3, 22, 2, 1, rowGroups(storedRows(22, 2, 3), xorCode)));
    drainer::DeviceBitmap bitmap;
    ASSERT_EQ(drainer::readDeviceBitmap(reader, bitmap), Error::None);
    const auto& h = bitmap.header;
    // The width comes from the row's bytes: 3 * 8 bits at depth 1 make 24. Rows are padded to 4
    // bytes, so a plane takes 22 * 4 = 88 and the second begins at byte 88.
    EXPECT_EQ(h.bmWidth, 24);
    EXPECT_EQ(h.bmHeight, 22);
    EXPECT_EQ(h.bmWidthBytes, 4);
    EXPECT_EQ(h.bmWidthPlanes, 22u * 4);
    EXPECT_EQ(h.bmSegmentIndex, 0);
    EXPECT_EQ(h.bmScanSegment, 23);
    for (std::uint32_t p = 0; p < 2; ++p)
        for (std::uint32_t r = 0; r < 22; ++r)
            EXPECT_EQ(Row(h.bmBits + p * 88 + r * 4, h.bmBits + p * 88 + r * 4 + 3), planeRow(r, p, 3))
                << "plane " << p << " row " << r;
    EXPECT_EQ(reader.tell(), fileSize);
}

TEST_F(BitmapReaderTest, AHugeDeviceBitmapKeepsEachRowsPlanesTogether)
{
    // 300 rows of 4 planes of 300 bytes: 360,000 bytes, more than one 64 KB piece.
    open(deviceBitmap(300, 300, 4, 8, rowGroups(storedRows(300, 4, 300), deltaCode)));
    drainer::DeviceBitmap bitmap;
    ASSERT_EQ(drainer::readDeviceBitmap(reader, bitmap), Error::None);
    const auto& h = bitmap.header;
    EXPECT_EQ(h.bmSegmentIndex, drainer::kHugeSelectorIncrement);
    EXPECT_EQ(h.bmWidthBytes, 300);
    EXPECT_EQ(h.bmWidthPlanes, 300u * 300);
    for (std::uint32_t r : {0u, 19u, 20u, 299u})
        for (std::uint32_t p = 0; p < 4; ++p) {
            // Unlike in the small bitmap, a row's four planes lie side by side, so rows are 4 *
            // 300 = 1200 bytes apart. The last plane of row 299 ends exactly at byte 360,000.
            const auto* at = h.bmBits + r * 1200 + p * 300;
            EXPECT_EQ(Row(at, at + 300), planeRow(r, p, 300)) << "plane " << p << " row " << r;
        }
}

TEST_F(BitmapReaderTest, DeepDeviceBitmapLanesBecomePixelsAgain)
{
    // Two 32-bit pixels (1,2,3,4) (5,6,7,8), stored as the lanes 1 5 / 2 6 / 3 7 / 4 8.
    open(deviceBitmap(8, 1, 1, 32, rowGroups({{1, 5, 2, 6, 3, 7, 4, 8}}, deltaCode)));
    drainer::DeviceBitmap bitmap;
    ASSERT_EQ(drainer::readDeviceBitmap(reader, bitmap), Error::None);
    // 8 bytes are 64 bits, which at depth 32 make two pixels.
    EXPECT_EQ(bitmap.header.bmWidth, 2);
    EXPECT_EQ(Row(bitmap.header.bmBits, bitmap.header.bmBits + 8), (Row{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(BitmapReaderTest, DamagedDeviceBitmapsAreRefused)
{
    // One row of a single byte. A header that promises 2 bytes a row is a bad record, while one
    // that promises a second row runs into the end of the journal.
    const auto rows = rowGroups({{0xFF}}, xorCode);
    for (const auto& [what, bytes, expected] :
         {std::tuple{"depth 0", deviceBitmap(1, 1, 1, 0, rows), Error::BadRecord},
          std::tuple{"no planes", deviceBitmap(1, 1, 0, 1, rows), Error::BadRecord},
          std::tuple{"rows the code does not fill", deviceBitmap(2, 1, 1, 1, rows), Error::BadRecord},
          std::tuple{"rows that are not there", deviceBitmap(1, 2, 1, 1, rows), Error::JournalEnded}}) {
        SCOPED_TRACE(what);
        open(bytes);
        drainer::DeviceBitmap bitmap;
        EXPECT_EQ(drainer::readDeviceBitmap(reader, bitmap), expected);
        // After an error no half-filled bitmap may be left for the caller.
        EXPECT_EQ(bitmap.header.bmBits, nullptr);
    }
}

TEST_F(BitmapReaderTest, JournalsBeforeVersionThreeKeepTheirOlderRowFraming)
{
    // A job header of version 2, then a device bitmap of plain PackBits per plane row, then a DIB with word lengths.
    JournalBytes j;
    const Row devmode = drainer::test::jobDevmode(1);
    j.type(spool::RecordType::JobHeader).put(spool::JournalJobHeader{1, 2, 0, 0, 0, 0, 0, 276, 0}).append(devmode);
    j.put(spool::JournalBitmapRows{0, 2, 2, 2, 1});
    // In PackBits a count of 1 means two literal bytes and 0xFF means the next byte twice. The
    // order is row 0 plane 0, row 0 plane 1, then the same for row 1.
    j.append({1, 0x12, 0x34, 0xFF, 0x77, 1, 0x56, 0x78, 1, 0x9A, 0xBC});
    const Row dibRows = rowGroups({{1, 2}, {3, 4}}, deltaCode, true);
    j.append(dib(2, 2, 8, dibRows).bytes);
    open(j);
    drainer::JobHeader header;
    // The header has to be read before the bitmaps, because its version 2 tells the reader which
    // row framing to expect.
    ASSERT_EQ(reader.readJobHeader(header), Error::None);
    EXPECT_FALSE(reader.usesRowGroups());

    drainer::DeviceBitmap bitmap;
    ASSERT_EQ(drainer::readDeviceBitmap(reader, bitmap), Error::None);
    const auto* bits = bitmap.header.bmBits;
    // The planes are separated again: both rows of plane 0 come first, then both of plane 1, each
    // 2 bytes padded to 4.
    EXPECT_EQ(Row(bits, bits + 16), (Row{0x12, 0x34, 0, 0, 0x56, 0x78, 0, 0, 0x77, 0x77, 0, 0, 0x9A, 0xBC, 0, 0}));

    DibPart part;
    ASSERT_EQ(readDib({0, 0, 2, 2}, part), Error::None);
    EXPECT_EQ(partRows(part, 2), (std::vector<Row>{{1, 2}, {3, 4}}));
    EXPECT_EQ(reader.tell(), fileSize);
}

TEST_F(BitmapReaderTest, ALongDecodingPumpsMessagesAndStopsWhenTheProgramCloses)
{
    const auto bytes = deviceBitmap(300, 300, 4, 8, rowGroups(storedRows(300, 4, 300), deltaCode));
    open(bytes);
    int pumped = 0;
    drainer::DeviceBitmap bitmap;
    // Returning true lets the decoding go on. How often the callback runs is left open; it only
    // has to run at least once.
    ASSERT_EQ(drainer::readDeviceBitmap(reader, bitmap, [&] { return ++pumped, true; }), Error::None);
    EXPECT_GT(pumped, 0);
    EXPECT_NE(bitmap.header.bmBits, nullptr);

    open(bytes);
    drainer::DeviceBitmap abandoned;
    // Stopping is not an error, so the result is still None; null bits are what tells a caller
    // that there is no bitmap. The reader stays inside the block, short of the end of the file.
    ASSERT_EQ(drainer::readDeviceBitmap(reader, abandoned, [] { return false; }), Error::None);
    EXPECT_EQ(abandoned.header.bmBits, nullptr);
    EXPECT_LT(reader.tell(), fileSize);
}

} // namespace
