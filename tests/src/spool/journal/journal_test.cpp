#include "platform/keyboard/keyboard.h"
#include "platform/user/input.h"
#include "src/spool/journal/brushes.h"
#include "src/spool/journal/context.h"
#include "src/spool/journal/job.h"
#include "src/spool/journal/journalfile.h"
#include "src/spool/journal/recorders.h"
#include "tests/src/spool/journal/journal_bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace spoolrec::test {
namespace {

TEST_F(Journal, ASmallJobIsWrittenRecordByRecord)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode first(2, 0x11), second(5, 0x22);
    const Bytes raw = passThroughBuffer({'a', 'b', 'c'});

    EXPECT_EQ(journalStartDoc(context, &first.mode, "lpt1:", "Memo", 0), Good);
    EXPECT_EQ(journalPassThrough(context, raw.data()), Good);
    // Page 1 is already open when the copy count changes, yet its header must show 3 and not the 2
    // of the device mode, so the header can only be completed after the records that follow it.
    EXPECT_EQ(journalSetCopies(context, 3), Good);
    EXPECT_EQ(journalEndPage(context), Good);
    // Between two pages the new mode becomes a record of its own that neither page's length
    // includes, and page 2 takes its copy count of 5 from it.
    EXPECT_EQ(journalSetDevMode(context, &second.mode), Good);
    EXPECT_EQ(journalEndPage(context), Good); // an empty page, since none was open
    EXPECT_EQ(journalEndDoc(context), Good);

    // The sizes add up as 122 for the job header with its names and device mode, 29 + 7 for page
    // 1, 1 + 2 + 72 for the mode record and 29 + 1 for page 2, which makes 263. A page's length
    // leaves out its own 29 bytes of type and header but includes the closing type byte: 1 + 2 + 3
    // + 1 = 7.
    Expected e = jobHeader(2, first);
    e.u8(3).pageHeader(1, 7, 1, 3).u8(23).u16(3).text("abc").u8(4);
    e.u8(1).u16(72).raw(second.bytes());
    e.u8(3).pageHeader(2, 1, 0, 5).u8(4);
    ASSERT_EQ(e.bytes.size(), 263u);
    EXPECT_EQ(journal(), e.bytes);

    // The new-job message carries 0 because no id exists yet; the later ones carry the 7 that the
    // manager gave out. The last also reports the finished journal's length, the same 263 bytes.
    const std::vector<Heard> expected = {{spool::SPL_NEWJOB, 0, 0},
                                         {spool::SPL_JOBPAGE, 7, 0},
                                         {spool::SPL_JOBPAGE, 7, 0},
                                         {spool::SPL_JOBSPOOLED, 7, 263}};
    EXPECT_EQ(manager.heard, expected);
    EXPECT_EQ(manager.lastJob.version, 1);
    EXPECT_EQ(manager.lastJob.context, context);
    EXPECT_EQ(manager.lastJob.toFile, 0);
    EXPECT_STREQ(manager.lastJob.device, "Corvex 5290");
    EXPECT_STREQ(manager.lastJob.driver, "INKDRV");
    EXPECT_STREQ(manager.lastJob.port, "LPT1:");
    EXPECT_STREQ(manager.lastJob.document, "Memo");
    journalClose(context);
}

TEST_F(Journal, HeadersAreBackPatchedAcrossTheBufferFlush)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    // The first page's header is on disk before its page ends; the second's lies across a flush.
    const Bytes big = pattern(40000, 1), second = pattern(30000, 9);

    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1", "Memo", 0), Good);
    // The buffer is a temporary that dies at the end of this statement, so the recorder has to
    // have taken over its contents by the time the call returns.
    journalPassThrough(context, passThroughBuffer(big).data());
    win::DWORD length = 0;
    EXPECT_EQ(journalGetLength(context, &length), 1);
    // The length covers the whole stream so far, although the page is still open: 122 for the job
    // header, 29 for the page header with its type byte, 3 for the record's type and length, then
    // the data.
    EXPECT_EQ(length, 122u + 29 + 3 + 40000);
    journalEndPage(context);
    journalPassThrough(context, passThroughBuffer(second).data());
    // Page 2 was never ended by the caller. Ending the document has to close it, and the expected
    // journal shows its header filled in and its page-end byte written.
    EXPECT_EQ(journalEndDoc(context), Good);

    Expected e = jobHeader(2, mode);
    e.u8(3).pageHeader(1, 40004, 1, 1).u8(23).u16(40000).raw(big).u8(4);
    e.u8(3).pageHeader(2, 30004, 1, 1).u8(23).u16(30000).raw(second).u8(4);
    EXPECT_EQ(journal(), e.bytes);
    EXPECT_EQ(manager.heard.back(), (Heard{spool::SPL_JOBSPOOLED, 7, win::LPARAM(e.bytes.size())}));
    journalClose(context);
}

TEST_F(Journal, BytesDroppedBeforeAFlushDoNotMoveWhatFollows)
{
    // No manager and no document are needed here: the file layer is driven directly, on a path
    // that the test puts into the context itself.
    JournalContext* context = open();
    writeFile("C:\\SPOOL\\DROP.~NL", "");
    std::strcpy(context->journalPath, "C:\\SPOOL\\DROP.~NL");
    const Bytes record = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    file::write(*context, record);
    file::seek(*context, 5); // the last five bytes are taken back
    file::flush(*context);
    // The position follows what was kept and not what was once written: ten bytes go in, the seek
    // goes back to 5, and the flush must leave it at 5 for X and Y to land directly behind the
    // kept bytes.
    EXPECT_EQ(file::tell(*context), 5u);
    file::write(*context, Bytes{'X', 'Y'});
    file::cutAtTell(*context);
    file::close(*context);
    // A hex escape takes in every hex digit that follows it. X and Y are none, so \x05 ends where
    // it should; letters from A to F in their place would be swallowed by the escape and change
    // the expected bytes.
    EXPECT_EQ(readFile("C:\\SPOOL\\DROP.~NL"), std::string("\x01\x02\x03\x04\x05XY"));
    journalClose(context);
}

