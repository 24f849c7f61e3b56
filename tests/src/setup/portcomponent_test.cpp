/*
 * Installs and removes printers whose script names a driver for the parallel port, and checks that
 * the port changes drivers with the first printer and gets the standard one back with the last.
 * prepare boots the PC, fills the disk and loads the script into context_; on Windows 95 it also
 * builds the port's registry keys and INF, so it must come before install. install runs the full
 * installation sequence, not the port code alone. The outcome is read back from outside the
 * engine, through the device installer, the spooler and the files.
 */
#include "platform/machine/registry.h"
#include "platform/setupx/devices.h"
#include "platform/winspool/winspool.h"
#include "src/setup/engine/installsequence.h"
#include "src/setup/engine/portcomponent.h"
#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/script.h"
#include "src/setup/engine/utilities.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace setup;
using win::machine::WindowsVersion;

// A Windows 95 PC whose LPT1 has the standard driver, and a disk on D: with a printer whose script names a port
// driver for it.
class PortComponentTest : public corvex::test::PcTest {
protected:
    // The [portdriver] line spells the model in small letters while the printer is \"NORIK Test\",
    // so the tests pass only if the lookup ignores case.
    static constexpr std::string_view kScript =
        "[setup]\r\n"
        "oemdriver=\"NORIK Test\"\r\n"
        "oemsetup.inf=.,.\r\n"
        "[setupinfo]\r\n"
        "\"NORIK Test\"=TESTDRV.DRV,\"NORIK Test\",\"NORIK Test\",TESTDRV.DRV\r\n"
        "[driverinfo]\r\n"
        "\"NORIK Test\"=,\"NORIK Test\"\r\n"
        "[printerinfo]\r\n"
        "\"NORIK Test\"=,\"NORIK Test\",,\"LPT1:,15,45\"\r\n"
        "[dependentinfo]\r\n"
        "TESTDRV.DRV=.,,TESTDRV.DRV\r\n"
        "[portdriver]\r\n"
        "\"norik test\"=\"NORIK ECP\"\r\n";
    // The INF offers its driver for *PNP0400, the hardware ID that prepare gives to LPT1.
    // Directory 11 is the system directory, where the tests look for NKECP.VXD.
    static constexpr std::string_view kPortInf = "[Version]\r\nSignature=\"$CHICAGO$\"\r\nClass=Ports\r\n"
                                                 "Provider=NORIK\r\n"
                                                 "[Manufacturer]\r\nNORIK\r\n[NORIK]\r\n"
                                                 "\"NORIK ECP\"=NkEcp,*PNP0400\r\n"
                                                 "[NkEcp]\r\nCopyFiles=NkEcp.Copy\r\n"
                                                 "[NkEcp.Copy]\r\nNKECP.VXD\r\n"
                                                 "[DestinationDirs]\r\nDefaultDestDir=11\r\n";
    // The device, its driver key and the standard INF all carry this one text, so that the three
    // agree when the driver is put back.
    static constexpr const char* kStandard = "Porta de impressora";

