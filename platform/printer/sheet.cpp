/*
 * Maps dot positions onto a fixed grid and keeps, for each ink and cell, the larger of the drops
 * laid there. A position enters through lay, which snaps it to a cell and hands it to layInCell,
 * the one place that writes cells_; a caller that already knows the cell can start there. The
 * readers unpack the same nibbles through bytesOf, except blank, which scans the raw bytes. Bad
 * input is never reported to the caller: it only raises a number in counts.
 */
#include "platform/printer/sheet.h"

#include <algorithm>

namespace printer {

namespace {

// Rounds up, so that a strip narrower than a cell at the far edge still gets one: an extent of 100
// at pitch 40 gives 139 / 40 = 3 cells.
int cellsAcross(Position extent, Position pitch)
{
    return static_cast<int>((extent + pitch - 1) / pitch);
}

// The nearest grid line to a position, and whether the position lies on it.
struct Snapped {
    std::int64_t index;
    bool exact;
};

Snapped snap(Position position, Position pitch)
{
    // Adding half a pitch turns the division into rounding, with ties going up: at pitch 40, 59
    // gives 79 / 40 = 1 and 60 gives 80 / 40 = 2.
    const Position shifted = position + pitch / 2;
    std::int64_t index = shifted / pitch;
    // Division truncates toward zero, so a negative remainder needs one step down: -30 shifts to
    // -10, which divides to 0 and becomes -1.
    if (shifted % pitch < 0)
        --index;
    return {index, index * pitch == position};
}

bool oneBit(Drop drop)
{
    return drop == Drop::Normal;
}

} // namespace

Sheet::Sheet(Position width, Position length, Pitch pitch)
    : width_(width), length_(length), pitch_(pitch), columns_(cellsAcross(width, pitch.horizontal)),
      rows_(cellsAcross(length, pitch.vertical))
{
}

// The row must lie within the grid, as it is not checked here. The static empty vector lets a
// reference be returned even before the ink has a table.
const std::vector<std::uint8_t>& Sheet::bytesOf(Ink ink, int row) const
{
    static const std::vector<std::uint8_t> none;
    const auto& rows = cells_[static_cast<int>(ink)];
    return rows.empty() ? none : rows[row];
}

DotGrid Sheet::grid() const
{
    return {static_cast<int>(positionsPerInch / pitch_.horizontal),
            static_cast<int>(positionsPerInch / pitch_.vertical)};
}

void Sheet::lay(Ink ink, Position x, Position y, Drop drop)
{
    if (drop == Drop::None)
        return;
    if (x < 0 || y < 0 || x >= width_ || y >= length_) {
        ++counts.inkOffPaper;
        return;
    }
    const auto column = snap(x, pitch_.horizontal);
    const auto row = snap(y, pitch_.vertical);
    if (!column.exact || !row.exact)
        ++counts.misplacedDots;
    // A dot just short of the far edge can round onto the cell beyond it.
    layInCell(ink, std::min<std::int64_t>(row.index, rows_ - 1), std::min<std::int64_t>(column.index, columns_ - 1),
              drop);
}

void Sheet::layInCell(Ink ink, std::int64_t row, std::int64_t column, Drop drop)
{
    if (drop == Drop::None)
        return;
    if (row < 0 || column < 0 || row >= rows_ || column >= columns_) {
        ++counts.inkOffPaper;
        return;
    }
    const int c = static_cast<int>(column);
    auto& rows = cells_[static_cast<int>(ink)];
    if (rows.empty())
        rows.resize(rows_);
    auto& bytes = rows[row];
    // Rounded up for an odd number of columns: 5 columns take 3 bytes, and the last high nibble
    // stays unused.
    if (bytes.empty())
        bytes.resize((columns_ + 1) / 2);
    std::uint8_t& pair = bytes[c / 2];
    const int shift = (c & 1) ? 4 : 0;
    const auto old = static_cast<Drop>((pair >> shift) & 0x0F);
    if (old != Drop::None) {
        ++counts.dotsLaidTwice;
        if (oneBit(old) != oneBit(drop))
            ++counts.mixedDotKinds;
        const GridClass size = gridClass(grid());
        // The larger drop wins whatever the order of laying, and at equal size the old one stays.
        // The counts above are raised either way.
        if (dropDiameterMicrons(old, size) >= dropDiameterMicrons(drop, size))
            return;
    }
    pair = static_cast<std::uint8_t>((pair & ~(0x0F << shift)) | (static_cast<int>(drop) << shift));
}

Drop Sheet::cell(Ink ink, int row, int column) const
{
    const auto& bytes = bytesOf(ink, row);
    if (bytes.empty())
        return Drop::None;
    return static_cast<Drop>((bytes[column / 2] >> ((column & 1) ? 4 : 0)) & 0x0F);
}

Drop Sheet::dot(Ink ink, Position x, Position y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= length_)
        return Drop::None;
    const auto column = std::min<std::int64_t>(snap(x, pitch_.horizontal).index, columns_ - 1);
    const auto row = std::min<std::int64_t>(snap(y, pitch_.vertical).index, rows_ - 1);
    return cell(ink, static_cast<int>(row), static_cast<int>(column));
}

// The positions are those of the cells, so a misplaced dot comes back at its grid line and not
// where it was laid.
std::vector<PlacedDot> Sheet::dots(Ink ink) const
{
    std::vector<PlacedDot> found;
    for (int r = 0; r < rows_; ++r)
        forEachDotInRow(ink, r, [&](int column, Drop drop) {
            found.push_back({column * pitch_.horizontal, r * pitch_.vertical, drop});
        });
    return found;
}

std::int64_t Sheet::dotCount(Ink ink) const
{
    std::int64_t count = 0;
    for (int r = 0; r < rows_; ++r)
        forEachDotInRow(ink, r, [&](int, Drop) { ++count; });
    return count;
}

bool Sheet::blank() const
{
    for (const auto& rows : cells_)
        for (const auto& bytes : rows)
            if (std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; }))
                return false;
    return true;
}

std::vector<Drop> Sheet::row(Ink ink, int row) const
{
    std::vector<Drop> drops;
    if (bytesOf(ink, row).empty())
        return drops;
    drops.resize(columns_);
    for (int c = 0; c < columns_; ++c)
        drops[c] = cell(ink, row, c);
    return drops;
}

} // namespace printer
