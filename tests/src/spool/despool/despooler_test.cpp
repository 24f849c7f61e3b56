/*
 * Runs whole print jobs from journals built byte by byte and checks what reaches the fake driver,
 * the manager and the status view. A test writes its journal and sets up the fakes before
 * despool(), which runs the controller slice by slice to the job's end; a callback can step in
 * after a slice to pause, stop or question it. The recorded calls, pictures and notices are then
 * compared. These records outlive a despool() call, so tests that run several jobs reset what they
 * are about to compare.
 */
#include "tests/src/spool/despool/despooler_fixture.h"
#include "tests/src/spool/despool/journal_bytes.h"
#include "tests/src/spool/despool/page_journals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace drainer::test {
namespace {

using spool::RecordType;

// ---------------------------------------------------------------------------------------------------------------
// Journals by hand

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;

void solidBrush(JournalBytes& j, std::uint32_t colour)
{
    // The form byte tells whether a colour follows: a solid brush has one, while the hollow brush
    // below ends after its two bytes and the next part of the record starts right there.
    j.put(std::uint8_t(spool::BrushForm::Solid)).put(std::uint8_t(0)).put(colour);
}

void hollowBrush(JournalBytes& j)
{
    j.put(std::uint8_t(spool::BrushForm::Hollow)).put(std::uint8_t(0));
}

// 24-bit rows are stored as three lanes: the first bytes of every pixel, then the second, then the third.
Row lanes(const Row& pixels)
{
    // Two pixels stored as B0 G0 R0 B1 G1 R1 become B0 B1 G0 G1 R0 R1: n is 2, so byte 2 of pixel
    // 1, input index 5, lands at 2 * 2 + 1 = 5, and byte 0 of pixel 1, input index 3, at 1. The
    // input length must be a multiple of three.
    const std::size_t n = pixels.size() / 3;
    Row out(pixels.size());
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t lane = 0; lane < 3; ++lane)
            out[lane * n + k] = pixels[3 * k + lane];
    return out;
}

// A 24-bit DIB whose stored row r (0 the bottom) is red up to column r and blue after it.
Row dibRows(int width, int rows)
{
    std::vector<Row> stored;
    for (int r = 0; r < rows; ++r) {
        Row pixels;
        for (int c = 0; c < width; ++c) {
            // Red sits in the low byte of the colour value but a DIB pixel is stored blue first,
            // so the bytes are taken from the top down. Each row has one red pixel more than the
            // row below it, which makes a flipped or shifted picture show up in the spot checks.
            const std::uint32_t colour = c <= r ? kRed : kBlue;
            pixels.insert(pixels.end(), {std::uint8_t(colour >> 16), std::uint8_t(colour >> 8), std::uint8_t(colour)});
        }
        stored.push_back(lanes(pixels));
    }
    // The rows are coded before the header is written because the header carries the size of the
    // coded groups, not width * rows * 3.
    const Row groups = rowGroups(stored, deltaCode);
    JournalBytes j;
    j.put(spool::JournalDibRows{std::uint32_t(groups.size()), std::uint16_t(width), std::uint16_t(rows), 24, 0, 0})
        .append(groups);
    return j.bytes;
}

