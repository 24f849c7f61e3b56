// Menus: menu bars, popup menus and the system menu, from resources or built at run time, worked with the mouse or
// the keyboard; and accelerator tables.
#pragma once

#include "platform/user/user.h"

namespace win {

using HACCEL = HANDLE;

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr LRESULT HTMENU = 5;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// A menu from a module's menu resource, or from a menu template in memory.
HMENU LoadMenu(HINSTANCE instance, const ResourceKey& name);
HMENU LoadMenuIndirect(std::span<const BYTE> menuTemplate);
// With MF_POPUP the id is the submenu's handle.
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, const char* text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT id, const char* text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags); // the previous state, or (UINT)-1
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags); // the previous state, or (DWORD)-1
UINT GetMenuState(HMENU menu, UINT item, UINT flags);   // (UINT)-1 when there is no such item
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position); // (UINT)-1 for a popup
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, char* text, int size, UINT flags);
HMENU GetMenu(HWND window);
BOOL SetMenu(HWND window, HMENU menu);
void DrawMenuBar(HWND window);
HMENU GetSystemMenu(HWND window, BOOL revert);
// Shows a popup menu at a screen point until a choice is made (sent to the owner as WM_COMMAND) or given up.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* keepOut);

// Accelerators: flags FVIRTKEY (the key is a virtual key, else a character), FSHIFT, FCONTROL, FALT.
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;
HACCEL LoadAccelerators(HINSTANCE instance, const ResourceKey& name);
// A table in the resource's form: five bytes an entry (flags, key, command), the last with flag 0x80.
HACCEL CreateAcceleratorTable(std::span<const BYTE> table);
int TranslateAccelerator(HWND window, HACCEL table, MSG* message);

} // namespace win

namespace win::user {

// The height the menu bar of a window takes (0 without one), and what DefWindowProc does with presses and keys on it.
int menuBarHeight(HWND window);
void drawMenuBar(HWND window, HDC windowDc, const RECT& bar);
void trackMenuBar(HWND window, int screenX, int firstItem);
bool menuKey(HWND window, char character); // Alt with a letter: the bar item of that mnemonic
void trackSystemMenu(HWND window);

} // namespace win::user
