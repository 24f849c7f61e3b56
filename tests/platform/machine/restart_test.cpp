/*
 * Puts off file replacements and deletions until the next start of the test PC and compares the
 * disk before and after reboot(). On the fixture's default Windows the requests are lines in
 * WININIT.INI; on NT 4 they come through MoveFileEx and leave the registry once done. The Windows
 * version decides the route, so a test that needs another one calls boot() before it writes its
 * files. The last test covers a move that takes effect at once, between two drives.
 */
#include "platform/kernel/movefile.h"
#include "platform/machine/registry.h"
#include "platform/machine/restart.h"
#include "platform/machine/storage.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

namespace {

using namespace win::machine;

class RestartTest : public corvex::test::PcTest {};

TEST_F(RestartTest, WininitRenamesAndDeletionsHappenAtTheNextBoot)
{
    writeFile("C:\\WINDOWS\\SYSTEM\\INKDRV.DRV", "old driver");
    writeFile("C:\\WINDOWS\\SYSTEM\\INKDRV.NEW", "new driver");
    writeFile("C:\\WINDOWS\\SYSTEM\\STALE1.DLL", "");
    writeFile("C:\\WINDOWS\\SYSTEM\\STALE2.DLL", "");
    {
        // The driver is in use: it cannot be replaced now, only at the next start.
        auto loaded = pc().storage().holdAsLoaded(pc().resolve("C:\\WINDOWS\\SYSTEM\\INKDRV.DRV"));
        // The hold lasts only to the end of this block, so the driver is free again by the time
        // reboot() runs. Kept any longer, it would still stand in the way of the replacement.
        ASSERT_TRUE(loaded.ok());
        EXPECT_TRUE(scheduleAtRestart(pc(), "C:\\WINDOWS\\SYSTEM\\INKDRV.NEW", "C:\\WINDOWS\\SYSTEM\\INKDRV.DRV"));
        EXPECT_TRUE(scheduleAtRestart(pc(), "C:\\WINDOWS\\SYSTEM\\STALE1.DLL", std::nullopt));
        EXPECT_TRUE(scheduleAtRestart(pc(), "C:\\WINDOWS\\SYSTEM\\STALE2.DLL", std::nullopt));
        EXPECT_EQ(readFile("C:\\WINDOWS\\SYSTEM\\INKDRV.DRV"), "old driver");
    }
    // Each line reads target=source, the reverse of the argument order, and a deletion has NUL as
    // its target. Both deletions therefore share one key, so the entries must stay separate lines
    // in the order asked: a store with unique keys would lose STALE1.DLL.
    EXPECT_EQ(readFile("C:\\WINDOWS\\WININIT.INI"),
              "[rename]\r\n"
              "C:\\WINDOWS\\SYSTEM\\INKDRV.DRV=C:\\WINDOWS\\SYSTEM\\INKDRV.NEW\r\n"
              "NUL=C:\\WINDOWS\\SYSTEM\\STALE1.DLL\r\n"
              "NUL=C:\\WINDOWS\\SYSTEM\\STALE2.DLL\r\n");
    reboot();
    EXPECT_EQ(readFile("C:\\WINDOWS\\SYSTEM\\INKDRV.DRV"), "new driver");
    EXPECT_FALSE(pc().resolve("C:\\WINDOWS\\SYSTEM\\INKDRV.NEW").exists);
    EXPECT_FALSE(pc().resolve("C:\\WINDOWS\\SYSTEM\\STALE1.DLL").exists);
    EXPECT_FALSE(pc().resolve("C:\\WINDOWS\\SYSTEM\\STALE2.DLL").exists);
    // With the INI gone, a further boot finds no work to repeat.
    EXPECT_FALSE(pc().resolve("C:\\WINDOWS\\WININIT.INI").exists);
    EXPECT_TRUE(pc().resolve("C:\\WINDOWS\\WININIT.BAK").exists);
}

TEST_F(RestartTest, NtTakesItsPendingRenamesFromTheRegistry)
{
    boot(WindowsVersion::Nt4);
    writeFile("C:\\WINNT\\SYSTEM32\\SETUP32.DLL", "old");
    writeFile("C:\\WINNT\\TEMP\\SETUP32.DLL", "new");
    writeFile("C:\\WINNT\\TEMP\\JUNK.TMP", "");
    EXPECT_TRUE(win::MoveFileEx("C:\\WINNT\\TEMP\\SETUP32.DLL", "C:\\WINNT\\SYSTEM32\\SETUP32.DLL",
                                win::MOVEFILE_DELAY_UNTIL_REBOOT | win::MOVEFILE_REPLACE_EXISTING));
    // A null target asks for a deletion.
    EXPECT_TRUE(win::MoveFileEx("C:\\WINNT\\TEMP\\JUNK.TMP", nullptr, win::MOVEFILE_DELAY_UNTIL_REBOOT));
    EXPECT_EQ(readFile("C:\\WINNT\\SYSTEM32\\SETUP32.DLL"), "old");
    reboot();
    EXPECT_EQ(readFile("C:\\WINNT\\SYSTEM32\\SETUP32.DLL"), "new");
    EXPECT_FALSE(pc().resolve("C:\\WINNT\\TEMP\\JUNK.TMP").exists);
    // The value must go once the work is done, or the next boot would try the same renames again.
    EXPECT_FALSE(pc().registry().value(keyPath("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\"
                                               "Session Manager"),
                                       "PendingFileRenameOperations"));
}

TEST_F(RestartTest, WindowsWithoutRestartWorkRefuseIt)
{
    writeFile("C:\\A.TXT", "");
    EXPECT_FALSE(win::MoveFileEx("C:\\A.TXT", "C:\\B.TXT", win::MOVEFILE_DELAY_UNTIL_REBOOT)); // 95: WININIT.INI
    boot(WindowsVersion::Win31);
    // Written again after the boot, so that the refusal cannot come from a missing file.
    writeFile("C:\\A.TXT", "");
    EXPECT_FALSE(scheduleAtRestart(pc(), "C:\\A.TXT", std::nullopt));
}

TEST_F(RestartTest, AnImmediateMoveMayCopyToAnotherDrive)
{
    const auto other = newHostFolder();
    pc().mapDrive({'D', DriveKind::Fixed, other});
    writeFile("C:\\JOB.PRN", "printer bytes");
    // With no flags a move cannot cross drives. It must also leave the source in place, since the
    // next call moves the same file.
    EXPECT_FALSE(win::MoveFileEx("C:\\JOB.PRN", "D:\\JOB.PRN", 0));
    EXPECT_TRUE(win::MoveFileEx("C:\\JOB.PRN", "D:\\JOB.PRN", win::MOVEFILE_COPY_ALLOWED));
    EXPECT_EQ(readFile("D:\\JOB.PRN"), "printer bytes");
    EXPECT_FALSE(pc().resolve("C:\\JOB.PRN").exists);
}

} // namespace
