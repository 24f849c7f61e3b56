// The head maintenance library loaded on a PC, as the driver's utility page loads it: each job reaches the printer
// on the port it is given, and a port that leads nowhere ends the job with nothing printed and nothing left open.
#include "companions/headkit/headkit.h"
#include "platform/kernel/loader.h"
#include "platform/ports/board.h"
#include "platform/printer/picture.h"
#include "platform/printer/printer.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using printer::Ink;

constexpr Ink everyInk[] = {Ink::Black, Ink::Cyan, Ink::Magenta, Ink::Yellow, Ink::LightCyan, Ink::LightMagenta};

class Headkit : public inkdrv::test::DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        install("headkit.dll");
        win::ports::resetBoard();
        library = win::LoadLibrary("headkit.dll");
        ASSERT_FALSE(win::loadFailed(library));
    }
    void TearDown() override
    {
        win::FreeLibrary(library);
        DriverTest::TearDown();
    }

    void connectPrinter() { win::ports::board().parallel(1)->connect(device); }

    template <typename Declaration>
    void run(Declaration declaration, const char* port)
    {
        const auto call = win::GetProcAddress(library, declaration);
        ASSERT_NE(call, nullptr) << declaration.name;
        call(&settings, "Corvex COLOR 5290", port, "Corvex COLOR 5290");
    }

    std::vector<std::string> remoteRecords() const
    {
        std::vector<std::string> names;
        for (const auto& command : device->decoder().remoteCommands())
            names.push_back(command.name);
        return names;
    }

    win::HINSTANCE library = 0;
    inkdrv::DriverSettings settings{};
    std::shared_ptr<printer::Printer> device = std::make_shared<printer::Printer>();
};

// Eight dashes of three rows by 32 dots from each ink, side by side: every ink's dots, none laid twice or off the
// grid, and each ink's block to the right of the one before.
TEST_F(Headkit, TheNozzleCheckPrintsOnePageWithTheDashesOfEveryInk)
{
    connectPrinter();
    run(headkit::UtPrintNozzleTestPattern, "LPT1:");
    EXPECT_TRUE(device->decoder().reports().empty());
    ASSERT_EQ(device->decoder().pages().size(), 1u);
    const printer::Sheet& page = device->decoder().pages().front();
    if (const char* folder = std::getenv("CORVEX_SHOT_DIR"))
        printer::savePagePicture(page, std::filesystem::path(folder) / "nozzle-check.png");
    printer::Position left = -1;
    for (const Ink ink : everyInk) {
        EXPECT_EQ(page.dotCount(ink), 8 * 3 * 32);
        const auto dots = page.dots(ink);
        ASSERT_FALSE(dots.empty());
        EXPECT_GT(dots.front().x, left);
        left = dots.front().x;
    }
    EXPECT_EQ(page.counts.dotsLaidTwice, 0);
    EXPECT_EQ(page.counts.misplacedDots, 0);
    EXPECT_EQ(page.counts.inkOffPaper, 0);
}

// A cleaning is one remote-mode record and feeds no paper; the gap print draws each of the model's three
// calibration items on one page.
TEST_F(Headkit, CleaningPrintsNothingAndTheGapPrintShowsEveryCalibrationItem)
{
    connectPrinter();
    run(headkit::UtCleanHead, "LPT1:");
    EXPECT_EQ(remoteRecords(), (std::vector<std::string>{"CH"}));
    EXPECT_EQ(device->decoder().pagesDelivered(), 0);
    EXPECT_EQ(device->decoder().currentSheet(), nullptr);

    run(headkit::UtAlignGap, "LPT1:");
    EXPECT_EQ(remoteRecords(), (std::vector<std::string>{"CH", "DT", "DT", "DT"}));
    const auto& records = device->decoder().remoteCommands();
    for (int item = 0; item < 3; ++item)
        EXPECT_EQ(records[1 + item].parameters, (std::vector<std::uint8_t>{0, std::uint8_t(item), 0}));
    ASSERT_EQ(device->decoder().pages().size(), 1u);
    EXPECT_GT(device->decoder().pages().front().dotCount(Ink::Black), 0);
    EXPECT_TRUE(device->decoder().reports().empty());
}

// No port, an empty one, a port the PC lacks and a cable with nothing on it: each call returns with nothing sent,
// and the port is free for the next job.
TEST_F(Headkit, APortThatLeadsNowhereEndsTheJobAndLeavesThePortFree)
{
    for (const char* port : {static_cast<const char*>(nullptr), "", "LPT3:", "LPT1:"})
        run(headkit::UtPrintNozzleTestPattern, port);
    connectPrinter();
    run(headkit::UtPrintNozzleTestPattern, "LPT1:");
    EXPECT_EQ(device->decoder().pagesDelivered(), 1);
    EXPECT_TRUE(device->decoder().reports().empty());
}

} // namespace
