/*
 * Builds the journal's copy of a brush behind the raster engine's bytes, and later writes that
 * copy into records. The engine's first byte must be in place before the form is written or read,
 * because it alone tells where the form starts. The form's own leading bytes then give its length,
 * so no size is stored. Writing a brush also reports its colours to the page analysis. The count
 * of exclusive-or operations kept here is the one the recorders consult when they replace a black
 * step.
 */
#include "src/spool/journal/brushes.h"

#include "src/spool/journal/journalfile.h"

#include <cstring>

namespace spoolrec {
namespace {

constexpr std::uint8_t kHollowForm[] = {std::uint8_t(spool::BrushForm::Hollow), 0};
constexpr std::uint8_t kBlackBit = 0x80;

// Bytes of the raster engine's part of a physical brush, by its first byte (with the mask and black bits cleared).
std::size_t engineSize(std::uint8_t first)
{
    // For kinds 2 to 7, adding 16 or 64 means eight more bytes: kind 3 takes 25, kinds 19 and 67
    // take 33. A first byte of 0xC3 is masked to 67. A wrong size here would put the journal form
    // over the engine's bytes or read it from the wrong place.
    switch (first & 0x5F) {
    case 0:
        return 1;
    case 1:
        return 5;
    case 2:
        return 9;
    case 3:
        return 25;
    case 4:
    case 19:
    case 67:
        return 33;
    case 5:
        return 65;
    case 6:
        return 193;
    case 7:
        return 257;
    case 18:
    case 66:
        return 17;
    case 20:
    case 68:
        return 41;
    case 21:
    case 69:
        return 73;
    case 22:
    case 70:
        return 201;
    case 23:
    case 71:
        return 265;
    }
    return 1;
}

const std::uint8_t* journalPart(const void* physical)
{
    const auto* bytes = static_cast<const std::uint8_t*>(physical);
    return bytes + engineSize(bytes[0]);
}

// Must agree with the overload below, which tells the caller how much room to provide. A one-bit
// pattern takes 4 + 1 * 1 * 8 = 12 bytes, one of three 8-bit planes 4 + 8 * 3 * 8 = 196.
std::size_t formSize(const std::uint8_t* form)
{
    switch (spool::BrushForm(form[0])) {
    case spool::BrushForm::Solid:
        return 6;
    case spool::BrushForm::Hollow:
        return 2;
    case spool::BrushForm::Hatched:
        return 12;
    case spool::BrushForm::Pattern:
        return 4 + std::size_t(form[2]) * form[3] * 8;
    case spool::BrushForm::PenColour:
        break;
    }
    return 6;
}

std::size_t formSize(const win::LOGBRUSH& brush)
{
    switch (brush.lbStyle) {
    case win::BS_HOLLOW:
        return 2;
    case win::BS_HATCHED:
        return 12;
    case win::BS_PATTERN:
        // A pattern brush without a bitmap still needs the four leading bytes, which record a
        // depth and plane count of zero.
        return brush.lbPattern ? 4 + std::size_t(brush.lbPattern->bmPlanes) * brush.lbPattern->bmBitsPixel * 8 : 4;
    }
    return 6;
}

// Copies bytewise because the form may start at any address: the engine sizes are odd, so its
// colours are not aligned.
void put32(std::uint8_t* at, std::uint32_t value)
{
    std::memcpy(at, &value, sizeof value);
}

std::uint32_t get32(const std::uint8_t* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The 8 x 8 pattern, plane after plane, each row (bits per pixel) bytes.
void copyPattern(const win::BITMAP& pattern, std::uint8_t* out)
{
    // Eight pixels of n bits fill n bytes, hence the copy length below. The bitmap must have at
    // least eight rows and eight columns; nothing here checks it.
    const bool segmented = pattern.bmSegmentIndex != 0; // planes interleaved row by row
    const std::size_t planeStart = segmented ? pattern.bmWidthBytes : pattern.bmWidthPlanes;
    const std::size_t rowStride =
        segmented ? std::size_t(pattern.bmPlanes) * pattern.bmWidthBytes : pattern.bmWidthBytes;
    for (std::size_t plane = 0; plane < pattern.bmPlanes; ++plane)
        for (std::size_t row = 0; row < 8; ++row) {
            std::memcpy(out, pattern.bmBits + plane * planeStart + row * rowStride, pattern.bmBitsPixel);
            out += pattern.bmBitsPixel;
        }
}

void reportColours(ColourAnalysis& analysis, const std::uint8_t* form, const win::DRAWMODE& drawMode)
{
    switch (spool::BrushForm(form[0])) {
    case spool::BrushForm::Solid:
        countSolidColour(analysis, get32(form + 2));
        testColour(analysis, get32(form + 2));
        break;
    case spool::BrushForm::Hatched:
        testColour(analysis, get32(form + 2));
        testColour(analysis, get32(form + 6));
        break;
    case spool::BrushForm::Pattern: {
        const int bits = form[2], planes = form[3];
        // A one-bit pattern takes its colours from the call, so they are tested at each use and
        // not when the brush is realised.
        if (bits == 1 && planes == 1) {
            testColour(analysis, drawMode.TextColor);
            testColour(analysis, drawMode.bkColor);
        } else if (bits == 8 && planes == 3) {
            const std::uint8_t* const rows = form + 4;
            // Each plane holds 8 * 8 = 64 bytes, so a pixel's three values lie 64 apart, and the
            // first pixel where they differ settles it.
            for (int i = 0; i < 64; ++i)
                if (rows[i] != rows[64 + i] || rows[i] != rows[128 + i]) {
                    seeColour(analysis);
                    break;
                }
        }
        break;
    }
    case spool::BrushForm::Hollow:
    case spool::BrushForm::PenColour:
        break;
    }
}

} // namespace

win::DWORD journalRealizeObject(JournalContext*, win::WORD style, const win::LOGBRUSH* brush, void* physical,
                                win::DWORD origin)
{
    if (style != OBJ_BRUSH || !brush)
        return 0;
    // This is the size of the journal form alone; the engine's part is not included.
    if (!physical)
        return win::DWORD(formSize(*brush));
    auto* const form = const_cast<std::uint8_t*>(journalPart(physical));
    // The style number is stored as it is and read back as a BrushForm, so the two must keep the
    // same values. A style above BS_PATTERN is stored as solid, matching the default branch below
    // and the six bytes given for its size.
    form[0] = std::uint8_t(brush->lbStyle <= win::BS_PATTERN ? brush->lbStyle : win::BS_SOLID);
    form[1] = spool::brushOrigin(int(origin & 0xFFFF), int(origin >> 16));
    switch (brush->lbStyle) {
    case win::BS_HOLLOW:
        break;
    case win::BS_HATCHED:
        put32(form + 2, brush->lbColor);
        put32(form + 6, brush->lbBkColor);
        std::memcpy(form + 10, &brush->lbHatch, 2);
        break;
    case win::BS_PATTERN:
        if (const win::BITMAP* pattern = brush->lbPattern) {
            form[2] = pattern->bmBitsPixel;
            form[3] = pattern->bmPlanes;
            copyPattern(*pattern, form + 4);
        } else {
            // Zero depth and planes make the form four bytes long, so no pattern bytes are
            // expected after it.
            form[2] = form[3] = 0;
        }
        break;
    default:
        put32(form + 2, brush->lbColor);
        break;
    }
    return 0;
}

// The bytes are not copied: the result points into the physical brush and is valid only as long as
// that is.
std::span<const std::uint8_t> brushForm(const void* physical)
{
    if (!physical)
        return kHollowForm;
    const std::uint8_t* form = journalPart(physical);
    return {form, formSize(form)};
}

bool isBlackBrush(const void* physical)
{
    return physical && (*static_cast<const std::uint8_t*>(physical) & kBlackBit);
}

void writeBrush(JournalContext& context, const void* physical, const win::DRAWMODE& drawMode)
{
    const auto form = brushForm(physical);
    file::write(context, form);
    // The two colours are not part of the form's length, so a reader has to expect them after a
    // pattern of one bit and one plane.
    if (spool::BrushForm(form[0]) == spool::BrushForm::Pattern && form[2] == 1 && form[3] == 1) {
        file::writeRecord(context, drawMode.TextColor);
        file::writeRecord(context, drawMode.bkColor);
    }
    reportColours(context.analysis, form.data(), drawMode);
}

void countExclusiveOr(JournalContext& context)
{
    // Counts up while inversions open a sequence and down once a black step has set the mark. Two
    // inversions give 2, the black step sets the mark to 2, and two more go to 1 and 0, where the
    // mark is cleared and the next inversion starts afresh.
    if (context.xorRun == 0 || context.xorRun > context.xorMark) {
        ++context.xorRun;
    } else if (--context.xorRun == 0) {
        context.xorMark = 0;
    }
    noteExclusiveOr(context.analysis);
}

} // namespace spoolrec
