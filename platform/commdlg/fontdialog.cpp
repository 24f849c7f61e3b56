// The font dialog: a face, a style and a size from lists, effects, and a sample drawn in the font chosen so far.
#include "platform/commdlg/commdlg.h"
#include "platform/commdlg/templates.h"
#include "platform/user/controls.h"

#include <cstring>
#include <map>
#include <string>

namespace win::commdlg {

namespace {

// Lets a person build a font from fixed lists and hands it back as a LOGFONT. ChooseFont keeps a
// FontDialog on its stack, and fontDialogProcedure finds it by window handle from WM_INITDIALOG
// on. initialise sets the controls from the request; after that the controls themselves hold the
// choice. Both the sample and OK read them through choice, so what is shown is what is returned.
constexpr const char* faces[] = {"Arial", "Courier New", "MS Sans Serif", "Times New Roman"};
// The order carries meaning: an index is 2 for bold plus 1 for italic. initialise and choice both
// count on it.
constexpr const char* styles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
// Sizes offered in the list. Others can be typed, within the limits that choice applies.
constexpr int sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

struct FontDialog {
    CHOOSEFONT* request = nullptr;
    // Owned by the dialog. showSample replaces it and WM_NCDESTROY deletes the last one; 0 means
    // none has been made yet.
    HFONT sample = 0;
};

std::map<HWND, FontDialog*>& fontDialogs()
{
    static std::map<HWND, FontDialog*> dialogs;
    return dialogs;
}

// Measures the screen, whatever device the request names. The screen's device context is borrowed
// and has to be given back.
int pixelsPerInch()
{
    const HDC screen = GetDC(0);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(0, screen);
    return dpi;
}

// The choice as it stands in the controls; none while the size is not a number in range.
std::optional<LOGFONT> choice(HWND dialog, const CHOOSEFONT& r)
{
    // A separate flag is needed because text that is no number also reads as 0.
    BOOL isNumber = FALSE;
    const int size = int(GetDlgItemInt(dialog, cmb3, &isNumber, FALSE));
    const int least = (r.Flags & CF_LIMITSIZE) ? r.nSizeMin : 1;
    const int most = (r.Flags & CF_LIMITSIZE) ? r.nSizeMax : 127;
    if (!isNumber || size < least || size > most)
        return std::nullopt;
    LOGFONT font{};
    GetDlgItemText(dialog, cmb1, font.lfFaceName, LF_FACESIZE);
    const LRESULT style = SendDlgItemMessage(dialog, cmb2, CB_GETCURSEL, 0, 0);
    // Points to pixels, rounded by adding half of 72: at 96 pixels per inch, size 10 gives 996 /
    // 72, so -13, and size 11 gives 1092 / 72, so -15. A negative height asks for the height of
    // the characters, not of the whole cell.
    font.lfHeight = SHORT(-(size * pixelsPerInch() + 36) / 72);
    // With no style selected the index is negative, which gives a normal, upright font.
    font.lfWeight = SHORT(style >= 2 ? FW_BOLD : FW_NORMAL);
    font.lfItalic = style == 1 || style == 3;
    font.lfUnderline = IsDlgButtonChecked(dialog, chx2) ? 1 : 0;
    font.lfStrikeOut = IsDlgButtonChecked(dialog, chx3) ? 1 : 0;
    font.lfCharSet = ANSI_CHARSET;
    return font;
}

// While the size is not usable, for instance half typed, the last sample stays. The new font is
// set before the old one is deleted, since the control uses the old one until then.
void showSample(HWND dialog, FontDialog& d)
{
    const auto font = choice(dialog, *d.request);
    if (!font)
        return;
    const HFONT made = CreateFontIndirect(&*font);
    SendDlgItemMessage(dialog, stc5, WM_SETFONT, made, TRUE);
    if (d.sample)
        DeleteObject(d.sample);
    d.sample = made;
}

void initialise(HWND dialog, FontDialog& d)
{
    const CHOOSEFONT& r = *d.request;
    for (const char* face : faces)
        SendDlgItemMessage(dialog, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face));
    for (const char* style : styles)
        SendDlgItemMessage(dialog, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
    for (int size : sizes)
        if (!(r.Flags & CF_LIMITSIZE) || (size >= r.nSizeMin && size <= r.nSizeMax))
            SendDlgItemMessage(dialog, cmb3, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(size).c_str()));
    std::string face = "Arial";
    int style = 0;
    int size = 10;
    if ((r.Flags & CF_INITTOLOGFONTSTRUCT) && r.lpLogFont) {
        const LOGFONT& f = *r.lpLogFont;
        // A face name may fill the whole array without a terminating zero, so its length is
        // bounded.
        if (f.lfFaceName[0])
            face.assign(f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE));
        // Weights from 600 count as bold: 700 with italic gives 2 + 1 = 3, "Bold Italic".
        style = (f.lfWeight >= 600 ? 2 : 0) + (f.lfItalic ? 1 : 0);
        // Reverses the sum in choice: -13 at 96 pixels per inch gives (936 + 48) / 96 = 10. The
        // sign is dropped, and a height of 0 keeps the default of 10.
        if (f.lfHeight != 0)
            size = (std::abs(f.lfHeight) * 72 + pixelsPerInch() / 2) / pixelsPerInch();
        CheckDlgButton(dialog, chx2, f.lfUnderline ? 1 : 0);
        CheckDlgButton(dialog, chx3, f.lfStrikeOut ? 1 : 0);
    }
    // The selection marks the face if the list has it; the text set next shows the name even if it
    // does not, and choice reads that text.
    SendDlgItemMessage(dialog, cmb1, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(face.c_str()));
    SetDlgItemText(dialog, cmb1, face.c_str());
    SendDlgItemMessage(dialog, cmb2, CB_SETCURSEL, WPARAM(style), 0);
    SetDlgItemText(dialog, cmb2, styles[style]);
    SetDlgItemInt(dialog, cmb3, UINT(size), FALSE);
    // Hidden boxes keep the marks set above, so underline and strike-out of the starting font
    // still reach the result.
    if (!(r.Flags & CF_EFFECTS))
        for (int id : {chx2, chx3})
            ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    if (!(r.Flags & CF_SHOWHELP))
        ShowWindow(GetDlgItem(dialog, pshHelp), SW_HIDE);
    // Has to come last, as it reads the controls filled above.
    showSample(dialog, d);
}

