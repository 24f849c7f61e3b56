// A PC with the driver installed as a printer: the driver and the libraries it loads in its system directory, the
// printer listed in win.ini as GDI's CreateDC finds it, and in the printer store of Windows 95.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/kernel/loader.h"
#include "platform/machine/printerstore.h"
#include "src/driver/driver.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace inkdrv::test {

inline constexpr const char* kPrinter = "NORIK Corvex COLOR 5290";

class DriverTest : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        installDriver();
    }
    // Installs the printer on the PC that runs now, as after boot().
    void installDriver()
    {
        for (const char* file : {"inkdrv.drv", "pagekit.dll", "spoolrec.dll", "resbank.dll", "inklang.dll"})
            install(file);
        writeFile(pc().windowsDirectory() + "\\WIN.INI",
                  std::string("[windows]\r\ndevice=") + kPrinter + ",INKDRV,LPT1:\r\n[devices]\r\n" + kPrinter +
                      "=INKDRV,LPT1:\r\n[PrinterPorts]\r\n" + kPrinter +
                      "=INKDRV,LPT1:,15,45\r\n[ports]\r\nLPT1:=\r\n[intl]\r\niCountry=44\r\n");
        auto& store = pc().printers();
        win::machine::PrinterDriver driver;
        driver.name = kPrinter;
        driver.driverPath = pc().systemDirectory() + "\\INKDRV.DRV";
        // Windows 3.1 keeps no printer store.
        if (store.addDriver(driver) != 0)
            return;
        win::machine::Printer printer;
        printer.name = kPrinter;
        printer.driverName = kPrinter;
        printer.port = "LPT1:";
        ASSERT_EQ(store.addPrinter(printer), 0);
    }
    void install(const std::string& file)
    {
        std::string upper = file;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                   hostPathOf(pc().systemDirectory()) / upper,
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

} // namespace inkdrv::test
