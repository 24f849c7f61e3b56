// The LUTs: for each RGB node, the ink amounts that print the node's colour, found by inverting the ink model and
// the halftoner's density curve. Greys print with black alone; black fades out as colours grow saturated, faster in
// the vivid tables.
#include "src/tone/halftoner.h"
#include "src/tone/lut_resource.h"
#include "tools/tonegen/colour.h"
#include "tools/tonegen/tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tonegen {
namespace {

using Coverage = std::array<double, 4>;

Lab printedLab(const InkModel& model, const Coverage& c)
{
    const Light light = model.reflectance(c);
    return labOfLinear(light.red, light.green, light.blue);
}

// The black coverage that prints the luminance of grey level g with black alone.
double blackForGrey(const InkModel& model, int g)
{
    const double target = luminanceOfLinear(decodeSrgb(g / 255.0), decodeSrgb(g / 255.0), decodeSrgb(g / 255.0));
    const Light full = model.reflectance({0, 0, 0, 1});
    const double passed = luminanceOfLinear(full.red, full.green, full.blue);
    return std::clamp((1.0 - target) / (1.0 - passed), 0.0, 1.0);
}

// Cyan, magenta and yellow for a target colour with black fixed: damped Gauss-Newton in CIELAB, kept in the box.
Coverage solveColour(const InkModel& model, const Lab& target, double black, Coverage start)
{
    Coverage c = start;
    c[3] = black;
    double lambda = 1e-3;
    double error = distanceSquared(printedLab(model, c), target);
    for (int iteration = 0; iteration < 60 && error > 1e-6; ++iteration) {
        const Lab here = printedLab(model, c);
        double jacobian[3][3];
        for (int k = 0; k < 3; ++k) {
            Coverage step = c;
            const double h = c[k] < 0.5 ? 1e-4 : -1e-4;
            step[k] += h;
            const Lab moved = printedLab(model, step);
            jacobian[0][k] = (moved.l - here.l) / h;
            jacobian[1][k] = (moved.a - here.a) / h;
            jacobian[2][k] = (moved.b - here.b) / h;
        }
        const double residual[3] = {target.l - here.l, target.a - here.a, target.b - here.b};
        // Normal equations (J^T J + lambda diag) d = J^T r.
        double a[3][4] = {};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    a[i][j] += jacobian[k][i] * jacobian[k][j];
            a[i][i] *= 1.0 + lambda;
            for (int k = 0; k < 3; ++k)
                a[i][3] += jacobian[k][i] * residual[k];
        }
        for (int i = 0; i < 3; ++i) {
            int pivot = i;
            for (int r = i + 1; r < 3; ++r)
                if (std::abs(a[r][i]) > std::abs(a[pivot][i]))
                    pivot = r;
            std::swap(a[i], a[pivot]);
            if (std::abs(a[i][i]) < 1e-12)
                a[i][i] = 1e-12;
            for (int r = 0; r < 3; ++r)
                if (r != i) {
                    const double f = a[r][i] / a[i][i];
                    for (int k = i; k < 4; ++k)
                        a[r][k] -= f * a[i][k];
                }
        }
        Coverage next = c;
        for (int i = 0; i < 3; ++i)
            next[i] = std::clamp(c[i] + a[i][3] / a[i][i], 0.0, 1.0);
        const double nextError = distanceSquared(printedLab(model, next), target);
        if (nextError < error) {
            c = next;
            error = nextError;
            lambda = std::max(lambda / 4, 1e-6);
        } else {
            lambda *= 8;
            if (lambda > 1e6)
                break;
        }
    }
    return c;
}

struct NodeInks {
    std::uint8_t c, m, y, k;
};

// The dot level that covers a fraction of the paper. Dots larger than a cell cover it on average once covered /
// dotArea of the cells hold one, but they never lie evenly: at that level white still shows between some, and a patch
// meant to be solid prints lighter than the solid inks of the cube's corners, a stripe at the end of every ramp into a
// pure colour or black. So the last part of the cover rises to a fifth more dots than the average asks, which leave no
// white; the corners' full levels print the same.
std::uint8_t levelOf(double covered, double dotArea)
{
    constexpr double knee = 0.95;       // cover up to which the average holds
    constexpr double solidMargin = 1.2; // dots, in dot areas per cell, that leave no white
    const double c = std::clamp(covered, 0.0, 1.0);
    double fraction = c / dotArea;
    if (dotArea > 1.0 && c > knee) {
        const double solid = std::min(1.0, solidMargin / dotArea);
        fraction = knee / dotArea + (c - knee) / (1.0 - knee) * (solid - knee / dotArea);
    }
    return static_cast<std::uint8_t>(levelForDotFraction(std::min(1.0, fraction)));
}

