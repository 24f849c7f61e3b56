#include "launcher/run.h"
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

TEST_F(RunProgram, AProgramThatWaitsForInputWithoutAWindowIsStoppedAndReported)
{
    const auto run = launcher::runProgram("C:\\APPS\\TALLY.EXE");
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.problem, "C:\\APPS\\TALLY.EXE waits for input, and without a window nothing can give it");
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
