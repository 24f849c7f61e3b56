// The font of a desktop metric (the icon or the message font), for the installer's windows: read from the user's
// "windowmetrics" through the 32-bit companion on Windows 95 and NT, else a built-in one.
#pragma once

#include "platform/gdi/ddi.h"
#include "src/setup/engine/setup32call.h"

#include <cstdint>
#include <string_view>

namespace setup {

// The windowmetrics value of Windows NT: a logical font with 32-bit sizes and a wide face name.
#pragma pack(push, 1)
struct WideLogFont {
    std::int32_t height;
    std::int32_t width;
    std::int32_t escapement;
    std::int32_t orientation;
    std::int32_t weight;
    std::uint8_t italic;
    std::uint8_t underline;
    std::uint8_t strikeOut;
    std::uint8_t charSet;
    std::uint8_t outPrecision;
    std::uint8_t clipPrecision;
    std::uint8_t quality;
    std::uint8_t pitchAndFamily;
    std::uint16_t faceName[32];
};
#pragma pack(pop)
static_assert(sizeof(WideLogFont) == 92);

// The logical font of the metric; the built-in one (12 high, normal weight) when none can be read.
win::LOGFONT GetMetricsLogFont(const CSetup32* setup32, std::string_view valueName);
win::HFONT GetMetricsFont(const CSetup32* setup32, std::string_view valueName);

} // namespace setup
