// Small pictures drawn pixel by pixel from simple shapes, for buttons and overlays: crisp at their size, with pure
// magenta where the picture is to show what lies under it.
#pragma once

#include "platform/kernel/resourcescript.h"

#include <algorithm>
#include <vector>

namespace resbank::pixelart {

inline constexpr win::DWORD kSeeThrough = 0xFF00FF; // 0x00RRGGBB

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width * height), kSeeThrough) {}

    void set(int x, int y, win::DWORD colour)
    {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            pixels_[std::size_t(y * width_ + x)] = colour;
    }
    void rectangle(int x, int y, int width, int height, win::DWORD colour)
    {
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                set(column, row, colour);
    }
    // Every pixel whose centre lies within the radius of the centre given (in pixel centres).
    void disc(int cx, int cy, int radius, win::DWORD colour)
    {
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x) {
                const int dx = 2 * (x - cx) + 1, dy = 2 * (y - cy) + 1; // from the point between four pixels
                if (dx * dx + dy * dy <= 4 * radius * radius)
                    set(x, y, colour);
            }
    }
    // A triangle pointing right: `height` rows from (x, y), widening by two pixels a row towards the middle.
    void triangleRight(int x, int y, int height, win::DWORD colour)
    {
        for (int row = 0; row < height; ++row) {
            const int width = 2 * std::min(row, height - 1 - row) + 1;
            rectangle(x, y + row, width, 1, colour);
        }
    }

    win::res::Picture picture() const
    {
        win::res::Picture made;
        made.width = width_;
        made.height = height_;
        made.bitsPerPixel = 24;
        for (int y = 0; y < height_; ++y) {
            std::vector<win::BYTE> row;
            for (int x = 0; x < width_; ++x) {
                const win::DWORD colour = pixels_[std::size_t(y * width_ + x)];
                row.insert(row.end(), {win::BYTE(colour >> 16), win::BYTE(colour >> 8), win::BYTE(colour)});
            }
            made.rows.push_back(std::move(row));
        }
        return made;
    }

private:
    int width_;
    int height_;
    std::vector<win::DWORD> pixels_;
};

} // namespace resbank::pixelart