    void prepare(WindowsVersion windows = WindowsVersion::Win95)
    {
        boot(windows);
        const auto disk = newHostFolder();
        for (const auto* name : {"TESTDRV.DRV", "NKECP.VXD"})
            std::ofstream(disk / name) << name;
        std::ofstream(disk / "NKPORT.INF", std::ios::binary) << kPortInf;
        pc().mapDrive({'D', win::machine::DriveKind::Fixed, disk});
        // A test may call prepare twice, so nothing of the first PC may stay in the context.
        context_ = SetupContext{};
        context_.baseDirectory = "D:\\";
        context_.options = OptionLog | OptionNoDisplay;
        context_.productKey = "NORIK Test";
        LoadScriptSections(*LoadScriptText(kScript, true), context_.scriptSections);
        // This reads the win.ini of the PC that was just booted, so it cannot come before the
        // boot.
        LoadWinIniSections(context_.winIniSections);
        if (windows != WindowsVersion::Win95)
            return;
        // The system's own parallel port: its device, its driver key and the INF that offers the standard driver.
        auto& registry = pc().registry();
        // The key is created first, as the value needs a place to go.
        const auto set = [&](const std::string& key, const char* name, const std::string& text) {
            const auto path = win::machine::keyPath("HKEY_LOCAL_MACHINE\\" + key);
            registry.createKey(path);
            registry.setValue(path, name, win::machine::stringValue(text));
        };
        const std::string device = "Enum\\BIOS\\*PNP0400\\0000";
        set(device, "Class", "Ports");
        set(device, "DeviceDesc", std::string(kStandard) + " (LPT1)");
        set(device, "HardwareID", "BIOS\\*PNP0400");
        set(device, "PortName", "LPT1");
        set(device, "FriendlyName", std::string(kStandard) + " (LPT1)");
        set(device, "Driver", "Ports\\0000");
        // The path ends in Ports\\0000, the text that the device's \"Driver\" value holds; that
        // value is what ties the device to this key.
        const std::string driver = "System\\CurrentControlSet\\Services\\Class\\Ports\\0000";
        set(driver, "DriverDesc", kStandard);
        set(driver, "PortDriver", "lpt.vxd");
        set(driver, "InfPath", "MSPORTS.INF");
        set(driver, "InfSection", "LptPort");
        writeFile(pc().windowsDirectory() + "\\INF\\MSPORTS.INF",
                  std::string("[Version]\r\nSignature=\"$CHICAGO$\"\r\nClass=Ports\r\n[Manufacturer]\r\nSTD\r\n"
                              "[STD]\r\n\"") +
                      kStandard + "\"=LptPort,*PNP0400\r\n[LptPort]\r\nCopyFiles=@lpt.vxd\r\n");
        writeFile(pc().systemDirectory() + "\\LPT.VXD", "standard");
    }

    // Each call makes a new request but shares context_, so a second installation meets what the
    // first one left.
    InstallOutcome install()
    {
        CInstallRequest request(context_);
        return InstallPrinterDriver("NORIK Test", {}, request, context_, ui_);
    }

    // This reads from the first device of the class, which is enough with one port on the PC. A
    // missing device, key or value gives an empty text.
    std::string portDevice(const char* value = "DeviceDesc")
    {
        win::DEVICE_INFO* devices = nullptr;
        std::string text;
        if (win::DiGetClassDevs(&devices, "Ports", 0, win::DIGCF_PRESENT) == win::DI_DONE && devices) {
            win::HKEY handle = 0;
            if (win::DiOpenDevRegKey(devices, &handle, win::DIREG_DEV) == win::DI_DONE)
                text = readText(Key(handle), value).value_or("");
        }
        win::DiDestroyDeviceInfoList(devices);
        return text;
    }

    // Three outcomes stay apart: \"no printer\" when it cannot be opened, an empty text when it
    // has no record, and otherwise the port driver's name. The second works because the buffer
    // starts out as zeros.
    std::string recorded(const char* printer)
    {
        win::SpoolHandle handle = 0;
        if (!win::OpenPrinterA(printer, &handle, nullptr))
            return "no printer";
        char data[64] = {};
        win::DWORD type = 0, needed = 0;
        win::GetPrinterDataA(handle, "PortDriver", &type, reinterpret_cast<win::BYTE*>(data), sizeof data, &needed);
        win::ClosePrinter(handle);
        return data;
    }

    SetupContext context_;
    SetupUi ui_;
};

