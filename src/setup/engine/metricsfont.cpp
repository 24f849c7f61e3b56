#include "src/setup/engine/metricsfont.h"

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "src/setup/engine/utilities.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace setup {

namespace {

using setup32::Setup32Function;

// The face of the built-in font.
constexpr const char* kBuiltInFace = "MS Sans Serif";

win::LOGFONT builtInFont()
{
    win::LOGFONT font{};
    font.lfHeight = 12;
    font.lfWeight = 400;
    std::memcpy(font.lfFaceName, kBuiltInFace, std::strlen(kBuiltInFace) + 1);
    return font;
}

std::optional<std::vector<std::uint8_t>> readMetric(const CSetup32& setup32, std::string_view valueName)
{
    win::HKEY key = 0;
    if (setup32.Call(Setup32Function::OpenUserKey, {0, Pass("Control Panel\\desktop\\windowmetrics"), Pass(&key)}) != 0)
        return std::nullopt;
    const std::string name(valueName);
    win::DWORD size = 0;
    std::optional<std::vector<std::uint8_t>> value;
    if (setup32.Call(Setup32Function::QueryValue, {key, Pass(name.c_str()), 0, Pass(&size)}) == 0 && size > 0) {
        std::vector<std::uint8_t> bytes(size + 16, 0);
        win::DWORD read = win::DWORD(bytes.size());
        if (setup32.Call(Setup32Function::QueryValue, {key, Pass(name.c_str()), Pass(bytes.data()), Pass(&read)}) ==
            0) {
            bytes.resize(read);
            value = std::move(bytes);
        }
    }
    setup32.Call(Setup32Function::CloseKey, {key});
    return value;
}

std::optional<win::LOGFONT> fontOf(const CSetup32& setup32, const std::vector<std::uint8_t>& value)
{
    win::LOGFONT font{};
    if (IsWindowsNt(GetWindowsVersionFlags())) {
        if (value.size() < sizeof(WideLogFont))
            return std::nullopt;
        WideLogFont wide;
        std::memcpy(&wide, value.data(), sizeof wide);
        font.lfHeight = win::SHORT(wide.height);
        font.lfWidth = win::SHORT(wide.width);
        font.lfEscapement = win::SHORT(wide.escapement);
        font.lfOrientation = win::SHORT(wide.orientation);
        font.lfWeight = win::SHORT(wide.weight);
        font.lfItalic = wide.italic;
        font.lfUnderline = wide.underline;
        font.lfStrikeOut = wide.strikeOut;
        font.lfCharSet = wide.charSet;
        font.lfOutPrecision = wide.outPrecision;
        font.lfClipPrecision = wide.clipPrecision;
        font.lfQuality = wide.quality;
        font.lfPitchAndFamily = wide.pitchAndFamily;
        char face[33] = {};
        setup32.Call(Setup32Function::WideFaceName, {Pass(wide.faceName), Pass(face), 32});
        const std::size_t length = std::min(std::strlen(face), sizeof font.lfFaceName - 1);
        std::memcpy(font.lfFaceName, face, length);
        font.lfFaceName[length] = '\0';
        return font;
    }
    std::memcpy(&font, value.data(), std::min(value.size(), sizeof font));
    font.lfFaceName[sizeof font.lfFaceName - 1] = '\0';
    return font;
}

} // namespace

win::LOGFONT GetMetricsLogFont(const CSetup32* setup32, std::string_view valueName)
{
    if (!setup32 || !setup32->bound())
        return builtInFont();
    const auto value = readMetric(*setup32, valueName);
    auto font = value ? fontOf(*setup32, *value) : std::nullopt;
    if (!font)
        return builtInFont();
    // The sizes are in points of the screen: scaled by its pixels per inch over 72 when that makes them larger.
    const win::HDC screen = win::GetDC(0);
    const int perInchX = screen ? win::GetDeviceCaps(screen, win::LOGPIXELSX) : 72;
    const int perInchY = screen ? win::GetDeviceCaps(screen, win::LOGPIXELSY) : 72;
    if (screen)
        win::ReleaseDC(0, screen);
    const auto scaled = [](win::SHORT size, int perInch) {
        const int larger = size * perInch / 72;
        return std::abs(larger) > std::abs(int(size)) ? win::SHORT(larger) : size;
    };
    font->lfHeight = scaled(font->lfHeight, perInchY);
    font->lfWidth = scaled(font->lfWidth, perInchX);
    return *font;
}

win::HFONT GetMetricsFont(const CSetup32* setup32, std::string_view valueName)
{
    const win::LOGFONT font = GetMetricsLogFont(setup32, valueName);
    return win::CreateFontIndirect(&font);
}

} // namespace setup
