/*
 * Turns raw bitmap rows into compact codes and back, and holds the reversible steps that make the
 * raw rows compressible. On the coding side a row passes through xorStep or byteDeltaStep, with
 * toLanes gathering pixel bytes, and the result goes to packBitsEncode or deltaRowEncode, which
 * append to the caller's buffer. The decoders undo coding and row step in one pass by combining
 * straight into the row that already holds the previous one. No state outlives a call, so the
 * caller must supply the right reference row each time.
 */
#include "src/spool/codec/row_codec.h"

#include "src/common/packbits.h"

#include <algorithm>

namespace spool::codec {

void packBitsEncode(Bytes row, std::vector<std::uint8_t>& out)
{
    const auto start = out.size();
    // Room for the worst case is made first and the surplus cut off after coding. What the buffer
    // held before stays in front; the row must not be a view into this buffer, since growing may
    // move it.
    out.resize(start + common::packbits::worstCase(row.size()));
    out.resize(start + common::packbits::encode(row, out.data() + start));
}

std::size_t packBitsDecode(Bytes code, std::span<std::uint8_t> row, Apply apply)
{
    const auto combine =
        apply == Apply::Xor ? common::packbits::Combine::ExclusiveOr : common::packbits::Combine::Store;
    return common::packbits::decode(code, row, combine).value_or(0);
}

namespace {

// Item headers of the delta-row code: the kind in the top two bits, a count in the low six.
constexpr std::uint8_t kLiteral = 0x00;
constexpr std::uint8_t kSmallValues = 0x40;
constexpr std::uint8_t kSingleSmall = 0x80;
constexpr std::uint8_t kZeros = 0xC0;
constexpr std::uint8_t kKindMask = 0xC0;
constexpr std::uint8_t kCountMask = 0x3F;
constexpr std::size_t kLongestShortCount = 62;
constexpr std::size_t kByteCountBase = 63;
constexpr std::size_t kLongestItem = kByteCountBase + 0xFFFF;

// Small means -8 to 7 as a signed byte, the range that fits in four bits: 0xF8 is -8.
bool isSmall(std::uint8_t raw)
{
    return raw <= 7 || raw >= 0xF8;
}

// The count must be at least 1, because zero in the low six bits announces one extra byte. A count
// of 62 fits in the header, 63 gives low bits 0 and the byte 0, 318 the byte 255, and 319 gives
// low bits 0x3F and then 00 01, low byte first.
void putHeader(std::vector<std::uint8_t>& out, std::uint8_t kind, std::size_t count)
{
    if (count <= kLongestShortCount) {
        out.push_back(std::uint8_t(kind | count));
    } else if (count - kByteCountBase <= 0xFF) {
        out.push_back(kind);
        out.push_back(std::uint8_t(count - kByteCountBase));
    } else {
        const auto w = std::uint16_t(count - kByteCountBase);
        out.push_back(std::uint8_t(kind | kCountMask));
        out.push_back(std::uint8_t(w & 0xFF));
        out.push_back(std::uint8_t(w >> 8));
    }
}

bool fourZerosAt(Bytes raw, std::size_t at)
{
    return at + 4 <= raw.size() && raw[at] == 0 && raw[at + 1] == 0 && raw[at + 2] == 0 && raw[at + 3] == 0;
}

bool fourSmallAt(Bytes raw, std::size_t at)
{
    return at + 4 <= raw.size() && isSmall(raw[at]) && isSmall(raw[at + 1]) && isSmall(raw[at + 2]) &&
           isSmall(raw[at + 3]);
}

} // namespace

// Chooses greedily between zeros, small values and literals, and each round consumes at least one
// byte. For 5, 0, 0, 0, 0 it writes 0x85, a single small value, and 0xC4, four zeros.
void deltaRowEncode(Bytes raw, std::vector<std::uint8_t>& out)
{
    const std::size_t n = raw.size();
    std::size_t i = 0;
    while (i < n) {
        const bool last = i + 1 == n;
        if (raw[i] == 0 && (last || raw[i + 1] == 0)) {
            std::size_t end = i;
            while (end < n && raw[end] == 0 && end - i < kLongestItem)
                ++end;
            putHeader(out, kZeros, end - i);
            i = end;
        } else if (isSmall(raw[i]) && (last || isSmall(raw[i + 1]))) {
            std::size_t end = i;
            // Two or three zeros stay in the run at half a byte each; only four make it worth
            // ending the run for a zeros item.
            while (end < n && isSmall(raw[end]) && !fourZerosAt(raw, end) && end - i < kLongestItem)
                ++end;
            const std::size_t count = end - i;
            if (count == 1) {
                out.push_back(std::uint8_t(kSingleSmall | (raw[i] & 0x0F)));
            } else {
                putHeader(out, kSmallValues, count);
                for (std::size_t k = 0; k < count; k += 2) {
                    const std::uint8_t high = raw[i + k] & 0x0F;
                    // An odd count leaves the last low nibble 0, and the decoder passes over it
                    // because it goes by the count.
                    const std::uint8_t low = k + 1 < count ? raw[i + k + 1] & 0x0F : 0;
                    out.push_back(std::uint8_t(high << 4 | low));
                }
            }
            i = end;
        } else {
            // Four small values cannot follow within the row's last three bytes, so those go with the literal
            // unless two zeros stop it.
            std::size_t end = i + 1;
            while (end < n && end - i < kLongestItem) {
                // A byte that is not small three places on rules out four small values starting at any of the
                // four places up to it, and two zeros starting at its last two places: a photograph's literal goes
                // on four bytes a step.
                if (end + 3 < n && end + 3 - i < kLongestItem && !isSmall(raw[end + 3])) {
                    if (raw[end + 1] == 0 && (raw[end] == 0 || raw[end + 2] == 0)) {
                        end += raw[end] == 0 ? 0 : 1;
                        break;
                    }
                    end += 4;
                    continue;
                }
                if ((end + 1 < n && raw[end] == 0 && raw[end + 1] == 0) || fourSmallAt(raw, end))
                    break;
                ++end;
            }
            putHeader(out, kLiteral, end - i);
            out.insert(out.end(), raw.begin() + std::ptrdiff_t(i), raw.begin() + std::ptrdiff_t(end));
            i = end;
        }
    }
}

// The running value is the sum of all deltas so far, modulo 256, and is added to every byte,
// including those of a zeros item, which merely leaves it unchanged. For the first row of a group
// the reference must be all zeros, to match the empty reference of byteDeltaStep.
std::size_t deltaRowDecode(Bytes code, std::span<std::uint8_t> reference)
{
    std::size_t in = 0;
    std::size_t out = 0;
    std::uint8_t running = 0;
    const auto emit = [&] { reference[out++] += running; };
    while (out < reference.size()) {
        if (in >= code.size())
            return 0;
        const std::uint8_t header = code[in++];
        const std::uint8_t kind = header & kKindMask;
        if (kind == kSingleSmall) {
            // Shifting the nibble to the top of a signed byte and dividing by 16 extends its sign:
            // 0x8D becomes 0xD0, that is -48, and then -3.
            running = std::uint8_t(running + std::int8_t(std::uint8_t(header << 4)) / 16);
            emit();
            continue;
        }
        std::size_t count = header & kCountMask;
        if (count == 0) {
            if (in >= code.size())
                return 0;
            count = kByteCountBase + code[in++];
        } else if (count == kCountMask) {
            if (in + 2 > code.size())
                return 0;
            count = kByteCountBase + (code[in] | std::size_t(code[in + 1]) << 8);
            in += 2;
        }
        // Checked before the item writes anything, so an item that would overrun leaves the row as
        // the items before it made it.
        if (out + count > reference.size())
            return 0;
        if (kind == kLiteral) {
            if (in + count > code.size())
                return 0;
            for (std::size_t k = 0; k < count; ++k) {
                running = std::uint8_t(running + code[in + k]);
                emit();
            }
            in += count;
        } else if (kind == kSmallValues) {
            const std::size_t bytes = (count + 1) / 2;
            if (in + bytes > code.size())
                return 0;
            for (std::size_t k = 0; k < count; ++k) {
                const std::uint8_t packed = code[in + k / 2];
                const std::uint8_t nibble = k % 2 == 0 ? std::uint8_t(packed >> 4) : std::uint8_t(packed & 0x0F);
                running = std::uint8_t(running + std::int8_t(std::uint8_t(nibble << 4)) / 16);
                emit();
            }
            in += bytes;
        } else {
            for (std::size_t k = 0; k < count; ++k)
                emit();
        }
    }
    return in;
}

std::vector<std::uint8_t> xorStep(Bytes row, Bytes reference)
{
    std::vector<std::uint8_t> raw(row.begin(), row.end());
    // A reference that is not empty must be at least as long as the row.
    if (!reference.empty())
        for (std::size_t i = 0; i < raw.size(); ++i)
            raw[i] ^= reference[i];
    return raw;
}

std::vector<std::uint8_t> byteDeltaStep(Bytes row, Bytes reference)
{
    std::vector<std::uint8_t> raw(row.size());
    std::uint8_t previous = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Row 10, 12 over reference 8, 8 gives the differences 2, 4 and the raw bytes 2, 2. Both
        // subtractions wrap modulo 256, which the decoder's additions undo.
        const auto value = std::uint8_t(row[i] - (reference.empty() ? 0 : reference[i]));
        raw[i] = std::uint8_t(value - previous);
        previous = value;
    }
    return raw;
}

std::vector<std::uint8_t> toLanes(Bytes pixels, std::size_t bytesPerPixel)
{
    std::vector<std::uint8_t> lanes(pixels.size());
    const std::size_t count = pixels.size() / bytesPerPixel;
    // With two pixels of three bytes, byte 1 of pixel 1 moves from index 4 to 1 * 2 + 1 = 3. Bytes
    // after the last whole pixel are not carried over and stay 0 in the lanes.
    for (std::size_t p = 0; p < count; ++p)
        for (std::size_t b = 0; b < bytesPerPixel; ++b)
            lanes[b * count + p] = pixels[p * bytesPerPixel + b];
    return lanes;
}

void fromLanes(Bytes lanes, std::size_t bytesPerPixel, std::span<std::uint8_t> pixels)
{
    const std::size_t count = pixels.size() / bytesPerPixel;
    for (std::size_t p = 0; p < count; ++p)
        for (std::size_t b = 0; b < bytesPerPixel; ++b)
            pixels[p * bytesPerPixel + b] = lanes[b * count + p];
}

} // namespace spool::codec
