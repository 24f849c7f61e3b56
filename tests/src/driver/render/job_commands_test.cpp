// The job's command sequences as the printer receives them.
#include "tests/src/driver/render/render_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;
using corvex::test::ModeChoice;

class JobCommands : public corvex::test::RenderedJob {
protected:
    // The row of a colour format's table with this resolution and quality bits (-1: either).
    int rowOf(std::uint16_t colourFormat, std::int16_t resolutionId, int bitA, int bitB) const
    {
        const auto rows = view().printModes(colourFormat);
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].resolutionId == resolutionId && (bitA < 0 || rows[r].qualityBitA == bitA) &&
                (bitB < 0 || rows[r].qualityBitB == bitB))
                return int(r);
        ADD_FAILURE() << "no row for " << resolutionId;
        return 0;
    }
};

// A 16-bit value as an extended command writes it: low byte first, then two zero bytes.
std::string word4(int value)
{
    return std::string{char(value & 0xFF), char(value >> 8 & 0xFF), '\0', '\0'};
}

std::string_view after(std::string_view stream, std::string_view command)
{
    const auto at = stream.find(command);
    return at == std::string_view::npos ? std::string_view{} : stream.substr(at + command.size());
}

TEST_F(JobCommands, JobStartsWithPacketExitResetsRemoteSettingsAndGraphicsMode)
{
    enable(settingsFor(ModeChoice{}));
    startJob();
    const std::string stream = disable();

    const std::string packetExit = "\0\0\0\x1b\x01@NJL 1284.4\n@NJL     \n"s;
    const std::string start = packetExit + "\x1b@\x1b@" + "\x1b(R\x08\0\0REMOTE1"s + "PM\x02\0\0\0"s;
    ASSERT_EQ(stream.substr(0, start.size()), start);
    std::string_view rest = std::string_view(stream).substr(start.size());
    const auto& header = view().header();
    for (int k = 0; k < 3; ++k) {
        ASSERT_GE(rest.size(), 7u);
        EXPECT_EQ(rest.substr(0, 5), "SN\x03\0\0"s) << k;
        const std::uint8_t code = std::uint8_t(rest[5]);
        EXPECT_EQ(code, k < 2 ? header.remoteMedia[k].parameterCode : 2) << k;
        rest.remove_prefix(7);
    }
    const std::string remoteExitAndGraphics = "\x1b\0\0\0\x1b(G\x01\0\x01"s;
    EXPECT_EQ(rest.substr(0, remoteExitAndGraphics.size()), remoteExitAndGraphics);
}

TEST_F(JobCommands, HighQualityAt520DoublesThePageFormat)
{
    // A4 at 360 dpi: the page is 4209 dots long, its printable area starts 42 dots down and is 3969 dots long.
    auto settings = settingsFor(ModeChoice{1, rowOf(1, 520, 1, 1)});
    ASSERT_EQ(view().qualities()[settings.qualityIndex].code, 7);
    enable(settings);
    startJob();
    const std::string stream = disable();
    EXPECT_EQ(after(stream, "\x1b(C\x04\0"s).substr(0, 4), word4(8418));
    EXPECT_EQ(after(stream, "\x1b(c\x08\0"s).substr(0, 8), word4(0) + word4(8022));
    EXPECT_EQ(after(stream, "\x1b(S\x08\0"s).substr(0, 8), word4(5952) + word4(8418));
}

TEST_F(JobCommands, CoarseResolutionsPickTheirRemoteClassAndPaperUnits)
{
    struct Case {
        std::int16_t resolution;
        int bitA, bitB;
        char remoteClass;
        int paperWidth, paperLength;
    };
    // The remote class of 360 dpi follows the quality; the paper's size is in the page unit of the resolution.
    const Case cases[] = {
        {-1, -1, -1, 3, 5952 / 6, 8418 / 6},
        {-4, 1, 0, 2, 2976, 4209},
        {-4, 1, 1, 1, 2976, 4209},
        {720, 1, 1, 0, 5952, 8418},
    };
    for (const Case& c : cases) {
        enable(settingsFor(ModeChoice{1, rowOf(1, c.resolution, c.bitA, c.bitB)}));
        startJob();
        const std::string stream = disable();
        const std::string_view third = after(after(after(stream, "SN"), "SN"), "SN\x03\0\0"s);
        ASSERT_GE(third.size(), 2u) << c.resolution;
        EXPECT_EQ(third[0], 2) << c.resolution;
        EXPECT_EQ(third[1], c.remoteClass) << c.resolution;
        EXPECT_EQ(after(stream, "\x1b(S\x08\0"s).substr(0, 8), word4(c.paperWidth) + word4(c.paperLength))
            << c.resolution;
    }
}

TEST_F(JobCommands, ADeviceResetSendsOnlyWhatChanged)
{
    // Between two devices that differ only in orientation the paper's dimension alone goes out: the page's length and
    // format follow the paper size, which stayed.
    const auto portrait = settingsFor(ModeChoice{1, rowOf(1, 720, 1, 1)});
    enable(portrait);
    const inkdrv::PDEVICE old = device();
    auto turned = portrait;
    turned.dm.dmOrientation = win::DMORIENT_LANDSCAPE;
    enable(turned);
    inkdrv::SendSettingsCommands(device(), &old);
    EXPECT_EQ(disable(), "\x1b(S\x08\0"s + word4(5952) + word4(8418));

    // A change of resolution and quality sends the units and the direction again.
    enable(portrait);
    const inkdrv::PDEVICE before = device();
    enable(settingsFor(ModeChoice{1, rowOf(1, -4, 1, 0)}));
    inkdrv::SendSettingsCommands(device(), &before);
    const std::string stream = disable();
    EXPECT_EQ(stream.substr(0, 5), "\x1b(U\x05\0"s);
    EXPECT_NE(stream.find("\x1b(S\x08\0"s + word4(2976) + word4(4209)), std::string::npos);
    EXPECT_NE(stream.find("\x1bU\0"s), std::string::npos) << "both directions at quality code 3";
}

TEST_F(JobCommands, EachPageSetsTheDotSizeOfItsPrintModeAndItsColourMode)
{
    for (const std::uint16_t format : {0, 1}) {
        const int row = rowOf(format, 720, 1, 1);
        const auto weaveCode = view().printModes(format)[std::size_t(row)].weaveCode;
        enable(settingsFor(ModeChoice{format, row}));
        startJob();
        corvex::test::TestPage page;
        page.graphicsWanted = false;
        printPage(page);
        const std::string stream = disable();
        EXPECT_NE(stream.find("\x1b(e\x02\0\0"s + char(weaveCode)), std::string::npos) << format;
        EXPECT_NE(stream.find("\x1b(K\x02\0\0"s + char(format ? 2 : 1)), std::string::npos) << format;
        EXPECT_EQ(stream.substr(stream.size() - 2), "\n\x0c") << "a page that fed no paper: a line feed, then its end";
    }
}

} // namespace
