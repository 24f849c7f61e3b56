/*
 * Builds journals byte by byte, loads them from a file through a JournalReader into a PageTable,
 * and checks the offsets, settings, print order and error codes that result. makeJournal writes
 * the bytes and notes where the pages start; load puts them on disk, reads the job header and
 * builds the table. The tests then step the table with preparePage and nextPage, or seek to a page
 * and read its records. Reader, header, table and driver are shared by these steps, so a test that
 * loads again first closes the reader and replaces the table.
 */
#include "src/spool/despool/bitmap_reader.h"
#include "src/spool/despool/page_table.h"
#include "src/spool/despool/record_layout.h"
#include "tests/src/spool/despool/journal_bytes.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using drainer::Error;
using drainer::JobHeader;
using drainer::JournalReader;
using drainer::PageTable;
using drainer::test::JournalBytes;
using drainer::test::Row;
using spool::RecordType;

// Two copies are the default here, so a test that wants single sheets has to set copies itself.
struct PageSpec {
    std::uint16_t copies = 2;
    std::uint16_t pageClass = 0;
    std::uint16_t colorFlags = 0;
    std::uint16_t colorLevel = 1;
    Row devmodeBefore; // a device-mode record before the page, when not empty
    Row body;          // the page's drawing records
};

// pageStarts holds the offset of each PageStart type byte, with page 1 at index 0, so that tests
// can compare offsets or damage a chosen byte.
struct Journal {
    Row bytes;
    std::vector<std::uint32_t> pageStarts;
};

Journal makeJournal(const Row& devmode, const std::vector<PageSpec>& pages,
                    std::optional<spool::JournalColorBlock> colorBlock = {})
{
    JournalBytes j;
    // The lengths 6, 6, 4, 4 and 3 are those of the strings that follow, and the last word is 1
    // only when a colour block comes after the device mode. A length out of step would shift
    // everything read after it.
    j.type(RecordType::JobHeader)
        .put(spool::JournalJobHeader{std::uint16_t(pages.size()), 3, 6, 6, 4, 4, 3, std::uint16_t(devmode.size()),
                                     std::uint16_t(colorBlock ? 1 : 0)})
        .text("INKDRV")
        .text("Corvex")
        .text("LPT1")
        .text("LPT1")
        .text("Doc")
        .append(devmode);
    if (colorBlock)
        j.put(*colorBlock);
    Journal journal;
    std::uint16_t number = 1;
    for (const auto& page : pages) {
        if (!page.devmodeBefore.empty())
            j.type(RecordType::DevMode).put(std::uint16_t(page.devmodeBefore.size())).append(page.devmodeBefore);
        // Taken after any device-mode record, so it is the offset of the page itself, which is
        // what the table's recordOffset is compared with.
        journal.pageStarts.push_back(std::uint32_t(j.bytes.size()));
        spool::JournalPageHeader header{};
        header.pageNumber = number++;
        // The extra one is the PageEnd type byte. The table passes over a page by this length, so
        // a wrong value would land it in the middle of a record.
        header.pageLength = std::uint32_t(page.body.size() + 1);
        header.bandInfo = {1, 0, {0, 0, 10, 10}};
        header.copies = page.copies;
        header.pageClass = page.pageClass;
        header.colorFlags = page.colorFlags;
        header.colorLevel = page.colorLevel;
        j.type(RecordType::PageStart).put(header).append(page.body).type(RecordType::PageEnd);
    }
    journal.bytes = j.bytes;
    return journal;
}

// Stands in for the printer driver while the table is built and stepped. It draws nothing: it
// answers from its public fields and records what it is asked. Tests set the answers before load,
// because build already receives the driver.
class FakeDriver : public drainer::SettingsDriver {
public:
    bool copyCountEscape = false;
    // With 1 the build goes on; with -1 it ends in DrawingFailed.
    int mergeResult = 1;
    int resets = 0;
    std::vector<std::uint16_t> copyCounts;

    int mergeSettings(std::span<std::uint8_t>) override { return mergeResult; }
    Error resetDevice(std::span<const std::uint8_t>) override
    {
        ++resets;
        return Error::None;
    }
    bool supportsCopyCount() override { return copyCountEscape; }
    Error setCopyCount(std::uint16_t copies) override
    {
        copyCounts.push_back(copies);
        return Error::None;
    }
};

