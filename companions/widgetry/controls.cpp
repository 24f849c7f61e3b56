// The control classes of the despooler's and the spool manager's dialogs: a bitmap button and a numeric field. Each
// is a short window procedure with its painting, state and input in functions of their own; their state lives in the
// library, by window, for as long as the window does.
#include "companions/widgetry/controls.h"

#include "companions/widgetry/widgetry.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/draw3d.h"

#include <array>
#include <cctype>
#include <map>
#include <string>

namespace widgetry {
namespace {

// ---- Bitmap button ----

struct ButtonState {
    // Indexed by ButtonImage; an empty slot falls back to the normal image. The button only holds
    // the handles and never deletes a bitmap.
    std::array<win::HBITMAP, kButtonImages> images{};
    bool pressed = false;  // the mouse is down on the button and still over it
    bool tracking = false; // the mouse went down on the button
};

// An entry comes into being with the first message a window gets and goes with WM_NCDESTROY.
// References into a map stay valid while other buttons come and go.
std::map<win::HWND, ButtonState>& buttons()
{
    static std::map<win::HWND, ButtonState> all;
    return all;
}

// Disabled wins over pressed, and pressed over focused. The result is 0 when the normal image is
// missing too, and paintButton then draws the button without a picture.
win::HBITMAP imageToShow(win::HWND window, const ButtonState& state)
{
    ButtonImage slot = ButtonImage::Normal;
    if (!win::IsWindowEnabled(window))
        slot = ButtonImage::Disabled;
    else if (state.pressed)
        slot = ButtonImage::Pressed;
    else if (win::GetFocus() == window)
        slot = ButtonImage::Focused;
    const win::HBITMAP chosen = state.images[std::size_t(slot)];
    return chosen ? chosen : state.images[std::size_t(ButtonImage::Normal)];
}

void paintButton(win::HWND window, const ButtonState& state)
{
    win::PAINTSTRUCT paint;
    const win::HDC dc = win::BeginPaint(window, &paint);
    win::RECT area;
    win::GetClientRect(window, &area);
    win::FillRect(dc, &area, win::GetSysColorBrush(win::COLOR_BTNFACE));
    win::user::drawEdge(dc, area, state.pressed ? win::user::Edge::PushedButton : win::user::Edge::RaisedButton);
    win::BITMAP info{};
    // The image is centred and moves one pixel right and down while pressed: 24 pixels wide in a
    // 40-pixel button, it starts at 8, or at 9 when pressed.
    if (const win::HBITMAP image = imageToShow(window, state); image && win::GetObject(image, sizeof info, &info)) {
        const int shift = state.pressed ? 1 : 0;
        drawBitmap(dc, image, win::SHORT((area.right - info.bmWidth) / 2 + shift),
                   win::SHORT((area.bottom - info.bmHeight) / 2 + shift), 0, 0);
    }
    if (win::GetFocus() == window) {
        win::RECT focus = area;
        win::InflateRect(&focus, -3, -3);
        win::DrawFocusRect(dc, &focus);
    }
    win::EndPaint(window, &paint);
}

// Uses the 16-bit packing of WM_COMMAND: the control id alone in wParam, the window in the low
// word of lParam and BN_CLICKED in the high word.
void clickButton(win::HWND window)
{
    win::SendMessage(win::GetParent(window), win::WM_COMMAND, win::WPARAM(win::GetDlgCtrlID(window)),
                     win::LPARAM(win::MAKELONG(window, win::BN_CLICKED)));
}

bool pointInside(win::HWND window, win::LPARAM lParam)
{
    win::RECT area;
    win::GetClientRect(window, &area);
    return win::PtInRect(&area, {win::INT(win::LOWORD(win::DWORD(lParam))), win::INT(win::HIWORD(win::DWORD(lParam)))});
}

void setPressed(win::HWND window, ButtonState& state, bool pressed)
{
    if (state.pressed == pressed)
        return;
    state.pressed = pressed;
    win::InvalidateRect(window, nullptr, 0);
}

win::LRESULT bitmapButtonProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    ButtonState& state = buttons()[window];
    switch (message) {
    case BTN_SETIMAGE: {
        if (wParam >= kButtonImages)
            return 0;
        const win::HBITMAP old = std::exchange(state.images[wParam], win::HBITMAP(lParam));
        win::InvalidateRect(window, nullptr, 0);
        return old;
    }
    case win::WM_PAINT:
        paintButton(window, state);
        return 0;
    // paintButton fills the whole client area, so erasing it first would only add flicker.
    case win::WM_ERASEBKGND:
        return 1;
    case win::WM_LBUTTONDOWN:
        state.tracking = true;
        // Capture keeps the moves and the release coming when the mouse leaves the button, so
        // letting go outside cancels the click and dragging back presses the button again.
        win::SetCapture(window);
        win::SetFocus(window);
        setPressed(window, state, true);
        return 0;
    case win::WM_MOUSEMOVE:
        if (state.tracking)
            setPressed(window, state, pointInside(window, lParam));
        return 0;
    case win::WM_LBUTTONUP: {
        if (!state.tracking)
            return 0;
        // The outcome is saved and the state settled before clickButton, because the parent may
        // destroy the window while it handles the click, and that removes the entry behind state.
        const bool clicked = state.pressed;
        state.tracking = false;
        win::ReleaseCapture();
        setPressed(window, state, false);
        if (clicked)
            clickButton(window);
        return 0;
    }
    case win::WM_KEYUP:
        if (wParam == win::VK_SPACE)
            clickButton(window);
        return 0;
    case win::WM_GETDLGCODE:
        return win::DLGC_BUTTON | win::DLGC_UNDEFPUSHBUTTON;
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
    case win::WM_ENABLE:
        win::InvalidateRect(window, nullptr, 0);
        return 0;
    case win::WM_NCDESTROY:
        buttons().erase(window);
        return 0;
    }
    return win::DefWindowProc(window, message, wParam, lParam);
}

// ---- Numeric edit ----

constexpr const char* kLimitProperty = "widgetryLimit"; // the largest value plus 1; none: no limit
// The system's EDIT procedure, stored by registerControlClasses before the new class is
// registered; it gets everything that numericEditProcedure passes on.
win::WNDPROC baseEditProcedure = nullptr;
win::UINT numericLimitsMessage = 0;

// The field's text as it would read with the selection replaced by the character typed.
std::string textAfterTyping(win::HWND window, char typed)
{
    char text[64] = {};
    win::GetWindowText(window, text, sizeof text);
    const auto selection = win::DWORD(win::CallWindowProc(baseEditProcedure, window, win::EM_GETSEL, 0, 0));
    std::string result(text);
    // The offsets are held within the text, since replace throws beyond its end and the buffer
    // cuts the text at 63 characters. With 1250 and its middle two digits selected, typing 7 gives
    // 170.
    const std::size_t start = std::min<std::size_t>(win::LOWORD(selection), result.size());
    const std::size_t end = std::min<std::size_t>(win::HIWORD(selection), result.size());
    result.replace(start, end - start, 1, typed);
    return result;
}

bool acceptsCharacter(win::HWND window, char typed)
{
    if (static_cast<unsigned char>(typed) < ' ')
        return true; // editing keys
    if (!std::isdigit(static_cast<unsigned char>(typed)))
        return false;
    const win::HANDLE limit = win::GetProp(window, kLimitProperty);
    if (!limit)
        return true;
    const std::string text = textAfterTyping(window, typed);
    // The length test runs first and keeps stoul to five digits, enough for the highest limit,
    // 65534. With a limit of 300, a 0 typed after 30 is accepted and a 1 typed after 300 is
    // refused. Leading zeros count towards the five.
    return text.size() <= 5 && std::stoul(text) <= unsigned(limit - 1);
}

win::LRESULT numericEditProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    // The number is 0 when the message could not be registered; without the second test, WM_NULL
    // would then set a limit.
    if (message == numericLimitsMessage && message != 0) {
        const auto limit = static_cast<unsigned long>(lParam);
        // One is added so that a limit of 0 differs from having no property. From 0xFFFF up the
        // limit is lifted, since the sum would no longer fit in 16 bits.
        if (limit < 0xFFFF)
            win::SetProp(window, kLimitProperty, win::HANDLE(limit + 1));
        else
            win::RemoveProp(window, kLimitProperty);
        return 1;
    }
    switch (message) {
    case win::WM_CHAR:
        if (!acceptsCharacter(window, char(wParam))) {
            win::MessageBeep(0);
            return 0;
        }
        break;
    case win::WM_NCDESTROY:
        // The property is removed before the window is gone, and the message still goes on to the
        // EDIT procedure for its own clean-up.
        win::RemoveProp(window, kLimitProperty);
        break;
    }
    return win::CallWindowProc(baseEditProcedure, window, message, wParam, lParam);
}

