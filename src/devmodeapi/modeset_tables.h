// The DEVMODE library's own copies of the model's data: the default device mode, the paper table of the paper
// source, the paper sizes in tenths of a millimetre, the media list and the print modes by class. All are made from
// the model's readable tables, which the driver's model block is made from too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace modeset {

inline constexpr std::size_t kDeviceModeBytes = 276;

// The default device mode in the 0x400 form, or in the 3.1 form.
std::array<std::uint8_t, kDeviceModeBytes> defaultDeviceMode(bool form95);

// A paper of the source's table: its id, then the model's paper record index for each combination of the area
// flags (both set, FSTANDARDAREA only, FMAXAREA only, neither; -1 where the variant does not exist), and whether the
// paper collates.
struct PaperRecord {
    std::int16_t id;
    std::int16_t index[4];
    std::int16_t collate;
};

struct PaperSource {
    std::int16_t id;
    std::vector<PaperRecord> papers;
};

std::span<const PaperSource> paperSources();

// A paper size in tenths of a millimetre.
struct PaperSize {
    std::int16_t id;
    std::int16_t length;
    std::int16_t width;
};

std::span<const PaperSize> paperSizeList();

struct Medium {
    std::uint16_t id;
    std::uint32_t mediaType;
    std::uint16_t index;
};

std::span<const Medium> mediaList();

// The render type that gives a dmDitherType, or none.
std::optional<std::int16_t> renderOfDitherType(std::uint32_t ditherType);

// One print mode as the library writes it into the device mode.
struct ModeRecord {
    std::int16_t printQualityDpi; // dmPrintQuality
    std::int16_t yResolution;
    std::int16_t resolution;
    std::int16_t resolutionLevel;
    std::int16_t finestDetail;
    std::int16_t quality;
    std::int16_t ditherType;
    std::int16_t colourManagement;
    std::int16_t icmIntent;
    std::int16_t documentType;
    std::int16_t slidePosition; // -1: none
    std::int16_t fullOverlap;   // bit 1 also gives MWPASS
    std::int16_t printMode;     // CURMANIDX
    bool exists() const { return printQualityDpi != -1; }
};

enum class ModeTable { Class1Colour, Class2Colour, Class3Colour, Class1Black, Class2Black, Class3Black, Presets };

// The record of a media index in one table; a record that does not exist has all words -1.
const ModeRecord& modeRecord(ModeTable table, std::size_t mediaIndex);

ModeTable modeTableOf(int modeClass, bool colour);

} // namespace modeset
