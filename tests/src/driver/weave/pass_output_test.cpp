// The driver's pass output end to end: lines stored through StoreWeaveLines, passes written to an output channel
// into a file on the PC, and the file decoded by the simulated printer.
#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"
#include "platform/printer/decoder.h"
#include "src/driver/device/pdevice.h"
#include "src/driver/weave/pass_output.h"
#include "src/raster/engine.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace {
using namespace weave;
using inkdrv::PDEVICE;

// Gives each test a simulated PC with the table library installed, and a device whose channel the
// test opens and closes itself.
class PassOutput : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        // Puts the library where LoadLibrary finds it by its bare name. copy_file throws when the
        // source is missing, so a wrong module folder shows up here and not as a failed weave.
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "inkmodes.dll",
                                   hostPathOf("C:\\WINDOWS\\SYSTEM\\INKMODES.DLL"));
    }
    // Sends bytes straight to the channel, past the weave, for the printer commands that surround
    // a page. The channel must be open. Computed values need a BYTE cast at the call, because a
    // braced list refuses narrowing.
    void write(std::initializer_list<BYTE> bytes)
    {
        const std::vector<BYTE> data(bytes);
        pagekit::writeChannel(device.pdChannel, data.data(), WORD(data.size()));
    }

    // The weave context reaches this object through the table source, so the channel, the status
    // and the feed position seen by the tests are the ones the weave works with.
    PDEVICE device{};
};

WORD giveUp(WORD, const char*, WORD)
{
    return 1;
}

// A page as band rendering hands it over: for each band plane (cyan, magenta, yellow, black; or black alone), its
// lines one after the other; lines not handed over at all form gaps.
struct Job {
    WORD x = 360, y = 360;
    InkSet inks = InkSet::Black;
    bool woven = true;
    bool twoBits = false;
    // 24 bytes are 192 one-bit dots or 96 two-bit dots. The offset counts dots, not bytes, and 9
    // puts the line off a byte boundary.
    LONG lines = 150, lineBytes = 24, xOffset = 9;

    int planes() const { return inks == InkSet::Black ? 1 : 4; }
    // Names the job in failure messages, since one test runs many of them.
    std::string name() const
    {
        return std::to_string(x) + "x" + std::to_string(y) + (woven ? " woven" : " one pass") +
               (twoBits ? " 2-bit" : " 1-bit") + (inks == InkSet::Black ? " black" : " colour") + " offset " +
               std::to_string(xOffset) + " lines " + std::to_string(lines);
    }
};

// Each plane holds its lines without padding, so byte i of a line is at line * lineBytes + i. A
// line not handed over differs from a blank one: the weave is not told of it at all.
struct Page {
    std::vector<std::vector<BYTE>> band;
    std::vector<bool> handedOver;
};

enum class Fill { Noise, Solid };

// Ink on the lines that `inked` picks, a gap of lines never handed over where `gap` says so.
Page makePage(
    const Job& job, Fill fill, const std::function<bool(LONG)>& inked,
    const std::function<bool(LONG)>& gap = [](LONG) { return false; })
{
    // Seeded from the job, so a failing page comes out the same on the next run.
    std::mt19937 random(unsigned(job.x + job.lines + job.xOffset));
    Page page;
    // All bytes start at zero; lines that are skipped below stay blank, and the later check then
    // expects no dots on them.
    page.band.assign(std::size_t(job.planes()), std::vector<BYTE>(std::size_t(job.lines * job.lineBytes)));
    page.handedOver.assign(std::size_t(job.lines), true);
    for (LONG line = 0; line < job.lines; ++line) {
        page.handedOver[std::size_t(line)] = !gap(line);
        if (!inked(line) || gap(line))
            continue;
        // Noise gives about one byte in four a random value and leaves the rest zero, so lines mix
        // runs and literals for the PackBits compression. Solid sets every dot, which lets any
        // hole or overlap between passes show.
        for (auto& plane : page.band)
            for (LONG i = 0; i < job.lineBytes; ++i)
                plane[std::size_t(line * job.lineBytes + i)] = fill == Fill::Solid ? 0xFF
                                                               : random() % 4 == 0 ? BYTE(random())
                                                                                   : 0;
    }
    return page;
}

