// Colour and brush knowledge for outside code, without drawing: the colour a brush stands for, the bitmap a pattern
// brush is made of, merging two pattern brushes, and decoding a delta-coded scan-line stream line by line.
#include "src/raster/bitmap.h"
#include "src/raster/brush.h"
#include "src/raster/color.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/span.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

namespace pagekit {
namespace {

using win::PBRUSH;

// Kinds 2 and 5 have a single plane, 3 and 6 have three, 4 has four, and 7 packs a pixel into one
// plane. The index is not checked, so callers must rule out kinds above 7 first.
int planesOfKind(int kind)
{
    constexpr int planes[8] = {0, 0, 1, 3, 4, 1, 3, 1};
    return planes[kind];
}
int bitsOfKind(int kind)
{
    return kind <= 4 ? 1 : kind <= 6 ? 8 : 32;
}
// Bytes of one 8 x 8 plane: 8 rows of 1 byte, 64 one-byte pixels, or 64 four-byte pixels.
int planeBytesOfKind(int kind)
{
    const int bits = bitsOfKind(kind);
    return bits == 1 ? 8 : bits == 8 ? 64 : 256;
}

// A monochrome pattern brush copied and coloured with the draw mode's colours; other brushes copied as they are.
PBRUSH colored(const RasterContext* context, const BandBitmap& bitmap, const win::DRAWMODE* mode, const PBRUSH& brush)
{
    PBRUSH copy{};
    // Only the brush's own size is read, since the caller's block may be shorter than a full
    // PBRUSH. The rest of the copy stays zero, and the minimum of 1 keeps at least the first byte
    // in the copy.
    std::memcpy(&copy, &brush, std::size_t(std::max(brushSize(brush.pbKind), 1)));
    const int kind = brush.pbKind & 0x0F;
    if (!(brush.pbKind & win::BRUSH_MONO_PATTERN) || kind < 2 || kind > 7)
        return copy;
    const PixelFormat format = formatOf(bitmap);
    // Without a draw mode, clear bits become 0 and set bits become all ones.
    const DWORD text = mode ? physicalColor(context, format, mode->TextColor, false) : 0;
    const DWORD background = mode ? physicalColor(context, format, mode->bkColor, false) : 0xFFFFFFFF;
    const int planes = planesOfKind(kind), bits = bitsOfKind(kind), planeBytes = planeBytesOfKind(kind);
    // The monochrome rows lie behind the colour planes, for kind 3 at 3 * 8 = byte 24. The source
    // brush is read while the copy is written, so colouring cannot disturb the rows.
    const BYTE* rows = brush.pbBody + planes * planeBytes;
    for (int k = 0; k < planes; ++k)
        for (int i = 0; i < 8; ++i) {
            if (bits == 1) {
                // Here a byte holds eight pixels, so the colour byte of plane k works as a mask
                // over the row: set pattern bits let the background through, clear bits the text
                // colour.
                copy.pbBody[k * planeBytes + i] =
                    BYTE((rows[i] & BYTE(background >> (8 * k))) | (~rows[i] & BYTE(text >> (8 * k))));
                continue;
            }
            for (int j = 0; j < 8; ++j) {
                const DWORD c = (rows[i] & (0x80 >> j)) ? background : text;
                if (bits == 8)
                    copy.pbBody[k * planeBytes + i * 8 + j] = BYTE(c >> (8 * k));
                else
                    std::memcpy(copy.pbBody + (i * 8 + j) * 4, &c, 4);
            }
        }
    return copy;
}

// The average colour of an 8 x 8 pattern: per plane (or pixel byte) the share of set bits.
DWORD averageColor(const PBRUSH& brush)
{
    const int kind = brush.pbKind & 0x0F;
    DWORD color = 0;
    const auto ones = [](const BYTE* p, int n) {
        int count = 0;
        for (int i = 0; i < n; ++i)
            count += std::popcount(unsigned(p[i]));
        return count;
    };
    if (kind == 3 || kind == 4) {
        // There are 64 pixels to a plane. Adding 31 before dividing rounds to the nearest value,
        // halves down: 32 set bits give 8191 / 64 = 127, and 64 give 255.
        for (int k = 0; k < (kind == 4 ? 4 : 3); ++k)
            color |= DWORD((ones(brush.pbBody + 8 * k, 8) * 255 + 31) / 64) << (8 * k);
    } else if (kind == 6) {
        // A plane of 64 bytes has 512 bits, so the rounding term is 255: 256 set bits give 65535 /
        // 512 = 127.
        for (int k = 0; k < 3; ++k)
            color |= DWORD((ones(brush.pbBody + 64 * k, 64) * 255 + 255) / 512) << (8 * k);
    } else if (kind == 7) {
        for (int b = 0; b < 4; ++b) {
            int count = 0;
            for (int pixel = 0; pixel < 64; ++pixel)
                count += std::popcount(unsigned(brush.pbBody[pixel * 4 + b]));
            color |= DWORD((count * 255 + 255) / 512) << (8 * b);
        }
    }
    return color;
}

// The stream being decoded, one at a time.
std::optional<DeltaReader>& deltaStream()
{
    // The reader outlives the call so that decodeDeltaPoints can go on with the next line.
    // Starting another stream replaces it, and the earlier one cannot then be continued.
    static std::optional<DeltaReader> reader;
    return reader;
}

} // namespace

DWORD mapRgbForFormat(RasterContext* context, BandBitmap* bitmap, DWORD rgb, BYTE* flag)
{
    if (flag)
        *flag = 1;
    // Without a bitmap there is no format to convert to, so the colour goes back unchanged, with
    // the flag still set to 1.
    if (!bitmap)
        return rgb;
    return colorTransform(context, transformModeOf(formatOf(*bitmap)), rgb, context ? context->defaultSet : 0);
}

// The flag stays 0 when the answer is a real colour, an average or a default; 32 and 16 mark the
// kinds for which white merely stands in.
DWORD patternToColor(RasterContext* context, BandBitmap* bitmap, const win::DRAWMODE* mode, const PBRUSH* brush,
                     const DWORD* rgb, BYTE* flag)
{
    if (flag)
        *flag = 0;
    if (!bitmap)
        return 0x00FFFFFF;
    const bool fourInks = transformModeOf(formatOf(*bitmap)) == TransformMode::FourInks;
    const DWORD white = fourInks ? 0xFFFFFFFF : 0x00FFFFFF;
    // The null flag matters: mapRgbForFormat would otherwise set the caller's flag to 1.
    if (!brush)
        return rgb ? mapRgbForFormat(context, bitmap, *rgb, nullptr) : white;
    const PBRUSH copy = colored(context, *bitmap, mode, *brush);
    if (copy.pbKind & win::BRUSH_FROM_BLACK)
        return 0;
    // This test also keeps kinds 8 to 15 out of the switch, so its default case sees only 3, 4, 6
    // and 7.
    if (copy.pbKind & 0x08)
        return white;
    const int kind = copy.pbKind & 0x0F;
    switch (kind) {
    case 0:
        if (flag)
            *flag = 32;
        return white;
    case 1:
        return loadDword(copy.pbBody);
    case 2:
    case 5:
        if (flag)
            *flag = 16;
        return white;
    default:
        return averageColor(copy);
    }
}

// Returns 3 for a pattern, whose layout goes into the header if one is given, and 0 or 1 when
// there is no pattern to describe; the header is then left untouched.
SHORT getPatternFormat(const PBRUSH* brush, WORD flag, BandBitmap* header)
{
    if (!brush)
        return flag == 0 ? 1 : 0;
    if (brush->pbKind & win::BRUSH_FROM_BLACK)
        return 0;
    const int kind = brush->pbKind & 0x0F;
    if ((brush->pbKind & 0x08) || kind == 0)
        return 1;
    if (kind == 1)
        return 0;
    if (header) {
        *header = BandBitmap{};
        const bool mono = brush->pbKind & win::BRUSH_MONO_PATTERN;
        header->bmWidth = 8;
        header->bmHeight = 8;
        // A monochrome pattern is described by its single one-bit plane, whatever colour kind the
        // brush has.
        header->bmPlanes = BYTE(mono ? 1 : planesOfKind(kind));
        header->bmBitsPixel = BYTE(mono ? 1 : bitsOfKind(kind));
        // Eight one-bit pixels need one byte, but the row is rounded up to a 16-bit word, hence 2.
        header->bmWidthBytes = WORD(header->bmBitsPixel == 1 ? 2 : header->bmBitsPixel == 8 ? 8 : 32);
    }
    return 3;
}

// Fills the dark pixels of the first pattern from the second. The work is done on local copies and
// written out at the end, so out may be the same brush as either input, and a return of 0 leaves
// it unchanged.
SHORT mergePatternPlanes(RasterContext* context, BandBitmap* bitmap, const win::DRAWMODE* mode, const PBRUSH* brush,
                         PBRUSH* out, const PBRUSH* second, BYTE threshold)
{
    if (!bitmap || !brush || !out || !second)
        return 0;
    const int kind = brush->pbKind & 0x0F;
    if (kind != 3 && kind != 4 && kind != 6 && kind != 7)
        return 0;
    PBRUSH merged = colored(context, *bitmap, mode, *brush);
    // The body now holds real colours. With the flag left on, a later use would colour the pattern
    // again from its monochrome rows.
    merged.pbKind = BYTE(merged.pbKind & ~win::BRUSH_MONO_PATTERN);
    const PBRUSH other = colored(context, *bitmap, mode, *second);
    // The planes are combined byte by byte, which only works when both bodies have the same
    // layout.
    if ((other.pbKind & 0x0F) != kind)
        return 0;
    BYTE* m = merged.pbBody;
    const BYTE* o = other.pbBody;
    for (int i = 0; i < 8; ++i) {
        if (kind == 3) {
            // A bit is dark where all three planes are clear. Planes F0, C0 and 00 give dark = 0F,
            // so the left four pixels stay and the right four come from the second pattern.
            const BYTE dark = BYTE(~(m[i] | m[8 + i] | m[16 + i]));
            for (int k = 0; k < 3; ++k)
                m[8 * k + i] = BYTE((m[8 * k + i] & ~dark) | (o[8 * k + i] & dark));
        } else if (kind == 4) {
            // With four planes the last one alone decides, and it must be read before the line
            // below merges it.
            const BYTE dark = BYTE(~m[24 + i]);
            for (int k = 0; k < 3; ++k)
                m[8 * k + i] = BYTE((m[8 * k + i] & ~dark) | (o[8 * k + i] & dark));
            m[24 + i] = BYTE(m[24 + i] | o[24 + i]);
        } else {
            for (int j = 0; j < 8; ++j) {
                const int pixel = i * 8 + j;
                if (kind == 6) {
                    const BYTE darkest = std::max({m[pixel], m[64 + pixel], m[128 + pixel]});
                    // The largest component decides. With a threshold of 200 a pixel is replaced
                    // when no component exceeds 55; a threshold of 0 replaces every pixel. The
                    // one-bit kinds do not use the threshold.
                    if (255 - darkest >= threshold)
                        for (int k = 0; k < 3; ++k)
                            m[64 * k + pixel] = o[64 * k + pixel];
                } else if (255 - m[pixel * 4 + 3] >= threshold) {
                    std::memcpy(m + pixel * 4, o + pixel * 4, 4);
                }
            }
        }
    }
    std::memcpy(out, &merged, std::size_t(brushSize(merged.pbKind)));
    return 1;
}

// Returns the number of visible spans of the next line inside the clip's rows. A result of 0 is a
// line with nothing visible, while -1 means the end, a bad coding or a missing argument.
SHORT decodeDeltaPoints(RasterContext*, const BYTE* stream, WORD slots, const win::RECT* clip, win::POINT* out,
                        const BYTE** resume)
{
    // Asks for the buffer size in bytes: room for two blocks of slots + 1 points, the clipped line
    // and the working line. For 255 slots that is 2,048.
    if (!out)
        return SHORT((slots + 1) * 8);
    if (!stream || !clip || !resume)
        return -1;
    auto& reader = deltaStream();
    // Only whether *resume is null matters: null starts the stream afresh, anything else goes on
    // with the kept reader, whose own position counts.
    if (!*resume || !reader)
        reader.emplace(stream, slots);
    while (const auto line = reader->next()) {
        // Lines above the clip are still decoded, because later lines are coded as differences
        // from them.
        if (line->y < clip->top)
            continue;
        if (line->y >= clip->bottom)
            continue; // below the clip: on to the end marker
        out[0] = win::POINT{0, line->y};
        SHORT kept = 0;
        for (const win::POINT& span : line->spans) {
            const SHORT left = std::max(span.x, clip->left), right = std::min(span.y, clip->right);
            if (left < right)
                out[1 + kept++] = win::POINT{left, right};
        }
        // The working line follows the returned spans.
        win::POINT* working = out + 1 + slots;
        // This copy is not clipped, unlike the spans returned in front of it.
        working[0] = win::POINT{0, line->y};
        std::copy(line->spans.begin(), line->spans.end(), working + 1);
        *resume = reader->position();
        return kept;
    }
    *resume = nullptr;
    // Dropping the reader along with the null resume pointer makes the next call start from a
    // stream's beginning.
    reader.reset();
    return -1;
}

} // namespace pagekit
