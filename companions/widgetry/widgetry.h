// widgetry.dll: the maker's control library. The settings pages, the despooler and the spool manager take from it
// their 3-D look (pens, brushes, frames and the messages that paint dialogs), picture controls, radio-button image
// strips, length formatting in the system's measurement units, bitmap-file services, and helpers that work alike on
// plain dialogs and on the pages of its tabbed dialog.
//
// Callers that link it call the functions directly; others bind the exports by ordinal.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/user/dialog.h"

namespace widgetry {

using namespace win;

// The window classes it registers for every task.
inline constexpr const char* kBitmapImageClass = "widgetry_BmpImg";
inline constexpr const char* kFrameClass = "widgetry_FrameClass";
inline constexpr const char* k3DEffectsMessage = "widgetry3DEFFECTS";

// A picture control's bitmap: wParam the new bitmap (kept, not owned), the answer the previous one.
inline constexpr UINT IMG_SETBITMAP = WM_USER + 112;

// Measurement units of the system (win.ini [intl] iMeasure).
enum class Units : WORD { Millimetres = 0, Inches = 1 };

// Two sets of controls, one to be shown and one hidden.
struct ControlSwap {
    const HWND* shown = nullptr;
    WORD shownCount = 0;
    const HWND* hidden = nullptr;
    WORD hiddenCount = 0;
};

CORVEX_API WORD startForSheet(HINSTANCE resources); // counted, calls nest; nonzero
CORVEX_API void stopForSheet();
CORVEX_API void systemColoursChanged();

CORVEX_API WORD defaultIsFlat();
CORVEX_API void setLook3D(WORD on);
CORVEX_API WORD look3D();
CORVEX_API void preparePage3D(HWND page);
CORVEX_API WORD switchWindow3D(HWND window, WORD on); // nonzero: the window needs a full redraw
CORVEX_API LRESULT dialogMessage3D(HWND window, UINT message, WPARAM wParam, LPARAM lParam, WORD look, WORD kind);
CORVEX_API void frameControl(HWND page, WORD id, WORD style);
CORVEX_API void adjustGroupRect(RECT* rect);

CORVEX_API HBRUSH faceBrush();
CORVEX_API HPEN lightPen();
CORVEX_API HPEN darkPen();
CORVEX_API HPEN focusPen();
CORVEX_API HPEN framePen();
CORVEX_API COLORREF separatorDark();
CORVEX_API COLORREF separatorLight();
CORVEX_API COLORREF pictureBackground();

CORVEX_API HBITMAP radioStrip();       // plain dialogs
CORVEX_API HBITMAP radioStripSystem(); // system property-sheet pages
CORVEX_API WORD radioCellWidth();
CORVEX_API WORD radioCellHeight();

CORVEX_API const char* formatLength(LONG value, WORD unitsPerInch); // a static text, "21.0 cm" or "8.27 in"
CORVEX_API WORD measurementUnits();

// Pure magenta in the bitmap is see-through; a width or height of 0 draws it at its own size.
CORVEX_API void drawBitmap(HDC dc, HBITMAP bitmap, SHORT x, SHORT y, SHORT width, SHORT height);
CORVEX_API void drawDib(HDC dc, const RECT* rect, HGLOBAL dib, HBITMAP bitmap);
CORVEX_API HBITMAP dibToBitmap(HGLOBAL dib);
CORVEX_API HGLOBAL loadBitmapFile(const char* path);
CORVEX_API WORD dibColourCount(HGLOBAL dib);

CORVEX_API WORD controlOnShownPage(HWND page, WORD id);
CORVEX_API WORD currentTab(HWND window);
CORVEX_API void enableControl(HWND page, WORD id, WORD enable);
CORVEX_API void showControl(HWND page, WORD id, WORD show);
CORVEX_API void swapControls(const ControlSwap* swap);

CORVEX_API HWND dlgItem(HWND dialog, WORD id);
CORVEX_API void checkRadio(HWND dialog, WORD first, WORD last, WORD chosen);
CORVEX_API WORD isChecked(HWND dialog, WORD id);
CORVEX_API void checkButton(HWND dialog, WORD id, WORD check);

inline constexpr Export<10, "", WORD(HINSTANCE)> StartForSheet;
inline constexpr Export<11, "", void()> StopForSheet;
inline constexpr Export<13, "", const char*(LONG, WORD)> FormatLength;
inline constexpr Export<14, "", COLORREF()> PictureBackground;
inline constexpr Export<15, "", HBRUSH()> FaceBrush;
inline constexpr Export<16, "", HPEN()> LightPen;
inline constexpr Export<17, "", HPEN()> DarkPen;
inline constexpr Export<19, "", void(HDC, HBITMAP, SHORT, SHORT, SHORT, SHORT)> DrawBitmap;
inline constexpr Export<20, "", void(HDC, const RECT*, HGLOBAL, HBITMAP)> DrawDib;
inline constexpr Export<22, "", void(HWND, WORD, WORD)> FrameControl;
inline constexpr Export<26, "", void(HWND, WORD, WORD)> EnableControl;
inline constexpr Export<27, "", void(HWND, WORD, WORD)> ShowControl;
inline constexpr Export<28, "", void(HWND)> PreparePage3D;
inline constexpr Export<29, "", WORD(HWND, WORD)> ControlOnShownPage;
inline constexpr Export<30, "", WORD(HWND)> CurrentTab;
inline constexpr Export<34, "", COLORREF()> SeparatorDark;
inline constexpr Export<35, "", COLORREF()> SeparatorLight;
inline constexpr Export<38, "", HPEN()> FocusPen;
inline constexpr Export<41, "", WORD()> DefaultIsFlat;
inline constexpr Export<45, "", void(RECT*)> AdjustGroupRect;
inline constexpr Export<46, "", WORD(HWND, WORD)> SwitchWindow3D;
inline constexpr Export<49, "", HBITMAP(HGLOBAL)> DibToBitmap;
inline constexpr Export<52, "", void(WORD)> SetLook3D;
inline constexpr Export<53, "", WORD()> Look3D;
inline constexpr Export<61, "", WORD()> MeasurementUnits;
inline constexpr Export<64, "", LRESULT(HWND, UINT, WPARAM, LPARAM, WORD, WORD)> DialogMessage3D;
inline constexpr Export<65, "", HGLOBAL(const char*)> LoadBitmapFile;
inline constexpr Export<66, "", WORD(HGLOBAL)> DibColourCount;
inline constexpr Export<67, "", HPEN()> FramePen;
inline constexpr Export<68, "", WORD()> RadioCellWidth;
inline constexpr Export<70, "", WORD()> RadioCellHeight;
inline constexpr Export<72, "", HBITMAP()> RadioStrip;
inline constexpr Export<75, "", void()> SystemColoursChanged;
inline constexpr Export<84, "", void(const ControlSwap*)> SwapControls;
inline constexpr Export<86, "", HBITMAP()> RadioStripSystem;
inline constexpr Export<101, "", HWND(HWND, WORD)> DlgItem;
inline constexpr Export<102, "", void(HWND, WORD, WORD, WORD)> CheckRadio;
inline constexpr Export<107, "", WORD(HWND, WORD)> IsChecked;
inline constexpr Export<108, "", void(HWND, WORD, WORD)> CheckButton;

// ---- The despooler's and the spool manager's controls and dialogs ----

// A push button showing one of its bitmaps by its state, and a field for whole numbers up to a limit.
inline constexpr const char* kBitmapButtonClass = "widgetry_BmpButton";
inline constexpr const char* kNumericEditClass = "widgetry_NumEdit";

// A bitmap button's pictures: wParam the slot, lParam the bitmap (kept, not owned); the answer the one replaced.
inline constexpr UINT BTN_SETIMAGE = WM_USER + 112;
enum class ButtonImage : WPARAM { Normal = 0, Pressed = 1, Focused = 2, Disabled = 3 };
inline constexpr int kButtonImages = 4;

// A numeric field takes the message registered under this name: wParam 0, lParam the largest value it accepts.
inline constexpr const char* kNumericLimitsMessage = "NumEditClassLimits";

// The tabbed dialog's block: a frame dialog and the pages of its tab strip. The frame's and the pages' procedure
// gets the block's user value as a fifth argument; the frame's own messages come with the frame's window, a page's
// with the page's.
using PageProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM, LPARAM user);

