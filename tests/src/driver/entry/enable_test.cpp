// The driver as GDI enables it: the capability block and the device block of a printer DC, and the small exports
// of the spooling side.
#include "platform/gdi/ddi.h"
#include "platform/kernel/tasks.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <cstring>
#include <filesystem>

namespace {

using namespace win;
using inkdrv::test::DriverTest;
using inkdrv::test::kPrinter;

// Checks what the driver reports when it is enabled, mostly through GetDeviceCaps on a new context
// and, where that does not reach, by calling its exports directly. The answers depend on more than
// the printer: the Windows version changes the version and capability words, and the calling
// task's name decides whether banding is offered. The remaining tests cover a load that must fail
// and the table of entries that the spooling side calls.
class Enable : public DriverTest {};

TEST_F(Enable, DefaultA4PrinterContextHasTheA4PageAt360Dots)
{
    const HDC dc = CreateDC("INKDRV", kPrinter, "LPT1:", nullptr);
    ASSERT_NE(dc, 0);
    // A4 is 210 x 297 mm: 5953 x 8419 paper units of 1/720 inch, less 84 on each side, at 360 dots an inch.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2892);
    // 3969 dots are 7938 paper units. Of the page's 4209 dots, 42 lie above the printable area and
    // 198 below it, while the width leaves 42 on both sides.
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3969);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 3);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 360);
    POINT page, offset;
    EXPECT_EQ(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &page), 1);
    EXPECT_EQ(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset), 1);
    // The whole sheet in dots, rounded down: 5953 / 2 gives 2976 and 8419 / 2 gives 4209.
    EXPECT_EQ(page, (POINT{2976, 4209}));
    EXPECT_EQ(offset, (POINT{42, 42}));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(Enable, TheCapabilityBlockFollowsTheWindowsItRunsOn)
{
    // The version word holds major and minor in its two bytes, 0x030A for 3.10; the two capability
    // words differ only in bit 0x0100.
    const struct {
        machine::WindowsVersion windows;
        SHORT version, caps;
    } cases[] = {{machine::WindowsVersion::Win31, 0x030A, 0x000A}, {machine::WindowsVersion::Win95, 0x0400, 0x010A}};
    for (const auto& c : cases) {
        boot(c.windows);
        // SetUp installed the printer on the earlier PC, so it has to be installed again after
        // each boot.
        installDriver();
        const HDC dc = CreateDC("INKDRV", kPrinter, "LPT1:", nullptr);
        ASSERT_NE(dc, 0);
        EXPECT_EQ(GetDeviceCaps(dc, DRIVERVERSION), c.version);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2892);
        EXPECT_FALSE(GetDeviceCaps(dc, RASTERCAPS) & RC_BANDING);
        DeleteDC(dc);
        // The block's last capability word is read from the driver itself.
        const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
        GDIINFO info{};
        ASSERT_EQ(GetProcAddress(driver, ddi::ENABLE)(&info, ENABLE_GDIINFO, kPrinter, "LPT1:", nullptr), sizeof info);
        EXPECT_EQ(info.dpCaps1, c.caps);
        FreeLibrary(driver);
    }
}

TEST_F(Enable, WordPadIsGivenBandingWhateverTheWindows)
{
    // Starts at 0, so the test also fails if the task never runs. The task writes it by reference,
    // hence runUntilIdle before it is read.
    int caps = 0;
    kernel::startTask(
        [&caps] {
            const HDC dc = CreateDC("INKDRV", kPrinter, "LPT1:", nullptr);
            caps = GetDeviceCaps(dc, RASTERCAPS);
            DeleteDC(dc);
            return 0;
        },
        "WORDPAD", 0, false);
    kernel::runUntilIdle();
    EXPECT_TRUE(caps & RC_BANDING);
    kernel::shutdownTasks();
}

TEST_F(Enable, WithoutItsLanguageLibraryTheDriverRefusesToLoad)
{
    // The name is in capitals because install stores files that way, and the host's file system
    // may tell case apart.
    std::filesystem::remove(hostPathOf(pc().systemDirectory()) / "INKLANG.DLL");
    const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
    EXPECT_TRUE(loadFailed(driver));
    EXPECT_EQ(CreateDC("INKDRV", kPrinter, "LPT1:", nullptr), 0);
}

TEST_F(Enable, FamilyTestAndDirectEntryTableServeTheSpoolingSide)
{
    const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
    ASSERT_FALSE(loadFailed(driver)) << int(driver);
    const auto family = GetProcAddress(driver, inkdrv::IAMWHATIAMOK);
    ASSERT_TRUE(family);
    EXPECT_STREQ(family(), "jobdesk.exe");
    inkdrv::DriverDdiTable table{};
    // A marker in the caller's own field: filling the table must leave it as it was.
    table.callerWord = 0x1234;
    const auto fill = GetProcAddress(driver, inkdrv::GetDriverDdiTable);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill(&table), 1);
    EXPECT_EQ(table.callerWord, 0x1234);
    // The table must hold the same addresses as the exports, so both routes reach the same code.
    EXPECT_EQ(reinterpret_cast<void*>(table.enable), reinterpret_cast<void*>(GetProcAddress(driver, ddi::ENABLE)));
    EXPECT_EQ(reinterpret_cast<void*>(table.stretchDIBits),
              reinterpret_cast<void*>(GetProcAddress(driver, ddi::STRETCHDIBITS)));
    FreeLibrary(driver);
}

} // namespace
