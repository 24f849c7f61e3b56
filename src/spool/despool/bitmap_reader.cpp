/*
 * Turns bitmaps stored in the journal back into memory blocks that GDI structures can describe.
 * readDeviceBitmap rebuilds a whole device bitmap, while readDib cuts a DIB down to the wanted
 * part and attaches its colours, from a table that ColourTables read earlier or from a grey ramp.
 * Both unpack coded rows through RowGroups, which must see the rows of a group in order because
 * each row changes the one before it. Finished rows are copied or interleaved into a GlobalBits
 * block, whose ownership moves to the caller with the result. If the message pump reports closing,
 * both stop early yet return Error::None, without a picture.
 */
#include "src/spool/despool/bitmap_reader.h"

#include "platform/kernel/memory.h"
#include "platform/kernel/messages.h"
#include "src/spool/codec/row_codec.h"
#include "src/spool/protocol.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace drainer {

namespace codec = spool::codec;

// ---------------------------------------------------------------------------------------------------------------
// Blocks and copiers

GlobalBits::~GlobalBits()
{
    release();
}

// The source is left with no handle, so its destructor frees nothing. The locked address passes
// over unchanged, and pointers taken from data() before the move stay good.
GlobalBits::GlobalBits(GlobalBits&& other) noexcept
    : handle_(std::exchange(other.handle_, 0)), data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0))
{
}

GlobalBits& GlobalBits::operator=(GlobalBits&& other) noexcept
{
    // Without this check a self-assignment would free the very block it is about to take over.
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, 0);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

// Gives a zeroed, locked block. The old block is released first, so after a failure the object is
// empty and does not hold its former contents.
bool GlobalBits::allocate(std::uint32_t bytes)
{
    release();
    // Asking for zero bytes of moveable memory yields a handle that cannot be locked, so at least
    // one byte is requested. size_ still records the 0 that the caller asked for.
    const auto handle = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, std::max<std::uint32_t>(bytes, 1));
    if (!handle)
        return false;
    auto* data = static_cast<std::uint8_t*>(win::GlobalLock(handle));
    if (!data) {
        win::GlobalFree(handle);
        return false;
    }
    handle_ = handle;
    data_ = data;
    size_ = bytes;
    return true;
}

// Keeps the contents and zeroes any growth. The block may move, so addresses taken from data()
// earlier must be fetched again, even after a failure.
bool GlobalBits::resize(std::uint32_t bytes)
{
    if (!handle_)
        return allocate(bytes);
    // A locked block cannot be moved, so the lock is dropped for the reallocation and taken again
    // below.
    win::GlobalUnlock(handle_);
    const auto moved =
        win::GlobalReAlloc(handle_, std::max<std::uint32_t>(bytes, 1), win::GMEM_MOVEABLE | win::GMEM_ZEROINIT);
    // When the reallocation fails the old block still exists: its handle and size stay, it is
    // locked again, and false tells the caller that it did not grow.
    if (moved)
        handle_ = moved;
    data_ = static_cast<std::uint8_t*>(win::GlobalLock(handle_));
    if (moved)
        size_ = bytes;
    return moved && data_;
}

void GlobalBits::release()
{
    if (!handle_)
        return;
    win::GlobalUnlock(handle_);
    win::GlobalFree(handle_);
    handle_ = 0;
    data_ = nullptr;
    size_ = 0;
}

// Copies bytes first to end of each source line to the start of the matching destination line. The
// steps are distances between line starts, so one call can gather a row's planes from, or scatter
// them to, places far apart. Bytes between the lines are left as they were.
void copySpans(std::uint8_t* destination, std::size_t destinationStep, const std::uint8_t* source,
               std::size_t sourceStep, std::size_t first, std::size_t end, std::size_t count)
{
    for (std::size_t line = 0; line < count; ++line)
        std::memcpy(destination + line * destinationStep, source + line * sourceStep + first, end - first);
}

// Turns separate planes into pixel order. With count 3 and planes R0 R1, G0 G1, B0 B1, the result
// is R0 G0 B0 R1 G1 B1. first and end count bytes within one plane, which here means pixels, so
// first = 1 puts pixel 1 at destination 0.
void interleavePlanes(std::uint8_t* destination, const std::uint8_t* source, std::size_t sourceStep, std::size_t first,
                      std::size_t end, std::size_t count)
{
    for (std::size_t plane = 0; plane < count; ++plane) {
        const std::uint8_t* line = source + plane * sourceStep;
        for (std::size_t k = first; k < end; ++k)
            destination[(k - first) * count + plane] = line[k];
    }
}

