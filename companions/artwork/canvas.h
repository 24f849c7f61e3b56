// Pictures drawn in code for the resource libraries: a small canvas of RGB pixels with filled and outlined shapes,
// turned into the bitmap and icon resources that the pages show. Every picture is made by a function from its
// meaning (a paper's shape, an orientation, a print mode), so the same inputs always give the same pixels.
#pragma once

#include "platform/kernel/resourcescript.h"

#include <cstdint>
#include <vector>

namespace artwork {

using Colour = std::uint32_t; // 0x00RRGGBB

inline constexpr Colour kWhite = 0xFFFFFF, kBlack = 0x000000, kFace = 0xC0C0C0, kShadow = 0x808080,
                        kTransparent = 0xFF00FF, kCyan = 0x00A8E0, kMagenta = 0xE0007C, kYellow = 0xF8E000,
                        kNavy = 0x1F3F7F, kLight = 0xE8E8E8, kPaper = 0xFFFFF8, kGreen = 0x2E8B57, kRed = 0xC02020;

struct Point {
    double x, y;
};

class Canvas {
public:
    Canvas(int width, int height, Colour background = kFace);

    int width() const { return width_; }
    int height() const { return height_; }
    Colour at(int x, int y) const;
    void set(int x, int y, Colour colour);

    void fill(int left, int top, int right, int bottom, Colour colour); // right and bottom exclusive
    void frame(int left, int top, int right, int bottom, Colour colour, int thickness = 1);
    void line(Point from, Point to, Colour colour, double thickness = 1.0);
    void polygon(const std::vector<Point>& points, Colour colour); // filled, even-odd
    void ellipse(double cx, double cy, double rx, double ry, Colour colour);
    void ring(double cx, double cy, double rx, double ry, Colour colour, double thickness);
    // A stack of sheets seen from the front and above: the printer's paper and its output.
    void sheet(int left, int top, int width, int height, Colour paper = kPaper, Colour edge = kShadow);

    win::res::Picture picture(int bitsPerPixel = 24) const;

private:
    int width_, height_;
    std::vector<Colour> pixels_;
};

} // namespace artwork