// One of everything that draws dots, spread over the page so that bands cut through each.
Row drawingPage()
{
    JournalBytes j;
    j.type(RecordType::DstBlt).put(spool::JournalBlt{win::BLACKNESS, 2, 3, 20, 30});
    j.type(RecordType::PatBlt).put(spool::JournalBlt{win::PATCOPY, 30, 10, 25, 21});
    solidBrush(j, kRed);
    // A one-bit source: a checkerboard of 2 x 2 cells, 16 x 23 pixels.
    std::vector<Row> source;
    // 0xCC is 11001100 and 0x33 its complement, so cells are two pixels wide, and r / 2 % 2 swaps
    // the two patterns every second row. Unlike the DIB, row 0 is the top one here: the checks at
    // y = 7 and y = 9 read rows 0 and 2.
    for (int r = 0; r < 23; ++r)
        source.push_back(r / 2 % 2 ? Row{0x33, 0x33} : Row{0xCC, 0xCC});
    const Row sourceRows = rowGroups(source, xorCode);
    j.type(RecordType::SrcBlt).put(spool::JournalSrcBlt{win::SRCCOPY, 60, 7, 0, 0, 16, 23, 0xFFFFFF, 0});
    hollowBrush(j);
    j.put(spool::JournalBitmapRows{std::uint32_t(sourceRows.size()), 2, 23, 1, 1}).append(sourceRows);
    // A DIB of 12 x 25 at (5, 36); the clip is the DIB's own rectangle.
    j.type(RecordType::SetDIBits).put(spool::JournalSetDIBits{0, 1, 5, 36, 0, {5, 36, 17, 61}}).append(dibRows(12, 25));
    // The same DIB twice as large at (40, 34), cut by its clip.
    j.type(RecordType::StretchDIB)
        .put(spool::JournalStretchDIB{win::SRCCOPY, 0, 0, 1, 40, 34, 24, 50, 0, 0, 12, 25, {40, 34, 62, 62}});
    hollowBrush(j);
    j.append(dibRows(12, 25));
    // A diagonal run of 20 pixels from (70, 35).
    j.type(RecordType::Pixels).put(spool::JournalPixels{{70, 35, 90, 55}, 9, 0, 13});
    // The count sits above two low bits that are zero here, so 20 dots are written as 80. Starting
    // at (70, 35), the twentieth dot falls on (89, 54), just inside the exclusive corner (90, 55)
    // of the record's bounds. The zero count after the run ends the list.
    j.put(std::uint16_t(20 << 2)).put(std::int16_t(70)).put(std::int16_t(35)).put(std::uint8_t(0x11));
    j.put(std::uint16_t(0));
    // A glyph set of 8 x 8 glyphs; glyph 'A' is a frame, drawn twice in one text.
    j.type(RecordType::GlyphSet).put(spool::JournalGlyphSet{1, 400, 0, 8, 8, 127, 8});
    const Row frame = packBitsLiteral({0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF});
    j.type(RecordType::GlyphBits).put(spool::JournalGlyphBits{1, 'A', 0, 8, std::uint32_t(frame.size())}).append(frame);
    j.type(RecordType::GlyphText).put(spool::JournalText{1, 20, 52, {20, 52, 38, 60}, 2, 1, 0, 0, 0}).text("AA");
    return j.bytes;
}

TEST_F(DespoolerTest, AJobPrintsTheSameDotsForEveryBandHeight)
{
    writeJournal(journalOf({{.body = drawingPage()}}));
    std::vector<std::string> pictures;
    // Height 64 takes the whole 96 x 64 page in one band and so serves as the reference. Height 1
    // cuts through everything at each row, and 3, 7 and 33 do not divide 64, which leaves a
    // shorter last band. The journal is written once, since a finished job leaves it in place.
    for (const int height : {64, 1, 3, 7, 16, 33}) {
        fake = FakeDriver{};
        fake.bandHeight = height;
        despool();
        ASSERT_EQ(fake.pagesPrinted.size(), 1u) << "band height " << height;
        pictures.push_back(fake.pagesPrinted[0]);
        EXPECT_EQ(pictures.back(), pictures.front()) << "band height " << height << "\n" << pictures.back();
    }
    // Spot checks against the records, worked out by hand.
    const auto at = [&](int x, int y) { return pictures[0][std::size_t(y) * 97 + x]; };
    // A picture line holds 96 dots and one more character, hence the 97 in the index. The black
    // box starts at (2, 3) and is 20 x 30, so (21, 32) is its last dot and x = 22 is already
    // outside. Checking the first picture is enough, as the others were found equal to it.
    EXPECT_EQ(at(2, 3), '#');
    EXPECT_EQ(at(21, 32), '#');
    EXPECT_EQ(at(22, 3), '.');
    EXPECT_EQ(at(30, 10), 'r');
    EXPECT_EQ(at(54, 30), 'r');
    EXPECT_EQ(at(60, 7), '.') << "set source bits take the background colour";
    EXPECT_EQ(at(62, 7), '#');
    EXPECT_EQ(at(60, 9), '#');
    // The DIB covers y 36 to 60, and stored row 0 is at the bottom, y = 60: only column 0, x = 5,
    // is red there. Row 24 is at the top, where column <= 24 holds for all 12 columns.
    EXPECT_EQ(at(5, 60), 'r') << "the DIB's bottom row starts red";
    EXPECT_EQ(at(6, 60), 'b');
    EXPECT_EQ(at(16, 36), 'r') << "its top row is red throughout";
    EXPECT_EQ(at(40, 34), 'r');
    // Doubling maps (61, 61) back to column (61 - 40) / 2 = 10 and row (61 - 34) / 2 = 13 from the
    // top, which is stored row 11. Column 10 <= 11, so the dot is red.
    EXPECT_EQ(at(61, 61), 'r');
    EXPECT_EQ(at(62, 40), '.') << "the stretched DIB is cut by its clip";
    EXPECT_EQ(at(70, 35), '#');
    EXPECT_EQ(at(89, 54), '#');
    EXPECT_EQ(at(20, 52), '#') << "glyph frames";
    EXPECT_EQ(at(21, 53), '.');
    EXPECT_EQ(at(35, 59), '#');
    EXPECT_EQ(std::count(pictures[0].begin(), pictures[0].end(), '?'), 0) << "no pixel came from outside a source";
}

