// Calls into the control library by ordinal.
#include "src/settingsui/widgetrylink.h"

#include "platform/kernel/loader.h"

namespace settingsui::wg {

namespace {

// Finds an export in the library already in the process. GetModuleHandle neither loads it nor adds
// a reference, so something else has to keep it loaded. The lookup is repeated on each call and no
// pointer is kept, so none can go stale when the library is unloaded. The return type is the
// function pointer that belongs to the declaration.
template <typename Declaration>
auto bound(Declaration declaration) -> decltype(GetProcAddress(HINSTANCE(0), declaration))
{
    const HMODULE library = GetModuleHandle("widgetry.dll");
    return library ? GetProcAddress(library, declaration) : nullptr;
}

// Result is deduced from the fallback, which is why callers write WORD(0) or HBITMAP(0) and not a
// bare 0. The fallback is evaluated before the lookup, so it should be cheap and free of side
// effects.
template <typename Declaration, typename Result, typename... Arguments>
Result call(Declaration declaration, Result fallback, Arguments... arguments)
{
    const auto function = bound(declaration);
    return function ? function(arguments...) : fallback;
}

// For exports without a result: if the library or the export is absent, the call does nothing and
// the caller is not told.
template <typename Declaration, typename... Arguments>
void callVoid(Declaration declaration, Arguments... arguments)
{
    if (const auto function = bound(declaration))
        function(arguments...);
}

} // namespace

WORD startForSheet(HINSTANCE resources)
{
    return call(widgetry::StartForSheet, WORD(0), resources);
}

void stopForSheet()
{
    callVoid(widgetry::StopForSheet);
}

void systemColoursChanged()
{
    callVoid(widgetry::SystemColoursChanged);
}

WORD defaultIsFlat()
{
    return call(widgetry::DefaultIsFlat, WORD(0));
}

void setLook3D(WORD on)
{
    callVoid(widgetry::SetLook3D, on);
}

// 0 without the library, so paintSource and its like skip their 3D frames.
WORD look3D()
{
    return call(widgetry::Look3D, WORD(0));
}

void preparePage3D(HWND page)
{
    callVoid(widgetry::PreparePage3D, page);
}

WORD switchWindow3D(HWND window, WORD on)
{
    return call(widgetry::SwitchWindow3D, WORD(0), window, on);
}

LRESULT dialogMessage3D(HWND window, UINT message, WPARAM wParam, LPARAM lParam, WORD look, WORD kind)
{
    return call(widgetry::DialogMessage3D, LRESULT(0), window, message, wParam, lParam, look, kind);
}

void frameControl(HWND page, WORD id, WORD style)
{
    callVoid(widgetry::FrameControl, page, id, style);
}

// With no library the rectangle stays as the caller filled it, so it must be valid beforehand.
void adjustGroupRect(RECT* rect)
{
    callVoid(widgetry::AdjustGroupRect, rect);
}

// The substitute is a stock brush, which belongs to the system and needs no deletion. The same
// goes for the stock pens below.
HBRUSH faceBrush()
{
    return call(widgetry::FaceBrush, HBRUSH(HBRUSH(GetStockObject(LTGRAY_BRUSH))));
}

HPEN lightPen()
{
    return call(widgetry::LightPen, HPEN(HPEN(GetStockObject(BLACK_PEN))));
}

HPEN darkPen()
{
    return call(widgetry::DarkPen, HPEN(HPEN(GetStockObject(BLACK_PEN))));
}

HPEN focusPen()
{
    return call(widgetry::FocusPen, HPEN(HPEN(GetStockObject(BLACK_PEN))));
}

HPEN framePen()
{
    return call(widgetry::FramePen, HPEN(HPEN(GetStockObject(BLACK_PEN))));
}

// Both separator colours fall back to white, so the two lines cannot be told apart then.
COLORREF separatorDark()
{
    return call(widgetry::SeparatorDark, COLORREF(RGB(255, 255, 255)));
}

COLORREF separatorLight()
{
    return call(widgetry::SeparatorLight, COLORREF(RGB(255, 255, 255)));
}

COLORREF pictureBackground()
{
    return call(widgetry::PictureBackground, COLORREF(RGB(255, 255, 255)));
}

// A result of 0 means that there is no strip to draw from, and callers have to allow for it.
HBITMAP radioStrip()
{
    return call(widgetry::RadioStrip, HBITMAP(0));
}

HBITMAP radioStripSystem()
{
    return call(widgetry::RadioStripSystem, HBITMAP(0));
}

// Width and height are 0 without the library, so they must not be used as divisors unchecked.
WORD radioCellWidth()
{
    return call(widgetry::RadioCellWidth, WORD(0));
}

WORD radioCellHeight()
{
    return call(widgetry::RadioCellHeight, WORD(0));
}

// The substitute is an empty literal and not null, so the result can be printed at once; it must
// not be written to or freed. The cast makes Result a pointer, not an array type.
const char* formatLength(LONG value, WORD unitsPerInch)
{
    return call(widgetry::FormatLength, static_cast<const char*>(""), value, unitsPerInch);
}

WORD measurementUnits()
{
    return call(widgetry::MeasurementUnits, WORD(0));
}

void drawBitmap(HDC dc, HBITMAP bitmap, SHORT x, SHORT y, SHORT width, SHORT height)
{
    callVoid(widgetry::DrawBitmap, dc, bitmap, x, y, width, height);
}

void drawDib(HDC dc, const RECT* rect, HGLOBAL dib, HBITMAP bitmap)
{
    callVoid(widgetry::DrawDib, dc, rect, dib, bitmap);
}

// 0 stands for failure here and in loadBitmapFile, so the handle is to be tested before use.
HBITMAP dibToBitmap(HGLOBAL dib)
{
    return call(widgetry::DibToBitmap, HBITMAP(0), dib);
}

HGLOBAL loadBitmapFile(const char* path)
{
    return call(widgetry::LoadBitmapFile, HGLOBAL(0), path);
}

WORD dibColourCount(HGLOBAL dib)
{
    return call(widgetry::DibColourCount, WORD(0), dib);
}

WORD controlOnShownPage(HWND page, WORD id)
{
    return call(widgetry::ControlOnShownPage, WORD(0), page, id);
}

WORD currentTab(HWND window)
{
    return call(widgetry::CurrentTab, WORD(0), window);
}

void enableControl(HWND page, WORD id, WORD enable)
{
    callVoid(widgetry::EnableControl, page, id, enable);
}

void showControl(HWND page, WORD id, WORD show)
{
    callVoid(widgetry::ShowControl, page, id, show);
}

void swapControls(const ControlSwap* swap)
{
    callVoid(widgetry::SwapControls, swap);
}

HWND dlgItem(HWND dialog, WORD id)
{
    return call(widgetry::DlgItem, HWND(0), dialog, id);
}

void checkRadio(HWND dialog, WORD first, WORD last, WORD chosen)
{
    callVoid(widgetry::CheckRadio, dialog, first, last, chosen);
}

WORD isChecked(HWND dialog, WORD id)
{
    return call(widgetry::IsChecked, WORD(0), dialog, id);
}

void checkButton(HWND dialog, WORD id, WORD check)
{
    callVoid(widgetry::CheckButton, dialog, id, check);
}

// -1 is also what the Windows dialog functions return on failure, which keeps it apart from a
// dialog closed with 0 or a button id.
INT runDialog(const widgetry::DialogBlock* block)
{
    return call(widgetry::RunDialog, INT(-1), block);
}

// 0 is returned as well when the library is absent, so it is no proof that the control was found.
WORD tabOfControl(HWND window, HWND control)
{
    return call(widgetry::TabOfControl, WORD(0), window, control);
}

void selectTab(HWND window, WORD tab)
{
    callVoid(widgetry::SelectTab, window, tab);
}

} // namespace settingsui::wg
