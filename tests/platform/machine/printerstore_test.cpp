/*
 * Adds, renames and deletes printers in a test PC's printer store and checks what follows from it:
 * the text of WIN.INI, the sections announced through the hook, the default printer and the stored
 * data values. The fixture registers the hook and one driver before each test, because a printer
 * can't be added without a known driver. A test that boots another Windows calls install() again
 * if it needs them there.
 */
#include "platform/machine/printerstore.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace win::machine;
using win::BYTE;
using win::DWORD;

class PrinterStoreTest : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        install();
    }

    // Separate from SetUp so that a test can repeat it after booting another Windows version.
    void install()
    {
        // The hook records the section names in the order they are announced, so tests can check
        // the order as well as the names.
        store().setWinIniChangeHook([this](std::string_view section) { announced.emplace_back(section); });
        PrinterDriver driver;
        driver.name = "NORIK Corvex COLOR 5290";
        driver.driverPath = "C:\\WINDOWS\\SYSTEM\\inkdrv.drv";
        driver.dependentFiles = {"PAGEKIT.DLL", "TONEMOD.DLL"};
        ASSERT_EQ(store().addDriver(driver), win::ERROR_SUCCESS);
    }

    // Asks the PC anew on each call, so after a boot or reboot the tests don't hold on to the
    // store of the earlier PC.
    PrinterStore& store() { return pc().printers(); }

    // The driver name must be the one that install() registers, or addPrinter refuses the printer.
    static Printer corvex(std::string name, std::string port = "LPT1:")
    {
        Printer printer;
        printer.name = std::move(name);
        printer.driverName = "NORIK Corvex COLOR 5290";
        printer.port = std::move(port);
        return printer;
    }

    // Grows through the whole test; a test that wants the effect of one step alone clears it
    // first.
    std::vector<std::string> announced;
};

TEST_F(PrinterStoreTest, AddingAndDeletingPrintersKeepsWinIniInStep)
{
    writeFile("C:\\WINDOWS\\WIN.INI", "; the user's own\r\n[windows]\r\nspooler=yes\r\n");
    ASSERT_EQ(store().addPrinter(corvex("Corvex")), win::ERROR_SUCCESS);
    ASSERT_EQ(store().addPrinter(corvex("Corvex Photo", "FILE:")), win::ERROR_SUCCESS);
    // INKDRV is the driver's file name without folder and extension, in capitals. The user's
    // comment and the spooler line must survive, and the device line joins the existing [windows]
    // section.
    EXPECT_EQ(readFile("C:\\WINDOWS\\WIN.INI"), "; the user's own\r\n"
                                                "[windows]\r\n"
                                                "spooler=yes\r\n"
                                                "device=Corvex,INKDRV,LPT1:\r\n"
                                                "\r\n"
                                                "[devices]\r\n"
                                                "Corvex=INKDRV,LPT1:\r\n"
                                                "Corvex Photo=INKDRV,FILE:\r\n"
                                                "\r\n"
                                                "[PrinterPorts]\r\n"
                                                "Corvex=INKDRV,LPT1:,15,45\r\n"
                                                "Corvex Photo=INKDRV,FILE:,15,45\r\n");
    // The first printer also becomes the default, so it announces three sections; the second
    // leaves the default alone and announces two.
    EXPECT_EQ(announced, (std::vector<std::string>{"devices", "PrinterPorts", "windows", "devices", "PrinterPorts"}));

    announced.clear();
    ASSERT_EQ(store().deletePrinter("corvex"), win::ERROR_SUCCESS);
    // The default printer was deleted, by a name in other letter case, so the one that remains
    // takes its place and the device line is rewritten.
    EXPECT_EQ(*store().defaultPrinter(), "Corvex Photo");
    EXPECT_EQ(readFile("C:\\WINDOWS\\WIN.INI"), "; the user's own\r\n"
                                                "[windows]\r\n"
                                                "spooler=yes\r\n"
                                                "device=Corvex Photo,INKDRV,FILE:\r\n"
                                                "\r\n"
                                                "[devices]\r\n"
                                                "Corvex Photo=INKDRV,FILE:\r\n"
                                                "\r\n"
                                                "[PrinterPorts]\r\n"
                                                "Corvex Photo=INKDRV,FILE:,15,45\r\n");
    EXPECT_EQ(announced, (std::vector<std::string>{"devices", "PrinterPorts", "windows"}));
    ASSERT_EQ(store().deletePrinter("Corvex Photo"), win::ERROR_SUCCESS);
    EXPECT_FALSE(store().defaultPrinter());
    // With no printer left, the device line is removed rather than left with an empty value.
    EXPECT_EQ(readFile("C:\\WINDOWS\\WIN.INI")->find("device="), std::string::npos);
}

