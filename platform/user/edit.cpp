// Edit fields: one line or several, selection, caret, limits, read-only and password fields.
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/draw3d.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace win::user {

namespace {

// What a field remembers between messages. Caret and anchor are byte offsets into text and must
// not exceed its size, because the editing code passes them straight to string calls that throw
// beyond the end. Line breaks are stored in the text as they came, and line positions are worked
// out again whenever they are needed.
struct EditState {
    std::string text;
    std::size_t caret = 0;
    std::size_t anchor = 0; // the selection runs between anchor and caret
    // Applied to typed input; WM_SETTEXT and EM_REPLACESEL may go past it.
    std::size_t limit = 30000;
    int scroll = 0; // pixels scrolled to the left (one line) or lines scrolled up (several)
    bool modified = false;
    bool focused = false;
    bool dragging = false;
    char passwordChar = 0;
    HFONT font = 0;
};

// The states of all edit fields by window. A std::map keeps references to its entries valid while
// others are added or removed, which matters because editProcedure holds one across calls that can
// send further messages.
std::map<HWND, EditState>& edits()
{
    static std::map<HWND, EditState> states;
    return states;
}

DWORD styleOf(HWND window)
{
    return DWORD(GetWindowLong(window, GWL_STYLE));
}

bool multiline(HWND window)
{
    return styleOf(window) & ES_MULTILINE;
}

std::size_t selectionStart(const EditState& s)
{
    return std::min(s.caret, s.anchor);
}

std::size_t selectionEnd(const EditState& s)
{
    return std::max(s.caret, s.anchor);
}

// The text as it is shown: password fields show one character for each.
std::string shown(const EditState& s)
{
    // The masked string is as long as the text, so caret, selection and line offsets fit both.
    return s.passwordChar ? std::string(s.text.size(), s.passwordChar) : s.text;
}

RECT textArea(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    // With a border, two pixels go to the sunken edge and one to a gap: a client area 100 wide
    // leaves 3..97 for text.
    const int inset = (styleOf(window) & WS_BORDER) ? 3 : 1;
    InflateRect(&r, -inset, -inset);
    return r;
}

// A half-open range of offsets into the text. The next line starts after the line break or the
// blank at which it was wrapped, so offsets can lie between two lines and belong to neither.
struct Line {
    std::size_t start;
    std::size_t end; // without the line break
};

int widthOf(HDC dc, std::string_view text);

// The lines of the text: one for a single-line field; for several, one for each line break, and without
// ES_AUTOHSCROLL each of those is wrapped at its last blank that fits the width (or, for a word wider than the field,
// between characters).
std::vector<Line> linesOf(HWND window, const EditState& s)
{
    std::vector<Line> lines;
    if (!multiline(window))
        return {{0, s.text.size()}};
    const bool wrap = !(styleOf(window) & ES_AUTOHSCROLL);
    const RECT area = textArea(window);
    const int width = area.right - area.left - ((styleOf(window) & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    HDC dc = 0;
    HGDIOBJ old = 0;
    if (wrap) {
        dc = GetDC(window);
        old = SelectObject(dc, controlFont(s.font));
    }
    // Splits one paragraph greedily. Suppose 6 equal characters fit and the text is "one two
    // three": the first pass reaches offset 6, goes back to the blank at 3 and stores 0..3; the
    // next stores 4..7, and the rest, 8..13, fits. A width of zero or less turns wrapping off.
    const auto addWrapped = [&](std::size_t start, std::size_t end) {
        while (wrap && width > 0 && start < end &&
               widthOf(dc, std::string_view(s.text).substr(start, end - start)) > width) {
            // At least one character is taken even when it is wider than the field; otherwise the
            // loop would never advance.
            std::size_t fits = start + 1;
            while (fits < end && widthOf(dc, std::string_view(s.text).substr(start, fits + 1 - start)) <= width)
                ++fits;
            // The search includes the character just after the part that fits: a blank there may
            // be the break, since it is dropped and needs no room.
            const std::size_t blank = s.text.rfind(' ', fits);
            if (blank != std::string::npos && blank > start && blank <= fits) {
                lines.push_back({start, blank});
                start = blank + 1;
            } else {
                // Nothing is dropped here, so the end of this line and the start of the next are
                // the same offset.
                lines.push_back({start, fits});
                start = fits;
            }
        }
        // Also stores empty paragraphs, so the result holds at least one line; callers index it
        // and use back() without a check.
        lines.push_back({start, end});
    };
    std::size_t start = 0;
    while (true) {
        const std::size_t end = s.text.find('\n', start);
        if (end == std::string::npos) {
            addWrapped(start, s.text.size());
            break;
        }
        // Leaves out the "\r" of a "\r\n" pair: "ab\r\ncd" gives 0..2 and 4..6. The test against
        // start keeps an empty line from looking at a character before it.
        addWrapped(start, end > start && s.text[end - 1] == '\r' ? end - 1 : end);
        start = end + 1;
    }
    if (dc) {
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    return lines;
}

// Measures in the font selected in dc, so the caller must select the control's font first or the
// offsets won't match what is painted.
int widthOf(HDC dc, std::string_view text)
{
    SIZE size{};
    GetTextExtentPoint(dc, text.data(), int(text.size()), &size);
    return size.cx;
}

int lineHeight(HDC dc)
{
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    return tm.tmHeight;
}

// Where a point falls in the text.
std::size_t positionAt(HWND window, const EditState& s, POINT at)
{
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, controlFont(s.font));
    const RECT area = textArea(window);
    const auto lines = linesOf(window, s);
    std::size_t index = 0;
    // The clamp takes care of points above or below the text, which occur while the mouse is
    // dragged outside the field.
    if (multiline(window))
        index = std::size_t(
            std::clamp<int>((at.y - area.top) / std::max(1, lineHeight(dc)) + s.scroll, 0, int(lines.size()) - 1));
    const Line line = lines[index];
    const std::string text = shown(s);
    const int x = at.x - area.left + (multiline(window) ? 0 : s.scroll);
    std::size_t best = line.start;
    // Tries each gap between characters and keeps the last one not beyond the point, with two
    // pixels of tolerance. With gaps at 0, 8 and 16, x = 5 gives the first and x = 6 the second. A
    // point past the end gives the line's end, one far to the left its start.
    for (std::size_t i = line.start; i <= line.end; ++i) {
        const int w = widthOf(dc, std::string_view(text).substr(line.start, i - line.start));
        if (w <= x + 2)
            best = i;
    }
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return best;
}

// Scrolls a one-line field so that the caret can be seen.
void keepCaretInView(HWND window, EditState& s)
{
    // Changes scroll without drawing anything; callers redraw afterwards.
    if (multiline(window))
        return;
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, controlFont(s.font));
    const RECT area = textArea(window);
    const int width = area.right - area.left;
    const int caretX = widthOf(dc, std::string_view(shown(s)).substr(0, s.caret));
    // Jumps by a third of the width so that further typing doesn't scroll at every character. With
    // width 90 and the caret at 120, scroll becomes 60 and the caret shows at 60. Going left works
    // likewise, but stops at 0.
    if (caretX - s.scroll > width - 1)
        s.scroll = caretX - width + width / 3;
    if (caretX < s.scroll)
        s.scroll = std::max(0, caretX - width / 3);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
}

void paintEdit(HWND window, HDC dc, const EditState& s)
{
    RECT client;
    GetClientRect(window, &client);
    const bool readOnly = styleOf(window) & ES_READONLY;
    const bool enabled = IsWindowEnabled(window);
    HBRUSH background = controlColours(window, dc, CTLCOLOR_EDIT);
    // A disabled or read-only field takes the button face whatever brush controlColours returned.
    if (!enabled || readOnly) {
        background = GetSysColorBrush(COLOR_BTNFACE);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    }
    FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_WINDOW));
    if (styleOf(window) & WS_BORDER)
        drawEdge(dc, client, Edge::SunkenField);
    const RECT area = textArea(window);
    // RestoreDC at the end undoes the clipping, font, colours and background mode in one step.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SelectObject(dc, controlFont(s.font));
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    const std::string text = shown(s);
    const int height = lineHeight(dc);
    const bool several = multiline(window);
    const auto lines = linesOf(window, s);
    // The highlight goes away with the focus unless the style asks to keep it.
    const bool showSelection = s.focused || (styleOf(window) & ES_NOHIDESEL);
    for (std::size_t i = several ? std::size_t(s.scroll) : 0; i < lines.size(); ++i) {
        const int y = area.top + int(i - (several ? std::size_t(s.scroll) : 0)) * height;
        if (y > area.bottom)
            break;
        const Line line = lines[i];
        int x = area.left - (several ? 0 : s.scroll);
        const DWORD align = styleOf(window) & 3;
        const int lineWidth = widthOf(dc, std::string_view(text).substr(line.start, line.end - line.start));
        if (align == ES_CENTER)
            x = (area.left + area.right - lineWidth) / 2;
        else if (align == ES_RIGHT)
            x = area.right - lineWidth;
        // Three runs: before the selection, the selection, after it.
        const std::size_t from = std::clamp(selectionStart(s), line.start, line.end);
        const std::size_t to = std::clamp(selectionEnd(s), line.start, line.end);
        // Draws one piece at x and moves x on by its width, so the runs must be called from left
        // to right. The text colour is set back after each, ready for an unselected piece.
        auto run = [&](std::size_t a, std::size_t b, bool selected) {
            const std::string_view piece = std::string_view(text).substr(a, b - a);
            const int w = widthOf(dc, piece);
            if (selected && showSelection && w > 0) {
                RECT box{INT(x), INT(y), INT(x + w), INT(y + height)};
                FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            }
            TextOut(dc, x, y, piece.data(), int(piece.size()));
            SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            x += w;
        };
        run(line.start, from, false);
        run(from, to, true);
        run(to, line.end, false);
        if (s.focused && s.caret >= line.start && s.caret <= line.end && s.anchor == s.caret) {
            // By now x is at the right end of the line, so the caret is found by going back over
            // the text after it. This holds for every alignment.
            const int caretX = x - widthOf(dc, std::string_view(text).substr(s.caret, line.end - s.caret));
            drawLine(dc, caretX, y, caretX, y + height, GetSysColor(COLOR_WINDOWTEXT));
        }
    }
    RestoreDC(dc, saved);
}

// Paints at once instead of waiting for the message loop. UpdateWindow re-enters editProcedure
// with WM_PAINT, so the state must be complete before this is called. No erasing is requested, as
// paintEdit fills the whole client area.
void redraw(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// The anchor is the end that stays put and the caret the end that moves, so anchor may be the
// larger. Offsets beyond the text are cut to its end, which lets callers pass on message values
// unchecked.
void setSelection(HWND window, EditState& s, std::size_t anchor, std::size_t caret)
{
    s.anchor = std::min(anchor, s.text.size());
    s.caret = std::min(caret, s.text.size());
    keepCaretInView(window, s);
    redraw(window);
}

// Puts text in place of the selection, within the limit; true when anything changed.
bool replaceSelection(HWND window, EditState& s, std::string_view insert, bool checkLimit)
{
    std::string text(insert);
    const DWORD style = styleOf(window);
    for (auto& c : text) {
        // The cast to unsigned char is required: toupper and tolower are undefined for negative
        // values, which characters above 127 have where char is signed.
        if (style & ES_UPPERCASE)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (style & ES_LOWERCASE)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::size_t from = selectionStart(s);
    const std::size_t to = selectionEnd(s);
    // The selected characters count as free, since they are about to go. With limit 10, 9
    // characters and 4 selected, 5 stay and 5 may come in. Text already over the limit gives 0
    // instead of an unsigned wrap-around.
    const std::size_t room = s.limit > s.text.size() - (to - from) ? s.limit - (s.text.size() - (to - from)) : 0;
    if (checkLimit && text.size() > room) {
        // The part that fits is still inserted; the parent is told that the rest was cut.
        text.resize(room);
        notifyParent(window, EN_MAXTEXT);
    }
    // Backspace at the start or Delete at the end comes here with nothing to do, and so neither
    // marks the field modified nor notifies the parent. Empty text with a selection goes on and
    // deletes it.
    if (text.empty() && from == to)
        return false;
    s.text.replace(from, to - from, text);
    s.caret = s.anchor = from + text.size();
    s.modified = true;
    keepCaretInView(window, s);
    redraw(window);
    // Sent last, so a parent that reads the field in its handler gets the new text.
    notifyParent(window, EN_UPDATE);
    notifyParent(window, EN_CHANGE);
    return true;
}

void onKey(HWND window, EditState& s, WPARAM key)
{
    const bool shift = keyboard::shiftDown();
    const bool several = multiline(window);
    // With Shift the anchor stays and the selection grows or shrinks; without it both ends go to
    // the new place.
    auto move = [&](std::size_t to) { setSelection(window, s, shift ? s.anchor : to, to); };
    const auto lines = linesOf(window, s);
    // Finds the first line that ends at or after the position. An offset shared by two wrapped
    // lines therefore counts as the end of the earlier one.
    auto lineOf = [&](std::size_t position) {
        std::size_t index = 0;
        while (index + 1 < lines.size() && position > lines[index].end)
            ++index;
        return index;
    };
    switch (key) {
    case VK_LEFT:
        // Without Shift, an existing selection collapses to its left end and the caret goes no
        // further. Otherwise a "\r\n" pair is crossed in one step: in "ab\r\ncd" from 4 to 2.
        if (!shift && s.caret != s.anchor)
            move(selectionStart(s));
        else
            move(s.caret > 0 ? s.caret - ((s.caret >= 2 && s.text.compare(s.caret - 2, 2, "\r\n") == 0) ? 2 : 1) : 0);
        break;
    case VK_RIGHT:
        if (!shift && s.caret != s.anchor)
            move(selectionEnd(s));
        else
            move(std::min(s.text.size(), s.caret + ((s.text.compare(s.caret, 2, "\r\n") == 0) ? 2 : 1)));
        break;
    case VK_HOME:
        move(lines[lineOf(s.caret)].start);
        break;
    case VK_END:
        move(lines[lineOf(s.caret)].end);
        break;
    case VK_UP:
    case VK_DOWN:
        if (several) {
            const std::size_t index = lineOf(s.caret);
            // The column is counted in characters, not pixels, and a shorter target line cuts it.
            // With "abcdef" above "xy", Down from offset 5 ends behind the "y". On the first or
            // last line the caret stays where it is.
            const std::size_t column = s.caret - lines[index].start;
            const std::size_t target =
                key == VK_UP ? (index > 0 ? index - 1 : 0) : std::min(index + 1, lines.size() - 1);
            move(std::min(lines[target].start + column, lines[target].end));
        }
        break;
    case VK_DELETE:
        if (styleOf(window) & ES_READONLY)
            break;
        // Makes a selection out of the next character so that replaceSelection does the removal
        // and the notifications.
        if (s.caret == s.anchor && s.caret < s.text.size())
            s.anchor = s.caret + 1;
        replaceSelection(window, s, "", false);
        break;
    default:
        break;
    }
}

void onChar(HWND window, EditState& s, char c)
{
    if (styleOf(window) & ES_READONLY)
        return;
    // Handled before the tests below, which would drop it as a control character or, with
    // ES_NUMBER, as no digit.
    if (c == '\b') {
        if (s.caret == s.anchor && s.caret > 0)
            s.anchor = s.caret - 1;
        replaceSelection(window, s, "", false);
        return;
    }
    // Stored as the pair that linesOf and the arrow keys expect; a one-line field ignores Enter.
    if (c == '\r') {
        if (multiline(window))
            replaceSelection(window, s, "\r\n", true);
        return;
    }
    // Compared as unsigned, since characters above 127 could otherwise be negative and be dropped
    // as control characters.
    if (static_cast<unsigned char>(c) < ' ' && c != '\t')
        return;
    if ((styleOf(window) & ES_NUMBER) && (c < '0' || c > '9'))
        return;
    replaceSelection(window, s, std::string_view(&c, 1), true);
}

// The coordinates are signed 16-bit values: 0xFFFB means -5, not 65531. Negative ones arrive when
// a captured mouse is left of or above the field.
POINT pointOf(LPARAM lParam)
{
    return {INT(SHORT(LOWORD(DWORD(lParam)))), INT(SHORT(HIWORD(DWORD(lParam))))};
}

} // namespace

LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first message of a window creates its state with the defaults, so messages that arrive
    // before WM_CREATE find one too.
    EditState& s = edits()[window];
    switch (message) {
    case WM_NCDESTROY:
        // Ends the life of s, so nothing may use it after this.
        edits().erase(window);
        return 0;
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        s.text = create && create->lpszName ? create->lpszName : "";
        if (styleOf(window) & ES_PASSWORD)
            s.passwordChar = '*';
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        paintEdit(window, dc, s);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, because painting covers it all.
        return 1;
    case WM_GETDLGCODE:
        // Enter is claimed just for fields with several lines and ES_WANTRETURN; in others the
        // dialog can use it for its default button.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
               (multiline(window) && (styleOf(window) & ES_WANTRETURN) ? DLGC_WANTALLKEYS : 0);
    case WM_SETFONT:
        s.font = HFONT(wParam);
        if (lParam)
            redraw(window);
        return 0;
    case WM_GETFONT:
        return s.font;
    case WM_SETTEXT:
        // Setting the text ignores the limit and tells the parent, as typing would.
        s.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The old offsets could lie past the end of the new text, so they are reset before
        // anything redraws or edits.
        s.caret = s.anchor = 0;
        s.scroll = 0;
        s.modified = false;
        redraw(window);
        notifyParent(window, EN_UPDATE);
        notifyParent(window, EN_CHANGE);
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam)
            return 0;
        // wParam counts the closing zero: a size of 5 takes 4 characters of "abcdef" and returns
        // 4. Size 0 was turned away above, where the subtraction would wrap.
        const std::size_t length = std::min<std::size_t>(s.text.size(), wParam - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), s.text.data(), length);
        reinterpret_cast<char*>(lParam)[length] = 0;
        return LRESULT(length);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(s.text.size());
    case WM_ENABLE:
        redraw(window);
        return 0;
    case WM_SETFOCUS:
        // Set before the redraw, since painting decides by it whether to show caret and selection.
        s.focused = true;
        redraw(window);
        notifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s.focused = false;
        redraw(window);
        notifyParent(window, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        // Taking the focus runs WM_SETFOCUS first, so the new caret is painted in a focused field.
        if (GetFocus() != window)
            SetFocus(window);
        const std::size_t at = positionAt(window, s, pointOf(lParam));
        setSelection(window, s, keyboard::shiftDown() ? s.anchor : at, at);
        // Keeps moves and the button's release coming here when the mouse leaves the window, so
        // that dragging can end.
        SetCapture(window);
        s.dragging = true;
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.dragging)
            setSelection(window, s, s.anchor, positionAt(window, s, pointOf(lParam)));
        return 0;
    case WM_LBUTTONUP:
        if (s.dragging) {
            s.dragging = false;
            ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        setSelection(window, s, 0, s.text.size());
        return 0;
    case WM_KEYDOWN:
        onKey(window, s, wParam);
        return 0;
    case WM_CHAR:
        onChar(window, s, char(wParam));
        return 0;
    case EM_GETSEL:
        // The smaller offset is in the low word, whichever way the selection was made: 3..8 gives
        // 0x00080003.
        return LRESULT(MAKELONG(WORD(selectionStart(s)), WORD(selectionEnd(s))));
    case EM_SETSEL: {
        const WORD start = LOWORD(DWORD(lParam));
        const WORD end = HIWORD(DWORD(lParam));
        // The low word becomes the anchor and the high word the caret; 0xFFFF stands for the end
        // of the text, so 0 and 0xFFFF select everything.
        setSelection(window, s, start, end == 0xFFFF ? s.text.size() : end);
        return TRUE;
    }
    case EM_REPLACESEL:
        // Skips the limit and the read-only and digit tests that typing passes, but the upper- and
        // lower-case styles still apply. A null pointer deletes the selection.
        replaceSelection(window, s, lParam ? reinterpret_cast<const char*>(lParam) : "", false);
        return 0;
    case EM_LIMITTEXT:
        // Zero brings back the default. Text that is already longer stays; it just leaves no room
        // for typing.
        s.limit = wParam ? wParam : 30000;
        return 0;
    case EM_GETMODIFY:
        return s.modified;
    case EM_SETMODIFY:
        s.modified = wParam != 0;
        return 0;
    case EM_SETREADONLY: {
        const DWORD style = styleOf(window);
        // The style bit is the one record of read-only; typing, deleting and painting all look it
        // up there.
        SetWindowLong(window, GWL_STYLE, LONG(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        redraw(window);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR:
        s.passwordChar = char(wParam);
        redraw(window);
        return 0;
    case EM_GETLINECOUNT:
        return LRESULT(linesOf(window, s).size());
    case EM_LINEINDEX: {
        const auto lines = linesOf(window, s);
        // As a signed 16-bit value 0xFFFF is -1, which asks for the start of the caret's line. A
        // number past the last line gives -1.
        const int index = int(SHORT(wParam));
        if (index < 0) {
            for (const auto& line : lines)
                if (s.caret <= line.end)
                    return LRESULT(line.start);
            return LRESULT(lines.back().start);
        }
        return std::size_t(index) < lines.size() ? LRESULT(lines[std::size_t(index)].start) : -1;
    }
    case EM_LINELENGTH: {
        // wParam is a character offset, not a line number. In "ab\r\ncd" offset 5 gives 2, and
        // offset 3, inside the line break, gives 0.
        for (const auto& line : linesOf(window, s))
            if (wParam >= line.start && wParam <= line.end)
                return LRESULT(line.end - line.start);
        return 0;
    }
    case EM_LINEFROMCHAR: {
        const auto lines = linesOf(window, s);
        // A negative value asks for the caret's line; offsets past the end of the text fall
        // through to the last line.
        const std::size_t at = SHORT(wParam) < 0 ? s.caret : wParam;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (at <= lines[i].end)
                return LRESULT(i);
        return LRESULT(lines.size() - 1);
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace win::user
