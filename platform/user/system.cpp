// System colours and metrics, rectangle helpers, formatted text, grey text, and the system's icons and bitmaps.
#include "platform/gdi/device.h"
#include "platform/user/draw3d.h"
#include "platform/user/window.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace win {

namespace {

// Supplies the system-wide parts of USER: colours with their brushes, metrics, rectangle
// arithmetic, formatted and grey text, and icons and bitmaps. Colours, brushes and system images
// sit in function-local statics shared by all callers; a brush or image is made when first asked
// for, and changing a colour drops its brush so that the next request makes a new one. DrawText
// breaks the text into lines, strips prefixes and places tabs, then measures or draws. Icons and
// bitmaps come either from a module's resources or, with instance 0, from pictures drawn here with
// GDI calls.
std::array<COLORREF, COLOR_3DLIGHT + 1>& sysColours()
{
    // The entries stand in the order of the COLOR_ values, 0 to 22, because the index is used
    // directly.
    static std::array<COLORREF, COLOR_3DLIGHT + 1> colours{
        RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223)};
    return colours;
}

std::array<HBRUSH, COLOR_3DLIGHT + 1>& sysBrushes()
{
    // A zero entry means that the brush has not been made yet, or was dropped by SetSysColors.
    static std::array<HBRUSH, COLOR_3DLIGHT + 1> brushes{};
    return brushes;
}

} // namespace

COLORREF GetSysColor(int index)
{
    return index >= 0 && index <= COLOR_3DLIGHT ? sysColours()[std::size_t(index)] : 0;
}

// Takes pairs of index and colour; an index outside the table is skipped and the rest still apply.
void SetSysColors(int count, const int* indexes, const COLORREF* colours)
{
    for (int i = 0; i < count; ++i)
        if (indexes[i] >= 0 && indexes[i] <= COLOR_3DLIGHT) {
            // Keeps the three colour bytes and clears the high byte, so GetSysColor gives back a
            // plain RGB value.
            sysColours()[std::size_t(indexes[i])] = colours[i] & 0xFFFFFF;
            HBRUSH& brush = sysBrushes()[std::size_t(indexes[i])];
            // The cached brush still has the old colour. Zeroing the entry makes GetSysColorBrush
            // build another, so a brush handle fetched before this call must not be kept.
            if (brush) {
                gdi::removeObject(brush);
                brush = 0;
            }
        }
    // Window 0 stands for all windows, since any of them may show a changed colour.
    InvalidateRect(0, nullptr, TRUE);
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index > COLOR_3DLIGHT)
        return 0;
    // A reference into the cache, so the brush made below is remembered for the next caller.
    HBRUSH& brush = sysBrushes()[std::size_t(index)];
    // System brushes belong to the system: they are never freed by programs, so they are made like stock objects.
    if (!brush)
        brush = gdi::addObject(gdi::BrushObject{{BS_SOLID, GetSysColor(index), 0}, std::nullopt});
    return brush;
}

// Only the screen and full-screen sizes follow the display; the others are fixed pixel counts, and
// an unknown index gives 0.
int GetSystemMetrics(int index)
{
    const int width = gdi::screen().width;
    const int height = gdi::screen().height;
    switch (index) {
    case SM_CXSCREEN:
        return width;
    case SM_CYSCREEN:
        return height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CYCAPTION:
        return 18;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 18;
    case SM_CXFULLSCREEN:
        return width;
    case SM_CYFULLSCREEN:
        // The screen less one caption of 18 pixels: 480 rows leave 462. A change to SM_CYCAPTION
        // must be made here too.
        return height - 18;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_SWAPBUTTON:
        return 0;
    case SM_CXMIN:
        return 100;
    case SM_CYMIN:
        return 26;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXMINTRACK:
        return 100;
    case SM_CYMINTRACK:
        return 26;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 72;
    default:
        return 0;
    }
}

void SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (rect)
        *rect = {INT(left), INT(top), INT(right), INT(bottom)};
}

void SetRectEmpty(RECT* rect)
{
    if (rect)
        *rect = {};
}

void CopyRect(RECT* target, const RECT* source)
{
    if (target && source)
        *target = *source;
}

