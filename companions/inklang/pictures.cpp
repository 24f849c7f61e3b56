// The pictures of inklang.dll that the driver hands out: the printer as the settings pages show it, with its sheet
// feeder where the model's paper-source row says; the printer of the spool manager's and the despooler's windows;
// and the despooler's icons, idle and printing. Each is drawn here from rectangles, so the same build gives the same
// bytes.
#include "platform/kernel/resourcescript.h"

#include <algorithm>

using namespace win::res;

namespace {

enum PictureId : win::WORD {
    IDB_PRINTER = 2000,       // the settings pages' printer, feeder at (44, 6)-(92, 22)
    IDB_SPOOL_PRINTER = 2001, // the spool manager's pictures of a queue
    IDB_FEEDER_CHOSEN = 2002, // the feeder of IDB_PRINTER when it is the chosen paper source, 48 x 16
    IDB_DESPOOL_PRINTER = 2005,
    IDI_PRINTER_IDLE = 3000,
    IDI_PRINTER_PRINTING = 3001,
};

constexpr win::DWORD kBody = 0xC8C8C0;
constexpr win::DWORD kShadow = 0x606060;
constexpr win::DWORD kDark = 0x202020;
constexpr win::DWORD kPaper = 0xFFFFFF;
constexpr win::DWORD kLamp = 0x20C020;
constexpr win::DWORD kBackground = 0xC0C0C0;

struct Box {
    int left, top, right, bottom; // right and bottom exclusive
};

class Canvas {
public:
    Canvas(int width, int height, win::DWORD background)
    {
        picture_.width = width;
        picture_.height = height;
        picture_.bitsPerPixel = 24;
        picture_.rows.assign(std::size_t(height), std::vector<win::BYTE>(std::size_t(width) * 3));
        fill({0, 0, width, height}, background);
    }