// A job that ends with no page is not an error for the caller: journalEndDoc answers Good, but the
// manager hears an abort for id 7 instead of a spooled job. The null document title is accepted
// too.
TEST_F(Journal, AJobWithoutPagesIsAbandoned)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", nullptr, 0), Good);
    EXPECT_EQ(journalEndDoc(context), Good);
    EXPECT_EQ(manager.heard.back(), (Heard{spool::SPL_JOBABORTED, 7, 0}));
    // A drawing call now is outside a job.
    EXPECT_EQ(journalEndPage(context), Failed);
    journalClose(context);
}

TEST_F(Journal, ARefusedOrFailedStartLeavesNoJobBehind)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);

    manager.refuse = true;
    EXPECT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Failed);
    EXPECT_EQ(manager.heard.size(), 1u); // nothing to abort: the manager gave no id

    // The manager gives an id but no journal: the job is aborted under that id, and only once.
    manager.refuse = false;
    manager.makeJournal = false;
    EXPECT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Failed);
    // The second refusal shows that the id from the failed start was forgotten. Had 7 been kept,
    // this start would send another abort for a job that is already gone, and the list below would
    // have five entries instead of four.
    manager.refuse = true;
    EXPECT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Failed);
    const std::vector<Heard> expected = {
        {spool::SPL_NEWJOB, 0, 0}, {spool::SPL_NEWJOB, 0, 0}, {spool::SPL_JOBABORTED, 7, 0}, {spool::SPL_NEWJOB, 0, 0}};
    EXPECT_EQ(manager.heard, expected);

    // The next job starts afresh.
    manager.refuse = false;
    manager.makeJournal = true;
    EXPECT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    EXPECT_EQ(journalAbortDoc(context), Good);
    EXPECT_EQ(manager.heard.back(), (Heard{spool::SPL_JOBABORTED, 7, 0}));
    journalClose(context);
}

// The manager is deliberately not started, so there is nobody to answer the new-job request, and
// the start has to return with Failed.
TEST_F(Journal, WithoutASpoolManagerTheJobFails)
{
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    EXPECT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Failed);
    journalClose(context);
}

TEST_F(Journal, ACancelledJobEndsAbortedAndAClosedContextIsNotReached)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    journalEndPage(context);
    // Cancelling only marks the job: the calls that follow report Cancelled, and it is the end of
    // the document that leaves the abort as the manager's last message.
    EXPECT_EQ(journalCancel(context), 1);
    EXPECT_EQ(journalEndPage(context), Cancelled);
    EXPECT_EQ(journalEndDoc(context), Cancelled);
    EXPECT_EQ(manager.heard.back().message, spool::SPL_JOBABORTED);

    journalClose(context);
    // The context is closed, but its old pointer is passed once more. Both calls must recognise
    // that it no longer names an open context and answer 0.
    win::DWORD length = 0;
    EXPECT_EQ(journalGetLength(context, &length), 0);
    EXPECT_EQ(journalCancel(context), 0);
}

TEST_F(Journal, AnOutputThatIsNoPortIsAFileByItsFullPath)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    ASSERT_EQ(journalStartDoc(context, &mode.mode, "c:\\out\\page.prn", "Memo", 0), Good);
    EXPECT_EQ(manager.lastJob.toFile, 1);
    journalEndPage(context);
    journalEndDoc(context);
    const Bytes written = journal();
    const std::string output = "C:\\OUT\\PAGE.PRN";
    // The output's name comes after the 19 fixed bytes, the driver's 6, the device's 11 and the
    // port's 5, so it starts at 41. The size is asserted first because the reads below would
    // otherwise run past the end of a short journal.
    ASSERT_GT(written.size(), 19u + 6 + 11 + 5 + output.size());
    // Offset 11 is the low byte of the output name's 16-bit length: the type byte and five earlier
    // words come before it. The 15 letters of the path fit in that byte.
    EXPECT_EQ(written[11], output.size());
    EXPECT_EQ(std::string(written.begin() + 19 + 6 + 11 + 5, written.begin() + 19 + 6 + 11 + 5 + 15), output);
    journalClose(context);
}

TEST_F(Journal, ThePortOfTheOutputIsWrittenInUpperCaseAsTheSettingsListIt)
{
    // The settings list the port in lower case; the job names it without its colon.
    writeFile("C:\\WINDOWS\\WIN.INI", "[ports]\r\nlpt2:=\r\n");
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    ASSERT_EQ(journalStartDoc(context, &mode.mode, "lpt2", "Memo", 0), Good);
    EXPECT_EQ(manager.lastJob.toFile, 0);
    journalEndPage(context);
    journalEndDoc(context);
    const Bytes written = journal();
    // The name given was "lpt2", four letters, but the length expected is 5: the job header takes
    // the listed spelling with its colon, in upper case.
    ASSERT_GT(written.size(), 19u + 6 + 11 + 5 + 5);
    EXPECT_EQ(written[11], 5);
    EXPECT_EQ(std::string(written.begin() + 19 + 6 + 11 + 5, written.begin() + 19 + 6 + 11 + 5 + 5), "LPT2:");
    journalClose(context);
}

