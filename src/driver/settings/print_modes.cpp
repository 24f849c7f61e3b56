/*
 * Translates between a device's settings, the print-mode record and the rows of the model's
 * tables. Settings name a medium by index while the tables use codes, so lookups go through
 * mediaCodeOf, and papType2Idx leads back. A slide bar or preset choice is found by medium and
 * choice and points to a manual row; the two rows together fill a record, which ApplyPrintMode
 * writes into the settings. currentRow instead takes the row number straight from CURMANIDX, which
 * must therefore fit the colour format before the methods built on it are called. Searches that
 * fail report the routine's name and return a fallback, often 0, which is a valid index as well.
 */
#include "src/driver/settings/print_modes.h"

#include "src/driver/settings/settings_defaults.h"

#include <algorithm>

namespace inkdrv {

namespace {

// Negative words in a mode row stand for a control without a choice of 0 or 1; the matching code
// below treats them apart from those two values.
constexpr std::int16_t kNotOffered = -1;
constexpr std::int16_t kAnyOverlap = -1;
constexpr std::int16_t kOverlapHidden = -2;

// Bit 0 of the index is inverted: index 0 means A set and B clear, 1 neither, 2 both, 3 only B.
// qualityIndexOf is the reverse and must change together with these two.
bool qualityBitA(std::int16_t qualityIndex)
{
    return (qualityIndex & 1) == 0;
}
bool qualityBitB(std::int16_t qualityIndex)
{
    return (qualityIndex & 2) != 0;
}

std::int16_t qualityIndexOf(const model::ManualModeRow& row)
{
    return std::int16_t((row.qualityBitA ? 0 : 1) + (row.qualityBitB ? 2 : 0));
}

} // namespace

PrintModes::PrintModes(const model::ModelView& block, NotFoundReporter notFound)
    : block_(block), notFound_(std::move(notFound))
{
}

void PrintModes::notFound(std::string_view routine) const
{
    if (notFound_)
        notFound_(routine);
}

// An index outside the media table gives -1, which the searches then treat like any other code.
std::int16_t PrintModes::mediaCodeOf(std::uint16_t mediaIndex) const
{
    const auto media = block_.media();
    return mediaIndex < media.size() ? std::int16_t(media[mediaIndex].code) : std::int16_t(-1);
}

// The row number counts within the rows of the settings' colour format, so the same CURMANIDX
// means another row after the format changes. A number past the end gives null, which callers must
// check.
const model::ManualModeRow* PrintModes::currentRow(const DriverSettings& settings) const
{
    const auto rows = block_.printModes(settings.colourFormatIndex);
    return settings.CURMANIDX < rows.size() ? &rows[settings.CURMANIDX] : nullptr;
}

// Takes the values from the settings alone, without consulting the model. CURMANIDX is not part of
// the record, so it has to be carried or looked up separately.
PrintModeRecord PrintModes::CaptureSettings(const DriverSettings& settings) const
{
    PrintModeRecord record{};
    record.mediaIndex = std::int16_t(settings.mediaIndex);
    record.colourFormat = std::int16_t(settings.colourFormatIndex);
    record.resolutionLevel = settings.NRESOLUTIONID;
    record.qualityIndex = std::int16_t(settings.qualityIndex);
    record.renderIndex = std::int16_t(settings.renderIndex);
    record.finestDetail = settings.NFINESTDETAIL;
    record.mirror = settings.NMIRROR;
    record.colourManagement = settings.NCOLORMANAGEMENT;
    record.fullOverlap = settings.FFULLOVL;
    // The document type counts only for colour format 1. For other formats the record holds 0,
    // while ApplyPrintMode stores index 1, so capturing again gives 0 once more.
    record.documentType = settings.colourFormatIndex == 1 ? std::int16_t(settings.documentTypeIndex) : 0;
    record.brightness = settings.brightness;
    record.contrast = settings.contrast;
    record.saturation = settings.saturation;
    // The record keeps ink amounts and the settings keep balances of the opposite colour, hence
    // the sign change: a redBalance of 5 becomes cyan -5. ApplyPrintMode turns the sign back.
    record.cyan = std::int16_t(-settings.redBalance);
    record.magenta = std::int16_t(-settings.greenBalance);
    record.yellow = std::int16_t(-settings.blueBalance);
    return record;
}

// Writes the record into the private fields and brings the public device-mode fields that depend
// on it into line. CURMANIDX is not written, though the resolution is derived from it, so the
// caller must have set it for the record's mode beforehand.
void PrintModes::ApplyPrintMode(const PrintModeRecord& record, DriverSettings& settings) const
{
    settings.mediaIndex = std::uint16_t(record.mediaIndex);
    settings.colourFormatIndex = std::uint16_t(record.colourFormat);
    settings.NRESOLUTIONID = record.resolutionLevel;
    settings.qualityIndex = std::uint16_t(record.qualityIndex);
    settings.renderIndex = std::uint16_t(record.renderIndex);
    settings.NFINESTDETAIL = record.finestDetail;
    settings.NMIRROR = record.mirror;
    settings.NCOLORMANAGEMENT = record.colourManagement;
    settings.FFULLOVL = record.fullOverlap;
    settings.brightness = record.brightness;
    settings.contrast = record.contrast;
    settings.saturation = record.saturation;
    settings.redBalance = std::int16_t(-record.cyan);
    settings.greenBalance = std::int16_t(-record.magenta);
    settings.blueBalance = std::int16_t(-record.yellow);
    settings.MWPASS = 0;
    // Must come after colourFormatIndex is assigned, since the row is looked up within that
    // format. With no such row the index becomes 0.
    settings.resolutionIndex = GetPrintModeResolution(settings);

    auto& dm = settings.dm;
    // Values other than 0 and 2 leave the method as it was. Value 0 gives method 1 for document
    // type 3 and 259 for the rest, whatever the colour format.
    if (record.colourManagement == 2)
        dm.dmICMMethod = 2;
    else if (record.colourManagement == 0)
        dm.dmICMMethod = record.documentType == 3 ? 1 : 259;
    dm.dmICMMethod &= 0xFFFF;

    if (record.colourFormat == 1) {
        settings.documentTypeIndex = std::uint16_t(record.documentType);
        // Document types outside 0 to 3 keep the previous intent.
        if (record.documentType == 1)
            dm.dmICMIntent = 2;
        else if (record.documentType == 0 || record.documentType == 2 || record.documentType == 3)
            dm.dmICMIntent = 3;
    } else {
        settings.documentTypeIndex = 1;
        dm.dmICMIntent = 3;
    }
    dm.dmICMIntent &= 0xFFFF;

    dm.dmMediaType = MediaTypeOfCode(std::uint16_t(mediaCodeOf(settings.mediaIndex)));
    const auto renders = block_.renderTypes();
    const auto resolutions = block_.resolutions();
    // The dither type needs both a render code and a resolution id. If either index is out of
    // range, as a render of -1 is once it has become 65535, the old value stays.
    if (settings.renderIndex < renders.size() && settings.resolutionIndex < resolutions.size())
        dm.dmDitherType =
            DitherTypeOf(renders[settings.renderIndex].code, resolutions[settings.resolutionIndex].id) & 0xFFFF;
}

// Merges three sources: the manual row gives level, quality, finest detail and overlap; the choice
// row gives render, mirror, colour management and document type; the model's header gives the
// colour adjustments, so any the user had made are replaced by the defaults.
void PrintModes::fillFromRow(PrintModeRecord& record, const model::ManualModeRow& row,
                             const model::ModeChoiceRow& choice, std::uint16_t colourFormat) const
{
    const auto& header = block_.header();
    record.mediaIndex = std::int16_t(papType2Idx(row.mediaCode));
    // Any format other than 1 is recorded as 0.
    record.colourFormat = colourFormat == 1 ? 1 : 0;
    record.resolutionLevel = row.resolutionLevel;
    record.qualityIndex = qualityIndexOf(row);
    record.renderIndex = choice.render;
    // Copied as it stands, so a row's -1 reaches the record. Both IsCurrentPrintMode and
    // GetCurrentManualIdx still match it, since equal words are accepted.
    record.finestDetail = row.finestDetail;
    record.mirror = choice.mirror;
    record.colourManagement = choice.colourManagement;
    record.fullOverlap = row.fullOverlap;
    record.documentType = choice.documentType;
    record.brightness = header.brightness.defaultValue;
    record.contrast = header.contrast.defaultValue;
    record.saturation = header.saturation.defaultValue;
    record.cyan = header.cyan.defaultValue;
    record.magenta = header.magenta.defaultValue;
    record.yellow = header.yellow.defaultValue;
}

// Finds the row for the medium and choice, fills the record from it and returns the manual row's
// number. When it gives up it returns 0 and leaves the record untouched. Row 0 is also a proper
// result, so the number alone does not show whether the record was filled.
int PrintModes::choose(std::span<const model::ModeChoiceRow> rows, const DriverSettings& settings, std::int16_t choice,
                       PrintModeRecord& record, std::string_view routine) const
{
    const auto code = mediaCodeOf(settings.mediaIndex);
    const auto modes = block_.printModes(settings.colourFormatIndex);
    auto found = std::ranges::find_if(rows, [&](const auto& r) { return r.mediaCode == code && r.choice == choice; });
    if (found == rows.end()) {
        notFound(routine);
        // The medium's first row, as when its slide bar or preset list has no such entry.
        found = std::ranges::find(rows, code, &model::ModeChoiceRow::mediaCode);
        if (found == rows.end())
            return 0;
    }
    // manualRow comes from the model's data and may be negative or past the rows of this format,
    // so it is checked before it is used as an index.
    if (found->manualRow < 0 || std::size_t(found->manualRow) >= modes.size())
        return 0;
    fillFromRow(record, modes[std::size_t(found->manualRow)], *found, settings.colourFormatIndex);
    return found->manualRow;
}

int PrintModes::SetAutoPrintMode(const DriverSettings& settings, PrintModeRecord& record) const
{
    return choose(block_.slides(settings.colourFormatIndex), settings, settings.NSCRPRIORITY, record,
                  "SetAutoPrintMode");
}

int PrintModes::SetPresetPrintMode(const DriverSettings& settings, PrintModeRecord& record) const
{
    return choose(block_.presets(settings.colourFormatIndex), settings, settings.NMANUALINDEX, record,
                  "SetPresetPrintMode");
}

// The choice of the medium's first slide row, or 2 when the medium has no slide bar.
std::int16_t PrintModes::GetSlideBarInfo(const DriverSettings& settings) const
{
    const auto code = mediaCodeOf(settings.mediaIndex);
    const auto rows = block_.slides(settings.colourFormatIndex);
    const auto found = std::ranges::find(rows, code, &model::ModeChoiceRow::mediaCode);
    if (found == rows.end()) {
        notFound("GetSlideBarInfo");
        return 2;
    }
    return found->choice;
}

// One slide row is one point, so a medium with three rows in this format has three points, and one
// without a slide bar has 0.
int PrintModes::GetSlideBarPoints(const DriverSettings& settings) const
{
    const auto code = mediaCodeOf(settings.mediaIndex);
    const auto points =
        int(std::ranges::count(block_.slides(settings.colourFormatIndex), code, &model::ModeChoiceRow::mediaCode));
    if (points == 0)
        notFound("GetSlideBarPoints");
    return points;
}

bool PrintModes::IsPresetAndMedia(const DriverSettings& settings) const
{
    const auto code = mediaCodeOf(settings.mediaIndex);
    const bool found = std::ranges::any_of(block_.presets(settings.colourFormatIndex), [&](const auto& r) {
        return r.mediaCode == code && r.choice == settings.NMANUALINDEX;
    });
    if (!found)
        notFound("IsPresetAndMedia");
    return found;
}

// Unlike IsPresetAndMedia, asks only whether the preset exists for the colour format, on whatever
// medium.
bool PrintModes::IsPresetAndInk(const DriverSettings& settings) const
{
    const bool found = std::ranges::any_of(block_.presets(settings.colourFormatIndex),
                                           [&](const auto& r) { return r.choice == settings.NMANUALINDEX; });
    if (!found)
        notFound("IsPresetAndInk");
    return found;
}

// Tests the current row's list, which ends at the first -1; entries after it are not looked at.
// Without a current row no render is allowed.
bool PrintModes::IsRenderAllowed(const DriverSettings& settings) const
{
    const auto* row = currentRow(settings);
    if (!row)
        return false;
    for (const auto render : row->allowedRenders) {
        if (render == -1)
            break;
        if (render == std::int16_t(settings.renderIndex))
            return true;
    }
    return false;
}

// The strict test: a row's negative word matches a record's 0 or the same negative word, but not a
// 1. A row with finest detail -1 thus rejects a record that asks for finest detail 1.
bool PrintModes::IsCurrentPrintMode(const PrintModeRecord& record) const
{
    const auto code = mediaCodeOf(std::uint16_t(record.mediaIndex));
    const bool found = std::ranges::any_of(block_.printModes(std::uint16_t(record.colourFormat)), [&](const auto& r) {
        return r.mediaCode == code && r.resolutionLevel == record.resolutionLevel &&
               r.qualityBitA == (qualityBitA(record.qualityIndex) ? 1 : 0) &&
               r.qualityBitB == (qualityBitB(record.qualityIndex) ? 1 : 0) &&
               (r.finestDetail == record.finestDetail || (r.finestDetail == kNotOffered && record.finestDetail == 0)) &&
               (r.fullOverlap == record.fullOverlap ||
                ((r.fullOverlap == kAnyOverlap || r.fullOverlap == kOverlapHidden) && record.fullOverlap == 0));
    });
    if (!found)
        notFound("IsCurrentPrintMode");
    return found;
}

// More lenient than IsCurrentPrintMode: a negative word in the row accepts whatever the record
// holds. A record with finest detail 1 therefore finds a row marked -1, which the strict test
// refuses. If several rows fit, the first is returned.
int PrintModes::GetCurrentManualIdx(const PrintModeRecord& record) const
{
    const auto code = mediaCodeOf(std::uint16_t(record.mediaIndex));
    const auto rows = block_.printModes(std::uint16_t(record.colourFormat));
    const auto found = std::ranges::find_if(rows, [&](const auto& r) {
        return r.mediaCode == code && r.resolutionLevel == record.resolutionLevel &&
               r.qualityBitA == (qualityBitA(record.qualityIndex) ? 1 : 0) &&
               r.qualityBitB == (qualityBitB(record.qualityIndex) ? 1 : 0) &&
               (r.finestDetail == kNotOffered || r.finestDetail == record.finestDetail) &&
               (r.fullOverlap == kAnyOverlap || r.fullOverlap == kOverlapHidden || r.fullOverlap == record.fullOverlap);
    });
    if (found == rows.end()) {
        notFound("GetCurrentManualIdx");
        return 0;
    }
    return int(found - rows.begin());
}

namespace {

// The word of a print-mode row that a control of the advanced dialog chooses, or null for other controls.
const std::int16_t* wordOf(const model::ManualModeRow& row, ModeControl control)
{
    switch (control) {
    case ModeControl::QualityB:
        return &row.qualityBitB;
    case ModeControl::QualityA:
        return &row.qualityBitA;
    case ModeControl::FinestDetail:
        return &row.finestDetail;
    case ModeControl::FullOverlap:
        return &row.fullOverlap;
    // None has no word, so GetManualIdx treats it as no further condition and
    // CheckBothValuesOffered as nothing to offer.
    case ModeControl::None:
        break;
    }
    return nullptr;
}

} // namespace

// Finds the first row of the medium and level whose word for the given control has the wanted
// value. The record's other choices are not compared, so the row found may differ from the record
// in them. With control None the value is ignored and the first row of the medium and level is
// taken.
int PrintModes::GetManualIdx(const PrintModeRecord& record, ModeControl control, std::int16_t value) const
{
    const auto code = mediaCodeOf(std::uint16_t(record.mediaIndex));
    const auto rows = block_.printModes(std::uint16_t(record.colourFormat));
    const auto found = std::ranges::find_if(rows, [&](const auto& r) {
        if (r.mediaCode != code || r.resolutionLevel != record.resolutionLevel)
            return false;
        const auto* word = wordOf(r, control);
        return !word || *word == value;
    });
    if (found == rows.end()) {
        notFound("GetManualIdx");
        return 0;
    }
    return int(found - rows.begin());
}

// Tells whether the control has a real choice, which takes one row with 0 and another with 1.
// Words of 0, -1 and 1 give true; -1 and 1 give false, since a negative word counts for neither.
bool PrintModes::CheckBothValuesOffered(ModeControl control, const PrintModeRecord& record, bool filterB,
                                        bool filterOverlap) const
{
    const auto code = mediaCodeOf(std::uint16_t(record.mediaIndex));
    // The member for the full overlap filters by quality bit B only.
    if (control == ModeControl::FullOverlap)
        filterOverlap = false;
    bool zero = false;
    bool one = false;
    for (const auto& r : block_.printModes(std::uint16_t(record.colourFormat))) {
        if (r.mediaCode != code || r.resolutionLevel != record.resolutionLevel)
            continue;
        if (filterB && r.qualityBitB != (qualityBitB(record.qualityIndex) ? 1 : 0))
            continue;
        // An exact comparison: a row marked -1 or -2 passes only if the record holds that same
        // number, unlike in the mode searches above.
        if (filterOverlap && r.fullOverlap != record.fullOverlap)
            continue;
        const auto* word = wordOf(r, control);
        if (!word)
            return false;
        zero |= *word == 0;
        one |= *word == 1;
    }
    return zero && one;
}

// Judges by the level of the row at CURMANIDX, not by NRESOLUTIONID; without such a row the answer
// is false.
bool PrintModes::IsHighResolutionMode(const DriverSettings& settings) const
{
    const auto* row = currentRow(settings);
    return row && row->resolutionLevel >= 2 && row->resolutionLevel <= 5;
}

// Looks at the medium's slide row with choice 0 and follows it to its manual row. A slide row that
// points outside the table is passed over.
bool PrintModes::SlideStartsWithLevel3Or5(const DriverSettings& settings) const
{
    const auto code = mediaCodeOf(settings.mediaIndex);
    const auto modes = block_.printModes(settings.colourFormatIndex);
    return std::ranges::any_of(block_.slides(settings.colourFormatIndex), [&](const auto& slide) {
        if (slide.mediaCode != code || slide.choice != 0 || slide.manualRow < 0 ||
            std::size_t(slide.manualRow) >= modes.size())
            return false;
        const auto level = modes[std::size_t(slide.manualRow)].resolutionLevel;
        return level == 3 || level == 5;
    });
}

bool PrintModes::IsWeaveMode(std::uint16_t colourFormat, int row) const
{
    const auto rows = block_.printModes(colourFormat);
    if (row < 0 || std::size_t(row) >= rows.size())
        return false;
    const auto code = rows[std::size_t(row)].weaveCode;
    return code >= 16 && code <= 18;
}

// Maps the current row's resolution id to its place in the resolutions table. A missing row gives
// 0 without a report; an id that is not in the table is reported by resolution2Idx and gives 0
// too.
std::uint16_t PrintModes::GetPrintModeResolution(const DriverSettings& settings) const
{
    const auto* row = currentRow(settings);
    return row ? resolution2Idx(row->resolutionId) : 0;
}

bool PrintModes::IsPreset(std::int16_t id) const
{
    const bool found = std::ranges::any_of(block_.presets(1), [id](const auto& r) { return r.choice == id; });
    if (!found)
        notFound("IsPreset");
    return found;
}

// Counts runs of equal choices, not distinct values: 1, 1, 2, 2 gives 2, but 1, 2, 1 gives 3.
// FillPresetCmb uses the same test, so the count equals the preset entries it tries to add.
int PrintModes::GetPresetNumbers() const
{
    const auto rows = block_.presets(1);
    int runs = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i].choice != rows[i - 1].choice)
            ++runs;
    if (runs == 0)
        notFound("GetPresetNumbers");
    return runs;
}

