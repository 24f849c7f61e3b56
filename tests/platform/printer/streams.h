// Builders for hand-written printer streams, in the command set's own terms.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace streams {

using Bytes = std::vector<std::uint8_t>;

// The left operand is taken by value and extended, so a chain of pieces joins from left to right
// and leaves the arguments unchanged.
inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// No terminating zero is added; the view's own length decides how much is copied.
inline Bytes text(std::string_view s)
{
    return Bytes(s.begin(), s.end());
}

// A count of zero or less gives an empty stream.
inline Bytes repeat(const Bytes& piece, int times)
{
    Bytes all;
    for (int i = 0; i < times; ++i)
        all = all + piece;
    return all;
}

// Low byte first, with higher bits dropped: 1440 is 0x05A0 and becomes A0 05.
inline Bytes le16(int v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}

// Keeps the low 32 bits, low byte first. Negative distances come out in two's complement, so -1
// gives four bytes of FF.
inline Bytes le32(std::int64_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

// ESC ( letter, 16-bit length, data.
inline Bytes extended(char letter, const Bytes& data)
{
    // The length counts the data alone, not the command or the length itself. It has 16 bits, so
    // the data must stay below 65536 bytes.
    return Bytes{0x1B, '(', static_cast<std::uint8_t>(letter)} + le16(static_cast<int>(data.size())) + data;
}

inline Bytes units(int page, int vertical, int horizontal, int base = 1440)
{
    return extended('U', Bytes{static_cast<std::uint8_t>(page), static_cast<std::uint8_t>(vertical),
                               static_cast<std::uint8_t>(horizontal)} +
                             le16(base));
}

// Row spacing v / base and dot spacing h / base inch.
inline Bytes resolution(int v, int h, int base = 14400)
{
    // The base comes first here, unlike in units(). With the default base a spacing of 40 is 40 /
    // 14400, or 1/360 inch.
    return extended('D', le16(base) + Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(h)});
}

inline Bytes paper(std::int64_t width, std::int64_t length)
{
    return extended('S', le32(width) + le32(length));
}

inline Bytes margins(std::int64_t top, std::int64_t bottom)
{
    return extended('c', le32(top) + le32(bottom));
}

inline Bytes feed(std::int64_t n)
{
    return extended('v', le32(n));
}

inline Bytes moveTo(std::int64_t n)
{
    return extended('$', le32(n));
}

// ESC i: colour, compression, bits per dot, bytes a row, rows, then the data.
inline Bytes raster(int colour, int compression, int bits, int bytesPerRow, int rows, const Bytes& data)
{
    // No length is written for the data, so the caller must make it agree with the compression,
    // the row width and the row count.
    return Bytes{0x1B, 'i', static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(compression),
                 static_cast<std::uint8_t>(bits)} +
           le16(bytesPerRow) + le16(rows) + data;
}

inline const Bytes reset{0x1B, '@'};
inline const Bytes carriageReturn{0x0D};
inline const Bytes formFeed{0x0C};
// The length of 8 covers the zero byte and the seven characters of REMOTE1.
inline const Bytes remoteIn = Bytes{0x1B, '(', 'R', 8, 0, 0} + text("REMOTE1");
inline const Bytes remoteOut{0x1B, 0, 0, 0};

// The name is written without ESC or a terminator, directly followed by the length of the data.
inline Bytes remote(std::string_view name, const Bytes& data)
{
    return text(name) + le16(static_cast<int>(data.size())) + data;
}

} // namespace streams
