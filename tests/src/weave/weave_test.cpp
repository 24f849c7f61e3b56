#include "src/weave/weave.h"
#include "tests/src/weave/headmodel.h"
#include "tests/src/weave/testhost.h"

#include <gtest/gtest.h>

namespace {
using namespace weave;
using namespace weave_test;

struct Combination {
    WORD x, y;
    bool woven;
};
constexpr Combination combinations[] = {
    {120, 120, false}, {120, 120, true},  {360, 360, false}, {360, 360, true},   {360, 720, false},
    {360, 720, true},  {720, 720, false}, {720, 720, true},  {1440, 720, false}, {1440, 720, true},
};

TEST(Weave, EveryDotLandsOnceAtItsPlaceInEveryPrintMode)
{
    for (const auto& mode : combinations)
        for (const bool twoBits : {false, true})
            for (const auto inkSet : {InkSet::Black, InkSet::FourColour}) {
                TestHost host;
                Job job;
                job.inkSet = inkSet;
                job.xResolution = mode.x;
                job.yResolution = mode.y;
                job.woven = mode.woven;
                job.twoBitDots = twoBits;
                job.printableLength = 300;
                job.lineBytes = 12;
                job.xOffset = 5;
                const Page page = makePage(job, Fill::Noise, 7);
                const Printout out = printPage(host, job, page);
                const std::string what = std::to_string(mode.x) + "x" + std::to_string(mode.y) +
                                         (mode.woven ? " woven" : "") + (twoBits ? " two-bit" : "") +
                                         (inkSet == InkSet::Black ? " black" : " colour");
                ASSERT_TRUE(out.set) << what;
                EXPECT_TRUE(out.finished) << what << ", status " << int(out.status);
                EXPECT_EQ(out.backwardFeeds, 0) << what;
                for (const auto& fault : out.faults)
                    ADD_FAILURE() << what << ": " << fault;
                EXPECT_EQ(host.liveBlocks(), 0) << what;
            }
}

} // namespace
