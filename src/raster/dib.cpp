// DIB transfer: device-independent bitmaps into band rows and back, through one line engine.
//
// A reader turns one DIB row into runs of equal pixel values, the runs' values become physical colours (once per
// run, or once per colour-table entry), and a writer fills the runs into one band row. Scaled rows are read and
// mapped once and written as often as they repeat.
#include "src/raster/dib.h"

#include "src/common/globalmem.h"
#include "src/raster/bitmap.h"
#include "src/raster/brush.h"
#include "src/raster/color.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "src/raster/stretch.h"
#include "src/raster/system.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace pagekit {
namespace {

using win::BITMAPINFO;
using win::BITMAPINFOHEADER;

// Span of neighbouring pixels in one row. The value changes meaning on the way: a table index or
// an RGB colour when the reader makes it, a physical colour once mapRunColors has been over it.
// The length likewise goes from source pixels to destination pixels when a row is scaled. In a
// skip run the value carries nothing.
struct Run {
    bool skip; // leave these destination pixels alone
    int length;
    DWORD value;
};

// Byte k counted from the low end, so 0, 1, 2 give red, green and blue of a win::RGB value, and
// the byte for plane k of a physical colour.
BYTE channel(DWORD color, int k)
{
    return BYTE(color >> (8 * k));
}

// ---------------------------------------------------------------------------------------------------------------
// Readers

class DibReader {
public:
    // Keeps a reference to the header and a pointer to the bits, so both must outlive the reader.
    DibReader(const BITMAPINFOHEADER& header, const BYTE* bits)
        : header_(header), bits_(bits), stride_(dibStride(header)), width_(int(header.biWidth))
    {
        // The compressed stream is bounded by biSizeImage. With a size of 0 no code can be
        // fetched, and every row reads as one skip run.
        if (header.biCompression != win::BI_RGB) {
            rle_ = bits;
            rleEnd_ = bits + header.biSizeImage;
        }
    }

    // The runs of DIB row `row` (0 = the first row in memory) over columns [x, x + width).
    void read(int row, int x, int width, std::vector<Run>& runs)
    {
        runs.clear();
        if (header_.biCompression == win::BI_RGB)
            readPlain(bits_ + std::size_t(row) * stride_, x, width, runs);
        else
            readEncoded(row, x, width, runs);
    }

private:
    // Joins a run to the one before it where both skip or both hold the same value, so callers may
    // add in small pieces and still get long runs. This matters for speed, as a colour may be
    // transformed once per run. Lengths of zero or less add nothing.
    static void add(std::vector<Run>& runs, bool skip, int length, DWORD value)
    {
        if (length <= 0)
            return;
        if (!runs.empty() && runs.back().skip == skip && (skip || runs.back().value == value))
            runs.back().length += length;
        else
            runs.push_back({skip, length, value});
    }

    template <int Bits>
    static DWORD pixel(const BYTE* row, int x)
    {
        // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5. At 4
        // bits the even pixel is the high nibble. At 24 bits the bytes lie as blue, green, red and
        // are turned round for win::RGB.
        if constexpr (Bits == 1)
            return row[x >> 3] >> (7 - (x & 7)) & 1;
        else if constexpr (Bits == 4)
            return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        else if constexpr (Bits == 8)
            return row[x];
        else
            return win::RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }

    // The runs of one row of a depth, which is chosen once for the row and not looked at per pixel.
    template <int Bits>
    static void readPlainOf(const BYTE* row, int x, int width, std::vector<Run>& runs)
    {
        int i = 0;
        while (i < width) {
            // Absolute column in the DIB row; the byte shortcut below needs it on a multiple of 8,
            // which i alone would not tell when x is not.
            const int at = x + i;
            // Whole bytes of 0x00 or 0xFF in a 1-bit row go eight pixels at a time.
            if constexpr (Bits == 1)
                if ((at & 7) == 0 && i + 8 <= width && (row[at >> 3] == 0 || row[at >> 3] == 0xFF)) {
                    // Twenty pixels of 0xFF from column 0 are taken as 8 + 8 here and the last 4
                    // singly below, since a further 8 would pass the width; add joins them into
                    // one run of 20.
                    add(runs, false, 8, row[at >> 3] ? 1 : 0);
                    i += 8;
                    continue;
                }
            const DWORD v = pixel<Bits>(row, at);
            int n = 1;
            // The width is tested before the pixel, so the scan does not read beyond the last
            // requested column.
            while (i + n < width && pixel<Bits>(row, at + n) == v)
                ++n;
            add(runs, false, n, v);
            i += n;
        }
    }

    void readPlain(const BYTE* row, int x, int width, std::vector<Run>& runs) const
    {
        switch (header_.biBitCount) {
        case 1:
            return readPlainOf<1>(row, x, width, runs);
        case 4:
            return readPlainOf<4>(row, x, width, runs);
        case 8:
            return readPlainOf<8>(row, x, width, runs);
        // The entry points admit a DIB through supportedDib first, which leaves 24 as the one
        // remaining depth.
        default:
            return readPlainOf<24>(row, x, width, runs);
        }
    }

