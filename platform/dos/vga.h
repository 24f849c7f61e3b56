// The VGA adapter in its 640 x 480 16-colour mode: four bit planes behind the graphics controller, the attribute
// controller's colour registers and the 6-bit DAC. The mouse cursor is never drawn into this memory.
#pragma once

#include "platform/host/png.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

namespace dos {

class Vga {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;
    static constexpr int bytesPerLine = width / 8;
    static constexpr int planeSize = bytesPerLine * height;

    // Graphics-controller registers (index port 3CEh, data port 3CFh).
    enum class GcRegister : std::uint8_t {
        SetReset = 0,
        EnableSetReset = 1,
        ColorCompare = 2,
        DataRotate = 3,
        ReadMap = 4,
        Mode = 5,
        Miscellaneous = 6,
        ColorDontCare = 7,
        BitMask = 8,
    };

    Vga();

    // Interrupt 10h function 00h with mode 12h: clears the planes and loads the standard registers and palette.
    void setGraphicsMode();
    // Mode 03h: the adapter leaves graphics; the last picture stays readable for the caller.
    void setTextMode() { graphics_ = false; }
    bool inGraphicsMode() const { return graphics_; }

    void writeGc(GcRegister index, std::uint8_t value) { gc_[std::size_t(index)] = value; }
    std::uint8_t readGc(GcRegister index) const { return gc_[std::size_t(index)]; }
    // A CPU read of video memory at A000:offset: loads the four latches and returns the selected plane's byte.
    std::uint8_t read(std::uint32_t offset);
    // A CPU write at A000:offset through the current write mode, rotate, function and bit mask.
    void write(std::uint32_t offset, std::uint8_t data);

    // Interrupt 10h function 1010h: one DAC register, 6-bit components.
    void setDac(int reg, int red, int green, int blue);
    // Attribute-controller palette register: which DAC register a colour index shows.
    void setAttribute(int colour, int dacRegister);

    // Direct pixel access for the graphics library's drawing: a colour index 0-15.
    int pixel(int x, int y) const;
    void plot(int x, int y, int colour, bool exclusiveOr = false);

    // The picture as the monitor shows it.
    host::RgbImage picture() const;
    bool savePng(const std::filesystem::path& file) const { return host::writePng(file, picture()); }

private:
    bool graphics_ = false;
    std::array<std::array<std::uint8_t, planeSize>, 4> planes_{};
    std::array<std::uint8_t, 4> latches_{};
    std::array<std::uint8_t, 9> gc_{};
    std::array<std::array<std::uint8_t, 3>, 256> dac_{};
    std::array<std::uint8_t, 16> attribute_{};
};

} // namespace dos
