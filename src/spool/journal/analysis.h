// Page colour analysis: when the driver asks for it, every recorded page is classed by what it draws, so that the
// despooler can print each page with settings of its own (fewer inks for a page without colour, another mode for a
// page of images). The recorders report colours, solid brush colours, exclusive-or drawing and image areas; the
// page's class, colour flags and colour level go into its page header, and the driver's table of per-class settings
// into the job header.
#pragma once

#include "src/spool/journal/spoolrec.h"
#include "src/spool/protocol.h"

#include <cstdint>

namespace spoolrec {

namespace analysis_flag {
inline constexpr std::uint8_t On = 1 << 0;
inline constexpr std::uint8_t ColourJob = 1 << 1;
inline constexpr std::uint8_t WatchingColour = 1 << 2;  // no colour that is not grey seen on the page yet
inline constexpr std::uint8_t CountingColours = 1 << 3; // still counting the page's distinct brush colours
} // namespace analysis_flag

// Page classes: 0 plain; 1 many colours or exclusive-or drawing; 2 a large share of colour images.
enum PageClass : std::uint16_t { PlainPage = 0, BusyPage = 1, ImagePage = 2 };

inline constexpr int kColourListRoom = 64;
inline constexpr int kDistinctColourLimit = 63;

struct ColourAnalysis {
    std::uint8_t flags = 0;
    std::uint64_t colourArea = 0; // pixels covered by colour images; 64 bits, since a page of 720 dpi overflows 32
    std::uint32_t scanRecords = 0;
    std::uint16_t colourCount = 0;
    std::uint32_t colourList[kColourListRoom] = {}; // the last colour found in front
    std::uint32_t colorBlockOffset = 0;
    spool::JournalColorBlock colorBlock{};
    std::uint16_t pageClass = 0;
    std::uint16_t colorFlags = 0;
    std::uint16_t colorLevel = 0;

    bool on() const { return flags & analysis_flag::On; }
};

// A physical colour is grey when its three colour bytes are equal.
constexpr bool isGrey(std::uint32_t colour)
{
    return (colour & 0xFF) == ((colour >> 8) & 0xFF) && (colour & 0xFF) == ((colour >> 16) & 0xFF);
}

void switchOn(ColourAnalysis& analysis, const AutoColorBlock& block);
void startPage(ColourAnalysis& analysis);
// Classes the page by its image share of the ink box.
void endPage(ColourAnalysis& analysis, const spool::JournalRect& inkBox);

// What the recorders report.
void testColour(ColourAnalysis& analysis, std::uint32_t colour);
// Something that is not grey, such as a pattern whose planes differ.
void seeColour(ColourAnalysis& analysis);
void countSolidColour(ColourAnalysis& analysis, std::uint32_t colour);
void noteExclusiveOr(ColourAnalysis& analysis);
void addColourArea(ColourAnalysis& analysis, std::uint64_t pixels);
void noteScanRecord(ColourAnalysis& analysis);

} // namespace spoolrec
