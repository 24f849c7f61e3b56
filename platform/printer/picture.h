// Page pictures: what a sheet looks like, through the ink model, at a picture resolution of its own.
//
// Each picture pixel averages, in linear light, the drops whose centres fall in it (docs/ink-model.md); the result is
// stored as 8-bit sRGB, one pixel for each 1/dpi inch of the paper.
#pragma once

#include "platform/host/png.h"
#include "platform/printer/sheet.h"

#include <filesystem>

namespace printer {

inline constexpr int defaultPictureDpi = 180;

host::RgbImage pagePicture(const Sheet& sheet, int dotsPerInch = defaultPictureDpi);

// False when the file cannot be written.
bool savePagePicture(const Sheet& sheet, const std::filesystem::path& file, int dotsPerInch = defaultPictureDpi);

} // namespace printer
