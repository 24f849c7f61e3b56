// The driver's pass output end to end: lines stored through StoreWeaveLines, passes written to an output channel
// into a file on the PC, and the file decoded by the simulated printer.
#include "platform/kernel/loader.h"
#include "platform/printer/decoder.h"
#include "src/driver/device/pdevice.h"
#include "src/driver/weave/pass_output.h"
#include "src/raster/engine.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {
using namespace weave;
using inkdrv::PDEVICE;

class PassOutput : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "inkmodes.dll",
                                   hostPathOf("C:\\WINDOWS\\SYSTEM\\INKMODES.DLL"));
    }
    void write(std::initializer_list<BYTE> bytes)
    {
        const std::vector<BYTE> data(bytes);
        pagekit::writeChannel(device.pdChannel, data.data(), WORD(data.size()));
    }

    PDEVICE device{};
};

WORD giveUp(WORD, const char*, WORD)
{
    return 1;
}

struct Mode {
    WORD x, y;
    InkSet inks;
    bool twoBits;
};

TEST_F(PassOutput, PagesDecodeToEveryDotOnceAtItsPlace)
{
    const Mode modes[] = {
        {360, 360, InkSet::Black, false}, {720, 720, InkSet::FourColour, true}, {1440, 720, InkSet::FourColour, false}};
    for (const Mode& mode : modes) {
        const LONG lines = 150, lineBytes = 24, xOffset = 9;
        const int planes = mode.inks == InkSet::Black ? 1 : 4;
        std::mt19937 random(mode.x);
        // Band order: cyan, magenta, yellow, black.
        std::vector<std::vector<BYTE>> band(std::size_t(planes), std::vector<BYTE>(std::size_t(lines * lineBytes)));
        for (auto& plane : band)
            for (auto& byte : plane)
                byte = random() % 4 == 0 ? BYTE(random()) : 0;
        for (LONG line = 40; line < 60; ++line) // a gap: lines 40 to 59 are never handed over
            for (auto& plane : band)
                std::fill_n(plane.begin() + line * lineBytes, lineBytes, 0);

        device.pdStatus = inkdrv::StatusGood;
        const std::string file = "C:\\OUT" + std::to_string(mode.x) + ".PRN";
        pagekit::ChannelOpenParams params;
        params.port = file.c_str();
        params.retry = &giveUp;
        ASSERT_EQ(pagekit::openChannel(&device.pdChannel, &params), 1) << mode.x;
        const BYTE lineUnit = BYTE(1440 / mode.y);
        const DWORD length = 2000;
        write({0x1B, '(', 'U', 5, 0, lineUnit, lineUnit, BYTE(1440 / mode.x), 0xA0, 0x05});
        const DWORD width = 8 * mode.y; // inches in page units
        write({0x1B, '(', 'S', 8, 0, BYTE(width), BYTE(width >> 8), 0, 0, BYTE(length), BYTE(length >> 8), 0, 0});
        write({0x1B, '(', 'c', 8, 0, 100, 0, 0, 0, BYTE(length), BYTE(length >> 8), 0, 0});

        const win::HINSTANCE tables = win::LoadLibrary("inkmodes.dll");
        ASSERT_FALSE(win::loadFailed(tables));
        const WeaveTableSource source{tables, &device};
        WeaveContext* context = nullptr;
        const WORD flags = InitFlag::SelectRows | InitFlag::Interleaved | (mode.twoBits ? InitFlag::TwoBitDots : 0);
        ASSERT_EQ(createContext(&context, WORD(mode.inks), mode.x, mode.y, 5, 0, flags, xOffset, lineBytes, lines,
                                &source, nullptr),
                  1);
        win::FreeLibrary(tables);
        const LONG topOffset = context->job.topOffsetLines;
        for (LONG line = 0; line < lines; ++line) {
            if (line >= 40 && line < 60)
                continue;
            inkdrv::WeaveLineBatch batch;
            for (int p = 0; p < planes; ++p)
                batch.planes[p] = band[std::size_t(p)].data() + line * lineBytes;
            batch.byteCount = WORD(lineBytes);
            batch.firstLine = line;
            ASSERT_EQ(inkdrv::StoreWeaveLines(context, &batch, 0, 1, 0), 1) << mode.x << " line " << line;
        }
        ASSERT_EQ(inkdrv::StoreWeaveLines(context, nullptr, 1, 1, 0), 1) << "status " << int(context->status);
        EXPECT_EQ(context->passNumber, -1) << "re-armed for the next page";
        write({0x0C});
        destroyContext(context);
        EXPECT_EQ(device.pdStatus, inkdrv::StatusGood);
        ASSERT_EQ(pagekit::closeChannel(device.pdChannel), 1);

        const auto stream = readFile(file);
        ASSERT_TRUE(stream);
        printer::HeadAlignment alignment;
        printer::CommandDecoder decoder(alignment);
        decoder.feed({reinterpret_cast<const std::uint8_t*>(stream->data()), stream->size()});
        decoder.finish();
        for (const auto& report : decoder.reports())
            ADD_FAILURE() << mode.x << ": the printer reports " << report.what << " at byte " << report.offset;
        ASSERT_EQ(decoder.pages().size(), 1u) << mode.x;
        const printer::Sheet& sheet = decoder.pages()[0];
        EXPECT_EQ(sheet.counts.dotsLaidTwice, 0);
        EXPECT_EQ(sheet.counts.backwardFeeds, 0);
        EXPECT_EQ(sheet.counts.misplacedDots, 0);
        const int bits = mode.twoBits ? 2 : 1;
        const printer::Ink bandInks[4] = {printer::Ink::Cyan, printer::Ink::Magenta, printer::Ink::Yellow,
                                          printer::Ink::Black};
        for (int p = 0; p < planes; ++p) {
            const printer::Ink ink = planes == 1 ? printer::Ink::Black : bandInks[p];
            std::int64_t wanted = 0;
            int wrong = 0;
            for (LONG line = 0; line < lines; ++line)
                for (LONG dot = 0; dot < lineBytes * 8 / bits; ++dot) {
                    const BYTE byte = band[std::size_t(p)][std::size_t(line * lineBytes + dot * bits / 8)];
                    const int value = (byte >> (8 - bits - (dot * bits) % 8)) & ((1 << bits) - 1);
                    if (!value)
                        continue;
                    ++wanted;
                    const printer::Drop expected = bits == 1 ? printer::Drop::Normal : printer::Drop(value);
                    const printer::Position x =
                        printer::leftMargin + (xOffset + dot) * (printer::positionsPerInch / mode.x);
                    const printer::Position y = (100 + topOffset + line) * (printer::positionsPerInch / mode.y);
                    wrong += sheet.dot(ink, x, y) != expected;
                }
            EXPECT_EQ(wrong, 0) << mode.x << " plane " << p;
            EXPECT_EQ(sheet.dotCount(ink), wanted) << mode.x << " plane " << p;
        }
    }
}

} // namespace

