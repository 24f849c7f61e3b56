#include "platform/lzexpand/szdd.h"

#include <algorithm>
#include <array>

namespace win::szdd {

namespace {

constexpr std::uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr std::uint8_t kMethod = 'A';
constexpr std::size_t kWindow = 4096;
constexpr std::size_t kWindowMask = kWindow - 1;
constexpr std::size_t kFirstWrite = kWindow - 16;
constexpr std::uint8_t kBlank = ' ';
constexpr std::size_t kShortestMatch = 3;
constexpr std::size_t kLongestMatch = 18;

} // namespace

std::optional<Header> readHeader(std::span<const std::uint8_t> file)
{
    if (file.size() < kHeaderSize || !std::equal(std::begin(kMagic), std::end(kMagic), file.begin()))
        return std::nullopt;
    Header header;
    header.lastCharacter = char(file[9]);
    header.expandedLength = std::uint32_t(file[10]) | std::uint32_t(file[11]) << 8 | std::uint32_t(file[12]) << 16 |
                            std::uint32_t(file[13]) << 24;
    return header;
}

Expanded expand(std::span<const std::uint8_t> file)
{
    Expanded result;
    const auto header = readHeader(file);
    if (!header) {
        result.error = ExpandError::BadHeader;
        return result;
    }
    if (file[8] != kMethod) {
        result.error = ExpandError::UnknownMethod;
        return result;
    }
    std::array<std::uint8_t, kWindow> window;
    window.fill(kBlank);
    std::size_t position = kFirstWrite;
    auto& out = result.bytes;
    // No stream expands to more than 18 bytes for every 2 it holds (and a flag byte for every 8 items), so the room
    // kept never exceeds what the stream can fill, whatever length the header claims.
    out.reserve(std::min<std::size_t>(header->expandedLength, (file.size() - kHeaderSize) * 9));
    const auto put = [&](std::uint8_t byte) {
        out.push_back(byte);
        window[position] = byte;
        position = (position + 1) & kWindowMask;
    };
    std::size_t in = kHeaderSize;
    while (in < file.size() && out.size() < header->expandedLength) {
        const std::uint8_t flags = file[in++];
        for (int bit = 0; bit < 8 && in < file.size() && out.size() < header->expandedLength; ++bit) {
            if (flags & (1u << bit)) {
                put(file[in++]);
                continue;
            }
            if (in + 2 > file.size()) {
                result.error = ExpandError::Truncated;
                return result;
            }
            const std::size_t from = file[in] | std::size_t(file[in + 1] & 0xF0) << 4;
            const std::size_t length = std::size_t(file[in + 1] & 0x0F) + kShortestMatch;
            in += 2;
            if (out.size() + length > header->expandedLength) {
                result.error = ExpandError::TooLong;
                return result;
            }
            for (std::size_t k = 0; k < length; ++k)
                put(window[(from + k) & kWindowMask]);
        }
    }
    if (out.size() < header->expandedLength)
        result.error = ExpandError::Truncated;
    else if (in < file.size())
        result.error = ExpandError::TooLong; // more stream than the header's length: the header or stream is damaged
    return result;
}

namespace {

constexpr std::size_t kFarthest = kWindow - 1; // an earlier byte stays in the window this long
constexpr std::size_t kChainSteps = 256;       // candidates tried for one match: enough for installation files
constexpr std::size_t kHashBits = 15;

std::size_t hashAt(std::span<const std::uint8_t> bytes, std::size_t i)
{
    return (std::size_t(bytes[i]) << 10 ^ std::size_t(bytes[i + 1]) << 5 ^ bytes[i + 2]) & ((1u << kHashBits) - 1);
}

} // namespace

std::vector<std::uint8_t> compress(std::span<const std::uint8_t> bytes, char lastCharacter)
{
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    out.push_back(kMethod);
    out.push_back(std::uint8_t(lastCharacter));
    const auto length = std::uint32_t(bytes.size());
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(length >> shift));

    // Earlier positions by the three bytes that start there, nearest first.
    std::vector<int> head(std::size_t(1) << kHashBits, -1);
    std::vector<int> previous(bytes.size(), -1);
    const auto remember = [&](std::size_t j) {
        if (j + kShortestMatch > bytes.size())
            return;
        const auto h = hashAt(bytes, j);
        previous[j] = head[h];
        head[h] = int(j);
    };

    std::size_t flagAt = 0;
    int items = 8;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (items == 8) {
            flagAt = out.size();
            out.push_back(0);
            items = 0;
        }
        // The longest earlier run that the bytes at i repeat; of equal ones the nearest. A run may reach into the
        // bytes it repeats, as the expander copies one byte at a time.
        std::size_t bestLength = 0;
        std::size_t bestFrom = 0;
        const std::size_t limit = std::min(kLongestMatch, bytes.size() - i);
        if (limit >= kShortestMatch) {
            std::size_t steps = 0;
            for (int p = head[hashAt(bytes, i)]; p >= 0 && i - std::size_t(p) <= kFarthest && steps < kChainSteps;
                 p = previous[std::size_t(p)], ++steps) {
                std::size_t n = 0;
                while (n < limit && bytes[std::size_t(p) + n] == bytes[i + n])
                    ++n;
                if (n > bestLength) {
                    bestLength = n;
                    bestFrom = std::size_t(p);
                    if (n == limit)
                        break;
                }
            }
        }
        if (bestLength >= kShortestMatch) {
            const std::size_t windowPosition = (kFirstWrite + bestFrom) & kWindowMask;
            out.push_back(std::uint8_t(windowPosition & 0xFF));
            out.push_back(std::uint8_t((windowPosition >> 4 & 0xF0) | (bestLength - kShortestMatch)));
        } else {
            bestLength = 1;
            out[flagAt] |= std::uint8_t(1u << items);
            out.push_back(bytes[i]);
        }
        for (std::size_t k = 0; k < bestLength; ++k)
            remember(i + k);
        i += bestLength;
        ++items;
    }
    return out;
}

} // namespace win::szdd
