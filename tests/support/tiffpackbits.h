// libtiff's PackBits coder, reached through an in-memory TIFF image: a second opinion for tests and the yardstick of
// the benchmarks. Rows are one-bit rows of `rowBytes` bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace testing_support {

// Decodes PackBits `code` into `rows` rows of `rowBytes` bytes; nothing when libtiff refuses it.
std::optional<std::vector<std::uint8_t>> tiffDecodePackBits(std::span<const std::uint8_t> code, std::size_t rowBytes,
                                                            std::size_t rows);

// An in-memory TIFF of one strip that libtiff codes with PackBits.
class TiffPackBitsWriter {
public:
    TiffPackBitsWriter(std::size_t rowBytes, std::size_t rows);
    ~TiffPackBitsWriter();
    TiffPackBitsWriter(const TiffPackBitsWriter&) = delete;
    TiffPackBitsWriter& operator=(const TiffPackBitsWriter&) = delete;

    bool encode(std::span<std::uint8_t> rows); // libtiff's interface takes the rows as writable

private:
    struct State;
    State* state_;
};

} // namespace testing_support
