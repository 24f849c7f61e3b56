/*
 * Exercises the transfers between device-independent bitmaps and raster bands: placing scans
 * unscaled, stretching them, and reading a band back. A test builds a Dib, which owns its header,
 * colour table and bits, and a band that starts out white, then calls the engine and compares
 * single pixels. Row 0 of a Dib is its bottom scan while row 0 of a band is its top line, so
 * expected values often run in opposite directions. The calls take a null context except in the
 * cancel test, which replaces the engine's clock and message source and must put both back.
 */
#include "bitmaps.h"
#include "src/raster/dib.h"
#include "src/raster/engine.h"
#include "src/raster/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
using namespace rastertest;
using namespace pagekit;

// A DIB in one block: header, colour table, bits.
struct Dib {
    std::vector<BYTE> block;
    int bitCount;
    Dib(int width, int height, int bits, DWORD compression = win::BI_RGB, int colors = -1) : bitCount(bits)
    {
        // With colors at -1 the table is the full one for the depth, 16 entries at 4 bits for
        // example, and there is none above 8 bits. The block reserves room for at least 256
        // entries in every case, so a short table changes only what the header claims.
        const int entries = colors >= 0 ? colors : (bits <= 8 ? 1 << bits : 0);
        block.assign(sizeof(win::BITMAPINFOHEADER) + 4 * std::size_t(std::max(entries, 256)), 0);
        auto& h = header();
        h.biSize = 40;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = win::WORD(bits);
        h.biCompression = compression;
        h.biClrUsed = colors >= 0 ? DWORD(colors) : 0;
        // A grey palette: index i is grey i (1-bit: black and white).
        for (int i = 0; i < std::min(entries, 256); ++i) {
            const BYTE g = bits == 1 ? BYTE(i * 255) : BYTE(i);
            info()->bmiColors[i] = {g, g, g, 0};
        }
        // Sized from the header as it stands here. A test that later changes the height or the
        // encoding has to supply matching bits itself, and row() follows the header's current
        // width.
        bitsData.assign(dibStride(h) * std::size_t(height), 0);
    }
    win::BITMAPINFOHEADER& header() { return info()->bmiHeader; }
    win::BITMAPINFO* info() { return reinterpret_cast<win::BITMAPINFO*>(block.data()); }
    std::vector<BYTE> bitsData;
    BYTE* row(int r) { return bitsData.data() + dibStride(header()) * std::size_t(r); }
};

TEST(RasterSetDIBitsToDevice, PlacesTheGivenScansBottomUp)
{
    // The header describes 100 scans, but only scans 10 to 29 are handed over. Scan s belongs on
    // band row y + 99 - s, so with y = 5 scan 10 lands on row 94 and scan 29 on row 75.
    Dib dib(4, 100, 8);
    for (int r = 0; r < 20; ++r)
        std::memset(dib.row(r), r + 1, 4); // scan 10 + r
    TestBitmap band(PixelFormat::Grey8, 8, 120);
    const SHORT y = 5;
    ASSERT_EQ(rasterSetDIBitsToDevice(nullptr, &band.header, 2, y, 10, 20, nullptr, nullptr, dib.bitsData.data(),
                                      dib.info(), nullptr),
              20);
    for (int row = 0; row < 120; ++row) {
        const bool inside = row >= y + 70 && row <= y + 89;
        // The last scan given (10 + 19) is the top row.
        EXPECT_EQ(band.get(2, row, 0), inside ? DWORD(y + 90 - row) : 0xFFu) << row;
        EXPECT_EQ(band.get(1, row, 0), 0xFFu);
    }
}

