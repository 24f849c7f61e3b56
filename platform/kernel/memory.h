// Global and local memory of the PC, in 16-bit handles.
//
// A block belongs to the task that allocated it and is freed when that task ends, unless it was allocated shareable
// (GMEM_SHARE, GMEM_DDESHARE), which outlives its task. Blocks never move while locked; a block that grows beyond its
// place moves only where the flags allow it. The free space is a settable amount, so that running short of memory is
// behaviour a test can bring about, and the nth allocation can be made to fail through the machine's faults.
#pragma once

#include "platform/win/types.h"

#include <cstddef>
#include <optional>

namespace win {

enum GlobalMemoryFlag : UINT {
    GMEM_FIXED = 0x0000,
    GMEM_MOVEABLE = 0x0002,
    GMEM_NOCOMPACT = 0x0010,
    GMEM_NODISCARD = 0x0020,
    GMEM_ZEROINIT = 0x0040,
    GMEM_MODIFY = 0x0080,
    GMEM_DISCARDABLE = 0x0100,
    GMEM_NOT_BANKED = 0x1000,
    GMEM_SHARE = 0x2000,
    GMEM_DDESHARE = 0x2000,
    GMEM_NOTIFY = 0x4000,
    GHND = GMEM_MOVEABLE | GMEM_ZEROINIT,
    GPTR = GMEM_FIXED | GMEM_ZEROINIT,
};

// What GlobalFlags and LocalFlags report besides the lock count in the low byte.
enum MemoryState : UINT {
    GMEM_LOCKCOUNT = 0x00FF,
    GMEM_DISCARDED = 0x4000,
};

enum LocalMemoryFlag : UINT {
    LMEM_FIXED = 0x0000,
    LMEM_MOVEABLE = 0x0002,
    LMEM_NOCOMPACT = 0x0010,
    LMEM_NODISCARD = 0x0020,
    LMEM_ZEROINIT = 0x0040,
    LMEM_MODIFY = 0x0080,
    LMEM_DISCARDABLE = 0x0F00,
    LHND = LMEM_MOVEABLE | LMEM_ZEROINIT,
    LPTR = LMEM_FIXED | LMEM_ZEROINIT,
};

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
HGLOBAL GlobalFree(HGLOBAL block); // null when freed, else the handle
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block); // nonzero while the block stays locked
DWORD GlobalSize(HGLOBAL block);  // 0 for a handle that is not a block
UINT GlobalFlags(HGLOBAL block);
DWORD GlobalHandle(const void* address); // the handle in the low word, its selector in the high word
DWORD GetFreeSpace(UINT flags);

// The memory manager's figures, in 4 KB pages, consistent with GetFreeSpace; dwSize must be set to the record's size.
#pragma pack(push, 1)
struct MEMMANINFO {
    DWORD dwSize = sizeof(MEMMANINFO);
    DWORD dwLargestFreeBlock = 0; // bytes
    DWORD dwMaxPagesAvailable = 0;
    DWORD dwMaxPagesLockable = 0;
    DWORD dwTotalLinearSpace = 0;
    DWORD dwTotalUnlockedPages = 0;
    DWORD dwFreePages = 0;
    DWORD dwTotalPages = 0;
    DWORD dwFreeLinearSpace = 0;
    DWORD dwSwapFilePages = 0;
    WORD wPageSize = 0; // bytes
};
#pragma pack(pop)
static_assert(sizeof(MEMMANINFO) == 42);

BOOL MemManInfo(MEMMANINFO* info);

enum WinFlag : DWORD {
    WF_PMODE = 0x0001,
    WF_CPU386 = 0x0004,
    WF_CPU486 = 0x0008,
    WF_ENHANCED = 0x0020,
    WF_80x87 = 0x0400,
    WF_WINNT = 0x4000,
};
// A 486 with its coprocessor in enhanced mode; on NT also WF_WINNT.
DWORD GetWinFlags();

// Copies bytes that may cross 64 KB boundaries; the areas may overlap.
void hmemcpy(void* destination, const void* source, LONG bytes);

HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalReAlloc(HLOCAL block, UINT bytes, UINT flags);
HLOCAL LocalFree(HLOCAL block);
void* LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);
UINT LocalSize(HLOCAL block);
UINT LocalFlags(HLOCAL block);
HLOCAL LocalHandle(const void* address);

} // namespace win

namespace win::kernel {

// Sets how many bytes are free from now on; allocations beyond it fail until blocks are freed. The setting belongs to
// the running PC: the next PC to run starts with the default.
void setFreeMemory(DWORD bytes);

// The bytes from an address to the end of the global or local block that holds it; none for an address in no block.
// A service handed a bare pointer uses it as the bound of what it may read or write there.
std::optional<std::size_t> bytesInBlockFrom(const void* address);

// The blocks a task owns, global and local, for checks that its end released them.
std::size_t blockCount(HTASK task);

} // namespace win::kernel
