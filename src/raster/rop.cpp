/*
 * Recovers a ternary operation's truth table by running the small program packed into the low word
 * of its code. Bit fields choose an operand string, a starting offset and the operations, which
 * are applied to one running result, with room for one saved intermediate.
 */
#include "src/raster/rop.h"

#include <array>

namespace pagekit::rop {
namespace {

// Eight 2-bit Operand codes each, read from the top here: 0x7AAA is Source, Pattern, then six
// times Destination.
constexpr std::array<win::WORD, 8> parseStrings{0x7AAA, 0x79E7, 0x6DB6, 0xAAAA, 0xAAAA, 0x4725, 0x4739, 0x4639};

enum Operand { Temporary = 0, Source = 1, Destination = 2, Pattern = 3 };
enum Operation { Not = 0, Xor = 1, Or = 2, And = 3 };

constexpr win::WORD rotateLeft(win::WORD v, unsigned bits)
{
    // decode can ask for 22 bits, which wraps to 6.
    bits %= 16;
    return bits ? win::WORD(v << bits | v >> (16 - bits)) : v;
}

// The operands as 8-bit truth tables, so that running the operation on them yields its own table.
constexpr uint8_t valueOf(int operand)
{
    switch (operand) {
    case Source:
        return 0xCC;
    case Destination:
        return 0xAA;
    default:
        return 0xF0;
    }
}

} // namespace

std::optional<uint8_t> decode(win::WORD encoding)
{
    const unsigned offset = encoding & 3;
    const unsigned string = encoding >> 2 & 7;
    const unsigned finalNot = encoding >> 5 & 1;
    std::array<int, 6> ops{};
    int nonzero = 0;
    for (int i = 0; i < 5; ++i) {
        ops[std::size_t(i)] = encoding >> (6 + 2 * i) & 3;
        nonzero += ops[std::size_t(i)] != Not;
    }
    int trailing = 0;
    for (int i = 4; i >= 0 && ops[std::size_t(i)] == Not; --i)
        ++trailing;
    ops[5] = Not; // the final NOT, when it is there
    // Trailing NOTs cancel in pairs, so only their parity is kept. Encoding 0x0008 has five and no
    // final NOT: count is 1, and Source 0xCC becomes 0x33.
    const int count = 5 + int(finalNot) - 2 * ((trailing + int(finalNot)) / 2);
    const unsigned n = 1 + unsigned(nonzero) + (string >= 3 ? 2 : 0);

    // Brings the first operand into the low two bits; next then steps back towards the start of
    // the string. For 0x00C6, n and offset are both 2, so 0x79E7 becomes 0xE779, which yields
    // Source, then Destination: 0xCC & 0xAA = 0x88.
    win::WORD codes = rotateLeft(parseStrings[string], 2 * (n + offset));
    const auto next = [&codes] {
        const int code = codes & 3;
        codes = rotateLeft(codes, 14);
        return code;
    };

    int first = next();
    // Nothing has been saved yet, so a program cannot start from Temporary.
    if (first == Temporary)
        return std::nullopt;
    uint8_t acc = valueOf(first);
    uint8_t temp = 0;
    int temporaries = 0;
    for (int i = 0; i < count; ++i) {
        const int op = ops[std::size_t(i)];
        if (op == Not) {
            acc = uint8_t(~acc);
            continue;
        }
        int operand = next();
        uint8_t value;
        if (operand == Temporary && temporaries == 0) {
            // Keep the running result and start a second one from the next operand.
            ++temporaries;
            temp = acc;
            const int loaded = next();
            acc = loaded == Temporary ? temp : valueOf(loaded);
            operand = next();
        }
        if (operand == Temporary) {
            ++temporaries;
            value = temp;
        } else {
            value = valueOf(operand);
        }
        acc = op == Xor ? uint8_t(acc ^ value) : op == Or ? uint8_t(acc | value) : uint8_t(acc & value);
    }
    if (temporaries % 2)
        return std::nullopt;
    return acc;
}

} // namespace pagekit::rop
