// A rendering device on a booted PC, as the despooler drives one: the driver's companions on the PC's disk, pagekit
// loaded, a PDEVICE made from a print mode's settings the way ENABLE makes it in render mode, an output channel into
// a file, and a job run band by band with a figure drawn into each band. The printer's bytes are then decoded into
// sheets.
#pragma once

#include "platform/printer/decoder.h"
#include "src/driver/device/pdevice.h"
#include "src/driver/render/page_lifecycle.h"
#include "src/driver/settings/print_modes.h"
#include "tests/support/pcfixture.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvex::test {

// A 24-bit DIB drawn with SETDIBITSTODEVICE at a place in device dots.
struct TestImage {
    win::POINT at;
    int width = 0, height = 0;
    std::vector<std::uint8_t> bits; // bottom-up rows of blue, green, red, each padded to 4 bytes

    // An image whose pixels come from a function of (x, y) counted from the top left.
    static TestImage of(win::POINT at, int width, int height,
                        const std::function<std::array<std::uint8_t, 3>(int x, int y)>& rgb);
};

// What a page holds: black rectangles and images in device dots, and the graphics rectangle BANDINFO reports.
struct TestPage {
    std::vector<win::RECT> blackBoxes;
    std::vector<TestImage> images;
    std::optional<win::RECT> graphics; // the bounding box of the boxes when none is given
    bool graphicsWanted = true;
    bool textWanted = false;
};

// A print mode as the settings pages would choose it.
struct ModeChoice {
    std::uint16_t colourFormat = 1; // 0 black, 1 colour
    int row = 0;                    // of that colour format's print-mode table
    std::uint16_t render = 0;       // index of the halftoning
    bool landscape = false;
    bool mirror = false;
    std::int16_t colourManagement = 0; // 1 photo enhancement
};

// The settings of a print mode, from the model's defaults, for A4 paper.
inkdrv::DriverSettings PrintModeSettings(const inkdrv::model::ModelView& view, const ModeChoice& mode);

class RenderedJob : public PcTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings of a print mode, from the model's defaults.
    inkdrv::DriverSettings settingsFor(const ModeChoice& mode) const;
    // Makes the device for these settings, as ENABLE does in render mode, and opens its channel into a new file.
    void enable(const inkdrv::DriverSettings& settings);
    // Ends the device as DISABLE does and closes the channel; the job's bytes.
    std::string disable();

    // The job start as STARTDOC sends it.
    void startJob();
    // One page through NEXTBAND until its empty rectangle; the number of graphics bands handed out. `beforeBand`
    // runs before each band is drawn (its index among the page's graphics bands) and may stop the page by
    // returning false.
    int printPage(const TestPage& page, const std::function<bool(int band)>& beforeBand = {});
    // Draws into the current band: a black rectangle in device dots, moved by the band's place.
    void drawBlack(const win::RECT& box);
    // Draws an image into the current band as the DIB entries do, photo enhancement first.
    void drawImage(const TestImage& image);

    // Every sheet the printer delivered, with its reports checked.
    std::vector<printer::Sheet> decode(const std::string& stream);

    // A model whose halftonings are all this one: a test model, since the shipped one halftones only through tonemod.
    void useRenderCode(std::uint16_t code);
    // A model whose landscape pages turn the other way, by a quarter turn clockwise.
    void useLandscapeRotation(std::int16_t rotation);

    inkdrv::PDEVICE& device() { return *device_; }
    const std::vector<std::uint8_t>& modelBlock() const { return block_; }
    const inkdrv::model::ModelView& view() const { return *view_; }
    // The bands of the last page printed, as NEXTBAND handed them out, and the band count it reported.
    std::vector<win::RECT> bandsHandedOut;
    std::uint16_t reportedBandCount = 0;

    // A one-inch square's box on the page, in device dots, at a place given in inches from the printable area's
    // top left corner.
    win::RECT inchSquare(double leftInches, double topInches) const;

private:
    std::vector<std::uint8_t> block_;
    std::optional<inkdrv::model::ModelView> view_;
    std::unique_ptr<inkdrv::PDEVICE> device_;
    win::HINSTANCE pagekit_ = 0;
    std::string file_;
    int files_ = 0;
};

} // namespace corvex::test