const auto everyLine = [](LONG) { return true; };

// What is left of a printed page once its context and channel are gone; the values are copied out
// before either is closed.
struct Printed {
    bool finished = false;
    WeaveStatus status = WeaveStatus::None;
    LONG topOffset = 0;
    std::string stream;
    bool spillFileDuringPage = false;
};

class PassOutputPages : public PassOutput {
protected:
    // Finding the prefix at position 0 means that the name starts with it. The whole simulated PC
    // is searched, so the folder the weave chooses does not matter.
    int spillFiles()
    {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(pcFolder()))
            count += entry.path().filename().string().rfind("~CMW", 0) == 0;
        return count;
    }

    // The page through StoreWeaveLines line by line and its end, into a file through the output channel, as band
    // rendering does it; `midPage` runs once half the lines are stored.
    Printed print(const Job& job, const Page& page, const std::function<void()>& midPage = {})
    {
        Printed out;
        // Pages of one test share the device, so a status left by an earlier page must not count
        // against this one.
        device.pdStatus = inkdrv::StatusGood;
        // A new file name for each page keeps the streams of one test apart.
        const std::string file = "C:\\PAGE" + std::to_string(++files_) + ".PRN";
        pagekit::ChannelOpenParams params;
        params.port = file.c_str();
        params.retry = &giveUp;
        EXPECT_EQ(pagekit::openChannel(&device.pdChannel, &params), 1);
        // Units are counted in 1440ths of an inch, and 0xA0 0x05 is 1440 with the low byte first.
        // At 720 lines an inch the unit is 2, at 360 it is 4 and at 120 it is 12; at 1440 dots
        // across it is 1.
        const BYTE lineUnit = BYTE(1440 / job.y);
        const DWORD length = 2 * job.y + job.lines; // page units, room below the page for the overhanging nozzles
        write({0x1B, '(', 'U', 5, 0, lineUnit, lineUnit, BYTE(1440 / job.x), 0xA0, 0x05});
        const DWORD width = 8 * job.y;
        // The page is 8 inches wide. Two bytes of each 32-bit number are enough: the widest, 8 *
        // 720 = 5760, fits in 16 bits.
        write({0x1B, '(', 'S', 8, 0, BYTE(width), BYTE(width >> 8), 0, 0, BYTE(length), BYTE(length >> 8), 0, 0});
        // The top margin of 100 lines comes back as the 100 in the expected dot positions of
        // expectEveryDotOnce; the two must change together.
        write({0x1B, '(', 'c', 8, 0, 100, 0, 0, 0, BYTE(length), BYTE(length >> 8), 0, 0});

        const win::HINSTANCE tables = win::LoadLibrary("inkmodes.dll");
        EXPECT_FALSE(win::loadFailed(tables));
        const WeaveTableSource source{tables, &device};
        WeaveContext* context = nullptr;
        const WORD flags =
            InitFlag::SelectRows | (job.woven ? InitFlag::Interleaved : 0) | (job.twoBits ? InitFlag::TwoBitDots : 0);
        const WORD made = createContext(&context, WORD(job.inks), job.x, job.y, 5, 0, flags, job.xOffset, job.lineBytes,
                                        job.lines, &source, nullptr);
        // Freed before the first line is stored, so the context must by now hold whatever it needs
        // from the tables.
        win::FreeLibrary(tables);
        EXPECT_EQ(made, 1) << job.name();
        if (!made)
            return out;
        // The weave moves the page down by this many lines. The check of the dots needs the figure
        // after the context has been destroyed.
        out.topOffset = context->job.topOffsetLines;
        bool stored = true;
        for (LONG line = 0; line < job.lines && stored; ++line) {
            // Runs before the middle line is stored, so a fault set here meets a weave that
            // already holds half the page.
            if (line == job.lines / 2 && midPage)
                midPage();
            // Gathered line by line because the spill file is gone by the time print() returns. It
            // is looked at before gap lines are skipped.
            out.spillFileDuringPage |= context->spill != nullptr && spillFiles() > 0;
            if (!page.handedOver[std::size_t(line)])
                continue;
            inkdrv::WeaveLineBatch batch;
            // The batch points into the page and copies nothing; a black job fills the first plane
            // pointer alone.
            for (int p = 0; p < job.planes(); ++p)
                batch.planes[p] = page.band[std::size_t(p)].data() + line * job.lineBytes;
            batch.byteCount = WORD(job.lineBytes);
            // The line number is absolute, which is how the weave learns of lines that were left
            // out.
            batch.firstLine = line;
            stored = inkdrv::StoreWeaveLines(context, &batch, 0, 1, 0) == 1;
        }
        // A null batch with the third argument at 1 ends the page and sends the passes still held
        // back. After a failed store it is not called, and the page counts as unfinished.
        out.finished = stored && inkdrv::StoreWeaveLines(context, nullptr, 1, 1, 0) == 1;
        out.status = context->status;
        if (out.finished) {
            EXPECT_EQ(context->passNumber, -1) << job.name() << ": re-armed for the next page";
        }
        // The form feed comes after the last pass, since anything sent later would land on another
        // sheet.
        write({0x0C});
        // Context first, then channel, then the file: the context may still refer to the device,
        // and the stream is read once the channel is closed.
        destroyContext(context);
        EXPECT_EQ(pagekit::closeChannel(device.pdChannel), 1);
        out.stream = readFile(file).value_or("");
        return out;
    }

    // Every dot of the page on the sheet once, at its place, and nothing else; no feed backwards.
    void expectEveryDotOnce(const Job& job, const Page& page, const Printed& out)
    {
        // An ASSERT here leaves this helper only; the calling test goes on with its next job.
        ASSERT_TRUE(out.finished) << job.name() << ": status " << int(out.status);
        EXPECT_EQ(device.pdStatus, inkdrv::StatusGood) << job.name();
        printer::HeadAlignment alignment;
        printer::CommandDecoder decoder(alignment);
        // The whole stream is decoded, with the commands print() wrote itself, since units and
        // margins decide where the dots land.
        decoder.feed({reinterpret_cast<const std::uint8_t*>(out.stream.data()), out.stream.size()});
        decoder.finish();
        for (const auto& report : decoder.reports())
            ADD_FAILURE() << job.name() << ": the printer reports " << report.what << " at byte " << report.offset;
        ASSERT_EQ(decoder.pages().size(), 1u) << job.name();
        const printer::Sheet& sheet = decoder.pages()[0];
        EXPECT_EQ(sheet.counts.dotsLaidTwice, 0) << job.name();
        EXPECT_EQ(sheet.counts.backwardFeeds, 0) << job.name();
        EXPECT_EQ(sheet.counts.misplacedDots, 0) << job.name();
        EXPECT_EQ(sheet.counts.inkOffPaper, 0) << job.name();
        const int bits = job.twoBits ? 2 : 1;
        const printer::Ink bandInks[4] = {printer::Ink::Cyan, printer::Ink::Magenta, printer::Ink::Yellow,
                                          printer::Ink::Black};
        for (int p = 0; p < job.planes(); ++p) {
            const printer::Ink ink = job.planes() == 1 ? printer::Ink::Black : bandInks[p];
            std::int64_t wanted = 0;
            int wrong = 0;
            for (LONG line = 0; line < job.lines; ++line)
                for (LONG dot = 0; dot < job.lineBytes * 8 / bits; ++dot) {
                    const BYTE byte = page.band[std::size_t(p)][std::size_t(line * job.lineBytes + dot * bits / 8)];
                    // Dots are packed from the high bit down. With two bits, dot 1 is shifted by 8
                    // - 2 - 2 = 4 and masked with 3; with one bit, dot 1 is shifted by 6 and
                    // masked with 1.
                    const int value = (byte >> (8 - bits - (dot * bits) % 8)) & ((1 << bits) - 1);
                    if (!value)
                        continue;
                    ++wanted;
                    // A two-bit value names its drop size directly, while a one-bit dot is printed
                    // as the normal drop.
                    const printer::Drop expected = bits == 1 ? printer::Drop::Normal : printer::Drop(value);
                    // Positions are in 1/14400 inch, so neighbouring dots are 40 apart at 360 dpi
                    // and 10 apart at 1440.
                    const printer::Position x =
                        printer::leftMargin + (job.xOffset + dot) * (printer::positionsPerInch / job.x);
                    const printer::Position y = (100 + out.topOffset + line) * (printer::positionsPerInch / job.y);
                    // Counted instead of reported dot by dot, so a shifted page gives one failure
                    // for a plane and not thousands.
                    wrong += sheet.dot(ink, x, y) != expected;
                }
            EXPECT_EQ(wrong, 0) << job.name() << " plane " << p;
            // The loop looks only where ink is wanted; equal totals add that there is no dot
            // anywhere else.
            EXPECT_EQ(sheet.dotCount(ink), wanted) << job.name() << " plane " << p;
        }
    }

    // Little free memory for the rest of the test: the weave keeps most of its slots in a spill file.
    struct LittleMemory {
        // Must be in place before print(), which creates the context. The destructor puts 64 MB
        // back even when an assertion ends the test early.
        LittleMemory() { win::kernel::setFreeMemory(96 * 1024); }
        ~LittleMemory() { win::kernel::setFreeMemory(64u << 20); }
    };

    int files_ = 0;
};

