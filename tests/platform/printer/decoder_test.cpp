/*
 * Feeds byte streams to printer::CommandDecoder and compares the sheets, counts and reports it
 * gives with expected values. Two tables, cases() for good streams and a list of bad ones, go
 * through decode(), which cuts a stream into pieces, finishes the decoder and flattens each page
 * into sorted dots. Since the same expectation holds for every piece size, the tables also check
 * that state survives between calls of feed. The other tests drive a decoder directly, because
 * they look at settings, remote commands or the unfinished sheet, which decode() does not return.
 */
#include "platform/printer/decoder.h"
#include "streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

namespace {

using namespace streams;
using printer::Drop;
using printer::Ink;
using printer::ReportKind;

// The left margin, and the units used below, in 1/14400 inch.
constexpr printer::Position L = 1680;
// One dot step at 360 dpi: 14400 / 360 = 40. The left margin is then 1680 / 40 = 42 steps, or 84
// steps at 720 dpi.
constexpr printer::Position u360 = 40;
constexpr printer::Position u720 = 20;

struct Dot {
    Ink ink;
    printer::Position x;
    printer::Position y;
    Drop drop;
    friend bool operator==(const Dot&, const Dot&) = default;
    // The drop is left out of the order but not out of ==. That is enough for sorting, as a sheet
    // keeps one dot for each ink and cell, and a wrong drop still fails the comparison.
    friend bool operator<(const Dot& a, const Dot& b) { return std::tie(a.ink, a.y, a.x) < std::tie(b.ink, b.y, b.x); }
};

// Lets a failed comparison print its dots; ink and drop appear as the numbers of their enum
// values.
std::ostream& operator<<(std::ostream& out, const Dot& d)
{
    return out << "{ink " << int(d.ink) << " x " << d.x << " y " << d.y << " drop " << int(d.drop) << "}";
}

// pages and counts run in parallel: counts[i] belongs to pages[i]. Reports are cut down to offset
// and kind, so their wording can change without breaking a test.
struct Outcome {
    std::vector<std::vector<Dot>> pages;
    std::vector<printer::SheetCounts> counts;
    std::vector<std::pair<std::uint64_t, ReportKind>> reports;
};

// Decodes a stream fed in pieces of the given size.
Outcome decode(const Bytes& stream, std::size_t piece)
{
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    // The last piece is cut to what is left. A piece of 0 would never advance, so callers pass at
    // least 1 for a stream that has bytes.
    for (std::size_t at = 0; at < stream.size(); at += piece)
        decoder.feed(std::span(stream).subspan(at, std::min(piece, stream.size() - at)));
    // The end of the input has to be announced before the reports are read: only then can a
    // half-received command be told from one that is still arriving.
    decoder.finish();

    Outcome outcome;
    // These are delivered pages only. Ink on a sheet that no form feed has ended does not show up
    // in the outcome.
    for (const auto& sheet : decoder.pages()) {
        std::vector<Dot> dots;
        for (int i = 0; i < printer::inkCount; ++i)
            for (const auto& d : sheet.dots(static_cast<Ink>(i)))
                dots.push_back({static_cast<Ink>(i), d.x, d.y, d.drop});
        std::sort(dots.begin(), dots.end());
        outcome.pages.push_back(dots);
        outcome.counts.push_back(sheet.counts);
    }
    for (const auto& r : decoder.reports())
        outcome.reports.emplace_back(r.offset, r.kind);
    return outcome;
}

struct Case {
    const char* name;
    Bytes stream;
    std::vector<Dot> dots; // of the first page
    printer::SheetCounts counts;
};

// Compares field by field; a count that is added to SheetCounts has to be added here too, or the
// tables will not notice it.
bool sameCounts(const printer::SheetCounts& a, const printer::SheetCounts& b)
{
    return a.dotsLaidTwice == b.dotsLaidTwice && a.inkOffPaper == b.inkOffPaper && a.misplacedDots == b.misplacedDots &&
           a.backwardFeeds == b.backwardFeeds && a.mixedDotKinds == b.mixedDotKinds;
}

// Units count in 1/1440 inch and resolution in 1/14400, so 4 and 40 both mean 1/360 inch. Moves
// and dot spacing then share one step.
const Bytes at360 = units(4, 4, 4) + resolution(40, 40);
const Bytes at720 = units(2, 2, 2) + resolution(20, 20);

// Each stream must end exactly one page and cause no report. The dots are the complete list for
// that page, so an extra dot fails as surely as a lost one; their order is free, as the test sorts
// them.
std::vector<Case> cases()
{
    std::vector<Case> all;
    // moveTo(10) is 10 x 40 = 400 positions from the margin. 0x81 inks dots 0 and 7 of the first
    // row, and 0x40 inks dot 1 of the second.
    all.push_back({"raw one-bit black rows: first dot in the high bit, rows dv apart",
                   at360 + moveTo(10) + raster(0x00, 0, 1, 1, 2, {0x81, 0x40}) + formFeed,
                   {{Ink::Black, L + 400, 0, Drop::Normal},
                    {Ink::Black, L + 400 + 7 * u360, 0, Drop::Normal},
                    {Ink::Black, L + 400 + u360, u360, Drop::Normal}},
                   {}});
    all.push_back({"two-bit cyan codes are small, medium and large dots",
                   at720 + raster(0x02, 0, 2, 1, 1, {0b01'10'11'00}) + formFeed,
                   {{Ink::Cyan, L, 0, Drop::Small},
                    {Ink::Cyan, L + u720, 0, Drop::Medium},
                    {Ink::Cyan, L + 2 * u720, 0, Drop::Large}},
                   {}});
    {
        // Row 0: a run of 2 x FF; row 1: a literal 80 01.
        Case c{"PackBits light magenta: runs and literals, rows apart", at360, {}, {}};
        // A header above 0x80 repeats the next byte 257 - header times, so FF FF gives two bytes
        // of FF. A header below 0x80 copies header + 1 bytes, so 01 takes both 80 and 01.
        c.stream = c.stream + raster(0x11, 1, 1, 2, 2, {0xFF, 0xFF, 0x01, 0x80, 0x01}) + formFeed;
        for (int j = 0; j < 16; ++j)
            c.dots.push_back({Ink::LightMagenta, L + j * u360, 0, Drop::Normal});
        c.dots.push_back({Ink::LightMagenta, L, u360, Drop::Normal});
        c.dots.push_back({Ink::LightMagenta, L + 15 * u360, u360, Drop::Normal});
        all.push_back(c);
    }
    {
        Case c{"the other colour codes: magenta, yellow, light cyan", at360, {}, {}};
        // A raster does not move the print position, so all three start at the margin. The bits
        // 0x80, 0x40 and 0x20 keep their dots in separate columns.
        c.stream = c.stream + raster(0x01, 0, 1, 1, 1, {0x80}) + raster(0x04, 0, 1, 1, 1, {0x40}) +
                   raster(0x12, 0, 1, 1, 1, {0x20}) + formFeed;
        c.dots = {{Ink::Magenta, L, 0, Drop::Normal},
                  {Ink::Yellow, L + u360, 0, Drop::Normal},
                  {Ink::LightCyan, L + 2 * u360, 0, Drop::Normal}};
        all.push_back(c);
    }
    {
        // ESC r 04, then ESC . raw, 1/360 spacings, one row of 10 dots: the padding bits of the last byte are data.
        Case c{"ESC . lays the selected colour", at360, {}, {}};
        // The first header asks for 10 dots, which fill two bytes; the last six bits of FF FF are
        // set but must lay nothing. The second raster is PackBits: 00 01 is one literal byte,
        // whose low bit is dot 7. The colour pair 1, 2 gives the same ink as raster code 0x12.
        c.stream = c.stream + Bytes{0x1B, 'r', 0x04} + Bytes{0x1B, '.', 0, 10, 10, 1, 10, 0} + Bytes{0xFF, 0xFF} +
                   Bytes{0x1B, '(', 'r', 2, 0, 1, 2} + Bytes{0x1B, '.', 1, 10, 10, 1, 8, 0} + Bytes{0x00, 0x01} +
                   formFeed;
        for (int j = 0; j < 10; ++j)
            c.dots.push_back({Ink::Yellow, L + j * u360, 0, Drop::Normal});
        c.dots.push_back({Ink::LightCyan, L + 7 * u360, 0, Drop::Normal});
        all.push_back(c);
    }
    all.push_back(
        {"moves: feeds add, $ sets, ESC \\ and ESC ( \\ add, CR returns",
         at360 + feed(100) + extended('v', le16(10)) + moveTo(5) + Bytes{0x1B, '\\', 3, 0} +
             raster(0, 0, 1, 1, 1, {0x80}) + carriageReturn + extended('\\', le16(1440) + le16(16)) +
             raster(0, 0, 1, 1, 1, {0x80}) + formFeed,
         {{Ink::Black, L + 160, 110 * u360, Drop::Normal}, {Ink::Black, L + 8 * u360, 110 * u360, Drop::Normal}},
         {}});
    // The phase of 4/1440 inch is 40 positions and counts from the left margin: the 50 units moved
    // before it, 1000 positions, leave no trace in the result.
    all.push_back({"the dot-size command carries the horizontal phase in 1/1440 inch",
                   at720 + moveTo(50) + extended('e', {4, 1}) + raster(0, 0, 1, 1, 1, {0x80}) + formFeed,
                   {{Ink::Black, L + 40, 0, Drop::Normal}},
                   {}});
    all.push_back({"margins: y starts at the top, and a form feed returns there",
                   at360 + margins(30, 500) + raster(0, 0, 1, 1, 1, {0x80}) + formFeed,
                   {{Ink::Black, L, 30 * u360, Drop::Normal}},
                   {}});
    // Both orders are tried: cell 0 gets large and then small, cell 1 small and then large. Each
    // ends up large and each adds one to dotsLaidTwice.
    all.push_back(
        {"a cell inked twice is counted and keeps the larger drop",
         at720 + raster(0x00, 0, 2, 1, 1, {0b11'01'00'00}) + raster(0x00, 0, 2, 1, 1, {0b01'11'00'00}) + formFeed,
         {{Ink::Black, L, 0, Drop::Large}, {Ink::Black, L + u720, 0, Drop::Large}},
         {.dotsLaidTwice = 2}});
    all.push_back({"zero never erases, and other inks in the same cell are no overlap",
                   at360 + raster(0x00, 0, 1, 1, 1, {0x80}) + raster(0x00, 0, 1, 1, 1, {0x00}) +
                       raster(0x02, 0, 1, 1, 1, {0x80}) + formFeed,
                   {{Ink::Black, L, 0, Drop::Normal}, {Ink::Cyan, L, 0, Drop::Normal}},
                   {}});
    // The paper is 100 steps wide and the margin takes 84 / 2 = 42 of them, so the move of 57 ends
    // at column 99. 0xC0 then inks column 99 and column 100, which is off the paper. The second
    // dot is lost above the top edge, at y = -200.
    all.push_back({"ink beyond the paper's edges is counted, not laid",
                   at360 + paper(100, 100) + moveTo(100 - 84 / 2 - 1) + raster(0, 0, 1, 1, 1, {0xC0}) + feed(-200) +
                       raster(0, 0, 1, 1, 1, {0x80}) + formFeed,
                   {{Ink::Black, 99 * u360, -0, Drop::Normal}},
                   {.inkOffPaper = 2, .backwardFeeds = 1}});
    all.push_back({"a backward feed is counted and moves up the page",
                   at360 + feed(100) + feed(-40) + raster(0, 0, 1, 1, 1, {0x80}) + formFeed,
                   {{Ink::Black, L, 60 * u360, Drop::Normal}},
                   {.backwardFeeds = 1}});
    {
        // 360 dpi woven, black, 8-byte lines, only line 100 inked; the nozzle pitch is 1/120 inch.
        Case c{"the woven example: row 17 lies at 91 + 17 x 3 = 42 + 100", units(4, 4, 4), {}, {}};
        c.stream = c.stream + extended('i', {0}) + resolution(0x78, 0x28) + feed(0x5B) +
                   raster(0, 1, 1, 8, 0x2F,
                          repeat({0xF9, 0x00}, 17) + Bytes{0x00, 0xC0, 0xFA, 0x00} + repeat({0xF9, 0x00}, 29)) +
                   carriageReturn + formFeed;
        c.dots = {{Ink::Black, L, 142 * u360, Drop::Normal}, {Ink::Black, L + u360, 142 * u360, Drop::Normal}};
        all.push_back(c);
    }
    // The horizontal unit is 1/1440 inch, or 10 positions, while the dots of one pass are 20
    // apart. The sheet's grid has to follow the finer unit from the first raster on, or the second
    // pass at L + 10 and L + 30 would count as misplaced.
    all.push_back({"1440 dpi: dots 1/720 apart on a 1/1440 grid, the second pass at an odd x",
                   units(2, 2, 1) + resolution(20, 20) + raster(0, 0, 1, 1, 1, {0xC0}) + moveTo(1) +
                       raster(0, 0, 1, 1, 1, {0xC0}) + formFeed,
                   {{Ink::Black, L, 0, Drop::Normal},
                    {Ink::Black, L + 10, 0, Drop::Normal},
                    {Ink::Black, L + 20, 0, Drop::Normal},
                    {Ink::Black, L + 30, 0, Drop::Normal}},
                   {}});
    // The first raster settles a grid of 40 positions. The later move is 3 x 20 = 60, exactly
    // halfway between cells 40 and 80, and the tie goes to the right. Finer units sent in mid-page
    // do not refine the grid.
    all.push_back(
        {"a dot between the cells of the sheet's grid goes to the nearest and is counted",
         at360 + raster(0, 0, 1, 1, 1, {0x80}) + units(2, 2, 2) + moveTo(3) + raster(0, 0, 1, 1, 1, {0x80}) + formFeed,
         {{Ink::Black, L, 0, Drop::Normal}, {Ink::Black, L + 80, 0, Drop::Normal}},
         {.misplacedDots = 1}});
    // 0x40 is code 01, a small dot, in the cell that already holds a normal one. The normal dot
    // stays, and the event adds to both counts.
    all.push_back({"a one-bit dot over a two-bit dot of the same ink is counted",
                   at360 + raster(0, 0, 1, 1, 1, {0x80}) + raster(0, 0, 2, 1, 1, {0x40}) + formFeed,
                   {{Ink::Black, L, 0, Drop::Normal}},
                   {.dotsLaidTwice = 1, .mixedDotKinds = 1}});
    // Any report fails the case, so every byte before the first reset must be taken as part of the
    // packet exit; a letter read as print data would be an unknown byte. ESC ( C has a four-byte
    // length here, while the test of the mode commands sends it with two.
    all.push_back({"the job start: packet exit, resets and the remote mode print nothing",
                   Bytes{0, 0, 0, 0x1B, 1} + text("@NJL 1284.4\n@NJL     \n") + reset + reset + remoteIn +
                       remote("PM", {0, 0}) + remote("SN", {0, 0, 1}) + remoteOut + extended('G', {1}) + at360 +
                       extended('C', le32(3000)) + extended('K', {0, 2}) + extended('e', {0, 1}) + Bytes{0x1B, 'U', 1} +
                       raster(0x00, 0, 1, 1, 1, {0x80}) + Bytes{0x0A} + formFeed,
                   {{Ink::Black, L, 0, Drop::Normal}},
                   {}});
    return all;
}

TEST(CommandDecoder, HandWrittenStreamsFedInPiecesOfAnySizeGiveTheExpectedDots)
{
    for (const auto& c : cases()) {
        // One piece for the whole stream gives the plain result. Pieces of 1, 2, 3 and 7 bytes
        // split escapes, lengths and raster packets at different places, so the decoder has to
        // resume from the middle of each.
        for (const std::size_t piece :
             {c.stream.size(), std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64}}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const auto outcome = decode(c.stream, piece);
            // The message is only evaluated when the check fails, which means that there is a
            // first report to read.
            EXPECT_TRUE(outcome.reports.empty()) << "first report at " << outcome.reports[0].first;
            ASSERT_EQ(outcome.pages.size(), 1u);
            auto expected = c.dots;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(outcome.pages[0], expected);
            EXPECT_TRUE(sameCounts(outcome.counts[0], c.counts))
                << "twice " << outcome.counts[0].dotsLaidTwice << " off " << outcome.counts[0].inkOffPaper
                << " misplaced " << outcome.counts[0].misplacedDots << " back " << outcome.counts[0].backwardFeeds;
        }
    }
}

// The reports must match exactly, in number and order, so one bad command may not set off a series
// of follow-up reports.
struct BadCase {
    const char* name;
    Bytes stream;
    std::vector<std::pair<std::uint64_t, ReportKind>> reports;
    std::size_t pages;
};

TEST(CommandDecoder, BadInputIsReportedAtItsOffsetAndFinishedPagesAreKept)
{
    // A good page goes before each fault. It must come through with its one dot, and its length is
    // the offset at which the faulty command starts.
    const Bytes page = at360 + raster(0, 0, 1, 1, 1, {0x80}) + formFeed; // 30 bytes
    ASSERT_EQ(page.size(), 30u);
    // Where two pages are expected, the form feed after the fault has to be found again. The
    // unknown extended command hides a 0x0C in its data, which would deliver a third page if the
    // data were not skipped. For a raster the offset is that of the command, even when the fault
    // lies in a packet within its data. The remote record is reported at its own start, after the
    // 13 bytes of remoteIn.
    const std::vector<BadCase> bad = {
        {"an unknown escape", page + Bytes{0x1B, 'Z'} + page, {{30, ReportKind::UnknownCommand}}, 2},
        {"a stray byte", page + Bytes{'A'} + formFeed, {{30, ReportKind::UnknownByte}}, 2},
        {"an unknown extended command is skipped by its length",
         page + extended('z', {1, 2, 0x1B, 0x0C}) + formFeed,
         {{30, ReportKind::UnknownCommand}},
         2},
        {"a wrong length", page + extended('v', {1, 2, 3}), {{30, ReportKind::MalformedCommand}}, 1},
        {"a raster cut off", page + raster(0, 0, 1, 10, 10, {0xFF, 0xFF}), {{30, ReportKind::CutOff}}, 1},
        {"an extended command cut off", page + Bytes{0x1B, '(', 'v', 4}, {{30, ReportKind::CutOff}}, 1},
        {"a packet running past its row",
         page + raster(0, 1, 1, 1, 2, {0x01, 0xFF, 0xFF, 0x00, 0x80}) + formFeed,
         {{30, ReportKind::PacketCrossesRow}},
         2},
        {"an unknown colour",
         page + raster(0x07, 0, 1, 1, 1, {0xFF}) + formFeed,
         {{30, ReportKind::MalformedCommand}},
         2},
        {"a paper beyond the largest", page + paper(1 << 30, 1 << 30) + formFeed, {{30, ReportKind::PaperTooLarge}}, 2},
        {"an unknown remote record",
         page + remoteIn + remote("XY", {1, 2}) + remoteOut,
         {{30 + 13, ReportKind::UnknownRemoteCommand}},
         1},
    };
    for (const auto& c : bad) {
        for (const std::size_t piece : {c.stream.size(), std::size_t{1}, std::size_t{5}}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const auto outcome = decode(c.stream, piece);
            EXPECT_EQ(outcome.reports, c.reports);
            EXPECT_EQ(outcome.pages.size(), c.pages);
            ASSERT_FALSE(outcome.pages.empty());
            EXPECT_EQ(outcome.pages[0].size(), 1u);
        }
    }
}

TEST(CommandDecoder, RemoteModeEndsAtAnythingThatIsNotARecord)
{
    // Read as a record, ESC @ ESC @ would be "\x1B@" with a length of 16,411 bytes, and swallow the page.
    const Bytes stream = reset + remoteIn + remote("PM", {0, 0}) + reset + reset + at360 +
                         raster(0, 0, 1, 1, 1, {0x80}) + formFeed + remoteIn + remote("LD", {}) + remoteOut;
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    decoder.feed(stream);
    decoder.finish();
    EXPECT_TRUE(decoder.reports().empty());
    ASSERT_EQ(decoder.pages().size(), 1u);
    EXPECT_EQ(decoder.pages()[0].dotCount(Ink::Black), 1);
    // PM and LD: the first mode was left through the resets alone, without remoteOut, and the
    // decoder still entered it a second time.
    ASSERT_EQ(decoder.remoteCommands().size(), 2u);
    EXPECT_EQ(decoder.remoteCommands()[1].name, "LD");
    EXPECT_FALSE(decoder.inRemoteMode());
}

TEST(CommandDecoder, AbsurdSizesNeitherCrashNorOutgrowThePaper)
{
    // Huge units, rows and feeds: the dots fall off the paper and are counted.
    const Bytes stream = units(255, 255, 255, 1) + resolution(255, 255, 1) + paper(0xFFFFFFFF, 0xFFFFFFFF) +
                         feed(0x7FFFFFFF) + feed(0x7FFFFFFF) + moveTo(-0x7FFFFFFF) +
                         raster(0, 1, 2, 0xFFFF, 2, {0x81, 0xFF, 0x81, 0xFF}) + formFeed;
    // Each packet repeats FF 257 - 129 = 128 times, so only 256 bytes are supplied. The raster
    // then takes the form feed as data too, and no page is delivered.
    const auto outcome = decode(stream, 3);
    ASSERT_EQ(outcome.pages.size(), 0u); // the raster still wants most of its 131,070 bytes
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    decoder.feed(stream);
    decoder.finish();
    // The sheet in progress can still be read after finish(), which is why this part keeps its own
    // decoder instead of using decode().
    ASSERT_NE(decoder.currentSheet(), nullptr);
    EXPECT_LE(decoder.currentSheet()->width(), printer::widestPaper);
    EXPECT_GT(decoder.currentSheet()->counts.inkOffPaper, 0);
}

TEST(CommandDecoder, StreamsOfRandomCommandsAndBytesAreReadSafely)
{
    // The fixed seed lets a failure be repeated with the same build. C++ leaves the order in which
    // arguments are evaluated open, so another compiler may draw other streams from the same seed.
    std::mt19937 random(5290);
    const auto byte = [&] { return static_cast<std::uint8_t>(random()); };
    // below must be greater than 0, as it is the divisor; results run from 0 to below - 1.
    const auto small = [&](int below) { return static_cast<int>(random() % below); };
    for (int stream = 0; stream < 300; ++stream) {
        Bytes bytes;
        for (int piece = small(40); piece > 0; --piece) {
            switch (small(9)) {
            case 0:
                bytes = bytes + units(byte(), byte(), byte(), small(3) ? 1440 : byte());
                break;
            case 1:
                bytes = bytes + resolution(byte(), byte(), small(2) ? 14400 : byte());
                break;
            case 2:
                bytes = bytes + paper(random(), random()) + margins(random(), random());
                break;
            case 3:
                bytes = bytes + feed(static_cast<std::int32_t>(random())) + moveTo(static_cast<std::int32_t>(random()));
                break;
            case 4: {
                // The data length is drawn apart from the size in the header. With too few bytes
                // the raster swallows the commands that follow; with too many, the rest is read as
                // commands.
                Bytes data(small(64));
                std::generate(data.begin(), data.end(), byte);
                bytes = bytes + raster(small(2) ? 0 : byte(), small(3), small(4), small(20), small(8), data);
                break;
            }
            case 5:
                // There is no remoteOut here, so the next piece reaches a decoder that is still in
                // the remote mode.
                bytes = bytes + remoteIn + remote("DT", {0, byte(), 0}) + remote("DA", {0, byte(), 0, byte()});
                break;
            case 6:
                bytes = bytes + formFeed;
                break;
            // Takes the values 7 and 8, so about two pieces in nine are plain noise of up to 15
            // bytes.
            default: {
                Bytes noise(small(16));
                std::generate(noise.begin(), noise.end(), byte);
                bytes = bytes + noise;
            }
            }
        }
        printer::HeadAlignment alignment;
        printer::CommandDecoder decoder(alignment);
        // The step is made in the body, as each round draws a new piece of 1 to 50 bytes, cut to
        // what is left.
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t piece = std::min<std::size_t>(1 + small(50), bytes.size() - at);
            decoder.feed(std::span(bytes).subspan(at, piece));
            at += piece;
        }
        decoder.finish();
        EXPECT_LE(decoder.reports().size(), printer::CommandDecoder::reportLimit);
        // Only a form feed byte can deliver a page, so the 0x0C bytes of the stream set an upper
        // bound. Some of them may be raster data or parameters, hence no exact match.
        EXPECT_LE(decoder.pagesDelivered(), std::count(bytes.begin(), bytes.end(), 0x0C));
        for (const auto& page : decoder.pages()) {
            EXPECT_LE(page.width(), printer::widestPaper);
            EXPECT_LE(page.length(), printer::longestPaper);
        }
    }
}

TEST(CommandDecoder, ModeCommandsAreRecordedAndAResetForgetsThem)
{
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    decoder.feed(units(10, 10, 10) + extended('G', {1}) + extended('C', le16(1000)) + extended('K', {0, 2}) +
                 extended('e', {0, 3}) + extended('i', {2}) + Bytes{0x1B, 'U', 1} + remoteIn + remote("SN", {0, 1, 2}) +
                 remoteOut);
    EXPECT_TRUE(decoder.reports().empty());
    const auto& set = decoder.settings();
    EXPECT_EQ(set.graphicsMode, 1);
    EXPECT_EQ(set.pageLength, 1000 * 100); // 1000 page units of 10/1440 inch
    // The two bytes 0, 2 are read low byte first, which gives 0x0200.
    EXPECT_EQ(set.colourMode, 0x0200);
    EXPECT_EQ(set.dotSizeCode, 3);
    EXPECT_EQ(set.printerWeave, 2);
    EXPECT_EQ(set.direction, 1);
    ASSERT_EQ(decoder.remoteCommands().size(), 1u);
    EXPECT_EQ(decoder.remoteCommands()[0].parameters, (Bytes{0, 1, 2}));
    decoder.feed(reset);
    EXPECT_FALSE(decoder.settings().graphicsMode);
    // Back to 1/360 inch, 40 positions for a unit; the units sent above had made it 10/1440 inch,
    // or 100 positions.
    EXPECT_EQ(decoder.settings().horizontalUnit.of(1), 40);
}

TEST(CommandDecoder, FormFeedDeliversABlankPageOnTheCurrentPaper)
{
    const Bytes stream = units(4, 4, 4) + paper(2976, 4209) + formFeed + formFeed;
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    decoder.feed(stream);
    ASSERT_EQ(decoder.pages().size(), 2u);
    EXPECT_TRUE(decoder.pages()[1].blank());
    // 2976 / 360 inch wide: A4's 8.27 inches.
    EXPECT_EQ(decoder.pages()[0].width(), 2976 * 40);
    // No raster was sent, so the grid comes from the units alone: 1440 / 4 = 360.
    EXPECT_EQ(decoder.pages()[0].grid().horizontalDpi, 360);
}

TEST(CommandDecoder, WithoutAPageSinkOnlyTheLastPagesAreKeptAndTheDropIsReported)
{
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    const std::size_t limit = printer::CommandDecoder::keptPageLimit;
    Bytes stream = at360;
    // at360 is sent once and holds across form feeds. moveTo counts from the margin, so the x of
    // its dot tells which page a kept sheet was.
    for (std::size_t page = 0; page < limit + 3; ++page)
        stream = stream + moveTo(int(page)) + raster(0, 0, 1, 1, 1, {0x80}) + formFeed;
    decoder.feed(stream);
    ASSERT_EQ(decoder.pages().size(), limit);
    EXPECT_EQ(decoder.pagesDelivered(), int(limit + 3));
    // The first kept page is the fourth printed, whose dot lies 3/360 inch in.
    EXPECT_EQ(decoder.pages().front().dots(Ink::Black).front().x, L + 3 * u360);
    // One report for each page that had to make room: limit + 3 printed, limit kept.
    ASSERT_EQ(decoder.reports().size(), 3u);
    for (const auto& report : decoder.reports())
        EXPECT_EQ(report.kind, ReportKind::PageNotKept);
}

} // namespace
