/*
 * Shows a scrolling grid of icons with wrapped labels, in which items are chosen by mouse or
 * keyboard. Item positions are kept in the coordinates of the unscrolled grid: layout() assigns
 * them, PrepareDC shifts the drawing by the scroll position and toView shifts mouse points the
 * opposite way. A selection change redraws its item at once, and the mouse and key handlers then
 * notify the parent. The focus rectangle is drawn by inversion, so focusShown_ has to match what
 * is on the screen. The printer view adds a double click that acts as the parent's OK button.
 */
#include "src/setup/app/iconview.h"

#include "platform/keyboard/keyboard.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "src/setup/app/memorydc.h"
#include "src/setup/app/ownercontrols.h"
#include "src/setup/app/setupresources.h"
#include "src/setup/engine/metricsfont.h"

#include <algorithm>
#include <cstring>

namespace setup {

namespace {

constexpr const char* className = "SetupIconView";
// Measuring and drawing share the flags that affect line breaks and line height; a flag given to
// one alone would make the drawn lines differ from the measured rectangle.
constexpr win::UINT MeasureFlags = win::DT_CALCRECT | win::DT_EXTERNALLEADING | win::DT_WORDBREAK | win::DT_CENTER;
constexpr win::UINT DrawFlags = win::DT_CENTER | win::DT_WORDBREAK | win::DT_EXTERNALLEADING;

// The grid's spacing in pixels: above the first row, and between a row's lowest label and the next row's icons.
constexpr int kTopMargin = 2;
constexpr int kRowGap = 5;
// A grid more than this many pixels shorter than the view is centred in it.
constexpr int kCentringSlack = 3;

int iconWidth()
{
    return win::GetSystemMetrics(win::SM_CXICON);
}

int iconHeight()
{
    return win::GetSystemMetrics(win::SM_CYICON);
}

int borderWidth()
{
    return win::GetSystemMetrics(win::SM_CXBORDER);
}

int borderHeight()
{
    return win::GetSystemMetrics(win::SM_CYBORDER);
}

int textWidth(win::HDC dc, const char* text, int length)
{
    win::SIZE size{};
    win::GetTextExtentPoint(dc, text, length, &size);
    return size.cx;
}

// A label of several lines reaches below the icon, while the rectangle of an empty label ends at
// the icon's lower edge, so the larger of the two counts.
int bottomOf(const CIconItem& item)
{
    return std::max<int>(item.position.y + iconHeight(), item.labelRect.bottom);
}

win::RECT makeRect(int left, int top, int right, int bottom)
{
    return {win::INT(left), win::INT(top), win::INT(right), win::INT(bottom)};
}

// GetKeyState's bit for a key that is down.
constexpr int kKeyDown = 0x8000;

bool keyHeld(int key)
{
    return (win::GetKeyState(key) & kKeyDown) != 0;
}

} // namespace

// ---- items ----

CIconItem::CIconItem(std::string name, std::string secondText, CIconResource* image)
    : name_(std::move(name)), secondText_(std::move(secondText)), image_(image)
{
    label_ = secondText_.empty() ? name_ : name_ + " " + secondText_;
}

// The point is in grid coordinates, with the scroll position already added. The gap between two
// items belongs to neither.
bool CIconItem::HitTest(win::POINT at) const
{
    const win::RECT icon = makeRect(position.x, position.y, position.x + iconWidth(), position.y + iconHeight());
    return win::PtInRect(&icon, at) || (hasLabelRect && win::PtInRect(&labelRect, at));
}

// Breaks the text into lines itself: s is the start of the current line, m the number of
// characters that fit so far and b the last blank seen. With DT_CALCRECT it draws nothing and sets
// rect.bottom, possibly widening the rectangle as well; otherwise each finished line goes to
// DrawLabelLine. Except for single-line text, which DrawText handles, the result is the height of
// one line, not of the whole text.
int CIconItem::DrawLabelText(win::HDC dc, const char* text, int length, win::RECT& rect, win::UINT flags) const
{
    if (flags & win::DT_SINGLELINE)
        return win::DrawText(dc, text, length, &rect, flags);
    if (length == -1)
        length = int(std::strlen(text));
    win::TEXTMETRIC metrics{};
    win::GetTextMetrics(dc, &metrics);
    const int lineHeight = metrics.tmHeight + ((flags & win::DT_EXTERNALLEADING) ? metrics.tmExternalLeading : 0);
    // An empty text leaves the rectangle as it came.
    if (length == 0)
        return lineHeight;
    const bool measuring = flags & win::DT_CALCRECT;
    const bool wordBreak = flags & win::DT_WORDBREAK;
    int width = rect.right - rect.left;
    int y = rect.top;
    int lastY = rect.top;
    int s = 0, m = 0, b = 0;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // The installer's code page has one byte a character.
    while (s + m < length) {
        // The blank is noted before the width test, so a blank that is itself the first character
        // too many can still end the line.
        if (wordBreak && isBlank(text[s + m]))
            b = s + m;
        if (textWidth(dc, text + s, m + 1) <= width) {
            ++m;
            continue;
        }
        // The line ends here.
        if (s > 0)
            y += lineHeight;
        int skip = 0;
        // The line goes back to the last blank, which is skipped. With room for 8 equal
        // characters, "My Printer" overflows at the ninth; b is 2, so the line is "My" and the
        // next one starts at 3 with "Printer". Without a blank the line is cut where it is full.
        if (wordBreak && b > s) {
            m = b - s;
            skip = 1;
        } else if (m == 0) {
            m = 1; // a character wider than the line still takes a line of its own
        }
        const int after = s + m + skip;
        if (measuring && length - after == 1) {
            // One character would stand alone: it joins the line, which widens the rectangle evenly.
            m = length - s;
            skip = 0;
            const int w2 = textWidth(dc, text + s, m);
            // The left edge moves first, as the right one is derived from it: a rectangle from 0
            // to 40 with a text 50 wide becomes -5 to 45.
            rect.left = win::INT(rect.left + (width - w2) / 2);
            rect.right = win::INT(rect.left + w2);
            width = w2;
        }
        if (!measuring)
            DrawLabelLine(dc, rect.left, y, text + s, m, rect, flags);
        lastY = y;
        s += m + skip;
        b = s;
        m = 0;
    }
    // The loop ends as soon as the rest of the text fits, so the last line is still to be placed
    // here.
    if (m > 0) {
        lastY = s > 0 ? y + lineHeight : rect.top;
        if (!measuring)
            DrawLabelLine(dc, rect.left, lastY, text + s, m, rect, flags);
    }
    // The bottom is that of the last line's characters, without the external leading below them.
    if (measuring)
        rect.bottom = win::INT(lastY + metrics.tmHeight);
    return lineHeight;
}

void CIconItem::DrawLabelLine(win::HDC dc, int x, int y, const char* text, int length, const win::RECT& rect,
                              win::UINT flags) const
{
    const int w = textWidth(dc, text, length);
    // Centring is within the rectangle: x 10, right edge 74 and a text 40 wide start the line at
    // 10 + (64 - 40) / 2 = 22.
    if (flags & win::DT_CENTER)
        x += (rect.right - x - w) / 2;
    else if (flags & win::DT_RIGHT)
        x = rect.right - w;
    win::ExtTextOut(dc, x, y, 0, nullptr, text, win::UINT(length), nullptr);
}

// ---- the view ----

CIconWnd::CIconWnd(bool multipleSelection, const CSetup32* setup32) : multiple_(multipleSelection)
{
    font_ = GetMetricsFont(setup32, "IconFont");
}

CIconWnd::~CIconWnd()
{
    // The window goes first, while the items it paints are still there.
    if (const win::HWND window = Detach())
        win::DestroyWindow(window);
    if (font_)
        win::DeleteObject(font_);
}

APPFRAME_BEGIN_MESSAGE_MAP(CIconWnd, appframe::CWnd)
appframe::OnMessage<&CIconWnd::OnCreate>(win::WM_CREATE), appframe::OnMessage<&CIconWnd::OnPaint>(win::WM_PAINT),
    appframe::OnMessage<&CIconWnd::OnLButtonDown>(win::WM_LBUTTONDOWN),
    appframe::OnMessage<&CIconWnd::OnGetDlgCode>(win::WM_GETDLGCODE),
    appframe::OnMessage<&CIconWnd::OnKeyDown>(win::WM_KEYDOWN),
    appframe::OnMessage<&CIconWnd::OnVScroll>(win::WM_VSCROLL),
    appframe::OnMessage<&CIconWnd::OnActivate>(win::WM_ACTIVATE),
    appframe::OnMessage<&CIconWnd::OnSetFocus>(win::WM_SETFOCUS),
    appframe::OnMessage<&CIconWnd::OnKillFocus>(win::WM_KILLFOCUS),
    appframe::OnMessage<&CIconWnd::OnNcDestroy>(win::WM_NCDESTROY),
    APPFRAME_END_MESSAGE_MAP()

