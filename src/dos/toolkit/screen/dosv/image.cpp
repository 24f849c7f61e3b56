/*
 * Draws a bottom-up bitmap of 1 or 4 bits a pixel into VGA memory at a viewport-relative position,
 * one pixel per write. DrawImage checks the position and the byte count before it touches the
 * hardware, then saves five graphics-controller registers, plots the part inside the viewport and
 * puts the registers back. Nothing returns between the save and the restore, so a new exit there
 * would have to restore them too.
 */
#include "src/dos/toolkit/screen/dosv/image.h"

#include "platform/dos/pc.h"
#include "src/dos/toolkit/draw.h"

#include <array>

namespace bw {

namespace {

using Gc = dos::Vga::GcRegister;

// The bitmap's colour order (red in bit 0) becomes the display's (blue in bit 0).
unsigned char displayColour(unsigned char nibble, char swap78)
{
    // The exchange works on the bitmap's numbers, before red and blue trade places. Bitmap red, 1,
    // comes out as 4; the bits under 0x0A stay where they are.
    if (swap78 && (nibble == 7 || nibble == 8))
        nibble = nibble == 7 ? 8 : 7;
    const unsigned char red = nibble & 1, blue = (nibble >> 2) & 1;
    return static_cast<unsigned char>((nibble & 0x0A) | (red << 2) | blue);
}

} // namespace

void DrawImage(short x, short y, short width, short height, const unsigned char* pixels, std::size_t size,
               ImageMode mode, char swap78)
{
    auto& vga = dos::Pc::current().vga();
    const int penX = x + ViewPort.x1, penY = y + ViewPort.y1;
    if (penX < 0 || penX >= dos::Vga::width || width <= 0 || height <= 0)
        return;
    // Rows are padded to 4 bytes: 33 mono pixels take 8 bytes, and so do 9 pixels of 4 bits.
    const std::size_t rowBytes =
        mode == ImageMode::Mono ? std::size_t((width + 31) / 32) * 4 : std::size_t((width + 7) / 8) * 4;
    if (rowBytes * std::size_t(height) > size)
        return;
    const std::array registers{Gc::SetReset, Gc::EnableSetReset, Gc::DataRotate, Gc::Mode, Gc::BitMask};
    std::array<std::uint8_t, 5> saved{};
    for (std::size_t i = 0; i < registers.size(); ++i)
        saved[i] = vga.readGc(registers[i]);
    vga.writeGc(Gc::EnableSetReset, 0);
    vga.writeGc(Gc::DataRotate, 0);
    // In write mode 2 the low four bits of the written byte are the colour, one bit for each
    // plane.
    vga.writeGc(Gc::Mode, 2);
    for (int row = 0; row < height; ++row) {
        const int screenY = penY + row;
        if (screenY < ViewPort.y1)
            continue;
        if (screenY > ViewPort.y2 || screenY >= dos::Vga::height)
            break;
        const unsigned char* data = pixels + rowBytes * std::size_t(height - 1 - row);
        for (int column = 0; column < width; ++column) {
            const int screenX = penX + column;
            if (screenX < ViewPort.x1)
                continue;
            if (screenX > ViewPort.x2 || screenX >= dos::Vga::width)
                break;
            unsigned char colour;
            if (mode == ImageMode::Mono)
                colour = (data[column / 8] >> (7 - column % 8)) & 1 ? 15 : 0;
            else {
                const unsigned char byte = data[column / 2];
                colour = displayColour(column % 2 ? byte & 0x0F : byte >> 4, swap78);
            }
            const std::uint32_t address = std::uint32_t(screenY) * dos::Vga::bytesPerLine + std::uint32_t(screenX) / 8;
            vga.writeGc(Gc::BitMask, std::uint8_t(0x80 >> (screenX % 8)));
            // The read fills the latches, from which the seven pixels outside the bit mask are
            // written back unchanged.
            vga.read(address);
            vga.write(address, colour);
        }
    }
    for (std::size_t i = 0; i < registers.size(); ++i)
        vga.writeGc(registers[i], saved[i]);
}

} // namespace bw
