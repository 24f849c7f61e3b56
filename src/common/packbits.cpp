/*
 * Packs bytes into literal and repeat packets and unpacks them into a row of known length. Both
 * encoders measure runs with runAt and send each packet through PacketWriter, which with a null
 * target only counts, so a first pass can give the size of the buffer for a second. The target's
 * capacity is not checked. decode reads the same packet headers and tells how much code one row
 * took.
 */
#include "src/common/packbits.h"

#include <algorithm>
#include <cstring>

namespace common::packbits {
namespace {

// The longest run a header can hold: 1 - 128 is stored as 129, which decode turns back into 257 -
// 129 = 128.
constexpr std::size_t longestRepeat = 128;

// Bytes equal to source[at] from `at` on, at most `limit`.
std::size_t runAt(std::span<const std::uint8_t> source, std::size_t at, std::size_t limit)
{
    // `at` must lie inside the source, as source[at] is read unchecked; the result is therefore at
    // least 1.
    const std::size_t end = std::min(source.size(), at + limit);
    const std::uint8_t value = source[at];
    std::size_t i = at + 1;
    while (i < end && source[i] == value)
        ++i;
    return i - at;
}

// Appends packets to a target, or only counts them when there is none.
class PacketWriter {
public:
    explicit PacketWriter(std::uint8_t* target) : target_(target) {}

    void repeat(std::uint8_t value, std::size_t count)
    {
        if (target_) {
            // A count of 3 is stored as 254. A count of 1 gives header 0, which reads as a
            // one-byte literal and decodes to the same byte.
            target_[written_] = static_cast<std::uint8_t>(1 - static_cast<int>(count));
            target_[written_ + 1] = value;
        }
        written_ += 2;
    }

    void literal(const std::uint8_t* bytes, std::size_t count)
    {
        if (target_) {
            target_[written_] = static_cast<std::uint8_t>(count - 1);
            std::memcpy(target_ + written_ + 1, bytes, count);
        }
        written_ += 1 + count;
    }

    std::size_t written() const { return written_; }

private:
    std::uint8_t* target_;
    std::size_t written_ = 0;
};

} // namespace

std::size_t encode(std::span<const std::uint8_t> source, std::uint8_t* target)
{
    constexpr std::size_t longestLiteral = 128;
    constexpr std::size_t shortestRepeat = 3;
    PacketWriter out(target);
    std::size_t at = 0;
    while (at < source.size()) {
        std::size_t run = runAt(source, at, longestRepeat);
        if (run >= shortestRepeat) {
            out.repeat(source[at], run);
            at += run;
            // The rest of a run cut at 128 stays a repeat, however short.
            while (run == longestRepeat && at < source.size() && source[at] == source[at - 1]) {
                run = runAt(source, at, longestRepeat);
                // 129 equal bytes become 129, v, 0, v: a full repeat, then a literal of one.
                if (run == 1)
                    out.literal(&source[at], 1);
                else
                    out.repeat(source[at], run);
                at += run;
            }
            continue;
        }
        std::size_t end = at;
        while (end < source.size() && end - at < longestLiteral) {
            // Only three equal bytes end a literal; a pair stays inside it. 1 2 2 3 3 3 becomes a
            // literal of 1 2 2 and a repeat of three. The run test above has failed at `at`, so
            // the literal is never empty.
            if (end + 2 < source.size() && source[end] == source[end + 1] && source[end] == source[end + 2])
                break;
            ++end;
        }
        out.literal(&source[at], end - at);
        at = end;
    }
    return out.written();
}

// The size of `run` is the shortest run to repeat; its sign chooses how a literal begins. For 1 2
// 2 2 2, -3 gives a literal of one and a repeat of four, 4 bytes; +3 puts three bytes into the
// literal unexamined, finds only two left and codes all five as a literal, 6 bytes.
std::size_t encodeWithThreshold(std::span<const std::uint8_t> source, std::uint8_t* target, std::int8_t run)
{
    constexpr std::size_t longestLiteral = 127;
    const std::size_t threshold = run < 0 ? std::size_t(-int(run)) : std::size_t(run);
    PacketWriter out(target);
    std::size_t at = 0;
    std::size_t carried = 0; // a run measured at the end of the last literal, still to be coded
    while (at < source.size()) {
        const std::size_t left = source.size() - at;
        if (left < threshold) {
            out.literal(&source[at], left);
            break;
        }
        const std::size_t equal = carried ? carried : runAt(source, at, longestRepeat);
        carried = 0;
        if (equal >= threshold) {
            out.repeat(source[at], equal);
            at += equal;
            continue;
        }
        std::size_t length = run > 0 ? threshold : equal;
        while (at + length < source.size()) {
            const std::size_t next = runAt(source, at + length, longestRepeat);
            if (next >= threshold) {
                carried = next;
                break;
            }
            length += next;
            if (length > longestLiteral) {
                // The cut falls inside the run just measured, so its remainder is known: 126 + 3 =
                // 129 leaves 127 in the literal and carries 2.
                carried = length - longestLiteral;
                length = longestLiteral;
                break;
            }
        }
        out.literal(&source[at], length);
        at += length;
    }
    return out.written();
}

// Stops once the row is full and returns the code bytes used, so a caller can continue there with
// the next row. On failure, packets already decoded remain in the row.
std::optional<std::size_t> decode(std::span<const std::uint8_t> code, std::span<std::uint8_t> row, Combine combine)
{
    std::size_t in = 0;
    std::size_t out = 0;
    const auto put = [&](std::uint8_t value) {
        if (combine == Combine::Store)
            row[out] = value;
        else
            row[out] ^= value;
        ++out;
    };
    while (out < row.size()) {
        if (in >= code.size())
            return std::nullopt;
        const std::uint8_t count = code[in++];
        if (count < 128) {
            const std::size_t length = count + 1u;
            // Checked before any byte of the packet is put, so a packet crossing the row's end
            // fails without writing past it.
            if (in + length > code.size() || out + length > row.size())
                return std::nullopt;
            for (std::size_t i = 0; i < length; ++i)
                put(code[in + i]);
            in += length;
        } else {
            const std::size_t length = 257u - count;
            if (in >= code.size() || out + length > row.size())
                return std::nullopt;
            const std::uint8_t value = code[in++];
            for (std::size_t i = 0; i < length; ++i)
                put(value);
        }
    }
    return in;
}

} // namespace common::packbits
