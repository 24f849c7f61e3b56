// How close a printed photograph comes to its source: a smooth photograph-like picture is halftoned in each print
// mode, the dots are laid through the printer's ink model, and both are averaged over 1 mm squares and compared by
// CIEDE2000. Prints the mean and the 95th percentile per mode, and the same for the colour tables alone; with
// TONE_QUALITY_DETAIL set in the environment it also names every square that is more than 6 apart.
#include "tests/src/tone/pipeline.h"
#include "tools/tonegen/colour.h"
#include "tools/tonegen/ink_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

using namespace tone;
using namespace tone::testing;
using tonegen::Lab;

// Colour difference with all three weighting factors at 1; equal colours give 0. Angles are in
// radians throughout, except inside the exponent of dtheta, which works in degrees.
double ciede2000(const Lab& p, const Lab& q)
{
    using std::atan2, std::cos, std::exp, std::pow, std::sin, std::sqrt;
    const double pi = std::numbers::pi;
    const double c1 = sqrt(p.a * p.a + p.b * p.b), c2 = sqrt(q.a * q.a + q.b * q.b);
    const double cm = (c1 + c2) / 2;
    // Stretches the a axis for colours near grey: g is 0.5 at zero chroma, about 0.15 at a mean
    // chroma of 25, and approaches 0 for vivid colours.
    const double g = 0.5 * (1 - sqrt(pow(cm, 7) / (pow(cm, 7) + pow(25.0, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double cc1 = sqrt(a1 * a1 + p.b * p.b), cc2 = sqrt(a2 * a2 + q.b * q.b);
    // Brings atan2's result into 0 to 2 pi, so b = -1, a = 0 gives 3/2 pi. Grey has no hue and
    // gets 0, which the mean hue below relies on.
    auto hue = [&](double b, double a) {
        if (a == 0 && b == 0)
            return 0.0;
        double h = atan2(b, a);
        return h < 0 ? h + 2 * pi : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    const double dl = q.l - p.l, dc = cc2 - cc1;
    double dh = 0;
    // Takes the shorter way round the circle: from 10 to 350 degrees is -20, not 340. If either
    // colour is grey the hue difference stays 0.
    if (cc1 * cc2 != 0) {
        dh = h2 - h1;
        if (dh > pi)
            dh -= 2 * pi;
        else if (dh < -pi)
            dh += 2 * pi;
    }
    const double dhh = 2 * sqrt(cc1 * cc2) * sin(dh / 2);
    const double lm = (p.l + q.l) / 2, ccm = (cc1 + cc2) / 2;
    double hm = h1 + h2;
    // The mean must lie on the shorter arc too: 20 and 350 degrees add up to 370, become 10 and
    // halve to 5. If one colour is grey its hue is 0, so the unhalved sum is already the hue of
    // the other.
    if (cc1 * cc2 != 0) {
        if (std::abs(h1 - h2) > pi)
            hm += hm < 2 * pi ? 2 * pi : -2 * pi;
        hm /= 2;
    }
    const double t = 1 - 0.17 * cos(hm - pi / 6) + 0.24 * cos(2 * hm) + 0.32 * cos(3 * hm + pi / 30) -
                     0.20 * cos(4 * hm - 63 * pi / 180);
    const double sl = 1 + 0.015 * (lm - 50) * (lm - 50) / sqrt(20 + (lm - 50) * (lm - 50));
    const double sc = 1 + 0.045 * ccm, sh = 1 + 0.015 * ccm * t;
    // Peaks at 30 degrees for a mean hue of 275 and fades quickly on both sides, so the rotation
    // term rt matters only among blues.
    const double dtheta = 30 * pi / 180 * exp(-pow((hm * 180 / pi - 275) / 25, 2));
    const double rc = 2 * sqrt(pow(ccm, 7) / (pow(ccm, 7) + pow(25.0, 7)));
    const double rt = -sin(2 * dtheta) * rc;
    return sqrt(pow(dl / sl, 2) + pow(dc / sc, 2) + pow(dhh / sh, 2) + rt * (dc / sc) * (dhh / sh));
}

// A photograph stand-in: soft sky, foliage, skin and shadow regions blended over the picture, and a grey ramp.
void photoPixel(double u, double v, BYTE (&rgb)[3])
{
    auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    const double sky[3] = {120, 165, 215}, leaf[3] = {70, 110, 50}, skin[3] = {225, 180, 150}, shade[3] = {40, 35, 45};
    const double wave = 0.5 + 0.5 * std::sin(u * 9.0 + v * 4.0);
    double c[3];
    for (int k = 0; k < 3; ++k) {
        const double top = mix(sky[k], skin[k], wave);
        const double bottom = mix(leaf[k], shade[k], 0.5 + 0.5 * std::cos(u * 7.0));
        c[k] = mix(top, bottom, v);
    }
    // Replaces the blend from 85 percent of the height down. With eight rows of squares that is
    // the lower part of the seventh row and the whole of the eighth.
    if (v > 0.85) // a grey ramp along the bottom
        c[0] = c[1] = c[2] = 255.0 * u;
    for (int k = 0; k < 3; ++k)
        rgb[k] = static_cast<BYTE>(std::clamp(std::lround(c[k]), 0L, 255L));
}

struct Mode {
    const char* name;
    // Resolution across and down in dpi, then the halftoning method and the bits per dot. The
    // table in main fills these by position, so their order matters.
    INT x, y, method, bits;
};

struct Score {
    double mean, p95;
};

// Takes a copy because it sorts, and needs at least one value. For the 96 squares the percentile
// index is 96 * 95 / 100 = 91, which leaves four values above it.
Score score(std::vector<double> d)
{
    std::sort(d.begin(), d.end());
    double sum = 0;
    for (double v : d)
        sum += v;
    return {sum / d.size(), d[d.size() * 95 / 100]};
}

Lab sourceLab(const double (&linear)[3])
{
    return tonegen::labOfLinear(linear[0], linear[1], linear[2]);
}

Lab printedLab(const std::array<double, 4>& covered)
{
    const tonegen::Light light = tonegen::printerInkModel().reflectance(covered);
    return tonegen::labOfLinear(light.red, light.green, light.blue);
}

// Sums the source light, the dots' area and the tables' predicted coverage per square in one pass
// over the lines, then turns the sums into averages and compares both coverages with the source.
void evaluate(const Mode& mode)
{
    const tonegen::InkModel& model = tonegen::printerInkModel();
    const tonegen::DotGrid grid{mode.x, mode.y};
    const double dotArea[4] = {0, model.dotArea(tonegen::Dot::Small, grid), model.dotArea(tonegen::Dot::Medium, grid),
                               model.dotArea(mode.bits == 2 ? tonegen::Dot::Large : tonegen::Dot::OneBit, grid)};
    // Squares of 1 mm, 12 by 8 of them.
    const int blockX = static_cast<int>(std::lround(mode.x / 25.4)),
              blockY = static_cast<int>(std::lround(mode.y / 25.4));
    // Whole squares only, which keeps the square index below 96. At 360 dpi a square is 14 dots
    // wide and the picture 168; at 1440 dpi they are 57 and 684.
    const int width = 12 * blockX, height = 8 * blockY;
    // The halftoner's width is rounded up to a multiple of 16, so 684 becomes 688, though only the
    // real width is halftoned.
    const HalftoneSettings s =
        halftoneSettings(mode.method, true, mode.x, mode.y, mode.bits, 0, static_cast<WORD>((width + 15) & ~15));
    ColorSettings colour;
    colour.blackGeneration = 2;
    Pipeline p(colour, s);
    // A mode that can't be built is reported with its status, and main carries on with the next
    // one.
    if (p.status != TM_OK) {
        std::printf("%-28s not built (%u)\n", mode.name, p.status);
        return;
    }
    std::vector<double> covered(4 * 12 * 8), source(3 * 12 * 8), tableCovered(4 * 12 * 8);
    // Rounds the bits up to whole bytes and adds four spare: 684 dots of two bits take 171 + 4 =
    // 175 bytes.
    const LONG stride = (width * mode.bits + 7) / 8 + 4;
    std::vector<BYTE> line(4 * width), planes(4 * stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            BYTE rgb[3];
            photoPixel(double(x) / width, double(y) / height, rgb);
            BYTE* px = line.data() + 4 * x;
            px[0] = 0, px[1] = rgb[0], px[2] = rgb[1], px[3] = rgb[2];
            // Squares are numbered row by row, twelve to a row: at 360 x 360 dpi, x = 30 and y =
            // 20 fall in square 1 * 12 + 2 = 14.
            const int block = (y / blockY) * 12 + x / blockX;
            // Decoded to linear light before summing, since averaging the sRGB values themselves
            // would misstate the mean brightness of a square.
            for (int k = 0; k < 3; ++k)
                source[3 * block + k] += tonegen::decodeSrgb(rgb[k] / 255.0);
            // The tables alone: the LUT's ink amounts as the one-bit halftoner would cover them on average.
            BYTE inks[4];
            cmTranslateColor(cmGetLut(p.matcher), rgb[0], rgb[1], rgb[2], inks);
            for (int k = 0; k < 4; ++k)
                tableCovered[4 * block + k] += std::min(1.0, double(inks[k]) / densityCurveAt(inks[k], 250, 100) *
                                                                 model.dotArea(tonegen::Dot::OneBit, grid));
        }
        std::fill(planes.begin(), planes.end(), 0);
        halftone(p.halftoner, line.data(), planes.data(), stride, 0, static_cast<WORD>(width), 0, 1,
                 static_cast<WORD>(y), 0, 0);
        // Dot areas are summed uncapped, so a drop larger than its cell counts in full towards its
        // square. One-bit codes are multiplied by 3 to reach the last entry of dotArea.
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 4; ++k)
                covered[4 * ((y / blockY) * 12 + x / blockX) + k] +=
                    dotArea[codeAt(planes.data() + k * stride, mode.bits, x) * (mode.bits == 2 ? 1 : 3)];
    }
    std::vector<double> printedError, tableError;
    const double cells = double(blockX) * blockY;
    for (int b = 0; b < 12 * 8; ++b) {
        double linear[3];
        for (int k = 0; k < 3; ++k)
            linear[k] = source[3 * b + k] / cells;
        std::array<double, 4> printed, table;
        // The ink model maps C, M, Y, K planes to its inks in that order.
        for (int k = 0; k < 4; ++k) {
            // Capped only after averaging, as a square can't be more than fully covered however
            // much its drops overlap.
            printed[k] = std::min(1.0, covered[4 * b + k] / cells);
            table[k] = std::min(1.0, tableCovered[4 * b + k] / cells);
        }
        printedError.push_back(ciede2000(sourceLab(linear), printedLab(printed)));
        // Only the variable's presence counts, not its value, so setting it to 0 turns the detail
        // on as well.
        if (std::getenv("TONE_QUALITY_DETAIL") && printedError.back() > 6) {
            const Lab a = sourceLab(linear), c = printedLab(printed);
            std::printf("  block %d: source Lab %.1f %.1f %.1f printed %.1f %.1f %.1f inks %.2f %.2f %.2f %.2f\n", b,
                        a.l, a.a, a.b, c.l, c.a, c.b, printed[0], printed[1], printed[2], printed[3]);
        }
        tableError.push_back(ciede2000(sourceLab(linear), printedLab(table)));
    }
    const Score printed = score(printedError), table = score(tableError);
    std::printf("%-28s printed %5.2f (95%% %5.2f)   tables %5.2f (95%% %5.2f)\n", mode.name, printed.mean, printed.p95,
                table.mean, table.p95);
}

} // namespace

int main()
{
    const Mode modes[] = {
        {"360x360 diffusion", 360, 360, 1, 1},       {"360x360 dither", 360, 360, 3, 1},
        {"360x720 diffusion 2-bit", 360, 720, 1, 2}, {"720x720 diffusion", 720, 720, 1, 1},
        {"720x720 diffusion 2-bit", 720, 720, 1, 2}, {"720x720 dither 2-bit", 720, 720, 3, 2},
        {"1440x720 diffusion", 1440, 720, 1, 1},     {"1440x720 diffusion 2-bit", 1440, 720, 1, 2},
        {"1440x720 dither 2-bit", 1440, 720, 3, 2},
    };
    for (const Mode& m : modes)
        evaluate(m);
}
