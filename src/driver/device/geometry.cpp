/*
 * Works out a job's page in device dots and describes it to GDI. ComputePageGeometry picks rows
 * from the model's tables by the indexes in the settings, does its arithmetic in the table's paper
 * units, and converts to dots at the end. FillGdiInfo then builds the capability block from that
 * result, so it must run second and needs both resolutions to be non-zero. AutoColourAnalysis
 * gives the kind of answer that ComputePageGeometry takes as autoColour.
 */
#include "src/driver/device/geometry.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace inkdrv {

namespace {

// A row with this paper id takes its size from the settings and not from the table.
constexpr std::int16_t kCustomPaper = 256;

// Capability words of the template.
constexpr win::SHORT kVersion31 = 0x030A;
// The high byte is the major version and the low byte the minor: 0x0400 is 4.0, and 0x030A above
// is 3.10.
constexpr win::SHORT kVersion95 = 0x0400;
constexpr win::SHORT kFutureUse = 0x0040;
constexpr win::WORD kScanLinePolygons = 0x0008;
constexpr win::WORD kStrokedText = 0x2006;
constexpr win::WORD kRectangleClipping = 1;
constexpr win::WORD kRasterCapabilities = 0x6E99;
constexpr win::SHORT kSpoolingDevice = 1;
constexpr win::SHORT kCaps31 = 0x000A;
constexpr win::SHORT kCaps95 = 0x0108;

// A half turn of 180 keeps x and y in place, so it does not count.
bool turned(std::int16_t rotation)
{
    return rotation == 90 || rotation == 270;
}

// Multiplies before dividing to keep the fraction until the end, then truncates: 827 units at 360
// dpi and 100 units per inch give 2977. The product must fit 32 bits and the result 16.
std::int16_t scale(std::int32_t value, std::int32_t dpi, std::int32_t unitsPerInch)
{
    return std::int16_t(value * dpi / unitsPerInch);
}

} // namespace

// A document type index beyond the table counts as no, so it does not fail the job here.
bool AutoColourAnalysis(const DriverSettings& settings, const model::ModelView& block, bool renderMode)
{
    const auto types = block.documentTypes();
    return !renderMode && settings.documentTypeIndex < types.size() &&
           types[settings.documentTypeIndex].autoColourAnalysis != 0;
}

std::optional<PageGeometry> ComputePageGeometry(const DriverSettings& settings, const model::ModelView& block,
                                                bool renderMode, bool autoColour)
{
    const auto sizes = block.paperSizes();
    const auto resolutions = block.resolutions();
    const auto formats = block.colourFormats();
    const auto renders = block.renderTypes();
    // Checked together up front, so the table lookups below need no tests of their own.
    if (settings.paperSizeIndex >= sizes.size() || settings.resolutionIndex >= resolutions.size() ||
        settings.colourFormatIndex >= formats.size() || settings.renderIndex >= renders.size())
        return std::nullopt;

    PageGeometry page;
    page.landscape = settings.dm.dmOrientation == win::DMORIENT_LANDSCAPE;
    const auto& row = sizes[settings.paperSizeIndex];
    const auto& area = page.landscape ? row.landscape : row.portrait;
    std::int32_t width = area.width;
    std::int32_t length = area.length;
    std::int32_t left = area.left;
    std::int32_t top = area.top;
    page.rotation = area.rotation;
    std::int32_t paperWidth = row.width;
    std::int32_t paperLength = row.length;

    if (row.paperId == kCustomPaper) {
        // The area's first words are the right and bottom margins; the row's size is the largest printable area.
        paperWidth = settings.customWidth;
        paperLength = settings.customLength;
        std::int32_t largestWidth = row.width;
        std::int32_t largestLength = row.length;
        // The custom size and its limit are both held for portrait, so they turn together.
        if (page.landscape) {
            std::swap(paperWidth, paperLength);
            std::swap(largestWidth, largestLength);
        }
        const bool maximumArea = settings.FMAXAREA & 1;
        const auto r = page.rotation;
        width = paperWidth - left - area.width;
        // A limit of 0 means none. Otherwise d is the excess: with 980 available and a limit of
        // 900, d is 80. Under maximumArea the width becomes 900, and the left edge moves by 80 for
        // rotations 90 and 180. Without it the left edge moves by 80 in all rotations and the
        // width becomes 820, which trims both sides equally.
        if (largestWidth != 0 && largestWidth < width) {
            const std::int32_t d = width - largestWidth;
            if (r == 90 || r == 180)
                left += d;
            if (maximumArea) {
                width = largestWidth;
            } else {
                if (r != 90 && r != 180)
                    left += d;
                width = largestWidth - d;
            }
        }
        length = paperLength - top - area.length;
        // The same rule for the length, except that the rotations that move the top edge are 180
        // and 270.
        if (largestLength != 0 && largestLength < length) {
            const std::int32_t d = length - largestLength;
            if (r == 270 || r == 180)
                top += d;
            if (maximumArea) {
                length = largestLength;
            } else {
                if (r != 270 && r != 180)
                    top += d;
                length = largestLength - d;
            }
        }
    } else if (page.landscape) {
        std::swap(paperWidth, paperLength);
    }

    page.resolution = resolutions[settings.resolutionIndex];
    auto& copy = page.resolution;
    // The area is turned against the print head, so a 720 by 360 row is used as 360 by 720. The
    // dpi values must be read after this exchange.
    if (turned(page.rotation)) {
        std::swap(copy.xDpi, copy.yDpi);
        std::swap(copy.aspectX, copy.aspectY);
        std::swap(copy.scaleIndex[0], copy.scaleIndex[1]);
        std::swap(copy.reserved16[0], copy.reserved16[1]);
        std::swap(copy.scaling[0], copy.scaling[1]);
    }
    if (renderMode)
        copy.scaling[0] = copy.scaling[1] = 0;
    page.xDpi = copy.xDpi;
    page.yDpi = copy.yDpi;
    const std::int32_t units = block.header().paperUnitsPerInch;

    page.printable = {scale(width, page.xDpi, units), scale(length, page.yDpi, units)};
    page.pageSize = {scale(paperWidth, page.xDpi, units), scale(paperLength, page.yDpi, units)};
    // Rounded up, unlike the sizes, so the area starts no closer to the edge than the margin: 12
    // units at 360 dpi and 100 units per inch are 43.2 dots and become 44.
    page.printOffset = {std::int16_t((left * page.xDpi + units - 1) / units),
                        std::int16_t((top * page.yDpi + units - 1) / units)};

    // The chosen colour format is passed over here, since the pages are recorded at 8 bits per
    // plane for the analysis.
    if (autoColour) {
        page.bitsPerPixel = 8;
        page.planes = (block.header().capabilities & model::capability::ColourManagement) ? 3 : 1;
    } else {
        const auto& format = formats[settings.colourFormatIndex];
        page.planes = format.channelCount;
        // The deeper of the two wins, so the bands can hold what either the format or the render
        // type needs.
        page.bitsPerPixel = std::max<int>(format.inputBitsPerPixel, renders[settings.renderIndex].bitsPerPixel);
    }
    // Four planes of 8 bits are described as one plane with 32-bit pixels.
    if (page.planes == 4 && page.bitsPerPixel == 8) {
        page.planes = 1;
        page.bitsPerPixel = 32;
    }
    return page;
}

