#include "src/spool/despool/glyph_sets.h"
#include "src/spool/despool/journal_reader.h"
#include "src/spool/despool/text_record.h"
#include "src/spool/journal/context.h"
#include "src/spool/journal/recorders.h"
#include "tests/src/spool/journal/journal_bytes.h"

#include <cstring>
#include <string>
#include <vector>

namespace spoolrec::test {
namespace {

// A raster font image of version 3.00, as GDI hands drivers one: characters `first` to `last` (or, as a glyph-index
// font, `glyphs` glyphs), each 3 pixels wide and `height` rows high, the extra glyph after the last. Glyph g's rows
// are the bytes 16 (g + 1) + row, so no two glyphs look alike and none has a run PackBits would repeat.
struct TestFont {
    // Holds the header, the FONTINFO at 66, the glyph table, the face name and the bitmaps in one
    // block. info() and bits() point into it, so their results must be fetched again after the
    // vector grows.
    std::vector<std::uint8_t> image;
    // Does not count the extra glyph, so bits() takes indexes from 0 up to and including this
    // number.
    int glyphs;
    int height;

    static constexpr std::size_t kTableAt = 148;

    // Each part starts where the one before it ends. For 'A' to 'C' with two rows, the four table
    // entries run from 148 to 172, the face name with its terminator to 177 and the bitmaps to
    // 185.
    TestFont(char first, char last, int rows = 2, std::uint16_t weight = 400, bool glyphIndexes = false,
             int glyphIndexCount = 0)
        : glyphs(glyphIndexes ? glyphIndexCount : last - first + 1), height(rows)
    {
        const std::string face = "Test";
        const std::size_t faceAt = kTableAt + std::size_t(glyphs + 1) * 6;
        const std::size_t bitsAt = faceAt + face.size() + 1;
        image.assign(bitsAt + std::size_t(glyphs + 1) * std::size_t(height), 0);
        put<std::uint16_t>(0, 0x0300);
        put<std::uint32_t>(2, std::uint32_t(image.size()));
        std::memcpy(image.data() + faceAt, face.c_str(), face.size());
        // The bound takes in the extra glyph. A table entry is a 16-bit width and a 32-bit offset
        // from the start of the image. Row bytes are cut to 8 bits, so in a font of hundreds of
        // glyphs the values come round again every 16 glyphs.
        for (int g = 0; g <= glyphs; ++g) {
            put<std::uint16_t>(kTableAt + std::size_t(g) * 6, 3);
            put<std::uint32_t>(kTableAt + std::size_t(g) * 6 + 2, std::uint32_t(bitsAt + std::size_t(g * height)));
            for (int row = 0; row < height; ++row)
                image[bitsAt + std::size_t(g * height + row)] = std::uint8_t(16 * (g + 1) + row);
        }
        win::FONTINFO& f = info();
        f.dfType = glyphIndexes ? win::FONT_TYPE_WIDE_CODES : 0;
        f.dfWeight = weight;
        f.dfPixWidth = 3;
        f.dfPixHeight = std::int16_t(height);
        f.dfAvgWidth = 3;
        f.dfMaxWidth = 3;
        // A glyph-index font has a 16-bit glyph count in place of the first and last character, so
        // two bytes are copied across both fields: 300 goes in as 0x2C, 0x01.
        if (glyphIndexes) {
            const auto count = std::uint16_t(glyphIndexCount);
            std::memcpy(&f.dfFirstChar, &count, 2);
        } else {
            f.dfFirstChar = std::uint8_t(first);
            f.dfLastChar = std::uint8_t(last);
            // This and the break character count from the first character: in a font from A, 1 is
            // B and 2 is C.
            f.dfDefaultChar = 1;
            f.dfBreakChar = 2;
        }
        f.dfFace = std::uint32_t(faceAt);
        f.dfBitsOffset = std::uint32_t(bitsAt);
    }
    win::FONTINFO& info() { return *reinterpret_cast<win::FONTINFO*>(image.data() + 66); }
    // Goes through the table entry rather than working out the place, so it stays right after a
    // test has moved a bitmap. The offset field is not aligned for a 32-bit read, hence the
    // memcpy.
    std::uint8_t* bits(int glyph)
    {
        std::uint32_t at;
        std::memcpy(&at, image.data() + kTableAt + std::size_t(glyph) * 6 + 2, 4);
        return image.data() + at;
    }
    // The glyph's PackBits: a literal run of its rows.
    Bytes coded(int glyph)
    {
        // A literal run starts with its length less one, so two rows give 1 and then both rows.
        // One such run can hold 128 bytes at most.
        Bytes code{std::uint8_t(height - 1)};
        code.insert(code.end(), bits(glyph), bits(glyph) + height);
        return code;
    }

private:
    template <typename T>
    void put(std::size_t at, T value)
    {
        std::memcpy(image.data() + at, &value, sizeof value);
    }
};

// The text-related records of a journal in order, read by their fixed layouts: what each names and carries.
struct Record {
    spool::RecordType type;
    std::uint16_t id = 0;   // set, font or glyph-set id
    std::uint16_t code = 0; // a glyph's code, or a text's count
    // Stays 0 in records that have no flags, which is why the expected lists can leave it out.
    std::uint16_t flags = 0;
    Bytes text; // a text's characters or codes
    bool operator==(const Record&) const = default;
};

// Steps from record to record by their lengths. headerBytes is the place of the first type byte,
// and the field offsets below count from the byte after the type.
std::vector<Record> recordsOf(const Bytes& journal, std::size_t headerBytes)
{
    std::vector<Record> records;
    std::size_t at = headerBytes;
    const auto u16 = [&](std::size_t offset) { return std::uint16_t(journal[offset] | journal[offset + 1] << 8); };
    while (at < journal.size()) {
        const auto type = spool::RecordType(journal[at++]);
        Record record{type};
        switch (type) {
        // Skipped and not listed, so in the expected lists a page shows only by its end.
        case spool::RecordType::PageStart:
            at += 28;
            continue;
        case spool::RecordType::PageEnd:
            break;
        case spool::RecordType::RealizeFont:
            record.id = u16(at);
            at += 52;
            break;
        case spool::RecordType::GlyphSet:
            record.id = u16(at);
            record.code = u16(at + 10); // the last index
            at += 14;
            break;
        case spool::RecordType::GlyphBits:
            record.id = u16(at);
            record.code = u16(at + 2);
            record.flags = u16(at + 4);
            // The coded bitmap follows 12 fixed bytes, and its 32-bit length is put together from
            // two 16-bit halves, the low one first.
            at += 12 + (u16(at + 8) | std::size_t(u16(at + 10)) << 16);
            break;
        case spool::RecordType::DeleteFont:
        case spool::RecordType::FreeGlyphSet:
            record.id = u16(at);
            at += 2;
            break;
        case spool::RecordType::DeviceText:
        case spool::RecordType::GlyphText: {
            record.id = u16(at);
            // Read as signed, because a count of zero or less has neither codes nor widths behind
            // it.
            const std::int16_t count = std::int16_t(u16(at + 14));
            record.code = std::uint16_t(count);
            record.flags = u16(at + 26);
            // What follows the fixed 28 bytes depends on the flags but keeps this order: opaque
            // rectangle, break data, codes, widths. Three wide codes with widths, for example,
            // take 6 and 6 bytes more.
            at += 28;
            at += (record.flags & win::ETO_OPAQUE) ? 8 : 0;
            at += (record.flags & spool::text_flag::BreakData) ? 8 : 0;
            const std::size_t textBytes =
                count > 0 ? std::size_t(count) * ((record.flags & spool::text_flag::WideCodes) ? 2 : 1) : 0;
            record.text.assign(journal.begin() + std::ptrdiff_t(at), journal.begin() + std::ptrdiff_t(at + textBytes));
            at += textBytes;
            at += (record.flags & spool::text_flag::Widths) && count > 0 ? 2 * std::size_t(count) : 0;
            break;
        }
        default:
            // The length of an unknown record is unknown too, so the next one cannot be found and
            // the walk ends here.
            ADD_FAILURE() << "unexpected record " << int(type) << " at " << at - 1;
            return records;
        }
        records.push_back(record);
    }
    return records;
}

using T = spool::RecordType;

// A device mode with the driver's private part, as the driver hands it over.
#pragma pack(push, 1)
struct FullDeviceMode {
    win::DEVMODE mode{};
    // Must follow mode without a gap, since a private setting is found by its offset from the
    // start of the whole structure; the packing sees to that.
    std::uint8_t driverPart[128] = {};
    FullDeviceMode()
    {
        mode.dmSize = sizeof(win::DEVMODE);
        mode.dmDriverExtra = sizeof driverPart;
        mode.dmCopies = 1;
    }
};
#pragma pack(pop)

// One open context for a test. A document runs from start() through draws and page ends to
// records() or journalEndDoc(), and another may then be started on the same context.
class TextJournal : public Journal {
protected:
    void SetUp() override
    {
        Journal::SetUp();
        // The manager must be running before a document starts, because it supplies the name of
        // the journal file in its answer to a new job.
        manager.start();
        context = open();
        drawMode.bkMode = win::TRANSPARENT;
        drawMode.bkColor = 0xFFFFFF;
        drawMode.TextColor = 0x000000;
        transform.ftWidth = 3;
    }
    void TearDown() override
    {
        // The context goes first, while what the base class has set up still exists.
        journalClose(context);
        Journal::TearDown();
    }
    void start(const win::DEVMODE& mode) { ASSERT_EQ(journalStartDoc(context, &mode, "lpt1:", "Memo", 0), Good); }
    // A glyph-index font takes two bytes for each glyph, so the count passed on is half the
    // string's length. The extent passed with it is the font's height and three pixels for each
    // glyph.
    win::INT text(TestFont& font, std::string_view characters, win::INT x = 10, win::INT y = 20)
    {
        const int count =
            font.info().dfType & win::FONT_TYPE_WIDE_CODES ? int(characters.size() / 2) : int(characters.size());
        return journalExtTextOut(context, x, y, nullptr, characters.data(), win::INT(count), nullptr, &font.info(),
                                 &drawMode, &transform, nullptr, nullptr, 0, win::INT(font.height),
                                 win::INT(3 * count));
    }
    // The records of the job after its header, once it has ended.
    std::vector<Record> records()
    {
        // Ends the document itself, so a test calls this once for each document, after its last
        // draw.
        EXPECT_EQ(journalEndDoc(context), Good);
        const Bytes written = journal();
        // The job header has 19 fixed bytes and six parts of varying length. Their 16-bit lengths
        // stand at offsets 5 to 15, and the sum gives the place of the first record.
        std::size_t header = 19;
        for (std::size_t field = 5; field < 17; field += 2)
            header += std::size_t(written[field] | written[field + 1] << 8);
        return recordsOf(written, header);
    }

