/*
 * Shows a DOS session in a host window and feeds the host's input back to it. Each pass of the
 * main loop takes the adapter's picture, presents it with the mouse cursor added, and handles at
 * most one event. An input event first brings the PC's clock up to date and then acts on the
 * session; a pass without an event advances the clock and lets the program proceed. The loop ends
 * when the session finishes, the user quits or a new window can't be opened.
 */
#include "platform/dos/display.h"

#include "platform/dos/keyboard.h"
#include "platform/host/display.h"

#include <chrono>
#include <vector>

namespace dos {

namespace {

// The rate of the PC's timer tick, about 18.2 a second: the timer's input clock divided by its
// full 16-bit count.
constexpr double ticksPerSecond = 1193182.0 / 65536.0;

// The screen as the monitor shows it, with the cursor put over it the way the mouse driver draws it: the screen
// mask ANDs the pixel away, the cursor mask inverts it.
std::vector<std::uint32_t> frameOf(Pc& pc, const host::RgbImage& picture)
{
    std::vector<std::uint32_t> frame(std::size_t(picture.width) * std::size_t(picture.height));
    for (std::size_t at = 0; at < frame.size(); ++at) {
        const auto* rgb = &picture.pixels[at * 3];
        // Packs red into the lowest byte and leaves the top byte 0.
        frame[at] = std::uint32_t(rgb[0]) | std::uint32_t(rgb[1]) << 8 | std::uint32_t(rgb[2]) << 16;
    }
    const auto& mouse = pc.mouse();
    // The cursor goes into this copy only, so the adapter's own picture never contains it.
    if (!mouse.cursorShown() || !pc.vga().inGraphicsMode())
        return frame;
    const auto& shape = mouse.shape();
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) {
            // The hot spot, not the shape's corner, lies on the mouse position, so part of the
            // shape can fall outside the picture and is skipped pixel by pixel.
            const int x = mouse.x() - mouse.hotX() + column;
            const int y = mouse.y() - mouse.hotY() + row;
            if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
                continue;
            const std::uint16_t bit = std::uint16_t(0x8000 >> column);
            auto& pixel = frame[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)];
            // Words 0 to 15 of the shape are the screen mask, 16 to 31 the cursor mask. The AND
            // must come first: clear and clear gives black, clear and set gives white, set and
            // clear keeps the pixel, set and set inverts it.
            if (!(shape[std::size_t(row)] & bit))
                pixel = 0;
            if (shape[std::size_t(16 + row)] & bit)
                pixel ^= 0x00FFFFFF;
        }
    return frame;
}

// Turns host events into the session's mouse and keyboard input, and keeps the clock and shift
// state that this needs between events.
class Person {
public:
    explicit Person(Session& session) : session_(session) {}

    void give(const host::DisplayEvent& event)
    {
        // Time that passed before the input has to reach the program before the input does, or the
        // gap between two clicks would look too short.
        letClockRun();
        switch (event.kind) {
        case host::DisplayEvent::Kind::PointerMove:
            session_.moveMouse(event.x, event.y);
            break;
        case host::DisplayEvent::Kind::Button:
            // The press or release must happen where the event says, even if no move came before
            // it.
            session_.moveMouse(event.x, event.y);
            if (event.down)
                session_.pressMouse(event.rightButton ? 1 : 0);
            else
                session_.releaseMouse(event.rightButton ? 1 : 0);
            break;
        case host::DisplayEvent::Kind::Key:
            key(event.virtualKey, event.down);
            break;
        case host::DisplayEvent::Kind::Quit:
            break;
        }
    }

    // Between inputs the PC's clock keeps time with the host's.
    void letClockRun()
    {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - since_).count();
        // Cut to whole ticks: 0.1 seconds is 1.82 ticks and counts as 1.
        const auto ticks = std::uint32_t(seconds * ticksPerSecond);
        if (ticks > 0) {
            session_.wait(ticks);
            // Moves on only by the ticks handed over, so the remaining 0.82 counts next time.
            // Setting it to the present would lose the fraction and make the PC's clock run slow.
            since_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(ticks / ticksPerSecond));
        }
    }

private:
    void key(int virtualKey, bool down)
    {
        auto& pc = session_.pc();
        const auto flag = virtualKey == 0x10   ? ShiftFlag::LeftShift
                          : virtualKey == 0x11 ? ShiftFlag::Ctrl
                          : virtualKey == 0x12 ? ShiftFlag::Alt
                                               : 0;
        // Shift, Ctrl and Alt produce no key word. They change the PC's shift flags and the copy
        // used to translate later keys, and the program then proceeds so that it can notice them.
        if (flag) {
            const auto flags = down ? pc.shiftFlags() | flag : pc.shiftFlags() & ~flag;
            pc.setShiftFlags(std::uint16_t(flags));
            held_ = {.shift = (flags & ShiftFlag::LeftShift) != 0,
                     .ctrl = (flags & ShiftFlag::Ctrl) != 0,
                     .alt = (flags & ShiftFlag::Alt) != 0};
            session_.proceed();
            return;
        }
        // Only the press of an ordinary key is passed on; its release is dropped.
        if (!down)
            return;
        // A key without a counterpart on the emulated machine gives no word and is ignored.
        const auto word = pc.isPc98() ? pc98KeyOf(virtualKey, held_) : biosKeyOf(virtualKey, held_);
        if (word)
            session_.key(*word);
    }

    Session& session_;
    HeldShiftKeys held_;
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
};

} // namespace

bool runOnDisplay(Session& session, const std::string& title, int scale)
{
    // The window takes the size of the adapter's picture, and is made anew when the program changes the mode.
    auto picture = session.pc().vga().picture();
    auto display = host::Display::open(title, picture.width, picture.height, scale);
    if (!display)
        return false;
    int shownWidth = picture.width, shownHeight = picture.height;
    // Made after the window is open, so the time spent opening it doesn't count as PC time.
    Person person(session);
    while (!session.finished()) {
        picture = session.pc().vga().picture();
        if (picture.width != shownWidth || picture.height != shownHeight) {
            // Closes the old window first; assigning directly would open the new one while the old
            // still exists.
            display.reset();
            display = host::Display::open(title, picture.width, picture.height, scale);
            // The session has already run by now, so this still returns true; false means that no
            // window could be opened at the start.
            if (!display)
                return true;
            shownWidth = picture.width;
            shownHeight = picture.height;
        }
        display->present(frameOf(session.pc(), picture));
        const auto event = display->wait(50);
        if (!event) {
            // A program that waits on the clock (a beep, a double-click window) goes on as time passes.
            person.letClockRun();
            session.proceed();
            continue;
        }
        if (event->kind == host::DisplayEvent::Kind::Quit)
            break;
        person.give(*event);
    }
    return true;
}

} // namespace dos
