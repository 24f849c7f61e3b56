// The built installation disks under DOS: setup.exe of the first disk, started under DOS, installs the head alignment
// utility from the floppy drive, asking for the second disk, and the installed copy is what then runs.
#include "platform/dos/session.h"
#include "platform/kernel/loader.h"
#include "platform/ports/board.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t enter = 0x1C0D;

std::string hostBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class DosInstallFromDisksTest : public corvex::test::PcTest {
protected:
    // The installer from the disk in A:, run on the PC's DOS side.
    std::unique_ptr<dos::Session> startInstaller(dos::Pc& pc)
    {
        const auto loaded = win::kernel::loadDosProgram("A:\\SETUP.EXE");
        const auto* program = std::get_if<win::kernel::DosProgram>(&loaded);
        if (!program)
            return nullptr;
        installer_ = *program;
        return std::make_unique<dos::Session>(
            pc, [main = program->main](std::span<const std::string> args) { return main(args); },
            std::vector<std::string>{program->fileName});
    }

    win::kernel::DosProgram installer_;
};

TEST_F(DosInstallFromDisksTest, TheAlignmentUtilityIsInstalledFromTwoFloppiesAndThenRuns)
{
    ASSERT_TRUE(pc().insertDisk('A', fs::path(CORVEX_DISK_DIR) / "DISK1"));
    win::ports::resetBoard();
    dos::Pc dosPc({&pc(), 1, false});
    auto session = startInstaller(dosPc);
    ASSERT_TRUE(session);
    session->key(enter); // the one model
    session->key(enter); // C:\NKREMOTE, the script's destination on the boot drive
    // The utility's files are on the second disk, which the drive does not hold yet.
    const auto row5 = [&] {
        std::string text;
        for (int column = 0; column < 80; ++column)
            text += char(dosPc.vga().cell(column, 5).character);
        return text;
    };
    EXPECT_NE(row5().find("'NORIK Corvex COLOR 5290 - Disco 2'"), std::string::npos) << row5();
    pc().ejectDisk('A');
    pc().insertDisk('A', fs::path(CORVEX_DISK_DIR) / "DISK2");
    session->key(enter);
    session->key(enter); // the closing message
    ASSERT_TRUE(session->finished());
    EXPECT_EQ(session->exitCode(), 0);
    session.reset();

    const fs::path modules(CORVEX_MODULE_DIR);
    for (const char* name : {"aligner.exe", "ALIGNER2.MSG", "NKUTPI00.DXT"})
        EXPECT_EQ(hostBytes(hostPathOf(std::string("C:\\NKREMOTE\\") + name)), hostBytes(modules / name)) << name;
    EXPECT_EQ(win::machine::Machine::namesIn(hostPathOf("C:\\NKREMOTE")),
              (std::vector<std::string>{"ALIGNER.EXE", "ALIGNER2.MSG", "NKUTPI00.DXT"}));
    EXPECT_EQ(readFile("C:\\ALIGN.BAT"), "@ECHO OFF\r\nC:\r\nCD \\NKREMOTE\r\nALIGNER /F ALIGNER2.MSG\r\n");

    // What the batch file does: the installed utility starts from its directory and shows its first screen.
    ASSERT_EQ(pc().changeDirectory("C:\\NKREMOTE"), win::machine::DosError::None);
    const auto loaded = win::kernel::loadDosProgram("ALIGNER.EXE");
    const auto* aligner = std::get_if<win::kernel::DosProgram>(&loaded);
    ASSERT_TRUE(aligner);
    EXPECT_EQ(aligner->fileName, "C:\\NKREMOTE\\ALIGNER.EXE");
    dos::Session utility(dosPc, [main = aligner->main](std::span<const std::string> args) { return main(args); },
                         {aligner->fileName, "/F", "ALIGNER2.MSG"});
    EXPECT_FALSE(utility.finished());
    EXPECT_TRUE(dosPc.vga().inGraphicsMode());
}

TEST_F(DosInstallFromDisksTest, APc98RefusesTheDisksOfAPcAt)
{
    win::machine::Personality pc98;
    pc98.hardware = win::machine::Hardware::Pc98;
    boot(pc98);
    ASSERT_TRUE(pc().insertDisk('A', fs::path(CORVEX_DISK_DIR) / "DISK1"));
    win::ports::resetBoard();
    dos::Pc dosPc({&pc(), 1, false});
    auto session = startInstaller(dosPc);
    ASSERT_TRUE(session);
    session->key(0x1C0D);
    ASSERT_TRUE(session->finished());
    EXPECT_EQ(session->exitCode(), 1);
    EXPECT_FALSE(pc().resolve("C:\\NKREMOTE").exists);
}

} // namespace