// ---- Registration ----

// A class of the library; one that builds on a system class (its superclass) keeps that class's procedure for
// everything it does not handle itself.
struct ClassEntry {
    const char* name;
    win::WNDPROC procedure;
    const char* superclass = nullptr;
    win::WNDPROC* superProcedure = nullptr;
};

const ClassEntry kClasses[] = {
    {kBitmapButtonClass, &bitmapButtonProcedure},
    {kNumericEditClass, &numericEditProcedure, "EDIT", &baseEditProcedure},
};

} // namespace

bool registerControlClasses(win::HINSTANCE instance)
{
    numericLimitsMessage = win::RegisterWindowMessage(kNumericLimitsMessage);
    for (const ClassEntry& entry : kClasses) {
        win::WNDCLASS info;
        if (entry.superclass) {
            // Starting from the system class's own settings keeps its extra window bytes and
            // styles, which the EDIT procedure relies on.
            if (!win::GetClassInfo(0, entry.superclass, &info))
                return false;
            *entry.superProcedure = info.lpfnWndProc;
        } else {
            info.style = win::CS_HREDRAW | win::CS_VREDRAW;
            info.hCursor = win::LoadCursor(0, win::IDC_ARROW);
        }
        info.style |= win::CS_GLOBALCLASS;
        info.lpfnWndProc = entry.procedure;
        info.hInstance = instance;
        info.lpszClassName = entry.name;
        if (!win::RegisterClass(&info))
            return false;
    }
    return true;
}