void FillGdiInfo(win::GDIINFO& info, const PageGeometry& page, const DriverSettings& settings,
                 const model::ModelView& block, bool windows95Mode, std::uint16_t deviceSize)
{
    info = win::GDIINFO{};
    info.dpVersion = windows95Mode ? kVersion95 : kVersion31;
    info.dpTechnology = win::DT_RASPRINTER;
    info.futureuse = kFutureUse;
    info.dpPolygonals = kScanLinePolygons;
    info.dpText = kStrokedText;
    info.dpClip = kRectangleClipping;
    info.dpRaster = kRasterCapabilities;
    // Each window extent here spans one inch in its mapping mode's unit, such as 254 tenths of a
    // millimetre or 1440 twips, except the finer pairs, which span one or ten inches as their unit
    // demands.
    info.dpMLoWin = {254, 254};
    info.dpMHiWin = {2540, 2540};
    info.dpELoWin = {100, 100};
    info.dpEHiWin = {1000, 1000};
    info.dpTwpWin = {1440, 1440};
    info.dpDCManage = kSpoolingDevice;
    info.dpCaps1 = windows95Mode ? win::SHORT(kCaps31 | kCaps95) : kCaps31;

    info.dpPlanes = win::SHORT(page.planes);
    info.dpBitsPixel = win::SHORT(page.bitsPerPixel);
    // Two colours for a one-plane, one-bit page; other layouts report 8.
    info.dpNumColors = page.planes == 1 && page.bitsPerPixel == 1 ? 2 : 8;
    info.dpNumBrushes = -1;
    info.dpNumPens = -1;
    const auto fontTable = block.header().deviceFontTable;
    // The table's offset counts from the start of the block, and 0 means no table. The count is a
    // little-endian word at offset 4, so six bytes must lie inside the block; if not, the count
    // stays 0.
    if ((settings.flags & settings_flag::DeviceFonts) && fontTable != 0 && fontTable + 6u <= block.bytes().size())
        info.dpNumFonts = win::SHORT(block.bytes()[fontTable + 4] | block.bytes()[fontTable + 5] << 8);
    info.dpHorzRes = page.printable.cx;
    info.dpVertRes = page.printable.cy;
    // Dots to whole millimetres, at 25.4 to the inch: 2880 dots at 360 dpi give 203. The products
    // need 32 bits.
    info.dpHorzSize = win::SHORT(254 * std::int32_t(page.printable.cx) / (10 * std::int32_t(page.xDpi)));
    info.dpVertSize = win::SHORT(254 * std::int32_t(page.printable.cy) / (10 * std::int32_t(page.yDpi)));
    info.dpAspectX = page.resolution.aspectX;
    info.dpAspectY = page.resolution.aspectY;
    info.dpAspectXY = page.resolution.aspectXY;
    info.dpStyleLen = page.resolution.styleLength;
    // The y extent is negative because these mapping modes count upwards while device lines count
    // down.
    const win::POINT viewport{page.xDpi, win::INT(-page.yDpi)};
    info.dpMLoVpt = info.dpMHiVpt = info.dpELoVpt = info.dpEHiVpt = info.dpTwpVpt = viewport;
    info.dpLogPixelsX = page.xDpi;
    info.dpLogPixelsY = page.yDpi;
    info.dpDEVICEsize = deviceSize;
}

} // namespace inkdrv
