// corvex decode FILE.prn --out DIR: the simulated printer reads a file of the bytes a printer received and writes a
// picture of each page it delivers.
#pragma once

#include <filesystem>
#include <ostream>

namespace launcher {

// Writes page-001.png, ... into the folder and one line a report of bad input on the error stream. The exit code:
// 0 when the stream was read without a report, 1 otherwise.
int decodePrinterFile(const std::filesystem::path& file, const std::filesystem::path& folder, int pageDpi,
                      std::ostream& out, std::ostream& errors);

} // namespace launcher
