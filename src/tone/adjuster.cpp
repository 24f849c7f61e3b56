/*
 * Turns brightness, contrast, density, gamma and saturation settings into three 256-entry curves,
 * one per colour channel, and applies them to single colours or runs of pixels. previewNew checks
 * the settings, builds the curves once and keeps them with the pixel layout in a locked
 * ColorAdjuster. The translate functions then look values up, scale the saturation pixel by pixel
 * and, for runs with a nonzero mode, sharpen by luminance. previewDelete unlocks and releases the
 * adjuster. Gamma is worked out in integers, from a table of prime logarithms computed at compile
 * time.
 */
#include "src/tone/adjuster.h"

#include "src/tone/entries.h"
#include "src/tone/memory.h"
#include "src/tone/sharpen.h"
#include "src/tone/tags.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tone {
namespace {

constexpr double naturalLog(double x)
{
    // ln x = k ln 2 + 2 atanh((m - 1) / (m + 1)) with x = m 2^k and m in [1, 2).
    int k = 0;
    while (x >= 2.0) {
        x /= 2.0;
        ++k;
    }
    auto atanhSeries = [](double m) {
        const double u = (m - 1.0) / (m + 1.0);
        double term = u, sum = 0.0;
        // With m up to 2, u is at most 1/3, so each term is under a ninth of the one before and
        // the cut-off error is far too small to affect the rounded table.
        for (int n = 1; n < 200; n += 2) {
            sum += term / n;
            term *= u * u;
        }
        return 2.0 * sum;
    };
    return k * atanhSeries(2.0) + atanhSeries(x);
}

// Parallel arrays in ascending order of prime. integerLog relies on that order: entries 0 to 8 are
// 2 to 23, and the rest start at 29.
struct PrimeLogs {
    int primes[97]{};
    std::int32_t logs[97]{}; // round(5000 ln p)
};

constexpr PrimeLogs makePrimeLogs()
{
    PrimeLogs table{};
    int count = 0;
    // There are exactly 97 primes below 512, the last being 509, so a higher limit needs larger
    // arrays.
    for (int n = 2; n < 512; ++n) {
        bool prime = true;
        for (int d = 2; d * d <= n; ++d)
            prime = prime && n % d != 0;
        if (prime) {
            table.primes[count] = n;
            // std::lround is not constexpr; the logarithms are positive, so adding a half rounds them.
            table.logs[count] =
                static_cast<std::int32_t>(5000.0 * naturalLog(n) + 0.5); // NOLINT(bugprone-incorrect-roundings)
            ++count;
        }
    }
    return table;
}

// Computed when the module is built; the module itself does no floating-point arithmetic.
constexpr PrimeLogs kPrimeLogs = makePrimeLogs();
static_assert(kPrimeLogs.logs[0] == 3466 && kPrimeLogs.logs[1] == 5493 && kPrimeLogs.logs[96] == 31162);

int clampByte(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, 0, 255));
}

