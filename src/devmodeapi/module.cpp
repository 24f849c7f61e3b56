// modeset.dll: the DEVMODE library's exports, by name, over the installed driver.
#include "platform/kernel/module.h"

#include "src/devmodeapi/items.h"
#include "src/devmodeapi/modeset.h"
#include "src/devmodeapi/system_driver.h"

using namespace modeset;

namespace {

inline constexpr win::Export<20, "WEP", win::INT(win::INT exitCode)> WEP;

int libraryEntry(win::HINSTANCE)
{
    return 1;
}

int libraryExit(int)
{
    return 1;
}

win::INT exitProcedure(win::INT)
{
    return 1;
}

win::INT getOrgDevMode(ModesetContext* context, void* deviceMode)
{
    return GetOrgDevMode(context, deviceMode);
}

win::INT getDrivInfo(ModesetContext* context, DriverInfoRecord* buffer)
{
    return GetDrivInfo(context, buffer);
}

win::INT getCmdLevel(ModesetContext* context, win::WORD item)
{
    return GetCmdLevel(context, item);
}

std::int32_t getRange(ModesetContext* context, win::WORD item, void* range)
{
    SystemDriver driver;
    return GetRange(context, item, range, driver);
}

win::INT getData(ModesetContext* context, win::WORD item, void* data)
{
    SystemDriver driver;
    return GetData(context, item, data, driver);
}

std::int32_t setData(ModesetContext* context, win::WORD item, std::intptr_t argument)
{
    SystemDriver driver;
    return SetData(context, item, argument, driver);
}

} // namespace

CORVEX_LIBRARY_ENTRY(libraryEntry)
CORVEX_LIBRARY_EXIT(libraryExit)

CORVEX_MODULE_EXPORTS(win::exported(NKDD_GETORGDEVMODE, &getOrgDevMode), win::exported(NKDD_GETDRIVINFO, &getDrivInfo),
                      win::exported(NKDD_GETCMDLEVEL, &getCmdLevel), win::exported(NKDD_GETRANGE, &getRange),
                      win::exported(NKDD_GETDATA, &getData), win::exported(NKDD_SETDATA, &setData),
                      win::exported(WEP, &exitProcedure))
