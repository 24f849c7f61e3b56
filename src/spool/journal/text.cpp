// The text recorder: device-font text as the font's id and the characters, raster-font text as glyph codes of a
// glyph set downloaded into the journal (see fonts.h).
#include "platform/user/dialog.h"
#include "src/common/globalmem.h"
#include "src/common/packbits.h"
#include "src/spool/journal/fonts.h"
#include "src/spool/journal/journalfile.h"
#include "src/spool/journal/library.h"
#include "src/spool/journal/recorders.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace spoolrec {

template <typename T>
GlobalArray<T>::~GlobalArray()
{
    common::freeGlobal(items_);
}

template <typename T>
bool GlobalArray<T>::grow(std::uint32_t count)
{
    if (count <= count_)
        return true;
    auto* const grown = static_cast<T*>(common::allocateGlobal(std::size_t(count) * sizeof(T)));
    if (!grown)
        return false;
    if (items_)
        std::memcpy(grown, items_, std::size_t(count_) * sizeof(T));
    common::freeGlobal(items_);
    items_ = grown;
    count_ = count;
    return true;
}

namespace {

constexpr std::uint16_t kFontTypeVector = 0x0003;
constexpr std::uint16_t kFontTypePrefixed = 0x0040;
constexpr std::uint16_t kFontVersion2 = 0x0200;
constexpr std::size_t kTable2At = win::FONT_IMAGE_PREFIX + sizeof(win::FONTINFO);
constexpr std::size_t kTable3At = kTable2At + win::FONT_V3_EXTRA;
constexpr std::uint32_t kSlotStep = 128;
constexpr std::uint16_t kMostCodesInASet = 2048; // a set past this many downloads is replaced by a fresh one
constexpr std::uint16_t kMostGlyphSets = 100;
constexpr std::size_t kWideCodeSlotBytes = 8192; // one bit for each 16-bit code
constexpr spool::JournalRect kEmptyBox{spool::kEmptyInkBoxCorner, spool::kEmptyInkBoxCorner, 0, 0};

template <typename T>
T readAt(const std::uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A raster font as GDI realised it: a font image of version 2 or 3 whose FONTINFO the call was handed.
class RasterFont {
public:
    explicit RasterFont(const win::FONTINFO& font) : info_(font), image_(win::fontImage(&font)) {}

    // Whether the FONTINFO heads a font image at all: glyphs can only be found from the start of one.
    bool inImage() const
    {
        const auto version = readAt<std::uint16_t>(image_);
        return version == kFontVersion2 || version == win::FONT_VERSION_3;
    }
    std::uint16_t kind() const
    {
        if (info_.dfType & win::FONT_TYPE_WIDE_CODES)
            return glyph_set_kind::GlyphIndexes;
        return (info_.dfType & kFontTypePrefixed) ? glyph_set_kind::Prefixed : 0;
    }
    // A glyph-index font keeps its glyph count in the bytes of its first and last character.
    std::uint32_t glyphCount() const
    {
        if (kind() == glyph_set_kind::GlyphIndexes)
            return readAt<std::uint16_t>(&info_.dfFirstChar);
        return std::uint32_t(info_.dfLastChar) - info_.dfFirstChar + 1;
    }
    // The set's last index as the journal gives it: 0 marks a set of 16-bit codes, so a font of one character
    // says 1 (its reader then has a slot to spare).
    std::uint16_t lastIndex() const
    {
        if (kind() != 0)
            return 0;
        return std::uint16_t(std::max(1, info_.dfLastChar - info_.dfFirstChar));
    }
    std::string_view face() const
    {
        if (info_.dfFace == 0)
            return {};
        return reinterpret_cast<const char*>(image_ + info_.dfFace);
    }

    // The glyph for the next character of the text, which moves on past it.
    std::uint32_t nextGlyph(const std::uint8_t*& text) const
    {
        if (kind() == glyph_set_kind::GlyphIndexes) {
            const auto index = readAt<std::uint16_t>(text);
            text += 2;
            return index < glyphCount() ? index : info_.dfDefaultChar;
        }
        const std::uint8_t c = *text++;
        if (c < info_.dfFirstChar || c > info_.dfLastChar)
            return info_.dfDefaultChar;
        return std::uint32_t(c - info_.dfFirstChar);
    }
    // The slot a glyph is kept under: its index, but for a prefixed font the character in front of its bitmap.
    std::uint32_t slotOf(std::uint32_t glyph) const
    {
        if (kind() != glyph_set_kind::Prefixed)
            return glyph;
        return std::uint16_t(readAt<std::uint16_t>(image_ + offsetOf(glyph) - 2) - info_.dfFirstChar);
    }

    std::uint16_t widthOf(std::uint32_t glyph) const { return readAt<std::uint16_t>(image_ + entryAt(glyph)); }
    std::uint32_t offsetOf(std::uint32_t glyph) const
    {
        const std::size_t at = entryAt(glyph) + 2;
        return version3() ? readAt<std::uint32_t>(image_ + at) : readAt<std::uint16_t>(image_ + at);
    }
    // The glyph's bitmap: columns of 8 pixels, each dfPixHeight bytes.
    std::span<const std::uint8_t> bitmapOf(std::uint32_t glyph) const
    {
        const std::size_t bytes = std::size_t(std::max<int>(info_.dfPixHeight, 0)) * ((widthOf(glyph) + 7u) / 8u);
        return {image_ + offsetOf(glyph), bytes};
    }

    const win::FONTINFO& info() const { return info_; }

private:
    bool version3() const { return readAt<std::uint16_t>(image_) == win::FONT_VERSION_3; }
    std::size_t entryAt(std::uint32_t glyph) const
    {
        return version3() ? kTable3At + glyph * sizeof(win::GlyphEntry3) : kTable2At + glyph * sizeof(win::GlyphEntry2);
    }

    const win::FONTINFO& info_;
    const std::uint8_t* image_;
};

// The glyph's checksum: its bitmap summed as 32-bit words (a remainder of fewer than four bytes is not summed).
std::uint32_t checksumOf(std::span<const std::uint8_t> bitmap)
{
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at + 4 <= bitmap.size(); at += 4)
        sum += readAt<std::uint32_t>(bitmap.data() + at);
    return sum;
}

bool sameFont(const GlyphSet& set, const RasterFont& font)
{
    const win::FONTINFO& a = set.metrics;
    const win::FONTINFO& b = font.info();
    return a.dfType == b.dfType && a.dfWeight == b.dfWeight && a.dfItalic == b.dfItalic &&
           a.dfUnderline == b.dfUnderline && a.dfStrikeOut == b.dfStrikeOut && a.dfPixWidth == b.dfPixWidth &&
           a.dfPixHeight == b.dfPixHeight && a.dfPitchAndFamily == b.dfPitchAndFamily && a.dfAvgWidth == b.dfAvgWidth &&
           a.dfMaxWidth == b.dfMaxWidth && std::string_view(set.face ? set.face : "", set.faceLength) == font.face() &&
           (set.face != nullptr) == !font.face().empty();
}

bool slotTaken(const GlyphSet& set, std::uint32_t slot)
{
    return slot < set.capacity && (set.slots[slot / 8] & (0x80 >> (slot % 8)));
}

void writeId(JournalContext& context, spool::RecordType type, std::uint16_t id)
{
    file::writeByte(context, std::uint8_t(type));
    file::writeRecord(context, spool::JournalId{id});
}

void destroy(GlyphSet* set)
{
    set->~GlyphSet();
    library().allocator.free(set);
}

// Takes a set out of the list and frees it, telling the reader to let it go when the record is asked for.
void dropSet(JournalContext& context, GlyphSet* set, bool record)
{
    for (GlyphSet** link = &context.fonts.glyphSets; *link; link = &(*link)->next)
        if (*link == set) {
            *link = set->next;
            break;
        }
    --context.fonts.glyphSetCount;
    if (record)
        writeId(context, spool::RecordType::FreeGlyphSet, set->id);
    destroy(set);
}

void writeGlyph(JournalContext& context, const GlyphSet& set, const RasterFont& font, std::uint32_t glyph,
                std::uint16_t code, std::uint16_t flags)
{
    const auto bitmap = font.bitmapOf(glyph);
    std::vector<std::uint8_t> coded(common::packbits::worstCase(bitmap.size()));
    const std::size_t length = bitmap.empty() ? 0 : common::packbits::encode(bitmap, coded.data());
    file::writeByte(context, std::uint8_t(spool::RecordType::GlyphBits));
    file::writeRecord(context,
                      spool::JournalGlyphBits{set.id, code, flags, font.widthOf(glyph), std::uint32_t(length)});
    file::write(context, {coded.data(), length});
}

// Writes a glyph into the set under the next code and notes it by its slot; the code given to it.
std::uint16_t download(JournalContext& context, GlyphSet& set, const RasterFont& font, std::uint32_t glyph,
                       std::uint32_t slot)
{
    const std::uint16_t code = set.nextCode++;
    const bool breakCharacter = slot == font.info().dfBreakChar;
    writeGlyph(context, set, font, glyph, code, breakCharacter ? spool::glyph_flag::BreakCharacter : 0);
    if (slot >= set.capacity) {
        const std::uint32_t capacity = (slot + kSlotStep) / kSlotStep * kSlotStep;
        if (!set.codes.grow(capacity) || !set.sums.grow(capacity)) {
            context.status = NoMemory;
            return code;
        }
        set.capacity = capacity;
    }
    set.codes[slot] = code;
    set.sums[slot] = checksumOf(font.bitmapOf(glyph));
    set.slots[slot / 8] |= std::uint8_t(0x80 >> (slot % 8));
    return code;
}

// A new set for the font at the front of the list, declared in the journal with the font's extra glyph.
GlyphSet* createSet(JournalContext& context, const RasterFont& font, const win::TEXTXFORM& transform)
{
    FontState& fonts = context.fonts;
    if (fonts.glyphSetCount >= kMostGlyphSets) {
        GlyphSet* last = fonts.glyphSets;
        while (last->next)
            last = last->next;
        dropSet(context, last, true);
    }
    const std::string_view face = font.face();
    const std::size_t faceBytes = face.empty() ? 0 : face.size() + 1;
    const std::size_t slotBytes = font.kind() != 0 ? kWideCodeSlotBytes : (font.glyphCount() + 7) / 8;
    void* const block = library().allocator.allocate(sizeof(GlyphSet) + faceBytes + slotBytes, true);
    if (!block) {
        showMessage(&context, Message::NoMemory, win::MB_ICONHAND);
        context.status = NoMemory;
        return nullptr;
    }
    auto* const set = new (block) GlyphSet;
    auto* const behind = static_cast<std::uint8_t*>(block) + sizeof(GlyphSet);
    if (!face.empty()) {
        std::memcpy(behind, face.data(), face.size());
        set->face = reinterpret_cast<const char*>(behind);
        set->faceLength = std::uint16_t(face.size());
    }
    set->slots = behind + faceBytes;
    set->kind = font.kind();
    set->metrics = font.info();
    set->id = ++fonts.lastId;
    set->next = fonts.glyphSets;
    fonts.glyphSets = set;
    ++fonts.glyphSetCount;

    const win::FONTINFO& info = font.info();
    file::writeByte(context, std::uint8_t(spool::RecordType::GlyphSet));
    file::writeRecord(context, spool::JournalGlyphSet{set->id, info.dfWeight, std::uint16_t(info.dfPixWidth),
                                                      std::uint16_t(info.dfPixHeight), std::uint16_t(info.dfMaxWidth),
                                                      font.lastIndex(), std::uint16_t(transform.ftWidth)});
    // The glyph past the last one, drawn for characters the font lacks; it takes neither a code nor a slot.
    writeGlyph(context, *set, font, font.glyphCount(), 0, spool::glyph_flag::ExtraGlyph);
    return set;
}

// How many glyphs a text would download into the set: each slot it needs that is not there as it is now.
std::uint32_t downloadsFor(const GlyphSet& set, const RasterFont& font, const std::uint8_t* text, int count)
{
    std::bitset<256> counted;
    std::uint32_t downloads = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t glyph = font.nextGlyph(text);
        const std::uint32_t slot = font.slotOf(glyph);
        if (counted[slot] || (slotTaken(set, slot) && set.sums[slot] == checksumOf(font.bitmapOf(glyph))))
            continue;
        counted[slot] = true;
        ++downloads;
    }
    return downloads;
}