    JournalContext* context = nullptr;
    win::DRAWMODE drawMode{};
    win::TEXTXFORM transform{};
    const DeviceMode devmode{1, 0};
};

TEST_F(TextJournal, AFontsGlyphsAreWrittenOnceAndTheTextNamesThem)
{
    TestFont font('A', 'C');
    start(devmode.mode);
    EXPECT_EQ(text(font, "AB"), 1);
    EXPECT_EQ(text(font, "AZB", 40, 20), 1); // Z is not in the font: its default character B is drawn
    ASSERT_EQ(journalEndDoc(context), Good);

    // The page start carries the length of the page's records, so these are built on their own
    // first and appended behind it.
    Expected e = jobHeader(1, devmode);
    Expected page;
    page.u8(6).u16(1).u16(400).u16(3).u16(2).u16(3).u16(2).u16(3);
    // Its code is 0, like that of A; the flag 2 tells the two apart.
    page.u8(7).u16(1).u16(0).u16(2).u16(3).u32(3).raw(font.coded(3)); // the extra glyph
    page.u8(7).u16(1).u16(0).u16(0).u16(3).u32(3).raw(font.coded(0));
    page.u8(7).u16(1).u16(1).u16(0).u16(3).u32(3).raw(font.coded(1));
    // Two glyphs of 3 by 2 pixels at 10, 20 give the box 10, 20, 16, 22.
    page.u8(12).u16(1).u16(10).u16(20).u16(10).u16(20).u16(16).u16(22).u16(2).u16(1).u32(0xFFFFFF).u32(0).u16(0);
    page.u8(0).u8(1);
    // No bitmap is written before this text: A and B are in set 1 already, and Z goes out as B's
    // code 1. The box ends at 40 + 3 * 3 = 49.
    page.u8(12).u16(1).u16(40).u16(20).u16(40).u16(20).u16(49).u16(22).u16(3).u16(1).u32(0xFFFFFF).u32(0).u16(0);
    page.u8(0).u8(1).u8(1);
    page.u8(4);
    // The page's box is the union of both texts, from 10 to 49 across and from 20 to 22 down.
    e.u8(3).u16(1).u32(std::uint32_t(page.bytes.size())).u16(1).u16(0).u16(10).u16(20).u16(49).u16(22);
    e.u16(0).u16(1).u16(0).u16(0).u16(0).raw(page.bytes);
    EXPECT_EQ(journal(), e.bytes);
}

TEST_F(TextJournal, GlyphSetsStayForLaterPagesOnlyWhileThePagesUseThem)
{
    struct Case {
        const char* name;
        const win::DEVMODE* devmode;
        std::vector<Record> expected;
    };
    FullDeviceMode reversed;
    // The setting lies 168 bytes from the start of the device mode; the subtraction turns that
    // into an index into the private part.
    reversed.driverPart[168 - sizeof(win::DEVMODE)] = 2; // the pages print last first
    // A set can carry over only to a page that is read after the one defining it. In reverse order
    // the second page comes first and cannot rely on the first page's records, so each page
    // defines and frees its own set.
    const Case cases[] = {
        {"kept while used, freed at the end of a page without it",
         &devmode.mode,
         {{T::GlyphSet, 1, 2},
          {T::GlyphBits, 1, 0, 2},
          {T::GlyphBits, 1, 0, 0},
          {T::GlyphText, 1, 1, 0, {0}},
          {T::PageEnd},
          {T::GlyphText, 1, 1, 0, {0}},
          {T::PageEnd},
          {T::FreeGlyphSet, 1},
          {T::PageEnd}}},
        {"each page on its own when the pages print in reverse",
         &reversed.mode,
         {{T::GlyphSet, 1, 2},
          {T::GlyphBits, 1, 0, 2},
          {T::GlyphBits, 1, 0, 0},
          {T::GlyphText, 1, 1, 0, {0}},
          {T::FreeGlyphSet, 1},
          {T::PageEnd},
          {T::GlyphSet, 2, 2},
          {T::GlyphBits, 2, 0, 2},
          {T::GlyphBits, 2, 0, 0},
          {T::GlyphText, 2, 1, 0, {0}},
          {T::FreeGlyphSet, 2},
          {T::PageEnd},
          {T::PageEnd}}},
    };
    // Both cases run on one context. Set ids go on counting from page to page, but start at 1
    // again with the next document.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFont font('A', 'C');
        start(*c.devmode);
        text(font, "A");
        journalEndPage(context);
        text(font, "A");
        journalEndPage(context);
        // Ends a page on which nothing was drawn. Set 1 was not used there, so it is freed, and
        // journalEndDoc adds no fourth page.
        journalEndPage(context);
        EXPECT_EQ(records(), c.expected);
    }
}

TEST_F(TextJournal, ASetIsReplacedBeforeItRunsOutOfCodes)
{
    // Byte codes: a glyph whose bitmap changed is written again, but a set of three glyphs has three codes.
    TestFont small('A', 'C', 4); // four rows: the checksum covers whole 32-bit words
    start(devmode.mode);
    text(small, "ABC");
    // With one byte changed, the copy of A in the set no longer serves. A, B and C hold all three
    // codes, so there is none for the new bitmap and the whole set is replaced.
    small.bits(0)[0] ^= 0xFF;
    text(small, "A");
    const auto bytes = records();
    const std::vector<Record> tail(bytes.end() - 6, bytes.end());
    EXPECT_EQ(tail, (std::vector<Record>{{T::FreeGlyphSet, 1},
                                         {T::GlyphSet, 2, 2},
                                         {T::GlyphBits, 2, 0, 2},
                                         {T::GlyphBits, 2, 0, 0},
                                         {T::GlyphText, 2, 1, 0, {0}},
                                         {T::PageEnd}}));

    // 16-bit codes: a set past 2048 downloads is replaced at its next use.
    TestFont wide(0, 0, 1, 400, true, 2100);
    std::string indexes;
    // Indexes 0 to 2048 make 2049 downloads in one text. The set passes the limit but is not
    // replaced in the middle of that text, only when the next one needs it.
    for (std::uint16_t g = 0; g < 2049; ++g)
        indexes += {char(g & 0xFF), char(g >> 8)};
    start(devmode.mode);
    text(wide, indexes);
    // Glyph 1 is in the old set, yet it is downloaded again into the new one. The explicit length
    // keeps the zero byte in the string.
    text(wide, std::string("\x01\x00", 2));
    const auto wideRecords = records();
    const std::vector<Record> wideTail(wideRecords.end() - 6, wideRecords.end() - 3);
    EXPECT_EQ(wideTail, (std::vector<Record>{{T::FreeGlyphSet, 1}, {T::GlyphSet, 2, 0}, {T::GlyphBits, 2, 0, 2}}));
    // Glyph 1 has code 0 here: 16-bit codes follow the order of download, not the glyph index.
    EXPECT_EQ(wideRecords[wideRecords.size() - 2], (Record{T::GlyphText, 2, 1, spool::text_flag::WideCodes, {0, 0}}));
}

TEST_F(TextJournal, APrefixedFontKeepsItsGlyphsUnderTheCharacterInFrontOfEachBitmap)
{
    // The same three glyphs, each bitmap now preceded by the character it is kept under: A's is C, B's is B and
    // C's is A. The break character (slot 2) is then A's glyph.
    TestFont font('A', 'C');
    // Appends a prefixed copy of each bitmap and points the table at it. For A the two prefix
    // bytes go to 185 and the rows to 187. The extra glyph stays where it is, without a prefix.
    for (int g = 0; g < 3; ++g) {
        // Copied out first, because the inserts can move the image and leave the pointers from
        // bits() dangling.
        const Bytes rows(font.bits(g), font.bits(g) + font.height);
        const auto at = std::uint32_t(font.image.size());
        font.image.insert(font.image.end(), {std::uint8_t('C' - g), 0});
        font.image.insert(font.image.end(), rows.begin(), rows.end());
        const std::uint32_t bitsAt = at + 2;
        std::memcpy(font.image.data() + TestFont::kTableAt + std::size_t(g) * 6 + 2, &bitsAt, 4);
    }
    font.info().dfType = 0x40;
    start(devmode.mode);
    text(font, "AB");
    // Only C is new and gets the next code, 2. The text then reads 2, 0 in 16-bit codes, as A was
    // given 0 by the first text.
    text(font, "CA");
    const auto written = records();
    const auto wide = spool::text_flag::WideCodes;
    EXPECT_EQ(written, (std::vector<Record>{{T::GlyphSet, 1, 0}, // 16-bit codes
                                            {T::GlyphBits, 1, 0, spool::glyph_flag::ExtraGlyph},
                                            {T::GlyphBits, 1, 0, spool::glyph_flag::BreakCharacter},
                                            {T::GlyphBits, 1, 1, 0},
                                            {T::GlyphText, 1, 2, wide, {0, 0, 1, 0}},
                                            {T::GlyphBits, 1, 2, 0},
                                            {T::GlyphText, 1, 2, wide, {2, 0, 0, 0}},
                                            {T::PageEnd}}));
}

TEST_F(TextJournal, TheHundredAndFirstFontLetsTheLeastRecentlyUsedSetGo)
{
    std::vector<TestFont> fonts;
    // The weights run from 100 to 200. They make the fonts differ, since the bitmaps are the same
    // in all of them.
    for (int i = 0; i < 101; ++i)
        fonts.emplace_back('A', 'C', 2, std::uint16_t(100 + i));
    start(devmode.mode);
    for (int i = 0; i < 100; ++i)
        text(fonts[std::size_t(i)], "A");
    text(fonts[0], "A"); // set 1 is used again, so set 2 is now the one used longest ago
    text(fonts[100], "A");
    // All texts are on one page, so no set can have been freed for missing a page; the one freed
    // made room for the 101st.
    const auto all = records();
    std::vector<Record> freed;
    for (const Record& r : all)
        if (r.type == T::FreeGlyphSet)
            freed.push_back(r);
    EXPECT_EQ(freed.front(), (Record{T::FreeGlyphSet, 2}));
    EXPECT_EQ(freed.size(), 1u);
}

TEST_F(TextJournal, AnOpaqueBoxWithoutTextAndDeviceFonts)
{
    TestFont font('A', 'C');
    start(devmode.mode);
    const win::RECT box{5, 6, 25, 16};
    // With a rectangle the opaque flag is worth a record even without text: set id 0, count 0 and
    // no codes.
    EXPECT_EQ(journalExtTextOut(context, 5, 6, nullptr, "", 0, nullptr, &font.info(), &drawMode, &transform, nullptr,
                                &box, win::ETO_OPAQUE, 0, 0),
              1);
    // Without the rectangle the options go, and an empty text is nothing at all.
    EXPECT_EQ(journalExtTextOut(context, 5, 6, nullptr, "", 0, nullptr, &font.info(), &drawMode, &transform, nullptr,
                                nullptr, win::ETO_OPAQUE, 0, 0),
              1);

    DeviceFontNode* node = nullptr;
    win::LOGFONT logical{};
    std::strcpy(logical.lfFaceName, "Courier");
    // A device font has no bitmaps to write. The context hands out a node for it, the text calls
    // pass that node along, and their records keep the characters as they are.
    ASSERT_EQ(journalFontList(context, win::OBJ_FONT, &logical, &node), Good);
    win::FONTINFO device{};
    device.dfType = win::FONT_TYPE_DEVICE;
    // Drawn twice to show that the font is described once and both texts name it by id 1.
    for (int i = 0; i < 2; ++i)
        journalExtTextOut(context, 0, 0, nullptr, "Hi", 2, node, &device, &drawMode, &transform, nullptr, nullptr, 0,
                          10, 12);
    // Object type 0 deletes the node and clears the caller's pointer.
    journalFontList(context, 0, nullptr, &node); // inside the page: the reader is told
    EXPECT_EQ(node, nullptr);
    DeviceFontNode* stale = reinterpret_cast<DeviceFontNode*>(&logical); // no node of the context: left alone
    EXPECT_EQ(journalFontList(context, 0, nullptr, &stale), Good);
    DeviceFontNode* later = nullptr;
    // The same logical font now gets id 2: the id of the deleted one is not given out again within
    // the document.
    journalFontList(context, win::OBJ_FONT, &logical, &later);
    journalExtTextOut(context, 0, 0, nullptr, "Ho", 2, later, &device, &drawMode, &transform, nullptr, nullptr, 0, 10,
                      12);
    journalEndPage(context);
    journalFontList(context, 0, nullptr, &later); // between pages: nothing to say
    EXPECT_EQ(records(), (std::vector<Record>{{T::GlyphText, 0, 0, win::ETO_OPAQUE},
                                              {T::RealizeFont, 1},
                                              {T::DeviceText, 1, 2, 0, {'H', 'i'}},
                                              {T::DeviceText, 1, 2, 0, {'H', 'i'}},
                                              {T::DeleteFont, 1},
                                              {T::RealizeFont, 2},
                                              {T::DeviceText, 2, 2, 0, {'H', 'o'}},
                                              {T::PageEnd}}));
}

} // namespace
} // namespace spoolrec::test

