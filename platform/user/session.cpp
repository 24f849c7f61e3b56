#include "platform/user/session.h"

#include "platform/gdi/device.h"
#include "platform/host/display.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

#include <cstdlib>

namespace win::user {

namespace {

host::Display*& currentDisplay()
{
    static host::Display* display = nullptr;
    return display;
}

void give(const host::DisplayEvent& event)
{
    using Kind = host::DisplayEvent::Kind;
    switch (event.kind) {
    case Kind::PointerMove:
        mouseMove(event.x, event.y);
        break;
    case Kind::Button:
        if (event.doubleClick)
            mouseDoubleClick(event.x, event.y);
        else
            mouseButton(event.x, event.y, event.rightButton ? MouseButton::Right : MouseButton::Left, event.down);
        break;
    case Kind::Key:
        keyEvent(BYTE(event.virtualKey), event.down);
        break;
    case Kind::Quit:
        break;
    }
}

// The host's window system may end the process under the session: Xlib exits when the window is destroyed by
// another program. The session then ends as the close box ends it, before the scheduler and the PC's services go.
void endSessionAtExit()
{
    if (!currentDisplay())
        return;
    currentDisplay() = nullptr;
    endSession();
}

} // namespace

void endSession()
{
    const std::vector<HWND> windows(topLevel());
    bool agreed = true;
    for (HWND window : windows)
        if (IsWindow(window) && !SendMessage(window, WM_QUERYENDSESSION, 0, 0))
            agreed = false;
    // Windows ends whatever a program answers: the person closed the PC's screen.
    for (HWND window : windows)
        if (IsWindow(window))
            SendMessage(window, WM_ENDSESSION, TRUE, 0);
    (void)agreed;
    kernel::shutdownTasks();
}

void requestSessionEnd()
{
    if (host::Display* display = currentDisplay())
        display->requestQuit();
}

bool runOnDisplay(const SessionOptions& options)
{
    const gdi::Surface& screen = gdi::screen();
    auto display = host::Display::open(options.title, screen.width, screen.height, options.scale);
    if (!display)
        return false;
    static const bool endsAtExit = std::atexit(&endSessionAtExit) == 0;
    (void)endsAtExit;
    currentDisplay() = display.get();
    setScreenWatched(true);
    kernel::setClockMode(kernel::ClockMode::Real);
    kernel::runUntilIdle();
    unsigned long shown = ~0UL;
    while (true) {
        if (gdi::screenChanges() != shown) {
            shown = gdi::screenChanges();
            display->present(gdi::screen().pixels);
        }
        if (kernel::liveTasks().empty())
            break;
        // An idle screen sleeps in the host; it wakes to show what timers and programs drew.
        const auto event = display->wait(50);
        if (event && event->kind == host::DisplayEvent::Kind::Quit) {
            endSession();
            break;
        }
        if (event)
            give(*event);
        else
            kernel::runUntilIdle();
    }
    kernel::setClockMode(kernel::ClockMode::Skipping);
    setScreenWatched(false);
    currentDisplay() = nullptr;
    return true;
}

} // namespace win::user