struct DialogBlock {
    static constexpr WORD kVersion = 0x210;
    WORD version = kVersion;
    DWORD style = 0;
    WORD firstPage = 0;
    HINSTANCE resources = 0; // the resource library: templates up to 30000
    HINSTANCE templates = 0; // the driver's language library: templates above 30000
    HWND owner = 0;
    PageProc procedure = nullptr;
    WORD frameTemplate = 0;
    WORD titleString = 0;
    const WORD* pageTemplates = nullptr; // ended by 0
    const BYTE* pageFlags = nullptr;     // one byte per page
    WORD columns = 1;                    // the page grid: at most columns x rows pages are shown
    WORD rows = 1;
    LPARAM user = 0;
};

// The tab strip's control id, in the frame.
inline constexpr WORD kTabStripId = 0xFFF8; // -8

// Messages the frame and its pages take from their procedure.
// Show (lParam nonzero) or hide the control with id wParam, on whichever page it lies.
inline constexpr UINT TDM_SHOWCONTROL = WM_USER + 106; // 1130
// Enable (lParam nonzero) or disable the control with id wParam, on whichever page it lies.
inline constexpr UINT TDM_ENABLECONTROL = WM_USER + 109; // 1133
// lParam a TabState: hide (state nonzero) or show the tab.
inline constexpr UINT TDM_HIDETAB = WM_USER + 118; // 1142
// lParam a TabState: enable (state nonzero) or grey the tab, and give it the title when there is one.
inline constexpr UINT TDM_SETTAB = WM_USER + 119; // 1143
struct TabState {
    WORD tab = 0;
    WORD state = 1;
    const char* title = nullptr; // none: the title stays
};

// Runs the block's dialog modally: the code it ended with, -1 when it could not be made. Without its pages in the
// library the frame runs alone, holding every control itself.
CORVEX_API INT runDialog(const DialogBlock* block);
// The same dialog as a window that stays, such as a status window; 0 when it could not be made.
CORVEX_API HWND createFramedWindow(const DialogBlock* block);
// The tab that holds a control (0 on a plain dialog), and choosing a tab as a click on it would.
CORVEX_API WORD tabOfControl(HWND window, HWND control);
CORVEX_API void selectTab(HWND window, WORD tab);

inline constexpr Export<21, "", INT(const DialogBlock*)> RunDialog;
inline constexpr Export<24, "", void(HWND, WORD)> SelectTab;
inline constexpr Export<42, "", WORD(HWND, HWND)> TabOfControl;
inline constexpr Export<110, "", HWND(const DialogBlock*)> CreateFramedWindow;

} // namespace widgetry