// Header and colours go into one allocation because a BITMAPINFO is read as a header with its
// colour table directly behind it. Pointers from get() and spans from colours() point into this
// storage and are invalid after the next assign.
void BitmapInfo::assign(const win::BITMAPINFOHEADER& header, std::span<const win::RGBQUAD> colours)
{
    colourCount_ = colours.size();
    storage_ = std::make_unique<std::byte[]>(sizeof header + colours.size_bytes());
    new (storage_.get()) win::BITMAPINFOHEADER(header);
    if (!colours.empty())
        std::memcpy(storage_.get() + sizeof header, colours.data(), colours.size_bytes());
}

const win::BITMAPINFO* BitmapInfo::get() const
{
    return std::launder(reinterpret_cast<const win::BITMAPINFO*>(storage_.get()));
}

std::span<const win::RGBQUAD> BitmapInfo::colours() const
{
    return {reinterpret_cast<const win::RGBQUAD*>(storage_.get() + sizeof(win::BITMAPINFOHEADER)), colourCount_};
}

Error ColourTables::read(JournalReader& reader)
{
    spool::JournalColorTable head{};
    if (const auto error = reader.read(head); failed(error))
        return error;
    // Id 0 is refused because a DIB header uses 0 to say that it has no table.
    if (head.tableId == 0)
        return Error::BadRecord;
    std::vector<win::RGBQUAD> entries(head.count);
    const std::span bytes(reinterpret_cast<std::uint8_t*>(entries.data()), entries.size() * sizeof(win::RGBQUAD));
    if (const auto error = reader.read(bytes); failed(error))
        return error;
    // A repeated id keeps the first table. The entries of the repeat have been read all the same,
    // so the reader stands behind them.
    tables_.try_emplace(head.tableId, std::move(entries));
    return Error::None;
}

const std::vector<win::RGBQUAD>* ColourTables::find(std::uint16_t id) const
{
    const auto found = tables_.find(id);
    return found == tables_.end() ? nullptr : &found->second;
}

// ---------------------------------------------------------------------------------------------------------------
// Row decoding

Error readPackBits(JournalReader& reader, std::span<std::uint8_t> into)
{
    std::size_t out = 0;
    while (out < into.size()) {
        std::uint8_t control = 0;
        if (const auto error = reader.read(control); failed(error))
            return error;
        if (control < 128) {
            const std::size_t count = control + 1u;
            if (count > into.size() - out)
                return Error::BadRecord;
            if (const auto error = reader.read(into.subspan(out, count)); failed(error))
                return error;
            out += count;
        } else {
            const std::size_t count = 257u - control;
            std::uint8_t value = 0;
            if (count > into.size() - out)
                return Error::BadRecord;
            if (const auto error = reader.read(value); failed(error))
                return error;
            std::fill_n(into.begin() + std::ptrdiff_t(out), count, value);
            out += count;
        }
    }
    return Error::None;
}

namespace {

enum class RowCode { Xor, Delta };

// The rows of one stored bitmap, decoded in order into the reference row, which each row updates in place.
class RowGroups {
public:
    // The code buffer sets the longest coded row accepted. For a row of 100 bytes it is 100 + 6 +
    // 20 = 126 bytes.
    RowGroups(JournalReader& reader, std::size_t rowBytes, RowCode code)
        : reader_(reader), reference_(rowBytes), code_(rowBytes + rowBytes / 16 + 20), kind_(code)
    {
    }

    // Decodes one row into the reference. Rows must be passed in ascending order without gaps, and
    // the first must open a group, since that is where the group length is read and the reference
    // cleared.
    Error decode(std::uint32_t row)
    {
        if (row % spool::kRowsPerGroup == 0) {
            std::uint32_t groupLength = 0;
            if (const auto error = reader_.read(groupLength); failed(error))
                return error;
            // Starting from zeros makes a group independent of the rows above it, which is what
            // lets readDib skip whole groups.
            std::ranges::fill(reference_, 0);
        }
        // The length field is four bytes in journals with row groups for device bitmaps and two in
        // the others. readDeviceBitmap comes here only for the former, so the short form serves
        // DIB rows alone.
        std::uint32_t length = 0;
        if (reader_.usesRowGroups()) {
            if (const auto error = reader_.read(length); failed(error))
                return error;
        } else {
            std::uint16_t shortLength = 0;
            if (const auto error = reader_.read(shortLength); failed(error))
                return error;
            length = shortLength;
        }
        // The length comes from the journal and is checked before it is used to size the span over
        // code_.
        if (length > code_.size())
            return Error::BadRecord;
        const std::span code(code_.data(), length);
        if (const auto error = reader_.read(code); failed(error))
            return error;
        const auto used = kind_ == RowCode::Xor ? codec::packBitsDecode(code, reference_, codec::Apply::Xor)
                                                : codec::deltaRowDecode(code, reference_);
        // A decoder result of 0 counts as failure, except for a row of no bytes, where nothing can
        // be consumed.
        return used == 0 && !reference_.empty() ? Error::BadRecord : Error::None;
    }