// The resolutions of the print modes, each woven and not.
constexpr struct {
    WORD x, y;
} resolutions[] = {{120, 120}, {360, 360}, {360, 720}, {720, 720}, {1440, 720}};

TEST_F(PassOutputPages, NoiseOnEveryLineDecodesToEveryDotOnceInEveryCombination)
{
    int combination = 0;
    for (const auto& resolution : resolutions)
        for (const bool woven : {false, true})
            for (const bool twoBits : {false, true}) {
                Job job;
                job.x = resolution.x, job.y = resolution.y, job.woven = woven, job.twoBits = twoBits;
                // The counter moves with the innermost loop, so one-bit pages are printed in four
                // colours and two-bit pages in black.
                job.inks = ++combination % 2 ? InkSet::FourColour : InkSet::Black;
                job.lines = 130;
                // Lines 40 to 59 are never handed over, and the line after them is blank.
                const Page page = makePage(
                    job, Fill::Noise, [](LONG line) { return line != 60; },
                    [](LONG line) { return line >= 40 && line < 60; });
                expectEveryDotOnce(job, page, print(job, page));
            }
}

TEST_F(PassOutputPages, PagesOfAnyLengthAndInkAtTheirEdgesPrintRight)
{
    struct Case {
        const char* what;
        LONG lines;
        std::function<bool(LONG)> inked;
    };
    // The lengths go around the 47 rows of a raster block, 47 and 48 lines, and the inked lines
    // sit at the very top or bottom, where passes reach past the page.
    const Case cases[] = {
        {"one line", 1, everyLine},
        {"two lines", 2, everyLine},
        {"one head's height", 47, everyLine},
        {"one line more", 48, everyLine},
        {"ink on line 0 only", 200, [](LONG line) { return line == 0; }},
        {"ink on the last line only", 200, [](LONG line) { return line == 199; }},
        {"ink ending within the top passes", 300, [](LONG line) { return line < 4; }},
    };
    for (const Case& c : cases)
        for (const auto& resolution : {resolutions[1], resolutions[3], resolutions[4]}) {
            Job job;
            job.x = resolution.x, job.y = resolution.y, job.lines = c.lines;
            // Of the three resolutions, 720 x 720 takes two-bit dots and the others one-bit dots.
            job.twoBits = job.x == 720;
            SCOPED_TRACE(c.what);
            const Page page = makePage(job, Fill::Solid, c.inked);
            expectEveryDotOnce(job, page, print(job, page));
        }
}