TEST(RasterSetDIBitsToDevice, RunLengthDeltasLeaveSkippedPixelsAlone)
{
    Dib dib(8, 2, 8, win::BI_RLE8);
    // Row 0: 2 pixels of 7, delta right 3 and up 0, 1 pixel of 9, end of line; row 1: literal 3 pixels, end.
    dib.bitsData = {2, 7, 0, 2, 3, 0, 1, 9, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1};
    // The length of an encoded stream cannot be worked out from width and height, so the header
    // has to state it.
    dib.header().biSizeImage = DWORD(dib.bitsData.size());
    TestBitmap band(PixelFormat::Grey8, 8, 2);
    // A filler that is neither white nor a value in the stream tells skipped pixels from drawn
    // ones.
    std::fill(band.bits.begin(), band.bits.end(), 0x55);
    ASSERT_EQ(rasterSetDIBitsToDevice(nullptr, &band.header, 0, 0, 0, 2, nullptr, nullptr, dib.bitsData.data(),
                                      dib.info(), nullptr),
              2);
    // The run ends at x = 2 and the delta moves 3 to the right, so the 9 lands at x = 5. In the
    // next line the literal's three pixels are followed by a padding byte, which must not be
    // drawn.
    const DWORD bottom[8] = {7, 7, 0x55, 0x55, 0x55, 9, 0x55, 0x55};
    const DWORD top[8] = {1, 2, 3, 0x55, 0x55, 0x55, 0x55, 0x55};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(band.get(x, 1, 0), bottom[x]) << x;
        EXPECT_EQ(band.get(x, 0, 0), top[x]) << x;
    }
}

TEST(RasterSetDIBitsToDevice, IndexesBeyondTheColourTableAreBlack)
{
    Dib dib(2, 1, 4, win::BI_RGB, 2); // two colours given, sixteen possible
    // At 4 bits the high half of a byte is the left pixel.
    dib.row(0)[0] = 0x1F;             // pixel 0 index 1, pixel 1 index 15
    TestBitmap band(PixelFormat::Grey8, 2, 1);
    ASSERT_EQ(rasterSetDIBitsToDevice(nullptr, &band.header, 0, 0, 0, 1, nullptr, nullptr, dib.bitsData.data(),
                                      dib.info(), nullptr),
              1);
    EXPECT_EQ(band.get(0, 0, 0), 1u);
    EXPECT_EQ(band.get(1, 0, 0), 0u);
}

TEST(RasterStretchDIBits, BandByBandEqualsTheSingleBand)
{
    struct Case {
        int bits;
        DWORD compression;
        SHORT dw;
    };
    for (const Case c : {Case{1, win::BI_RGB, 37}, Case{4, win::BI_RGB, 37}, Case{8, win::BI_RGB, -37},
                         Case{24, win::BI_RGB, 37}, Case{24, win::BI_RGB, 9}, Case{8, win::BI_RLE8, 37}}) {
        // Seeding with the bit count gives the same pictures on every run, so a failure can be
        // repeated.
        std::mt19937 random(unsigned(c.bits));
        Dib dib(13, 11, c.bits, c.compression);
        for (auto& b : dib.bitsData)
            b = BYTE(random());
        if (c.compression == win::BI_RLE8) {
            dib.bitsData.clear();
            // Four runs of 1 to 3 pixels fill 4 to 12 of the 13 columns, so no run crosses the
            // line's end and every line leaves some pixels skipped.
            for (int r = 0; r < 11; ++r) {
                for (int run = 0; run < 4; ++run) {
                    dib.bitsData.push_back(BYTE(1 + random() % 3));
                    dib.bitsData.push_back(BYTE(random()));
                }
                dib.bitsData.push_back(0);
                dib.bitsData.push_back(0);
            }
            dib.bitsData.push_back(0);
            dib.bitsData.push_back(1);
            dib.header().biSizeImage = DWORD(dib.bitsData.size());
        }
        for (const PixelFormat format : allFormats) {
            // A negative width extends to the left of x: 40 with -37 covers columns 3 to 39, the
            // same ones that 3 with 37 covers.
            const SHORT x = c.dw < 0 ? 40 : 3;
            TestBitmap whole(format, 48, 50);
            ASSERT_EQ(rasterStretchDIBits(nullptr, &whole.header, 0, x, 2, c.dw, 45, 1, 1, 12, 10, dib.bitsData.data(),
                                          dib.info(), nullptr, win::SRCCOPY, nullptr, nullptr, nullptr),
                      45);
            // Bands of 32 rows: dither patterns are anchored at each band's top.
            for (int top = 0; top < 50; top += 32) {
                // Each band gets the same call with the target moved up by its top row. The second
                // band passes 2 - 32 = -30, so its drawing starts in the middle of the image and
                // must pick the same source lines as the whole band does there. Only its first 18
                // rows have a counterpart in the 50 rows of the whole.
                TestBitmap band(format, 48, 32);
                rasterStretchDIBits(nullptr, &band.header, 0, x, SHORT(2 - top), c.dw, 45, 1, 1, 12, 10,
                                    dib.bitsData.data(), dib.info(), nullptr, win::SRCCOPY, nullptr, nullptr, nullptr);
                for (int y = 0; y < 32 && top + y < 50; ++y)
                    for (int k = 0; k < planesOf(format); ++k)
                        for (int px = 0; px < 48; ++px)
                            ASSERT_EQ(band.get(px, y, k), whole.get(px, top + y, k))
                                << c.bits << " bits, format " << std::hex << int(format) << std::dec << " at " << px
                                << "," << top + y;
            }
        }
    }
}

