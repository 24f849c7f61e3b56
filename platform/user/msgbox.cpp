// Message boxes: an icon, the text and a row of buttons, sized to the text; or, when nobody watches the screen, a
// line on standard error and the safe answer.
#include "platform/user/controls.h"
#include "platform/user/dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace win {

namespace {

// Shows a modal message box and returns the identifier of the button that ended it. MessageBox
// first asks whether the screen is watched; if not, it prints the box as one line on standard
// error and returns safeAnswer at once. Otherwise it builds a dialog template without controls and
// passes its request as the creation parameter. boxProcedure receives that in WM_INITDIALOG, and
// layOut then measures the text and creates the controls. choicesFor decides the buttons for the
// layout, the printed label and the fallback answer alike, so the three agree.
struct Choice {
    int id;
    const char* label;
};

std::vector<Choice> choicesFor(UINT type)
{
    // The low four bits pick the button set; a value without a case of its own gets a single OK
    // button, so the list is never empty and size() - 1 in layOut cannot wrap.
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

// The answer that changes nothing and waits for nothing.
int safeAnswer(UINT type)
{
    // The order is the preference: MB_YESNOCANCEL gives IDCANCEL although it also has No, MB_YESNO
    // gives IDNO, and MB_ABORTRETRYIGNORE gives IDABORT. A box with OK alone falls through to
    // IDOK.
    for (const int safe : {IDCANCEL, IDNO, IDABORT})
        for (const auto& choice : choicesFor(type))
            if (choice.id == safe)
                return safe;
    return IDOK;
}

const char* labelOf(int id, UINT type)
{
    // The vector is a temporary, but its labels are string literals, so the returned pointer stays
    // valid after the loop.
    for (const auto& choice : choicesFor(type))
        if (choice.id == id)
            return choice.label;
    return "OK";
}

std::string oneLine(const char* text)
{
    // Null text becomes an empty line. Line breaks and tabs turn into spaces first, so that the
    // second loop can fold them: "Disk\r\nfull" comes out as "Disk full", and the label "&Retry"
    // as "Retry".
    std::string line = text ? text : "";
    for (auto& c : line)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    std::string squeezed;
    for (char c : line)
        if (c != '&' && !(c == ' ' && !squeezed.empty() && squeezed.back() == ' '))
            squeezed += c;
    return squeezed;
}

// Borrows the caller's text. It lives on MessageBox's stack, which is long enough because the
// dialog is modal.
struct BoxRequest {
    const char* text;
    UINT type;
};

WORD iconFor(UINT type)
{
    // The icon is chosen by the next four bits; 0 means no icon, and layOut then reserves no room
    // for one.
    switch (type & 0xF0) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return 0;
    }
}

// Lays the box out once its window and font exist: text measured, buttons centred below, the box centred.
void layOut(HWND box, const BoxRequest& request)
{
    const HFONT font = HFONT(SendMessage(box, WM_GETFONT, 0, 0));
    const HDC dc = GetDC(box);
    const HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    // Text wraps at two thirds of the screen width, and DT_CALCRECT then changes the rectangle to
    // the size the text really needs. On a screen 600 wide the limit is 400.
    RECT text{0, 0, INT(GetSystemMetrics(SM_CXSCREEN) * 2 / 3), 0};
    DrawText(dc, request.text ? request.text : "", -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // The metrics are read while the font is still selected; the old font goes back before the DC
    // is released.
    SelectObject(dc, old);
    ReleaseDC(box, dc);

    const int margin = 12;
    const WORD icon = iconFor(request.type);
    const int iconWidth = icon ? 32 + margin : 0;
    const int textHeight = std::max<int>(text.bottom, icon ? 32 : 0);
    const auto choices = choicesFor(request.type);
    const int buttonWidth = std::max(75, tm.tmAveCharWidth * 12);
    const int buttonHeight = tm.tmHeight + 10;
    const int gap = 6;
    // Gaps lie between buttons only: three buttons 75 wide take 3 * 75 + 2 * 6 = 237.
    const int buttonsWidth = int(choices.size()) * buttonWidth + (int(choices.size()) - 1) * gap;
    const int clientWidth = std::max(iconWidth + text.right, buttonsWidth) + 2 * margin;
    const int clientHeight = margin + textHeight + margin + buttonHeight + margin;

    if (icon) {
        const HWND picture = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin, 32, 32, box,
                                          HMENU(0xFFFF), 0, nullptr);
        SendMessage(picture, STM_SETICON, LoadIcon(0, icon), 0);
    }
    // Text shorter than the icon is centred beside it: 16 high next to a 32 high icon starts 8
    // lower. SS_NOPREFIX matches the DT_NOPREFIX used for measuring, so an ampersand takes the
    // width it was given.
    const HWND label = CreateWindow(
        "STATIC", request.text ? request.text : "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, margin + iconWidth,
        margin + (textHeight - text.bottom) / 2, text.right + 1, text.bottom, box, HMENU(0xFFFF), 0, nullptr);
    SendMessage(label, WM_SETFONT, font, FALSE);
    // Bits 8 to 11 hold the index of the default button. An index past the end is cut to the last
    // button, so 0x200 on a Yes/No box picks No.
    const UINT defaultIndex = std::min<UINT>(UINT((request.type >> 8) & 0x0F), UINT(choices.size() - 1));
    int x = (clientWidth - buttonsWidth) / 2;
    for (UINT i = 0; i < choices.size(); ++i) {
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                            (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        const HWND button = CreateWindow("BUTTON", choices[i].label, style, x, margin + textHeight + margin,
                                         buttonWidth, buttonHeight, box, HMENU(choices[i].id), 0, nullptr);
        SendMessage(button, WM_SETFONT, font, FALSE);
        x += buttonWidth + gap;
    }
    SendMessage(box, DM_SETDEFID, WPARAM(choices[defaultIndex].id), 0);
    RECT frame;
    GetWindowRect(box, &frame);
    RECT client;
    GetClientRect(box, &client);
    // The client rectangle starts at 0, so its right edge is its width. Frame width minus client
    // width is what the borders take, and that is added to the wanted client size.
    const int width = clientWidth + (frame.right - frame.left) - client.right;
    const int height = clientHeight + (frame.bottom - frame.top) - client.bottom;
    MoveWindow(box, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width,
               height, FALSE);
    SetFocus(GetDlgItem(box, choices[defaultIndex].id));
}

BOOL boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        layOut(box, *reinterpret_cast<const BoxRequest*>(lParam));
        // FALSE tells the dialog manager that the focus has been set already, which layOut does
        // last.
        return FALSE;
    case WM_COMMAND:
        // Other notifications and identifiers outside IDOK to IDNO are swallowed without closing
        // the box.
        if (HIWORD(DWORD(lParam)) == BN_CLICKED && wParam >= IDOK && wParam <= IDNO) {
            // Esc and the close box answer Cancel; a box without one closes on them only when it has OK.
            if (wParam == IDCANCEL && !GetDlgItem(box, IDCANCEL)) {
                // With neither Cancel nor OK, as in a Yes/No box, the box stays open until a
                // button is chosen.
                if (GetDlgItem(box, IDOK))
                    EndDialog(box, IDOK);
                return TRUE;
            }
            EndDialog(box, int(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

std::vector<BYTE> boxTemplate(const char* caption)
{
    std::vector<BYTE> bytes;
    auto word = [&](WORD w) { bytes.insert(bytes.end(), {BYTE(w), BYTE(w >> 8)}); };
    auto text = [&](const char* s) {
        for (; s && *s; ++s)
            bytes.push_back(BYTE(*s));
        bytes.push_back(0);
    };
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    // The template is a packed byte stream with the low word and low byte first, so the order of
    // these writes is its layout.
    word(WORD(style));
    word(WORD(style >> 16));
    bytes.push_back(0); // no items: the box lays its controls out itself
    // Position and size stay zero here; layOut moves the box once it knows the text's size.
    for (int i = 0; i < 4; ++i)
        word(0);
    text("");
    text("");
    text(caption ? caption : "Error");
    // DS_SETFONT in the style makes the dialog manager expect a point size and a face name here;
    // the flag and these two entries go together.
    word(8);
    text("MS Sans Serif");
    return bytes;
}

} // namespace

int MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    if (!user::screenWatched()) {
        const int answer = safeAnswer(type);
        std::fprintf(stderr, "%s: %s [%s]\n", oneLine(caption ? caption : "Error").c_str(), oneLine(text).c_str(),
                     oneLine(labelOf(answer, type)).c_str());
        return answer;
    }
    const BoxRequest request{text, type};
    const auto bytes = boxTemplate(caption);
    // The template bytes and the request are locals that must outlive this call, which returns
    // when the box has closed.
    const int answer = DialogBoxIndirectParam(0, bytes, owner, boxProcedure, reinterpret_cast<LPARAM>(&request));
    // Zero or a negative result means that no button ended the box, so the caller gets the same
    // answer as with no screen.
    return answer > 0 ? answer : safeAnswer(type);
}

} // namespace win