// Takes the highest id over all rows, so their order does not matter; an empty table gives 0.
std::int16_t PrintModes::GetPresetMaxID() const
{
    const auto rows = block_.presets(1);
    if (rows.empty()) {
        notFound("GetPresetMaxID");
        return 0;
    }
    return std::ranges::max(rows, {}, &model::ModeChoiceRow::choice).choice;
}

// The reverse of mediaCodeOf, with the same conversion to a signed word so that codes with the top
// bit set compare equal. An unknown code gives 0, the index of the first medium.
std::uint16_t PrintModes::papType2Idx(std::int16_t mediaCode) const
{
    const auto media = block_.media();
    const auto found =
        std::ranges::find_if(media, [mediaCode](const auto& m) { return std::int16_t(m.code) == mediaCode; });
    if (found == media.end()) {
        notFound("papType2Idx");
        return 0;
    }
    return std::uint16_t(found - media.begin());
}

std::uint16_t PrintModes::resolution2Idx(std::int16_t resolutionId) const
{
    const auto rows = block_.resolutions();
    const auto found = std::ranges::find(rows, resolutionId, &model::ResolutionRow::id);
    if (found == rows.end()) {
        notFound("resolution2Idx");
        return 0;
    }
    return std::uint16_t(found - rows.begin());
}

