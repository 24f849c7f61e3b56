// What CMSETRESOURCE does with the LUT resource: reading it into the LutBlock, correcting its grey axis, folding the
// user's adjustments into the nodes, the density correction and the grey table.
#include "src/tone/adjuster.h"
#include "src/tone/entries.h"
#include "src/tone/lut_resource.h"
#include "src/tone/matcher.h"
#include "src/tone/memory.h"

#include <algorithm>
#include <cstring>

namespace tone {
namespace {

WORD bigEndian(const BYTE* p)
{
    return static_cast<WORD>(p[0] << 8 | p[1]);
}

// Equal neighbours fail as well: 0, 128, 128, 255 is refused. The ends must be exactly 0 and 255
// so that every input byte falls inside a cell.
bool risesFromZeroTo255(const BYTE* positions, int n)
{
    if (positions[0] != 0 || positions[n - 1] != 255)
        return false;
    for (int i = 1; i < n; ++i)
        if (positions[i] <= positions[i - 1])
            return false;
    return true;
}

// Byte distance from node (i, i, i) to (i+1, i+1, i+1): one step along each axis, which holds only
// when the three axes have the same node count. With 17 nodes and 4 channels it is 4 * (289 + 17 +
// 1) = 1228. It reads nodes and channels from the block, so both must be stored before the call.
std::uint32_t diagonalStride(const LutBlock& lut)
{
    const std::uint32_t n = lut.nodes[0];
    return lut.channels * (n * n + n + 1);
}

struct Inks {
    int c, m, y;
};

int nonNegative(int v)
{
    return std::max(v, 0);
}

// The greatest ink loses a part of its lead over the others.
void reduceDominantInk(Inks& k, const SHORT* p)
{
    // With c=200, m=100, y=50 and p[0]=20 the lead is 100, the change 20 * 100 / -100 = -20, and c
    // becomes 180. A tie for the greatest ink matches no branch and changes nothing.
    if (k.c > k.m && k.c > k.y)
        k.c = nonNegative(k.c + static_cast<SHORT>(p[0] * (k.c - std::max(k.m, k.y)) / -100));
    else if (k.m > k.c && k.m > k.y)
        k.m = nonNegative(k.m + static_cast<SHORT>(p[1] * (k.m - std::max(k.c, k.y)) / -100));
    else if (k.y > k.c && k.y > k.m)
        k.y = nonNegative(k.y + static_cast<SHORT>(p[2] * (k.y - std::max(k.c, k.m)) / -100));
}

// The two greater inks move by a part of their distance from the smallest.
void reduceSecondaryInks(Inks& k, const SHORT* q)
{
    // With c=20, m=120, y=220 and q[0]=10 the distance is 100, so m and y both drop by 10. The
    // factors are signed, and a negative one raises the two inks, possibly above 255; only
    // shiftHue limits the upper end.
    if (k.c <= k.m && k.c <= k.y) {
        const int d = q[0] * (std::min(k.m, k.y) - k.c) / -100;
        k.m += d, k.y += d;
    } else if (k.m <= k.c && k.m <= k.y) {
        const int d = q[1] * (std::min(k.c, k.y) - k.m) / -100;
        k.c += d, k.y += d;
    } else {
        const int d = q[2] * (std::min(k.c, k.m) - k.y) / -100;
        k.c += d, k.m += d;
    }
    k.c = nonNegative(k.c), k.m = nonNegative(k.m), k.y = nonNegative(k.y);
}

// The sign of the factor picks which of the two greater inks is reduced; neither sign adds ink.
// The amount is the factor's percentage of the gap between the smallest and the middle ink.
void shiftHue(Inks& k, const SHORT* r)
{
    // Adds half a unit in the direction of the sign, so the truncating division by 100 rounds to
    // nearest. A gap of 30 with factor -25 gives -750 - 50 = -800, hence -8; with factor 25 it
    // gives 800, and the division by -100 again yields -8.
    auto term = [](int d, int factor) { return d * factor + 50 + (factor < 0 ? -100 : 0); };
    if (k.c <= k.m && k.c <= k.y) {
        const int t = term(std::min(k.m, k.y) - k.c, r[0]);
        if (r[0] < 0)
            k.y += t / 100;
        else
            k.m += t / -100;
    } else if (k.m <= k.c && k.m <= k.y) {
        const int t = term(std::min(k.c, k.y) - k.m, r[1]);
        if (r[1] < 0)
            k.c += t / 100;
        else
            k.y += t / -100;
    } else {
        const int t = term(std::min(k.c, k.m) - k.y, r[2]);
        if (r[2] < 0)
            k.m += t / 100;
        else
            k.c += t / -100;
    }
    k.c = std::clamp(k.c, 0, 255), k.m = std::clamp(k.m, 0, 255), k.y = std::clamp(k.y, 0, 255);
}

bool strengthensBlack(const ColorSettings& s)
{
    return s.blackGeneration == 2 && s.blackSelect == 0;
}

} // namespace

BYTE correctDensity(BYTE e, int high, int low)
{
    // The divisor m is an interpolated density scaled by 255, moving from low at e=255 towards
    // high at e=0 with the square of the distance. For e=128, high=350, low=100: d=127, m=413, and
    // (32640 + 206) / 413 gives 79. Adding m / 2 rounds the quotient, and e=0 stays 0.
    const std::int32_t d = 255 - e;
    const std::int32_t m = (255 * low + ((high - low) * d * d + 1) / 255) / 100;
    return static_cast<BYTE>((255 * e + m / 2) / m);
}

WORD loadLut(ColorMatcher& matcher, const BYTE* resource)
{
    LutBlock& lut = *matcher.lut;
    LutResourceHeader header;
    std::memcpy(&header, resource, sizeof header);
    const bool fourInput = header.kind == kFourInputLut;

    lut.lutId = matcher.lutId;
    lut.firstHalftoneId = matcher.firstHalftoneId;
    matcher.lutKind = header.kind;

    const int n1 = header.nodes[0], n2 = header.nodes[1], n3 = header.nodes[2];
    const int n4 = fourInput ? header.channelsOrNodes4 : 1;
    const int channels = fourInput ? resource[76] : header.channelsOrNodes4;
    // The upper bound keeps the copies below within the fixed position arrays; the lower bound
    // guarantees at least one cell per axis.
    auto axisFits = [](int n) { return n >= 2 && n <= kMaxLutNodes; };
    if (!axisFits(n1) || !axisFits(n2) || !axisFits(n3) || (fourInput && !axisFits(n4)) || channels == 0)
        return TM_ERR_PARAM;

    if (header.extraSize != 0) {
        auto* extra = static_cast<BYTE*>(memory::allocate(header.extraSize, true));
        if (!extra)
            return TM_ERR_ALLOC;
        if (!memory::lock(extra)) {
            memory::release(extra);
            return TM_ERR_LOCK;
        }
        std::memcpy(extra, resource + header.extraOffset, header.extraSize);
        // Once attached here the block belongs to the LutBlock, so a failure further down leaves
        // it for cmDelete to free.
        lut.extraBlock = lut.extraData = extra;
    } else {
        lut.extraBlock = lut.extraData = nullptr;
    }

    lut.greyKind = header.greyKind == 2 ? 1 : header.greyKind;
    // Entries 0 to 3 are read unsigned and 4 to 7 signed, so the dominant-ink factors can only
    // reduce, while hue shifts and the saturation boost work both ways. Entries 8 to 10 take the
    // signed secondary factors.
    for (int i = 0; i < 8; ++i)
        matcher.curveParams[i] = i < 4 ? resource[32 + i] : static_cast<std::int8_t>(resource[32 + i]);
    for (int i = 0; i < 3; ++i)
        matcher.curveParams[8 + i] = header.secondaryReduction[i];
    lut.densityHigh = bigEndian(header.densityBigEndian);
    lut.densityLow = bigEndian(header.densityBigEndian + 2);
    for (int i = 0; i < 3; ++i)
        lut.params2[i] = bigEndian(header.densityBigEndian + 4 + 2 * i);
    for (int i = 0; i < 4; ++i)
        lut.params1[i] = bigEndian(header.paramsBigEndian + 2 * i);
    lut.nodes[0] = static_cast<WORD>(n1);
    lut.nodes[1] = static_cast<WORD>(n2);
    lut.nodes[2] = static_cast<WORD>(n3);
    lut.nodes4 = static_cast<WORD>(n4);
    lut.channels = static_cast<WORD>(channels);

    const BYTE* positions = resource + 76 + (fourInput ? 1 : 0);
    std::memcpy(lut.positions1, positions, n1);
    std::memcpy(lut.positions2, positions + n1, n2);
    std::memcpy(lut.positions3, positions + n1 + n2, n3);
    if (fourInput)
        std::memcpy(lut.positions3, positions + n1 + n2 + n3, n3);
    // The cell search divides by the distance between neighbouring positions: they must rise strictly.
    if (!risesFromZeroTo255(lut.positions1, n1) || !risesFromZeroTo255(lut.positions2, n2) ||
        !risesFromZeroTo255(lut.positions3, n3))
        return TM_ERR_PARAM;

    const ColorSettings& s = matcher.settings;
    // One-ink pages get 0 unless blackSelect is 1. A colour page with greyBalance 50 and
    // blackSelect 0 also gets 0, which lets the grey table replace the diagonal below.
    lut.keepGreyAxis = (matcher.halftone.pixelFormat != 0 && s.greyBalance != 50) || s.blackSelect == 1 ? 1 : 0;

    const std::uint32_t nodeBytes = static_cast<std::uint32_t>(n1) * n2 * n3 * n4 * channels;
    auto* nodes = static_cast<BYTE*>(memory::allocate(nodeBytes, true));
    if (!nodes)
        return TM_ERR_ALLOC;
    if (!memory::lock(nodes)) {
        memory::release(nodes);
        return TM_ERR_LOCK;
    }
    const BYTE* nodeSource = positions + n1 + n2 + n3 + (fourInput ? n3 : 0);
    std::memcpy(nodes, nodeSource, nodeBytes);
    lut.nodeBlock = lut.nodeData = nodes;

    const BYTE* greyTable = nodeSource + nodeBytes;
    const BYTE* greyAxisNodes = greyTable + n1;
    const std::uint32_t diagonal = diagonalStride(lut);
    // Diagonal node i receives its grey table value in the last channel. The other channels are
    // cleared, except for method 2, where they all carry the same value.
    if (lut.keepGreyAxis == 0 && (lut.greyKind == 1 || lut.greyKind == 3)) {
        for (int i = 0; i < n1; ++i) {
            BYTE* node = nodes + i * diagonal;
            const BYTE g = greyTable[i];
            for (int k = 0; k < channels - 1; ++k)
                node[k] = matcher.halftone.method == 2 ? g : 0;
            node[channels - 1] = g;
            if (lut.greyKind == 3 && matcher.halftone.colorMode != 0)
                node[channels - 1] = correctDensity(g, lut.densityHigh, lut.densityLow);
        }
    }
    // Needs keepGreyAxis 1, so it never follows the replacement above. Here whole nodes are
    // copied, all channels included, from the table behind the n1 grey values.
    if (s.blackGeneration == 2 && lut.keepGreyAxis == 1 && header.kind == kGreyAxisFromNodes && s.blackSelect == 0)
        for (int i = 0; i < n1; ++i)
            std::memcpy(nodes + i * diagonal, greyAxisNodes + i * channels, channels);
    return TM_OK;
}

// Bakes the adjustments into the table: each node's input colour is adjusted, looked up in the old
// nodes, and the result is stored at the same place in a fresh table. Later lookups then need no
// separate adjustment. It handles three input axes only, which is why feedLut skips it for
// four-input LUTs.
WORD foldSettingsIntoNodes(ColorMatcher& matcher)
{
    LutBlock& lut = *matcher.lut;
    // A copy, so the saturation boost stays out of the matcher's own settings.
    ColorSettings settings = matcher.settings;
    const bool inkOperations = strengthensBlack(settings);
    // A saturation of 40 with a boost of 15 is held at 50.
    if (inkOperations)
        settings.saturation = static_cast<INT>(std::min(settings.saturation + matcher.curveParams[7], 50));

    const unsigned n1 = lut.nodes[0], n2 = lut.nodes[1], n3 = lut.nodes[2];
    const unsigned channels = lut.channels;
    auto* fresh = static_cast<BYTE*>(memory::allocate(n1 * n2 * n3 * channels, true));
    if (!fresh)
        return TM_ERR_ALLOC;
    ColorAdjuster* adjuster = nullptr;
    const INT mode = 0;
    if (const INT status = previewNew(&settings, &mode, static_cast<INT>(Layout::Xrgb), &adjuster); status != 0) {
        // An adjuster may have been handed out even though the status reports failure.
        if (adjuster)
            previewDelete(adjuster);
        memory::release(fresh);
        return static_cast<WORD>(status);
    }

    // One line along axis 3, four bytes per node; loadLut has limited n3 to kMaxLutNodes.
    BYTE row[kMaxLutNodes * 4];
    BYTE* out = fresh;
    for (unsigned i = 0; i < n1; ++i) {
        for (unsigned j = 0; j < n2; ++j) {
            for (unsigned k = 0; k < n3; ++k) {
                BYTE* pixel = row + 4 * k;
                pixel[0] = 0, pixel[1] = lut.positions1[i], pixel[2] = lut.positions2[j], pixel[3] = lut.positions3[k];
            }
            // The first and last nodes of the grid are pure black and pure white. They are saved
            // because the translation works in place, and put back so that no adjustment tints
            // them. The ink operations leave them alone too, since three equal inks have no lead
            // and no gap.
            BYTE keptFirst[4], keptLast[4];
            std::memcpy(keptFirst, row, 4);
            std::memcpy(keptLast, row + 4 * (n3 - 1), 4);
            previewTranslateColors(adjuster, static_cast<WORD>(n3), row, row, 0, 0);
            if (i == 0 && j == 0)
                std::memcpy(row, keptFirst, 4);
            if (i == n1 - 1 && j == n2 - 1)
                std::memcpy(row + 4 * (n3 - 1), keptLast, 4);
            if (inkOperations) {
                for (unsigned k = 0; k < n3; ++k) {
                    BYTE* pixel = row + 4 * k;
                    // Inks are the complements of RGB: a red of 55 is 200 of c. shiftHue has to
                    // come last, because its clamp to 0..255 makes the casts back to BYTE
                    // lossless.
                    Inks inks{255 - pixel[1], 255 - pixel[2], 255 - pixel[3]};
                    reduceDominantInk(inks, matcher.curveParams);
                    reduceSecondaryInks(inks, matcher.curveParams + 8);
                    shiftHue(inks, matcher.curveParams + 4);
                    pixel[1] = static_cast<BYTE>(255 - inks.c);
                    pixel[2] = static_cast<BYTE>(255 - inks.m);
                    pixel[3] = static_cast<BYTE>(255 - inks.y);
                }
            }
            // Still reads the old nodes through lut, so they may be released only after the loops.
            translateRun(lut, kXrgbLayout, static_cast<WORD>(n3), row, out);
            out += n3 * channels;
        }
    }
    previewDelete(adjuster);
    memory::release(lut.nodeBlock);
    lut.nodeBlock = lut.nodeData = fresh;
    return TM_OK;
}

void correctNodeDensities(LutBlock& lut)
{
    const std::uint32_t bytes =
        static_cast<std::uint32_t>(lut.nodes[0]) * lut.nodes[1] * lut.nodes[2] * lut.nodes4 * lut.channels;
    for (std::uint32_t i = 0; i < bytes; ++i)
        lut.nodeData[i] = correctDensity(lut.nodeData[i], lut.densityHigh, lut.densityLow);
}

// Looks every grey up in the finished nodes, so it must follow every step that changes them.
void buildGreyTable(ColorMatcher& matcher)
{
    LutBlock& lut = *matcher.lut;
    // Large enough for any channel count, as loadLut reads that count from a single byte.
    BYTE out[256];
    for (int i = 0; i < 256; ++i) {
        translateColor(lut, i, i, i, out);
        BYTE g = out[lut.channels - 1];
        // Keeps the value of white unique: with a non-zero greyKind only input 255 may store 0,
        // with greyKind 0 only input 255 may store 255. Grey 254 that comes out as 0 is stored as
        // 1.
        if (i < 255 && lut.greyKind != 0 && g == 0)
            g = 1;
        if (i < 255 && lut.greyKind == 0 && g == 255)
            g = 254;
        lut.greyTable[i] = g;
    }
}

} // namespace tone
