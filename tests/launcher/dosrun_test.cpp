// The head alignment utility started by the launcher from the program file on the PC's disk.
#include "launcher/run.h"
#include "tests/support/pcfixture.h"

#include <filesystem>

namespace {

class DosRun : public corvex::test::PcTest {
protected:
    // Lays the named files of the build's module folder into the PC's current folder, where a user would start the
    // utility.
    void layOut(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / name, currentFolder() / name);
    }
    std::filesystem::path currentFolder() { return pc().resolve(".").host; }
};

TEST_F(DosRun, TheUtilityRunsFromItsFileOnThePcAndStopsWhenItWaitsWithoutAWindow)
{
    layOut({"aligner.exe", "ALIGNER2.MSG", "NKUTPI00.DXT"});

    // Without a message table the utility has nothing to show and ends at once.
    const auto quiet = launcher::runProgram("aligner.exe");
    EXPECT_TRUE(quiet.started);
    EXPECT_EQ(quiet.problem, "");
    EXPECT_EQ(quiet.exitCode, 0);

    for (const char* commandLine : {"ALIGNER /F ALIGNER2.MSG", "ALIGNER.EXE /F ALIGNER2.MSG"}) {
        const auto shown = launcher::runProgram(commandLine);
        const std::string program(std::string_view(commandLine).substr(0, std::string_view(commandLine).find(' ')));
        EXPECT_TRUE(shown.started) << commandLine;
        EXPECT_EQ(shown.problem, program + " waits for input, and without a window nothing can give it");
    }
    // Stopped before anything was chosen, it has left no setting file behind.
    EXPECT_FALSE(std::filesystem::exists(currentFolder() / "$$NKUT2$.INF"));
}

TEST_F(DosRun, APcWithoutTheProgramFileSaysSo)
{
    layOut({"ALIGNER2.MSG", "NKUTPI00.DXT"});
    for (const char* name : {"ALIGNER", "ALIGNER.EXE"}) {
        const auto run = launcher::runProgram(std::string(name) + " /F ALIGNER2.MSG");
        EXPECT_FALSE(run.started) << name;
        EXPECT_EQ(run.problem,
                  std::string("cannot start ") + name + ": the program or a module it needs is not on the PC");
    }
}

} // namespace
