/*
 * Holds one shared record of which keys are down and which are toggled, and translates between
 * keys and characters through two small tables. Key events enter through noteKey, and characterOf
 * reads the resulting shift, control and caps-lock state, so a modifier must be noted before the
 * key it affects. VkKeyScan goes the other way from the same tables and does not look at the
 * current state.
 */
#include "platform/keyboard/keyboard.h"

#include <array>
#include <cctype>

namespace win::keyboard {

namespace {

struct KeyState {
    std::array<bool, 256> down{};
    std::array<bool, 256> toggled{};
};

KeyState& state()
{
    static KeyState keys;
    return keys;
}

struct Pair {
    BYTE key;
    char plain;
    char shifted;
};

constexpr Pair punctuation[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},    {VK_SPACE, ' ', ' '},
};

// Indexed by the digit: position 0 is shift+0, position 2 is shift+2.
constexpr char shiftedDigits[] = ")!@#$%^&*(";

} // namespace

void noteKey(BYTE virtualKey, bool down)
{
    KeyState& s = state();
    // Only the change from up to down flips the toggle, so repeated down events of a held key
    // leave caps lock alone.
    if (down && !s.down[virtualKey])
        s.toggled[virtualKey] = !s.toggled[virtualKey];
    s.down[virtualKey] = down;
}

bool shiftDown()
{
    return state().down[VK_SHIFT];
}

bool controlDown()
{
    return state().down[VK_CONTROL];
}

bool altDown()
{
    return state().down[VK_MENU];
}

void reset()
{
    state() = {};
}

std::optional<char> characterOf(BYTE key)
{
    const bool shift = shiftDown();
    if (key >= 'A' && key <= 'Z') {
        // Shift and caps lock cancel each other: with both on, the A key gives 'a'.
        const bool upper = shift != state().toggled[VK_CAPITAL];
        // Control takes precedence over letter case: Ctrl+A gives 1 and Ctrl+Z gives 26, with or
        // without shift.
        if (controlDown())
            return char(key - 'A' + 1);
        return char(upper ? key : std::tolower(key));
    }
    if (key >= '0' && key <= '9')
        return shift ? shiftedDigits[key - '0'] : char(key);
    // Shift and num lock have no influence on the keypad digits.
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        return char('0' + key - VK_NUMPAD0);
    for (const auto& p : punctuation)
        if (p.key == key)
            return shift ? p.shifted : p.plain;
    switch (key) {
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return '\b';
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return '\x1B';
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    default:
        return std::nullopt;
    }
}

} // namespace win::keyboard

namespace win {

int GetKeyState(int virtualKey)
{
    const auto& s = keyboard::state();
    // The mask keeps any argument, even a negative one, inside the 256 entries.
    const auto key = std::size_t(virtualKey & 0xFF);
    return (s.down[key] ? 0x8000 : 0) | (s.toggled[key] ? 1 : 0);
}

int GetAsyncKeyState(int virtualKey)
{
    return keyboard::state().down[std::size_t(virtualKey & 0xFF)] ? 0x8000 : 0;
}

int VkKeyScan(char character)
{
    const auto c = static_cast<unsigned char>(character);
    // 'a' gives 0x41 and 'A' gives 0x141.
    if (std::isalpha(c))
        return std::toupper(c) | (std::isupper(c) ? 0x100 : 0);
    if (std::isdigit(c))
        return c;
    // Stopping at ten keeps the string's terminating zero from matching character 0. '*' is found
    // here as shift+8 (0x138), so the keypad's multiply key is never the answer.
    for (int d = 0; d < 10; ++d)
        if (keyboard::shiftedDigits[d] == character)
            return ('0' + d) | 0x100;
    for (const auto& p : keyboard::punctuation) {
        // The plain form is tested first, so a blank, which is the same in both columns, comes
        // back without the shift bit.
        if (p.plain == character)
            return p.key;
        if (p.shifted == character)
            return p.key | 0x100;
    }
    switch (character) {
    case '\r':
        return VK_RETURN;
    case '\b':
        return VK_BACK;
    case '\t':
        return VK_TAB;
    case '\x1B':
        return VK_ESCAPE;
    default:
        return -1;
    }
}

UINT MapVirtualKey(UINT code, UINT mapType)
{
    if (mapType != 2 && mapType != 0)
        return 0;
    // The codes of letter and digit keys are equal to their upper-case characters, so they need no
    // table.
    if (code >= 'A' && code <= 'Z')
        return code;
    if (code >= '0' && code <= '9')
        return code;
    for (const auto& p : keyboard::punctuation)
        if (p.key == code)
            return BYTE(p.plain);
    return 0;
}

} // namespace win
