// The codes in which the journal stores bitmap rows, shared by the journal writer (coding) and the despooler
// (decoding), so that both sides agree byte for byte.
//
// A row is first turned into a raw row by a row step against the previous row of its group of 20 (none for the first):
// exclusive-or for one- and four-bit rows, a byte delta for deeper ones, with the bytes of deep pixels first gathered
// into lanes. The raw row is then coded: PackBits after the exclusive-or step, the delta-row code after the byte delta.
//
// The decoders never write past the row they produce: a code that is short, or that would run past the row, is
// refused and the row is left partly written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace spool::codec {

using Bytes = std::span<const std::uint8_t>;

// PackBits as the journal writer codes it: runs of 3 or more equal bytes become repeat runs of at most 128; a run
// that stops at 128 while the byte goes on continues as a further repeat run however short (a rest of one byte is a
// literal run of one); literal runs hold at most 128 bytes and end before 3 equal bytes. Appends to `out`.
void packBitsEncode(Bytes row, std::vector<std::uint8_t>& out);

// How decoded bytes reach the row: stored as they are, or combined by exclusive-or into what the row holds.
enum class Apply { Store, Xor };

// Decodes PackBits until `row` is full. Returns the number of code bytes used, or 0 when the code is short or would
// overrun the row.
std::size_t packBitsDecode(Bytes code, std::span<std::uint8_t> row, Apply apply);

// The delta-row code of a raw row of byte deltas. Appends to `out`.
void deltaRowEncode(Bytes raw, std::vector<std::uint8_t>& out);

// Decodes the delta-row code of one row, adding the running value into `reference`, which thereby becomes the row.
// Returns the number of code bytes used, or 0 when the code is short or would overrun the row.
std::size_t deltaRowDecode(Bytes code, std::span<std::uint8_t> reference);

// Row steps. `reference` is the previous row of the group, or empty for the first row.
std::vector<std::uint8_t> xorStep(Bytes row, Bytes reference);
std::vector<std::uint8_t> byteDeltaStep(Bytes row, Bytes reference);

// Gathers the bytes of pixels `bytesPerPixel` wide into lanes (all first bytes, then all second bytes ...), and back.
std::vector<std::uint8_t> toLanes(Bytes pixels, std::size_t bytesPerPixel);
void fromLanes(Bytes lanes, std::size_t bytesPerPixel, std::span<std::uint8_t> pixels);

} // namespace spool::codec