// The set that the text is to be written in: the font's set, moved to the front, unless it has run out of codes;
// else a new one. Null when there is none (a font outside an image, or no memory).
GlyphSet* setFor(JournalContext& context, const RasterFont& font, const win::TEXTXFORM& transform,
                 const std::uint8_t* text, int count)
{
    if (!font.inImage())
        return nullptr;
    FontState& fonts = context.fonts;
    for (GlyphSet** link = &fonts.glyphSets; *link; link = &(*link)->next) {
        GlyphSet* const set = *link;
        if (!sameFont(*set, font))
            continue;
        // Byte codes stop at the font's glyph count: a text that would download past it gets a fresh set first.
        const bool full = set->wideCodes() ? set->nextCode > kMostCodesInASet
                                           : set->nextCode + downloadsFor(*set, font, text, count) > font.glyphCount();
        if (full) {
            dropSet(context, set, true);
            break;
        }
        *link = set->next;
        set->next = fonts.glyphSets;
        fonts.glyphSets = set;
        return set;
    }
    return createSet(context, font, transform);
}

// The text in the set's codes, downloading the glyphs that are not in the set yet.
std::vector<std::uint8_t> codesFor(JournalContext& context, GlyphSet& set, const RasterFont& font,
                                   const std::uint8_t* text, int count)
{
    std::vector<std::uint8_t> codes;
    codes.reserve(std::size_t(count) * (set.wideCodes() ? 2 : 1));
    for (int i = 0; i < count && context.status == Good; ++i) {
        const std::uint32_t glyph = font.nextGlyph(text);
        const std::uint32_t slot = font.slotOf(glyph);
        const bool there = slotTaken(set, slot) && set.sums[slot] == checksumOf(font.bitmapOf(glyph));
        const std::uint16_t code = there ? set.codes[slot] : download(context, set, font, glyph, slot);
        codes.push_back(std::uint8_t(code));
        if (set.wideCodes())
            codes.push_back(std::uint8_t(code >> 8));
    }
    return codes;
}

