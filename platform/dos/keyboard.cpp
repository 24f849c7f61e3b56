/*
 * Turns a host virtual key and the shift keys held with it into the 16-bit word a program reads
 * from its keyboard service. `biosKeyOf` tries the groups of keys in turn; letters, digits, space
 * and punctuation go through `typedKey`, which finds the scan code by the character the key types
 * unshifted. `pc98KeyOf` builds on that result, keeping the character but replacing the scan code
 * with a PC-98 key code. Nothing is remembered between calls, and an empty result means that the
 * key yields no word.
 */
#include "platform/dos/keyboard.h"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace dos {

namespace {

// The scan codes of the main block, by the unshifted character each key types.
struct MainKey {
    // `typedKey` searches by this character, so it must be unique in the table, with letters in
    // lower case.
    char plain;
    char shifted;
    std::uint8_t scan;
};
constexpr std::array mainKeys{
    MainKey{'1', '!', 0x02},  MainKey{'2', '@', 0x03}, MainKey{'3', '#', 0x04},  MainKey{'4', '$', 0x05},
    MainKey{'5', '%', 0x06},  MainKey{'6', '^', 0x07}, MainKey{'7', '&', 0x08},  MainKey{'8', '*', 0x09},
    MainKey{'9', '(', 0x0A},  MainKey{'0', ')', 0x0B}, MainKey{'-', '_', 0x0C},  MainKey{'=', '+', 0x0D},
    MainKey{'q', 'Q', 0x10},  MainKey{'w', 'W', 0x11}, MainKey{'e', 'E', 0x12},  MainKey{'r', 'R', 0x13},
    MainKey{'t', 'T', 0x14},  MainKey{'y', 'Y', 0x15}, MainKey{'u', 'U', 0x16},  MainKey{'i', 'I', 0x17},
    MainKey{'o', 'O', 0x18},  MainKey{'p', 'P', 0x19}, MainKey{'[', '{', 0x1A},  MainKey{']', '}', 0x1B},
    MainKey{'a', 'A', 0x1E},  MainKey{'s', 'S', 0x1F}, MainKey{'d', 'D', 0x20},  MainKey{'f', 'F', 0x21},
    MainKey{'g', 'G', 0x22},  MainKey{'h', 'H', 0x23}, MainKey{'j', 'J', 0x24},  MainKey{'k', 'K', 0x25},
    MainKey{'l', 'L', 0x26},  MainKey{';', ':', 0x27}, MainKey{'\'', '"', 0x28}, MainKey{'`', '~', 0x29},
    MainKey{'\\', '|', 0x2B}, MainKey{'z', 'Z', 0x2C}, MainKey{'x', 'X', 0x2D},  MainKey{'c', 'C', 0x2E},
    MainKey{'v', 'V', 0x2F},  MainKey{'b', 'B', 0x30}, MainKey{'n', 'N', 0x31},  MainKey{'m', 'M', 0x32},
    MainKey{',', '<', 0x33},  MainKey{'.', '>', 0x34}, MainKey{'/', '?', 0x35},  MainKey{' ', ' ', 0x39},
};

// Host virtual keys of the punctuation keys, by the character they type unshifted.
char punctuationOf(int virtualKey)
{
    switch (virtualKey) {
    case 0xBA:
        return ';';
    case 0xBB:
        return '=';
    case 0xBC:
        return ',';
    case 0xBD:
        return '-';
    case 0xBE:
        return '.';
    case 0xBF:
        return '/';
    case 0xC0:
        return '`';
    case 0xDB:
        return '[';
    case 0xDC:
        return '\\';
    case 0xDD:
        return ']';
    case 0xDE:
        return '\'';
    default:
        // Zero can stand for "not a punctuation key" because `biosKeyOf` uses the result as its
        // condition.
        return 0;
    }
}

std::optional<std::uint16_t> typedKey(char plain, HeldShiftKeys held)
{
    for (const auto& key : mainKeys) {
        if (key.plain != plain)
            continue;
        const std::uint16_t scan = std::uint16_t(key.scan << 8);
        // Tested before Ctrl and Shift, so Alt wins when several are held: Alt+A gives 0x1E00.
        if (held.alt)
            return scan; // Alt with a key types no character
        // Letters become the control codes 1 to 26: Ctrl+C has scan code 0x2E and 'c' - 'a' + 1 =
        // 3, which makes 0x2E03. The `isalpha` test keeps other keys out of that subtraction.
        if (held.ctrl && std::isalpha(static_cast<unsigned char>(plain)))
            return std::uint16_t(scan | (plain - 'a' + 1));
        return std::uint16_t(scan | static_cast<unsigned char>(held.shift ? key.shifted : key.plain));
    }
    return std::nullopt;
}

// Keys outside the main block: (scan code, character) unshifted; grey keys have 0xE0 as their character.
struct OtherKey {
    int virtualKey;
    std::uint16_t word;
};
constexpr std::array otherKeys{
    OtherKey{0x08, 0x0E08}, OtherKey{0x09, 0x0F09}, OtherKey{0x0D, 0x1C0D}, OtherKey{0x1B, 0x011B},
    OtherKey{0x21, 0x49E0}, OtherKey{0x22, 0x51E0}, OtherKey{0x23, 0x4FE0}, OtherKey{0x24, 0x47E0},
    OtherKey{0x25, 0x4BE0}, OtherKey{0x26, 0x48E0}, OtherKey{0x27, 0x4DE0}, OtherKey{0x28, 0x50E0},
    OtherKey{0x2D, 0x52E0}, OtherKey{0x2E, 0x53E0},
};

using namespace std::string_view_literals;

// The PC-98 keyboard's key codes, by the character its key types unshifted.
constexpr std::string_view pc98MainBlock = "1234567890-^\\"   // 01h-0Dh
                                           "\0\0qwertyuiop@[" // 0Eh BS, 0Fh TAB, 10h-1Bh
                                           "\0asdfghjkl;:]"   // 1Ch RETURN, 1Dh-28h
                                           "zxcvbnm,./_ "sv;  // 29h-34h, space

// Host virtual keys of the PC-98's own keys: (virtual key, key code).
constexpr std::array<std::pair<int, std::uint8_t>, 16> pc98Keys{{
    {0x1B, 0x00},
    {0x08, 0x0E},
    {0x09, 0x0F},
    {0x0D, 0x1C},
    {0x21, 0x36},
    {0x22, 0x37},
    {0x2D, 0x38},
    {0x2E, 0x39},
    {0x26, 0x3A},
    {0x25, 0x3B},
    {0x27, 0x3C},
    {0x28, 0x3D},
    {0x24, 0x3E},
    {0x23, 0x3F},
    {0x70, 0x62},
    {0x72, 0x64},
}};

} // namespace

