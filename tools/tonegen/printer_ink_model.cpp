// The generator's view of the simulated printer's ink model.
#include "platform/printer/inkmodel.h"
#include "tools/tonegen/ink_model.h"

namespace tonegen {
namespace {

printer::Drop dropOf(Dot dot)
{
    switch (dot) {
    case Dot::Small:
        return printer::Drop::Small;
    case Dot::Medium:
        return printer::Drop::Medium;
    case Dot::Large:
        return printer::Drop::Large;
    // Takes every Dot without its own case, so an enumerator added later is silently measured as a
    // Normal drop.
    default:
        return printer::Drop::Normal;
    }
}

class PrinterInkModel final : public InkModel {
public:
    Light reflectance(const std::array<double, 4>& covered) const override
    {
        // Zeroed first, so an entry not assigned below counts as no coverage. Copying ink by ink
        // keeps the result right even if the two Ink enums number their colours differently.
        std::array<double, printer::inkCount> inks{};
        inks[static_cast<int>(printer::Ink::Cyan)] = covered[static_cast<int>(Ink::Cyan)];
        inks[static_cast<int>(printer::Ink::Magenta)] = covered[static_cast<int>(Ink::Magenta)];
        inks[static_cast<int>(printer::Ink::Yellow)] = covered[static_cast<int>(Ink::Yellow)];
        inks[static_cast<int>(printer::Ink::Black)] = covered[static_cast<int>(Ink::Black)];
        const printer::LinearRgb light = printer::reflectance(inks);
        return {light.red, light.green, light.blue};
    }

    double dotArea(Dot dot, DotGrid grid) const override
    {
        // The grid goes along with the drop because the size of a cell depends on both
        // resolutions.
        return printer::dropAreaInCells(dropOf(dot), {grid.horizontalDpi, grid.verticalDpi});
    }
};

} // namespace

const InkModel& printerInkModel()
{
    // Built on the first call and kept until program exit, so callers may hold the reference.
    static const PrinterInkModel model;
    return model;
}

} // namespace tonegen
