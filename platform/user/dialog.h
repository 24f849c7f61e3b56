// The dialog manager: dialogs from 16-bit templates (in a module or in memory), modal and modeless, keyboard
// navigation, and the calls that work on dialog items; message boxes.
#pragma once

#include "platform/user/user.h"

#include <span>

namespace win {

using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

inline constexpr DWORD DS_ABSALIGN = 0x01;
inline constexpr DWORD DS_SYSMODAL = 0x02;
inline constexpr DWORD DS_LOCALEDIT = 0x20;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_NOIDLEMSG = 0x100;
inline constexpr DWORD DS_CENTER = 0x0800;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// WM_GETDLGCODE answers
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// A dialog from a template in memory (the 16-bit form, as in a module's dialog resource).
HWND CreateDialogIndirectParam(HINSTANCE instance, std::span<const BYTE> dialogTemplate, HWND owner, DLGPROC procedure,
                               LPARAM parameter);
int DialogBoxIndirectParam(HINSTANCE instance, std::span<const BYTE> dialogTemplate, HWND owner, DLGPROC procedure,
                           LPARAM parameter);
// Dialogs from a module's dialog resources.
HWND CreateDialogParam(HINSTANCE instance, const ResourceKey& name, HWND owner, DLGPROC procedure, LPARAM parameter);
HWND CreateDialog(HINSTANCE instance, const ResourceKey& name, HWND owner, DLGPROC procedure);
int DialogBoxParam(HINSTANCE instance, const ResourceKey& name, HWND owner, DLGPROC procedure, LPARAM parameter);
int DialogBox(HINSTANCE instance, const ResourceKey& name, HWND owner, DLGPROC procedure);
BOOL EndDialog(HWND dialog, int result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessage(HWND dialog, MSG* message);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
void SetDlgItemText(HWND dialog, int id, const char* text);
int GetDlgItemText(HWND dialog, int id, char* text, int size);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
void CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
void CheckRadioButton(HWND dialog, int first, int last, int check);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
void MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits();

// Message boxes.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
// Without a screen that someone looks at, the box is written to standard error and answered with its safe button:
// Cancel, No or Abort where there is one, else OK.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

} // namespace win

namespace win::user {

// Whether windows are shown to a person (the display is open, or a test works the screen): message boxes then wait
// for an answer; otherwise they answer themselves.
void setScreenWatched(bool watched);
bool screenWatched();

// Runs the running task's queue until it is empty, as a program's message loop would.
void pumpMessages();

} // namespace win::user