// Moves each side outward by the given amount, so the width grows by twice dx; negative values
// shrink it. {0, 0, 10, 10} with -2, -2 becomes {2, 2, 8, 8}.
void InflateRect(RECT* rect, int dx, int dy)
{
    if (rect)
        *rect = {INT(rect->left - dx), INT(rect->top - dy), INT(rect->right + dx), INT(rect->bottom + dy)};
}

void OffsetRect(RECT* rect, int dx, int dy)
{
    if (rect)
        *rect = {INT(rect->left + dx), INT(rect->top + dy), INT(rect->right + dx), INT(rect->bottom + dy)};
}

// A null pointer counts as empty, and so does a rectangle whose sides are reversed.
BOOL IsRectEmpty(const RECT* rect)
{
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(RECT* target, const RECT* a, const RECT* b)
{
    if (!target || !a || !b)
        return FALSE;
    // Built aside before target is written, so target may be one of the sources. {0, 0, 10, 10}
    // and {5, 5, 20, 20} give {5, 5, 10, 10}; rectangles that merely touch give a zero width and
    // so an all-zero result.
    const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    *target = IsRectEmpty(&r) ? RECT{} : r;
    return !IsRectEmpty(target);
}

BOOL UnionRect(RECT* target, const RECT* a, const RECT* b)
{
    if (!target || !a || !b)
        return FALSE;
    // An empty rectangle adds nothing, whatever its position; otherwise {0, 0, 0, 0} would stretch
    // the result to the origin.
    if (IsRectEmpty(a))
        *target = IsRectEmpty(b) ? RECT{} : *b;
    else if (IsRectEmpty(b))
        *target = *a;
    else
        *target = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                   std::max(a->bottom, b->bottom)};
    return !IsRectEmpty(target);
}

// Takes b away from a where what is left is still one rectangle, and otherwise gives a unchanged.
// The result says whether anything is left.
BOOL SubtractRect(RECT* target, const RECT* a, const RECT* b)
{
    if (!target || !a || !b)
        return FALSE;
    *target = *a;
    RECT overlap;
    if (!IntersectRect(&overlap, a, b))
        return !IsRectEmpty(target);
    // Only a cut across a whole side leaves a rectangle.
    if (overlap.top == a->top && overlap.bottom == a->bottom) {
        // The overlap spans the full height here. For a {0, 0, 10, 10} and b {6, -5, 20, 20} it is
        // {6, 0, 10, 10}, which touches the right side, so {0, 0, 6, 10} is left. A cut through
        // the middle touches neither side and changes nothing.
        if (overlap.left == a->left)
            target->left = overlap.right;
        else if (overlap.right == a->right)
            target->right = overlap.left;
    } else if (overlap.left == a->left && overlap.right == a->right) {
        if (overlap.top == a->top)
            target->top = overlap.bottom;
        else if (overlap.bottom == a->bottom)
            target->bottom = overlap.top;
    }
    // When b covers a, the left side has moved onto the right one; such a result is turned into
    // all zeros.
    if (IsRectEmpty(target))
        *target = {};
    return !IsRectEmpty(target);
}

// A null pointer equals nothing, not even another null.
BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && *a == *b;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    // Right and bottom lie outside, so of two rectangles that share a side just one holds a point
    // on it.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

namespace {

// One line ready for output. The text alone does not show where tabs were; the pieces do, and
// there is always at least the one at index 0.
struct TextLine {
    std::string text;    // without prefix marks and tabs
    int underlined = -1; // index in text of the mnemonic, or -1
    int width = 0;
    // Where each piece of the line starts (index in text) and its x from the line's left; a tab starts a piece.
    std::vector<std::pair<std::size_t, int>> pieces{{0, 0}};

