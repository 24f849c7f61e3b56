// The compressed-file format of the installation disks: a 14-byte header and a byte stream coded against a sliding
// window of 4096 bytes.
//
// The header holds a magic, the method letter 'A', the last character of the file's own name (the disk keeps the
// file under its name with that character replaced by '_') and the length of the expanded file. The stream is a series
// of groups: a flag byte, then eight items, each a literal byte (flag bit 1, lowest bit first) or a reference of two
// bytes to 3 to 18 bytes earlier in the window (flag bit 0). The window starts filled with blanks and is written from
// position 4080 on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace win::szdd {

inline constexpr std::size_t kHeaderSize = 14;

struct Header {
    char lastCharacter = 0; // of the file's own name; 0 when the disk gave none
    std::uint32_t expandedLength = 0;
};

// The header, when the bytes begin with one.
std::optional<Header> readHeader(std::span<const std::uint8_t> file);

enum class ExpandError { None, BadHeader, UnknownMethod, Truncated, TooLong };

struct Expanded {
    ExpandError error = ExpandError::None;
    std::vector<std::uint8_t> bytes;
};

// Expands a whole compressed file. A stream that ends before the header's length, or runs past it, is an error.
Expanded expand(std::span<const std::uint8_t> file);

// Compresses the bytes; the same input always gives the same output.
std::vector<std::uint8_t> compress(std::span<const std::uint8_t> bytes, char lastCharacter);

} // namespace win::szdd