class PageTableTest : public corvex::test::PcTest {
protected:
    // Stops at the first step that fails and returns its code, so a test can expect one Error
    // wherever the journal is damaged. After success the reader stands at the first page.
    Error load(const Row& bytes)
    {
        writeFile("C:\\SPOOL\\JOB.JNL", std::string(bytes.begin(), bytes.end()));
        if (const auto error = reader.open("C:\\SPOOL\\JOB.JNL"); failed(error))
            return error;
        if (const auto error = reader.readJobHeader(header); failed(error))
            return error;
        // header.devmode goes in as the job's settings and can come back changed: a device-mode
        // record ahead of page 1 ends up in it.
        return table.build(reader, driver, header.devmode, header.pageCount, header.colorBlock);
    }

    // The pages in the order they print, driving the table as the job controller does.
    std::string printOrder()
    {
        std::string order;
        // The guard ends the loop after 50 sheets should nextPage never report the end; the
        // longest order expected here has 6.
        for (int guard = 0; guard < 50; ++guard) {
            EXPECT_EQ(table.preparePage(reader, driver), Error::None);
            // One digit stands for one page, which works for pages 1 to 9.
            order += char('0' + table.currentPage());
            const auto next = table.nextPage(drainer::kNextPage, driver);
            if (!next.again && !next.more)
                break;
        }
        return order;
    }

    JournalReader reader;
    JobHeader header;
    PageTable table;
    FakeDriver driver;
};

std::vector<PageSpec> threePages(std::uint16_t copies)
{
    return {{.copies = copies}, {.copies = copies}, {.copies = copies}};
}

TEST_F(PageTableTest, JobHeaderAndPagesAreFoundByTheirLengths)
{
    // Page 2 holds a blit, which the table passes over by the page's length.
    JournalBytes blit;
    blit.type(RecordType::DstBlt).put(spool::JournalBlt{0x00550009, 1, 2, 3, 4});
    auto pages = threePages(1);
    // The other two pages have empty bodies, so this is the one whose length has to carry the
    // table over a drawing record to reach page 3.
    pages[1].body = blit.bytes;
    const auto journal = makeJournal(drainer::test::jobDevmode(1), pages);
    ASSERT_EQ(load(journal.bytes), Error::None);

    EXPECT_EQ(header.driver, "INKDRV");
    EXPECT_EQ(header.device, "Corvex");
    EXPECT_EQ(header.port, "LPT1");
    EXPECT_EQ(header.document, "Doc");
    EXPECT_EQ(header.devmode.size(), 276u);
    ASSERT_EQ(table.pageCount(), 3);
    // Pages count from 1 and pageStarts from 0. A page's records begin 29 bytes after its start:
    // one type byte and a 28-byte header. Entry 0 holds the job's own settings.
    for (std::uint16_t page = 1; page <= 3; ++page) {
        EXPECT_EQ(table.entry(page).recordOffset, journal.pageStarts[page - 1u]);
        EXPECT_EQ(table.entry(page).dataOffset, journal.pageStarts[page - 1u] + 29);
        EXPECT_EQ(table.entry(page).settings, table.entry(0).settings) << "equal settings are shared";
    }
    EXPECT_EQ(reader.tell(), journal.pageStarts[0]) << "the reader waits at the first page";
}

TEST_F(PageTableTest, CopiesCollationAndReverseOrderGiveThePrintOrder)
{
    struct Case {
        std::uint8_t order; // bit 0 collate, bit 1 reverse
        bool copyCountEscape;
        const char* printed;
    };
    // Three pages of two copies make six sheets in each case. Without collation the copies of a
    // page come together, with it whole sets repeat, and reverse order starts at page 3. When the
    // driver makes the copies, the table gives each page once, hence 123, though totalSheets still
    // counts 6.
    for (const auto& c : {Case{0, false, "112233"}, Case{1, false, "123123"}, Case{3, false, "321321"},
                          Case{2, false, "332211"}, Case{0, true, "123"}}) {
        SCOPED_TRACE(testing::Message() << "order " << int(c.order) << " driver copies " << c.copyCountEscape);
        // load writes the same path again, so the reader lets go of the file first. A new table
        // and driver keep one case's position and recorded calls out of the next.
        reader.close();
        table = PageTable{};
        driver = FakeDriver{};
        driver.copyCountEscape = c.copyCountEscape;
        ASSERT_EQ(load(makeJournal(drainer::test::jobDevmode(2, c.order), threePages(2)).bytes), Error::None);
        EXPECT_EQ(table.totalSheets(), 6u);
        EXPECT_EQ(printOrder(), c.printed);
        EXPECT_TRUE(driver.copyCounts.empty()) << "the device mode already asks for two copies";
    }
}

