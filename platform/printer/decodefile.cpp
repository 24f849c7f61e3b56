#include "platform/printer/decodefile.h"

#include <cstdio>
#include <fstream>

namespace printer {

std::string pagePictureName(int page)
{
    char name[32];
    std::snprintf(name, sizeof name, "page-%03d.png", page);
    return name;
}

DecodedFile decodeFile(const std::filesystem::path& file, const std::filesystem::path& folder, int pictureDpi)
{
    DecodedFile result;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        result.error = "cannot read " + file.string();
        return result;
    }
    std::error_code made;
    std::filesystem::create_directories(folder, made);

    HeadAlignment alignment;
    CommandDecoder decoder(alignment);
    bool written = true;
    decoder.setPageSink([&](Sheet&& sheet) {
        const auto picture = folder / pagePictureName(decoder.pagesDelivered());
        if (written && !savePagePicture(sheet, picture, pictureDpi)) {
            written = false;
            result.error = "cannot write " + picture.string();
        }
    });

    std::vector<std::uint8_t> buffer(1 << 16);
    while (in) {
        in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
        decoder.feed(std::span(buffer).first(static_cast<std::size_t>(in.gcount())));
    }
    decoder.finish();

    result.read = written && !in.bad();
    if (in.bad())
        result.error = "cannot read " + file.string();
    result.pages = decoder.pagesDelivered();
    result.reports = decoder.reports();
    result.reportCount = decoder.reportCount();
    return result;
}

} // namespace printer
