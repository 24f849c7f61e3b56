#include "src/spool/codec/row_codec.h"
#include "src/spool/journal/brushes.h"
#include "src/spool/journal/journalfile.h"
#include "src/spool/journal/recorders.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace spoolrec {
namespace {

namespace codec = spool::codec;

constexpr std::uint32_t kManyColours = 100; // an 8-bit image of more colours counts as a colour image

bool storable(const win::BITMAPINFOHEADER& header)
{
    if (header.biCompression != win::BI_RGB)
        return true; // stored whole, as it came
    return header.biBitCount == 1 || header.biBitCount == 4 || header.biBitCount == 8 || header.biBitCount == 24;
}

std::span<const win::RGBQUAD> colourTableOf(const win::BITMAPINFO& info)
{
    const int bits = info.bmiHeader.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8)
        return {};
    std::size_t count = std::size_t(1) << bits;
    if (info.bmiHeader.biClrUsed != 0)
        count = std::min<std::size_t>(count, info.bmiHeader.biClrUsed);
    return {info.bmiColors, count};
}

bool sameColours(std::span<const win::RGBQUAD> a, std::span<const win::RGBQUAD> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const win::RGBQUAD& p, const win::RGBQUAD& q) {
        return p.rgbRed == q.rgbRed && p.rgbGreen == q.rgbGreen && p.rgbBlue == q.rgbBlue;
    });
}

// The id of the DIB's colour table on this page, writing the table when the page has not had it; 0 for none.
std::uint16_t colourTableId(JournalContext& context, const win::BITMAPINFO& info)
{
    const auto table = colourTableOf(info);
    if (table.empty())
        return 0;
    std::uint32_t sum = 0;
    for (const win::RGBQUAD& entry : table) {
        std::uint32_t value;
        std::memcpy(&value, &entry, sizeof value);
        sum += value;
    }
    for (const PageColourTable& known : context.colourTables)
        if (known.sum == sum && sameColours(known.entries, table))
            return known.id;
    const auto id = std::uint16_t(context.colourTables.empty() ? 1 : context.colourTables.front().id + 1);
    context.colourTables.insert(context.colourTables.begin(),
                                PageColourTable{id, sum, std::vector<win::RGBQUAD>(table.begin(), table.end())});
    file::writeByte(context, std::uint8_t(spool::RecordType::ColorTable));
    file::writeRecord(context, spool::JournalColorTable{id, std::uint16_t(table.size())});
    file::write(context, {reinterpret_cast<const std::uint8_t*>(table.data()), table.size() * sizeof(win::RGBQUAD)});
    return id;
}

bool isGreyEntry(const win::RGBQUAD& entry)
{
    return entry.rgbRed == entry.rgbGreen && entry.rgbRed == entry.rgbBlue;
}

// Whether the stored rows hold a colour that is not grey.
bool rowsHaveColour(const win::BITMAPINFO& info, std::span<const std::uint8_t> row, std::size_t pixels)
{
    const int bits = info.bmiHeader.biBitCount;
    if (bits == 24) {
        for (std::size_t i = 0; i + 2 < row.size(); i += 3)
            if (row[i] != row[i + 1] || row[i] != row[i + 2])
                return true;
        return false;
    }
    const auto table = colourTableOf(info);
    if (bits == 1)
        return true; // only a table of greys makes it grey, tested before the rows
    for (std::size_t i = 0; i < pixels; ++i) {
        const unsigned index = bits == 8 ? row[i] : (i % 2 ? row[i / 2] & 15 : row[i / 2] >> 4);
        if (index < table.size() && !isGreyEntry(table[index]))
            return true;
    }
    return false;
}

// The rows of a rectangle in DIB coordinates (columns already widened to whole bytes), lowest row first.
void writeDibRows(JournalContext& context, const std::uint8_t* bits, const win::BITMAPINFO& info, int firstScan,
                  int left, int width, int lowRow, int rows, std::uint16_t tableId)
{
    const win::BITMAPINFOHEADER& header = info.bmiHeader;
    const int depth = header.biBitCount;
    const std::size_t stride = (std::size_t(header.biWidth) * depth + 31) / 32 * 4;
    const std::size_t firstByte = std::size_t(left) * depth / 8, rowBytes = std::size_t(width) * depth / 8;
    const auto table = colourTableOf(info);
    bool watch = depth == 24 || !std::all_of(table.begin(), table.end(), isGreyEntry);
    bool colourSeen = false;

    const std::uint32_t headerAt = file::tell(context);
    const std::uint32_t dataStart = headerAt + sizeof(spool::JournalDibRows);
    file::seek(context, dataStart);
    std::vector<std::uint8_t> reference, coded;
    std::uint32_t groupAt = 0;
    const auto patchGroup = [&] {
        const std::uint32_t end = file::tell(context);
        file::seek(context, groupAt);
        file::writeRecord(context, std::uint32_t(end - groupAt - 4));
        file::seek(context, end);
    };
    for (int i = 0; i < rows; ++i) {
        if (i % spool::kRowsPerGroup == 0) {
            if (i > 0)
                patchGroup();
            groupAt = file::tell(context);
            file::seek(context, groupAt + 4);
            reference.clear();
        }
        const std::uint8_t* source = bits + std::size_t(lowRow + i - firstScan) * stride + firstByte;
        const std::vector<std::uint8_t> row(source, source + rowBytes);
        if (watch && rowsHaveColour(info, row, std::size_t(width))) {
            colourSeen = true;
            watch = false;
        }
        const std::vector<std::uint8_t> ordered = depth == 24 ? codec::toLanes(row, 3) : row;
        coded.clear();
        if (depth <= 4)
            codec::packBitsEncode(codec::xorStep(ordered, reference), coded);
        else
            codec::deltaRowEncode(codec::byteDeltaStep(ordered, reference), coded);
        file::writeRecord(context, std::uint32_t(coded.size()));
        file::write(context, coded);
        reference = ordered;
    }
    if (rows > 0)
        patchGroup();
    const std::uint32_t end = file::tell(context);
    file::seek(context, headerAt);
    file::writeRecord(context, spool::JournalDibRows{end - dataStart, std::uint16_t(width), std::uint16_t(rows),
                                                     std::uint8_t(depth), 0, tableId});
    file::seek(context, end);
    if (colourSeen)
        seeColour(context.analysis);
}

