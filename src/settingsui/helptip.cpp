// Help tips: a small pop-up that explains the control under a resting mouse pointer. The page answers which text
// (SPM_GETHELPTEXT); a move or a click takes the tip away again.
#include "platform/user/controls.h"
#include "src/settingsui/kit.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace settingsui {

// The state of one tip: a pop-up window with a static child for the text. Its address is held by
// the pop-up's extra bytes, by liveTips() and, while shown, by currentTip(); the deleter has to
// clear the latter two before the memory goes.
struct HelpTip {
    HWND owner = 0;
    HWND popup = 0;
    HWND text = 0;
    // Used both as the class background and as the answer to WM_CTLCOLOR, so it must outlive the
    // pop-up.
    win::HBRUSH brush = 0;
    win::COLORREF textColour = 0;
    bool shown = false;
    bool ticking = false; // the rest timer runs while the pointer moves; a pointer at rest needs no more steps
    // The pointer as the last timer step saw it. While the tip is shown, the hook measures the
    // pointer's distance from this point.
    win::POINT last{};
};

namespace {

constexpr UINT kTimer = 1;
constexpr UINT kPeriod = 750; // ms
const char kTipClass[] = "HelpTip";
// The colours of tips: from Windows 95 on, the pale yellow and black of the system's information windows.
constexpr win::COLORREF kTipBackground31 = RGB(255, 255, 128);
constexpr win::COLORREF kTipBackground95 = RGB(255, 255, 225);

// The tip on the screen, or null. showTip sets it and hideHelpTip clears it, together with the
// shown flag.
HelpTip*& currentTip()
{
    static HelpTip* tip = nullptr;
    return tip;
}

// One hook serves all tips: the first createHelpTip installs it and the deleter of the last tip
// removes it.
win::HHOOK& mouseHook()
{
    static win::HHOOK hook = 0;
    return hook;
}

// Every tip object, for the hook that wakes their timers.
std::vector<HelpTip*>& liveTips()
{
    static std::vector<HelpTip*> tips;
    return tips;
}

void startTicking(HelpTip& tip)
{
    // A running timer is left alone, since setting it again on every mouse move would restart the
    // period. If SetTimer fails, ticking stays false and the next move tries again.
    if (!tip.ticking && tip.popup)
        tip.ticking = win::SetTimer(tip.popup, kTimer, kPeriod, nullptr) != 0;
}

void stopTicking(HelpTip& tip)
{
    if (tip.ticking)
        win::KillTimer(tip.popup, kTimer);
    tip.ticking = false;
}

// The mouse moving wakes the tips' timers, and a move away or a click takes the tip shown away. Without a mouse
// that moves no timer runs, so a program whose pages nobody points at comes to rest.
win::LRESULT helpTipMouseHook(int code, WPARAM wParam, LPARAM lParam)
{
    // A negative code must be passed on without being handled, hence the test here and below.
    if (code >= 0 && wParam == win::WM_MOUSEMOVE)
        for (HelpTip* each : liveTips())
            if (!each->shown)
                startTicking(*each);
    HelpTip* tip = currentTip();
    if (code >= 0 && tip) {
        // Up to 4 pixels of drift are tolerated on each axis: from (100,100) a move to (104,96)
        // keeps the tip, a move to (105,100) hides it.
        const auto* mouse = reinterpret_cast<const win::MOUSEHOOKSTRUCT*>(lParam);
        const bool moved = wParam == win::WM_MOUSEMOVE && mouse &&
                           (std::abs(mouse->pt.x - tip->last.x) > 4 || std::abs(mouse->pt.y - tip->last.y) > 4);
        if (moved || (wParam >= win::WM_LBUTTONDOWN && wParam <= 0x0209))
            hideHelpTip(tip);
    }
    return win::CallNextHookEx(mouseHook(), code, wParam, lParam);
}

// The tip's size for a text: about half the owner's width at most, lines of roughly equal width.
win::SIZE tipSize(const HelpTip& tip, const std::string& text)
{
    const win::HDC dc = GetDC(tip.owner);
    // Measured in the owner's font, because createHelpTip gives the text window the font of its
    // owner.
    const win::HGDIOBJ old = win::SelectObject(dc, win::HGDIOBJ(SendMessage(tip.owner, win::WM_GETFONT, 0, 0)));
    win::SIZE whole{};
    win::GetTextExtentPoint(dc, text.c_str(), int(text.size()), &whole);
    win::RECT owner;
    GetWindowRect(tip.owner, &owner);
    // At least 1, so that an owner without width causes no division by zero below.
    const int half = std::max(1, int(owner.right - owner.left) / 2);
    win::SIZE size = whole;
    if (whole.cx > half) {
        // Both divisions round up. A text 500 wide with half = 200 needs 3 lines, and the target
        // width is 167 each.
        const int lines = (whole.cx + half - 1) / half;
        const int target = (whole.cx + lines - 1) / lines;
        int widest = 0, lineCount = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = start;
            int width = 0;
            while (end < text.size()) {
                std::size_t next = text.find(' ', end);
                next = next == std::string::npos ? text.size() : next;
                win::SIZE part{};
                win::GetTextExtentPoint(dc, text.c_str() + start, int(next - start), &part);
                width = part.cx;
                end = next;
                // The word that passes the target stays on its line, so a line may be wider than
                // the target; the widest line sets the tip's width.
                if (width > target)
                    break;
                ++end;
            }
            widest = std::max(widest, width);
            ++lineCount;
            // Skips the blank at which the line broke. After the last word this lands beyond the
            // text and ends the loop.
            start = end + 1;
        }
        size = {SHORT(widest), SHORT(whole.cy * std::max(lineCount, 1))};
    }
    win::SelectObject(dc, old);
    ReleaseDC(tip.owner, dc);
    // The padding matches the WM_SIZE layout. With one-pixel borders a 100 by 13 text makes a 108
    // by 17 pop-up, whose 106 by 15 client area leaves 104 by 13 for the static.
    size.cx = SHORT(size.cx + 2 * win::GetSystemMetrics(win::SM_CXBORDER) + 2 + 4);
    size.cy = SHORT(size.cy + 2 * win::GetSystemMetrics(win::SM_CYBORDER) + 2);
    return size;
}

