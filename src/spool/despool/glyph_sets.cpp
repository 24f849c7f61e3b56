#include "src/spool/despool/glyph_sets.h"

#include "platform/kernel/memory.h"
#include "src/spool/protocol.h"

#include <algorithm>
#include <cstring>

namespace drainer {

namespace {

constexpr std::uint32_t kImageStep = 8192;
constexpr std::uint32_t kSmallestBudget = 65536;
constexpr std::uint32_t kBudgetShare = 24; // a set may take this fraction of the free memory
constexpr std::uint32_t kOpenSetSlots = 128;
constexpr std::uint32_t kCharacterTable = win::FONT_IMAGE_PREFIX + sizeof(win::FONTINFO) + win::FONT_V3_EXTRA;
constexpr std::uint32_t kEntryBytes = sizeof(win::GlyphEntry3);
constexpr std::uint32_t kGlyphHeaderBytes = sizeof(spool::JournalGlyphBits);
static_assert(kCharacterTable == 148);

constexpr std::uint32_t roundUp(std::uint32_t value, std::uint32_t unit)
{
    return (value + unit - 1) / unit * unit;
}

win::FONTINFO* fontOf(GlyphSet& set)
{
    return reinterpret_cast<win::FONTINFO*>(set.image.data() + win::FONT_IMAGE_PREFIX);
}

// The widest glyph of the set, which must always fit.
std::uint32_t widestGlyph(const GlyphSet& set)
{
    return std::uint32_t(set.pixelHeight) * ((set.maximumWidth + 15u) / 8u);
}

// The slot count of an open or grown set stands in the two bytes of the first and last character.
void writeSlotCount(GlyphSet& set)
{
    auto* font = fontOf(set);
    const auto count = std::uint16_t(set.slots);
    std::memcpy(&font->dfFirstChar, &count, sizeof count);
    font->dfBitsOffset = set.bitsStart();
}

void setEntry(GlyphSet& set, std::uint32_t index, std::uint16_t width, std::uint32_t offset)
{
    const win::GlyphEntry3 entry{width, offset};
    std::memcpy(set.image.data() + kCharacterTable + index * kEntryBytes, &entry, sizeof entry);
}

} // namespace

std::uint32_t GlyphSet::glyphBytes(std::uint16_t width) const
{
    return roundUp(std::uint32_t(pixelHeight) * ((width + 7u) / 8u), 2);
}

std::uint32_t GlyphSet::bitsStart() const
{
    return kCharacterTable + kEntryBytes * (slots + 1);
}

std::uint32_t GlyphSets::memoryBudget()
{
    win::MEMMANINFO info;
    std::uint64_t budget = 0;
    if (win::MemManInfo(&info) && info.dwMaxPagesLockable != 0xFFFFFFFF)
        budget = roundUp(std::uint32_t(std::uint64_t(info.dwFreePages) / kBudgetShare * info.wPageSize), kImageStep);
    return std::uint32_t(std::max<std::uint64_t>(budget, kSmallestBudget));
}

GlyphSet* GlyphSets::find(std::uint16_t id)
{
    const auto found = std::ranges::find(sets_, id, &GlyphSet::id);
    return found == sets_.end() ? nullptr : &*found;
}

Error GlyphSets::fitImage(GlyphSet& set, std::uint32_t bytes)
{
    if (bytes <= set.image.size())
        return Error::None;
    return set.image.resize(roundUp(bytes, kImageStep)) ? Error::None : Error::OutOfMemory;
}

Error GlyphSets::define(JournalReader& reader)
{
    spool::JournalGlyphSet record{};
    if (const auto error = reader.read(record); failed(error))
        return error;
    if (find(record.setId))
        return Error::None;

    GlyphSet set;
    set.id = record.setId;
    // A last index of 0 marks a set of glyph indexes, which starts with 128 slots and grows.
    const bool open = record.lastIndex == 0;
    set.slots = open ? kOpenSetSlots : record.lastIndex + 1u;
    set.glyphs.assign(set.slots, 0);
    set.pixelHeight = record.pixelHeight;
    set.maximumWidth = record.maximumWidth;
    set.transform.ftWidth = std::int16_t(record.transformWidth);
    set.used = set.bitsStart();
    set.base = 0;
    set.budget = std::max(memoryBudget(), set.used + widestGlyph(set));
    if (!set.image.allocate(roundUp(set.used, kImageStep)))
        return Error::OutOfMemory;

    const std::uint16_t version = win::FONT_VERSION_3;
    std::memcpy(set.image.data(), &version, sizeof version);
    auto* font = fontOf(set);
    font->dfType = open ? win::FONT_TYPE_WIDE_CODES : 0;
    font->dfWeight = record.weight;
    font->dfPixWidth = std::int16_t(record.pixelWidth);
    font->dfPixHeight = std::int16_t(record.pixelHeight);
    font->dfMaxWidth = std::int16_t(record.maximumWidth);
    font->dfFirstChar = 0;
    font->dfLastChar = std::uint8_t(set.slots - 1);
    font->dfDefaultChar = std::uint8_t(set.slots);
    font->dfBreakChar = std::uint8_t(set.slots);
    font->dfBitsOffset = set.bitsStart();
    if (open)
        writeSlotCount(set);
    sets_.push_front(std::move(set));
    return Error::None;
}

Error GlyphSets::readGlyph(JournalReader& reader)
{
    spool::JournalGlyphBits header{};
    if (const auto error = reader.read(header); failed(error))
        return error;
    const std::uint32_t record = reader.tell() - kGlyphHeaderBytes;
    const std::uint32_t dataEnd = reader.tell() + header.length;
    auto* set = find(header.setId);
    if (!set)
        return Error::NotDefined;
    const std::uint8_t flags = std::uint8_t(header.flags);
    const bool isDefault = flags & spool::glyph_flag::ExtraGlyph;

    if (isDefault && set->base != 0)
        return reader.skip(header.length);
    if (!isDefault) {
        while (header.code >= set->slots)
            if (const auto error = grow(reader, *set); failed(error))
                return error;
        if (set->glyphs[header.code] < 0)
            return reader.skip(header.length);
    }

    const std::uint32_t size = set->glyphBytes(header.width);
    if (set->used + size > set->budget)
        empty(*set);
    if (const auto error = fitImage(*set, set->used + size); failed(error))
        return error;
    if (isDefault) {
        set->base = set->used + size;
        set->defaultGlyphRecord = record;
    } else {
        set->glyphs[header.code] = -std::int64_t(record);
    }
    setEntry(*set, isDefault ? set->slots : header.code, header.width, set->used);
    if (header.width != 0) {
        const std::uint32_t bytes = std::uint32_t(set->pixelHeight) * ((header.width + 7u) / 8u);
        if (const auto error = readPackBits(reader, set->image.bytes().subspan(set->used, bytes)); failed(error))
            return error;
    }
    if (flags & spool::glyph_flag::BreakCharacter)
        fontOf(*set)->dfBreakChar = std::uint8_t(header.code);
    set->used += size;
    return reader.seek(dataEnd);
}

Error GlyphSets::markFree(JournalReader& reader)
{
    spool::JournalId id{};
    if (const auto error = reader.read(id); failed(error))
        return error;
    if (auto* set = find(id.id))
        set->dropAtPageEnd = true;
    return Error::None;
}

void GlyphSets::empty(GlyphSet& set)
{
    for (auto& glyph : set.glyphs)
        glyph = glyph < 0 ? -glyph : glyph;
    // Before the default glyph is read, the bits area starts right after the character table.
    set.used = set.base != 0 ? set.base : set.bitsStart();
}

Error GlyphSets::grow(JournalReader& reader, GlyphSet& set)
{
    empty(set);
    set.slots += kOpenSetSlots;
    set.glyphs.resize(set.slots, 0);
    set.used = set.bitsStart();
    set.budget = std::max(set.budget, set.used + widestGlyph(set));
    if (const auto error = fitImage(set, set.used); failed(error))
        return error;
    writeSlotCount(set);
    set.base = 0;
    if (set.defaultGlyphRecord == 0)
        return Error::None;
    const auto back = reader.tell();
    if (const auto error = reader.seek(set.defaultGlyphRecord); failed(error))
        return error;
    if (const auto error = readGlyph(reader); failed(error))
        return error;
    return reader.seek(back);
}

Error GlyphSets::load(JournalReader& reader, GlyphSet& set, std::uint16_t index)
{
    if (index >= set.glyphs.size() || set.glyphs[index] == 0)
        return Error::NotDefined;
    if (set.glyphs[index] < 0)
        return Error::None;
    const auto back = reader.tell();
    if (const auto error = reader.seek(std::uint32_t(set.glyphs[index])); failed(error))
        return error;
    if (const auto error = readGlyph(reader); failed(error))
        return error;
    return reader.seek(back);
}

void GlyphSets::freeMarked()
{
    sets_.remove_if([](const GlyphSet& set) { return set.dropAtPageEnd; });
}

} // namespace drainer
