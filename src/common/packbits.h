// PackBits, the run-length code of the printer's raster data and of the journal's bitmap rows.
//
// A packet is a count byte followed by data. A count c from 0 to 127 introduces c + 1 literal bytes; a count from 129
// to 255 (-127 to -1 as a signed byte) introduces one byte that repeats 257 - c times. Writers never use 128; readers
// take it as 129 repeats.
//
// Two writers share the packet format and differ in where they cut runs:
//   - encode() is the journal's writer: every run of 3 or more equal bytes becomes a repeat packet of at most 128.
//   - encodeWithThreshold() is the weave's writer, whose repeat threshold comes from the print-mode tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace common::packbits {

// The most bytes that encode() can write for `length` input bytes.
constexpr std::size_t worstCase(std::size_t length)
{
    return length + (length + 127) / 128;
}

// The most bytes that encodeWithThreshold() can write for `length` input bytes. Below a threshold of 3 a lone byte
// between short runs costs a packet of its own, up to two bytes for each input byte.
constexpr std::size_t worstCaseWithThreshold(std::size_t length, std::int8_t run)
{
    const int threshold = run < 0 ? -run : run;
    return threshold < 3 ? 2 * length : length + (length + 126) / 127 + 1;
}

// Codes `source` into `target`, which must hold worstCase(source.size()) bytes. Returns the bytes written.
//
// Runs of 3 or more equal bytes become repeat packets of at most 128 bytes. When a repeat packet stops at 128 and the
// byte goes on, the rest is a further repeat packet however short (a lone byte a literal of one). Literal packets hold
// at most 128 bytes and end before 3 equal bytes.
std::size_t encode(std::span<const std::uint8_t> source, std::uint8_t* target);

// Codes `source` with a repeat threshold: T = |run| bytes or more in a row become a repeat packet (at most 128); with T
// of 0 or 1 every byte, even a lone one, is coded as a repeat (a repeat of one reads as a literal of one). A positive
// `run` makes every literal at least T bytes long where the input allows; literal packets hold at most 127 bytes.
// `target` must hold worstCaseWithThreshold() bytes. With `target` null nothing is written, and the result is the
// length the coded form would have.
std::size_t encodeWithThreshold(std::span<const std::uint8_t> source, std::uint8_t* target, std::int8_t run);

// How decoded bytes reach the row: stored, or combined by exclusive-or into what the row already holds.
enum class Combine { Store, ExclusiveOr };

// Decodes packets from `code` until `row` is full. Returns the code bytes used, or nothing when the code ends before
// the row is full or a packet would run past the row's end (the row is then partly written).
std::optional<std::size_t> decode(std::span<const std::uint8_t> code, std::span<std::uint8_t> row,
                                  Combine combine = Combine::Store);

} // namespace common::packbits
