// jobdesk.exe's own resources: its file, profile and win.ini names, its icon and the two strips of status pictures.
// The pictures are drawn here from a few shapes; pure blue is the background the list line gives them.
#include "platform/kernel/resourcescript.h"
#include "src/spool/manager/strings.h"
#include "src/spool/manager/window.h"

#include <cmath>

namespace {

using win::res::Picture;

// The 16-colour palette the strips use; entry 12 is pure blue, the stand-in for the line's background.
enum Ink : std::uint8_t {
    Black = 0,
    Grey = 7,
    Silver = 8,
    Blue = 12,
    Green = 10,
    Yellow = 11,
    Red = 9,
    White = 15,
    Navy = 4
};

std::vector<win::DWORD> vgaPalette()
{
    return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
            0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}

Picture blankStrip(int size, int count)
{
    Picture strip;
    strip.width = size;
    strip.height = size * count;
    strip.bitsPerPixel = 4;
    strip.palette = vgaPalette();
    strip.rows.assign(static_cast<std::size_t>(strip.height),
                      std::vector<win::BYTE>(static_cast<std::size_t>(size), Blue));
    return strip;
}

void fill(Picture& picture, int top, int x0, int y0, int x1, int y1, Ink ink)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            picture.rows[static_cast<std::size_t>(top + y)][static_cast<std::size_t>(x)] = ink;
}

void frame(Picture& picture, int top, int x0, int y0, int x1, int y1, Ink ink)
{
    fill(picture, top, x0, y0, x1, y0 + 1, ink);
    fill(picture, top, x0, y1 - 1, x1, y1, ink);
    fill(picture, top, x0, y0, x0 + 1, y1, ink);
    fill(picture, top, x1 - 1, y0, x1, y1, ink);
}

// Jobs, 16 x 16 each: a sheet being written, a sheet waiting, a sheet with ink bands, a sheet with a hand's stop bar.
Picture jobPictures()
{
    Picture strip = blankStrip(16, 4);
    for (int index = 0; index < 4; ++index) {
        const int top = index * 16;
        fill(strip, top, 3, 1, 13, 15, White);
        frame(strip, top, 3, 1, 13, 15, Black);
        for (int line = 4; line < 13; line += 2)
            fill(strip, top, 5, line, 11, line + 1, Silver);
    }
    fill(strip, 0, 9, 9, 15, 11, Yellow); // a pencil
    fill(strip, 0, 8, 9, 9, 11, Black);
    fill(strip, 16, 7, 6, 9, 12, Navy); // a clock hand
    fill(strip, 16, 7, 10, 12, 12, Navy);
    fill(strip, 32, 5, 4, 11, 6, Navy);
    fill(strip, 32, 5, 7, 11, 9, Red);
    fill(strip, 32, 5, 10, 11, 12, Green);
    fill(strip, 48, 4, 6, 12, 10, Red); // held
    fill(strip, 48, 5, 7, 11, 9, White);
    return strip;
}

// Queues, 20 x 20 each: the printer, with a green, yellow, red or blue lamp for ready, printing, paused and
// spooling for another computer.
Picture queuePictures()
{
    Picture strip = blankStrip(20, 4);
    const Ink lamps[] = {Green, Yellow, Red, Navy};
    for (int index = 0; index < 4; ++index) {
        const int top = index * 20;
        fill(strip, top, 5, 2, 15, 8, White); // the paper coming in
        frame(strip, top, 5, 2, 15, 8, Black);
        fill(strip, top, 1, 8, 19, 16, Silver); // the body
        frame(strip, top, 1, 8, 19, 16, Black);
        fill(strip, top, 4, 16, 16, 19, White); // the paper coming out
        frame(strip, top, 4, 16, 16, 19, Black);
        fill(strip, top, 14, 10, 17, 13, lamps[index]);
        fill(strip, top, 3, 11, 11, 12, Grey);
    }
    return strip;
}

Picture programIcon()
{
    Picture icon;
    icon.width = 32;
    icon.height = 32;
    icon.bitsPerPixel = 4;
    icon.palette = vgaPalette();
    icon.palette[Blue] = win::res::transparentColour;
    icon.rows.assign(32, std::vector<win::BYTE>(32, Blue));
    fill(icon, 0, 8, 2, 24, 12, White);
    frame(icon, 0, 8, 2, 24, 12, Black);
    fill(icon, 0, 2, 12, 30, 24, Silver);
    frame(icon, 0, 2, 12, 30, 24, Black);
    fill(icon, 0, 6, 24, 26, 30, White);
    frame(icon, 0, 6, 24, 26, 30, Black);
    fill(icon, 0, 24, 15, 27, 18, Green);
    for (int row = 4; row < 11; row += 2)
        fill(icon, 0, 10, row, 22, row + 1, Grey);
    return icon;
}

} // namespace

CORVEX_RESOURCES
{
    for (const auto& own : jobdesk::ownStrings())
        script.strings({{static_cast<win::WORD>(own.id), own.text}});
    script.icon(static_cast<win::WORD>(jobdesk::OwnPicture::ProgramIcon), programIcon());
    script.bitmap(static_cast<win::WORD>(jobdesk::OwnPicture::JobPictures), jobPictures());
    script.bitmap(static_cast<win::WORD>(jobdesk::OwnPicture::QueuePictures), queuePictures());
}
