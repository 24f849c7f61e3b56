// corvex modes: a line for each print mode of the printer, by its number: the resolution id, the dots per inch
// printed on the paper, and the medium.
#pragma once

#include <ostream>

namespace launcher {

void listPrintModes(std::ostream& out);

} // namespace launcher