TEST_F(PrinterStoreTest, NamesWithACommaAndDuplicatesAreRefused)
{
    // Commas separate the fields in WIN.INI: in "device=Corvex,INKDRV,LPT1:" a comma inside the
    // name would push the driver and the port one field along.
    EXPECT_EQ(store().addPrinter(corvex("Corvex, upstairs")), win::ERROR_INVALID_PRINTER_NAME);
    ASSERT_EQ(store().addPrinter(corvex("Corvex")), win::ERROR_SUCCESS);
    EXPECT_EQ(store().addPrinter(corvex("CORVEX")), win::ERROR_PRINTER_ALREADY_EXISTS);
    auto unknown = corvex("Other");
    unknown.driverName = "No Such Driver";
    EXPECT_EQ(store().addPrinter(unknown), win::ERROR_UNKNOWN_PRINTER_DRIVER);
    EXPECT_EQ(store().deleteDriver("NORIK Corvex COLOR 5290"), ERROR_PRINTER_DRIVER_IN_USE);
    // The refused calls must leave nothing behind, so just the one good printer is there.
    EXPECT_EQ(store().printers().size(), 1u);
    EXPECT_EQ(store().driver("norik corvex color 5290")->dependentFiles,
              (std::vector<std::string>{"PAGEKIT.DLL", "TONEMOD.DLL"}));
}

TEST_F(PrinterStoreTest, DataValuesAndTheModelFollowARenamedPrinter)
{
    ASSERT_EQ(store().addPrinter(corvex("Corvex")), win::ERROR_SUCCESS);
    const std::vector<BYTE> settings(536, 0x5A);
    // The constant is an integer in the place of a pointer; printerDataName turns it into the
    // value's name, which is read back below as "Default DevMode".
    ASSERT_EQ(store().setData("Corvex", printerDataName(reinterpret_cast<const char*>(INT_PD_DEFAULT_DEVMODE)),
                              REG_BINARY, settings.data(), DWORD(settings.size())),
              win::ERROR_SUCCESS);

    auto renamed = corvex("Corvex in the office", "LPT2:");
    // The old name picks the printer, and the new record changes both its name and its port.
    ASSERT_EQ(store().setPrinter("Corvex", renamed), win::ERROR_SUCCESS);
    EXPECT_FALSE(store().printer("Corvex"));
    reboot();

    DWORD type = 0, needed = 0;
    std::vector<BYTE> read(600);
    // A buffer of 10 bytes is too small, but the call still reports the 536 bytes needed, so a
    // caller can ask for the size first.
    EXPECT_EQ(store().getData("Corvex in the office", "default devmode", &type, read.data(), 10, &needed),
              win::ERROR_MORE_DATA);
    EXPECT_EQ(needed, 536u);
    EXPECT_EQ(
        store().getData("Corvex in the office", "Default DevMode", &type, read.data(), DWORD(read.size()), &needed),
        win::ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    // The buffer has 600 bytes, so just the 536 that were filled are compared.
    EXPECT_EQ(std::vector<BYTE>(read.begin(), read.begin() + 536), settings);

    char model[32] = {};
    const auto modelName = printerDataName(reinterpret_cast<const char*>(INT_PD_PRINTER_MODEL));
    // No test step stored this value: the store answers it with the name of the printer's driver.
    EXPECT_EQ(store().getData("Corvex in the office", modelName, &type, reinterpret_cast<BYTE*>(model), sizeof model,
                              &needed),
              win::ERROR_SUCCESS);
    EXPECT_STREQ(model, "NORIK Corvex COLOR 5290");
    // Since the model follows from the driver, it can't be set. The length 2 counts the closing
    // zero of "x".
    EXPECT_EQ(store().setData("Corvex in the office", modelName, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
              win::ERROR_INVALID_PARAMETER);
    // The old name and LPT1: must be gone from the three sections, including the device line of
    // the default printer.
    EXPECT_EQ(readFile("C:\\WINDOWS\\WIN.INI"), "[devices]\r\n"
                                                "Corvex in the office=INKDRV,LPT2:\r\n"
                                                "\r\n"
                                                "[PrinterPorts]\r\n"
                                                "Corvex in the office=INKDRV,LPT2:,15,45\r\n"
                                                "\r\n"
                                                "[windows]\r\n"
                                                "device=Corvex in the office,INKDRV,LPT2:\r\n");
}

TEST_F(PrinterStoreTest, OlderWindowsLeaveWinIniToTheInstaller)
{
    boot(WindowsVersion::Nt351);
    install();
    ASSERT_EQ(store().addPrinter(corvex("Corvex")), win::ERROR_SUCCESS);
    // The store knows its default printer even where it does not write WIN.INI.
    EXPECT_EQ(*store().defaultPrinter(), "Corvex");
    // No value comes back when the file does not exist, so this shows that the file was not even
    // created.
    EXPECT_FALSE(readFile("C:\\WINNT\\WIN.INI"));
    EXPECT_TRUE(announced.empty());

    boot(WindowsVersion::Win31);
    // No driver is installed here, yet the answer is that the call is not implemented, not that
    // the driver is unknown.
    EXPECT_EQ(store().addPrinter(corvex("Corvex")), win::ERROR_CALL_NOT_IMPLEMENTED);
    EXPECT_TRUE(store().printers().empty());
}

} // namespace
