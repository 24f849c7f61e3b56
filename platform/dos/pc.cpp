#include "platform/dos/pc.h"

#include "platform/host/bitmapfont.h"
#include "platform/ports/bios.h"
#include "platform/ports/board.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace dos {

namespace {

thread_local Pc* running = nullptr;

} // namespace

int MouseDriver::reset()
{
    if (!installed)
        return 0;
    visibility_ = -1;
    mask_ = 0;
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

Pc::Pc(Config config) : config_(std::move(config)), disk_(*config_.machine)
{
    mouse_.installed = config_.mouse;
    config_.parallelPorts = std::clamp(config_.parallelPorts, 0, 3);
    win::ports::board().setParallelPortCount(config_.parallelPorts);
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
    if (keys_.empty())
        idle();
    if (keys_.empty())
        return std::nullopt;
    return keys_.front();
}

std::uint16_t Pc::readKey()
{
    while (keys_.empty())
        idle();
    const auto key = keys_.front();
    keys_.pop_front();
    return key;
}

std::uint8_t Pc::printByte(int printer, std::uint8_t byte)
{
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

int Pc::run(const std::function<int(std::span<const std::string>)>& program, std::vector<std::string> args)
{
    Pc* const outer = running;
    running = this;
    int code = 1;
    try {
        code = program(args);
    } catch (...) {
        running = outer;
        throw;
    }
    running = outer;
    return code;
}

} // namespace dos