spool::JournalRect journalRect(const win::RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

bool isEmpty(const spool::JournalRect& box)
{
    return box.left >= box.right || box.top >= box.bottom;
}

void unite(spool::JournalRect& box, const spool::JournalRect& other)
{
    if (isEmpty(other))
        return;
    if (isEmpty(box)) {
        box = other;
        return;
    }
    box = {std::min(box.left, other.left), std::min(box.top, other.top), std::max(box.right, other.right),
           std::max(box.bottom, other.bottom)};
}

void cut(spool::JournalRect& box, const spool::JournalRect& other)
{
    box = {std::max(box.left, other.left), std::max(box.top, other.top), std::min(box.right, other.right),
           std::min(box.bottom, other.bottom)};
}

// What a text record holds besides its fixed part.
struct TextParts {
    std::uint16_t id = 0;
    spool::RecordType type = spool::RecordType::GlyphText;
    std::vector<std::uint8_t> text; // characters or codes
    bool wideCodes = false;
};

void writeText(JournalContext& context, const TextParts& parts, win::INT x, win::INT y, const spool::JournalRect& box,
               int count, const win::DRAWMODE& drawMode, const win::SHORT* widths, const win::RECT* opaque,
               std::uint16_t options)
{
    const bool breaks = drawMode.TBreakExtra != 0 || drawMode.CharExtra != 0;
    const bool withWidths = widths && count > 0;
    std::uint16_t flags = options & spool::text_flag::OptionsMask;
    if (breaks)
        flags |= spool::text_flag::BreakData;
    if (withWidths)
        flags |= spool::text_flag::Widths;
    if (parts.wideCodes)
        flags |= spool::text_flag::WideCodes;
    file::writeByte(context, std::uint8_t(parts.type));
    file::writeRecord(context,
                      spool::JournalText{parts.id, x, y, box, std::int16_t(count), std::uint16_t(drawMode.bkMode),
                                         drawMode.bkColor, drawMode.TextColor, flags});
    if (options & win::ETO_OPAQUE)
        file::writeRecord(context, journalRect(*opaque));
    if (breaks)
        file::writeRecord(context, spool::JournalBreakData{drawMode.TBreakExtra, drawMode.BreakErr, drawMode.BreakCount,
                                                           drawMode.CharExtra});
    if (count > 0)
        file::write(context, parts.text);
    if (withWidths)
        file::write(context, {reinterpret_cast<const std::uint8_t*>(widths), std::size_t(count) * sizeof(win::SHORT)});
}

} // namespace

