#include "src/devmodeapi/modeset_tables.h"

#include "platform/gdi/ddi.h"
#include "src/common/model/model_tables.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace modeset {

namespace {

namespace model = common::model;

constexpr std::int16_t kAutomaticFeed = 7;
constexpr std::int16_t kCustomSize = 256;
constexpr std::size_t kModeTables = 7;

// Paper units (1/720 inch) to tenths of a millimetre, rounded half up.
std::int16_t tenthMillimetres(int units)
{
    return std::int16_t((units * 254 * 2 / 720 + 1) / 2);
}

void putWord(std::array<std::uint8_t, kDeviceModeBytes>& bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = std::uint8_t(value & 0xFF);
    bytes[offset + 1] = std::uint8_t(value >> 8);
}

void putLong(std::array<std::uint8_t, kDeviceModeBytes>& bytes, std::size_t offset, std::uint32_t value)
{
    putWord(bytes, offset, std::uint16_t(value & 0xFFFF));
    putWord(bytes, offset + 2, std::uint16_t(value >> 16));
}

std::vector<PaperSource> makeSources()
{
    PaperSource feeder{kAutomaticFeed, {}};
    std::int16_t index = 0;
    for (const auto& size : model::paperSizes()) {
        feeder.papers.push_back(
            {size.id, {index, std::int16_t(index + 1), std::int16_t(index + 2), std::int16_t(index + 3)}, 0});
        index = std::int16_t(index + 4);
    }
    return {feeder};
}

std::vector<PaperSize> makePaperSizes()
{
    std::vector<PaperSize> sizes;
    for (const auto& size : model::paperSizes())
        if (size.id != kCustomSize)
            sizes.push_back({size.id, tenthMillimetres(size.length), tenthMillimetres(size.width)});
    // Inch sizes as the paper trade gives them in tenths of a millimetre.
    for (auto& size : sizes) {
        if (size.id == 1)
            size = {1, 2795, 2160};
        else if (size.id == 5)
            size = {5, 3557, 2160};
    }
    return sizes;
}

std::vector<Medium> makeMedia()
{
    std::vector<Medium> media;
    std::uint16_t index = 0;
    for (const auto& medium : model::media()) {
        const auto type = model::mediaTypeOfCode(medium.code);
        media.push_back({std::uint16_t(type), type, index++});
    }
    return media;
}

// Every pair of dmDitherType and render type that a print mode of the model allows.
std::map<std::uint32_t, std::int16_t> makeDitherMap()
{
    std::map<std::uint32_t, std::int16_t> map;
    for (const auto& resolution : model::resolutions())
        for (const auto render : model::rendersOffered(resolution))
            map.emplace(model::ditherTypeOf(model::renderTypes()[std::size_t(render)].code, resolution.id),
                        std::int16_t(render));
    return map;
}

constexpr ModeRecord kAbsent{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

ModeRecord recordOf(const model::ModeChoice& choice, bool colour, bool preset)
{
    const auto* resolution = model::findResolution(choice.mode.resolutionId);
    const auto resolutionIndex = std::int16_t(resolution - model::resolutions().data());
    const auto quality = std::int16_t((choice.mode.qualityBitA ? 0 : 1) + (choice.mode.qualityBitB ? 2 : 0));
    const auto render = std::size_t(choice.render);
    const std::int16_t documentType = colour ? choice.documentType : 1;
    const std::int16_t intent = !colour || documentType != 1 ? 3 : 2;
    const std::int16_t overlap = -2; // every print mode of the model hides the full-overlap choice
    return {resolution->xDpi,
            resolution->yDpi,
            resolutionIndex,
            resolution->level,
            resolution->finestDetail,
            quality,
            std::int16_t(model::ditherTypeOf(model::renderTypes()[render].code, resolution->id)),
            choice.colourManagement,
            intent,
            documentType,
            preset ? std::int16_t(-1) : choice.choice,
            overlap,
            std::int16_t(model::printModeRow(choice.mediaCode, choice.mode))};
}

using Tables = std::array<std::vector<ModeRecord>, kModeTables>;

// Classes are slide positions + 1; a medium with a single position has class 1 only. Presets are those of id 1.
Tables makeModeTables()
{
    Tables tables;
    for (auto& table : tables)
        table.assign(model::media().size(), kAbsent);
    const auto mediaIndex = [](std::uint16_t code) {
        const auto media = model::media();
        return std::size_t(std::ranges::find(media, code, &model::Medium::code) - media.begin());
    };
    for (const bool colour : {true, false}) {
        for (const auto& slide : model::slidePositions()) {
            const int modeClass = slide.choice < 0 ? 1 : slide.choice + 1;
            const auto table = std::size_t(modeTableOf(modeClass, colour));
            tables[table][mediaIndex(slide.mediaCode)] = recordOf(slide, colour, false);
        }
    }
    for (const auto& preset : model::colourPresets())
        if (preset.choice == 1)
            tables[std::size_t(ModeTable::Presets)][mediaIndex(preset.mediaCode)] = recordOf(preset, true, true);
    return tables;
}

const Tables& modeTables()
{
    static const Tables tables = makeModeTables();
    return tables;
}

} // namespace

std::array<std::uint8_t, kDeviceModeBytes> defaultDeviceMode(bool form95)
{
    std::array<std::uint8_t, kDeviceModeBytes> bytes{};
    putWord(bytes, 32, form95 ? win::DM_SPECVERSION_95 : win::DM_SPECVERSION_31);
    putWord(bytes, 34, 0x1050);
    putWord(bytes, 36, form95 ? 148 : 68);
    putWord(bytes, 38, form95 ? 128 : 208);
    putLong(bytes, 40, form95 ? 0x0780890Fu : 0x06000B0Fu);
    putWord(bytes, 44, 1);    // portrait
    putWord(bytes, 46, 9);    // A4
    putWord(bytes, 48, 2970); // 0.1 mm
    putWord(bytes, 50, 2100);
    putWord(bytes, 52, 100);
    putWord(bytes, 54, 1);
    putWord(bytes, 56, std::uint16_t(kAutomaticFeed));
    putWord(bytes, 58, 360);
    putWord(bytes, 60, 2); // colour
    putWord(bytes, 62, 1);
    putWord(bytes, 64, 360);
    putWord(bytes, 66, 1);
    putLong(bytes, 124, 259);
    putLong(bytes, 128, 3);
    putLong(bytes, 132, 1);
    putLong(bytes, 136, 288);
    putWord(bytes, 148, 5952); // A4 in 1/720 inch
    putWord(bytes, 150, 8418);
    putWord(bytes, 158, 5); // 360 dpi
    putWord(bytes, 162, 1); // colour
    putWord(bytes, 164, 1); // dither
    bytes[168] = 4;
    bytes[169] = 4;
    putWord(bytes, 182, 260);
    putWord(bytes, 254, 1);      // NMANUALINDEX
    putWord(bytes, 256, 1);      // NRESOLUTIONID
    putWord(bytes, 258, 0xFFFF); // NFINESTDETAIL
    putWord(bytes, 264, 1);      // FMAXAREA
    putWord(bytes, 266, 2);      // NSCRPRIORITY
    putWord(bytes, 272, 1);      // FSTANDARDAREA
    putWord(bytes, 274, 1);      // CURMANIDX
    return bytes;
}

std::span<const PaperSource> paperSources()
{
    static const auto sources = makeSources();
    return sources;
}

std::span<const PaperSize> paperSizeList()
{
    static const auto sizes = makePaperSizes();
    return sizes;
}

std::span<const Medium> mediaList()
{
    static const auto media = makeMedia();
    return media;
}

std::optional<std::int16_t> renderOfDitherType(std::uint32_t ditherType)
{
    static const auto map = makeDitherMap();
    const auto found = map.find(ditherType);
    return found == map.end() ? std::nullopt : std::optional(found->second);
}

const ModeRecord& modeRecord(ModeTable table, std::size_t mediaIndex)
{
    const auto& records = modeTables()[std::size_t(table)];
    return mediaIndex < records.size() ? records[mediaIndex] : kAbsent;
}

ModeTable modeTableOf(int modeClass, bool colour)
{
    const int base = colour ? int(ModeTable::Class1Colour) : int(ModeTable::Class1Black);
    return ModeTable(base + std::clamp(modeClass, 1, 3) - 1);
}

} // namespace modeset