        bool CIconWnd::Create(win::DWORD style, const win::RECT& rect, win::HWND parent, int id)
{
    // CS_DBLCLKS is needed for the printer view: without it Windows sends a second plain button
    // press instead of WM_LBUTTONDBLCLK.
    if (!appframe::RegisterFrameworkClass(className, InstallerInstance(),
                                          win::CS_DBLCLKS | win::CS_HREDRAW | win::CS_VREDRAW,
                                          win::LoadCursor(0, win::IDC_ARROW), win::HBRUSH(win::COLOR_WINDOW + 1)))
        return false;
    // The border and the scroll bars of the window itself are taken off, since paint() draws the
    // frame and layout() creates a scroll bar control inside the client area.
    return CreateEx(0, className, "", style & ~(win::WS_BORDER | win::WS_HSCROLL | win::WS_VSCROLL), rect, parent,
                    win::UINT(id));
}

// Items may be added before the window exists; layout() does nothing then, so this call gives them
// their first positions.
win::LRESULT CIconWnd::OnCreate()
{
    const win::LRESULT result = Default();
    layout();
    return result;
}

void CIconWnd::OnPaint()
{
    paint();
}

void CIconWnd::OnLButtonDown(win::WPARAM keys, win::LPARAM lParam)
{
    onButtonDown(keys, toView(lParam));
}

// Without this a dialog would take the arrow keys to move between its controls, and onKeyDown
// would not see them.
win::LRESULT CIconWnd::OnGetDlgCode()
{
    return win::DLGC_WANTALLKEYS;
}

void CIconWnd::OnKeyDown(win::WPARAM key, win::LPARAM lParam)
{
    // The low word is the repeat count of a held key; at least one step is made even if it is 0.
    onKeyDown(key, std::max(1, int(win::LOWORD(win::DWORD(lParam)))));
}

void CIconWnd::OnVScroll(win::WPARAM code, win::LPARAM lParam)
{
    onScroll(code, win::SHORT(win::LOWORD(win::DWORD(lParam))));
}

void CIconWnd::OnActivate(win::WPARAM state, win::LPARAM)
{
    onActivate(state != 0);
}

void CIconWnd::OnSetFocus()
{
    // After a click the rectangle is already as onButtonDown left it, and the cleared
    // focusOnFocus_ keeps this handler from changing it. The flag holds for one focus change.
    if (active_ && focusOnFocus_)
        showFocus(true);
    focusOnFocus_ = true;
}

void CIconWnd::OnKillFocus()
{
    if (active_)
        showFocus(false);
    // A click in a view that already has the focus brings no WM_SETFOCUS, so the flag it cleared
    // is set again here at the latest.
    focusOnFocus_ = true;
}

win::LRESULT CIconWnd::OnNcDestroy()
{
    // The scroll bar is a child and is destroyed with the window; a kept handle would be stale,
    // and layout() would not create a new bar.
    scrollBar_ = 0;
    return Default();
}

// The words are read as signed, since a point left of or above the client area has negative
// coordinates. With the view scrolled by 40, a click at y 10 is at 50 in the grid.
win::POINT CIconWnd::toView(win::LPARAM lParam) const
{
    return {win::INT(win::SHORT(win::LOWORD(win::DWORD(lParam)))),
            win::INT(win::SHORT(win::HIWORD(win::DWORD(lParam))) + scrollPosition())};
}

int CIconWnd::scrollPosition() const
{
    return scrollBar_ ? win::GetScrollPos(scrollBar_, win::SB_CTL) : 0;
}

int CIconWnd::scrollMaximum() const
{
    int minimum = 0, maximum = 0;
    if (scrollBar_)
        win::GetScrollRange(scrollBar_, win::SB_CTL, &minimum, &maximum);
    return maximum;
}

// The area for items in client coordinates: inside the frame and left of the scroll bar. Painting
// and scrolling are both limited to it.
win::RECT CIconWnd::innerRect() const
{
    win::RECT client;
    win::GetClientRect(m_hWnd, &client);
    return makeRect(2 * borderWidth(), 2 * borderHeight(),
                    client.right - 2 * borderWidth() - win::GetSystemMetrics(win::SM_CXVSCROLL),
                    client.bottom - 2 * borderHeight());
}

// Returns 1 when the item is in the view afterwards, also if it was there before, and 0 when
// memory runs out. A null second text matches an item by name alone, whatever its own second text
// is; an empty string matches only an item whose second text is empty too.
int CIconWnd::AddItem(const std::string& name, const char* secondText, CIconResource::Source image)
{
    const std::string second = secondText ? secondText : "";
    for (const auto& item : items_)
        if (item->name() == name && (!secondText || item->secondText() == second))
            return 1;
    try {
        CIconResource* shared = nullptr;
        // Items with an equal source share one image, so an icon is loaded once. The items hold
        // plain pointers into images_, which stay valid when the vector grows because the images
        // are allocated one by one.
        for (const auto& known : images_)
            if (known->source() == image)
                shared = known.get();
        if (!shared) {
            images_.push_back(std::make_unique<CIconResource>(std::move(image)));
            shared = images_.back().get();
        }
        items_.push_back(std::make_unique<CIconItem>(name, second, shared));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    layout();
    return 1;
}

CIconItem* CIconWnd::GetItem(int index) const
{
    return index >= 0 && index < int(items_.size()) ? items_[std::size_t(index)].get() : nullptr;
}

int CIconWnd::GetSelectedCount() const
{
    return int(std::count_if(items_.begin(), items_.end(), [](const auto& item) { return item->selected; }));
}

// The indexes are stored in ascending order; the selected items beyond the capacity are left out,
// so the result can be less than GetSelectedCount().
int CIconWnd::GetSelectedItems(win::WORD* indexes, int capacity) const
{
    int stored = 0;
    for (int index = 0; index < int(items_.size()) && stored < capacity; ++index)
        if (items_[std::size_t(index)]->selected)
            indexes[stored++] = win::WORD(index);
    return stored;
}

// Places the items row by row, then sets up the scroll bar for the height reached. It runs again
// after each added item, as the number of columns and the gaps depend on the item count.
void CIconWnd::layout()
{
    if (!m_hWnd)
        return;
    win::RECT client;
    win::GetClientRect(m_hWnd, &client);
    const int cx = iconWidth(), cy = iconHeight(), bx = borderWidth(), by = borderHeight();
    const int usable = client.right - client.left - win::GetSystemMetrics(win::SM_CXVSCROLL) - 4 * bx;
    const int count = int(items_.size());
    // A column is two icon widths wide, and the formula leaves at least half an icon between
    // columns unless the minimum of one column is forced. With 32-pixel icons and 400 usable
    // pixels, (800 - 32) / 160 gives 4 columns and (400 - 256) / 5 gaps of 28. Fewer items make
    // fewer columns with wider gaps; an empty view counts as one column.
    const int columns = std::max(1, std::min((2 * usable - cx) / (5 * cx), count));
    const int gap = (usable - 2 * cx * columns) / (columns + 1);

    const win::HDC dc = win::GetDC(m_hWnd);
    const win::HGDIOBJ previous = win::SelectObject(dc, font_);
    const int firstX = 2 * bx + gap + cx / 2;
    int x = firstX, y = 2 * by + kTopMargin, column = 0, largestBottom = 0;
    for (const auto& item : items_) {
        if (column == columns) {
            column = 0;
            x = firstX;
            y = largestBottom + kRowGap;
        }
        // A label is measured once and afterwards only moved along with its icon. The move is
        // computed from the old position, so it has to come before the position is replaced.
        if (item->hasLabelRect) {
            win::OffsetRect(&item->labelRect, x - item->position.x, y - item->position.y);
        } else {
            // The rectangle starts with no height, two icons wide and centred under the icon;
            // measuring fills in its bottom.
            item->labelRect = makeRect(x - cx / 2, y + cy, x - cx / 2 + 2 * cx, y + cy);
            item->DrawLabelText(dc, item->label().c_str(), int(item->label().size()), item->labelRect, MeasureFlags);
            item->hasLabelRect = true;
        }
        item->position = {win::INT(x), win::INT(y)};
        largestBottom = std::max(largestBottom, bottomOf(*item));
        x += 2 * cx + gap;
        ++column;
    }
    win::SelectObject(dc, previous);
    win::ReleaseDC(m_hWnd, dc);

    // The bar is created by the first layout with a window and starts disabled. GrowToFirstRow
    // later reads from its enabled state whether the grid is too tall.
    if (!scrollBar_) {
        const int left = client.right - client.left - win::GetSystemMetrics(win::SM_CXVSCROLL) - 2 * bx;
        scrollBar_ =
            win::CreateWindow("SCROLLBAR", "", win::WS_CHILD | win::WS_VISIBLE | win::WS_DISABLED | win::SBS_VERT, left,
                              2 * by, client.right - client.left - 2 * bx - left, client.bottom - client.top - 4 * by,
                              m_hWnd, win::HMENU(IdIconScrollBar), InstallerInstance(), nullptr);
    }
    // With a border of 1, a lowest label at 250 and a client height of 200, overflow is 253 - 200
    // = 53 and the range runs from 0 to 55.
    const int overflow = largestBottom + 2 * by + 1 - (client.bottom - client.top);
    if (overflow > 0) {
        win::SetScrollRange(scrollBar_, win::SB_CTL, 0, overflow + 2, win::TRUE);
        win::EnableScrollBar(scrollBar_, win::SB_CTL, win::ESB_ENABLE_BOTH);
    } else {
        win::SetScrollRange(scrollBar_, win::SB_CTL, 0, 0, win::TRUE);
        win::EnableScrollBar(scrollBar_, win::SB_CTL, win::ESB_DISABLE_BOTH);
    }
    // With the lowest label at 100 in the same view, overflow is -97 and the items move down by
    // (97 - 2) / 2 = 47.
    if (overflow < -kCentringSlack) {
        // A grid clearly shorter than the view is centred in it.
        const int down = (-overflow - 2) / 2;
        for (const auto& item : items_) {
            item->position.y = win::INT(item->position.y + down);
            win::OffsetRect(&item->labelRect, 0, down);
        }
    }
    win::InvalidateRect(m_hWnd, nullptr, win::TRUE);
}

void CIconWnd::PrepareDC(win::HDC dc)
{
    // The origin makes grid coordinates usable for drawing. The clip region is in device units and
    // does not move with it, so scrolled items stay off the frame and the scroll bar.
    win::SetViewportOrg(dc, 0, -scrollPosition());
    const win::RECT inner = innerRect();
    const win::HRGN clip = win::CreateRectRgnIndirect(&inner);
    win::SelectClipRgn(dc, clip);
    win::DeleteObject(clip);
}

void CIconWnd::paint()
{
    const bool focused = win::GetFocus() == m_hWnd;
    win::PAINTSTRUCT ps;
    const win::HDC dc = win::BeginPaint(m_hWnd, &ps);
    win::RECT client;
    win::GetClientRect(m_hWnd, &client);
    // The frame comes before PrepareDC, because it does not scroll and lies outside the clip
    // region set there.
    Draw3dFrame(dc, client);
    PrepareDC(dc);
    const win::HGDIOBJ previous = win::SelectObject(dc, font_);
    win::RECT box;
    // The box comes back in logical coordinates, that is in those of the grid, and can be compared
    // with the item rectangles directly.
    win::GetClipBox(dc, &box);
    // Painting runs from last to first, so where rectangles overlap the lower index ends on top;
    // hitTest finds the lower index first too.
    for (int index = int(items_.size()) - 1; index >= 0; --index) {
        const CIconItem& item = *items_[std::size_t(index)];
        const win::RECT icon =
            makeRect(item.position.x, item.position.y, item.position.x + iconWidth(), item.position.y + iconHeight());
        win::RECT meet;
        if (!win::IntersectRect(&meet, &icon, &box) && !win::IntersectRect(&meet, &item.labelRect, &box))
            continue;
        drawItem(dc, item, item.selected && active_);
        if (index == focus_) {
            // Filling the label has removed an earlier rectangle, so the flag is set afresh to
            // what is drawn now.
            focusShown_ = focused;
            if (focused)
                win::DrawFocusRect(dc, &item.labelRect);
        }
    }
    win::SelectObject(dc, previous);
    win::EndPaint(m_hWnd, &ps);
}

void CIconWnd::drawItem(win::HDC dc, const CIconItem& item, bool highlighted)
{
    const int cx = iconWidth(), cy = iconHeight();
    if (CIconResource* image = item.image(); image && image->Load()) {
        MemoryDc mask(image->mask());
        // The mask clears the opaque part to black and leaves the background elsewhere; combining
        // the colour image by exclusive or then fills just the cleared part, as that image is
        // black where the icon is transparent.
        win::BitBlt(dc, item.position.x, item.position.y, cx, cy, mask, 0, 0, win::SRCAND);
        if (highlighted) {
            // Every other pixel of the icon's opaque part takes the highlight colour.
            const win::HBITMAP checked = screenBitmap(cx, cy);
            {
                MemoryDc colour(image->colour());
                MemoryDc copy(checked);
                // The pattern is set in a copy, since the colour image may be shared with other
                // items.
                win::BitBlt(copy, 0, 0, cx, cy, colour, 0, 0, win::SRCCOPY);
                const win::COLORREF highlight = win::GetSysColor(win::COLOR_HIGHLIGHT);
                // Odd rows start one pixel further right, which gives a chequerboard: x 0, 2, 4 in
                // row 0 and 1, 3, 5 in row 1. Black in the mask marks an opaque pixel.
                for (int y = 0; y < cy; ++y)
                    for (int x = (y & 1); x < cx; x += 2)
                        if (win::GetPixel(mask, x, y) == win::RGB(0, 0, 0))
                            win::SetPixel(copy, x, y, highlight);
                win::BitBlt(dc, item.position.x, item.position.y, cx, cy, copy, 0, 0, win::SRCINVERT);
            }
            // The bitmap is deleted after the block, when the memory DC that used it has ended;
            // GDI does not delete a bitmap still selected into a DC.
            win::DeleteObject(checked);
        } else {
            MemoryDc colour(image->colour());
            win::BitBlt(dc, item.position.x, item.position.y, cx, cy, colour, 0, 0, win::SRCINVERT);
        }
    }
    if (item.label().empty())
        return;
    win::FillRect(dc, &item.labelRect, win::GetSysColorBrush(highlighted ? win::COLOR_HIGHLIGHT : win::COLOR_WINDOW));
    const int oldMode = win::SetBkMode(dc, win::TRANSPARENT);
    const win::COLORREF oldText =
        win::SetTextColor(dc, win::GetSysColor(highlighted ? win::COLOR_HIGHLIGHTTEXT : win::COLOR_WINDOWTEXT));
    win::RECT rect = item.labelRect;
    item.DrawLabelText(dc, item.label().c_str(), -1, rect, DrawFlags);
    // The next item is drawn on the same DC, and GDI turns a monochrome mask into colours by the
    // DC's text and background colours. A text colour left over would tint that mask.
    win::SetTextColor(dc, oldText);
    win::SetBkMode(dc, oldMode);
}

// Draws outside WM_PAINT with a DC of its own, so a change shows without waiting for a repaint.
// Before the window exists only the item's state changes.
void CIconWnd::redrawItem(const CIconItem& item)
{
    if (!m_hWnd)
        return;
    const win::HDC dc = win::GetDC(m_hWnd);
    PrepareDC(dc);
    const win::HGDIOBJ previous = win::SelectObject(dc, font_);
    const win::RECT icon =
        makeRect(item.position.x, item.position.y, item.position.x + iconWidth(), item.position.y + iconHeight());
    win::FillRect(dc, &icon, win::GetSysColorBrush(win::COLOR_WINDOW));
    drawItem(dc, item, item.selected && active_);
    // Filling the label took its focus rectangle away.
    if (focusShown_ && GetItem(focus_) == &item)
        win::DrawFocusRect(dc, &item.labelRect);
    win::SelectObject(dc, previous);
    win::ReleaseDC(m_hWnd, dc);
}

// A second DrawFocusRect on the same rectangle erases the first, so one call serves both showing
// and hiding, and a request for the present state must do nothing. Callers that move the focus
// hide it first, then change focus_, then show it; in another order the old rectangle would stay
// behind.
void CIconWnd::showFocus(bool shown)
{
    const CIconItem* item = GetItem(focus_);
    if (!m_hWnd || !item || shown == focusShown_)
        return;
    focusShown_ = shown;
    const win::HDC dc = win::GetDC(m_hWnd);
    PrepareDC(dc);
    win::DrawFocusRect(dc, &item->labelRect);
    win::ReleaseDC(m_hWnd, dc);
}

void CIconWnd::setSelected(CIconItem& item, bool selected)
{
    if (item.selected == selected)
        return;
    item.selected = selected;
    redrawItem(item);
}

void CIconWnd::deselectAll()
{
    for (const auto& item : items_)
        setSelected(*item, false);
}

// An index out of range changes nothing. Adding to the selection works only in a view with
// multiple selection; otherwise the other items are deselected. The parent is not told here, which
// is left to the mouse and key handlers.
void CIconWnd::SelectItem(int index, bool add)
{
    if (index < 0 || index >= int(items_.size()))
        return;
    showFocus(false);
    if (!(multiple_ && add))
        deselectAll();
    focus_ = index;
    setSelected(*items_[std::size_t(index)], true);
    showFocus(true);
}

void CIconWnd::notifyParent() const
{
    // The control's id goes in wParam and the notification code in the high word of lParam; the
    // low word, the place of the control's handle, is 0.
    if (const win::HWND parent = win::GetParent(m_hWnd))
        win::SendMessage(parent, win::WM_COMMAND, win::WPARAM(win::GetDlgCtrlID(m_hWnd)),
                         win::LPARAM(win::MAKELONG(0, IconViewSelectionChanged)));
}

int CIconWnd::hitTest(win::POINT at) const
{
    for (int index = 0; index < int(items_.size()); ++index)
        if (items_[std::size_t(index)]->HitTest(at))
            return index;
    return -1;
}

void CIconWnd::onButtonDown(win::WPARAM keys, win::POINT at)
{
    const bool control = keys & win::MK_CONTROL;
    // Shift spans a range only where several items may be chosen; in a single-selection view it is a plain click.
    const bool shift = (keys & win::MK_SHIFT) && multiple_;
    const int hit = hitTest(at);
    if (hit >= 0) {
        CIconItem& item = *items_[std::size_t(hit)];
        if (shift) {
            // The range is a rectangle in the grid, not a run of indexes: it spans from the
            // focused item to the clicked one, and items outside it are deselected. The clicked
            // item then takes the focus, so the next range starts there.
            const win::POINT from = items_[std::size_t(focus_)]->position;
            const win::POINT to = item.position;
            const int left = std::min(from.x, to.x), right = std::max(from.x, to.x);
            const int top = std::min(from.y, to.y), bottom = std::max(from.y, to.y);
            for (const auto& other : items_) {
                const win::POINT p = other->position;
                setSelected(*other, p.x >= left && p.x <= right && p.y >= top && p.y <= bottom);
            }
            showFocus(false);
            focus_ = hit;
            showFocus(true);
        } else if (item.selected) {
            // A plain click on a selected item keeps the whole selection; with Control it
            // deselects that item, and the focus stays where it was.
            if (control)
                setSelected(item, false);
        } else {
            SelectItem(hit, control);
        }
        EnsureVisible();
        notifyParent();
    } else if (multiple_) {
        // A click beside the items clears a multiple selection but keeps the focused item and
        // whether its rectangle shows. In a single-selection view such a click leaves the choice
        // alone.
        const bool shown = focusShown_;
        showFocus(false);
        deselectAll();
        showFocus(shown);
        notifyParent();
    }
    // This has to be set before SetFocus, which calls OnSetFocus before it returns.
    focusOnFocus_ = false;
    win::SetFocus(m_hWnd);
    dragging_ = false;
    doubleClickPending_ = false;
}

// Control+A selects everything in a multiple-selection view. The arrow keys go to the nearest item
// in the same row or column, and other keys are ignored.
void CIconWnd::onKeyDown(win::WPARAM key, int repeat)
{
    const bool control = keyHeld(win::VK_CONTROL);
    const bool shift = keyHeld(win::VK_SHIFT);
    if ((key == 'A' || key == 'a') && control && !shift && multiple_) {
        for (const auto& item : items_)
            setSelected(*item, true);
        notifyParent();
        return;
    }
    if (key != win::VK_LEFT && key != win::VK_RIGHT && key != win::VK_UP && key != win::VK_DOWN)
        return;
    for (int time = 0; time < repeat; ++time) {
        const CIconItem* from = GetItem(focus_);
        if (!from)
            return;
        const win::POINT f = from->position;
        int target = -1;
        // Rows and columns are recognised by equal coordinates, as layout() gives them. With 4
        // columns and 6 items, Down leads from index 1 to 5, but from index 3 nowhere, since
        // nothing stands below it.
        for (int index = 0; index < int(items_.size()); ++index) {
            const win::POINT p = items_[std::size_t(index)]->position;
            const win::POINT* best = target >= 0 ? &items_[std::size_t(target)]->position : nullptr;
            bool better = false;
            switch (key) {
            case win::VK_LEFT:
                better = p.y == f.y && p.x < f.x && (!best || p.x > best->x);
                break;
            case win::VK_RIGHT:
                better = p.y == f.y && p.x > f.x && (!best || p.x < best->x);
                break;
            case win::VK_UP:
                better = p.x == f.x && p.y < f.y && (!best || p.y > best->y);
                break;
            default:
                better = p.x == f.x && p.y > f.y && (!best || p.y < best->y);
                break;
            }
            if (better)
                target = index;
        }
        if (target < 0)
            continue;
        // Control moves the focus alone, without a notification, as the selection stays the same;
        // Shift keeps the items already selected if the view allows several.
        if (control) {
            showFocus(false);
            focus_ = target;
            showFocus(true);
        } else {
            SelectItem(target, shift);
            notifyParent();
        }
        EnsureVisible();
    }
}

// Repaints the whole view instead of moving its pixels as onScroll does.
void CIconWnd::setScrollPosition(int position)
{
    win::SetScrollPos(scrollBar_, win::SB_CTL, position, win::TRUE);
    win::InvalidateRect(m_hWnd, nullptr, win::TRUE);
    win::UpdateWindow(m_hWnd);
}

void CIconWnd::onScroll(win::WPARAM code, int thumb)
{
    const int maximum = scrollMaximum();
    // A maximum of 0 means that the grid fits or that there is no scroll bar.
    if (maximum <= 0)
        return;
    win::RECT client;
    win::GetClientRect(m_hWnd, &client);
    const int height = client.bottom - client.top;
    const int current = scrollPosition();
    int wanted = current;
    switch (code) {
    case win::SB_LINEUP:
        wanted = current - height / 10;
        break;
    case win::SB_LINEDOWN:
        wanted = current + height / 10;
        break;
    case win::SB_PAGEUP:
        wanted = current - height;
        break;
    case win::SB_PAGEDOWN:
        wanted = current + height;
        break;
    // The view follows the thumb while it is dragged, so the codes sent when it is let go need no
    // case of their own.
    case win::SB_THUMBTRACK:
        wanted = thumb;
        break;
    case win::SB_TOP:
        wanted = 0;
        break;
    case win::SB_BOTTOM:
        wanted = maximum;
        break;
    default:
        return;
    }
    // In a view 200 high at position 50, a line up leads to 30, while a page up would lead to -150
    // and becomes 0.
    wanted = std::clamp(wanted, 0, maximum);
    if (wanted == current)
        return;
    const win::RECT inner = innerRect();
    // The pixels that stay visible are moved and only the uncovered strip is repainted; going from
    // 40 to 60 moves them by -20, that is upwards.
    win::ScrollWindow(m_hWnd, 0, current - wanted, &inner, &inner);
    // The new position must be set before UpdateWindow, because paint() takes its drawing offset
    // from the scroll bar.
    win::SetScrollPos(scrollBar_, win::SB_CTL, wanted, win::TRUE);
    win::UpdateWindow(m_hWnd);
}

// Scrolls to the focused item, which need not be a selected one. Nothing happens without such an
// item or when the grid has no scroll range.
void CIconWnd::EnsureVisible()
{
    const CIconItem* item = GetItem(focus_);
    const int maximum = scrollMaximum();
    if (!item || maximum <= 0)
        return;
    win::RECT client;
    win::GetClientRect(m_hWnd, &client);
    const int h = client.bottom - client.top - 4 * borderHeight();
    const int position = scrollPosition();
    const bool firstRow = std::none_of(items_.begin(), items_.end(),
                                       [&](const auto& other) { return other->position.y < item->position.y; });
    // For the first row the view goes right to 0, so that the margin above it shows too.
    if (firstRow) {
        if (position != 0)
            setScrollPosition(0);
        return;
    }
    // The top of the icon and the top of the label have to be in view; the label's lower lines are
    // not considered. With h 120 at position 0, an item at y 102 whose label starts at 134 scrolls
    // the view to 100, if the maximum allows it.
    if (item->position.y >= position && item->labelRect.top <= position + h)
        return;
    setScrollPosition(std::min(item->position.y - 2, maximum));
}

// Makes a view that is too low for its first row taller, until that row fits with its longest
// label. Returns the pixels it grew by, or 0 if nothing changed. A disabled scroll bar means the
// grid fits already.
int CIconWnd::GrowToFirstRow()
{
    if (!m_hWnd || !scrollBar_ || !win::IsWindowEnabled(scrollBar_) || items_.empty())
        return 0;
    const int firstY = items_.front()->position.y;
    int bottom = 0;
    for (const auto& item : items_)
        if (item->position.y <= firstY + iconHeight())
            bottom = std::max(bottom, bottomOf(*item));
    win::RECT client;
    win::GetClientRect(m_hWnd, &client);
    const int by = borderHeight();
    // With a border of 1, a first row ending at 80 and a client height of 60, need is 85 - 60 =
    // 25.
    const int need = bottom + 2 * by + 3 - (client.bottom - client.top);
    if (need <= 0)
        return 0;
    const auto flags = win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOREDRAW | win::SWP_NOACTIVATE;
    win::RECT frame;
    win::GetWindowRect(m_hWnd, &frame);
    // The height computed for the client area is used for the window as a whole, which counts on
    // the window having no border of its own.
    win::SetWindowPos(m_hWnd, 0, 0, 0, frame.right - frame.left, bottom + 2 * by + 3, flags);
    win::RECT bar;
    win::GetWindowRect(scrollBar_, &bar);
    win::SetWindowPos(scrollBar_, 0, 0, 0, bar.right - bar.left, bar.bottom - bar.top + need, flags);
    // The taller view hides that much less of the grid: a range up to 90 shrinks to 65 when the
    // view grows by 25, and at 0 the bar is disabled.
    const int maximum = std::max(0, scrollMaximum() - need);
    win::SetScrollRange(scrollBar_, win::SB_CTL, 0, maximum, win::FALSE);
    win::SetScrollPos(scrollBar_, win::SB_CTL, 0, win::FALSE);
    if (maximum == 0)
        win::EnableScrollBar(scrollBar_, win::SB_CTL, win::ESB_DISABLE_BOTH);
    // Both windows were resized without redrawing, so they are marked for repainting here.
    win::InvalidateRect(m_hWnd, nullptr, win::TRUE);
    win::InvalidateRect(scrollBar_, nullptr, win::TRUE);
    return need;
}

void CIconWnd::onActivate(bool active)
{
    // Set before the redraw, since redrawItem highlights a selected item only while the view is
    // active. The selection itself survives deactivation.
    active_ = active;
    for (const auto& item : items_)
        redrawItem(*item);
    if (active)
        showFocus(true);
}

// ---- the printer view ----

APPFRAME_BEGIN_MESSAGE_MAP(CPrinterWnd, CIconWnd)
appframe::OnMessage<&CPrinterWnd::OnLButtonDblClk>(win::WM_LBUTTONDBLCLK),
    appframe::OnMessage<&CPrinterWnd::OnLButtonUp>(win::WM_LBUTTONUP),
    APPFRAME_END_MESSAGE_MAP()

        bool CPrinterWnd::hitsItem(win::LPARAM lParam) const
{
    win::POINT at{win::INT(win::SHORT(win::LOWORD(win::DWORD(lParam)))),
                  win::INT(win::SHORT(win::HIWORD(win::DWORD(lParam))))};
    if (const win::HWND bar = scrollBar())
        at.y = win::INT(at.y + win::GetScrollPos(bar, win::SB_CTL));
    for (int index = 0; index < GetItemCount(); ++index)
        if (GetItem(index)->HitTest(at))
            return true;
    return false;
}

void CPrinterWnd::OnLButtonDblClk(win::WPARAM, win::LPARAM lParam)
{
    if (!hitsItem(lParam))
        return;
    // The capture brings the release of the button here even if the mouse has left the view by
    // then. It also marks the double click for OnLButtonUp, which ignores a release without it.
    if (win::GetCapture() != m_hWnd)
        win::SetCapture(m_hWnd);
    doubleClickPending_ = true;
}

void CPrinterWnd::OnLButtonUp(win::WPARAM, win::LPARAM lParam)
{
    if (win::GetCapture() != m_hWnd)
        return;
    const win::HWND parent = win::GetParent(m_hWnd);
    // OK is given on the release, and only if that is over an item too, so moving off the items
    // before letting go calls it off. The message is posted, so the parent acts on it after this
    // handler has released the capture.
    if (doubleClickPending_ && parent && hitsItem(lParam))
        win::PostMessage(parent, win::WM_COMMAND, win::IDOK, 0);
    doubleClickPending_ = false;
    dragging_ = false;
    win::ReleaseCapture();
}

} // namespace setup
