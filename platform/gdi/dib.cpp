/*
 * Converts device-independent bitmaps to and from the colour surfaces that GDI draws with.
 * readDibLayout comes first: it checks a header against the bytes available and reduces its
 * variants to one DibLayout, whose stride, masks, colours and size limits decodeDib and driverDib
 * then rely on without checking them again. decodeDib turns stored rows into a full-size picture
 * and reports which part of it they covered, while encodeDib goes the other way with fixed colour
 * tables. driverDib repackages a DIB as a bottom-up one with a plain 40-byte header, running
 * decodeDib and encodeDib in turn for the 16- and 32-bit depths.
 */
#include "platform/gdi/dib.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>

namespace win::gdi {

namespace {

constexpr int maxDibSide = 32767;
// 256 MB. The side limit alone would let a 32767 x 32767 picture at 32 bits through, which needs
// about 4 GB.
constexpr std::size_t maxDibBytes = std::size_t(256) << 20;

// Stands in for the palette that DIB_PAL_COLORS indexes refer to.
constexpr std::array<COLORREF, 20> defaultPalette{
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};

// The table for 4-bit encoding. The order matters, since a colour's position here is the pixel
// value written: light grey is 7 and dark grey 8.
constexpr std::array<COLORREF, 16> vgaColours{
    RGB(0, 0, 0),     RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),  RGB(0, 0, 128), RGB(128, 0, 128),
    RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0),    RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};