    // Follows the run-length encoding; pixels the stream jumps over become skip runs. The stream is decoded once,
    // whole, since rows are asked for in either order. Only rows that the stream reaches are kept, so the memory
    // follows the stream's length and not the height that the header claims.
    void readEncoded(int row, int x, int width, std::vector<Run>& out)
    {
        if (!decoded_) {
            decoded_ = true;
            // Widened to 64 bits before abs, because the most negative 32-bit height has no
            // positive counterpart in 32 bits; the result is then cut back to fit an int.
            const int height = int(std::min<std::int64_t>(std::abs(std::int64_t(header_.biHeight)), INT32_MAX));
            // Indexing the map creates the row's entry. The loop ends because a decodeRow call
            // either consumes at least two bytes or sets ended_.
            while (!ended_ && row_ < height)
                decodeRow(&rows_[row_]);
        }
        const auto put = [&](int from, int count, DWORD value, bool skip) {
            // Keep only [x, x + width) of the row.
            const int lo = std::max(from, x), hi = std::min(from + count, x + width);
            if (hi > lo)
                add(out, skip, hi - lo, value);
        };
        // First column not yet accounted for. Segments are in ascending x, as x_ goes back to 0
        // only when the row changes. Pixels at 3 and 4 of a ten-pixel request give skip 3, two
        // pixels, skip 5.
        int at = 0;
        if (const auto found = rows_.find(row); found != rows_.end())
            for (const Segment& s : found->second) {
                if (s.x > at)
                    put(at, s.x - at, 0, true);
                put(s.x, 1, s.value, false);
                at = s.x + 1;
            }
        // Covers the rest of the row, or all of it if the stream did not reach this row. The run
        // lengths thus add up to the width, which mapRunColors relies on when it walks the
        // positions.
        if (at < x + width)
            put(at, x + width - at, 0, true);
    }

    // One decoded pixel: its DIB column and its table index.
    struct Segment {
        int x;
        DWORD value;
    };

    bool available(std::size_t n) const { return rle_ + n <= rleEnd_; }

    // Decodes the stream until the current row ends; the row's pixels go to `segments` when it is given.
    void decodeRow(std::vector<Segment>* segments)
    {
        // The two encodings share their codes and differ in packing: RLE4 holds two pixels to a
        // byte, RLE8 one.
        const bool four = header_.biCompression == win::BI_RLE4;
        const auto emit = [&](DWORD value) {
            // Pixels beyond the DIB's width are dropped, but x_ still moves on, so the position
            // stays in step with the stream.
            if (segments && x_ >= 0 && x_ < width_)
                segments->push_back({x_, value});
            ++x_;
        };
        // The row ends when row_ changes, either by an end-of-line code or by a delta that moves
        // down. A delta with no vertical part stays in this loop and in the same segment list.
        const int startRow = row_;
        while (row_ == startRow && !ended_) {
            // A stream that stops without an end code counts as finished; rows decoded so far are
            // kept.
            if (!available(2)) {
                ended_ = true;
                break;
            }
            const BYTE count = rle_[0], code = rle_[1];
            rle_ += 2;
            if (count) {
                // In RLE4 the two nibbles of the code take turns, high one first: count 5 with
                // code 0x12 yields 1, 2, 1, 2, 1.
                for (int i = 0; i < count; ++i)
                    emit(four ? DWORD((i & 1) ? code & 0x0F : code >> 4) : code);
                continue;
            }
            switch (code) {
            case 0: // end of line
                ++row_;
                x_ = 0;
                break;
            case 1: // end of bitmap
                ended_ = true;
                break;
            case 2: // delta
                if (!available(2)) {
                    ended_ = true;
                    break;
                }
                // The column is moved and not reset, so after a step down the next pixels start at
                // the shifted x_. Jumped pixels get no segment, and readEncoded later reports them
                // as skipped.
                x_ += rle_[0];
                row_ += rle_[1];
                rle_ += 2;
                break;
            default: { // literal pixels, padded to a 16-bit boundary
                // Five RLE4 pixels take 3 bytes and occupy 4 in the stream; three RLE8 pixels take
                // 3 and likewise occupy 4.
                const std::size_t bytes = four ? (code + 1u) / 2 : code;
                const std::size_t padded = (bytes + 1) & ~std::size_t(1);
                // Checked for the whole padded length before a pixel is emitted, so a cut-off
                // literal run adds nothing at all.
                if (!available(padded)) {
                    ended_ = true;
                    break;
                }
                for (int i = 0; i < code; ++i)
                    emit(four ? DWORD((i & 1) ? rle_[i / 2] & 0x0F : rle_[i / 2] >> 4) : rle_[i]);
                rle_ += padded;
            }
            }
        }
    }

