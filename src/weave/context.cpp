// Setting a weave context up from the weave tables, re-arming it for the next page, and tearing it down.
//
// The print-mode library is unloaded right after set-up, so every value the context needs is copied here.
#include "src/common/packbits.h"
#include "src/weave/internal.h"
#include "src/weave/planner.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace weave {
namespace {

using detail::allocateShared;
using detail::freeShared;
using detail::WeaveTable;

// The weave tables' ids (resources of type 1001 in the print-mode library).
enum TableId : WORD {
    ModeRows = 1,
    FeedSequences = 101,
    MaskSequences = 102,
    OneBitMaskSources = 103,
    TwoBitMaskSources = 104,
    EndOfPageRows = 105,
    RunAndOffsets = 1001,
    CommandSwitches = 1014,
    ModeRowSelectors = 1015,
    EndRowSelectors = 1016,
    BlackModes = 1101,
    ColourModes = 1102,
    SixColourModes = 1103,
};

// Word offsets of the dot-mask sources in tables 103 and 104.
constexpr std::size_t twoVariantSources = 1;
// The offsets follow from tables of 256 words: 2 x 2 tables fill words 1 to 1024, 4 x 4 tables
// fill 1025 to 5120, two index tables fill 5121 to 5632, and four more start at 5633.
constexpr std::size_t fourVariantSources = 1025;
constexpr std::size_t twoPassIndex = 5121;
constexpr std::size_t fourPassIndex = 5633;

// These rows have a fixed width and their table starts with a row count, unlike the tables read by
// tableRow, which start with the row width.
constexpr int modeRowWords = 13;

// The stored position of each switch of table 1014: the context keeps them as 0, 2, 1, 3, 4, 5, 6, 7, 9, 8.
constexpr int switchPlace[10] = {0, 2, 1, 3, 4, 5, 6, 7, 9, 8};

// Words of a table after its leading count, or nothing when the table is shorter than the count says.
std::optional<std::span<const SHORT>> counted(const WeaveTable& table)
{
    // The sign is tested before the cast, because a negative count would turn into a huge size.
    if (table.empty() || table[0] < 0 || std::size_t(table[0]) + 1 > table.size())
        return std::nullopt;
    return std::span<const SHORT>(table).subspan(1, std::size_t(table[0]));
}

// Row `row` of a table that starts with its row length, or nothing.
std::optional<std::span<const SHORT>> tableRow(const WeaveTable& table, LONG row, int wordsNeeded)
{
    // Asking for at least wordsNeeded words also keeps a zero or negative width out of the
    // arithmetic below. With a width of 12, row 3 covers words 37 to 48.
    if (table.empty() || row < 0 || table[0] < wordsNeeded)
        return std::nullopt;
    const std::size_t width = std::size_t(table[0]);
    const std::size_t start = 1 + std::size_t(row) * width;
    if (start + width > table.size())
        return std::nullopt;
    return std::span<const SHORT>(table).subspan(start, width);
}

// Entries {key, n, n words} (feed and mask sequences) or {key, kind, n, n words} (selector tables).
struct KeyedEntry {
    SHORT kind;
    // A view into the searched table, so the loaded table must outlive it; the callers keep that
    // table in a local and copy what they need.
    std::span<const SHORT> words;
};

// Entries differ in length, so they are walked from the first one. A malformed entry ahead of the
// key ends the search with nothing, and the first of two equal keys wins.
std::optional<KeyedEntry> findKeyed(const WeaveTable& table, SHORT key, bool withKind)
{
    if (table.empty())
        return std::nullopt;
    const std::size_t header = withKind ? 3 : 2;
    std::size_t at = 1;
    for (SHORT entry = 0; entry < table[0]; ++entry) {
        if (at + header > table.size())
            return std::nullopt;
        // The word count is the last header word in both forms. It is checked against the table
        // size before the key is compared, so a returned span lies wholly inside the table.
        const SHORT n = table[at + header - 1];
        if (n < 0 || at + header + std::size_t(n) > table.size())
            return std::nullopt;
        if (table[at] == key)
            return KeyedEntry{withKind ? table[at + 1] : SHORT(0),
                              std::span<const SHORT>(table).subspan(at + header, std::size_t(n))};
        at += header + std::size_t(n);
    }
    return std::nullopt;
}

// Converts a value in 1/360 inch to raster lines.
SHORT toRasterLines(SHORT value, WORD yResolution)
{
    // At 720 lines per inch 14 becomes 28; at 180 both 14 and 15 become 7, as the division
    // truncates. createContext refuses a resolution of 0, which would divide by zero here.
    if (yResolution >= 360)
        return SHORT(value * (yResolution / 360));
    return SHORT(value / (360 / yResolution));
}

// The table's own value wins unless it is -1. Otherwise lead 12 and main 36 give 36 / 12 + 1 = 4
// passes, and a lead of 0 gives 1 without dividing.
WORD computedPassesPerLine(const HeadLayout& layout)
{
    if (layout.passesPerLineRow != -1)
        return WORD(layout.passesPerLineRow);
    if (layout.leadNozzles != 0 && layout.leadNozzles <= layout.mainNozzles)
        return WORD(layout.mainNozzles / layout.leadNozzles + 1);
    return 1;
}

// Needs passesPerLineRow, the nozzle counts and maskVariantsOverride to be set already. The
// override is applied last, so it beats the simple-feed rule.
void settleMaskVariants(HeadLayout& layout, bool simpleFeed)
{
    layout.passesPerLine = computedPassesPerLine(layout);
    layout.maskVariants = layout.passesPerLine;
    if (simpleFeed && layout.passesPerLine == 2)
        layout.maskVariants = 1;
    if (layout.maskVariantsOverride != -1)
        layout.maskVariants = WORD(layout.maskVariantsOverride);
}

// The part of set-up that reads the tables. Each step returns false when the call is to fail.
class Setup {
public:
    // A failed step leaves the context half filled; createContext then hands it to destroyContext,
    // so the steps do no clean-up of their own.
    Setup(WeaveContext& context, const WeaveTableSource* source) : c_(context), source_(source) {}

