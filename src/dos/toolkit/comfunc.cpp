/*
 * Delivers events straight to a widget's handlers, does the rectangle arithmetic and composes the
 * drawing steps that widgets share. The senders pack the data into a BwTEvent and return the
 * handler's answer. Rectangles may arrive with their corners in either order, so code that needs a
 * true left, right, top and bottom calls BwModRect first. The position and overlap tests answer 0
 * for yes and -1 for no. Drawing functions set colours and styles before each primitive, as these
 * are shared drawing state.
 */
#include "src/dos/toolkit/comfunc.h"

#include "platform/dos/pc.h"
#include "src/dos/toolkit/group.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace bw {

namespace {

std::uint32_t readLong(const std::vector<unsigned char>& data, std::size_t at)
{
    // Lowest byte first: 36 00 00 00 in hex gives 54. The caller must make sure that four bytes
    // are there.
    return std::uint32_t(data[at]) | std::uint32_t(data[at + 1]) << 8 | std::uint32_t(data[at + 2]) << 16 |
           std::uint32_t(data[at + 3]) << 24;
}

std::optional<std::vector<unsigned char>> readWholeFile(const char* name)
{
    // Only a failed open gives nullopt; an empty file gives an empty vector.
    auto file = dos::Pc::current().disk().open(name, dos::OpenMode::Read, dos::Translation::Binary);
    if (!file)
        return std::nullopt;
    std::vector<unsigned char> data;
    unsigned char piece[32767];
    for (std::size_t n; (n = file->read(piece)) > 0;)
        data.insert(data.end(), piece, piece + n);
    return data;
}

// A bitmap file drawn only when its header, colour table and rows lie inside the data, uncompressed, 1 or 4 bits.
bool wellFormedBitmap(const std::vector<unsigned char>& bmp)
{
    // The size test comes first, because the fields read below reach up to byte 33.
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M')
        return false;
    const std::uint32_t offset = readLong(bmp, 10);
    const std::int32_t width = std::int32_t(readLong(bmp, 18)), height = std::int32_t(readLong(bmp, 22));
    const unsigned bits = bmp[28] | unsigned(bmp[29]) << 8;
    const std::uint32_t compression = readLong(bmp, 30);
    // A negative height, which marks a bitmap stored from the top down, is refused as well.
    if ((bits != 1 && bits != 4) || compression != 0 || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    const std::uint64_t colours = bits == 1 ? 2 : 16;
    // Rows are padded to four bytes: a width of 33 at 1 bit takes 8 bytes, and so does a width of
    // 9 at 4 bits.
    const std::uint64_t rowBytes =
        bits == 1 ? (std::uint64_t(width) + 31) / 32 * 4 : (std::uint64_t(width) + 7) / 8 * 4;
    // The 64-bit sum cannot wrap round, so a huge offset fails the test. With 16 colours the rows
    // may start at byte 118 at the earliest.
    return offset >= 54 + colours * 4 && std::uint64_t(offset) + rowBytes * std::uint64_t(height) <= bmp.size();
}

} // namespace

short BwSendWinEvent(Core* widget, short type, std::intptr_t data)
{
    BwTEvent ev{};
    ev.handle = widget->handle;
    ev.type = type;
    // The type decides what data is: the address of a rect, the address of a pos, or a plain long.
    // For other types it is ignored.
    switch (type) {
    case BwEvExpose:
    case BwEvMoved: {
        const rect* r = reinterpret_cast<const rect*>(data);
        ev.x = r->x1;
        ev.y = r->y1;
        ev.x2 = r->x2;
        ev.y2 = r->y2;
        break;
    }
    case BwEvSelect:
    case BwEvRightButton: {
        const pos* p = reinterpret_cast<const pos*>(data);
        ev.x = p->x;
        ev.y = p->y;
        break;
    }
    case BwEvScroll:
    case BwEvValueChanged:
        ev.setLong(BwLong(data));
        break;
    default:
        break;
    }
    return widget->winHandle(ev);
}

short BwSendMouseEvent(Core* widget, short type, std::intptr_t position)
{
    BwTEvent ev{};
    ev.handle = widget->handle;
    ev.type = type;
    const pos* p = reinterpret_cast<const pos*>(position);
    ev.x = p->x;
    ev.y = p->y;
    return widget->mouseHandle(ev);
}

short BwSendKeyEvent(Core* widget, short type, short key)
{
    BwTEvent ev{};
    ev.handle = widget->handle;
    ev.type = type;
    ev.x = key;
    return widget->keyHandle(ev);
}

BwLong BwRange(BwLong value, BwLong low, BwLong high, short step)
{
    // Rounding to the step comes before the limits, so a limit itself need not be a multiple: 17
    // with step 5 and high 12 goes to 15, then 12. If low exceeds high, low wins.
    if (step > 1)
        value = value / step * step;
    return std::max(low, std::min(high, value));
}

short BwInRect(rect r, pos p)
{
    BwModRect(&r);
    return p.x >= r.x1 && p.x <= r.x2 && p.y >= r.y1 && p.y <= r.y2 ? 0 : -1;
}

void BwSetRect(rect* r, short x1, short y1, short x2, short y2)
{
    *r = {x1, y1, x2, y2};
}

void BwIncRect(rect* r, char n)
{
    // Outwards honours the corner order.
    if (r->x1 <= r->x2) {
        r->x1 = short(r->x1 - n);
        r->x2 = short(r->x2 + n);
    } else {
        // With reversed corners 10 and 4, growing by 2 gives 12 and 2.
        r->x1 = short(r->x1 + n);
        r->x2 = short(r->x2 - n);
    }
    if (r->y1 <= r->y2) {
        r->y1 = short(r->y1 - n);
        r->y2 = short(r->y2 + n);
    } else {
        r->y1 = short(r->y1 + n);
        r->y2 = short(r->y2 - n);
    }
}

void BwMoveRect(rect* r, short dx, short dy)
{
    r->x1 = short(r->x1 + dx);
    r->x2 = short(r->x2 + dx);
    r->y1 = short(r->y1 + dy);
    r->y2 = short(r->y2 + dy);
}

short BwOverlap(rect a, rect b)
{
    BwModRect(&b);
    return overlaps(a, b) ? 0 : -1;
}

void BwModRect(rect* r)
{
    normalise(*r);
}

void BwMinRect(rect* r, rect clip)
{
    BwModRect(&clip);
    *r = clampInto(*r, clip);
}

short BwInArea(Core* widget, pos p)
{
    // The position is relative to the widget's own corner; a width of 100 accepts 0 to 99.
    return p.x >= 0 && p.x < widget->areaWidth() && p.y >= 0 && p.y < widget->areaHigh() ? 0 : -1;
}

void BwShadow(Core* widget, rect r, short width, short, BwTColor, BwTBoolean raised)
{
    BwSetLineStyle(0, 1);
    const short topLeft = raised == 1 ? BwHighColor : BwShadowColor;
    const short bottomRight = raised == 1 ? BwShadowColor : BwHighColor;
    for (short i = 0; i < width; ++i) {
        // Each ring lies one pixel further out, so the bevel surrounds the given rectangle: 10 to
        // 20 with width 2 draws at 9 to 21, then 8 to 22.
        BwIncRect(&r, 1);
        rect n = r;
        // A copy is put in order so that the first colour lands on the real left and top edges,
        // while r keeps its corner order.
        BwModRect(&n);
        BwSetColor(topLeft, 0);
        BwLine(widget, {n.x1, n.y2, n.x1, n.y1});
        BwLine(widget, {n.x1, n.y1, n.x2, n.y1});
        BwSetColor(bottomRight, 0);
        BwLine(widget, {n.x2, n.y1, n.x2, n.y2});
        BwLine(widget, {n.x2, n.y2, n.x1, n.y2});
    }
}

void BwDrawBorder(Core* widget, rect r, short lineStyle, short thickness, short colour, short corners)
{
    // Grows the rectangle first so that the border lies around it: by 1 for a thin line, by 2 for
    // other thicknesses.
    BwIncRect(&r, char(thickness == 1 ? 1 : 2));
    BwSetColor(colour, 0);
    BwSetLineStyle(lineStyle, char(thickness));
    if (corners == 0)
        BwEllipse(widget, r, 0, 360);
    else
        BwPoly(widget, corners, r, 0);
    BwSetLineStyle(0, 1);
}

void BwDrawBackGround(Core* widget, rect r, short pattern, short colour, short corners)
{
    if (colour == 15 && pattern != 4)
        pattern = 0;
    // Colour 0 together with a pattern stands for the widget's own background; without a pattern
    // it stays 0.
    if (pattern != 0 && colour == 0)
        colour = widget->backColor;
    BwSetFillStyle(pattern, colour);
    BwSetColor(colour, 0);
    BwSetLineStyle(0, 1);
    if (corners == 0)
        BwFillEllipse(widget, r);
    else
        BwPoly(widget, corners, r, 1);
}

void BwDrawLabel(Core* widget, rect r, char font, short textColour, short backColour, const char* text, char align)
{
    if (!text)
        return;
    BwModRect(&r);
    const short width = BwStringWidth(nullptr, font, text), height = BwCharHigh(nullptr, font);
    short x = r.x1, y = r.y1;
    if (align == 1) {
        // Edges are inclusive, hence the + 1: in 0 to 99 a text 40 wide starts at 30.
        x = short(r.x1 + (r.x2 - r.x1 - width + 1) / 2);
        y = short(r.y1 + (r.y2 - r.y1 - height + 1) / 2);
    } else if (align == 2)
        x = short(r.x2 - width + 1);
    // A text larger than the box starts at its left or top edge instead of outside. The clamp
    // needs ordered corners, which BwModRect has provided.
    x = std::clamp(x, r.x1, r.x2);
    y = std::clamp(y, r.y1, r.y2);
    BwSetColor(textColour, backColour);
    BwString(widget, {x, y, r.x2, r.y2}, text, font);
}

void BwDrawCmLabel(Core* widget, rect r, const BwTCmChar* cells, char align)
{
    if (!cells)
        return;
    BwModRect(&r);
    const short width = BwCmstringWidth(cells, nullptr, -1);
    short x = r.x1;
    if (align == 1)
        x = short(r.x1 + (r.x2 - r.x1 - width + 1) / 2);
    else if (align == 2)
        x = short(r.x2 - width + 1);
    x = std::clamp(x, r.x1, r.x2);
    BwCmstring(widget, {x, r.y1, r.x2, r.y2}, cells);
}

void BwDrawCmString(Core* widget, rect r, const BwTCmChar* cells, char align, rect* out)
{
    if (!cells)
        return;
    BwModRect(&r);
    const short bandWidth = short(r.x2 - r.x1 + 1);
    // Starts one above the band, so that out reports an empty height when no line fits.
    short top = r.y1, lastBottom = short(r.y1 - 1);
    std::vector<BwTCmChar> line;
    const BwTCmChar* c = cells;
    while (c->character != 0) {
        line.clear();
        // The first cell sets the initial height, so a line holding only a return still takes up
        // space.
        short width = 0, height = BwCharHigh(nullptr, char(c->fontByte & 0x1F));
        bool endedByReturn = false;
        while (c->character != 0) {
            if (c->character == 13) {
                ++c;
                endedByReturn = true;
                break;
            }
            const short w = BwCharWidth(nullptr, char(c->fontByte & 0x1F));
            // The first cell is accepted even when it is wider than the band; otherwise the outer
            // loop would never advance. Lines break between cells, not words.
            if (!line.empty() && (width + w > bandWidth || line.size() >= 254))
                break;
            width = short(width + w);
            height = std::max(height, BwCharHigh(nullptr, char(c->fontByte & 0x1F)));
            line.push_back(*c++);
        }
        if (top + height - 1 > r.y2)
            break;
        line.push_back(BwTCmChar{});
        BwDrawCmLabel(widget, {r.x1, top, r.x2, short(top + height - 1)}, line.data(), align);
        lastBottom = short(top + height - 1);
        top = short(top + height);
        if (endedByReturn && c->character == 0) {
            // A final line end adds one empty line when it fits.
            const short h = BwCharHigh(nullptr, 0);
            if (top + h - 1 <= r.y2)
                lastBottom = short(top + h - 1);
        }
    }
    if (out) {
        *out = r;
        out->y2 = lastBottom;
    }
}

void BwDrawBmp(Core* widget, rect r, const char* fileName, unsigned char imageNumber)
{
    if (!fileName)
        return;
    const auto file = readWholeFile(fileName);
    if (!file)
        return;
    std::vector<unsigned char> image;
    if (imageNumber == 0)
        image = *file;
    else {
        const auto& data = *file;
        if (data.size() < 4 || std::toupper(data[0]) != 'Q' || std::toupper(data[1]) != 'Z' ||
            std::toupper(data[2]) != 'W' || imageNumber > data[3])
            return;
        const std::size_t count = data[3];
        // The directory must fit before offsetOf is used, since readLong does not check its range.
        if (4 + count * 12 > data.size())
            return;
        // Entries of 12 bytes follow a 4-byte header, with the offset in the last four: image 2
        // has its offset at byte 24.
        const auto offsetOf = [&](std::size_t n) { return std::size_t(readLong(data, 4 + (n - 1) * 12 + 8)); };
        const std::size_t begin = offsetOf(imageNumber);
        // An image ends where the next one begins, and the last one at the end of the file.
        const std::size_t end = imageNumber < count ? offsetOf(imageNumber + 1u) : data.size();
        if (begin < 4 + count * 12 || begin >= end || end > data.size())
            return;
        image.assign(data.begin() + long(begin), data.begin() + long(end));
    }
    if (!wellFormedBitmap(image))
        return;
    BwDrawImage(widget, r, image.data(), image.size());
}

} // namespace bw
