/*
 * Paints text in 8 x 16 cells directly into VGA memory, using a copy of the ROM font held in this
 * module. LoadSBfont fills that copy, and has to run before DrawString for glyphs to appear.
 * DrawString clips each cell with a bit mask, splits it over the one or two bytes it touches, and
 * writes background and then foreground there. A SavedRegisters object restores the graphics
 * controller when DrawString ends.
 */
#include "src/dos/toolkit/screen/dosv/outtext.h"

#include "platform/dos/pc.h"
#include "src/dos/toolkit/draw.h"

#include <algorithm>

namespace bw {

namespace {

using Gc = dos::Vga::GcRegister;

// 16 bytes a glyph, indexed by character code, so code 65 starts at byte 1040. All zero until
// LoadSBfont runs; text drawn earlier shows only background.
std::array<std::uint8_t, 4096> fontCopy{};

// Saves the five graphics-controller registers that the writers change, and puts them back.
class SavedRegisters {
public:
    explicit SavedRegisters(dos::Vga& vga) : vga_(vga)
    {
        for (std::size_t i = 0; i < registers.size(); ++i)
            saved_[i] = vga.readGc(registers[i]);
    }
    ~SavedRegisters()
    {
        for (std::size_t i = 0; i < registers.size(); ++i)
            vga_.writeGc(registers[i], saved_[i]);
    }

private:
    static constexpr std::array registers{Gc::SetReset, Gc::EnableSetReset, Gc::DataRotate, Gc::Mode, Gc::BitMask};
    dos::Vga& vga_;
    std::array<std::uint8_t, 5> saved_{};
};

} // namespace

const std::array<std::uint8_t, 4096>& fontGlyphs()
{
    return fontCopy;
}

void LoadSBfont()
{
    const auto rom = dos::Pc::current().font8x16();
    std::copy(rom.begin(), rom.end(), fontCopy.begin());
}

void DrawString(short x, short y, const char* text, char, char)
{
    auto& vga = dos::Pc::current().vga();
    const SavedRegisters saved(vga);
    int penX = x + ViewPort.x1;
    const int penY = y + ViewPort.y1;
    const int viewSX = ViewPort.x1, viewSY = ViewPort.y1, viewEX = ViewPort.x2, viewEY = ViewPort.y2;
    std::array<std::uint8_t, 32> FontData{};
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c, penX += 8) {
        std::copy_n(fontCopy.begin() + std::size_t(*c) * 16, 16, FontData.begin());
        // A cell that starts left of the screen is dropped whole, but the pen still advances, so
        // later characters keep their places.
        if (penX < 0 || penX >= dos::Vga::width)
            continue;
        if (penX > viewEX || penX + 7 < viewSX)
            continue;
        // Pixels of the cell inside the clip bounds, bit 7 the cell's left column.
        std::uint8_t clipMask = 0xFF;
        // With the right bound 2 pixels after the cell's left edge, the shift is 5 and the mask
        // 0xE0 keeps three columns.
        if (penX + 7 > viewEX)
            clipMask &= std::uint8_t(0xFF << (7 - (viewEX - penX)));
        if (penX < viewSX)
            clipMask &= std::uint8_t(0xFF >> (viewSX - penX));
        const int VramBitOff = penX % 8;
        vga.writeGc(Gc::EnableSetReset, 0x0F);
        vga.writeGc(Gc::Mode, 3);
        // The controller rotates the written byte right by this amount, so the same glyph byte
        // serves both screen bytes and the bit mask picks the half that belongs to each.
        vga.writeGc(Gc::DataRotate, std::uint8_t(VramBitOff));
        for (int row = 0; row < 16; ++row) {
            const int rowY = penY + row;
            if (rowY < viewSY || rowY > viewEY || rowY < 0 || rowY >= dos::Vga::height)
                continue;
            const std::uint32_t address = std::uint32_t(rowY) * dos::Vga::bytesPerLine + std::uint32_t(penX) / 8;
            // The cell's mask spans this byte and, when the cell does not start on a byte, the next one.
            const std::uint16_t wide = std::uint16_t(clipMask) << (8 - VramBitOff);
            // At bit offset 3 a full mask gives 0x1FE0: 0x1F for this byte and 0xE0 for the next.
            const std::array<std::uint8_t, 2> parts{std::uint8_t(wide >> 8), std::uint8_t(wide & 0xFF)};
            for (std::size_t part = 0; part < 2; ++part) {
                if (!parts[part] || (part == 1 && penX / 8 + 1 >= dos::Vga::bytesPerLine))
                    continue;
                vga.writeGc(Gc::BitMask, parts[part]);
                vga.read(address + std::uint32_t(part));
                vga.writeGc(Gc::SetReset, std::uint8_t(BackGround));
                vga.write(address + std::uint32_t(part), 0xFF);
                // The latches must be loaded again to hold the new background; otherwise the
                // glyph's clear bits would bring back the old pixels.
                vga.read(address + std::uint32_t(part));
                vga.writeGc(Gc::SetReset, std::uint8_t(ForeGround));
                vga.write(address + std::uint32_t(part), FontData[std::size_t(row)]);
            }
        }
    }
}

} // namespace bw