    bool run(WORD flags, const WeaveInitOptions* options);

private:
    std::optional<WeaveTable> table(TableId id) { return detail::loadWeaveTable(id, source_); }

    bool readOptions(WORD flags, const WeaveInitOptions* options);
    bool readRunAndOffsets(WORD flags);
    bool readCommandSwitches();
    bool selectModeRow();
    bool resolveSelector(LONG& selector, HeadLayout& layout, TableId id);
    bool readModeRow();
    bool readEndOfPage();
    void splitHorizontalOffset();
    bool loadFeeds(WeavePhaseBlock& block);
    bool loadMasks(WeavePhaseBlock& block, const HeadLayout& layout);
    bool setUpPhases();
    bool setLineLimits();
    bool buildMaskTables(HeadLayout& layout);
    bool allocateBuffers();

    WeaveContext& c_;
    const WeaveTableSource* source_;
    // -1 means that the caller gave no dot size; resolveSelector then falls back to a default
    // code.
    SHORT dotSize_ = -1;
    LONG modeSelector_ = 0;
    // -1 means no end-of-page row, which makes readEndOfPage drop the bottom phase.
    LONG endSelector_ = -1;
};

// Runs first because later steps branch on weaveMode, simpleFeed and longPage.
bool Setup::readOptions(WORD flags, const WeaveInitOptions* options)
{
    WeaveJobGeometry& job = c_.job;
    // ThirdMode takes precedence when both mode flags are set.
    job.weaveMode = (flags & ThirdMode) ? 2 : (flags & Interleaved) ? 1 : 0;
    job.selectFlag = (flags & SelectRows) ? 1 : 0;
    job.bitsPerDot = (flags & TwoBitDots) ? 2 : 1;
    c_.mirrorLines = (flags & MirrorLines) ? 1 : 0;
    c_.simpleFeed = (flags & (SimpleFeed | SimpleFeedAlternative)) ? 1 : 0;
    c_.reservedFlag = (flags & (SimpleFeedAlternative | ClearReservedFlag)) ? 0 : 1;

    if (options && options->limit) {
        // A page may not be shorter than its printable part; equal lengths are accepted and count
        // as an ordinary page.
        if (options->reserved != 0 || options->limit->pageLength < job.printableLength)
            return false;
        job.pageLength = job.pageGrowth = options->limit->pageLength;
        c_.longPage = job.pageLength > job.printableLength ? 1 : 0;
        // Simple feed cannot be combined with a long page.
        if (c_.simpleFeed && c_.longPage)
            return false;
        dotSize_ = options->limit->dotSize;
    } else {
        job.pageLength = job.printableLength;
        c_.longPage = 0;
        job.pageGrowth = 0;
        dotSize_ = -1;
    }
    return true;
}

bool Setup::readRunAndOffsets(WORD flags)
{
    const auto loaded = table(RunAndOffsets);
    if (!loaded)
        return false;
    const auto values = counted(*loaded);
    // The first four values are all needed.
    if (!values || values->size() < 4)
        return false;
    WeaveJobGeometry& job = c_.job;
    c_.compressParam = win::LOBYTE(WORD((*values)[0]));
    // The two offsets apply to interleaved printing without simple feed and are 0 otherwise.
    const bool convert = !c_.simpleFeed && job.weaveMode == 1;
    job.topOffsetLines = convert ? toRasterLines((*values)[1], job.yResolution) : 0;
    job.bottomOffsetLines = convert ? toRasterLines((*values)[c_.longPage ? 3 : 2], job.yResolution) : 0;
    // The fifth value is optional. Its default of 1 makes resolveSelector treat dot size codes as
    // bit masks.
    job.dotDecoding = values->size() >= 5 ? (*values)[4] : 1;
    if (flags & ForceRunParam)
        c_.compressParam = 253;
    // Taken after the forced value is stored, since 253 has the high bit set and must be reflected
    // here.
    c_.compressHighBit = (c_.compressParam & 0x80) ? 1 : 0;
    return true;
}

bool Setup::readCommandSwitches()
{
    const auto loaded = table(CommandSwitches);
    if (!loaded)
        return false;
    const auto values = counted(*loaded);
    // More than 10 values would index past switchPlace.
    if (!values || values->size() > 10)
        return false;
    for (std::size_t n = 0; n < values->size(); ++n) {
        const SHORT value = (*values)[n];
        // The first switch is on for the value 12 alone, the others for any non-zero value.
        // commandSwitchOn goes through the same place map, so both must change together.
        c_.commandSwitch[switchPlace[n]] = n == 0 ? (value == 12) : (value != 0);
    }
    c_.positionByCommand = commandSwitchOn(c_, CommandSwitch::OffsetInData) ? 0 : 1;

    WeaveJobGeometry& job = c_.job;
    if (!c_.positionByCommand) {
        // The offset becomes leading bytes of every stored line.
        if (!commandSwitchOn(c_, CommandSwitch::PositionsInDots)) {
            // Rescales the offset from vertical to horizontal resolution: 360 by 720 halves it,
            // 720 by 360 doubles it.
            if (job.xResolution < job.yResolution)
                job.xOffset /= job.yResolution / job.xResolution;
            else
                job.xOffset *= job.xResolution / job.yResolution;
        }
        // The remainder is dropped: 50 gives 6, and each plane line grows by those 6 bytes before
        // run works out the padding.
        job.xOffset = LONG(DWORD(job.xOffset) / 8);
        job.planeLineBytes += job.xOffset;
    }
    return true;
}

bool Setup::selectModeRow()
{
    WeaveJobGeometry& job = c_.job;
    static constexpr struct {
        TableId table;
        WORD planes;
    } byInkSet[4] = {{BlackModes, 1}, {ColourModes, 4}, {ColourModes, 3}, {SixColourModes, 6}};
    const WORD inkSet = WORD(job.inkSet);
    // Guards the index into byInkSet, as the ink set comes straight from the caller.
    if (inkSet > 3)
        return false;
    job.planeCount = byInkSet[inkSet].planes;
    const auto loaded = table(byInkSet[inkSet].table);
    if (!loaded || loaded->empty())
        return false;
    const WeaveTable& rows = *loaded;
    // The first matching row wins, so the order of rows matters where wildcards overlap. In
    // columns 4, 7 and 11 a -1 matches anything, and column 7 also accepts 0.
    for (SHORT r = 0; r < rows[0]; ++r) {
        const std::size_t start = 1 + std::size_t(r) * modeRowWords;
        if (start + modeRowWords > rows.size())
            return false;
        const SHORT* row = rows.data() + start;
        const bool matches = row[0] == job.modeCode && WORD(row[1]) == job.xResolution &&
                             WORD(row[2]) == job.yResolution && row[3] == SHORT(job.weaveMode) &&
                             (row[4] == -1 || row[4] == SHORT(job.selectFlag)) &&
                             (row[7] == -1 || row[7] == 0 || row[7] == SHORT(job.bitsPerDot)) &&
                             (row[11] == -1 || row[11] == SHORT(c_.simpleFeed));
        if (!matches)
            continue;
        // Both selectors are either row numbers or, from 1000 up, keys that resolveSelector must
        // still turn into row numbers.
        modeSelector_ = row[5];
        endSelector_ = row[9];
        job.dotSizeCode = row[6];
        if (WORD(row[8]) == 0)
            return false;
        // A vertical resolution of 720 and a row value of 120 give a pitch of 6. A row value above
        // the resolution gives 0, which the range check below refuses.
        job.nozzlePitch = WORD(job.yResolution / WORD(row[8]));
        job.printerWeaveCode = row[10];
        // One ring group of slots for each line of the pitch.
        return job.nozzlePitch >= 1 && job.nozzlePitch <= maxNozzlePitch;
    }
    return false;
}

// Replaces a key with a row number chosen by dot size, and leaves in the layout the 1-based
// position that was picked.
bool Setup::resolveSelector(LONG& selector, HeadLayout& layout, TableId id)
{
    const auto loaded = table(id);
    if (!loaded)
        return false;
    const bool masked = c_.job.dotDecoding == 1;
    SHORT code = layout.dotSizeCode;
    // Either default leads to the first word for both kinds: 5 & 3 is 1 and (5 & 12) >> 2 is 1,
    // while unmasked 1 stays 1 for kind 3 and gives 1 / 3 + 1 = 1 for kind 12.
    if (code == -1)
        code = masked ? 5 : 1;
    const auto entry = findKeyed(*loaded, SHORT(selector), true);
    if (!entry)
        return false;
    if (masked) {
        // The kind doubles as the bit mask. Code 8 with kind 12 keeps 8 and shifts down to 2,
        // which picks the second word.
        code = SHORT(code & entry->kind);
        if (entry->kind == 12)
            code = SHORT(code >> 2);
        else if (entry->kind != 3)
            return false;
    } else if (entry->kind == 3) {
        // Maps codes onto 1 to 3 in a cycle: 4 gives 1 and 6 gives 3.
        code = SHORT(code % 3 == 0 ? 3 : code % 3);
    } else if (entry->kind == 12) {
        // Groups codes in threes: 4 gives 4 / 3 + 1 = 2.
        code = SHORT(code / 3 + 1);
    } else {
        return false;
    }
    // A code outside the entry falls back to the first word instead of failing; an entry without
    // words is refused next, before it is read.
    if (code < 1 || std::size_t(code) > entry->words.size())
        code = 1;
    if (entry->words.empty())
        return false;
    selector = entry->words[std::size_t(code - 1)];
    layout.dotSizeCode = code;
    return true;
}

bool Setup::readModeRow()
{
    // Both layouts start from the caller's dot size, and each selector lookup may then replace its
    // own copy.
    c_.layout.dotSizeCode = c_.endLayout.dotSizeCode = dotSize_;
    if (modeSelector_ >= 1000 && !resolveSelector(modeSelector_, c_.layout, ModeRowSelectors))
        return false;
    if (endSelector_ >= 1000 && !resolveSelector(endSelector_, c_.endLayout, EndRowSelectors))
        return false;

    const auto loaded = table(ModeRows);
    if (!loaded)
        return false;
    const auto row = tableRow(*loaded, modeSelector_, 12);
    if (!row)
        return false;
    const auto w = [&](int i) { return (*row)[std::size_t(i)]; };
    HeadLayout& layout = c_.layout;
    layout.leadNozzles = WORD(w(0));
    layout.mainNozzles = WORD(w(1));
    layout.tailNozzles = WORD(w(2));
    layout.spareNozzles = WORD(w(3));

    // A negative word is itself the feed type, while zero or more is the key of a feed sequence.
    const auto feedOf = [](WeavePhaseBlock& block, SHORT value) {
        if (value < 0) {
            block.feedType = FeedType(value);
            block.feedTableId = -1;
        } else {
            block.feedType = FeedType::Sequence;
            block.feedTableId = value;
        }
    };
    feedOf(c_.topPhase, w(4));
    c_.topPhase.maskSeqId = w(5);
    // The start phase has its own rule: -1 alone means a fixed feed, and any other value is taken
    // as a sequence key.
    if (w(6) == -1) {
        c_.startPhase.feedType = FeedType::Fixed;
        c_.startPhase.feedTableId = -1;
    } else {
        c_.startPhase.feedType = FeedType::Sequence;
        c_.startPhase.feedTableId = w(6);
    }
    c_.startPhase.maskSeqId = w(7);
    feedOf(c_.bodyPhase, w(8));
    c_.bodyPhase.maskSeqId = w(9);
    // Simple feed overrides the row's code with 100, which makes startToBody look for a fit by
    // search instead of using the row rules.
    c_.bodyPhase.transitionCode = c_.simpleFeed ? 100 : w(10);
    c_.topPhase.transitionCode = c_.startPhase.transitionCode = 100;
    layout.passesPerLineRow = w(11);
    // The resolved row number, on which bodyEntryByRow switches when the body begins.
    layout.rowIndex = SHORT(modeSelector_);
    layout.maskVariantsOverride = -1;
    settleMaskVariants(layout, c_.simpleFeed);
    return layout.passesPerLine >= 1;
}

bool Setup::readEndOfPage()
{
    WeaveJobGeometry& job = c_.job;
    HeadLayout& end = c_.endLayout;
    if (c_.longPage) {
        // -1002 fixes the body feed and then carries on as -1001.
        if (endSelector_ == -1002) {
            c_.bodyPhase.feedType = FeedType::Fixed;
            endSelector_ = -1001;
        }
        // -1001 prints the whole page without a bottom phase: the printable length grows to the
        // page length and the page stops counting as long.
        if (endSelector_ == -1001) {
            job.printableLength = job.pageLength;
            c_.longPage = 0;
            endSelector_ = -1;
        } else if (endSelector_ >= -1000 && endSelector_ <= -2) {
            // Such a selector names no row of the end-of-page table.
            return false;
        }
    }
    end.passesPerLineRow = -1;
    end.rowIndex = SHORT(endSelector_);
    if (c_.longPage && endSelector_ != -1) {
        const auto loaded = table(EndOfPageRows);
        if (!loaded)
            return false;
        const auto row = tableRow(*loaded, endSelector_, 8);
        if (!row)
            return false;
        end.leadNozzles = WORD((*row)[0]);
        end.mainNozzles = WORD((*row)[1]);
        end.tailNozzles = WORD((*row)[2]);
        end.spareNozzles = WORD((*row)[3]);
        c_.bottomPhase.feedTableId = (*row)[4];
        c_.bottomPhase.maskSeqId = (*row)[5];
        c_.bottomPhase.transitionCode = (*row)[6];
        end.maskVariantsOverride = (*row)[7];
        settleMaskVariants(end, c_.simpleFeed);
        return end.passesPerLine >= 1;
    }
    // Without an end row the bottom layout has no nozzles, one pass and one variant. Clearing
    // longPage makes stepOn end the page after the body.
    end.leadNozzles = end.mainNozzles = end.tailNozzles = end.spareNozzles = 0;
    c_.bottomPhase.transitionCode = 0;
    c_.bottomPhase.feedTableId = c_.bottomPhase.maskSeqId = -1;
    end.maskVariantsOverride = -1;
    end.passesPerLine = 1;
    end.maskVariants = 1;
    c_.longPage = 0;
    return true;
}

// Splits the offset into a part that is a whole number of mask periods, kept in xOffset, and a
// remainder in bits that widens each plane line.
void Setup::splitHorizontalOffset()
{
    WeaveJobGeometry& job = c_.job;
    const LONG xr = std::min<LONG>(job.xResolution, 720);
    const LONG yr = job.yResolution;
    const bool inDots = commandSwitchOn(c_, CommandSwitch::PositionsInDots);
    LONG v = job.xOffset;
    if (!inDots && yr < xr)
        v = job.xOffset * (xr / yr);
    else if (!inDots && yr > xr)
        v = job.xOffset / (yr / xr);
    // Eight dots for each mask variant. With 2 variants the period is 16, so 50 dots split into 48
    // and a rest of 2.
    const LONG period = LONG(c_.layout.maskVariants) * 8;
    const LONG rest = period ? v % period : 0;
    if (rest == 0) {
        job.xOffsetRemainder = 0;
        return;
    }
    // The rest is in dots, so it is converted back to the offset's own unit first. With xr 720 and
    // yr 360 an offset of 25 is 50 dots; the rest of 2 takes off 1 and leaves 24, which is 48
    // dots.
    if (!inDots && yr < xr)
        job.xOffset -= rest / (xr / yr);
    else if (!inDots && yr > xr)
        job.xOffset -= rest * (yr / xr);
    else
        job.xOffset -= rest;
    job.xOffsetRemainder = rest * job.bitsPerDot;
    // Rounded up to whole bytes: a remainder of 4 bits adds 1 byte.
    job.planeLineBytes += (job.xOffsetRemainder + 7) / 8;
}

bool Setup::loadFeeds(WeavePhaseBlock& block)
{
    block.feedCount = 0;
    // No sequence key is a valid case: the phase then works from its feed type alone.
    if (block.feedTableId == -1)
        return true;
    const auto loaded = table(FeedSequences);
    if (!loaded)
        return false;
    const auto entry = findKeyed(*loaded, block.feedTableId, false);
    // An empty sequence is refused because setUpPhases takes indexes modulo feedCount.
    if (!entry || entry->words.empty())
        return false;
    // The paper never moves back.
    if (std::any_of(entry->words.begin(), entry->words.end(), [](SHORT feed) { return feed < 0; }))
        return false;
    // The words still belong to the loaded table, which goes away on return, so the block needs
    // its own array. freePhaseTables releases it.
    block.feeds = allocateShared<SHORT>(std::uint32_t(entry->words.size()));
    if (!block.feeds)
        return false;
    std::copy(entry->words.begin(), entry->words.end(), block.feeds);
    block.feedCount = WORD(entry->words.size());
    return true;
}

bool Setup::loadMasks(WeavePhaseBlock& block, const HeadLayout& layout)
{
    block.maskSeqCount = 0;
    if (block.maskSeqId == -1)
        return true;
    const auto loaded = table(MaskSequences);
    if (!loaded)
        return false;
    const auto entry = findKeyed(*loaded, block.maskSeqId, false);
    if (!entry || entry->words.empty())
        return false;
    block.maskSeq = allocateShared<WORD>(std::uint32_t(entry->words.size()));
    if (!block.maskSeq)
        return false;
    for (std::size_t i = 0; i < entry->words.size(); ++i) {
        WORD code = WORD(entry->words[i]);
        // An 8-bit column pattern repeats in the high byte.
        if (layout.passesPerLine <= 4)
            code = WORD(code | (code & 0xFF) << 8);
        block.maskSeq[i] = code;
    }
    block.maskSeqCount = WORD(entry->words.size());
    return true;
}

// Places the four phases. Top offsets count from the page top, while body offsets count back from
// printableLength.
bool Setup::setUpPhases()
{
    const LONG pitch = c_.job.nozzlePitch;
    const HeadLayout& layout = c_.layout;
    const LONG nozzles = layout.nozzles();
    const FeedType simple = layout.passesPerLine < 2 ? FeedType::OneLine : FeedType::OneLinePerLineRound;

    c_.head = allocateHead(nozzles);
    if (!c_.head) {
        c_.status = WeaveStatus::OutOfMemory;
        return false;
    }
    c_.head->nozzleCount = WORD(nozzles);

    WeavePhaseBlock& start = c_.startPhase;
    start.phaseId = WORD(Phase::Start);
    if (!loadFeeds(start) || !loadMasks(start, layout))
        return false;

    WeavePhaseBlock& top = c_.topPhase;
    top.phaseId = WORD(Phase::Top);
    // One pass for each line of the pitch, times the passes per line: 6 x 2 = 12.
    top.passCount = LONG(layout.passesPerLine) * pitch;
    LONG travel = 0; // the feeds over the top passes
    if (top.feedTableId == -1) {
        const auto feed = detail::feedAfter(c_, 0, top.feedType, Phase::Top);
        if (!feed)
            return false;
        // Between passCount passes there are passCount - 1 feeds, and the loop in the other branch
        // stops at the same number while it wraps round the sequence.
        travel = *feed * (top.passCount - 1);
    } else {
        if (!loadFeeds(top))
            return false;
        for (LONG i = 0; i <= top.passCount - 2; ++i)
            travel += top.feeds[i % top.feedCount];
    }
    top.firstLineOffset = -(travel + pitch * layout.tailNozzles - (pitch - 1));
    if (c_.simpleFeed) {
        // Simple feed starts at the page top, so the offset derived from the travel is replaced,
        // and so is the feed type from the table.
        top.firstLineOffset = 0;
        top.feedType = simple;
    }
    if (!loadMasks(top, layout))
        return false;

    WeavePhaseBlock& body = c_.bodyPhase;
    body.phaseId = WORD(Phase::Body);
    body.passCount = LONG(layout.passesPerLine) * pitch;
    if (!loadFeeds(body))
        return false;
    body.firstLineOffset = -(pitch * nozzles);
    if (c_.simpleFeed)
        body.feedType = simple;
    if (!loadMasks(body, layout))
        return false;

    // Placed after the top and body blocks are filled in, since placeStartPhase is given the whole
    // context.
    if (c_.job.weaveMode != 1)
        start.firstLineOffset = 0;
    else if (!detail::placeStartPhase(c_))
        return false;
    // No fixed count: nextBase leaves the start phase by line position instead.
    start.passCount = -1;

    WeavePhaseBlock& bottom = c_.bottomPhase;
    bottom.phaseId = WORD(Phase::Bottom);
    // The bottom phase runs on a fixed feed, so an end row that names a feed sequence is refused.
    if (c_.longPage && bottom.feedTableId != -1)
        return false;
    bottom.feedType = FeedType::Fixed;
    bottom.feedTableId = -1;
    bottom.feedCount = 0;
    bottom.firstLineOffset = -(pitch * c_.endLayout.nozzles());
    bottom.passCount = -1;
    return loadMasks(bottom, c_.endLayout);
}

bool Setup::setLineLimits()
{
    WeaveJobGeometry& job = c_.job;
    const WeavePhaseBlock& body = c_.bodyPhase;
    const LONG pitch = job.nozzlePitch;
    const LONG nozzles = c_.layout.nozzles();
    // With 1000 lines, 48 nozzles and a pitch of 6, code 100 gives a start line of 712 and other
    // codes give 718. Base 718 is the first that puts the last nozzle past the last printable
    // line, 999.
    const LONG lead = body.transitionCode == 100 ? body.firstLineOffset : -((nozzles - 1) * pitch);
    c_.bodyStartLine = job.printableLength + lead;
    if (body.passCount <= 0)
        return false;
    const auto travel = detail::feedOver(c_, 0, body.passCount, body.feedType, Phase::Body);
    if (!travel)
        return false;
    if (body.feedType == FeedType::Fixed) {
        // With a fixed body feed the start passes carry on to the last printable line:
        // bodyStartLine is put beyond bodyEndLine, so stepOn normally ends the phase first.
        c_.bodyEndLine = job.printableLength - 1;
        c_.bodyStartLine = job.printableLength + (nozzles - 1) * pitch;
    } else {
        // One line short of the first body base plus the travel over its passes, as stepOn treats
        // the limit as inclusive.
        c_.bodyEndLine = body.firstLineOffset + job.printableLength + *travel - 1;
    }
    c_.bottomEndLine = c_.longPage ? job.pageLength : c_.bodyEndLine;
    return true;
}

bool Setup::buildMaskTables(HeadLayout& layout)
{
    const auto loaded = table(c_.job.bitsPerDot == 2 ? TwoBitMaskSources : OneBitMaskSources);
    if (!loaded)
        return false;
    const WeaveTable& sources = *loaded;
    int passes = layout.passesPerLine;
    int variants = layout.maskVariants;
    // Zero counts and more variants than passes have no table. The test comes before 8 is folded
    // to 4, so 8 variants with 4 passes is refused.
    if (passes == 0 || variants == 0 || variants > passes)
        return false;
    passes = passes == 8 ? 4 : passes;
    variants = variants == 8 ? 4 : variants;
    // A single pass borrows the two-pass tables.
    if (passes == 1 && variants == 1)
        passes = 2;

    std::size_t source;
    if (variants == 1 && (passes == 2 || passes == 4))
        source = passes == 2 ? twoPassIndex : fourPassIndex;
    else if (variants == 2)
        source = twoVariantSources;
    else if (variants == 4)
        source = fourVariantSources;
    else
        return false;
    if (passes > 4)
        return false;

    const auto lowBytes = [&](std::size_t from, std::size_t count) -> std::optional<std::vector<BYTE>> {
        if (from + count > sources.size())
            return std::nullopt;
        std::vector<BYTE> bytes(count);
        // Each source word carries one mask byte in its low half.
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = win::LOBYTE(WORD(sources[from + i]));
        return bytes;
    };

    const std::size_t tableCount = std::size_t(variants) * std::size_t(passes);
    // One block holds every table of the layout, which is why freeMaskTables frees entry [0][0]
    // alone. The pointers are set before the sources are read, so a later failure still leaves the
    // block reachable for destroyContext.
    BYTE* block = allocateShared<BYTE>(std::uint32_t(tableCount * 256));
    if (!block)
        return false;
    for (int i = 0; i < passes; ++i)
        for (int j = 0; j < variants; ++j)
            layout.maskTable[i][j] = block + (std::size_t(i) * variants + j) * 256;

    // With as many variants as passes the source is already in the block's order and can be copied
    // straight over.
    if (variants == passes) {
        const auto bytes = lowBytes(source, tableCount * 256);
        if (!bytes)
            return false;
        std::memcpy(block, bytes->data(), bytes->size());
        return true;
    }
    if (passes != 2 && passes != 4)
        return false;
    const auto index = lowBytes(passes == 2 ? twoPassIndex : fourPassIndex, std::size_t(passes) * 256);
    // With 2 variants and 4 passes the source holds 2 x 2 tables, fewer than the 8 to be filled,
    // so they are shared between passes.
    const std::size_t copies = variants == 1 ? std::size_t(passes) : std::size_t(variants * variants);
    const auto copy = lowBytes(source, copies * 256);
    if (!index || !copy)
        return false;
    for (int i = 0; i < passes; ++i)
        for (std::size_t k = 0; k < 256; ++k) {
            // Wraps round the source tables: for 2 variants and 4 passes, pass 3 starts at 1536 %
            // 1024 = 512, the same place as pass 1.
            const std::size_t w = (std::size_t(variants) * i * 256) % (copies * 256);
            const std::size_t x = (*index)[std::size_t(i) * 256 + k];
            for (int j = 0; j < variants; ++j)
                layout.maskTable[i][j][k] = (*copy)[(w + x + std::size_t(j) * 256) % copy->size()];
        }
    return true;
}

bool Setup::allocateBuffers()
{
    const WeaveJobGeometry& job = c_.job;
    const LONG bundle = job.lineBundleBytes();
    const LONG plane = job.planeLineBytes;
    // Leaves an eighth plus 64 bytes of slack: 800 bytes get 964.
    const auto roomFor = [](LONG bytes) { return std::uint32_t(bytes + bytes / 8 + 64); };
    // A run parameter below 3 can code a line longer than the usual room.
    const std::uint32_t codeRoom = std::max<std::uint32_t>(
        roomFor(plane),
        std::uint32_t(common::packbits::worstCaseWithThreshold(std::size_t(plane), std::int8_t(c_.compressParam))));
    c_.lineBuffer = allocateShared<BYTE>(roomFor(bundle));
    c_.compressBuffer = allocateShared<BYTE>(codeRoom);
    c_.blankLine = allocateShared<BYTE>(roomFor(plane));
    if (!c_.lineBuffer || !c_.compressBuffer || !c_.blankLine) {
        c_.status = WeaveStatus::OutOfMemory;
        return false;
    }
    // One slot for each line the head spans: 48 nozzles at a pitch of 6 need 288.
    const LONG slots = LONG(c_.layout.nozzles()) * job.nozzlePitch;
    // Short of memory the pool doubles, and slot counts are 16 bits.
    if (slots <= 0 || slots > 0x7FFF)
        return false;
    return initSlotPool(&c_, WORD(slots), bundle) == 1;
}

bool Setup::run(WORD flags, const WeaveInitOptions* options)
{
    WeaveJobGeometry& job = c_.job;
    if (!readOptions(flags, options) || !readRunAndOffsets(flags) || !readCommandSwitches() || !selectModeRow() ||
        !readModeRow() || !readEndOfPage())
        return false;
    // Needs maskVariants from readModeRow, and must come before the padding because it can
    // lengthen the plane line.
    splitHorizontalOffset();
    // Pads to a multiple of 8 bytes: 101 gets 3, 104 gets 0. The second remainder keeps an exact
    // multiple from gaining 8.
    job.roundPadBytes = (8 - job.planeLineBytes % 8) % 8;
    job.planeLineBytes += job.roundPadBytes;
    const LONG planes = LONG(job.planeCount) * job.planeLineBytes;
    // Four planes of 104 bytes make 416, so 96 pad bytes bring the bundle to 512.
    job.bundlePadBytes = (256 - planes % 256) % 256;
    // Selects every other dot of a 16-bit word: alternate bits for one-bit dots, alternate pairs
    // for two-bit dots. The odd mask is the complement.
    c_.evenDotMask = job.bitsPerDot == 1 ? 0xAAAA : 0xCCCC;
    c_.oddDotMask = WORD(~c_.evenDotMask);
    if (!setUpPhases() || !setLineLimits() || !buildMaskTables(c_.layout))
        return false;
    if (c_.longPage && !buildMaskTables(c_.endLayout))
        return false;
    if (!allocateBuffers())
        return false;

    // startToBody and alignBodyToStart change the body phase and its limits while a page prints,
    // so rearmContext needs these copies. The snapshot shares the feed and mask arrays with
    // bodyPhase, so it must not be freed separately.
    c_.bodySnapshot = c_.bodyPhase;
    c_.savedBodyEndLine = c_.bodyEndLine;
    c_.savedPrintableLength = job.printableLength;
    c_.savedPageLength = job.pageLength;
    c_.savedBodyStartLine = c_.bodyStartLine;
    c_.savedBottomEndLine = c_.bottomEndLine;
    return true;
}

void resetForPage(WeaveContext& c)
{
    // advanceToNextPass increments before use, so -1 makes the first pass number 0.
    c.passNumber = -1;
    c.phaseIndex = Phase::Top;
    c.phasePass = -1;
    c.paperPosition = 0;
    c.lastLineStored = -1;
    c.status = WeaveStatus::None;
    c.currentGroup = 0;
    c.jobCommandsSent = 0;
    c.passDone = 1;
    std::fill(std::begin(c.groupCursor), std::end(c.groupCursor), 0);
    std::fill(std::begin(c.pendingLines), std::end(c.pendingLines), 0);
    c.pageEnding = 0;
    c.compressPass = 0;
}

void freePhaseTables(WeavePhaseBlock& block)
{
    freeShared(block.feeds);
    freeShared(block.maskSeq);
}

void freeMaskTables(HeadLayout& layout)
{
    // The other entries point into this same block. Clearing them all leaves no pointer to freed
    // memory.
    freeShared(layout.maskTable[0][0]);
    for (auto& row : layout.maskTable)
        std::fill(std::begin(row), std::end(row), nullptr);
}

} // namespace

