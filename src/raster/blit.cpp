// Block transfers with the 256 ternary raster operations, and single pixels.
#include "src/raster/blitkernel.h"
#include "src/raster/color.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/rop.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace pagekit {
namespace {

// Plane k of a planar colour lives in byte k, counted from the low end, so 0x00336699 gives 0x99
// for plane 0 and 0x33 for plane 2. k must stay within 0 to 3.
BYTE channel(DWORD color, int k)
{
    return BYTE(color >> (8 * k));
}

// The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 with mask 0x20. There is no
// range check, so callers clip first.
bool bitAt(const BYTE* row, int x)
{
    return row[x >> 3] & (0x80 >> (x & 7));
}

// Touches one bit and keeps the other seven, so rows can be built pixel by pixel in any order.
void setBit(BYTE* row, int x, bool on)
{
    const BYTE bit = BYTE(0x80 >> (x & 7));
    row[x >> 3] = on ? BYTE(row[x >> 3] | bit) : BYTE(row[x >> 3] & ~bit);
}

// Monochrome source rows into a colour format: 0 bits take the text colour, 1 bits the background.
void monoTo32(const RowSource& src, int y, BYTE* out)
{
    const BYTE* row = src.view.row(y);
    for (int i = 0; i < src.width; ++i)
        storeDword(out + 4 * i, bitAt(row, src.x + i) ? src.background : src.text);
}

// One source row fills all destination planes at once. Plane k starts k * bufferRowBytes into the
// line buffer, the distance RowSource::planeDistance reports for converted rows.
void monoTo8(const RowSource& src, int y, BYTE* out)
{
    const BYTE* row = src.view.row(y);
    for (int k = 0; k < src.destPlanes; ++k) {
        BYTE* plane = out + std::size_t(k) * src.bufferRowBytes;
        for (int i = 0; i < src.width; ++i)
            plane[i] = channel(bitAt(row, src.x + i) ? src.background : src.text, k);
    }
}

void monoTo1(const RowSource& src, int y, BYTE* out)
{
    const BYTE* row = src.view.row(y);
    for (int k = 0; k < src.destPlanes; ++k) {
        BYTE* plane = out + std::size_t(k) * src.bufferRowBytes;
        // Any nonzero channel counts as a set plane bit, so the two colours are reduced to one bit
        // per plane before the pixel loop.
        const bool bg = channel(src.background, k), fg = channel(src.text, k);
        for (int i = 0; i < src.width; ++i)
            setBit(plane, i, bitAt(row, src.x + i) ? bg : fg);
    }
}

// Colour source rows into monochrome: 1 where the pixel equals the background colour.
void from32ToMono(const RowSource& src, int y, BYTE* out)
{
    const BYTE* row = src.view.row(y);
    for (int i = 0; i < src.width; ++i)
        setBit(out, i, loadDword(row + 4 * (src.x + i)) == src.background);
}

void from8ToMono(const RowSource& src, int y, BYTE* out)
{
    const BYTE* row = src.view.row(y);
    for (int i = 0; i < src.width; ++i) {
        // A pixel matches only if it agrees with the background in every plane; one differing
        // plane makes the result 0.
        bool background = true;
        for (int k = 0; k < src.view.planes; ++k)
            background = background && row[std::size_t(k) * src.view.planeDistance + std::size_t(src.x + i)] ==
                                           channel(src.background, k);
        setBit(out, i, background);
    }
}

void from1ToMono(const RowSource& src, int y, BYTE* out)
{
    const BYTE* row = src.view.row(y);
    for (int i = 0; i < src.width; ++i) {
        bool background = true;
        // The channel is a whole byte while the plane holds one bit, hence the conversion to bool
        // before comparing.
        for (int k = 0; k < src.view.planes; ++k)
            background = background && bitAt(row + std::size_t(k) * src.view.planeDistance, src.x + i) ==
                                           bool(channel(src.background, k));
        setBit(out, i, background);
    }
}

// Called only when the two formats differ. A null result makes rasterBitBlt return 0 without
// drawing.
RowSource::Convert conversionFor(PixelFormat from, PixelFormat to)
{
    if (from == PixelFormat::Mono)
        return to == PixelFormat::Pixel32                              ? monoTo32
               : (to == PixelFormat::Grey8 || to == PixelFormat::Rgb8) ? monoTo8
                                                                       : monoTo1;
    if (to != PixelFormat::Mono)
        return nullptr; // a colour source goes only into its own format or into monochrome
    if (from == PixelFormat::Pixel32)
        return from32ToMono;
    if (from == PixelFormat::Grey8 || from == PixelFormat::Rgb8)
        return from8ToMono;
    return from1ToMono;
}

// These truth tables all XOR something into D: P (0x5A), S (0x66), P & S (0x6A) and P & ~S (0x9A).
// Running the same one twice restores the destination.
bool isXorPairStep(BYTE index)
{
    return index == 0x5A || index == 0x66 || index == 0x6A || index == 0x9A;
}

// The idiom by which applications paint black through a mask (XOR, pattern copy, XOR): the pattern copy with a
// brush realised from black becomes a plain black fill.
DWORD applyXorPair(RasterContext& context, DWORD rop, const win::PBRUSH* brush)
{
    // The counter holds the XOR steps still open, the mark the depth at which a black pattern copy
    // was seen. For XOR, copy, XOR: the counter goes 0 to 1, the copy turns black and sets the
    // mark to 1, and the second XOR finds the counter no longer above the mark, counts down to 0
    // and clears the mark. With two XORs before the copy, two are needed after it.
    const BYTE index = win::ropIndex(rop);
    if (isXorPairStep(index)) {
        if (context.xorPairCounter == 0 || context.xorPairCounter > context.xorPairMark) {
            ++context.xorPairCounter;
        } else if (--context.xorPairCounter == 0) {
            context.xorPairMark = 0;
        }
    } else if (index == 0xF0 || index == 0xE2) {
        if (brush && (brush->pbKind & win::BRUSH_FROM_BLACK) && context.xorPairCounter &&
            context.xorPairCounter >= context.xorPairMark) {
            // 0xE2 selects S ? P : D bit by bit. With P = 0 that is D & ~S, index 0x22, so the
            // mask still decides which pixels turn black.
            rop = index == 0xF0 ? win::BLACKNESS : 0x00220326;
            context.xorPairMark = context.xorPairCounter;
        } else {
            // A pattern copy that does not fit the idiom ends it, so later XOR steps start
            // counting from zero.
            context.xorPairCounter = context.xorPairMark = 0;
        }
    }
    return rop;
}

// Compares row ranges only and ignores columns, so side-by-side areas in the same rows also count
// as overlapping. Ranges that merely touch do not: rows 0 to 9 and 10 to 19 give false.
bool overlaps(const BandBitmap& a, const BandBitmap& b, int ay, int by, int rows)
{
    return a.bmBits == b.bmBits && ay < by + rows && by < ay + rows;
}

} // namespace

