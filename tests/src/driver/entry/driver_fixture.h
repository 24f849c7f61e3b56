// A PC with the driver installed as a printer: the driver and the libraries it loads in its system directory, the
// printer listed in win.ini as GDI's CreateDC finds it, and in the printer store of Windows 95.
#pragma once

#include "platform/gdi/ddi.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/loader.h"
#include "platform/machine/printerstore.h"
#include "src/driver/driver.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace inkdrv::test {

inline constexpr const char* kPrinter = "NORIK Corvex COLOR 5290";

// A raster font of three characters from code 32, 3, 10 and 4 dots wide; its default character is the first.
inline std::vector<win::BYTE> threeCharacterFont()
{
    const std::size_t tableAt = win::FONT_IMAGE_PREFIX + sizeof(win::FONTINFO) + win::FONT_V3_EXTRA;
    const std::size_t entry = 6;
    const std::size_t glyphsAt = tableAt + 4 * entry;
    const win::BYTE widths[] = {3, 10, 4};
    std::vector<win::BYTE> image(glyphsAt + 3 * 6, 0);
    image[1] = 0x03; // the version of fonts with 32-bit glyph offsets
    win::FONTINFO info{};
    info.dfPixHeight = 3;
    info.dfFirstChar = 32;
    info.dfLastChar = 34;
    info.dfDefaultChar = 0;
    std::memcpy(image.data() + win::FONT_IMAGE_PREFIX, &info, sizeof info);
    for (std::size_t c = 0; c < 3; ++c) {
        win::BYTE* e = image.data() + tableAt + c * entry;
        const std::size_t offset = glyphsAt + c * 6;
        e[0] = widths[c];
        e[2] = win::BYTE(offset);
        e[3] = win::BYTE(offset >> 8);
    }
    return image;
}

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
