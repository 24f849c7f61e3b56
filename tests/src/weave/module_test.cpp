// weavemod.dll as an outside caller sees it: loaded from the PC's disk, its entries found by name. This program links
// no weave code of its own, so every call goes into the loaded module.
#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"
#include "src/weave/weave.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
using namespace weave;

// Gives each test a PC whose system directory already holds the table module; the weave module is
// left for the test to copy.
class WeaveModule : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, as the copy below needs the PC's disk in place.
        PcTest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "inkmodes.dll",
                                   hostPathOf("C:\\WINDOWS\\SYSTEM\\INKMODES.DLL"));
    }
};

TEST_F(WeaveModule, AnswersByNameAsOutsideCallersFindIt)
{
    std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "weavemod.dll",
                               hostPathOf("C:\\WINDOWS\\SYSTEM\\WEAVEMOD.DLL"));
    const win::HINSTANCE weavemod = win::LoadLibrary("weavemod.dll");
    ASSERT_FALSE(win::loadFailed(weavemod));
    const win::HINSTANCE tables = win::LoadLibrary("inkmodes.dll");
    ASSERT_FALSE(win::loadFailed(tables));
    // The entries come back typed, so they can be called directly below with their arguments
    // checked.
    const auto create = win::GetProcAddress(weavemod, MWINIT2);
    const auto end = win::GetProcAddress(weavemod, MWEND);
    const auto groupOf = win::GetProcAddress(weavemod, MWGETBUFFOFFSET);
    ASSERT_TRUE(create && end && groupOf);
    EXPECT_NE(win::GetProcAddress(weavemod, "mw_compress"), nullptr) << "names match without case";
    EXPECT_NE(win::GetProcAddress(weavemod, ISDATAEXIST), nullptr);

    // Taken after both modules are loaded, so the comparison at the end covers the context's own
    // memory.
    const std::size_t blocksBefore = win::kernel::blockCount(0);
    const WeaveTableSource source{tables, nullptr};
    WeaveContext* context = nullptr;
    ASSERT_EQ(create(&context, 1, 720, 720, 5, 0, InitFlag::Interleaved | InitFlag::TwoBitDots, 0, 720, 8418, &source,
                     nullptr),
              1);
    // The tables are let go while the context is still in use, so the values read below must not
    // depend on that module.
    win::FreeLibrary(tables);
    EXPECT_EQ(context->job.nozzlePitch, 6);
    EXPECT_EQ(context->slotCount, 47 * 6);
    EXPECT_EQ(groupOf(context, -1), 5);
    EXPECT_EQ(end(context), 1);
    EXPECT_EQ(win::kernel::blockCount(0), blocksBefore);
    // Unloaded last, since the calls above run code inside this module.
    win::FreeLibrary(weavemod);
}

} // namespace