// The argument counts in table order and is mapped to its stored place here, so callers must not
// index commandSwitch with it directly.
bool commandSwitchOn(const WeaveContext& context, CommandSwitch which)
{
    return context.commandSwitch[switchPlace[int(which)]] != 0;
}

WORD createContext(WeaveContext** result, WORD inkSet, WORD xResolution, WORD yResolution, WORD modeCode, WORD,
                   WORD flags, LONG xOffset, LONG planeLineBytes, LONG printableLength, const WeaveTableSource* source,
                   const WeaveInitOptions* options)
{
    if (!result)
        return 0;
    *result = nullptr;
    auto* context = allocateShared<WeaveContext>();
    if (!context)
        return 0;
    // Gives the raw shared memory its default member values, which destroyContext relies on when
    // set-up stops early.
    new (context) WeaveContext{};
    if (source) {
        context->tableSource = allocateShared<WeaveTableSource>();
        if (context->tableSource)
            *context->tableSource = *source;
    }
    // A missing source, a failed copy of it and a zero resolution all end here, before Setup
    // divides by the resolutions.
    if (!context->tableSource || xResolution == 0 || yResolution == 0) {
        destroyContext(context);
        return 0;
    }
    WeaveJobGeometry& job = context->job;
    job.inkSet = InkSet(inkSet);
    job.modeCode = SHORT(modeCode);
    job.xResolution = xResolution;
    job.yResolution = yResolution;
    job.xOffset = xOffset;
    job.planeLineBytes = planeLineBytes;
    job.printableLength = printableLength;

    Setup setup(*context, context->tableSource);
    if (planeLineBytes < 0 || printableLength < 0 || !setup.run(flags, options)) {
        // The result pointer was cleared at the start and is set after success, so a caller never
        // receives a context that has been destroyed.
        destroyContext(context);
        return 0;
    }
    resetForPage(*context);
    *result = context;
    return 1;
}

