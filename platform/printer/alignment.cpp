#include "platform/printer/alignment.h"

#include <algorithm>
#include <string>

namespace printer {

namespace {

// A 3 x 5 font for the labels: one row a byte, bit 2 the left column.
constexpr std::uint8_t digitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr std::uint8_t hashRows[5] = {5, 7, 5, 7, 5};

// A label pixel is two units square, filled with dots: a glyph is 6 units wide and 10 tall, 2 units apart.
constexpr Position labelDot = 2 * alignmentUnit;
constexpr Position glyphAdvance = 4 * labelDot;
constexpr Position labelRowHeight = 8 * alignmentUnit;
constexpr Position firstPattern = 80 * alignmentUnit;
constexpr Position patternSpacing = 48 * alignmentUnit;

void drawGlyph(Sheet& sheet, const std::uint8_t (&rows)[5], Position x, Position y)
{
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            if (rows[r] & (4 >> c))
                for (const Position dx : {Position{0}, alignmentUnit})
                    for (const Position dy : {Position{0}, alignmentUnit})
                        sheet.lay(Ink::Black, x + c * labelDot + dx, y + r * labelDot + dy, Drop::Normal);
}

void drawText(Sheet& sheet, const std::string& text, Position x, Position y)
{
    for (const char ch : text) {
        if (ch == '#')
            drawGlyph(sheet, hashRows, x, y);
        else if (ch >= '0' && ch <= '9')
            drawGlyph(sheet, digitRows[ch - '0'], x, y);
        x += glyphAdvance;
    }
}

void drawVerticalLine(Sheet& sheet, Position x, Position top, Position bottom)
{
    for (Position y = top; y < bottom; y += alignmentUnit)
        sheet.lay(Ink::Black, x, y, Drop::Normal);
}

int middlePattern(int patternCount)
{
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
    const AlignmentItem& it = items_.at(index);
    const Position height = it.height * alignmentUnit;
    drawText(sheet, "#" + std::to_string(index + 1), x, y);

    Position lineTop = y + labelRowHeight * 2;
    const Position lineBottom = y + height - 4 * alignmentUnit;
    if (lineBottom - lineTop < 4 * alignmentUnit)
        lineTop = y;
    const Position middle = lineTop + (lineBottom - lineTop) / 2 / alignmentUnit * alignmentUnit;

    for (int pattern = 1; pattern <= it.patternCount; ++pattern) {
        const Position column = x + firstPattern + (pattern - 1) * patternSpacing;
        drawText(sheet, std::to_string(pattern), column - labelDot, y);
        drawVerticalLine(sheet, column, lineTop, middle);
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