TEST_F(PageTableTest, TheDriverPrintingCopiesAdvancesTheSheetsByTheCopyCount)
{
    driver.copyCountEscape = true;
    auto pages = threePages(2);
    // Page 2 alone differs from the two copies in the device mode. The pages therefore start at
    // sheet 1, at 1 + 2 = 3 and at 3 + 3 = 6.
    pages[1].copies = 3;
    ASSERT_EQ(load(makeJournal(drainer::test::jobDevmode(2), pages).bytes), Error::None);
    std::vector<int> sheets;
    for (int page = 0; page < 3; ++page) {
        ASSERT_EQ(table.preparePage(reader, driver), Error::None);
        sheets.push_back(table.sheet());
        table.nextPage(drainer::kNextPage, driver);
    }
    EXPECT_EQ(sheets, (std::vector<int>{1, 3, 6}));
    // Page 1 needs no call, as its two copies are already set. Page 2 asks for 3, and page 3 must
    // then set 2 again or it would print three.
    EXPECT_EQ(driver.copyCounts, (std::vector<std::uint16_t>{3, 2}));
}

TEST_F(PageTableTest, JumpsReprintRestartAndStopAtTheLastSheet)
{
    // The six sheets are pages 1, 1, 2, 2, 3, 3, so two steps from the start reach sheet 3, the
    // first copy of page 2.
    ASSERT_EQ(load(makeJournal(drainer::test::jobDevmode(2), threePages(2)).bytes), Error::None);
    table.nextPage(drainer::kNextPage, driver); // page 1, copy 2
    table.nextPage(drainer::kNextPage, driver); // page 2, copy 1
    auto step = table.nextPage(spool::kJumpReprintPage, driver);
    EXPECT_TRUE(step.again);
    EXPECT_EQ(table.currentPage(), 2);
    EXPECT_EQ(table.currentCopy(), 1);

    // A number names a sheet to go to. 99 is past the end and is held to sheet 6, and more is
    // still true because that sheet has yet to be printed.
    step = table.nextPage(99, driver);
    EXPECT_TRUE(step.more);
    EXPECT_EQ(table.currentPage(), 3);
    EXPECT_EQ(table.currentCopy(), 2);
    EXPECT_EQ(table.sheet(), 6);

    // A jump may also go back. Sheets 1 and 2 belong to page 1, so sheet 4 is the second copy of
    // page 2.
    step = table.nextPage(4, driver);
    EXPECT_EQ(table.currentPage(), 2);
    EXPECT_EQ(table.currentCopy(), 2);

    step = table.nextPage(spool::kJumpRestartDocument, driver);
    EXPECT_TRUE(step.more);
    EXPECT_EQ(table.currentPage(), 1);
    EXPECT_EQ(table.sheet(), 1);
}

TEST_F(PageTableTest, ADeviceModeRecordGivesLaterPagesTheirWholeSettings)
{
    auto changed = drainer::test::jobDevmode(2);
    changed[offsetof(win::DEVMODE, dmPaperSize)] = 11;
    changed[260] = 0x5A; // a driver-private byte beyond the first 248
    auto pages = threePages(2);
    pages[1].devmodeBefore = changed;
    ASSERT_EQ(load(makeJournal(drainer::test::jobDevmode(2), pages).bytes), Error::None);
    EXPECT_EQ(table.entry(1).settings, table.entry(0).settings);
    EXPECT_NE(table.entry(2).settings, table.entry(1).settings);
    EXPECT_EQ(*table.entry(2).settings, changed);
    // The record ahead of page 2 stays in force for page 3, which has none of its own.
    EXPECT_EQ(*table.entry(3).settings, changed);

    // Two steps pass the two copies of page 1. That page is never prepared here, so the single
    // reset comes from arriving at page 2 with different settings.
    table.nextPage(drainer::kNextPage, driver);
    table.nextPage(drainer::kNextPage, driver);
    ASSERT_EQ(table.preparePage(reader, driver), Error::None);
    EXPECT_EQ(driver.resets, 1) << "the driver is reset before page 2";

    // Before the first page, the change reaches the device mode the driver is enabled with, every byte of it.
    reader.close();
    table = PageTable{};
    pages = threePages(2);
    pages[0].devmodeBefore = changed;
    ASSERT_EQ(load(makeJournal(drainer::test::jobDevmode(2), pages).bytes), Error::None);
    EXPECT_EQ(header.devmode, changed);
}