WORD createContextWordSized(WeaveContext** result, WORD inkSet, WORD xResolution, WORD yResolution, WORD modeCode,
                            WORD flags, WORD xOffset, WORD planeLineBytes, LONG printableLength,
                            const WeaveTableSource* source)
{
    // Widening from WORD is unsigned, so 0xFFFF arrives as 65535 and not as -1. No options are
    // passed, so such a context never has a long page.
    return createContext(result, inkSet, xResolution, yResolution, modeCode, 0, flags, LONG(xOffset),
                         LONG(planeLineBytes), printableLength, source, nullptr);
}

WORD rearmContext(WeaveContext* context)
{
    WeaveContext& c = *context;
    // The values changed by the last page go back first; feeds, masks and buffers are kept, so no
    // table is read again.
    c.bodyPhase = c.bodySnapshot;
    c.bodyEndLine = c.savedBodyEndLine;
    c.job.printableLength = c.savedPrintableLength;
    c.job.pageLength = c.savedPageLength;
    c.bodyStartLine = c.savedBodyStartLine;
    c.bottomEndLine = c.savedBottomEndLine;
    resetForPage(c);
    // Marks each slot free again, so lines left from the previous page no longer occupy the pool.
    for (WORD i = 0; i < c.slotCount; ++i)
        c.slots[i].flags |= WeaveSlot::Free;
    return c.slotCount;
}