TEST_F(DespoolerTest, TheJobGoesThroughTheDriversEscapesInOrderAndReportsItsEnd)
{
    JournalBytes body;
    body.type(RecordType::DstBlt).put(spool::JournalBlt{win::BLACKNESS, 0, 0, 4, 4});
    writeJournal(journalOf({{.body = body.bytes, .ink = {0, 0, 4, 4}}, {.body = body.bytes, .ink = {0, 0, 4, 4}}}));
    despool();
    const std::vector<std::string> expected = {
        "ENABLE Corvex LPT1: copies 1 paper 9",
        "SETABORTPROC",
        "SETOWNER",
        "STARTDOC Memo to LPT1: sheets 2 pages 2",
        "BAND 0,0,96,64 sheet 1 copy 1 page 1",
        "BAND 0,0,4,4 sheet 1 copy 1 page 1",
        "BITBLT 0,0 4x4 from 0,0",
        "PAGE END",
        "BAND 0,0,96,64 sheet 2 copy 1 page 2",
        "BAND 0,0,4,4 sheet 2 copy 1 page 2",
        "BITBLT 0,0 4x4 from 0,0",
        "PAGE END",
        "ENDDOC",
        "DISABLE",
    };
    // The whole list is compared, so an added, missing or reordered call fails the test. For each
    // page the driver first offers the full sheet, and the graphics band that follows is narrowed
    // to the page's ink, 4 x 4 here.
    EXPECT_EQ(fake.calls, expected);
    const std::vector<Notice> notices = {
        {spool::SPL_DESPOOLPAGE, 7, 1}, {spool::SPL_DESPOOLPAGE, 7, 2}, {spool::SPL_DESPOOLDONE, 7, 0}};
    // The 7 is the job number despool() passes to start(). The last value is the page number in a
    // page notice and the way the job ended in the final one: 0 here for a job that ran to its
    // end.
    EXPECT_EQ(manager.notices, notices);
    EXPECT_TRUE(view.closed);
    EXPECT_TRUE(readFile(manager.journal)) << "the journal is the manager's to delete";
}

