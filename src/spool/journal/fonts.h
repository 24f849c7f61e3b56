// The fonts a job's text is recorded in. A device font is described once per job by its LOGFONT and then named by
// its id. A raster font is downloaded into the journal as a glyph set: each glyph that a text needs is written once,
// under a code of its own, and the text records the codes. Glyph sets outlive the page and the call, so that a
// glyph already written is named again rather than written again, and are let go at page ends when a page did not
// use them (or always, for a job printed in reverse order, whose pages must each stand alone).
#pragma once

#include "platform/gdi/ddi.h"

#include <cstdint>

namespace spoolrec {

struct JournalContext;

// A device font the driver keeps, found again by its node.
struct DeviceFontNode {
    DeviceFontNode* next = nullptr;
    std::uint16_t id = 0; // 0 while not yet recorded in the current job
    win::LOGFONT font{};
};

// A block of the PC's global memory holding an array that grows, as a glyph set's codes and checksums do.
template <typename T>
class GlobalArray {
public:
    GlobalArray() = default;
    ~GlobalArray();
    GlobalArray(const GlobalArray&) = delete;
    GlobalArray& operator=(const GlobalArray&) = delete;

    // Grows to `count` elements, keeping the old ones and zeroing the new; false when there is no memory.
    bool grow(std::uint32_t count);
    T& operator[](std::uint32_t index) { return items_[index]; }
    const T& operator[](std::uint32_t index) const { return items_[index]; }

private:
    T* items_ = nullptr;
    std::uint32_t count_ = 0;
};

namespace glyph_set_kind {
inline constexpr std::uint16_t GlyphIndexes = 1 << 0; // the text holds 16-bit glyph indexes
inline constexpr std::uint16_t Prefixed = 1 << 1;     // each glyph's bitmap is preceded by its slot
} // namespace glyph_set_kind

// A raster font downloaded into the journal, with which of its glyphs are there and under what code.
struct GlyphSet {
    GlyphSet* next = nullptr; // the most recently used set first
    std::uint16_t kind = 0;   // glyph_set_kind; either bit means that the codes are 16-bit
    std::uint16_t id = 0;
    std::uint16_t nextCode = 0; // code of the next glyph downloaded
    std::uint32_t capacity = 0; // slots of `codes` and `sums`, a multiple of 128
    win::FONTINFO metrics{};    // the fields a font is recognised by
    const char* face = nullptr; // copied behind the set's record; null for a font without one
    std::uint16_t faceLength = 0;
    std::uint8_t* slots = nullptr; // one bit per slot downloaded, most significant bit first, behind the face
    GlobalArray<std::uint16_t> codes;
    GlobalArray<std::uint32_t> sums; // each downloaded glyph's checksum, to tell a changed bitmap
    bool usedOnPage = false;

    bool wideCodes() const { return kind != 0; }
};

// The font state of a context: the id counter that font and glyph set ids share, and the two lists.
struct FontState {
    std::uint16_t lastId = 0; // ids count from 1 within a job
    DeviceFontNode* deviceFonts = nullptr;
    GlyphSet* glyphSets = nullptr;
    std::uint16_t glyphSetCount = 0;
};

// A new job: ids count afresh, every device font is to be described again, and no glyph set is left.
void startJobFonts(JournalContext& context);
// The page is ending: the sets it did not use are let go, each with its record (all of them without sharing).
void endPageFonts(JournalContext& context);
// The context is closing: everything goes, without records.
void closeFonts(JournalContext& context);

} // namespace spoolrec
