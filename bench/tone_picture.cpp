// Pictures of halftoned ramps for looking at: each dot cell of a grey and a colour ramp laid through the ink model,
// and the same averaged over 4 x 4 cells, as PNG files in the given folder.
//
//     tone_picture OUTPUT-FOLDER
#include "platform/host/png.h"
#include "tests/src/tone/pipeline.h"
#include "tools/tonegen/ink_model.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace tone;
using namespace tone::testing;

// Both sizes divide by four, and so does the 96-row half given to each ramp, so no averaged 4 x 4
// block mixes the grey ramp with the coloured one.
constexpr int kWidth = 1024;
constexpr int kHeight = 192;

// Turns linear light into an sRGB byte: 0.5 becomes about 0.735 and so 188. Clamping first keeps
// negative values away from pow and the result within a byte.
std::uint8_t encode(double linear)
{
    const double v = std::clamp(linear, 0.0, 1.0);
    return static_cast<std::uint8_t>(
        std::lround(255.0 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055)));
}

// Halftones the ramps line by line, looks up the area of every dot and lets the ink model turn ink
// coverage into colour, once per cell and once per 4 x 4 block. If the pipeline can't be built, it
// returns without writing a picture.
void picture(const std::string& folder, const char* name, INT method, INT bits)
{
    const tonegen::InkModel& model = tonegen::printerInkModel();
    const tonegen::DotGrid grid{720, 720};
    // Indexed by dot code for two-bit output. One-bit output has only codes 0 and 1, which are
    // multiplied by 3 on lookup, so its dot sits in the last entry.
    const double area[4] = {0, model.dotArea(tonegen::Dot::Small, grid), model.dotArea(tonegen::Dot::Medium, grid),
                            model.dotArea(bits == 2 ? tonegen::Dot::Large : tonegen::Dot::OneBit, grid)};
    const HalftoneSettings s = halftoneSettings(method, true, 720, 720, bits, 0, kWidth);
    ColorSettings colour;
    colour.blackGeneration = 2;
    Pipeline p(colour, s);
    if (p.status != TM_OK)
        return;
    host::RgbImage cells{kWidth, kHeight, std::vector<std::uint8_t>(3 * kWidth * kHeight)};
    std::vector<double> inkArea(4 * kWidth * kHeight); // summed drop areas, in cells, of each ink per cell
    // A quarter of the width in bytes is room for two bits a dot, with four bytes to spare;
    // one-bit lines use only half of that.
    const LONG stride = kWidth / 4 + 4;
    std::vector<BYTE> line(4 * kWidth), planes(4 * stride);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Runs from 255 at the left edge to exactly 0 at x = 1023, hence the division by
            // kWidth - 1.
            const int level = 255 - x * 255 / (kWidth - 1);
            BYTE* px = line.data() + 4 * x;
            px[0] = 0;
            if (y < kHeight / 2) // grey ramp above, a warm colour ramp below
                px[1] = px[2] = px[3] = static_cast<BYTE>(level);
            else
                px[1] = static_cast<BYTE>(255 - (255 - level) / 3), px[2] = static_cast<BYTE>(level),
                px[3] = static_cast<BYTE>(level * 2 / 3);
        }
        // Clears the previous line's dots, so that none can remain in the planes.
        std::fill(planes.begin(), planes.end(), 0);
        halftone(p.halftoner, line.data(), planes.data(), stride, 0, kWidth, 0, 1, static_cast<WORD>(y), 0, 0);
        for (int x = 0; x < kWidth; ++x) {
            std::array<double, 4> covered{};
            for (int k = 0; k < 4; ++k) {
                const double a = area[codeAt(planes.data() + k * stride, bits, x) * (bits == 2 ? 1 : 3)];
                // Stored before capping, because a drop larger than its cell also covers its
                // neighbours. One drop of area 1.5 in an empty block gives 1.5 / 16 = 0.094, where
                // a capped one would give 0.063.
                inkArea[4 * (std::size_t(y) * kWidth + x) + k] = a;
                covered[k] = std::min(1.0, a);
            }
            const tonegen::Light l = model.reflectance(covered);
            const std::size_t i = 3 * (std::size_t(y) * kWidth + x);
            cells.pixels[i] = encode(l.red), cells.pixels[i + 1] = encode(l.green),
            cells.pixels[i + 2] = encode(l.blue);
        }
    }
    // As the printer's pictures see it: over each 4 x 4 block, the drops' summed area over the block's, capped at 1.
    host::RgbImage averaged{kWidth / 4, kHeight / 4, std::vector<std::uint8_t>(3 * kWidth * kHeight / 16)};
    // Averages the ink coverage and then asks the model for the colour; averaging the finished
    // colours of the cells would give a different result.
    for (int y = 0; y < kHeight / 4; ++y)
        for (int x = 0; x < kWidth / 4; ++x) {
            std::array<double, 4> covered{};
            for (int k = 0; k < 4; ++k) {
                double sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        sum += inkArea[4 * ((std::size_t(4 * y + dy)) * kWidth + 4 * x + dx) + k];
                covered[k] = std::min(1.0, sum / 16);
            }
            const tonegen::Light l = model.reflectance(covered);
            std::uint8_t* out = averaged.pixels.data() + 3 * (std::size_t(y) * (kWidth / 4) + x);
            out[0] = encode(l.red), out[1] = encode(l.green), out[2] = encode(l.blue);
        }
    host::writePng(folder + "/" + name + "-dots.png", cells);
    host::writePng(folder + "/" + name + "-averaged.png", averaged);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tone_picture OUTPUT-FOLDER\n");
        return 2;
    }
    picture(argv[1], "diffusion", 1, 1);
    picture(argv[1], "diffusion-2bit", 1, 2);
    picture(argv[1], "dither", 3, 1);
    picture(argv[1], "dither-2bit", 3, 2);
    return 0;
}
