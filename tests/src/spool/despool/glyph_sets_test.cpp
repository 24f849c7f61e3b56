/*
 * Journals are built byte by byte, written to a file in the test's file system and read back
 * through JournalReader, and the resulting glyph sets and text records are checked. GlyphSets
 * takes set, glyph and free records and keeps a font image per set: a header, a table of character
 * entries, then the bits. The tests look inside that image by offset, so they depend on its exact
 * layout. A record's type must be read before its handler is called, since the handlers start at
 * the body. The text record test writes bodies alone and calls its reader directly.
 */
#include "src/spool/despool/glyph_sets.h"
#include "src/spool/despool/text_record.h"
#include "tests/src/spool/despool/journal_bytes.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using drainer::Error;
using drainer::GlyphSet;
using drainer::GlyphSets;
using drainer::JournalReader;
using drainer::test::JournalBytes;
using drainer::test::packBitsLiteral;
using drainer::test::Row;
using spool::RecordType;

// With a glyph width of 8, a row is one byte, so the bits of a glyph here take exactly kHeight
// bytes.
constexpr std::uint16_t kHeight = 2;
// Byte offset of the first character entry in the image. Entries are 6 bytes apart, so entry 3
// starts at 148 + 18 = 166.
constexpr std::uint32_t kCharacterTable = 148;

// A glyph record of width 8 whose two rows are `bits`.
void putGlyph(JournalBytes& j, std::uint16_t set, std::uint16_t code, std::uint16_t flags, const Row& bits)
{
    // Two rows become three bytes: {0x81, 0x42} is coded as {1, 0x81, 0x42}, the first byte being
    // the run's length less one. The record holds this coded size, not the size of the bits.
    const Row coded = packBitsLiteral(bits);
    j.type(RecordType::GlyphBits).put(spool::JournalGlyphBits{set, code, flags, 8, std::uint32_t(coded.size())});
    j.append(coded);
}

// Reader and sets live in the fixture, so a test can go on using them after readAll, for instance
// to load a glyph again from the journal that is still open.
class GlyphSetsTest : public corvex::test::PcTest {
protected:
    // Reads every record of the file with the glyph handlers.
    void readAll(const JournalBytes& j)
    {
        // Returns void because gtest's ASSERT macros need that. The loop ends only when the reader
        // stands exactly at the journal's end, so a handler that reads too little or too much
        // shows up as a wrong type or a failed read.
        writeFile("C:\\JOB.JNL", j.asText());
        ASSERT_EQ(reader.open("C:\\JOB.JNL"), Error::None);
        for (std::size_t records = 0;; ++records) {
            if (reader.tell() == j.bytes.size())
                return;
            RecordType type{};
            ASSERT_EQ(reader.readType(type), Error::None);
            // Whatever is neither a set nor a glyph goes to markFree, so journals given to this
            // helper may hold only these three record types.
            const auto error = type == RecordType::GlyphSet    ? sets.define(reader)
                               : type == RecordType::GlyphBits ? sets.readGlyph(reader)
                                                               : sets.markFree(reader);
            ASSERT_EQ(error, Error::None) << "record " << records;
        }
    }

    struct Entry {
        std::uint16_t width;
        std::uint32_t offset;
    };
    static Entry entry(const GlyphSet& set, std::uint32_t index)
    {
        // Copied out rather than pointed to, since entries 6 bytes apart cannot all lie on a
        // 4-byte boundary.
        win::GlyphEntry3 e;
        std::memcpy(&e, set.image.data() + kCharacterTable + 6 * index, sizeof e);
        return {e.width, e.offset};
    }
    static Row bitsOf(const GlyphSet& set, std::uint32_t index)
    {
        // The offset counts from the start of the image, not from the start of the bits.
        const auto at = set.image.data() + entry(set, index).offset;
        return Row(at, at + kHeight);
    }

    JournalReader reader;
    GlyphSets sets;
};

// A lastIndex of 2 gives three slots, 0 to 2. A lastIndex of 0 makes an open set, which grows as
// higher codes arrive.
JournalBytes setRecord(std::uint16_t id, std::uint16_t lastIndex)
{
    JournalBytes j;
    j.type(RecordType::GlyphSet).put(spool::JournalGlyphSet{id, 400, 8, kHeight, 8, lastIndex, 8});
    return j;
}

