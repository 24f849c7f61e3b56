/*
 * Runs a DOS program as a function call and answers its BIOS, DOS and mouse calls from the state
 * of one `Pc`. `run` makes that PC the thread's current one while the program lasts. Input comes
 * from the driving side: `typeKey` fills the key queue, and the mouse's `move`, `press` and
 * `release` call the program's handler directly. A program that finds the queue empty reaches
 * `idle`, where `onIdle` may supply input. Time is a tick count that moves only through `spin` and
 * `advanceTicks`, and `clock` derives the time of day from it.
 */
#include "platform/dos/pc.h"

#include "platform/dos/codepage.h"
#include "platform/host/bitmapfont.h"
#include "platform/machine/machine.h"
#include "platform/ports/bios.h"
#include "platform/ports/board.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>

namespace dos {

namespace {

// One per thread, so PCs on different threads do not see each other; `run` and `makeCurrent` set
// it.
thread_local Pc* running = nullptr;

// 65536 counts of the PC timer's 1193182 Hz clock: about 54.925 ms a tick.
constexpr double millisecondsPerTick = 65536.0 * 1000.0 / 1193182.0;

// The text character set of a code page, rasterised once.
std::span<const std::uint8_t, 4096> textCharacterSet(int codePage)
{
    // The map is static and its nodes stay put when others are added, so the returned span remains
    // valid after the lock is released. A set whose font could not be loaded stays all zero and is
    // not tried again.
    static std::mutex guard;
    static std::map<int, std::array<std::uint8_t, 4096>> sets;
    std::lock_guard lock(guard);
    // Tables are compared by address: a code page that shares the table of 860 uses that set, any
    // other gets the one of 437.
    const int key = &codePageTable(codePage) == &codePageTable(860) ? 860 : 437;
    auto [set, made] = sets.try_emplace(key);
    if (made)
        if (const auto font = host::loadCellFont(host::terminusFontFile(), 16, codePageTable(key)))
            std::copy(font->rows.begin(), font->rows.end(), set->second.begin());
    return set->second;
}

} // namespace

int MouseDriver::reset()
{
    if (!installed)
        return 0;
    visibility_ = -1;
    mask_ = 0;
    // The program has to set its handler again after a reset.
    handler_ = nullptr;
    x_ = Vga::width / 2;
    y_ = Vga::height / 2;
    return 2;
}

void MouseDriver::setPosition(int x, int y)
{
    x_ = std::clamp(x, 0, Vga::width - 1);
    y_ = std::clamp(y, 0, Vga::height - 1);
}

void MouseDriver::setHandler(std::uint16_t mask, Handler handler)
{
    mask_ = mask;
    handler_ = std::move(handler);
}

void MouseDriver::setShape(int hotX, int hotY, std::span<const std::uint16_t, 32> masks)
{
    hotX_ = hotX;
    hotY_ = hotY;
    std::copy(masks.begin(), masks.end(), shape_.begin());
}

void MouseDriver::report(std::uint16_t condition)
{
    if (installed && handler_ && (condition & mask_))
        handler_(condition, buttons_, std::int16_t(x_), std::int16_t(y_));
}

void MouseDriver::move(int x, int y)
{
    setPosition(x, y);
    report(Moved);
}

void MouseDriver::press(int button)
{
    const std::uint16_t bit = std::uint16_t(1 << button);
    // Pressing a held button again is ignored, so the handler hears of changes only. The bit is
    // set before the report to let the handler see the new state: a right press with nothing else
    // held gives buttons 2 and condition 0x08.
    if (buttons_ & bit)
        return;
    buttons_ |= bit;
    report(button == 0 ? LeftPressed : RightPressed);
}

void MouseDriver::release(int button)
{
    const std::uint16_t bit = std::uint16_t(1 << button);
    if (!(buttons_ & bit))
        return;
    buttons_ &= std::uint16_t(~bit);
    report(button == 0 ? LeftReleased : RightReleased);
}

// `config_.machine` must not be null, as the initialiser of `disk_` dereferences it. `config_` has
// to stay declared ahead of `disk_`, because members are initialised in the order of declaration.
Pc::Pc(Config config) : config_(config), disk_(*config_.machine)
{
    mouse_.installed = config_.mouse;
    config_.parallelPorts = std::clamp(config_.parallelPorts, 0, 3);
    win::ports::board().setParallelPortCount(config_.parallelPorts);
    const auto now = std::chrono::system_clock::now();
    const auto sinceMidnight = now - std::chrono::floor<std::chrono::days>(now);
    startOfDayMilliseconds_ =
        std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(sinceMidnight).count());
    vga_.setCharacterSet(textCharacterSet(codePage()));
}

bool Pc::isPc98() const
{
    return config_.machine && config_.machine->personality().hardware == win::machine::Hardware::Pc98;
}

int Pc::codePage() const
{
    return config_.machine ? config_.machine->personality().codePage : 437;
}

std::uint16_t Pc::readKeyPc98()
{
    if (!isPc98())
        throw std::logic_error("interrupt 18h is the keyboard service of a PC-98");
    // Both services take from the same queue, so the driving side must have typed words in the
    // PC-98 form.
    return readKey();
}