BOOL fontDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Registered before initialise, whose calls can send messages back here.
    if (message == WM_INITDIALOG)
        fontDialogs()[dialog] = reinterpret_cast<FontDialog*>(lParam);
    FontDialog* d = fontDialogs().contains(dialog) ? fontDialogs()[dialog] : nullptr;
    if (!d)
        return FALSE;
    CHOOSEFONT& r = *d->request;
    const bool hooked = (r.Flags & CF_ENABLEHOOK) && r.lpfnHook;
    // The hook sees WM_INITDIALOG, with the request itself, once the dialog is filled in: a template's own
    // controls can then be set from the standard ones.
    if (message == WM_INITDIALOG) {
        initialise(dialog, *d);
        if (hooked)
            r.lpfnHook(dialog, message, wParam, reinterpret_cast<LPARAM>(&r));
        return TRUE;
    }
    // Every other message reaches the hook first. Its answer stands for the dialog's own: for WM_CTLCOLOR that is
    // the brush.
    if (hooked)
        if (const UINT answer = r.lpfnHook(dialog, message, wParam, lParam))
            return BOOL(answer);
    switch (message) {
    case WM_NCDESTROY:
        // By now no sample control needs the font, and d is still valid because ChooseFont has not
        // returned.
        if (d->sample)
            DeleteObject(d->sample);
        fontDialogs().erase(dialog);
        return FALSE;
    case WM_COMMAND: {
        const WORD code = HIWORD(DWORD(lParam));
        if (wParam == IDOK) {
            const auto font = choice(dialog, r);
            // The dialog stays open after the message, so the size can be put right.
            if (!font) {
                MessageBox(dialog, "Choose a size from the list, or type a number of points.", "Font",
                           MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
            if (r.lpLogFont)
                *r.lpLogFont = *font;
            // Size 12 is reported as 120.
            r.iPointSize = INT(GetDlgItemInt(dialog, cmb3, nullptr, FALSE) * 10);
            EndDialog(dialog, IDOK);
        } else if (wParam == pshHelp) {
            SendMessage(r.hwndOwner, RegisterWindowMessage(HELPMSGSTRING), dialog, reinterpret_cast<LPARAM>(&r));
        } else if (wParam == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        } else if ((wParam == cmb1 || wParam == cmb2 || wParam == cmb3) &&
                   (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
            // A choice in a list is shown in its field before the sample follows it.
            if (code == CBN_SELCHANGE) {
                // When CBN_SELCHANGE arrives the field still holds the old text, and choice reads
                // face and size from the fields. Without this copy the sample would lag one choice
                // behind.
                const HWND combo = GetDlgItem(dialog, int(wParam));
                const LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
                char text[64] = {};
                if (index >= 0)
                    SendMessage(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
                SetWindowText(combo, text);
            }
            showSample(dialog, *d);
        } else if ((wParam == chx2 || wParam == chx3) && code == BN_CLICKED) {
            showSample(dialog, *d);
        } else {
            return FALSE;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

} // namespace win::commdlg

namespace win {

// Works through the same stages as the file dialogs, and d must likewise outlive the modal call.
// The error is cleared first, so FALSE with an error of 0 means the person cancelled.
BOOL ChooseFont(CHOOSEFONT* request)
{
    commdlg::extendedError() = 0;
    if (!request) {
        commdlg::extendedError() = CDERR_INITIALIZATION;
        return FALSE;
    }
    commdlg::FontDialog d;
    d.request = request;
    const LPARAM state = reinterpret_cast<LPARAM>(&d);
    int result = -1;
    if ((request->Flags & CF_ENABLETEMPLATE) && request->lpTemplateName) {
        result = DialogBoxParam(request->hInstance, ResourceKey(request->lpTemplateName), request->hwndOwner,
                                commdlg::fontDialogProcedure, state);
        if (result == -1)
            commdlg::extendedError() = CDERR_FINDRESFAILURE;
    } else {
        result = DialogBoxIndirectParam(0, commdlg::fontDialogTemplate(), request->hwndOwner,
                                        commdlg::fontDialogProcedure, state);
    }
    return result == IDOK;
}

} // namespace win