TEST_F(GlyphSetsTest, GlyphsAreAssembledIntoAFontImage)
{
    // The codes come out of order, 3, 0, 1, to show that bits are stored in order of arrival while
    // entries are found by code. Slot 2 never gets a glyph.
    auto j = setRecord(4, 2);
    putGlyph(j, 4, 3, spool::glyph_flag::ExtraGlyph, {0x81, 0x42});
    putGlyph(j, 4, 0, 0, {0xF0, 0x0F});
    putGlyph(j, 4, 1, spool::glyph_flag::BreakCharacter, {0x3C, 0xC3});
    readAll(j);

    const auto* set = sets.find(4);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->slots, 3u);
    std::uint16_t version = 0;
    std::memcpy(&version, set->image.data(), 2);
    EXPECT_EQ(version, 0x300);
    const win::FONTINFO font = *set->font();
    EXPECT_EQ(int(font.dfPixHeight), kHeight);
    EXPECT_EQ(int(font.dfWeight), 400);
    EXPECT_EQ(int(font.dfFirstChar), 0);
    EXPECT_EQ(int(font.dfLastChar), 2);
    EXPECT_EQ(int(font.dfDefaultChar), 3);
    EXPECT_EQ(int(font.dfBreakChar), 1);
    // Four character entries of 6 bytes, then the bits: the default glyph first, as it came first.
    EXPECT_EQ(int(font.dfBitsOffset), 148 + 24);
    // The bits start at 172 and a glyph takes two bytes, hence 172, 174 and 176.
    EXPECT_EQ(entry(*set, 3).offset, 172u);
    EXPECT_EQ(entry(*set, 0).offset, 174u);
    EXPECT_EQ(entry(*set, 1).offset, 176u);
    EXPECT_EQ(entry(*set, 0).width, 8);
    EXPECT_EQ(bitsOf(*set, 3), (Row{0x81, 0x42}));
    EXPECT_EQ(bitsOf(*set, 0), (Row{0xF0, 0x0F}));
    EXPECT_EQ(bitsOf(*set, 1), (Row{0x3C, 0xC3}));
}

TEST_F(GlyphSetsTest, AnOpenSetGrowsUntilTheIndexFitsAndKeepsItsDefaultGlyph)
{
    // The default glyph is sent with code 0 but kept in the entry after the last slot, so it has
    // to move whenever the set grows.
    auto j = setRecord(1, 0);
    putGlyph(j, 1, 0, spool::glyph_flag::ExtraGlyph, {0x11, 0x22});
    putGlyph(j, 1, 5, 0, {0x33, 0x44});
    putGlyph(j, 1, 300, 0, {0x55, 0x66});
    readAll(j);

    const auto* set = sets.find(1);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->slots, 384u);
    const win::FONTINFO font = *set->font();
    EXPECT_TRUE(int(font.dfType) & win::FONT_TYPE_WIDE_CODES);
    std::uint16_t slotCount = 0;
    // With wide codes the slot count is a 16-bit word laid over dfFirstChar and dfLastChar,
    // because 384 does not fit in a byte.
    std::memcpy(&slotCount, &font.dfFirstChar, 2);
    EXPECT_EQ(slotCount, 384);
    EXPECT_EQ(int(font.dfBitsOffset), 148 + 6 * 385);
    EXPECT_EQ(bitsOf(*set, 384), (Row{0x11, 0x22})) << "the default glyph is read again after growing";
    EXPECT_EQ(bitsOf(*set, 300), (Row{0x55, 0x66}));
    // A positive value marks a glyph whose record is known but whose bits are not in the image;
    // once loaded, the value is negative.
    EXPECT_GT(set->glyphs[5], 0) << "glyph 5 is known but its bits went with the growth";
}

TEST_F(GlyphSetsTest, AnEmptiedSetReadsItsGlyphsAgainFromTheJournal)
{
    auto j = setRecord(2, 9);
    putGlyph(j, 2, 0, 0, {0xA1, 0xA2});
    putGlyph(j, 2, 1, 0, {0xB1, 0xB2});
    readAll(j);
    auto* set = sets.find(2);
    ASSERT_NE(set, nullptr);

    GlyphSets::empty(*set);
    EXPECT_EQ(set->used, set->bitsStart()) << "without a default glyph the bits restart after the table";
    EXPECT_GT(set->glyphs[0], 0);
    const auto end = reader.tell();
    // Loading seeks back to the glyph's record and then restores the reader's position. Glyph 1 is
    // the first one loaded after emptying, so its bits land at bitsStart().
    ASSERT_EQ(sets.load(reader, *set, 1), Error::None);
    EXPECT_EQ(reader.tell(), end) << "the reader is back where the text was";
    EXPECT_EQ(entry(*set, 1).offset, set->bitsStart());
    EXPECT_EQ(bitsOf(*set, 1), (Row{0xB1, 0xB2}));
    EXPECT_LT(set->glyphs[1], 0);
    EXPECT_EQ(sets.load(reader, *set, 7), Error::NotDefined) << "a glyph the journal never held";
}

