/*
 * Builds a complete settings record from a ModelBlock and keeps its public device-mode fields in
 * step with the private table indexes. BuildDefaultSettings zeroes the record, fills the header
 * and the indexes, then runs SyncPublicFields and SetPrivateDefaults, which both read what was
 * filled before them. MendIndexes repairs a record that came from elsewhere and re-derives the
 * dependent fields only if it changed something. The functions keep no state of their own:
 * everything lives in the caller's record and the block.
 */
#include "src/driver/settings/settings_defaults.h"

#include "src/common/model/model_tables.h"

#include <algorithm>
#include <cstring>

namespace inkdrv {

namespace {

constexpr std::uint16_t kFirstVersionWith95Record = 0x035F;
constexpr std::int16_t kPaperLetter = 1;
constexpr std::int16_t kPaperA4 = 9;
constexpr std::int16_t kCustomPaper = 256;
constexpr std::int16_t kNoOverride = -1;

// Clears the whole field first, so the bytes after the name are zero and two records can be
// compared byte by byte. At most 31 characters are copied, which leaves a terminator: a name of 40
// characters keeps its first 31.
void copyName(char (&target)[32], std::string_view name)
{
    std::memset(target, 0, sizeof target);
    std::ranges::copy(name.substr(0, sizeof target - 1), target);
}

bool has(const model::ModelView& block, std::uint8_t capability)
{
    return block.header().capabilities & capability;
}

} // namespace

std::int16_t PaperUnitsToTenthMillimetres(std::int16_t value, std::int16_t unitsPerInch)
{
    const std::int32_t u = unitsPerInch;
    // Adding half the divisor rounds a positive size to the nearest tenth. With 360 units per
    // inch, 2976 gives (755904 + 180) / 360 = 2100, or 210.0 mm. The unit must not be zero.
    return std::int16_t((std::int32_t(value) * 254 + u / 2) / u);
}

std::uint32_t MediaTypeOfCode(std::uint16_t mediaCode)
{
    return common::model::mediaTypeOfCode(mediaCode);
}

std::uint32_t DitherTypeOf(std::uint16_t renderCode, std::int16_t resolutionId)
{
    return common::model::ditherTypeOf(renderCode, resolutionId);
}

std::uint16_t DefaultPaperIndex(const model::ModelView& block, int countryCode)
{
    const auto& table = block.header().paperSizes;
    // A default index inside the table wins. One at or past the count leaves the choice to the
    // country: code 1 looks for Letter, any other for A4, and row 0 stands in if that paper is not
    // listed.
    if (table.defaultIndex < table.count)
        return table.defaultIndex;
    const std::int16_t wanted = countryCode == 1 ? kPaperLetter : kPaperA4;
    const auto sizes = block.paperSizes();
    const auto found = std::ranges::find(sizes, wanted, &model::PaperSizeRow::paperId);
    return found == sizes.end() ? 0 : std::uint16_t(found - sizes.begin());
}

std::int16_t DeviceModeColour(const DriverSettings& record, const model::ModelView& block)
{
    const auto formats = block.colourFormats();
    if (record.colourFormatIndex < formats.size() && formats[record.colourFormatIndex].channelCount != 1)
        return win::DMCOLOR_COLOR;
    const auto types = block.documentTypes();
    // A one-channel format still counts as colour when the document type analyses colour by itself
    // and the first override is set. A document type index past the table, such as 0xFFFF for
    // none, skips this step.
    if (!types.empty() && record.documentTypeIndex < types.size() &&
        types[record.documentTypeIndex].autoColourAnalysis != 0 && block.header().autoColourOverrides[0] != kNoOverride)
        return win::DMCOLOR_COLOR;
    return win::DMCOLOR_MONOCHROME;
}

void UpdateDerivedBits(DriverSettings& record, const model::ModelView& block)
{
    // The word is rebuilt from zero and stored whole, so a bit from an earlier medium or
    // resolution cannot linger.
    std::uint16_t bits = 0;
    const auto media = block.media();
    if (record.mediaIndex < media.size() && media[record.mediaIndex].code == 4)
        bits |= derived_bit::MediumCode4;
    const auto resolutions = block.resolutions();
    if (record.resolutionIndex < resolutions.size() && resolutions[record.resolutionIndex].xDpi == 720)
        bits |= derived_bit::Horizontal720;
    record.derivedBits = bits;
}

void SyncPublicFields(DriverSettings& record, const model::ModelView& block)
{
    auto& dm = record.dm;
    // Here the derivation runs from the public field to a private flag, so whoever changes
    // dmICMMethod must sync again for the flag to follow.
    if (has(block, model::capability::ColourManagement)) {
        if (dm.dmICMMethod == 3)
            record.flags |= settings_flag::DriverColourManaged;
        else
            record.flags &= std::uint16_t(~settings_flag::DriverColourManaged);
    }
    if (record.paperSourceIndex < block.paperSources().size())
        dm.dmDefaultSource = block.paperSources()[record.paperSourceIndex].defaultSource;
    if (record.paperSizeIndex < block.paperSizes().size()) {
        const auto& paper = block.paperSizes()[record.paperSizeIndex];
        dm.dmPaperSize = paper.paperId;
        // The custom row stands for a size held in the record itself, also in paper units, so the
        // row's own width and length are passed over.
        const bool custom = paper.paperId == kCustomPaper;
        const auto units = block.header().paperUnitsPerInch;
        dm.dmPaperWidth = PaperUnitsToTenthMillimetres(custom ? record.customWidth : paper.width, units);
        dm.dmPaperLength = PaperUnitsToTenthMillimetres(custom ? record.customLength : paper.length, units);
    }
    if (record.resolutionIndex < block.resolutions().size()) {
        const auto& resolution = block.resolutions()[record.resolutionIndex];
        dm.dmPrintQuality = resolution.xDpi;
        dm.dmYResolution = resolution.yDpi;
    }
    if (dm.dmSpecVersion == win::DM_SPECVERSION_95)
        dm.dmCollate = (record.flags & settings_flag::Collate) ? 1 : 0;
}

bool MendIndexes(DriverSettings& record, const model::ModelView& block, int countryCode)
{
    const auto& header = block.header();
    bool mended = false;
    // The fallback is checked as well: in a table of 5 rows, index 7 with default 9 ends at row 0.
    const auto mend = [&](std::uint16_t& index, const model::TableRef& table, std::uint16_t fallback) {
        if (index < table.count)
            return;
        index = fallback < table.count ? fallback : 0;
        mended = true;
    };
    mend(record.paperSourceIndex, header.paperSources, header.paperSources.defaultIndex);
    mend(record.mediaIndex, header.media, header.media.defaultIndex);
    mend(record.paperSizeIndex, header.paperSizes, DefaultPaperIndex(block, countryCode));
    mend(record.resolutionIndex, header.resolutions, header.resolutions.defaultIndex);
    mend(record.qualityIndex, header.qualities, header.qualities.defaultIndex);
    mend(record.colourFormatIndex, header.colourFormats, header.colourFormats.defaultIndex);
    mend(record.renderIndex, header.renderTypes, header.renderTypes.defaultIndex);
    if (record.documentTypeIndex != kNoDocumentType)
        mend(record.documentTypeIndex, header.documentTypes, header.documentTypes.defaultIndex);
    // Must come after the colour format was mended, since that index selects the print-mode table
    // whose size is the limit.
    if (record.CURMANIDX >= block.printModes(record.colourFormatIndex).size()) {
        record.CURMANIDX = std::uint16_t(header.colourSlides[0].manualRow);
        mended = true;
    }
    if (record.dm.dmICMIntent < 1 || record.dm.dmICMIntent > 3) {
        record.dm.dmICMIntent = header.defaultIcmIntent;
        mended = true;
    }
    if (mended) {
        // A record that needed no mending keeps its public fields exactly as they came.
        UpdateDerivedBits(record, block);
        SyncPublicFields(record, block);
    }
    return mended;
}

void SetPrivateDefaults(DriverSettings& record, const model::ModelView& block)
{
    const auto& header = block.header();
    const auto& defaultSlide = header.colourSlides[0];
    UpdateDerivedBits(record, block);
    record.CURMANIDX = std::uint16_t(defaultSlide.manualRow);
    record.NISCURRENTSETTING = 0;
    record.NSETTINGMETHOD = std::int16_t(header.defaultSettingMethod);
    record.NMANUALINDEX = header.colourPresets[0].choice;
    // The colour table, whatever the colour format: the black table has the same rows.
    const auto modes = block.printModes(1);
    // The clamp serves this read only; CURMANIDX keeps the slide's row. The table must have at
    // least one row, because size() - 1 is unsigned.
    const auto& mode = modes[std::min<std::size_t>(record.CURMANIDX, modes.size() - 1)];
    record.NRESOLUTIONID = mode.resolutionLevel;
    record.NFINESTDETAIL = mode.finestDetail;
    record.FFULLOVL = mode.fullOverlap;
    record.NMIRROR = defaultSlide.mirror;
    record.NCOLORMANAGEMENT = std::int16_t(header.defaultColourManagement);
    // Only bit 0 is replaced; the other bits of the word stay.
    record.FMAXAREA = (record.FMAXAREA & ~1u) | (header.defaultAreaFlags & 1u);
    record.NSCRPRIORITY = defaultSlide.choice;
    record.MWPASS = 0;
    record.FSTANDARDAREA |= 1;
    record.dm.dmICMMethod = header.defaultIcmMethod;
}

void BuildDefaultSettings(DriverSettings& record, std::string_view device, std::string_view port,
                          const model::ModelView& block, const SettingsEnvironment& environment)
{
    // Zeroing also covers padding and fields that are not set below, which the byte comparison in
    // WriteSettings depends on.
    std::memset(&record, 0, sizeof record);
    const auto& header = block.header();
    auto& dm = record.dm;

    copyName(reinterpret_cast<char(&)[32]>(dm.dmDeviceName), device);
    const bool form95 = environment.windowsVersion >= kFirstVersionWith95Record;
    dm.dmSpecVersion = form95 ? win::DM_SPECVERSION_95 : win::DM_SPECVERSION_31;
    dm.dmSize = form95 ? sizeof(win::DEVMODE) : win::DEVMODE_31_SIZE;
    // Size and extra add up to kDeviceModeSize in both forms; MergeInput recognises this driver's
    // records by that sum.
    dm.dmDriverExtra = std::uint16_t(kDeviceModeSize - dm.dmSize);
    dm.dmDriverVersion = kDriverVersion;

    dm.dmFields = win::DM_ORIENTATION | win::DM_COPIES | (form95 ? win::DM_COLLATE : 0);
    dm.dmOrientation = header.defaultOrientation;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmDuplex = 1;
    dm.dmTTOption = 1;
    record.tailSize = kSettingsTailSize;

    copyName(record.modelName, environment.printerModel.empty() ? device : environment.printerModel);
    // A longer port name is left empty, not cut.
    if (port.size() < sizeof record.portName)
        copyName(record.portName, port);

    record.paperSourceIndex = header.paperSources.defaultIndex;
    record.mediaIndex = header.media.defaultIndex;
    record.resolutionIndex = header.resolutions.defaultIndex;
    record.colourFormatIndex = header.colourFormats.defaultIndex;
    record.qualityIndex = header.qualities.defaultIndex;
    record.renderIndex = header.renderTypes.defaultIndex;
    record.documentTypeIndex = header.documentTypes.defaultIndex;
    record.paperSizeIndex = DefaultPaperIndex(block, environment.countryCode);
    // The custom size starts out as the size of the default paper.
    if (record.paperSizeIndex < block.paperSizes().size()) {
        record.customWidth = block.paperSizes()[record.paperSizeIndex].width;
        record.customLength = block.paperSizes()[record.paperSizeIndex].length;
    }

    if (has(block, model::capability::DotSizeAdjustment))
        record.flags |= settings_flag::DotSizeAdjustment;
    if (header.deviceFontTable != 0)
        record.flags |= settings_flag::DeviceFonts;

    if (has(block, model::capability::ColourManagement)) {
        dm.dmFields |= win::DM_COLOR | (form95 ? win::DM_ICMMETHOD | win::DM_ICMINTENT : 0);
        dm.dmColor = DeviceModeColour(record, block);
        dm.dmICMMethod = header.defaultIcmMethod;
        dm.dmICMIntent = header.defaultIcmIntent;
    } else {
        dm.dmColor = win::DMCOLOR_MONOCHROME;
        dm.dmICMMethod = 1;
        dm.dmICMIntent = 1;
    }

    // The source and the paper size are announced as settable only where the model has more than
    // one row to choose from.
    if (block.paperSources().size() > 1)
        dm.dmFields |= win::DM_DEFAULTSOURCE;
    if (block.paperSizes().size() > 1)
        dm.dmFields |= win::DM_PAPERSIZE;
    if (std::ranges::any_of(block.paperSizes(), [](const auto& row) { return row.paperId == kCustomPaper; }))
        dm.dmFields |= win::DM_PAPERLENGTH | win::DM_PAPERWIDTH;

    const auto path = environment.colourBitmapPath.substr(0, sizeof record.colourBitmapPath - 1);
    std::ranges::copy(path, record.colourBitmapPath);

    // The sync reads the indexes, the spec version and the ICM method, so all of them must be set
    // by now.
    SyncPublicFields(record, block);
    SetPrivateDefaults(record, block);
}

} // namespace inkdrv