void startJobFonts(JournalContext& context)
{
    FontState& fonts = context.fonts;
    fonts.lastId = 0;
    for (DeviceFontNode* node = fonts.deviceFonts; node; node = node->next)
        node->id = 0;
    while (fonts.glyphSets)
        dropSet(context, fonts.glyphSets, false);
}

void endPageFonts(JournalContext& context)
{
    for (GlyphSet* set = context.fonts.glyphSets; set;) {
        GlyphSet* const next = set->next;
        if (set->usedOnPage && context.shareGlyphSets)
            set->usedOnPage = false;
        else
            dropSet(context, set, true);
        set = next;
    }
}

void closeFonts(JournalContext& context)
{
    startJobFonts(context);
    while (DeviceFontNode* node = context.fonts.deviceFonts) {
        context.fonts.deviceFonts = node->next;
        node->~DeviceFontNode();
        library().allocator.free(node);
    }
}

Status journalFontList(JournalContext* context, win::WORD style, const win::LOGFONT* font, DeviceFontNode** node)
{
    if (!context)
        return Good;
    JournalContext& job = *context;
    const file::CloseWhenDone closing{job};
    if (style == win::OBJ_FONT) {
        void* const block = library().allocator.allocate(sizeof(DeviceFontNode));
        if (!block) {
            job.status = NoMemory;
            return job.status;
        }
        auto* const added = new (block) DeviceFontNode{job.fonts.deviceFonts, 0, *font};
        job.fonts.deviceFonts = added;
        *node = added;
        return job.status;
    }
    // Only a node of this context's list is let go: a null or stale one is left alone.
    DeviceFontNode* const gone = node ? *node : nullptr;
    DeviceFontNode** link = &job.fonts.deviceFonts;
    while (*link && *link != gone)
        link = &(*link)->next;
    if (!gone || !*link)
        return job.status;
    *link = gone->next;
    // The reader forgets the font only inside a page; a font recorded outside one needs no word at all.
    if (gone->id != 0 && (job.state == WriterState::InPage || job.state == WriterState::PixelsOpen) &&
        enterState(job, WriterState::InPage))
        writeId(job, spool::RecordType::DeleteFont, gone->id);
    gone->~DeviceFontNode();
    library().allocator.free(gone);
    *node = nullptr;
    return job.status;
}