namespace {

TEST_F(PassOutput, RasterCommandsFollowTheCommandSwitchesAndAFailureStaysInTheStatus)
{
    pagekit::ChannelOpenParams params;
    params.port = "C:\\CMDS.PRN";
    params.retry = &giveUp;
    ASSERT_EQ(pagekit::openChannel(&device.pdChannel, &params), 1);
    const win::HINSTANCE tables = win::LoadLibrary("inkmodes.dll");
    const WeaveTableSource source{tables, &device};
    WeaveContext* context = nullptr;
    ASSERT_EQ(createContext(&context, 1, 720, 720, 5, 0, InitFlag::Interleaved, 0, 16, 100, &source, nullptr), 1);
    win::FreeLibrary(tables);

    using inkdrv::RasterCommand;
    const struct {
        RasterCommand kind;
        inkdrv::RasterParameters parameters;
        bool sent;
    } commands[] = {
        {RasterCommand::Feed32, {{0x12345}}, true},
        {RasterCommand::Position32, {{0x10203}}, true},
        {RasterCommand::RasterResolution, {{120, 20}}, true},
        {RasterCommand::RasterHeader, {{0x02, 1, 2, 0x123, 47}}, true},
        {RasterCommand::CarriageReturn, {}, true},
        {RasterCommand::DotSize, {{0, 3}}, true},
        {RasterCommand::ColourShort, {{1}}, false},     // the raster header carries the colour
        {RasterCommand::OldRasterHeader, {{1}}, false}, // and is the only raster header
        {RasterCommand(2), {}, false},
    };
    device.pdStatus = inkdrv::StatusGood;
    for (const auto& command : commands)
        EXPECT_EQ(inkdrv::SendRasterCommand(context, command.kind, &command.parameters), command.sent ? 1 : 0)
            << int(command.kind);
    EXPECT_EQ(device.pdFeed.x, 0x0203) << "the absolute position's low 16 bits";
    EXPECT_EQ(device.pdFeed.y, 0x2345) << "the feed's low 16 bits";
    device.pdStatus = inkdrv::StatusFailed; // a failed halftoning of this page
    const inkdrv::RasterParameters none;
    EXPECT_EQ(inkdrv::SendRasterCommand(context, RasterCommand::EndOfPass, &none), 1);
    EXPECT_EQ(device.pdStatus, inkdrv::StatusFailed) << "a good write does not hide the failure";
    destroyContext(context);
    ASSERT_EQ(pagekit::closeChannel(device.pdChannel), 1);

    const std::string expected =
        std::string("\x1B(v\x04\x00\x45\x23\x01\x00", 9) + std::string("\x1B($\x04\x00\x03\x02\x01\x00", 9) +
        std::string("\x1B(D\x04\x00\x40\x38\x78\x14", 9) + std::string("\x1Bi\x02\x01\x02\x23\x01\x2F\x00", 9) +
        "\x0D" + std::string("\x1B(e\x02\x00\x00\x03", 7) + std::string("\x1B\x06", 2);
    EXPECT_EQ(readFile("C:\\CMDS.PRN"), expected);
}

} // namespace
