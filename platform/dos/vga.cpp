/*
 * CPU writes pass through the graphics controller's registers and the latches into four bit
 * planes, while plot() and pixel() reach the planes directly. picture() turns either the planes or
 * the text cells into RGB, and in both cases a colour index goes through attribute_ and then dac_.
 * Latches are shared between read() and write(), so a masked write depends on the read before it.
 */
#include "platform/dos/vga.h"

#include <algorithm>

namespace dos {

namespace {

// The attribute registers that the BIOS loads for the 16-colour modes.
constexpr std::array<std::uint8_t, 16> standardAttributes{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The second shift is masked with 7, so a count of 0 gives the value itself. A rotation of 0x01 by
// 1 gives 0x80.
std::uint8_t rotateRight(std::uint8_t value, int count)
{
    count &= 7;
    return std::uint8_t((value >> count) | (value << ((8 - count) & 7)));
}

// The ALU of the graphics controller: replace, and, or, exclusive-or with the latch.
std::uint8_t combine(std::uint8_t value, std::uint8_t latch, int function)
{
    switch (function) {
    case 1:
        return value & latch;
    case 2:
        return value | latch;
    case 3:
        return value ^ latch;
    default:
        return value;
    }
}

} // namespace

Vga::Vga()
{
    // The graphics setup runs first because only it sets the bit mask to 0xFF; the adapter then
    // starts in text mode.
    setGraphicsMode();
    setTextMode();
}

void Vga::loadStandardPalette()
{
    attribute_ = standardAttributes;
    // The EGA-compatible default: two bits of each component from the register number.
    for (int reg = 0; reg < 64; ++reg) {
        // The high bit weighs 42 and the low bit 21, so levels are 0, 21, 42 or 63. Register 20
        // has bits 4 and 2 set, which gives red 42, green 21, blue 0: the brown that colour 6
        // shows through the standard attributes.
        const auto level = [&](int high, int low) { return ((reg >> high) & 1) * 42 + ((reg >> low) & 1) * 21; };
        dac_[std::size_t(reg)] = {std::uint8_t(level(2, 5)), std::uint8_t(level(1, 4)), std::uint8_t(level(0, 3))};
    }
}

void Vga::setGraphicsMode()
{
    for (auto& plane : planes_)
        plane.fill(0);
    gc_.fill(0);
    gc_[std::size_t(GcRegister::BitMask)] = 0xFF;
    loadStandardPalette();
    graphics_ = true;
}

void Vga::setTextMode()
{
    text_.fill(TextCell{});
    loadStandardPalette();
    cursorFirst_ = 14;
    cursorLast_ = 15;
    cursorColumn_ = 0;
    cursorRow_ = 0;
    graphics_ = false;
}

void Vga::setCursorShape(std::uint8_t firstLine, std::uint8_t lastLine)
{
    cursorFirst_ = firstLine;
    cursorLast_ = lastLine;
}

void Vga::setCursorPosition(int column, int row)
{
    cursorColumn_ = std::clamp(column, 0, textColumns - 1);
    cursorRow_ = std::clamp(row, 0, textRows - 1);
}

std::uint8_t Vga::read(std::uint32_t offset)
{
    // An offset past the plane gives 0xFF and leaves the latches as they were.
    if (offset >= std::uint32_t(planeSize))
        return 0xFF;
    // All four latches load whichever plane ReadMap selects, since a later write may need every
    // plane's old byte.
    for (int plane = 0; plane < 4; ++plane)
        latches_[std::size_t(plane)] = planes_[std::size_t(plane)][offset];
    return latches_[gc_[std::size_t(GcRegister::ReadMap)] & 3];
}

void Vga::write(std::uint32_t offset, std::uint8_t data)
{
    if (offset >= std::uint32_t(planeSize))
        return;
    const int mode = gc_[std::size_t(GcRegister::Mode)] & 3;
    const int rotate = gc_[std::size_t(GcRegister::DataRotate)] & 7;
    const int function = (gc_[std::size_t(GcRegister::DataRotate)] >> 3) & 3;
    const std::uint8_t setReset = gc_[std::size_t(GcRegister::SetReset)];
    const std::uint8_t enable = gc_[std::size_t(GcRegister::EnableSetReset)];
    std::uint8_t mask = gc_[std::size_t(GcRegister::BitMask)];
    const std::uint8_t rotated = rotateRight(data, rotate);
    // In mode 3 the CPU byte narrows the bit mask and the colour comes from SetReset alone.
    if (mode == 3)
        mask &= rotated;
    for (int plane = 0; plane < 4; ++plane) {
        const std::uint8_t latch = latches_[std::size_t(plane)];
        std::uint8_t value = 0;
        if (mode == 2)
            value = (data >> plane) & 1 ? 0xFF : 0x00;
        else if (mode == 3)
            value = (setReset >> plane) & 1 ? 0xFF : 0x00;
        else if (mode == 1) {
            // Mode 1 copies the latches unchanged, past the bit mask and the ALU, so one read and
            // one write move eight pixels in all planes.
            planes_[std::size_t(plane)][offset] = latch;
            continue;
        } else
            value = (enable >> plane) & 1 ? ((setReset >> plane) & 1 ? 0xFF : 0x00) : rotated;
        value = combine(value, latch, function);
        // Bits outside the mask come from the latch, not from the plane, so the caller must read
        // this offset first to keep its neighbours. With mask 0x80, value 0xFF and latch 0x01 the
        // byte becomes 0x81.
        planes_[std::size_t(plane)][offset] = std::uint8_t((value & mask) | (latch & ~mask));
    }
}

void Vga::setDac(int reg, int red, int green, int blue)
{
    dac_[std::size_t(reg & 255)] = {std::uint8_t(red & 63), std::uint8_t(green & 63), std::uint8_t(blue & 63)};
}

void Vga::setAttribute(int colour, int dacRegister)
{
    attribute_[std::size_t(colour & 15)] = std::uint8_t(dacRegister & 63);
}

int Vga::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const std::size_t offset = std::size_t(y) * bytesPerLine + std::size_t(x) / 8;
    // Bit 7 is the leftmost pixel: x = 10 is bit 5 of byte 1.
    const int bit = 7 - x % 8;
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane)
        colour |= ((planes_[std::size_t(plane)][offset] >> bit) & 1) << plane;
    return colour;
}

