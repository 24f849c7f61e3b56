// The graphics library the DOS toolkit draws its shapes with, over the VGA in 640 x 480 x 16: viewports with
// clipping, line styles and thickness, copy and exclusive-or writing, polygons, fill styles and patterns anchored to
// the screen, and elliptic arcs measured counter-clockwise from the right.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace dos {
class Vga;
}

namespace dos::bgi {

enum class LineStyle : int { Solid = 0, Dotted = 1, Center = 2, Dashed = 3, User = 4 };
enum class FillStyle : int { Empty = 0, Solid = 1, User = 12 };
enum class WriteMode : int { Copy = 0, ExclusiveOr = 1 };

struct Point {
    int x = 0;
    int y = 0;
};

// Enters graphics on the adapter and resets the drawing state; closegraph leaves graphics.
void initgraph(Vga& vga);
void closegraph();
bool active();

void setviewport(int x1, int y1, int x2, int y2, bool clip);
void setcolor(int colour);
int getcolor();
void setlinestyle(LineStyle style, std::uint16_t pattern, int thickness);
void setfillstyle(FillStyle style, int colour);
void setfillpattern(const std::array<std::uint8_t, 8>& pattern, int colour);
void setwritemode(WriteMode mode);
// One palette entry, as the adapter's DAC register of that colour index: 6-bit components.
void setrgbpalette(int dacRegister, int red, int green, int blue);

// Coordinates are relative to the viewport.
void line(int x1, int y1, int x2, int y2);
void drawpoly(std::span<const Point> points);
void fillpoly(std::span<const Point> points);
void ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
void fillellipse(int x, int y, int xRadius, int yRadius);

} // namespace dos::bgi