TEST_F(PageTableTest, TheColourBlockChoosesEachPagesSettings)
{
    spool::JournalColorBlock block{};
    block.autoColor = 1;
    // Filling every override with -1 leaves the two assignments below as the only real values. The
    // indexes are page class, colour state and setting.
    for (auto& byClass : block.overrides)
        for (auto& byState : byClass)
            for (auto& value : byState)
                value = -1;
    block.overrides[1][1][0] = 7; // colour format of a colour page of class 1
    block.overrides[1][1][2] = 9; // its render type
    // Pages 1 and 2 are alike, so they should end up with equal settings. Page 3 has class 0 and
    // no colour flag, so the overrides for class 1 must not reach it.
    std::vector<PageSpec> pages = {{.copies = 1, .pageClass = 1, .colorFlags = 1, .colorLevel = 3},
                                   {.copies = 1, .pageClass = 1, .colorFlags = 1, .colorLevel = 3},
                                   {.copies = 1, .pageClass = 0, .colorFlags = 0, .colorLevel = 1}};
    auto devmode = drainer::test::jobDevmode(1);
    devmode[160] = 0x44; // print quality, kept
    ASSERT_EQ(load(makeJournal(devmode, pages, block).bytes), Error::None);

    // Joins two bytes, low byte first, into a signed word, so that FF FF reads as -1 and not
    // 65535. The shift binds tighter than the or, so it moves the second byte alone.
    const auto word = [](const Row& settings, std::size_t offset) {
        return std::int16_t(settings[offset] | settings[offset + 1] << 8);
    };
    const auto& colourPage = *table.entry(1).settings;
    // Settings 0 and 2 land at offsets 162 and 164, so an index cannot be turned into an offset by
    // doubling it.
    EXPECT_EQ(word(colourPage, 162), 7);
    EXPECT_EQ(word(colourPage, 160), 0x44);
    EXPECT_EQ(word(colourPage, 164), 9);
    EXPECT_EQ(word(colourPage, 166), -1);
    // In a DEVMODE, dmColor is 2 for colour and 1 for monochrome. The page's colorLevel of 3 shows
    // up in dmICMIntent.
    EXPECT_EQ(word(colourPage, offsetof(win::DEVMODE, dmColor)), 2);
    EXPECT_EQ(colourPage[offsetof(win::DEVMODE, dmICMIntent)], 3);
    EXPECT_EQ(table.entry(2).settings, table.entry(1).settings);
    const auto& greyPage = *table.entry(3).settings;
    // The overrides for class 0 hold -1, yet this word reads 0: the -1 is not copied into the
    // colour format.
    EXPECT_EQ(word(greyPage, 162), 0);
    EXPECT_EQ(word(greyPage, offsetof(win::DEVMODE, dmColor)), 1);

    reader.close();
    table = PageTable{};
    // The driver now turns the merged settings down, and build has to hand that on as its own
    // failure.
    driver.mergeResult = -1;
    EXPECT_EQ(load(makeJournal(devmode, pages, block).bytes), Error::DrawingFailed);
}

