/*
 * Drives libtiff's PackBits coder over a TIFF held in a byte vector. The callbacks give libtiff a
 * file with one shared read and write position, and describe() lays the image out as a single
 * strip. Decoding wraps the given code in a TIFF unchanged, closes it, then reopens the same bytes
 * and lets libtiff unpack them. Encoding keeps one TIFF open for the writer's lifetime.
 */
#include "tests/support/tiffpackbits.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace testing_support {
namespace {

// A growable file in memory for TIFFClientOpen.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    toff_t position = 0;
};

tsize_t readMemory(thandle_t handle, tdata_t data, tsize_t size)
{
    auto& file = *static_cast<MemoryFile*>(handle);
    // A seek may leave the position past the end, where the unsigned subtraction would wrap. With
    // 10 bytes and position 8, a request for 4 yields 2.
    const auto available = file.position < file.bytes.size() ? file.bytes.size() - file.position : 0;
    const auto count = std::min<std::size_t>(available, size);
    std::memcpy(data, file.bytes.data() + file.position, count);
    file.position += count;
    return static_cast<tsize_t>(count);
}

tsize_t writeMemory(thandle_t handle, tdata_t data, tsize_t size)
{
    auto& file = *static_cast<MemoryFile*>(handle);
    // Writing past the end grows the vector, and resize fills a gap before the position with
    // zeros.
    if (file.position + size > file.bytes.size())
        file.bytes.resize(file.position + size);
    std::memcpy(file.bytes.data() + file.position, data, size);
    file.position += size;
    return size;
}

toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto& file = *static_cast<MemoryFile*>(handle);
    if (whence == SEEK_SET)
        file.position = offset;
    else if (whence == SEEK_CUR)
        file.position += offset;
    else
        file.position = file.bytes.size() + offset;
    return file.position;
}

int closeMemory(thandle_t)
{
    // The MemoryFile belongs to the caller, so its bytes outlive TIFFClose; tiffDecodePackBits
    // relies on this to reopen them.
    return 0;
}

toff_t sizeMemory(thandle_t handle)
{
    return static_cast<MemoryFile*>(handle)->bytes.size();
}

int mapNothing(thandle_t, tdata_t*, toff_t*)
{
    // Zero tells libtiff that the file cannot be mapped, so it uses readMemory.
    return 0;
}

void unmapNothing(thandle_t, tdata_t, toff_t) {}

TIFF* openMemory(MemoryFile& file, const char* mode)
{
    // These handlers are global to libtiff, so its messages are silenced for other users in the
    // process too, and failures show only in return values.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return TIFFClientOpen("memory", mode, &file, readMemory, writeMemory, seekMemory, closeMemory, sizeMemory,
                          mapNothing, unmapNothing);
}

void describe(TIFF* tiff, std::size_t rowBytes, std::size_t rows)
{
    // Pixels are one bit each, so 10 row bytes make a width of 80.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(rowBytes * 8));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(rows));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    // All rows share one strip, which is why the callers address strip 0.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(rows));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
}

} // namespace

std::optional<std::vector<std::uint8_t>> tiffDecodePackBits(std::span<const std::uint8_t> code, std::size_t rowBytes,
                                                            std::size_t rows)
{
    MemoryFile file;
    TIFF* writer = openMemory(file, "w");
    if (!writer)
        return std::nullopt;
    describe(writer, rowBytes, rows);
    std::vector<std::uint8_t> raw(code.begin(), code.end());
    // The raw call stores the code as it is, without running the encoder.
    TIFFWriteRawStrip(writer, 0, raw.data(), static_cast<tsize_t>(raw.size()));
    // Closing writes the TIFF directory, without which the reader could not open the file.
    TIFFClose(writer);

    file.position = 0;
    TIFF* reader = openMemory(file, "r");
    if (!reader)
        return std::nullopt;
    std::vector<std::uint8_t> decoded(rowBytes * rows);
    const auto got = TIFFReadEncodedStrip(reader, 0, decoded.data(), static_cast<tsize_t>(decoded.size()));
    TIFFClose(reader);
    // An error gives -1 and truncated code a smaller count. Three rows of 2 bytes must yield
    // exactly 6.
    if (got != static_cast<tsize_t>(decoded.size()))
        return std::nullopt;
    return decoded;
}

struct TiffPackBitsWriter::State {
    // libtiff keeps this member's address as its handle, so it must stay in place while the TIFF
    // is open.
    MemoryFile file;
    TIFF* tiff = nullptr;
};

TiffPackBitsWriter::TiffPackBitsWriter(std::size_t rowBytes, std::size_t rows) : state_(new State)
{
    state_->tiff = openMemory(state_->file, "w");
    describe(state_->tiff, rowBytes, rows);
}

TiffPackBitsWriter::~TiffPackBitsWriter()
{
    // TIFFClose still writes through the callbacks into file, so it must come before the delete.
    TIFFClose(state_->tiff);
    delete state_;
}

bool TiffPackBitsWriter::encode(std::span<std::uint8_t> rows)
{
    return TIFFWriteEncodedStrip(state_->tiff, 0, rows.data(), static_cast<tsize_t>(rows.size())) >= 0;
}

} // namespace testing_support