void showTip(HelpTip& tip, const std::string& text, win::POINT cursor)
{
    const win::SIZE size = tipSize(tip, text);
    int x = cursor.x + win::GetSystemMetrics(win::SM_CXCURSOR) / 3;
    int y = cursor.y + 2 * win::GetSystemMetrics(win::SM_CYCURSOR) / 3;
    if (x + size.cx > win::GetSystemMetrics(win::SM_CXSCREEN))
        x = win::GetSystemMetrics(win::SM_CXSCREEN) - size.cx - 3;
    // Near the bottom the tip moves above the pointer instead of sliding up, which would put it
    // under the pointer.
    if (y + size.cy > win::GetSystemMetrics(win::SM_CYSCREEN))
        y = cursor.y - win::GetSystemMetrics(win::SM_CYCURSOR) / 2 - size.cy;
    SetWindowText(tip.text, text.c_str());
    // hideHelpTip hides the static as well as the pop-up, so both are shown again here, without
    // activation: timerStep needs the owner to stay active.
    ShowWindow(tip.text, win::SW_SHOWNA);
    SetWindowPos(tip.popup, 0, x, y, size.cx, size.cy, win::SWP_NOACTIVATE | win::SWP_NOZORDER | win::SWP_SHOWWINDOW);
    tip.shown = true;
    currentTip() = &tip;
}

void timerStep(HelpTip& tip)
{
    if (tip.shown || !tip.owner) {
        stopTicking(tip);
        return;
    }
    win::POINT cursor;
    GetCursorPos(&cursor);
    // The first step after a move only records the position and leaves the timer running for the
    // comparison.
    if (cursor.x != tip.last.x || cursor.y != tip.last.y) {
        tip.last = cursor;
        return;
    }
    // The pointer rests: this step shows the tip or finds none; either way the next comes when it moves.
    stopTicking(tip);
    win::RECT owner;
    GetWindowRect(tip.owner, &owner);
    const HWND under = WindowFromPoint(cursor);
    const HWND active = GetActiveWindow();
    // IsChild is false for the owner itself, so the bare page area gets no tip. The timer is
    // already stopped, and a refusal here lasts until the mouse moves again.
    if (!PtInRect(&owner, cursor) || !under || !IsChild(tip.owner, under) ||
        !(active == tip.owner || IsChild(active, tip.owner)))
        return;
    if (!SendMessage(tip.owner, SPM_GETHELPTEXT, WORD(GetDlgCtrlID(under)), LPARAM(MAKELONG(cursor.x, cursor.y))))
        return;
    // The page answers through its message result: the string id in the low word, the module in
    // the high word, zero for no text.
    const DWORD answer = DWORD(GetWindowLongPtr(tip.owner, win::DWL_MSGRESULT));
    if (!answer)
        return;
    const std::string text = loadString(HINSTANCE(HIWORD(answer)), LOWORD(answer), 128);
    if (!text.empty())
        showTip(tip, text, cursor);
}

