// The simulated printer's published ink model: the passes of its inks and the sizes of its drops.
#include "tools/tonegen/ink_model.h"

#include <numbers>

namespace tonegen {
namespace {

constexpr Light kPass[4] = {
    {0.020, 0.300, 0.750}, // cyan
    {0.800, 0.030, 0.300}, // magenta
    {0.950, 0.850, 0.030}, // yellow
    {0.020, 0.020, 0.025}, // black
};

// Drop diameters in micrometres, by the grid's horizontal spacing: up to 360 dpi, up to 720, finer.
constexpr double kDiameter[3][4] = {
    // one-bit, small, medium, large
    {95.0, 50.0, 70.0, 95.0},
    {55.0, 30.0, 42.0, 55.0},
    {42.0, 26.0, 35.0, 45.0},
};

class PrinterInkModel final : public InkModel {
public:
    Light reflectance(const std::array<double, 4>& covered) const override
    {
        Light light;
        for (int i = 0; i < 4; ++i) {
            light.red *= 1.0 - covered[i] * (1.0 - kPass[i].red);
            light.green *= 1.0 - covered[i] * (1.0 - kPass[i].green);
            light.blue *= 1.0 - covered[i] * (1.0 - kPass[i].blue);
        }
        return light;
    }

    double dotArea(Dot dot, DotGrid grid) const override
    {
        const int gridClass = grid.horizontalDpi <= 360 ? 0 : grid.horizontalDpi <= 720 ? 1 : 2;
        const double radiusInches = kDiameter[gridClass][static_cast<int>(dot)] / 25400.0 / 2.0;
        const double cell = 1.0 / grid.horizontalDpi / grid.verticalDpi;
        return std::numbers::pi * radiusInches * radiusInches / cell;
    }
};

} // namespace

const InkModel& printerInkModel()
{
    static const PrinterInkModel model;
    return model;
}

} // namespace tonegen
