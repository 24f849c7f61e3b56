/*
 * Checks how settings items accept entries, react to change events and bring a record to a
 * consistent state. The handlers are called directly with an entry number or a negative event, and
 * also through NormaliseSettings, which runs a table of them over the record until nothing
 * changes. MendIndexes is tested apart from that, on indexes that lie outside the model's tables.
 * SetUp gives the tests a default record for country code 49.
 */
#include "src/driver/model/build_model_block.h"
#include "src/driver/settings/item_handlers.h"
#include "src/driver/settings/settings_defaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace inkdrv;

class ItemHandlers : public testing::Test {
protected:
    std::vector<std::uint8_t> bytes = model::buildModelBlock();
    model::ModelView block{bytes};
    DriverSettings record{};

    void SetUp() override
    {
        SettingsEnvironment environment;
        environment.countryCode = 49;
        BuildDefaultSettings(record, "NORIK Corvex COLOR 5290", "LPT1:", block, environment);
    }
};

TEST_F(ItemHandlers, PaperSizesOfTheRecordsPrintableAreaAreAllowed)
{
    // Paper rows come in groups of four, one row for each pairing of the two area flags. The
    // variant is 1 without the maximum area plus 2 without the standard area, so {false, true}
    // allows rows 1, 5 and 9 of the first twelve.
    const struct {
        bool maximum, standard;
        int variant;
    } cases[] = {{true, true, 0}, {false, true, 1}, {true, false, 2}, {false, false, 3}};
    for (const auto& c : cases) {
        record.FMAXAREA = c.maximum;
        record.FSTANDARDAREA = c.standard;
        std::vector<int> allowed;
        for (std::int16_t entry = 0; entry < 12; ++entry)
            if (PaperSizeHandler(&record, bytes.data(), entry) == kEntryAllowed)
                allowed.push_back(entry);
        EXPECT_EQ(allowed, (std::vector<int>{c.variant, c.variant + 4, c.variant + 8})) << c.variant;
    }
}

TEST_F(ItemHandlers, EventsAskAgainOnlyTheItemsThatDependOnTheChange)
{
    using S = SettingsItemSlot;
    const struct {
        ItemHandler* handler;
        std::vector<std::int16_t> dependsOn;
    } cases[] = {
        {&PaperSizeHandler, {ChangedEvent(S::PaperSource), kEveryItemEvent}},
        {&HalftoningHandler, {ChangedEvent(S::Resolution)}},
        {&PaperTypeHandler, {ChangedEvent(S::Resolution), kEveryItemEvent}},
        {&PrintQualityHandler, {ChangedEvent(S::PaperType), ChangedEvent(S::Resolution)}},
    };
    for (const auto& c : cases) {
        std::vector<std::int16_t> answered;
        // Events are the negative entries, so one loop can try them all on a handler.
        for (std::int16_t event = -15; event < 0; ++event)
            if (c.handler(nullptr, nullptr, event) == 1) // the settings are never read for an event
                answered.push_back(event);
        std::vector<std::int16_t> expected = c.dependsOn;
        // The answers were gathered in ascending order, so the expected events must be sorted
        // before the two are compared.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(answered, expected);
    }
    ItemHandlerTable table;
    BuildItemHandlerTable(table);
    int present = 0;
    for (auto* handler : table.handlers)
        present += handler != nullptr;
    EXPECT_EQ(present, 4);
    EXPECT_EQ(table[S::Halftoning], &HalftoningHandler);
}

TEST_F(ItemHandlers, NormalisingASettledRecordLeavesItAsItIs)
{
    const DriverSettings before = record;
    NormaliseSettings(record, block);
    EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
}

// A handler that moves the record: each pass over the copies item lowers the copies by one down to 3, so
// normalising takes passes until the record is stable.
win::WORD lowerCopies(DriverSettings* settings, const std::uint8_t*, std::int16_t entry)
{
    // Negative entries are events and may come without settings, so they leave the record alone.
    if (entry >= 0 && settings && settings->dm.dmCopies > 3)
        --settings->dm.dmCopies;
    return kEntryAllowed;
}

// Kept at file scope because a handler is a plain function and can't carry state; the test sets it
// to zero before normalising.
int passesSeen = 0;
win::WORD countPasses(DriverSettings*, const std::uint8_t*, std::int16_t entry)
{
    if (entry == 2) // orientation's first entry: once a pass
        ++passesSeen;
    return kEntryAllowed;
}

TEST_F(ItemHandlers, AHandlerThatChangesTheRecordIsRunUntilTheRecordIsStable)
{
    ItemHandlerTable table;
    table.handlers[std::size_t(SettingsItemSlot::Copies)] = &lowerCopies;
    table.handlers[std::size_t(SettingsItemSlot::Orientation)] = &countPasses;
    record.dm.dmCopies = 7;
    // Row 1 is still A4, in its variant without the maximum area, so the cleared length must come
    // back as 2970 tenths of a millimetre.
    record.paperSizeIndex = 1; // the public fields are derived again at the end
    record.dm.dmPaperLength = 0;
    passesSeen = 0;
    NormaliseSettings(record, block, table);
    EXPECT_EQ(record.dm.dmCopies, 3);
    // The copies go 7, 6, 5, 4, 3 in four passes; the fifth leaves 3 and ends the loop.
    EXPECT_EQ(passesSeen, 5) << "four passes that lowered the copies, and one that found nothing to change";
    EXPECT_EQ(record.dm.dmPaperLength, 2970);
}

TEST_F(ItemHandlers, StoredIndexesPastTheTablesBecomeTheModelsDefaults)
{
    const DriverSettings defaults = record;
    // A sound record reports no change, so the return value tells whether something was mended.
    EXPECT_FALSE(MendIndexes(record, block, 49));
    // These indexes are one past the last row of their tables: 92 paper rows, for example, end at
    // index 91.
    record.paperSourceIndex = 1;
    record.mediaIndex = 8;
    record.paperSizeIndex = 92;
    record.resolutionIndex = 7;
    record.qualityIndex = 4;
    record.colourFormatIndex = 2;
    record.renderIndex = 3;
    record.documentTypeIndex = 4;
    record.CURMANIDX = 54;
    record.dm.dmICMIntent = 0;
    EXPECT_TRUE(MendIndexes(record, block, 49));
    // Comparing whole records also shows that mending touched no field beyond the spoilt ones.
    EXPECT_EQ(std::memcmp(&defaults, &record, sizeof record), 0);
    record.documentTypeIndex = kNoDocumentType; // "none" is no fault
    EXPECT_FALSE(MendIndexes(record, block, 49));
}

} // namespace
