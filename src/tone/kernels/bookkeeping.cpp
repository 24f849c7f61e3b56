/*
 * Clears stretches of the error rows that no run covered, so that stale error does not reach later
 * pixels, and wraps spreadWide for one row. keepErrorRows compares each run with the line and end
 * the previous call left in the halftoner, so calls must follow the order of the runs.
 */
#include "src/tone/kernels/footprints.h"
#include "src/tone/kernels/run.h"

#include <algorithm>

namespace tone::kernels {

void keepErrorRows(Halftoner& h, unsigned line, unsigned start, unsigned count, int firstRow, int lastRow)
{
    const unsigned maxPixels = h.settings.maxPixels;
    const unsigned prevLine = h.lastLine;
    // A run that reached the full width counts as 0, so no tail is left to clear.
    const unsigned prevEnd = h.lastEnd == maxPixels ? 0 : h.lastEnd;
    h.lastLine = static_cast<WORD>(line);
    h.lastEnd = static_cast<WORD>(start + count);

    const bool sixteenthLast = (line & 0xF) == 0xF;
    const bool sixteenthFirst = (line & 0xF) == 0;
    unsigned from = 0, to = 0;
    if (line > prevLine + 1)
        from = 0, to = maxPixels; // lines were skipped
    else if (line == prevLine + 1 && sixteenthLast && start > 0)
        from = 0, to = start; // before the first run
    else if (line == prevLine && sixteenthLast && start > prevEnd)
        from = prevEnd, to = start; // between runs
    else if (line == prevLine + 1 && sixteenthFirst && prevEnd > 0)
        from = prevEnd, to = maxPixels; // after the last run of the line before
    if (to <= from)
        return;
    for (int k = firstRow; k <= lastRow; ++k)
        std::fill(h.errorRow(k) + from, h.errorRow(k) + to, SHORT{0});
}

int spreadInRow(Shape shape, SHORT* row, int p, int e, int carryValue, bool odd)
{
    spreadWide(shape, row, p, e, carryValue, odd);
    return carryValue;
}

} // namespace tone::kernels
