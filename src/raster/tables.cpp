// The tables a raster context builds once at its creation: diffusion shares and thresholds, the threshold array,
// the dither patterns, and the three colour table sets with their tone compensation.
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"
#include "src/common/globalmem.h"
#include "src/raster/context.h"
#include "src/raster/fixed.h"
#include "src/raster/resources.h"
#include "src/raster/system.h"
#include "src/raster/tone.h"

#include <algorithm>
#include <cstring>

namespace pagekit {
namespace {

using fixed::Fix;

// Reads a little-endian signed value. The index counts 16-bit values, not bytes, and the caller
// has to check the size.
std::int16_t readShort(std::span<const BYTE> bytes, std::size_t index)
{
    return std::int16_t(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

// The shares of an error e (-128 ... 127) that each neighbour receives, every division truncating toward zero.
void fillSplitTables(RasterContext& context, BYTE kernel)
{
    // Tables are indexed by e + 128. In each kernel one share is the error minus all the others,
    // so it absorbs what truncation loses and the shares add up to e exactly.
    auto& t = context.splitTables;
    for (int e = -128; e < 128; ++e) {
        const auto i = std::size_t(e + 128);
        // For e = -100 the shares are -37 and -63.
        if (kernel == 0x02) {
            t[0][i] = SHORT(6 * e / 16);
            t[1][i] = SHORT(e - t[0][i]);
        } else if (kernel == 0x03) {
            // For e = 100 the shares are 34, 15, 3 and the remaining 48.
            t[0][i] = SHORT(11 * e / 32);
            t[1][i] = SHORT(5 * e / 32);
            t[2][i] = SHORT(e / 32);
            t[3][i] = SHORT(e - t[1][i] - t[0][i] - t[2][i]);
        } else {
            // The seven-way split, also for every other kernel number, which runs the seven-way kernel.
            t[0][i] = SHORT(e / 64);
            // For e = 100 the shares in table order are 1, 34, 14, 3, 1, 7 and the remaining 40.
            t[1][i] = SHORT(22 * e / 64);
            t[2][i] = SHORT(9 * e / 64);
            t[3][i] = SHORT(2 * e / 64);
            t[4][i] = SHORT(e / 64);
            t[5][i] = SHORT(5 * e / 64);
            t[6][i] = SHORT(e - t[1][i] - t[2][i] - t[3][i] - t[4][i] - t[0][i] - t[5][i]);
        }
    }
}

void fillThresholdNoise(RasterContext& context)
{
    // The table must hold 256 two-byte values. If it is missing or shorter, every threshold is 128
    // and the diffusion runs without noise.
    const auto noise = sys::resource(resources::DiffusionNoise);
    for (std::size_t i = 0; i < 256; ++i)
        context.thresholdNoise[i] = noise && noise->size() >= 512 ? WORD(readShort(*noise, i)) : 128;
}

// The caller hands its halftone DIB over locked, and the engine disposes of it once the array is copied out.
void releaseCallersBlock(const void* dib)
{
    // Without a handle for this address there is no block to release, so the memory is left alone.
    const win::HGLOBAL handle = win::LOWORD(win::GlobalHandle(dib));
    if (!handle)
        return;
    win::GlobalUnlock(handle);
    win::FreeResource(handle);
}

// Rows of an 8-bit DIB (bottom row first, each padded to 4 bytes) as rows of exactly `width` bytes, top row first.
void copyDibRows(BYTE* destination, const BYTE* source, WORD width, WORD height)
{
    // A width of 5 gives a source stride of 8, while the destination rows follow each other every
    // 5 bytes.
    const std::size_t stride = (std::size_t(width) + 3) / 4 * 4;
    for (std::size_t row = 0; row < height; ++row)
        std::memcpy(destination + row * width, source + (height - 1 - row) * stride, width);
}

// The user's threshold array: a packed 8-bit DIB, rows bottom-up and padded to 4 bytes.
bool loadThresholdArray(RasterContext& context, const void* dib)
{
    // The caller's block is released only on success; each return of false leaves it locked and
    // still the caller's.
    if (!dib)
        return false;
    win::BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    if (header.biBitCount != 8)
        return false;
    const auto width = WORD(header.biWidth), height = WORD(header.biHeight);
    // A zero biClrUsed stands for the full 256 entries of an 8-bit DIB.
    const DWORD colors = header.biClrUsed ? header.biClrUsed : 256;
    // The pixels follow the header and the 4-byte colour entries: a 40-byte header with 256
    // colours puts them at offset 1064.
    const auto* bits = static_cast<const BYTE*>(dib) + WORD(header.biSize) + colors * 4;
    // The context owns this copy from here on, and freeAuxTables gives it back.
    auto* array = static_cast<BYTE*>(common::allocateGlobal(std::size_t(width) * height));
    if (!array)
        return false;
    copyDibRows(array, bits, width, height);
    context.thresholdArray = array;
    context.thresholdWidth = width;
    context.thresholdHeight = height;
    // Has to come last, because bits still points into the caller's block while the rows are
    // copied.
    releaseCallersBlock(dib);
    return true;
}

// Fills one black curve per table set. context.matchingOff must already be set, since it turns the
// curves into the identity.
void buildBlackTables(RasterContext& context, const RasterSettings& settings)
{
    for (std::size_t set = 0; set < 3; ++set) {
        const InkTableRecord& ink = settings.tables[set];
        // Percentages become 0 to 255 with rounding: 50 gives 128.
        const auto a = WORD((ink.blackStart * 255 + 50) / 100);
        const auto b = WORD((ink.blackLinear * 255 + 50) / 100);
        // t is what the linear part reaches at full depth, and c is what the quadratic part has to
        // add there to arrive at the maximum.
        const auto t = WORD(WORD(255 - a) * b / 255);
        const auto c = WORD((ink.blackMaximum * 255 + 50) / 100 - t);
        for (unsigned j = 0; j < 256; ++j) {
            // The curve is worked out on the inverted index, so j = 255 lies at the start of the
            // ramp and j = 0 at its end.
            const unsigned i = 255 - j;
            BYTE value;
            if (context.matchingOff)
                value = BYTE(j);
            else if (i <= a)
                value = 255;
            else {
                const DWORD delta = i - a;
                const DWORD span = DWORD(255 - a) * DWORD(255 - a);
                const auto curve = BYTE(DWORD(c) * delta * delta / span);
                value = BYTE(BYTE(255 - curve) - delta * b / 255);
            }
            context.tableSets[set].black[j] = value;
        }
    }
}

void buildOutputTables(RasterContext& context, const RasterSettings& settings)
{
    for (std::size_t set = 0; set < 3; ++set) {
        // Both values are taken afresh for each set, so one set's offsets do not carry over into
        // the next.
        int brightness = settings.brightness, contrast = settings.contrast;
        if (settings.flags & ColorDevice) {
            brightness += settings.tables[set].brightnessOffset;
            contrast += settings.tables[set].contrastOffset;
        }
        // Contrast pivots on 128 and brightness shifts the whole table. With brightness 10 and
        // contrast 20, level 200 becomes 200 + 25 + 14 = 239. The clamp is needed because the sum
        // can leave the byte range.
        for (int i = 0; i < 256; ++i)
            context.tableSets[set].output[std::size_t(i)] =
                BYTE(std::clamp(i + brightness * 255 / 100 + contrast * (i - 128) / 100, 0, 255));
    }
    // A gamma of 1000 means an exponent of one, so the power step would change nothing.
    if (!(settings.flags & ToneCompensation) || settings.gamma == 1000)
        return;
    // The gamma is applied on top of brightness and contrast. A setting of 2000 gives the exponent
    // 0.5, which lifts level 64 to about 128.
    const Fix exponent = fixed::divide(fixed::One, fixed::fromRatio(settings.gamma, 1000));
    for (auto& set : context.tableSets)
        for (auto& v : set.output)
            v = BYTE(fixed::round(fixed::power(fixed::fromRatio(v, 255), exponent) * 255));
}

// The matrix in tone space: each output channel is a sum of tone values of the three input channels.
bool buildMatrixTables(RasterContext& context, const RasterSettings& settings)
{
    const auto toneValues = sys::resource(resources::ToneValues);
    const auto toneTable = sys::resource(resources::ToneTable);
    // Both sizes are checked before anything is written, so a failure leaves the matrix tables and
    // the tone table as they were.
    if (!toneValues || !toneTable || toneValues->size() < 512 || toneTable->size() < 2287)
        return false;
    constexpr int weights[3] = {300, 590, 110};
    const Fix saturation = fixed::fromRatio(settings.saturation, 100);
    for (std::size_t set = 0; set < 3; ++set) {
        for (int out = 0; out < 3; ++out) {
            const int offset = (settings.levelOffset[out] * 255 + 50) / 100;
            for (int in = 0; in < 3; ++in) {
                const int m =
                    (settings.flags & UseInkMatrix) ? settings.tables[set].matrix[out][in] : (out == in ? 1000 : 0);
                // Saturation pushes each coefficient away from its weight, or towards it when
                // negative. At 50, the identity matrix gives its first row 1.35, -0.295 and
                // -0.055, which still add up to 1. At -100 all three outputs get the bare weights
                // and become equal.
                const Fix k =
                    fixed::fromRatio(m, 1000) + fixed::multiply(fixed::fromRatio(m - weights[in], 1000), saturation);
                auto& table = context.tableSets[set].matrix[std::size_t(out * 3 + in)];
                for (int n = 0; n < 256; ++n) {
                    // The offset may push the index out of the table, hence the clamp. The factor
                    // 8 adds three fraction bits, which the multiplication uses and the final
                    // shift rounds away.
                    const std::int32_t tone = 8 * readShort(*toneValues, std::size_t(std::clamp(n + offset, 0, 255)));
                    // The limits are those that still fit a SHORT after rounding: they end as
                    // -32768 and 32767.
                    const Fix v = std::clamp(fixed::multiply(tone, k), -262148, 262132);
                    table[std::size_t(n)] = SHORT((v + 4) >> 3);
                }
            }
        }
    }
    std::copy_n(toneTable->begin(), 2287, context.toneTable.begin());
    return true;
}

void compensate(RasterContext& context, const RasterSettings& settings)
{
    // Without tone compensation these neutral values go to the compensation routines, which are
    // still called.
    Fix dot = fixed::Half;
    int minimum = 0;
    if (settings.flags & ToneCompensation) {
        // The weight scales the distance from one half: factor 1200 with weight 50 gives 0.7 * 0.5
        // + 0.5 = 0.85. The result is then held between 0.5 and 1.5.
        dot = fixed::multiply(fixed::divide(settings.dotSizeFactor * 65536, 1000 * 65536) - fixed::Half,
                              fixed::fromRatio(settings.dotSizeWeight, 100)) +
              fixed::Half;
        dot = std::clamp(dot, fixed::Half, fixed::One + fixed::Half);
        // The level is in thousandths: 20 becomes 5 of 255.
        minimum = (255 * settings.minimumLevel + 500) / 1000;
    }
    const BYTE high = BYTE(settings.halftone >> 8);
    switch (HalftoneMethod(methodOf(settings.halftone))) {
    case HalftoneMethod::OrderedDither: {
        const BYTE* matrix = nullptr;
        // The caller's own matrix needs one of these bits, at least two inks and a data pointer;
        // otherwise the matrix is a resource chosen by the halftone number. The pointer outlives
        // the local span because it addresses the resource's bytes.
        if ((high & 0x28) && settings.inkChannels >= 2 && settings.halftoneData)
            matrix = static_cast<const BYTE*>(settings.halftoneData);
        else if (const auto data = sys::resource(WORD((settings.halftone & 0x8FFF) + 110)); data && data->size() >= 64)
            matrix = data->data();
        // The plain patterns that buildColorTables set beforehand then stay in force, and the
        // output tables go uncompensated.
        if (!matrix)
            return;
        setDitherPatterns(context, matrix);
        for (auto& set : context.tableSets)
            tone::compensateForMatrix(set.output, dot, std::span<const BYTE, 64>(matrix, 64), minimum);
        return;
    }
    case HalftoneMethod::Diffusion:
        for (auto& set : context.tableSets)
            tone::compensateForDiffusion(set.output, dot, unsigned(minimum));
        return;
    case HalftoneMethod::ThresholdArray:
        // Reads the array that buildHalftoneTables loads, so that call has to come first for this
        // method.
        for (auto& set : context.tableSets)
            tone::compensateForThresholdArray(set.output, dot, context.thresholdArray, context.thresholdWidth,
                                              context.thresholdHeight, unsigned(minimum));
        return;
    default:
        // Other methods are compensated only when both the halftone bit and the setting ask for
        // it.
        if ((high & 0x80) && (settings.flags & DiffusionCompensation))
            for (auto& set : context.tableSets)
                tone::compensateForDiffusion(set.output, dot, unsigned(minimum));
        return;
    }
}

} // namespace

bool buildHalftoneTables(RasterContext& context, const RasterSettings& settings)
{
    // The pointers are cleared, not freed, so this belongs to the setup of a context that owns no
    // such blocks yet.
    context.lineBitmap.bmBits = nullptr;
    switch (HalftoneMethod(methodOf(settings.halftone))) {
    case HalftoneMethod::Diffusion:
        context.errorBuffer = nullptr;
        fillSplitTables(context, BYTE(settings.halftone & 0xFF));
        fillThresholdNoise(context);
        return true;
    case HalftoneMethod::ThresholdArray:
        context.thresholdArray = nullptr;
        // The only method whose setup can fail; the pointer is cleared first, so a failed load
        // leaves null behind.
        return loadThresholdArray(context, settings.halftoneData);
    default:
        return true;
    }
}

void setDitherPatterns(RasterContext& context, const BYTE* matrix)
{
    for (int level = 0; level < 64; ++level)
        for (int row = 0; row < 8; ++row) {
            BYTE pattern = 0;
            for (int column = 0; column < 8; ++column) {
                // A cell turns on once the level reaches its value: a 10 in column 2 sets bit 0x20
                // from level 10 up. Without a matrix a pattern is all clear up to level 31 and all
                // set from 32.
                const bool set = matrix ? level >= matrix[row * 8 + column] : level > 31;
                pattern = BYTE(pattern | (set ? 0x80 >> column : 0));
            }
            context.ditherPatterns[std::size_t(level)][std::size_t(row)] = pattern;
        }
}

void buildColorTables(RasterContext& context, const RasterSettings& settings)
{
    // The setting counts from 1 and the context from 0.
    context.defaultSet = WORD(settings.defaultSet - 1);
    context.matchingState = 1;
    // Set before any table is built, because buildBlackTables reads it.
    context.matchingOff = context.savedMatchingOff = (settings.flags & MatchingOff) ? 1 : 0;
    context.callbackLongForm = (settings.flags & CallbackLongForm) ? 1 : 0;
    context.colorAdjust = context.savedColorAdjust = settings.colorAdjust;
    // Gives the patterns a usable state at once; compensate replaces them only when it finds a
    // matrix.
    setDitherPatterns(context, nullptr);
    buildBlackTables(context, settings);
    if (context.matchingOff)
        return;
    buildOutputTables(context, settings);
    if (!buildMatrixTables(context, settings)) {
        // Without the tone tables there is nothing to match through.
        context.matchingOff = context.savedMatchingOff = 1;
        return;
    }
    // Comes last, because it reworks the output tables that buildOutputTables has filled.
    compensate(context, settings);
}

void freeAuxTables(RasterContext& context)
{
    common::freeGlobal(context.lineBitmap.bmBits);
    // Each pointer is cleared after its block is freed, so a second call does not free the same
    // block again.
    context.lineBitmap.bmBits = nullptr;
    common::freeGlobal(context.errorBuffer);
    context.errorBuffer = nullptr;
    common::freeGlobal(context.thresholdArray);
    context.thresholdArray = nullptr;
}

} // namespace pagekit
