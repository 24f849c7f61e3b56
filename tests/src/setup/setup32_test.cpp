#include "src/setup/engine/setup32call.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace setup;
using setup32::Setup32Function;
using win::machine::WindowsVersion;

// A PC with the installer's companion in C:\SETUP.
class Setup32Test : public corvex::test::PcTest {
protected:
    void prepare(const win::machine::Personality& personality)
    {
        boot(personality);
        std::filesystem::create_directories(hostPathOf("C:\\SETUP"));
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "setup32.dll",
                                   hostPathOf("C:\\SETUP") / "SETUP32.DLL");
    }
};

TEST_F(Setup32Test, AnswersFromTheThirtyTwoBitSide)
{
    prepare({WindowsVersion::Nt4});
    CSetup32 setup32;
    ASSERT_TRUE(setup32.Bind("C:\\SETUP"));
    char folder[260] = {};
    EXPECT_GT(setup32.Call(Setup32Function::SystemDirectory, {Pass(folder), sizeof folder}), 0u);
    EXPECT_STREQ(folder, "C:\\WINNT\\SYSTEM32");
    EXPECT_NE(setup32.Call(Setup32Function::MayInstall), 0u);

    char modules[4096] = {};
    win::DWORD size = 0;
    ASSERT_NE(setup32.Call(Setup32Function::LoadedModules, {Pass(modules), sizeof modules, Pass(&size)}), 0u);
    EXPECT_NE(std::string(modules).find("C:\\SETUP\\SETUP32.DLL"), std::string::npos) << modules;

    writeFile("C:\\SETUP\\OTHER.INF", "[Models]\r\n\"Other printer\"=OTHER.DRV\r\n");
    writeFile("C:\\SETUP\\OEMSETUP.INF", "[NORIK]\r\n\"NORIK Corvex COLOR 5290\"=INKDRV.DRV\r\n");
    char inf[260] = {};
    const auto found =
        setup32.Call(Setup32Function::FindModelInf,
                     {0, Pass("C:\\SETUP"), Pass("NORIK Corvex COLOR 5290"), 0, Pass(inf), sizeof inf, 0, 0});
    EXPECT_NE(found, 0u);
    EXPECT_STREQ(inf, "C:\\SETUP\\OEMSETUP.INF");
    setup32.Call(Setup32Function::ReleaseModelInf, {0, found});
}

TEST_F(Setup32Test, AUserWithoutRightsMayNotInstallOnNt)
{
    win::machine::Personality user{WindowsVersion::Nt4};
    user.administrator = false;
    prepare(user);
    CSetup32 setup32;
    ASSERT_TRUE(setup32.Bind("C:\\SETUP"));
    EXPECT_EQ(setup32.Call(Setup32Function::MayInstall), 0u);
}

TEST_F(Setup32Test, WindowsThirtyOneHasNoThirtyTwoBitSide)
{
    prepare({WindowsVersion::Win31});
    CSetup32 setup32;
    EXPECT_FALSE(setup32.Bind("C:\\SETUP"));
    EXPECT_EQ(setup32.Call(Setup32Function::MayInstall), 0u);
}

} // namespace