void Vga::plot(int x, int y, int colour, bool exclusiveOr)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const std::size_t offset = std::size_t(y) * bytesPerLine + std::size_t(x) / 8;
    const std::uint8_t bit = std::uint8_t(0x80 >> (x % 8));
    for (int plane = 0; plane < 4; ++plane) {
        auto& byte = planes_[std::size_t(plane)][offset];
        const bool on = (colour >> plane) & 1;
        if (exclusiveOr) {
            if (on)
                byte ^= bit;
        } else
            byte = on ? std::uint8_t(byte | bit) : std::uint8_t(byte & ~bit);
    }
}

host::RgbImage Vga::textPicture() const
{
    constexpr int pictureHeight = textRows * cellHeight;
    host::RgbImage image{width, pictureHeight, std::vector<std::uint8_t>(std::size_t(width) * pictureHeight * 3)};
    const auto put = [&](int x, int y, int colour) {
        const auto& rgb = dac_[attribute_[std::size_t(colour & 15)]];
        auto* out = &image.pixels[(std::size_t(y) * width + std::size_t(x)) * 3];
        // This spreads 0-63 over 0-255, so 42 becomes 170 and 63 becomes 255.
        for (int c = 0; c < 3; ++c)
            out[c] = std::uint8_t(rgb[std::size_t(c)] * 255 / 63);
    };
    for (int row = 0; row < textRows; ++row)
        for (int column = 0; column < textColumns; ++column) {
            const auto& [character, attribute] = cell(column, row);
            // Without a character set the cells show just their paper colour and the cursor.
            const std::uint8_t* glyph = characterSet_ ? characterSet_ + character * cellHeight : nullptr;
            const bool cursorHere = cursorShown() && column == cursorColumn_ && row == cursorRow_;
            for (int line = 0; line < cellHeight; ++line) {
                // A first line below the last gives an empty range, so no cursor line is drawn.
                const bool cursorLine = cursorHere && line >= (cursorFirst_ & 0x1F) && line <= cursorLast_;
                for (int bit = 0; bit < cellWidth; ++bit) {
                    const bool ink = cursorLine || (glyph && (glyph[line] >> (7 - bit)) & 1);
                    // Bit 7 of the attribute is dropped: 0x1E draws ink 14 on paper 1, and so does
                    // 0x9E.
                    put(column * cellWidth + bit, row * cellHeight + line, ink ? attribute & 15 : attribute >> 4 & 7);
                }
            }
        }
    return image;
}

host::RgbImage Vga::picture() const
{
    if (!graphics_)
        return textPicture();
    host::RgbImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    auto* out = image.pixels.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto& rgb = dac_[attribute_[std::size_t(pixel(x, y))]];
            for (int c = 0; c < 3; ++c)
                *out++ = std::uint8_t(rgb[std::size_t(c)] * 255 / 63);
        }
    return image;
}

} // namespace dos
