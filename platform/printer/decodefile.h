// Decoding a file of printer bytes into page pictures, as `corvex decode` does.
#pragma once

#include "platform/printer/decoder.h"
#include "platform/printer/picture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace printer {

struct DecodedFile {
    bool read = false; // false: the file could not be read, or a picture not written
    std::string error; // why, in one line
    int pages = 0;
    std::vector<Report> reports; // the first ones
    std::uint64_t reportCount = 0;
};

// Writes page-001.png, page-002.png, ... into the folder, which is made when missing.
DecodedFile decodeFile(const std::filesystem::path& file, const std::filesystem::path& folder,
                       int pictureDpi = defaultPictureDpi);

// The name of the picture of a page counted from 1.
std::string pagePictureName(int page);

} // namespace printer
