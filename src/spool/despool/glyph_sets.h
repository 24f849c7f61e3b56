// The glyph sets of a job: raster fonts that the journal carries glyph by glyph, assembled in memory as font images
// (version 3.00) that the driver draws text with.
//
// A job may use many glyphs, so a set keeps only as many glyph bitmaps as its budget allows. Each glyph's place in
// the journal is remembered, its bits are read when a text needs them, and a full set is emptied and refilled. The
// set's extra (default) glyph stays loaded once read.
#pragma once

#include "platform/gdi/ddi.h"
#include "src/spool/despool/bitmap_reader.h"
#include "src/spool/despool/errors.h"
#include "src/spool/despool/journal_reader.h"

#include <cstdint>
#include <list>
#include <vector>

namespace drainer {

struct GlyphSet {
    std::uint16_t id = 0;
    bool dropAtPageEnd = false;
    std::uint32_t slots = 0;
    std::uint32_t used = 0;   // offset in the image where the next glyph's bits go
    std::uint32_t base = 0;   // where the bits restart after emptying: after the default glyph once it is loaded
    std::uint32_t budget = 0; // most bytes the image may grow to
    std::uint16_t pixelHeight = 0;
    std::uint16_t maximumWidth = 0;
    win::TEXTXFORM transform{};
    std::uint32_t defaultGlyphRecord = 0; // journal offset of the default glyph's header; 0 before it was read
    // Per glyph: 0 unknown; above 0 the journal offset of its header (bits not loaded); below 0 minus that offset.
    std::vector<std::int64_t> glyphs;
    GlobalBits image;

    const win::FONTINFO* font() const
    {
        return reinterpret_cast<const win::FONTINFO*>(image.data() + win::FONT_IMAGE_PREFIX);
    }
    // Bytes a glyph of this width takes in the image.
    std::uint32_t glyphBytes(std::uint16_t width) const;
    std::uint32_t bitsStart() const;
};

class GlyphSets {
public:
    // The budget of a set, from the memory the system has free: at least 64 KB.
    static std::uint32_t memoryBudget();

    // Record handlers: a set's declaration, a glyph's bits (also when loaded on demand, with the reader at its
    // header), and the request to free a set at the page's end.
    Error define(JournalReader& reader);
    Error readGlyph(JournalReader& reader);
    Error markFree(JournalReader& reader);

    GlyphSet* find(std::uint16_t id);
    // Makes sure a glyph's bits are in its set, reading them from where the journal holds them.
    Error load(JournalReader& reader, GlyphSet& set, std::uint16_t index);
    // Forgets every loaded glyph but the default one.
    static void empty(GlyphSet& set);

    void freeMarked();
    void clear() { sets_.clear(); }

private:
    Error grow(JournalReader& reader, GlyphSet& set);
    static Error fitImage(GlyphSet& set, std::uint32_t bytes);

    std::list<GlyphSet> sets_; // newest first
};

} // namespace drainer
