// Realised fonts: a logical font made concrete at a device's resolution, as one of the installed scalable faces.
//
// The face names that programs ask for are mapped to the installed families by their look (sans serif, serif,
// fixed pitch); text is in code page 1252.
#pragma once

#include "platform/gdi/structs.h"
#include "platform/host/fonts.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace win::gdi {

// The Unicode character of a code page 1252 byte.
char32_t unicodeOf1252(BYTE character);

// The installed family that stands for a face name and pitch-and-family byte.
std::string hostFamilyFor(std::string_view face, BYTE pitchAndFamily);

class RealizedFont {
public:
    // Null when no installed face can serve the font.
    static std::shared_ptr<RealizedFont> realize(const LOGFONT& font, int dpiY);

    const LOGFONT& logical() const { return logical_; }
    const TEXTMETRIC& metrics() const { return metrics_; }
    std::string_view faceName() const { return faceName_; }
    const host::FontMetrics& hostMetrics() const { return scaled_->metrics(); }
    // Glyph of a code page 1252 character; characters outside the font's range draw as the default character.
    const host::Glyph& glyph(BYTE character);
    // Advance in whole pixels along the baseline.
    int advance(BYTE character);
    // The font as a printer driver takes it (fontImage in printer.h), made once for each resolution it is asked at.
    const std::vector<BYTE>& printerImage(int dpiX, int dpiY);

private:
    LOGFONT logical_{};
    TEXTMETRIC metrics_{};
    std::string faceName_;
    std::unique_ptr<host::ScaledFont> scaled_;
    std::vector<BYTE> printerImage_;
    std::pair<int, int> printerImageDpi_{};
};

} // namespace win::gdi
