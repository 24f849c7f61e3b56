/*
 * Checks the global and local memory calls: locking, growing, freeing, running out, and cleanup
 * when a task ends. Global and local blocks draw on one amount of free memory and one count of
 * allocations to fail. A block belongs to the task current at its allocation, and teardown
 * restores both that task and the free memory.
 */
#include "platform/kernel/memory.h"
#include "platform/kernel/taskhooks.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using namespace win;

class MemoryTest : public corvex::test::PcTest {
protected:
    void TearDown() override
    {
        kernel::setCurrentTask(0);
        // 64 << 20 is 64 MB, the amount a newly started PC has, as the reboot test shows.
        kernel::setFreeMemory(64u << 20);
        PcTest::TearDown();
    }
};

TEST_F(MemoryTest, AMoveableBlockIsLockedCountedGrownAndFoundByAnyAddressInIt)
{
    const HGLOBAL block = GlobalAlloc(GHND, 100);
    ASSERT_NE(block, 0);
    auto* bytes = static_cast<char*>(GlobalLock(block));
    EXPECT_EQ(std::string(bytes, 100), std::string(100, '\0'));
    std::memcpy(bytes, "weave", 5);
    // A second lock gives the same address and raises the count to 2.
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(LOWORD(GlobalHandle(bytes + 60)), block);
    // The block covers offsets 0 to 99, so offset 100 is already outside it.
    EXPECT_EQ(GlobalHandle(bytes + 100), 0u);

    EXPECT_EQ(GlobalReAlloc(block, 200, GMEM_ZEROINIT), 0); // locked: it may not move
    // True means still locked: the count goes from 2 to 1. The next call takes it to 0 and answers
    // false, which is no failure.
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    ASSERT_EQ(GlobalReAlloc(block, 200, GMEM_ZEROINIT), block);
    // Growing may have moved the block, so the old pointer is dropped and the block locked again.
    bytes = static_cast<char*>(GlobalLock(block));
    EXPECT_EQ(std::string(bytes, 5), "weave");
    // Only the added bytes, 100 to 199, are cleared; the old contents stay.
    EXPECT_EQ(std::string(bytes + 100, 100), std::string(100, '\0'));
    EXPECT_EQ(GlobalSize(block), 200u);
    EXPECT_EQ(GlobalFree(block), 0);
    // Freeing answers 0 for success and the handle itself for failure.
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalFree(block), block); // not a block any more
}

TEST_F(MemoryTest, AFixedBlockGrowsOnlyWhenAllowedToMove)
{
    const HGLOBAL block = GlobalAlloc(GMEM_FIXED, 16);
    EXPECT_EQ(GlobalReAlloc(block, 32, 0), 0);
    EXPECT_EQ(GlobalReAlloc(block, 8, 0), block);
    // The flag only allows the memory to move; the handle stays the same.
    EXPECT_EQ(GlobalReAlloc(block, 32, GMEM_MOVEABLE), block);
    // With GMEM_MODIFY the size is ignored, so the 0 does not empty the block.
    EXPECT_EQ(GlobalReAlloc(block, 0, GMEM_MODIFY | GMEM_DDESHARE), block);
    EXPECT_EQ(GlobalFlags(block) & GMEM_DDESHARE, UINT(GMEM_DDESHARE));
    GlobalFree(block);
}