    int xOf(HDC dc, std::size_t index) const
    {
        auto piece = pieces.begin();
        // Finds the last piece that starts at or before the index. With several tabs in a row the
        // pieces share a start, and the last one holds the final x.
        while (piece + 1 != pieces.end() && (piece + 1)->first <= index)
            ++piece;
        SIZE size{};
        // Measures from the start of the piece, not of the line, because a tab's gap is in the
        // piece's x and not in the text.
        GetTextExtentPoint(dc, text.data() + piece->first, int(index - piece->first), &size);
        return piece->second + size.cx;
    }
};

// Expands tabs and takes out '&' prefixes of one line.
TextLine prepareLine(HDC dc, std::string_view raw, UINT format, int tabWidth)
{
    TextLine line;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '&' && !(format & DT_NOPREFIX)) {
            // A doubled mark stands for one real '&': "A && B" becomes "A & B". The second is
            // skipped so that it does not mark the letter after it.
            if (i + 1 < raw.size() && raw[i + 1] == '&') {
                line.text += '&';
                ++i;
            } else if (i + 1 < raw.size()) {
                // The mark itself is not copied, so the next character will land at this index:
                // "&File" gives "File" with 0. A later mark replaces an earlier one, and a mark at
                // the very end just vanishes.
                line.underlined = int(line.text.size());
            }
            continue;
        }
        if (c == '\t' && (format & DT_EXPANDTABS)) {
            // The text after a tab starts exactly at the next tab stop.
            const int reached = line.xOf(dc, line.text.size());
            // Goes to the next stop strictly beyond the text: with stops 64 apart, 50 goes to 64
            // and 64 goes to 128. The test for a positive width keeps the division from zero.
            line.pieces.push_back({line.text.size(), tabWidth > 0 ? (reached / tabWidth + 1) * tabWidth : reached});
            continue;
        }
        line.text += c;
    }
    line.width = line.xOf(dc, line.text.size());
    return line;
}

int widthOf(HDC dc, std::string_view text)
{
    SIZE size;
    GetTextExtentPoint(dc, text.data(), int(text.size()), &size);
    return size.cx;
}

// Breaks text into lines: at line ends, and with DT_WORDBREAK between words where a line would grow too wide.
std::vector<std::string> breakLines(HDC dc, std::string_view text, UINT format, int width)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Runs also when start equals the size, so an empty text gives one empty line and a text
    // ending in a line end gives an empty last line.
    while (start <= text.size()) {
        // With DT_SINGLELINE line ends are not looked for and stay in the text.
        std::size_t end = (format & DT_SINGLELINE) ? text.size() : text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            while (!paragraph.empty()) {
                std::size_t fit = paragraph.size();
                // Starts with the whole rest and steps back a space at a time until it fits. At 8
                // pixels a character and a width of 60, "one two three" needs 104, then "one two"
                // needs 56 and is taken, leaving "three".
                while (fit > 0 && widthOf(dc, paragraph.substr(0, fit)) > width) {
                    const std::size_t space = paragraph.rfind(' ', fit - 1);
                    // A word wider than the line stays whole and sticks out. A space at index 0 is
                    // no place to break, as it would give an empty line; fit thus stays above 0
                    // and each round takes something off the paragraph.
                    if (space == std::string_view::npos || space == 0)
                        break;
                    fit = space;
                }
                lines.emplace_back(paragraph.substr(0, fit));
                paragraph.remove_prefix(fit);
                // The spaces at a break belong to neither line, so the next one starts with its
                // word.
                while (!paragraph.empty() && paragraph.front() == ' ')
                    paragraph.remove_prefix(1);
            }
            // An empty paragraph skips the loop above, so its blank line is added here.
            if (end == start)
                lines.emplace_back();
        } else {
            lines.emplace_back(paragraph);
        }
        if (end >= text.size())
            break;
        // A carriage return with a line feed after it is one line end; either of them alone is one
        // as well.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

} // namespace

