// A PC with the driver's language library and a module holding the driver's resources, and the services the
// driver's entries take, bound as the driver binds them: printer data only where GDI offers it.
#pragma once

#include "platform/kernel/loader.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/machine.h"
#include "platform/machine/printerstore.h"
#include "platform/user/user.h"
#include "src/driver/settings/extdevicemode.h"
#include "tests/src/driver/pc/settings_services.h"
#include "tests/support/pcfixture.h"

#include <string>
#include <string_view>

namespace inkdrv::test {

class DriverPc : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        start();
    }
    void TearDown() override
    {
        stop();
        PcTest::TearDown();
    }

    // Boots another Windows, or the same PC again, with the modules loaded afresh.
    void bootWith(win::machine::WindowsVersion windows)
    {
        stop();
        boot(windows);
        start();
    }
    void restart()
    {
        stop();
        reboot();
        start();
    }

    // A Windows 95 PC knows the printer in its printer store as well as in win.ini; a Windows 3.1 PC only there.
    void installPrinter()
    {
        writeFile("C:\\WINDOWS\\WIN.INI", std::string("[Devices]\r\n") + kModel + "=INKDRV,LPT1:\r\n");
        if (!services.setPrinterData)
            return;
        auto& store = pc().printers();
        win::machine::PrinterDriver driver;
        driver.name = kModel;
        driver.driverPath = "C:\\WINDOWS\\SYSTEM\\INKDRV.DRV";
        ASSERT_EQ(store.addDriver(driver), 0);
        win::machine::Printer printer;
        printer.name = kModel;
        printer.driverName = kModel;
        printer.port = "LPT1:";
        ASSERT_EQ(store.addPrinter(printer), 0);
    }

    SettingsServices services;

private:
    void start()
    {
        services = bindSettingsServices([this](std::string_view dosPath) { return hostPathOf(dosPath); });
        ASSERT_FALSE(win::loadFailed(services.model.language));
        ASSERT_FALSE(win::loadFailed(services.model.driver));
    }
    // Programs the test started end with the PC they ran on.
    void stop()
    {
        win::kernel::shutdownTasks();
        while (const win::HWND top = win::GetTopWindow(0))
            win::DestroyWindow(top);
        if (services.model.driver)
            win::FreeLibrary(services.model.driver);
        if (services.model.language)
            win::FreeLibrary(services.model.language);
        services = {};
    }
};

} // namespace inkdrv::test
