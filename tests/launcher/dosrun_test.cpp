#include "launcher/dosrun.h"
#include "platform/machine/machine.h"
#include "platform/ports/board.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(DosRun, TheUtilityRunsOnTheLaunchersPcAndStopsWhenItWaitsWithoutAWindow)
{
    const auto folder = std::filesystem::path(testing::TempDir()) / "dosrun_pc";
    std::filesystem::remove_all(folder);
    auto machine = win::machine::Machine::boot(folder);
    win::machine::setRunningMachine(machine.get());
    win::ports::resetBoard();
    const auto drive = machine->resolve(".").host;
    for (const char* name : {"ALIGNER2.MSG", "NKUTPI00.DXT"})
        std::filesystem::copy_file(std::filesystem::path(ALIGNER_DATA_DIR) / name, drive / name);

    EXPECT_FALSE(launcher::runDosProgram("PROBE.EXE"));

    const auto quiet = launcher::runDosProgram("aligner.exe");
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(quiet->started);
    EXPECT_EQ(quiet->problem, "");
    EXPECT_EQ(quiet->exitCode, 0);

    const auto shown = launcher::runDosProgram("ALIGNER /F ALIGNER2.MSG");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->problem, "ALIGNER waits for input, and without a window nothing can give it");
    EXPECT_FALSE(std::filesystem::exists(drive / "$$NKUT2$.INF"));
    win::machine::setRunningMachine(nullptr);
}

} // namespace
