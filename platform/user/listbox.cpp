// List boxes: sorted or not, single or multiple selection, several columns, owner-drawn items of one height or
// each their own, and the drop-down list of combo boxes.
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/draw3d.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace win::user {

namespace {

// In a list without strings the text stays empty and the data holds what the caller added. A
// height of 0 means the item has none of its own, and heightOf then takes the list's common
// height.
struct Item {
    std::string text;
    LPARAM data = 0;
    int height = 0;
    bool selected = false;
};

// The state kept for one list window, made the first time lists() is asked for that window and
// erased at WM_NCDESTROY.
struct ListState {
    std::vector<Item> items;
    int current = -1; // the item with the caret; the selection of a single-selection list
    int top = 0;      // the first item shown
    // 0 stands for "not measured yet": the window procedure then fills it from the font before it
    // handles a message. The places that set it from a message therefore keep it at 1 or more.
    int itemHeight = 0;
    // In pixels; 0 or less makes itemRect give a column half the width of the item area.
    int columnWidth = 0;
    HFONT font = 0;
    bool focused = false;
    bool tracking = false;
    HWND combo = 0; // set for the drop-down list of a combo box
    // In pixels from the start of the text, already converted from the dialog units in which
    // LB_SETTABSTOPS delivers them.
    std::vector<int> tabStops;
};

// Looking a window up with [] creates its entry. A std::map leaves references to its entries valid
// while others come and go, so the window procedure can hold one across messages that create or
// destroy other lists.
std::map<HWND, ListState>& lists()
{
    static std::map<HWND, ListState> states;
    return states;
}

// Serves as the width of the drawn scroll bar and as the height of its two arrow buttons; drawing
// and mouse handling must agree on it.
constexpr int scrollWidth = 16;

// Compares the first `length` characters of two texts ignoring case (all of them for length npos).
int compareNoCase(std::string_view a, std::string_view b, std::size_t length = std::string_view::npos)
{
    // Cutting both texts first turns the comparison into a prefix test: "Apple" against "ap" with
    // length 2 compares "Ap" with "ap" and gives 0.
    a = a.substr(0, std::min(a.size(), length));
    b = b.substr(0, std::min(b.size(), length));
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // tolower is defined for unsigned char values and EOF, so a character above 127 must lose
        // its sign first.
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x - y;
    }
    // With equal beginnings the shorter text comes first: "ab" against "abc" gives -1. For a
    // prefix search this also means that an item shorter than the wanted text does not match.
    return int(a.size()) - int(b.size());
}

DWORD styleOf(HWND window)
{
    return DWORD(GetWindowLong(window, GWL_STYLE));
}

bool ownerDrawn(DWORD style)
{
    return style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
}

// Decides what lParam means when an item is added and what LB_GETTEXT hands back: a text, or the
// bare value the caller stored. An owner-drawn list has texts only if LBS_HASSTRINGS asks for
// them.
bool hasStrings(DWORD style)
{
    return !ownerDrawn(style) || (style & LBS_HASSTRINGS);
}

// With either style the selection lives in the items' own flags and the current item is merely the
// caret; otherwise the current item is the selection.
bool multiple(DWORD style)
{
    return style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
}

// The receiver of WM_COMPAREITEM and WM_DELETEITEM: the combo box for its drop-down list, the
// parent for a list that stands alone.
HWND notified(HWND window, const ListState& s)
{
    return s.combo ? s.combo : GetParent(window);
}

// A combo box hears of everything, whatever the style, since it has to follow its own list; a
// parent is told only if the list carries LBS_NOTIFY. The low word of lParam is the list's handle
// and the high word the code.
void notify(HWND window, const ListState& s, WORD code)
{
    if (s.combo) {
        SendMessage(s.combo, WM_COMMAND, WPARAM(GetDlgCtrlID(window)), LPARAM(MAKELONG(window, code)));
        return;
    }
    if (styleOf(window) & LBS_NOTIFY)
        notifyParent(window, code);
}

int defaultItemHeight(HWND window, const ListState& s)
{
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, controlFont(s.font));
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // The font goes back out of the device context before the context is released.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return tm.tmHeight;
}

