// The 32-bit system's network browse calls, as far as a program looks for printers with them: the network's servers,
// and the print queues each shares. Both come from the network printing of the PC (platform/ports/network.h): a
// server is there when it shares a queue, so a PC whose network has no queues has no network to browse.
//
// mpr.dll is a module of the 32-bit side, loaded through the generic thunk (platform/kernel/thunk.h).
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

namespace win {

enum ResourceScope : DWORD { RESOURCE_GLOBALNET = 2, RESOURCE_CONTEXT = 5 };
enum ResourceType : DWORD { RESOURCETYPE_ANY = 0, RESOURCETYPE_DISK = 1, RESOURCETYPE_PRINT = 2 };
enum ResourceUsage : DWORD { RESOURCEUSAGE_CONNECTABLE = 1, RESOURCEUSAGE_CONTAINER = 2 };
enum ResourceDisplayType : DWORD {
    RESOURCEDISPLAYTYPE_DOMAIN = 1,
    RESOURCEDISPLAYTYPE_SERVER = 2,
    RESOURCEDISPLAYTYPE_SHARE = 3,
    RESOURCEDISPLAYTYPE_NETWORK = 6,
};

// One resource of the network. The texts lie in the caller's buffer behind the records; a missing one is null.
struct NETRESOURCE {
    DWORD dwScope = 0;
    DWORD dwType = 0;
    DWORD dwDisplayType = 0;
    DWORD dwUsage = 0;
    char* lpLocalName = nullptr;
    char* lpRemoteName = nullptr; // "\\SERVER", "\\SERVER\QUEUE"
    char* lpComment = nullptr;
    char* lpProvider = nullptr;
};

using NetEnumHandle = DWORD;

// RESOURCE_CONTEXT lists the servers (containers); RESOURCE_GLOBALNET with a server's record lists its queues of the
// resource type asked for. ERROR_NO_NETWORK when the network has no server; ERROR_NOT_CONTAINER for a container that
// is not a server of it.
DWORD WNetOpenEnumA(DWORD scope, DWORD type, DWORD usage, const NETRESOURCE* container, NetEnumHandle* enumeration);
// As many records as `count` asks for (0xFFFFFFFF: as many as fit) into the buffer. ERROR_NO_MORE_ITEMS at the end;
// ERROR_MORE_DATA when not even one fits, with `bufferSize` set to the size that one needs.
DWORD WNetEnumResourceA(NetEnumHandle enumeration, DWORD* count, void* buffer, DWORD* bufferSize);
DWORD WNetCloseEnum(NetEnumHandle enumeration);

inline constexpr Export<1, "WNetOpenEnumA", decltype(WNetOpenEnumA)> MPR_WNETOPENENUMA;
inline constexpr Export<2, "WNetEnumResourceA", decltype(WNetEnumResourceA)> MPR_WNETENUMRESOURCEA;
inline constexpr Export<3, "WNetCloseEnum", decltype(WNetCloseEnum)> MPR_WNETCLOSEENUM;

} // namespace win
