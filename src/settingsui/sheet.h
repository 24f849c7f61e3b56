// The kit's exported entries, as pagekit's export table lists them.
#pragma once

#include "src/settingsui/kit.h"

namespace settingsui {

// Takes no page-adding callback, unlike addPropertySheetPages below, whose caller supplies the
// sheet that the pages join.
WORD showPropertySheet(HWND parent, HINSTANCE driver, HINSTANCE templates, DriverSettings* settings, const BYTE* model,
                       PageSetDescriptor* descriptor, PageHookProc* hook, ItemHandlerTable* handlers);
// The addPage pointer is the callback type that Windows hands to code extending somebody else's
// sheet; addPageData is the caller's value that has to go back to it with each page handle.
WORD addPropertySheetPages(HWND parent, HINSTANCE driver, HINSTANCE templates, DriverSettings* settings,
                           const BYTE* model, PageSetDescriptor* descriptor, PageHookProc* hook,
                           ItemHandlerTable* handlers, win::LPFNADDPROPSHEETPAGE addPage, LPARAM addPageData,
                           const char* port, SheetReleaseProc* release);
// Has the signature of a property page's callback, where a return of 0 to PSPCB_CREATE keeps the
// page from being created.
win::UINT pageReleaseProc(HWND, UINT message, win::PROPSHEETPAGE* page);
win::BOOL systemPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
WORD pageDialogProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam, LPARAM userValue);
win::LRESULT imageControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
win::BOOL aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
win::BOOL customSizeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Fits EnumChildWindows, which passes data through unchanged and stops at the first child that
// gets FALSE.
win::BOOL subclassChildProc(HWND child, LPARAM data);
win::BOOL plainSubDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
const char* getPackageVersionText(HINSTANCE moduleA, HINSTANCE moduleB);
void store3DSetting(const SheetRecord& r);

} // namespace settingsui
