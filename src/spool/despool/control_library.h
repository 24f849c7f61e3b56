// The part of the maker's control library (widgetry.dll) that the status window uses, bound by ordinal when the
// program starts. Without the library the window still works: in the flat look, with the pictures drawn by the
// window itself.
#pragma once

#include "platform/win/types.h"

namespace drainer {

struct ControlLibrary {
    win::HINSTANCE module = 0;
    win::WORD (*start)(win::HINSTANCE resources) = nullptr;                                                // 10
    void (*stop)() = nullptr;                                                                              // 11
    win::BOOL (*drawBitmap)(win::HDC, win::HBITMAP, win::INT x, win::INT y, win::INT, win::INT) = nullptr; // 19
    win::BOOL (*drawPicture)(win::HDC, const win::RECT*, win::HGLOBAL picture, win::HBITMAP) = nullptr;    // 20
    win::WORD (*defaultIsFlat)() = nullptr;                                                                // 41
    win::LRESULT (*lookMessage)(win::HWND, win::UINT, win::WPARAM, win::LPARAM, win::WORD look3d,
                                win::WORD style) = nullptr; // 64
    void (*coloursChanged)() = nullptr;                     // 75

    // Loads the library and binds what it offers; false when it is not there.
    bool bind();
    void release();
};

// The bitmap button's message that sets one of its images and answers the image it replaces.
inline constexpr win::UINT WM_SETBUTTONIMAGE = 0x400 + 112;

} // namespace drainer
