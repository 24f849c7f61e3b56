/*
 * Exercises an allocator that carves blocks out of larger segments kept in a list, newest at the
 * head. The tests see the layout through segmentCount and segmentOf, whose index counts from the
 * head, so it shifts when a segment in front is added or removed. The block sizes rely on 8000
 * bytes fitting one segment and 8200 not; changing them can move a block to another segment.
 */
#include "platform/kernel/memory.h"
#include "platform/kernel/tasks.h"
#include "src/common/suballoc.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
using common::SubAllocator;

TEST(SubAllocator, RefusesBlocksAboveTheSegmentLimitWithoutTouchingTheList)
{
    SubAllocator heap;
    // The limit of 65504 is 32 bytes below 64 KB.
    EXPECT_EQ(heap.allocate(65505), nullptr);
    EXPECT_EQ(heap.segmentCount(), 0u);
    void* largest = heap.allocate(65504);
    ASSERT_NE(largest, nullptr);
    std::memset(largest, 0xAB, 65504);
    EXPECT_TRUE(heap.free(largest));
    EXPECT_EQ(heap.segmentCount(), 0u);
}

TEST(SubAllocator, ReleasesASegmentWithItsLastBlockAlsoInTheMiddleOfTheList)
{
    SubAllocator heap;
    void* a = heap.allocate(100);
    void* b = heap.allocate(100);
    EXPECT_EQ(heap.segmentOf(a), heap.segmentOf(b)); // both fit one segment
    void* big = heap.allocate(8000);                 // no room left: a new segment at the head
    void* newest = heap.allocate(8000);              // and another
    ASSERT_EQ(heap.segmentCount(), 3u);
    EXPECT_EQ(heap.segmentOf(newest), 0);
    EXPECT_EQ(heap.segmentOf(big), 1);
    EXPECT_EQ(heap.segmentOf(a), 2);

    EXPECT_TRUE(heap.free(big)); // the middle segment goes, its neighbours stay linked
    EXPECT_EQ(heap.segmentCount(), 2u);
    EXPECT_TRUE(heap.free(a));
    EXPECT_EQ(heap.segmentCount(), 2u);
    EXPECT_TRUE(heap.free(b));
    EXPECT_EQ(heap.segmentCount(), 1u);
    EXPECT_EQ(heap.segmentOf(newest), 0);
}

TEST(SubAllocator, TriesTheNewestSegmentFirst)
{
    SubAllocator heap;
    void* old = heap.allocate(4000);
    void* filler = heap.allocate(4000);
    void* fresh = heap.allocate(4000); // the first segment is full
    ASSERT_EQ(heap.segmentOf(fresh), 0);
    // filler keeps the old segment alive, so both segments have room for the next 100 bytes and
    // the order of the search decides.
    EXPECT_TRUE(heap.free(old)); // room again in the old segment
    void* next = heap.allocate(100);
    EXPECT_EQ(heap.segmentOf(next), heap.segmentOf(fresh));
    heap.free(filler);
    heap.free(fresh);
    heap.free(next);
    EXPECT_EQ(heap.segmentCount(), 0u);
}

TEST(SubAllocator, IgnoresBlocksItDoesNotHold)
{
    SubAllocator heap;
    void* kept = heap.allocate(32, true);
    int outside = 0;
    EXPECT_FALSE(heap.free(&outside));
    EXPECT_EQ(heap.segmentCount(), 1u);
    const auto* bytes = static_cast<const unsigned char*>(kept);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(bytes[i], 0);
    heap.free(kept);
}

TEST(SubAllocator, FreedRangesJoinSoALargeBlockFitsAgain)
{
    SubAllocator heap;
    void* a = heap.allocate(2000);
    void* b = heap.allocate(2000);
    void* c = heap.allocate(2000);
    // keep stops the segment from being released once a, b and c are gone; without it, joined
    // could land in a new segment and prove nothing.
    void* keep = heap.allocate(2000);
    heap.free(a);
    heap.free(c);
    // b goes last, with free ranges on both sides, and has to join both before 6000 bytes fit.
    heap.free(b);
    void* joined = heap.allocate(6000);
    EXPECT_EQ(heap.segmentOf(joined), heap.segmentOf(keep));
    EXPECT_EQ(heap.segmentCount(), 1u);
    heap.free(joined);
    heap.free(keep);
}

class SubAllocatorOnPc : public corvex::test::PcTest {};

TEST_F(SubAllocatorOnPc, LibrarySegmentsOutliveTheTaskThatAskedAndTaskSegmentsGoWithIt)
{
    SubAllocator library{SubAllocator::Owner::Library};
    SubAllocator own{SubAllocator::Owner::Task};
    void* blocks[2] = {};
    win::kernel::startTask(
        [&] {
            blocks[0] = library.allocate(100);
            blocks[1] = own.allocate(100);
            return 0;
        },
        "SPOOLER", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_NE(win::GlobalHandle(blocks[0]), 0u);
    // GlobalHandle gives 0 for memory that is no longer allocated. The segment went with the task,
    // so blocks[1] is not handed back to own.
    EXPECT_EQ(win::GlobalHandle(blocks[1]), 0u);
    EXPECT_TRUE(library.free(blocks[0]));
    EXPECT_EQ(library.segmentCount(), 0u);
}

} // namespace
