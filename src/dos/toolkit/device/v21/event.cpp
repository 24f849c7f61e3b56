/*
 * Merges application-posted records, mouse and keyboard into one stream of events. Posted records
 * sit at the front of the ring and are delivered before any device is asked; mouse transitions are
 * appended at its tail by the interrupt-time handler and taken by the mouse device. Devices opened
 * by validate belong to the list and are deleted by invalidate or terminal.
 */
#include "src/dos/toolkit/device/v21/event.h"

#include "platform/dos/pc.h"
#include "src/dos/toolkit/device/key/dosv_key.h"
#include "src/dos/toolkit/device/mouse/pc_mouse.h"

namespace bw {

BaseEvent* BwTEventQueue::top = nullptr;
std::array<BwTEvent, BwTEventQueue::capacity> BwTEventQueue::EvQueue{};
int BwTEventQueue::EvQFirst = 0;
int BwTEventQueue::EvQTail = 0;
int BwTEventQueue::EvQueueCnt = 0;
BwTEvent BwTEventQueue::EvCurr{};

void BwTEvent::getEventFromQueue()
{
    BwTEventQueue::setEvent(*this);
}

void BwTEventQueue::reset()
{
    // The devices go first: the mouse's destructor needs validMouse still set to remove its
    // handler, which could otherwise write into the ring being cleared.
    terminal();
    EvQueue = {};
    EvQFirst = EvQTail = EvQueueCnt = 0;
    EvCurr = BwTEvent{};
    MouseEvent::resetClassState();
}

void BwTEventQueue::initial() {}

void BwTEventQueue::terminal()
{
    while (top) {
        BaseEvent* device = top;
        top = device->next;
        delete device;
    }
}

BwLong BwTEventQueue::getTicks()
{
    return BwLong(dos::Pc::current().ticks());
}

short BwTEventQueue::setEvent(BwTEvent& ev)
{
    ev.type = 0;
    if (EvQueueCnt > 0 && EvQueue[std::size_t(EvQFirst)].buttons == postedMark) {
        ev = EvQueue[std::size_t(EvQFirst)];
        EvQFirst = nextSlot(EvQFirst);
        --EvQueueCnt;
        return -1;
    }
    bool keyboardOpen = false;
    for (BaseEvent* device = top; device; device = device->next) {
        if (device->code != BwDevMouse)
            keyboardOpen = true;
        if (device->setEvent(ev))
            return -1;
    }
    // With no keyboard device open, one waiting key is read and dropped per call, so unread keys
    // do not pile up in the BIOS buffer.
    if (!keyboardOpen) {
        auto& pc = dos::Pc::current();
        if (pc.peekKey())
            pc.readKey();
    }
    return 0;
}

short BwTEventQueue::setUserEvent(BwTEvent& ev)
{
    if (EvQueueCnt >= capacity)
        return -1;
    // Posting goes in at the front, so the record posted last comes out first; with EvQFirst at 0
    // it lands in slot 19. The mark lets setEvent take it before the mouse device could read 7 as
    // a button state.
    EvQFirst = previousSlot(EvQFirst);
    ev.buttons = postedMark;
    EvQueue[std::size_t(EvQFirst)] = ev;
    ++EvQueueCnt;
    return 0;
}

short BwTEventQueue::validate(short code, BwLong arg)
{
    BaseEvent* device = nullptr;
    if (code == BwDevKeyboard || code == BwDevKeyboardBios)
        device = new KeyBDEvent(code);
    else if (code == BwDevMouse)
        device = new MouseEvent(code);
    else
        return 0;
    if (device->validate(arg) != 0) {
        delete device;
        return -1;
    }
    if (!top)
        top = device;
    else if (code == BwDevMouse) {
        // At the head of the list, the mouse is asked before the keyboard.
        device->next = top;
        top = device;
    } else {
        // After the last open mouse, or at the end.
        BaseEvent* after = nullptr;
        for (BaseEvent* d = top; d; d = d->next)
            if (d->code & BwDevMouse)
                after = d;
        if (!after) {
            after = top;
            while (after->next)
                after = after->next;
        }
        device->next = after->next;
        after->next = device;
    }
    return 0;
}

void BwTEventQueue::invalidate(short code)
{
    for (BaseEvent** link = &top; *link; link = &(*link)->next)
        if ((*link)->code == code) {
            BaseEvent* device = *link;
            *link = device->next;
            delete device;
            return;
        }
}

void BwTEventQueue::showMouse()
{
    MouseEvent::show();
}
void BwTEventQueue::hideMouse()
{
    MouseEvent::hide();
}
void BwTEventQueue::changeShape(short n)
{
    MouseEvent::changeShape(n);
}

} // namespace bw
