/*
 * Draws one page of samples on a device context: type, lines, filled shapes, ink colours, ramps
 * and a computed picture. drawTestPage wraps the context in a Page, and each section then draws at
 * its own fixed height down the page, using Page to turn hundredths of an inch into device units.
 * The sections share the context, so each puts back the pen, brush or font it selected. One
 * resolution serves both axes and must not be zero, since width() and height() divide by it.
 */
#include "launcher/testpage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

namespace {

// The page is laid out in hundredths of an inch from the printable area's top left.
class Page {
public:
    Page(win::HDC dc, int width, int height, int dpi) : dc_(dc), width_(width), height_(height), dpi_(dpi) {}

    // Multiplies before dividing, so only the final fraction is dropped: 45 hundredths at 180 dpi
    // is 8100 / 100 = 81 device units, and 11 is 19, not 19.8.
    int at(int hundredths) const { return hundredths * dpi_ / 100; }
    int width() const { return width_ * 100 / dpi_; } // hundredths
    int height() const { return height_ * 100 / dpi_; }
    win::HDC dc() const { return dc_; }

    void text(int x, int y, int points, int weight, bool italic, const char* face, const std::string& line,
              win::COLORREF colour = 0)
    {
        // A negative height asks GDI for the character height without internal leading, which is
        // what a point size means. 26 points at 180 dpi gives -4680 / 72 = -65.
        const win::HFONT font =
            win::CreateFont(-points * dpi_ / 72, 0, 0, 0, weight, italic ? 1 : 0, 0, 0, 0, 0, 0, 0, 0, face);
        const win::HGDIOBJ old = win::SelectObject(dc_, font);
        win::SetBkMode(dc_, win::TRANSPARENT);
        win::SetTextColor(dc_, colour);
        win::TextOut(dc_, at(x), at(y), line.c_str(), static_cast<int>(line.size()));
        // The font must be out of the context before it is deleted. The background mode and text
        // colour are not put back, so they carry over to later drawing.
        win::SelectObject(dc_, old);
        win::DeleteObject(font);
    }

