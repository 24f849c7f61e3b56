// The byte layout of the ModelBlock: everything that differs from one printer model of the family to the next, held as
// one read-only resource of the driver (type 256, id 1000 + model index).
//
// Every row below is a stored format: packed, little-endian, with the size fixed. The block's header holds the count,
// the offset and the default index of each counted table; the print-mode tables and the remote media table lie at fixed
// offsets. The readable source of the shipped block is model_tables.h; build_model_block.h lays it out in these bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace inkdrv::model {

#pragma pack(push, 1)

// One paper source (BinRow).
struct BinRow {
    std::int16_t defaultSource; // the dmDefaultSource value
    std::uint16_t nameId;       // 24-character names for DC_BINNAMES
    std::uint16_t commandTemplate;
    std::uint16_t pictureId;
    std::int16_t hotSpot[4]; // left, top, right, bottom of the source in the printer picture
    std::uint16_t reserved;
    std::uint16_t listExtra; // extra value of the source's list entry
};
static_assert(sizeof(BinRow) == 20);

// A 3 x 3 colour matrix of a medium, in thousandths, after a leading 32-bit value.
struct MediaColourRecord {
    std::uint32_t leadValue;
    std::int16_t row[3];
    std::uint8_t rest[18];
};
static_assert(sizeof(MediaColourRecord) == 28);

struct MediaRow {
    std::uint16_t code; // 1-8, matched by the print-mode tables
    std::uint16_t nameId;
    std::uint16_t pictureId;
    std::uint16_t reserved3;
    std::uint16_t commandTemplate;
    std::uint16_t inkDensityPercent;
    std::int16_t brightnessAddition;
    std::int16_t contrastAddition;
    MediaColourRecord colour[3];
    std::uint16_t reserved50;
};
static_assert(sizeof(MediaRow) == 102);

// The printable area of a paper size in one orientation. In the custom-size rows the first two words are the right and
// bottom margins instead.
struct PrintableArea {
    std::int16_t width;
    std::int16_t length;
    std::int16_t left;
    std::int16_t top;
    std::int16_t rotation; // 0 for portrait, 270 for landscape
};
static_assert(sizeof(PrintableArea) == 10);

struct PaperSizeRow {
    std::int16_t paperId;   // the standard paper number; 256 is the custom size
    std::uint16_t nameId;   // used for ids from 257 up; 0 below
    std::int16_t width;     // paper units; in custom rows the largest printable width (0 = no limit)
    std::int16_t length;    // paper units; in custom rows the largest printable length (0 = no limit)
    PrintableArea portrait; // words 4-8
    PrintableArea landscape;
    std::uint16_t reserved14;
    std::uint16_t group; // the size's ordinal in the table
    std::uint16_t reserved16;
    std::uint16_t landscapeRotation; // reported for DC_ORIENTATION
    std::uint16_t reserved18;
};
static_assert(sizeof(PaperSizeRow) == 38);

struct ResolutionRow {
    std::int16_t id; // 1018, 720, 540, 530, 520, -4, -1
    std::uint16_t nameId;
    std::uint16_t pictureId;
    std::int16_t xDpi;
    std::int16_t yDpi;
    std::int16_t aspectX;
    std::int16_t aspectY;
    std::int16_t aspectXY;
    std::int16_t styleLength;
    std::int16_t linesPerStrip;
    std::int16_t inkFactorPercent;
    std::uint16_t unitTemplate; // offset of the ESC ( U command of this resolution
    std::int16_t reserved12;
    std::int16_t reserved13;
    std::int16_t scaleIndex[2]; // x, y scale indexes 0-2 of the pattern brushes
    std::int16_t reserved16[2];
    std::int16_t scaling[2];
};
static_assert(sizeof(ResolutionRow) == 40);

struct ColourFormatRow {
    std::uint16_t code; // 1 black, 4 colour
    std::uint16_t nameId;
    std::uint16_t pictureId;
    std::uint16_t word3;
    std::uint8_t inputBitsPerPixel;
    std::uint8_t channelCount; // 1 means monochrome
    std::uint16_t channels;
    std::uint16_t commandTemplate;
    std::uint8_t reserved14[4];
    std::uint8_t flags;
    std::uint8_t reserved19;
};
static_assert(sizeof(ColourFormatRow) == 20);

