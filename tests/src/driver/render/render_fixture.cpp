/*
 * Drives the driver's render path the way a spooled job does and turns the bytes it writes back
 * into printed sheets. SetUp puts the modules on the PC, loads pagekit and builds the model block.
 * After that a test goes through enable, startJob, printPage once per page, disable and decode, in
 * that order. The device, the model block and the pagekit handle are shared state: the device
 * keeps raw pointers into the block and handles made by pagekit. So changes to the model belong
 * before enable, and the device has to go before pagekit is freed.
 */
#include "tests/src/driver/render/render_fixture.h"

#include "platform/kernel/loader.h"
#include "src/driver/device/geometry.h"
#include "src/driver/model/build_model_block.h"
#include "src/driver/settings/settings_defaults.h"
#include "src/raster/raster.h"

#include <filesystem>

namespace corvex::test {
namespace {

using inkdrv::DriverSettings;
using inkdrv::PDEVICE;

constexpr const char* kModules[] = {"resbank.dll", "pagekit.dll",  "tonemod.dll",
                                    "toneres.dll", "inkmodes.dll", "photokit.dll"};
// The raster operation that blackens the destination without reading a source, which is why
// drawBlack passes a null source at 0, 0.
constexpr win::DWORD kBlackness = 0x00000042;

win::WORD giveUp(win::WORD, const char*, win::WORD)
{
    return 1;
}

// The driver's colour-adjust callback: the pixel's class (its table number) goes into the pixel's first byte.
win::DWORD classInFirstByte(void*, win::WORD mode, win::WORD table, win::DWORD colour, win::DWORD)
{
    // With a mode set, colour 0x00112233 and table 0x0205 give 0x11223305: the top byte is shifted
    // out and the class takes the lowest byte, the first one in memory. With mode 0 the colour
    // passes through unchanged.
    return mode ? (colour << 8) | (table & 0xFF) : colour;
}

// The function declaration passed in gives both the export to look up and the type of the result.
// The check is an EXPECT because gtest's ASSERT macros work only in functions that return void.
template <typename Declaration>
auto entry(win::HINSTANCE module, Declaration declaration)
{
    const auto found = win::GetProcAddress(module, declaration);
    EXPECT_NE(found, nullptr);
    return found;
}

} // namespace

void RenderedJob::SetUp()
{
    PcTest::SetUp();
    for (const char* module : kModules) {
        std::string upper(module);
        // The cast matters because toupper is undefined for negative values, which a plain char
        // can hold.
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        // Without options copy_file throws when the target exists, so this counts on a disk that
        // does not hold these modules yet.
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / module,
                                   hostPathOf("C:\\WINDOWS\\SYSTEM\\" + upper));
    }
    pagekit_ = win::LoadLibrary("pagekit.dll");
    // A failure here leaves SetUp with no model block and no view. The test body is then skipped,
    // but TearDown still runs, so it checks the handle again.
    ASSERT_FALSE(win::loadFailed(pagekit_));
    block_ = inkdrv::model::buildModelBlock();
    view_.emplace(block_);
}

void RenderedJob::TearDown()
{
    // A test that left on a failed ASSERT still has its device. It must go first, since disable
    // calls into pagekit, which is freed next.
    if (device_)
        disable();
    if (!win::loadFailed(pagekit_))
        win::FreeLibrary(pagekit_);
    PcTest::TearDown();
}

void RenderedJob::useRenderCode(std::uint16_t code)
{
    // The view tells where the table lies, but the write goes into block_ itself. Rows change in
    // place and the block keeps its size, so pointers into it stay valid. enable copies the code
    // into the raster settings, so a later call does not reach a device already made.
    const auto& table = view_->header().renderTypes;
    auto* rows = reinterpret_cast<inkdrv::model::RenderRow*>(block_.data() + table.offset);
    for (int k = 0; k < table.count; ++k)
        rows[k].code = code;
}

void RenderedJob::useLandscapeRotation(std::int16_t rotation)
{
    // Every paper size is changed, so it does not matter which one the settings pick. Call it
    // before enable, which takes the rotation from the computed page geometry.
    const auto& table = view_->header().paperSizes;
    auto* rows = reinterpret_cast<inkdrv::model::PaperSizeRow*>(block_.data() + table.offset);
    for (int k = 0; k < table.count; ++k)
        rows[k].landscape.rotation = rotation;
}