TEST_F(Journal, TheFilePortAsksForTheFileAtPrintTime)
{
    manager.start();
    writeFile("C:\\OUT\\KEEP.TXT", "");
    // The task is still waiting in the dialog when startIn returns, so everything it uses has
    // static storage; references to startIn's own variables would be dangling by the time a key
    // wakes it.
    static JournalContext* context;
    static Status started;
    static const DeviceMode mode(1, 0);
    context = open();
    // The printing application's task: the dialog waits there for the person.
    const auto startIn = [](const char* output) {
        static const char* name;
        name = output;
        // Reset before each start, so that 0 after running until idle means that journalStartDoc
        // has not returned yet.
        started = 0;
        win::kernel::startTask([] { return int(started = journalStartDoc(context, &mode.mode, name, "Memo", 0)); },
                               "WRITER", 0, false);
        win::kernel::runUntilIdle();
    };

    startIn("file:");
    EXPECT_EQ(started, 0); // still asking
    // No further run until idle is needed: the key press itself lets the waiting task go on, and
    // its status is read straight afterwards.
    win::user::pressKey(win::VK_ESCAPE);
    EXPECT_EQ(started, Cancelled);
    // The file is asked for before the manager is, so a cancelled dialog leaves no job behind that
    // would have to be aborted.
    EXPECT_TRUE(std::none_of(manager.heard.begin(), manager.heard.end(),
                             [](const Heard& h) { return h.message == spool::SPL_NEWJOB; }));

    // This second spelling leads to the same dialog. The typed path then takes the place of the
    // port name and ends up in the header as a full path in upper case.
    startIn("FileName");
    win::user::typeText("c:\\out\\memo.prn");
    win::user::pressKey(win::VK_RETURN);
    ASSERT_EQ(started, Good);
    EXPECT_EQ(manager.lastJob.toFile, 1);
    journalEndPage(context);
    journalEndDoc(context);
    const Bytes written = journal();
    const std::string output = "C:\\OUT\\MEMO.PRN";
    ASSERT_GT(written.size(), 19u + 6 + 11 + 5 + output.size());
    EXPECT_EQ(std::string(written.begin() + 19 + 6 + 11 + 5, written.begin() + 19 + 6 + 11 + 5 + 15), output);
    journalClose(context);
}

TEST_F(Journal, ColourAnalysisPutsTheDriversTableInTheJobHeader)
{
    manager.start();
    JournalContext* context = open();
    AutoColorBlock block{};
    block.flags = auto_color::ColourJob | auto_color::PerPage;
    // The table is filled through a pointer to its first element, in memory order. Each value is
    // different, which would reveal a swapped index, and the -1 must come out as 0xFFFF.
    for (int i = 0; i < 18; ++i)
        (&block.overrides[0][0][0])[i] = std::int16_t(i == 4 ? -1 : 100 + i);
    EXPECT_EQ(journalSetDriverSettings(context, &block), Good);
    const DeviceMode mode(1, 0);
    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    journalEndPage(context);
    EXPECT_EQ(journalEndDoc(context), Good);

    // Written out by hand because jobHeader() fixes the last word to 0. Here it is 1, which
    // announces the colour block: two words and the 18 table entries, 40 bytes, directly after the
    // device mode.
    Expected e;
    e.u8(0).u16(1).u16(3).u16(6).u16(11).u16(5).u16(5).u16(4).u16(72).u16(1);
    e.text("INKDRV").text("Corvex 5290").text("LPT1:").text("LPT1:").text("Memo").raw(mode.bytes());
    e.u16(1).u16(0);
    for (int i = 0; i < 18; ++i)
        e.u16(std::uint16_t(i == 4 ? -1 : 100 + i));
    // A page with nothing on it: plain, no colour seen, colour level 1.
    e.u8(3).u16(1).u32(1).u16(0).u16(0).u16(32767).u16(32767).u16(0).u16(0).u16(0).u16(1).u16(0).u16(0).u16(1);
    e.u8(4);
    EXPECT_EQ(journal(), e.bytes);
    journalClose(context);
}

TEST_F(Journal, PixelsGatherIntoRunsOfOneColour)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    win::DRAWMODE draw{};
    draw.Rop2 = win::R2_COPYPEN;
    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    // A null draw mode makes the call a read. Its answer is 0x80000000, and the point (3, 3) must
    // not widen the page's bounds, whose left and top are 5.
    EXPECT_EQ(journalPixel(context, 3, 3, 0x000000FF, nullptr), 0x80000000u); // a read: nothing written
    // A diagonal is one run; a step of another direction starts the next run.
    for (const auto& [x, y] : {std::pair{10, 20}, {11, 21}, {12, 22}, {12, 23}})
        EXPECT_EQ(journalPixel(context, win::INT(x), win::INT(y), 0x00FF0000, &draw), 1u);
    // Another colour is another record.
    EXPECT_EQ(journalPixel(context, 5, 5, 0x000000FF, &draw), 1u);
    journalEndPage(context);
    EXPECT_EQ(journalEndDoc(context), Good);

    Expected e = jobHeader(1, mode);
    // The right and bottom edges are exclusive: the first colour covers x 10 to 12 and y 20 to 23,
    // giving 13 and 24. The page's bounds join both records. The length is 19 + 10 for the first
    // record, 19 + 6 for the second and 1 for the page end.
    e.u8(3).u16(1).u32(29 + 25 + 1).u16(1).u16(0).u16(5).u16(5).u16(13).u16(24);
    e.u16(0).u16(1).u16(0).u16(0).u16(0);
    // Bounds, stream length, colour, rop2; a run of 3 from (10, 20) relative to (0, 0) with step (1, 1), then a
    // run of 1 a step below the last point, then the end.
    e.u8(18).u16(10).u16(20).u16(13).u16(24).u32(10).u32(0x00FF0000).u16(13);
    // A run's word holds the count above two form bits, so 3 points in form 1 give 13. Form 1
    // takes three more bytes for start and step, form 2 packs the offset (5, 5) into the single
    // byte 0x55, and form 3 needs one byte in all. A zero word ends the stream.
    e.u16((3 << 2) | 1).u8(10).u8(20).u8(0x11).u16((1 << 2) | 3).u8(0x04).u16(0);
    e.u8(18).u16(5).u16(5).u16(6).u16(6).u32(6).u32(0x000000FF).u16(13);
    e.u16((1 << 2) | 2).u8(0x55).u8(0x00).u16(0); // a new record counts from (0, 0) again
    e.u8(4);
    EXPECT_EQ(journal(), e.bytes);
    journalClose(context);
}