// The index must be valid; nothing is checked here.
int heightOf(const ListState& s, int index)
{
    const int own = s.items[std::size_t(index)].height;
    return own > 0 ? own : s.itemHeight;
}

// The border is drawn inside the client area by paintList, so its thickness has to match what is
// drawn there: a one-pixel frame for a dropped-down combo list, a two-pixel sunken edge for the
// others.
int borderOf(HWND window, const ListState& s)
{
    if (!(styleOf(window) & WS_BORDER))
        return 0;
    return s.combo && !(styleOf(window) & WS_CHILD) ? 1 : 2;
}

RECT inner(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    const int border = borderOf(window, lists()[window]);
    InflateRect(&r, -border, -border);
    return r;
}

// A list shows whole items only: its height shrinks to a whole number of them.
void fitIntegralHeight(HWND window, const ListState& s)
{
    const DWORD style = styleOf(window);
    // Items of differing heights have no common row height to round to, and a row height of 0
    // would divide by zero below.
    if ((style & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) || s.itemHeight <= 0)
        return;
    RECT r;
    GetWindowRect(window, &r);
    const int border = 2 * borderOf(window, s);
    // A window 100 high with a two-pixel border and rows of 13 has 100 - 4 = 96 for items, so 7
    // rows, and shrinks to 7 * 13 + 4 = 95. A window too low for one row grows to hold one.
    const int rows = std::max(1, (r.bottom - r.top - border) / s.itemHeight);
    const int height = rows * s.itemHeight + border;
    if (height == r.bottom - r.top)
        return;
    // GetWindowRect answers in screen coordinates, but a child is positioned in those of its
    // parent.
    POINT at{r.left, r.top};
    if (style & WS_CHILD)
        ScreenToClient(GetParent(window), &at);
    SetWindowPos(window, 0, at.x, at.y, r.right - r.left, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// How many items fit from the top item on.
int visibleCount(HWND window, const ListState& s)
{
    // This measures with inner and not with itemArea, because itemArea asks needsScrollBar, which
    // calls back here: the two would recurse without end.
    const RECT area = inner(window);
    int height = 0;
    int count = 0;
    for (int i = s.top; i < int(s.items.size()); ++i) {
        height += heightOf(s, i);
        // An item that fits only in part does not count: in an area 40 high, rows of 13 reach 13,
        // 26 and 39, the fourth would reach 52, and the count is 3.
        if (height > area.bottom - area.top)
            break;
        ++count;
    }
    // At least 1, even if the first item is taller than the list, so that paging moves on and
    // showCurrent's loop comes to an end.
    return std::max(count, 1);
}

bool needsScrollBar(HWND window, const ListState& s)
{
    if (!(styleOf(window) & WS_VSCROLL) || (styleOf(window) & LBS_MULTICOLUMN))
        return false;
    // Counting from item 0 keeps the answer independent of scrolling. Three items that all fit
    // would, seen from top 1, count as 2 of 3 and call up a bar nobody needs.
    ListState probe = s;
    probe.top = 0;
    return visibleCount(window, probe) < int(s.items.size());
}

RECT itemArea(HWND window, const ListState& s)
{
    RECT area = inner(window);
    if (needsScrollBar(window, s))
        area.right = INT(area.right - scrollWidth);
    return area;
}

int rowsPerColumn(HWND window, const ListState& s)
{
    const RECT area = itemArea(window, s);
    // Both limits of 1 guard divisions: the one here by the item height, and those by the row
    // count in itemRect and showCurrent.
    return std::max(1, (area.bottom - area.top) / std::max(1, s.itemHeight));
}

// Gives nothing for an index out of range or above the top item. An item below or to the right of
// the visible area still gets its rectangle, so callers that draw must test it against the area.
std::optional<RECT> itemRect(HWND window, const ListState& s, int index)
{
    if (index < 0 || index >= int(s.items.size()))
        return std::nullopt;
    const RECT area = itemArea(window, s);
    if (styleOf(window) & LBS_MULTICOLUMN) {
        const int rows = rowsPerColumn(window, s);
        const int width = s.columnWidth > 0 ? s.columnWidth : (area.right - area.left) / 2;
        // Columns fill from top to bottom, then to the right: with 5 rows and top 0, item 12 lies
        // in column 12 / 5 = 2, row 12 % 5 = 2.
        const int column = (index - s.top) / rows;
        const int row = (index - s.top) % rows;
        if (index < s.top)
            return std::nullopt;
        const int x = area.left + column * width;
        const int y = area.top + row * s.itemHeight;
        return RECT{INT(x), INT(y), INT(x + width), INT(y + s.itemHeight)};
    }
    if (index < s.top)
        return std::nullopt;
    int y = area.top;
    // Heights may differ from item to item, so the position is the sum of those from the top item
    // on.
    for (int i = s.top; i < index; ++i)
        y += heightOf(s, i);
    return RECT{area.left, INT(y), area.right, INT(y + heightOf(s, index))};
}

int indexAt(HWND window, const ListState& s, POINT at)
{
    for (int i = s.top; i < int(s.items.size()); ++i) {
        const auto r = itemRect(window, s, i);
        if (r && PtInRect(&*r, at))
            return i;
        // In a single column, once an item starts below the point, none after it can contain it.
        // With several columns the next one starts at the top again, so the search has to go on.
        if (r && r->top > at.y && !(styleOf(window) & LBS_MULTICOLUMN))
            break;
    }
    return -1;
}

void drawItem(HWND window, HDC dc, const ListState& s, int index, const RECT& r)
{
    const Item& item = s.items[std::size_t(index)];
    const DWORD style = styleOf(window);
    // The caret and the selection part ways in a multiple-selection list: the highlight follows
    // the item's flag there, while the focus rectangle stays with the current item.
    const bool selected = multiple(style) ? item.selected : index == s.current;
    const bool focus = s.focused && index == s.current;
    // For a combo box the message names the combo box as the control and goes to the combo's
    // parent, so the program that draws the items need not know of the inner list. It is sent, not
    // posted, because the structure on the stack and the device context are good only for the
    // length of this call.
    if (ownerDrawn(style)) {
        DRAWITEMSTRUCT draw;
        draw.CtlType = s.combo ? ODT_COMBOBOX : ODT_LISTBOX;
        draw.CtlID = GetDlgCtrlID(s.combo ? s.combo : window);
        draw.itemID = UINT(index);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState =
            (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
        draw.hwndItem = s.combo ? s.combo : window;
        draw.hDC = dc;
        draw.rcItem = r;
        draw.itemData = item.data;
        const HWND owner = s.combo ? GetParent(s.combo) : GetParent(window);
        SendMessage(owner, WM_DRAWITEM, WPARAM(draw.CtlID), reinterpret_cast<LPARAM>(&draw));
        return;
    }
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    if (style & LBS_USETABSTOPS)
        TabbedTextOut(dc, r.left + 2, r.top, item.text.data(), int(item.text.size()), int(s.tabStops.size()),
                      s.tabStops.empty() ? nullptr : s.tabStops.data(), r.left + 2);
    else
        TextOut(dc, r.left + 2, r.top, item.text.data(), int(item.text.size()));
    // DrawFocusRect inverts pixels, so it has to come after the item's background has been filled
    // anew; a second call on the same pixels would wipe it out.
    if (focus)
        DrawFocusRect(dc, &r);
}

void drawScrollBar(HWND window, HDC dc, const ListState& s)
{
    const RECT area = inner(window);
    const RECT bar{INT(area.right - scrollWidth), area.top, area.right, area.bottom};
    const HBRUSH track = CreateSolidBrush(RGB(224, 224, 224));
    FillRect(dc, &bar, track);
    // This brush was created here and must be deleted; the system colour brushes used for the
    // buttons belong to the system.
    DeleteObject(track);
    const RECT up{bar.left, bar.top, bar.right, INT(bar.top + scrollWidth)};
    const RECT down{bar.left, INT(bar.bottom - scrollWidth), bar.right, bar.bottom};
    for (const auto& [r, arrow] : {std::pair{up, Arrow::Up}, std::pair{down, Arrow::Down}}) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        drawEdge(dc, r, Edge::RaisedButton);
        drawArrow(dc, r, arrow, false);
    }
    const int count = int(s.items.size());
    const int shown = visibleCount(window, s);
    const int room = (down.top - up.bottom);
    // The thumb takes the share of the track that the visible items have of the whole, but at
    // least 8 pixels. With a track of 100, 20 items and 5 shown it is 25 long.
    const int thumb = std::max(8, room * shown / std::max(1, count));
    const int range = std::max(1, count - shown);
    // The thumb's travel is the track less its own length. In that example there are 15 top
    // positions: top 3 puts it 75 * 3 / 15 = 15 pixels down, and top 15 puts it 75 down, flush
    // with the lower button.
    const int y = up.bottom + (room - thumb) * std::min(s.top, range) / range;
    const RECT box{bar.left, INT(y), bar.right, INT(y + thumb)};
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    drawEdge(dc, box, Edge::RaisedButton);
}

void paintList(HWND window, HDC dc, const ListState& s)
{
    RECT client;
    GetClientRect(window, &client);
    // The parent may supply colours and a brush for the list; without a brush the window colour
    // fills it. The whole client area is filled here, which is why WM_ERASEBKGND has nothing to
    // do.
    const HBRUSH background = controlColours(window, dc, CTLCOLOR_LISTBOX);
    FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_WINDOW));
    if (styleOf(window) & WS_BORDER) {
        if (s.combo && !(styleOf(window) & WS_CHILD))
            FrameRect(dc, &client, HBRUSH(GetStockObject(BLACK_BRUSH)));
        else
            drawEdge(dc, client, Edge::SunkenField);
    }
    // The clip keeps a partly visible last item off the border and the scroll bar. It must be
    // undone before drawScrollBar, which paints outside that area.
    const int saved = SaveDC(dc);
    const RECT area = itemArea(window, s);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SelectObject(dc, controlFont(s.font));
    for (int i = s.top; i < int(s.items.size()); ++i) {
        const auto r = itemRect(window, s, i);
        // Items run downwards, or column by column to the right, so the first one beyond the edge
        // ends the drawing.
        if (!r || r->top >= area.bottom || r->left >= area.right)
            break;
        drawItem(window, dc, s, i, *r);
    }
    RestoreDC(dc, saved);
    if (needsScrollBar(window, s))
        drawScrollBar(window, dc, s);
}