TEST_F(DespoolerTest, LaterBandsReplayOnlyTheRecordsThatTouchThem)
{
    // Device text is not indexed: only the band that reads the page in order draws it.
    JournalBytes body;
    body.type(RecordType::RealizeFont).put(spool::JournalRealizeFont{3, {}});
    body.type(RecordType::DeviceText).put(spool::JournalText{3, 1, 1, {0, 0, 96, 10}, 2, 1, 0, 0, 0}).text("Hi");
    // With bands of 8 rows, one box lies wholly in rows 0 to 7 and the other in rows 56 to 63.
    // Each must be blitted exactly once, so the six bands between them replay nothing.
    body.type(RecordType::DstBlt).put(spool::JournalBlt{win::BLACKNESS, 0, 0, 96, 2});
    body.type(RecordType::DstBlt).put(spool::JournalBlt{win::BLACKNESS, 0, 62, 96, 2});
    writeJournal(journalOf({{.body = body.bytes, .deviceText = 1}}));
    fake.bandHeight = 8;
    despool();
    EXPECT_EQ(fake.callsOf("TEXT").size(), 1u);
    EXPECT_EQ(fake.callsOf("REALIZE FONT").size(), 1u) << "the page is read in order once, by its first band";
    EXPECT_EQ(fake.callsOf("BITBLT"),
              (std::vector<std::string>{"BITBLT 0,0 96x2 from 0,0", "BITBLT 0,62 96x2 from 0,0"}));
    EXPECT_EQ(fake.callsOf("BAND").size(), 10u) << "the whole page, the text band, eight graphics bands";
}

TEST_F(DespoolerTest, UncollatedCopiesSendPassThroughDataOncePerCopy)
{
    JournalBytes body;
    body.type(RecordType::PassThrough).put(std::uint16_t(3)).text("xyz");
    body.type(RecordType::DstBlt).put(spool::JournalBlt{win::BLACKNESS, 0, 0, 4, 20});
    writeJournal(journalOf({{.body = body.bytes, .copies = 2, .ink = {0, 0, 4, 20}, .passThrough = 1}}, jobDevmode(2)));
    // The 20 rows of ink need three bands per copy. Two pass-through calls in total therefore show
    // that the data follows the copies and not the bands.
    fake.bandHeight = 8;
    despool();
    EXPECT_EQ(fake.callsOf("PASSTHROUGH"), (std::vector<std::string>{"PASSTHROUGH xyz", "PASSTHROUGH xyz"}));
    EXPECT_EQ(fake.pagesPrinted.size(), 2u);
    EXPECT_EQ(fake.pagesPrinted[0], fake.pagesPrinted[1]);
    EXPECT_EQ(fake.callsOf("BAND 0,0,96,64").back(), "BAND 0,0,96,64 sheet 2 copy 2 page 1");
}

TEST_F(DespoolerTest, AReprintAskedInTheFirstBandPrintsTheWholePageAgain)
{
    JournalBytes body;
    body.type(RecordType::DstBlt).put(spool::JournalBlt{win::BLACKNESS, 0, 0, 4, 4});
    body.type(RecordType::DstBlt).put(spool::JournalBlt{win::BLACKNESS, 8, 0, 4, 4});
    writeJournal(journalOf({{.body = body.bytes, .ink = {0, 0, 12, 4}}}));
    // Stays null until the despooler task has built its controller. The callback below captures it
    // by reference and first uses it at a blit, when the job is already running.
    JobController* running = nullptr;
    fake.onCall = [&](const std::string& call) {
        // After the first blit of the first graphics band.
        if (call.rfind("BITBLT", 0) == 0 && fake.callsOf("BITBLT").empty())
            running->jump(spool::kJumpReprintPage);
    };
    despool({}, &running);
    ASSERT_EQ(fake.pagesPrinted.size(), 2u);
    // The jump cuts the first printing short after one box, yet that sheet still comes out and
    // counts as a page. The second has both boxes, at x 0 to 3 and 8 to 11, which gives the 13
    // characters compared next.
    EXPECT_NE(fake.pagesPrinted[0], fake.pagesPrinted[1]);
    EXPECT_EQ(fake.pagesPrinted[1].substr(0, 13), "####....####.");
}

