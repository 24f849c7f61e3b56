// Writing and reading PNG pictures: page pictures of the simulated printer, screens and windows of the simulated PC.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace host {

// An 8-bit RGB picture, rows top down, three bytes a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Writes the picture; the resolution, when given, is stored in dots per inch. False when the file cannot be written.
bool writePng(const std::filesystem::path& file, const RgbImage& image, int dotsPerInch = 0);

// Reads a PNG of any colour type and depth as 8-bit RGB; alpha is composed over white.
std::optional<RgbImage> readPng(const std::filesystem::path& file);

} // namespace host
