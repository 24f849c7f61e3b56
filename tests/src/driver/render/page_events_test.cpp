// What happens to a page besides its drawing: photo enhancement's extra sampling band, a halftoning failure in the
// middle of a page, and a job cancelled between bands.
#include "tests/src/driver/render/render_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using corvex::test::ModeChoice;
using corvex::test::TestImage;
using corvex::test::TestPage;
using namespace std::string_literals;

// Each test follows one order: enable with the settings, smallBands on the device that enable set
// up, startJob, printPage, then disable, which returns the printer's bytes. The callback given to
// printPage gets a band's index, and through it a test changes the device in the middle of a page.
class PageEvents : public corvex::test::RenderedJob {
protected:
    // The first row with the resolution wins, whatever its quality bits. If no row has it, the
    // result is row 0.
    int colourRowOf(std::int16_t resolutionId) const
    {
        const auto rows = view().printModes(1);
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].resolutionId == resolutionId)
                return int(r);
        return 0;
    }
    // Pairs the first 720 row with that row's own default render value, so the mode is one the
    // model's table offers. A colourManagement of 0 prints plainly; 1 turns photo enhancement on.
    ModeChoice colourMode(std::int16_t colourManagement = 0) const
    {
        const int row = colourRowOf(720);
        const auto render = std::uint16_t(view().printModes(1)[std::size_t(row)].defaultRender);
        return ModeChoice{1, row, render, false, false, colourManagement};
    }
    // A band of about a quarter of the page's graphics.
    void smallBands(const win::RECT& graphics)
    {
        // The limit follows the area in dots: 360 by 360 gives 129600 / 40000 = 3. An area below
        // 40000 dots would come to 0, so the limit is held at 1 or more.
        device().pdBandLimit =
            std::int16_t(std::max(1L, long(graphics.right - graphics.left) * (graphics.bottom - graphics.top) / 40000));
    }
};

// Compares ink by ink and stops at the first difference. Only the dots count; the size and pitch
// of the sheets are not compared.
bool sameDots(const printer::Sheet& a, const printer::Sheet& b)
{
    for (int ink = 0; ink < printer::inkCount; ++ink)
        if (a.dots(printer::Ink(ink)) != b.dots(printer::Ink(ink)))
            return false;
    return true;
}

// What one print leaves behind, copied out of the fixture so that a later print cannot overwrite
// it before the two are compared.
struct PrintedPage {
    std::vector<win::RECT> bands;
    std::uint16_t reportedBands = 0;
    std::vector<printer::Sheet> sheets;
};

// A photograph-like image of low contrast, whose tones photo enhancement spreads.
TestPage photoPage()
{
    TestPage page;
    page.images.push_back(TestImage::of({144, 144}, 360, 360, [](int x, int y) {
        // x + y runs from 0 to 718, so v runs from 100 to 159 and the three channels stay within
        // 90 to 169. The offsets of 10 keep the channels of a pixel apart, so none is grey.
        const auto v = std::uint8_t(100 + (x + y) * 60 / 720);
        return std::array<std::uint8_t, 3>{v, std::uint8_t(v + 10), std::uint8_t(v - 10)};
    }));
    return page;
}

TEST_F(PageEvents, PhotoEnhancementSamplesInAWholePageBandThenPrintsTheChangedImage)
{
    const TestPage page = photoPage();
    // The image's own square, 144 + 360 = 504. The sampling band must reach beyond its right and
    // bottom edges to count as the whole page.
    const win::RECT graphics{144, 144, 504, 504};
    const auto print = [&](std::int16_t colourManagement) {
        enable(settingsFor(colourMode(colourManagement)));
        smallBands(graphics);
        startJob();
        printPage(page);
        // Bands and status are taken while the job is still open, because the disable below ends
        // it.
        PrintedPage printed{bandsHandedOut, reportedBandCount, {}};
        EXPECT_EQ(device().pdStatus, inkdrv::StatusGood);
        printed.sheets = decode(disable());
        return printed;
    };
    const PrintedPage plain = print(0);
    const PrintedPage enhanced = print(1);
    ASSERT_EQ(plain.sheets.size(), 1u);
    ASSERT_EQ(enhanced.sheets.size(), 1u);
    // Two bands or more show that the limit set by smallBands took hold.
    ASSERT_GE(plain.bands.size(), 2u);

    // The number of bands the driver announces has to agree with the number it hands out: n for
    // the plain page, n + 1 with the sampling band.
    EXPECT_EQ(plain.reportedBands, plain.bands.size());
    EXPECT_EQ(enhanced.reportedBands, plain.bands.size() + 1);
    ASSERT_EQ(enhanced.bands.size(), plain.bands.size() + 1);
    EXPECT_EQ(enhanced.bands[0].left, 0);
    EXPECT_EQ(enhanced.bands[0].top, 0);
    EXPECT_GT(enhanced.bands[0].right, graphics.right) << "the sampling band is the whole page";
    EXPECT_GT(enhanced.bands[0].bottom, graphics.bottom);
    EXPECT_TRUE(std::equal(plain.bands.begin(), plain.bands.end(), enhanced.bands.begin() + 1))
        << "then the printing bands of a page without enhancement";
    EXPECT_FALSE(sameDots(plain.sheets[0], enhanced.sheets[0])) << "the enhanced image prints differently";

    // Without photokit the page still has its sampling band, and prints the image as it is.
    std::filesystem::remove(hostPathOf("C:\\WINDOWS\\SYSTEM\\PHOTOKIT.DLL"));
    // Runs the whole sequence again from enable with the module gone. The status check inside
    // print still applies, so losing the module must not fail the job.
    const PrintedPage unenhanced = print(1);
    ASSERT_EQ(unenhanced.sheets.size(), 1u);
    EXPECT_EQ(unenhanced.bands.size(), plain.bands.size() + 1);
    EXPECT_TRUE(sameDots(plain.sheets[0], unenhanced.sheets[0]));
}

