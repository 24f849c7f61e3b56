// The weave tables of the Corvex head.
#include "companions/inkmodes/inkmodes.h"

#include <algorithm>
#include <array>
#include <vector>

namespace inkmodes {
namespace {

using Words = std::vector<std::int16_t>;

constexpr std::int16_t nozzles = 47;
constexpr std::int16_t nozzleResolution = 120; // lines per inch between neighbouring nozzles

// Table 1001: the PackBits run parameter (-3, stored as its byte 253), the offset in 1/360 inch that the page
// set-up takes off the top margin and the weave's feeds add back (so that the top passes never move the paper
// back), the two bottom offsets, and how dot-size codes are decoded.
Words runAndOffsets()
{
    return {5, 253, 42, 0, 0, 1};
}

// Table 1014: the printer's command capabilities, switches 0 to 9. On: a CR after each plane (the page's
// horizontal position 0 is never sent), the raster header with two-bit dots, 32-bit positions and feeds, positions
// in dots, the printer-weave command. Off: the long colour command, the offset in the data, the end-of-pass command
// and the dot-size command, so that the page's own dot-size code stands.
Words commandSwitches()
{
    return {10, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0};
}

// Table 1: the head layouts. Each row: lead, main, tail and spare nozzles; top feed, top masks; start feeds, start
// masks; body feed, body masks; body transition; passes per line (-1: from the nozzle counts). A feed of -1 is one
// line, -4 the lead nozzles.
enum ModeRow : std::int16_t { SinglePass = 0, OnePassPerLine = 1, TwoPassesPerLine = 2 };

Words headLayouts()
{
    constexpr std::int16_t rowWords = 12;
    const std::array<std::array<std::int16_t, rowWords>, 3> rows = {{
        {1, 0, 0, 0, -1, -1, -1, -1, -4, -1, 100, -1},
        {nozzles, 0, 0, 0, -1, -1, -1, -1, -4, -1, 100, -1},
        {23, 23, 0, 0, -1, -1, -1, -1, -4, -1, 100, -1},
    }};
    Words table{rowWords};
    for (const auto& row : rows)
        table.insert(table.end(), row.begin(), row.end());
    return table;
}

// Tables 1101 to 1103: which layout serves a print mode, resolution and weave mode. Every mode code takes every
// resolution, woven or not, since a device mode may pair any quality with any resolution.
Words modeSelection()
{
    constexpr std::int16_t modeCodes[] = {0, 1, 2, 3, 4, 5, 7, 16};
    // The nozzle resolution gives the pitch: the y resolution over it, in raster lines. Without weaving one nozzle
    // prints every line.
    struct Resolution {
        std::int16_t x, y;
        std::int16_t wovenRow, wovenNozzleResolution;
    };
    constexpr Resolution resolutions[] = {
        {120, 120, OnePassPerLine, 60},
        {360, 360, OnePassPerLine, nozzleResolution},
        {360, 720, OnePassPerLine, nozzleResolution},
        {720, 720, OnePassPerLine, nozzleResolution},
        {1440, 720, TwoPassesPerLine, nozzleResolution},
    };
    constexpr std::int16_t anySelect = -1, anyBits = -1, anyFeed = -1;
    constexpr std::int16_t dotSizeCode = 0, printerWeaveCode = 0, unused = 0;
    constexpr std::int16_t endOfPage = -1002; // a longer page extends the printable length
    Words table{0};
    for (const std::int16_t code : modeCodes)
        for (const Resolution& r : resolutions)
            for (const std::int16_t weave : {0, 1}) {
                const std::int16_t row = weave ? r.wovenRow : std::int16_t(SinglePass);
                const std::int16_t nozzleLines = weave ? r.wovenNozzleResolution : r.y;
                const std::int16_t words[] = {code,        r.x,     r.y,         weave,     anySelect,        row,
                                              dotSizeCode, anyBits, nozzleLines, endOfPage, printerWeaveCode, anyFeed,
                                              unused};
                table.insert(table.end(), std::begin(words), std::end(words));
                ++table[0];
            }
    return table;
}

// Tables 103 and 104: the dot-mask sources, for one and for two bits per dot. The dots of a byte are numbered from
// its high end. A two-variant source keeps the dots of one parity and packs them into a nibble; a four-variant source
// keeps one dot in four and packs it into two bits; the index tables keep the dots of a pass in place.
Words maskSources(int bitsPerDot)
{
    const int dotsPerByte = 8 / bitsPerDot;
    const int dotMask = (1 << bitsPerDot) - 1;
    const auto dot = [&](int byte, int n) { return (byte >> ((dotsPerByte - 1 - n) * bitsPerDot)) & dotMask; };
    // The dots numbered `residue` modulo `stride`, packed in order.
    const auto packed = [&](int byte, int stride, int residue) {
        int value = 0;
        for (int n = 0; n < dotsPerByte; ++n)
            if (n % stride == residue)
                value = (value << bitsPerDot) | dot(byte, n);
        return value;
    };
    Words table{0};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int b = 0; b < 256; ++b)
                table.push_back(std::int16_t(packed(b, 2, (1 - i) % 2) << (4 * (1 - j))));
    const int bitsPerQuarter = 8 / 4;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int b = 0; b < 256; ++b)
                table.push_back(std::int16_t(packed(b, 4, (3 - i) % 4) << (bitsPerQuarter * (3 - j))));
    const int halves[2] = {bitsPerDot == 1 ? 0x55 : 0x33, bitsPerDot == 1 ? 0xAA : 0xCC};
    for (const int half : halves)
        for (int b = 0; b < 256; ++b)
            table.push_back(std::int16_t(b & half));
    for (int i = 0; i < 4; ++i) {
        const int quarter = bitsPerDot == 1 ? 0x11 << i : 3 << (2 * i);
        for (int b = 0; b < 256; ++b)
            table.push_back(std::int16_t(b & quarter));
    }
    return table;
}

struct Table {
    std::uint16_t id;
    Words words;
};

const std::vector<Table>& tables()
{
    static const std::vector<Table> all = [] {
        const Words none{0};
        std::vector<Table> list = {
            {1, headLayouts()},
            {101, none}, // feed sequences
            {102, none}, // mask sequences
            {103, maskSources(1)},
            {104, maskSources(2)},
            {105, {8}}, // end-of-page rows: none
            {1001, runAndOffsets()},
            {1014, commandSwitches()},
            {1015, none}, // mode-row selectors
            {1016, none}, // end-row selectors
            {1101, modeSelection()},
            {1102, modeSelection()},
            {1103, modeSelection()},
        };
        return list;
    }();
    return all;
}

} // namespace

std::span<const std::int16_t> weaveTable(std::uint16_t id)
{
    for (const Table& table : tables())
        if (table.id == id)
            return table.words;
    return {};
}

std::span<const std::uint16_t> weaveTableIds()
{
    static const std::vector<std::uint16_t> ids = [] {
        std::vector<std::uint16_t> list;
        for (const Table& table : tables())
            list.push_back(table.id);
        return list;
    }();
    return ids;
}

} // namespace inkmodes
