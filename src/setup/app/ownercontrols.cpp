#include "src/setup/app/ownercontrols.h"

#include "platform/kernel/kernel32.h"
#include "platform/kernel/memory.h"
#include "platform/keyboard/keyboard.h"
#include "src/setup/app/setupresources.h"
#include "src/setup/engine/script.h"
#include "src/setup/engine/utilities.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace setup {

namespace {

win::OSVERSIONINFO systemVersion()
{
    win::OSVERSIONINFO version;
    if (!win::GetVersionEx(&version))
        version = {};
    return version;
}

// Windows 3.x and NT before 4.0: the combo box's button is not framed, and its edit field frames itself.
bool isOldShell()
{
    const auto version = systemVersion();
    return version.dwPlatformId == 0 ||
           (version.dwPlatformId == win::VER_PLATFORM_WIN32_NT && version.dwMajorVersion < 4);
}

// The three points of one stroke: move to the first, lines to the second and third (which is not painted).
struct Point {
    int x, y;
};

void stroke(win::HDC dc, Point a, Point b, Point c)
{
    win::MoveToEx(dc, a.x, a.y, nullptr);
    win::LineTo(dc, b.x, b.y);
    win::LineTo(dc, c.x, c.y);
}

void frameClient(win::HWND window)
{
    win::RECT client;
    win::GetClientRect(window, &client);
    const win::HDC dc = win::GetDC(window);
    Draw3dFrame(dc, client);
    win::ReleaseDC(window, dc);
}

std::string itemText(win::HWND window, win::UINT lengthMessage, win::UINT textMessage, int index)
{
    const win::LRESULT length = win::SendMessage(window, lengthMessage, win::WPARAM(index), 0);
    if (length <= 0)
        return {};
    std::string text(std::size_t(length) + 1, '\0');
    win::SendMessage(window, textMessage, win::WPARAM(index), reinterpret_cast<win::LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

int dialogBaseWidth()
{
    return win::LOWORD(win::DWORD(win::GetDialogBaseUnits()));
}

} // namespace

bool HasNewShell()
{
    const auto version = systemVersion();
    return version.dwMajorVersion >= 4 && version.dwPlatformId != 0;
}

void Draw3dFrame(win::HDC dc, const win::RECT& rect)
{
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const int cx = win::GetSystemMetrics(win::SM_CXBORDER);
    const int cy = win::GetSystemMetrics(win::SM_CYBORDER);
    const win::HPEN shadow = win::CreatePen(win::PS_SOLID, 1, win::GetSysColor(win::COLOR_BTNSHADOW));
    const win::HPEN face = win::CreatePen(win::PS_SOLID, 1, win::GetSysColor(win::COLOR_BTNFACE));
    const win::HGDIOBJ black = win::GetStockObject(win::BLACK_PEN);
    const win::HGDIOBJ white = win::GetStockObject(win::WHITE_PEN);

    const win::HGDIOBJ previous = win::SelectObject(dc, shadow);
    for (int i = 0; i < cy; ++i)
        stroke(dc, {r - 2 - i, t + i}, {l + i, t + i}, {l + i, b - 1 - i});
    win::SelectObject(dc, white);
    for (int i = 0; i < cx; ++i)
        stroke(dc, {l + i, b - 1 - i}, {r - 1 - i, b - 1 - i}, {r - 1 - i, t + i - 1});
    win::SelectObject(dc, black);
    stroke(dc, {r - cx - 2, t + cy}, {l + cx, t + cy}, {l + cx, b - cy});
    win::SelectObject(dc, face);
    stroke(dc, {l + cx, b - cy - 1}, {r - cx - 1, b - cy - 1}, {r - cx - 1, t});
    win::SelectObject(dc, previous);
    win::DeleteObject(shadow);
    win::DeleteObject(face);
}

// ---- COwnerEdit ----

APPFRAME_BEGIN_MESSAGE_MAP(COwnerEdit, CAttachedWindow)
appframe::OnMessage<&COwnerEdit::OnPaint>(win::WM_PAINT), APPFRAME_END_MESSAGE_MAP()

                                                              win::LRESULT COwnerEdit::OnPaint()
{
    const win::LRESULT result = Default();
    frameClient(GetSafeHwnd());
    return result;
}

// ---- COwnerComboBox ----

APPFRAME_BEGIN_MESSAGE_MAP(COwnerComboBox, CAttachedWindow)
appframe::OnMessage<&COwnerComboBox::OnPaint>(win::WM_PAINT),
    APPFRAME_END_MESSAGE_MAP()

        bool COwnerComboBox::SubclassDlgItem(int id, win::HWND parent)
{
    oldShell_ = isOldShell();
    const win::HWND combo = win::GetDlgItem(parent, id);
    if (oldShell_ && combo && (win::GetWindowLong(combo, win::GWL_STYLE) & 3) == win::LONG(win::CBS_DROPDOWN)) {
        bool attached = false;
        for (win::HWND child = win::GetWindow(combo, win::GW_CHILD); child && !attached;
             child = win::GetWindow(child, win::GW_HWNDNEXT)) {
            char name[16] = {};
            win::GetClassName(child, name, sizeof name);
            if (EqualNoCase(name, "edit")) {
                edit_.SubclassDlgItem(win::GetDlgCtrlID(child), combo);
                attached = true;
            }
        }
        ownFrame_ = !edit_.GetSafeHwnd();
    }
    return SubclassWindow(combo);
}

win::LRESULT COwnerComboBox::OnPaint()
{
    const win::LRESULT result = Default();
    if (ownFrame_) {
        win::RECT client;
        win::GetClientRect(GetSafeHwnd(), &client);
        if (oldShell_)
            client.right = client.right - win::GetSystemMetrics(win::SM_CXVSCROLL);
        const win::HDC dc = win::GetDC(GetSafeHwnd());
        Draw3dFrame(dc, client);
        win::ReleaseDC(GetSafeHwnd(), dc);
    }
    return result;
}

void COwnerComboBox::DrawItem(const win::DRAWITEMSTRUCT& item)
{
    if (win::SHORT(item.itemID) < 0)
        return;
    const std::string text = itemText(GetSafeHwnd(), win::CB_GETLBTEXTLEN, win::CB_GETLBTEXT, int(item.itemID));
    const std::size_t tab = text.find('\t');
    const std::string left = text.substr(0, tab);
    const std::string right = tab == std::string::npos ? std::string() : text.substr(tab + 1);

    const bool selected = item.itemState & win::ODS_SELECTED;
    const int foreground = selected                             ? win::COLOR_HIGHLIGHTTEXT
                           : (item.itemState & win::ODS_GRAYED) ? win::COLOR_GRAYTEXT
                                                                : win::COLOR_WINDOWTEXT;
    const win::COLORREF oldText = win::SetTextColor(item.hDC, win::GetSysColor(foreground));
    const win::COLORREF oldBack =
        win::SetBkColor(item.hDC, win::GetSysColor(selected ? win::COLOR_HIGHLIGHT : win::COLOR_WINDOW));
    // The items are written in the control's own font, as its edit field and the page's other controls are.
    const auto font = win::HFONT(win::SendMessage(GetSafeHwnd(), win::WM_GETFONT, 0, 0));
    const win::HGDIOBJ oldFont = font ? win::SelectObject(item.hDC, font) : 0;
    const win::UINT options = win::ETO_OPAQUE | win::ETO_CLIPPED;
    win::ExtTextOut(item.hDC, item.rcItem.left, item.rcItem.top, options, &item.rcItem, left.c_str(),
                    win::UINT(left.size()), nullptr);
    if (!right.empty()) {
        // Measured from the control's own origin, so the right column lines up in the field and in the list.
        win::RECT column = item.rcItem;
        column.left = 8 * (dialogBaseWidth() & 0x7FF);
        win::ExtTextOut(item.hDC, column.left, item.rcItem.top, options, &column, right.c_str(),
                        win::UINT(right.size()), nullptr);
    }
    if (oldFont)
        win::SelectObject(item.hDC, oldFont);
    win::SetTextColor(item.hDC, oldText);
    win::SetBkColor(item.hDC, oldBack);
}

// ---- COwnerListBox ----

APPFRAME_BEGIN_MESSAGE_MAP(COwnerListBox, CAttachedWindow)
appframe::OnMessage<&COwnerListBox::OnKeyDown>(win::WM_KEYDOWN),
    appframe::OnMessage<&COwnerListBox::OnLButtonDown>(win::WM_LBUTTONDOWN),
    appframe::OnMessage<&COwnerListBox::OnPaint>(win::WM_PAINT),
    APPFRAME_END_MESSAGE_MAP()

        COwnerListBox::COwnerListBox()
{
    checkBoxes_ = win::LoadBitmap(0, win::OBM_CHECKBOXES);
    win::BITMAP info{};
    if (checkBoxes_ && win::GetObject(checkBoxes_, sizeof info, &info)) {
        cellWidth_ = info.bmWidth / 4;
        cellHeight_ = info.bmHeight / 3;
    }
}

COwnerListBox::~COwnerListBox()
{
    UnsubclassWindow();
    if (checkBoxes_)
        win::DeleteObject(checkBoxes_);
}

bool COwnerListBox::IsItemDisabled(int index) const
{
    return win::SendMessage(GetSafeHwnd(), win::LB_GETITEMDATA, win::WPARAM(index), 0) != 0;
}

void COwnerListBox::notifySelectionChange() const
{
    const win::HWND list = GetSafeHwnd();
    win::PostMessage(win::GetParent(list), win::WM_COMMAND, win::WPARAM(win::GetDlgCtrlID(list)),
                     win::LPARAM(win::MAKELONG(win::WORD(list), win::LBN_SELCHANGE)));
}

win::LRESULT COwnerListBox::OnKeyDown(win::WPARAM key, win::LPARAM lParam)
{
    return onKeyDown(key, std::max(1, int(win::LOWORD(win::DWORD(lParam))))) ? 0 : Default();
}

win::LRESULT COwnerListBox::OnLButtonDown(win::WPARAM, win::LPARAM lParam)
{
    const win::POINT at{win::INT(win::SHORT(win::LOWORD(win::DWORD(lParam)))),
                        win::INT(win::SHORT(win::HIWORD(win::DWORD(lParam))))};
    return onButtonDown(at) ? 0 : Default();
}

win::LRESULT COwnerListBox::OnPaint()
{
    const win::LRESULT result = Default();
    // The frame lies just outside the list, on the parent's client area.
    const win::HWND parent = win::GetParent(GetSafeHwnd());
    win::RECT frame;
    win::GetWindowRect(GetSafeHwnd(), &frame);
    win::MapWindowPoints(0, parent, reinterpret_cast<win::POINT*>(&frame), 2);
    win::InflateRect(&frame, win::GetSystemMetrics(win::SM_CXBORDER), win::GetSystemMetrics(win::SM_CYBORDER));
    const win::HDC dc = win::GetDC(parent);
    Draw3dFrame(dc, frame);
    win::ReleaseDC(parent, dc);
    return result;
}

// True when the key was dealt with here and must not reach the list.
bool COwnerListBox::onKeyDown(win::WPARAM key, int repeat)
{
    const win::HWND list = GetSafeHwnd();
    const int caret = int(win::SendMessage(list, win::LB_GETCARETINDEX, 0, 0));
    if (key == win::VK_SPACE)
        return caret >= 0 && IsItemDisabled(caret);
    if (key != win::VK_UP && key != win::VK_DOWN)
        return false;
    const int count = int(win::SendMessage(list, win::LB_GETCOUNT, 0, 0));
    if (count <= 0)
        return false;
    const int direction = key == win::VK_DOWN ? 1 : -1;
    const int target = std::clamp(caret + direction * repeat, 0, count - 1);
    if (!IsItemDisabled(target))
        return false;
    int moved = -1;
    // Back from the target toward the caret, strictly between the two.
    for (int index = target - direction; index != caret && index >= 0 && index < count && moved < 0; index -= direction)
        if (!IsItemDisabled(index))
            moved = index;
    // Else onward beyond the target; at the list's end the caret stays.
    for (int index = target + direction; moved < 0 && index >= 0 && index < count; index += direction)
        if (!IsItemDisabled(index))
            moved = index;
    if (moved >= 0 && moved != caret) {
        win::SendMessage(list, win::LB_SETCARETINDEX, win::WPARAM(moved), 0);
        notifySelectionChange();
    }
    return true;
}

bool COwnerListBox::onButtonDown(win::POINT at)
{
    const win::HWND list = GetSafeHwnd();
    const int count = int(win::SendMessage(list, win::LB_GETCOUNT, 0, 0));
    for (int index = int(win::SendMessage(list, win::LB_GETTOPINDEX, 0, 0)); index >= 0 && index < count; ++index) {
        win::RECT item;
        if (win::SendMessage(list, win::LB_GETITEMRECT, win::WPARAM(index), reinterpret_cast<win::LPARAM>(&item)) ==
            win::LB_ERR)
            break;
        if (win::PtInRect(&item, at) && IsItemDisabled(index)) {
            if (win::GetFocus() != list)
                win::SetFocus(list);
            notifySelectionChange();
            return true;
        }
    }
    return false;
}

void COwnerListBox::DrawItem(const win::DRAWITEMSTRUCT& item)
{
    const bool disabled = item.itemData != 0;
    const bool focused = item.itemState & win::ODS_FOCUS;
    // The highlight follows the caret: the selection shows as the check box alone.
    const int foreground = disabled ? win::COLOR_GRAYTEXT : focused ? win::COLOR_HIGHLIGHTTEXT : win::COLOR_WINDOWTEXT;
    const win::COLORREF oldText = win::SetTextColor(item.hDC, win::GetSysColor(foreground));
    const win::COLORREF oldBack =
        win::SetBkColor(item.hDC, win::GetSysColor(focused ? win::COLOR_HIGHLIGHT : win::COLOR_WINDOW));
    if (item.itemAction & (win::ODA_DRAWENTIRE | win::ODA_SELECT | win::ODA_FOCUS)) {
        const int h = item.rcItem.bottom - item.rcItem.top;
        const int w = std::max(h, cellWidth_);
        const int dy = (h - cellHeight_) / 2;
        const std::string line = itemText(GetSafeHwnd(), win::LB_GETTEXTLEN, win::LB_GETTEXT, int(item.itemID));
        std::string shown;
        if (!line.empty() && GetScriptFieldString(line, 1, shown) > 0 && !shown.empty())
            win::ExtTextOut(item.hDC, item.rcItem.left + w, item.rcItem.top, win::ETO_OPAQUE | win::ETO_CLIPPED,
                            &item.rcItem, shown.c_str(), win::UINT(shown.size()), nullptr);
        if (checkBoxes_ && cellWidth_ > 0) {
            const win::HDC memory = win::CreateCompatibleDC(item.hDC);
            const win::HGDIOBJ previous = win::SelectObject(memory, checkBoxes_);
            const win::COLORREF cellText = win::SetTextColor(item.hDC, win::RGB(0, 0, 0));
            const win::COLORREF cellBack = win::SetBkColor(item.hDC, win::RGB(255, 255, 255));
            const int column = (item.itemState & win::ODS_SELECTED) ? 1 : 0;
            const int x = item.rcItem.left + (w - cellWidth_) / 2;
            if (dy >= 0)
                win::BitBlt(item.hDC, x, item.rcItem.top + dy, cellWidth_, cellHeight_, memory, column * cellWidth_, 0,
                            win::SRCCOPY);
            else
                win::StretchBlt(item.hDC, x, item.rcItem.top, cellWidth_, h, memory, column * cellWidth_, 0, cellWidth_,
                                cellHeight_, win::SRCCOPY);
            win::SetTextColor(item.hDC, cellText);
            win::SetBkColor(item.hDC, cellBack);
            win::SelectObject(memory, previous);
            win::DeleteDC(memory);
        }
    }
    win::SetTextColor(item.hDC, oldText);
    win::SetBkColor(item.hDC, oldBack);
}

// ---- the dialog face ----

win::HGLOBAL LoadDialogTemplate(win::WORD id)
{
    if (!HasNewShell())
        return 0;
    const win::HINSTANCE instance = InstallerInstance();
    const win::HRSRC found = win::FindResource(instance, id, win::RT_DIALOG);
    const win::HGLOBAL loaded = found ? win::LoadResource(instance, found) : 0;
    const auto* source = static_cast<const win::BYTE*>(loaded ? win::LockResource(loaded) : nullptr);
    if (!source)
        return 0;
    const std::size_t size = win::SizeofResource(instance, found);
    const std::string face = LoadInstallerString(StrDialogFace);
    const auto release = [&] {
        win::UnlockResource(loaded);
        win::FreeResource(loaded);
    };
    // The header: style, item count, position and size (13 bytes), then menu, class and caption.
    const auto textEnd = [&](std::size_t at) {
        while (at < size && source[at])
            ++at;
        return at + 1;
    };
    std::size_t at = 13;
    if (at < size && source[at] == 0xFF)
        at += 3;
    else
        at = textEnd(at);
    at = textEnd(textEnd(at));
    std::size_t itemsAt = at;
    const win::DWORD style =
        win::DWORD(source[0]) | win::DWORD(source[1]) << 8 | win::DWORD(source[2]) << 16 | win::DWORD(source[3]) << 24;
    if (style & win::DS_SETFONT)
        itemsAt = textEnd(at + 2);
    // The new face may be at most 32 bytes longer than the template's own.
    const std::size_t oldFace = (style & win::DS_SETFONT) ? itemsAt - at - 2 : 0;
    if (face.empty() || itemsAt > size || face.size() + 1 > oldFace + 32) {
        release();
        return 0;
    }
    const win::HGLOBAL copy = win::GlobalAlloc(win::GMEM_MOVEABLE, win::DWORD(size + 32));
    auto* out = static_cast<win::BYTE*>(copy ? win::GlobalLock(copy) : nullptr);
    if (!out) {
        if (copy)
            win::GlobalFree(copy);
        release();
        return 0;
    }
    std::memcpy(out, source, at);
    out[0] = win::BYTE(out[0] | win::DS_SETFONT);
    out[at] = 9;
    out[at + 1] = 0;
    std::memcpy(out + at + 2, face.c_str(), face.size() + 1);
    std::memcpy(out + at + 2 + face.size() + 1, source + itemsAt, size - itemsAt);
    release();
    win::GlobalUnlock(copy);
    return copy;
}

void FitStaticText(win::HWND dialog, int id)
{
    const win::HWND control = win::GetDlgItem(dialog, id);
    if (!control)
        return;
    char buffer[261] = {};
    const int length = win::GetWindowText(control, buffer, sizeof buffer);
    if (length <= 0)
        return;
    win::RECT bounds;
    win::GetClientRect(control, &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;

    const win::HDC dc = win::GetDC(control);
    const win::HFONT font = win::HFONT(win::SendMessage(control, win::WM_GETFONT, 0, 0));
    const win::HGDIOBJ previous = font ? win::SelectObject(dc, font) : 0;
    // Height A: a new line wherever the text from the line's start no longer fits, whatever the words. The
    // installer's code page has one byte a character.
    int measured = 0;
    int lineStart = 0;
    int lineHeight = 0;
    for (int index = 0; index < length; ++index) {
        win::SIZE extent{};
        win::GetTextExtentPoint(dc, buffer + lineStart, index + 1 - lineStart, &extent);
        if (extent.cx > width && index > lineStart) {
            measured += lineHeight;
            lineStart = index;
            win::GetTextExtentPoint(dc, buffer + lineStart, 1, &extent);
        }
        lineHeight = extent.cy;
    }
    measured += lineHeight;
    // Height B: the word-wrapped text as the static draws it.
    win::RECT wrapped = bounds;
    win::DrawText(dc, buffer, length, &wrapped, win::DT_CALCRECT | win::DT_WORDBREAK | win::DT_NOPREFIX);
    if (previous)
        win::SelectObject(dc, previous);
    win::ReleaseDC(control, dc);

    const int grow = std::max(measured - height, int(wrapped.bottom - wrapped.top) - height);
    if (grow <= 0)
        return;
    win::RECT placed;
    win::GetWindowRect(control, &placed);
    win::MapWindowPoints(0, dialog, reinterpret_cast<win::POINT*>(&placed), 2);
    const auto moveFlags = win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOREDRAW | win::SWP_NOACTIVATE;
    for (win::HWND child = win::GetWindow(dialog, win::GW_CHILD); child;
         child = win::GetWindow(child, win::GW_HWNDNEXT)) {
        if (child == control)
            continue;
        win::RECT r;
        win::GetWindowRect(child, &r);
        win::MapWindowPoints(0, dialog, reinterpret_cast<win::POINT*>(&r), 2);
        if (r.left < placed.right)
            win::SetWindowPos(child, 0, r.left, r.top + grow, 0, 0, moveFlags);
    }
    const auto sizeFlags = win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE;
    win::SetWindowPos(control, 0, 0, 0, placed.right - placed.left, placed.bottom - placed.top + grow, sizeFlags);
    win::RECT frame;
    win::GetWindowRect(dialog, &frame);
    win::SetWindowPos(dialog, 0, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow, sizeFlags);
}

} // namespace setup
