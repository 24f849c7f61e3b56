// The keyboard, polled through the BIOS keyboard service's enhanced functions.
#pragma once

#include "src/dos/toolkit/device/v21/event.h"

namespace bw {

class KeyEvent : public BaseEvent {
public:
    using BaseEvent::BaseEvent;
    // Marks the record as a key event and turns a bare carriage return into the Enter key code.
    short setEvent(BwTEvent& ev) override;
};

class KeyBDEvent : public KeyEvent {
public:
    enum AltState : unsigned char { Idle = 5, AltHeld = 6 };
    explicit KeyBDEvent(short code) : KeyEvent(code) {}
    short setEvent(BwTEvent& ev) override;

    void init() {}
    void terminal() {}
    static unsigned short getShiftKey();
    static bool senseKey();
    static unsigned short getKey();

    unsigned char altState = Idle;
    // Alt was seen up since the last key: only then may Alt held alone arm the Alt-alone event.
    bool altReleasedSinceKey = true;
};

} // namespace bw