TEST_F(PassOutputPages, At1440EachLineArrivesInTwoPassesAtAnyOffset)
{
    // Even and odd offsets change which of the two passes carries a line's first dot.
    for (const LONG offset : {0, 1, 13, 30})
        for (const bool twoBits : {false, true}) {
            Job job;
            job.x = 1440, job.y = 720, job.xOffset = offset, job.twoBits = twoBits, job.lines = 120;
            job.inks = InkSet::FourColour;
            const Page page = makePage(job, Fill::Noise, [](LONG line) { return line % 7 != 3; });
            const Printed out = print(job, page);
            expectEveryDotOnce(job, page, out);
            // Two raster headers for each plane of each inked line, at least: one pass at even and one at odd x.
            std::size_t headers = 0;
            for (std::size_t at = out.stream.find("\x1Bi"); at != std::string::npos;
                 at = out.stream.find("\x1Bi", at + 2))
                ++headers;
            // In whole numbers 2 * 4 * 120 / 47 is 20: two passes for each of four planes, over
            // the number of 47-row blocks that 120 lines need. It is a lower bound, as weaving
            // takes more passes.
            EXPECT_GE(headers, 2u * 4 * 120 / 47) << job.name();
        }
}

TEST_F(PassOutputPages, OneDotOnLine100IsTheHandWorkedStream)
{
    // 360 dpi, woven, black, 8-byte lines, only line 100 inked (C0 00 ...): one pass, at base 49, sends it.
    Job job;
    job.lines = 200, job.lineBytes = 8, job.xOffset = 0;
    Page page = makePage(job, Fill::Solid, [](LONG) { return false; });
    page.band[0][100 * 8] = 0xC0;
    const Printed out = print(job, page);
    ASSERT_TRUE(out.finished);
    const std::size_t jobSetUp = 10 + 13 + 13; // the unit, paper size and margin commands written before the page
    // The length of 33 is given because the text holds zero bytes: 6 for the first command and 9
    // for each of the three others. In the resolution command 0x3840 is 14400, which over 0x78
    // gives 120 rows and over 0x28 gives 360 dots an inch.
    std::string expected("\x1B(i\x01\x00\x00"  // no weaving by the printer
                         "\x1B(D\x04\x00\x40\x38\x78\x28"     // rows 1/120 inch apart, dots 1/360 inch
                         "\x1B(v\x04\x00\x5B\x00\x00\x00"     // 42 + 49 lines down
                         "\x1Bi\x00\x01\x01\x08\x00\x2F\x00", // black, PackBits, 8 bytes, 47 rows
                         33);
    for (int row = 0; row < 47; ++row)
        expected += row == 17 ? std::string("\x00\xC0\xFA\x00", 4) : std::string("\xF9\x00", 2);
    // The carriage return ends the pass; the form feed is the one print() writes.
    expected += "\x0D\x0C";
    // substr throws when its start lies past the end, so a short stream has to stop here.
    ASSERT_GE(out.stream.size(), jobSetUp);
    EXPECT_EQ(out.stream.substr(jobSetUp), expected);
}