// UpdateWindow has the window painted at once, which enters the window procedure again during this
// call. The state must therefore be consistent before a redraw, not after it.
void redraw(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// Sets the top item within its limits and paints nothing; redrawing is left to the caller.
void scrollTo(HWND window, ListState& s, int top)
{
    const int count = int(s.items.size());
    ListState probe = s;
    probe.top = std::max(0, count - 1);
    int fitsAtEnd = 0;
    // Counting back from the last item finds how many fill the final page. With 10 items of which
    // the last 4 fit, the top goes no further than 6, so the list does not scroll into empty
    // space.
    for (int i = count - 1, height = 0; i >= 0; --i) {
        height += heightOf(s, i);
        if (height > itemArea(window, s).bottom - itemArea(window, s).top)
            break;
        ++fitsAtEnd;
    }
    s.top = std::clamp(top, 0, std::max(0, count - std::max(fitsAtEnd, 1)));
}

// Changes the top item just enough to bring the caret into view.
void showCurrent(HWND window, ListState& s)
{
    if (s.current < 0)
        return;
    if (styleOf(window) & LBS_MULTICOLUMN) {
        const int rows = rowsPerColumn(window, s);
        // Rounded down so that a column starts at its first item: with 5 rows, item 7 gives 7 / 5
        // * 5 = 5.
        if (s.current < s.top)
            s.top = s.current / rows * rows;
        return;
    }
    if (s.current < s.top)
        s.top = s.current;
    // The top moves one item at a time because each step can change how many items fit when
    // heights differ.
    while (s.current >= s.top + visibleCount(window, s) && s.top < s.current)
        ++s.top;
}

void select(HWND window, ListState& s, int index, bool notifyChange)
{
    if (s.items.empty())
        return;
    index = std::clamp(index, 0, int(s.items.size()) - 1);
    s.current = index;
    // A single-selection list mirrors its selection in the item flags, from which LB_GETSELCOUNT
    // and LB_GETSELITEMS answer. In a multiple-selection list just the caret moves.
    if (!multiple(styleOf(window)))
        for (int i = 0; i < int(s.items.size()); ++i)
            s.items[std::size_t(i)].selected = i == index;
    showCurrent(window, s);
    redraw(window);
    // The parent is told last, as it may ask for the selection while it handles the notification.
    if (notifyChange)
        notify(window, s, LBN_SELCHANGE);
}

int insertItem(HWND window, ListState& s, int at, LPARAM value)
{
    const DWORD style = styleOf(window);
    Item item;
    if (hasStrings(style))
        item.text = value ? reinterpret_cast<const char*>(value) : "";
    else
        item.data = value;
    // -1, or a position past the end, appends.
    if (at < 0 || at > int(s.items.size()))
        at = int(s.items.size());
    if (style & LBS_SORT) {
        // The sorted place replaces the requested one: the first position whose item the new one
        // precedes. Equal items keep their order of arrival, so a second "b" added to a, b, c
        // lands at index 2.
        at = 0;
        while (at < int(s.items.size())) {
            bool before = false;
            if (hasStrings(style)) {
                before = compareNoCase(item.text, s.items[std::size_t(at)].text) < 0;
            } else {
                COMPAREITEMSTRUCT compare;
                compare.CtlType = ODT_LISTBOX;
                compare.CtlID = GetDlgCtrlID(window);
                compare.hwndItem = window;
                // The new item has no index yet; -1 says so, and the owner has to compare by the
                // data values. A negative answer puts the new item first.
                compare.itemID1 = UINT(-1);
                compare.itemData1 = item.data;
                compare.itemID2 = UINT(at);
                compare.itemData2 = s.items[std::size_t(at)].data;
                before = SendMessage(notified(window, s), WM_COMPAREITEM, compare.CtlID,
                                     reinterpret_cast<LPARAM>(&compare)) < 0;
            }
            if (before)
                break;
            ++at;
        }
    }
    if (style & LBS_OWNERDRAWVARIABLE) {
        // Nobody need answer WM_MEASUREITEM: the height filled in beforehand stands.
        MEASUREITEMSTRUCT measure;
        measure.CtlType = s.combo ? ODT_COMBOBOX : ODT_LISTBOX;
        measure.CtlID = GetDlgCtrlID(s.combo ? s.combo : window);
        measure.itemID = UINT(at);
        measure.itemHeight = UINT(s.itemHeight);
        measure.itemData = item.data;
        SendMessage(s.combo ? GetParent(s.combo) : GetParent(window), WM_MEASUREITEM, measure.CtlID,
                    reinterpret_cast<LPARAM>(&measure));
        // The owner was asked before the item joined the list, with the index it is about to get.
        // An answer of 0 leaves the item at the common height.
        item.height = int(measure.itemHeight);
    }
    s.items.insert(s.items.begin() + at, std::move(item));
    // The caret stays with its item, which has moved down by one: caret 2 becomes 3 after an
    // insertion at 2.
    if (s.current >= at)
        ++s.current;
    if (!(style & LBS_NOREDRAW))
        redraw(window);
    return at;
}

// The index must be valid. Nothing is redrawn here, so a caller can remove many items and paint
// once.
void deleteItem(HWND window, ListState& s, int index)
{
    const DWORD style = styleOf(window);
    // The owner hears of the item while its data is still in place, so that it can release what
    // the data refers to.
    if (ownerDrawn(style) || !hasStrings(style)) {
        DELETEITEMSTRUCT gone;
        gone.CtlType = ODT_LISTBOX;
        gone.CtlID = GetDlgCtrlID(window);
        gone.itemID = UINT(index);
        gone.hwndItem = window;
        gone.itemData = s.items[std::size_t(index)].data;
        SendMessage(notified(window, s), WM_DELETEITEM, gone.CtlID, reinterpret_cast<LPARAM>(&gone));
    }
    s.items.erase(s.items.begin() + index);
    // Deleting the current item leaves no current item; deleting one before it shifts the index to
    // stay on the same item.
    if (s.current == index)
        s.current = -1;
    else if (s.current > index)
        --s.current;
    // The list is shorter now, and the old top may lie beyond the last full page.
    scrollTo(window, s, s.top);
}

// Searches from the item after the given one, wraps round, and tries the given one last: among 5
// items, after 3, the order is 4, 0, 1, 2, 3. With -1 it starts at item 0. In an empty list the
// loop does not run, so the division by the count is not reached.
int findItem(const ListState& s, int after, const char* text, bool exact)
{
    if (!text)
        return -1;
    const std::size_t length = std::strlen(text);
    const int count = int(s.items.size());
    for (int step = 1; step <= count; ++step) {
        const int i = (after + step + count) % count;
        const std::string& candidate = s.items[std::size_t(i)].text;
        if (exact ? compareNoCase(candidate, text) == 0 : compareNoCase(candidate, text, length) == 0)
            return i;
    }
    return -1;
}

void onKey(HWND window, ListState& s, WPARAM key)
{
    const int count = int(s.items.size());
    if (count == 0)
        return;
    // One item less than a page, so that one from the old page remains in view.
    const int page = std::max(1, visibleCount(window, s) - 1);
    int target = s.current;
    switch (key) {
    case VK_UP:
        target = s.current - 1;
        break;
    case VK_DOWN:
        target = s.current + 1;
        break;
    case VK_PRIOR:
        target = s.current - page;
        break;
    case VK_NEXT:
        target = s.current + page;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    case VK_LEFT:
        // In columns, a step sideways is a whole column of rows; the clamp below lets it end at
        // the first or last item.
        target = (styleOf(window) & LBS_MULTICOLUMN) ? s.current - rowsPerColumn(window, s) : s.current - 1;
        break;
    case VK_RIGHT:
        target = (styleOf(window) & LBS_MULTICOLUMN) ? s.current + rowsPerColumn(window, s) : s.current + 1;
        break;
    case VK_SPACE:
        // The space bar toggles the item at the caret in a multiple-selection list and does
        // nothing in the others.
        if (multiple(styleOf(window)) && s.current >= 0) {
            s.items[std::size_t(s.current)].selected = !s.items[std::size_t(s.current)].selected;
            redraw(window);
            notify(window, s, LBN_SELCHANGE);
        }
        return;
    default:
        return;
    }
    // Without a current item the sums start from -1: Down gives 0, Up gives -2 and is raised to 0,
    // so either key lands on the first item.
    target = std::clamp(target, 0, count - 1);
    if (target != s.current || s.current < 0)
        select(window, s, target, true);
}

// Coordinates are signed 16-bit halves: a low word of 0xFFFF is -1, a point just left of the
// window, and not 65535.
POINT pointOf(LPARAM lParam)
{
    return {INT(SHORT(LOWORD(DWORD(lParam)))), INT(SHORT(HIWORD(DWORD(lParam))))};
}

void onPress(HWND window, ListState& s, POINT at, bool twice)
{
    const RECT area = inner(window);
    // The bar is part of the client area, so presses on it arrive here like those on items and
    // must be sorted out first. Between the arrows, the upper half of the list pages up and the
    // lower half down, wherever the thumb is.
    if (needsScrollBar(window, s) && at.x >= area.right - scrollWidth) {
        const int shown = visibleCount(window, s);
        if (at.y < area.top + scrollWidth)
            scrollTo(window, s, s.top - 1);
        else if (at.y >= area.bottom - scrollWidth)
            scrollTo(window, s, s.top + 1);
        else
            scrollTo(window, s, s.top + (at.y < (area.top + area.bottom) / 2 ? -shown : shown));
        redraw(window);
        return;
    }
    const int index = indexAt(window, s, at);
    if (index < 0)
        return;
    if (multiple(styleOf(window))) {
        s.current = index;
        s.items[std::size_t(index)].selected = !s.items[std::size_t(index)].selected;
        redraw(window);
        notify(window, s, LBN_SELCHANGE);
    } else {
        // Choosing the entry that is already chosen tells the parent again.
        select(window, s, index, true);
    }
    // A double click reports the selection first and the double click after it, so the parent
    // finds the selection already made.
    if (twice)
        notify(window, s, LBN_DBLCLK);
}

} // namespace

