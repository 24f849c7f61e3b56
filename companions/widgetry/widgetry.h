// widgetry.dll, the maker's control library: the look of the printing system's dialogs (flat or 3-D), a few drawing
// helpers for pictures and frames, a runner for dialogs built from a page set, and the control classes that the
// resource library's dialog templates name.
//
// Everything is exported by ordinal only. A program starts the library once (ordinal 10) before its first dialog and
// stops it (ordinal 11) at its end; starts and stops nest. The control classes are registered for every task when
// the library is loaded.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <cstdint>

namespace widgetry {

// ---------------------------------------------------------------------------------------------------------------
// Control classes, global to every task

inline constexpr const char* kBitmapButtonClass = "widgetry_BmpButton"; // a push button showing one of its bitmaps
inline constexpr const char* kBitmapImageClass = "widgetry_BmpImg";     // a static picture
inline constexpr const char* kNumericEditClass = "widgetry_NumEdit";    // an edit field for whole numbers

// Bitmap button and bitmap image: sets a picture (lParam, an HBITMAP the caller keeps owning; 0 for none) and
// returns the one it replaces. The button's wParam is the image slot; the image has one slot, 0.
inline constexpr win::UINT WM_SETIMAGE = 0x400 + 112;
enum class ButtonImage : win::WPARAM { Normal = 0, Pressed = 1, Focused = 2, Disabled = 3 };
inline constexpr int kButtonImages = 4;

// Numeric edit: the message registered under this name sets the largest value the field takes (lParam; wParam 0).
inline constexpr const char* kNumericLimitsMessage = "NumEditClassLimits";

// ---------------------------------------------------------------------------------------------------------------
// The dialog runner's block: a frame dialog, with the pages of a page set when there are any. The pages' and the
// frame's procedure gets the block's user value as a fifth argument.

using PageProc = win::LRESULT (*)(win::HWND, win::UINT, win::WPARAM, win::LPARAM, win::LPARAM user);

struct DialogBlock {
    win::WORD version = kDialogBlockVersion;
    win::DWORD style = 0;
    win::WORD firstPage = 0;
    win::HINSTANCE resources = 0; // the resource library: templates up to 30000
    win::HINSTANCE templates = 0; // the driver's language library: templates above 30000
    win::HWND owner = 0;
    PageProc procedure = nullptr;
    win::WORD frameTemplate = 0;
    win::WORD titleString = 0;
    const win::WORD* pageTemplates = nullptr; // ended by 0
    const std::uint8_t* pageFlags = nullptr;  // one byte per page
    win::WORD columns = 1;                    // the page grid
    win::WORD rows = 1;
    win::LPARAM user = 0;

    static constexpr win::WORD kDialogBlockVersion = 0x210;
};

// ---------------------------------------------------------------------------------------------------------------
// Exports

// Starting and stopping for a program, given the module its dialogs come from; 0 when the library cannot serve.
inline constexpr win::Export<10, "", win::WORD(win::HINSTANCE resources)> StartControls;
inline constexpr win::Export<11, "", void()> StopControls;

// Draws a bitmap with its top-left corner at (x, y); a width or height of 0 takes the bitmap's own. Pixels of pure
// magenta are not drawn, so an overlay shows what lies under it.
inline constexpr win::Export<
    19, "", win::BOOL(win::HDC dc, win::HBITMAP bitmap, win::INT x, win::INT y, win::INT width, win::INT height)>
    DrawBitmap;
// Draws a picture, a loaded bitmap resource (a packed DIB), centred in the rectangle at its own size, or smaller at
// its own proportions where it does not fit; when there is no picture, the bitmap (which may be 0 as well).
inline constexpr win::Export<20, "",
                             win::BOOL(win::HDC dc, const win::RECT* rect, win::HGLOBAL picture, win::HBITMAP bitmap)>
    DrawPicture;

// Runs the block's dialog modally; the code it ended with, or -1 when it could not be made.
inline constexpr win::Export<21, "", win::INT(const DialogBlock* block)> RunDialog;
// Draws a sunken frame around a dialog's control (when `draw` is nonzero), as the 3-D look frames fields.
inline constexpr win::Export<22, "", win::BOOL(win::HWND dialog, win::WORD id, win::WORD draw)> FrameControl;
// Enables or disables a dialog's control.
inline constexpr win::Export<26, "", win::BOOL(win::HWND dialog, win::WORD id, win::WORD enable)> EnableControl;

// Nonzero: the library's own default is the flat look, so a program's 3-D flag defaults to off.
inline constexpr win::Export<41, "", win::WORD()> DefaultIsFlat;
// Switches a dialog to the 3-D look or back; nonzero when that changed how it looks.
inline constexpr win::Export<46, "", win::WORD(win::HWND dialog, win::WORD on)> SetDialogLook;
// The colour and frame messages of a dialog (WM_CTLCOLOR, WM_ACTIVATEAPP, WM_NCPAINT, WM_NCACTIVATE): what the
// dialog procedure is to return for them in the look asked for. The last word is the caller's style word.
inline constexpr win::Export<64, "",
                             win::LRESULT(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                                          win::WORD look3d, win::WORD style)>
    HandleLookMessage;
// The system colours changed: the library's brushes follow.
inline constexpr win::Export<75, "", void()> ColoursChanged;

// The dialog item calls, also for plain dialogs and the system's property pages.
inline constexpr win::Export<101, "", win::HWND(win::HWND dialog, win::WORD id)> GetControl;
inline constexpr win::Export<102, "", void(win::HWND dialog, win::WORD first, win::WORD last, win::WORD checked)>
    CheckRadio;
inline constexpr win::Export<107, "", win::UINT(win::HWND dialog, win::WORD id)> IsChecked;
inline constexpr win::Export<108, "", void(win::HWND dialog, win::WORD id, win::UINT state)> SetChecked;

// Makes the block's dialog as a window that stays (a status window, say); 0 when it could not be made.
inline constexpr win::Export<110, "", win::HWND(const DialogBlock* block)> CreateFramedWindow;

} // namespace widgetry
