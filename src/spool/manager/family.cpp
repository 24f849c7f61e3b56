#include "src/spool/manager/family.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/resources.h"
#include "src/driver/driver.h"
#include "src/driver/info/printer_info.h"
#include "src/spool/manager/profile.h"

#include <cctype>
#include <cstring>
#include <string>

namespace jobdesk {

namespace {

bool equalWithoutCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t index = 0; index < a.size(); ++index)
        if (std::toupper(static_cast<unsigned char>(a[index])) != std::toupper(static_cast<unsigned char>(b[index])))
            return false;
    return true;
}

// The spool manager's own file name, which a driver of this printing system answers with.
constexpr std::string_view kOwnFile = "jobdesk.exe";

} // namespace

bool driverFamilyTest(std::string_view driver)
{
    if (const auto cached = getDriverFamilyAnswer(driver))
        return *cached;
    const win::UINT oldMode = win::SetErrorMode(win::SEM_FAILCRITICALERRORS | win::SEM_NOOPENFILEERRORBOX);
    const std::string file = std::string(driver.substr(0, 8)) + ".drv";
    const win::HINSTANCE module = win::LoadLibrary(file);
    if (module >= 32) {
        bool ofThisFamily = false;
        if (const auto identify = win::GetProcAddress(module, inkdrv::IAMWHATIAMOK)) {
            // The answer is a constant text of the driver; it must hold the whole name and end there.
            const char* answer = identify();
            const std::string_view own = kOwnFile;
            ofThisFamily = answer && equalWithoutCase(std::string_view(answer, strnlen(answer, own.size() + 1)), own);
        }
        putDriverFamilyAnswer(driver, ofThisFamily);
        win::FreeLibrary(module);
        win::SetErrorMode(oldMode);
        return ofThisFamily;
    }
    win::SetErrorMode(oldMode);
    return false;
}

namespace {

// The bytes of a packed DIB of four square pictures one above the other, 20 pixels wide, as its header gives them;
// 0 when the header describes no such picture.
std::size_t queuePictureSize(const win::BITMAPINFOHEADER& header)
{
    const int bits = header.biBitCount;
    if (header.biSize != sizeof header || header.biWidth != 20 || header.biHeight != 80 || header.biCompression != 0 ||
        (bits != 1 && bits != 4 && bits != 8))
        return 0;
    const std::size_t colours = header.biClrUsed && header.biClrUsed <= (1u << bits) ? header.biClrUsed : 1u << bits;
    const std::size_t stride = (20u * std::size_t(bits) + 31) / 32 * 4;
    return header.biSize + 4 * colours + stride * 80;
}

} // namespace

std::vector<std::uint8_t> fetchPrinterPicture(std::string_view driver, std::string_view device)
{
    const win::UINT oldMode = win::SetErrorMode(win::SEM_FAILCRITICALERRORS | win::SEM_NOOPENFILEERRORBOX);
    const win::HINSTANCE module = win::LoadLibrary(std::string(driver.substr(0, 8)) + ".drv");
    win::SetErrorMode(oldMode);
    if (module < 32)
        return {};
    std::vector<std::uint8_t> copy;
    if (const auto image = win::GetProcAddress(module, inkdrv::GETDRIVERIMAGE)) {
        const std::string name(device);
        if (const win::HANDLE picture = image(name.c_str(), 0)) {
            if (const auto* bytes = static_cast<const std::uint8_t*>(win::LockResource(picture))) {
                const auto* header = reinterpret_cast<const win::BITMAPINFOHEADER*>(bytes);
                if (const std::size_t size = queuePictureSize(*header))
                    copy.assign(bytes, bytes + size);
            }
            win::FreeResource(picture);
        }
    }
    win::FreeLibrary(module);
    return copy;
}

} // namespace jobdesk
