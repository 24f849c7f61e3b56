// What both system INF readers do with a file of the PC's disk and with one field of a line.
#pragma once

#include "platform/setupx/inffile.h"

#include <optional>
#include <string>

namespace win::inf {

// The file read and parsed; none when it cannot be read.
std::optional<InfFile> readFile(const char* path);
// Field 0 is the key; none past the last field.
std::optional<std::string> fieldOf(const Line& line, int field);

} // namespace win::inf