DriverSettings PrintModeSettings(const inkdrv::model::ModelView& view, const ModeChoice& mode)
{
    DriverSettings settings{};
    // A country of A4 paper.
    inkdrv::SettingsEnvironment environment;
    environment.countryCode = 49;
    inkdrv::BuildDefaultSettings(settings, "NORIK Corvex COLOR 5290", "LPT1:", view, environment);
    const inkdrv::PrintModes modes(view);
    // mode.row is used as an index without a check, so it must be a row of this colour format's
    // table.
    const auto& row = view.printModes(mode.colourFormat)[std::size_t(mode.row)];
    inkdrv::PrintModeRecord record{};
    record.mediaIndex = std::int16_t(modes.papType2Idx(row.mediaCode));
    record.colourFormat = std::int16_t(mode.colourFormat);
    record.resolutionLevel = row.resolutionLevel;
    // Bit A counts inverted: A set and B clear gives 0, both clear 1, both set 2, and A clear with
    // B set 3.
    record.qualityIndex = std::int16_t((row.qualityBitA ? 0 : 1) + (row.qualityBitB ? 2 : 0));
    record.renderIndex = std::int16_t(mode.render);
    // A negative value in the row becomes 0 here, and likewise for fullOverlap below.
    record.finestDetail = row.finestDetail < 0 ? 0 : row.finestDetail;
    record.mirror = mode.mirror ? 1 : 0;
    record.colourManagement = mode.colourManagement;
    record.fullOverlap = row.fullOverlap < 0 ? 0 : row.fullOverlap;
    record.documentType = 0;
    settings.CURMANIDX = std::uint16_t(mode.row);
    modes.ApplyPrintMode(record, settings);
    // The plain 1 stands for monochrome here and for portrait in the next line. enable reads
    // dmColor again to decide whether the raster context is a colour one.
    settings.dm.dmColor = mode.colourFormat == 1 ? win::DMCOLOR_COLOR : win::SHORT(1);
    settings.dm.dmOrientation = mode.landscape ? win::DMORIENT_LANDSCAPE : win::SHORT(1);
    inkdrv::SyncPublicFields(settings, view);
    return settings;
}

DriverSettings RenderedJob::settingsFor(const ModeChoice& mode) const
{
    return PrintModeSettings(*view_, mode);
}

void RenderedJob::enable(const DriverSettings& settings)
{
    if (device_)
        disable();
    // Checked before the device is made, so a page without geometry leaves device_ empty and
    // TearDown has nothing to disable.
    const auto page = inkdrv::ComputePageGeometry(settings, *view_, true, false);
    ASSERT_TRUE(page);
    device_ = std::make_unique<PDEVICE>();
    PDEVICE& d = *device_;
    d.pdMagic = inkdrv::kDeviceMagic;
    d.pdSettings = settings;
    // A pointer into block_, not a copy: the block must not be resized while the device lives.
    d.pdModel = block_.data();
    d.pdLandscape = page->landscape ? 1 : 0;
    d.pdPageSize = page->pageSize;
    d.pdPrintable = page->printable;
    d.pdPrintOffset = page->printOffset;
    d.pdRotation = page->rotation;
    d.pdResolution[0] = d.pdResolution[1] = {page->xDpi, page->yDpi};
    d.pdColourFormat = view_->colourFormats()[settings.colourFormatIndex];
    d.pdBand.bmPlanes = win::BYTE(page->planes);
    d.pdBand.bmBitsPixel = win::BYTE(page->bitsPerPixel);
    // The band points back at its device, so the PDEVICE must stay at one address; it lives on the
    // heap for as long as device_ holds it.
    d.pdBand.bmlpPDevice = &d;
    d.pdStrip.bmHeight = win::WORD(page->resolution.linesPerStrip);
    d.pdBandLimit = view_->header().bandLimit;
    if (settings.NMIRROR == 1)
        d.pdFlags |= inkdrv::device_flag::Mirror;
    d.pdFlags |= inkdrv::device_flag::SkipWhiteLines;

    pagekit::RasterSettings rs;
    rs.inkChannels = 3;
    rs.halftone = view_->renderTypes()[settings.renderIndex].code;
    // CallbackLongForm is set for every halftoning, but the callback itself only when the code's
    // top four bits are 9: 0x3000 gives 3 and gets none.
    rs.flags = win::WORD((settings.dm.dmColor == win::DMCOLOR_COLOR ? pagekit::ColorDevice : 0) |
                         pagekit::DriverSkipsWhite | pagekit::MatchingOff | pagekit::CallbackLongForm);
    rs.stripPlanes = d.pdColourFormat.channels;
    rs.gamma = 1000;
    rs.defaultSet = win::WORD(settings.dm.dmICMIntent & 0xFFFF);
    // Pixel classes are for tonemod's halftoners; the raster engine's own halftoning reads plain colours.
    if ((rs.halftone >> 12) == 0x9)
        rs.colorAdjust.longForm = &classInFirstByte;
    ASSERT_EQ(entry(pagekit_, pagekit::CreateRasterContext)(&d.pdRaster, &d, &rs), 1);

    // The counter gives each device its own file, JOB1.PRN, then JOB2.PRN, so a second enable does
    // not overwrite the first job. The name is a member because disable reads the file back.
    file_ = "C:\\JOB" + std::to_string(++files_) + ".PRN";
    pagekit::ChannelOpenParams params;
    params.port = file_.c_str();
    params.retry = &giveUp;
    d.pdStatus = entry(pagekit_, pagekit::OpenChannel)(&d.pdChannel, &params);
    ASSERT_EQ(d.pdStatus, inkdrv::StatusGood);
}

