/*
 * Drives the setup engine's calls into SETUP32.DLL, along with its registry, script and font
 * helpers, on an emulated PC. Fixture tests first call prepare, which boots the chosen Windows
 * version and puts the DLL in C:\SETUP; only then can CSetup32 bind to that folder and pass calls
 * on. The list test binds nothing and works on the machine's registry through a SetupContext, and
 * the option word test needs no machine.
 */
#include "platform/gdi/gdi.h"
#include "platform/kernel/loader.h"
#include "platform/user/user.h"
#include "src/setup/engine/metricsfont.h"
#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/setup32call.h"
#include "src/setup/engine/utilities.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstring>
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
        // The boot has to come first, because hostPathOf is asked about the drive of the machine
        // just started. copy_file has no overwrite option, so it throws if the DLL is already
        // there.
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

    // OTHER.INF lists a different model, so the search has to look inside the files and cannot
    // settle for just any INF in the folder.
    writeFile("C:\\SETUP\\OTHER.INF", "[Models]\r\n\"Other printer\"=OTHER.DRV\r\n");
    writeFile("C:\\SETUP\\OEMSETUP.INF", "[NORIK]\r\n\"NORIK Corvex COLOR 5290\"=INKDRV.DRV\r\n");
    char inf[260] = {};
    const auto found =
        setup32.Call(Setup32Function::FindModelInf,
                     {0, Pass("C:\\SETUP"), Pass("NORIK Corvex COLOR 5290"), 0, Pass(inf), sizeof inf, 0, 0});
    EXPECT_NE(found, 0u);
    EXPECT_STREQ(inf, "C:\\SETUP\\OEMSETUP.INF");
    // The result of FindModelInf is more than a success flag: it is handed back here to release
    // what the search holds.
    setup32.Call(Setup32Function::ReleaseModelInf, {0, found});
}

TEST_F(Setup32Test, AUserWithoutRightsMayNotInstallOnNt)
{
    win::machine::Personality user{WindowsVersion::Nt4};
    // Windows version and DLL are the same as in the first test, so this flag alone turns the
    // answer from non-zero to 0. Binding still has to succeed.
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
    // The object is unbound after the failed Bind, and a call on it has to give 0, which reads as
    // a plain no.
    EXPECT_EQ(setup32.Call(Setup32Function::MayInstall), 0u);
}

} // namespace

namespace {

TEST_F(Setup32Test, AModuleThatLeftTheListIsWaitedForOnceMore)
{
    prepare({WindowsVersion::Win95});
    std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "side32.dll",
                               hostPathOf("C:\\SETUP") / "SIDE32.DLL");
    CSetup32 setup32;
    ASSERT_TRUE(setup32.Bind("C:\\SETUP"));
    const auto loaded = win::kernel::loadThirtyTwoBitLibrary("C:\\SETUP\\SIDE32.DLL");
    ASSERT_TRUE(std::holds_alternative<win::HMODULE>(loaded));
    // One watch serves the whole sequence, because it remembers earlier misses. After FreeLibrary
    // the answers run true, false, true, so an added or dropped call would shift every later
    // expectation.
    CModuleWatch watch;
    EXPECT_TRUE(watch.IsModuleLoaded(&setup32, "side32"));
    win::FreeLibrary(std::get<win::HMODULE>(loaded));
    EXPECT_TRUE(watch.IsModuleLoaded(&setup32, "side32"));  // the first miss still waits
    EXPECT_FALSE(watch.IsModuleLoaded(&setup32, "side32")); // the next asks the 16-bit list
    EXPECT_TRUE(watch.IsModuleLoaded(&setup32, "side32"));  // and so on, by turns
}