// A compressed image is stored whole; it counts as colour when its table has a colour that is not grey.
void writeRawDib(JournalContext& context, const std::uint8_t* bits, const win::BITMAPINFO& info, std::uint16_t tableId)
{
    const win::BITMAPINFOHEADER& header = info.bmiHeader;
    file::writeRecord(context, spool::JournalRawDib{header.biSizeImage, std::uint16_t(header.biWidth),
                                                    std::uint16_t(header.biHeight), std::uint8_t(header.biBitCount),
                                                    std::uint8_t(header.biCompression), tableId});
    file::write(context, {bits, header.biSizeImage});
    const auto table = colourTableOf(info);
    if (!std::all_of(table.begin(), table.end(), isGreyEntry))
        seeColour(context.analysis);
}

} // namespace

win::INT journalSetDIBitsToDevice(JournalContext* context, win::INT x, win::INT y, win::WORD firstScan,
                                  win::WORD scanCount, const win::RECT* clip, const win::DRAWMODE* drawMode,
                                  const void* bits, const win::BITMAPINFO* info, const void*)
{
    JournalContext& job = *context;
    job.maskPending = false;
    const win::BITMAPINFOHEADER& header = info->bmiHeader;
    const int below = y + int(header.biHeight) - firstScan; // the device row under the call's band
    int left = x, top = below - scanCount, right = x + int(header.biWidth), bottom = below;
    if (clip) {
        left = std::max(left, int(clip->left));
        top = std::max(top, int(clip->top));
        right = std::min(right, int(clip->right));
        bottom = std::min(bottom, int(clip->bottom));
    }
    if (left >= right || top >= bottom || !storable(header))
        return 0;
    if (!enterState(job, WriterState::InPage))
        return 0;
    const spool::JournalRect box{std::int16_t(left), std::int16_t(top), std::int16_t(right), std::int16_t(bottom)};
    job.bandInfo.graphics = 1;
    inkBoxAdd(job, box);
    const std::uint32_t colours = header.biClrUsed ? header.biClrUsed : 256;
    if (header.biBitCount == 24 || (header.biBitCount == 8 && colours > kManyColours))
        addColourArea(job.analysis, std::uint64_t(right - left) * std::uint64_t(bottom - top));
    const std::uint16_t tableId = colourTableId(job, *info);

    const win::DRAWMODE noMode{};
    const win::DRAWMODE& mode = drawMode ? *drawMode : noMode;
    const auto* const data = static_cast<const std::uint8_t*>(bits);
    file::writeByte(job, std::uint8_t(spool::RecordType::SetDIBits));
    if (header.biCompression != win::BI_RGB) {
        file::writeRecord(job, spool::JournalSetDIBits{mode.bkColor, std::uint16_t(mode.bkMode), std::int16_t(x),
                                                       std::int16_t(y), firstScan, box});
        writeRawDib(job, data, *info, tableId);
    } else {
        // Whole bytes of the DIB: 8 pixels at one bit, 2 at four.
        const int unit = header.biBitCount == 1 ? 8 : header.biBitCount == 4 ? 2 : 1;
        const int columnLeft = (left - x) / unit * unit;
        const int columnRight = (right - x + unit - 1) / unit * unit;
        file::writeRecord(job, spool::JournalSetDIBits{mode.bkColor, std::uint16_t(mode.bkMode),
                                                       std::int16_t(x + columnLeft), std::int16_t(top), 0, box});
        const int lowRow = int(header.biHeight) - (bottom - y);
        writeDibRows(job, data, *info, firstScan, columnLeft, columnRight - columnLeft, lowRow, bottom - top, tableId);
    }
    const bool good = job.status == Good;
    file::close(job);
    return good ? win::INT(bottom - top) : 0;
}

