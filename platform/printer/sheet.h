// A sheet of paper in the simulated printer: the dots of each ink at their exact place.
//
// Positions are in 1/14400 inch from the paper's top left corner. The sheet keeps its dots on a grid whose cell is
// fixed when the sheet is made (the printer's units at that time); a dot that falls between cells is put in the
// nearest one and counted as misplaced. Rows are stored only once they hold ink, so a sheet never takes more than one
// nibble a cell of its paper, and a blank sheet almost nothing.
#pragma once

#include "platform/printer/inkmodel.h"

#include <array>
#include <cstdint>
#include <vector>

namespace printer {

// A position or a distance, in 1/14400 inch.
using Position = std::int64_t;
inline constexpr Position positionsPerInch = 14400;

// The spacing of the sheet's dot grid, in 1/14400 inch.
struct Pitch {
    Position horizontal = positionsPerInch / 360;
    Position vertical = positionsPerInch / 360;
};

// What went wrong on a sheet, for tests to judge the stream that printed it.
struct SheetCounts {
    std::int64_t dotsLaidTwice = 0; // an inked cell of an ink got ink of that ink again
    std::int64_t inkOffPaper = 0;   // dots that fell beyond an edge of the paper
    std::int64_t misplacedDots = 0; // dots that fell between the cells of the sheet's grid
    std::int64_t backwardFeeds = 0; // feeds that moved the paper back
    std::int64_t mixedDotKinds = 0; // one-bit and two-bit dots of one ink met in one cell
};

struct PlacedDot {
    Position x = 0;
    Position y = 0;
    Drop drop = Drop::None;
    friend bool operator==(const PlacedDot&, const PlacedDot&) = default;
};

class Sheet {
public:
    Sheet(Position width, Position length, Pitch pitch);

    Position width() const { return width_; }
    Position length() const { return length_; }
    Pitch pitch() const { return pitch_; }
    DotGrid grid() const;
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // Lays one dot. Zero never erases: a None drop changes nothing.
    void lay(Ink ink, Position x, Position y, Drop drop);
    // Lays one dot in a cell given by its grid row and column, which may lie beyond the paper.
    void layInCell(Ink ink, std::int64_t row, std::int64_t column, Drop drop);

    // The dot of an ink in the cell nearest to a position; None beyond the paper.
    Drop dot(Ink ink, Position x, Position y) const;
    // Every dot of an ink, row by row, left to right.
    std::vector<PlacedDot> dots(Ink ink) const;
    std::int64_t dotCount(Ink ink) const;
    bool blank() const;

    // The cells of one grid row of an ink, a Drop a cell; empty when the row holds no ink.
    std::vector<Drop> row(Ink ink, int row) const;
    // Calls visit(column, drop) for each inked cell of a grid row.
    template <typename Visit>
    void forEachDotInRow(Ink ink, int row, Visit&& visit) const;

    SheetCounts counts;

private:
    Drop cell(Ink ink, int row, int column) const;
    // The bytes of a grid row of an ink; empty when the row holds no ink.
    const std::vector<std::uint8_t>& bytesOf(Ink ink, int row) const;

    Position width_;
    Position length_;
    Pitch pitch_;
    int columns_;
    int rows_;
    // Per ink, per grid row: two cells a byte, the even column in the low nibble. An ink's table of rows is made at
    // its first dot, and each row at its first dot.
    std::array<std::vector<std::vector<std::uint8_t>>, inkCount> cells_;
};

template <typename Visit>
void Sheet::forEachDotInRow(Ink ink, int row, Visit&& visit) const
{
    const auto& bytes = bytesOf(ink, row);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t pair = bytes[i];
        if (pair == 0)
            continue;
        if (pair & 0x0F)
            visit(static_cast<int>(2 * i), static_cast<Drop>(pair & 0x0F));
        if (pair >> 4)
            visit(static_cast<int>(2 * i + 1), static_cast<Drop>(pair >> 4));
    }
}

} // namespace printer