// Both settings must lie within -50 to 50, which keeps the divisors below nonzero. Each setting
// becomes a slope k in percent for a straight stretch, and a cubic bends the curve towards black
// or white where that line would leave the range.
std::array<SHORT, 256> brightnessContrastCurve(int brightness, int contrast)
{
    std::array<int, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = i;
    // The segment is chosen by the index, the formula applied to the current value.
    if (brightness > 0) {
        // Brightness 50 gives k = 200, x0 = 64 and c = 118: entry 63 doubles to 126, and the cubic
        // takes over at entry 64 with 129.
        const int k = 10000 / (100 - brightness);
        const int x0 = (300 - k) * 256 / (2 * k);
        const int c = k * 65536 / (3 * (x0 - 256) * (x0 - 256));
        for (int i = 0; i < 256; ++i) {
            const long long v = t[i] - 256;
            t[i] = i < x0 ? t[i] * k / 100 : static_cast<int>(c * v * v * v / 6553600 + 256);
        }
    } else if (brightness < 0) {
        // The mirror case, with the cubic at the dark end: -50 gives k = 200 and x0 = 192, where
        // the straight part starts at 128.
        const int k = 10000 / (100 + brightness);
        const int x0 = (k - 100) * 768 / (2 * k);
        const int c = x0 == 0 ? 0 : k * 65536 / (3 * x0 * x0);
        for (int i = 0; i < 256; ++i) {
            const long long v = t[i];
            t[i] = i < x0 ? static_cast<int>(c * v * v * v / 6553600) : ((t[i] - 256) * k + 25600) / 100;
        }
    }
    // The truncating division can leave the cubic at 256, as it does from entry 218 up at
    // brightness 50, so the values are brought back to bytes before contrast uses them.
    for (int& v : t)
        v = clampByte(v);

    if (contrast > 0) {
        // The straight part pivots on 128, with a cubic at each end: contrast 50 gives k = 200, x1
        // = 96 and x2 = 160, so an unchanged 96 maps to 64.
        const int k = 10000 / (100 - contrast);
        const int x1 = (k - 100) * 384 / (2 * k);
        const int c1 = x1 == 0 ? 0 : k * 65536 / (3 * x1 * x1);
        const int x2 = (k + 300) * 128 / (2 * k);
        const int c2 = k * 65536 / (3 * (x2 - 256) * (x2 - 256));
        for (int i = 0; i < 256; ++i) {
            const long long v = t[i];
            if (i < x1)
                t[i] = static_cast<int>(c1 * v * v * v / 6553600);
            else if (i < x2)
                t[i] = ((t[i] - 128) * k + 12800) / 100;
            else
                t[i] = static_cast<int>(c2 * (v - 256) * (v - 256) * (v - 256) / 6553600 + 256);
        }
    } else if (contrast < 0) {
        for (int& v : t)
            v = ((v - 128) * (100 + contrast) + 12800) / 100;
    }
    std::array<SHORT, 256> curve{};
    for (int i = 0; i < 256; ++i)
        curve[i] = static_cast<SHORT>(clampByte(t[i]));
    return curve;
}

// Each entry from 1 to 253 becomes the mean of itself and its neighbours, the left one already smoothed.
void smooth(std::array<SHORT, 256>& curve)
{
    for (int j = 1; j <= 253; ++j)
        curve[j] = static_cast<SHORT>((curve[j - 1] + curve[j] + curve[j + 1]) / 3);
}

// Sets the bytes per pixel and the positions of red, green and blue within a pixel. An unknown
// layout returns false and leaves the adjuster as it was.
bool setLayout(ColorAdjuster& adjuster, INT layout)
{
    switch (static_cast<Layout>(layout)) {
    case Layout::Rgb:
        adjuster.pixelStride = 3, adjuster.offset[0] = 0, adjuster.offset[1] = 1, adjuster.offset[2] = 2;
        break;
    case Layout::Bgr:
        adjuster.pixelStride = 3, adjuster.offset[0] = 2, adjuster.offset[1] = 1, adjuster.offset[2] = 0;
        break;
    case Layout::Xrgb:
        adjuster.pixelStride = 4, adjuster.offset[0] = 1, adjuster.offset[1] = 2, adjuster.offset[2] = 3;
        break;
    case Layout::Rgbx:
        adjuster.pixelStride = 4, adjuster.offset[0] = 0, adjuster.offset[1] = 1, adjuster.offset[2] = 2;
        break;
    default:
        return false;
    }
    return true;
}

bool inRange(int v)
{
    return v >= -50 && v <= 50;
}

} // namespace

// Returns about 5000 ln n as a sum over prime factors, for example 2 * 3466 + 5493 = 12425 for 12.
// n must be from 1 to 511: zero would never leave the division loop, and larger primes are not in
// the table.
int integerLog(int n)
{
    int sum = 0;
    for (int j = 0; j < 9; ++j) {
        const int p = kPrimeLogs.primes[j];
        while (n % p == 0) {
            n /= p;
            sum += kPrimeLogs.logs[j];
        }
    }
    // All factors up to 23 are gone, and 29 * 29 = 841 is beyond the range of n, so two factors
    // cannot remain.
    if (n > 1) {
        // What remains is a single prime from 29 up.
        int j = 9;
        while (j < 96 && kPrimeLogs.primes[j] != n)
            ++j;
        sum += kPrimeLogs.logs[j];
    }
    return sum;
}

// For x from 1 to 254, gives about half of 255 * (x / 255)^(g / 100), comparing logarithms instead
// of raising to a power: x = 128 gives 64 at g = 100 and 46 at g = 150.
int halfScalePower(int x, int g)
{
    if (x <= 0)
        return 0;
    if (x >= 255)
        return 255;
    // The exponent in fixed point, with 2048 standing for 1. For g up to 300 all the products
    // below fit in 32 bits.
    const std::int32_t t = g * 2048 / 100;
    const std::int32_t a = t * 27706 - 56777368;
    const std::int32_t p = integerLog(x) * t;
    // This is the k = 1 case of the loop, where the logarithm is 0 and the result is 0.
    if (p < a)
        return 0;
    // Stepping through odd k only rounds the halved power to nearest: k = 2m + 1 is the first to
    // exceed any power from 2m - 1 up to just below 2m + 1.
    for (int k = 3; k < 512; k += 2)
        if (2048 * integerLog(k) + a > p)
            return std::min(k / 2, 255);
    return 255;
}