// Lays the text out completely before drawing, so measuring with DT_CALCRECT and drawing share the
// same lines. Returns the height of all lines, also when clipping hides some, or 0 when there is
// nothing to work with.
int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format)
{
    if (!text || !rect)
        return 0;
    const std::string_view all(text, length < 0 ? std::strlen(text) : std::size_t(length));
    TEXTMETRIC tm;
    if (!GetTextMetrics(dc, &tm))
        return 0;
    // With DT_TABSTOP the second byte of the format is the tab interval; an interval of 0 falls
    // back to 8 characters.
    const int tabChars = (format & DT_TABSTOP) ? ((format >> 8) & 0xFF) : 8;
    const int tabWidth = tm.tmAveCharWidth * (tabChars ? tabChars : 8);
    // The interval shares its bits with the flags from DT_NOCLIP up: an interval of 4 is 0x0400,
    // which would read as DT_CALCRECT. They are cleared once the interval is read and before any
    // of those flags is tested.
    if (format & DT_TABSTOP)
        format &= 0x00FF;
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const int width = rect->right - rect->left;
    std::vector<TextLine> lines;
    for (const auto& raw : breakLines(dc, all, format, width))
        lines.push_back(prepareLine(dc, raw, format, tabWidth));
    const int height = lineHeight * int(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& line : lines)
            widest = std::max(widest, line.width);
        // Wrapped text keeps the caller's width, unless a word too long to break needs more; other
        // text gets the width of its widest line.
        if (!(format & DT_WORDBREAK) || widest > width)
            rect->right = INT(rect->left + widest);
        rect->bottom = INT(rect->top + height);
        return height;
    }
    int y = rect->top;
    // Vertical placing works for a single line; several lines start at the top. A 16-pixel line
    // centred between 0 and 20 starts at 2.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = (rect->top + rect->bottom - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    // Saves the caller's clipping and text alignment, which are both changed below and brought
    // back by RestoreDC.
    const int saved = SaveDC(dc);
    if (!(format & DT_NOCLIP))
        IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    // The positions below are top left corners, so any other alignment set by the caller would
    // shift the text.
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    for (const auto& line : lines) {
        int x = rect->left;
        if (format & DT_CENTER)
            x = (rect->left + rect->right - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - line.width;
        for (std::size_t i = 0; i < line.pieces.size(); ++i) {
            // A piece ends where the next one starts, the last at the end of the text. Each goes
            // out on its own so that the tab gaps stay open.
            const std::size_t end = i + 1 < line.pieces.size() ? line.pieces[i + 1].first : line.text.size();
            TextOut(dc, x + line.pieces[i].second, y, line.text.data() + line.pieces[i].first,
                    int(end - line.pieces[i].first));
        }
        if (line.underlined >= 0) {
            // Goes through xOf, so the underline is right also for a letter after a tab.
            const int from = x + line.xOf(dc, std::size_t(line.underlined));
            const int to = from + widthOf(dc, std::string_view(line.text).substr(std::size_t(line.underlined), 1));
            user::drawLine(dc, from, y + tm.tmAscent + 1, to, y + tm.tmAscent + 1, GetTextColor(dc));
        }
        y += lineHeight;
    }
    RestoreDC(dc, saved);
    return height;
}

BOOL GrayString(HDC dc, HBRUSH brush, GRAYSTRINGPROC output, LPARAM data, int length, int x, int y, int width,
                int height)
{
    // Without an output procedure data is the address of the text; with one it is the caller's own
    // value and is only passed on.
    const char* text = reinterpret_cast<const char*>(data);
    if (!output && !text)
        return FALSE;
    if (!output && length <= 0)
        length = int(std::strlen(text));
    // If either size is missing both are measured, replacing the one that was given.
    if (width == 0 || height == 0) {
        SIZE size{};
        if (text && !output)
            GetTextExtentPoint(dc, text, length, &size);
        width = size.cx;
        height = size.cy;
    }
    // The text is drawn black on white into a monochrome bitmap, then copied through a grey pattern: where the
    // bitmap is black the brush's grey goes on the target, elsewhere the target stays.
    const HDC memory = CreateCompatibleDC(dc);
    // At least one pixel each way, so that an empty text still gets a bitmap.
    const HBITMAP mask = CreateBitmap(std::max(width, 1), std::max(height, 1), 1, 1, nullptr);
    const HGDIOBJ oldBitmap = SelectObject(memory, mask);
    PatBlt(memory, 0, 0, width, height, WHITENESS);
    // A new memory DC starts with the system font, so the target's font is carried over to make
    // the text come out in it.
    SelectObject(memory, gdi::findDc(dc) ? gdi::findDc(dc)->state.font : GetStockObject(SYSTEM_FONT));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, 0);
    const BOOL drawn = output ? output(memory, data, length) : TextOut(memory, 0, 0, text, length);
    if (drawn) {
        const HBRUSH grey = brush ? brush : GetSysColorBrush(COLOR_GRAYTEXT);
        const HGDIOBJ oldBrush = SelectObject(dc, grey);
        // Copying from monochrome to colour turns black bits into the text colour and white bits
        // into the background colour. White and black here make the text all ones and its
        // surroundings all zeros, as the raster operation needs.
        const COLORREF oldText = SetTextColor(dc, RGB(255, 255, 255));
        const COLORREF oldBack = SetBkColor(dc, 0);
        // The operation is D ^ (S & (P ^ D)): where S is all ones it gives the brush P, and where
        // S is zero the target D stays.
        BitBlt(dc, x, y, width, height, memory, 0, 0, DSPDxax);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
        SelectObject(dc, oldBrush);
    }
    SelectObject(memory, GetStockObject(SYSTEM_FONT));
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(memory, oldBitmap);
    DeleteObject(mask);
    DeleteDC(memory);
    return drawn;
}

