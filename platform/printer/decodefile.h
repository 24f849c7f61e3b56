// Page pictures as files: each page a decoder delivers becomes page-001.png, page-002.png, ... in a folder; and a
// file of printer bytes decoded into such pictures, as `corvex decode` does.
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

// Writes each page the decoder delivers into the folder, which is made when missing. The writer must outlive the
// decoder's use of it.
class PagePictureWriter {
public:
    explicit PagePictureWriter(std::filesystem::path folder, int pictureDpi = defaultPictureDpi);
    void attachTo(CommandDecoder& decoder);

    int pagesWritten() const { return pagesWritten_; }
    // Empty while every picture was written; else why the first one was not.
    const std::string& error() const { return error_; }

private:
    void write(const Sheet& sheet);

    std::filesystem::path folder_;
    int pictureDpi_;
    int pagesWritten_ = 0;
    std::string error_;
};

// Writes page-001.png, page-002.png, ... into the folder, which is made when missing.
DecodedFile decodeFile(const std::filesystem::path& file, const std::filesystem::path& folder,
                       int pictureDpi = defaultPictureDpi);

// The name of the picture of a page counted from 1.
std::string pagePictureName(int page);

} // namespace printer