TEST_F(DespoolerTest, PausedThenStoppedAndHeldTheJobResumesFirstThenAborts)
{
    JournalBytes body;
    body.type(RecordType::DstBlt).put(spool::JournalBlt{win::BLACKNESS, 0, 0, 4, 40});
    writeJournal(journalOf({{.body = body.bytes, .ink = {0, 0, 4, 40}}}));
    fake.bandHeight = 4;
    int slices = 0;
    despool([&](JobController& controller) {
        // Forty rows in bands of 4 keep the page unfinished at the fifth slice. SendMessage()
        // returns only after the view's procedure has called the controller, so paused() can be
        // checked on the next line, and the stop surely finds the job paused.
        if (++slices == 5) {
            win::SendMessage(view.handle, spool::SPL_PAUSEDESPOOL, 0, 1);
            EXPECT_TRUE(controller.paused());
            win::SendMessage(view.handle, spool::SPL_STOPDESPOOL, 0, 3);
        }
    });
    // The pause is lifted before the abort, which is why the manager gets a paused notice with 1,
    // one with 0, and only then the end. The closing 3 is the value the stop message carried in
    // its lParam.
    EXPECT_EQ(fake.callsOf("JOBSTATE"), (std::vector<std::string>{"JOBSTATE 2", "JOBSTATE 2", "JOBSTATE 1"}));
    EXPECT_EQ(fake.callsOf("ABORTDOC").size(), 1u);
    EXPECT_TRUE(fake.callsOf("ENDDOC").empty());
    const std::vector<Notice> notices = {{spool::SPL_DESPOOLPAGE, 7, 1},
                                         {spool::SPL_DESPOOLPAUSED, 7, 1},
                                         {spool::SPL_DESPOOLPAUSED, 7, 0},
                                         {spool::SPL_DESPOOLDONE, 7, 3}};
    EXPECT_EQ(manager.notices, notices);
}

