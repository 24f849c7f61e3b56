/*
 * Turns logical brushes into physical 8 x 8 patterns, and expands those into 32 x 32 pixel blocks
 * for drawing. realizePenBrush picks a builder by style, lets it fill a zeroed local PBRUSH and
 * copies out as many bytes as the builder returned. The kind byte ties the stages together: its
 * low nibble is 0 for hollow, 1 for a single colour or 2-7 for a pattern format, and its upper
 * bits tell which extra rows follow the planes. The origin is worked into the pattern when the
 * brush is realised, while text colour, background and scale are applied later by expandBrush, so
 * a new origin needs a newly realised brush.
 */
#include "src/raster/brush.h"

#include "src/raster/bitmap.h"
#include "src/raster/color.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"

#include <cstring>

namespace pagekit {
namespace {

using win::PBRUSH;

// Indexed by lbHatch, one byte per row with the leftmost pixel in the high bit. The lines are the
// 0 bits, which is why realizeHatched inverts the rows before using them.
constexpr BYTE hatchPatterns[6][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF}, // horizontal
    {0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7}, // vertical
    {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE}, // forward diagonal
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}, // backward diagonal
    {0xF7, 0xF7, 0xF7, 0xF7, 0x00, 0xF7, 0xF7, 0xF7}, // cross
    {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E}, // diagonal cross
};

// Red is in the low byte. Black and white must stay first, because rasterEnumObj offers just the
// first two entries to one-channel formats.
constexpr DWORD deviceColors[8] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};

// A format's value holds the planes in its low byte and the bits per pixel in its high byte:
// 0x0803 is 3 planes of 8 bits.
int planesOf(PixelFormat format)
{
    return int(WORD(format) & 0xFF);
}
int bitsOf(PixelFormat format)
{
    return int(WORD(format) >> 8);
}
// k counts from the low byte, so channel(0x00FF80, 0) is 0x80 and channel(0x00FF80, 1) is 0xFF.
BYTE channel(DWORD color, int k)
{
    return BYTE(color >> (8 * k));
}

// Bytes of one 8 x 8 plane of a physical brush.
int brushPlaneBytes(int bits)
{
    // Eight rows of one byte, 64 pixels of one byte, or 64 pixels of four bytes; a depth other
    // than 1 or 8 is taken as 32.
    return bits == 1 ? 8 : bits == 8 ? 64 : 256;
}

// Shifts a row of pixels left with wrap-around, so pixel j of the result is pixel j + n of the
// input: 0x80 rotated by 1 gives 0x01.
BYTE rotateLeft(BYTE v, int n)
{
    n &= 7;
    return n ? BYTE(v << n | v >> (8 - n)) : v;
}

// Aligns an 8 x 8 plane to the brush origin: row i takes row (i + y) mod 8, pixel j takes pixel (j + x) mod 8.
void alignPlane(BYTE* plane, int bits, DWORD origin)
{
    // Only the origin modulo 8 matters, since the pattern repeats every 8 pixels. Origin
    // 0x00030009 gives x = 1 and y = 3, so the first pixel comes from row 3, column 1.
    const int x = win::LOWORD(origin) & 7, y = win::HIWORD(origin) & 7;
    if (!x && !y)
        return;
    const int pixelBytes = bits == 1 ? 0 : bits / 8;
    const int rowBytes = bits == 1 ? 1 : 8 * pixelBytes;
    // The plane is rewritten in place while later rows still need the old ones, so the source is a
    // copy. 256 bytes hold the largest plane, 8 rows of 8 four-byte pixels.
    BYTE copy[256];
    std::memcpy(copy, plane, std::size_t(8 * rowBytes));
    for (int i = 0; i < 8; ++i) {
        const BYTE* from = copy + ((i + y) & 7) * rowBytes;
        BYTE* to = plane + i * rowBytes;
        if (bits == 1)
            to[0] = rotateLeft(from[0], x);
        else
            for (int j = 0; j < 8; ++j)
                std::memcpy(to + j * pixelBytes, from + ((j + x) & 7) * pixelBytes, std::size_t(pixelBytes));
    }
}