// Copies rather than casts, because 2-byte table entries and pixels may lie at addresses not
// aligned for T. The caller must already have checked that sizeof(T) bytes can be read.
template <typename T>
T readLittle(const BYTE* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// Spreads a masked channel over 0..255.
BYTE channel(DWORD pixel, DWORD mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const DWORD maximum = mask >> shift;
    // Scaling by the channel's own maximum makes a full channel exactly 255 at any mask width.
    // With mask 0x7C00 the maximum is 31, so a stored 16 gives 16 * 255 / 31 = 131.
    return BYTE(((pixel & mask) >> shift) * 255 / maximum);
}

// Once shifted down, an unbroken run of ones plus 1 is a power of two: 0x7C00 becomes 0x1F, then
// 0x20. A mask with a gap fails, as 5 + 1 = 6 has two bits set. A mask of all 32 bits also fails,
// because the sum wraps to 0.
bool contiguous(DWORD mask)
{
    return mask != 0 && std::has_single_bit((mask >> std::countr_zero(mask)) + 1);
}

// The colours that encodeDib may use at a depth; the table stays empty for 16 bits and more, where
// pixels carry their colour directly.
std::vector<COLORREF> tableFor(int bitCount)
{
    std::vector<COLORREF> table;
    if (bitCount == 1)
        table = {Black, White};
    else if (bitCount == 4)
        table.assign(vgaColours.begin(), vgaColours.end());
    else if (bitCount == 8) {
        // A 6 x 6 x 6 cube with steps of 51, so a cube colour sits at r * 36 + g * 6 + b. Its 216
        // entries and the 40 greys below fill all 256 indexes.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    table.push_back(RGB(BYTE(r * 51), BYTE(g * 51), BYTE(b * 51)));
        for (int grey = 0; grey < 40; ++grey)
            table.push_back(RGB(BYTE(grey * 255 / 39), BYTE(grey * 255 / 39), BYTE(grey * 255 / 39)));
    }
    return table;
}

// Searches the whole table by squared distance, weighting green most and blue least. Of equally
// near entries the lowest index wins, so black maps to 0 in the 8-bit table although the greys
// hold it again at 216.
int nearestIndex(const std::vector<COLORREF>& table, COLORREF colour)
{
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const long dr = GetRValue(table[i]) - GetRValue(colour);
        const long dg = GetGValue(table[i]) - GetGValue(colour);
        const long db = GetBValue(table[i]) - GetBValue(colour);
        const long distance = dr * dr * 3 + dg * dg * 6 + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

// Decodes RLE rows, bottom up, never reading past `available` or writing outside the picture.
void decodeRle(const DibLayout& layout, const BYTE* bits, std::size_t available, Surface& picture,
               Region::Builder& present)
{
    const bool four = layout.compression == BI_RLE4;
    auto colourOf = [&](int index) {
        return std::size_t(index) < layout.colours.size() ? layout.colours[std::size_t(index)] : Black;
    };
    int x = 0;
    int row = 0; // from the bottom
    std::size_t at = 0;
    // Pixels outside the picture are dropped, but x still advances, so an overlong run stays off
    // the edge until an end-of-line or move code. Only pixels really written enter `present`;
    // skipped ones keep the white that decodeDib filled in.
    auto put = [&](int index) {
        if (x < layout.width && row < layout.height) {
            picture.at(x, layout.height - 1 - row) = colourOf(index);
            present.add(layout.height - 1 - row, x, x + 1);
        }
        ++x;
    };
    // Codes come in byte pairs: a nonzero first byte is a repeat count, a zero one makes the
    // second byte a command or a literal length. Data that ends early just ends the picture,
    // keeping what was decoded so far.
    while (at + 1 < available && row < layout.height) {
        const BYTE count = bits[at];
        const BYTE value = bits[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // move
            if (at + 1 >= available)
                break;
            x += bits[at];
            row += bits[at + 1];
            at += 2;
        } else { // a run of literal pixels, padded to a whole word
            // Five RLE4 literals take (5 + 1) / 2 = 3 bytes, and `at` then moves on by 4 to skip
            // the padding.
            const std::size_t bytes = four ? (std::size_t(value) + 1) / 2 : value;
            if (at + bytes > available)
                break;
            for (int i = 0; i < value; ++i)
                put(four ? ((i & 1) ? bits[at + std::size_t(i / 2)] & 0x0F : bits[at + std::size_t(i / 2)] >> 4)
                         : bits[at + std::size_t(i)]);
            at += (bytes + 1) & ~std::size_t(1);
        }
    }
}

} // namespace

COLORREF defaultPaletteColour(int index)
{
    // Indexes past the table wrap round, so 20 gives entry 0 again.
    return defaultPalette[std::size_t(index) % defaultPalette.size()];
}

// `available` counts bytes from `info` and bounds each read of the header, masks and colour table.
// Anything malformed or unsupported gives nullopt. On success headerBytes is the distance from
// `info` to the rows of a packed DIB.
std::optional<DibLayout> readDibLayout(const void* info, std::size_t available, UINT usage)
{
    if (!info || available < 12)
        return std::nullopt;
    const auto* bytes = static_cast<const BYTE*>(info);
    const DWORD size = readLittle<DWORD>(bytes);
    DibLayout layout;
    std::size_t colourCount = 0;
    std::size_t entryBytes = 4;
    // The first DWORD, the header's own size, tells the two header forms apart. The core form has
    // unsigned 16-bit sides, no compression field and 3-byte colour entries.
    if (size == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, bytes, sizeof core);
        if (core.bcPlanes != 1)
            return std::nullopt;
        layout.width = core.bcWidth;
        layout.height = core.bcHeight;
        layout.bitCount = core.bcBitCount;
        entryBytes = 3;
        if (layout.bitCount <= 8)
            colourCount = std::size_t(1) << layout.bitCount;
    } else if (size >= sizeof(BITMAPINFOHEADER) && size <= 1024 && available >= size) {
        BITMAPINFOHEADER header;
        std::memcpy(&header, bytes, sizeof header);
        // A negative height marks a top-down DIB. The smallest LONG is refused because negating it
        // below would overflow.
        if (header.biPlanes != 1 || header.biWidth <= 0 || header.biHeight == 0 ||
            header.biHeight == std::numeric_limits<LONG>::min())
            return std::nullopt;
        layout.width = header.biWidth;
        layout.topDown = header.biHeight < 0;
        layout.height = layout.topDown ? -header.biHeight : header.biHeight;
        layout.bitCount = header.biBitCount;
        layout.compression = header.biCompression;
        if (layout.bitCount <= 8) {
            // A count of 0 means a full table, 2 to the power of the bit count; a larger count
            // than that is refused. A shorter table is allowed, which is why the decoders check
            // each index.
            colourCount = header.biClrUsed ? header.biClrUsed : std::size_t(1) << layout.bitCount;
            if (colourCount > (std::size_t(1) << layout.bitCount))
                return std::nullopt;
        }
        layout.imageBytes = header.biSizeImage;
    } else {
        return std::nullopt;
    }
    static constexpr int bitCounts[] = {1, 4, 8, 16, 24, 32};
    if (layout.width <= 0 || layout.height <= 0 || layout.width > maxDibSide || layout.height > maxDibSide ||
        std::find(std::begin(bitCounts), std::end(bitCounts), layout.bitCount) == std::end(bitCounts))
        return std::nullopt;
    // RLE data has no fixed row length, so its size must be stated, and decodeRle works only from
    // the bottom up.
    const bool rle = layout.compression == BI_RLE8 || layout.compression == BI_RLE4;
    if ((layout.compression == BI_RLE8 && layout.bitCount != 8) ||
        (layout.compression == BI_RLE4 && layout.bitCount != 4) ||
        (layout.compression == BI_BITFIELDS && layout.bitCount != 16 && layout.bitCount != 32) ||
        layout.compression > BI_BITFIELDS || (rle && (layout.topDown || layout.imageBytes == 0)))
        return std::nullopt;

    // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, which round up to 4
    // units, or 16 bytes.
    layout.stride = ((std::size_t(layout.width) * layout.bitCount + 31) / 32) * 4;
    const std::size_t rowsBytes = layout.stride * std::size_t(layout.height);
    if (rowsBytes > maxDibBytes || layout.imageBytes > maxDibBytes)
        return std::nullopt;
    // An uncompressed DIB that states its size must hold all its rows.
    if (!rle) {
        if (layout.imageBytes != 0 && layout.imageBytes < rowsBytes)
            return std::nullopt;
        // From here on imageBytes is exact for uncompressed DIBs, whether the header gave 0 or
        // more than the rows need.
        layout.imageBytes = rowsBytes;
    }

    std::size_t at = size;
    if (layout.compression == BI_BITFIELDS) {
        if (available < at + 12)
            return std::nullopt;
        for (int i = 0; i < 3; ++i)
            layout.masks[i] = readLittle<DWORD>(bytes + at + 4 * i);
        at += 12;
        // channel divides by the shifted mask, so each mask must be nonzero and without gaps.
        if (!std::all_of(std::begin(layout.masks), std::end(layout.masks), contiguous))
            return std::nullopt;
    } else if (layout.bitCount == 16) {
        layout.masks[0] = 0x7C00, layout.masks[1] = 0x03E0, layout.masks[2] = 0x001F;
    } else if (layout.bitCount == 32) {
        layout.masks[0] = 0xFF0000, layout.masks[1] = 0x00FF00, layout.masks[2] = 0x0000FF;
    }
    // With DIB_PAL_COLORS the table holds 16-bit palette indexes instead of colours, whichever
    // header form precedes it.
    if (usage == DIB_PAL_COLORS)
        entryBytes = 2;
    else if (usage != DIB_RGB_COLORS)
        return std::nullopt;
    // Deeper DIBs may still carry a table, of colours to favour on a palette device; the rows of a packed DIB begin
    // after it.
    std::size_t unusedEntries = 0;
    if (layout.bitCount > 8 && size != sizeof(BITMAPCOREHEADER))
        unusedEntries = readLittle<DWORD>(bytes + offsetof(BITMAPINFOHEADER, biClrUsed));
    // Checks the used and unused entries together, before the loop reads any. A 24-bit DIB with a
    // 40-byte header and 16 unused colours has its rows at 40 + 16 * 4 = 104.
    if (unusedEntries > 256 || available < at + (colourCount + unusedEntries) * entryBytes)
        return std::nullopt;
    for (std::size_t i = 0; i < colourCount; ++i, at += entryBytes) {
        const BYTE* entry = bytes + at;
        layout.colours.push_back(usage == DIB_PAL_COLORS ? defaultPaletteColour(readLittle<WORD>(entry))
                                                         : RGB(entry[2], entry[1], entry[0]));
    }
    layout.headerBytes = at + unusedEntries * entryBytes;
    return layout;
}

