/*
 * Counts the luminance of a page's images, turns the counts into a 256-byte tone curve and maps
 * image rows through it. createSamp fills the histogram, createLut has toneCurve build the curve,
 * createEnhance applies it and createDeleteLut frees both blocks. Between calls the blocks are
 * known only by the pointers in the second state block, so samples must be taken before the curve
 * is built, and the curve built before rows are mapped.
 */
#include "companions/photokit/photokit.h"

#include "platform/kernel/memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace photokit {
namespace {

// Kept in bytes 20.. of the second state block.
struct PageState {
    unsigned* histogram; // 256 counts, or null before the first sample
    BYTE* curve;         // 256 bytes, or null before the curve is built
};
inline constexpr int kPageStateOffset = 20;
static_assert(kPageStateOffset + sizeof(PageState) <= 64);

// Copied rather than cast, since byte 20 need not be aligned for a pointer. A changed pointer has
// to go back through store; counts written through histogram do not.
PageState load(const BYTE* stateB)
{
    PageState s;
    std::memcpy(&s, stateB + kPageStateOffset, sizeof s);
    return s;
}

void store(BYTE* stateB, const PageState& s)
{
    std::memcpy(stateB + kPageStateOffset, &s, sizeof s);
}

// The stretch is limited, so that a picture that is dark or light by intent stays so.
constexpr int kMaxBlackPoint = 40;
constexpr int kMinWhitePoint = 215;
constexpr double kClip = 0.005; // of the samples at either end

// Task-owned blocks: when a cancelled job's task ends, they go with it even though no call frees them.
void* allocate(std::size_t bytes)
{
    // Zeroed because createSamp adds to the counts without clearing them first.
    const win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, static_cast<DWORD>(bytes));
    void* address = block ? win::GlobalLock(block) : nullptr;
    if (block && !address)
        win::GlobalFree(block);
    return address;
}

void release(void* address)
{
    if (!address)
        return;
    // GlobalHandle returns the handle in its low word, so the state need keep only addresses.
    const win::HGLOBAL block = win::LOWORD(win::GlobalHandle(address));
    win::GlobalUnlock(block);
    win::GlobalFree(block);
}

} // namespace

void toneCurve(const unsigned (&histogram)[256], BYTE (&curve)[256])
{
    unsigned long total = 0;
    for (unsigned n : histogram)
        total += n;
    // The identity comes first, so that both early returns leave a usable curve.
    for (int i = 0; i < 256; ++i)
        curve[i] = static_cast<BYTE>(i);
    if (total == 0)
        return;

    const double clip = kClip * static_cast<double>(total);
    int low = 0, high = 255;
    // Steps past levels until more than the clip share is seen. With 1000 samples the clip is 5:
    // counts of 3, 1 and 4 at levels 0 to 2 add up to 3, 4 and 8, so low stops at 2.
    for (double seen = 0; low < 255 && (seen += histogram[low]) <= clip;)
        ++low;
    for (double seen = 0; high > 0 && (seen += histogram[high]) <= clip;)
        --high;
    if (high <= low)
        return; // flat: nothing to stretch
    // After both limits high - low is at least 175, so the divisions below never meet zero.
    low = std::min(low, kMaxBlackPoint);
    high = std::max(high, kMinWhitePoint);

    double mean = 0;
    for (int i = 0; i < 256; ++i)
        mean += double(i) * histogram[i];
    mean /= static_cast<double>(total);
    // A mild gamma that moves the stretched mean a little toward the middle.
    const double stretchedMean = std::clamp((mean - low) / (high - low), 0.05, 0.95);
    // This exponent would bring the mean to exactly one half; it is limited, then halved in
    // effect. A stretched mean of 0.25 gives 0.5, limited to 0.8, hence a final 0.9, which lifts
    // that mean to about 0.29.
    const double gamma = std::clamp(std::log(0.5) / std::log(stretchedMean), 0.8, 1.25);
    const double mildGamma = 1.0 + (gamma - 1.0) * 0.5;
    for (int i = 1; i < 255; ++i) {
        const double t = std::clamp(double(i - low) / (high - low), 0.0, 1.0);
        curve[i] = static_cast<BYTE>(std::lround(255.0 * std::pow(t, mildGamma)));
    }
    curve[0] = 0;
    curve[255] = 255;
}

INT createInit(PhotoRecord*, BYTE*, BYTE*)
{
    return PK_OK;
}

INT createSamp(PhotoRecord* record, BYTE*, BYTE* stateB)
{
    if (static_cast<SamplingState>(record->state) != SamplingState::Sampling)
        return PK_OK;
    PageState s = load(stateB);
    if (!s.histogram) {
        s.histogram = static_cast<unsigned*>(allocate(256 * sizeof(unsigned)));
        if (!s.histogram)
            return PK_NO_MEMORY;
        // Stored at once, so that the block is found again and freed even if this call ends in
        // PK_BAD_IMAGE.
        store(stateB, s);
    }
    if (!record->bits)
        return PK_BAD_IMAGE;
    // A step of 0 would never advance the loops.
    const unsigned step = std::max<unsigned>(record->step, 1);
    const std::size_t rowBytes = record->rowBytes;
    for (unsigned y = 0; y < record->height; y += step) {
        const BYTE* row = record->bits + y * rowBytes;
        for (unsigned x = 0; x < record->width; x += step) {
            const BYTE* p = row + 3 * std::size_t(x);
            // The weights add up to 100, so the index stays within 0 to 255; pure red gives 7650 /
            // 100 = 76.
            ++s.histogram[(30 * p[2] + 59 * p[1] + 11 * p[0]) / 100];
        }
    }
    return PK_OK;
}

INT createLut(PhotoRecord*, BYTE*, BYTE* stateB)
{
    PageState s = load(stateB);
    if (!s.curve) {
        s.curve = static_cast<BYTE*>(allocate(256));
        if (!s.curve)
            return PK_NO_MEMORY;
    }
    // Without samples the counts stay zero and toneCurve yields the identity.
    unsigned histogram[256] = {};
    if (s.histogram)
        std::copy_n(s.histogram, 256, histogram);
    BYTE curve[256];
    toneCurve(histogram, curve);
    std::memcpy(s.curve, curve, 256);
    store(stateB, s);
    return PK_OK;
}

INT createEnhance(PhotoRecord* record, BYTE*, BYTE* stateB, LONG row, BYTE* bits)
{
    const PageState s = load(stateB);
    if (row < 2 || !bits || !s.curve)
        return PK_OK;
    // Pixel bytes only; any padding at the end of the row is left alone.
    const std::size_t bytes = 3 * std::size_t(record->width);
    for (std::size_t i = 0; i < bytes; ++i)
        bits[i] = s.curve[bits[i]];
    return PK_OK;
}

INT createDelete(BYTE*, BYTE*)
{
    return PK_OK;
}

// Clearing the pointers makes a second call free nothing and lets the next createSamp start a new
// histogram.
INT createDeleteLut(BYTE*, BYTE* stateB)
{
    PageState s = load(stateB);
    release(s.histogram);
    release(s.curve);
    store(stateB, PageState{});
    return PK_OK;
}

} // namespace photokit
