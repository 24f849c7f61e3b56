// The halftoner's resource steps: what each step accepts and refuses, and where its tables go.
#include "tests/src/tone/fixture.h"
#include "tests/src/tone/pipeline.h"

#include <gtest/gtest.h>

namespace tone::testing {
namespace {

// A halftoner of the given settings over the fixture's LUT, fed resources one by one.
struct Feed {
    // Supplies the LUT; its own halftoner, already loaded, is not the one under test. Being the
    // first member it is destroyed last, after h has been deleted.
    SmallHalftoner base;
    WORD status = TM_OK;
    SHORT next = 0;
    Halftoner* h = nullptr;
    explicit Feed(const HalftoneSettings& s) : base(halftoneSettings(1, false, 360, 360, 1))
    {
        status = halftoneNew(&s, &base.lut, 0, &next, &h);
    }
    ~Feed()
    {
        if (h)
            halftoneDelete(h);
    }
    // Leaves both the status and the next wanted id in the members, so a test can check either
    // after the step.
    WORD give(const std::vector<BYTE>& resource) { return status = halftoneSetResource(h, resource.data(), &next); }
};

TEST(HalftonerResources, IdListHoldsFifteenIdsAndNamesNoneAfterItsEnd)
{
    // Fifteen ids and the end mark pass. The id inserted in front further down makes sixteen
    // before the mark, and the list is refused.
    std::vector<int> fifteen(15, 2);
    fifteen.push_back(-1);
    std::vector<BYTE> list;
    for (int id : fifteen)
        list.push_back(static_cast<BYTE>(id)), list.push_back(static_cast<BYTE>(id >> 8));
    {
        Feed f(halftoneSettings(1, false, 360, 360, 1));
        EXPECT_EQ(f.give(list), TM_OK);
        EXPECT_EQ(f.next, 2);
    }
    list.insert(list.begin(), {2, 0});
    {
        Feed f(halftoneSettings(1, false, 360, 360, 1));
        EXPECT_EQ(f.give(list), TM_ERR_MISSING);
    }
    // A list that gives only the square matrix has none for 1440 x 720: the entries after its end are none.
    Feed f(halftoneSettings(1, false, 1440, 720, 1));
    // The gap shows one step late: the list itself is accepted, and the grid step, after which the
    // matrix is due, fails.
    ASSERT_EQ(f.give(words({2, 3, -1})), TM_OK);
    EXPECT_EQ(f.give(words({32})), TM_ERR_MISSING);
}

TEST(HalftonerResources, ErrorRowsShareOneBlockWhileTheyFit)
{
    struct Case {
        WORD maxPixels;
        DWORD workSize;
        bool shared;
    };
    // One pixel more takes the work size from 4 x 16380 = 65520 to 4 x 16384 = 65536 bytes, and
    // the rows no longer share a block. buffers[2].block is null while they do.
    for (const Case& c : {Case{8130, 65520, true}, Case{8131, 65536, false}}) {
        Feed f(halftoneSettings(1, true, 360, 360, 1, 0, c.maxPixels));
        ASSERT_EQ(f.give(words({2, 3, 3, 3, 3, -1})), TM_OK);
        EXPECT_EQ(halftoneWorkSize(f.h), c.workSize);
        EXPECT_EQ(f.h->buffers[2].block == nullptr, c.shared);
        EXPECT_EQ(f.h->errorRowCount, 4);
    }
}

TEST(HalftonerResources, RefusalsOfTheLaterSteps)
{
    struct Case {
        const char* what;
        HalftoneSettings settings;
        WORD densityHigh;
        bool badDotSizes;
        // Counted from 1; the steps before it have to succeed.
        int failingStep;
        WORD status;
    };
    const Case cases[] = {
        {"two-bit at x = 2y", halftoneSettings(1, false, 720, 360, 2), 250, false, 3, TM_ERR_PARAM},
        {"unknown solid density", halftoneSettings(1, false, 360, 360, 1), 300, false, 3, TM_ERR_MISSING},
        {"dot sizes adding up to 256", halftoneSettings(1, false, 720, 720, 2), 250, true, 4, TM_ERR_MISSING},
        {"a fifth resource", halftoneSettings(1, false, 720, 720, 2), 250, false, 5, TM_ERR_MISSING},
        {"a fourth for one bit", halftoneSettings(1, false, 720, 720, 1), 250, false, 4, TM_ERR_MISSING},
    };
    for (const Case& c : cases) {
        SmallHalftoner base(halftoneSettings(1, false, 360, 360, 1));
        // Changed after base has loaded its own halftoner, so the altered density is there for the
        // one created below. The value 300 passes halftoneNew and is refused at the matrix step.
        base.lut.densityHigh = c.densityHigh;
        SHORT next = 0;
        Halftoner* h = nullptr;
        ASSERT_EQ(halftoneNew(&c.settings, &base.lut, 0, &next, &h), TM_OK);
        std::vector<BYTE> dots = rampDotSizes();
        // 200 + 50 + 6 = 256, one more than a level may hold; the table's last level, with 255, is
        // accepted.
        if (c.badDotSizes)
            dots[3 * 100] = 200, dots[3 * 100 + 1] = 50, dots[3 * 100 + 2] = 6;
        const std::vector<BYTE> ids = words({2, 3, 3, 3, 3, -1});
        // The grid step gets the id list again, which these one-ink cases accept. Step 5 repeats
        // the dot sizes when no further resource is due.
        const std::vector<BYTE>* steps[] = {&ids, &ids, &base.matrix, &dots, &dots};
        for (int step = 1; step <= c.failingStep; ++step) {
            const WORD status = halftoneSetResource(h, steps[step - 1]->data(), &next);
            EXPECT_EQ(status, step == c.failingStep ? c.status : WORD{TM_OK}) << c.what << ", step " << step;
        }
        // The counter moves on for the refused resource too.
        EXPECT_EQ(h->resourceStep, c.failingStep);
        halftoneDelete(h);
    }
}

TEST(HalftonerResources, NewChecksItsArgumentsButHandsOutTheObject)
{
    SmallHalftoner base(halftoneSettings(1, false, 360, 360, 1));
    SHORT next = 0;
    Halftoner* h = nullptr;
    HalftoneSettings s = halftoneSettings(1, false, 360, 360, 1);
    // These three refusals come before an object is handed out, so h must still be null
    // afterwards. The refusal of the pixel format does hand one out, and the caller has to delete
    // it.
    EXPECT_EQ(halftoneNew(&s, &base.lut, 1, &next, &h), TM_ERR_TYPE);
    EXPECT_EQ(halftoneNew(nullptr, &base.lut, 0, &next, &h), TM_ERR_PARAM);
    EXPECT_EQ(halftoneNew(&s, nullptr, 0, &next, &h), TM_ERR_RESOURCE);
    EXPECT_EQ(h, nullptr);
    s.pixelFormat = 3; // colour pixels for one ink
    EXPECT_EQ(halftoneNew(&s, &base.lut, 0, &next, &h), TM_ERR_PARAM);
    ASSERT_NE(h, nullptr);
    // The first id has been stored although none of the four calls succeeded.
    EXPECT_EQ(next, base.lut.firstHalftoneId);
    EXPECT_EQ(halftoneDelete(h), TM_OK);
}

TEST(HalftonerResources, TwoLevelColourUsesTheCubeCornersWhateverTheGrid)
{
    Feed f(halftoneSettings(0, true, 360, 360, 1));
    ASSERT_EQ(f.give(words({2, 3, 3, 3, 3, -1})), TM_OK);
    ASSERT_EQ(f.give(words({5, 0, 255})), TM_OK); // not a 32-node grid: not read
    // The halftoner's LUT is down to two nodes an axis, while the fixture's has three.
    EXPECT_EQ(f.h->lut.nodes[0], 2);
    // Corner (255, 0, 0) of the fixture's LUT: no cyan, full magenta and yellow, no black.
    const BYTE* red = f.h->grid() + 4 * 4;
    // With two nodes an axis and blue fastest, this corner is node 4, and four inks a node put it
    // at byte 16. Its black is 255 - max(255, 0, 0) = 0.
    EXPECT_EQ(red[0], 0);
    EXPECT_EQ(red[1], 255);
    EXPECT_EQ(red[2], 255);
    EXPECT_EQ(red[3], 0);

    // With 1 instead of 0 as the first setting, the same five-node list is refused.
    Feed strict(halftoneSettings(1, true, 360, 360, 1));
    ASSERT_EQ(strict.give(words({2, 3, 3, 3, 3, -1})), TM_OK);
    EXPECT_EQ(strict.give(words({5, 0, 255})), TM_ERR_RESOURCE);
}

TEST(HalftonerResources, MatrixSideOf255MeansTheFull256)
{
    Feed f(halftoneSettings(3, false, 360, 360, 1));
    ASSERT_EQ(f.give(words({2, 3, 3, 3, 3, -1})), TM_OK);
    // This one-ink halftoner accepts a grid resource with a count of 0, so the test gets to the
    // matrix without real nodes.
    ASSERT_EQ(f.give(words({0})), TM_OK);
    ASSERT_EQ(f.give(shuffledMatrix(255, 1, 1)), TM_OK);
    EXPECT_EQ(f.h->matrixWidth, 256);
    EXPECT_EQ(f.h->matrixCells, 256);
    // At one bit a pixel the matrix is the last resource, and no dot sizes are asked for.
    EXPECT_EQ(f.next, kNoMoreResources);
}

} // namespace
} // namespace tone::testing
