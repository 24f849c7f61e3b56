#include "src/spool/journal/analysis.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace spoolrec {

void switchOn(ColourAnalysis& analysis, const AutoColorBlock& block)
{
    analysis.flags = analysis_flag::On | analysis_flag::CountingColours;
    if (block.flags & auto_color::ColourJob)
        analysis.flags |= analysis_flag::ColourJob;
    if (block.flags & auto_color::PerPage)
        analysis.flags |= analysis_flag::WatchingColour;
    analysis.colorBlock.autoColor = (block.flags & auto_color::PerPage) ? 1 : 0;
    analysis.colorBlock.fixedState = 0;
    static_assert(sizeof analysis.colorBlock.overrides == sizeof block.overrides);
    std::memcpy(analysis.colorBlock.overrides, block.overrides, sizeof block.overrides);
}

void startPage(ColourAnalysis& analysis)
{
    analysis.colourArea = 0;
    analysis.scanRecords = 0;
    analysis.colourCount = 0;
    if (!analysis.on())
        return;
    analysis.pageClass = PlainPage;
    analysis.colorFlags = 0;
    analysis.colorLevel = 1;
    // Only a colour job watches for colour.
    analysis.flags &= std::uint8_t(~analysis_flag::WatchingColour);
    if (analysis.flags & analysis_flag::ColourJob)
        analysis.flags |= analysis_flag::WatchingColour;
    analysis.flags |= analysis_flag::CountingColours;
}

void endPage(ColourAnalysis& analysis, const spool::JournalRect& inkBox)
{
    if (!analysis.on())
        return;
    if (analysis.pageClass == BusyPage)
        analysis.colorLevel = 3;
    const std::int64_t inkArea = std::int64_t(inkBox.right - inkBox.left) * (inkBox.bottom - inkBox.top);
    if (analysis.colourArea == 0 || inkArea <= 0)
        return;
    const std::uint64_t percent = analysis.colourArea * 100 / std::uint64_t(inkArea);
    const bool plainWithColour = analysis.pageClass == PlainPage && percent > 10;
    const bool busyWithColour = analysis.pageClass == BusyPage && percent > 20 && analysis.scanRecords < 10 * percent;
    if (plainWithColour || busyWithColour)
        analysis.pageClass = ImagePage;
}

void testColour(ColourAnalysis& analysis, std::uint32_t colour)
{
    if (!isGrey(colour))
        seeColour(analysis);
}

void seeColour(ColourAnalysis& analysis)
{
    if (!(analysis.flags & analysis_flag::WatchingColour))
        return;
    analysis.flags &= std::uint8_t(~analysis_flag::WatchingColour);
    analysis.colorFlags = spool::page_colour::ColourSeen;
}

void countSolidColour(ColourAnalysis& analysis, std::uint32_t colour)
{
    if (!(analysis.flags & analysis_flag::CountingColours))
        return;
    auto* const list = analysis.colourList;
    auto* const end = list + analysis.colourCount;
    auto* found = std::find(list, end, colour);
    if (found == end) {
        if (analysis.colourCount == kDistinctColourLimit) {
            analysis.pageClass = BusyPage;
            analysis.flags &= std::uint8_t(~analysis_flag::CountingColours);
            return;
        }
        *end = colour;
        ++analysis.colourCount;
    }
    // The colour last found is looked for first next time.
    std::swap(*found, list[0]);
}

void noteExclusiveOr(ColourAnalysis& analysis)
{
    if (!(analysis.flags & analysis_flag::CountingColours))
        return;
    analysis.flags &= std::uint8_t(~analysis_flag::CountingColours);
    analysis.pageClass = BusyPage;
}

void addColourArea(ColourAnalysis& analysis, std::uint64_t pixels)
{
    analysis.colourArea += pixels;
}

void noteScanRecord(ColourAnalysis& analysis)
{
    ++analysis.scanRecords;
}

} // namespace spoolrec
