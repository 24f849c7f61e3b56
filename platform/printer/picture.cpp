/*
 * Builds a page's image by summing the areas of its drops per ink, one picture row at a time.
 * pagePicture walks the sheet's rows from the top while a PixelRow gathers areas, and converts
 * them to sRGB once a sheet row lands in a different picture row. Picture rows never go backwards,
 * so a single row of sums is enough.
 */
#include "platform/printer/picture.h"

#include <algorithm>

namespace printer {

namespace {

// Summed drop areas, in square inches, of each ink over one row of picture pixels.
class PixelRow {
public:
    explicit PixelRow(int width) : width_(width), area_(static_cast<std::size_t>(width) * inkCount, 0.0) {}

    void add(Ink ink, int column, double area)
    {
        area_[static_cast<std::size_t>(column) * inkCount + int(ink)] += area;
    }

    void writeTo(std::uint8_t* rgb, double pixelArea)
    {
        for (int c = 0; c < width_; ++c) {
            const double* areas = &area_[static_cast<std::size_t>(c) * inkCount];
            std::array<double, inkCount> covered{};
            bool inked = false;
            for (int i = 0; i < inkCount; ++i) {
                covered[i] = coveredFraction(areas[i], pixelArea);
                inked = inked || areas[i] > 0.0;
            }
            const LinearRgb light = inked ? reflectance(covered) : LinearRgb{};
            rgb[3 * c] = encodeSrgb(light.red);
            rgb[3 * c + 1] = encodeSrgb(light.green);
            rgb[3 * c + 2] = encodeSrgb(light.blue);
        }
        // The sums go back to zero because the same object serves the next picture row.
        std::fill(area_.begin(), area_.end(), 0.0);
    }

private:
    int width_;
    std::vector<double> area_;
};

// The picture pixel that holds a position, for a picture of dpi pixels an inch.
std::int64_t pixelOf(Position position, int dpi)
{
    return position * dpi / positionsPerInch;
}

} // namespace

host::RgbImage pagePicture(const Sheet& sheet, int dpi)
{
    host::RgbImage image;
    // Rounds up so that a partly filled last pixel is kept: at 180 dpi a pixel is 80 positions, so
    // a width of 81 gives 2 pixels.
    image.width = static_cast<int>((sheet.width() * dpi + positionsPerInch - 1) / positionsPerInch);
    image.height = static_cast<int>((sheet.length() * dpi + positionsPerInch - 1) / positionsPerInch);
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 3, 255);
    if (image.width == 0 || image.height == 0)
        return image;

    std::array<double, 5> dropArea{};
    for (int d = 0; d < 5; ++d)
        dropArea[d] = dropAreaSquareInches(static_cast<Drop>(d), sheet.grid());
    // In square inches, as dropArea is. At 180 dpi, a 95 micron drop covers about 0.36 of a pixel,
    // so three in one pixel already reach the cap of 1.
    const double pixelArea = 1.0 / dpi / dpi;
    const Pitch pitch = sheet.pitch();

    PixelRow row(image.width);
    std::int64_t pixelRow = -1;
    bool pending = false;
    // Picture rows without dots are skipped and keep their initial white; this also keeps the
    // starting pixelRow of -1 from being used as an index.
    const auto flush = [&] {
        if (pending)
            row.writeTo(&image.pixels[static_cast<std::size_t>(pixelRow) * image.width * 3], pixelArea);
        pending = false;
    };
    for (int r = 0; r < sheet.rows(); ++r) {
        const std::int64_t target = std::min<std::int64_t>(pixelOf(r * pitch.vertical, dpi), image.height - 1);
        if (target != pixelRow) {
            flush();
            pixelRow = target;
        }
        for (int i = 0; i < inkCount; ++i) {
            const Ink ink = static_cast<Ink>(i);
            sheet.forEachDotInRow(ink, r, [&](int column, Drop drop) {
                const auto x = std::min<std::int64_t>(pixelOf(column * pitch.horizontal, dpi), image.width - 1);
                row.add(ink, static_cast<int>(x), dropArea[static_cast<int>(drop)]);
                pending = true;
            });
        }
    }
    // No later row triggers the conversion of the last one.
    flush();
    return image;
}

bool savePagePicture(const Sheet& sheet, const std::filesystem::path& file, int dpi)
{
    return host::writePng(file, pagePicture(sheet, dpi), dpi);
}

} // namespace printer