TEST_F(MemoryTest, FreeSpaceIsSettableAndAllocationsFailBeyondIt)
{
    kernel::setFreeMemory(1000);
    EXPECT_EQ(GetFreeSpace(0), 1000u);
    const HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 600);
    ASSERT_NE(first, 0);
    EXPECT_EQ(GetFreeSpace(0), 400u);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 500), 0);
    EXPECT_EQ(GlobalReAlloc(first, 1100, 0), 0);
    // Local blocks use the same memory, and the two refused requests cost nothing: 1000 - 600 -
    // 300 = 100.
    const HLOCAL small = LocalAlloc(LPTR, 300);
    EXPECT_NE(small, 0);
    EXPECT_EQ(GetFreeSpace(0), 100u);
    GlobalFree(first);
    LocalFree(small);
    EXPECT_EQ(GetFreeSpace(0), 1000u);
    // The setting was this PC's: the next PC to start has a machine's usual memory again.
    reboot();
    EXPECT_EQ(GetFreeSpace(0), 64u << 20);

    // The memory manager tells the same story in pages.
    kernel::setFreeMemory(10 * 4096 + 100);
    // One page of ten is taken. The 100 odd bytes make no page, but they do count in the largest
    // free block: 9 x 4096 + 100 = 36964.
    const HGLOBAL held = GlobalAlloc(GMEM_MOVEABLE, 4096);
    MEMMANINFO info;
    ASSERT_TRUE(MemManInfo(&info));
    EXPECT_EQ(info.dwFreePages, 9u);
    EXPECT_EQ(info.dwTotalPages, 10u);
    EXPECT_EQ(info.dwLargestFreeBlock, 9u * 4096 + 100);
    GlobalFree(held);
    info.dwSize = 40;
    EXPECT_FALSE(MemManInfo(&info));
}

TEST_F(MemoryTest, TheNthAllocationCanBeMadeToFail)
{
    pc().faults().failAllocation(2);
    const HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 10);
    EXPECT_NE(first, 0);
    // The second allocation fails although it is a local one, so both kinds are counted together.
    EXPECT_EQ(LocalAlloc(LMEM_MOVEABLE, 10), 0);
    const HGLOBAL third = GlobalAlloc(GMEM_MOVEABLE, 10);
    EXPECT_NE(third, 0);
    GlobalFree(first);
    GlobalFree(third);
}

TEST_F(MemoryTest, ATaskThatEndsLosesItsBlocksButNotItsShareableOnes)
{
    kernel::setCurrentTask(0x0307);
    const HGLOBAL own = GlobalAlloc(GHND, 64);
    const HGLOBAL shared = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 64);
    const HLOCAL local = LocalAlloc(LHND, 32);
    kernel::setCurrentTask(0x0407);
    const HGLOBAL others = GlobalAlloc(GHND, 64);

    kernel::runTaskExitHooks(0x0307);
    // The shareable block lives on, yet is no longer counted for the ended task.
    EXPECT_EQ(kernel::blockCount(0x0307), 0u);
    EXPECT_EQ(GlobalSize(own), 0u);
    EXPECT_EQ(LocalSize(local), 0u);
    EXPECT_EQ(GlobalSize(shared), 64u);
    EXPECT_EQ(GlobalSize(others), 64u);
    GlobalFree(shared);
    GlobalFree(others);
}

TEST_F(MemoryTest, HandlesAreDistinctSixteenBitNumbersAndLocalBlocksWorkAlike)
{
    std::set<HGLOBAL> handles;
    // Fixed and moveable blocks alternate, so both kinds must share one set of numbers without a
    // clash; a failed allocation would show up as 0.
    for (int i = 0; i < 3000; ++i)
        handles.insert(GlobalAlloc(i % 2 ? GMEM_MOVEABLE : GMEM_FIXED, 4));
    EXPECT_EQ(handles.size(), 3000u);
    EXPECT_FALSE(handles.contains(0));
    for (const auto handle : handles)
        GlobalFree(handle);

    const HLOCAL block = LocalAlloc(LHND, 10);
    auto* bytes = static_cast<char*>(LocalLock(block));
    EXPECT_EQ(LocalHandle(bytes + 3), block);
    EXPECT_EQ(LocalFlags(block) & GMEM_LOCKCOUNT, 1u);
    // The only lock is released here, which leaves the block free to move when it grows.
    EXPECT_FALSE(LocalUnlock(block));
    EXPECT_EQ(LocalReAlloc(block, 20, LMEM_ZEROINIT), block);
    EXPECT_EQ(LocalSize(block), 20u);
    EXPECT_EQ(LocalFree(block), 0);
}

} // namespace
