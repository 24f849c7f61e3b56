// The readable source of the printer model's data: paper sizes, media, resolutions and the print modes of the
// Corvex COLOR 5290, in the units and terms a person checks them in. The driver's ModelBlock and the DEVMODE access
// library's tables are both made from these tables, never written twice.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace common::model {

// Paper units: 1/720 inch.
inline constexpr std::int16_t kPaperUnitsPerInch = 720;

// The widest line the head can print, in paper units.
inline constexpr std::int16_t kHeadWidth = 5952;

inline constexpr std::int16_t kCustomPaperId = 256;

// What the printer is told of the paper in remote mode, beside the medium.
enum class Stock : std::uint8_t { Sheet = 0, Card = 1, Envelope = 2 };

struct PaperSize {
    std::int16_t id;      // the standard paper number; 256 is the custom size
    std::uint16_t nameId; // the language library's name for ids from 257 up; standard sizes have standard names
    std::int16_t width;   // paper units
    std::int16_t length;  // paper units
    Stock stock;
    std::string_view name;
};

struct Medium {
    std::uint16_t code; // 1-8, the key of the print-mode tables
    std::uint16_t nameId;
    std::uint16_t pictureId;
    std::uint16_t inkDensityPercent;
    std::string_view name;
};

// The units the printer is told at the start of a job, as divisions of its base of 1/1440 inch.
struct UnitBytes {
    std::uint8_t page;
    std::uint8_t vertical;
    std::uint8_t horizontal;
};

struct Resolution {
    std::int16_t id;
    std::uint16_t nameId;
    std::uint16_t pictureId;
    std::int16_t xDpi; // of the raster the driver renders
    std::int16_t yDpi;
    std::int16_t printedXDpi; // of the dots on the paper
    std::int16_t printedYDpi;
    UnitBytes units;
    std::int16_t level;        // resolution level of its print modes
    std::int16_t weaveCode;    // 16-18: woven with two-bit dots; 0: one pass, one-bit dots
    std::int16_t scaleIndex;   // of the pattern brushes
    std::int16_t finestDetail; // the finest-detail value of its print modes; -1: not offered
    std::string_view name;
};

// The halftoning choices, as indexes of the render-type table.
enum class Render : std::int16_t { Diffusion = 0, Dither = 1, Threshold = 2 };

// The halftoning a print mode offers, its default first. Thresholding has no two-bit form, and the halved columns of
// 530 need two-bit diffusion.
std::span<const Render> rendersOffered(const Resolution& resolution);

struct RenderType {
    std::uint16_t code;
    std::uint16_t nameId;
    std::uint16_t pictureId;
    std::string_view name;
};

struct ColourFormat {
    std::uint16_t code;
    std::uint16_t nameId;
    std::uint16_t pictureId;
    std::uint16_t word3;
    std::uint8_t channels;
};

struct Quality {
    std::uint16_t code; // 1 + 2 x quality bit A + 4 x quality bit B
    std::uint16_t nameId;
};

struct DocumentType {
    std::uint16_t code;
    std::uint16_t nameId;
    std::uint16_t presetRenderCode; // 0 = keep
    std::uint16_t presetIcmMethod;
    std::uint16_t presetIcmIntent; // 0 = keep
    bool autoColourAnalysis;
};

// One print mode as a medium, a resolution and the two quality switches.
struct PrintModeChoice {
    std::int16_t resolutionId;
    std::int16_t qualityBitA;
    std::int16_t qualityBitB;
};

// A preset or slide-bar position: which print mode of a medium it leads to.
struct ModeChoice {
    std::uint16_t mediaCode;
    std::int16_t choice; // preset id, or slide-bar position (-1: the medium has no slide bar)
    PrintModeChoice mode;
    Render render;
    std::int16_t colourManagement;
    std::int16_t documentType;
    std::int16_t mirror;
};

struct ResolutionLevel {
    std::int16_t level;
    std::uint16_t customNameId;
    std::uint16_t automaticNameId;
};

std::span<const PaperSize> paperSizes();
std::span<const Medium> media();
std::span<const Resolution> resolutions();
std::span<const RenderType> renderTypes();
std::span<const ColourFormat> colourFormats(); // index 0 black, 1 colour
std::span<const Quality> qualities();
std::span<const DocumentType> documentTypes();
std::span<const ResolutionLevel> resolutionLevels();

// The print modes of the first medium, then those every other medium has; the black table has the same rows.
std::span<const PrintModeChoice> firstMediumModes();
std::span<const PrintModeChoice> otherMediumModes();

// Every print mode in the order of the print-mode tables: row i is print mode i.
struct PrintMode {
    const Medium* medium;
    PrintModeChoice choice;
};
std::span<const PrintMode> printModes();
// The row of a medium's print mode, or -1.
int printModeRow(std::uint16_t mediaCode, const PrintModeChoice& mode);

std::span<const ModeChoice> colourPresets();
std::span<const ModeChoice> blackPresets();
std::span<const ModeChoice> slidePositions(); // the same for colour and black

const Resolution* findResolution(std::int16_t id);

// dmMediaType of a medium's code; 777 for codes outside the table.
std::uint32_t mediaTypeOfCode(std::uint16_t mediaCode);

// dmDitherType of a render code at a resolution id: a base by halftoning plus an increment by resolution.
std::uint32_t ditherTypeOf(std::uint16_t renderCode, std::int16_t resolutionId);

} // namespace common::model
