// How a colour strip line is cut into runs for tonemod's halftoners: each run of one pixel class goes to the
// halftoner of its class, white runs of the upper classes to none, and on halved lines every run starts on an even
// pixel. The expected calls are worked out by hand from the pixels written into the band.
#include "tests/src/driver/render/render_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using corvex::test::ModeChoice;

struct HalftoneCall {
    const tone::Halftoner* halftoner;
    std::uint8_t sourceClass;
    std::ptrdiff_t destinationByte;
    int firstPixel, count, start;
    friend bool operator==(const HalftoneCall&, const HalftoneCall&) = default;
};

std::vector<HalftoneCall> calls;
const tone::BYTE* inkBuffer = nullptr;

tone::WORD recordHalftone(tone::Halftoner* halftoner, const tone::BYTE* source, tone::BYTE* destination, tone::LONG,
                          tone::INT firstPixel, tone::WORD count, tone::WORD start, tone::INT, tone::WORD, tone::INT,
                          tone::LONG)
{
    calls.push_back({halftoner, source[0], destination - inkBuffer, firstPixel, count, start});
    return tone::TM_OK;
}

// A run of pixels of one class and colour in the band's first row.
struct PixelRun {
    int first, count;
    std::uint8_t pixelClass;
    std::uint8_t red, green, blue;
};

class StripLines : public corvex::test::RenderedJob {
protected:
    // Renders one band whose first row holds the runs, with the halftoning recorded.
    std::vector<HalftoneCall> render(std::int16_t resolution, std::initializer_list<PixelRun> runs)
    {
        const auto modes = view().printModes(1);
        int row = 0;
        while (modes[std::size_t(row)].resolutionId != resolution)
            ++row;
        auto settings = settingsFor(ModeChoice{1, row, std::uint16_t(modes[std::size_t(row)].defaultRender)});
        settings.dm.dmICMMethod = 259;
        settings.documentTypeIndex = 0; // mixed content: classes 0, 1 and 3 share a halftoner, class 2 has its own
        enable(settings);
        startJob();
        inkdrv::PDEVICE& d = device();
        for (int call = 0; call < 3 && (call == 0 || d.pdBandState < 3); ++call) {
            std::uint16_t input[2];
            inkdrv::NextBandOutput output{};
            EXPECT_EQ(inkdrv::NextRenderBand(d, input, &output, sizeof output), inkdrv::StatusGood);
            if (d.pdBandState == 1)
                d.pdBandInfo = {1, 0, {0, 0, 64, 8}};
        }
        EXPECT_EQ(d.pdBandState, 3);
        EXPECT_EQ(d.pdBand.bmBitsPixel, 32);
        for (const PixelRun& run : runs)
            for (int p = run.first; p < run.first + run.count; ++p) {
                std::uint8_t* pixel = d.pdBand.bmBits + 4 * p;
                pixel[0] = run.pixelClass, pixel[1] = run.red, pixel[2] = run.green, pixel[3] = run.blue;
            }
        d.pdFlags |= inkdrv::device_flag::BandHasDrawing;
        d.pdHalftoneProc = &recordHalftone;
        std::copy(std::begin(d.pdHalftoners), std::end(d.pdHalftoners), slots);
        inkBuffer = d.pdInkBuffer;
        calls.clear();
        std::uint16_t input[2];
        inkdrv::NextBandOutput output{};
        inkdrv::NextRenderBand(d, input, &output, sizeof output);
        return calls;
    }

    // The page's halftoner of each pixel class, as they were while the band rendered.
    const tone::Halftoner* slots[4] = {};
};

TEST_F(StripLines, EachRunOfAClassGoesToItsHalftonerAndWhiteUpperClassesToNone)
{
    const std::vector<HalftoneCall> got = render(-4, {
                                                         {0, 10, 1, 10, 20, 30},
                                                         {10, 10, 2, 40, 50, 60},
                                                         {20, 10, 5, 255, 255, 255},
                                                         {30, 10, 5, 0, 0, 0},
                                                     });
    ASSERT_NE(slots[1], slots[2]);
    // One bit a pixel: byte i / 8, the first pixel i mod 8. The class 5 run with colour is halftoned as class 0.
    const std::vector<HalftoneCall> want = {
        {slots[1], 1, 0, 0, 10, 0},
        {slots[2], 2, 1, 2, 10, 10},
        {slots[0], 5, 3, 6, 10, 30},
    };
    EXPECT_EQ(got, want);
}

TEST_F(StripLines, HalvedLinesStartEveryRunOnAnEvenPixel)
{
    // 530 prints two-bit dots at half the columns: byte i / 8, first pixel (i / 2) mod 4, (n + 1) / 2 dots from
    // (i + 1) / 2.
    const std::vector<HalftoneCall> got = render(530, {
                                                          {0, 5, 1, 10, 20, 30},
                                                          {5, 5, 2, 40, 50, 60},
                                                          {10, 3, 5, 255, 255, 255},
                                                          {13, 7, 1, 70, 80, 90},
                                                      });
    const std::vector<HalftoneCall> want = {
        {slots[1], 1, 0, 0, 3, 0}, // pixels 0-5: the odd run takes one more pixel
        {slots[2], 2, 0, 3, 2, 3}, // pixels 6-9
        {slots[1], 1, 1, 2, 4, 6}, // pixels 12-19: the white run gave its last pixel to this one
    };
    EXPECT_EQ(got, want);
}

} // namespace