// Reads the halftone type from the second byte of context->halftone. Without a context the type is
// 0, so callers fall back to plain thresholds or solid colours.
bool orderedDither(const RasterContext* context)
{
    const BYTE type = context ? BYTE(context->halftone >> 8) : 0;
    return type >= 0x20 && type <= 0x2F;
}

// A plane of a two-colour 8 x 8 pattern: bits set take `one`, clear bits `zero` (byte k of each colour).
void twoColorPlane(BYTE* plane, int bits, const BYTE rows[8], DWORD one, DWORD zero, int k)
{
    for (int i = 0; i < 8; ++i) {
        if (bits == 1) {
            // The colour byte acts as a mask over eight pixels, so it has to be 0x00 or 0xFF for a
            // flat colour. With one = 0xFF and zero = 0x00 the row is copied as it is; with both
            // equal the row becomes uniform.
            plane[i] = BYTE((rows[i] & channel(one, k)) | (~rows[i] & channel(zero, k)));
            continue;
        }
        for (int j = 0; j < 8; ++j) {
            const bool set = rows[i] & (0x80 >> j);
            // 8-bit planes take one channel each. A 32-bit pixel holds all its channels, so there
            // the whole DWORD is copied and k plays no part.
            if (bits == 8)
                plane[i * 8 + j] = channel(set ? one : zero, k);
            else
                std::memcpy(plane + (i * 8 + j) * 4, set ? &one : &zero, 4);
        }
    }
}

int realizeHatched(const RasterContext* context, PixelFormat format, const win::LOGBRUSH& logical, DWORD origin,
                   PBRUSH& out)
{
    // Guards the index into hatchPatterns; a size of 0 makes realizePenBrush fail the call.
    if (logical.lbHatch < 0 || logical.lbHatch > 5)
        return 0;
    const DWORD fg = physicalColor(context, format, logical.lbColor, false);
    const DWORD bg = physicalColor(context, format, logical.lbBkColor, false);
    const int planes = planesOf(format), bits = bitsOf(format), planeBytes = brushPlaneBytes(bits);
    // The kind must be set before brushSize is asked for the result. For Rgb1 it is 0x33: 1 kind
    // byte, 3 planes of 8 bytes and 8 mask bytes, 33 in all.
    out.pbKind = BYTE(0x30 + brushFormatIndex(format));
    BYTE inverse[8];
    for (int i = 0; i < 8; ++i)
        inverse[i] = BYTE(~hatchPatterns[logical.lbHatch][i]); // 1 where the hatch line is
    BYTE* body = out.pbBody;
    for (int k = 0; k < planes; ++k) {
        twoColorPlane(body + k * planeBytes, bits, inverse, fg, bg, k);
        alignPlane(body + k * planeBytes, bits, origin);
    }
    BYTE* mask = body + planes * planeBytes;
    std::memcpy(mask, inverse, 8);
    // The mask gets the same shift as the colour planes; otherwise a transparent hatch would show
    // its lines beside their own colour.
    alignPlane(mask, 1, origin);
    return brushSize(out.pbKind);
}

// Reads pixel (x, y) of a pattern bitmap of 0x0801 or 0x0803 as an RGB.
DWORD readColorPixel(const BitmapView& view, int x, int y)
{
    // Grey is spread over all three bytes, so the caller can pass either pattern format to
    // colorTransform as an RGB.
    if (view.format == PixelFormat::Grey8) {
        const BYTE g = view.row(y)[x];
        return DWORD(g) | DWORD(g) << 8 | DWORD(g) << 16;
    }
    return DWORD(view.row(y, 0)[x]) | DWORD(view.row(y, 1)[x]) << 8 | DWORD(view.row(y, 2)[x]) << 16;
}