    const std::uint8_t* row() const { return reference_.data(); }

private:
    JournalReader& reader_;
    std::vector<std::uint8_t> reference_;
    std::vector<std::uint8_t> code_;
    RowCode kind_;
};

// Rounds up to a multiple of unit: 81 with unit 4 gives 84, and 84 stays 84.
constexpr std::uint32_t roundUp(std::uint32_t value, std::uint32_t unit)
{
    return (value + unit - 1) / unit * unit;
}

// Runs the message pump whenever 50 ms have passed since it last ran.
class PumpClock {
public:
    explicit PumpClock(const MessagePump& pump) : pump_(pump), last_(pump ? win::GetTickCount() : 0) {}

    // False when the program is closing.
    bool keepGoing()
    {
        if (!pump_)
            return true;
        const auto now = win::GetTickCount();
        // Unsigned subtraction gives the right interval even when the tick count wraps: from
        // 0xFFFFFFF0 to 0x00000030 is 64 ms.
        if (now - last_ < kPumpPeriodMs)
            return true;
        last_ = now;
        return pump_();
    }

private:
    static constexpr std::uint32_t kPumpPeriodMs = 50;
    const MessagePump& pump_;
    std::uint32_t last_;
};

// Deep device bitmaps keep the four bytes of each pixel in four lanes.
constexpr std::uint32_t kDeepLanes = 4;
constexpr std::uint32_t kLargestPlainBitmap = 65536;

} // namespace

// The bitmap is assigned only at the very end. On an error, or when the pump says the program is
// closing, it keeps what it held before, so Error::None alone does not prove that a picture was
// read.
Error readDeviceBitmap(JournalReader& reader, DeviceBitmap& bitmap, const MessagePump& pump)
{
    PumpClock clock(pump);
    spool::JournalBitmapRows head{};
    if (const auto error = reader.read(head); failed(error))
        return error;
    const std::uint32_t rowBytes = head.planeRowBytes;
    const std::uint32_t rows = head.rows;
    const std::uint32_t planes = head.planes;
    const std::uint32_t depth = head.bitsPerPixel;
    const bool deep = depth != 1 && depth != 8;
    // These checks keep the later divisions valid: the width comes out in whole pixels, and a deep
    // row splits evenly into its four lanes.
    if (depth == 0 || planes == 0 || rowBytes == 0 || rows == 0 || (deep && rowBytes % kDeepLanes != 0) ||
        rowBytes * 8 % depth != 0)
        return Error::BadRecord;

    const std::uint32_t widthBytes = roundUp(rowBytes, 4);
    // Computed in 64 bits so that an oversized product is noticed instead of wrapping to a small
    // allocation.
    const std::uint64_t total = std::uint64_t(planes) * rows * widthBytes;
    if (total > UINT32_MAX)
        return Error::OutOfMemory;
    // A huge bitmap keeps each row's planes together, so that no row crosses a 64 KB piece.
    const bool interleaved = total > kLargestPlainBitmap;
    // With 4 planes, 81-byte rows and 100 rows, widthBytes is 84 and the total 33600: planes lie
    // 8400 bytes apart and rows 84. With 300 rows the total is 100800, so planes lie 84 bytes
    // apart and rows 336.
    const std::size_t planeStep = interleaved ? widthBytes : std::size_t(rows) * widthBytes;
    const std::size_t rowStep = interleaved ? std::size_t(widthBytes) * planes : widthBytes;

    GlobalBits bits;
    if (!bits.allocate(std::uint32_t(total)))
        return Error::OutOfMemory;

    if (reader.usesRowGroups()) {
        // One decoded row holds all planes side by side, rowBytes each and without padding; the
        // copy below spreads them to their places.
        RowGroups groups(reader, std::size_t(rowBytes) * planes, depth == 1 ? RowCode::Xor : RowCode::Delta);
        for (std::uint32_t row = 0; row < rows; ++row) {
            if (const auto error = groups.decode(row); failed(error))
                return error;
            if (!clock.keepGoing())
                return Error::None;
            std::uint8_t* place = bits.data() + row * rowStep;
            if (!deep) {
                copySpans(place, planeStep, groups.row(), rowBytes, 0, rowBytes, planes);
                continue;
            }
            // Each plane's row is four lanes of rowBytes / 4 bytes. For 8 bytes, a0 a1 b0 b1 c0 c1
            // d0 d1 becomes a0 b0 c0 d0 a1 b1 c1 d1.
            for (std::uint32_t plane = 0; plane < planes; ++plane)
                interleavePlanes(place + plane * planeStep, groups.row() + plane * rowBytes, rowBytes / kDeepLanes, 0,
                                 rowBytes / kDeepLanes, kDeepLanes);
        }
    } else {
        // Here every plane of every row is packed on its own and unpacked straight into its place.
        // The padding up to widthBytes is not written and stays zero from the allocation.
        for (std::uint32_t row = 0; row < rows; ++row)
            for (std::uint32_t plane = 0; plane < planes; ++plane)
                if (const auto error =
                        readPackBits(reader, bits.bytes().subspan(row * rowStep + plane * planeStep, rowBytes));
                    failed(error))
                    return error;
    }

    win::BITMAP header;
    header.bmType = 0;
    header.bmWidth = win::WORD(rowBytes * 8 / depth);
    header.bmHeight = win::WORD(rows);
    header.bmWidthBytes = win::WORD(widthBytes);
    header.bmPlanes = win::BYTE(planes);
    header.bmBitsPixel = win::BYTE(depth);
    // This address stays valid after the move below, which hands over the locked block without
    // relocating it.
    header.bmBits = bits.data();
    header.bmWidthPlanes = rows * widthBytes;
    header.bmSegmentIndex = interleaved ? kHugeSelectorIncrement : 0;
    header.bmScanSegment = win::WORD(rows + 1);
    header.bmFillBytes = 0;
    bitmap.header = header;
    bitmap.bits = std::move(bits);
    return Error::None;
}