win::LRESULT helpTipWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_CREATE has stored the pointer. Messages sent earlier during creation also come
    // here, so each use tests it.
    auto* tip = reinterpret_cast<HelpTip*>(GetWindowLongPtr(window, 0));
    switch (message) {
    case win::WM_CREATE:
        SetWindowLongPtr(window, 0,
                         reinterpret_cast<LPARAM>(reinterpret_cast<win::CREATESTRUCT*>(lParam)->lpCreateParams));
        return 0;
    case win::WM_SIZE:
        // The static is created after the pop-up, so a WM_SIZE during the pop-up's creation finds
        // no text window yet.
        if (tip && tip->text)
            MoveWindow(tip->text, 2, 1, LOWORD(DWORD(lParam)) - 2, HIWORD(DWORD(lParam)) - 2, TRUE);
        return 0;
    case win::WM_CTLCOLOR:
        if (tip) {
            win::SetBkMode(win::HDC(wParam), win::TRANSPARENT);
            win::SetTextColor(win::HDC(wParam), tip->textColour);
            return win::LRESULT(tip->brush);
        }
        return 0;
    case win::WM_TIMER:
        if (tip)
            timerStep(*tip);
        return 0;
    case win::WM_PAINT: {
        win::PAINTSTRUCT paint;
        // The static draws the text. BeginPaint only validates the area and has the background
        // erased; without it WM_PAINT would keep coming.
        win::BeginPaint(window, &paint);
        win::EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

HelpTipHandle createHelpTip(HWND owner)
{
    HelpTipHandle tip(new HelpTip);
    tip->owner = owner;
    const bool system95 = windows95();
    tip->brush = win::CreateSolidBrush(system95 ? kTipBackground95 : kTipBackground31);
    tip->textColour = RGB(0, 0, 0);
    win::WNDCLASS wc;
    wc.lpfnWndProc = helpTipWndProc;
    wc.cbWndExtra = int(sizeof(LPARAM));
    wc.hInstance = kitInstance();
    wc.hbrBackground = tip->brush;
    wc.lpszClassName = kTipClass;
    win::RegisterClass(&wc);
    // Made hidden and with a token size; showTip gives it its real place. The tip's address
    // travels as the creation parameter to WM_CREATE.
    tip->popup = CreateWindowEx(win::WS_EX_TOPMOST, kTipClass, "", win::WS_POPUP | win::WS_BORDER, 0, 0, 10, 10, 0, 0,
                                kitInstance(), tip.get());
    tip->text =
        CreateWindow("Static", "", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 9, 9, tip->popup, 0, kitInstance(), nullptr);
    SendMessage(tip->text, win::WM_SETFONT, SendMessage(owner, win::WM_GETFONT, 0, 0), 0);
    startTicking(*tip);
    liveTips().push_back(tip.get());
    // Thread 0 hooks the mouse messages of all threads, not just those of the caller.
    if (!mouseHook())
        mouseHook() = win::SetWindowsHookEx(win::WH_MOUSE, helpTipMouseHook, kitInstance(), 0);
    return tip;
}

void hideHelpTip(HelpTip* tip)
{
    if (!tip)
        return;
    if (tip->shown) {
        ShowWindow(tip->popup, win::SW_HIDE);
        ShowWindow(tip->text, win::SW_HIDE);
        tip->shown = false;
        currentTip() = nullptr;
    }
    // Forgetting the position makes the pointer rest through a full period again before the next
    // tip.
    tip->last = {0, 0};
}

// Returns the previous owner so that a caller can put it back. Owner 0 mutes the tip: timerStep
// then stops the timer. The tip is hidden first because its text belongs to the old owner.
HWND setHelpTipOwner(HelpTip* tip, HWND owner)
{
    if (!tip)
        return 0;
    hideHelpTip(tip);
    const HWND previous = tip->owner;
    tip->owner = owner;
    return previous;
}

// The order counts: hiding clears currentTip(), and the tip leaves the live list before it is
// deleted, since the hook walks both. The windows go before the brush they paint with.
// Unregistering fails while another tip's window exists, so the class lasts as long as the last
// tip.
void HelpTipDeleter::operator()(HelpTip* tip) const
{
    if (!tip)
        return;
    hideHelpTip(tip);
    stopTicking(*tip);
    std::erase(liveTips(), tip);
    if (liveTips().empty() && mouseHook()) {
        win::UnhookWindowsHookEx(mouseHook());
        mouseHook() = 0;
    }
    DestroyWindow(tip->text);
    DestroyWindow(tip->popup);
    win::DeleteObject(tip->brush);
    win::UnregisterClass(kTipClass, kitInstance());
    delete tip;
}

} // namespace settingsui
