// The printer's head-alignment memory and its test patterns.
//
// The head alignment utility prints, for each calibration item, a row of numbered patterns; in each pattern a line
// printed by one head position sits over a line printed by the other, shifted by the pattern number minus the item's
// true value, so that exactly one pattern lines up. The user picks it, and the utility stores that pattern number as
// the item's working value, then saves it. The printer keeps its item table (the same as the utility's data file),
// each item's true value, and the working and saved values; they outlive every job and every reset.
#pragma once

#include "platform/printer/sheet.h"

#include <vector>

namespace printer {

// Heights and offsets of the patterns are in this unit.
inline constexpr Position alignmentUnit = positionsPerInch / 360;
inline constexpr int tallestAlignmentItem = 540;

struct AlignmentItem {
    int patternCount = 0;
    int height = 0;    // in 1/360 inch, at most tallestAlignmentItem
    int trueValue = 0; // the pattern (from 1) whose lines meet
    int working = 0;   // the value in use, a pattern number from 1
    int saved = 0;     // the value the printer keeps
};

class HeadAlignment {
public:
    // A printer with the calibration items of its model's data file.
    HeadAlignment();

    // Replaces the item table; every value starts at the middle pattern.
    void setItems(const std::vector<AlignmentItem>& items);
    const std::vector<AlignmentItem>& items() const { return items_; }
    AlignmentItem* item(int index);
    void setTrueValue(int index, int pattern);

    // The patterns of one item, drawn with their top at y and the left edge at x (1/14400 inch on the sheet).
    // Returns the height they take.
    Position drawPatterns(int index, Sheet& sheet, Position x, Position y) const;

    void save();
    void load();

private:
    std::vector<AlignmentItem> items_;
};

} // namespace printer
