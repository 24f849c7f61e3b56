// The pictures of the driver's pages, drawn from what they show: the paper with its printable area, the print mode
// (automatic, a preset or custom; colour or black; mirrored), the inks, the order of copies, the maintenance buttons
// and the small icons of the summary.
#include "companions/artwork/canvas.h"
#include "companions/inklang/pages.h"
#include "platform/kernel/resourcescript.h"
#include "src/common/model/model_tables.h"

#include <cmath>

using namespace artwork;
using namespace inklang::pages;

namespace {

constexpr double kPi = 3.14159265358979;

// A big letter "A" in a box, turned by a quarter for landscape: how the page is read.
void letterA(Canvas& c, double cx, double cy, double size, bool turned, Colour colour)
{
    auto p = [&](double u, double v) { // u across, v down the letter, from its centre
        return turned ? Point{cx + v, cy - u} : Point{cx + u, cy + v};
    };
    const double h = size / 2, w = size * 0.38;
    c.line(p(-w, h), p(0, -h), colour, size / 9);
    c.line(p(0, -h), p(w, h), colour, size / 9);
    c.line(p(-w * 0.55, h * 0.25), p(w * 0.55, h * 0.25), colour, size / 11);
}

// The paper page's picture: the sheet, its printable area in blue, margins kept plain.
Canvas paperPicture(int index)
{
    const bool maximumArea = index & 2, centred = index & 1, landscape = index & 4;
    const int shape = index & 24; // 8 envelopes, 16 a custom size wider than long
    Canvas c(126, 132, kWhite);
    double w = 74, h = 104;
    if (shape == 8)
        w = 104, h = 54;
    else if (shape == 16)
        w = 108, h = 60;
    if (landscape)
        std::swap(w, h);
    const int left = int((126 - w) / 2), top = int((132 - h) / 2);
    c.sheet(left, top, int(w), int(h));
    if (shape == 8) {
        const bool flapAcross = w > h;
        if (flapAcross) {
            c.line({double(left), double(top)}, {left + w / 2, top + h * 0.45}, kShadow);
            c.line({left + w / 2, top + h * 0.45}, {left + w - 1, double(top)}, kShadow);
        } else {
            c.line({double(left), double(top)}, {left + w * 0.45, top + h / 2}, kShadow);
            c.line({left + w * 0.45, top + h / 2}, {double(left), top + h - 1}, kShadow);
        }
    }
    // Margins in paper units scaled down: the standard area keeps wider margins; a centred page has equal ones.
    const double side = maximumArea ? 3 : 6;
    const double topMargin = maximumArea ? 3 : 6;
    const double bottomMargin = centred ? topMargin : (maximumArea ? 5 : 14);
    const int l = int(left + side), t = int(top + topMargin), r = int(left + w - side), b = int(top + h - bottomMargin);
    c.fill(l, t, r, b, 0xDCE8F8);
    c.frame(l, t, r, b, 0x5078C0);
    letterA(c, (l + r) / 2.0, (t + b) / 2.0, std::min(r - l, b - t) * 0.55, landscape, kNavy);
    return c;
}

// A print head over the paper, its nozzles laying down drops: colour or black, coarse or fine.
void printScene(Canvas& c, bool colour, int density, bool mirrored)
{
    c.sheet(14, 44, 76, 60);
    c.fill(22, 10, 82, 32, 0x505860); // the head
    c.fill(24, 12, 80, 30, 0x707880);
    const Colour inks[] = {kBlack, kCyan, kMagenta, kYellow};
    const int count = colour ? 4 : 1;
    for (int i = 0; i < count; ++i)
        c.fill(28 + i * 13, 16, 36 + i * 13, 26, inks[i]);
    for (int i = 0; i < count; ++i)
        c.ellipse(32 + i * 13, 37, 2, 3, inks[i]);
    const int step = density >= 3 ? 4 : density == 2 ? 6 : 9;
    for (int y = 52; y < 98; y += step)
        for (int x = 20; x < 86; x += step) {
            const int ink = colour ? ((x / step + y / step) % 4) : 0;
            c.ellipse(x, y, step / 3.0 + 0.6, step / 3.0 + 0.6, inks[ink]);
        }
    if (mirrored) { // a mirrored arrow: the picture comes out turned over
        c.fill(30, 106, 74, 109, kNavy);
        c.polygon({{26, 107.5}, {34, 102}, {34, 113}}, kNavy);
    }
}

// The kinds of print mode, each with its own badge in the corner.
enum class Mode { AutomaticFine, Automatic, Preset1, Preset2, Preset3, Custom };

Canvas printModePicture(Mode mode, bool colour, bool mirrored)
{
    Canvas c(104, 116, kFace);
    const int density = mode == Mode::Preset2 ? 1 : mode == Mode::Preset3 || mode == Mode::AutomaticFine ? 3 : 2;
    printScene(c, colour, density, mirrored);
    // The badge: a gauge for automatic, a star for a preset, sliders for custom.
    c.ellipse(88, 18, 13, 13, kWhite);
    c.ring(88, 18, 13, 13, kShadow, 1.5);
    switch (mode) {
    case Mode::AutomaticFine:
    case Mode::Automatic: {
        const double angle = mode == Mode::AutomaticFine ? -0.3 : -1.9;
        c.line({88, 18}, {88 + 10 * std::cos(angle), 18 + 10 * std::sin(angle)}, kRed, 2);
        c.ellipse(88, 18, 2.5, 2.5, kBlack);
        break;
    }
    case Mode::Preset1:
    case Mode::Preset2:
    case Mode::Preset3: {
        std::vector<Point> star;
        for (int i = 0; i < 10; ++i) {
            const double a = -kPi / 2 + i * kPi / 5, radius = i % 2 ? 4.5 : 10;
            star.push_back({88 + radius * std::cos(a), 18 + radius * std::sin(a)});
        }
        c.polygon(star, mode == Mode::Preset1 ? kGreen : mode == Mode::Preset2 ? 0xE08000 : 0xC8A000);
        break;
    }
    case Mode::Custom:
        for (int i = 0; i < 3; ++i) {
            c.fill(80, 11 + i * 6, 97, 12 + i * 6, kBlack);
            c.fill(83 + i * 4, 9 + i * 6, 87 + i * 4, 14 + i * 6, kNavy);
        }
        break;
    }
    return c;
}

Canvas inkPicture(bool colour)
{
    Canvas c(66, 52, kFace);
    auto cartridge = [&](int x, Colour ink) {
        c.fill(x, 6, x + 14, 46, 0x404040);
        c.fill(x + 2, 8, x + 12, 44, kWhite);
        c.fill(x + 2, 20, x + 12, 44, ink);
    };
    if (colour) {
        cartridge(6, kBlack);
        c.fill(26, 6, 60, 46, 0x404040);
        c.fill(28, 8, 58, 44, kWhite);
        c.fill(28, 22, 38, 44, kCyan);
        c.fill(38, 22, 48, 44, kMagenta);
        c.fill(48, 22, 58, 44, kYellow);
    } else {
        cartridge(26, kBlack);
    }
    return c;
}

// Small icons of the summary lines.
Canvas summaryIcon(int which)
{
    Canvas c(12, 12, kFace);
    switch (which) {
    case 0: // paper
        c.sheet(2, 0, 8, 11);
        break;
    case 1: // orientation
        c.sheet(0, 2, 11, 8);
        c.line({3, 8}, {8, 4}, kNavy, 1.2);
        break;
    case 2: // resolution
        for (int y = 1; y < 11; y += 3)
            for (int x = 1; x < 11; x += 3)
                c.fill(x, y, x + 2, y + 2, kNavy);
        break;
    case 3: { // quality
        std::vector<Point> star;
        for (int i = 0; i < 10; ++i) {
            const double a = -kPi / 2 + i * kPi / 5, radius = i % 2 ? 2.4 : 5.8;
            star.push_back({6 + radius * std::cos(a), 6.4 + radius * std::sin(a)});
        }
        c.polygon(star, 0xC8A000);
        break;
    }
    case 4: // direction
        c.fill(1, 3, 10, 4, kBlack);
        c.polygon({{11, 3.5}, {8, 1}, {8, 6}}, kBlack);
        c.fill(2, 8, 11, 9, kBlack);
        c.polygon({{0, 8.5}, {3, 6}, {3, 11}}, kBlack);
        break;
    default: // colour
        c.ellipse(4, 4, 3, 3, kCyan);
        c.ellipse(8, 4, 3, 3, kMagenta);
        c.ellipse(6, 8, 3, 3, kYellow);
        break;
    }
    return c;
}

// The maintenance buttons, each at rest, with the focus and pressed.
Canvas utilityButton(int which, int state)
{
    Canvas c(54, 51, kFace);
    const bool pressed = state == 2;
    const int o = pressed ? 1 : 0;
    // A raised or sunken button face.
    c.fill(0, 0, 54, 1, pressed ? kShadow : kWhite);
    c.fill(0, 0, 1, 51, pressed ? kShadow : kWhite);
    c.fill(0, 50, 54, 51, pressed ? kWhite : kBlack);
    c.fill(53, 0, 54, 51, pressed ? kWhite : kBlack);
    c.fill(1, 49, 53, 50, pressed ? kFace : kShadow);
    c.fill(52, 1, 53, 50, pressed ? kFace : kShadow);
    switch (which) {
    case 0: // printer status: a printer with a sheet coming out
        c.fill(10 + o, 22 + o, 44 + o, 38 + o, 0x606870);
        c.fill(12 + o, 24 + o, 42 + o, 36 + o, 0x8890A0);
        c.sheet(16 + o, 10 + o, 22, 16);
        c.ellipse(38 + o, 33 + o, 2, 2, kGreen);
        break;
    case 1: // head cleaning: a drop and its sparkle
        c.polygon({{27.0 + o, 8.0 + o}, {18.0 + o, 26.0 + o}, {36.0 + o, 26.0 + o}}, kCyan);
        c.ellipse(27 + o, 30 + o, 9.5, 10, kCyan);
        c.ellipse(24 + o, 28 + o, 2.5, 3.5, kWhite);
        c.line({40.0 + o, 10.0 + o}, {46.0 + o, 16.0 + o}, kYellow, 2);
        c.line({46.0 + o, 10.0 + o}, {40.0 + o, 16.0 + o}, kYellow, 2);
        break;
    case 2: // alignment: two rows of marks brought into line
        for (int i = 0; i < 5; ++i) {
            c.fill(10 + i * 8 + o, 12 + o, 12 + i * 8 + o, 24 + o, kBlack);
            c.fill(10 + i * 8 + o, 26 + o, 12 + i * 8 + o, 38 + o, kNavy);
        }
        c.fill(8 + o, 24 + o, 46 + o, 26 + o, kRed);
        break;
    default: // nozzle check: a stair pattern of the four inks
        for (int ink = 0; ink < 4; ++ink) {
            const Colour colours[] = {kBlack, kCyan, kMagenta, kYellow};
            for (int i = 0; i < 6; ++i)
                c.fill(9 + ink * 10 + o, 10 + i * 5 + (ink % 2) * 2 + o, 16 + ink * 10 + o,
                       12 + i * 5 + (ink % 2) * 2 + o, colours[ink]);
        }
        break;
    }
    if (state >= 1) // the focus: a dotted frame inside the face
        for (int x = 4; x < 50; x += 2)
            c.set(x, 4, kBlack), c.set(x, 46, kBlack);
    if (state >= 1)
        for (int y = 4; y < 47; y += 2)
            c.set(4, y, kBlack), c.set(49, y, kBlack);
    return c;
}

// The order copies come out in: stacks of sheets, their page number shown by dots.
Canvas collatePicture(bool reverse, bool collate)
{
    Canvas c(128, 72, kFace);
    std::vector<int> pages = collate ? std::vector<int>{1, 2, 3, 1, 2, 3} : std::vector<int>{1, 1, 2, 2, 3, 3};
    if (reverse)
        pages = collate ? std::vector<int>{3, 2, 1, 3, 2, 1} : std::vector<int>{3, 3, 2, 2, 1, 1};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int x = 6 + int(i) * 19 + (i >= 3 && collate ? 4 : 0);
        c.sheet(x, 14, 16, 22);
        for (int d = 0; d < pages[i]; ++d)
            c.ellipse(x + 8, 19 + d * 6, 2, 2, kNavy);
    }
    // The arrow of the order they are taken off the printer.
    c.fill(10, 50, 112, 53, kShadow);
    c.polygon({{118, 51.5}, {108, 45}, {108, 58}}, kShadow);
    return c;
}