TEST_F(Journal, AFailedWriteThatTheUserGivesUpAbortsTheJob)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    journalEndPage(context);
    // Armed only after the page has ended, so that the start and the page calls do not use up the
    // fault. The journal is small enough to be still in the buffer, and the failure surfaces as
    // the result of journalEndDoc.
    pc().faults().failWrite(1); // the flush at the job's end; the box is answered Cancel
    EXPECT_EQ(journalEndDoc(context), WriteGaveUp);
    EXPECT_EQ(manager.heard.back().message, spool::SPL_JOBABORTED);
    journalClose(context);
}

TEST_F(Journal, TheScanLinesOfAShapeBecomeOneRecord)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    win::DRAWMODE draw{};
    draw.Rop2 = win::R2_COPYPEN;
    draw.bkMode = win::TRANSPARENT;
    const win::PPEN pen{0x00123456};
    // A solid brush as the raster engine realised it (kind and colour), with room for its journal form.
    std::uint8_t brush[5 + 6] = {0x01, 0x10, 0x20, 0x30, 0x00};
    win::LOGBRUSH logical{};
    logical.lbStyle = win::BS_SOLID;
    logical.lbColor = 0x00302010;
    // A call without an output buffer only asks for the size: 6 bytes, one each for kind and
    // origin and four for the colour. The buffer above therefore has 6 bytes behind the 5 of the
    // raster engine.
    EXPECT_EQ(journalRealizeObject(context, OBJ_BRUSH, &logical, nullptr, 0), 6u);
    EXPECT_EQ(journalRealizeObject(context, OBJ_BRUSH, &logical, brush, (5u << 16) | 3u), 0u);

    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    // The first point carries the row in its second member, and the points after it are segments
    // from start to exclusive end. This one is row 10 with pixels 5 to 8.
    const win::POINT lone[] = {{0, 10}, {5, 9}};
    EXPECT_EQ(journalOutput(context, OS_SCANLINES, 2, lone, &pen, nullptr, &draw, nullptr), 1);
    EXPECT_EQ(journalOutput(context, OS_BEGINNSCAN, 0, nullptr, nullptr, nullptr, &draw, nullptr), 1);
    const win::POINT first[] = {{0, 20}, {5, 9}}, second[] = {{0, 21}, {6, 10}};
    journalOutput(context, OS_SCANLINES, 2, first, nullptr, brush, &draw, nullptr);
    journalOutput(context, OS_SCANLINES, 2, second, nullptr, brush, &draw, nullptr);
    journalOutput(context, OS_ENDNSCAN, 0, nullptr, nullptr, nullptr, &draw, nullptr);
    // A shape clipped away leaves nothing.
    const win::RECT clip{0, 0, 4, 100};
    // The clip ends at x 4 and the segment starts at 6, so nothing of the shape is left when it
    // closes, and no empty record may be written.
    journalOutput(context, OS_BEGINNSCAN, 0, nullptr, nullptr, nullptr, &draw, &clip);
    journalOutput(context, OS_SCANLINES, 2, second, nullptr, brush, &draw, &clip);
    journalOutput(context, OS_ENDNSCAN, 0, nullptr, nullptr, nullptr, &draw, &clip);
    const win::POINT polyline[] = {{0, 0}, {5, 5}};
    // The answer -1 leaves the polyline to GDI's own simulation, and the expected journal has no
    // record for it.
    EXPECT_EQ(journalOutput(context, 2, 2, polyline, &pen, nullptr, &draw, nullptr), -1);
    journalEndPage(context);
    EXPECT_EQ(journalEndDoc(context), Good);

    Expected e = jobHeader(1, mode);
    e.u8(3).u16(1).u32(29 + 31 + 1).u16(1).u16(0).u16(5).u16(10).u16(10).u16(22);
    e.u16(0).u16(1).u16(0).u16(0).u16(0);
    // Bounds, stream length, kind 1, copy pen, transparent; the pen's colour; origin 5, row 10, one nibble row.
    e.u8(17).u16(5).u16(10).u16(9).u16(11).u16(7).u8(1).u16(13).u16(1);
    e.u8(255).u8(0).u32(0x00123456);
    // The first row's byte 0x40 holds two nibbles counted from the origin 5: start 0 and width 4,
    // which gives 5 to 9. With origin and row, form and end byte, the stream is 7 bytes long.
    e.u16(5).u16(10).u8(0x02).u8(0x40).u8(0xFF);
    // The bracketed shape with the brush, origin (3, 5); its second row moves both edges right by one.
    e.u8(17).u16(5).u16(20).u16(10).u16(22).u16(9).u8(1).u16(13).u16(1);
    // The brush's origin was passed as (5 << 16) | 3 and is packed into 0x53, y in the upper
    // nibble and x in the lower.
    e.u8(0).u8(0x53).u32(0x00302010);
    e.u16(5).u16(20).u8(0x02).u8(0x40).u8(0x03).u8(0x05).u8(0xFF);
    e.u8(4);
    EXPECT_EQ(journal(), e.bytes);
    journalClose(context);
}