std::uint32_t Pc::biosDataDword(std::uint16_t offset) const
{
    if (offset != 0x6C)
        throw std::logic_error("the PC keeps only the tick count of the BIOS data area");
    return isPc98() ? 0 : ticks_;
}

ClockTime Pc::clock() const
{
    constexpr std::uint64_t day = 24ull * 60 * 60 * 1000;
    // The sum wraps at midnight while `ticks_` runs on. From a start of 0, 1000 ticks make 54925
    // ms, which is 54 seconds and 92 hundredths.
    const auto now = (startOfDayMilliseconds_ + std::uint64_t(ticks_ * millisecondsPerTick)) % day;
    return {int(now / 3600000), int(now / 60000 % 60), int(now / 1000 % 60), int(now / 10 % 100)};
}

std::uint16_t Pc::dosVersion() const
{
    using win::machine::WindowsVersion;
    const auto windows = config_.machine ? config_.machine->personality().windows : WindowsVersion::Win95;
    switch (windows) {
    case WindowsVersion::Win31:
        return 0x0006; // DOS 6.0
    case WindowsVersion::Win95:
    case WindowsVersion::Win98:
        return 0x0A07; // DOS 7.10
    default:
        return 0x3205; // the NT DOS box reports 5.50
    }
}

int Pc::bootDrive() const
{
    const char letter = config_.machine ? config_.machine->personality().bootDrive : 'C';
    return std::toupper(static_cast<unsigned char>(letter)) - 'A' + 1;
}

Pc::~Pc() = default;

Pc& Pc::current()
{
    if (!running)
        throw std::logic_error("no DOS program runs on this thread");
    return *running;
}

Pc* Pc::makeCurrent(Pc* pc)
{
    Pc* const previous = running;
    running = pc;
    return previous;
}

std::uint16_t Pc::equipment() const
{
    // One port gives 0x4020, three give 0xC020.
    return std::uint16_t((config_.parallelPorts & 3) << 14 | 0x0020);
}

void Pc::idle()
{
    if (onIdle)
        onIdle();
    else
        throw PowerOff{}; // nothing will ever type: a program waiting for ever is switched off
}

std::optional<std::uint16_t> Pc::peekKey()
{
    // The host gets at most one turn, and a key found stays in the queue. Without `onIdle`, an
    // empty queue ends in `PowerOff` here too.
    if (keys_.empty())
        idle();
    if (keys_.empty())
        return std::nullopt;
    return keys_.front();
}

std::uint16_t Pc::readKey()
{
    // This has to loop, since `onIdle` may return without having typed a key.
    while (keys_.empty())
        idle();
    const auto key = keys_.front();
    keys_.pop_front();
    return key;
}

std::uint8_t Pc::printByte(int printer, std::uint8_t byte)
{
    // The old count is tested and then lowered: after `failPrinterWritesAfter(2)` two bytes see 2
    // and 1 and go through, and the third sees 0 and fails without reaching the port.
    if (printerFaultCountdown_ && (*printerFaultCountdown_)-- <= 0)
        return PrinterTimedOut | PrinterIoError;
    return biosPrinterService(BYTE(PrinterFunction::PrintCharacter), byte, WORD(printer));
}

std::uint8_t Pc::printerStatus(int printer)
{
    return biosPrinterService(BYTE(PrinterFunction::ReadStatus), 0, WORD(printer));
}

void Pc::spin()
{
    ++ticks_;
}

std::span<const std::uint8_t, 4096> Pc::font8x16() const
{
    static const std::array<std::uint8_t, 4096> rom = [] {
        std::array<std::uint8_t, 4096> glyphs{};
        if (const auto font = host::loadCellFont(host::terminusFontFile(), 16))
            std::copy(font->rows.begin(), font->rows.end(), glyphs.begin());
        return glyphs;
    }();
    return rom;
}

void Pc::writeError(std::string_view text)
{
    errors_ += text;
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void Pc::writeOutput(std::string_view bytes)
{
    // The raw bytes are kept for `output()`; only the host's copy is converted.
    output_ += bytes;
    const auto& table = codePageTable(codePage());
    std::string utf8;
    for (const char byte : bytes) {
        // Line ends and tabs skip the table so that they still act as controls on the host. A byte
        // the table maps to U+00E9 goes out as C3 A9. The encoder stops at three bytes, so table
        // entries must lie below U+10000.
        const char32_t c = byte == '\n' || byte == '\r' || byte == '\t' ? char32_t(byte) : table[std::uint8_t(byte)];
        if (c < 0x80) {
            utf8 += char(c);
        } else if (c < 0x800) {
            utf8 += char(0xC0 | c >> 6);
            utf8 += char(0x80 | (c & 0x3F));
        } else {
            utf8 += char(0xE0 | c >> 12);
            utf8 += char(0x80 | (c >> 6 & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

int Pc::run(const std::function<int(std::span<const std::string>)>& program, std::vector<std::string> args)
{
    Pc* const outer = running;
    running = this;
    int code = 1;
    try {
        code = program(args);
    } catch (...) {
        // The outer PC is restored on this path too, or `current()` would go on naming this one
        // after a `PowerOff` has left the program.
        running = outer;
        throw;
    }
    running = outer;
    return code;
}

} // namespace dos
