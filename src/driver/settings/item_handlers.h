// The driver's item handlers: which entries of each settings item are allowed for a record, and which items are to
// be looked at again when the user changes another. The settings pages ask them while they fill their lists; the
// normalisation passes run every entry of every item through them until the record is stable.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"
#include "src/driver/model/model_view.h"
#include "src/driver/settings/driver_settings.h"

#include <array>
#include <cstdint>

namespace inkdrv {

// The settings items in their one fixed order, shared by the normalisation passes and the settings pages.
enum class SettingsItemSlot : std::uint8_t {
    PaperSize,
    PaperSource,
    Orientation,
    Copies,
    Collate,      // private flag bit 0
    ReversePrint, // private flag bit 1
    ColourFormat,
    Resolution,
    Halftoning,
    PaperType,
    PrintQuality,
    ColourAdjustments,
    DocumentType,
};
inline constexpr std::size_t kSettingsItemSlots = 13;

// The event code the settings pages pass when the user changed the item of a slot; -15 asks every item again.
constexpr std::int16_t ChangedEvent(SettingsItemSlot slot)
{
    return std::int16_t(-(int(slot) + 1));
}
inline constexpr std::int16_t kEveryItemEvent = -15;

// Answers of a handler for an entry.
inline constexpr win::WORD kEntryAllowed = 3;
inline constexpr win::WORD kEntryBarred = 0;

// (settings or null, the ModelBlock, entry index ≥ 0 or a negative event code) → the entry's state, or for an event 1
// when the handler's item is to be looked at again. With an event code the settings are not read.
using ItemHandler = win::WORD(DriverSettings* settings, const std::uint8_t* block, std::int16_t entry);

// One handler a slot; null where every entry is allowed and no event matters.
struct ItemHandlerTable {
    std::array<ItemHandler*, kSettingsItemSlots> handlers{};

    ItemHandler* operator[](SettingsItemSlot slot) const { return handlers[std::size_t(slot)]; }
};

win::WORD PaperSizeHandler(DriverSettings* settings, const std::uint8_t* block, std::int16_t entry);
win::WORD HalftoningHandler(DriverSettings* settings, const std::uint8_t* block, std::int16_t entry);
win::WORD PrintQualityHandler(DriverSettings* settings, const std::uint8_t* block, std::int16_t entry);
win::WORD PaperTypeHandler(DriverSettings* settings, const std::uint8_t* block, std::int16_t entry);

inline constexpr win::Export<34, "PAPERSIZEHANDLER", ItemHandler> PAPERSIZEHANDLER;
inline constexpr win::Export<37, "HALFTONINGHANDLER", ItemHandler> HALFTONINGHANDLER;
inline constexpr win::Export<39, "PRINTQUALITYHANDLER", ItemHandler> PRINTQUALITYHANDLER;
inline constexpr win::Export<40, "PAPERTYPEHANDLER", ItemHandler> PAPERTYPEHANDLER;

// Fills a table with the driver's handlers: paper size, halftoning, paper type and print quality; the others null.
void BuildItemHandlerTable(ItemHandlerTable& table);

// The printable-area variant of a record's area flags: the low two bits of its paper size index.
std::uint16_t PrintableAreaVariant(const DriverSettings& settings);

// Runs every entry of every item through the table's handlers until no slot's field changes, then re-derives the
// public fields. The driver's own handlers never write the record, so one pass settles it.
void NormaliseSettings(DriverSettings& record, const model::ModelView& block, const ItemHandlerTable& table);
void NormaliseSettings(DriverSettings& record, const model::ModelView& block);

} // namespace inkdrv