namespace spoolrec::test {
namespace {

// The despooler's reader takes the glyph sets and texts back: every code of every text names, in its set, the very
// bitmap of the character the application drew (the default character's for one the font lacks).
TEST_F(TextJournal, TheDespoolerReadsBackTheBitmapsOfTheCharactersDrawn)
{
    TestFont small('A', 'C', 4);
    TestFont wide(0, 0, 2, 400, true, 300);
    const FullDeviceMode full;
    start(full.mode);
    // The bitmaps each text is drawn with, as they are when it is recorded.
    std::vector<std::vector<Bytes>> expected;
    // Copies the bitmaps at the time of the draw, because the font is changed further down. The
    // indexes are those of the glyphs that should appear, after the default character has stepped
    // in: "ABZ" is 0, 1, 1.
    const auto draw = [&](TestFont& font, std::string_view characters, std::vector<int> glyphs) {
        text(font, characters);
        std::vector<Bytes> bitmaps;
        for (const int g : glyphs)
            bitmaps.emplace_back(font.bits(g), font.bits(g) + font.height);
        expected.push_back(bitmaps);
    };
    draw(small, "ABZ", {0, 1, 1});
    std::string indexes;
    // Low byte first, as for the other glyph-index text. The first row of glyph 299 is 16 * 300
    // cut to 8 bits, 192, and that of glyph 7 is 128, so the two cannot pass for each other.
    for (const int g : {299, 7, 299})
        indexes += {char(g & 0xFF), char(g >> 8)};
    draw(wide, indexes, {299, 7, 299});
    journalEndPage(context);
    small.bits(0)[1] ^= 0x5A; // A changed: with C still to come, three codes do not suffice, so a fresh set
    draw(small, "CCA", {2, 2, 0});
    ASSERT_EQ(journalEndDoc(context), Good);

    // From here on the file is read only by the despooler's code, so the recorder and the reader
    // have to agree on the format.
    drainer::JournalReader reader;
    ASSERT_EQ(reader.open(manager.journalPath), drainer::Error::None);
    drainer::JobHeader header;
    ASSERT_EQ(reader.readJobHeader(header), drainer::Error::None);
    drainer::GlyphSets sets;
    std::vector<std::vector<Bytes>> read;
    // Each case must leave the reader at the next type byte, or data would be taken for a type.
    // The loop stops at the first error, the end of the file included; a file that breaks off
    // before its last text shows in the final comparison.
    for (spool::RecordType type; reader.readType(type) == drainer::Error::None;) {
        switch (type) {
        case T::PageStart: {
            spool::JournalPageHeader page{};
            ASSERT_EQ(reader.read(page), drainer::Error::None);
            break;
        }
        case T::PageEnd:
            // A free record only marks its set; the set is let go here, at the end of the page.
            sets.freeMarked();
            break;
        case T::GlyphSet:
            ASSERT_EQ(sets.define(reader), drainer::Error::None);
            break;
        case T::GlyphBits:
            ASSERT_EQ(sets.readGlyph(reader), drainer::Error::None);
            break;
        case T::FreeGlyphSet:
            ASSERT_EQ(sets.markFree(reader), drainer::Error::None);
            break;
        case T::GlyphText: {
            drainer::TextRecord record;
            ASSERT_EQ(drainer::readTextRecord(reader, record), drainer::Error::None);
            drainer::GlyphSet* set = sets.find(record.fixed.id);
            ASSERT_TRUE(set);
            std::vector<Bytes> bitmaps;
            for (const std::uint16_t code : record.codes) {
                // The bitmap is loaded before its table entry is read, and the image is looked up
                // anew for each code, so no pointer is kept across a load.
                ASSERT_EQ(sets.load(reader, *set, code), drainer::Error::None);
                win::GlyphEntry3 entry;
                // The set's image has its glyph table at 148, like the test fonts. The entry is
                // copied out because it need not be aligned.
                std::memcpy(&entry, set->image.data() + 148 + std::size_t(code) * sizeof entry, sizeof entry);
                const std::uint8_t* bits = set->image.data() + entry.offset;
                // Each row is rounded up to whole bytes: 3 pixels take (3 + 7) / 8 = 1 byte, so a
                // glyph of four rows gives 4 bytes, as many as were copied when it was drawn.
                bitmaps.emplace_back(bits, bits + set->pixelHeight * ((entry.width + 7) / 8));
            }
            read.push_back(bitmaps);
            break;
        }
        default:
            FAIL() << "unexpected record " << int(type);
        }
    }
    // Three texts of three bitmaps each, compared in the order of drawing.
    EXPECT_EQ(read, expected);
}

} // namespace
} // namespace spoolrec::test