Canvas logo()
{
    Canvas c(74, 27, kFace);
    const Colour bands[] = {kCyan, kMagenta, kYellow, kBlack};
    for (int i = 0; i < 4; ++i)
        c.polygon({{4.0 + i * 7, 23}, {12.0 + i * 7, 4}, {17.0 + i * 7, 4}, {9.0 + i * 7, 23}}, bands[i]);
    c.ring(54, 13.5, 10, 10, kNavy, 3);
    c.fill(56, 9, 70, 18, kFace);
    return c;
}

Canvas slideMark()
{
    Canvas c(9, 8, kFace);
    c.polygon({{0, 8}, {4.5, 0}, {9, 8}}, kBlack);
    return c;
}

// A medium: a sheet with the finish of its kind.
Canvas mediumPicture(int kind)
{
    Canvas c(48, 48, kFace);
    c.sheet(8, 4, 30, 38, kind == 3 ? 0xF0F8FF : kPaper);
    if (kind >= 2) // glossy: a sheen across the sheet
        c.line({12, 34}, {34, 10}, kWhite, 4);
    if (kind == 3) // film: clear, with its frame showing through
        c.frame(10, 6, 36, 40, 0xB0C8E0, 2);
    return c;
}

Canvas resolutionPicture(int dotsAcross)
{
    Canvas c(48, 48, kWhite);
    c.frame(0, 0, 48, 48, kShadow);
    const double step = 40.0 / dotsAcross;
    for (int y = 0; y < dotsAcross; ++y)
        for (int x = 0; x < dotsAcross; ++x)
            if (std::hypot(x - dotsAcross / 2.0 + 0.5, y - dotsAcross / 2.0 + 0.5) < dotsAcross / 2.2)
                c.ellipse(4 + (x + 0.5) * step, 4 + (y + 0.5) * step, step / 2.2, step / 2.2, kNavy);
    return c;
}

} // namespace