int realizePattern(const RasterContext* context, PixelFormat format, const win::LOGBRUSH& logical, DWORD origin,
                   PBRUSH& out)
{
    const BandBitmap* pattern = logical.lbPattern;
    // A pattern with no bits or no area becomes a solid brush of colour 0. The test for zero sides
    // also keeps the remainders in px and py from dividing by zero.
    if (!pattern || !pattern->bmBits || !pattern->bmWidth || !pattern->bmHeight)
        return realizeSolidBrush(nullptr, format, 0, 0, out) ? brushSize(out.pbKind) : 0;
    const BitmapView view(*pattern);
    const int planes = planesOf(format), bits = bitsOf(format), planeBytes = brushPlaneBytes(bits);
    const int index = brushFormatIndex(format);
    // Patterns narrower or lower than 8 are tiled and larger ones are cut to their top left 8 x 8
    // part. A width of 3 gives columns 0, 1, 2, 0, 1, 2, 0, 1.
    const auto px = [&](int x) { return x % view.width; };
    const auto py = [&](int y) { return y % view.height; };

    // This test comes before the one for equal formats, so a monochrome pattern stays uncoloured
    // even on a monochrome bitmap. Only its rows are stored, behind the space for the planes;
    // expandBrush fills the planes with the text and background colours of the moment.
    if (view.format == PixelFormat::Mono) {
        out.pbKind = BYTE(0x60 + index);
        BYTE* rows = out.pbBody + planes * planeBytes;
        for (int i = 0; i < 8; ++i) {
            BYTE row = 0;
            for (int j = 0; j < 8; ++j)
                if (view.row(py(i))[px(j) / 8] & (0x80 >> (px(j) % 8)))
                    row = BYTE(row | 0x80 >> j);
            rows[i] = row;
        }
        alignPlane(rows, 1, origin);
        return brushSize(out.pbKind);
    }
    // Pixels already in the bitmap's own format are copied plane by plane without any colour
    // conversion.
    if (view.format == format) {
        out.pbKind = BYTE(0x20 + index);
        for (int k = 0; k < planes; ++k) {
            BYTE* plane = out.pbBody + k * planeBytes;
            for (int i = 0; i < 8; ++i) {
                const BYTE* row = view.row(py(i), k);
                if (bits == 1) {
                    BYTE v = 0;
                    for (int j = 0; j < 8; ++j)
                        if (row[px(j) / 8] & (0x80 >> (px(j) % 8)))
                            v = BYTE(v | 0x80 >> j);
                    plane[i] = v;
                } else {
                    const int pixelBytes = bits / 8;
                    for (int j = 0; j < 8; ++j)
                        std::memcpy(plane + (i * 8 + j) * pixelBytes, row + px(j) * pixelBytes,
                                    std::size_t(pixelBytes));
                }
            }
            alignPlane(plane, bits, origin);
        }
        return brushSize(out.pbKind);
    }
    if (view.format == PixelFormat::Grey8 || view.format == PixelFormat::Rgb8) {
        out.pbKind = BYTE(0x20 + index);
        // The 1-bit branch below only ever sets bits, so the planes have to start out clear.
        std::memset(out.pbBody, 0, std::size_t(planes * planeBytes));
        const TransformMode mode = transformModeOf(format);
        const WORD set = context ? context->defaultSet : 0;
        const bool dither = bits == 1 && orderedDither(context);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                const DWORD color = colorTransform(context, mode, readColorPixel(view, px(j), py(i)), set);
                for (int k = 0; k < planes; ++k) {
                    BYTE* plane = out.pbBody + k * planeBytes;
                    const BYTE value = channel(color, k);
                    if (bits == 1) {
                        // Dithering picks one of 64 patterns by value / 4 and tests the bit at
                        // this pixel: 130 uses pattern 32. Otherwise 128 and above is on. Row i
                        // and pixel j are the unshifted positions, which is why alignPlane runs
                        // after the whole pattern is built.
                        const bool on =
                            dither ? (context->ditherPatterns[value / 4][std::size_t(i)] & (0x80 >> j)) : value >= 128;
                        if (on)
                            plane[i] = BYTE(plane[i] | 0x80 >> j);
                    } else if (bits == 8) {
                        plane[i * 8 + j] = value;
                    } else {
                        std::memcpy(plane + (i * 8 + j) * 4, &color, 4);
                        // A 32-bit brush has all its channels in the one DWORD just copied, so the
                        // remaining planes are skipped.
                        break;
                    }
                }
            }
        for (int k = 0; k < planes; ++k)
            alignPlane(out.pbBody + k * planeBytes, bits, origin);
        return brushSize(out.pbKind);
    }
    // A pattern in some other format that does not match the bitmap's falls back to a solid brush
    // of colour 0.
    realizeSolidBrush(nullptr, format, 0, 0, out);
    out.pbKind |= win::BRUSH_FROM_BLACK;
    return brushSize(out.pbKind);
}