struct QualityRow {
    std::uint16_t code; // 1 + 2 x quality bit A + 4 x quality bit B
    std::uint16_t nameId;
    std::uint16_t pictureId;
    std::uint16_t inkPercent;
    std::uint16_t reserved[3];
};
static_assert(sizeof(QualityRow) == 14);

struct RenderRow {
    std::uint16_t code; // halftoning code; 0x900x are those of the halftone module
    std::uint16_t nameId;
    std::uint16_t pictureId;
    std::uint8_t bitsPerPixel;
    std::uint8_t reserved[6];
};
static_assert(sizeof(RenderRow) == 13);

struct DocumentTypeRow {
    std::uint16_t code; // 1, 3, 2, 9
    std::uint16_t nameId;
    std::uint16_t pictureId;
    std::uint16_t reserved3[7];
    std::uint16_t presetRenderCode; // 0 = keep
    std::uint16_t presetKeepBits;
    std::int16_t presetAdjustments[6];
    std::uint16_t reserved18[4];
    std::uint16_t presetIcmMethod;
    std::uint16_t presetIcmIntent; // 0 = keep
    std::uint16_t autoColourAnalysis;
};
static_assert(sizeof(DocumentTypeRow) == 50);

// A print mode of the printer; row i of a table is print mode i.
struct ManualModeRow {
    std::int16_t mediaCode;
    std::uint16_t mediaNameId;
    std::int16_t resolutionId;
    std::int16_t finestDetail; // -1 = not offered
    std::int16_t resolutionLevel;
    std::int16_t qualityBitA;
    std::int16_t qualityBitB;
    std::int16_t fullOverlap; // -2 = control hidden, -1 = any
    std::int16_t weaveCode;   // 16, 17, 18 weave with two-bit dots; 0 none
    std::int16_t defaultRender;
    std::int16_t allowedRenders[8]; // ended by -1
};
static_assert(sizeof(ManualModeRow) == 36);

// A preset or slide-bar position leading to a print mode.
struct ModeChoiceRow {
    std::int16_t mediaCode;
    std::uint16_t mediaNameId;
    std::int16_t choice; // preset id (1-3) or slide-bar position (-1 = no slide bar)
    std::int16_t manualRow;
    std::int16_t render;
    std::int16_t colourManagement;
    std::int16_t documentType;
    std::int16_t mirror;
};
static_assert(sizeof(ModeChoiceRow) == 16);

struct ResolutionLevelRow {
    std::int16_t level;
    std::uint16_t customNameId;
    std::uint16_t automaticNameId;
};
static_assert(sizeof(ResolutionLevelRow) == 6);

inline constexpr int kPaperGroups = 23;
inline constexpr int kMediaSlots = 8;

struct RemoteMediaBlock {
    std::uint8_t parameterCode;
    std::uint8_t values[kPaperGroups][kMediaSlots]; // [paper-size group][media index]
};
static_assert(sizeof(RemoteMediaBlock) == 185);

// The count, offset and default index of one counted table.
struct TableRef {
    std::uint16_t count;
    std::uint16_t offset;
    std::uint16_t defaultIndex;
};
static_assert(sizeof(TableRef) == 6);

// A colour adjustment's slider range and default; slider position = value + 25.
struct AdjustmentLimit {
    std::int16_t minimum;
    std::int16_t maximum;
    std::int16_t defaultValue;
};
static_assert(sizeof(AdjustmentLimit) == 6);

inline constexpr int kManualModeRows = 54;
inline constexpr int kColourPresetRows = 17;
inline constexpr int kBlackPresetRows = 9;
inline constexpr int kSlideRows = 13;
inline constexpr int kResolutionLevelRows = 5;
inline constexpr int kPageTextIds = 78;
inline constexpr int kAutoColourOverrides = 18;

namespace capability {
inline constexpr std::uint8_t ColourManagement = 1 << 0;
inline constexpr std::uint8_t DeviceSetup = 1 << 1;
inline constexpr std::uint8_t DotSizeAdjustment = 1 << 2;
inline constexpr std::uint8_t DriverColourManagement = 1 << 3;
inline constexpr std::uint8_t CustomSizeLimits = 1 << 4;
} // namespace capability

