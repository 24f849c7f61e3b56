#include "src/spool/manager/family.h"

#include "platform/kernel/loader.h"
#include "src/driver/driver.h"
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

} // namespace jobdesk
