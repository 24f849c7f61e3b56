// The control library as the kit reaches it: each call binds the library's export by ordinal, so the kit works
// with whichever widgetry.dll the PC has loaded for it. A missing export answers as a plain, flat library would.
#pragma once

#include "companions/widgetry/widgetry.h"

namespace settingsui::wg {

using namespace win;
using widgetry::ControlSwap;

WORD startForSheet(HINSTANCE resources);
void stopForSheet();
void systemColoursChanged();
WORD defaultIsFlat();
void setLook3D(WORD on);
WORD look3D();
void preparePage3D(HWND page);
WORD switchWindow3D(HWND window, WORD on);
LRESULT dialogMessage3D(HWND window, UINT message, WPARAM wParam, LPARAM lParam, WORD look, WORD kind);
void frameControl(HWND page, WORD id, WORD style);
void adjustGroupRect(RECT* rect);
HBRUSH faceBrush();
HPEN lightPen();
HPEN darkPen();
HPEN focusPen();
HPEN framePen();
COLORREF separatorDark();
COLORREF separatorLight();
COLORREF pictureBackground();
HBITMAP radioStrip();
HBITMAP radioStripSystem();
WORD radioCellWidth();
WORD radioCellHeight();
const char* formatLength(LONG value, WORD unitsPerInch);
WORD measurementUnits();
void drawBitmap(HDC dc, HBITMAP bitmap, SHORT x, SHORT y, SHORT width, SHORT height);
void drawDib(HDC dc, const RECT* rect, HGLOBAL dib, HBITMAP bitmap);
HBITMAP dibToBitmap(HGLOBAL dib);
HGLOBAL loadBitmapFile(const char* path);
WORD dibColourCount(HGLOBAL dib);
WORD controlOnShownPage(HWND page, WORD id);
WORD currentTab(HWND window);
void enableControl(HWND page, WORD id, WORD enable);
void showControl(HWND page, WORD id, WORD show);
void swapControls(const ControlSwap* swap);
HWND dlgItem(HWND dialog, WORD id);
void checkRadio(HWND dialog, WORD first, WORD last, WORD chosen);
WORD isChecked(HWND dialog, WORD id);
void checkButton(HWND dialog, WORD id, WORD check);
INT runDialog(const widgetry::DialogBlock* block);
WORD tabOfControl(HWND window, HWND control);
void selectTab(HWND window, WORD tab);

} // namespace settingsui::wg