// PhotoStep is called directly with the pass set by hand, so no job or band is needed. True means
// that the image is used up and not to be drawn; false leaves the drawing to the caller.
TEST_F(PageEvents, PhotoSamplingNeitherDrawsNorSamplesOtherImages)
{
    // A 16-bit image is consumed by the sampling pass and drawn as it is in the printing pass.
    enable(settingsFor(colourMode(1)));
    device().pdPhotoPass = inkdrv::PhotoSampling;
    win::BITMAPINFO info{};
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biBitCount = 16;
    // Four pixels of two bytes make a row of 8 bytes, already a multiple of the four bytes DIB
    // rows are padded to, and four rows make 32.
    std::vector<std::uint8_t> bits(32, 0x42);
    EXPECT_TRUE(inkdrv::PhotoStep(device(), &info, bits.data(), 4));
    EXPECT_EQ(device().pdPhoto.image.state, 0) << "nothing sampled";
    device().pdPhotoPass = inkdrv::PhotoPrinting;
    EXPECT_FALSE(inkdrv::PhotoStep(device(), &info, bits.data(), 4));
    EXPECT_EQ(bits, std::vector<std::uint8_t>(32, 0x42));
    device().pdPhotoPass = inkdrv::PhotoOff;
    info.bmiHeader.biBitCount = 24;
    EXPECT_FALSE(inkdrv::PhotoStep(device(), &info, bits.data(), 4)) << "without photo enhancement every DIB is drawn";
}

// A HALFTONE that always fails, as tonemod's does for a line beyond its halftoner's limits.
tone::WORD failingHalftone(tone::Halftoner*, const tone::BYTE*, tone::BYTE*, tone::LONG, tone::INT, tone::WORD,
                           tone::WORD, tone::INT, tone::WORD, tone::INT, tone::LONG)
{
    // No argument is read and no output written, so the error code is all the renderer gets.
    return tone::TM_ERR_RANGE;
}

TEST_F(PageEvents, AHalftoningFailureInMidPageFailsTheJob)
{
    enable(settingsFor(colourMode()));
    const win::RECT square = inchSquare(0.5, 0.5);
    smallBands(square);
    startJob();
    // Band 0 goes out with the halftone procedure chosen at set-up, and the swap comes just before
    // band 1. The count of 2 therefore includes the band that failed.
    const int bands = printPage(TestPage{{square}}, [&](int band) {
        if (band == 1)
            device().pdHalftoneProc = &failingHalftone;
        return true;
    });
    EXPECT_EQ(bands, 2) << "the page ends at the band that failed";
    EXPECT_EQ(device().pdStatus, inkdrv::StatusFailed);
    std::uint16_t input[2] = {1, 1};
    // Filled with ones so that the zero expected in right can only come from the call itself.
    inkdrv::NextBandOutput output{1, 1, 1, 1, 0};
    EXPECT_EQ(inkdrv::NextRenderBand(device(), input, &output, sizeof output), inkdrv::StatusFailed)
        << "and the job stays failed";
    EXPECT_EQ(output.right, 0);
    // The first failure stays even when later writes succeed.
    inkdrv::SendSettingsCommands(device(), nullptr);
    EXPECT_EQ(device().pdStatus, inkdrv::StatusFailed);
}

TEST_F(PageEvents, ACancelledJobWritesTheAbortCommandsAndNoPageEnd)
{
    // Cancelled before a band that holds drawing, and before one that holds none.
    for (const int cancelAt : {1, 3}) {
        enable(settingsFor(colourMode()));
        const win::RECT square = inchSquare(0.5, 0.5);
        TestPage page;
        // The box is only the top 40 dots of the square, while the page's graphics area is the
        // whole square. Later bands are therefore still handed out but hold no drawing, which the
        // second cancel position needs.
        page.blackBoxes = {{square.left, square.top, square.right, win::INT(square.top + 40)}};
        page.graphics = square;
        smallBands(square);
        startJob();
        const int bands = printPage(page, [&](int band) {
            if (band == cancelAt)
                device().pdFlags |= inkdrv::device_flag::JobCancelled;
            return true;
        });
        // Band indexes start at 0, so cancelling at 3 makes four bands: the band at which the flag
        // is set still counts.
        EXPECT_EQ(bands, cancelAt + 1) << cancelAt;
        std::uint16_t input[2] = {1, 1};
        inkdrv::NextBandOutput output{1, 1, 1, 1, 0};
        inkdrv::NextRenderBand(device(), input, &output, sizeof output);
        EXPECT_EQ(output.right, 0) << "no more bands";
        // A page that ends normally clears this value, so the 1 put in beforehand must survive
        // here.
        EXPECT_EQ(input[0], 1) << "nor a page end";
        inkdrv::SendJobAbort(device());
        const std::string stream = disable();
        // A printer reset and a form feed, then the remote command LD with no data between the
        // entry to remote mode and its exit.
        const std::string abort = "\x1b@\x0c\x1b(R\x08\0\0REMOTE1LD\0\0\x1b\0\0\0"s;
        // Strictly longer, because the last check reads the byte just before the abort commands.
        ASSERT_GT(stream.size(), abort.size()) << cancelAt;
        EXPECT_EQ(stream.substr(stream.size() - abort.size()), abort) << cancelAt;
        // The abort commands hold a form feed of their own, so a page end would show up as a
        // second one right before them.
        EXPECT_NE(stream[stream.size() - abort.size() - 1], '\x0c') << "no page end before the abort commands";
    }
}

} // namespace
