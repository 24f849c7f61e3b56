// The printer's ink model: how the dots on the paper look when a page picture is made.
//
// It is deliberately small, so that a table generator can invert it in closed form:
//
// - Each ink is a filter over white paper: it passes a fraction of the light in each of the three linear-light
//   channels (`inkFilter`).
// - Each dot is a disc whose diameter depends on the dot (one-bit dot, or small, medium or large two-bit dot) and on
//   the resolution class of the dot grid it was printed on (`dropDiameterMicrons`).
// - Over a picture pixel, the covered fraction of an ink is the summed area of its drops there divided by the pixel's
//   area, capped at 1 (`coveredFraction`): a solid fill covers fully, and ink beyond that is not seen.
// - Inks overprint independently: the reflected light in a channel is the product over the inks of
//   (1 - c * (1 - t)), c being the ink's covered fraction and t its filter's pass (`reflectance`).
//
// Pictures are stored in 8-bit sRGB; the model works in linear light, and the averaging down to the picture's
// resolution is done in linear light too. docs/ink-model.md gives the numbers and the reasoning behind them.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace printer {

// The printer's six inks, in the order of the colour codes of its raster command.
enum class Ink : std::uint8_t { Black, Cyan, Magenta, Yellow, LightCyan, LightMagenta };
inline constexpr int inkCount = 6;

// Light in the three linear-light channels, 0 (none) to 1 (as much as white paper reflects).
struct LinearRgb {
    double red = 1.0;
    double green = 1.0;
    double blue = 1.0;
};

// The fraction of light an ink's film passes in each channel.
constexpr LinearRgb inkFilter(Ink ink)
{
    switch (ink) {
    case Ink::Black:
        return {0.020, 0.020, 0.025};
    case Ink::Cyan:
        return {0.020, 0.300, 0.750};
    case Ink::Magenta:
        return {0.800, 0.030, 0.300};
    case Ink::Yellow:
        return {0.950, 0.850, 0.030};
    case Ink::LightCyan:
        return {0.350, 0.750, 0.920};
    case Ink::LightMagenta:
        return {0.920, 0.400, 0.700};
    }
    return {};
}

// What one cell of the dot grid holds for one ink. A one-bit raster lays Normal dots; a two-bit raster lays the
// three sizes, codes 1, 2 and 3.
enum class Drop : std::uint8_t { None, Small, Medium, Large, Normal };

// The spacing of the dot grid a page was printed on, in dots per inch.
struct DotGrid {
    int horizontalDpi = 360;
    int verticalDpi = 360;
};

// The printer fires smaller drops on finer grids. Grids are grouped into three classes by their horizontal spacing:
// up to 360 dpi, up to 720 dpi, and finer.
enum class GridClass : std::uint8_t { Coarse, Fine, Finest };

constexpr GridClass gridClass(DotGrid grid)
{
    if (grid.horizontalDpi <= 360)
        return GridClass::Coarse;
    if (grid.horizontalDpi <= 720)
        return GridClass::Fine;
    return GridClass::Finest;
}

// Diameter of one drop on the paper, in micrometres.
constexpr double dropDiameterMicrons(Drop drop, GridClass grid)
{
    // Rows: Coarse, Fine, Finest. Columns: None, Small, Medium, Large, Normal.
    constexpr double table[3][5] = {
        {0.0, 50.0, 70.0, 95.0, 95.0},
        {0.0, 30.0, 42.0, 55.0, 55.0},
        {0.0, 26.0, 35.0, 45.0, 42.0},
    };
    return table[static_cast<int>(grid)][static_cast<int>(drop)];
}

inline constexpr double micronsPerInch = 25400.0;
inline constexpr double pi = 3.14159265358979323846;

// Area of one drop, in square inches.
constexpr double dropAreaSquareInches(Drop drop, DotGrid grid)
{
    const double radius = dropDiameterMicrons(drop, gridClass(grid)) / micronsPerInch / 2.0;
    return pi * radius * radius;
}

// Area of one drop as a multiple of one cell of the grid it was printed on (above 1 for most drops: neighbours
// overlap, so that a solid fill leaves no white).
constexpr double dropAreaInCells(Drop drop, DotGrid grid)
{
    const double cellArea = 1.0 / grid.horizontalDpi / grid.verticalDpi;
    return dropAreaSquareInches(drop, grid) / cellArea;
}

// The covered fraction of a pixel, from the summed area of one ink's drops in it (both in the same units).
constexpr double coveredFraction(double inkArea, double pixelArea)
{
    const double fraction = inkArea / pixelArea;
    return fraction < 1.0 ? fraction : 1.0;
}

// The light reflected by a pixel whose inks cover the given fractions, indexed by Ink.
constexpr LinearRgb reflectance(const std::array<double, inkCount>& covered)
{
    LinearRgb light;
    for (int i = 0; i < inkCount; ++i) {
        const LinearRgb filter = inkFilter(static_cast<Ink>(i));
        const double c = covered[i];
        light.red *= 1.0 - c * (1.0 - filter.red);
        light.green *= 1.0 - c * (1.0 - filter.green);
        light.blue *= 1.0 - c * (1.0 - filter.blue);
    }
    return light;
}

// sRGB encoding of a linear-light value in 0..1, and its inverse.
inline std::uint8_t encodeSrgb(double linear)
{
    const double v = linear <= 0.0 ? 0.0 : linear >= 1.0 ? 1.0 : linear;
    const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(encoded * 255.0));
}

inline double decodeSrgb(std::uint8_t value)
{
    const double v = value / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

} // namespace printer