NodeInks inksForNode(const InkModel& model, const LutRecipe& recipe, int r, int g, int b)
{
    const double area = model.dotArea(Dot::OneBit, recipe.grid);
    const int top = std::max({r, g, b});
    const int bottom = std::min({r, g, b});
    const bool corner = (r == 0 || r == 255) && (g == 0 || g == 255) && (b == 0 || b == 255);
    if (corner && !(r == g && g == b)) // the six chromatic corners: pure inks
        return {static_cast<std::uint8_t>(r == 0 ? 255 : 0), static_cast<std::uint8_t>(g == 0 ? 255 : 0),
                static_cast<std::uint8_t>(b == 0 ? 255 : 0), 0};
    if (top == 0)
        return {0, 0, 0, 255};
    const double greyBlack = blackForGrey(model, top);
    if (r == g && g == b)
        return {0, 0, 0, levelOf(greyBlack, area)};

    // Black fades as the colour moves away from grey: flat near the diagonal, so that the ink recipes of
    // neighbouring nodes stay alike and interpolating between them keeps their darkness; gone at full chroma (at half
    // of it in the vivid tables).
    const double chroma = double(top - bottom) / 255.0;
    const double reach = recipe.black == BlackMode::Neutral ? 1.0 : 0.5;
    const double x = std::min(1.0, chroma / reach);
    const double black = greyBlack * (1.0 - x * x * (3.0 - 2.0 * x));
    const Lab target = labOfLinear(decodeSrgb(r / 255.0), decodeSrgb(g / 255.0), decodeSrgb(b / 255.0));
    const Coverage start{1.0 - r / 255.0, 1.0 - g / 255.0, 1.0 - b / 255.0, black};
    Coverage c = solveColour(model, target, black, start);
    // Vivid colours lie beyond what the inks print, and the nearest printable colour of one node need not be near that
    // of the next, nor the solid inks of the corners. Towards full chroma the inks therefore go over to the plain
    // complements of the node's channels in linear light, which meet the corners exactly: ramps along the cube's edges
    // stay smooth.
    const double vivid = std::clamp((chroma - 0.5) / 0.5, 0.0, 1.0);
    const double plain = vivid * vivid * (3.0 - 2.0 * vivid);
    const double channels[3] = {r / 255.0, g / 255.0, b / 255.0};
    for (int k = 0; k < 3; ++k)
        c[k] += plain * (1.0 - decodeSrgb(channels[k]) - c[k]);
    return {levelOf(c[0], area), levelOf(c[1], area), levelOf(c[2], area), levelOf(black, area)};
}

void putBigEndian(std::uint8_t* p, int v)
{
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

} // namespace

int levelForDotFraction(double f)
{
    int best = 0;
    double bestError = 2.0;
    for (int v = 0; v < 256; ++v) {
        const double error = std::abs(double(v) / tone::densityCurveAt(v, kDensityHigh, kDensityLow) - f);
        if (error < bestError)
            best = v, bestError = error;
    }
    return best;
}

Bytes buildLut(const InkModel& model, const LutRecipe& recipe)
{
    const int n = kLutNodes;
    std::uint8_t positions[kLutNodes];
    for (int i = 0; i < n; ++i)
        positions[i] = static_cast<std::uint8_t>(std::min(255, i * 16));

    const std::size_t nodeBytes = std::size_t(n) * n * n * 4;
    const std::size_t extraOffset = sizeof(tone::LutResourceHeader) + 3 * n + nodeBytes + n + 4 * n;
    Bytes out(extraOffset + sizeof(tone::LutExtraData), 0);

    tone::LutResourceHeader header{};
    header.kind = 0;
    header.extraOffset = static_cast<std::uint32_t>(extraOffset);
    header.extraSize = sizeof(tone::LutExtraData);
    header.greyKind = 1;
    putBigEndian(header.densityBigEndian, kDensityHigh);
    putBigEndian(header.densityBigEndian + 2, kDensityLow);
    header.nodes[0] = header.nodes[1] = header.nodes[2] = static_cast<std::uint8_t>(n);
    header.channelsOrNodes4 = 4;
    std::memcpy(out.data(), &header, sizeof header);

    std::uint8_t* p = out.data() + sizeof header;
    for (int axis = 0; axis < 3; ++axis, p += n)
        std::memcpy(p, positions, n);
    std::uint8_t* nodes = p;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k, p += 4) {
                const NodeInks inks = inksForNode(model, recipe, positions[i], positions[j], positions[k]);
                p[0] = inks.c, p[1] = inks.m, p[2] = inks.y, p[3] = inks.k;
            }
    // The grey table: the black of each diagonal node; then the diagonal nodes themselves.
    const std::size_t diagonal = 4 * (std::size_t(n) * n + n + 1);
    for (int i = 0; i < n; ++i)
        *p++ = nodes[i * diagonal + 3];
    for (int i = 0; i < n; ++i, p += 4)
        std::memcpy(p, nodes + i * diagonal, 4);

    const tone::LutExtraData extra{1, tone::kDotSizeTag, static_cast<std::uint16_t>(recipe.dotSizeTable)};
    std::memcpy(p, &extra, sizeof extra);
    return out;
}

} // namespace tonegen
