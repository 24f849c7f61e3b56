/*
 * Plays a page's journal records into the printer driver, one band at a time. bandStep asks the
 * driver for the next band and puts the reader at the page's start; recordStep then reads one
 * record per call and hands it to its handler until EndOfBand. The first band played reads the
 * page in order and notes the box and offset of drawing records in the index, so that later bands
 * visit only the records that meet them. Fonts, glyph sets and colour tables outlive a band, and
 * handlers must consume their record whole even when it draws nothing.
 */
#include "src/spool/despool/band_player.h"

#include "src/spool/despool/record_layout.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace drainer {

using spool::BrushForm;
using spool::JournalRect;
using spool::RecordType;

namespace {

// The private style of OUTPUT that takes a record's delta-coded point stream as it stands.
constexpr win::SHORT OS_DELTAPOINTS = 0x1234;
constexpr std::uint32_t kPatternRows = 8;

// Only the all-zero rectangle counts, which is how the driver reports that a copy has no more
// bands. A rectangle without area elsewhere is not taken for that end.
bool isEmpty(const win::RECT& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

win::RECT toRect(const JournalRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// The part of `r` inside `band`; empty when they do not meet.
win::RECT cutTo(const win::RECT& r, const win::RECT& band)
{
    return {std::max(r.left, band.left), std::max(r.top, band.top), std::min(r.right, band.right),
            std::min(r.bottom, band.bottom)};
}

// cutTo yields crossed edges for rectangles that do not meet, so both directions are compared
// here; isEmpty would let such a result through.
bool hasArea(const win::RECT& r)
{
    return r.left < r.right && r.top < r.bottom;
}

// Reads the low bits of the value as a two's complement number and ignores the bits above. With
// four bits, 0xD gives 13 - 16 = -3 and 0x7 stays 7.
template <class Value>
Value signedBits(unsigned value, unsigned bits)
{
    const unsigned sign = 1u << (bits - 1);
    return Value(int(value & ((1u << bits) - 1)) - int((value & sign) << 1));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Band index

void BandIndex::startRecording()
{
    // Must come before the flag is set, since clear resets it too.
    clear();
    recording_ = true;
}

// Does nothing outside a recording, so handlers can report their box on every pass without
// entering a record twice.
void BandIndex::add(std::uint32_t offset, const JournalRect& box)
{
    if (recording_)
        entries_.push_back({offset, box});
}

void BandIndex::startReplay()
{
    recording_ = false;
    replaying_ = true;
    cursor_ = 0;
}

// Moves on through the entries in journal order, which keeps the drawing order of overlapping
// objects. Edges are half open: a box that ends at 100 does not meet a band that starts at 100.
// Null means that no further record concerns the band.
const BandIndex::Entry* BandIndex::next(const win::RECT& band)
{
    while (cursor_ < entries_.size()) {
        const Entry& entry = entries_[cursor_++];
        if (entry.box.left < band.right && entry.box.right > band.left && entry.box.top < band.bottom &&
            entry.box.bottom > band.top)
            return &entry;
    }
    return nullptr;
}

void BandIndex::clear()
{
    entries_.clear();
    cursor_ = 0;
    recording_ = false;
    replaying_ = false;
    complete_ = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Pages and bands

void BandPlayer::startPage(const spool::JournalPageHeader& header)
{
    pageBandInfo_ = header.bandInfo;
    pagePassThrough_ = header.passThrough != 0;
    // The pending flag makes bandStep play a band even when the driver wants neither graphics nor
    // text from it, so that the raw data still goes out.
    passFlags_ = pagePassThrough_ ? pass_flag::PassThroughPending : 0;
    bandCount_ = 1;
    bandNumber_ = 0;
    indexBuilt_ = false;
    index_.clear();
    band_ = {};
}

Error BandPlayer::bandStep(PageTable& pages, int& jump, BandStep& step)
{
    // The driver is asked first, because its answer decides everything else: an empty band ends
    // the copy, and any other band is played, or skipped when nothing in it is wanted.
    spool::NextBandBlock block{};
    block.sheet = pages.sheet();
    block.copy = pages.currentCopy();
    block.page = pages.currentPage();
    if (const auto error = driver_.nextBand(block); failed(error))
        return error;

    if (isEmpty(block.band)) {
        const auto next = pages.nextPage(jump, driver_);
        // The jump is used once and then reset, so that the following page change is an ordinary
        // step forward.
        jump = kNextPage;
        if (next.again) {
            bandNumber_ = 0;
            if (pagePassThrough_ || !index_.complete()) {
                // Every band of the copy reads the page in order again; an index that a jump cut short is rebuilt.
                passFlags_ = pagePassThrough_ ? pass_flag::PassThroughPending : 0;
                // On a pass-through page the flag stays set while the index is cleared, so the
                // next band starts neither recording nor replay and reads in order. On other pages
                // the flag drops and the next played band records anew.
                indexBuilt_ = indexBuilt_ && pagePassThrough_;
                index_.clear();
            } else {
                // The complete index is kept, and the bands of this copy replay it from the first
                // one on.
                passFlags_ = 0;
            }
            step = BandStep::PageAgain;
            return Error::None;
        }
        index_.clear();
        endPage();
        step = next.more ? BandStep::NextPage : BandStep::DocumentDone;
        return Error::None;
    }

    spool::BandInfo wanted{};
    if (const auto error = driver_.bandInfo(pageBandInfo_, wanted); failed(error))
        return error;
    // The driver's wish counts only for kinds that the page has: without graphics in the page a
    // graphics band would be played for nothing.
    if (pageBandInfo_.graphics == 0)
        wanted.graphics = 0;
    if (pageBandInfo_.deviceText == 0)
        wanted.deviceText = 0;
    if (wanted.graphics == 0 && wanted.deviceText == 0 && !(passFlags_ & pass_flag::PassThroughPending)) {
        step = BandStep::Skipped;
        return Error::None;
    }
    // Each band starts from the page's first record. During replay recordStep seeks again for
    // every entry.
    if (const auto error = reader_.seek(pages.entry(pages.currentPage()).dataOffset); failed(error))
        return error;

    // Keeps only the pending flag from the previous band; what this band draws is set afresh
    // below.
    passFlags_ &= pass_flag::PassThroughPending;
    band_ = block.band;
    if (wanted.graphics != 0) {
        passFlags_ |= pass_flag::Graphics;
        ++bandNumber_;
        if (bandNumber_ == 1) {
            const auto& ink = pageBandInfo_.inkBox;
            const int bandWidth = std::max(1, band_.right - band_.left);
            const int bandHeight = std::max(1, band_.bottom - band_.top);
            const int inkWidth = std::max(0, ink.right - ink.left);
            const int inkHeight = std::max(0, ink.bottom - ink.top);
            // Without a count from the driver it is estimated from the ink box, rounding up: ink
            // of 4800 by 6000 in bands of 4800 by 1000 gives 1 across and 6 down, so 6. The larger
            // direction is taken, not the product.
            bandCount_ = block.bandCount != 0 ? block.bandCount
                                              : std::uint16_t(std::max({(inkWidth + bandWidth - 1) / bandWidth,
                                                                        (inkHeight + bandHeight - 1) / bandHeight, 1}));
        }
    }
    if (wanted.deviceText != 0)
        passFlags_ |= pass_flag::Text;
    // The first band actually played records, since skipped bands return earlier. Later ones
    // rewind the index, also when a further copy of the page begins.
    if (!indexBuilt_) {
        index_.startRecording();
        indexBuilt_ = true;
    } else if (index_.recording() || index_.replaying()) {
        index_.startReplay();
    }
    step = BandStep::Band;
    return Error::None;
}

Error BandPlayer::recordStep()
{
    // In replay the end of the index ends the band, as the page's end record is not among the
    // entries.
    if (index_.replaying()) {
        const auto* entry = index_.next(band_);
        if (!entry)
            return Error::EndOfBand;
        if (const auto error = reader_.seek(entry->offset); failed(error))
            return error;
    }
    // Taken before the type is read, so that a later seek to this offset finds the whole record,
    // type included.
    recordStart_ = reader_.tell();
    RecordType type{};
    if (const auto error = reader_.readType(type); failed(error))
        return error;
    return (this->*handlerFor(type))(type);
}

void BandPlayer::endPage()
{
    // Glyph sets marked free during the page go only now, because later bands may replay texts
    // that use them. The colour tables are kept until here for the same reason.
    glyphSets_.freeMarked();
    colourTables_.clear();
}

void BandPlayer::endJob()
{
    // A negative object type asks the driver to give up the object. Its result is ignored, as the
    // list is emptied either way.
    for (auto& font : fonts_)
        driver_.realize(-win::OBJ_FONT, font.font.data(), font.font.data(),
                        reinterpret_cast<win::LPARAM>(&font.transform));
    fonts_.clear();
    glyphSets_.clear();
    colourTables_.clear();
    index_.clear();
}

// The job header, device mode and page start records, like any value not listed, lead to
// notAllowed and so to BadRecord.
BandPlayer::Handler BandPlayer::handlerFor(RecordType type)
{
    switch (type) {
    case RecordType::PageEnd:
        return &BandPlayer::pageEnd;
    case RecordType::RealizeFont:
        return &BandPlayer::realizeFont;
    case RecordType::GlyphSet:
        return &BandPlayer::glyphSet;
    case RecordType::GlyphBits:
        return &BandPlayer::glyphBits;
    case RecordType::DeleteFont:
        return &BandPlayer::deleteFont;
    case RecordType::FreeGlyphSet:
        return &BandPlayer::freeGlyphSet;
    case RecordType::DeviceText:
        return &BandPlayer::deviceText;
    case RecordType::GlyphText:
    case RecordType::GlyphTextAlias:
        return &BandPlayer::glyphText;
    case RecordType::DstBlt:
    case RecordType::PatBlt:
    case RecordType::SrcBlt:
        return &BandPlayer::blit;
    case RecordType::Output:
        return &BandPlayer::output;
    case RecordType::Pixels:
        return &BandPlayer::pixels;
    case RecordType::SetDIBits:
        return &BandPlayer::setDIBits;
    case RecordType::StretchBlt:
        return &BandPlayer::stretchBlt;
    case RecordType::StretchDIB:
        return &BandPlayer::stretchDIB;
    case RecordType::ColorTable:
        return &BandPlayer::colourTable;
    case RecordType::PassThrough:
        return &BandPlayer::passThrough;
    case RecordType::JobHeader:
    case RecordType::DevMode:
    case RecordType::PageStart:
        break;
    }
    return &BandPlayer::notAllowed;
}

bool BandPlayer::meetsBand(const JournalRect& box) const
{
    // The same half-open test as in BandIndex::next, for passes that read every record.
    return box.left < band_.right && box.right > band_.left && box.top < band_.bottom && box.bottom > band_.top;
}

void BandPlayer::index(const JournalRect& box)
{
    index_.add(recordStart_, box);
}

Error BandPlayer::notAllowed(RecordType)
{
    return Error::BadRecord;
}

Error BandPlayer::pageEnd(RecordType)
{
    // Reaching the page's end settles the pass-through data too: with the pending flag gone, later
    // bands of this copy skip those records.
    passFlags_ = 0;
    index_.markComplete();
    return Error::EndOfBand;
}

// ---------------------------------------------------------------------------------------------------------------
// Brushes

Error BandPlayer::readBrush(Brush& brush, win::DRAWMODE& mode)
{
    // Reads the brush description and has the driver build the physical brush from it. The caller
    // fills the drawing mode first, because a monochrome pattern replaces its text and background
    // colours. On success the caller owns the brush and ends it with freeBrush.
    brush = {};
    std::uint8_t head[2] = {};
    if (const auto error = reader_.read(std::span(head)); failed(error))
        return error;
    const auto form = BrushForm(head[0]);
    const std::uint8_t origin = head[1];
    win::LOGBRUSH logical{};
    win::BITMAP pattern{};
    std::vector<std::uint8_t> patternBits;
    switch (form) {
    // A pen colour needs no object from the driver, so the physical part stays empty.
    case BrushForm::PenColour: {
        win::PPEN pen{};
        if (const auto error = reader_.read(pen.ppColor); failed(error))
            return error;
        brush.pen = pen;
        return Error::None;
    }
    case BrushForm::Solid:
        logical.lbStyle = win::BS_SOLID;
        if (const auto error = reader_.read(logical.lbColor); failed(error))
            return error;
        break;
    case BrushForm::Hollow:
        logical.lbStyle = win::BS_HOLLOW;
        break;
    case BrushForm::Hatched: {
        logical.lbStyle = win::BS_HATCHED;
        std::uint16_t hatch = 0;
        if (const auto error = reader_.read(logical.lbColor); failed(error))
            return error;
        if (const auto error = reader_.read(logical.lbBkColor); failed(error))
            return error;
        if (const auto error = reader_.read(hatch); failed(error))
            return error;
        logical.lbHatch = win::SHORT(hatch);
        break;
    }
    case BrushForm::Pattern: {
        std::uint8_t shape[2] = {}; // bits per pixel, planes
        if (const auto error = reader_.read(std::span(shape)); failed(error))
            return error;
        const std::uint32_t depth = shape[0];
        const std::uint32_t planes = shape[1];
        if (depth == 0 || planes == 0)
            return Error::BadRecord;
        // Eight pixels take as many bytes as the depth has bits, rounded up here to an even
        // number: depth 1 gives 2 bytes, depth 3 gives 4, depth 4 stays at 4.
        const std::uint32_t widthBytes = (8 * depth + 15) / 8 / 2 * 2;
        patternBits.assign(std::size_t(widthBytes) * kPatternRows * planes, 0);
        // The journal holds the rows without padding, so only depth bytes are read into each row
        // and the padding keeps its 0.
        for (std::uint32_t row = 0; row < planes * kPatternRows; ++row)
            if (const auto error = reader_.read(std::span(patternBits).subspan(row * widthBytes, depth)); failed(error))
                return error;
        // These two colours are stored only for a pattern of one bit and one plane; reading them
        // for any other would put the reader out of step.
        if (depth == 1 && planes == 1) {
            if (const auto error = reader_.read(mode.TextColor); failed(error))
                return error;
            if (const auto error = reader_.read(mode.bkColor); failed(error))
                return error;
        }
        pattern.bmWidth = 8;
        pattern.bmHeight = 8;
        pattern.bmWidthBytes = win::WORD(widthBytes);
        pattern.bmPlanes = win::BYTE(planes);
        pattern.bmBitsPixel = win::BYTE(depth);
        pattern.bmBits = patternBits.data();
        pattern.bmWidthPlanes = widthBytes * kPatternRows;
        logical.lbStyle = win::BS_PATTERN;
        logical.lbPattern = &pattern;
        break;
    }
    default:
        return Error::BadRecord;
    }
    // The pattern's origin travels in one value, x in the low word and y in the high word.
    const auto place =
        win::LPARAM(std::uint32_t(spool::brushOriginX(origin)) | (std::uint32_t(spool::brushOriginY(origin)) << 16));
    // The first call passes no buffer and only learns the size; the second fills the buffer made
    // from it. The logical brush points at local pattern data, so both calls have to happen before
    // this method returns.
    win::DWORD size = 0;
    if (const auto error = driver_.realize(win::OBJ_BRUSH, &logical, nullptr, place, &size); failed(error))
        return error;
    if (size == 0 || size > 0x10000)
        return Error::DrawingFailed;
    // The element count rounds up: 41 bytes take 6 elements.
    brush.physical.assign((size + 7) / 8, 0);
    win::DWORD made = 0;
    if (const auto error = driver_.realize(win::OBJ_BRUSH, &logical, brush.physical.data(), place, &made);
        failed(error) || made == 0) {
        // An empty buffer tells freeBrush that the driver has no object to give up.
        brush.physical.clear();
        return Error::DrawingFailed;
    }
    return Error::None;
}

// Works on a brush without a physical part as well, and the reset makes a second call harmless, so
// every exit path can use it.
void BandPlayer::freeBrush(Brush& brush)
{
    if (!brush.physical.empty())
        driver_.realize(-win::OBJ_BRUSH, brush.physical.data(), brush.physical.data(), 0);
    brush = {};
}

// ---------------------------------------------------------------------------------------------------------------
// Blits

Error BandPlayer::blit(RecordType type)
{
    spool::JournalSrcBlt fixed{};
    if (type == RecordType::SrcBlt) {
        if (const auto error = reader_.read(fixed); failed(error))
            return error;
    } else {
        spool::JournalBlt plain{};
        if (const auto error = reader_.read(plain); failed(error))
            return error;
        // The plain records are widened to the source form with zero source fields and colours, so
        // that one path clips and draws all three kinds.
        fixed = {plain.rop, plain.x, plain.y, 0, 0, plain.width, plain.height, 0, 0};
    }
    // Noted with its full box before any clipping or early return, since a record that misses this
    // band may meet a later one.
    index({fixed.x, fixed.y, win::SHORT(fixed.x + fixed.width), win::SHORT(fixed.y + fixed.height)});

    int x = fixed.x, y = fixed.y, width = fixed.width, height = fixed.height;
    int sourceX = fixed.sourceXPhase, sourceY = fixed.sourceY;
    // Cutting at the left or top moves the source start along: with the band at 100, x 80, width
    // 50 and source 4 become x 100, width 30 and source 24. Cutting at the right or bottom only
    // shortens.
    if (x < band_.left) {
        width -= band_.left - x;
        sourceX += band_.left - x;
        x = band_.left;
    }
    if (x + width > band_.right)
        width = band_.right - x;
    if (y < band_.top) {
        height -= band_.top - y;
        sourceY += band_.top - y;
        y = band_.top;
    }
    if (y + height > band_.bottom)
        height = band_.bottom - y;

    const bool draws = graphicsBand() && width > 0 && height > 0;
    // The rest of the record is still consumed, in its stored order of brush, bitmap header and
    // rows, so that an in-order pass finds the next record.
    if (!draws) {
        if (type == RecordType::DstBlt)
            return Error::None;
        if (const auto error = skipBrushForm(reader_, PenForm::Refused); failed(error))
            return error;
        if (type != RecordType::SrcBlt)
            return Error::None;
        spool::JournalBitmapRows rows{};
        if (const auto error = reader_.read(rows); failed(error))
            return error;
        return reader_.skip(rows.length);
    }

    win::DRAWMODE mode{};
    mode.bkColor = mode.LbkColor = fixed.bkColor;
    mode.TextColor = mode.LTextColor = fixed.textColor;
    Brush brush;
    DeviceBitmap source;
    // A DstBlt record carries no brush; in a SrcBlt record the brush stands before the bitmap, so
    // the two reads cannot change places.
    if (type != RecordType::DstBlt)
        if (const auto error = readBrush(brush, mode); failed(error))
            return error;
    if (type == RecordType::SrcBlt)
        if (const auto error = readDeviceBitmap(reader_, source, pump_); failed(error)) {
            freeBrush(brush);
            return error;
        }
    const auto error = driver_.bitBlt(
        win::SHORT(x), win::SHORT(y), type == RecordType::SrcBlt ? &source.header : nullptr, win::SHORT(sourceX),
        win::SHORT(sourceY), win::SHORT(width), win::SHORT(height), fixed.rop, brush.brush(), &mode);
    freeBrush(brush);
    return error;
}

Error BandPlayer::stretchBlt(RecordType)
{
    spool::JournalStretchBlt fixed{};
    if (const auto error = reader_.read(fixed); failed(error))
        return error;
    index(fixed.clip);
    // Only the clip is cut to the band. The driver gets the full source and destination
    // rectangles, because cutting those would alter the scale and shift the image between bands.
    const win::RECT clip = cutTo(toRect(fixed.clip), band_);
    if (!graphicsBand() || !hasArea(clip)) {
        if (const auto error = skipBrushForm(reader_, PenForm::Refused); failed(error))
            return error;
        spool::JournalBitmapRows rows{};
        if (const auto error = reader_.read(rows); failed(error))
            return error;
        return reader_.skip(rows.length);
    }
    win::DRAWMODE mode{};
    mode.bkColor = mode.LbkColor = fixed.bkColor;
    mode.TextColor = mode.LTextColor = fixed.textColor;
    Brush brush;
    if (const auto error = readBrush(brush, mode); failed(error))
        return error;
    DeviceBitmap source;
    if (const auto error = readDeviceBitmap(reader_, source, pump_); failed(error)) {
        freeBrush(brush);
        return error;
    }
    const auto error =
        driver_.stretchBlt(fixed.x, fixed.y, fixed.width, fixed.height, &source.header, fixed.sourceX, fixed.sourceY,
                           fixed.sourceWidth, fixed.sourceHeight, fixed.rop, brush.brush(), &mode, &clip);
    freeBrush(brush);
    return error;
}

// ---------------------------------------------------------------------------------------------------------------
// DIBs

Error BandPlayer::setDIBits(RecordType)
{
    spool::JournalSetDIBits fixed{};
    if (const auto error = reader_.read(fixed); failed(error))
        return error;
    index(fixed.clip);
    // The full height is kept for turning rows upside down, before the clip is cut to the band.
    // With y 100 and height 50, a band showing 100 to 120 wants the DIB rows 100 + 50 - 120 = 30
    // to 100 + 50 - 100 = 50.
    const int height = fixed.clip.bottom - fixed.clip.top;
    const win::RECT clip = cutTo(toRect(fixed.clip), band_);
    if (!graphicsBand() || !hasArea(clip)) {
        spool::JournalRawDib dib{};
        if (const auto error = reader_.read(dib); failed(error))
            return error;
        return reader_.skip(dib.sizeImage);
    }
    // DIB rows count from the bottom.
    const DibRect wanted{clip.left - fixed.x, fixed.y + height - clip.bottom, clip.right - fixed.x,
                         fixed.y + height - clip.top};
    DibPart part;
    if (const auto error = readDib(reader_, colourTables_, wanted, part, pump_); failed(error))
        return error;
    // A part without bits leaves nothing to draw and is not an error.
    if (!part.bits.data())
        return Error::None;
    win::DRAWMODE mode{};
    mode.bkMode = win::SHORT(fixed.bkMode);
    mode.bkColor = mode.LbkColor = fixed.bkColor;
    const bool compressed = part.info.header().biCompression != win::BI_RGB;
    // A compressed DIB comes whole, placed where the call placed it.
    const int x = compressed ? fixed.x : fixed.x + part.rect.left;
    // Placed by the rectangle that readDib reports, not by the one asked for: rows 30 to 50 in the
    // example above land at 100 + 50 - 50 = 100.
    const int y = compressed ? fixed.y : fixed.y + height - part.rect.bottom;
    return driver_.setDIBits(win::SHORT(x), win::SHORT(y), fixed.firstScan, win::WORD(part.rect.bottom - part.rect.top),
                             &clip, &mode, part.bits.data(), part.info.get());
}

Error BandPlayer::stretchDIB(RecordType)
{
    spool::JournalStretchDIB fixed{};
    if (const auto error = reader_.read(fixed); failed(error))
        return error;
    index(fixed.clip);
    const win::RECT clip = cutTo(toRect(fixed.clip), band_);
    if (!graphicsBand() || !hasArea(clip)) {
        if (const auto error = skipBrushForm(reader_, PenForm::Refused); failed(error))
            return error;
        spool::JournalRawDib dib{};
        if (const auto error = reader_.read(dib); failed(error))
            return error;
        return reader_.skip(dib.sizeImage);
    }

    // Normalised rectangles; a negative extent mirrors its direction. DIB rows run upwards.
    const auto span = [](int start, int extent) {
        // A start of 100 with extent -40 becomes the pair 60, 100, so that the arithmetic below
        // can rely on left before right.
        return extent < 0 ? std::pair{start + extent, start} : std::pair{start, start + extent};
    };
    const auto [destLeft, destRight] = span(fixed.x, fixed.width);
    const auto [destTop, destBottom] = span(fixed.y, fixed.height);
    const auto [sourceLeft, sourceRight] = span(fixed.sourceX, fixed.sourceWidth);
    const auto [sourceTop, sourceBottom] = span(fixed.sourceY, fixed.sourceHeight);
    // Vertical -1 is the upright case, where the top of the destination shows the highest DIB
    // rows. A sign that differs between source and destination mirrors that direction; two
    // negative extents cancel out.
    int horizontal = 1, vertical = -1;
    if ((fixed.width < 0) != (fixed.sourceWidth < 0))
        horizontal = -1;
    if ((fixed.height < 0) != (fixed.sourceHeight < 0))
        vertical = 1;
    // The lower limit of 1 keeps the divisions below from dividing by zero, and 64 bits hold the
    // products.
    const std::int64_t destWidth = std::max(1, destRight - destLeft), destHeight = std::max(1, destBottom - destTop);
    const std::int64_t sourceWidth = sourceRight - sourceLeft, sourceHeight = sourceBottom - sourceTop;
    // The four values are the source pixels that the clip cuts off at the destination's left,
    // right, top and bottom. With a destination of 0 to 200, a source of 100 and a clip starting
    // at 50, the left loses 50 * 100 / 200 = 25. Rounding down trims too little rather than too
    // much.
    const int a = int((clip.left - destLeft) * sourceWidth / destWidth);
    const int b = int((destRight - clip.right) * sourceWidth / destWidth);
    const int c = int((clip.top - destTop) * sourceHeight / destHeight);
    const int d = int((destBottom - clip.bottom) * sourceHeight / destHeight);
    DibRect wanted = horizontal > 0 ? DibRect{sourceLeft + a, 0, sourceRight - b, 0}
                                    : DibRect{sourceLeft + b, 0, sourceRight - a, 0};
    // Mirrored rows run the same way as the destination, so the cut at the top is taken from the
    // low rows. In the upright case the cut at the bottom is.
    if (vertical > 0) {
        wanted.top = sourceTop + c;
        wanted.bottom = sourceBottom - d;
    } else {
        wanted.top = sourceTop + d;
        wanted.bottom = sourceBottom - c;
    }
    // A clip that reaches beyond the destination makes a cut negative; this keeps the wanted part
    // inside the source.
    wanted.left = std::max(wanted.left, sourceLeft);
    wanted.right = std::min(wanted.right, sourceRight);
    wanted.top = std::max(wanted.top, sourceTop);
    wanted.bottom = std::min(wanted.bottom, sourceBottom);

    win::DRAWMODE mode{};
    mode.bkMode = win::SHORT(fixed.bkMode);
    mode.bkColor = mode.LbkColor = fixed.bkColor;
    mode.TextColor = mode.LTextColor = fixed.textColor;
    Brush brush;
    if (const auto error = readBrush(brush, mode); failed(error))
        return error;
    DibPart part;
    if (const auto error = readDib(reader_, colourTables_, wanted, part, pump_); failed(error)) {
        freeBrush(brush);
        return error;
    }
    Error error = Error::None;
    if (part.bits.data()) {
        int sourceX = fixed.sourceX, sourceY = fixed.sourceY;
        // The bits of an uncompressed DIB begin at the part that was read, so the source origin
        // moves by the part's corner. A compressed one is whole and keeps its coordinates.
        if (part.info.header().biCompression == win::BI_RGB) {
            sourceX -= part.rect.left;
            sourceY -= part.rect.top;
        }
        // The full extents keep the scale the same in every band, and the clip limits what is
        // drawn.
        error = driver_.stretchDIBits(fixed.x, fixed.y, fixed.width, fixed.height, win::SHORT(sourceX),
                                      win::SHORT(sourceY), fixed.sourceWidth, fixed.sourceHeight, part.bits.data(),
                                      part.info.get(), fixed.rop, brush.brush(), &mode, &clip);
    }
    freeBrush(brush);
    return error;
}

// ---------------------------------------------------------------------------------------------------------------
// Pixels, lines and areas

Error BandPlayer::pixels(RecordType)
{
    spool::JournalPixels fixed{};
    if (const auto error = reader_.read(fixed); failed(error))
        return error;
    index(fixed.bounds);
    if (!graphicsBand() && !meetsBand(fixed.bounds))
        return reader_.skip(fixed.length);

    win::DRAWMODE mode{};
    mode.Rop2 = win::SHORT(fixed.rop2);
    mode.bkMode = win::OPAQUE;
    // The runs have to end with an empty run before this position; reaching it without one makes
    // the record bad.
    const std::uint32_t end = reader_.tell() + fixed.length;
    int lastX = 0, lastY = 0;
    for (;;) {
        if (reader_.tell() >= end)
            return Error::BadRecord;
        std::uint16_t head = 0;
        if (const auto error = reader_.read(head); failed(error))
            return error;
        // The low two bits choose the form and the rest is the number of pixels: 0x16 is form 2
        // with 5 pixels.
        const int form = head & 3;
        const int count = head >> 2;
        if (count == 0)
            break;
        int x = 0, y = 0, dx = 0, dy = 0;
        std::uint8_t bytes[5] = {};
        // The higher the form, the shorter the run: form 0 has an absolute position, the others a
        // step from the last run's end, in whole bytes, in four bits (-8 to 7) or in two (-2 to
        // 1).
        const std::size_t sizes[] = {5, 3, 2, 1};
        if (const auto error = reader_.read(std::span(bytes, sizes[form])); failed(error))
            return error;
        switch (form) {
        case 0: {
            std::int16_t at[2];
            std::memcpy(at, bytes, sizeof at);
            x = at[0];
            y = at[1];
            dx = signedBits<int>(bytes[4], 4);
            dy = signedBits<int>(bytes[4] >> 4, 4);
            break;
        }
        case 1:
            x = lastX + std::int8_t(bytes[0]);
            y = lastY + std::int8_t(bytes[1]);
            dx = signedBits<int>(bytes[2], 4);
            dy = signedBits<int>(bytes[2] >> 4, 4);
            break;
        case 2:
            x = lastX + signedBits<int>(bytes[0], 4);
            y = lastY + signedBits<int>(bytes[0] >> 4, 4);
            dx = signedBits<int>(bytes[1], 4);
            dy = signedBits<int>(bytes[1] >> 4, 4);
            break;
        default:
            x = lastX + signedBits<int>(bytes[0], 2);
            y = lastY + signedBits<int>(bytes[0] >> 2, 2);
            dx = signedBits<int>(bytes[0] >> 4, 2);
            dy = signedBits<int>(bytes[0] >> 6, 2);
            break;
        }
        // The next relative run counts from this run's last pixel, so the position is stored
        // before the test that may pass the run over. A run at 10 with 4 pixels and step 1 ends at
        // 13.
        const int endX = x + (count - 1) * dx, endY = y + (count - 1) * dy;
        lastX = endX;
        lastY = endY;
        // The run is a straight line, so when both ends lie beyond the same edge, no pixel between
        // them can be in the band. A run that passes this test is still checked pixel by pixel.
        const bool outside = (x < band_.left && endX < band_.left) || (x >= band_.right && endX >= band_.right) ||
                             (y < band_.top && endY < band_.top) || (y >= band_.bottom && endY >= band_.bottom);
        if (outside)
            continue;
        for (int k = 0; k < count; ++k) {
            const int px = x + k * dx, py = y + k * dy;
            if (px >= band_.left && px < band_.right && py >= band_.top && py < band_.bottom)
                if (const auto error = driver_.pixel(win::SHORT(px), win::SHORT(py), fixed.color, &mode); failed(error))
                    return error;
        }
    }
    // Continues at the end that the record's length gives, whatever follows the empty run.
    return reader_.seek(end);
}

Error BandPlayer::output(RecordType)
{
    spool::JournalOutput fixed{};
    if (const auto error = reader_.read(fixed); failed(error))
        return error;
    index(fixed.bounds);
    // Whether a brush is stored depends on the raster operation alone, so skipping and drawing
    // must make the same decision to stay in step.
    const bool withObject = !spool::rop2NeedsNoBrush(fixed.rop2);
    if (!graphicsBand() || !meetsBand(fixed.bounds)) {
        if (withObject)
            if (const auto error = skipBrushForm(reader_, PenForm::Allowed); failed(error))
                return error;
        return reader_.skip(fixed.length);
    }
    win::DRAWMODE mode{};
    mode.Rop2 = win::SHORT(fixed.rop2);
    mode.bkMode = win::SHORT(fixed.bkMode);
    Brush brush;
    if (withObject)
        if (const auto error = readBrush(brush, mode); failed(error))
            return error;
    std::vector<std::uint8_t> points(fixed.length);
    if (const auto error = reader_.read(std::span(points)); failed(error)) {
        freeBrush(brush);
        return error;
    }
    // The points go out unchanged for the whole object, and the band serves as the clip.
    const auto error = driver_.output(OS_DELTAPOINTS, fixed.kind, points.data(), brush.pen ? &*brush.pen : nullptr,
                                      brush.brush(), &mode, &band_);
    freeBrush(brush);
    return error;
}

Error BandPlayer::colourTable(RecordType)
{
    // Not entered in the index: the tables are read in the in-order pass and kept until endPage,
    // where replayed DIB records can still use them.
    return colourTables_.read(reader_);
}

Error BandPlayer::passThrough(RecordType)
{
    spool::JournalPassThrough fixed{};
    if (const auto error = reader_.read(fixed); failed(error))
        return error;
    // The bytes go out only while the flag is pending; pageEnd clears it, so further bands of the
    // same copy do not send them again.
    if (!(passFlags_ & pass_flag::PassThroughPending))
        return reader_.skip(fixed.length);
    std::vector<std::uint8_t> bytes(fixed.length);
    if (const auto error = reader_.read(std::span(bytes)); failed(error))
        return error;
    return driver_.passThrough(bytes);
}

// ---------------------------------------------------------------------------------------------------------------
// Fonts and text

win::DRAWMODE textDrawMode(const TextRecord& text)
{
    win::DRAWMODE mode{};
    mode.Rop2 = win::R2_COPYPEN;
    mode.bkMode = win::SHORT(text.fixed.bkMode);
    mode.bkColor = mode.LbkColor = text.fixed.bkColor;
    mode.TextColor = mode.LTextColor = text.fixed.textColor;
    if (text.breaks) {
        const auto& b = *text.breaks;
        mode.TBreakExtra = b.totalBreakExtra;
        // The extra space is split into an equal share per break and a remainder: 10 units over 3
        // breaks give 3 each and 1 left, which glyphText spreads by means of the break error. No
        // breaks means no division.
        if (b.breakCount != 0) {
            mode.BreakExtra = win::SHORT(b.totalBreakExtra / b.breakCount);
            mode.BreakRem = win::SHORT(b.totalBreakExtra % b.breakCount);
        }
        mode.BreakErr = b.breakError;
        mode.BreakCount = b.breakCount;
        mode.CharExtra = b.characterExtra;
    }
    return mode;
}

Error BandPlayer::realizeFont(RecordType)
{
    spool::JournalRealizeFont record{};
    if (const auto error = reader_.read(record); failed(error))
        return error;
    RealizedFont font;
    font.id = record.fontId;
    // Asks for the size first and then realizes into the buffer, as readBrush does; the transform
    // is handed over in both calls.
    win::DWORD size = 0;
    if (const auto error = driver_.realize(win::OBJ_FONT, &record.font, nullptr,
                                           reinterpret_cast<win::LPARAM>(&font.transform), &size);
        failed(error))
        return error;
    if (size == 0 || size > 0x10000)
        return Error::DrawingFailed;
    font.font.assign((size + 7) / 8, 0);
    win::DWORD made = 0;
    if (const auto error = driver_.realize(win::OBJ_FONT, &record.font, font.font.data(),
                                           reinterpret_cast<win::LPARAM>(&font.transform), &made);
        failed(error) || made == 0)
        return Error::DrawingFailed;
    // The newest font goes to the front, so a search by id meets it before an older one with the
    // same id.
    fonts_.push_front(std::move(font));
    return Error::None;
}

Error BandPlayer::deleteFont(RecordType)
{
    spool::JournalId id{};
    if (const auto error = reader_.read(id); failed(error))
        return error;
    const auto found = std::ranges::find(fonts_, id.id, &RealizedFont::id);
    if (found == fonts_.end())
        return Error::NotDefined;
    // Released at once, unlike glyph sets: texts in these fonts are not entered in the index, so
    // no replay comes back to them.
    driver_.realize(-win::OBJ_FONT, found->font.data(), found->font.data(),
                    reinterpret_cast<win::LPARAM>(&found->transform));
    fonts_.erase(found);
    return Error::None;
}

namespace {

// The characters of a text as the driver takes them: bytes, or 16-bit codes for a set of glyph indexes.
std::vector<std::uint8_t> characterBytes(const TextRecord& text, std::size_t first, std::size_t end, bool wide)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t k = first; k < end; ++k) {
        bytes.push_back(std::uint8_t(text.codes[k]));
        // The low byte goes first: code 0x0123 becomes 23 01. Without wide codes the high byte is
        // dropped.
        if (wide)
            bytes.push_back(std::uint8_t(text.codes[k] >> 8));
    }
    return bytes;
}

std::optional<win::RECT> opaqueOf(const TextRecord& text)
{
    if (!text.opaque)
        return std::nullopt;
    return toRect(*text.opaque);
}

} // namespace

Error BandPlayer::deviceText(RecordType)
{
    // Since no box is noted in the index, a replay does not visit this record. The driver gets the
    // whole text with the text's own box as the clip, not cut to the band.
    TextRecord text;
    if (const auto error = readTextRecord(reader_, text); failed(error))
        return error;
    const auto found = std::ranges::find(fonts_, text.fixed.id, &RealizedFont::id);
    if (found == fonts_.end())
        return Error::NotDefined;
    const auto mode = textDrawMode(text);
    const win::RECT clip = toRect(text.fixed.box);
    const auto opaque = opaqueOf(text);
    const auto characters = characterBytes(text, 0, text.codes.size(), false);
    return driver_.textOut(text.fixed.x, text.fixed.y, &clip, reinterpret_cast<const char*>(characters.data()),
                           win::SHORT(text.codes.size()), reinterpret_cast<const win::FONTINFO*>(found->font.data()),
                           &mode, &found->transform, text.widths.empty() ? nullptr : text.widths.data(),
                           opaque ? &*opaque : nullptr, text.options());
}

Error BandPlayer::glyphSet(RecordType)
{
    return glyphSets_.define(reader_);
}

Error BandPlayer::glyphBits(RecordType)
{
    // Glyph records are met in the in-order pass only; glyphText later returns to them by their
    // journal offset.
    return glyphSets_.readGlyph(reader_);
}

Error BandPlayer::freeGlyphSet(RecordType)
{
    return glyphSets_.markFree(reader_);
}

// Draws the characters from first up to but not including end, starting at startX, which must be
// the pen position of the first one. Without a set, as for a text of no characters, a zeroed font
// stands in, so the driver still gets a valid pointer.
Error BandPlayer::drawGlyphs(const TextRecord& text, const GlyphSet* set, std::size_t first, std::size_t end,
                             int startX, const win::RECT& clip, const std::optional<win::RECT>& opaque,
                             const win::DRAWMODE& mode)
{
    const bool wide = text.fixed.flags & spool::text_flag::WideCodes;
    const auto characters = characterBytes(text, first, end, wide);
    const win::TEXTXFORM none{};
    static const std::array<std::uint8_t, sizeof(win::FONTINFO)> zeroFont{};
    const auto* font = set ? set->font() : reinterpret_cast<const win::FONTINFO*>(zeroFont.data());
    // The length counts characters, not bytes, and the widths start at the same character as the
    // codes.
    return driver_.textOut(win::SHORT(startX), text.fixed.y, &clip, reinterpret_cast<const char*>(characters.data()),
                           win::SHORT(end - first), font, &mode, set ? &set->transform : &none,
                           text.widths.empty() ? nullptr : text.widths.data() + first, opaque ? &*opaque : nullptr,
                           text.options());
}

Error BandPlayer::glyphText(RecordType)
{
    // The fixed part is read ahead to learn the box. The reader then goes back, because skipRecord
    // and readTextRecord both start at the beginning of the record's body.
    const auto start = reader_.tell();
    spool::JournalText fixed{};
    if (const auto error = reader_.read(fixed); failed(error))
        return error;
    index(fixed.box);
    if (const auto error = reader_.seek(start); failed(error))
        return error;
    if (!graphicsBand() || !meetsBand(fixed.box))
        return skipRecord(reader_, RecordType::GlyphText);

    TextRecord text;
    if (const auto error = readTextRecord(reader_, text); failed(error))
        return error;
    const auto mode = textDrawMode(text);
    win::RECT clip = cutTo(toRect(text.fixed.box), band_);
    auto opaque = opaqueOf(text);
    if (text.codes.empty()) {
        // Without a box to fill a text of no characters draws nothing, and the device would refuse it.
        if (!opaque)
            return Error::None;
        return drawGlyphs(text, nullptr, 0, 0, text.fixed.x, clip, opaque, mode);
    }

    GlyphSet* set = glyphSets_.find(text.fixed.id);
    if (!set)
        return Error::NotDefined;
    // The glyph entries are 6 bytes apart after the first 148 bytes of the image, so code 10 is at
    // 208. Copying avoids a read at an unaligned address.
    const auto widthOf = [&](std::uint16_t code) {
        win::GlyphEntry3 entry;
        std::memcpy(&entry, set->image.data() + 148 + 6 * std::size_t(code), sizeof entry);
        return int(entry.width);
    };
    const win::SHORT breakChar = set->font()->dfBreakChar;
    // The pen follows the text with all its spacing, while glyphEnd marks where the last glyph
    // itself ends; that is where a text drawn in parts is cut.
    int pen = text.fixed.x;
    int breakError = mode.BreakErr;
    std::size_t first = 0;
    int startX = pen;
    int glyphEnd = pen;
    for (std::size_t k = 0; k < text.codes.size(); ++k) {
        const std::uint16_t code = text.codes[k];
        if (code >= set->glyphs.size() || set->glyphs[code] == 0)
            return Error::NotDefined;
        // Above zero the value is the journal offset of a glyph that still has to be loaded; zero
        // means that the glyph was not defined.
        if (set->glyphs[code] > 0) {
            // The glyph's width stands in its record's header.
            const auto back = reader_.tell();
            spool::JournalGlyphBits header{};
            if (const auto error = reader_.seek(std::uint32_t(set->glyphs[code])); failed(error))
                return error;
            if (const auto error = reader_.read(header); failed(error))
                return error;
            // An in-order pass must go on after the text record, not after the glyph's, so the
            // position is restored before anything else happens.
            if (const auto error = reader_.seek(back); failed(error))
                return error;
            // When the next glyph would exceed the set's budget, the characters before it are
            // drawn, the set is emptied and a new part begins at this character. Drawing must come
            // first, because the font handed to the driver belongs to the set.
            if (set->used + set->glyphBytes(header.width) > set->budget) {
                if (k > first) {
                    win::RECT partClip = clip;
                    // This part ends at glyphEnd and the next starts there, in the clip and in the
                    // opaque box alike, so the background of a later part does not paint over
                    // glyphs already drawn.
                    partClip.right = win::INT(std::min<int>(partClip.right, glyphEnd));
                    auto partOpaque = opaque;
                    if (partOpaque)
                        partOpaque->right = win::INT(std::min<int>(partOpaque->right, glyphEnd));
                    if (const auto error = drawGlyphs(text, set, first, k, startX, partClip, partOpaque, mode);
                        failed(error))
                        return error;
                    clip.left = win::INT(std::max<int>(clip.left, glyphEnd));
                    if (opaque)
                        opaque->left = win::INT(std::max<int>(opaque->left, glyphEnd));
                }
                GlyphSets::empty(*set);
                first = k;
                startX = pen;
            }
            if (const auto error = glyphSets_.load(reader_, *set, code); failed(error))
                return error;
        }
        glyphEnd = pen + widthOf(code);
        // Explicit widths, where the record has them, move the pen instead of the glyph's own
        // width.
        pen += text.widths.empty() ? widthOf(code) : text.widths[k];
        // With 10 units over 3 breaks and a break error of 1, the error goes to 0, then to -1,
        // which becomes 2 and adds a unit, then to 1. The breaks get 3, 4 and 3, which makes 10.
        if (code == std::uint16_t(breakChar) && mode.TBreakExtra != 0) {
            pen += mode.BreakExtra;
            breakError -= mode.BreakRem;
            if (breakError < 0) {
                breakError += mode.BreakCount;
                ++pen;
            }
        }
        pen += mode.CharExtra;
    }
    // Draws what remains since the last cut, or the whole text when the set never ran full.
    return drawGlyphs(text, set, first, text.codes.size(), startX, clip, opaque, mode);
}

} // namespace drainer