TEST_F(PortComponentTest, TheModelsPortDriverReplacesTheStandardOneAndComesOutWithTheLastPrinter)
{
    prepare();
    const auto first = install();
    // A changed port driver asks for a restart. The second installation finds the driver in place
    // and ends with a plain Complete.
    ASSERT_EQ(first.result, SetupResultId::CompleteRestart);
    EXPECT_EQ(portDevice(), "NORIK ECP (LPT1)");
    EXPECT_EQ(portDevice("FriendlyName"), "NORIK ECP (LPT1)");
    EXPECT_EQ(recorded("NORIK Test"), "NORIK ECP");
    EXPECT_TRUE(readFile(pc().systemDirectory() + "\\NKECP.VXD"));
    // The INF copy served the installation only.
    EXPECT_FALSE(readFile(pc().systemDirectory() + "\\NKPORT.INF"));

    // A second printer finds the port already carrying the driver: only its record is written.
    ASSERT_EQ(install().result, SetupResultId::Complete);
    EXPECT_EQ(recorded("NORIK Test (Copiar 2)"), "NORIK ECP");

    std::vector<std::string> removed;
    // The same vector goes through both removals, and the deleted driver file is looked for in it
    // at the end.
    ASSERT_EQ(RemoveInstalledPrinter("NORIK Test", "LPT1:", removed, context_, ui_), SetupResultId::RemovalComplete);
    EXPECT_EQ(portDevice(), "NORIK ECP (LPT1)"); // the other printer on LPT1 keeps it
    ASSERT_EQ(RemoveInstalledPrinter("NORIK Test (Copiar 2)", "LPT1:", removed, context_, ui_),
              SetupResultId::RemovalComplete);
    EXPECT_EQ(portDevice(), std::string(kStandard) + " (LPT1)");
    // Changing the driver twice must not cost the port its name.
    EXPECT_EQ(portDevice("PortName"), "LPT1");
    EXPECT_TRUE(readFile(pc().systemDirectory() + "\\LPT.VXD"));
    // The driver's files went with it, and so did the system's copy of its INF.
    EXPECT_FALSE(readFile(pc().systemDirectory() + "\\NKECP.VXD"));
    EXPECT_NE(std::find(removed.begin(), removed.end(), pc().systemDirectory() + "\\NKECP.VXD"), removed.end());
    EXPECT_EQ(win::machine::Machine::namesIn(hostPathOf(pc().windowsDirectory() + "\\INF")),
              std::vector<std::string>{"MSPORTS.INF"});
}

TEST_F(PortComponentTest, AnInfCopyThatWasThereBeforeStays)
{
    prepare();
    writeFile(pc().systemDirectory() + "\\NKPORT.INF", kPortInf);
    ASSERT_EQ(install().result, SetupResultId::CompleteRestart);
    EXPECT_TRUE(readFile(pc().systemDirectory() + "\\NKPORT.INF"));
}

TEST_F(PortComponentTest, OnlyTheWindows95FamilyOnPcAtMachinesTouchesThePortDriver)
{
    prepare();
    context_.machineType = MachineType::Pc98;
    // Complete instead of CompleteRestart is the first sign that the port was left alone.
    ASSERT_EQ(install().result, SetupResultId::Complete);
    EXPECT_EQ(portDevice(), std::string(kStandard) + " (LPT1)");
    EXPECT_EQ(recorded("NORIK Test"), "");

    // The second half boots NT 4 and asks the component directly: no files to collect, nothing to
    // install, nothing to restore.
    prepare(WindowsVersion::Nt4);
    CopyList list;
    CPortComponent ports(context_, ui_);
    EXPECT_EQ(ports.CollectFiles("NORIK Test", list), 0u);
    EXPECT_EQ(ports.InstallPorts(0, "NORIK Test", "NORIK Test"), SetupResultId::Complete);
    EXPECT_FALSE(ports.PreparePortDriverRestore("NORIK Test"));
}

TEST_F(PortComponentTest, APortDriverMissingFromItsInfFailsAndLeavesTheStandardDriver)
{
    prepare();
    std::string script(kScript);
    // The 11 characters are the nine of NORIK ECP and its two quotation marks. The name stands
    // once in the script, so the first hit is the [portdriver] line.
    script.replace(script.find("\"NORIK ECP\""), 11, "\"NORIK Missing\"");
    // Loading adds to the sections already there, so the script from prepare has to go first.
    context_.scriptSections.clear();
    LoadScriptSections(*LoadScriptText(script, true), context_.scriptSections);
    ASSERT_EQ(install().result, SetupResultId::Complete); // nothing queued for it, and no device carries it
    EXPECT_EQ(portDevice(), std::string(kStandard) + " (LPT1)");
    EXPECT_EQ(recorded("NORIK Test"), "");
}

} // namespace