namespace {

// The system icons and bitmaps, drawn once with GDI itself.
struct SystemImages {
    std::map<std::uintptr_t, HICON> icons;
    std::map<int, HBITMAP> bitmaps;
};

SystemImages& systemImages()
{
    static SystemImages images;
    return images;
}

// Runs draw twice, first on a 32 by 32 colour image and then on its mask, so draw must give the
// same outline both times. The second argument tells it which one it is on.
template <typename Draw>
HICON drawnIcon(Draw&& draw)
{
    const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const HDC colour = CreateCompatibleDC(screen);
    const HBITMAP colourBits = CreateCompatibleBitmap(screen, 32, 32);
    SelectObject(colour, colourBits);
    PatBlt(colour, 0, 0, 32, 32, BLACKNESS);
    const HDC mask = CreateCompatibleDC(screen);
    const HBITMAP maskBits = CreateBitmap(32, 32, 1, 1, nullptr);
    SelectObject(mask, maskBits);
    // White in the mask is see-through and black is opaque, so the icon starts fully transparent,
    // over a black colour image.
    PatBlt(mask, 0, 0, 32, 32, WHITENESS);
    draw(colour, false);
    draw(mask, true);
    // The surfaces are taken while the bitmaps still exist; the DCs then go first, since a bitmap
    // still selected cannot be deleted.
    gdi::IconObject icon{gdi::find<gdi::BitmapObject>(colourBits)->surface,
                         gdi::find<gdi::BitmapObject>(maskBits)->surface};
    DeleteDC(colour);
    DeleteDC(mask);
    DeleteObject(colourBits);
    DeleteObject(maskBits);
    DeleteDC(screen);
    return gdi::addObject(std::move(icon));
}

// Paints a shape in its colour on the colour image, or black (opaque) on the mask.
void shape(HDC dc, bool mask, COLORREF colour, const std::function<void()>& draw)
{
    const HBRUSH brush = CreateSolidBrush(mask ? 0 : colour);
    const HPEN pen = CreatePen(PS_SOLID, 1, mask ? 0 : RGB(0, 0, 0));
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    draw();
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void glyph(HDC dc, bool mask, const char* text, COLORREF colour)
{
    // Needs nothing on the mask: the letter lies within a shape that has already made those pixels
    // opaque.
    if (mask)
        return;
    // A negative height asks for the size of the characters themselves, here 22 pixels, without
    // the internal leading.
    const HFONT font = CreateFont(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
    const HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    RECT all{0, 2, 32, 32};
    DrawText(dc, text, -1, &all, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
}

HICON systemIcon(std::uintptr_t id)
{
    switch (id) {
    case 32513: // IDI_HAND
        return drawnIcon([](HDC dc, bool mask) {
            shape(dc, mask, RGB(255, 0, 0), [&] { Ellipse(dc, 1, 1, 31, 31); });
            if (!mask)
                for (int d = -1; d <= 1; ++d) {
                    // Three strokes side by side make each arm of the cross three pixels wide.
                    user::drawLine(dc, 10 + d, 10, 22 + d, 22, RGB(255, 255, 255));
                    user::drawLine(dc, 21 + d, 10, 9 + d, 22, RGB(255, 255, 255));
                }
        });
    case 32514: // IDI_QUESTION
        return drawnIcon([](HDC dc, bool mask) {
            shape(dc, mask, RGB(255, 255, 255), [&] { Ellipse(dc, 1, 1, 31, 31); });
            glyph(dc, mask, "?", RGB(0, 0, 255));
        });
    case 32515: // IDI_EXCLAMATION
        return drawnIcon([](HDC dc, bool mask) {
            const POINT triangle[] = {{16, 1}, {31, 29}, {1, 29}};
            shape(dc, mask, RGB(255, 255, 0), [&] { Polygon(dc, triangle, 3); });
            glyph(dc, mask, "!", RGB(0, 0, 0));
        });
    case 32516: // IDI_ASTERISK
        return drawnIcon([](HDC dc, bool mask) {
            shape(dc, mask, RGB(255, 255, 255), [&] { Ellipse(dc, 1, 1, 31, 31); });
            glyph(dc, mask, "i", RGB(0, 0, 255));
        });
    default: // IDI_APPLICATION: a small window
        return drawnIcon([](HDC dc, bool mask) {
            shape(dc, mask, RGB(255, 255, 255), [&] { Rectangle(dc, 2, 4, 30, 28); });
            if (!mask) {
                // Lies just inside the one-pixel outline of the rectangle, whose left and top
                // lines are at 2 and 4.
                RECT bar{3, 5, 29, 10};
                const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 128));
                FillRect(dc, &bar, blue);
                DeleteObject(blue);
            }
        });
    }
}

HBITMAP checkBoxesBitmap()
{
    // Four columns (clear, checked, clear pushed, checked pushed) of three rows (check box, radio button, 3-state).
    const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 4 * user::checkBoxSize, 3 * user::checkBoxSize);
    SelectObject(dc, bitmap);
    RECT all{0, 0, INT(4 * user::checkBoxSize), INT(3 * user::checkBoxSize)};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    for (int column = 0; column < 4; ++column) {
        // Odd columns are checked and the last two are pushed, so column 3 is both.
        const bool checked = column % 2 == 1;
        const bool pushed = column >= 2;
        const int x = column * user::checkBoxSize;
        user::drawCheckBox(dc, x, 0, checked ? user::CheckState::Checked : user::CheckState::Clear, pushed, false);
        user::drawRadioButton(dc, x, user::checkBoxSize, checked, pushed, false);
        user::drawCheckBox(dc, x, 2 * user::checkBoxSize,
                           checked ? user::CheckState::Indeterminate : user::CheckState::Clear, pushed, false);
    }
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteDC(dc);
    DeleteDC(screen);
    return bitmap;
}

} // namespace