// Also takes a context whose set-up stopped half way, and accepts null. It returns 1 in either
// case.
WORD destroyContext(WeaveContext* context)
{
    if (!context)
        return 1;
    WeaveContext& c = *context;
    // Slot data is released where the slot is both in memory and the owner of its block; other
    // slots do not own what they point to. This must happen before the slot array itself goes.
    if (c.slots)
        for (WORD i = 0; i < c.slotCount; ++i)
            if (c.slots[i].has(WeaveSlot::InMemory) && c.slots[i].has(WeaveSlot::OwnsBlock))
                freeShared(c.slots[i].data);
    freeShared(c.slots);
    c.slotCount = 0;
    detail::closeSpillFile(c.spill);
    freeShared(c.lineBuffer);
    freeShared(c.compressBuffer);
    freeShared(c.blankLine);
    freePhaseTables(c.topPhase);
    freePhaseTables(c.startPhase);
    freePhaseTables(c.bodyPhase);
    freePhaseTables(c.bottomPhase);
    freeMaskTables(c.layout);
    freeMaskTables(c.endLayout);
    freeShared(c.spillPassBuffer);
    freeHead(c.head);
    c.head = nullptr;
    freeShared(c.tableSource);
    // Freed last, because c refers into this memory and the lines above still read it.
    freeShared(context);
    return 1;
}

} // namespace weave