namespace {

constexpr win::DWORD SRCPAINT = 0x00EE0086;
constexpr win::DWORD BLACKNESS = 0x00000042;

// A black mask drawn as scan lines, painted over at once by the image on the same place: the mask is recorded as
// plain black in place of its scan lines.
void replaceMask(JournalContext& context, win::DWORD rop, int left, int top, int right)
{
    const bool wasMask = context.maskPending;
    context.maskPending = false;
    const spool::JournalRect& mask = context.scan.header.bounds;
    if (!wasMask || rop != SRCPAINT || left != mask.left || top != mask.top ||
        (right != mask.right && right != mask.right + 1))
        return;
    file::seek(context, context.scan.headerOffset - 1);
    journalBitBlt(&context, mask.left, mask.top, nullptr, 0, 0, mask.right - mask.left, mask.bottom - mask.top,
                  BLACKNESS, nullptr, nullptr);
}

} // namespace

win::INT journalStretchDIBits(JournalContext* context, win::WORD get, win::INT x, win::INT y, win::INT width,
                              win::INT height, win::INT sourceX, win::INT sourceY, win::INT sourceWidth,
                              win::INT sourceHeight, const void* bits, const win::BITMAPINFO* info, const void*,
                              win::DWORD rop, const void* brush, const win::DRAWMODE* drawMode, const win::RECT* clip)
{
    constexpr win::INT kCannotReadBack = win::INT(0xFFFF);
    if (get)
        return kCannotReadBack;
    JournalContext& job = *context;
    const win::BITMAPINFOHEADER& header = info->bmiHeader;
    if (!storable(header))
        return 0;
    const StretchSpan destinationX = stretchSpanOf(x, width), destinationY = stretchSpanOf(y, height);
    StretchSpan clippedX = destinationX, clippedY = destinationY;
    if (clip) {
        clippedX = {std::max(clippedX.low, int(clip->left)), std::min(clippedX.high, int(clip->right)), false};
        clippedY = {std::max(clippedY.low, int(clip->top)), std::min(clippedY.high, int(clip->bottom)), false};
    }
    StretchSpan storedX = stretchSpanOf(sourceX, sourceWidth), storedY = stretchSpanOf(sourceY, sourceHeight);
    // DIB rows count upwards from the bottom, so an upright image already runs against the page.
    const bool reversedX = destinationX.reversed != storedX.reversed;
    const bool reversedY = destinationY.reversed == storedY.reversed;
    if (!clipStretch(destinationX, clippedX, storedX, reversedX, int(header.biWidth)) ||
        !clipStretch(destinationY, clippedY, storedY, reversedY, int(header.biHeight)))
        return 0;
    if (!enterState(job, WriterState::InPage))
        return 0;
    replaceMask(job, rop, destinationX.low, destinationY.low, destinationX.high);

    const bool compressed = header.biCompression != win::BI_RGB;
    if (!compressed) {
        const int unit = header.biBitCount == 1 ? 8 : header.biBitCount == 4 ? 2 : 1;
        storedX.low = storedX.low / unit * unit;
        storedX.high = (storedX.high + unit - 1) / unit * unit;
    }
    const spool::JournalRect drawn{std::int16_t(clippedX.low), std::int16_t(clippedY.low), std::int16_t(clippedX.high),
                                   std::int16_t(clippedY.high)};
    job.bandInfo.graphics = 1;
    inkBoxAdd(job, drawn);
    const std::uint32_t colours = header.biClrUsed ? header.biClrUsed : 256;
    if (header.biBitCount == 24 || (header.biBitCount == 8 && colours > kManyColours))
        addColourArea(job.analysis, std::uint64_t(clippedX.size()) * std::uint64_t(clippedY.size()));
    const std::uint16_t tableId = colourTableId(job, *info);

    const win::DRAWMODE noMode{};
    const win::DRAWMODE& mode = drawMode ? *drawMode : noMode;
    const auto relativeX = std::int16_t(compressed ? sourceX : sourceX - storedX.low);
    const auto relativeY = std::int16_t(compressed ? sourceY : sourceY - storedY.low);
    file::writeByte(job, std::uint8_t(spool::RecordType::StretchDIB));
    file::writeRecord(job, spool::JournalStretchDIB{rop, mode.bkColor, mode.TextColor, std::uint16_t(mode.bkMode),
                                                    std::int16_t(x), std::int16_t(y), std::int16_t(width),
                                                    std::int16_t(height), relativeX, relativeY,
                                                    std::int16_t(sourceWidth), std::int16_t(sourceHeight), drawn});
    writeBrush(job, brush, mode);
    const auto* const data = static_cast<const std::uint8_t*>(bits);
    if (compressed)
        writeRawDib(job, data, *info, tableId);
    else
        writeDibRows(job, data, *info, 0, storedX.low, storedX.size(), storedY.low, storedY.size(), tableId);
    const bool good = job.status == Good;
    file::close(job);
    return good ? win::INT(storedY.size()) : 0;
}

} // namespace spoolrec
