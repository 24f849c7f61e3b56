/*
 * Prints the model's table of print modes as aligned columns, both for the `modes` subcommand and
 * for callers with a stream of their own.
 */
#include "launcher/modes.h"

#include "launcher/command.h"
#include "src/common/model/model_tables.h"

#include <iomanip>
#include <iostream>
#include <string>

namespace launcher {

namespace {

Action defineModes(CLI::App&, Session&)
{
    return [] {
        listPrintModes(std::cout);
        return exitDone;
    };
}

const Subcommand modes{"modes", "a line for each print mode: number, resolution id, printed dpi, medium", &defineModes};

} // namespace

void listPrintModes(std::ostream& out)
{
    namespace model = common::model;
    // A mode's number is its index in this table, the same number that `corvex print --mode`
    // takes.
    const auto all = model::printModes();
    for (std::size_t number = 0; number < all.size(); ++number) {
        const auto& mode = all[number];
        const auto* resolution = model::findResolution(mode.choice.resolutionId);
        const auto printed =
            resolution ? std::to_string(resolution->printedXDpi) + "x" + std::to_string(resolution->printedYDpi)
                       : std::string("?");
        // A width holds for one item but std::left stays set, so std::right is restored for the
        // next line's numbers.
        out << std::setw(2) << number << "  " << std::setw(5) << mode.choice.resolutionId << "  " << std::left
            << std::setw(9) << printed << std::right << "  " << mode.medium->name << "\n";
    }
}

} // namespace launcher