// `bits` points at stored row firstRow, not at the start of the image, and rows count in storage
// order. The picture always has the DIB's full size, white where nothing was decoded, and
// `present` covers the decoded part. An RLE image is decoded whole, whatever firstRow and rows
// say.
std::optional<Surface> decodeDib(const DibLayout& layout, const BYTE* bits, std::size_t available, int firstRow,
                                 int rows, Region& present)
{
    if (!bits || firstRow < 0 || rows < 0)
        return std::nullopt;
    Surface picture = Surface::make(layout.width, layout.height, PixelFormat::Colour, White);
    Region::Builder decoded;
    if (layout.compression == BI_RLE8 || layout.compression == BI_RLE4) {
        decodeRle(layout, bits, std::min(available, layout.imageBytes), picture, decoded);
        present = decoded.build();
        return picture;
    }
    // Rows past the end are cut off before the size check, so `available` need only cover those
    // that exist: at height 100, firstRow 90 with 20 rows needs 10.
    const int lastRow = std::min(layout.height, firstRow + rows);
    if (firstRow >= lastRow) {
        present = {};
        return picture;
    }
    if (std::size_t(lastRow - firstRow) * layout.stride > available)
        return std::nullopt;
    auto colourOf = [&](std::size_t index) { return index < layout.colours.size() ? layout.colours[index] : Black; };
    for (int row = firstRow; row < lastRow; ++row) {
        const BYTE* line = bits + std::size_t(row - firstRow) * layout.stride;
        const int y = layout.topDown ? row : layout.height - 1 - row;
        for (int x = 0; x < layout.width; ++x) {
            COLORREF colour = 0;
            switch (layout.bitCount) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
                colour = colourOf((line[x >> 3] >> (7 - (x & 7))) & 1);
                break;
            case 4:
                colour = colourOf((x & 1) ? line[x >> 1] & 0x0F : line[x >> 1] >> 4);
                break;
            case 8:
                colour = colourOf(line[x]);
                break;
            case 24:
                colour = RGB(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]);
                break;
            case 16:
            case 32: {
                const DWORD pixel =
                    layout.bitCount == 16 ? readLittle<WORD>(line + x * 2) : readLittle<DWORD>(line + x * 4);
                colour = RGB(channel(pixel, layout.masks[0]), channel(pixel, layout.masks[1]),
                             channel(pixel, layout.masks[2]));
                break;
            }
            }
            picture.at(x, y) = colour;
        }
        decoded.add(y, 0, layout.width);
    }
    present = decoded.build();
    return picture;
}

