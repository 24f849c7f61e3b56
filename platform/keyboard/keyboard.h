// The keyboard of the simulated PC: virtual-key codes, the state of every key, and the translation of key presses
// into characters of code page 1252 on a US layout.
#pragma once

#include "platform/win/types.h"

#include <optional>

namespace win {

enum : BYTE {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_CANCEL = 0x03,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F4 = 0x73,
    VK_F10 = 0x79,
    VK_F12 = 0x7B,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA,      // ;:
    VK_OEM_PLUS = 0xBB,   // =+
    VK_OEM_COMMA = 0xBC,  // ,<
    VK_OEM_MINUS = 0xBD,  // -_
    VK_OEM_PERIOD = 0xBE, // .>
    VK_OEM_2 = 0xBF,      // /?
    VK_OEM_3 = 0xC0,      // `~
    VK_OEM_4 = 0xDB,      // [{
    VK_OEM_5 = 0xDC,      // \|
    VK_OEM_6 = 0xDD,      // ]}
    VK_OEM_7 = 0xDE,      // '"
};

// GetKeyState: the high bit set while the key is down, the low bit toggled at each press.
int GetKeyState(int virtualKey);
int GetAsyncKeyState(int virtualKey);
// The key and shift state that give a character (low byte the key, high byte 1 for shift), or -1.
int VkKeyScan(char character);
// Keys and characters: 0 maps a virtual key to its character (upper case), 2 likewise without a shift.
UINT MapVirtualKey(UINT code, UINT mapType);

} // namespace win

namespace win::keyboard {

// A key went down or up: the key state follows.
void noteKey(BYTE virtualKey, bool down);
// The character a key press gives with the current shift and caps-lock state, if any.
std::optional<char> characterOf(BYTE virtualKey);
bool shiftDown();
bool controlDown();
bool altDown();
void reset();

} // namespace win::keyboard
