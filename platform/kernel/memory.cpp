/*
 * Serves the global and local memory calls from two handle heaps that draw on one shared account
 * of free bytes. A call goes through memory() to its Heap, which finds the block by handle, or by
 * address through a second map, and settles changes of size with the account. The two maps must
 * change together, because a block's start address in one is the key in the other. A hook
 * registered on first use frees a task's blocks when it ends.
 */
#include "platform/kernel/memory.h"

#include "platform/kernel/taskhooks.h"
#include "platform/machine/machine.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

namespace win {

namespace {

// Free memory of a new PC: what a well-equipped machine of the time had.
constexpr std::uint64_t kDefaultFreeMemory = 64u << 20;

// The size is what the caller asked for and what the account was charged, so it can be smaller
// than the memory really held: 0 after an empty request, or less after shrinking.
struct Block {
    std::byte* data = nullptr;
    std::size_t size = 0;
    UINT flags = 0;
    UINT locks = 0;
    HTASK owner = 0; // 0 for a shareable block, which no task's end frees
};

// The PC's free memory. A setting made for one PC ends with it: the next PC that runs starts with the default again.
struct MemoryAccount {
    std::uint64_t used = 0;
    std::uint64_t limit = kDefaultFreeMemory;
    std::uint64_t pcBoot = 0; // the run of a PC the limit was set for; 0 with no PC

    // The faults are asked before the limit, so a planned failure strikes even with plenty free.
    // Growing a block comes through here too and can be made to fail like a new allocation.
    bool take(std::size_t bytes)
    {
        auto* pc = machine::runningMachine();
        if (pc && pc->faults().nextAllocationFails())
            return false;
        if (used + bytes > limit)
            return false;
        used += bytes;
        return true;
    }
    // Must be given no more than was taken: the count is unsigned and would wrap below zero.
    void give(std::size_t bytes) { used -= bytes; }
};

MemoryAccount& account()
{
    static MemoryAccount instance;
    const machine::Machine* pc = machine::runningMachine();
    if (const std::uint64_t boot = pc ? pc->bootNumber() : 0; boot != instance.pcBoot) {
        instance.pcBoot = boot;
        // Blocks still held from before count as used but do not shrink the new PC's space: with 1
        // MB in use the limit becomes 65 MB, which leaves the full 64 MB free.
        instance.limit = instance.used + kDefaultFreeMemory;
    }
    return instance;
}

// One kind of heap: global or local. Handles are 16-bit numbers with the low bits telling moveable from fixed
// blocks, as the system's own handles do, and a handle is reused only after every other one has been handed out.
class Heap {
public:
    explicit Heap(UINT moveableTag, UINT fixedTag, UINT shareFlag)
        : moveableTag_(moveableTag), fixedTag_(fixedTag), shareFlag_(shareFlag)
    {
    }

    HANDLE allocate(UINT flags, std::size_t bytes)
    {
        // The handle is looked for first, so running out of handles neither charges the account
        // nor asks the faults.
        const auto handle = freeHandle(flags & GMEM_MOVEABLE);
        if (!handle || !account().take(bytes))
            return 0;
        // An empty block still gets one byte, because it needs an address of its own as key in
        // addresses_.
        auto* data = static_cast<std::byte*>(std::malloc(bytes ? bytes : 1));
        if (!data) {
            account().give(bytes);
            return 0;
        }
        if (flags & GMEM_ZEROINIT)
            std::memset(data, 0, bytes);
        const HTASK owner = (shareFlag_ && (flags & shareFlag_)) ? 0 : kernel::currentTask();
        blocks_[*handle] = {data, bytes, flags, 0, owner};
        addresses_[data] = *handle;
        return *handle;
    }

    // Keeps the handle whatever happens to the address, and leaves the block as it was when it
    // returns 0.
    HANDLE reallocate(HANDLE handle, std::size_t bytes, UINT flags)
    {
        auto* block = find(handle);
        if (!block)
            return 0;
        // Only the flags change here and the byte count is ignored. The handle keeps the tag it
        // was allocated with, even when the block turns from fixed to moveable.
        if (flags & GMEM_MODIFY) {
            const UINT changeable = GMEM_MOVEABLE | GMEM_DISCARDABLE | shareFlag_;
            block->flags = (block->flags & ~changeable) | (flags & changeable);
            return handle;
        }
        // Shrinking stays in place, so it works on fixed and locked blocks and pointers to the
        // start stay good.
        if (bytes <= block->size) {
            account().give(block->size - bytes);
            block->size = bytes;
            return handle;
        }
        // Growing needs a new place: a fixed or locked block may only move when the caller allows it.
        const bool mayMove = ((block->flags & GMEM_MOVEABLE) && block->locks == 0) || (flags & GMEM_MOVEABLE);
        // Only the growth is charged: going from 100 to 160 bytes takes 60.
        if (!mayMove || !account().take(bytes - block->size))
            return 0;
        // When realloc fails the old memory remains valid, so only the charge has to be undone.
        auto* data = static_cast<std::byte*>(std::realloc(block->data, bytes));
        if (!data) {
            account().give(bytes - block->size);
            return 0;
        }
        if (flags & GMEM_ZEROINIT)
            std::memset(data + block->size, 0, bytes - block->size);
        // The old address is the key to erase, so this comes before block->data is overwritten.
        addresses_.erase(block->data);
        addresses_[data] = handle;
        block->data = data;
        block->size = bytes;
        return handle;
    }