// The header, with everything at fixed offsets up to the counted tables.
struct ModelHeader {
    std::uint16_t layoutVersion; // 0
    std::uint16_t word2;
    std::uint8_t capabilities;
    std::uint8_t reserved5;
    std::int16_t defaultOrientation; // 6: 1 portrait, 2 landscape
    std::int16_t paperUnitsPerInch;  // 8
    std::int16_t bandLimit;          // 10
    std::int16_t maximumCopies;      // 12
    std::uint16_t reserved14;
    std::uint16_t imageIds[12];     // 16
    std::uint16_t aboutModelTextId; // 40
    std::uint16_t colourBitmapPathId;
    std::uint16_t aboutPictureId;
    std::uint16_t helpFileId;       // 46
    TableRef paperSources;          // 48
    TableRef media;                 // 54
    TableRef paperSizes;            // 60
    TableRef resolutions;           // 66
    TableRef colourFormats;         // 72
    TableRef qualities;             // 78
    TableRef renderTypes;           // 84
    std::uint16_t jobStartTemplate; // 90
    std::uint16_t jobEndTemplate;
    std::uint16_t jobAbortTemplate;
    std::uint16_t pageStartTemplate;
    std::uint16_t pageEndTemplate;           // 98
    std::uint16_t pageTextIds[kPageTextIds]; // 100
    std::uint16_t pageSetWords[2];           // 256
    std::uint16_t pageSetWord4[2];           // 260
    std::uint16_t pageTemplates[6];          // 264
    std::uint16_t reserved276[3];
    TableRef documentTypes;          // 282
    std::uint16_t deviceFontTable;   // 288
    std::int16_t minimumCustomWidth; // 290
    std::int16_t minimumCustomLength;
    std::int16_t maximumCustomWidth;
    std::int16_t maximumCustomLength;
    std::uint16_t defaultIcmMethod; // 298
    std::uint16_t defaultIcmIntent;
    std::uint16_t autoColourFlags;                          // 302
    std::int16_t autoColourOverrides[kAutoColourOverrides]; // 304
    std::uint16_t libraryFileNameId;                        // 340
    std::uint16_t applicationNameId;
    std::uint16_t defaultSettingMethod; // 344
    std::int16_t slideBarRange[2];      // 346
    std::uint16_t reserved350[5];
    AdjustmentLimit brightness;            // 360
    AdjustmentLimit contrast;              // 366
    std::uint16_t defaultColourManagement; // 372
    std::uint16_t reserved374[2];
    AdjustmentLimit saturation; // 378
    AdjustmentLimit cyan;       // 384
    AdjustmentLimit magenta;    // 390
    AdjustmentLimit yellow;     // 396
    std::uint16_t reserved402[3];
    std::uint8_t defaultAreaFlags; // 408: bit 0 the default FMAXAREA
    std::uint8_t reserved409;
    ManualModeRow colourModes[kManualModeRows];                // 410
    ManualModeRow blackModes[kManualModeRows];                 // 2354
    ModeChoiceRow colourPresets[kColourPresetRows];            // 4298
    ModeChoiceRow blackPresets[kBlackPresetRows];              // 4570
    ModeChoiceRow colourSlides[kSlideRows];                    // 4714
    ModeChoiceRow blackSlides[kSlideRows];                     // 4922
    ResolutionLevelRow resolutionLevels[kResolutionLevelRows]; // 5130
    RemoteMediaBlock remoteMedia[2];                           // 5160
};
static_assert(sizeof(ModelHeader) == 5530);
static_assert(offsetof(ModelHeader, paperSources) == 48);
static_assert(offsetof(ModelHeader, jobStartTemplate) == 90);
static_assert(offsetof(ModelHeader, pageTextIds) == 100);
static_assert(offsetof(ModelHeader, documentTypes) == 282);
static_assert(offsetof(ModelHeader, autoColourOverrides) == 304);
static_assert(offsetof(ModelHeader, brightness) == 360);
static_assert(offsetof(ModelHeader, defaultColourManagement) == 372);
static_assert(offsetof(ModelHeader, yellow) == 396);
static_assert(offsetof(ModelHeader, defaultAreaFlags) == 408);
static_assert(offsetof(ModelHeader, colourModes) == 410);
static_assert(offsetof(ModelHeader, blackModes) == 2354);
static_assert(offsetof(ModelHeader, colourPresets) == 4298);
static_assert(offsetof(ModelHeader, blackPresets) == 4570);
static_assert(offsetof(ModelHeader, colourSlides) == 4714);
static_assert(offsetof(ModelHeader, blackSlides) == 4922);
static_assert(offsetof(ModelHeader, resolutionLevels) == 5130);
static_assert(offsetof(ModelHeader, remoteMedia) == 5160);

#pragma pack(pop)

} // namespace inkdrv::model
