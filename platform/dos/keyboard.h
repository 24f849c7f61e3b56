// The PC keyboard as the BIOS reports it: a key pressed on the host, with the shift keys then held, becomes the word
// that interrupt 16h function 10h returns (scan code in the high byte, character in the low byte). Grey keys of the
// extended keyboard carry 0xE0 in place of a character.
#pragma once

#include <cstdint>
#include <optional>

namespace dos {

struct HeldShiftKeys {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The BIOS key word of a host virtual key; none for a key the BIOS does not report by itself (the shift keys).
std::optional<std::uint16_t> biosKeyOf(int virtualKey, HeldShiftKeys held);

// The same key as a PC-98's interrupt 18h reports it: that keyboard's key code in the high byte, the character in
// the low byte (0 for the cursor and function keys). Keys the PC-98 keyboard lacks give none.
std::optional<std::uint16_t> pc98KeyOf(int virtualKey, HeldShiftKeys held);

} // namespace dos