// The return value for a brush that has been stored. The whole kind byte is compared, so a solid
// brush made from colour 0, which also carries BRUSH_FROM_BLACK, gives 0x8000 rather than 0x8001
// or 0x8002.
DWORD brushResult(const PBRUSH& brush, PixelFormat format)
{
    if (!windows95())
        return 1;
    if (brush.pbKind == win::BRUSH_SOLID)
        return (format == PixelFormat::Mono || format == PixelFormat::Grey8) ? 0x8002 : 0x8001;
    return 0x8000;
}

} // namespace

// These numbers become the low nibble of the kind byte. They must stay in step with the table in
// brushFormat and the sizes in brushSize.
int brushFormatIndex(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Mono:
        return 2;
    case PixelFormat::Rgb1:
        return 3;
    case PixelFormat::Rgbk1:
        return 4;
    case PixelFormat::Grey8:
        return 5;
    case PixelFormat::Rgb8:
        return 6;
    default:
        return 7;
    }
}

PixelFormat brushFormat(int index)
{
    constexpr PixelFormat formats[] = {PixelFormat::Mono,  PixelFormat::Rgb1, PixelFormat::Rgbk1,
                                       PixelFormat::Grey8, PixelFormat::Rgb8, PixelFormat::Pixel32};
    // Clamping keeps the table index within 0-5; kinds 0 and 1, which have no pattern format, come
    // out as Mono.
    return formats[std::clamp(index, 2, 7) - 2];
}

int brushSize(BYTE kind)
{
    const int k = kind & 0x0F;
    // Hollow and solid brushes have no pattern rows, so a kind of 0 or 1 with either bit of 0x50
    // set counts as unknown.
    if (k == 0)
        return (kind & 0x50) ? 0 : 1;
    if (k == 1)
        return (kind & 0x50) ? 0 : 5;
    if (k > 7)
        return 0;
    // Sizes include the kind byte; either bit of 0x50 adds 8 bytes for a mask or monochrome rows.
    // Kind 0x36 is 1 + 3 * 64 + 8 = 201 bytes.
    constexpr int plain[8] = {0, 0, 9, 25, 33, 65, 193, 257};
    return plain[k] + ((kind & 0x50) ? 8 : 0);
}

// Valid only after expandBrush handled a solid kind, which stores the colour at byte 1 and four
// repeated channel DWORDs from byte 5.
DWORD ExpandedBrush::solidColor() const
{
    return loadDword(bytes.data() + 1);
}

// plane runs from 0 to 3; the result is that channel's byte repeated four times.
DWORD ExpandedBrush::solidPlane(int plane) const
{
    return loadDword(bytes.data() + 5 + 4 * plane);
}

std::size_t expandedPlaneBytes(int bitsPerPixel)
{
    // 1024 pixels at 1, 8 or 32 bits. A 32-bit plane and its mask of equal size, plus the kind
    // byte, make the 8193 bytes of ExpandedBrush.
    return bitsPerPixel == 1 ? 0x80 : bitsPerPixel == 8 ? 0x400 : 0x1000;
}

