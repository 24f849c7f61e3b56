/*
 * Copies the built modules into the system directory of an emulated PC, loads them and calls their
 * entries by ordinal. What has been copied so far decides whether a load succeeds, so the order of
 * the installs is part of the test. Two handles of the module must share one registry.
 */
#include "platform/kernel/loader.h"
#include "platform/kernel/windowtable.h"
#include "src/spool/journal/spoolrec.h"
#include "tests/support/pcfixture.h"

#include <filesystem>

namespace {

class SpoolrecModule : public corvex::test::PcTest {
protected:
    void install(const char* file, const char* as)
    {
        // copy_file throws when the source is missing or the target exists, so a module that was
        // not built fails the test here.
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                   hostPathOf(pc().systemDirectory()) / as);
    }
};

TEST_F(SpoolrecModule, LoadsWithItsTextsAndServesEveryCallerFromOneRegistry)
{
    install("pagekit.dll", "PAGEKIT.DLL");
    install("spoolrec.dll", "SPOOLREC.DLL");
    EXPECT_LT(win::LoadLibrary("SPOOLREC.DLL"), 32); // without the library of its texts it cannot tell anyone anything

    install("resbank.dll", "RESBANK.DLL");
    const win::HINSTANCE first = win::LoadLibrary("SPOOLREC.DLL");
    ASSERT_GE(first, 32);
    // Every entry the driver, the despooler and the spool manager bind, by its ordinal.
    for (const win::WORD ordinal :
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20, 21, 22, 30, 50, 90, 100, 101, 102, 103, 104})
        EXPECT_NE(win::GetProcAddress(first, ordinal), nullptr) << ordinal;
    // Loaded under a lower-case name: what is registered through the first handle must be found
    // through this one.
    const win::HINSTANCE second = win::LoadLibrary("spoolrec.dll");
    const auto registerDespool = win::GetProcAddress(first, spoolrec::JournalRegisterDespool);
    const auto findDespool = win::GetProcAddress(second, spoolrec::JournalFindDespool);
    ASSERT_TRUE(registerDespool && findDespool);
    const win::HWND window = win::kernel::createWindowHandle(
        {0, [](win::HWND, win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT { return 0; }});
    EXPECT_EQ(registerDespool("Corvex 5290", "LPT1:", window), 1);
    EXPECT_EQ(findDespool("Corvex 5290", "lpt1"), window);
    win::FreeLibrary(second);
    win::FreeLibrary(first);
}

} // namespace