    void box(int x, int y, int w, int h, win::COLORREF colour)
    {
        const win::HBRUSH brush = win::CreateSolidBrush(colour);
        // The right edge is scaled from x + w, not added as a scaled width, so boxes that meet in
        // hundredths also meet in device units. FillRect leaves out the right and bottom edges, so
        // such neighbours do not overlap either.
        const win::RECT area{static_cast<win::SHORT>(at(x)), static_cast<win::SHORT>(at(y)),
                             static_cast<win::SHORT>(at(x + w)), static_cast<win::SHORT>(at(y + h))};
        win::FillRect(dc_, &area, brush);
        win::DeleteObject(brush);
    }

private:
    win::HDC dc_;
    int width_, height_, dpi_;
};

win::COLORREF rgb(int r, int g, int b)
{
    return win::RGB(static_cast<win::BYTE>(r), static_cast<win::BYTE>(g), static_cast<win::BYTE>(b));
}

// A hue from 0 to 1 at full saturation and value.
win::COLORREF hue(double h)
{
    const double sector = h * 6.0;
    // The remainder brings h = 1 back to sector 0, the same red as h = 0.
    const int index = static_cast<int>(sector) % 6;
    const double f = sector - std::floor(sector);
    // One channel rises or falls within each sixth of the circle. For h = 0.25 the sector is 1.5,
    // so index is 1, up is 128 and down 127, giving the yellow-green (127, 255, 0).
    const int up = static_cast<int>(std::lround(255 * f)), down = 255 - up;
    switch (index) {
    case 0:
        return rgb(255, up, 0);
    case 1:
        return rgb(down, 255, 0);
    case 2:
        return rgb(0, 255, up);
    case 3:
        return rgb(0, down, 255);
    case 4:
        return rgb(up, 0, 255);
    default:
        return rgb(255, 0, down);
    }
}

void title(Page& page)
{
    page.text(0, 0, 26, win::FW_BOLD, false, "Arial", "NORIK Corvex COLOR 5290");
    page.text(0, 45, 14, 400, false, "Arial", "Test page", rgb(0, 80, 160));
    page.text(0, 75, 10, 400, false, "Times New Roman",
              "This page was printed through the spool manager and the despooler, band by band.");
    const int sizes[] = {6, 8, 10, 12, 16, 20};
    int x = 0;
    for (const int size : sizes) {
        page.text(x, 100, size, 400, false, "Times New Roman", std::to_string(size) + " pt");
        // The step grows with the type size to leave room for the wider label: the samples start
        // at 0, 56, 124, 204, 296 and 412.
        x += size * 6 + 20;
    }
    page.text(0, 130, 11, win::FW_BOLD, false, "Arial", "Bold");
    page.text(60, 130, 11, 400, true, "Arial", "Italic");
    page.text(120, 130, 11, win::FW_BOLD, true, "Times New Roman", "Bold italic serif");
    page.text(300, 130, 11, 400, false, "Courier New", "Fixed pitch 0123456789");
}

void lines(Page& page)
{
    const int top = 165;
    for (int index = 0; index < 8; ++index) {
        // Pen widths are in device units, 1 to 8, while the rows are 8 hundredths apart, about 14
        // units at 180 dpi. At a much lower resolution the thick lines would run together.
        const win::HPEN pen = win::CreatePen(win::PS_SOLID, 1 + index, 0);
        const win::HGDIOBJ old = win::SelectObject(page.dc(), pen);
        win::MoveTo(page.dc(), page.at(0), page.at(top + index * 8));
        win::LineTo(page.dc(), page.at(250), page.at(top + index * 8));
        win::SelectObject(page.dc(), old);
        win::DeleteObject(pen);
    }
    // A fan of fine lines shows how diagonals step.
    const win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, rgb(0, 0, 160));
    const win::HGDIOBJ old = win::SelectObject(page.dc(), pen);
    // Sixteen lines leave (280, 225). The reach is 120 across but 60 up, so the ends lie on a
    // quarter ellipse, from (400, 225) at 0 degrees to (280, 165) at 90.
    for (int angle = 0; angle <= 90; angle += 6) {
        const double radians = angle * 3.14159265358979 / 180;
        win::MoveTo(page.dc(), page.at(280), page.at(top + 60));
        win::LineTo(page.dc(), page.at(280 + static_cast<int>(120 * std::cos(radians))),
                    page.at(top + 60 - static_cast<int>(60 * std::sin(radians))));
    }
    win::SelectObject(page.dc(), old);
    win::DeleteObject(pen);
}