// Yields a dithered pattern when a 1-bit format cannot show the colour directly, and otherwise a
// single colour in 5 bytes. The size therefore depends on the colour and the context, not just on
// the format.
int realizeSolidBrush(const RasterContext* context, PixelFormat format, DWORD color, DWORD origin, PBRUSH& out)
{
    const int bits = bitsOf(format), planes = planesOf(format);
    DWORD physical = color;
    bool dither = false;
    if (context) {
        physical = colorTransform(context, transformModeOf(format), color, context->defaultSet);
        dither = bits == 1 && orderedDither(context);
    } else if (format == PixelFormat::Mono || format == PixelFormat::Grey8) {
        const BYTE g = greyOf(color);
        physical = DWORD(g) | DWORD(g) << 8 | DWORD(g) << 16;
    }
    // Taken from the colour as passed in, before any transform, so the brush remembers that it
    // began as 0.
    const BYTE black = color == 0 ? win::BRUSH_FROM_BLACK : 0;
    if (bits == 1 && dither) {
        const int channels = format == PixelFormat::Mono ? 1 : format == PixelFormat::Rgb1 ? 3 : 4;
        // When each channel is 0 or 255 a dither adds nothing, and the smaller solid form is used
        // instead.
        bool pure = true;
        for (int k = 0; k < channels; ++k)
            pure = pure && (channel(physical, k) == 0 || channel(physical, k) == 255);
        if (!pure) {
            out.pbKind = BYTE(brushFormatIndex(format) | black);
            for (int k = 0; k < planes; ++k) {
                // Each channel is dithered in its own plane. 255 / 4 is 63, so the index stays
                // within the 64 patterns.
                std::memcpy(out.pbBody + 8 * k, context->ditherPatterns[channel(physical, k) / 4].data(), 8);
                alignPlane(out.pbBody + 8 * k, 1, origin);
            }
            return brushSize(out.pbKind);
        }
    }
    // Expansion repeats each channel byte over the pixels of its plane, so an undithered 1-bit
    // colour is taken from physicalColor and not from the transform above.
    if (bits == 1)
        physical = physicalColor(context, format, color, false);
    out.pbKind = BYTE(win::BRUSH_SOLID | black);
    std::memcpy(out.pbBody, &physical, 4);
    return 5;
}

DWORD realizePenBrush(RasterContext* context, const BandBitmap* bitmap, SHORT style, const void* logical,
                      void* physical, DWORD origin)
{
    switch (style) {
    // The two negative styles return a fixed value and touch neither the logical nor the physical
    // object.
    case -1:
        return 4;
    case -2:
        return 1;
    // A physical pen is just its colour, 4 bytes, so the size query with a null physical and the
    // real call return the same number.
    case win::OBJ_PEN:
        if (physical && logical)
            static_cast<win::PPEN*>(physical)->ppColor = static_cast<const win::LOGPEN*>(logical)->lopnColor;
        return 4;
    case win::OBJ_BRUSH:
        break;
    default:
        return 0;
    }
    if (!bitmap || !logical)
        return 0;
    const PixelFormat format = formatOf(*bitmap);
    const auto& brush = *static_cast<const win::LOGBRUSH*>(logical);
    // Zeroed because not every builder fills all the bytes it counts: the planes of a monochrome
    // pattern are copied out as zeros.
    PBRUSH made{};
    int size = 0;
    switch (brush.lbStyle) {
    case win::BS_SOLID:
        size = realizeSolidBrush(context, format, brush.lbColor, origin, made);
        break;
    case win::BS_HOLLOW:
        made.pbKind = win::BRUSH_HOLLOW;
        size = 1;
        break;
    case win::BS_HATCHED:
        size = realizeHatched(context, format, brush, origin, made);
        break;
    case win::BS_PATTERN:
        size = realizePattern(context, format, brush, origin, made);
        break;
    default:
        return 0;
    }
    if (size == 0)
        return 0;
    // A null physical asks only for the size. The brush is still built first, because a colour may
    // need 5 bytes or a dithered pattern, 25 for Rgb1.
    if (!physical)
        return DWORD(size);
    std::memcpy(physical, &made, std::size_t(size));
    return brushResult(made, format);
}