    // Frees a locked block as well. An unknown handle comes back unchanged, which for handle 0
    // looks the same as success.
    HANDLE release(HANDLE handle)
    {
        auto* block = find(handle);
        if (!block)
            return handle;
        account().give(block->size);
        addresses_.erase(block->data);
        std::free(block->data);
        blocks_.erase(handle);
        return 0;
    }

    void* lock(HANDLE handle)
    {
        auto* block = find(handle);
        if (!block)
            return nullptr;
        // The count stops at 255 so that it fits the low byte that flags() reports.
        if (block->locks < GMEM_LOCKCOUNT)
            ++block->locks;
        return block->data;
    }

    BOOL unlock(HANDLE handle)
    {
        auto* block = find(handle);
        if (!block)
            return FALSE;
        if (block->locks > 0)
            --block->locks;
        return block->locks > 0 ? TRUE : FALSE;
    }

    std::size_t size(HANDLE handle)
    {
        const auto* block = find(handle);
        return block ? block->size : 0;
    }

    std::optional<UINT> flags(HANDLE handle)
    {
        const auto* block = find(handle);
        if (!block)
            return std::nullopt;
        return UINT(block->locks | (block->flags & (GMEM_DISCARDABLE | shareFlag_)));
    }

    // The last block starting at or before the address is the only candidate. With 16 bytes at
    // 1000, address 1015 finds the block and 1016 gives 0. An empty block counts as one byte long,
    // so its start is still found.
    HANDLE handleOf(const void* address) const
    {
        // Any address inside a block leads to it, as an address in a segment leads to its selector.
        const auto* byte = static_cast<const std::byte*>(address);
        auto after = addresses_.upper_bound(const_cast<std::byte*>(byte));
        if (after == addresses_.begin())
            return 0;
        const auto& [start, handle] = *std::prev(after);
        const auto& block = blocks_.at(handle);
        return byte < start + std::max<std::size_t>(block.size, 1) ? handle : 0;
    }

    std::optional<std::size_t> bytesFrom(const void* address) const
    {
        const HANDLE handle = handleOf(address);
        if (!handle)
            return std::nullopt;
        const auto& block = blocks_.at(handle);
        return block.size - std::size_t(static_cast<const std::byte*>(address) - block.data);
    }

    void releaseOwnedBy(HTASK task)
    {
        for (auto it = blocks_.begin(); it != blocks_.end();) {
            const auto handle = it->first;
            const bool owned = it->second.owner == task;
            // Step on before releasing: release() erases the map entry, which would invalidate an
            // iterator still pointing at it.
            ++it;
            if (owned)
                release(handle);
        }
    }

    std::size_t countOwnedBy(HTASK task) const
    {
        std::size_t count = 0;
        for (const auto& [handle, block] : blocks_)
            count += block.owner == task;
        return count;
    }

private:
    Block* find(HANDLE handle)
    {
        const auto found = blocks_.find(handle);
        return found == blocks_.end() ? nullptr : &found->second;
    }

    // Steps run from 1 to 8191 and then wrap to 1, so no handle is 0 and the highest still fits 16
    // bits. The first global moveable block gets step 33, which is 33 * 8 + 6 = 0x10E. A step is
    // free only if neither of its two tags is in use, which limits a heap to 8191 blocks.
    std::optional<HANDLE> freeHandle(bool moveable)
    {
        // Eight handles to a step: the low three bits tag the kind.
        constexpr UINT kSlots = 0x10000 / 8;
        for (UINT tries = 1; tries < kSlots; ++tries) {
            next_ = next_ % (kSlots - 1) + 1;
            const HANDLE candidate = HANDLE((next_ << 3) | (moveable ? moveableTag_ : fixedTag_));
            const HANDLE other = HANDLE((next_ << 3) | (moveable ? fixedTag_ : moveableTag_));
            if (!blocks_.contains(candidate) && !blocks_.contains(other))
                return candidate;
        }
        return std::nullopt;
    }