void shapes(Page& page)
{
    const int top = 245;
    // Takes ownership of the brush: it is selected for the one drawing call, then taken out and
    // deleted, so a caller can pass a newly made brush and forget it. Outlines come from whatever
    // pen the context holds.
    const auto withBrush = [&](win::HBRUSH brush, auto draw) {
        const win::HGDIOBJ old = win::SelectObject(page.dc(), brush);
        draw();
        win::SelectObject(page.dc(), old);
        win::DeleteObject(brush);
    };
    const int s = page.at(90);
    withBrush(win::CreateSolidBrush(rgb(230, 40, 40)),
              [&] { win::Ellipse(page.dc(), page.at(0), page.at(top), page.at(0) + s, page.at(top) + s); });
    withBrush(win::CreateSolidBrush(rgb(40, 160, 60)), [&] {
        win::RoundRect(page.dc(), page.at(110), page.at(top), page.at(110) + s, page.at(top) + s, page.at(25),
                       page.at(25));
    });
    withBrush(win::CreateSolidBrush(rgb(40, 80, 220)), [&] {
        // The points run from tip to tip across the star, so the outline crosses itself. Under
        // GDI's default alternate fill mode the middle pentagon stays unfilled.
        const win::POINT star[] = {
            {static_cast<win::SHORT>(page.at(265)), static_cast<win::SHORT>(page.at(top))},
            {static_cast<win::SHORT>(page.at(290)), static_cast<win::SHORT>(page.at(top + 90))},
            {static_cast<win::SHORT>(page.at(220)), static_cast<win::SHORT>(page.at(top + 35))},
            {static_cast<win::SHORT>(page.at(310)), static_cast<win::SHORT>(page.at(top + 35))},
            {static_cast<win::SHORT>(page.at(240)), static_cast<win::SHORT>(page.at(top + 90))},
        };
        win::Polygon(page.dc(), star, 5);
    });
    withBrush(win::CreateSolidBrush(rgb(250, 200, 0)), [&] {
        // GDI draws the arc counterclockwise by default, here from the upper right corner to the
        // lower right one. That leaves three quarters of the disc, with the gap facing right.
        win::Pie(page.dc(), page.at(330), page.at(top), page.at(330) + s, page.at(top) + s, page.at(420), page.at(top),
                 page.at(420), page.at(top + 90));
    });
    // Hatches, each in its own colour.
    const win::COLORREF colours[] = {
        0, rgb(200, 0, 0), rgb(0, 130, 0), rgb(0, 0, 200), rgb(150, 0, 150), rgb(0, 120, 140)};
    // The style doubles as the index into colours, so that array needs an entry for each of the
    // six styles. They fall in two rows of three: style 4 lands at x = 550, y = 293.
    for (int style = win::HS_HORIZONTAL; style <= win::HS_DIAGCROSS; ++style) {
        const int x = 450 + (style % 3) * 100;
        const int y = top + (style / 3) * 48;
        withBrush(win::CreateHatchBrush(style, colours[style]),
                  [&] { win::Rectangle(page.dc(), page.at(x), page.at(y), page.at(x + 90), page.at(y + 42)); });
    }
}

void inkBars(Page& page)
{
    const int top = 360;
    const win::COLORREF inks[] = {rgb(0, 255, 255), rgb(255, 0, 255), rgb(255, 255, 0), rgb(0, 0, 0),
                                  rgb(255, 0, 0),   rgb(0, 255, 0),   rgb(0, 0, 255)};
    const char* names[] = {"C", "M", "Y", "K", "R", "G", "B"};
    for (int index = 0; index < 7; ++index) {
        page.box(index * 105, top, 95, 40, inks[index]);
        page.text(index * 105 + 40, top + 44, 9, win::FW_BOLD, false, "Arial", names[index]);
    }
}

void ramps(Page& page)
{
    const int top = 425;
    const int steps = 64;
    const int width = std::min(page.width(), 730);
    for (int step = 0; step < steps; ++step) {
        // Both edges come from the same formula, so the rounding is spread over the steps and no
        // gap opens. At width 730, step 1 covers 11 to 22 and step 2 covers 22 to 34.
        const int x0 = step * width / steps, x1 = (step + 1) * width / steps;
        // Dividing by steps - 1 makes the ends exact: step 0 is white at 255 and step 63 is black
        // at 0. The hues divide by steps instead, as a full turn would repeat the first red.
        const int grey = 255 - step * 255 / (steps - 1);
        page.box(x0, top, x1 - x0, 30, rgb(grey, grey, grey));
        page.box(x0, top + 36, x1 - x0, 30, hue(double(step) / steps));
        const int fade = step * 255 / (steps - 1);
        page.box(x0, top + 72, x1 - x0, 20, rgb(255 - fade, 255 - fade / 2, 255));
    }
    page.text(0, top + 96, 8, 400, false, "Arial", "Grey ramp, hues, and a fade from white to blue");
}

