// The system's common-control library: property sheets. A sheet is a modal frame with a tab for each page, and OK,
// Cancel, Apply and (when asked) Help buttons; each page is a child dialog of its own template and procedure, made
// when its tab is first chosen, and told of activation, leaving, applying and cancelling by WM_NOTIFY.
//
// Windows 95 offers it as COMMCTRL.DLL; the older systems' programs carry the same services in tabsheet.dll, which
// hands every call to the functions below.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/user/dialog.h"

namespace win {

inline constexpr UINT WM_NOTIFY = 0x004E;

// The head of every WM_NOTIFY record.
struct NMHDR {
    HWND hwndFrom = 0;
    UINT idFrom = 0;
    int code = 0;
};

// Notifications to a page (NMHDR::code); a page answers in its DWL_MSGRESULT.
inline constexpr int PSN_SETACTIVE = -200;
inline constexpr int PSN_KILLACTIVE = -201; // nonzero answer: the page may not be left
inline constexpr int PSN_APPLY = -202;
inline constexpr int PSN_RESET = -203;
inline constexpr int PSN_HELP = -205;

// Messages from a page to its sheet (the page's parent); wParam the page.
inline constexpr UINT PSM_CHANGED = WM_USER + 104;
inline constexpr UINT PSM_UNCHANGED = WM_USER + 109;

inline constexpr DWORD PSP_DEFAULT = 0x0000;
inline constexpr DWORD PSP_USETITLE = 0x0008;
inline constexpr DWORD PSP_HASHELP = 0x0020;
inline constexpr DWORD PSP_USECALLBACK = 0x0080;
inline constexpr UINT PSPCB_RELEASE = 1;

inline constexpr DWORD PSH_HASHELP = 0x0200;

// The sheet's own buttons.
inline constexpr int IDC_SHEET_APPLY = 0x3021;
inline constexpr int IDC_SHEET_HELP = 0x0009;
inline constexpr int IDC_SHEET_TABS = 0x3020;

struct PROPSHEETPAGE;
using LPFNPSPCALLBACK = UINT (*)(HWND, UINT message, PROPSHEETPAGE* page);

struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT;
    HINSTANCE hInstance = 0;
    WORD pszTemplate = 0; // the page's dialog template, by number
    HICON hIcon = 0;
    const char* pszTitle = nullptr; // with PSP_USETITLE; else the template's caption
    DLGPROC pfnDlgProc = nullptr;
    LPARAM lParam = 0; // the page's WM_INITDIALOG has the page record itself, which holds this
    LPFNPSPCALLBACK pfnCallback = nullptr;
};

struct PropertySheetPage;
using HPROPSHEETPAGE = PropertySheetPage*;

struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = 0;
    HWND hwndParent = 0;
    HINSTANCE hInstance = 0;
    HICON hIcon = 0;
    const char* pszCaption = nullptr;
    UINT nPages = 0;
    UINT nStartPage = 0;
    HPROPSHEETPAGE* phpage = nullptr;
};

// The host's way of taking a page that a driver adds to the printer's properties: nonzero when taken.
using LPFNADDPROPSHEETPAGE = BOOL (*)(HPROPSHEETPAGE page, LPARAM data);

// A page from a copy of the record and its title; 0 when memory runs out.
HPROPSHEETPAGE CreatePropertySheetPage(const PROPSHEETPAGE* page);
// Frees a page that was never handed to a sheet; its release callback comes as it would after a sheet.
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// Runs the sheet modally and frees its pages: 1 when it ended with OK, or with Cancel after Apply; 0 otherwise; -1
// when it could not be shown.
int PropertySheet(const PROPSHEETHEADER* header);
void InitCommonControls();

inline constexpr Export<17, "InitCommonControls", void()> COMMCTRL_INITCOMMONCONTROLS;
inline constexpr Export<18, "CreatePropertySheetPage", HPROPSHEETPAGE(const PROPSHEETPAGE*)>
    COMMCTRL_CREATEPROPERTYSHEETPAGE;
inline constexpr Export<19, "DestroyPropertySheetPage", BOOL(HPROPSHEETPAGE)> COMMCTRL_DESTROYPROPERTYSHEETPAGE;
inline constexpr Export<20, "PropertySheet", int(const PROPSHEETHEADER*)> COMMCTRL_PROPERTYSHEET;

} // namespace win

namespace win::commctrl {

// Pages made and not yet released; a library that supplies these services stays loaded while any exists.
int livePages();

} // namespace win::commctrl