// The windows of these classes must be gone by then, as a class still in use is not unregistered.
void unregisterControlClasses(win::HINSTANCE instance)
{
    for (const ClassEntry& entry : kClasses)
        win::UnregisterClass(entry.name, instance);
}

void drawSeeThrough(win::HDC dc, int x, int y, int width, int height, win::HDC source, int sourceWidth,
                    int sourceHeight)
{
    const win::HBITMAP maskBitmap = win::CreateBitmap(width, height, 1, 1, nullptr);
    const win::HBITMAP solidBitmap = win::CreateCompatibleBitmap(dc, width, height);
    const win::HDC mask = win::CreateCompatibleDC(dc);
    const win::HDC solid = win::CreateCompatibleDC(dc);
    const win::HGDIOBJ oldMask = win::SelectObject(mask, maskBitmap);
    const win::HGDIOBJ oldSolid = win::SelectObject(solid, solidBitmap);
    // The mask is white where the source is see-through; the solid copy is black there.
    const win::COLORREF sourceBk = win::SetBkColor(source, kSeeThrough);
    // A copy from colour to monochrome turns pixels of the source's background colour white and
    // the others black, so making kSeeThrough the background colour yields the mask.
    win::StretchBlt(mask, 0, 0, width, height, source, 0, 0, sourceWidth, sourceHeight, win::SRCCOPY);
    win::SetBkColor(source, sourceBk);
    win::StretchBlt(solid, 0, 0, width, height, source, 0, 0, sourceWidth, sourceHeight, win::SRCCOPY);
    // In the other direction, white mask bits take the background colour and black ones the text
    // colour. These two colours therefore invert the mask, and the AND clears the see-through
    // pixels and keeps the rest.
    win::SetBkColor(solid, 0x000000);
    win::SetTextColor(solid, 0xFFFFFF);
    win::BitBlt(solid, 0, 0, width, height, mask, 0, 0, win::SRCAND);
    // Black out the source's place where it is not see-through, then paint it in.
    const win::COLORREF oldBk = win::SetBkColor(dc, 0xFFFFFF);
    const win::COLORREF oldText = win::SetTextColor(dc, 0x000000);
    // Here the mask goes in uninverted. Over grey C0C0C0, a see-through pixel gives C0C0C0 AND
    // FFFFFF OR 000000, still grey; any other gives C0C0C0 AND 000000 OR its own colour, so that
    // colour.
    win::BitBlt(dc, x, y, width, height, mask, 0, 0, win::SRCAND);
    win::BitBlt(dc, x, y, width, height, solid, 0, 0, win::SRCPAINT);
    win::SetBkColor(dc, oldBk);
    win::SetTextColor(dc, oldText);
    // A bitmap cannot be deleted while a DC holds it, so the old ones are selected back first.
    win::SelectObject(mask, oldMask);
    win::SelectObject(solid, oldSolid);
    win::DeleteDC(mask);
    win::DeleteDC(solid);
    win::DeleteObject(maskBitmap);
    win::DeleteObject(solidBitmap);
}

} // namespace widgetry