TEST_F(GlyphSetsTest, FreedSetsGoAtThePageEnd)
{
    auto j = setRecord(1, 3);
    j.append(setRecord(2, 3).bytes);
    j.type(RecordType::FreeGlyphSet).put(spool::JournalId{1});
    // Set 9 was never defined; readAll expects the free record to be accepted all the same.
    j.type(RecordType::FreeGlyphSet).put(spool::JournalId{9});
    readAll(j);
    ASSERT_NE(sets.find(1), nullptr);
    sets.freeMarked();
    EXPECT_EQ(sets.find(1), nullptr);
    EXPECT_NE(sets.find(2), nullptr);
}

TEST_F(GlyphSetsTest, DamagedGlyphRecordsAreRefused)
{
    auto unknownSet = setRecord(1, 3);
    putGlyph(unknownSet, 7, 0, 0, {1, 2});
    auto overrun = setRecord(1, 3);
    // The code byte 3 announces a literal run of four bytes, but a glyph of width 8 and height 2
    // has room for two.
    overrun.type(RecordType::GlyphBits).put(spool::JournalGlyphBits{1, 0, 0, 8, 4}).append({3, 1, 2, 3});
    for (const auto& [what, bytes, expected] : {std::tuple{"unknown set", unknownSet, Error::NotDefined},
                                                std::tuple{"bits past the glyph", overrun, Error::BadRecord}}) {
        // Both cases share one reader and one GlyphSets, so each starts by closing the file and
        // dropping the sets. The records are read by hand because readAll demands success from
        // every handler.
        SCOPED_TRACE(what);
        reader.close();
        sets.clear();
        writeFile("C:\\JOB.JNL", bytes.asText());
        ASSERT_EQ(reader.open("C:\\JOB.JNL"), Error::None);
        RecordType type{};
        ASSERT_EQ(reader.readType(type), Error::None);
        ASSERT_EQ(sets.define(reader), Error::None);
        ASSERT_EQ(reader.readType(type), Error::None);
        EXPECT_EQ(sets.readGlyph(reader), expected);
    }
}

TEST_F(GlyphSetsTest, TextRecordsAreReadPartByPart)
{
    using spool::text_flag::BreakData;
    using spool::text_flag::WideCodes;
    using spool::text_flag::Widths;
    const spool::JournalRect box{1, 2, 30, 40};
    // The parts follow the fixed record in this order: rectangle, break data, codes, widths. Low
    // bytes come first, so 0x2C, 0x01 is code 300.
    JournalBytes j;
    // Everything: opaque rectangle, break data, two 16-bit glyph codes and their widths.
    j.put(spool::JournalText{5, 10, 20, box, 2, 2, 0, 0,
                             std::uint16_t(win::ETO_OPAQUE | BreakData | Widths | WideCodes)})
        .put(spool::JournalRect{0, 0, 50, 60})
        .put(spool::JournalBreakData{6, -1, 2, 1})
        .append({0x2C, 0x01, 7, 0, 9, 0, 11, 0});
    // An opaque rectangle alone.
    j.put(spool::JournalText{0, 0, 0, box, 0, 2, 0, 0, win::ETO_OPAQUE}).put(spool::JournalRect{3, 4, 5, 6});
    // Plain characters.
    j.put(spool::JournalText{1, 0, 0, box, 3, 1, 0, 0, 0}).text("abc");
    writeFile("C:\\JOB.JNL", j.asText());
    ASSERT_EQ(reader.open("C:\\JOB.JNL"), Error::None);

    drainer::TextRecord text;
    ASSERT_EQ(drainer::readTextRecord(reader, text), Error::None);
    ASSERT_TRUE(text.opaque && text.breaks);
    EXPECT_EQ(text.opaque->right, 50);
    EXPECT_EQ(text.breaks->breakCount, 2);
    EXPECT_EQ(text.codes, (std::vector<std::uint16_t>{300, 7}));
    EXPECT_EQ(text.widths, (std::vector<std::int16_t>{9, 11}));

    // The same TextRecord is filled again, so break data, codes and widths left from the record
    // before must be gone.
    ASSERT_EQ(drainer::readTextRecord(reader, text), Error::None);
    ASSERT_TRUE(text.opaque);
    EXPECT_EQ(text.opaque->bottom, 6);
    EXPECT_FALSE(text.breaks);
    EXPECT_TRUE(text.codes.empty());

    ASSERT_EQ(drainer::readTextRecord(reader, text), Error::None);
    EXPECT_FALSE(text.opaque);
    // Without WideCodes each character takes one byte in the journal and is widened to 16 bits.
    EXPECT_EQ(text.codes, (std::vector<std::uint16_t>{'a', 'b', 'c'}));
    EXPECT_TRUE(text.widths.empty());
    EXPECT_EQ(reader.tell(), j.bytes.size());

    EXPECT_EQ(drainer::readTextRecord(reader, text), Error::JournalEnded);
}

} // namespace
