// The tables and texts that pagekit's module file carries for the raster engine.
#include "platform/kernel/resourcescript.h"
#include "src/raster/resources.h"

#include <vector>

CORVEX_RESOURCES
{
    using namespace pagekit::resources;
    for (const win::WORD id : tableIds) {
        const auto table = bytes(id);
        script.data(win::RT_RCDATA, id, std::vector<win::BYTE>(table.begin(), table.end()));
    }
    for (const win::WORD id : textIds)
        script.strings({{id, text(id)}});
}