win::INT journalExtTextOut(JournalContext* context, win::INT x, win::INT y, const win::RECT* clip, const char* string,
                           win::INT count, DeviceFontNode* deviceFont, const win::FONTINFO* font,
                           const win::DRAWMODE* drawMode, const win::TEXTXFORM* transform, const win::SHORT* widths,
                           const win::RECT* opaque, win::WORD options, win::INT height, win::INT width)
{
    JournalContext& job = *context;
    const file::CloseWhenDone closing{job};
    if (!enterState(job, WriterState::InPage))
        return 0;
    job.maskPending = false;
    if (!opaque)
        options &= win::WORD(~(win::ETO_OPAQUE | win::ETO_CLIPPED));

    spool::JournalRect box =
        count > 0 ? spool::JournalRect{x, y, win::INT(x + width), win::INT(y + height)} : kEmptyBox;
    if (options & win::ETO_OPAQUE)
        unite(box, journalRect(*opaque));
    if (clip)
        cut(box, journalRect(*clip));
    if (options & win::ETO_CLIPPED) {
        cut(box, journalRect(*opaque));
        options &= win::WORD(~win::ETO_CLIPPED);
    }
    if (isEmpty(box))
        return job.status == Good ? 1 : 0;

    const bool device = deviceFont || (font && (font->dfType & win::FONT_TYPE_DEVICE));
    const auto* const text = reinterpret_cast<const std::uint8_t*>(string);
    TextParts parts;
    if (device) {
        if (!deviceFont)
            return job.status == Good ? 1 : 0;
        if (deviceFont->id == 0) {
            deviceFont->id = ++job.fonts.lastId;
            file::writeByte(job, std::uint8_t(spool::RecordType::RealizeFont));
            file::writeRecord(job, spool::JournalRealizeFont{deviceFont->id, deviceFont->font});
        }
        parts.type = spool::RecordType::DeviceText;
        parts.id = deviceFont->id;
        if (count > 0)
            parts.text.assign(text, text + count);
    } else if (count > 0) {
        // Vector fonts are not journalled, nor fonts whose glyphs cannot be found.
        if (!font || (font->dfType & kFontTypeVector))
            return job.status == Good ? 1 : 0;
        const RasterFont raster(*font);
        GlyphSet* const set = setFor(job, raster, *transform, text, count);
        if (!set)
            return job.status == Good ? 1 : 0;
        set->usedOnPage = true;
        parts.id = set->id;
        parts.wideCodes = set->wideCodes();
        parts.text = codesFor(job, *set, raster, text, count);
    }

    job.bandInfo.deviceText |= device ? 1 : 0;
    if (!device || drawMode->bkMode == win::OPAQUE) {
        job.bandInfo.graphics = 1;
        inkBoxAdd(job, box);
    }
    writeText(job, parts, x, y, box, count, *drawMode, widths, opaque, options);
    if (count > 0)
        testColour(job.analysis, drawMode->TextColor);
    if ((options & win::ETO_OPAQUE) || drawMode->bkMode == win::OPAQUE)
        testColour(job.analysis, drawMode->bkColor);
    return job.status == Good ? 1 : 0;
}

} // namespace spoolrec