TEST_F(Journal, AShapeWhoseScanLinesOutgrowOneRecordGoesOnInTheNext)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    win::DRAWMODE draw{};
    draw.Rop2 = win::R2_COPYPEN;
    const win::PPEN pen{0x00123456};
    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    // Rows whose three segments jump back and forth are coded absolute: 12 bytes a row.
    constexpr int kRows = 5000;
    journalOutput(context, OS_BEGINNSCAN, 0, nullptr, nullptr, nullptr, &draw, nullptr);
    for (int y = 0; y < kRows; ++y) {
        // Every other row starts 300 further right, a jump that does not fit in a byte, so no row
        // can be stored as a small difference from the one before.
        const auto x = win::INT(y % 2 ? 300 : 0);
        const win::POINT row[] = {{0, win::INT(y)},
                                  {x, win::INT(x + 10)},
                                  {win::INT(x + 1000), win::INT(x + 1010)},
                                  {win::INT(x + 2000), win::INT(x + 2010)}};
        ASSERT_EQ(journalOutput(context, OS_SCANLINES, 4, row, &pen, nullptr, &draw, nullptr), 1);
    }
    journalOutput(context, OS_ENDNSCAN, 0, nullptr, nullptr, nullptr, &draw, nullptr);
    journalEndPage(context);
    ASSERT_EQ(journalEndDoc(context), Good);

    // Two scan-line records, each with its u16 length holding its whole stream, the second taking up at the row
    // after the last of the first; together they cover every row.
    const Bytes file = journal();
    const auto word = [&](std::size_t at) { return std::uint16_t(file[at] | file[at + 1] << 8); };
    // The first record lies behind the job header and the 29 bytes of the page header. Within a
    // record, the type byte and four words of bounds come before the length, hence at + 9.
    std::size_t at = jobHeader(1, mode).bytes.size() + 29;
    int nextRow = 0;
    for (int record = 0; record < 2; ++record) {
        ASSERT_EQ(file[at], std::uint8_t(spool::RecordType::Output)) << record;
        const std::size_t length = word(at + 9);
        const std::size_t stream = at + 1 + sizeof(spool::JournalOutput) + 6;
        EXPECT_EQ(word(at + 1 + 2), nextRow) << record; // the bounds' top
        EXPECT_EQ(word(stream + 2), nextRow) << record; // the stream's first row
        ASSERT_LE(stream + length, file.size());
        EXPECT_EQ(file[stream + length - 1], spool::kScanStreamEnd) << record;
        // The bottom edge is exclusive, so it is also the first row of the next record. A row lost
        // or stored twice at the split would break the comparisons at the top of the loop.
        nextRow = word(at + 1 + 6); // the bounds' bottom
        if (record == 0) {
            // 0xCFFF is 53,247. At 12 bytes a row the first record holds some 4,437 rows or more,
            // and the rest of the 5,000 go into the second.
            EXPECT_GT(length, 0xCFFFu);
        }
        at = stream + length;
    }
    EXPECT_EQ(nextRow, kRows);
    EXPECT_EQ(file[at], std::uint8_t(spool::RecordType::PageEnd));
    journalClose(context);
}

TEST_F(Journal, OnlyScanLinesMayComeWhileAShapeIsOpen)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    win::DRAWMODE draw{};
    draw.Rop2 = win::R2_BLACK;
    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    journalOutput(context, OS_BEGINNSCAN, 0, nullptr, nullptr, nullptr, &draw, nullptr);
    const win::POINT row[] = {{0, 20}, {5, 9}};
    // Black needs no colour from a tool, so a scan line with neither pen nor brush is accepted
    // under this raster operation.
    EXPECT_EQ(journalOutput(context, OS_SCANLINES, 2, row, nullptr, nullptr, &draw, nullptr), 1);
    // A pixel while the shape is open is refused with the same value that a read gives. The job
    // does not recover: ending the document fails, and the manager hears an abort.
    EXPECT_EQ(journalPixel(context, 1, 1, 0, &draw), 0x80000000u);
    EXPECT_EQ(journalEndDoc(context), Failed);
    EXPECT_EQ(manager.heard.back().message, spool::SPL_JOBABORTED);
    journalClose(context);
}