TEST_F(DespoolerTest, FailuresEndTheJobWithTheirStepAndCodeAndKeepTheJournal)
{
    JournalBytes good;
    good.type(RecordType::DstBlt).put(spool::JournalBlt{win::BLACKNESS, 0, 0, 4, 4});
    JournalBytes misplaced;
    // A page header inside the body of a page that is still open breaks the order of records,
    // though the record itself is complete.
    misplaced.type(RecordType::PageStart).put(spool::JournalPageHeader{});
    const Row whole = journalOf({{.body = good.bytes}});
    struct Case {
        const char* what;
        Row journal;
        std::function<void(Manager&, FakeDriver&)> arrange;
        std::string error;
    };
    // The expected text is the step and the error code as the view notes them in showError().
    // Cases with {} have an empty function and spoil only the journal; the others keep the journal
    // whole and make the manager or the driver fail.
    const std::vector<Case> cases = {
        {"the manager has no such job", whole, [](Manager& m, FakeDriver&) { m.refuse = true; }, "error 16001 72"},
        {"a truncated journal", Row(whole.begin(), whole.end() - 3), {}, "error 16004 6"},
        {"a page start inside a page", journalOf({{.body = misplaced.bytes}}), {}, "error 16004 5"},
        {"the driver refuses the device", whole, [](Manager&, FakeDriver& f) { f.enableResult = 0; }, "error 16001 34"},
        {"a band fails", whole, [](Manager&, FakeDriver& f) { f.failNextBandAt = 2; }, "error 16003 36"},
        {"the last write fails", whole, [](Manager&, FakeDriver& f) { f.endDocResult = -1; }, "error 16002 36"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case's tasks are ended before the objects they work on are replaced. The
        // journal is written after the manager is renewed because its path comes from the manager.
        win::kernel::shutdownTasks();
        fake = FakeDriver{};
        manager = Manager{};
        view = View{};
        writeJournal(c.journal);
        if (c.arrange)
            c.arrange(manager, fake);
        despool();
        EXPECT_EQ(std::count(view.shown.begin(), view.shown.end(), c.error), 1) << testing::PrintToString(view.shown);
        ASSERT_FALSE(manager.notices.empty());
        // Whatever the step that failed, the manager hears the same ending, 2; step and code go
        // only to the view.
        EXPECT_EQ(manager.notices.back(), (Notice{spool::SPL_DESPOOLDONE, 7, 2}));
        EXPECT_TRUE(readFile(manager.journal));
    }
}

TEST_F(DespoolerTest, ACompressedDibGoesWholeToThePlaceTheCallGaveIt)
{
    // An RLE picture of 16 x 24 placed at (10, 20), recorded with a clip that cut its edges off.
    const Row rle = {16, 0x11, 0, 1};
    JournalBytes body;
    // The clip lies inside the picture's box, so a replay that took its position or its row count
    // from the clip would change the 10,20 or the 24 in the calls. A run-length stream cannot be
    // entered at an arbitrary row without decoding it, so every band gets it whole and clips it.
    body.type(RecordType::SetDIBits).put(spool::JournalSetDIBits{0, 1, 10, 20, 0, {12, 22, 26, 40}});
    body.put(spool::JournalRawDib{std::uint32_t(rle.size()), 16, 24, 8, std::uint8_t(win::BI_RLE8), 0}).append(rle);
    writeJournal(journalOf({{.body = body.bytes, .ink = {12, 22, 26, 40}}}));
    fake.bandHeight = 8;
    despool();
    const auto calls = fake.callsOf("SETDIBITS");
    // The clip has 18 rows, 22 to 39, which bands of 8 rows cover in three.
    ASSERT_EQ(calls.size(), 3u) << "one call for each band the clip meets";
    for (const auto& call : calls)
        EXPECT_EQ(call.rfind("SETDIBITS 10,20 rows 24 clip ", 0), 0u) << call;
}

TEST_F(DespoolerTest, AGlyphTextBeyondTheGlyphBudgetIsDrawnInPieces)
{
    // Glyphs so tall that one takes most of a set's budget: each new one empties the set first.
    const std::uint32_t budget = GlyphSets::memoryBudget();
    // A row of 255 dots takes 32 bytes. The height is chosen so that one glyph fills about three
    // fifths of the budget and two exceed it, rounded up to a multiple of 4 for the runs below.
    // With a budget of 100,000: 60,000 / 32 = 1875, rounded to 1876 rows or 60,032 bytes.
    const auto height = std::uint16_t((budget * 3 / 5 / 32 + 3) / 4 * 4);
    // Keeps the height within 16 bits; a larger budget would otherwise wrap it and the glyphs
    // would be too small to empty the set.
    ASSERT_LT(budget * 3 / 5 / 32, 65000u);
    Row bits; // height x 32 bytes of an empty glyph, in runs of 128
    // In PackBits, 0x81 repeats the next byte 257 - 129 = 128 times, which is four rows of 32 zero
    // bytes. One pair for every four rows therefore fills the glyph exactly.
    for (std::uint32_t k = 0; k < height / 4u; ++k)
        bits.insert(bits.end(), {0x81, 0});
    JournalBytes body;
    body.type(RecordType::GlyphSet).put(spool::JournalGlyphSet{1, 400, 0, height, 255, 127, 8});
    for (const char code : {'A', 'B'})
        body.type(RecordType::GlyphBits)
            .put(spool::JournalGlyphBits{1, std::uint16_t(code), 0, 255, std::uint32_t(bits.size())})
            .append(bits);
    body.type(RecordType::GlyphText).put(spool::JournalText{1, 0, 0, {0, 0, 96, 64}, 2, 1, 0, 0, 0}).text("AB");
    body.type(RecordType::GlyphText).put(spool::JournalText{1, 0, 0, {0, 0, 96, 64}, 1, 1, 0, 0, 0}).text("A");
    writeJournal(journalOf({{.body = body.bytes}}));
    fake.bandHeight = 64;
    despool();
    // The first text stops before B, whose glyph would not fit, and goes on from where A ended; the second text
    // finds A gone, and empties the set before drawing anything.
    EXPECT_EQ(fake.callsOf("TEXT"),
              (std::vector<std::string>{"TEXT 0,0 clip 0,0,96,64 \"A\"", "TEXT 255,0 clip 255,0,96,64 \"B\"",
                                        "TEXT 0,0 clip 0,0,96,64 \"A\""}));
    EXPECT_EQ(manager.notices.back(), (Notice{spool::SPL_DESPOOLDONE, 7, 0}));
}

// A text of no characters fills its opaque box, or, without one, draws nothing; the device refuses a call of no
// characters that has nothing to fill.
TEST_F(DespoolerTest, AGlyphTextOfNoCharactersOnlyFillsItsOpaqueBox)
{
    JournalBytes body;
    body.type(RecordType::GlyphSet).put(spool::JournalGlyphSet{1, 400, 0, 8, 8, 127, 8});
    // Both records have a count of zero. This one has no opaque flag and must lead to no call at
    // all; the next has ETO_OPAQUE and is followed by its rectangle, which alone has to produce
    // the single call.
    body.type(RecordType::GlyphText).put(spool::JournalText{1, 0, 0, {0, 0, 96, 64}, 0, 1, 0, 0, 0});
    body.type(RecordType::GlyphText)
        .put(spool::JournalText{1, 4, 4, {4, 4, 12, 12}, 0, 2, 0, 0, win::ETO_OPAQUE})
        .put(spool::JournalRect{4, 4, 12, 12});
    writeJournal(journalOf({{.body = body.bytes}}));
    fake.bandHeight = 64;
    despool();
    EXPECT_EQ(fake.callsOf("TEXT"), (std::vector<std::string>{"TEXT 4,4 clip 4,4,12,12 \"\""}));
    EXPECT_EQ(manager.notices.back(), (Notice{spool::SPL_DESPOOLDONE, 7, 0}));
}

// Page p of these jobs shows the glyph frame at x = 10 p; a printed page tells which it was by where its ink starts.
int pageOf(const std::string& picture)
{
    // The frame's top edge lies in the first line of the picture, so the first '#' is found at its
    // x: 20 means page 2. An offset of 96 or more is past that line's dots and counts as no page,
    // 0.
    const auto ink = picture.find('#');
    return ink == std::string::npos || ink >= 96 ? 0 : int(ink) / 10;
}

TEST_F(DespoolerTest, CopiesInEveryOrderKeepTheirText)
{
    const Row frame = packBitsLiteral({0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF});
    // Defining and freeing are separate choices because forward jobs define the set on page 1 and
    // let later pages rely on it, while in a reversed job page 3 prints first and must bring its
    // own.
    const auto glyphPage = [&](int page, bool defineSet, bool freeSet) {
        JournalBytes j;
        if (defineSet) {
            j.type(RecordType::GlyphSet).put(spool::JournalGlyphSet{1, 400, 0, 8, 8, 127, 8});
            j.type(RecordType::GlyphBits).put(spool::JournalGlyphBits{1, 'A', 0, 8, std::uint32_t(frame.size())});
            j.append(frame);
        }
        const auto x = std::int16_t(10 * page);
        j.type(RecordType::GlyphText).put(spool::JournalText{1, x, 0, {x, 0, std::int16_t(x + 8), 8}, 1, 1, 0, 0, 0});
        j.text("A");
        if (freeSet)
            j.type(RecordType::FreeGlyphSet).put(spool::JournalId{1});
        return PageSpec{.body = j.bytes, .copies = 2, .ink = {0, 0, 96, 8}};
    };
    struct Case {
        std::uint8_t order;  // bit 0 collate, bit 1 reverse
        bool setOnEveryPage; // as the writer records a job printed in reverse
        const char* printed;
    };
    // Two copies of three pages: without collating, each page is repeated before the next; with
    // it, the whole run is repeated, so page 1 and its glyph set definition come round a second
    // time. With both bits set, each run goes backwards.
    for (const auto& c : {Case{0, false, "112233"}, Case{1, false, "123123"}, Case{3, true, "321321"}}) {
        SCOPED_TRACE(c.printed);
        fake = FakeDriver{};
        manager.notices.clear();
        std::vector<PageSpec> pages;
        for (int page = 1; page <= 3; ++page)
            pages.push_back(glyphPage(page, page == 1 || c.setOnEveryPage, c.setOnEveryPage));
        writeJournal(journalOf(pages, jobDevmode(2, c.order)));
        despool();
        std::string printed;
        for (const auto& picture : fake.pagesPrinted)
            printed += char('0' + pageOf(picture));
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(manager.notices.back(), (Notice{spool::SPL_DESPOOLDONE, 7, 0}));
    }
}

TEST_F(DespoolerTest, TheOutputsTroublesShowTheirTextsAndTheDriverRetriesUntilTheJobIsStopped)
{
    writeJournal(journalOf({{}}));
    struct Case {
        win::WORD code;
        const char* text;
        int shown; // 0: nothing shown
    };
    // Different codes may share a text, as 16 and 18 do. Code 20 comes with a string of its own
    // and is shown under id -1, and code 0 shows nothing.
    const std::vector<Case> cases = {{1, nullptr, 15203},  {7, nullptr, 15209},  {8, nullptr, 15219},
                                     {9, nullptr, 15210},  {15, nullptr, 15216}, {16, nullptr, 15217},
                                     {18, nullptr, 15217}, {19, nullptr, 15218}, {20, "Head jam", -1},
                                     {21, nullptr, 15219}, {0, nullptr, 0}};
    std::vector<win::WORD> answers;
    bool asked = false;
    despool([&](JobController& controller) {
        // The callback runs after each slice, but the questions are asked once, while the job is
        // still open.
        if (asked)
            return;
        asked = true;
        for (const auto& c : cases) {
            view.shown.clear();
            answers.push_back(controller.retry(c.code, c.text));
            const std::vector<std::string> expected =
                c.shown ? std::vector<std::string>{"status " + std::to_string(c.shown)} : std::vector<std::string>{};
            EXPECT_EQ(view.shown, expected) << "code " << c.code;
        }
        // The same callback goes on to ask once more after the stop, since only a stopped job may
        // turn the answer from 0, try again, to 1.
        controller.stop(false, spool::DespoolEnd::Cancelled);
        answers.push_back(controller.retry(10, nullptr));
    });
    std::vector<win::WORD> expected(cases.size(), 0);
    expected.push_back(1);
    EXPECT_EQ(answers, expected) << "retry until the job is stopped, then give up";
}

TEST_F(DespoolerTest, ARemoteJobPrintsOnTheDespoolersOwnPort)
{
    writeJournal(journalOf({{}}, jobDevmode(1), "\\\\OTHER\\PRINTER"));
    // The journal names \\OTHER\PRINTER as its output. For a remote job the controller uses LPT1:,
    // the port from its own device names, instead; the second run, with a fresh manager and the
    // same journal, prints to the name in the journal.
    manager.remote = true;
    despool();
    EXPECT_EQ(fake.callsOf("STARTDOC"), (std::vector<std::string>{"STARTDOC Memo to LPT1: sheets 1 pages 1"}));
    fake = FakeDriver{};
    manager = Manager{};
    despool();
    EXPECT_EQ(fake.callsOf("STARTDOC"),
              (std::vector<std::string>{"STARTDOC Memo to \\\\OTHER\\PRINTER sheets 1 pages 1"}));
}

TEST_F(DespoolerTest, NewSettingsBetweenPagesResetTheDriverBeforeTheirPage)
{
    Row paper = jobDevmode(1);
    // Changes only the low byte of the 16-bit paper size, which is enough because both the 9 of
    // the job's settings and the new 5 fit in it.
    paper[offsetof(win::DEVMODE, dmPaperSize)] = 5;
    writeJournal(journalOf({{}, {.devmodeBefore = paper}, {}}));
    despool();
    const auto resets = std::find(fake.calls.begin(), fake.calls.end(), "RESETDEVICE");
    ASSERT_NE(resets, fake.calls.end());
    // Once settings change, every later page has its own, so page 3 is reset to its equal ones again.
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "RESETDEVICE"), 2);
    // The driver is enabled with the new settings immediately before the reset, so the call just
    // ahead of it must already show paper 5.
    EXPECT_EQ(*(resets - 1), "ENABLE Corvex LPT1: copies 1 paper 5");
    EXPECT_LT(std::find(fake.calls.begin(), fake.calls.end(), "PAGE END"), resets) << "page 1 printed as it was";
    EXPECT_GT(std::find(fake.calls.begin(), fake.calls.end(), "BAND 0,0,96,64 sheet 2 copy 1 page 2"), resets);
}

} // namespace
} // namespace drainer::test