namespace {

// Finds, loads and locks a resource, lets make turn its bytes into a handle and releases it again.
// Gives 0 when the resource cannot be had.
template <typename Make>
auto fromResource(HINSTANCE instance, const ResourceKey& name, WORD type, Make&& make) -> decltype(make({}))
{
    const HRSRC found = FindResource(instance, name, type);
    const HGLOBAL loaded = found ? LoadResource(instance, found) : 0;
    const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    if (!bytes)
        return 0;
    // The bytes are good only while the resource is locked, so make must finish with them before
    // it returns.
    const auto result = make(std::span<const BYTE>(bytes, SizeofResource(instance, found)));
    UnlockResource(loaded);
    FreeResource(loaded);
    return result;
}

// An icon as a module holds it once loaded: a 12-byte header (hot spot, width, height, bytes a colour row; planes
// and bits a pixel), the AND mask rows, then the colour rows, top down and padded to 16 bits. Colours of 1 and 4 bits
// are black and white and the 16 VGA colours; 24-bit rows hold red, green and blue.
HICON iconFromLoaded(std::span<const BYTE> bytes)
{
    if (bytes.size() < 12)
        return 0;
    // Words are stored low byte first: 0x20 and 0x00 give 32.
    auto word = [&](std::size_t at) { return WORD(bytes[at] | (bytes[at + 1] << 8)); };
    const int width = word(4);
    const int height = word(6);
    const std::size_t colourStride = word(8);
    const int bits = bytes[11];
    // One bit a pixel, rounded up to whole 16-bit words: a width of 32 takes 4 bytes and 33 takes
    // 6.
    const std::size_t maskStride = ((std::size_t(width) + 15) / 16) * 2;
    // These checks keep the loops below inside the data, so a new pixel format must be added here
    // as well. A 32 by 32 icon of 4 bits needs rows of at least 16 bytes, and with those 12 + (4 +
    // 16) * 32 = 652 bytes.
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || (bits != 1 && bits != 4 && bits != 24) ||
        colourStride < (std::size_t(width) * bits + 7) / 8 ||
        bytes.size() < 12 + (maskStride + colourStride) * std::size_t(height))
        return 0;
    // The 4-bit pixel value is the index, so the order counts; 7 is the light grey and 8 the dark
    // one.
    static constexpr COLORREF vga[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                         RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                                         RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                         RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    gdi::IconObject icon{gdi::Surface::make(width, height, gdi::PixelFormat::Colour),
                         gdi::Surface::make(width, height, gdi::PixelFormat::Mono)};
    const BYTE* mask = bytes.data() + 12;
    const BYTE* colour = mask + maskStride * std::size_t(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is the highest bit of its byte: x = 10 is bit 5 of byte 1.
            const bool through = (mask[std::size_t(y) * maskStride + std::size_t(x / 8)] >> (7 - x % 8)) & 1;
            icon.mask.at(x, y) = through ? gdi::White : gdi::Black;
            const BYTE* row = colour + std::size_t(y) * colourStride;
            COLORREF pixel = 0;
            if (bits == 1)
                pixel = ((row[x / 8] >> (7 - x % 8)) & 1) ? gdi::White : gdi::Black;
            else if (bits == 4)
                pixel = vga[(x % 2 ? row[x / 2] : row[x / 2] >> 4) & 0x0F];
            else
                pixel = RGB(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
            icon.colour.at(x, y) = pixel;
        }
    return gdi::addObject(std::move(icon));
}

} // namespace

// A module's icon is built anew on each call, while a system icon is drawn once and the same
// handle goes to all callers.
HICON LoadIcon(HINSTANCE instance, const ResourceKey& name)
{
    if (instance != 0)
        return fromResource(instance, name, RT_ICON, iconFromLoaded);
    // Relies on the IDI_ values being consecutive; a name that is text is no system icon.
    if (!name.isNumber() || name.number() < IDI_APPLICATION || name.number() > IDI_ASTERISK)
        return 0;
    HICON& icon = systemImages().icons[name.number()];
    // A number asked for the first time has a 0 entry, which is filled here.
    if (!icon)
        icon = systemIcon(name.number());
    return icon;
}

HBITMAP LoadBitmap(HINSTANCE instance, const ResourceKey& name)
{
    if (instance != 0)
        return fromResource(instance, name, RT_BITMAP,
                            [](std::span<const BYTE> dib) { return CreateBitmapFromPackedDib(0, dib); });
    if (!name.isNumber() || name.number() != OBM_CHECKBOXES)
        return 0;
    const int id = name.number();
    // The master stays in the cache and its handle is never handed out, so a program deleting its
    // own bitmap does not touch it.
    HBITMAP& bitmap = systemImages().bitmaps[id];
    if (!bitmap)
        bitmap = checkBoxesBitmap();
    // Each caller gets a bitmap of its own, which it may delete.
    const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    BITMAP info;
    GetObject(bitmap, sizeof info, &info);
    const HBITMAP copy = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    // Puts the master's pixels in the new bitmap, which was made with the same width and height.
    gdi::find<gdi::BitmapObject>(copy)->surface = gdi::find<gdi::BitmapObject>(bitmap)->surface;
    DeleteDC(screen);
    return copy;
}

} // namespace win
