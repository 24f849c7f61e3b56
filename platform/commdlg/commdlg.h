// The common dialogs: opening and saving a file, choosing a font. Programs may put their own template in place of
// the standard one (it keeps the standard control ids) and hook every message before the dialog handles it.
#pragma once

#include "platform/user/dialog.h"

namespace win {

using LPOFNHOOKPROC = UINT (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = 0;
    HINSTANCE hInstance = 0;           // where lpTemplateName is found; or the block of a loaded template
    const char* lpstrFilter = nullptr; // pairs of texts: "Text files\0*.TXT\0All files\0*.*\0\0"
    char* lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 1;    // from 1
    char* lpstrFile = nullptr; // in: a name to start with; out: the full path
    DWORD nMaxFile = 0;
    char* lpstrFileTitle = nullptr; // out: the name without its folder
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    UINT nFileOffset = 0;    // where the name starts in lpstrFile
    UINT nFileExtension = 0; // where its extension starts
    const char* lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    LPOFNHOOKPROC lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_SHOWHELP = 0x00000010;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
inline constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080; // hInstance is a memory block holding the template
inline constexpr DWORD OFN_NOVALIDATE = 0x00000100;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000; // no file is made to test the name (none ever is here)

// With OFN_SHOWHELP or CF_SHOWHELP the Help button sends the owner this registered message (wParam the dialog,
// lParam the request).
inline constexpr const char* HELPMSGSTRING = "commdlg_help";

// The standard controls' ids, which a replacement template keeps.
inline constexpr int chx1 = 0x0410; // read-only
inline constexpr int pshHelp = 0x040E;
inline constexpr int stc1 = 0x0440; // the current folder, in full
inline constexpr int stc2 = 0x0441;
inline constexpr int stc3 = 0x0442;
inline constexpr int stc4 = 0x0443;
inline constexpr int stc5 = 0x0444; // the font sample
inline constexpr int lst1 = 0x0460; // files
inline constexpr int lst2 = 0x0461; // folders
inline constexpr int cmb1 = 0x0470; // file types; font faces
inline constexpr int cmb2 = 0x0471; // drives; font styles
inline constexpr int cmb3 = 0x0472; // font sizes
inline constexpr int edt1 = 0x0480; // the file name
inline constexpr int chx2 = 0x0411; // underline
inline constexpr int chx3 = 0x0412; // strike-out

BOOL GetOpenFileName(OPENFILENAME* request);
BOOL GetSaveFileName(OPENFILENAME* request);

using LPCFHOOKPROC = UINT (*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONT {
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner = 0;
    HDC hDC = 0;
    LOGFONT* lpLogFont = nullptr; // in: the font to start with (CF_INITTOLOGFONTSTRUCT); out: the choice
    INT iPointSize = 0;           // out: tenths of a point
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
    LPARAM lCustData = 0;
    LPCFHOOKPROC lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
    HINSTANCE hInstance = 0;
    char* lpszStyle = nullptr;
    WORD nFontType = 0;
    INT nSizeMin = 0;
    INT nSizeMax = 0;
};

inline constexpr DWORD CF_SCREENFONTS = 0x00000001;
inline constexpr DWORD CF_PRINTERFONTS = 0x00000002;
inline constexpr DWORD CF_SHOWHELP = 0x00000004;
inline constexpr DWORD CF_ENABLEHOOK = 0x00000008;
inline constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
inline constexpr DWORD CF_EFFECTS = 0x00000100;
inline constexpr DWORD CF_LIMITSIZE = 0x00002000;
inline constexpr DWORD CF_FORCEFONTEXIST = 0x00010000; // only fonts that exist can be chosen (the lists hold no other)

BOOL ChooseFont(CHOOSEFONT* request);

// Why the last common dialog failed (0: the person cancelled).
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
inline constexpr DWORD CDERR_LOCKRESFAILURE = 0x0008;
inline constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF; // the template could not make a dialog
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
inline constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
DWORD CommDlgExtendedError();

} // namespace win
