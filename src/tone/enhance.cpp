// PREENHANCE: sharpens one row of RGB pixels where a pixel's luminance stands out, leaving strong colour edges alone.
#include "src/tone/entries.h"
#include "src/tone/memory.h"
#include "src/tone/sharpen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tone {
namespace {

// Makes two passes over the row: the first fills a scratch row with luminance, the second reads it
// to decide which pixels to shift and by how much. The same shift goes to red, green and blue, so
// the differences between them survive unless a channel clamps.
struct RowLayout {
    int stride;
    int r, g, b;
};

// Offsets are byte positions within a pixel. Codes other than 1 to 3, 7 included, leave the layout
// untouched.
bool rowLayout(INT code, RowLayout& layout)
{
    switch (code) {
    case 1:
        layout = {3, 0, 1, 2};
        return true;
    case 2:
        layout = {3, 2, 1, 0};
        return true;
    case 3:
        layout = {4, 1, 2, 3};
        return true;
    default:
        return false;
    }
}

// A channel differing by 96 or more from either neighbour marks a colour edge, which is not sharpened.
bool colourEdge(const BYTE* before, const BYTE* pixel, const BYTE* after, const RowLayout& l)
{
    for (int offset : {l.r, l.g, l.b})
        if (std::abs(pixel[offset] - before[offset]) >= 96 || std::abs(pixel[offset] - after[offset]) >= 96)
            return true;
    return false;
}

} // namespace

INT preEnhance(WORD count, const BYTE* source, BYTE* destination, INT, INT layoutCode, const INT* mode)
{
    RowLayout l{};
    if (!rowLayout(layoutCode, l))
        return TM_ERR_LAYOUT;
    if (!mode || *mode < 0 || *mode > 3)
        return TM_ERR_RANGE;
    auto* luminance = static_cast<BYTE*>(memory::allocate(count, false));
    if (!luminance)
        return TM_ERR_ALLOC;
    if (!memory::lock(luminance)) {
        memory::release(luminance);
        return TM_ERR_LOCK;
    }
    const int n = count;
    for (int i = 0; i < n; ++i) {
        const BYTE* p = source + i * l.stride;
        luminance[i] = lumaOf(p[l.r], p[l.g], p[l.b]);
    }
    for (int i = 0; i < n; ++i) {
        const BYTE* p = source + i * l.stride;
        int e = 0;
        // The index test must come first, as it keeps the neighbour reads inside the row. The two
        // pixels at either end are copied unchanged, and so is a whole row of fewer than five.
        if (*mode != 0 && i >= 2 && i <= n - 3 && !colourEdge(p - l.stride, p, p + l.stride, l) &&
            standsOut(luminance, i))
            e = sharpening(*mode, luminance, i);
        // The unused byte of a layout 3 pixel is not written.
        BYTE* out = destination + i * l.stride;
        for (int offset : {l.r, l.g, l.b})
            out[offset] = static_cast<BYTE>(std::clamp(p[offset] + e, 0, 255));
    }
    if (memory::unlock(luminance) != 0)
        return TM_ERR_UNLOCK;
    if (memory::release(luminance) != 0)
        return TM_ERR_FREE;
    return TM_OK;
}

} // namespace tone
