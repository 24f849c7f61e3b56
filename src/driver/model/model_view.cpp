/*
 * Checks once, on construction, that a model block can hold its header and tables, and then gives
 * out typed spans into it without copying. Callers test valid() before using the header or a
 * table, because those accessors do no checks of their own.
 */
#include "src/driver/model/model_view.h"

#include <algorithm>

namespace inkdrv::model {

ModelView::ModelView(std::span<const std::uint8_t> block) : block_(block)
{
    if (block.size() < sizeof(ModelHeader))
        return;
    const auto& h = header();
    // Exactly two colour formats are required, matching the black and colour pairs in the header
    // that the functions below choose from.
    valid_ = fits(h.paperSources, sizeof(BinRow)) && fits(h.media, sizeof(MediaRow)) &&
             fits(h.paperSizes, sizeof(PaperSizeRow)) && fits(h.resolutions, sizeof(ResolutionRow)) &&
             fits(h.colourFormats, sizeof(ColourFormatRow)) && fits(h.qualities, sizeof(QualityRow)) &&
             fits(h.renderTypes, sizeof(RenderRow)) && fits(h.documentTypes, sizeof(DocumentTypeRow)) &&
             h.colourFormats.count == 2;
}

bool ModelView::fits(const TableRef& ref, std::size_t rowSize) const
{
    // An empty table may have any offset. Otherwise three rows of 4 bytes at offset 200 need a
    // block of at least 212 bytes.
    return ref.count == 0 || (ref.offset >= sizeof(ModelHeader) && ref.offset + ref.count * rowSize <= block_.size());
}

std::span<const ManualModeRow> ModelView::printModes(std::uint16_t colourFormat) const
{
    return colourFormat == 0 ? std::span(header().blackModes) : std::span(header().colourModes);
}

std::span<const ModeChoiceRow> ModelView::presets(std::uint16_t colourFormat) const
{
    return colourFormat == 0 ? std::span<const ModeChoiceRow>(header().blackPresets)
                             : std::span<const ModeChoiceRow>(header().colourPresets);
}

std::span<const ModeChoiceRow> ModelView::slides(std::uint16_t colourFormat) const
{
    return colourFormat == 0 ? std::span(header().blackSlides) : std::span(header().colourSlides);
}

std::span<const std::uint8_t> ModelView::commandTemplate(std::uint16_t offset) const
{
    if (offset == 0 || offset >= block_.size())
        return {};
    const auto rest = block_.subspan(offset);
    // Without a zero the template runs to the end of the block.
    const auto end = std::ranges::find(rest, std::uint8_t{0});
    return rest.first(std::size_t(end - rest.begin()));
}

} // namespace inkdrv::model