    const BITMAPINFOHEADER& header_;
    const BYTE* bits_;
    std::size_t stride_;
    int width_;
    const BYTE* rle_ = nullptr;
    const BYTE* rleEnd_ = nullptr;
    // Decoding position, kept between decodeRow calls: a delta can leave both row and column in
    // mid-air for the next call.
    int row_ = 0, x_ = 0;
    bool ended_ = false;
    bool decoded_ = false;
    // Decoded pixels by DIB row, counted from the first row in the stream; filled by the first
    // readEncoded call and then just looked up.
    std::map<int, std::vector<Segment>> rows_;
};

// ---------------------------------------------------------------------------------------------------------------
// Colours

// The physical colour of every index of an indexed DIB: a table of 2^bits entries, of which at most that many are
// read from the DIB; entries it does not give are black.
std::vector<DWORD> physicalTable(const RasterContext* context, const BITMAPINFO& info, TransformMode mode)
{
    const int bits = info.bmiHeader.biBitCount;
    // An empty table tells mapRunColors that the values are colours and not indexes.
    if (bits > 8)
        return {};
    const std::size_t entries = std::size_t(1) << bits;
    // A biClrUsed of 0 stands for a full table. An 8-bit DIB that gives 16 colours still gets 256
    // entries, of which 16 are read from the DIB.
    std::size_t given = info.bmiHeader.biClrUsed ? info.bmiHeader.biClrUsed : entries;
    given = std::min(given, entries);
    std::vector<DWORD> table(entries, colorTransform(context, mode, 0, 1));
    for (std::size_t i = 0; i < given; ++i) {
        const win::RGBQUAD& q = info.bmiColors[i];
        table[i] = colorTransform(context, mode, win::RGB(q.rgbRed, q.rgbGreen, q.rgbBlue), 1);
    }
    return table;
}

// Values to physical colours, then (when scaling) reversed and turned into destination lengths.
void mapRunColors(std::vector<Run>& runs, const std::vector<DWORD>& table, const RasterContext* context,
                  TransformMode mode, bool reverse, const std::vector<int>* positions)
{
    // The last transformed colour, for DIBs without a table, where a colour often returns a few
    // runs later. The cached flag is needed because 0 is itself a valid input value.
    DWORD lastIn = 0, lastOut = 0;
    bool cached = false;
    for (Run& r : runs) {
        if (r.skip)
            continue;
        if (!table.empty()) {
            // An index past the end takes the last entry.
            r.value = table[std::min<std::size_t>(r.value, table.size() - 1)];
        } else if (cached && r.value == lastIn) {
            r.value = lastOut;
        } else {
            lastIn = r.value;
            r.value = lastOut = colorTransform(context, mode, r.value, 1);
            cached = true;
        }
    }
    // Must come before the lengths are converted: positions are in destination order, while the
    // reader delivers runs in ascending source columns.
    if (reverse)
        std::reverse(runs.begin(), runs.end());
    // Here i counts source columns, and a run becomes the distance between the positions at its
    // two ends. With positions 0, 2, 3, 5, runs of 2 and 1 columns become 3 and 2 pixels. Skip
    // runs are converted too. When shrinking, a length may come out as 0, which the writer passes
    // over.
    if (positions) {
        int i = 0;
        for (Run& r : runs) {
            const int n = r.length;
            r.length = (*positions)[std::size_t(i + n)] - (*positions)[std::size_t(i)];
            i += n;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Band writers

// Fills pixels [from, to) of one plane row of a 1-bit bitmap with the bits of a pattern DWORD.
void fillBits(BYTE* row, int rowBytes, int from, int to, std::uint32_t pattern)
{
    if (from >= to)
        return;
    // Works in 32-pixel words. Pixels 5 to 39 touch words 0 and 1, the first masked at 5 and the
    // second at 40 % 32 = 8. If the end falls on a word boundary, the last word needs no end mask.
    const int first = from / 32, last = (to - 1) / 32;
    for (int j = first; j <= last; ++j) {
        std::uint32_t mask = 0xFFFFFFFF;
        if (j == first)
            mask &= edgeMask(from % 32);
        if (j == last && to % 32)
            mask &= ~edgeMask(to % 32);
        const std::uint32_t d = loadBounded(row, 4L * j, rowBytes);
        // Takes the pattern where the mask is set and keeps the old bits elsewhere, so
        // neighbouring pixels in the same word survive.
        storeBounded(row, 4L * j, rowBytes, d ^ ((pattern ^ d) & mask));
    }
}

// Puts runs of physical colours into the rows of one bitmap, which may be the band itself or the
// intermediate block of rasterStretchDIBits.
class BandWriter {
public:
    BandWriter(const RasterContext* context, const BandBitmap& bitmap) : view_(bitmap)
    {
        if (view_.oneBit()) {
            // Room for 64 levels of 32 pattern rows, 4 bytes to a row; fill uses the same layout.
            // Other formats need no patterns and leave this empty.
            dither_.resize(8192);
            expandDitherSet(context, dither_.data());
        }
    }

    // Writes the runs into band row y from column x on; runs past the bitmap's width are cut.
    void write(int y, int x, const std::vector<Run>& runs) const
    {
        if (y < 0 || y >= view_.height)
            return;
        int at = x;
        for (const Run& r : runs) {
            // Cut on both sides, so a run that starts left of column 0 keeps its visible part.
            const int from = std::max(at, 0), to = std::min(at + r.length, view_.width);
            // Moves on for skipped and cut runs as well; otherwise all later runs would land too
            // far left.
            at += r.length;
            if (r.skip || from >= to)
                continue;
            fill(y, from, to, r.value);
        }
    }

private:
    void fill(int y, int from, int to, DWORD color) const
    {
        switch (view_.bitsPerPixel) {
        case 32: {
            BYTE* row = view_.row(y);
            for (int i = from; i < to; ++i)
                storeDword(row + 4 * i, color);
            return;
        }
        case 8:
            // Plane k takes byte k of the colour, so one loop serves both the single grey plane
            // and separate colour planes.
            for (int k = 0; k < view_.planes; ++k)
                std::memset(view_.row(y, k) + from, channel(color, k), std::size_t(to - from));
            return;
        default:
            for (int k = 0; k < view_.planes; ++k) {
                // A channel value of 200 is level 50; on row 35 the pattern is taken from pattern
                // row 3, at offset 128 * 50 + 4 * 3 = 6412. The pattern is laid on whole words of
                // the bitmap row, so neighbouring runs of one colour join without a break.
                const int level = channel(color, k) / 4;
                const std::uint32_t pattern = loadDword(dither_.data() + 128 * level + 4 * (y & 31));
                fillBits(view_.row(y, k), view_.widthBytes, from, to, pattern);
            }
        }
    }

    BitmapView view_;
    std::vector<BYTE> dither_;
};

// ---------------------------------------------------------------------------------------------------------------
// Reading back

// One band row as runs of RGB colours.
// The RGB of pixel x of a band row, for one format chosen once for the row.
template <PixelFormat F>
DWORD bandRgb(const BitmapView& view, int y, int x)
{
    if constexpr (F == PixelFormat::Mono) {
        return (view.row(y)[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
    } else if constexpr (F == PixelFormat::Grey8) {
        // Copies the grey byte into all three channels: 0x80 becomes 0x808080.
        return DWORD(view.row(y)[x]) * 0x010101;
    } else if constexpr (F == PixelFormat::Rgb8) {
        return win::RGB(view.row(y, 0)[x], view.row(y, 1)[x], view.row(y, 2)[x]);
    } else if constexpr (F == PixelFormat::Pixel32) {
        // The mask drops the top byte, so pixels that differ there alone compare equal and fall
        // into one run.
        return loadDword(view.row(y) + 4 * x) & 0xFFFFFF;
    } else {
        const auto on = [&](int k) { return (view.row(y, k)[x >> 3] & (0x80 >> (x & 7))) ? BYTE(255) : BYTE(0); };
        return win::RGB(on(0), on(1), on(2));
    }
}

template <PixelFormat F>
void readBandRowOf(const BitmapView& view, int y, int width, std::vector<Run>& runs)
{
    // Neighbouring equal pixels are merged as they are read. No skip runs arise here, so the DIB
    // row writer need not look at that flag.
    for (int x = 0; x < width; ++x) {
        const DWORD v = bandRgb<F>(view, y, x);
        if (!runs.empty() && runs.back().value == v)
            ++runs.back().length;
        else
            runs.push_back({false, 1, v});
    }
}

void readBandRow(const BitmapView& view, int y, int width, std::vector<Run>& runs)
{
    runs.clear();
    switch (view.format) {
    case PixelFormat::Mono:
        return readBandRowOf<PixelFormat::Mono>(view, y, width, runs);
    case PixelFormat::Grey8:
        return readBandRowOf<PixelFormat::Grey8>(view, y, width, runs);
    case PixelFormat::Rgb8:
        return readBandRowOf<PixelFormat::Rgb8>(view, y, width, runs);
    case PixelFormat::Pixel32:
        return readBandRowOf<PixelFormat::Pixel32>(view, y, width, runs);
    default:
        return readBandRowOf<PixelFormat::Rgb1>(view, y, width, runs); // both 1-bit colour formats: planes 0-2
    }
}

// Runs of RGB colours into one DIB row of a bit count chosen once for the row.
template <int Bits>
void writeDibRowOf(BYTE* row, const std::vector<Run>& runs)
{
    // Runs on across the runs, as they follow each other without gaps from column 0.
    int x = 0;
    for (const Run& r : runs) {
        const BYTE red = channel(r.value, 0), green = channel(r.value, 1), blue = channel(r.value, 2);
        for (int n = 0; n < r.length; ++n, ++x) {
            if constexpr (Bits == 1) {
                const BYTE bit = BYTE(0x80 >> (x & 7));
                // Sets or clears one bit and keeps the other seven. Index 1 is white in the table
                // that writeReturnedColorTable supplies.
                row[x >> 3] = greyOf(r.value) >= 128 ? BYTE(row[x >> 3] | bit) : BYTE(row[x >> 3] & ~bit);
            } else if constexpr (Bits == 4) {
                // One index bit per channel: 1 for red, 2 for green, 4 for blue. Yellow, with red
                // and green at 255, becomes index 3. Only the pixel's own nibble is replaced.
                const BYTE index = BYTE((red >= 128 ? 1 : 0) + (green >= 128 ? 2 : 0) + (blue >= 128 ? 4 : 0));
                row[x >> 1] = (x & 1) ? BYTE((row[x >> 1] & 0xF0) | index) : BYTE((row[x >> 1] & 0x0F) | index << 4);
            } else if constexpr (Bits == 8) {
                // Six steps per channel, since 255 / 43 is 5. Red 200, green 100, blue 0 gives 4 +
                // 6 * 2 = 16, and entry 16 of the returned table is red 204, green 102, blue 0.
                row[x] = BYTE(red / 43 + 6 * (green / 43) + 36 * (blue / 43));
            } else {
                row[3 * x] = blue;
                row[3 * x + 1] = green;
                row[3 * x + 2] = red;
            }
        }
    }
}

void writeDibRow(BYTE* row, int bits, const std::vector<Run>& runs)
{
    switch (bits) {
    case 1:
        return writeDibRowOf<1>(row, runs);
    case 4:
        return writeDibRowOf<4>(row, runs);
    case 8:
        return writeDibRowOf<8>(row, runs);
    default:
        return writeDibRowOf<24>(row, runs);
    }
}

// Supplies the palettes that writeDibRowOf's index formulas assume; the two must be changed
// together. The caller's BITMAPINFO must have room for the entries, up to 216 at 8 bits.
// Initialisers are in RGBQUAD order, blue first.
void writeReturnedColorTable(BITMAPINFO& info)
{
    win::RGBQUAD* colors = info.bmiColors;
    switch (info.bmiHeader.biBitCount) {
    case 1:
        colors[0] = {0, 0, 0, 0};
        colors[1] = {255, 255, 255, 0};
        info.bmiHeader.biClrUsed = 2;
        break;
    case 4:
        for (int i = 0; i < 8; ++i)
            colors[i] = {BYTE((i & 4) ? 255 : 0), BYTE((i & 2) ? 255 : 0), BYTE((i & 1) ? 255 : 0), 0};
        info.bmiHeader.biClrUsed = 8;
        break;
    case 8:
        for (int b = 0; b < 6; ++b)
            for (int g = 0; g < 6; ++g)
                for (int r = 0; r < 6; ++r)
                    colors[b * 36 + g * 6 + r] = {BYTE(51 * b), BYTE(51 * g), BYTE(51 * r), 0};
        info.bmiHeader.biClrUsed = 216;
        break;
    default:
        break;
    }
}

// Called after each row of a long transfer, but pumps messages only once more than 50 ticks have
// passed. False means that the job was aborted and the caller should stop. Without a context there
// is nothing to pump or abort.
bool pumpAndCheck(RasterContext* context, DWORD& lastPump)
{
    if (!context || sys::tickCount() - lastPump <= 50)
        return true;
    pumpMessagesFor(context, 0);
    // Read again after pumping, so time spent handling messages does not count towards the next
    // interval.
    lastPump = sys::tickCount();
    return !context->aborted;
}

} // namespace

// Bytes per row, rounded up to a multiple of 4: five pixels at 24 bits are 120 bits, which makes 4
// words or 16 bytes. A negative width counts as 0.
std::size_t dibStride(const BITMAPINFOHEADER& header)
{
    return (std::size_t(std::max<LONG>(header.biWidth, 0)) * header.biBitCount + 31) / 32 * 4;
}

// Gate for the formats that the readers can handle: one plane, a positive width, and run-length
// encoding only at its matching depth. The height is not tested here.
bool supportedDib(const BITMAPINFOHEADER& header)
{
    if (header.biPlanes != 1 || header.biWidth <= 0)
        return false;
    switch (header.biBitCount) {
    case 1:
    case 24:
        return header.biCompression == win::BI_RGB;
    case 4:
        return header.biCompression == win::BI_RGB || header.biCompression == win::BI_RLE4;
    case 8:
        return header.biCompression == win::BI_RGB || header.biCompression == win::BI_RLE8;
    default:
        return false;
    }
}

// Copies unscaled scans into the band and returns how many band rows they covered, or 0 if nothing
// was visible or the job was aborted. The bits begin with scan firstScan, and scans count upwards
// from the bottom of the image.
SHORT rasterSetDIBitsToDevice(RasterContext* context, BandBitmap* band, SHORT x, SHORT y, WORD firstScan,
                              WORD scanCount, const win::RECT* clip, const win::DRAWMODE*, const BYTE* bits,
                              const BITMAPINFO* info, const void*)
{
    if (!band || !band->bmBits || !bits || !info || !supportedDib(info->bmiHeader))
        return 0;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // The header may claim an extent far beyond any band; cut to a bound that keeps the sums below in range, since
    // whatever lies that far off is outside the band either way.
    const auto bounded = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, -0x40000000, 0x40000000)); };
    // Band row just below the first scan supplied. With y = 10, a height of 100 and firstScan 20
    // it is 90, so 20 scans fill rows 70 to 89.
    const int bottom = bounded(std::int64_t(y) + std::abs(std::int64_t(header.biHeight)) - firstScan);
    int left = x, right = bounded(std::int64_t(x) + header.biWidth), top = bottom - scanCount, visibleBottom = bottom;
    if (clip) {
        left = std::max<int>(left, clip->left);
        right = std::min<int>(right, clip->right);
        top = std::max<int>(top, clip->top);
        visibleBottom = std::min<int>(visibleBottom, clip->bottom);
    }
    left = std::max(left, 0);
    right = std::min(right, int(band->bmWidth));
    top = std::max(top, 0);
    visibleBottom = std::min(visibleBottom, int(band->bmHeight));
    if (left >= right || top >= visibleBottom)
        return 0;

    const PixelFormat format = formatOf(*band);
    const TransformMode mode = transformModeOf(format);
    const std::vector<DWORD> table = physicalTable(context, *info, mode);
    DibReader reader(header, bits);
    const BandWriter writer(context, *band);
    std::vector<Run> runs;
    DWORD lastPump = sys::tickCount();
    // Scans hidden below the visible part are stepped over: if the bottom is 110 and the band ends
    // at 105, reading starts at row 5 and writes to band row 104.
    const int firstRow = bottom - visibleBottom;
    for (int row = firstRow, destY = visibleBottom - 1; destY >= top; ++row, --destY) {
        // Cutting can only move left to the right of x, so the first column asked for is not
        // negative.
        reader.read(row, left - x, right - left, runs);
        mapRunColors(runs, table, context, mode, false, nullptr);
        writer.write(destY, left, runs);
        if (!pumpAndCheck(context, lastPump))
            return 0;
    }
    return SHORT(visibleBottom - top);
}

// Scales a DIB rectangle into the band. Columns are worked out once for the whole image, then rows
// are walked from the top of the destination down. The result is the number of visible destination
// rows, 0 if nothing is drawn, the job is aborted or a blit fails, and -1 for the get direction.
SHORT rasterStretchDIBits(RasterContext* context, BandBitmap* band, WORD get, SHORT dx, SHORT dy, SHORT dw, SHORT dh,
                          SHORT sx, SHORT sy, SHORT sw, SHORT sh, const BYTE* bits, const BITMAPINFO* info, const void*,
                          DWORD rop, const win::PBRUSH* brush, const win::DRAWMODE* mode, const win::RECT* clip)
{
    if (get)
        return -1;
    if (!band || !band->bmBits || !bits || !info || !supportedDib(info->bmiHeader))
        return 0;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // A zero extent is empty, before anything divides by it.
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return 0;
    // Two negative extents cancel out; the image is mirrored when exactly one of them is negative.
    const bool mirrorX = (dw < 0) != (sw < 0);
    const bool upward = (dh < 0) != (sh < 0); // DIB rows are bottom-up: by default the walk goes down the rows
    // A negative extent reaches back from the origin: dx = 100 with dw = -40 covers columns 60 to
    // 99.
    const int destLeft = dw < 0 ? dx + dw : dx, destTop = dh < 0 ? dy + dh : dy;
    const int destWidth = std::abs(dw), destHeight = std::abs(dh);
    const int srcLeft = sw < 0 ? sx + sw : sx, srcLow = sh < 0 ? sy + sh : sy;
    const int srcWidth = std::abs(sw), srcHeight = std::abs(sh);
    const int dibWidth = int(header.biWidth), dibHeight = int(std::abs(header.biHeight));

    int left = std::max(destLeft, 0), right = std::min(destLeft + destWidth, int(band->bmWidth));
    int top = std::max(destTop, 0), bottom = std::min(destTop + destHeight, int(band->bmHeight));
    if (clip) {
        left = std::max<int>(left, clip->left);
        right = std::min<int>(right, clip->right);
        top = std::max<int>(top, clip->top);
        bottom = std::min<int>(bottom, clip->bottom);
    }
    if (left >= right || top >= bottom)
        return 0;

    // Columns in destination order: the destination position of each visible source column.
    Stepper stepX(destWidth, srcWidth);
    std::vector<int> positions;
    int firstColumn = -1, lastColumn = -1, position = destLeft, visibleLeft = right, visibleRight = left;
    std::vector<std::pair<int, int>> spans; // per visible source column, in destination order
    for (int i = 0; i < srcWidth; ++i) {
        const int column = mirrorX ? srcLeft + srcWidth - 1 - i : srcLeft + i;
        // Stepped for columns outside the DIB or the clip too, because the stepper carries state
        // from one column to the next.
        const int n = stepX.step();
        const int from = std::max(position, left), to = std::min(position + n, right);
        position += n;
        // Leading columns without a visible pixel are dropped, but once a span exists, empty ones
        // are kept: the spans must match an unbroken series of source columns, since the reader
        // fetches them as one range.
        if (column < 0 || column >= dibWidth || (spans.empty() && to <= from))
            continue;
        if (spans.empty()) {
            firstColumn = column;
            visibleLeft = from;
        }
        lastColumn = column;
        spans.push_back({from, std::max(from, to)});
        if (to > from)
            visibleRight = to;
    }
    // Trailing empty columns go, and lastColumn steps back against the walking direction, so that
    // the number of spans still equals the number of columns to read.
    while (!spans.empty() && spans.back().second <= spans.back().first) {
        spans.pop_back();
        lastColumn += mirrorX ? 1 : -1;
    }
    if (spans.empty() || visibleLeft >= visibleRight)
        return 0;
    positions.reserve(spans.size() + 1);
    // One more position than columns, so that each column has an end. Spans 10-12, 12-13 and 13-15
    // give 0, 2, 3, 5.
    for (const auto& s : spans)
        positions.push_back(s.first - visibleLeft);
    positions.push_back(spans.back().second - visibleLeft);
    // In a mirrored walk the first column is the highest, hence the minimum; the reader wants
    // ascending columns.
    const int readFrom = std::min(firstColumn, lastColumn), readWidth = int(spans.size());
    const int visibleWidth = visibleRight - visibleLeft;

    const WORD savedMatching = win::ropIndex(rop) == 0xB8 ? setColorMatching(context, 0) : 0;
    // Puts the colour matching state back on whichever return is taken below, including an abort
    // in mid-image.
    struct RestoreMatching {
        RasterContext* context;
        bool active;
        WORD state;
        ~RestoreMatching()
        {
            if (active)
                setColorMatching(context, state);
        }
    } restore{context, win::ropIndex(rop) == 0xB8 && context, savedMatching};

    const PixelFormat format = formatOf(*band);
    const TransformMode transform = transformModeOf(format);
    const std::vector<DWORD> table = physicalTable(context, *info, transform);
    DibReader reader(header, bits);

    // Other operations than a plain copy paint into an intermediate bitmap of the band's format first.
    const bool direct = rop == win::SRCCOPY;
    std::vector<BYTE> block;
    BandBitmap staging{};
    int blockRows = 0, blockTop = 0, filled = 0;
    if (!direct) {
        const int rowBytes = (visibleWidth * band->bmBitsPixel + 31) / 32 * 4;
        // As many rows as fit in 0xFFE0 bytes, but at least one. A visible width of 1000 with
        // three 8-bit planes needs 3000 bytes a row, so 21 rows.
        blockRows = std::max(1, 0xFFE0 / (rowBytes * band->bmPlanes));
        blockRows = std::min(blockRows, bottom - top);
        block.resize(std::size_t(rowBytes) * band->bmPlanes * std::size_t(blockRows));
        staging.bmWidth = WORD(visibleWidth);
        staging.bmHeight = WORD(blockRows);
        staging.bmWidthBytes = WORD(rowBytes);
        staging.bmPlanes = band->bmPlanes;
        staging.bmBitsPixel = band->bmBitsPixel;
        // Points into the vector, which must not be resized from here on.
        staging.bmBits = block.data();
        staging.bmWidthPlanes = DWORD(rowBytes) * DWORD(blockRows);
        staging.bmlpPDevice = band->bmlpPDevice;
        std::fill(block.begin(), block.end(), 0xFF);
    }
    const BandWriter writer(context, direct ? *band : staging);
    // Combines the collected rows with the band and empties the block for reuse. It does nothing
    // for a direct copy or an empty block, and reports false when the blit fails.
    const auto flush = [&]() -> bool {
        if (direct || filled == 0)
            return true;
        const WORD done = rasterBitBlt(context, band, SHORT(visibleLeft), SHORT(blockTop), &staging, 0, 0,
                                       SHORT(visibleWidth), SHORT(filled), rop, brush, mode);
        filled = 0;
        std::fill(block.begin(), block.end(), 0xFF); // pixels the DIB skips stay white
        return done != 0;
    };

    // Rows: the y stepper spreads extra rows evenly, from half the source height on.
    const int quotient = destHeight / srcHeight, remainder = destHeight % srcHeight, half = (srcHeight + 1) / 2;
    int accumulator = 0, destRow = destTop;
    std::vector<Run> runs;
    DWORD lastPump = sys::tickCount();
    for (int i = 0; i < srcHeight && destRow < bottom; ++i) {
        int n = quotient;
        if (remainder) {
            accumulator += remainder;
            if (accumulator >= half) {
                accumulator -= srcHeight;
                ++n;
            }
        }
        // The destination is filled from the top, so by default the walk starts with the highest
        // source row.
        const int row = upward ? srcLow + i : srcLow + srcHeight - 1 - i;
        const int first = std::max(destRow, top), last = std::min(destRow + n, bottom);
        destRow += n;
        if (last > first && row >= 0 && row < dibHeight) {
            reader.read(row, readFrom, readWidth, runs);
            mapRunColors(runs, table, context, transform, mirrorX, &positions);
            for (int r = first; r < last; ++r) {
                if (direct) {
                    writer.write(r, visibleLeft, runs);
                    continue;
                }
                // The block stands for consecutive band rows starting at blockTop. A source row
                // outside the DIB leaves a gap in the band, so the branch below flushes first and
                // a new block starts after the gap.
                if (filled == 0)
                    blockTop = r;
                writer.write(filled, 0, runs);
                if (++filled == blockRows && !flush())
                    return 0;
            }
        } else if (last > first && !flush()) {
            return 0;
        }
        if (!pumpAndCheck(context, lastPump))
            return 0;
    }
    // The last block is usually not full and still has to be drawn.
    if (!flush())
        return 0;
    return SHORT(bottom - top);
}

// Serves three requests: a get without bits fills in the size fields of the header and returns 1,
// a get with bits copies bitmap rows out, and otherwise DIB rows are written into the bitmap. Both
// copies return scanCount, even if some of those scans lie above the bitmap's top.
SHORT rasterDeviceBitmapBits(RasterContext* context, BandBitmap* bitmap, WORD get, WORD firstScan, WORD scanCount,
                             BYTE* bits, BITMAPINFO* info, const win::DRAWMODE*, const void*)
{
    if (!bitmap || !info)
        return -1;
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (get && header.biCompression != win::BI_RGB)
        return -1;
    // Answered from the header alone, so it works for a bitmap without bits.
    if (get && !bits) {
        const int bitCount = header.biBitCount;
        std::size_t rowBytes;
        switch (bitCount) {
        case 1:
            rowBytes = std::size_t(header.biWidth + 7) / 8;
            header.biClrUsed = 2;
            break;
        case 4:
            rowBytes = std::size_t(header.biWidth + 1) / 2;
            header.biClrUsed = 16;
            break;
        case 8:
            rowBytes = std::size_t(header.biWidth);
            header.biClrUsed = 216;
            break;
        case 24:
            rowBytes = 3 * std::size_t(header.biWidth);
            header.biClrUsed = 0;
            break;
        default:
            return -1;
        }
        // Rows are padded to 4 bytes as in dibStride: width 5 at 24 bits and height 10 gives 16 *
        // 10 = 160.
        header.biSizeImage = DWORD((rowBytes + 3) / 4 * 4 * std::size_t(std::abs(header.biHeight)));
        header.biClrImportant = 0;
        return 1;
    }
    if (!bitmap->bmBits || !bits || !supportedDib(header))
        return 0;
    const int width = std::min<int>(bitmap->bmWidth, int(header.biWidth));
    const int height = std::min<int>(bitmap->bmHeight, int(std::abs(header.biHeight)));
    const BitmapView view(*bitmap);
    std::vector<Run> runs;
    if (get) {
        // Other nonzero values of get copy the pixels but leave the caller's colour table as it
        // is.
        if (get == 1)
            writeReturnedColorTable(*info);
        const std::size_t stride = dibStride(header);
        // Scan 0 is the bottom row, while the buffer starts at firstScan. With a height of 50 and
        // firstScan 10, band row 39 goes to the start of the bits.
        for (int s = firstScan; s < firstScan + scanCount && s < height; ++s) {
            readBandRow(view, height - 1 - s, width, runs);
            writeDibRow(bits + std::size_t(s - firstScan) * stride, header.biBitCount, runs);
        }
        return SHORT(scanCount);
    }
    const PixelFormat format = formatOf(*bitmap);
    const TransformMode mode = transformModeOf(format);
    const std::vector<DWORD> table = physicalTable(context, *info, mode);
    DibReader reader(header, bits);
    const BandWriter writer(context, *bitmap);
    for (int s = firstScan; s < firstScan + scanCount && s < height; ++s) {
        // The reader counts rows from the start of the supplied bits, hence the subtraction; the
        // bitmap row below is counted from the whole image.
        reader.read(s - firstScan, 0, width, runs);
        mapRunColors(runs, table, context, mode, false, nullptr);
        writer.write(height - 1 - s, 0, runs);
    }
    return SHORT(scanCount);
}

} // namespace pagekit
