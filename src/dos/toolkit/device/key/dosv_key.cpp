/*
 * Polls the BIOS keyboard and turns what it finds into key event records, including one for Alt
 * pressed and let go by itself. A waiting key is taken first; only without one is the Alt state
 * examined, and that state lives in the device between polls.
 */
#include "src/dos/toolkit/device/key/dosv_key.h"

#include "platform/dos/pc.h"

namespace bw {

namespace {
constexpr unsigned short ctrlTab = 0x9400;
constexpr unsigned short switchWindowKey = 0x8500;
constexpr unsigned short altAloneKey = 0x3800;
constexpr unsigned short enterKey = 0x1C0D;
} // namespace

short KeyEvent::setEvent(BwTEvent& ev)
{
    ev.type = BwEvKey;
    if (ev.x == 13)
        ev.x = short(enterKey);
    return -1;
}

unsigned short KeyBDEvent::getShiftKey()
{
    return dos::Pc::current().shiftFlags();
}
bool KeyBDEvent::senseKey()
{
    return dos::Pc::current().peekKey().has_value();
}
unsigned short KeyBDEvent::getKey()
{
    return dos::Pc::current().readKey();
}

short KeyBDEvent::setEvent(BwTEvent& ev)
{
    if (senseKey()) {
        unsigned short code = getKey();
        // Enhanced keys carry 0xE0 as their low byte; dropping it gives them the plain scan code
        // form, so 0x48E0 becomes 0x4800. With a zero high byte, 0xE0 is a character and is kept.
        if ((code & 0xFF) == 0xE0 && (code >> 8) != 0)
            code &= 0xFF00;
        if (code == ctrlTab)
            code = switchWindowKey;
        ev.x = short(code);
        KeyEvent::setEvent(ev);
        altState = Idle;
        altReleasedSinceKey = (getShiftKey() & dos::ShiftFlag::Alt) == 0;
        return -1;
    }
    const bool altDown = getShiftKey() & dos::ShiftFlag::Alt;
    if (!altDown)
        altReleasedSinceKey = true;
    // Alt still held after Alt+F does not arm again: that would report Alt alone once it is let go.
    if (altDown && altReleasedSinceKey)
        altState = AltHeld;
    if (altState == AltHeld && !altDown) {
        ev.type = BwEvKey;
        ev.x = short(altAloneKey);
        altState = Idle;
        return -1;
    }
    return 0;
}

} // namespace bw
