/*
 * Turns the row indexes in a device's settings into bounds-checked pointers to rows of its model's
 * tables. Six rows are required, and an index past the end of one of those tables yields no
 * Selection; the document type and the print mode may stay null.
 */
#include "src/driver/render/selection.h"

#include "src/driver/model/build_model_block.h"

namespace inkdrv {
namespace {

template <typename Row>
const Row* rowAt(std::span<const Row> table, std::uint16_t index)
{
    return index < table.size() ? &table[index] : nullptr;
}

} // namespace

std::optional<Selection> SelectionOf(const PDEVICE& device)
{
    if (!device.pdModel)
        return std::nullopt;
    Selection s{model::ModelView({device.pdModel, model::kModelBlockSize})};
    if (!s.view.valid())
        return std::nullopt;
    const DriverSettings& settings = device.pdSettings;
    s.header = &s.view.header();
    s.source = rowAt(s.view.paperSources(), settings.paperSourceIndex);
    s.medium = rowAt(s.view.media(), settings.mediaIndex);
    s.paper = rowAt(s.view.paperSizes(), settings.paperSizeIndex);
    s.resolution = rowAt(s.view.resolutions(), settings.resolutionIndex);
    s.quality = rowAt(s.view.qualities(), settings.qualityIndex);
    s.render = rowAt(s.view.renderTypes(), settings.renderIndex);
    if (!s.source || !s.medium || !s.paper || !s.resolution || !s.quality || !s.render)
        return std::nullopt;
    if (settings.documentTypeIndex != kNoDocumentType)
        s.documentType = rowAt(s.view.documentTypes(), settings.documentTypeIndex);
    // Print modes are looked up for formats 0 and 1 only; any other value leaves printMode null,
    // which weaveCode() reports as 0.
    if (settings.colourFormatIndex < 2)
        s.printMode = rowAt(s.view.printModes(settings.colourFormatIndex), settings.CURMANIDX);
    return s;
}

int PaperUnitDivisor(std::int16_t resolutionId)
{
    // The ids cannot serve as numbers to divide by, since Resolution360 is -4. A length of 720
    // units becomes 360 there.
    switch (resolutionId) {
    case Resolution360:
    case Resolution509:
        return 2;
    case Resolution180:
        return 4;
    case Resolution120:
        return 6;
    default:
        return 1;
    }
}

} // namespace inkdrv
