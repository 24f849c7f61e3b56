// The mouse, through the mouse driver: its interrupt-time handler puts button transitions into the ring and keeps
// the latest position in `EvCurr`; the loop translates records into press, drag, release, double-click and move.
#pragma once

#include "src/dos/toolkit/device/v21/event.h"

#include <array>
#include <cstdint>

namespace bw {

class MouseEvent : public BaseEvent {
public:
    explicit MouseEvent(short code) : BaseEvent(code) {}
    ~MouseEvent() override;
    short validate(BwLong arg) override;
    short setEvent(BwTEvent& ev) override;

    static void show();
    static void hide();
    static void changeShape(short n);
    static void regMouseHandle(std::uint16_t mask, bool install);
    // The handler the driver calls at interrupt time.
    static void MouseHandle(std::uint16_t condition, std::uint16_t buttons, std::int16_t x, std::int16_t y);
    static void resetClassState();

    BwTEvent last{};

    static unsigned char validMouse;
    static BwTEvent lastPress;
    // Two cursor shapes of 16 screen-mask words and 16 cursor-mask words: the arrow and the hourglass.
    static const std::array<std::uint16_t, 64> MouShape;
};

} // namespace bw
