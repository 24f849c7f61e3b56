/*
 * Runs printer::decodeFile from a job file on disk to PNG pages and checks what comes back.
 * inkRamps and alignmentPage each build the bytes of one page; the first test joins them, adds an
 * unknown escape, decodes the file and samples one pixel of a picture. The second test covers an
 * input that cannot be read and a target that cannot be written.
 */
#include "platform/printer/decodefile.h"
#include "streams.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace streams;

// Bands of each ink at 720 dpi, two bits a dot: small, medium and large dots, each from none to every cell.
Bytes inkRamps()
{
    const int colours[] = {0x00, 0x02, 0x01, 0x04, 0x12, 0x11};
    const int bytesPerRow = 720; // 2880 dots, 4 inches
    const int rows = 144;
    Bytes stream = reset + units(2, 2, 2) + resolution(20, 20) + margins(0, 8000);
    for (int band = 0; band < 6; ++band) {
        Bytes data;
        for (int row = 0; row < rows; ++row)
            for (int byte = 0; byte < bytesPerRow; ++byte) {
                std::uint8_t value = 0;
                // The first dot of a byte sits in its two high bits, so the four dots shift by 6,
                // 4, 2 and 0.
                for (int i = 0; i < 4; ++i) {
                    const int dot = byte * 4 + i;
                    const int size = 1 + dot / 960;
                    const int wanted = (dot % 960) * 16 / 960;
                    // 7 is odd, so any 16 neighbouring dots of a row get 16 different orders. At
                    // dot 480, wanted is 8 and half the cells are inked.
                    const int order = (dot * 7 + row * 13) % 16;
                    if (order < wanted)
                        value |= static_cast<std::uint8_t>(size << (6 - 2 * i));
                }
                data.push_back(value);
            }
        // A raster leaves y where it was, so the feed of 216 covers the 144 rows just laid and a
        // gap of 72. Bands start at 144, 360, 576 and so on.
        stream = stream + feed(band == 0 ? 144 : 216) + raster(colours[band], 0, 2, bytesPerRow, rows, data);
    }
    return stream + formFeed;
}

Bytes alignmentPage()
{
    Bytes records;
    for (int item = 0; item < 3; ++item)
        records = records + remote("DT", {0, static_cast<std::uint8_t>(item), 0});
    return reset + reset + Bytes{0x0D, 0x0A} + remoteIn + records + remoteOut + formFeed + reset + reset;
}

TEST(DecodeFile, WritesOnePictureForEachPage)
{
    const auto folder = std::filesystem::path(testing::TempDir()) / "decode_pages";
    // Pictures left by an earlier run would break the check that page-003.png does not exist.
    std::filesystem::remove_all(folder);
    const auto file = std::filesystem::path(testing::TempDir()) / "decode_job.prn";
    {
        const Bytes stream = inkRamps() + alignmentPage() + Bytes{0x1B, 'Z'};
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before decodeFile opens the file.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    }
    const auto decoded = printer::decodeFile(file, folder);
    ASSERT_TRUE(decoded.read) << decoded.error;
    EXPECT_EQ(decoded.pages, 2);
    ASSERT_EQ(decoded.reportCount, 1u);
    EXPECT_EQ(decoded.reports[0].kind, printer::ReportKind::UnknownCommand);

    const auto ramps = host::readPng(folder / "page-001.png");
    ASSERT_TRUE(ramps);
    EXPECT_EQ(ramps->width, 1488);
    // The cyan band's right end (large dots in every cell) lets blue through and stops red.
    // Dot 2870 of the band from 360/720 to 504/720 inch, a quarter of that at 180 dpi.
    const int x = (84 + 2870) / 4;
    const int y = (360 + 72) / 4;
    const auto* cyan = &ramps->pixels[(static_cast<std::size_t>(y) * ramps->width + x) * 3];
    EXPECT_LT(cyan[0], 60);
    EXPECT_GT(cyan[2], 180);
    EXPECT_TRUE(std::filesystem::exists(folder / "page-002.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "page-003.png"));
}

TEST(DecodeFile, AMissingFileOrAFolderThatCannotBeWrittenIsReported)
{
    const auto missing = printer::decodeFile("/nonexistent/job.prn", testing::TempDir());
    EXPECT_FALSE(missing.read);
    EXPECT_NE(missing.error.find("cannot read"), std::string::npos);

    // The folder is a file, so no picture can go there.
    const auto file = std::filesystem::path(testing::TempDir()) / "decode_two_pages.prn";
    std::ofstream(file, std::ios::binary) << "\x0C\x0C";
    const auto unwritable = printer::decodeFile(file, file);
    EXPECT_FALSE(unwritable.read);
    EXPECT_EQ(unwritable.pages, 2);
    EXPECT_NE(unwritable.error.find("cannot write"), std::string::npos);
}

} // namespace
