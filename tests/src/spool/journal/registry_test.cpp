/*
 * Checks the registry of despooler windows, keyed by device and port, and the edits that a port
 * change makes to the manager's settings. An install call takes one of two paths: with a manager
 * window registered it sends that window a block and leaves the settings alone, otherwise it
 * rewrites JOBDESK.INI itself. The fixture starts without a manager, so a test that needs one
 * calls manager.start() first. Settings are read back through the profile calls, with "(none)" for
 * a missing key.
 */
#include "platform/kernel/profiles.h"
#include "src/spool/journal/link.h"
#include "tests/src/spool/journal/spoolrec_fixture.h"

#include <string>

namespace spoolrec::test {
namespace {

// Only the handle matters: the tests compare it and destroy it to see whether the registry
// notices.
win::HWND newWindow()
{
    return win::kernel::createWindowHandle(
        {0, [](win::HWND, win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT { return 0; }});
}

TEST(PortNames, MatchWithoutCaseAndATrailingColon)
{
    struct Case {
        const char* a;
        const char* b;
        bool match;
    };
    const Case cases[] = {
        {"LPT1:", "lpt1", true},           {"FILE", "FILE:", true},    {"lpt1:", "LPT1:", true},
        {"C:\\A.PRN", "C:\\B.PRN", false}, {"LPT1:", "LPT11:", false}, {"LPT1:", "LPT", false},
        {"C:\\A.PRN", "c:\\a.prn", true},  {"COM1:", "LPT1:", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portsMatch(c.a, c.b), c.match) << c.a << " " << c.b;
}

using Registry = SpoolrecTest;

TEST_F(Registry, APairIsRegisteredOnceAndFoundByItsNames)
{
    const win::HWND first = newWindow(), second = newWindow();
    EXPECT_EQ(journalRegisterDespool("Corvex 5290", "LPT1:", first), 1);
    // The pair already belongs to a live window, so the same names in other case are refused with
    // 0 and the first window stays registered.
    EXPECT_EQ(journalRegisterDespool("CORVEX 5290", "lpt1", second), 0);
    EXPECT_EQ(journalRegisterDespool("Corvex 5290", "LPT2:", second), 1);
    EXPECT_EQ(journalFindDespool("corvex 5290", "LPT1"), first);
    EXPECT_EQ(journalFindDespool("Corvex 5290", "LPT2:"), second);
    EXPECT_EQ(journalFindDespool("Corvex 5290", "LPT3:"), 0);

    // Window 0 takes the pair out. The first call finds it and returns 1, the repeat finds nothing
    // and returns 0, and the entry for LPT2: stays.
    EXPECT_EQ(journalRegisterDespool("Corvex 5290", "lpt1:", 0), 1);
    EXPECT_EQ(journalRegisterDespool("Corvex 5290", "lpt1:", 0), 0);
    EXPECT_EQ(journalFindDespool("Corvex 5290", "LPT1:"), 0);
    EXPECT_EQ(journalFindDespool("Corvex 5290", "LPT2:"), second);
}

TEST_F(Registry, TheEntryOfAWindowThatIsGoneIsDropped)
{
    const win::HWND gone = newWindow();
    ASSERT_EQ(journalRegisterDespool("Corvex 5290", "LPT1:", gone), 1);
    win::kernel::destroyWindowHandle(gone);
    EXPECT_EQ(journalFindDespool("Corvex 5290", "LPT1:"), 0);
    const win::HWND next = newWindow();
    // A pair held by a live window would give 0 here; 1 shows that the dead entry no longer blocks
    // the names.
    EXPECT_EQ(journalRegisterDespool("Corvex 5290", "LPT1:", next), 1);
    EXPECT_EQ(journalFindDespool("Corvex 5290", "LPT1:"), next);
}

class Install : public SpoolrecTest {
protected:
    std::string read(const char* section, const char* key)
    {
        char value[256];
        // The name has no path, so the file is looked for in the Windows directory, where the
        // tests write it.
        win::GetPrivateProfileString(section, key, "(none)", value, sizeof value, "jobdesk.ini");
        return value;
    }
};

TEST_F(Install, WithoutTheManagerAMoveEditsItsSettings)
{
    writeFile("C:\\WINDOWS\\JOBDESK.INI", "[Devices]\r\nCorvex 5290=INKDRV,LPT1:,LPT2:\r\n"
                                          "[Corvex 5290, LPT1:]\r\nPaused=1\r\nBanner=0\r\n");
    // The driver's directory and extension are dropped, which leaves INKDRV. LPT1: goes from the
    // port list, LPT3: joins at its end, and the queue's section moves with its keys.
    EXPECT_EQ(journalDevInstall(0, "Corvex 5290", "C:\\WINDOWS\\SYSTEM\\inkdrv.drv", "LPT1:", "LPT3:"), 1);
    EXPECT_EQ(read("Devices", "Corvex 5290"), "INKDRV,LPT2:,LPT3:");
    EXPECT_EQ(read("Drivers", "INKDRV"), "1");
    EXPECT_EQ(read("Corvex 5290, LPT3:", "Paused"), "1");
    EXPECT_EQ(read("Corvex 5290, LPT3:", "Banner"), "0");
    EXPECT_EQ(read("Corvex 5290, LPT1:", "Paused"), "(none)");

    // Removing the last ports takes the device out.
    journalDevInstall(0, "Corvex 5290", "INKDRV.DRV", "LPT2:", nullptr);
    // A null new port only removes the old one. The list shrinks from LPT2:,LPT3: to LPT3: and
    // then to nothing, and the section of LPT3: goes too.
    journalDevInstall(0, "Corvex 5290", "INKDRV.DRV", "LPT3:", nullptr);
    EXPECT_EQ(read("Devices", "Corvex 5290"), "(none)");
    EXPECT_EQ(read("Corvex 5290, LPT3:", "Paused"), "(none)");
}

TEST_F(Install, APortThatDiffersOnlyInCaseIsNoMove)
{
    writeFile("C:\\WINDOWS\\JOBDESK.INI", "[Devices]\r\nCorvex 5290=INKDRV,LPT1:\r\n"
                                          "[Corvex 5290, LPT1:]\r\nKeep=1\r\n");
    // Section names match without case, so a move that copies the section and then deletes the old
    // one would lose Keep here.
    EXPECT_EQ(journalDevInstall(0, "Corvex 5290", "INKDRV.DRV", "LPT1:", "lpt1:"), 1);
    EXPECT_EQ(read("Devices", "Corvex 5290"), "INKDRV,LPT1:");
    EXPECT_EQ(read("Corvex 5290, LPT1:", "Keep"), "1");
}

TEST_F(Install, ARunningManagerIsToldInstead)
{
    manager.start();
    EXPECT_EQ(journalDevInstall(0, "Corvex 5290", "C:\\WINDOWS\\SYSTEM\\INKDRV.DRV", nullptr, "LPT2:"), 1);
    EXPECT_EQ(manager.lastInstall.version, 1);
    EXPECT_STREQ(manager.lastInstall.device, "Corvex 5290");
    EXPECT_STREQ(manager.lastInstall.driver, "INKDRV");
    // A null port reaches the manager as an empty string.
    EXPECT_STREQ(manager.lastInstall.oldPort, "");
    EXPECT_STREQ(manager.lastInstall.newPort, "LPT2:");
    EXPECT_EQ(read("Devices", "Corvex 5290"), "(none)");
}

TEST_F(Install, AQueueOfMoreKeysThanOneListingHoldsMovesWhole)
{
    std::string ini = "[Corvex 5290, LPT1:]\r\n";
    // Counting from 100 keeps each name at six characters, so a listing of the forty names takes
    // 280 bytes with their terminators.
    for (int i = 0; i < 40; ++i)
        ini += "Job" + std::to_string(100 + i) + "=" + std::to_string(i + 1) + "\r\n";
    writeFile("C:\\WINDOWS\\JOBDESK.INI", ini);
    EXPECT_EQ(journalDevInstall(0, "Corvex 5290", "INKDRV.DRV", "LPT1:", "LPT2:"), 1);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(read("Corvex 5290, LPT2:", ("Job" + std::to_string(100 + i)).c_str()), std::to_string(i + 1));
    EXPECT_EQ(read("Corvex 5290, LPT1:", "Job100"), "(none)");
}

} // namespace
} // namespace spoolrec::test
