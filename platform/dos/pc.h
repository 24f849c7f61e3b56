// The DOS side of the simulated PC: the BIOS services (equipment word, keyboard, tick counter, printer ports,
// speaker gate, the 8 x 16 character set), the mouse driver, the VGA and the drive, as the DOS programs reach them,
// and the few DOS calls beyond the files: version, boot drive, clock, keyboard flush.
//
// A PC-98 reaches its keyboard through interrupt 18h, whose key words carry that keyboard's own key codes, and has
// no BIOS tick counter in the data area at 0040h; its clock runs all the same.
//
// A DOS program is a function run on one PC at a time (`Pc::current()` inside it). When the program asks the
// keyboard and nothing is pending, the PC is idle: the host that drives it (a window, or a test) gets the turn and
// hands it back with the next input. Busy-waiting on the clock moves the clock on.
#pragma once

#include "platform/dos/files.h"
#include "platform/dos/vga.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dos {

// Shift-flag bits of interrupt 16h function 12h (low byte: the classic flags at 0040:0017).
namespace ShiftFlag {
constexpr std::uint16_t RightShift = 0x0001;
constexpr std::uint16_t LeftShift = 0x0002;
constexpr std::uint16_t Ctrl = 0x0004;
constexpr std::uint16_t Alt = 0x0008;
} // namespace ShiftFlag

// The mouse driver of interrupt 33h. The event handler it calls runs "at interrupt time": while the program is
// stopped, between two of its instructions.
class MouseDriver {
public:
    using Handler = std::function<void(std::uint16_t condition, std::uint16_t buttons, std::int16_t x, std::int16_t y)>;
    // Condition bits handed to the handler.
    static constexpr std::uint16_t Moved = 0x01, LeftPressed = 0x02, LeftReleased = 0x04, RightPressed = 0x08,
                                   RightReleased = 0x10;

    bool installed = true;
    // Whether the interrupt vector leads to a driver: a null vector or an IRET gives false.
    bool vectorHooked() const { return installed; }
    // Function 0: the number of buttons, 0 when no driver answers.
    int reset();
    void show() { ++visibility_; }
    void hide() { --visibility_; }
    bool cursorShown() const { return visibility_ > 0; }
    void setPosition(int x, int y);
    void setHandler(std::uint16_t mask, Handler handler);
    void setShape(int hotX, int hotY, std::span<const std::uint16_t, 32> masks);
    // The cursor: 16 screen-mask rows (ANDed) then 16 cursor-mask rows (XORed), leftmost pixel in bit 15, and
    // the hot spot inside it. Until a program sets its own, the driver shows an arrow.
    const std::array<std::uint16_t, 32>& shape() const { return shape_; }
    int hotX() const { return hotX_; }
    int hotY() const { return hotY_; }

    // The hardware side: the pointer moves or a button changes.
    void move(int x, int y);
    void press(int button); // 0 left, 1 right
    void release(int button);
    int x() const { return x_; }
    int y() const { return y_; }
    std::uint16_t buttons() const { return buttons_; }

private:
    void report(std::uint16_t condition);
    int x_ = 0, y_ = 0;
    std::uint16_t buttons_ = 0;
    int visibility_ = -1;
    std::uint16_t mask_ = 0;
    Handler handler_;
    std::array<std::uint16_t, 32> shape_{0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                                         0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F,
                                         0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                         0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};
    int hotX_ = 0, hotY_ = 0;
};

// Interrupt 21h function 2Ch: the time of day.
struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

class Pc {
public:
    struct Config {
        win::machine::Machine* machine = nullptr; // its storage holds the program's files
        int parallelPorts = 1;                    // 0 to 3; the PC's board gets this many
        bool mouse = true;
    };

    explicit Pc(Config config);
    ~Pc();

    // The PC whose program runs on this thread.
    static Pc& current();
    // Makes `pc` the current PC of this thread (the driving side, whose input interrupts the program); the
    // previous one is returned for restoring.
    static Pc* makeCurrent(Pc* pc);

