// Lengths of the paper item in paper units, typed and shown in inches with two decimals or in whole millimetres.
#pragma once

#include "src/settingsui/kit.h"

#include <string>

namespace settingsui {

LONG lengthFromNumber(const ParsedNumber& number, bool inches, LONG unitsPerInch);
std::string lengthAsText(LONG value, bool inches, LONG unitsPerInch);

} // namespace settingsui