// ---------------------------------------------------------------------------------------------------------------
// DIBs

namespace {

// How the rows of an uncompressed DIB are stored and which of their bytes a part takes.
struct DibLayout {
    std::size_t storedRowBytes = 0;
    // For 24 bits each plane has one byte per pixel, so first and end are pixel numbers there; for
    // the other depths they are byte offsets in the row.
    std::size_t first = 0; // of each plane of a stored row
    std::size_t end = 0;
    std::size_t planes = 1; // 3 for 24 bits: the first, second and third bytes of every pixel
    RowCode code = RowCode::Xor;
    std::size_t partRowBytes() const { return (end - first) * planes; }
};

// Picks the byte range and row code for a depth, and widens rect to whole bytes where pixels share
// one. At 1 bit, pixels 13 to 21 become 8 to 24, which are bytes 1 to 3. The caller must use the
// widened rect afterwards. False means a depth that has no row form.
bool layoutFor(std::uint32_t depth, std::uint32_t width, DibRect& rect, DibLayout& layout)
{
    switch (depth) {
    case 1:
        rect.left = rect.left / 8 * 8;
        rect.right = int(roundUp(std::uint32_t(rect.right), 8));
        layout = {(width + 7) / 8, std::size_t(rect.left) / 8, std::size_t(rect.right) / 8, 1, RowCode::Xor};
        return true;
    case 4:
        rect.left = rect.left / 2 * 2;
        rect.right = int(roundUp(std::uint32_t(rect.right), 2));
        layout = {(width + 1) / 2, std::size_t(rect.left) / 2, std::size_t(rect.right) / 2, 1, RowCode::Xor};
        return true;
    case 8:
        layout = {width, std::size_t(rect.left), std::size_t(rect.right), 1, RowCode::Delta};
        return true;
    case 24:
        layout = {std::size_t(width) * 3, std::size_t(rect.left), std::size_t(rect.right), 3, RowCode::Delta};
        return true;
    default:
        return false;
    }
}

// The colours of a DIB without a table: a grey ramp from black to white.
std::vector<win::RGBQUAD> greyRamp(std::size_t count)
{
    std::vector<win::RGBQUAD> ramp(count);
    for (std::size_t k = 0; k < count; ++k) {
        // 16 colours give steps of 17: 0, 17, 34 up to 255. A count of 1 would divide by zero, but
        // tablelessColours yields 0 or at least 2.
        const auto grey = win::BYTE(k * 255 / (count - 1));
        ramp[k] = {grey, grey, grey, 0};
    }
    return ramp;
}

std::size_t tablelessColours(std::uint32_t depth)
{
    return depth <= 8 && depth > 0 ? std::size_t(1) << depth : 0;
}

} // namespace

