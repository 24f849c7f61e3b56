/*
 * Moves RGB pictures to and from PNG files through libpng, a row at a time. Both directions check
 * that the file opens, create libpng's two structures, and set a jump target before the first call
 * that can fail. An error inside libpng jumps back there, where the structures are freed and
 * failure is returned; the file closes by itself.
 */
#include "platform/host/png.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace host {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A damaged picture is told by the result alone: libpng would also write its complaint to standard error.
[[noreturn]] void quietError(png_structp png, png_const_charp)
{
    // libpng does not allow an error handler to return, so this jumps to the setjmp in readPng.
    png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) {}

} // namespace

bool writePng(const std::filesystem::path& file, const RgbImage& image, int dotsPerInch)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 3)
        return false;
    const File out{std::fopen(file.c_str(), "wb")};
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (dotsPerInch > 0) {
        // PNG stores whole pixels per metre, and an inch is 254/10000 metre: 300 dots per inch
        // become 11811.
        const auto perMetre = png_uint_32(dotsPerInch * 10000 / 254);
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + std::size_t(y) * std::size_t(image.width) * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Bytes may still wait in the stdio buffer, so a full disk can show up only here; the closer
    // drops fclose's result.
    return std::fflush(out.get()) == 0;
}

std::optional<RgbImage> readPng(const std::filesystem::path& file)
{
    const File in{std::fopen(file.c_str(), "rb")};
    if (!in)
        return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &quietError, &quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    RgbImage image;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_init_io(png, in.get());
    png_read_info(png, info);
    // These conversions bring the rows to three bytes a pixel, the size the buffer below counts
    // on: a 1-bit grey row of 10 pixels takes 2 bytes unpacked from the file and 30 here. They
    // must be set before png_read_update_info, which puts them into effect.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_color_16 white{0, 255, 255, 255, 255};
    png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    png_read_update_info(png, info);
    image.width = int(png_get_image_width(png, info));
    image.height = int(png_get_image_height(png, info));
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height) * 3);
    for (int y = 0; y < image.height; ++y)
        png_read_row(png, image.pixels.data() + std::size_t(y) * std::size_t(image.width) * 3, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

} // namespace host
