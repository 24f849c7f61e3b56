/*
 * Runs a file of printer bytes through a decoder and stores the delivered sheets as numbered
 * pictures. The writer hooks itself in as the decoder's page sink, so pictures are written while
 * feed is running; its first failure is kept as a message, which decodeFile hands back at the end.
 */
#include "platform/printer/decodefile.h"

#include <cstdio>
#include <fstream>

namespace printer {

std::string pagePictureName(int page)
{
    char name[32];
    // Three digits are the least, not the most: page 7 gives page-007.png, page 1000 gives
    // page-1000.png.
    std::snprintf(name, sizeof name, "page-%03d.png", page);
    return name;
}

PagePictureWriter::PagePictureWriter(std::filesystem::path folder, int pictureDpi)
    : folder_(std::move(folder)), pictureDpi_(pictureDpi)
{
    // The error code keeps this from throwing; a folder that could not be made shows up as a
    // failed first picture.
    std::error_code made;
    std::filesystem::create_directories(folder_, made);
}

void PagePictureWriter::attachTo(CommandDecoder& decoder)
{
    // The sink keeps this writer's address, so a moved or copied writer does not take the hook
    // along.
    decoder.setPageSink([this](Sheet&& sheet) { write(sheet); });
}

void PagePictureWriter::write(const Sheet& sheet)
{
    const auto picture = folder_ / pagePictureName(pagesWritten_ + 1);
    // Pages after a failure are dropped, which keeps the first reason.
    if (!error_.empty())
        return;
    if (!savePagePicture(sheet, picture, pictureDpi_)) {
        error_ = "cannot write " + picture.string();
        return;
    }
    ++pagesWritten_;
}

DecodedFile decodeFile(const std::filesystem::path& file, const std::filesystem::path& folder, int pictureDpi)
{
    DecodedFile result;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        result.error = "cannot read " + file.string();
        return result;
    }
    HeadAlignment alignment;
    CommandDecoder decoder(alignment);
    PagePictureWriter pictures(folder, pictureDpi);
    pictures.attachTo(decoder);

    std::vector<std::uint8_t> buffer(1 << 16);
    while (in) {
        in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
        // The last read usually falls short and ends the loop; gcount gives what it did bring,
        // possibly 0 bytes.
        decoder.feed(std::span(buffer).first(static_cast<std::size_t>(in.gcount())));
    }
    decoder.finish();

    result.read = pictures.error().empty() && !in.bad();
    // A read failure takes precedence over a picture failure.
    result.error = in.bad() ? "cannot read " + file.string() : pictures.error();
    result.pages = decoder.pagesDelivered();
    result.reports = decoder.reports();
    result.reportCount = decoder.reportCount();
    return result;
}

} // namespace printer