TEST_F(PageTableTest, DamagedJournalsAreRefusedWithTheirCodes)
{
    const auto good = makeJournal(drainer::test::jobDevmode(1), threePages(1));
    // The device mode starts at 42: 19 bytes for the type byte and nine header words, then the
    // lengths of the five strings.
    const std::size_t devmodeAt = 19 + 6 + 6 + 4 + 4 + 3;
    const std::size_t page2 = good.pageStarts[1];
    struct Case {
        const char* what;
        std::function<void(Row&)> damage;
        Error expected;
    };
    // Bytes 1 and 2 are the page count, low byte first: 0x49 and 0x12 claim 0x1249 = 4681 pages,
    // while 4 claims one more than the three written. The page class lies 22 bytes into the page
    // header, which itself follows the type byte.
    const Case cases[] = {
        {"first record not a job header", [](Row& b) { b[0] = 1; }, Error::BadRecord},
        {"no pages", [](Row& b) { b[1] = b[2] = 0; }, Error::BadRecord},
        {"device mode size against its length",
         [&](Row& b) { b[devmodeAt + offsetof(win::DEVMODE, dmDriverExtra)] = 100; }, Error::BadRecord},
        {"page class 3", [&](Row& b) { b[page2 + 1 + 22] = 3; }, Error::BadRecord},
        {"a drawing record between pages", [&](Row& b) { b[page2] = std::uint8_t(RecordType::DstBlt); },
         Error::BadRecord},
        {"a type no writer makes", [&](Row& b) { b[page2] = 30; }, Error::BadRecord},
        {"type 8", [&](Row& b) { b[page2] = 8; }, Error::BadRecord},
        {"more pages than the table holds", [](Row& b) { b[1] = 0x49, b[2] = 0x12; }, Error::OutOfMemory},
        {"a page missing at the end", [](Row& b) { b[1] = 4; }, Error::JournalEnded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reader.close();
        table = PageTable{};
        auto bytes = good.bytes;
        c.damage(bytes);
        EXPECT_EQ(load(bytes), c.expected);
    }

    // Cut anywhere before the last page's header ends, the journal has ended early.
    for (std::size_t cut = 0; cut < good.pageStarts[2] + 29; ++cut) {
        SCOPED_TRACE(cut);
        reader.close();
        table = PageTable{};
        EXPECT_EQ(load(Row(good.bytes.begin(), good.bytes.begin() + std::ptrdiff_t(cut))), Error::JournalEnded);
    }
}

TEST_F(PageTableTest, ADeviceModeRecordOfAnotherSizeIsRefused)
{
    auto pages = threePages(1);
    // The job's device mode has 276 bytes, so a record of 300 does not fit in its place.
    pages[1].devmodeBefore = Row(300, 0);
    EXPECT_EQ(load(makeJournal(drainer::test::jobDevmode(1), pages).bytes), Error::BadRecord);
}

TEST_F(PageTableTest, EveryDrawingRecordCanBeSteppedOver)
{
    using spool::JournalRect;
    // These records carry no common length, so skipRecord must work out each size from the
    // record's own fields. One byte too many or too few would make the next type byte wrong.
    JournalBytes body;
    const JournalRect box{0, 0, 4, 4};
    body.type(RecordType::RealizeFont).put(spool::JournalRealizeFont{});
    body.type(RecordType::GlyphSet).put(spool::JournalGlyphSet{});
    body.type(RecordType::GlyphBits).put(spool::JournalGlyphBits{1, 0, 0, 8, 3}).append({2, 1, 2});
    // Each flag adds data after the fixed part. For three characters the wide codes and the widths
    // take two bytes apiece, which gives the 6 + 6 bytes at the end.
    body.type(RecordType::GlyphText)
        .put(spool::JournalText{1, 0, 0, box, 3, 1, 0, 0,
                                std::uint16_t(win::ETO_OPAQUE | spool::text_flag::Widths | spool::text_flag::WideCodes |
                                              spool::text_flag::BreakData)})
        .put(box)
        .put(spool::JournalBreakData{})
        .append(Row(6 + 6, 0));
    body.type(RecordType::DeviceText).put(spool::JournalText{1, 0, 0, box, 2, 1, 0, 0, 0}).text("Hi");
    body.type(RecordType::DstBlt).put(spool::JournalBlt{});
    body.type(RecordType::PatBlt).put(spool::JournalBlt{}).append({0, 0x53, 1, 2, 3, 4});
    body.type(RecordType::PatBlt).put(spool::JournalBlt{}).append({3, 0, 1, 1}).append(Row(8 + 8, 0));
    // The same brush form took 16 bytes of data above and takes 8 * 8 * 3 = 192 here, so the size
    // follows from the bytes in front of the data.
    body.type(RecordType::PatBlt).put(spool::JournalBlt{}).append({3, 0, 8, 3}).append(Row(192, 0));
    body.type(RecordType::SrcBlt)
        .put(spool::JournalSrcBlt{})
        .append({2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
        .put(spool::JournalBitmapRows{5, 1, 1, 1, 1})
        .append(Row(5, 0));
    body.type(RecordType::Output)
        .put(spool::JournalOutput{box, 4, 1, 13, 1})
        .append({255, 0, 1, 2, 3, 4})
        .append({0, 0, 0, 0});
    body.type(RecordType::Output).put(spool::JournalOutput{box, 2, 1, 6, 1}).append({1, 1});
    body.type(RecordType::Pixels).put(spool::JournalPixels{box, 2, 0, 13}).append({0, 0});
    body.type(RecordType::ColorTable).put(spool::JournalColorTable{1, 2}).append(Row(8, 0));
    // The first field of a raw DIB, like that of bitmap rows, counts the data bytes behind it: 3
    // here, 5 and 2 in the blits.
    body.type(RecordType::SetDIBits).put(spool::JournalSetDIBits{}).put(spool::JournalRawDib{3, 1, 1, 8, 1, 0});
    body.append({1, 2, 3});
    body.type(RecordType::StretchBlt)
        .put(spool::JournalStretchBlt{})
        .append({1, 0})
        .put(spool::JournalBitmapRows{2, 1, 1, 1, 1})
        .append({9, 9});
    body.type(RecordType::StretchDIB)
        .put(spool::JournalStretchDIB{})
        .append({1, 0})
        .put(spool::JournalRawDib{1, 1, 1, 8, 1, 0})
        .append({7});
    body.type(RecordType::PassThrough).put(std::uint16_t(3)).append({1, 2, 3});
    body.type(RecordType::FreeGlyphSet).put(spool::JournalId{1});
    body.type(RecordType::DeleteFont).put(spool::JournalId{1});
    auto pages = threePages(1);
    pages[0].body = body.bytes;
    const auto journal = makeJournal(drainer::test::jobDevmode(1), pages);
    ASSERT_EQ(load(journal.bytes), Error::None);

    // build leaves the reader at the page's type byte; dataOffset moves it past the header to the
    // first drawing record.
    ASSERT_EQ(reader.seek(table.entry(1).dataOffset), Error::None);
    int records = 0;
    for (;;) {
        RecordType type{};
        ASSERT_EQ(reader.readType(type), Error::None) << "after " << records << " records";
        if (type == RecordType::PageEnd)
            break;
        ASSERT_EQ(drainer::skipRecord(reader, type), Error::None) << "record " << records;
        ++records;
    }
    EXPECT_EQ(records, 20);
    // Reading the PageEnd type leaves the reader exactly on page 2, so the sizes of all 20 skipped
    // records were right.
    EXPECT_EQ(reader.tell(), journal.pageStarts[1]);
}

// A page with a colour table, an 8-bit DIB of 25 rows and a one-bit blit source.
Row pageWithBitmaps()
{
    using drainer::test::deltaCode;
    using drainer::test::rowGroups;
    using drainer::test::xorCode;
    std::vector<Row> dibRows;
    // Row 24, for example, is 24, 25, 48, 0. Four 8-bit pixels fill four bytes, so the rows need
    // no padding.
    for (int r = 0; r < 25; ++r)
        dibRows.push_back({std::uint8_t(r), std::uint8_t(r + 1), std::uint8_t(2 * r), 0});
    const Row dib = rowGroups(dibRows, deltaCode);
    const Row source = rowGroups({{0xF0}, {0x0F}, {0xAA}}, xorCode);
    JournalBytes body;
    // The colour table goes ahead of the DIB because the replay gives readDib the tables it has
    // read so far.
    body.type(RecordType::ColorTable).put(spool::JournalColorTable{1, 2}).append({0, 0, 0, 0, 255, 255, 255, 0});
    body.type(RecordType::SetDIBits)
        .put(spool::JournalSetDIBits{0, 1, 0, 0, 0, {0, 0, 4, 25}})
        .put(spool::JournalRawDib{std::uint32_t(dib.size()), 4, 25, 8, 0, 1})
        .append(dib);
    body.type(RecordType::SrcBlt)
        .put(spool::JournalSrcBlt{0x00CC0020, 0, 0, 0, 0, 8, 3, 0, 0})
        .append({1, 0})
        .put(spool::JournalBitmapRows{std::uint32_t(source.size()), 1, 3, 1, 1})
        .append(source);
    return body.bytes;
}

class PageReplayTest : public PageTableTest {
protected:
    // Reads the first page's records as the band player does, decoding its bitmaps.
    Error replayFirstPage()
    {
        if (const auto error = reader.seek(table.entry(1).dataOffset); failed(error))
            return error;
        drainer::ColourTables tables;
        // The limit stops a damaged page from running on. A whole one needs four passes, three
        // records and PageEnd; after ten without PageEnd the answer is BadRecord.
        for (int records = 0; records < 10; ++records) {
            RecordType type{};
            if (const auto error = reader.readType(type); failed(error))
                return error;
            Error error = Error::None;
            switch (type) {
            case RecordType::PageEnd:
                return Error::None;
            case RecordType::ColorTable:
                error = tables.read(reader);
                break;
            case RecordType::SetDIBits: {
                spool::JournalSetDIBits fixed{};
                if (error = reader.read(fixed); !failed(error))
                    error = drainer::readDib(reader, tables, {0, 0, 4, 25}, dib);
                break;
            }
            case RecordType::SrcBlt: {
                spool::JournalSrcBlt fixed{};
                // The brush bytes lie between the fixed part and the bitmap, so they must be
                // passed first. Each step runs only if the one before it succeeded, which keeps
                // the first error as the result.
                if (error = reader.read(fixed); !failed(error))
                    error = drainer::skipBrushForm(reader, drainer::PenForm::Refused);
                if (!failed(error))
                    error = drainer::readDeviceBitmap(reader, source);
                break;
            }
            default:
                error = drainer::skipRecord(reader, type);
            }
            if (failed(error))
                return error;
        }
        return Error::BadRecord;
    }

    drainer::DibPart dib;
    drainer::DeviceBitmap source;
};

TEST_F(PageReplayTest, AHandWrittenPageDecodesToItsPixels)
{
    auto pages = threePages(1);
    pages[0].body = pageWithBitmaps();
    ASSERT_EQ(load(makeJournal(drainer::test::jobDevmode(1), pages).bytes), Error::None);
    ASSERT_EQ(replayFirstPage(), Error::None);
    EXPECT_EQ(reader.tell(), table.entry(2).recordOffset);
    for (int r = 0; r < 25; ++r) {
        const auto* row = dib.bits.data() + 4 * r;
        EXPECT_EQ(Row(row, row + 4), (Row{std::uint8_t(r), std::uint8_t(r + 1), std::uint8_t(2 * r), 0})) << r;
    }
    EXPECT_EQ(dib.info.colours()[1].rgbRed, 255);
    // Each one-byte row comes out four bytes wide with zeros behind it, so 0xF0 becomes F0 00 00
    // 00 and three rows take 12 bytes.
    const auto* bits = source.header.bmBits;
    EXPECT_EQ(Row(bits, bits + 12), (Row{0xF0, 0, 0, 0, 0x0F, 0, 0, 0, 0xAA, 0, 0, 0}));
}

TEST_F(PageReplayTest, CorruptedOrTruncatedPagesEndWithACodeNeverACrash)
{
    auto pages = threePages(1);
    pages[2].body = pageWithBitmaps();
    // This journal holds the bitmap page alone, which makes it page 1, the page that
    // replayFirstPage reads.
    const auto journal = makeJournal(drainer::test::jobDevmode(1), {pages[2]});
    const std::size_t body = journal.pageStarts[0] + 29;
    // Damage starts behind the page header so that load still succeeds: build passes the page by
    // its length, and the bad byte is met only in the replay.
    for (std::size_t at = body; at < journal.bytes.size(); ++at)
        for (const std::uint8_t value : {0x00, 0x7F, 0xFF}) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " = " << int(value));
            reader.close();
            table = PageTable{};
            auto bytes = journal.bytes;
            bytes[at] = value;
            ASSERT_EQ(load(bytes), Error::None);
            const auto result = replayFirstPage();
            // None is accepted because a changed byte can do no harm: writing 0x00 over a zero
            // leaves the journal as it was.
            EXPECT_TRUE(result == Error::None || result == Error::BadRecord || result == Error::JournalEnded ||
                        result == Error::NotDefined || result == Error::OutOfMemory || result == Error::SeekFailed)
                << int(result);
        }
    // The first cut leaves a header with no records, the last removes PageEnd and the byte before
    // it. load still succeeds, since build does not need the last page's body.
    for (std::size_t cut = body; cut + 1 < journal.bytes.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        reader.close();
        table = PageTable{};
        ASSERT_EQ(load(Row(journal.bytes.begin(), journal.bytes.begin() + std::ptrdiff_t(cut))), Error::None);
        const auto result = replayFirstPage();
        EXPECT_TRUE(result == Error::JournalEnded || result == Error::BadRecord) << int(result);
    }
}

} // namespace