TEST_F(Journal, BlitsAreRecordedByWhatTheirOperationNeeds)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    win::DRAWMODE draw{};
    draw.bkColor = 0x00FFFFFF;
    std::uint8_t bits[] = {0xF0, 0x0F, 0xF0, 0xFF};
    win::BITMAP source{};
    source.bmWidth = 16;
    source.bmHeight = 2;
    source.bmWidthBytes = 2;
    source.bmPlanes = 1;
    source.bmBitsPixel = 1;
    source.bmBits = bits;
    source.bmWidthPlanes = 4;

    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    EXPECT_EQ(journalBitBlt(context, 10, 10, nullptr, 0, 0, 5, 5, 0x00000042, nullptr, &draw), 1);  // BLACKNESS
    EXPECT_EQ(journalBitBlt(context, 0, 0, nullptr, 0, 0, 4, 4, 0x00F00021, nullptr, &draw), 1);    // PATCOPY
    EXPECT_EQ(journalBitBlt(context, 20, 30, &source, 3, 0, 10, 2, 0x00CC0020, nullptr, &draw), 1); // SRCCOPY
    // Nothing of the source is left, or there is no source at all.
    EXPECT_EQ(journalBitBlt(context, 0, 0, &source, 16, 0, 4, 2, 0x00CC0020, nullptr, &draw), 1);
    EXPECT_EQ(journalBitBlt(context, 0, 0, nullptr, 0, 0, 4, 2, 0x00CC0020, nullptr, &draw), 0);
    journalEndPage(context);
    journalEndDoc(context);

    Expected e = jobHeader(1, mode);
    // Blackness needs neither source nor brush and takes 13 bytes. The pattern copy adds 2 for its
    // null brush. The source copy stores both colours and the bitmap as well.
    const std::uint32_t sizes = (1 + 12) + (1 + 12 + 2) + (1 + 24 + 2 + 10 + 4 + 7 + 7) + 1;
    e.u8(3).u16(1).u32(sizes).u16(1).u16(0).u16(0).u16(0).u16(30).u16(32);
    e.u16(0).u16(1).u16(0).u16(0).u16(0);
    e.u8(14).u32(0x00000042).u16(10).u16(10).u16(5).u16(5);
    e.u8(15).u32(0x00F00021).u16(0).u16(0).u16(4).u16(4).u8(1).u8(0);
    // Phase 3 of the first source byte; the rows of two bytes, the second one as its difference from the first.
    e.u8(16).u32(0x00CC0020).u16(20).u16(30).u16(3).u16(0).u16(10).u16(2).u32(0x00FFFFFF).u32(0).u8(1).u8(0);
    e.u32(18).u16(2).u16(2).u8(1).u8(1);
    // Ten pixels from x 3 reach bit 12, so two bytes of each row are kept. The second row is
    // stored as an exclusive or with the first: 0xF0 ^ 0xF0 = 0x00 and 0xFF ^ 0x0F = 0xF0.
    e.u32(14).u32(3).u8(1).u8(0xF0).u8(0x0F).u32(3).u8(1).u8(0x00).u8(0xF0);
    e.u8(4);
    EXPECT_EQ(journal(), e.bytes);
    journalClose(context);
}

TEST_F(Journal, ABlackStepInsideAnExclusiveOrSequenceIsRecordedAsBlack)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    win::DRAWMODE draw{};
    std::uint8_t black[5 + 6] = {0x81}; // solid, realised from black
    // A zeroed logical brush is solid and black, which agrees with the realised one above.
    win::LOGBRUSH logical{};
    journalRealizeObject(context, OBJ_BRUSH, &logical, black, 0);

    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    journalBitBlt(context, 0, 0, nullptr, 0, 0, 4, 4, 0x005A0049, nullptr, &draw); // PATINVERT
    journalBitBlt(context, 0, 0, nullptr, 0, 0, 4, 4, 0x00F00021, black, &draw);   // PATCOPY in black
    journalBitBlt(context, 0, 0, nullptr, 0, 0, 4, 4, 0x005A0049, nullptr, &draw);
    journalBitBlt(context, 0, 0, nullptr, 0, 0, 4, 4, 0x00F00021, black, &draw); // the sequence has ended
    journalEndPage(context);
    journalEndDoc(context);

    Expected e = jobHeader(1, mode);
    e.u8(3).u16(1).u32(15 + 13 + 15 + 19 + 1).u16(1).u16(0).u16(0).u16(0).u16(4).u16(4);
    e.u16(0).u16(1).u16(0).u16(0).u16(0);
    e.u8(15).u32(0x005A0049).u16(0).u16(0).u16(4).u16(4).u8(1).u8(0);
    e.u8(14).u32(0x00000042).u16(0).u16(0).u16(4).u16(4);
    e.u8(15).u32(0x005A0049).u16(0).u16(0).u16(4).u16(4).u8(1).u8(0);
    // After the second exclusive or, the same call keeps its own operation and its 6-byte brush,
    // 19 bytes in all, while the black step inside the sequence took 13 with no brush.
    e.u8(15).u32(0x00F00021).u16(0).u16(0).u16(4).u16(4).u8(0).u8(0).u32(0);
    e.u8(4);
    EXPECT_EQ(journal(), e.bytes);
    journalClose(context);
}

TEST_F(Journal, AStretchStoresOnlyTheSourceThatReachesTheClip)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    win::DRAWMODE draw{};
    std::uint8_t bits[] = {0xF0, 0x0F, 0xF0, 0xFF};
    win::BITMAP source{};
    source.bmWidth = 16;
    source.bmHeight = 2;
    source.bmWidthBytes = 2;
    source.bmPlanes = 1;
    source.bmBitsPixel = 1;
    source.bmBits = bits;
    source.bmWidthPlanes = 4;
    const win::RECT clip{100, 100, 116, 104};

    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    // Twice the size; the clip keeps the left half, which the source's first byte covers.
    EXPECT_EQ(journalStretchBlt(context, 100, 100, 32, 4, &source, 0, 0, 16, 2, 0x00CC0020, nullptr, &draw, &clip), 1);
    // A mirrored stretch is handed back with -1. The call after it has a source of no width, which
    // succeeds but leaves no record.
    EXPECT_EQ(journalStretchBlt(context, 132, 100, -32, 4, &source, 0, 0, 16, 2, 0x00CC0020, nullptr, &draw, &clip),
              -1);
    EXPECT_EQ(journalStretchBlt(context, 100, 100, 32, 4, &source, 0, 0, 0, 2, 0x00CC0020, nullptr, &draw, &clip), 1);
    journalEndPage(context);
    journalEndDoc(context);

    Expected e = jobHeader(1, mode);
    e.u8(3).u16(1).u32(1 + 36 + 2 + 10 + 4 + 6 + 6 + 1).u16(1).u16(0).u16(100).u16(100).u16(116).u16(104);
    e.u16(0).u16(1).u16(0).u16(0).u16(0);
    // The rectangles are stored in full, 32 by 4 from 16 by 2, along with the clip; only the
    // bitmap is trimmed. The clip keeps 16 of the 32 target columns, which come from 8 source
    // pixels, so one byte a row is enough.
    e.u8(20).u32(0x00CC0020).u16(100).u16(100).u16(116).u16(104).u16(100).u16(100).u16(32).u16(4);
    e.u16(0).u16(0).u16(16).u16(2).u32(0).u32(0).u8(1).u8(0);
    e.u32(16).u16(1).u16(2).u8(1).u8(1).u32(12).u32(2).u8(0).u8(0xF0).u32(2).u8(0).u8(0x00);
    e.u8(4);
    EXPECT_EQ(journal(), e.bytes);
    journalClose(context);
}