// Rows count from the bottom, and bits.data() holds row firstRow first. `colours` is replaced by
// the table the pixels index, which is empty above 8 bits. A band beyond the picture gives no
// bytes.
std::vector<BYTE> encodeDib(const Surface& picture, int bitCount, int firstRow, int rows, std::vector<RGBQUAD>& colours)
{
    const std::size_t stride = ((std::size_t(picture.width) * bitCount + 31) / 32) * 4;
    const std::vector<COLORREF> table = tableFor(bitCount);
    colours.clear();
    for (COLORREF c : table)
        colours.push_back({GetBValue(c), GetGValue(c), GetRValue(c), 0});
    const int lastRow = std::min(picture.height, firstRow + rows);
    // The buffer starts zeroed, which the |= of the 1- and 4-bit cases needs; it also leaves row
    // padding and the fourth byte of 32-bit pixels at 0.
    std::vector<BYTE> bits(std::size_t(std::max(0, lastRow - firstRow)) * stride);
    for (int row = firstRow; row < lastRow; ++row) {
        BYTE* line = bits.data() + std::size_t(row - firstRow) * stride;
        const int y = picture.height - 1 - row;
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF c = picture.at(x, y);
            switch (bitCount) {
            case 1:
                if (nearestIndex(table, c))
                    line[x >> 3] |= BYTE(0x80 >> (x & 7));
                break;
            case 4:
                line[x >> 1] |= BYTE(nearestIndex(table, c) << ((x & 1) ? 0 : 4));
                break;
            case 8:
                line[x] = BYTE(nearestIndex(table, c));
                break;
            case 16: {
                // Five bits each, in the places of readDibLayout's default 16-bit masks: RGB(255,
                // 128, 0) becomes 0x7C00 + 0x0200 = 0x7E00.
                const WORD pixel = WORD(((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3));
                std::memcpy(line + x * 2, &pixel, 2);
                break;
            }
            case 24:
            case 32: {
                BYTE* out = line + x * (bitCount / 8);
                out[0] = GetBValue(c);
                out[1] = GetGValue(c);
                out[2] = GetRValue(c);
                break;
            }
            }
        }
    }
    return bits;
}

