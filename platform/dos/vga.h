// The VGA adapter in its 640 x 480 16-colour mode: four bit planes behind the graphics controller, the attribute
// controller's colour registers and the 6-bit DAC. The mouse cursor is never drawn into this memory.
// In its 80 x 25 text mode it shows the text memory at B800h, a character and an attribute a cell, drawn with the
// 8 x 16 character set of the PC's code page, and the hardware cursor.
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
    static constexpr int textColumns = 80;
    static constexpr int textRows = 25;
    static constexpr int cellWidth = 8;
    static constexpr int cellHeight = 16;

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
    // Mode 03h: the adapter leaves graphics and shows blank text memory with the cursor at the top left. The planes
    // keep the last picture, readable for the caller.
    void setTextMode();
    bool inGraphicsMode() const { return graphics_; }

    // Text memory: one cell a character, row by row. The attribute's low four bits are the ink colour, bits 4-6 the
    // paper colour.
    struct TextCell {
        std::uint8_t character = ' ';
        std::uint8_t attribute = 0x07;
    };
    TextCell& cell(int column, int row) { return text_[std::size_t(row * textColumns + column)]; }
    const TextCell& cell(int column, int row) const { return text_[std::size_t(row * textColumns + column)]; }
    // Interrupt 10h function 01h: the cursor's first and last scan line; bit 5 of the first hides the cursor.
    void setCursorShape(std::uint8_t firstLine, std::uint8_t lastLine);
    bool cursorShown() const { return !(cursorFirst_ & 0x20); }
    // Interrupt 10h function 02h.
    void setCursorPosition(int column, int row);
    int cursorColumn() const { return cursorColumn_; }
    int cursorRow() const { return cursorRow_; }
    // The adapter's character set for text: 256 glyphs of 16 rows, bit 7 the leftmost pixel.
    void setCharacterSet(std::span<const std::uint8_t, 4096> glyphs) { characterSet_ = glyphs.data(); }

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

    // The picture as the monitor shows it: 640 x 480 in graphics, 640 x 400 in text.
    host::RgbImage picture() const;
    bool savePng(const std::filesystem::path& file) const { return host::writePng(file, picture()); }

private:
    void loadStandardPalette();
    host::RgbImage textPicture() const;

    bool graphics_ = false;
    std::array<TextCell, textColumns * textRows> text_{};
    std::uint8_t cursorFirst_ = 14;
    std::uint8_t cursorLast_ = 15;
    int cursorColumn_ = 0;
    int cursorRow_ = 0;
    const std::uint8_t* characterSet_ = nullptr;
    std::array<std::array<std::uint8_t, planeSize>, 4> planes_{};
    std::array<std::uint8_t, 4> latches_{};
    std::array<std::uint8_t, 9> gc_{};
    std::array<std::array<std::uint8_t, 3>, 256> dac_{};
    std::array<std::uint8_t, 16> attribute_{};
};

} // namespace dos
