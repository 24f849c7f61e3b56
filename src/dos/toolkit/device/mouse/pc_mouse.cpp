/*
 * Collects mouse activity in a callback run at interrupt time and translates it later, when the
 * queue polls. Button transitions go through the ring shared with BwTEventQueue, so quick clicks
 * keep their order; plain movement only overwrites EvCurr, so just the latest position is seen.
 * setEvent compares a record's buttons with those of the record before it to name the event.
 * Polling, showing and hiding do nothing while validMouse is zero, that is, until the driver has
 * been found and reset.
 */
#include "src/dos/toolkit/device/mouse/pc_mouse.h"

#include "platform/dos/pc.h"

#include <cstdlib>
#include <span>

namespace bw {

unsigned char MouseEvent::validMouse = 0;
BwTEvent MouseEvent::lastPress{};

const std::array<std::uint16_t, 64> MouseEvent::MouShape{
    // arrow: screen mask, cursor mask
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F,
    0xF87F, 0xFC3F, 0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7FC0, 0x7C00, 0x4600,
    0x0600, 0x0300, 0x0300, 0x0000,
    // hourglass
    0xFFFF, 0x000F, 0x000F, 0x000F, 0x801F, 0xC03F, 0xE07F, 0xF0FF, 0xF6FF, 0xF0FF, 0xE07F, 0xC03F, 0x801F, 0x000F,
    0x000F, 0x000F, 0x0000, 0x0000, 0x3FC0, 0x3F00, 0x1F00, 0x0400, 0x0000, 0x0000, 0x0000, 0x0000, 0x0600, 0x0B00,
    0x1180, 0x2000, 0x0000, 0x0000};

namespace {

// Condition bits that report a button transition: left press 2, left release 4, right press 8, right release 0x10.
constexpr std::uint16_t transitionMask = 0x1E;
constexpr int doubleClickDistance = 4;
constexpr BwLong doubleClickTicks = 7;

bool near(const BwTEvent& a, const BwTEvent& b)
{
    return std::abs(a.x - b.x) <= doubleClickDistance && std::abs(a.y - b.y) <= doubleClickDistance;
}

} // namespace

void MouseEvent::resetClassState()
{
    validMouse = 0;
    lastPress = BwTEvent{};
}

MouseEvent::~MouseEvent()
{
    if (!validMouse)
        return;
    // hide does nothing once validMouse is zero, so the flag is cleared last.
    hide();
    regMouseHandle(0, false);
    validMouse = 0;
}

short MouseEvent::validate(BwLong)
{
    if (validMouse)
        return 0;
    auto& driver = dos::Pc::current().mouse();
    if (!driver.vectorHooked() || driver.reset() == 0)
        return -1;
    validMouse = 2;
    driver.setPosition(0, 0);
    regMouseHandle(0xFFFF, true);
    last = BwTEventQueue::EvCurr;
    show();
    changeShape(0);
    return 0;
}

void MouseEvent::show()
{
    if (validMouse)
        dos::Pc::current().mouse().show();
}

void MouseEvent::hide()
{
    if (validMouse)
        dos::Pc::current().mouse().hide();
}

void MouseEvent::changeShape(short n)
{
    if (!validMouse || n < 0 || n > 1)
        return;
    // Each shape takes 32 words of the table, so shape 1 starts at word 32.
    dos::Pc::current().mouse().setShape(1, 1, std::span<const std::uint16_t, 32>(MouShape.data() + 32 * n, 32));
}

void MouseEvent::regMouseHandle(std::uint16_t mask, bool install)
{
    dos::Pc::current().mouse().setHandler(mask, install ? dos::MouseDriver::Handler(&MouseEvent::MouseHandle)
                                                        : dos::MouseDriver::Handler());
}

void MouseEvent::MouseHandle(std::uint16_t condition, std::uint16_t buttons, std::int16_t x, std::int16_t y)
{
    using Q = BwTEventQueue;
    BwTEvent record{};
    record.type = short(condition);
    record.x = x;
    record.y = y;
    record.time = Q::getTicks();
    record.buttons = short(buttons);
    if ((condition & transitionMask) && Q::EvQueueCnt < Q::capacity) {
        Q::EvQueue[std::size_t(Q::EvQTail)] = record;
        Q::EvQTail = Q::nextSlot(Q::EvQTail);
        ++Q::EvQueueCnt;
        // The queued transition is now the latest state: an older position must not be delivered after it.
        Q::EvCurr = record;
        Q::EvCurr.buttons = deliveredMark;
    } else
        Q::EvCurr = record;
}

short MouseEvent::setEvent(BwTEvent& ev)
{
    using Q = BwTEventQueue;
    if (!validMouse)
        return 0;
    BwTEvent record;
    if (Q::EvQueueCnt > 0) {
        record = Q::EvQueue[std::size_t(Q::EvQFirst)];
        Q::EvQFirst = Q::nextSlot(Q::EvQFirst);
        --Q::EvQueueCnt;
    } else if (Q::EvCurr.buttons == deliveredMark)
        return 0;
    else {
        record = Q::EvCurr;
        Q::EvCurr.buttons = deliveredMark;
    }

    // Bit 0 of the button word is the left button and bit 1 the right, so 3 means both.
    // Combinations that match no case below, such as both let go at once, leave type 0 but still
    // update last.
    const short b = record.buttons;
    const short p = last.buttons;
    short type = 0;
    if (b == 0) {
        if (p == 0)
            type = (record.x != last.x || record.y != last.y) ? BwEvMove : 0;
        else if (p == 1)
            type = BwEvLRelease;
        else if (p == 2)
            type = BwEvRRelease;
        else if (p == 3)
            type = 0;
    } else if ((b == 1 || b == 2) && p == 0) {
        // A double click is timed from lastPress, which it does not replace. A left press at tick
        // 100 and another at 105 within 4 pixels give BwEvLDouble; at 108 the 8 ticks exceed the
        // limit, so it is an ordinary press and becomes the new lastPress.
        const BwLong elapsed = record.time - lastPress.time;
        if (b == 1 && lastPress.buttons == 1 && near(record, lastPress) && elapsed >= 1 && elapsed <= doubleClickTicks)
            type = BwEvLDouble;
        else {
            type = b == 1 ? BwEvLPress : BwEvRPress;
            lastPress = record;
        }
    } else if (p == 1) {
        if (b == 1) {
            type = BwEvLDrag;
            // Dragging more than 4 pixels away on either axis clears the remembered button, so the
            // next press cannot count as the second half of a double click.
            if (!near(record, lastPress))
                lastPress.buttons = 0;
        }
    } else if (p == 2) {
        if (b == 2) {
            type = BwEvRDrag;
            if (!near(record, lastPress))
                lastPress.buttons = 0;
        }
    } else if (p == 3) {
        if (b == 1)
            type = BwEvRRelease;
        else if (b == 2)
            type = BwEvLRelease;
    }
    ev = record;
    ev.type = type;
    last = record;
    return -1;
}

} // namespace bw