// Gives the number of the paper's group, where neighbouring rows with one id form a group. Ids
// 256, 256, 1, 1, 9 make paper 1 group 0 and paper 9 group 1. An unknown paper gives 0.
std::uint16_t PrintModes::papSize2Idx(std::int16_t paperId) const
{
    const auto rows = block_.paperSizes();
    int group = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool newRun = i == 0 || rows[i].paperId != rows[i - 1].paperId;
        // A run of custom rows before the first real size is no group.
        if (newRun && !(group == -1 && rows[i].paperId == 256))
            ++group;
        // The test on group keeps a search for 256 from stopping in the leading custom run; a
        // later run of 256 has a number of its own and is found.
        if (rows[i].paperId == paperId && group >= 0)
            return std::uint16_t(group);
    }
    notFound("papSize2Idx");
    return 0;
}

// Returns the parameter code of one of two tables together with the value for the paper and
// medium; k = 0 takes the first table, any other k the second.
std::array<std::uint8_t, 2> PrintModes::LookupRemoteMediaParam(std::int16_t paperId, std::int16_t mediaCode,
                                                               int k) const
{
    const auto& table = block_.header().remoteMedia[k == 0 ? 0 : 1];
    // Group and medium are capped at the table's last row and column, because the model may list
    // more papers or media than the table has room for. Unknown ids have already become 0 and read
    // the first row or column.
    const auto group = std::min<std::size_t>(papSize2Idx(paperId), model::kPaperGroups - 1);
    const auto medium = std::min<std::size_t>(papType2Idx(mediaCode), model::kMediaSlots - 1);
    return {table.parameterCode, table.values[group][medium]};
}

} // namespace inkdrv