// Reads one DIB and leaves the reader at its end on success. part.rect reports the area really
// delivered, which can be larger than the wanted one; if nothing of the DIB is wanted, the result
// is Error::None with no rows read.
Error readDib(JournalReader& reader, const ColourTables& tables, DibRect wanted, DibPart& part, const MessagePump& pump)
{
    PumpClock clock(pump);
    // Row and raw DIB blocks share one header; a compression of 0 marks the row form.
    spool::JournalRawDib head{};
    if (const auto error = reader.read(head); failed(error))
        return error;
    // sizeImage counts from just behind the header, so this must be taken before anything else is
    // read.
    const std::uint64_t dibEnd = std::uint64_t(reader.tell()) + head.sizeImage;
    if (dibEnd > UINT32_MAX)
        return Error::BadRecord;
    const std::uint32_t width = head.width;
    const std::uint32_t height = head.height;
    const std::uint32_t depth = head.bitCount;
    if (depth == 0)
        return Error::BadRecord;

    std::vector<win::RGBQUAD> colours;
    if (head.colorTable != 0) {
        const auto* table = tables.find(head.colorTable);
        if (!table)
            return Error::NotDefined;
        colours = *table;
    } else {
        colours = greyRamp(tablelessColours(depth));
    }

    win::BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biPlanes = 1;
    info.biBitCount = win::WORD(depth);
    info.biCompression = head.compression;
    info.biClrUsed = win::DWORD(colours.size());

    DibRect rect{std::max(wanted.left, 0), std::max(wanted.top, 0), std::min(wanted.right, int(width)),
                 std::min(wanted.bottom, int(height))};

    if (head.compression != win::BI_RGB) {
        // A compressed DIB cannot be cut; it goes to the driver whole.
        rect = {0, 0, int(width), int(height)};
        if (!part.bits.allocate(head.sizeImage))
            return Error::OutOfMemory;
        if (const auto error = reader.read(part.bits.bytes()); failed(error))
            return error;
        info.biSizeImage = head.sizeImage;
    } else {
        DibLayout layout;
        if (!layoutFor(depth, width, rect, layout))
            return Error::BadRecord;
        if (!rect.empty()) {
            // DIB rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and a stride of
            // 16.
            const std::size_t stride = roundUp(std::uint32_t(layout.partRowBytes()), 4);
            const std::uint64_t bytes = std::uint64_t(stride) * std::uint64_t(rect.bottom - rect.top);
            if (bytes > UINT32_MAX || !part.bits.allocate(std::uint32_t(bytes)))
                return Error::OutOfMemory;
            std::uint32_t row = 0;
            // Whole groups above the part are passed over by their length, undecoded.
            while (row + spool::kRowsPerGroup <= std::uint32_t(rect.top)) {
                std::uint32_t groupLength = 0;
                if (const auto error = reader.read(groupLength); failed(error))
                    return error;
                // A group must end within this DIB; otherwise the skip would run into the records
                // behind it.
                if (reader.tell() + std::uint64_t(groupLength) > dibEnd)
                    return Error::BadRecord;
                if (const auto error = reader.skip(groupLength); failed(error))
                    return error;
                row += spool::kRowsPerGroup;
            }
            // row is a multiple of kRowsPerGroup here, so the first decode starts at a group head
            // as RowGroups requires.
            RowGroups groups(reader, layout.storedRowBytes, layout.code);
            for (; row < std::uint32_t(rect.bottom); ++row) {
                if (const auto error = groups.decode(row); failed(error))
                    return error;
                if (!clock.keepGoing()) {
                    // Drops the half-filled block, so the caller gets an empty part and not a torn
                    // picture.
                    part = DibPart{};
                    return Error::None;
                }
                // Rows between the group's start and the part are decoded only because later rows
                // build on them.
                if (row < std::uint32_t(rect.top))
                    continue;
                std::uint8_t* out = part.bits.data() + (row - std::uint32_t(rect.top)) * stride;
                if (layout.planes == 1)
                    copySpans(out, stride, groups.row(), layout.storedRowBytes, layout.first, layout.end, 1);
                else
                    interleavePlanes(out, groups.row(), width, layout.first, layout.end, layout.planes);
            }
        }
        // Passes over the rows below the part, or all of them when the part is empty, so that the
        // next record is read from its start.
        if (const auto error = reader.seek(std::uint32_t(dibEnd)); failed(error))
            return error;
    }
    // Set only now because layoutFor or the compressed case may have changed rect since it was
    // clipped.
    info.biWidth = rect.right - rect.left;
    info.biHeight = rect.bottom - rect.top;
    part.rect = rect;
    part.info.assign(info, colours);
    return Error::None;
}

} // namespace drainer
