// Turns the journal's stored bitmaps back into memory bitmaps for the driver: the source of a blit as a device
// bitmap, and the part of a DIB that a band needs as a BITMAPINFO with its bits.
//
// Rows are stored in groups of 20, each row coded against the one before it in its group, so a group can be decoded
// from its start and whole groups above the band are passed over by their length. Every decoder and copier is bounded
// by the row it fills: a code that would run past its row is a damaged journal (BadRecord), never a write past it.
#pragma once

#include "platform/gdi/ddi.h"
#include "src/spool/despool/errors.h"
#include "src/spool/despool/journal_reader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace drainer {

// A locked movable global block, freed with its owner. The bits of bitmaps come from the PC's memory, so that
// running short of it is the despooler's OutOfMemory.
class GlobalBits {
public:
    GlobalBits() = default;
    ~GlobalBits();
    GlobalBits(GlobalBits&& other) noexcept;
    GlobalBits& operator=(GlobalBits&& other) noexcept;
    GlobalBits(const GlobalBits&) = delete;
    GlobalBits& operator=(const GlobalBits&) = delete;

    // Zero-filled; false when the memory is not there.
    bool allocate(std::uint32_t bytes);
    // Grows or shrinks the block, keeping its bytes and zero-filling new ones; it may move. False leaves it as it was.
    bool resize(std::uint32_t bytes);
    std::uint8_t* data() const { return data_; }
    std::uint32_t size() const { return size_; }
    std::span<std::uint8_t> bytes() const { return {data_, size_}; }

private:
    void release();
    std::uint16_t handle_ = 0;
    std::uint8_t* data_ = nullptr;
    std::uint32_t size_ = 0;
};

// The selector step between the 64 KB pieces of a huge block, which marks a bitmap whose planes are interleaved
// row by row.
inline constexpr win::WORD kHugeSelectorIncrement = 8;

struct DeviceBitmap {
    win::BITMAP header; // bmBits points into `bits`
    GlobalBits bits;
};

// Called every 50 ms while a large bitmap is decoded, so that pause and stop requests are seen; false when the
// program is closing, which ends the decoding at once with no bitmap and no error.
using MessagePump = std::function<bool()>;

// Reads the source rows that follow a blit record's brush form.
Error readDeviceBitmap(JournalReader& reader, DeviceBitmap& bitmap, const MessagePump& pump = {});

// The colour tables of a page, by id; the first table of an id is the one kept.
class ColourTables {
public:
    // Reads the payload of a colour-table record.
    Error read(JournalReader& reader);
    const std::vector<win::RGBQUAD>* find(std::uint16_t id) const;
    void clear() { tables_.clear(); }

private:
    std::map<std::uint16_t, std::vector<win::RGBQUAD>> tables_;
};

// A BITMAPINFO followed by its colour table, in one block as the driver takes it.
class BitmapInfo {
public:
    void assign(const win::BITMAPINFOHEADER& header, std::span<const win::RGBQUAD> colours);
    const win::BITMAPINFO* get() const;
    const win::BITMAPINFOHEADER& header() const { return get()->bmiHeader; }
    std::span<const win::RGBQUAD> colours() const;

private:
    std::unique_ptr<std::byte[]> storage_;
    std::size_t colourCount_ = 0;
};

// A rectangle of DIB pixels and stored rows (row 0 is the first stored, the bottom one); right and bottom exclusive.
struct DibRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const DibRect&) const = default;
};

struct DibPart {
    DibRect rect;    // the part delivered: widened to whole bytes, or the whole DIB when it is compressed
    BitmapInfo info; // biWidth and biHeight of the part
    GlobalBits bits; // rows of the part, each padded to 4 bytes; none when the part is empty
};

// Reads the DIB block that follows a DIB record's fixed part (and brush form), delivering the part of it within
// `wanted`, and leaves the reader after the block.
Error readDib(JournalReader& reader, const ColourTables& tables, DibRect wanted, DibPart& part,
              const MessagePump& pump = {});

// Decodes plain PackBits from the journal until `into` is full.
Error readPackBits(JournalReader& reader, std::span<std::uint8_t> into);

// The two row copiers, on byte offsets that may exceed 64 KB.
//
// copySpans: bytes first..end-1 of each of `count` source lines go to the destination; the source moves by
// sourceStep, the destination by destinationStep.
void copySpans(std::uint8_t* destination, std::size_t destinationStep, const std::uint8_t* source,
               std::size_t sourceStep, std::size_t first, std::size_t end, std::size_t count);
// interleavePlanes: byte k of source line p (k from first to end-1) goes to destination byte (k - first) x count + p.
void interleavePlanes(std::uint8_t* destination, const std::uint8_t* source, std::size_t sourceStep, std::size_t first,
                      std::size_t end, std::size_t count);

} // namespace drainer
