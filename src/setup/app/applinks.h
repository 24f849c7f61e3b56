// The link from a printer to the utility applications installed for it: the printer data "LinkedAppName", a comma
// list of the applications' registry names, each in double quotes. The application page writes it when it installs
// an application; the removal page reads it to choose the applications that go with a printer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

inline constexpr std::string_view kLinkedAppNameValue = "LinkedAppName";

// The printer's list as stored (empty when it has none); none when the printer cannot be opened.
std::optional<std::string> ReadLinkedAppNames(std::string_view printer);
// The registry names of the list, quotes removed.
std::vector<std::string> LinkedAppNamesOf(std::string_view list);
// Adds the name to the printer's list unless it is there. False when the printer cannot be opened; an empty printer
// name links nothing.
bool LinkAppToPrinter(std::string_view printer, std::string_view registryName);

} // namespace setup