// Calls back for each pen or brush on offer. A callback result of 0 stops at once and is returned;
// otherwise the last result is. An unknown style calls nothing and returns 1.
SHORT rasterEnumObj(RasterContext*, const BandBitmap* bitmap, SHORT style, EnumObjProc* callback, void* clientData)
{
    if (!bitmap || !callback)
        return 1;
    const PixelFormat format = formatOf(*bitmap);
    const int colors = (format == PixelFormat::Mono || format == PixelFormat::Grey8) ? 2 : 8;
    SHORT result = 1;
    if (style == win::OBJ_PEN) {
        for (int i = 0; i < colors; ++i) {
            const win::LOGPEN pen{win::PS_SOLID, {1, 0}, deviceColors[i]};
            if ((result = callback(&pen, clientData)) == 0)
                return 0;
        }
    } else if (style == win::OBJ_BRUSH) {
        const win::LOGBRUSH hollow{win::BS_HOLLOW, 0xFFFFFF, 0, 0xFFFFFF, nullptr};
        if ((result = callback(&hollow, clientData)) == 0)
            return 0;
        for (int i = 0; i < colors; ++i) {
            const win::LOGBRUSH solid{win::BS_SOLID, deviceColors[i], 0, 0xFFFFFF, nullptr};
            if ((result = callback(&solid, clientData)) == 0)
                return 0;
        }
        // With 8 colours the brushes come to 1 hollow, 8 solid and 48 hatched, 57 calls; with 2
        // colours they come to 15.
        for (SHORT hatch = 0; hatch < 6; ++hatch)
            for (int i = 0; i < colors; ++i) {
                const win::LOGBRUSH hatched{win::BS_HATCHED, deviceColors[i], hatch, 0xFFFFFF, nullptr};
                if ((result = callback(&hatched, clientData)) == 0)
                    return 0;
            }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Expansion

namespace {

// Each value fixes the input layout and the output depth; the two mask families turn one bit into
// a whole pixel of ones or zeros.
enum class Family { Color32, Plane8, Plane1, MaskTo32, MaskTo8 };

// One expansion routine: 8 input rows replicated Fx times across and Fy times down, tiled over 32 x 32 pixels.
template <Family F, int Fx, int Fy>
void expandPlane(const BYTE*& in, BYTE*& out)
{
    for (int y = 0; y < 32; ++y) {
        // With Fy = 2 the rows run 0, 0, 1, 1 and so on, repeating after 16. Factors of 1, 2 and 4
        // all fit a whole number of patterns into 32.
        const int row = (y / Fy) & 7;
        if constexpr (F == Family::Plane1) {
            DWORD v = 0;
            for (int x = 0; x < 32; ++x) {
                const int column = (x / Fx) & 7;
                // Byte x / 8 is counted from the low end, and within it the leftmost pixel is the
                // high bit. x = 9 gives 0x8000 >> 1 = 0x4000.
                if (in[row] & (0x80 >> column))
                    v |= DWORD(0x80) << (8 * (x / 8)) >> (x % 8);
            }
            storeDword(out + 4 * y, v);
        } else {
            for (int x = 0; x < 32; ++x) {
                const int column = (x / Fx) & 7;
                if constexpr (F == Family::Color32)
                    std::memcpy(out + 128 * y + 4 * x, in + (row * 8 + column) * 4, 4);
                else if constexpr (F == Family::Plane8)
                    out[32 * y + x] = in[row * 8 + column];
                else if constexpr (F == Family::MaskTo32)
                    storeDword(out + 128 * y + 4 * x, (in[row] & (0x80 >> column)) ? 0xFFFFFFFF : 0);
                else
                    out[32 * y + x] = (in[row] & (0x80 >> column)) ? 0xFF : 0;
            }
        }
    }
    // Both pointers move on by one block, so calling the routines in turn walks through the planes
    // and then the mask. This relies on the mask lying directly behind the last plane in both
    // layouts.
    constexpr int consumed = F == Family::Color32 ? 256 : F == Family::Plane8 ? 64 : 8;
    constexpr int produced = F == Family::Plane1                               ? 0x80
                             : (F == Family::Color32 || F == Family::MaskTo32) ? 0x1000
                                                                               : 0x400;
    in += consumed;
    out += produced;
}

using ExpandRoutine = void (*)(const BYTE*&, BYTE*&);

// The index is the step across plus three times the step down, each step being 0, 1 or 2 for a
// factor of 1, 2 or 4. Index 5 is 4 across and 2 down; callers limit the index to 8.
template <Family F>
constexpr std::array<ExpandRoutine, 9> routines{expandPlane<F, 1, 1>, expandPlane<F, 2, 1>, expandPlane<F, 4, 1>,
                                                expandPlane<F, 1, 2>, expandPlane<F, 2, 2>, expandPlane<F, 4, 2>,
                                                expandPlane<F, 1, 4>, expandPlane<F, 2, 4>, expandPlane<F, 4, 4>};

} // namespace

void expandBrush(const RasterContext* context, PixelFormat format, const PBRUSH& brush, ExpandedBrush& out, DWORD text,
                 DWORD background, SHORT backgroundMode, bool unscaled)
{
    const BYTE kind = brush.pbKind & 0x0F;
    const int bits = bitsOf(format);
    if (kind == 1) {
        const DWORD color = loadDword(brush.pbBody);
        out.bytes[0] = brush.pbKind;
        storeDword(out.bytes.data() + 1, color);
        // Multiplying repeats the byte without carries: 0x80 becomes 0x80808080. Solid brushes
        // ignore the text colour, background and scale.
        for (int k = 0; k < 4; ++k)
            storeDword(out.bytes.data() + 5 + 4 * k, 0x01010101u * channel(color, k));
        return;
    }
    // A realised brush holds only the bytes of its kind, which may be fewer than a whole PBRUSH.
    PBRUSH local{};
    std::memcpy(&local, &brush, std::size_t(std::max(brushSize(brush.pbKind), 1)));
    // Colouring happens in the local copy, so one realised brush serves any pair of colours.
    if ((brush.pbKind & win::BRUSH_MONO_PATTERN) && kind >= 2 && kind <= 7) {
        // Colour the stored monochrome rows: set bits take the background, clear bits the text colour.
        const PixelFormat own = brushFormat(kind);
        const int planes = planesOf(own), planeBytes = brushPlaneBytes(bitsOf(own));
        const BYTE* rows = brush.pbBody + planes * planeBytes;
        for (int k = 0; k < planes; ++k)
            twoColorPlane(local.pbBody + k * planeBytes, bitsOf(own), rows, background, text, k);
    }
    out.bytes[0] = local.pbKind;
    if (kind == 0 || kind > 7)
        return;
    std::size_t scale = 0;
    // Brushes flagged BRUSH_APP_PATTERN follow hatchScale and other 1-bit ones patternScale; the
    // rest stay at 1 x 1.
    if (context && !unscaled) {
        if (local.pbKind & win::BRUSH_APP_PATTERN)
            scale = context->hatchScale;
        else if (kind >= 2 && kind <= 4)
            scale = context->patternScale;
    }
    scale = std::min<std::size_t>(scale, 8);
    const PixelFormat own = brushFormat(kind);
    const int planes = planesOf(own);
    const BYTE* in = local.pbBody;
    BYTE* to = out.bytes.data() + 1;
    // The mask is written only for a transparent background. The kind byte keeps its flag either
    // way, so hasMask() alone does not tell whether mask data was produced.
    const bool mask = backgroundMode == win::TRANSPARENT && (local.pbKind & win::BRUSH_HAS_MASK);
    if (bits != bitsOf(own))
        return; // a brush realised for another depth expands to nothing
    if (kind == 7) {
        routines<Family::Color32>[scale](in, to);
        if (mask)
            routines<Family::MaskTo32>[scale](in, to);
    } else if (kind >= 5) {
        for (int k = 0; k < planes; ++k)
            routines<Family::Plane8>[scale](in, to);
        if (mask)
            routines<Family::MaskTo8>[scale](in, to);
    } else {
        for (int k = 0; k < planes; ++k)
            routines<Family::Plane1>[scale](in, to);
        if (mask)
            routines<Family::Plane1>[scale](in, to);
    }
}

void expandDitherSet(const RasterContext* context, BYTE* out)
{
    if (!context) {
        // Without patterns the lower 32 levels are all 0 and the upper 32 all 1, at 128 bytes
        // each.
        std::memset(out, 0, 4096);
        std::memset(out + 4096, 0xFF, 4096);
        return;
    }
    const std::size_t scale = std::min<std::size_t>(context->patternScale, 8);
    for (int level = 0; level < 64; ++level) {
        const BYTE* in = context->ditherPatterns[std::size_t(level)].data();
        // out is passed by reference and moves on 128 bytes per level, which puts the planes one
        // after another.
        routines<Family::Plane1>[scale](in, out);
    }
}

void expandDitherLevel(const RasterContext* context, BYTE level, BYTE* out)
{
    if (!context) {
        std::memset(out, level < 128 ? 0 : 0xFF, 128);
        return;
    }
    // Level 200 takes pattern 50, the same plane expandDitherSet writes at offset 6400.
    const BYTE* in = context->ditherPatterns[level / 4].data();
    routines<Family::Plane1>[std::min<std::size_t>(context->patternScale, 8)](in, out);
}

} // namespace pagekit