CORVEX_RESOURCES
{
    for (int i = 0; i < 24; ++i)
        script.bitmap(win::WORD(IDB_PAPER_BASE + i), paperPicture(i).picture());
    for (int mirror = 0; mirror < 2; ++mirror) {
        const bool m = mirror != 0;
        script.bitmap(win::WORD(IDB_AUTO_COLOUR + mirror), printModePicture(Mode::AutomaticFine, true, m).picture());
        script.bitmap(win::WORD(IDB_AUTO_COLOUR + 2 + mirror), printModePicture(Mode::Automatic, true, m).picture());
        script.bitmap(win::WORD(IDB_AUTO_BLACK + mirror), printModePicture(Mode::AutomaticFine, false, m).picture());
        script.bitmap(win::WORD(IDB_AUTO_BLACK + 2 + mirror), printModePicture(Mode::Automatic, false, m).picture());
        script.bitmap(win::WORD(IDB_CUSTOM_COLOUR + mirror), printModePicture(Mode::Custom, true, m).picture());
        script.bitmap(win::WORD(IDB_CUSTOM_BLACK + mirror), printModePicture(Mode::Custom, false, m).picture());
        const Mode presets[] = {Mode::Preset1, Mode::Preset2, Mode::Preset3};
        for (int id = 1; id <= 3; ++id) {
            script.bitmap(win::WORD(IDB_PRESET_BASE + 2 * id + mirror),
                          printModePicture(presets[id - 1], true, m).picture());
            script.bitmap(win::WORD(IDB_PRESET_BASE + 2 * id + 13 + mirror),
                          printModePicture(presets[id - 1], false, m).picture());
        }
    }
    script.bitmap(IDB_INK_BASE, inkPicture(false).picture());
    script.bitmap(IDB_INK_BASE + 1, inkPicture(true).picture());
    for (int i = 0; i < 6; ++i)
        script.bitmap(win::WORD(IDB_SUMMARY_FIRST + i), summaryIcon(i).picture());
    script.bitmap(IDB_SUMMARY_PAPER, summaryIcon(0).picture());
    script.bitmap(IDB_ADVANCED_FIRST, summaryIcon(4).picture());
    script.bitmap(IDB_ADVANCED_FIRST + 1, summaryIcon(2).picture());
    script.bitmap(IDB_ADVANCED_FIRST + 2, summaryIcon(5).picture());
    script.bitmap(IDB_ADVANCED_MEDIA, summaryIcon(0).picture());
    script.bitmap(IDB_ADVANCED_LEVEL, summaryIcon(2).picture());
    script.bitmap(IDB_SUMMARY_ORIENTATION, summaryIcon(1).picture());
    for (int button = 0; button < 4; ++button)
        for (int state = 0; state < 3; ++state)
            script.bitmap(win::WORD(IDB_UTILITY_BASE + 3 * button + state), utilityButton(button, state).picture());
    for (int i = 0; i < 4; ++i)
        script.bitmap(win::WORD(IDB_COLLATE_BASE + i), collatePicture(i & 1, i & 2).picture());
    script.bitmap(IDB_LOGO, logo().picture());
    script.bitmap(IDB_SLIDE_MARK, slideMark().picture());
    for (const auto& medium : common::model::media())
        if (medium.pictureId >= 3012 && medium.pictureId <= 3015)
            script.bitmap(medium.pictureId, mediumPicture(medium.pictureId - 3012).picture());
    for (const auto& resolution : common::model::resolutions()) {
        script.bitmap(resolution.pictureId, resolutionPicture(std::max(3, resolution.xDpi / 60)).picture());
    }
}
