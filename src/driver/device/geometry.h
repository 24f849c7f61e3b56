// The page a device context prints: the printable area and page in dots at the job's resolution, where the area lies
// on the page, and the planes and depth of its bands; and the capability block GDI asks for.
#pragma once

#include "platform/gdi/ddi.h"
#include "src/driver/model/model_view.h"
#include "src/driver/settings/driver_settings.h"

#include <cstdint>
#include <optional>

namespace inkdrv {

struct PageGeometry {
    bool landscape = false;
    std::int16_t rotation = 0; // of the printable area on the page: 0, 90, 180 or 270
    // The resolution row as the device uses it: its x and y words exchanged for a turned page.
    model::ResolutionRow resolution{};
    std::int16_t xDpi = 0;
    std::int16_t yDpi = 0;
    win::SIZE pageSize;     // dots
    win::SIZE printable;    // dots
    win::POINT printOffset; // dots from the page's top left corner
    int planes = 1;
    int bitsPerPixel = 1;
};

// None when the record's indexes lie outside the model's tables.
std::optional<PageGeometry> ComputePageGeometry(const DriverSettings& settings, const model::ModelView& block,
                                                bool renderMode, bool autoColour);

// Whether the job's pages are analysed for colour: in record mode, when the chosen document type asks for it.
bool AutoColourAnalysis(const DriverSettings& settings, const model::ModelView& block, bool renderMode);

void FillGdiInfo(win::GDIINFO& info, const PageGeometry& page, const DriverSettings& settings,
                 const model::ModelView& block, bool windows95Mode, std::uint16_t deviceSize);

} // namespace inkdrv