    void fill(Box box, win::DWORD colour)
    {
        for (int y = std::max(box.top, 0); y < std::min(box.bottom, picture_.height); ++y)
            for (int x = std::max(box.left, 0); x < std::min(box.right, picture_.width); ++x) {
                auto* pixel = &picture_.rows[std::size_t(y)][std::size_t(x) * 3];
                pixel[0] = win::BYTE(colour >> 16);
                pixel[1] = win::BYTE(colour >> 8);
                pixel[2] = win::BYTE(colour);
            }
    }
    void frame(Box box, win::DWORD colour)
    {
        fill({box.left, box.top, box.right, box.top + 1}, colour);
        fill({box.left, box.bottom - 1, box.right, box.bottom}, colour);
        fill({box.left, box.top, box.left + 1, box.bottom}, colour);
        fill({box.right - 1, box.top, box.right, box.bottom}, colour);
    }
    const Picture& picture() const { return picture_; }

private:
    Picture picture_;
};

// A printer filling the canvas below `feederTop`: a sheet standing in the feeder, the body with its slot and lamp.
// The proportions follow the canvas, so one drawing serves every size.
Canvas printer(int width, int height, win::DWORD background, int feederTop, bool sheetOut)
{
    Canvas canvas(width, height, background);
    const int bodyTop = feederTop + (height - feederTop) / 4;
    const Box feeder{width * 11 / 34, feederTop, width * 23 / 34, bodyTop};
    canvas.fill(feeder, kPaper);
    canvas.frame(feeder, kShadow);
    const Box body{1, bodyTop, width - 1, height - 2};
    canvas.fill(body, kBody);
    canvas.frame(body, kDark);
    canvas.fill({body.left + 1, body.bottom, body.right, body.bottom + 1}, kShadow);
    const int slotY = bodyTop + (body.bottom - bodyTop) * 2 / 3;
    canvas.fill({width / 4, slotY, width * 3 / 4, slotY + 2}, kDark);
    canvas.fill({width - width / 8 - 2, bodyTop + 3, width - width / 8 + 1, bodyTop + 5}, kLamp);
    if (sheetOut) {
        const Box sheet{width / 4 + 2, slotY + 2, width * 3 / 4 - 2, height};
        canvas.fill(sheet, kPaper);
        canvas.frame({sheet.left, sheet.top, sheet.right, sheet.bottom + 1}, kShadow);
        for (int line = sheet.top + 2; line < sheet.bottom - 1; line += 2)
            canvas.fill({sheet.left + 2, line, sheet.right - 3, line + 1}, 0x3060C0);
    }
    return canvas;
}

// The sheet in the feeder, drawn over the printer where the feeder lies when it is the chosen paper source: in the
// selection's colours, and nowhere in the white that the printer picture takes for "outside the feeder".
Canvas chosenFeeder()
{
    constexpr int kWidth = 48, kHeight = 16;
    constexpr win::DWORD kChosen = 0xA8C8F0, kChosenFrame = 0x000080;
    Canvas canvas(kWidth, kHeight, kChosen);
    canvas.frame({0, 0, kWidth, kHeight}, kChosenFrame);
    canvas.frame({1, 1, kWidth - 1, kHeight - 1}, kChosenFrame);
    for (int line = 5; line < kHeight - 3; line += 3)
        canvas.fill({6, line, kWidth - 6, line + 1}, kChosenFrame);
    return canvas;
}

// The spool manager's pictures of a queue, four 20 x 20 pictures one above the other in 16 colours: ready,
// printing, paused, spooling for another computer. Pure blue is the background the list line gives them.
Picture queuePictures()
{
    constexpr win::DWORD kListBackground = 0x0000FF;
    constexpr int kSize = 20;
    Canvas strip(kSize, 4 * kSize, kListBackground);
    for (int status = 0; status < 4; ++status) {
        const Canvas one = printer(kSize, kSize, kListBackground, 3, status == 1);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const auto* pixel = &one.picture().rows[std::size_t(y)][std::size_t(x) * 3];
                strip.fill({x, status * kSize + y, x + 1, status * kSize + y + 1},
                           win::DWORD(pixel[0]) << 16 | win::DWORD(pixel[1]) << 8 | pixel[2]);
            }
    }
    const int paused = 2 * kSize, remote = 3 * kSize;
    strip.fill({1, paused + 1, 4, paused + 8}, 0xC08000); // two bars: held
    strip.fill({5, paused + 1, 8, paused + 8}, 0xC08000);
    for (int i = 0; i < 5; ++i) // an arrow out to the right: the jobs go elsewhere
        strip.fill({1 + i, remote + 1 + i, 2 + i, remote + 10 - i}, 0x008000);
    // Down to 16 colours: each one the drawing uses gets an entry.
    const Picture& full = strip.picture();
    Picture made;
    made.width = full.width;
    made.height = full.height;
    made.bitsPerPixel = 4;
    made.rows.assign(std::size_t(made.height), std::vector<win::BYTE>(std::size_t(made.width)));
    for (int y = 0; y < made.height; ++y)
        for (int x = 0; x < made.width; ++x) {
            const auto* pixel = &full.rows[std::size_t(y)][std::size_t(x) * 3];
            const win::DWORD colour = win::DWORD(pixel[0]) << 16 | win::DWORD(pixel[1]) << 8 | pixel[2];
            auto entry = std::find(made.palette.begin(), made.palette.end(), colour);
            if (entry == made.palette.end())
                entry = made.palette.insert(made.palette.end(), colour);
            made.rows[std::size_t(y)][std::size_t(x)] = win::BYTE(entry - made.palette.begin());
        }
    made.palette.resize(16, 0);
    return made;
}

} // namespace

CORVEX_RESOURCES
{
    script.bitmap(IDB_PRINTER, printer(136, 72, kBackground, 6, false).picture());
    script.bitmap(IDB_FEEDER_CHOSEN, chosenFeeder().picture());
    script.bitmap(IDB_SPOOL_PRINTER, queuePictures());
    script.bitmap(IDB_DESPOOL_PRINTER, printer(64, 48, kBackground, 4, true).picture());
    script.icon(IDI_PRINTER_IDLE, printer(32, 32, transparentColour, 2, false).picture());
    script.icon(IDI_PRINTER_PRINTING, printer(32, 32, transparentColour, 2, true).picture());
}
