// The model's rows that a device's settings select, read once for each step of a page, and the few facts about the
// chosen print mode that the page's commands and pipeline depend on.
#pragma once

#include "src/driver/device/pdevice.h"
#include "src/driver/model/model_view.h"

#include <optional>

namespace inkdrv {

// Resolution ids of the model whose rows change how lines are scaled.
enum ResolutionId : std::int16_t {
    Resolution120 = -1,
    Resolution180 = -2,
    Resolution360 = -4,
    Resolution509 = 509,
    Resolution520 = 520,
    Resolution530 = 530,
    Resolution540 = 540,
    Resolution720 = 720,
    Resolution1018 = 1018,
};

inline constexpr std::int16_t kCustomPaperId = 256;

struct Selection {
    model::ModelView view;
    const model::ModelHeader* header = nullptr;
    const model::BinRow* source = nullptr;
    const model::MediaRow* medium = nullptr;
    const model::PaperSizeRow* paper = nullptr;
    const model::ResolutionRow* resolution = nullptr;
    const model::QualityRow* quality = nullptr;
    const model::RenderRow* render = nullptr;
    const model::DocumentTypeRow* documentType = nullptr; // null when the settings name none
    const model::ManualModeRow* printMode = nullptr;      // null when CURMANIDX lies past the table

    // The weave code of the print mode: 16, 17 and 18 print two-bit dots.
    std::int16_t weaveCode() const { return printMode ? printMode->weaveCode : 0; }
    bool twoBitDots() const { return weaveCode() >= 16 && weaveCode() <= 18; }
    // The halftoning codes of class 0x9000 are tonemod's.
    bool toneModuleHalftoning() const { return (render->code >> 12) == 0x9; }
};

// None when the device has no model or its settings name a row the model lacks.
std::optional<Selection> SelectionOf(const PDEVICE& device);

// What paper lengths and widths in paper units are divided by for the coarse resolutions' page units.
int PaperUnitDivisor(std::int16_t resolutionId);

} // namespace inkdrv