TEST(RasterStretchDIBits, DoublesEveryPixelAndMirrorsWithANegativeWidth)
{
    Dib dib(3, 1, 8);
    dib.row(0)[0] = 10;
    dib.row(0)[1] = 20;
    dib.row(0)[2] = 30;
    TestBitmap band(PixelFormat::Grey8, 6, 2);
    ASSERT_EQ(rasterStretchDIBits(nullptr, &band.header, 0, 0, 0, 6, 2, 0, 0, 3, 1, dib.bitsData.data(), dib.info(),
                                  nullptr, win::SRCCOPY, nullptr, nullptr, nullptr),
              2);
    const DWORD doubled[6] = {10, 10, 20, 20, 30, 30};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(band.get(x, y, 0), doubled[x]);
    // The origin 6 is one past the right edge, and the width -6 covers columns 5 down to 0. Source
    // pixel 10 therefore ends up in columns 4 and 5.
    ASSERT_EQ(rasterStretchDIBits(nullptr, &band.header, 0, 6, 0, -6, 1, 0, 0, 3, 1, dib.bitsData.data(), dib.info(),
                                  nullptr, win::SRCCOPY, nullptr, nullptr, nullptr),
              1);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(band.get(x, 0, 0), doubled[5 - x]);
    // With 1 as the third argument the call answers -1 instead of a number of lines.
    EXPECT_EQ(rasterStretchDIBits(nullptr, &band.header, 1, 0, 0, 6, 1, 0, 0, 3, 1, dib.bitsData.data(), dib.info(),
                                  nullptr, win::SRCCOPY, nullptr, nullptr, nullptr),
              -1);
}

TEST(RasterStretchDIBits, PixelsThatAnEncodingSkipsStayUntouchedUnderOtherOperations)
{
    Dib dib(4, 1, 8, win::BI_RLE8);
    dib.bitsData = {1, 0, 0, 1}; // one black pixel, then the end of the bitmap
    dib.header().biSizeImage = 4;
    for (int pass = 0; pass < 2; ++pass) { // the second block must not see the first one's pixels
        TestBitmap band(PixelFormat::Grey8, 4, 1);
        // Under SRCAND a skipped pixel that was taken for black would clear 0x80 to 0, so the
        // filler shows whether the engine kept track of the pixels that the stream really set.
        std::fill(band.bits.begin(), band.bits.end(), 0x80);
        ASSERT_EQ(rasterStretchDIBits(nullptr, &band.header, 0, 0, 0, 4, 1, 0, 0, 4, 1, dib.bitsData.data(), dib.info(),
                                      nullptr, win::SRCAND, nullptr, nullptr, nullptr),
                  1);
        EXPECT_EQ(band.get(0, 0, 0), 0u);
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ(band.get(x, 0, 0), 0x80u);
    }
}

