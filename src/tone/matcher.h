// The colour matcher: created per ink set and page, fed the index table, the LUT and optionally the ink-weight
// resources, it prepares the LutBlock that the halftoner copies and the translation exports read.
#pragma once

#include "src/tone/index_table.h"
#include "src/tone/tone.h"
#include "src/tone/translate.h"

namespace tone {

struct InkWeightState;

// What CMSETRESOURCE expects next.
enum class MatcherStep : WORD {
    Created = 0,
    IndexTable = 1,
    Lut = 2,
    InkWeights = 3, // 3 to 6: the ink-weight resources
};

struct ColorMatcher {
    ColorMatcher* self;
    ColorSettings settings;
    HalftoneSettings halftone;
    WORD step;
    bool complete;      // the last resource step said -1; later resources are refused
    LutBlock* lut;      // null while unlocked
    LutBlock* lutBlock; // its allocation
    InkWeightState* inkWeights;
    WORD blackMode; // 0 or 4, compared with the index table's black-mode column
    WORD lutKind;   // 128 four-input LUT, 50 grey axis from the node table
    PixelLayout layout;
    SHORT curveParams[11]; // LUT resource bytes 32..39 and 42..44
    WORD tableVersion;
    WORD lutFamily; // the LUT id rounded down to a multiple of 1000
    WORD lutId;
    SHORT firstHalftoneId;
};

// The printing conditions the matcher looks its index-table row up by.
IndexQuery indexQueryOf(const ColorMatcher& matcher);

// LUT resource kinds.
inline constexpr BYTE kFourInputLut = 128;
inline constexpr BYTE kGreyAxisFromNodes = 50;

// The steps of CMSETRESOURCE that work on the LUT resource; each returns a status.
WORD loadLut(ColorMatcher& matcher, const BYTE* resource);
WORD foldSettingsIntoNodes(ColorMatcher& matcher);
void correctNodeDensities(LutBlock& lut);
void buildGreyTable(ColorMatcher& matcher);
BYTE correctDensity(BYTE e, int high, int low);

// The optional ink-weight steps: prepare asks for the first resource or for none.
WORD prepareInkWeights(ColorMatcher& matcher, SHORT* nextId);
WORD feedInkWeights(ColorMatcher& matcher, const BYTE* resource, SHORT* nextId);
void freeInkWeights(ColorMatcher& matcher);
// Maps every node byte of channel l through ink table l.
void applyInkTables(ColorMatcher& matcher);

} // namespace tone
