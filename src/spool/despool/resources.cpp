// The resources of drainer.exe: its own string and its icon, a small printer with a sheet coming out. Everything else
// the despooler shows comes from the resource library.
#include "platform/kernel/resourcescript.h"
#include "src/spool/despool/status_ids.h"

namespace {

// A 32 x 32 picture drawn from rectangles: a grey printer body, a dark paper slot, a white sheet with two lines of
// coloured ink, on a background that the icon leaves transparent.
win::res::Picture programIcon()
{
    struct Box {
        int left, top, right, bottom;
        win::DWORD colour;
    };
    const Box boxes[] = {
        {4, 14, 28, 26, 0x808080},  // body
        {5, 15, 27, 18, 0xC0C0C0},  // top cover
        {8, 21, 24, 23, 0x202020},  // paper slot
        {9, 4, 23, 15, 0xFFFFFF},   // sheet
        {11, 7, 21, 8, 0x0000C0},   // ink line
        {11, 10, 18, 11, 0xC00000}, // ink line
        {22, 23, 25, 25, 0x00C000}, // power light
    };
    win::res::Picture picture;
    picture.width = 32;
    picture.height = 32;
    picture.bitsPerPixel = 24;
    for (int y = 0; y < 32; ++y) {
        std::vector<win::BYTE> row;
        for (int x = 0; x < 32; ++x) {
            win::DWORD colour = win::res::transparentColour;
            for (const auto& box : boxes)
                if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
                    colour = box.colour;
            row.insert(row.end(), {win::BYTE(colour >> 16), win::BYTE(colour >> 8), win::BYTE(colour)});
        }
        picture.rows.push_back(row);
    }
    return picture;
}

} // namespace

CORVEX_RESOURCES
{
    script.strings({{win::WORD(drainer::ids::DriverExtension), ".drv"}});
    script.icon(drainer::ids::ProgramIcon, programIcon());
}