TEST(RasterDeviceBitmapBits, ReadsBackThroughTheFixedPalettes)
{
    TestBitmap mono(PixelFormat::Mono, 8, 2);
    // A set bit is white and the highest bit is the leftmost pixel.
    mono.row(0, 0)[0] = 0x0F; // top row: four black pixels, four white
    Dib dib(8, 2, 8);
    dib.header().biClrUsed = 0;
    // The third argument sets the direction: 1 reads the band into the DIB, 0 writes the DIB into
    // the band.
    ASSERT_EQ(rasterDeviceBitmapBits(nullptr, &mono.header, 1, 0, 2, dib.bitsData.data(), dib.info(), nullptr, nullptr),
              2);
    EXPECT_EQ(dib.header().biClrUsed, 216u);
    EXPECT_EQ(dib.info()->bmiColors[215].rgbRed, 255);
    EXPECT_EQ(dib.row(1)[0], 0); // scan 1 is the top band row
    // White is the last of the 216 palette entries, and the call has also replaced the grey
    // palette that the Dib was built with.
    EXPECT_EQ(dib.row(1)[7], 215);
    EXPECT_EQ(dib.row(0)[0], 215);

    // A header query sizes the bits; unsupported depths are refused.
    Dib query(10, 3, 4);
    EXPECT_EQ(rasterDeviceBitmapBits(nullptr, &mono.header, 1, 0, 3, nullptr, query.info(), nullptr, nullptr), 1);
    // Ten pixels of 4 bits take 5 bytes, padded to 8 for each scan, and three scans make 24.
    EXPECT_EQ(query.header().biSizeImage, 24u);
    Dib deep(4, 4, 16);
    EXPECT_EQ(rasterDeviceBitmapBits(nullptr, &mono.header, 1, 0, 3, nullptr, deep.info(), nullptr, nullptr), -1);
    EXPECT_EQ(rasterSetDIBitsToDevice(nullptr, &mono.header, 0, 0, 0, 4, nullptr, nullptr, deep.bitsData.data(),
                                      deep.info(), nullptr),
              0);
}

TEST(RasterDeviceBitmapBits, ScansBelowTheBitmapAreNotWritten)
{
    // The band sits alone in a larger block; nothing past it may change.
    std::vector<BYTE> block(64, 0x33);
    BandBitmap bitmap{};
    bitmap.bmWidth = 4;
    bitmap.bmHeight = 2;
    bitmap.bmWidthBytes = 4;
    bitmap.bmPlanes = 1;
    bitmap.bmBitsPixel = 8;
    // The 16 bytes before the bitmap and the 40 behind it are guards. The bitmap itself is 4 bytes
    // by 2 rows, bytes 16 to 23.
    bitmap.bmBits = block.data() + 16;
    bitmap.bmWidthPlanes = 8;
    Dib dib(4, 6, 8);
    // Six scans are offered to a bitmap of two rows. The answer still counts all six, while only
    // the eight bytes of the bitmap turn to 0.
    ASSERT_EQ(rasterDeviceBitmapBits(nullptr, &bitmap, 0, 0, 6, dib.bitsData.data(), dib.info(), nullptr, nullptr), 6);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(block[std::size_t(i)], (i >= 16 && i < 24) ? 0 : 0x33) << i;
}

