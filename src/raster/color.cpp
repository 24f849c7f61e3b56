/*
 * Carries a logical colour to the plane bytes of a band format in two steps. physicalColor first
 * reduces the colour to full-on or full-off channels when the format has one bit per channel or
 * the default table set is 0. It then passes the deeper formats to colorTransform, which applies
 * the matrix, the tone and output curves, black generation and the caller's callback. The context
 * is only read and may be null.
 */
#include "src/raster/color.h"

#include "src/raster/context.h"

#include <algorithm>
#include <array>

namespace pagekit {
namespace {

constexpr BYTE channel(DWORD color, int k)
{
    return BYTE(color >> (8 * k) & 0xFF);
}

constexpr DWORD withChannel(DWORD color, int k, BYTE value)
{
    return (color & ~(DWORD(0xFF) << (8 * k))) | (DWORD(value) << (8 * k));
}

DWORD toGrey(DWORD color)
{
    const BYTE g = greyOf(color);
    return (color & 0xFF000000) | DWORD(g) | DWORD(g) << 8 | DWORD(g) << 16;
}

BYTE maxOfThree(DWORD color)
{
    return std::max({channel(color, 0), channel(color, 1), channel(color, 2)});
}

// The eight pure colours: white, black, and the six primaries and secondaries.
DWORD snapToEight(PixelFormat format, DWORD color)
{
    const DWORD keep = color & 0xFF000000;
    const std::array<int, 3> c{channel(color, 0), channel(color, 1), channel(color, 2)};
    // Light colours turn white before the near-grey test, which sends the other colours with a
    // spread of 16 or less to black: 200, 200, 200 becomes 0, 0, 0.
    if (c[0] >= 224 && c[1] >= 224 && c[2] >= 224)
        return keep | 0xFFFFFF;
    if (format == PixelFormat::Mono || format == PixelFormat::Grey8)
        return keep;
    if (c[0] < 85 && c[1] < 85 && c[2] < 85)
        return keep;
    // Channels by value, ties in the order red, green, blue.
    std::array<int, 3> order{0, 1, 2};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return c[std::size_t(a)] > c[std::size_t(b)]; });
    const int max = c[std::size_t(order[0])], mid = c[std::size_t(order[1])], min = c[std::size_t(order[2])];
    if (max - min <= 16)
        return keep;
    DWORD result = keep;
    result = withChannel(result, order[0], 255);
    // The middle channel joins the nearer end: 200, 150, 40 has gaps of 50 and 110 and gives 255,
    // 255, 0, while 200, 90, 40 gives 255, 0, 0. The lowest stays 0.
    result = withChannel(result, order[1], (max - mid) <= (mid - min) ? 255 : 0);
    return result;
}

DWORD threshold(PixelFormat format, DWORD color)
{
    const DWORD keep = color & 0xFF000000;
    if (format == PixelFormat::Mono || format == PixelFormat::Grey8)
        return keep | (greyOf(color) >= 128 ? 0xFFFFFF : 0);
    DWORD result = keep;
    for (int k = 0; k < 3; ++k)
        result = withChannel(result, k, channel(color, k) >= 128 ? 255 : 0);
    return result;
}

bool oneBit(PixelFormat format)
{
    return format == PixelFormat::Mono || format == PixelFormat::Rgb1 || format == PixelFormat::Rgbk1;
}

} // namespace

TransformMode transformModeOf(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Mono:
    case PixelFormat::Grey8:
        return TransformMode::Grey;
    case PixelFormat::Rgb1:
    case PixelFormat::Rgb8:
        return TransformMode::ThreeColors;
    default:
        return TransformMode::FourInks;
    }
}

DWORD colorTransform(const RasterContext* context, TransformMode mode, DWORD color, WORD tableSet)
{
    if (!context) {
        if (mode == TransformMode::Grey)
            color = toGrey(color);
        if (mode == TransformMode::FourInks)
            color = withChannel(color, 3, maxOfThree(color));
        return color;
    }
    if (!context->separateTables || tableSet > 2)
        tableSet = context->defaultSet;
    // The index is capped as well, since defaultSet itself is not checked.
    const ColorTableSet& set = context->tableSets[std::min<std::size_t>(tableSet, 2)];

    DWORD kept = color;
    DWORD result = color;
    if (mode == TransformMode::Grey || !context->colorDevice)
        result = toGrey(color);
    const bool matching = !context->matchingOff;
    if (mode == TransformMode::Grey && matching) {
        result = withChannel(result, 0, set.output[channel(result, 0)]);
    } else if (mode != TransformMode::Grey && matching) {
        DWORD tones = kept;
        for (int out = 0; out < 3; ++out) {
            int sum = 0;
            for (int in = 0; in < 3; ++in)
                sum += set.matrix[std::size_t(out * 3 + in)][channel(result, in)];
            // The ceiling matches the tone table's 2,287 entries: (18288 + 4) / 8 is 2286, its
            // last index.
            sum = std::clamp(sum, 0, 18288);
            tones = withChannel(tones, out, context->toneTable[std::size_t((sum + 4) / 8)]);
        }
        // The callback's last argument is here the tones before the output curve; on the other
        // paths it stays the incoming colour.
        kept = tones;
        for (int k = 0; k < 3; ++k)
            result = withChannel(result, k, set.output[channel(tones, k)]);
    }
    // Black comes from the channels after their output curve, and is generated even with matching
    // off.
    if (mode == TransformMode::FourInks)
        result = withChannel(result, 3, set.black[maxOfThree(result)]);

    if (context->colorAdjust.longForm) {
        // The long form gets the table set counted from 1; the short form learns only whether the
        // mode is grey.
        if (context->callbackLongForm)
            return context->colorAdjust.longForm(context->owner, WORD(mode), WORD(tableSet + 1), result, kept);
        return context->colorAdjust.shortForm(context->owner, mode != TransformMode::Grey ? 1 : 0, result, kept);
    }
    return result;
}

DWORD physicalColor(const RasterContext* context, PixelFormat format, DWORD color, bool snap)
{
    const WORD set = context ? context->defaultSet : 0;
    if (oneBit(format) || set == 0)
        color = snap ? snapToEight(format, color) : threshold(format, color);
    if (!oneBit(format))
        return colorTransform(context, transformModeOf(format), color, set);
    // After the reduction each channel is 0 or 255, so the fourth is 0 only when all three are.
    if (format == PixelFormat::Rgbk1)
        color = withChannel(color, 3, BYTE(channel(color, 0) | channel(color, 1) | channel(color, 2)));
    return color;
}

} // namespace pagekit