// Keeps the smallest channel and scales the distance of the other two from it, so greys do not
// change. With s = 50, (100, 150, 200) becomes (100, 175, 250).
void changeSaturation(int s, unsigned& r, unsigned& g, unsigned& b)
{
    if (s == 0 || (r == g && g == b))
        return;
    const unsigned k = static_cast<unsigned>(s + 100);
    const unsigned weak = static_cast<unsigned>(s * 80 / 100 + 100);
    // base must be the smallest channel, or the unsigned difference wraps; the branches below
    // ensure this. Blue takes the weaker factor only when it is strictly the smallest.
    auto away = [](unsigned base, unsigned factor, unsigned v) {
        return std::min<unsigned>(static_cast<WORD>(base + factor * (v - base) / 100), 255);
    };
    if (r <= g && r <= b) {
        g = away(r, k, g);
        b = away(r, k, b);
    } else if (b < r && (g >= r || b < g)) {
        // Blue as the smallest channel takes the weaker factor.
        r = away(b, weak, r);
        g = away(b, weak, g);
    } else {
        r = away(g, k, r);
        b = away(g, k, b);
    }
}

INT previewNew(const ColorSettings* settings, const INT* mode, INT layout, ColorAdjuster** out)
{
    auto* adjuster = static_cast<ColorAdjuster*>(memory::allocate(sizeof(ColorAdjuster), false));
    if (!adjuster)
        return TM_ERR_ALLOC;
    if (!memory::lock(adjuster)) {
        memory::release(adjuster);
        return TM_ERR_LOCK;
    }
    *out = adjuster;
    // Set before the checks that follow, because their error returns leave the block allocated and
    // locked with *out pointing at it, and previewDelete releases it through self.
    adjuster->self = adjuster;
    if (!setLayout(*adjuster, layout))
        return TM_ERR_TYPE;
    if (!settings)
        return TM_ERR_PARAM;

    // The neutral gamma, used when the tag is absent or zero; the curves then get no gamma
    // correction.
    int gamma = 150;
    const BYTE* curves = nullptr;
    if (settings->tags) {
        if (const auto* g = static_cast<const DWORD*>(findTag(settings->tags, Tag::Gamma)); g && *g != 0)
            gamma = static_cast<int>(*g);
        curves = static_cast<const BYTE*>(findTag(settings->tags, Tag::Curves));
    }
    const ColorSettings& s = *settings;
    if (s.adjustKind != 0 || !inRange(s.brightness) || !inRange(s.contrast) || !inRange(s.saturation) ||
        !inRange(s.density[0]) || !inRange(s.density[1]) || !inRange(s.density[2]))
        return TM_ERR_PARAM;
    if (!mode || *mode < 0 || *mode > 3 || gamma < 100 || gamma > 300)
        return TM_ERR_RESOURCE;

    const auto base = brightnessContrastCurve(s.brightness, s.contrast);
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 256; ++i) {
            // Gamma acts as a difference from the curve for 150, added to the entry: at gamma 100,
            // entry 128 gains 64 - 46 = 18.
            const int d = gamma == 150 ? 0 : halfScalePower(i, gamma) - halfScalePower(i, 150);
            adjuster->curve[c][i] = static_cast<SHORT>(clampByte(base[i] + s.density[c] + d));
        }
        // Smoothing comes before the caller's curves, so their own steps stay sharp. Clamped
        // values averaged together stay within 0 to 255, which keeps the lookup inside each
        // channel's 256 bytes.
        smooth(adjuster->curve[c]);
        if (curves)
            for (auto& v : adjuster->curve[c])
                v = curves[c * 256 + v];
    }
    adjuster->adjustKind = s.adjustKind;
    adjuster->brightness = s.brightness;
    adjuster->contrast = s.contrast;
    adjuster->saturation = s.saturation;
    std::copy_n(s.density, 3, adjuster->density);
    adjuster->mode = *mode;
    adjuster->pixelLayout = static_cast<WORD>(layout);
    return TM_OK;
}