TEST_F(PassOutputPages, ABlankPageSendsNoRasterData)
{
    // Lines are handed over but hold no ink, and neither a raster header nor a feed may result,
    // whatever the resolution.
    for (const auto& resolution : resolutions) {
        Job job;
        job.x = resolution.x, job.y = resolution.y, job.lines = 100;
        const Page page = makePage(job, Fill::Solid, [](LONG) { return false; });
        const Printed out = print(job, page);
        EXPECT_TRUE(out.finished) << job.name();
        EXPECT_EQ(out.stream.find("\x1Bi"), std::string::npos) << job.name();
        EXPECT_EQ(out.stream.find("\x1B(v"), std::string::npos) << job.name();
    }
}

TEST_F(PassOutputPages, WithLittleMemoryTheLinesSpillToAFileForThePageOnly)
{
    Job job;
    job.x = 720, job.y = 720, job.twoBits = true, job.inks = InkSet::FourColour, job.lines = 300;
    const Page page = makePage(job, Fill::Noise, everyLine);
    // Stays in force to the end of the test, through the page and its checks.
    const LittleMemory memory;
    const Printed out = print(job, page);
    EXPECT_TRUE(out.spillFileDuringPage);
    expectEveryDotOnce(job, page, out);
    EXPECT_EQ(spillFiles(), 0) << "the spill file is gone after the page";
}

