// The band player prints one page: it asks the driver for the page's bands one after the other, learns from it
// whether a band takes graphics, text or both, and replays the page's records into the driver's drawing entries, each
// cut to the band.
//
// The first band that reads a page reads all its records in order and notes in the band index where each drawing
// record lies and what it covers; later bands of the page seek straight to the records that touch them, so a page
// costs its records once plus, per band, only what the band needs. Fonts, glyph sets and colour tables live across
// bands: they are read by the first band and kept until the page or the job ends.
#pragma once

#include "src/spool/despool/bitmap_reader.h"
#include "src/spool/despool/driver_link.h"
#include "src/spool/despool/errors.h"
#include "src/spool/despool/glyph_sets.h"
#include "src/spool/despool/journal_reader.h"
#include "src/spool/despool/page_table.h"
#include "src/spool/despool/text_record.h"
#include "src/spool/protocol.h"

#include <cstdint>
#include <list>
#include <vector>

namespace drainer {

// Where the page's records lie and what each covers; the first band of a page records it, later bands replay it.
class BandIndex {
public:
    struct Entry {
        std::uint32_t offset; // the record's type byte
        spool::JournalRect box;
    };

    void startRecording();
    void add(std::uint32_t offset, const spool::JournalRect& box);
    // The page was read to its end while recording: the index covers every drawing record.
    void markComplete() { complete_ = recording_; }
    void startReplay();
    // The next recorded record that meets the band, or none.
    const Entry* next(const win::RECT& band);
    void clear();

    bool recording() const { return recording_; }
    bool replaying() const { return replaying_; }
    bool complete() const { return complete_; }

private:
    std::vector<Entry> entries_;
    std::size_t cursor_ = 0;
    bool recording_ = false;
    bool replaying_ = false;
    bool complete_ = false;
};

// What a band step leads to.
enum class BandStep {
    Band,         // a band to replay records into
    Skipped,      // a band that needs nothing; ask for the next
    PageAgain,    // the page prints once more (another copy); its bands start again
    NextPage,     // another page follows
    DocumentDone, // the last page is out
};

// Pass flags of the current band and page.
namespace pass_flag {
inline constexpr std::uint16_t Graphics = 1 << 0;
inline constexpr std::uint16_t Text = 1 << 1;
inline constexpr std::uint16_t PassThroughPending = 1 << 2;
} // namespace pass_flag

class BandPlayer {
public:
    BandPlayer(JournalReader& reader, DriverContext& driver) : reader_(reader), driver_(driver) {}

    // While large bitmaps are decoded.
    void setPump(MessagePump pump) { pump_ = std::move(pump); }

    // At a page's start, with its header just read.
    void startPage(const spool::JournalPageHeader& header);
    // Asks the driver for the next band. `jump` is the pending jump request, taken and cleared at the page's end.
    Error bandStep(PageTable& pages, int& jump, BandStep& step);
    // Replays one record; EndOfBand when the band is done.
    Error recordStep();
    // At a page's end: frees the glyph sets marked for it and the colour tables.
    void endPage();
    // At the job's end: frees every font, glyph set and colour table.
    void endJob();

    std::uint16_t bandCount() const { return bandCount_; }
    std::uint16_t bandNumber() const { return bandNumber_; }
    const win::RECT& band() const { return band_; }
    std::uint16_t passFlags() const { return passFlags_; }

private:
    struct RealizedFont {
        std::uint16_t id = 0;
        win::TEXTXFORM transform{};
        std::vector<std::uint64_t> font; // the driver's physical font
    };
    // A brush read from its journal form: realised, or a pen colour.
    struct Brush {
        std::vector<std::uint64_t> physical;
        std::optional<win::PPEN> pen;
        const void* brush() const { return physical.empty() ? nullptr : physical.data(); }
    };
    using Handler = Error (BandPlayer::*)(spool::RecordType);

    bool graphicsBand() const { return passFlags_ & pass_flag::Graphics; }
    bool meetsBand(const spool::JournalRect& box) const;
    void index(const spool::JournalRect& box);

    Error readBrush(Brush& brush, win::DRAWMODE& mode);
    void freeBrush(Brush& brush);
    static Handler handlerFor(spool::RecordType type);

    Error notAllowed(spool::RecordType type);
    Error pageEnd(spool::RecordType type);
    Error blit(spool::RecordType type);
    Error stretchBlt(spool::RecordType type);
    Error setDIBits(spool::RecordType type);
    Error stretchDIB(spool::RecordType type);
    Error pixels(spool::RecordType type);
    Error output(spool::RecordType type);
    Error colourTable(spool::RecordType type);
    Error passThrough(spool::RecordType type);
    Error realizeFont(spool::RecordType type);
    Error deleteFont(spool::RecordType type);
    Error deviceText(spool::RecordType type);
    Error glyphSet(spool::RecordType type);
    Error glyphBits(spool::RecordType type);
    Error freeGlyphSet(spool::RecordType type);
    Error glyphText(spool::RecordType type);

    Error drawGlyphs(const TextRecord& text, const GlyphSet* set, std::size_t first, std::size_t end, int startX,
                     const win::RECT& clip, const std::optional<win::RECT>& opaque, const win::DRAWMODE& mode);

    JournalReader& reader_;
    DriverContext& driver_;
    MessagePump pump_;

    win::RECT band_{};
    std::uint16_t passFlags_ = 0;
    spool::BandInfo pageBandInfo_{};
    bool pagePassThrough_ = false;
    std::uint16_t bandCount_ = 1;
    std::uint16_t bandNumber_ = 0;
    bool indexBuilt_ = false;
    std::uint32_t recordStart_ = 0;
    BandIndex index_;

    ColourTables colourTables_;
    GlyphSets glyphSets_;
    std::list<RealizedFont> fonts_; // newest first
};

// The draw mode of a text record: its colours and its justification.
win::DRAWMODE textDrawMode(const TextRecord& text);

} // namespace drainer