INT previewTranslateColor(INT red, INT green, INT blue, WORD* outRed, WORD* outGreen, WORD* outBlue,
                          ColorAdjuster* adjuster)
{
    if (!adjuster)
        return TM_ERR_LOCK;
    unsigned r = static_cast<unsigned>(adjuster->curve[0][red & 0xFF]);
    unsigned g = static_cast<unsigned>(adjuster->curve[1][green & 0xFF]);
    unsigned b = static_cast<unsigned>(adjuster->curve[2][blue & 0xFF]);
    changeSaturation(adjuster->saturation, r, g, b);
    *outRed = static_cast<WORD>(r);
    *outGreen = static_cast<WORD>(g);
    *outBlue = static_cast<WORD>(b);
    return memory::unlock(adjuster) == 0 ? TM_OK : TM_ERR_UNLOCK;
}

INT previewTranslateColors(ColorAdjuster* adjuster, WORD count, const BYTE* source, BYTE* destination, LONG, LONG)
{
    if (!adjuster)
        return TM_ERR_LOCK;
    const ColorAdjuster& a = *adjuster;
    const WORD stride = a.pixelStride;
    // Saturation on the raw values first, then the curves: the other order than PREVIEWTRANSLATECOLOR's.
    for (unsigned i = 0; i < count; ++i) {
        const BYTE* in = source + i * stride;
        BYTE* out = destination + i * stride;
        // All three channels are read before any is written, so source and destination may be the
        // same buffer.
        unsigned r = in[a.offset[0]], g = in[a.offset[1]], b = in[a.offset[2]];
        changeSaturation(a.saturation, r, g, b);
        // Saturation caps its results at 255, so they are valid curve indices. The spare byte of a
        // four-byte pixel is not written.
        out[a.offset[0]] = static_cast<BYTE>(a.curve[0][r]);
        out[a.offset[1]] = static_cast<BYTE>(a.curve[1][g]);
        out[a.offset[2]] = static_cast<BYTE>(a.curve[2][b]);
    }
    if (a.mode == 0)
        return TM_OK;

    const bool adjusted = a.brightness || a.contrast || a.saturation || a.density[0] || a.density[1] || a.density[2];
    const BYTE* working = adjusted ? destination : source;
    auto* luminance = static_cast<BYTE*>(memory::allocate(count, false));
    // A failure here or at the lock returns with the curves already applied to the destination but
    // no sharpening.
    if (!luminance)
        return TM_ERR_ALLOC;
    if (!memory::lock(luminance)) {
        memory::release(luminance);
        return TM_ERR_LOCK;
    }
    // Luminance is taken for the whole run first, since the next loop may overwrite the pixels it
    // reads and would otherwise compare against sharpened neighbours.
    for (unsigned i = 0; i < count; ++i) {
        const BYTE* p = working + i * stride;
        luminance[i] = lumaOf(p[a.offset[0]], p[a.offset[1]], p[a.offset[2]]);
    }
    // Signed, so that n - 3 goes negative for short runs instead of wrapping. The two pixels at
    // each end get no sharpening, and runs under five pixels get none at all.
    const int n = count;
    for (int i = 0; i < n; ++i) {
        const BYTE* p = working + i * stride;
        const int r = p[a.offset[0]], g = p[a.offset[1]], b = p[a.offset[2]];
        int e = 0;
        if (i >= 2 && i <= n - 3 && standsOut(luminance, i))
            e = sharpening(a.mode, luminance, i);
        BYTE* out = destination + i * stride;
        // The same amount goes to all three channels, which changes lightness but keeps their
        // differences unless one is clamped.
        out[a.offset[0]] = static_cast<BYTE>(clampByte(r + e));
        out[a.offset[1]] = static_cast<BYTE>(clampByte(g + e));
        out[a.offset[2]] = static_cast<BYTE>(clampByte(b + e));
    }
    if (memory::unlock(luminance) != 0)
        return TM_ERR_UNLOCK;
    if (memory::release(luminance) != 0)
        return TM_ERR_FREE;
    return TM_OK;
}

INT previewDelete(ColorAdjuster* adjuster)
{
    if (!adjuster)
        return TM_ERR_LOCK;
    // Copied out first, so that the adjuster is not read again once it is unlocked.
    ColorAdjuster* self = adjuster->self;
    if (memory::unlock(self) != 0)
        return TM_ERR_UNLOCK;
    if (memory::release(self) != 0)
        return TM_ERR_FREE;
    return TM_OK;
}

} // namespace tone