    Vga& vga() { return vga_; }
    MouseDriver& mouse() { return mouse_; }
    Disk& disk() { return disk_; }

    // Interrupt 11h: the equipment word; bits 14-15 hold the number of parallel ports.
    std::uint16_t equipment() const;

    // PC-98 rather than a PC/AT compatible, from the PC's personality.
    bool isPc98() const;
    // The PC's code page, whose character set the text mode shows.
    int codePage() const;

    // Interrupt 16h functions 10h-12h.
    std::uint16_t readKey();
    std::optional<std::uint16_t> peekKey();
    std::uint16_t shiftFlags() const { return shift_; }
    // Interrupt 18h function 00h of a PC-98: the next key word, waiting for it.
    std::uint16_t readKeyPc98();
    // Interrupt 21h function 0Ch: the keys typed ahead are dropped.
    void flushKeyboard() { keys_.clear(); }

    // The double word a program reads in the BIOS data area at 0040:offset. Only the tick count (006Ch) is kept;
    // on a PC-98 that place holds no counter and does not change.
    std::uint32_t biosDataDword(std::uint16_t offset) const;
    // Interrupt 21h function 2Ch: the time of day, moving on with the clock.
    ClockTime clock() const;
    // Interrupt 21h function 30h: the DOS version, major in the low byte, minor in the high byte.
    std::uint16_t dosVersion() const;
    // Interrupt 21h function 3305h: the drive DOS started from, 1 for A:.
    int bootDrive() const;

    // Interrupt 17h: functions 0 (print one byte) and 2 (status), for printer 0-2, through the PC's ports.
    std::uint8_t printByte(int printer, std::uint8_t byte);
    std::uint8_t printerStatus(int printer);
    // A fault at the bottom: after this many more bytes, every byte printed fails with a time-out and I/O error.
    void failPrinterWritesAfter(int bytes) { printerFaultCountdown_ = bytes; }

    // The BIOS tick count at 0040:006C, about 18.2 a second; never reset at midnight.
    std::uint32_t ticks() const { return ticks_; }
    // A pause inside a loop that only polls the clock: the clock moves on.
    void spin();

    // Port 61h, the speaker gate in bits 0 and 1.
    void outSpeaker(std::uint8_t value)
    {
        speaker_ = value;
        if ((value & 3) == 3)
            ++beeps_;
    }
    std::uint8_t inSpeaker() const { return speaker_; }
    int beeps() const { return beeps_; }

    // Interrupt 10h function 1130h with BH = 6: the 8 x 16 character set, 256 glyphs of 16 bytes.
    std::span<const std::uint8_t, 4096> font8x16() const;

    // The program's standard error stream.
    void writeError(std::string_view text);
    const std::string& errorOutput() const { return errors_; }
    // Its standard output (interrupt 21h function 40h on handle 1): bytes in the PC's code page, shown on the host
    // in UTF-8.
    void writeOutput(std::string_view bytes);
    const std::string& output() const { return output_; }

    // The driving side.
    void typeKey(std::uint16_t code) { keys_.push_back(code); }
    void setShiftFlags(std::uint16_t flags) { shift_ = flags; }
    void advanceTicks(std::uint32_t count) { ticks_ += count; }
    // Called when the program waits for input with nothing pending.
    std::function<void()> onIdle;

    // Runs a DOS program on this PC with its arguments (the program name first); its exit code.
    int run(const std::function<int(std::span<const std::string>)>& program, std::vector<std::string> args);

private:
    void idle();

    Config config_;
    std::uint32_t startOfDayMilliseconds_ = 0;
    Vga vga_;
    MouseDriver mouse_;
    Disk disk_;
    std::deque<std::uint16_t> keys_;
    std::uint16_t shift_ = 0;
    std::uint32_t ticks_ = 0;
    std::uint8_t speaker_ = 0;
    int beeps_ = 0;
    std::string errors_;
    std::string output_;
    std::optional<int> printerFaultCountdown_;
};

// Thrown inside a program whose PC is switched off while the program waits.
struct PowerOff {};

} // namespace dos