std::optional<std::uint16_t> pc98KeyOf(int virtualKey, HeldShiftKeys held)
{
    // The BIOS word decides whether the key is known and supplies the character with Shift and
    // Ctrl already applied; its scan code is not used.
    const auto at = biosKeyOf(virtualKey, held);
    if (!at)
        return std::nullopt;
    std::uint8_t character = std::uint8_t(*at & 0xFF);
    if (character == 0xE0)
        character = 0;
    // This table has to be searched before the test for a missing character, since the cursor keys
    // and F1 have none and still count: Up comes in as 0x48E0 and leaves as 0x3A00, F1 leaves as
    // 0x6200.
    for (const auto& [key, code] : pc98Keys)
        if (key == virtualKey)
            return std::uint16_t(code << 8 | character);
    if (character == 0)
        return std::nullopt; // F2, F4 and beyond, Alt chords: not keys this service reports here
    // The block lists unshifted characters, so a capital is folded for the lookup only: Shift+A
    // finds 'a' at index 28, which gives code 0x1D and the word 0x1D41. The block starts at key
    // code 01h, hence index plus one. Its zero bytes hold the places of keys found in `pc98Keys`,
    // and the `sv` suffix keeps them from ending the string.
    const char plain = char(std::tolower(character));
    const auto place = pc98MainBlock.find(plain);
    const std::uint8_t code = place == std::string_view::npos ? 0 : std::uint8_t(place + 1);
    return std::uint16_t(code << 8 | character);
}

std::optional<std::uint16_t> biosKeyOf(int virtualKey, HeldShiftKeys held)
{
    // The virtual keys of letters are their ASCII capitals, while `typedKey` expects lower case.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return typedKey(char(virtualKey - 'A' + 'a'), held);
    if ((virtualKey >= '0' && virtualKey <= '9') || virtualKey == ' ')
        return typedKey(char(virtualKey), held);
    if (const char plain = punctuationOf(virtualKey))
        return typedKey(plain, held);
    if (virtualKey >= 0x70 && virtualKey <= 0x79) { // F1-F10: scan 3Bh-44h, no character
        const int index = virtualKey - 0x70;
        // Each shift key selects its own run of ten scan codes, Alt before Ctrl before Shift. F5
        // has index 4: 0x3F00 alone, 0x5800 with Shift, 0x6200 with Ctrl and 0x6C00 with Alt.
        const int base = held.alt ? 0x68 : held.ctrl ? 0x5E : held.shift ? 0x54 : 0x3B;
        return std::uint16_t((base + index) << 8);
    }
    if (virtualKey == 0x7A || virtualKey == 0x7B) // F11, F12
        return std::uint16_t((virtualKey == 0x7A ? 0x85 : 0x86) << 8);
    // Both Tab cases must come before the table, which would answer 0x0F09. Ctrl is tested first,
    // so Ctrl+Shift+Tab gives 0x9400.
    if (virtualKey == 0x09 && held.ctrl)
        return std::uint16_t(0x9400);
    if (virtualKey == 0x09 && held.shift)
        return std::uint16_t(0x0F00);
    for (const auto& key : otherKeys)
        if (key.virtualKey == virtualKey)
            return key.word;
    return std::nullopt;
}

} // namespace dos