TEST(DibTransfers, ACancelDuringALongTransferStopsItAtALineWithZero)
{
    RasterSettings settings;
    RasterContext* context = nullptr;
    ASSERT_EQ(createRasterContext(&context, nullptr, &settings), 1);
    // The clock moves 60 ms at every look, so each line is followed by a pump, which delivers the cancel.
    DWORD now = 0;
    sys::setTickSource([&now] { return now += 60; });
    // Pumping cancels the job as a side effect and reports that no message is waiting. The context
    // is captured by value, so it must outlive this source.
    sys::setMessageSource([context](win::HWND) {
        setJobState(context, 2, 0, 0);
        return false;
    });
    Dib dib(100, 100, 8);
    TestBitmap stretched(PixelFormat::Grey8, 200, 200), copied(PixelFormat::Grey8, 100, 100);
    EXPECT_EQ(rasterStretchDIBits(context, &stretched.header, 0, 0, 0, 200, 200, 0, 0, 100, 100, dib.bitsData.data(),
                                  dib.info(), nullptr, win::SRCCOPY, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(stretched.get(0, 0, 0), 0u);      // the first line was drawn
    EXPECT_EQ(stretched.get(0, 199, 0), 0xFFu); // the last was never reached
    // The same context is used again without a reset, and the transfer still draws its first line
    // before it stops.
    EXPECT_EQ(rasterSetDIBitsToDevice(context, &copied.header, 0, 0, 0, 100, nullptr, nullptr, dib.bitsData.data(),
                                      dib.info(), nullptr),
              0);
    EXPECT_EQ(copied.get(0, 99, 0), 0u);   // drawn from the bottom up
    EXPECT_EQ(copied.get(0, 0, 0), 0xFFu); // and stopped long before the top
    // Both sources refer to things that end with this test, the context and the local clock, so
    // they are removed before the context is destroyed.
    sys::setMessageSource(nullptr);
    sys::setTickSource(nullptr);
    destroyRasterContext(context);
}

} // namespace

TEST(RasterStretchDIBits, AnEncodedDibTakesMemoryForItsStreamNotForTheHeightItsHeaderClaims)
{
    // Two pixels of grey 0x10 and the end of the bitmap, in a DIB whose header claims over two billion rows.
    Dib dib(4, 1, 8, win::BI_RLE8);
    // Set after construction, so the Dib itself holds just one line. A buffer for four bytes in
    // each claimed row would need about 8 GB.
    dib.header().biHeight = 0x7FFFFFFF;
    dib.bitsData = {2, 0x10, 0, 1};
    dib.header().biSizeImage = 4;
    TestBitmap band(PixelFormat::Grey8, 4, 1);
    ASSERT_EQ(rasterStretchDIBits(nullptr, &band.header, 0, 0, 0, 4, 1, 0, 0, 4, 1, dib.bitsData.data(), dib.info(),
                                  nullptr, win::SRCCOPY, nullptr, nullptr, nullptr),
              1);
    const DWORD expected[4] = {0x10, 0x10, 0xFF, 0xFF}; // the pixels the stream skips stay white
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(band.get(x, 0, 0), expected[x]) << x;
}

TEST(RasterSetDIBitsToDevice, ADibThatClaimsTheLargestExtentLiesBelowTheBand)
{
    // Scans 12 and up of a DIB over two billion scans high end far below the band: nothing is drawn.
    Dib dib(1, 1, 8);
    // Scan 12 belongs on row 4 + 0x7FFFFFFF - 1 - 12 = 2147483638, which still fits 32 bits, but
    // adding the 4 to the height first would overflow a signed 32-bit value.
    dib.header().biHeight = 0x7FFFFFFF;
    dib.header().biWidth = 0x7FFFFFFF;
    // Sixteen bytes are far less than one line of the claimed width, so the call has to give up
    // before it reads a whole scan.
    std::vector<BYTE> scan(16, 7);
    TestBitmap band(PixelFormat::Grey8, 8, 8);
    EXPECT_EQ(
        rasterSetDIBitsToDevice(nullptr, &band.header, 4, 4, 12, 1, nullptr, nullptr, scan.data(), dib.info(), nullptr),
        0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(band.get(x, y, 0), 0xFFu);
}