TEST_F(PassOutputPages, ASpillFileThatCannotBeReadFailsThePage)
{
    Job job;
    job.x = 720, job.y = 720, job.inks = InkSet::FourColour, job.lines = 300;
    const Page page = makePage(job, Fill::Noise, everyLine);
    const LittleMemory memory;
    // Reads start to fail halfway through, when lines are already spilled, and go on failing to
    // the end of the page.
    const Printed out = print(job, page, [&] { pc().faults().failReads(true); });
    pc().faults().clear();
    EXPECT_FALSE(out.finished);
    EXPECT_EQ(out.status, WeaveStatus::SpillFailed);
    // The file has to go after a failed page too, not only after a good one.
    EXPECT_EQ(spillFiles(), 0);
}

} // namespace

namespace {

TEST_F(PassOutput, RasterCommandsFollowTheCommandSwitchesAndAFailureStaysInTheStatus)
{
    pagekit::ChannelOpenParams params;
    params.port = "C:\\CMDS.PRN";
    params.retry = &giveUp;
    ASSERT_EQ(pagekit::openChannel(&device.pdChannel, &params), 1);
    const win::HINSTANCE tables = win::LoadLibrary("inkmodes.dll");
    const WeaveTableSource source{tables, &device};
    WeaveContext* context = nullptr;
    // No line is stored in this context; it serves to carry the device and the command settings
    // for SendRasterCommand.
    ASSERT_EQ(createContext(&context, 1, 720, 720, 5, 0, InitFlag::Interleaved, 0, 16, 100, &source, nullptr), 1);
    win::FreeLibrary(tables);

    using inkdrv::RasterCommand;
    // Each entry says whether the command is sent. A refused one returns 0 and leaves no bytes,
    // which the comparison of the whole file confirms.
    const struct {
        RasterCommand kind;
        inkdrv::RasterParameters parameters;
        bool sent;
    } commands[] = {
        {RasterCommand::Feed32, {{0x12345}}, true},
        {RasterCommand::Position32, {{0x10203}}, true},
        {RasterCommand::RasterResolution, {{120, 20}}, true},
        {RasterCommand::RasterHeader, {{0x02, 1, 2, 0x123, 47}}, true},
        {RasterCommand::CarriageReturn, {}, true},
        {RasterCommand::DotSize, {{0, 3}}, true},
        {RasterCommand::ColourShort, {{1}}, false},     // the raster header carries the colour
        {RasterCommand::OldRasterHeader, {{1}}, false}, // and is the only raster header
        {RasterCommand(2), {}, false},
    };
    device.pdStatus = inkdrv::StatusGood;
    for (const auto& command : commands)
        EXPECT_EQ(inkdrv::SendRasterCommand(context, command.kind, &command.parameters), command.sent ? 1 : 0)
            << int(command.kind);
    // Position32 was given 0x10203, and the device keeps 0x0203 of it, although the stream carries
    // all 32 bits.
    EXPECT_EQ(device.pdFeed.x, 0x0203) << "the absolute position's low 16 bits";
    EXPECT_EQ(device.pdFeed.y, 0x2345) << "the feed's low 16 bits";
    // Set after the other commands, so that the one write that follows is a good one made under an
    // earlier failure.
    device.pdStatus = inkdrv::StatusFailed; // a failed halftoning of this page
    const inkdrv::RasterParameters none;
    EXPECT_EQ(inkdrv::SendRasterCommand(context, RasterCommand::EndOfPass, &none), 1);
    EXPECT_EQ(device.pdStatus, inkdrv::StatusFailed) << "a good write does not hide the failure";
    destroyContext(context);
    ASSERT_EQ(pagekit::closeChannel(device.pdChannel), 1);

    // Numbers go out low byte first: 0x12345 as 45 23 01 00, the width 0x123 as 23 01 and 47 rows
    // as 2F 00. Pieces with zero bytes need their length, or the string would stop at the first
    // zero.
    const std::string expected =
        std::string("\x1B(v\x04\x00\x45\x23\x01\x00", 9) + std::string("\x1B($\x04\x00\x03\x02\x01\x00", 9) +
        std::string("\x1B(D\x04\x00\x40\x38\x78\x14", 9) + std::string("\x1Bi\x02\x01\x02\x23\x01\x2F\x00", 9) +
        "\x0D" + std::string("\x1B(e\x02\x00\x00\x03", 7) + std::string("\x1B\x06", 2);
    EXPECT_EQ(readFile("C:\\CMDS.PRN"), expected);
}

} // namespace
