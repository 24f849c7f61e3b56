// The window on the host's desktop that shows the PC's screen, and the input a person gives there.
//
// The picture is scaled by a whole number, pixel for pixel, so it stays crisp. Keys are reported in the PC
// keyboard's virtual-key numbering (letters and digits as their upper-case characters, VK_ codes for the rest).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace host {

struct DisplayEvent {
    enum class Kind { Quit, PointerMove, Button, Key };
    Kind kind = Kind::Quit;
    int x = 0; // in screen pixels of the PC
    int y = 0;
    bool rightButton = false;
    bool down = false;
    bool doubleClick = false;
    int virtualKey = 0;
};

class Display {
public:
    // Null when the host has no display to open a window on.
    static std::unique_ptr<Display> open(const std::string& title, int width, int height, int scale);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Shows a picture of the display's size: one 0x00BBGGRR value a pixel, rows top down.
    void present(std::span<const std::uint32_t> pixels);
    // The next input, waiting at most `milliseconds` for it; none when the time ran out.
    std::optional<DisplayEvent> wait(int milliseconds);
    // Asks the display to close as if its window's close box were pressed.
    void requestQuit();

private:
    struct Impl;
    explicit Display(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace host
