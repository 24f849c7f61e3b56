// fakedrv.drv: the fake driver as a module that the despooler program loads. It names the tests' resource library
// for the status window, and after each job writes what it was asked and what it printed to C:\FAKEDRV.LOG.
#include "platform/kernel/exports.h"
#include "platform/kernel/files.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profiles.h"
#include "src/driver/driver.h"
#include "tests/src/spool/despool/fake_driver.h"

#include <memory>
#include <string>

namespace {

std::unique_ptr<drainer::test::FakeDriver> driver;

void writeLog()
{
    std::string log;
    for (const auto& call : driver->calls)
        log += call + "\n";
    for (const auto& page : driver->pagesPrinted)
        log += page;
    const auto file = win::_lcreat("C:\\FAKEDRV.LOG", 0);
    if (file == win::HFILE_ERROR)
        return;
    win::_lwrite(file, log.data(), win::UINT(log.size()));
    win::_lclose(file);
}

win::WORD fillTable(inkdrv::DriverDdiTable* table)
{
    const auto word = table->callerWord;
    *table = drainer::test::FakeDriver::table();
    table->callerWord = word;
    return 1;
}

int start(win::HINSTANCE)
{
    driver = std::make_unique<drainer::test::FakeDriver>();
    constexpr const char* settings = "C:\\FAKEDRV.INI";
    char resources[13] = {};
    win::GetPrivateProfileString("fake", "Resources", "drnres.dll", resources, sizeof resources, settings);
    driver->resourceLibrary = resources;
    driver->bandHeight = win::GetPrivateProfileInt("fake", "BandHeight", 16, settings);
    driver->paperOutAtBand = win::GetPrivateProfileInt("fake", "PaperOutAt", 0, settings);
    driver->paperOutRetries = win::GetPrivateProfileInt("fake", "PaperOutRetries", 0, settings);
    driver->composite = win::GetPrivateProfileInt("fake", "Composite", 0, settings) != 0;
    driver->stayOpen = win::GetPrivateProfileInt("fake", "StayOpen", 0, settings) != 0;
    driver->statusHook = win::GetPrivateProfileInt("fake", "StatusHook", 0, settings) != 0;
    // The person loads paper by leaving this file on the disk.
    driver->paperLoaded = [] {
        win::OFSTRUCT found;
        return win::OpenFile("C:\\PAPER.IN", &found, win::OF_EXIST) != win::HFILE_ERROR;
    };
    driver->clearPicture();
    driver->onCall = [](const std::string& call) {
        if (call == "DISABLE") {
            driver->calls.push_back(call);
            writeLog();
            driver->calls.pop_back();
        }
    };
    return 1;
}

int end(int)
{
    driver.reset();
    return 1;
}

} // namespace

CORVEX_LIBRARY_ENTRY(start)
CORVEX_LIBRARY_EXIT(end)
CORVEX_MODULE_EXPORTS(win::exported(inkdrv::GetDriverDdiTable, &fillTable))