std::string RenderedJob::disable()
{
    PDEVICE& d = *device_;
    inkdrv::ReleasePageResources(d);
    if (d.pdRaster)
        entry(pagekit_, pagekit::DestroyRasterContext)(d.pdRaster);
    // enable can stop after making the device but before the raster context or the channel exists,
    // so each handle is tested. The file is read only after the channel is closed, and a file that
    // cannot be read gives an empty string.
    if (d.pdChannel)
        entry(pagekit_, pagekit::CloseChannel)(d.pdChannel);
    device_.reset();
    return readFile(file_).value_or("");
}

void RenderedJob::startJob()
{
    inkdrv::SendJobStart(device());
    entry(pagekit_, pagekit::FlushChannel)(device().pdChannel);
    device().pdFlags |= inkdrv::device_flag::JobOpen;
    // Puts the band sequence at its beginning, so the first printPage starts a new page.
    device().pdBandState = 0;
}

int RenderedJob::printPage(const TestPage& page, const std::function<bool(int band)>& beforeBand)
{
    PDEVICE& d = device();
    bandsHandedOut.clear();
    reportedBandCount = 0;
    int graphicsBands = 0;
    // The limit turns a page that never reaches its empty rectangle into a test failure instead of
    // a hang.
    for (int call = 0; call < 10000; ++call) {
        // Ones, not zeros, so the checks below show that the call cleared the input, and an output
        // left untouched is not taken for the empty rectangle that ends a page.
        std::uint16_t input[2] = {1, 1};
        inkdrv::NextBandOutput output{1, 1, 1, 1, 0};
        const std::int16_t result = inkdrv::NextRenderBand(d, input, &output, sizeof output);
        if (result != inkdrv::StatusGood)
            return graphicsBands;
        // Only a nonzero count is kept, so a later call reporting 0 does not wipe it.
        if (output.bandCount)
            reportedBandCount = output.bandCount;
        const win::RECT band{output.left, output.top, output.right, output.bottom};
        if (band == win::RECT{})
            return graphicsBands;
        EXPECT_EQ(input[0], 0);
        EXPECT_EQ(input[1], 0);
        if (d.pdBandState == 1) {
            // BANDINFO: what the page's records need.
            win::RECT graphics = page.graphics.value_or(win::RECT{32767, 32767, 0, 0});
            std::vector<win::RECT> boxes = page.blackBoxes;
            for (const TestImage& image : page.images)
                boxes.push_back(
                    {image.at.x, image.at.y, win::INT(image.at.x + image.width), win::INT(image.at.y + image.height)});
            // Without a given rectangle the bounds start inside out, left and top at 32767, right
            // and bottom at 0, so the first box replaces all four. A page with no boxes or images
            // reports them that way.
            if (!page.graphics)
                for (const win::RECT& box : boxes)
                    graphics = {std::min(graphics.left, box.left), std::min(graphics.top, box.top),
                                std::max(graphics.right, box.right), std::max(graphics.bottom, box.bottom)};
            d.pdBandInfo = {win::SHORT(page.graphicsWanted), win::SHORT(page.textWanted), graphics};
            continue;
        }
        if (d.pdBandState < 3)
            continue;
        bandsHandedOut.push_back(band);
        // A band refused here is already in bandsHandedOut but not in the returned count, and the
        // page stays unfinished.
        if (beforeBand && !beforeBand(graphicsBands))
            return graphicsBands;
        ++graphicsBands;
        for (const TestImage& image : page.images)
            drawImage(image);
        // The sampling pass shows only the images to the driver. Its bands still count as graphics
        // bands.
        if (d.pdPhotoPass == inkdrv::PhotoSampling)
            continue;
        for (const win::RECT& box : page.blackBoxes)
            drawBlack(box);
    }
    ADD_FAILURE() << "the page never ended";
    return graphicsBands;
}