// Where the stored rows already suit, dib.bits points straight into the caller's `bits`, which
// must then outlive the result; otherwise it points into dib.converted.
std::optional<DriverDib> driverDib(const DibLayout& layout, const BYTE* bits, std::size_t available, int firstRow,
                                   int rows)
{
    if (!bits || firstRow < 0 || rows < 0)
        return std::nullopt;
    const bool rle = layout.compression == BI_RLE8 || layout.compression == BI_RLE4;
    // The driver reads all the rows it is handed, or an RLE image's whole stated size.
    if (rle ? layout.imageBytes > available
            : std::size_t(std::clamp(rows, 0, std::max(0, layout.height - firstRow))) * layout.stride > available)
        return std::nullopt;
    const bool deep = layout.bitCount == 16 || layout.bitCount == 32;
    const int bitCount = deep ? 24 : layout.bitCount;
    const std::size_t stride = ((std::size_t(layout.width) * bitCount + 31) / 32) * 4;
    DriverDib dib;
    dib.info.resize(sizeof(BITMAPINFOHEADER) + layout.colours.size() * sizeof(RGBQUAD));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = layout.width;
    // Height and image size describe the whole picture even when only a band is handed over;
    // firstScan and scans say which rows `bits` holds.
    header.biHeight = layout.height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bitCount);
    header.biCompression = rle ? layout.compression : BI_RGB;
    header.biSizeImage = DWORD(rle ? layout.imageBytes : stride * std::size_t(layout.height));
    header.biClrUsed = DWORD(layout.colours.size());
    std::memcpy(dib.info.data(), &header, sizeof header);
    for (std::size_t i = 0; i < layout.colours.size(); ++i) {
        const COLORREF c = layout.colours[i];
        const RGBQUAD entry{GetBValue(c), GetGValue(c), GetRValue(c), 0};
        std::memcpy(dib.info.data() + sizeof header + i * sizeof entry, &entry, sizeof entry);
    }
    if (rle) {
        dib.bits = bits;
        dib.scans = layout.height;
        return dib;
    }
    // A band that starts past the last row still succeeds, with header and colour table but no
    // rows.
    rows = std::min(rows, layout.height - firstRow);
    if (rows <= 0)
        return dib;
    // Rows counted from the top of a top-down DIB are, turned over, rows counted from the bottom.
    dib.firstScan = layout.topDown ? layout.height - firstRow - rows : firstRow;
    dib.scans = rows;
    if (!layout.topDown && !deep) {
        dib.bits = bits;
        return dib;
    }
    if (deep) {
        Region present;
        const auto picture = decodeDib(layout, bits, layout.stride * std::size_t(rows), firstRow, rows, present);
        if (!picture)
            return std::nullopt;
        std::vector<RGBQUAD> unused;
        // decodeDib took the band in storage order and encodeDib counts from the bottom, hence
        // dib.firstScan here rather than firstRow. Both name the same rows of the full-size
        // picture.
        dib.converted = encodeDib(*picture, 24, dib.firstScan, rows, unused);
    } else {
        // Only top-down DIBs of 1, 4, 8 or 24 bits get here. Their pixels stay as they are and
        // whole rows swap places, which works because the depth, and so the stride, is unchanged.
        dib.converted.resize(stride * std::size_t(rows));
        for (int row = 0; row < rows; ++row)
            std::memcpy(dib.converted.data() + std::size_t(row) * stride, bits + std::size_t(rows - 1 - row) * stride,
                        stride);
    }
    // Moving the result keeps this pointer good, since a moved vector hands over its buffer; a
    // copy's pointer would still refer to the buffer of the original.
    dib.bits = dib.converted.data();
    return dib;
}

} // namespace win::gdi
