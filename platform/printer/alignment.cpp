/*
 * Holds the head's calibration values and draws the patterns that make them visible. The drawing
 * depends on the true value alone; working and saved are copied to each other by save and load and
 * do not change what is printed. Labels and lines are both built from single black dots, one
 * alignment unit (40 sheet positions) apart.
 */
#include "platform/printer/alignment.h"

#include <algorithm>
#include <string>

namespace printer {

namespace {

// A small font for the labels: five rows of at most five pixels, one row a byte, bit 4 the left column.
struct Glyph {
    int width;
    std::uint8_t rows[5];
};
constexpr Glyph digits[10] = {
    {3, {7, 5, 5, 5, 7}}, {3, {2, 6, 2, 2, 7}}, {3, {7, 1, 7, 4, 7}}, {3, {7, 1, 3, 1, 7}}, {3, {5, 5, 7, 1, 1}},
    {3, {7, 4, 7, 1, 7}}, {3, {7, 4, 7, 5, 7}}, {3, {7, 1, 1, 2, 2}}, {3, {7, 5, 7, 5, 7}}, {3, {7, 5, 7, 1, 7}},
};
constexpr Glyph hash = {5, {0b01010, 0b11111, 0b01010, 0b11111, 0b01010}};

// A label pixel is two units square, filled with dots; glyphs stand one pixel apart.
constexpr Position labelDot = 2 * alignmentUnit;
constexpr Position labelRowHeight = 8 * alignmentUnit;
constexpr Position firstPattern = 80 * alignmentUnit;
constexpr Position patternSpacing = 48 * alignmentUnit;

// Draws a glyph with its top left at (x, y); returns its advance.
Position drawGlyph(Sheet& sheet, const Glyph& glyph, Position x, Position y)
{
    // The highest bit within the glyph's width is its left column: in a digit three wide, row
    // value 6 (110) fills the left two. Each pixel becomes four dots, two by two.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < glyph.width; ++c)
            if (glyph.rows[r] & (1 << (glyph.width - 1 - c)))
                for (const Position dx : {Position{0}, alignmentUnit})
                    for (const Position dy : {Position{0}, alignmentUnit})
                        sheet.lay(Ink::Black, x + c * labelDot + dx, y + r * labelDot + dy, Drop::Normal);
    // The extra column is the gap to the next glyph: a digit advances four label pixels, 320
    // positions.
    return (glyph.width + 1) * labelDot;
}

void drawText(Sheet& sheet, const std::string& text, Position x, Position y)
{
    // Other characters are skipped and take no room.
    for (const char ch : text) {
        if (ch == '#')
            x += drawGlyph(sheet, hash, x, y);
        else if (ch >= '0' && ch <= '9')
            x += drawGlyph(sheet, digits[ch - '0'], x, y);
    }
}

void drawVerticalLine(Sheet& sheet, Position x, Position top, Position bottom)
{
    // The bottom is exclusive, so a line that starts where another ends does not lay that row
    // twice.
    for (Position y = top; y < bottom; y += alignmentUnit)
        sheet.lay(Ink::Black, x, y, Drop::Normal);
}

int middlePattern(int patternCount)
{
    // 15 patterns give 8; an even count gives the lower of its two middles, 4 giving 2.
    return (patternCount + 1) / 2;
}

} // namespace

HeadAlignment::HeadAlignment()
{
    // As the model's data file gives them: three items of fifteen patterns, 540/360 inch each.
    setItems(std::vector<AlignmentItem>(3, AlignmentItem{15, 540}));
}

void HeadAlignment::setItems(const std::vector<AlignmentItem>& items)
{
    items_ = items;
    for (auto& item : items_) {
        item.height = std::clamp(item.height, 0, tallestAlignmentItem);
        item.trueValue = item.working = item.saved = middlePattern(item.patternCount);
    }
}

AlignmentItem* HeadAlignment::item(int index)
{
    // The decoder passes an index straight from the print data, so one outside the table must give
    // null.
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return nullptr;
    return &items_[index];
}

void HeadAlignment::setTrueValue(int index, int pattern)
{
    if (auto* it = item(index))
        it->trueValue = pattern;
}

Position HeadAlignment::drawPatterns(int index, Sheet& sheet, Position x, Position y) const
{
    // at() throws for an index outside the table; the decoder checks with item() first.
    const AlignmentItem& it = items_.at(index);
    const Position height = it.height * alignmentUnit;
    drawText(sheet, "#" + std::to_string(index + 1), x, y);

    Position lineTop = y + labelRowHeight * 2;
    const Position lineBottom = y + height - 4 * alignmentUnit;
    // The lines keep 16 units clear above for the label and 4 below. An item under 24 units high
    // has no room for that, so its lines start at the top.
    if (lineBottom - lineTop < 4 * alignmentUnit)
        lineTop = y;
    // Rounded down to a whole unit so that both halves lay their dots in step: at height 540 the
    // lines run from unit 16 to 536 and part at 276.
    const Position middle = lineTop + (lineBottom - lineTop) / 2 / alignmentUnit * alignmentUnit;

    for (int pattern = 1; pattern <= it.patternCount; ++pattern) {
        const Position column = x + firstPattern + (pattern - 1) * patternSpacing;
        drawText(sheet, std::to_string(pattern), column - labelDot, y);
        drawVerticalLine(sheet, column, lineTop, middle);
        // With a true value of 8, the lower half of pattern 6 stands two units to the left, and
        // that of pattern 8 continues its upper half.
        drawVerticalLine(sheet, column + (pattern - it.trueValue) * alignmentUnit, middle, lineBottom);
    }
    return height;
}

void HeadAlignment::save()
{
    for (auto& item : items_)
        item.saved = item.working;
}

void HeadAlignment::load()
{
    for (auto& item : items_)
        item.working = item.saved;
}

} // namespace printer
