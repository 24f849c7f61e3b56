#include "platform/dos/keyboard.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using dos::biosKeyOf;
using dos::HeldShiftKeys;

// Expected words from the PC keyboard's scan-code set, as interrupt 16h function 10h reports them.
TEST(DosKeyboard, HostKeysBecomeTheBiosWordsOfTheKeysTheyName)
{
    struct Case {
        int virtualKey;
        HeldShiftKeys held;
        std::optional<std::uint16_t> word;
    };
    const Case cases[] = {
        {'A', {}, 0x1E61},
        {'A', {.shift = true}, 0x1E41},
        {'F', {.alt = true}, 0x2100}, // Alt+F opens a menu: no character
        {'C', {.ctrl = true}, 0x2E03},
        {'1', {}, 0x0231},
        {'1', {.shift = true}, 0x0221},
        {'0', {}, 0x0B30},
        {' ', {}, 0x3920},
        {0x0D, {}, 0x1C0D}, // Enter
        {0x1B, {}, 0x011B}, // Esc
        {0x09, {}, 0x0F09}, // Tab
        {0x09, {.shift = true}, 0x0F00},
        {0x09, {.ctrl = true}, 0x9400},  // Ctrl+Tab, which switches windows
        {0x08, {}, 0x0E08},              // Backspace
        {0x26, {}, 0x48E0},              // grey Up
        {0x28, {}, 0x50E0},              // grey Down
        {0x2E, {}, 0x53E0},              // grey Delete
        {0x70, {}, 0x3B00},              // F1
        {0x79, {.alt = true}, 0x7100},   // Alt+F10
        {0xBD, {.shift = true}, 0x0C5F}, // Shift+minus types an underscore
        {0x10, {}, std::nullopt},        // Shift alone is only a flag
        {0x12, {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(biosKeyOf(c.virtualKey, c.held), c.word) << "virtual key " << c.virtualKey;
}

} // namespace
