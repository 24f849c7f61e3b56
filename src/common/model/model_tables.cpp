/*
 * Holds the printer model's data as constant tables and hands them out as read-only spans that
 * stay valid for the program's life. Rows refer to one another by value: a ModeChoice names its
 * medium by code, its resolution by id and its halftoning by Render index, so a changed key must
 * change wherever it is used. printModes joins the media with their mode lists on its first call,
 * and printModeRow searches the result to turn a choice into a row number. The remaining functions
 * derive their answers from a resolution, a medium code or a render code by small fixed rules.
 */
#include "src/common/model/model_tables.h"

#include <algorithm>
#include <array>
#include <vector>

namespace common::model {

namespace {

// Sizes in paper units (1/720 inch): millimetres x 720 / 25.4, kept even so that every printable length is even.
constexpr std::array kPaperSizes = {
    PaperSize{9, 0, 5952, 8418, Stock::Sheet, "A4"},
    PaperSize{11, 0, 4196, 5952, Stock::Sheet, "A5"},
    PaperSize{8, 0, 8418, 11906, Stock::Sheet, "A3"},
    PaperSize{258, 2200, 2834, 4196, Stock::Card, "Postcard"},
    PaperSize{13, 0, 5160, 7284, Stock::Sheet, "B5"},
    PaperSize{12, 0, 7284, 10318, Stock::Sheet, "B4"},
    PaperSize{262, 2201, 5668, 4196, Stock::Card, "Double postcard"},
    PaperSize{1, 0, 6120, 7920, Stock::Sheet, "Letter"},
    PaperSize{5, 0, 6120, 10080, Stock::Sheet, "Legal"},
    PaperSize{7, 0, 5220, 7560, Stock::Sheet, "Executive"},
    PaperSize{266, 2202, 3600, 5760, Stock::Card, "Index card 5 x 8 in"},
    PaperSize{260, 2203, 3960, 6120, Stock::Sheet, "Half letter"},
    PaperSize{267, 2204, 2880, 4320, Stock::Sheet, "Photo 4 x 6 in"},
    PaperSize{268, 2205, 3600, 5040, Stock::Sheet, "Photo 5 x 7 in"},
    PaperSize{20, 0, 6840, 2970, Stock::Envelope, "Envelope #10"}, // fed with its long side first
    PaperSize{27, 0, 3118, 6236, Stock::Envelope, "Envelope DL"},
    PaperSize{31, 0, 3232, 4592, Stock::Envelope, "Envelope C6"},
    PaperSize{271, 2206, 4592, 6492, Stock::Envelope, "Envelope C5"},
    PaperSize{269, 2207, 5952, 16838, Stock::Sheet, "Panorama A4 x 2"},
    PaperSize{278, 2208, 2976, 4196, Stock::Sheet, "A6"},
    PaperSize{279, 2209, 3628, 5158, Stock::Sheet, "B6"},
    PaperSize{270, 2210, 5760, 7200, Stock::Sheet, "Photo 8 x 10 in"},
    PaperSize{kCustomPaperId, 0, kHeadWidth, 0, Stock::Sheet, "Custom size"}, // widest printable line; length unlimited
};

// The rows are not sorted by code: code 7 stands at index 3 and code 4 at index 6, so a medium is
// found by comparing codes, not by indexing. printModes numbers its rows in this order, and the
// first row is the one that gets the longer mode list; moving a medium renumbers print modes.
constexpr std::array kMedia = {
    Medium{1, 2100, 3012, 100, "Plain paper"},
    Medium{2, 2101, 3013, 101, "Ink jet paper"},
    Medium{3, 2102, 3013, 106, "Photo quality ink jet paper"},
    Medium{7, 2106, 3014, 106, "Glossy photo paper"},
    Medium{5, 2104, 3014, 101, "Glossy film"},
    Medium{6, 2105, 3015, 78, "Transparency film"},
    Medium{4, 2103, 3012, 100, "Ink jet back light film"},
    Medium{8, 2107, 3015, 78, "Iron-on transfer paper"},
};

// The order is that of the ModelBlock; the default is index 5 (360 dpi).
constexpr std::array kResolutions = {
    Resolution{1018, 2400, 3020, 720, 720, 1440, 720, {2, 2, 1}, 5, 18, 2, -1, "1440 x 720 dpi"},
    Resolution{720, 2401, 3021, 720, 720, 720, 720, {2, 2, 2}, 4, 17, 2, 1, "720 dpi"},
    Resolution{540, 2402, 3022, 360, 360, 720, 720, {2, 2, 2}, 4, 17, 1, 0, "720 dpi, quick"},
    Resolution{530, 2403, 3023, 720, 720, 360, 720, {2, 2, 4}, 6, 16, 2, 1, "360 x 720 dpi, fine"},
    Resolution{520, 2404, 3024, 360, 360, 360, 720, {2, 2, 4}, 6, 16, 1, 0, "360 x 720 dpi"},
    Resolution{-4, 2405, 3025, 360, 360, 360, 360, {4, 4, 4}, 1, 0, 1, -1, "360 dpi"},
    Resolution{-1, 2406, 3026, 120, 120, 120, 120, {12, 12, 12}, 0, 0, 0, -1, "120 dpi"},
};

// Must keep the order of the Render enumeration, whose values index this table: Diffusion is 0 and
// finds 0x9002, Dither is 1 and finds 0x9003, Threshold is 2 and finds 0x9001.
constexpr std::array kRenderTypes = {
    RenderType{0x9002, 2505, 2014, "Error diffusion"},
    RenderType{0x9003, 2506, 2015, "Dither"},
    RenderType{0x9001, 2504, 2016, "Threshold"},
};

constexpr std::array kColourFormats = {
    ColourFormat{1, 2300, 2012, 765, 1},
    ColourFormat{4, 2302, 2013, 830, 4},
};

// Index = (bit A ? 0 : 1) + (bit B ? 2 : 0).
constexpr std::array kQualities = {
    Quality{3, 2700},
    Quality{1, 2701},
    Quality{7, 2702},
    Quality{5, 2703},
};

// Index and code differ here too: code 3 is at index 1 and code 2 at index 2. Only the last row
// sets a render code of its own, 0x9002, the code for error diffusion; the others hold 0 and keep
// the current one.
constexpr std::array kDocumentTypes = {
    DocumentType{1, 2600, 0, 259, 0, true},
    DocumentType{3, 2602, 0, 259, 2, false},
    DocumentType{2, 2601, 0, 259, 1, false},
    DocumentType{9, 2608, 0x9002, 1, 3, false},
};

// Keyed by the level field of Resolution, with one row for each level used there. Resolutions can
// share a level: 720 and 540 both have level 4, 530 and 520 both level 6.
constexpr std::array kResolutionLevels = {
    ResolutionLevel{0, 20039, 20039}, ResolutionLevel{1, 20040, 20079}, ResolutionLevel{6, 20041, 20080},
    ResolutionLevel{4, 20043, 20081}, ResolutionLevel{5, 20044, 20081},
};

// Plain paper offers every resolution; 520 and 540 print fine only with quality bit B, 120 dpi only without it.
constexpr std::array kFirstMediumModes = {
    PrintModeChoice{-1, 1, 0},  PrintModeChoice{-4, 1, 0},  PrintModeChoice{-4, 0, 0},  PrintModeChoice{-4, 1, 1},
    PrintModeChoice{520, 1, 1}, PrintModeChoice{530, 1, 1}, PrintModeChoice{520, 0, 1}, PrintModeChoice{530, 0, 1},
    PrintModeChoice{540, 1, 1}, PrintModeChoice{720, 1, 1}, PrintModeChoice{540, 0, 1}, PrintModeChoice{720, 0, 1},
};

// Six rows for each medium but the first, all with quality bit B set. Adding or removing one
// shifts the print-mode rows of every medium from the third on.
constexpr std::array kOtherMediumModes = {
    PrintModeChoice{540, 1, 1}, PrintModeChoice{720, 1, 1}, PrintModeChoice{1018, 1, 1},
    PrintModeChoice{540, 0, 1}, PrintModeChoice{720, 0, 1}, PrintModeChoice{1018, 0, 1},
};

// The first number is a resolution id, not a dpi value: -4 is the id of 360 dpi. With bit A set
// and bit B clear, the quality code is 1 + 2 = 3.
constexpr PrintModeChoice kDraft{-4, 1, 0};
constexpr PrintModeChoice kNormal{530, 1, 1};
constexpr PrintModeChoice kFine{720, 1, 1};
// Resolution 1018 is only in kOtherMediumModes, so for medium 1 this choice has no print-mode row;
// the presets and slide positions of that medium stop at kFine.
constexpr PrintModeChoice kFinest{1018, 1, 1};

constexpr std::int16_t kMirrored = 1; // iron-on transfers print mirrored

// Preset 1: managed colour on every medium; 2: fast drafts on plain paper; 3: the finest mode of every medium.
constexpr std::array kColourPresets = {
    ModeChoice{1, 1, kFine, Render::Diffusion, 1, 0, 0},
    ModeChoice{2, 1, kFine, Render::Diffusion, 1, 0, 0},
    ModeChoice{3, 1, kFine, Render::Diffusion, 1, 0, 0},
    ModeChoice{7, 1, kFine, Render::Diffusion, 1, 0, 0},
    ModeChoice{5, 1, kFine, Render::Diffusion, 1, 0, 0},
    ModeChoice{6, 1, kFine, Render::Diffusion, 1, 0, 0},
    ModeChoice{4, 1, kFine, Render::Diffusion, 1, 0, 0},
    ModeChoice{8, 1, kFine, Render::Diffusion, 1, 0, kMirrored},
    ModeChoice{1, 2, kDraft, Render::Dither, 0, 2, 0},
    ModeChoice{1, 3, kFine, Render::Diffusion, 0, 0, 0},
    ModeChoice{2, 3, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{3, 3, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{7, 3, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{5, 3, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{6, 3, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{4, 3, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{8, 3, kFinest, Render::Diffusion, 0, 0, kMirrored},
};

// Has no rows for preset 1, so a search here for that preset finds nothing on any medium. The
// draft row also differs from its colour counterpart, with document type 0 instead of 2.
constexpr std::array kBlackPresets = {
    ModeChoice{1, 2, kDraft, Render::Dither, 0, 0, 0},
    ModeChoice{1, 3, kFine, Render::Diffusion, 0, 0, 0},
    ModeChoice{2, 3, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{3, 3, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{7, 3, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{5, 3, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{6, 3, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{4, 3, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{8, 3, kFinest, Render::Diffusion, 0, 0, kMirrored},
};

// Slide bar: position 2 is the fastest. The first row is the default print mode.
constexpr std::array kSlidePositions = {
    ModeChoice{1, 2, kDraft, Render::Dither, 0, 0, 0},
    ModeChoice{1, 1, kNormal, Render::Diffusion, 0, 0, 0},
    ModeChoice{1, 0, kFine, Render::Diffusion, 0, 0, 0},
    ModeChoice{2, -1, kFine, Render::Diffusion, 0, 0, 0},
    ModeChoice{3, 1, kFine, Render::Diffusion, 0, 0, 0},
    ModeChoice{3, 0, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{7, 1, kFine, Render::Diffusion, 0, 0, 0},
    ModeChoice{7, 0, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{5, 1, kFine, Render::Diffusion, 0, 0, 0},
    ModeChoice{5, 0, kFinest, Render::Diffusion, 0, 0, 0},
    ModeChoice{6, -1, kFine, Render::Diffusion, 0, 0, 0},
    ModeChoice{4, -1, kFine, Render::Diffusion, 0, 0, 0},
    ModeChoice{8, -1, kFine, Render::Diffusion, 0, 0, kMirrored},
};

} // namespace

std::span<const PaperSize> paperSizes()
{
    return kPaperSizes;
}
std::span<const Medium> media()
{
    return kMedia;
}
std::span<const Resolution> resolutions()
{
    return kResolutions;
}
std::span<const RenderType> renderTypes()
{
    return kRenderTypes;
}
std::span<const ColourFormat> colourFormats()
{
    return kColourFormats;
}
std::span<const Quality> qualities()
{
    return kQualities;
}
std::span<const DocumentType> documentTypes()
{
    return kDocumentTypes;
}
std::span<const ResolutionLevel> resolutionLevels()
{
    return kResolutionLevels;
}
std::span<const PrintModeChoice> firstMediumModes()
{
    return kFirstMediumModes;
}
std::span<const PrintModeChoice> otherMediumModes()
{
    return kOtherMediumModes;
}
std::span<const ModeChoice> colourPresets()
{
    return kColourPresets;
}
std::span<const ModeChoice> blackPresets()
{
    return kBlackPresets;
}
std::span<const ModeChoice> slidePositions()
{
    return kSlidePositions;
}

// Lays out 12 rows for the first medium and 6 for each of the other seven, 54 in all. For a medium
// at index m above 0 the rows start at 12 + 6 x (m - 1), so code 7, at index 3, starts at row 24.
std::span<const PrintMode> printModes()
{
    // Built once, on the first call, and constant from then on, which keeps the returned span and
    // its row numbers valid. Each row's medium pointer leads into kMedia itself, because the loop
    // takes the media by reference.
    static const std::vector<PrintMode> modes = [] {
        std::vector<PrintMode> all;
        for (const auto& medium : kMedia) {
            // Compares addresses, not codes: whichever medium stands first in kMedia gets the long
            // list.
            const auto choices = &medium == &kMedia.front() ? firstMediumModes() : otherMediumModes();
            for (const auto& choice : choices)
                all.push_back({&medium, choice});
        }
        return all;
    }();
    return modes;
}

// All four values must match. Medium 2 with {540, 1, 1} gives row 12 and medium 3 with the same
// choice row 18, while a resolution that the medium's list lacks gives -1, which a caller must
// check before using it as an index.
int printModeRow(std::uint16_t mediaCode, const PrintModeChoice& mode)
{
    const auto modes = printModes();
    const auto found = std::ranges::find_if(modes, [&](const PrintMode& m) {
        return m.medium->code == mediaCode && m.choice.resolutionId == mode.resolutionId &&
               m.choice.qualityBitA == mode.qualityBitA && m.choice.qualityBitB == mode.qualityBitB;
    });
    return found == modes.end() ? -1 : int(found - modes.begin());
}

std::span<const Render> rendersOffered(const Resolution& resolution)
{
    // Static, since the returned span points into these arrays after the call has ended. The first
    // entry of each is the default, so their order matters.
    static constexpr std::array kOneBit = {Render::Dither, Render::Diffusion, Render::Threshold};
    static constexpr std::array kTwoBit = {Render::Diffusion, Render::Dither};
    static constexpr std::array kHalvedColumns = {Render::Diffusion};
    // Decided by the weave code before the id: the one-pass resolutions, -4 and -1, have one-bit
    // dots, and only they are offered thresholding.
    if (resolution.weaveCode == 0)
        return kOneBit;
    // The two arrays differ in length and therefore in type; the explicit spans give both branches
    // of the conditional one type.
    return resolution.id == 530 ? std::span<const Render>(kHalvedColumns) : std::span<const Render>(kTwoBit);
}

// Searches by id, so 360 finds nothing although a 360 dpi resolution exists: its id is -4. The
// pointer leads into the constant table and needs no freeing; an unknown id gives null.
const Resolution* findResolution(std::int16_t id)
{
    const auto found = std::ranges::find(kResolutions, id, &Resolution::id);
    return found == kResolutions.end() ? nullptr : &*found;
}

std::uint32_t mediaTypeOfCode(std::uint16_t mediaCode)
{
    constexpr std::uint32_t kByCode[] = {1, 257, 260, 2, 258, 259, 271, 261};
    // The range test comes first because code 0 would index the array at -1. Code 3 reads entry 2
    // and gives 260; codes 0 and 9 give 777.
    return mediaCode >= 1 && mediaCode <= 8 ? kByCode[mediaCode - 1] : 777;
}

// Dither, 0x9003, at resolution 530 gives 288 + 5 = 293; diffusion, 0x9002, at 1018 gives 304 + 1
// = 305.
std::uint32_t ditherTypeOf(std::uint16_t renderCode, std::int16_t resolutionId)
{
    // Also the base for a render code that none of the tests below names, so an unknown code is
    // treated like 0x9002.
    std::uint32_t base = 304;
    if (renderCode == 0x9001)
        base = 1;
    else if (renderCode == 0x9003)
        base = 288;
    else if (renderCode == 0x9004)
        base = 272;
    // Stays 0 for ids without a case, among them 720, -4 and -1, which leaves the bare base as the
    // answer.
    std::uint32_t increment = 0;
    switch (resolutionId) {
    case 509:
    case 1018:
        increment = 1;
        break;
    case 520:
        increment = 2;
        break;
    case 530:
        increment = 5;
        break;
    case 540:
        increment = 3;
        break;
    default:
        break;
    }
    return base + increment;
}

} // namespace common::model
