// Builds a colour matcher and a halftoner from the shipped halftone resources, the way the driver does per page.
#pragma once

#include "companions/toneres/toneres.h"
#include "src/tone/entries.h"
#include "src/tone/halftoner.h"

#include <vector>

namespace tone::testing {

// Numbers count from kIdBase, so a caller passes on the number it was just asked for. Both loops
// below turn a null result into TM_ERR_MISSING.
inline const BYTE* shippedResource(SHORT n)
{
    return toneres::findResource(toneres::kResourceType, static_cast<WORD>(toneres::kIdBase + n));
}

// Owns both handles. Construction stops at the first error and leaves it in status, so check
// status before using halftoner, which is still null if the matcher failed.
struct Pipeline {
    ColorMatcher* matcher = nullptr;
    Halftoner* halftoner = nullptr;
    WORD status = TM_OK;

    Pipeline(const ColorSettings& colour, const HalftoneSettings& halftone)
    {
        // Each call writes the number of the resource it wants next, and the loop feeds it until
        // kNoMoreResources comes back.
        SHORT next = 0;
        status = cmNew(&colour, &halftone, 0, &next, &matcher);
        while (status == TM_OK && next != kNoMoreResources) {
            const BYTE* resource = shippedResource(next);
            if (!resource) {
                status = TM_ERR_MISSING;
                break;
            }
            status = cmSetResource(matcher, resource, &next);
        }
        if (status != TM_OK)
            return;
        // The matcher must have all its resources by now, because the halftoner is built on its
        // table.
        status = halftoneNew(&halftone, cmGetLut(matcher), 0, &next, &halftoner);
        while (status == TM_OK && next != kNoMoreResources) {
            const BYTE* resource = shippedResource(next);
            if (!resource) {
                status = TM_ERR_MISSING;
                break;
            }
            status = halftoneSetResource(halftoner, resource, &next);
        }
    }
    ~Pipeline()
    {
        if (halftoner)
            halftoneDelete(halftoner);
        if (matcher)
            cmDelete(matcher);
    }
    // A copy would delete the same two handles a second time.
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;
};

inline HalftoneSettings halftoneSettings(INT method, bool colour, INT x, INT y, INT bits, INT repeat = 0,
                                         WORD maxPixels = 1024)
{
    HalftoneSettings s;
    s.method = method;
    s.pixelFormat = colour ? 3 : 0;
    s.colorMode = colour ? 1 : 0;
    s.xResolution = x;
    s.yResolution = y;
    s.outputBits = bits;
    s.horizontalRepeat = repeat;
    s.maxPixels = maxPixels;
    return s;
}

// The code of pixel i in a plane of 1- or 2-bit codes packed from the most significant bit.
inline unsigned codeAt(const BYTE* plane, int bits, int i)
{
    // For bits 2 and i 5 there are 4 codes per byte, so the code is in byte 1, shifted down by 8 -
    // 2 * 2 = 4 and masked with 3.
    const int perByte = 8 / bits;
    return (plane[i / perByte] >> (8 - bits * (i % perByte + 1))) & ((1 << bits) - 1);
}

} // namespace tone::testing