    UINT moveableTag_;
    UINT fixedTag_;
    UINT shareFlag_;
    UINT next_ = 0x20; // the first handles are the system's own
    std::map<HANDLE, Block> blocks_;
    std::map<std::byte*, HANDLE> addresses_;
};

struct Memory {
    // The tags differ between the heaps, so a global handle is never found in the local heap or
    // the reverse.
    Heap global{0x6, 0x7, GMEM_SHARE};
    Heap local{0x2, 0x4, 0};
};

Memory& memory()
{
    static Memory instance;
    // Being static, the hook is registered once, and only after the heaps it uses exist.
    static const int exitHook = kernel::onTaskExit([](HTASK task) {
        instance.global.releaseOwnedBy(task);
        instance.local.releaseOwnedBy(task);
    });
    static_cast<void>(exitHook);
    return instance;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes)
{
    return memory().global.allocate(flags, bytes);
}

HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags)
{
    return memory().global.reallocate(block, bytes, flags);
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    return memory().global.release(block);
}

void* GlobalLock(HGLOBAL block)
{
    return memory().global.lock(block);
}

BOOL GlobalUnlock(HGLOBAL block)
{
    return memory().global.unlock(block);
}

DWORD GlobalSize(HGLOBAL block)
{
    return DWORD(memory().global.size(block));
}

UINT GlobalFlags(HGLOBAL block)
{
    // An unknown handle and an unlocked block without special flags both give 0.
    return memory().global.flags(block).value_or(0);
}

DWORD GlobalHandle(const void* address)
{
    const HANDLE handle = memory().global.handleOf(address);
    return MAKELONG(handle, handle);
}

DWORD GetFreeSpace(UINT)
{
    const auto& memoryAccount = account();
    const auto free = memoryAccount.limit > memoryAccount.used ? memoryAccount.limit - memoryAccount.used : 0;
    // Freeing blocks after a large setting can lift the free space beyond 32 bits, hence the cap.
    return DWORD(std::min<std::uint64_t>(free, 0xFFFFFFFF));
}

BOOL MemManInfo(MEMMANINFO* info)
{
    if (!info || info->dwSize != sizeof(MEMMANINFO))
        return FALSE;
    constexpr DWORD kPageSize = 4096;
    const auto& memoryAccount = account();
    const DWORD free = GetFreeSpace(0);
    // With 1 MB used and 64 MB free, the total is 65 MB or 16640 pages, of which 16384 are free.
    const auto total = std::min<std::uint64_t>(memoryAccount.used + free, 0xFFFFFFFF);
    info->dwLargestFreeBlock = free;
    info->dwMaxPagesAvailable = free / kPageSize;
    info->dwMaxPagesLockable = free / kPageSize;
    info->dwTotalLinearSpace = DWORD(total / kPageSize);
    info->dwTotalUnlockedPages = free / kPageSize;
    info->dwFreePages = free / kPageSize;
    info->dwTotalPages = DWORD(total / kPageSize);
    info->dwFreeLinearSpace = free / kPageSize;
    info->dwSwapFilePages = 0; // all of it is memory
    info->wPageSize = WORD(kPageSize);
    return TRUE;
}

DWORD GetWinFlags()
{
    DWORD flags = WF_PMODE | WF_CPU486 | WF_ENHANCED | WF_80x87;
    if (const auto* pc = machine::runningMachine(); pc && pc->personality().isNt())
        flags |= WF_WINNT;
    return flags;
}

void hmemcpy(void* destination, const void* source, LONG bytes)
{
    // A negative count must not reach the cast, which would turn it into a huge size.
    if (bytes > 0)
        std::memmove(destination, source, std::size_t(bytes));
}

HLOCAL LocalAlloc(UINT flags, UINT bytes)
{
    // The local heap has no share flag, so its blocks belong to the calling task whatever flags
    // are passed.
    return memory().local.allocate(flags, bytes);
}

HLOCAL LocalReAlloc(HLOCAL block, UINT bytes, UINT flags)
{
    return memory().local.reallocate(block, bytes, flags);
}

HLOCAL LocalFree(HLOCAL block)
{
    return memory().local.release(block);
}

void* LocalLock(HLOCAL block)
{
    return memory().local.lock(block);
}

BOOL LocalUnlock(HLOCAL block)
{
    return memory().local.unlock(block);
}

UINT LocalSize(HLOCAL block)
{
    return UINT(memory().local.size(block));
}

UINT LocalFlags(HLOCAL block)
{
    return memory().local.flags(block).value_or(0);
}

HLOCAL LocalHandle(const void* address)
{
    return memory().local.handleOf(address);
}

} // namespace win

namespace win::kernel {

std::optional<std::size_t> bytesInBlockFrom(const void* address)
{
    if (!address)
        return std::nullopt;
    // Tests whether a block was found, not how much is left: an empty global block answers 0 and
    // ends the search.
    if (auto inGlobal = memory().global.bytesFrom(address))
        return inGlobal;
    return memory().local.bytesFrom(address);
}

void setFreeMemory(DWORD bytes)
{
    // Counted from what is in use now: with 1000 bytes used, setting 500 makes the limit 1500, and
    // freeing 200 then leaves 700 free.
    account().limit = account().used + bytes;
}

std::size_t blockCount(HTASK task)
{
    // For task 0 this also counts the shareable global blocks, which carry owner 0.
    return memory().global.countOwnedBy(task) + memory().local.countOwnedBy(task);
}

} // namespace win::kernel