TEST_F(Journal, ADibIsStoredWithItsColourTableOnceAPage)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    win::DRAWMODE draw{};
    struct {
        win::BITMAPINFOHEADER header;
        win::RGBQUAD colours[16];
    } dib{};
    dib.header = {40, 4, 2, 1, 4, win::BI_RGB, 0, 0, 0, 0, 0};
    dib.colours[1] = {0, 0, 255, 0};
    const auto* info = reinterpret_cast<const win::BITMAPINFO*>(&dib);
    const std::uint8_t bits[] = {0x01, 0x23, 0, 0, 0x01, 0x23, 0, 0}; // two rows of four pixels, bottom row first
    const win::RECT away{0, 0, 5, 5};

    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    // The picture covers x 10 to 13 and the clip ends at 5. Nothing is drawn, and the answer is 0
    // instead of the count of scan lines.
    EXPECT_EQ(journalSetDIBitsToDevice(context, 10, 20, 0, 2, &away, &draw, bits, info, nullptr), 0);
    EXPECT_EQ(manager.heard.back().message, spool::SPL_NEWJOB); // not even a page was started
    EXPECT_EQ(journalSetDIBitsToDevice(context, 10, 20, 0, 2, nullptr, &draw, bits, info, nullptr), 2);
    EXPECT_EQ(journalSetDIBitsToDevice(context, 10, 20, 0, 2, nullptr, &draw, bits, info, nullptr), 2);
    journalEndPage(context);
    journalEndDoc(context);

    Expected e = jobHeader(1, mode);
    e.u8(3).u16(1).u32(69 + 51 + 51 + 1).u16(1).u16(0).u16(10).u16(20).u16(14).u16(22);
    e.u16(0).u16(1).u16(0).u16(0).u16(0);
    // The entry keeps the byte order of RGBQUAD, blue first, so red reads as 0x00FF0000 and not as
    // the 0x000000FF of a COLORREF. The second picture on the page uses the same table and adds no
    // second copy of it.
    e.u8(22).u16(1).u16(16).u32(0).u32(0x00FF0000);
    for (int i = 2; i < 16; ++i)
        e.u32(0);
    for (int copy = 0; copy < 2; ++copy) {
        e.u8(19).u32(0).u16(0).u16(10).u16(20).u16(0).u16(10).u16(20).u16(14).u16(22);
        e.u32(18).u16(4).u16(2).u8(4).u8(0).u16(1);
        e.u32(14).u32(3).u8(1).u8(0x01).u8(0x23).u32(3).u8(1).u8(0x00).u8(0x00);
    }
    e.u8(4);
    EXPECT_EQ(journal(), e.bytes);
    journalClose(context);
}

TEST_F(Journal, AnImageMakesItsPageAColourPageOnlyWhenWhatItShowsIsNotGrey)
{
    // One picture a page, each two pixels wide and one row high. Its colour table is grey but for entry 1, which is
    // red; a 24-bit picture has no table. Per page: the pixels, or the compressed image, and whether it is colour.
    struct Case {
        const char* what;
        win::WORD bitCount;
        win::DWORD compression;
        bool redInTable;
        std::vector<std::uint8_t> bits;
        bool colour;
    };
    // Uncompressed pictures of 4, 8 and 24 bits are judged by the pixels they show: the 8-bit
    // picture with pixels 0 and 2 stays grey despite the red entry 1. With 1 bit or run-length
    // coding the table alone decides, so {2, 2, 0, 1}, two pixels of entry 2, still counts as
    // colour.
    const Case cases[] = {
        {"8 bits, grey pixels of a table with red", 8, win::BI_RGB, true, {0, 2, 0, 0}, false},
        {"8 bits, a red pixel", 8, win::BI_RGB, true, {0, 1, 0, 0}, true},
        {"8 bits, all grey table", 8, win::BI_RGB, false, {0, 1, 0, 0}, false},
        {"4 bits, a red pixel", 4, win::BI_RGB, true, {0x21, 0, 0, 0}, true},
        {"1 bit, a table with red", 1, win::BI_RGB, true, {0x00, 0, 0, 0}, true},
        {"1 bit, all grey table", 1, win::BI_RGB, false, {0xC0, 0, 0, 0}, false},
        {"24 bits, grey pixels", 24, win::BI_RGB, false, {9, 9, 9, 7, 7, 7, 0, 0}, false},
        {"24 bits, a blue pixel", 24, win::BI_RGB, false, {9, 9, 9, 255, 0, 0, 0, 0}, true},
        {"run-length coded, a table with red", 8, win::BI_RLE8, true, {2, 2, 0, 1}, true},
        {"run-length coded, all grey table", 8, win::BI_RLE8, false, {2, 1, 0, 1}, false},
        {"4-bit run-length coded, a table with red", 4, win::BI_RLE4, true, {2, 0x22, 0, 1}, true},
    };
    manager.start();
    JournalContext* context = open();
    AutoColorBlock block{};
    block.flags = auto_color::ColourJob | auto_color::PerPage;
    journalSetDriverSettings(context, &block);
    const DeviceMode mode(1, 0);
    win::DRAWMODE draw{};
    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    for (const Case& c : cases) {
        struct {
            win::BITMAPINFOHEADER header;
            win::RGBQUAD colours[256];
        } dib{};
        dib.header = {40, 2, 1, 1, c.bitCount, c.compression, win::DWORD(c.bits.size()), 0, 0, 0, 0};
        // i * 3 wraps round above entry 85, but the three components stay equal, so the entries
        // are all grey.
        for (int i = 0; i < 256; ++i)
            dib.colours[i] = {std::uint8_t(i * 3), std::uint8_t(i * 3), std::uint8_t(i * 3), 0};
        if (c.redInTable)
            dib.colours[1] = {0, 0, 255, 0};
        const auto* info = reinterpret_cast<const win::BITMAPINFO*>(&dib);
        // A compressed picture goes through both recorders, which store it whole.
        EXPECT_EQ(journalSetDIBitsToDevice(context, 10, 20, 0, 1, nullptr, &draw, c.bits.data(), info, nullptr), 1)
            << c.what;
        if (c.compression != win::BI_RGB) {
            EXPECT_EQ(journalStretchDIBits(context, 0, 10, 30, 2, 1, 0, 0, 2, 1, c.bits.data(), info, nullptr,
                                           0x00CC0020, nullptr, &draw, nullptr),
                      1)
                << c.what;
        }
        journalEndPage(context);
    }
    ASSERT_EQ(journalEndDoc(context), Good);

    // The pages, found by their lengths after the job header and its colour block.
    const Bytes file = journal();
    const auto word = [&](std::size_t at) { return std::uint16_t(file[at] | file[at + 1] << 8); };
    // The 31 bytes are the five names of the job header, 6 + 11 + 5 + 5 + 4, and the 72 are the
    // device mode.
    std::size_t page = 1 + sizeof(spool::JournalJobHeader) + 31 + 72 + sizeof(spool::JournalColorBlock);
    for (const Case& c : cases) {
        ASSERT_LT(page + 29, file.size());
        ASSERT_EQ(file[page], std::uint8_t(spool::RecordType::PageStart)) << c.what;
        EXPECT_EQ(word(page + 1 + offsetof(spool::JournalPageHeader, colorFlags)), c.colour ? 1 : 0) << c.what;
        // The length is a 32-bit value behind the type byte and the page number, read here as two
        // words. It leaves out the 29 bytes in front of the records.
        page += 29 + (word(page + 3) | std::size_t(word(page + 5)) << 16);
    }
    EXPECT_EQ(page, file.size());
    journalClose(context);
}

