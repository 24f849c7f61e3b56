// The weave on the PC itself: the tables from inkmodes.dll, unloaded right after set-up, the PC's shareable memory
// and a spill file on the PC's disk.
#include "platform/kernel/disk.h"
#include "platform/kernel/files.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"
#include "src/weave/weave.h"
#include "tests/src/weave/headmodel.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
using namespace weave;
using namespace weave_test;

// Prints whole pages through the PC's own kernel calls, with a fresh copy of inkmodes.dll put in
// the system folder before each test. The print helper loads that library, hands printPage a
// callback that frees it, and compares the kernel's block count before and after. The tests then
// judge the returned Printout by its faults, feeds and spill path.
class WeaveOnThePc : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "inkmodes.dll",
                                   hostPathOf("C:\\WINDOWS\\SYSTEM\\INKMODES.DLL"));
    }

    // Loads the print-mode library for the set-up only, as the driver does.
    Printout print(const Job& job, const Page& page, std::optional<win::DWORD> freeMemory = {})
    {
        // The baseline is read before the library loads, so blocks left behind by the load would
        // fail the comparison too, not just those of the context.
        const std::size_t blocksBefore = win::kernel::blockCount(0);
        const win::HINSTANCE library = win::LoadLibrary("inkmodes.dll");
        EXPECT_FALSE(win::loadFailed(library)) << "load error " << library;
        // The limit comes after the load, so the library loads with the memory the PC had and only
        // the printing runs short.
        if (freeMemory)
            win::kernel::setFreeMemory(*freeMemory);
        Printout out = printPage(job, page, 2, library, [&] { win::FreeLibrary(library); });
        EXPECT_EQ(win::kernel::blockCount(0), blocksBefore) << "every block of the context is freed";
        return out;
    }

    int temporaryFiles()
    {
        int count = 0;
        // The search covers every folder of the PC, and rfind from position 0 matches only names
        // that begin with the prefix.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(pcFolder()))
            count += entry.path().filename().string().rfind("~CMW", 0) == 0;
        return count;
    }
};

TEST_F(WeaveOnThePc, PagesPrintRightFromTheShippedTables)
{
    for (const WORD x : {360, 720, 1440}) {
        Job job;
        job.inkSet = InkSet::FourColour;
        job.xResolution = x;
        job.yResolution = x == 360 ? 360 : 720;
        job.printableLength = 300;
        job.lineBytes = 24;
        job.twoBitDots = x == 720;
        const Printout out = print(job, makePage(job, Fill::Noise, x));
        EXPECT_TRUE(out.finished) << x << ", status " << int(out.status);
        EXPECT_EQ(out.backwardFeeds, 0) << x;
        for (const auto& fault : out.faults)
            ADD_FAILURE() << x << ": " << fault;
        EXPECT_TRUE(out.spillPath.empty()) << x << ": the PC has room for the whole pool";
    }
}

TEST_F(WeaveOnThePc, WithLittleMemoryTheSpillFileLivesOnThePcsDiskForThePageOnly)
{
    Job job;
    job.inkSet = InkSet::FourColour;
    job.xResolution = job.yResolution = 720;
    job.printableLength = 300;
    job.lineBytes = 24;
    const Printout out = print(job, makePage(job, Fill::Sparse, 5), 96 * 1024);
    EXPECT_TRUE(out.finished) << "status " << int(out.status);
    for (const auto& fault : out.faults)
        ADD_FAILURE() << fault;
    ASSERT_FALSE(out.spillPath.empty());
    EXPECT_NE(out.spillPath.find("~CMW"), std::string::npos) << out.spillPath;
    // That is 144,384 bytes, more than the 98,304 bytes left free above.
    EXPECT_EQ(out.spillFileBytes, std::size_t(2 * 47 * 6 * 256)) << "twice N x P bundles";
    EXPECT_EQ(temporaryFiles(), 0) << "the spill file outlives its context";
}

TEST_F(WeaveOnThePc, WithoutThePrintModeLibraryNoContextIsMade)
{
    Job job;
    // This bypasses the print helper: the handle comes from no LoadLibrary call, although the DLL
    // itself is on the disk.
    const Printout out = printPage(job, makePage(job, Fill::Noise, 1), 1, 0x7777);
    EXPECT_FALSE(out.set);
}

} // namespace