// Returns 0 when the operation cannot be carried out (no bits, unknown operation, missing brush or
// source, unsupported conversion) and 1 when it is done or nothing needs drawing. The order
// matters: clip, choose colours and operation, expand the brush, prepare the source rows, then run
// one kernel.
WORD rasterBitBlt(RasterContext* context, BandBitmap* destBitmap, SHORT x, SHORT y, const BandBitmap* source,
                  SHORT sxIn, SHORT syIn, SHORT width, SHORT height, DWORD rop, const win::PBRUSH* brush,
                  const win::DRAWMODE* mode)
{
    if (!destBitmap || !destBitmap->bmBits)
        return 0;
    // Done before clipping, so a step that turns out to lie wholly outside the bitmap still counts
    // towards the XOR pair.
    if (context)
        rop = applyXorPair(*context, rop, brush);
    const BitmapView dest(*destBitmap);
    const bool ownBand = context && destBitmap->bmBits == context->bandBuffer;

    BYTE index = win::ropIndex(rop);
    bool useS = rop::usesS(index);
    int dx = x, dy = y, sx = sxIn, sy = syIn, w = width, h = height;
    if (useS) {
        if (!source || !source->bmBits)
            return 0;
        // A start left of the source moves the destination by the same amount: sx = -3, dx = 5, w
        // = 10 becomes sx = 0, dx = 8, w = 7.
        if (sx < 0) {
            w += sx;
            dx -= sx;
            sx = 0;
        }
        if (sy < 0) {
            h += sy;
            dy -= sy;
            sy = 0;
        }
        w = std::min(w, int(source->bmWidth) - sx);
        h = std::min(h, int(source->bmHeight) - sy);
    }
    // Nothing is drawn outside the destination bitmap.
    if (dx < 0) {
        // Moving sx up by as much as w shrinks keeps sx + w unchanged, so the limit already set
        // against the source width still holds.
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    w = std::min(w, dest.width - dx);
    h = std::min(h, dest.height - dy);
    if (w <= 0 || h <= 0)
        return 1;

    // Without a mode, 0 bits of a monochrome source become all zeros and 1 bits all ones.
    DWORD text = mode ? physicalColor(context, dest.format, mode->TextColor, false) : 0;
    DWORD background = mode ? physicalColor(context, dest.format, mode->bkColor, false) : 0xFFFFFFFF;
    if (useS && formatOf(*source) == PixelFormat::Mono && dest.format != PixelFormat::Mono) {
        // Index 0x22 is D & ~S and 0x33 is ~S. The inversion moves from the pixels to the colours:
        // with text 0 and background all ones, a 1 bit now takes 0, and D & 0 equals D & ~S for
        // the unswapped colours.
        if (index == 0x22) {
            std::swap(text, background);
            rop = win::SRCAND;
        } else if (index == 0x33) {
            std::swap(text, background);
            rop = win::SRCCOPY;
        } else if (index == 0xE2 && mode && mode->TextColor == 0) {
            // Source 0 bits must become all-zero pixels here, because S ? P : D works on each bit
            // and keeps the destination only where S is 0.
            text = 0;
        }
    }
    const auto table = rop::decode(win::LOWORD(rop));
    if (!table)
        return 0;
    // The operation may have been replaced above, so the index is taken again. An operand counts
    // as used if either the index or the decoded low word names it; the kernel itself runs on the
    // decoded table.
    index = win::ropIndex(rop);
    useS = rop::usesS(index) || rop::usesS(*table);
    const bool useP = rop::usesP(index) || rop::usesP(*table);
    if (useS && (!source || !source->bmBits))
        return 0;

    // One expansion block serves every call (no call is entered again while it runs); only what the expansion
    // writes is read.
    static ExpandedBrush expandedBlock;
    ExpandedBrush* const expanded = &expandedBlock;
    expanded->bytes[0] = win::BRUSH_HOLLOW;
    if (useP) {
        if (!brush)
            return 0;
        if ((brush->pbKind & 0x0F) == win::BRUSH_HOLLOW)
            return 1;
        expandBrush(context, dest.format, *brush, *expanded, text, background, win::OPAQUE, !ownBand);
    }

    // rows keeps a pointer to this buffer and the job a pointer to rows, so both must outlive the
    // kernel call.
    std::vector<BYTE> buffer;
    std::optional<RowSource> rows;
    const int bpp = dest.bitsPerPixel;
    long shiftBits = 0;
    if (useS) {
        rows.emplace(*source);
        rows->y = sy;
        const PixelFormat from = formatOf(*source);
        if (from != dest.format) {
            rows->convert = conversionFor(from, dest.format);
            if (!rows->convert)
                return 0;
            rows->kind = RowSource::Kind::Converted;
            rows->x = sx;
            rows->width = w;
            rows->text = text;
            rows->background = background;
            rows->destPlanes = dest.planes;
            // One plane of a converted row, rounded up to whole DWORDs: 33 pixels at 1 bit take 8
            // bytes.
            rows->bufferRowBytes = std::size_t((w * bpp + 31) / 32 * 4);
            buffer.assign(rows->bufferRowBytes * std::size_t(dest.planes), 0);
            rows->buffer = &buffer;
            // The converted row starts at its own bit 0, whatever sx was. With dx = 5 at 8 bits
            // the shift is -40, so destination bit 40 reads buffer bit 0.
            shiftBits = -long(dx) * bpp;
        } else {
            if (overlaps(*source, *destBitmap, sy, dy, h)) {
                // Read the whole source before anything of it is overwritten.
                const std::size_t rowBytes = std::size_t(rows->view.widthBytes);
                // Planes are packed one after another within each row, the layout RowSource::row
                // and planeDistance expect of a copy. Whole rows are kept, so sx still applies
                // unchanged.
                buffer.resize(std::size_t(h) * std::size_t(rows->view.planes) * rowBytes);
                for (int r = 0; r < h; ++r)
                    for (int k = 0; k < rows->view.planes; ++k)
                        std::memcpy(buffer.data() +
                                        (std::size_t(r) * std::size_t(rows->view.planes) + std::size_t(k)) * rowBytes,
                                    rows->view.row(sy + r, k), rowBytes);
                rows->kind = RowSource::Kind::Copied;
                rows->buffer = &buffer;
            }
            shiftBits = (long(sx) - dx) * bpp;
        }
    }

    BlitJob job;
    job.dest = dest;
    job.y = dy;
    job.rows = h;
    job.planes = dest.planes;
    // endBit is exclusive. For dx = 5, w = 40 at 1 bit the span is bits 5 to 44: DWORDs 0 and 1,
    // the left mask keeping pixels 5 to 31 and the right mask 0 to 12.
    const long startBit = long(dx) * bpp, endBit = long(dx + w) * bpp;
    job.first = int(startBit / 32);
    job.last = int((endBit - 1) / 32);
    job.leftMask = edgeMask(int(startBit % 32));
    // An end on a DWORD boundary needs the full mask; ~edgeMask(0) would be 0 and drop the last
    // DWORD.
    job.rightMask = (endBit % 32) ? ~edgeMask(int(endBit % 32)) : 0xFFFFFFFF;
    if (job.first == job.last)
        job.leftMask &= job.rightMask;
    job.source = rows ? &*rows : nullptr;
    job.sourceShiftBits = shiftBits;
    job.brush = expanded;
    job.solid = useP && (brush->pbKind & 0x0F) == win::BRUSH_SOLID;
    // A 1-bit pattern row is 32 pixels, exactly one DWORD, so it repeats without stepping. At 8
    // and 32 bits a whole pixel is at least a byte, so only 1-bit sources can be out of byte
    // phase.
    const bool advances = useP && !job.solid && bpp >= 8;
    const bool shifted = useS && bpp == 1 && (shiftBits % 8) != 0;
    blitKernel(*table, bpp, advances, shifted)(job);
    return 1;
}

// With a mode the pixel is combined with the colour and 1 is returned; without one its RGB value
// is returned. Outside the bitmap these become 1 and 0x80000000.
DWORD rasterPixel(RasterContext* context, BandBitmap* bitmap, SHORT x, SHORT y, DWORD color, const win::DRAWMODE* mode)
{
    if (!bitmap || !bitmap->bmBits || x < 0 || y < 0 || x >= bitmap->bmWidth || y >= bitmap->bmHeight)
        return mode ? 1 : 0x80000000;
    const BitmapView view(*bitmap);
    if (mode) {
        const DWORD physical = physicalColor(context, view.format, color, true);
        const int rop2 = std::clamp<int>(mode->Rop2, win::R2_BLACK, win::R2_WHITE);
        const std::uint8_t table = rop::fromRop2(rop2);
        // Looks each bit up in the truth table with P as index bit 2 and D as bit 0; S stays 0.
        // For table 0x5A, p = 1 and d = 1 give index 5, whose bit is 0, as XOR requires.
        const auto apply = [table](std::uint32_t p, std::uint32_t d) {
            std::uint32_t result = 0;
            for (int bit = 0; bit < 32; ++bit) {
                const int i = int((p >> bit & 1) << 2 | (d >> bit & 1));
                result |= std::uint32_t(table >> i & 1) << bit;
            }
            return result;
        };
        if (view.bitsPerPixel == 32) {
            BYTE* at = view.row(y) + 4 * x;
            storeDword(at, apply(physical, loadDword(at)));
        } else {
            for (int k = 0; k < view.planes; ++k) {
                BYTE* row = view.row(y, k);
                const BYTE p = channel(physical, k);
                if (view.bitsPerPixel == 8) {
                    row[x] = BYTE(apply(p, row[x]));
                } else {
                    const BYTE bit = BYTE(0x80 >> (x & 7));
                    const BYTE result = BYTE(apply(p, row[x >> 3]));
                    // The operation ran on all eight pixels of the byte; only the addressed one is
                    // taken over.
                    row[x >> 3] = BYTE((row[x >> 3] & ~bit) | (result & bit));
                }
            }
        }
        return 1;
    }
    BYTE r, g, b;
    switch (view.format) {
    case PixelFormat::Pixel32: {
        const DWORD v = loadDword(view.row(y) + 4 * x);
        // Byte 3 holds the inverse of the amount taken off each colour: 200 with byte 3 at 205
        // gives 200 - 50 = 150. This needs every colour byte to be at least notBlack.
        const BYTE notBlack = BYTE(~channel(v, 3));
        r = BYTE(channel(v, 0) - notBlack);
        g = BYTE(channel(v, 1) - notBlack);
        b = BYTE(channel(v, 2) - notBlack);
        break;
    }
    case PixelFormat::Rgb8:
        r = view.row(y, 0)[x];
        g = view.row(y, 1)[x];
        b = view.row(y, 2)[x];
        break;
    case PixelFormat::Grey8:
        r = g = b = view.row(y)[x];
        break;
    default: {
        const auto on = [&](int k) { return bitAt(view.row(y, k), x) ? BYTE(255) : BYTE(0); };
        if (view.format == PixelFormat::Mono) {
            r = g = b = on(0);
        } else {
            r = on(0);
            g = on(1);
            b = on(2);
            // A clear bit in plane 3 means black, whatever the three colour planes hold.
            if (view.format == PixelFormat::Rgbk1 && !on(3))
                r = g = b = 0;
        }
    }
    }
    return win::RGB(r, g, b);
}

} // namespace pagekit
