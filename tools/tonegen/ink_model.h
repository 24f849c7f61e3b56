// The printer's ink model as the table generator sees it: what light a printed area reflects for the fractions its
// inks cover, and how much of a cell one dot covers on the grid it is printed on. The generator inverts it.
//
// Inks overprint independently: in each linear-light channel the light is the product over the inks of
// (1 - covered x (1 - pass)). The covered fraction of a pixel is the summed area of its dots over the pixel's area,
// capped at 1.
#pragma once

#include <array>

namespace tonegen {

struct Light {
    double red = 1.0;
    double green = 1.0;
    double blue = 1.0;
};

// The package's four inks, in plane order.
enum class Ink { Cyan, Magenta, Yellow, Black };

enum class Dot { OneBit, Small, Medium, Large };

struct DotGrid {
    int horizontalDpi = 360;
    int verticalDpi = 360;
};

class InkModel {
public:
    virtual ~InkModel() = default;
    // The light reflected where the inks cover the given fractions (0..1), indexed by Ink.
    virtual Light reflectance(const std::array<double, 4>& covered) const = 0;
    // The area of one dot as a multiple of one cell of its grid.
    virtual double dotArea(Dot dot, DotGrid grid) const = 0;
};

// The simulated printer's model.
const InkModel& printerInkModel();

} // namespace tonegen
