// The print-mode engine: a print mode is one row of the ModelBlock's print-mode tables (medium, resolution level, two
// quality switches, finest detail, full overlap, weave code, the halftoning it allows). The user reaches one through
// the slide bar, a preset or by choosing every part by hand; this engine turns each of those into a row and back.
#pragma once

#include "src/driver/model/model_view.h"
#include "src/driver/settings/driver_settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace inkdrv {

// A print mode as 16 signed words; also the value format of a named setting.
struct PrintModeRecord {
    std::int16_t mediaIndex;
    std::int16_t colourFormat; // 0 black, 1 colour
    std::int16_t resolutionLevel;
    std::int16_t qualityIndex; // bit 0: quality bit A is 0; bit 1: quality bit B is 1
    std::int16_t renderIndex;
    std::int16_t finestDetail;
    std::int16_t mirror;
    std::int16_t colourManagement;
    std::int16_t fullOverlap;
    std::int16_t documentType; // 0 for black
    std::int16_t brightness;
    std::int16_t contrast;
    std::int16_t saturation;
    std::int16_t cyan; // the negated red balance
    std::int16_t magenta;
    std::int16_t yellow;
};
static_assert(sizeof(PrintModeRecord) == 32);

// The controls of the advanced dialog whose choices pick one word of a print-mode row.
enum class ModeControl : std::uint16_t {
    None = 0,
    QualityB = 30313,
    QualityA = 30315,
    FinestDetail = 30346,
    FullOverlap = 30358,
};

// Reports a lookup that found nothing, by the routine's name; the driver shows it when its debug switch is on.
using NotFoundReporter = std::function<void(std::string_view routine)>;

class PrintModes {
public:
    explicit PrintModes(const model::ModelView& block, NotFoundReporter notFound = {});

    // Conversions between the settings record and a print-mode record.
    PrintModeRecord CaptureSettings(const DriverSettings& settings) const;
    void ApplyPrintMode(const PrintModeRecord& record, DriverSettings& settings) const;

    // Row lookups. Each returns the row found and fills the record from it.
    int SetAutoPrintMode(const DriverSettings& settings, PrintModeRecord& record) const;
    int SetPresetPrintMode(const DriverSettings& settings, PrintModeRecord& record) const;
    int GetCurrentManualIdx(const PrintModeRecord& record) const;
    int GetManualIdx(const PrintModeRecord& record, ModeControl control, std::int16_t value) const;

    std::int16_t GetSlideBarInfo(const DriverSettings& settings) const;
    int GetSlideBarPoints(const DriverSettings& settings) const;
    bool IsPresetAndMedia(const DriverSettings& settings) const;
    bool IsPresetAndInk(const DriverSettings& settings) const;
    bool IsRenderAllowed(const DriverSettings& settings) const;
    bool IsCurrentPrintMode(const PrintModeRecord& record) const;
    bool CheckBothValuesOffered(ModeControl control, const PrintModeRecord& record, bool filterB,
                                bool filterOverlap) const;
    bool IsHighResolutionMode(const DriverSettings& settings) const;
    bool SlideStartsWithLevel3Or5(const DriverSettings& settings) const;
    bool IsWeaveMode(std::uint16_t colourFormat, int row) const;
    std::uint16_t GetPrintModeResolution(const DriverSettings& settings) const;

    bool IsPreset(std::int16_t id) const;
    int GetPresetNumbers() const;
    std::int16_t GetPresetMaxID() const;

    std::uint16_t papType2Idx(std::int16_t mediaCode) const;
    std::uint16_t resolution2Idx(std::int16_t resolutionId) const;
    std::uint16_t papSize2Idx(std::int16_t paperId) const;

    // The two bytes of a remote media command: the block's parameter code and its value for the paper and medium.
    std::array<std::uint8_t, 2> LookupRemoteMediaParam(std::int16_t paperId, std::int16_t mediaCode, int k) const;

    // The current row of the settings: row CURMANIDX of the table of its colour format, or null past the table.
    const model::ManualModeRow* currentRow(const DriverSettings& settings) const;

private:
    std::int16_t mediaCodeOf(std::uint16_t mediaIndex) const;
    void fillFromRow(PrintModeRecord& record, const model::ManualModeRow& row, const model::ModeChoiceRow& choice,
                     std::uint16_t colourFormat) const;
    int choose(std::span<const model::ModeChoiceRow> rows, const DriverSettings& settings, std::int16_t choice,
               PrintModeRecord& record, std::string_view routine) const;
    void notFound(std::string_view routine) const;

    const model::ModelView& block_;
    NotFoundReporter notFound_;
};

} // namespace inkdrv
