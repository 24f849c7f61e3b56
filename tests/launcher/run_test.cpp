#include "launcher/install.h"
#include "launcher/run.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/windowtable.h"
#include "tests/platform/kernel/modules/tally.h"
#include "tests/platform/kernel/pcdisk.h"

#include <sys/wait.h>

#include <cstdlib>

namespace {

using RunProgram = PcDisk;

TEST_F(RunProgram, AProgramRunsToItsEndWithItsExitCode)
{
    // With no window to ask, probe's question is answered 0 and it ends with that.
    const auto run = launcher::runProgram("C:\\APPS\\PROBE.EXE 0");
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.problem, "");
    EXPECT_EQ(run.exitCode, 0);
}

// Also while another program's timer keeps ticking: its ticks alone bring nothing.
TEST_F(RunProgram, AProgramThatWaitsForInputWithoutAWindowIsStoppedAndReported)
{
    for (const bool ticking : {false, true}) {
        if (ticking) {
            ASSERT_GE(win::WinExec("C:\\APPS\\TALLY.EXE", win::SW_SHOWNORMAL), 32);
            win::kernel::runUntilIdle();
            const auto ticker = win::kernel::windowsOfTask(win::kernel::liveTasks().back().handle).at(0);
            ASSERT_NE(win::SendMessage(ticker, tallyapp::START_TIMER, 1000, 0), 0);
        }
        const auto run = launcher::runProgram("C:\\APPS\\TALLY.EXE");
        EXPECT_TRUE(run.started) << ticking;
        EXPECT_EQ(run.problem, "C:\\APPS\\TALLY.EXE waits for input, and without a window nothing can give it");
    }
}

// A new PC gets its country's formats in win.ini; a PC whose section was changed keeps it as it is.
TEST_F(RunProgram, ANewPcGetsItsCountrysFormats)
{
    const auto value = [](const char* key) {
        char text[32] = {};
        win::GetProfileString("intl", key, "<absent>", text, sizeof text);
        return std::string(text);
    };
    launcher::setUpCountry();
    EXPECT_EQ(value("iTime"), "1");
    EXPECT_EQ(value("iTLZero"), "1");
    EXPECT_EQ(value("sTime"), ":");
    EXPECT_EQ(value("s2359"), "");
    EXPECT_EQ(value("sShortDate"), "dd-MM-yyyy");
    EXPECT_EQ(value("iCountry"), "351");
    win::WriteProfileString("intl", "iTime", "0");
    launcher::setUpCountry();
    EXPECT_EQ(value("iTime"), "0");
}

TEST_F(RunProgram, AProgramWithOnlyADosEntryRunsUnderDos)
{
    std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "dosprobe.exe",
                               hostPathOf("C:\\APPS\\DOSPROBE.EXE"));
    const auto ended = launcher::runProgram("C:\\APPS\\DOSPROBE.EXE a b");
    EXPECT_EQ(ended.problem, "");
    EXPECT_EQ(ended.exitCode, 30); // its name and two arguments
    const auto waiting = launcher::runProgram("C:\\APPS\\DOSPROBE.EXE wait");
    EXPECT_TRUE(waiting.started);
    EXPECT_EQ(waiting.problem, "C:\\APPS\\DOSPROBE.EXE waits for input, and without a window nothing can give it");
}

// setup.exe has both entries: from Windows it is the installer's sheet, from the DOS prompt its text-mode stub,
// which answers /? with its usage text and ends. A program without a DOS entry cannot be started so.
TEST_F(RunProgram, WithTheDosSwitchAProgramWithBothEntriesRunsItsDosEntry)
{
    std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "setup.exe",
                               hostPathOf("C:\\APPS\\SETUP.EXE"));
    const auto usage = launcher::runProgram("C:\\APPS\\SETUP.EXE /?", true);
    EXPECT_TRUE(usage.started);
    EXPECT_EQ(usage.problem, "");
    EXPECT_EQ(usage.exitCode, 0);
    const auto windowsOnly = launcher::runProgram("C:\\APPS\\PROBE.EXE 0", true);
    EXPECT_FALSE(windowsOnly.started);
    EXPECT_EQ(windowsOnly.problem,
              "cannot start C:\\APPS\\PROBE.EXE under DOS: it is not on the PC or has no DOS entry");
}

TEST_F(RunProgram, AMissingProgramIsReported)
{
    const auto run = launcher::runProgram("C:\\APPS\\NOTHERE.EXE");
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.problem, "cannot start C:\\APPS\\NOTHERE.EXE: the program or a module it needs is not on the PC");
}

int exitCodeOf(const std::string& arguments)
{
    const auto status = std::system((std::string(CORVEX_COMMAND) + " " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Command, ExitCodesSayDoneFailedOrWrongCommandLine)
{
    const corvex::test::TemporaryFolder folder;
    const auto pc = "--pc " + (folder.path() / "pc").string();
    struct Case {
        std::string arguments;
        int exitCode;
    } const cases[] = {
        {"", 2},
        {"fly", 2},
        {pc + " run", 2},
        {pc + " --windows 2000 run X", 2},
        {pc + " run C:\\\\NOTHERE.EXE", 1},
        {"--help", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exitCodeOf(c.arguments), c.exitCode) << c.arguments;
}

} // namespace