// A continuous-tone picture made here: an evening sky over hills and a lake, with a low sun.
std::vector<std::uint8_t> landscape(int width, int height)
{
    // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16,
    // while 600 needs 1800 and gets no padding.
    const int rowBytes = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(rowBytes * height));
    const double sunX = 0.68, sunY = 0.42;
    for (int y = 0; y < height; ++y) {
        const double v = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            // The two waves add at most 0.10 either way, so the ridge stays between 0.45 and 0.65.
            // The divisions by hill and by 0.78 - hill below therefore never meet zero.
            const double hill = 0.55 + 0.06 * std::sin(u * 9.0) + 0.04 * std::sin(u * 23.0 + 1.3);
            double r, g, b;
            if (v < hill) {
                // Sky: deep blue above, warm near the horizon, with the sun's glow.
                const double t = v / hill;
                r = 40 + 200 * t;
                g = 70 + 110 * t;
                b = 150 - 40 * t;
                const double d = std::hypot(u - sunX, (v - sunY) * 1.4);
                // The glow is 1 at the sun's centre and about 0.55 at a distance of 0.1, so it
                // fades smoothly and has no visible rim.
                const double glow = std::exp(-d * d * 60);
                r += 120 * glow;
                g += 90 * glow;
                b += 30 * glow;
                if (d < 0.045) {
                    r = 255;
                    g = 236;
                    b = 170;
                }
            } else if (v < 0.78) {
                // Hills, darker with depth, and a stripe of fields.
                const double t = (v - hill) / (0.78 - hill);
                r = 40 + 30 * std::sin(u * 40) * (1 - t);
                g = 90 + 50 * (1 - t);
                b = 40;
            } else {
                // The lake mirrors the sky with ripples.
                const double t = (v - 0.78) / 0.22;
                // Ripple runs from 0 to 1. The inner sine shifts the phase along the row, which
                // bends the bands instead of leaving them straight.
                const double ripple = 0.5 + 0.5 * std::sin(v * 220 + std::sin(u * 30) * 2);
                r = 60 + 90 * (1 - t) * ripple;
                g = 90 + 60 * (1 - t) * ripple;
                b = 150 + 60 * ripple;
                // The sun's reflection widens from 0.03 either side at the far shore towards 0.06
                // at the bottom edge, and shows only on the crests, so it breaks into dashes.
                if (std::abs(u - sunX) < 0.03 * (1 + t) && ripple > 0.6) {
                    r = 250;
                    g = 220;
                    b = 160;
                }
            }
            // Rows are stored bottom up, blue first.
            std::uint8_t* pixel = &bits[static_cast<std::size_t>((height - 1 - y) * rowBytes + x * 3)];
            // The glow can push a channel past its range, with red reaching well over 255 near the
            // horizon, so each is clamped before it is narrowed to a byte.
            pixel[0] = static_cast<std::uint8_t>(std::clamp(b, 0.0, 255.0));
            pixel[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
            pixel[2] = static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
        }
    }
    return bits;
}

void picture(Page& page)
{
    const int top = 550;
    // 125 pixels an inch as printed: no pixel shows as a step on the 180 dpi page.
    constexpr int width = 600, height = 375;
    const auto bits = landscape(width, height);
    // Zeroing the structure also selects uncompressed pixels, for which the image size may stay 0.
    win::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height declares the rows bottom up, the order landscape() writes them in.
    // Changing one without the other turns the picture upside down.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // 480 by 300 keeps the 600 by 375 proportions, so the stretch is even on both axes. At 180 dpi
    // it covers 864 by 540 device units.
    const int shownWidth = 480, shownHeight = 300;
    win::StretchDIBits(page.dc(), page.at(0), page.at(top), page.at(shownWidth), page.at(shownHeight), 0, 0, width,
                       height, bits.data(), &info, win::DIB_RGB_COLORS, win::SRCCOPY);
    page.text(500, top, 10, win::FW_BOLD, false, "Arial", "Continuous tone");
    page.text(500, top + 20, 9, 400, false, "Times New Roman", "A picture made of smooth");
    page.text(500, top + 36, 9, 400, false, "Times New Roman", "tones: sky, hills and water.");
}

} // namespace

void drawTestPage(win::HDC dc, int width, int height, int dpi)
{
    Page page(dc, width, height, dpi);
    title(page);
    lines(page);
    shapes(page);
    inkBars(page);
    ramps(page);
    picture(page);
}

} // namespace launcher
