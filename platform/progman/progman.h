// Program Manager of Windows 3.1 and NT 3.5x: a program of the PC whose window takes DDE conversations on the
// service and topic "progman" and carries out their commands on its program groups.
//
//     [CreateGroup(name)]  [ShowGroup(name,n)]  [DeleteGroup(name)]
//     [AddItem(command line,"title",icon file,icon number)]  [DeleteItem(title)]  [ExitProgman(1)]
//
// Each command is acknowledged positively when it was carried out. The groups are kept where Program Manager keeps
// them: PROGMAN.INI [Groups] names one group file for each, in the Windows directory, so that they are there after a
// restart.
#pragma once

#include "platform/win/types.h"

#include <string>
#include <vector>

namespace win::progman {

inline constexpr UINT WM_DDE_INITIATE = 0x3E0;
inline constexpr UINT WM_DDE_TERMINATE = 0x3E1;
inline constexpr UINT WM_DDE_ACK = 0x3E4;
inline constexpr UINT WM_DDE_DATA = 0x3E5;
inline constexpr UINT WM_DDE_EXECUTE = 0x3E8;

// The two 16-bit halves of a DDE message's lParam.
inline LPARAM packDdeParam(WORD low, WORD high)
{
    return LPARAM(DWORD(low) | DWORD(high) << 16);
}
inline WORD lowWord(LPARAM value)
{
    return WORD(DWORD(value) & 0xFFFF);
}
inline WORD highWord(LPARAM value)
{
    return WORD(DWORD(value) >> 16);
}

struct Item {
    std::string title;
    std::string commandLine;
    std::string iconFile;
    int iconNumber = 0;
    friend bool operator==(const Item&, const Item&) = default;
};

struct Group {
    std::string name;
    std::vector<Item> items;
};

// Starts Program Manager as a task; its window exists once the tasks have run.
HTASK start();
// The groups as Program Manager's files hold them now.
std::vector<Group> groups();

} // namespace win::progman
