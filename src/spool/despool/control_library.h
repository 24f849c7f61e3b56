// The part of the maker's control library (widgetry.dll) that the status window uses, bound by ordinal when the
// program starts. Without the library the window still works: in the flat look, with the pictures drawn by the
// window itself.
#pragma once

#include "companions/widgetry/widgetry.h"
#include "platform/win/types.h"

namespace drainer {

struct ControlLibrary {
    win::HINSTANCE module = 0;
    // Ordinals 10 and 11: a program starts the library before its first dialog and stops it at its end.
    win::WORD (*start)(win::HINSTANCE resources) = nullptr;
    void (*stop)() = nullptr;
    // 19: an overlay at (x, y), its pure magenta left out; a width or height of 0 takes the bitmap's own.
    void (*drawBitmap)(win::HDC, win::HBITMAP, win::SHORT x, win::SHORT y, win::SHORT, win::SHORT) = nullptr;
    // 20: a picture (a packed DIB) fitted into the rectangle, or the bitmap when there is no picture.
    void (*drawPicture)(win::HDC, const win::RECT*, win::HGLOBAL picture, win::HBITMAP) = nullptr;
    // 41: nonzero when the library's own default is the flat look.
    win::WORD (*defaultIsFlat)() = nullptr;
    // 64: what a dialog is to answer to a colour or frame message in the look asked for; 0 leaves it to the default.
    win::LRESULT (*lookMessage)(win::HWND, win::UINT, win::WPARAM, win::LPARAM, win::WORD look3d,
                                win::WORD style) = nullptr;
    // 75: the system colours changed.
    void (*coloursChanged)() = nullptr;
    // 101: a control of a dialog of the library, on whichever of its pages it lies.
    win::HWND (*item)(win::HWND dialog, win::WORD id) = nullptr;
    // 110: a window made of a frame and its pages, from the control library's dialog block.
    win::HWND (*createFramedWindow)(const widgetry::DialogBlock*) = nullptr;

    // Loads the library and binds what it offers; false when it is not there.
    bool bind();
    void release();
};

// The bitmap button's message that sets one of its images and answers the image it replaces.
inline constexpr win::UINT WM_SETBUTTONIMAGE = 0x400 + 112;

} // namespace drainer
