// The basic types of the simulated PC's Windows interfaces.
//
// The package was written for a 16-bit system. Here pointers are native, but every width that a stored byte, a message
// parameter or a handle depends on stays what it was: handles and WPARAM are 16 bits, LPARAM and LRESULT are as wide as
// a pointer, so that a pointer can travel in them.
#pragma once

#include <cstdint>

namespace win {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using SHORT = std::int16_t;
using LONG = std::int32_t;
using UINT = std::uint16_t;
using INT = std::int16_t;
using BOOL = std::int16_t;

using WPARAM = std::uint16_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using ATOM = WORD;
using HANDLE = WORD;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HTASK = HANDLE;
using HFILE = std::int16_t;
using HRSRC = HANDLE;
using HWND = HANDLE;
using HDC = HANDLE;
using HMENU = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HBITMAP = HANDLE;
using HBRUSH = HANDLE;
using HPEN = HANDLE;
using HFONT = HANDLE;
using HPALETTE = HANDLE;
using HRGN = HANDLE;
using HGDIOBJ = HANDLE;
using HKEY = DWORD;

using COLORREF = DWORD;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr HFILE HFILE_ERROR = -1;

struct POINT {
    INT x = 0;
    INT y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
    INT cx = 0;
    INT cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT {
    INT left = 0;
    INT top = 0;
    INT right = 0;
    INT bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

constexpr WORD LOWORD(DWORD value)
{
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(DWORD value)
{
    return static_cast<WORD>(value >> 16);
}
constexpr BYTE LOBYTE(WORD value)
{
    return static_cast<BYTE>(value & 0xFF);
}
constexpr BYTE HIBYTE(WORD value)
{
    return static_cast<BYTE>(value >> 8);
}
constexpr DWORD MAKELONG(WORD low, WORD high)
{
    return DWORD(low) | (DWORD(high) << 16);
}
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c)
{
    return BYTE(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c)
{
    return BYTE((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c)
{
    return BYTE((c >> 16) & 0xFF);
}

} // namespace win
