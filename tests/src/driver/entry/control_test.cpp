// The escapes an application sends a printer DC: what the device supports, its paper sources and sizes, and the
// stored orientation.
#include "platform/gdi/ddi.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace win;
using inkdrv::test::DriverTest;
using inkdrv::test::kPrinter;

// Drives the printer DC's escapes through Escape, as an application would. Each test starts on a
// fresh installation with one portrait context made without a device mode, so an orientation
// stored by one test does not reach the next. The answers come back in two ways, as the return
// value and through the output buffer, and the tests check both. Passing null for the input or the
// output picks between reading, setting and counting.
constexpr SHORT kAutomaticFeeder = 7;

class Escapes : public DriverTest {
protected:
    void SetUp() override
    {
        // The base installs the driver and writes the win.ini entries first; CreateDC has no
        // printer to find before that.
        DriverTest::SetUp();
        dc = CreateDC("INKDRV", kPrinter, "LPT1:", nullptr);
        ASSERT_NE(dc, 0);
    }
    void TearDown() override
    {
        DeleteDC(dc);
        DriverTest::TearDown();
    }
    HDC dc = 0;
};

// One paper source as GETSETPAPERBINS exchanges it: six words, 12 bytes, used both for the wanted
// bin and for the current one.
struct BinRecord {
    SHORT number;
    SHORT count;
    SHORT reserved[4];
};

TEST_F(Escapes, SupportIsAnsweredForTheJobEscapesOnly)
{
    // The answer is not the same as what the control entry handles: direct_entries.h sends
    // BANDINFO straight to that entry and expects 1, yet the query for it gives 0 here.
    const struct {
        WORD escape;
        int supported;
    } cases[] = {{NEWFRAME, 1},
                 {ABORTDOC, 1},
                 {NEXTBAND, 1},
                 {GETCOLORTABLE, 1},
                 {QUERYESCSUPPORT, 1},
                 {SETABORTPROC, 1},
                 {STARTDOC, 1},
                 {ENDDOC, 1},
                 {GETPHYSPAGESIZE, 1},
                 {GETPRINTINGOFFSET, 1},
                 {GETSCALINGFACTOR, 1},
                 {SETCOPYCOUNT, 1},
                 {BANDINFO, 0},
                 {GETSETPAPERBINS, 1},
                 {GETSETPRINTORIENT, 1},
                 {ENUMPAPERBINS, 1},
                 {ENUMPAPERMETRICS, 1},
                 {128, 1},
                 {PASSTHROUGH, 0},
                 {12000, 0},
                 {12001, 0},
                 {12004, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, 2, &c.escape, nullptr), c.supported) << c.escape;
    // This sends the unknown escape itself rather than asking about it, and it too gives 0.
    EXPECT_EQ(Escape(dc, 9999, 0, nullptr, nullptr), 0);
}

TEST_F(Escapes, PaperBinsAreTheModelsOneFeeder)
{
    BinRecord current{};
    // With no input record the call only reports the bin in use and selects nothing.
    EXPECT_EQ(Escape(dc, GETSETPAPERBINS, 0, nullptr, &current), 1);
    EXPECT_EQ(current.number, kAutomaticFeeder);
    EXPECT_EQ(current.count, 1);
    // Bit 15 of the wanted bin is not part of its number.
    const BinRecord feeder{SHORT(kAutomaticFeeder | 0x8000), 0, {}};
    EXPECT_EQ(Escape(dc, GETSETPAPERBINS, sizeof feeder, &feeder, nullptr), 1);
    const BinRecord missing{3, 0, {}};
    EXPECT_EQ(Escape(dc, GETSETPAPERBINS, sizeof missing, &missing, nullptr), 0);

    const SHORT wanted = 2;
    // Room for two bins, 2 numbers of 2 bytes and then 2 names of 24, 52 bytes in all. The 0xAA
    // filler means that a zero found later was written by the driver.
    std::vector<BYTE> list(2 * sizeof(SHORT) + 2 * 24, 0xAA);
    EXPECT_EQ(Escape(dc, ENUMPAPERBINS, sizeof wanted, &wanted, list.data()), 1);
    SHORT numbers[2];
    std::memcpy(numbers, list.data(), sizeof numbers);
    EXPECT_EQ(numbers[0], kAutomaticFeeder);
    EXPECT_EQ(numbers[1], 0);
    // The names follow the two numbers asked for, at byte 4, although only one bin exists; the
    // unused second number and name are expected to be zero.
    const char* names = reinterpret_cast<const char*>(list.data() + sizeof numbers);
    EXPECT_GT(std::strlen(names), 0u);
    EXPECT_LT(std::strlen(names), 24u);
    EXPECT_EQ(names[24], 0);
}

TEST_F(Escapes, PaperMetricsListTheTwentyThreeSizesInDots)
{
    // The input word chooses: 0 only counts, so the output may be null, and 1 also fills one
    // rectangle for each size.
    const SHORT countOnly = 0, withAreas = 1;
    EXPECT_EQ(Escape(dc, ENUMPAPERMETRICS, 2, &countOnly, nullptr), 23);
    std::vector<RECT> areas(23);
    EXPECT_EQ(Escape(dc, ENUMPAPERMETRICS, 2, &withAreas, areas.data()), 23);
    // A4 at 360 dots an inch: 84/720 inch margins, 2892 x 3969 dots printable.
    EXPECT_NE(std::find(areas.begin(), areas.end(), RECT{42, 42, 42 + 2892, 42 + 3969}), areas.end());
}

TEST_F(Escapes, OrientationIsReadAndStoredForTheDeviceNotTheRunningContext)
{
    // The return value is the orientation from before the call, so storing landscape still answers
    // portrait, and only the next read shows landscape.
    EXPECT_EQ(Escape(dc, GETSETPRINTORIENT, 0, nullptr, nullptr), DMORIENT_PORTRAIT);
    // 3 is no orientation the escape stores: the landscape call below still finds portrait as the
    // old value.
    const SHORT odd[4] = {3, 0, 0, 0};
    EXPECT_EQ(Escape(dc, GETSETPRINTORIENT, sizeof odd, odd, nullptr), DMORIENT_PORTRAIT);
    const SHORT landscape[4] = {DMORIENT_LANDSCAPE, 0, 0, 0};
    EXPECT_EQ(Escape(dc, GETSETPRINTORIENT, sizeof landscape, landscape, nullptr), DMORIENT_PORTRAIT);
    EXPECT_EQ(Escape(dc, GETSETPRINTORIENT, 0, nullptr, nullptr), DMORIENT_LANDSCAPE);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2892);
    const HDC turned = CreateDC("INKDRV", kPrinter, "LPT1:", nullptr);
    ASSERT_NE(turned, 0);
    EXPECT_GT(GetDeviceCaps(turned, HORZRES), GetDeviceCaps(turned, VERTRES));
    DeleteDC(turned);
    // A reset before any job has no job to carry on: the driver refuses that part, and the DC takes the settings.
    DEVMODE portrait{};
    std::strcpy(portrait.dmDeviceName, kPrinter);
    portrait.dmSpecVersion = DM_SPECVERSION_95;
    portrait.dmSize = sizeof portrait;
    portrait.dmFields = DM_ORIENTATION;
    portrait.dmOrientation = DMORIENT_PORTRAIT;
    ASSERT_EQ(ResetDC(dc, &portrait), dc);
    // Landscape is still stored, so a width above 2892 would mean that it had overridden the
    // record's portrait.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2892);
}

} // namespace