TEST_F(Journal, AScanLineMaskPaintedOverByAnImageBecomesABlackBlit)
{
    manager.start();
    JournalContext* context = open();
    const DeviceMode mode(1, 0);
    win::DRAWMODE draw{};
    draw.Rop2 = win::R2_COPYPEN;
    std::uint8_t black[5 + 6] = {0x81};
    win::LOGBRUSH logical{};
    journalRealizeObject(context, OBJ_BRUSH, &logical, black, 0);
    struct {
        win::BITMAPINFOHEADER header;
        win::RGBQUAD colours[16];
    } dib{};
    dib.header = {40, 4, 2, 1, 4, win::BI_RGB, 0, 0, 0, 0, 0};
    dib.colours[1] = {0, 0, 255, 0};
    const auto* info = reinterpret_cast<const win::BITMAPINFO*>(&dib);
    const std::uint8_t bits[] = {0x01, 0x23, 0, 0, 0x01, 0x23, 0, 0};

    ASSERT_EQ(journalStartDoc(context, &mode.mode, "LPT1:", "Memo", 0), Good);
    journalOutput(context, OS_BEGINNSCAN, 0, nullptr, nullptr, nullptr, &draw, nullptr);
    for (const win::INT row : {10, 11}) {
        const win::POINT points[] = {{0, row}, {10, 14}};
        journalOutput(context, OS_SCANLINES, 2, points, nullptr, black, &draw, nullptr);
    }
    journalOutput(context, OS_ENDNSCAN, 0, nullptr, nullptr, nullptr, &draw, nullptr);
    // The mask covers x 10 to 13 on rows 10 and 11, exactly the rectangle that this picture is
    // combined into. How the shape is recorded depends on this later call, so it cannot be settled
    // when the shape ends.
    EXPECT_EQ(journalStretchDIBits(context, 0, 10, 10, 4, 2, 0, 0, 4, 2, bits, info, nullptr, 0x00EE0086, nullptr,
                                   &draw, nullptr),
              2);
    journalEndPage(context);
    journalEndDoc(context);

    Expected e = jobHeader(1, mode);
    e.u8(3).u16(1).u32(13 + 69 + 71 + 1).u16(1).u16(0).u16(10).u16(10).u16(14).u16(12);
    e.u16(0).u16(1).u16(0).u16(0).u16(0);
    // The two scan lines come out as one 13-byte blackness blit of 4 by 2, ahead of the picture's
    // table and record.
    e.u8(14).u32(0x00000042).u16(10).u16(10).u16(4).u16(2);
    e.u8(22).u16(1).u16(16).u32(0).u32(0x00FF0000);
    for (int i = 2; i < 16; ++i)
        e.u32(0);
    e.u8(21).u32(0x00EE0086).u32(0).u32(0).u16(0).u16(10).u16(10).u16(4).u16(2).u16(0).u16(0).u16(4).u16(2);
    e.u16(10).u16(10).u16(14).u16(12).u8(1).u8(0);
    e.u32(18).u16(4).u16(2).u8(4).u8(0).u16(1);
    e.u32(14).u32(3).u8(1).u8(0x01).u8(0x23).u32(3).u8(1).u8(0x00).u8(0x00);
    e.u8(4);
    EXPECT_EQ(journal(), e.bytes);
    journalClose(context);
}

} // namespace
} // namespace spoolrec::test
