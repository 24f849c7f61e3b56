// Typed, bounds-checked reading of a ModelBlock: the driver, its settings pages and the DEVMODE library read the model
// only through this view, never through raw offsets.
#pragma once

#include "src/driver/model/model_block.h"

#include <cstdint>
#include <span>

namespace inkdrv::model {

class ModelView {
public:
    // The bytes must outlive the view. A block too short for its own header or tables gives an invalid view.
    explicit ModelView(std::span<const std::uint8_t> block);

    bool valid() const { return valid_; }
    const ModelHeader& header() const { return *reinterpret_cast<const ModelHeader*>(block_.data()); }

    std::span<const BinRow> paperSources() const { return table<BinRow>(header().paperSources); }
    std::span<const MediaRow> media() const { return table<MediaRow>(header().media); }
    std::span<const PaperSizeRow> paperSizes() const { return table<PaperSizeRow>(header().paperSizes); }
    std::span<const ResolutionRow> resolutions() const { return table<ResolutionRow>(header().resolutions); }
    std::span<const ColourFormatRow> colourFormats() const { return table<ColourFormatRow>(header().colourFormats); }
    std::span<const QualityRow> qualities() const { return table<QualityRow>(header().qualities); }
    std::span<const RenderRow> renderTypes() const { return table<RenderRow>(header().renderTypes); }
    std::span<const DocumentTypeRow> documentTypes() const { return table<DocumentTypeRow>(header().documentTypes); }

    // The print-mode tables of a colour format: index 0 black, 1 colour.
    std::span<const ManualModeRow> printModes(std::uint16_t colourFormat) const;
    std::span<const ModeChoiceRow> presets(std::uint16_t colourFormat) const;
    std::span<const ModeChoiceRow> slides(std::uint16_t colourFormat) const;

    // A command template at an offset of the block, without its terminating zero; empty for offset 0 or a bad offset.
    std::span<const std::uint8_t> commandTemplate(std::uint16_t offset) const;

    std::span<const std::uint8_t> bytes() const { return block_; }

private:
    template <typename Row>
    std::span<const Row> table(const TableRef& ref) const
    {
        return {reinterpret_cast<const Row*>(block_.data() + ref.offset), ref.count};
    }
    bool fits(const TableRef& ref, std::size_t rowSize) const;

    std::span<const std::uint8_t> block_;
    bool valid_ = false;
};

} // namespace inkdrv::model