// From here on the list treats the combo box as its owner: notifications go there, drawing names
// it as the control, and clicks no longer take the focus.
void setListOwner(HWND list, HWND combo)
{
    lists()[list].combo = combo;
}

LRESULT listBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListState& s = lists()[window];
    if (s.itemHeight == 0)
        s.itemHeight = defaultItemHeight(window, s);
    const DWORD style = styleOf(window);
    switch (message) {
    case WM_NCDESTROY:
        // Items go one by one so that an owner gets its WM_DELETEITEM for each, from the end so
        // that none has to move up. The reference s dies with the erase and must not be used after
        // it.
        while (!s.items.empty())
            deleteItem(window, s, int(s.items.size()) - 1);
        lists().erase(window);
        return 0;
    case WM_CREATE:
        // Fixed-height owner-drawn items are measured once, here; the font's height stands if the
        // parent does not answer.
        if (style & LBS_OWNERDRAWFIXED) {
            MEASUREITEMSTRUCT measure;
            measure.CtlType = ODT_LISTBOX;
            measure.CtlID = GetDlgCtrlID(window);
            measure.itemHeight = UINT(s.itemHeight);
            SendMessage(GetParent(window), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
            s.itemHeight = std::max(1, int(measure.itemHeight));
        }
        fitIntegralHeight(window, s);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        paintList(window, dc, s);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        // Asks the dialog's keyboard handling to leave arrow keys and characters to the list,
        // where they move the caret and search.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        s.font = HFONT(wParam);
        // An owner-drawn list keeps the height its owner chose; otherwise the rows, and with them
        // the whole-row window height, follow the font.
        if (!ownerDrawn(style)) {
            s.itemHeight = defaultItemHeight(window, s);
            fitIntegralHeight(window, s);
        }
        if (lParam)
            redraw(window);
        return 0;
    case WM_GETFONT:
        return s.font;
    case WM_SETFOCUS:
        s.focused = true;
        redraw(window);
        notify(window, s, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s.focused = false;
        redraw(window);
        notify(window, s, LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A drop-down list leaves the focus where it is.
        if (!s.combo && GetFocus() != window)
            SetFocus(window);
        onPress(window, s, pointOf(lParam), message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_LBUTTONUP:
        if (s.combo)
            SendMessage(s.combo, WM_COMMAND, 0, LPARAM(MAKELONG(window, CBN_SELENDOK)));
        return 0;
    case WM_KEYDOWN:
        onKey(window, s, wParam);
        return 0;
    case WM_CHAR: {
        const char typed[2] = {char(wParam), 0};
        // One character is matched against the beginnings of the items, starting after the current
        // one, so typing the same letter again steps through the items that begin with it.
        const int found = hasStrings(style) ? findItem(s, s.current, typed, false) : -1;
        if (found >= 0)
            select(window, s, found, true);
        return 0;
    }
    case LB_ADDSTRING:
        return insertItem(window, s, -1, lParam);
    case LB_INSERTSTRING:
        return insertItem(window, s, int(SHORT(wParam)), lParam);
    case LB_DELETESTRING:
        // The comparison is unsigned, so a negative index fails it too.
        if (wParam >= s.items.size())
            return LB_ERR;
        deleteItem(window, s, int(wParam));
        redraw(window);
        return LRESULT(s.items.size());
    case LB_RESETCONTENT:
        while (!s.items.empty())
            deleteItem(window, s, int(s.items.size()) - 1);
        s.current = -1;
        s.top = 0;
        redraw(window);
        return 0;
    case LB_GETCOUNT:
        return LRESULT(s.items.size());
    case LB_GETCURSEL:
        // With multiple selection the answer is the caret, whether or not that item is selected.
        return multiple(style) ? s.current : (s.current >= 0 ? s.current : LB_ERR);
    case LB_SETCURSEL:
        // Setting the selection tells nobody.
        if (SHORT(wParam) < 0 || wParam >= s.items.size()) {
            // An index of -1 is the way to clear the selection, and it returns LB_ERR like an
            // index out of range.
            s.current = -1;
            for (auto& item : s.items)
                item.selected = false;
            redraw(window);
            return LB_ERR;
        }
        select(window, s, int(wParam), false);
        return LRESULT(wParam);
    case LB_SETSEL: {
        // The item is in the low word of lParam and the new state in wParam; item -1 means the
        // whole list and leaves the caret where it is.
        const int index = int(SHORT(LOWORD(DWORD(lParam))));
        for (int i = 0; i < int(s.items.size()); ++i)
            if (index == -1 || i == index)
                s.items[std::size_t(i)].selected = wParam != 0;
        if (index >= 0)
            s.current = index;
        redraw(window);
        return 0;
    }
    case LB_GETSEL:
        if (wParam >= s.items.size())
            return LB_ERR;
        return multiple(style) ? s.items[wParam].selected : int(wParam) == s.current;
    case LB_GETSELCOUNT:
        return LRESULT(std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return i.selected; }));
    case LB_GETSELITEMS: {
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // wParam is the room in the caller's array, counted in ints; the result is how many
        // indices were written, in ascending order.
        for (int i = 0; i < int(s.items.size()) && n < int(wParam); ++i)
            if (s.items[std::size_t(i)].selected)
                out[n++] = i;
        return n;
    }
    case LB_GETTEXT:
        if (wParam >= s.items.size() || !lParam)
            return LB_ERR;
        if (hasStrings(style)) {
            // The message carries no buffer size: the caller must provide the length from
            // LB_GETTEXTLEN plus one for the terminating zero.
            std::strcpy(reinterpret_cast<char*>(lParam), s.items[wParam].text.c_str());
            return LRESULT(s.items[wParam].text.size());
        }
        std::memcpy(reinterpret_cast<void*>(lParam), &s.items[wParam].data, sizeof(LPARAM));
        return sizeof(LPARAM);
    case LB_GETTEXTLEN:
        return wParam < s.items.size() ? LRESULT(hasStrings(style) ? s.items[wParam].text.size() : sizeof(LPARAM))
                                       : LB_ERR;
    case LB_GETITEMDATA:
        if (wParam >= s.items.size())
            return LB_ERR;
        return s.items[wParam].data;
    case LB_SETITEMDATA:
        if (wParam >= s.items.size())
            return LB_ERR;
        s.items[wParam].data = lParam;
        return TRUE;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return findItem(s, int(SHORT(wParam)), reinterpret_cast<const char*>(lParam), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        const int found = findItem(s, int(SHORT(wParam)), reinterpret_cast<const char*>(lParam), false);
        if (found >= 0)
            select(window, s, found, false);
        return found;
    }
    case LB_GETTOPINDEX:
        return s.top;
    case LB_SETTOPINDEX:
        scrollTo(window, s, int(wParam));
        redraw(window);
        return 0;
    case LB_GETCARETINDEX:
        return s.current;
    case LB_SETCARETINDEX:
        s.current = std::clamp(int(wParam), -1, int(s.items.size()) - 1);
        showCurrent(window, s);
        redraw(window);
        return 0;
    case LB_GETITEMRECT: {
        const auto r = itemRect(window, s, int(wParam));
        if (!r || !lParam)
            return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = *r;
        return 1;
    }
    case LB_GETITEMHEIGHT:
        return wParam < s.items.size() ? heightOf(s, int(wParam)) : s.itemHeight;
    case LB_SETITEMHEIGHT:
        // A list of variable heights changes the one item; otherwise the height applies to the
        // list as a whole.
        if ((style & LBS_OWNERDRAWVARIABLE) && wParam < s.items.size())
            s.items[wParam].height = int(LOWORD(DWORD(lParam)));
        else
            s.itemHeight = std::max(1, int(LOWORD(DWORD(lParam))));
        redraw(window);
        return 0;
    case LB_SETCOLUMNWIDTH:
        s.columnWidth = int(wParam);
        return 0;
    case LB_SETTABSTOPS: {
        s.tabStops.clear();
        const auto* stops = reinterpret_cast<const int*>(lParam);
        const LONG units = GetDialogBaseUnits();
        // Tab stops come in dialog units, quarters of the base width: with a base width of 8, a
        // stop at 20 becomes 20 * 8 / 4 = 40 pixels. A null array just clears the stops.
        for (WPARAM i = 0; stops && i < wParam; ++i)
            s.tabStops.push_back(stops[i] * LOWORD(DWORD(units)) / 4);
        return TRUE;
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace win::user
