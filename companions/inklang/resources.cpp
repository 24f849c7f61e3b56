// The resources of inklang.dll. The names of media, papers, resolutions and halftoning come from the model's
// readable tables, so that a name and the row it names are written in one place.
#include "companions/inklang/inklang.h"
#include "platform/kernel/resourcescript.h"
#include "src/common/model/model_tables.h"

#include <cstring>
#include <string>
#include <vector>

using namespace win::res;
namespace model = common::model;

namespace {

std::vector<win::BYTE> modelNameList()
{
    const char* names[] = {inklang::kShippedModel};
    std::vector<win::BYTE> list(2 + std::size(names) * inklang::kModelNameRoom);
    list[0] = win::BYTE(std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i)
        std::memcpy(list.data() + 2 + i * inklang::kModelNameRoom, names[i], std::strlen(names[i]));
    return list;
}

} // namespace

CORVEX_RESOURCES
{
    script.data(inklang::kModelNameListType, inklang::kModelNameListId, modelNameList());

    script.strings({
        {inklang::IDS_ABOUT_MODEL, inklang::kShippedModel},
        {inklang::IDS_BLACK, "Black"},
        {inklang::IDS_COLOUR, "Colour"},
        {inklang::IDS_AUTOMATIC_FEEDER, "Automatic sheet feeder"},
        // Print qualities, by the table's order: quality bit A prints in both directions, bit B weaves.
        {2700, "Fast"},
        {2701, "Fast, one direction"},
        {2702, "Fine"},
        {2703, "Fine, one direction"},
        // Document types.
        {2600, "Automatic"},
        {2602, "Photographs"},
        {2601, "Charts and graphics"},
        {2608, "Exact colours"},
        // The presets, by their ids 1-3: colour matched for every medium, fast drafts, the finest modes.
        {20047, "Matched colours"},
        {20048, "Economy"},
        {20049, "Best quality"},
        // Resolution levels: for choosing by hand, and for the slide bar.
        {20039, "Draft"},
        {20040, "360 dpi"},
        {20041, "360 x 720 dpi"},
        {20043, "720 dpi"},
        {20044, "1440 x 720 dpi"},
        {20079, "Fast"},
        {20080, "Normal"},
        {20081, "Best"},
    });

    std::vector<std::pair<win::WORD, std::string>> names;
    for (const auto& medium : model::media())
        names.emplace_back(medium.nameId, std::string(medium.name));
    for (const auto& paper : model::paperSizes())
        if (paper.nameId != 0)
            names.emplace_back(paper.nameId, std::string(paper.name));
    for (const auto& resolution : model::resolutions())
        names.emplace_back(resolution.nameId, std::string(resolution.name));
    for (const auto& render : model::renderTypes())
        names.emplace_back(render.nameId, std::string(render.name));
    for (const auto& [id, text] : names)
        script.strings({{id, text}});
}
