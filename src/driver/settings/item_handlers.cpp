/*
 * Answers which entries of a settings item a record allows, and settles a record by running its
 * entries through those handlers. One argument carries two kinds of question: an entry of 0 or
 * more asks for that entry's state, a negative one tells which item has changed. A normalisation
 * round takes the slots in order, copies the record before each, feeds the slot's entries to its
 * handler and compares that slot's field afterwards. Rounds repeat while a field has moved, and
 * the public fields are derived last, from the settled record. Nothing is kept between calls.
 */
#include "src/driver/settings/item_handlers.h"

#include "src/driver/settings/settings_defaults.h"

#include <cstring>

namespace inkdrv {

namespace {

// An answer to an event: 1 when the handler's item depends on the item that changed.
win::WORD dependsOn(std::int16_t event, std::initializer_list<std::int16_t> events)
{
    for (const auto e : events)
        if (e == event)
            return 1;
    return 0;
}

// What one pass compares: the field of its slot, as bytes of the record.
struct SlotField {
    std::size_t offset;
    std::size_t size;
};

#define FIELD(member)                                                                                                  \
    SlotField                                                                                                          \
    {                                                                                                                  \
        offsetof(DriverSettings, member), sizeof(DriverSettings::member)                                               \
    }

// The number of handler calls in a pass. Lists take their length from the model, so an empty list
// means the handler is not called and the pass reports no change. Orientation's 2 must agree with
// entryOf, which counts down from 2.
std::size_t entryCount(SettingsItemSlot slot, const model::ModelView& block)
{
    switch (slot) {
    case SettingsItemSlot::PaperSize:
        return block.paperSizes().size();
    case SettingsItemSlot::PaperSource:
        return block.paperSources().size();
    case SettingsItemSlot::ColourFormat:
        return block.colourFormats().size();
    case SettingsItemSlot::Resolution:
        return block.resolutions().size();
    case SettingsItemSlot::Halftoning:
        return block.renderTypes().size();
    case SettingsItemSlot::PaperType:
        return block.media().size();
    case SettingsItemSlot::PrintQuality:
        return block.qualities().size();
    case SettingsItemSlot::ColourAdjustments:
        return 7;
    case SettingsItemSlot::DocumentType:
        return block.documentTypes().size();
    case SettingsItemSlot::Orientation:
        return 2;
    case SettingsItemSlot::Copies:
    case SettingsItemSlot::Collate:
    case SettingsItemSlot::ReversePrint:
        return 1;
    }
    return 0;
}

// The entries a pass hands to its slot's handler: 0 to count - 1; orientation 2, then 1.
std::int16_t entryOf(SettingsItemSlot slot, std::size_t k)
{
    // Orientation entries are the values themselves, not list positions: k = 0 gives 2 and k = 1
    // gives 1.
    if (slot == SettingsItemSlot::Orientation)
        return std::int16_t(2 - k);
    return std::int16_t(k);
}

// Collate and ReversePrint both map to the whole flags field here, which is too coarse to tell
// them apart; fieldChanged therefore handles these two before it asks for a field.
SlotField fieldOf(SettingsItemSlot slot)
{
    switch (slot) {
    case SettingsItemSlot::PaperSize:
        return FIELD(paperSizeIndex);
    case SettingsItemSlot::PaperSource:
        return FIELD(paperSourceIndex);
    case SettingsItemSlot::Orientation:
        return FIELD(dm.dmOrientation);
    case SettingsItemSlot::Copies:
        return FIELD(dm.dmCopies);
    case SettingsItemSlot::Collate:
    case SettingsItemSlot::ReversePrint:
        return FIELD(flags);
    case SettingsItemSlot::ColourFormat:
        return FIELD(colourFormatIndex);
    case SettingsItemSlot::Resolution:
        return FIELD(resolutionIndex);
    case SettingsItemSlot::Halftoning:
        return FIELD(renderIndex);
    case SettingsItemSlot::PaperType:
        return FIELD(mediaIndex);
    case SettingsItemSlot::PrintQuality:
        return FIELD(qualityIndex);
    case SettingsItemSlot::ColourAdjustments:
        // The adjustments are compared as one block, from brightness up to but not including
        // tailSize. This depends on the record's layout: a member placed between the two becomes
        // part of the comparison.
        return {offsetof(DriverSettings, brightness),
                offsetof(DriverSettings, tailSize) - offsetof(DriverSettings, brightness)};
    case SettingsItemSlot::DocumentType:
        return FIELD(documentTypeIndex);
    }
    return {0, 0};
}

#undef FIELD

// The flag bit a flag slot compares; the other slots compare their whole field.
std::uint16_t flagOf(SettingsItemSlot slot)
{
    return slot == SettingsItemSlot::Collate ? settings_flag::Collate : settings_flag::ReversePrint;
}

bool fieldChanged(SettingsItemSlot slot, const DriverSettings& before, const DriverSettings& after)
{
    // The XOR leaves the bits that differ and the mask keeps the slot's own, so a change of the
    // collate bit does not count as a change of reverse printing, although both live in one word.
    if (slot == SettingsItemSlot::Collate || slot == SettingsItemSlot::ReversePrint)
        return ((before.flags ^ after.flags) & flagOf(slot)) != 0;
    const auto field = fieldOf(slot);
    return std::memcmp(reinterpret_cast<const std::uint8_t*>(&before) + field.offset,
                       reinterpret_cast<const std::uint8_t*>(&after) + field.offset, field.size) != 0;
}

// One pass: every entry of the slot through its handler, answers ignored; true when the slot's field moved.
bool runPass(SettingsItemSlot slot, ItemHandler* handler, DriverSettings& record, const model::ModelView& block)
{
    // The copy is taken for each slot, not for each round. Only the slot's own field is compared
    // with it, so a handler that moves another slot's field does not by itself ask for a further
    // round.
    const DriverSettings before = record;
    const std::size_t count = entryCount(slot, block);
    for (std::size_t k = 0; k < count; ++k)
        handler(&record, block.bytes().data(), entryOf(slot, k));
    return fieldChanged(slot, before, record);
}

// A handler that keeps running a record past this many passes is at fault; the record stands as it is then.
constexpr int kMostPasses = 64;

} // namespace

// Each clear flag adds its own amount: both set gives 0, only FMAXAREA gives 2, only FSTANDARDAREA
// gives 1, neither gives 3.
std::uint16_t PrintableAreaVariant(const DriverSettings& settings)
{
    const bool maximum = settings.FMAXAREA & 1;
    const bool standard = settings.FSTANDARDAREA & 1;
    return std::uint16_t((maximum ? 0 : 1) + (standard ? 0 : 2));
}

// Paper size entries cycle through the four area variants, so the low two bits of the index must
// equal the record's variant. Entry 6 has low bits 2 and is allowed only with FMAXAREA set and
// FSTANDARDAREA clear.
win::WORD PaperSizeHandler(DriverSettings* settings, const std::uint8_t*, std::int16_t entry)
{
    // Events are answered before the null check because they need no record: -2, the paper source
    // changed, and -15 both give 1.
    if (entry < 0)
        return dependsOn(entry, {ChangedEvent(SettingsItemSlot::PaperSource), kEveryItemEvent});
    if (!settings)
        return kEntryBarred;
    return (entry & 3) == PrintableAreaVariant(*settings) ? kEntryAllowed : kEntryBarred;
}

// Bars no entry; its use is the event answer, which is 1 for a changed resolution, slot 7 and so
// event -8.
win::WORD HalftoningHandler(DriverSettings*, const std::uint8_t*, std::int16_t entry)
{
    if (entry < 0)
        return dependsOn(entry, {ChangedEvent(SettingsItemSlot::Resolution)});
    return kEntryAllowed;
}

win::WORD PaperTypeHandler(DriverSettings*, const std::uint8_t*, std::int16_t entry)
{
    if (entry < 0)
        return dependsOn(entry, {ChangedEvent(SettingsItemSlot::Resolution), kEveryItemEvent});
    return kEntryAllowed;
}

// Looks again after a change of paper type (event -10) or resolution (event -8), and allows every
// entry.
win::WORD PrintQualityHandler(DriverSettings*, const std::uint8_t*, std::int16_t entry)
{
    if (entry < 0)
        return dependsOn(entry,
                         {ChangedEvent(SettingsItemSlot::PaperType), ChangedEvent(SettingsItemSlot::Resolution)});
    return kEntryAllowed;
}

void BuildItemHandlerTable(ItemHandlerTable& table)
{
    // Clearing first makes sure a table used before keeps no handler in a slot that is not set
    // below.
    table = {};
    table.handlers[std::size_t(SettingsItemSlot::PaperSize)] = &PaperSizeHandler;
    table.handlers[std::size_t(SettingsItemSlot::Halftoning)] = &HalftoningHandler;
    table.handlers[std::size_t(SettingsItemSlot::PaperType)] = &PaperTypeHandler;
    table.handlers[std::size_t(SettingsItemSlot::PrintQuality)] = &PrintQualityHandler;
}

void NormaliseSettings(DriverSettings& record, const model::ModelView& block, const ItemHandlerTable& table)
{
    // A change in a late slot is seen by the earlier ones only in the next round, hence the
    // repetition. The bound ends the loop even when a handler keeps flipping a field.
    for (int pass = 0; pass < kMostPasses; ++pass) {
        bool changed = false;
        for (std::size_t s = 0; s < kSettingsItemSlots; ++s)
            if (auto* handler = table.handlers[s])
                changed |= runPass(SettingsItemSlot(s), handler, record, block);
        if (!changed)
            break;
    }
    // Runs after the loop whether the record settled or the bound was reached, so the public
    // fields follow the private ones in both cases.
    SyncPublicFields(record, block);
}

void NormaliseSettings(DriverSettings& record, const model::ModelView& block)
{
    ItemHandlerTable table;
    BuildItemHandlerTable(table);
    NormaliseSettings(record, block, table);
}

} // namespace inkdrv