TEST_F(Setup32Test, ANumberedListKeepsTheNewestTextFirstAndEachTextOnce)
{
    prepare({WindowsVersion::Win95});
    SetupContext context;
    context.productKey = "NORIK Test";
    // The list goes A, then B A, then C B A; pushing A again moves it to the front as A C B, and
    // the last push changes nothing. The front entry has no number.
    for (const auto* text : {"C:\\A", "C:\\B", "C:\\C", "C:\\A", "C:\\A"})
        ASSERT_TRUE(PushNumberedRegistryValue(context, "Paths", "Path", text));
    const auto key = openKey(win::HKEY_CURRENT_USER, "SOFTWARE\\NORIK Test\\Paths");
    ASSERT_TRUE(key);
    EXPECT_EQ(readText(*key, "Path"), "C:\\A");
    EXPECT_EQ(readText(*key, "Path1"), "C:\\C");
    EXPECT_EQ(readText(*key, "Path2"), "C:\\B");
    EXPECT_FALSE(readText(*key, "Path3"));

    const auto text = LoadScriptText(std::string_view("[removefileinfo]\r\n"
                                                      "\"NORIK Test\"=@11\\A.DLL,@11\\B.DLL\r\n"
                                                      "\"Other\"=@11\\C.DLL\r\n"
                                                      "@11\\D.DLL\r\n"),
                                     true);
    LoadScriptSections(*text, context.scriptSections);
    ASSERT_TRUE(createKey(win::HKEY_LOCAL_MACHINE, "Drivers\\NORIK Test"));
    // The value starts with b.dll. A.DLL is appended, B.DLL is skipped as it differs only in case,
    // C.DLL belongs to another product, and D.DLL counts because its line has no key.
    writeText(*openKey(win::HKEY_LOCAL_MACHINE, "Drivers\\NORIK Test"), "removefileinfo", "@11\\b.dll");
    RecordRemoveFileInfo(context, win::HKEY_LOCAL_MACHINE, "Drivers\\NORIK Test", "NORIK Test");
    EXPECT_EQ(readText(*openKey(win::HKEY_LOCAL_MACHINE, "Drivers\\NORIK Test"), "removefileinfo"),
              "@11\\b.dll,@11\\A.DLL,@11\\D.DLL");
}

TEST(OptionWordTest, AWordMatchesOnlyWhole)
{
    EXPECT_TRUE(MatchOptionWord("nodisp", "NODISP /P\"x\""));
    EXPECT_TRUE(MatchOptionWord("nodisp", "nodisp"));
    EXPECT_FALSE(MatchOptionWord("nodisp", "nodisplay"));
    EXPECT_FALSE(MatchOptionWord("nodisp", "nodis"));
}

} // namespace

namespace {

TEST_F(Setup32Test, TheMetricFontComesFromTheUsersWindowMetricsOrIsBuiltIn)
{
    prepare({WindowsVersion::Win95});
    CSetup32 setup32;
    ASSERT_TRUE(setup32.Bind("C:\\SETUP"));
    // Asked before anything is stored, so this gives the fallback font; the later call finds the
    // value written in between.
    const win::LOGFONT builtIn = GetMetricsLogFont(&setup32, "IconFont");
    EXPECT_EQ(builtIn.lfHeight, 12);
    EXPECT_EQ(builtIn.lfWeight, 400);

    win::LOGFONT stored{};
    stored.lfHeight = -9;
    stored.lfWeight = 700;
    std::strcpy(stored.lfFaceName, "Arial");
    const auto key = createKey(win::HKEY_CURRENT_USER, "Control Panel\\desktop\\windowmetrics");
    ASSERT_TRUE(key);
    ASSERT_TRUE(writeBinary(*key, "IconFont", std::string_view(reinterpret_cast<const char*>(&stored), sizeof stored)));
    const win::LOGFONT read = GetMetricsLogFont(&setup32, "IconFont");
    EXPECT_STREQ(read.lfFaceName, "Arial");
    EXPECT_EQ(read.lfWeight, 700);
    const win::HDC screen = win::GetDC(0);
    const int perInch = win::GetDeviceCaps(screen, win::LOGPIXELSY);
    win::ReleaseDC(0, screen);
    // The stored height is in points. At 96 dots per inch -9 becomes -9 * 96 / 72 = -12, while at
    // 72 or fewer it stays -9.
    EXPECT_EQ(read.lfHeight, perInch > 72 ? -9 * perInch / 72 : -9);
}

} // namespace