void RenderedJob::drawBlack(const win::RECT& box)
{
    PDEVICE& d = device();
    const win::RECT& band = d.pdBandRect;
    const win::RECT cut{std::max(box.left, band.left), std::max(box.top, band.top), std::min(box.right, band.right),
                        std::min(box.bottom, band.bottom)};
    // A box that misses the band returns before BandHasDrawing is set. Otherwise only the overlap
    // is drawn, in band coordinates: rows 100 to 200 in a band from 150 to 250 become 50 rows
    // starting at 0.
    if (cut.right <= cut.left || cut.bottom <= cut.top)
        return;
    const auto bitBlt = entry(pagekit_, pagekit::RasterBitBlt);
    ASSERT_EQ(bitBlt(d.pdRaster, &d.pdBand, win::SHORT(cut.left - band.left), win::SHORT(cut.top - band.top), nullptr,
                     0, 0, win::SHORT(cut.right - cut.left), win::SHORT(cut.bottom - cut.top), kBlackness, nullptr,
                     nullptr),
              1);
    d.pdFlags |= inkdrv::device_flag::BandHasDrawing;
}

TestImage TestImage::of(win::POINT at, int width, int height,
                        const std::function<std::array<std::uint8_t, 3>(int x, int y)>& rgb)
{
    TestImage image{at, width, height, {}};
    // Rounds up to a multiple of 4: a width of 5 needs 15 bytes and gets 16. The padding stays 0.
    const int rowBytes = (3 * width + 3) & ~3;
    image.bits.assign(std::size_t(rowBytes) * std::size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto [r, g, b] = rgb(x, y);
            // The top row goes last: with a height of 4, y = 0 is stored as row 3.
            std::uint8_t* pixel = image.bits.data() + std::size_t(height - 1 - y) * rowBytes + 3 * std::size_t(x);
            pixel[0] = b, pixel[1] = g, pixel[2] = r;
        }
    return image;
}

void RenderedJob::drawImage(const TestImage& image)
{
    PDEVICE& d = device();
    win::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // Each band replays the image from the journal: its own copy of the bits.
    std::vector<std::uint8_t> bits = image.bits;
    // When PhotoStep returns true, nothing is drawn here and the band is not marked as drawn.
    if (inkdrv::PhotoStep(d, &info, bits.data(), win::WORD(image.height)))
        return;
    const win::RECT& band = d.pdBandRect;
    // The clip is in band coordinates, while the image is passed whole: one at y = 100 in a band
    // starting at 150 is placed at -50.
    const win::RECT clip{0, 0, win::INT(band.right - band.left), win::INT(band.bottom - band.top)};
    entry(pagekit_, pagekit::RasterSetDIBitsToDevice)(d.pdRaster, &d.pdBand, win::SHORT(image.at.x - band.left),
                                                      win::SHORT(image.at.y - band.top), 0, win::WORD(image.height),
                                                      &clip, nullptr, bits.data(), &info, nullptr);
    d.pdFlags |= inkdrv::device_flag::BandHasDrawing;
}

std::vector<printer::Sheet> RenderedJob::decode(const std::string& stream)
{
    printer::HeadAlignment alignment;
    printer::CommandDecoder decoder(alignment);
    decoder.feed({reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()});
    // Reports are collected once the whole stream is in. Each is a non-fatal failure, so the
    // sheets still come back for further checks.
    decoder.finish();
    for (const auto& report : decoder.reports())
        ADD_FAILURE() << "the printer reports " << report.what << " at byte " << report.offset;
    return decoder.takePages();
}

win::RECT RenderedJob::inchSquare(double leftInches, double topInches) const
{
    const PDEVICE& d = *device_;
    // Whole bytes of dots along the printer's lines, so that no band padding moves a mirrored or turned page: the
    // lines of a turned page run up from the printable area's bottom.
    const auto at = [](double inches, int dpi) { return int(inches * dpi) & ~7; };
    // Needs an enabled device. Half an inch at 360 dpi is 180 dots, rounded down to 176.
    const int xDpi = d.pdResolution[0].x, yDpi = d.pdResolution[0].y;
    const int left = at(leftInches, xDpi);
    int top = at(topInches, yDpi);
    if (d.pdRotation != 0) {
        // Here the distance from the square's bottom to the area's bottom becomes a multiple of 8.
        // With a length of 3001, a top of 264 and 360 dpi, 2377 dots lie below; 2376 are kept and
        // top moves to 265.
        const int length = d.pdPrintable.cy;
        top = length - ((length - top - yDpi) & ~7) - yDpi;
    }
    return {win::INT(left), win::INT(top), win::INT(left + xDpi), win::INT(top + yDpi)};
}

} // namespace corvex::test
