// The functions behind widgetry's exports, one declaration for each entry of widgetry.h.
#pragma once

#include "companions/widgetry/widgetry.h"

namespace widgetry {

win::WORD startControls(win::HINSTANCE resources);
void stopControls();
win::BOOL drawBitmap(win::HDC dc, win::HBITMAP bitmap, win::INT x, win::INT y, win::INT width, win::INT height);
win::BOOL drawPicture(win::HDC dc, const win::RECT* rect, win::HGLOBAL picture, win::HBITMAP bitmap);
// Gives -1 when the block is refused or a page cannot be made, otherwise the dialog's own result.
win::INT runDialog(const DialogBlock* block);
win::BOOL frameControl(win::HWND dialog, win::WORD id, win::WORD draw);
win::BOOL enableControl(win::HWND dialog, win::WORD id, win::WORD enable);
win::WORD defaultIsFlat();
// Returns 1 only when the look changed: asking for the look the dialog already has gives 0, as
// does an invalid window.
win::WORD setDialogLook(win::HWND dialog, win::WORD on);
// Returns the face brush for the control colours it handles, otherwise 0. The library keeps the
// brush, so the caller must not delete it.
win::LRESULT handleLookMessage(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                               win::WORD look3d, win::WORD style);
void coloursChanged();
win::HWND getControl(win::HWND dialog, win::WORD id);
void checkRadio(win::HWND dialog, win::WORD first, win::WORD last, win::WORD checked);
win::UINT isChecked(win::HWND dialog, win::WORD id);
void setChecked(win::HWND dialog, win::WORD id, win::UINT state);
win::HWND createFramedWindow(const DialogBlock* block);

} // namespace widgetry
