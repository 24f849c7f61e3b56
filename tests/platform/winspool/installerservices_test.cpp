// The services an installer calls on Windows 95 and NT: the spooler, the 32-bit file calls and the renames left for
// the next start, and the INF readers. What one call stores the others see, and it is there after the PC starts again.
#include "platform/kernel/atoms.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/printerstore.h"
#include "platform/machine/storage.h"
#include "platform/setupapi/setupapi.h"
#include "platform/setupx/devices.h"
#include "platform/setupx/setupx.h"
#include "platform/win/errors.h"
#include "platform/winspool/printersetup.h"
#include "platform/winspool/winspool.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using win::machine::WindowsVersion;

// Fixture for the spooler, monitor, rename and file-call tests. Its helpers wrap the ANSI spooler
// structures, whose text fields are non-const pointers, hence the casts on text that is only meant
// to be read.
class InstallerServicesTest : public corvex::test::PcTest {
protected:
    // The dependents come by value because the helper changes them: a list of names ends with an
    // empty name, so one more zero is added to the terminator the string already has. The ASSERT
    // leaves only this helper when it fails; the calling test runs on.
    void addDriver(const char* name, const char* path, std::string dependents)
    {
        dependents += '\0';
        win::DRIVER_INFO_3 driver{};
        driver.pName = const_cast<char*>(name);
        driver.pDriverPath = const_cast<char*>(path);
        driver.pDataFile = const_cast<char*>(path);
        driver.pConfigFile = const_cast<char*>(path);
        driver.pDependentFiles = dependents.data();
        ASSERT_TRUE(win::AddPrinterDriverA(nullptr, 3, &driver));
    }

    // Gives the new printer's handle, which the caller has to close, or 0 when the spooler
    // refuses. The caller can then read the reason with GetLastError, so nothing else is called
    // after AddPrinterA.
    win::SpoolHandle addPrinter(const char* name, const char* driver)
    {
        win::PRINTER_INFO_2 printer{};
        printer.pPrinterName = const_cast<char*>(name);
        printer.pDriverName = const_cast<char*>(driver);
        printer.pPortName = const_cast<char*>("LPT1:");
        return win::AddPrinterA(nullptr, 2, &printer);
    }

    // The drivers as the two-call enumeration gives them.
    std::vector<std::pair<std::string, std::vector<std::string>>> drivers()
    {
        win::DWORD needed = 0, count = 0;
        // The first call passes no buffer and only asks for the size. Success here means zero
        // bytes were enough, so there are no drivers; otherwise the call has to fail with the
        // error for a short buffer and leave the size in needed.
        if (win::EnumPrinterDriversA(nullptr, nullptr, 3, nullptr, 0, &needed, &count))
            return {}; // none: nothing to lay out
        EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_INSUFFICIENT_BUFFER));
        // Eight-byte elements keep the records, which hold pointers, aligned. The size is rounded
        // up: 100 bytes needed gives (100 + 7) / 8 = 13 elements, or 104 bytes.
        std::vector<std::uint64_t> block((needed + 7) / 8);
        EXPECT_TRUE(win::EnumPrinterDriversA(nullptr, nullptr, 3, reinterpret_cast<win::BYTE*>(block.data()), needed,
                                             &needed, &count));
        std::vector<std::pair<std::string, std::vector<std::string>>> found;
        const auto* records = reinterpret_cast<const win::DRIVER_INFO_3*>(block.data());
        // Names are copied into strings here because the block is freed when the helper returns.
        for (win::DWORD i = 0; i < count; ++i) {
            std::vector<std::string> files;
            // Steps over each name and its terminator until an empty name ends the list. For
            // INKDRV.DRV and PAGEKIT.DLL the names start at 0 and 11, and the byte at 23 is the
            // zero that stops the loop.
            for (const char* at = records[i].pDependentFiles; *at; at += std::strlen(at) + 1)
                files.emplace_back(at);
            found.emplace_back(records[i].pName, files);
        }
        return found;
    }
};

// Stores a driver, a printer and a value of that printer, restarts, and reads the three back
// through fresh calls. It then takes them down in the order the spooler demands: the printer
// first, its driver after.
TEST_F(InstallerServicesTest, DriversAndPrintersAddedThroughTheSpoolerAreThereAfterARestart)
{
    // The length must be given, since a string built from the literal alone would stop at the
    // inner zero. It is 10 characters, the zero and 11 more: 22.
    addDriver("NORIK Corvex COLOR 5290", "C:\\WINDOWS\\SYSTEM\\INKDRV.DRV", std::string("INKDRV.DRV\0PAGEKIT.DLL", 22));
    const auto printer = addPrinter("Corvex", "NORIK Corvex COLOR 5290");
    ASSERT_NE(printer, 0u);
    const win::DWORD identifier = 0x12345678;
    // The printer data calls return an error code, not a truth value, so 0 is success here, while
    // 0 from addPrinter is failure.
    EXPECT_EQ(
        win::SetPrinterDataA(printer, "PrinterID", win::REG_BINARY, reinterpret_cast<const win::BYTE*>(&identifier), 4),
        0u);
    win::ClosePrinter(printer);
    // A second printer of the same name is refused even though the first one's handle is closed:
    // the name belongs to the stored printer, not to the open handle.
    EXPECT_EQ(addPrinter("Corvex", "NORIK Corvex COLOR 5290"), 0u);
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_PRINTER_ALREADY_EXISTS));
    reboot();

    const auto found = drivers();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, "NORIK Corvex COLOR 5290");
    EXPECT_EQ(found[0].second, (std::vector<std::string>{"INKDRV.DRV", "PAGEKIT.DLL"}));
    // The handle from before the restart was closed, so the printer is opened again by name.
    win::SpoolHandle opened = 0;
    ASSERT_TRUE(win::OpenPrinterA("Corvex", &opened, nullptr));
    win::DWORD type = 0, read = 0, needed = 0;
    EXPECT_EQ(win::GetPrinterDataA(opened, "PrinterID", &type, reinterpret_cast<win::BYTE*>(&read), 4, &needed), 0u);
    EXPECT_EQ(read, identifier);
    // A driver in use stays; once its printer is gone it can go.
    EXPECT_FALSE(win::DeletePrinterDriverA(nullptr, nullptr, "NORIK Corvex COLOR 5290"));
    EXPECT_EQ(win::GetLastError(), win::ERROR_PRINTER_DRIVER_IN_USE);
    // Deleting takes the open handle, and the handle is still closed afterwards. Only after this
    // does the driver have no printer left and can be deleted.
    EXPECT_TRUE(win::DeletePrinter(opened));
    win::ClosePrinter(opened);
    EXPECT_TRUE(win::DeletePrinterDriverA(nullptr, nullptr, "NORIK Corvex COLOR 5290"));
    EXPECT_TRUE(drivers().empty());
}

// Goes through a monitor's life: refused without its DLL, accepted once, kept over a restart, held
// by a driver that names it, and at last deleted.
TEST_F(InstallerServicesTest, AMonitorStaysAcrossARestartAndGoesOnlyWhenNoDriverNamesIt)
{
    // The result of the first call is ignored because only the size it leaves in needed matters.
    // If the second call fails the list stays empty, and the comparison in the test shows it.
    const auto monitorNames = [] {
        win::DWORD needed = 0, count = 0;
        win::EnumMonitorsA(nullptr, 1, nullptr, 0, &needed, &count);
        std::vector<std::uint64_t> block((needed + 7) / 8);
        std::vector<std::string> names;
        if (win::EnumMonitorsA(nullptr, 1, reinterpret_cast<win::BYTE*>(block.data()), needed, &needed, &count))
            for (win::DWORD i = 0; i < count; ++i)
                names.emplace_back(reinterpret_cast<const win::MONITOR_INFO_1*>(block.data())[i].pName);
        return names;
    };
    win::MONITOR_INFO_2 monitor{const_cast<char*>("NORIK Monitor"), const_cast<char*>("Windows 4.0"),
                                const_cast<char*>("NKMON.DLL")};
    // The DLL is named without a folder and is looked for in the system folder. Nothing is there
    // yet, so the monitor is refused; the same structure is accepted once the file is written.
    EXPECT_FALSE(win::AddMonitorA(nullptr, 2, &monitor));
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_FILE_NOT_FOUND));
    writeFile(pc().systemDirectory() + "\\NKMON.DLL", "monitor");
    EXPECT_TRUE(win::AddMonitorA(nullptr, 2, &monitor));
    EXPECT_FALSE(win::AddMonitorA(nullptr, 2, &monitor));
    EXPECT_EQ(win::GetLastError(), win::ERROR_PRINT_MONITOR_ALREADY_INSTALLED);
    reboot();
    // The test adds just one of these two. Local Port is there from the start, and the comparison
    // also fixes the order.
    EXPECT_EQ(monitorNames(), (std::vector<std::string>{"Local Port", "NORIK Monitor"}));

    win::DRIVER_INFO_3 driver{};
    driver.pName = const_cast<char*>("NORIK Test");
    driver.pDriverPath = const_cast<char*>("C:\\WINDOWS\\SYSTEM\\TEST.DRV");
    // The literal holds two zero bytes, so the list ends at once: the driver has no dependent
    // files, but the pointer is not null.
    driver.pDependentFiles = const_cast<char*>("\0");
    driver.pMonitorName = const_cast<char*>("NORIK Monitor");
    ASSERT_TRUE(win::AddPrinterDriverA(nullptr, 3, &driver));
    // No printer exists in this test. A driver that names the monitor is enough to keep it, so the
    // driver has to be deleted first.
    EXPECT_FALSE(win::DeleteMonitorA(nullptr, nullptr, "NORIK Monitor"));
    EXPECT_EQ(win::GetLastError(), win::ERROR_PRINT_MONITOR_IN_USE);
    EXPECT_TRUE(win::DeletePrinterDriverA(nullptr, nullptr, "NORIK Test"));
    EXPECT_TRUE(win::DeleteMonitorA(nullptr, nullptr, "NORIK Monitor"));
    EXPECT_FALSE(win::DeleteMonitorA(nullptr, nullptr, "NORIK Monitor"));
    EXPECT_EQ(win::GetLastError(), win::ERROR_UNKNOWN_PRINT_MONITOR);
    // The monitor that comes with the system cannot be deleted, though no driver here names it.
    EXPECT_FALSE(win::DeleteMonitorA(nullptr, nullptr, "Local Port"));
    EXPECT_EQ(monitorNames(), std::vector<std::string>{"Local Port"});
}

TEST_F(InstallerServicesTest, WindowsThirtyOneHasNoSpooler)
{
    boot(WindowsVersion::Win31);
    // The driver pointer is null on purpose: the error must be that the call does not exist on
    // this system, not a complaint about the arguments.
    EXPECT_FALSE(win::AddPrinterDriverA(nullptr, 3, nullptr));
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_CALL_NOT_IMPLEMENTED));
    win::OSVERSIONINFO version;
    EXPECT_FALSE(win::GetVersionEx(&version));
}

// Leaves one replacement and one deletion for the next start. The old content must still be there
// before the restart, and both changes done after it.
TEST_F(InstallerServicesTest, ARenameLeftForTheNextStartHappensThen)
{
    writeFile("C:\\WINDOWS\\SYSTEM\\PAGEKIT.001", "new");
    writeFile("C:\\WINDOWS\\SYSTEM\\PAGEKIT.DLL", "old");
    writeFile("C:\\WINDOWS\\SYSTEM\\STALE.TMP", "stale");
    // The target comes first and the source second: PAGEKIT.001 is to take the place of
    // PAGEKIT.DLL.
    EXPECT_EQ(win::GenWininitRename("C:\\WINDOWS\\SYSTEM\\PAGEKIT.DLL", "C:\\WINDOWS\\SYSTEM\\PAGEKIT.001"), 0);
    // NUL as the target means that the source is deleted at the next start instead of renamed.
    EXPECT_EQ(win::GenWininitRename("NUL", "C:\\WINDOWS\\SYSTEM\\STALE.TMP"), 0);
    EXPECT_EQ(readFile("C:\\WINDOWS\\SYSTEM\\PAGEKIT.DLL"), "old");
    reboot();
    EXPECT_EQ(readFile("C:\\WINDOWS\\SYSTEM\\PAGEKIT.DLL"), "new");
    // The temporary file was moved, not copied, so its old name is gone. readFile gives a false
    // result for a file that does not exist.
    EXPECT_FALSE(readFile("C:\\WINDOWS\\SYSTEM\\PAGEKIT.001"));
    EXPECT_FALSE(readFile("C:\\WINDOWS\\SYSTEM\\STALE.TMP"));
}

// Writes a file with the profile call, copies and lists it with the 32-bit calls, and reads the
// copy with the profile call again, so both families must see one disk.
TEST_F(InstallerServicesTest, TheThirtyTwoBitFileCallsShareTheDiskWithTheSixteenBitOnes)
{
    ASSERT_TRUE(win::CreateDirectoryA("C:\\NORIK"));
    EXPECT_TRUE(win::CreateDirectoryA("C:\\NORIK")); // there already
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_ALREADY_EXISTS));
    ASSERT_TRUE(win::WritePrivateProfileString("Ports", "LPT1:", "NORIK", "C:\\NORIK\\NKPRT.INI"));
    // The last argument forbids overwriting. The first copy finds no COPY.INI and succeeds; the
    // same call again fails because the file now exists.
    ASSERT_TRUE(win::CopyFileA("C:\\NORIK\\NKPRT.INI", "C:\\NORIK\\COPY.INI", win::TRUE));
    EXPECT_FALSE(win::CopyFileA("C:\\NORIK\\NKPRT.INI", "C:\\NORIK\\COPY.INI", win::TRUE));
    ASSERT_TRUE(win::SetFileAttributesA("C:\\NORIK\\COPY.INI", win::FILE_ATTRIBUTE_READONLY));
    // The read-only mark keeps the file from being deleted, so the folder still holds two files
    // and cannot be removed either. The search below relies on both being there.
    EXPECT_FALSE(win::DeleteFileA("C:\\NORIK\\COPY.INI"));
    EXPECT_FALSE(win::RemoveDirectoryA("C:\\NORIK"));
    std::vector<std::string> names;
    win::FindData found;
    const auto search = win::FindFirstFileA("C:\\NORIK\\*.INI", &found);
    ASSERT_NE(search, win::INVALID_FIND_HANDLE);
    // FindFirstFileA has already filled in the first match, so the name is stored before the next
    // one is asked for. A plain while loop would lose COPY.INI.
    do
        names.push_back(found.name);
    while (win::FindNextFileA(search, &found));
    win::FindClose(search);
    EXPECT_EQ(names, (std::vector<std::string>{"COPY.INI", "NKPRT.INI"}));
    char value[16] = {};
    win::GetPrivateProfileString("Ports", "LPT1:", "", value, sizeof value, "C:\\NORIK\\COPY.INI");
    EXPECT_STREQ(value, "NORIK");
}

// The batch file loops until its delete succeeds. The test keeps SETUP.EXE in use for the first
// run of the tasks and lets it go before the second.
TEST_F(InstallerServicesTest, ABatchFileWaitsForAFileInUseAndDeletesItselfAtTheEnd)
{
    writeFile("C:\\WINDOWS\\SYSTEM\\SETUP.EXE", "installer");
    // Label 0 repeats while SETUP.EXE exists, and label 1 does the same for the batch file itself,
    // which is the last thing to go.
    writeFile("C:\\WINDOWS\\SYSTEM\\NKUNINST.BAT", "echo off\r\n"
                                                   ":0\r\n"
                                                   "del \"C:\\WINDOWS\\SYSTEM\\SETUP.EXE\"\r\n"
                                                   "if exist \"C:\\WINDOWS\\SYSTEM\\SETUP.EXE\" goto 0\r\n"
                                                   ":1\r\n"
                                                   "del \"C:\\WINDOWS\\SYSTEM\\NKUNINST.BAT\"\r\n"
                                                   "if exist \"C:\\WINDOWS\\SYSTEM\\NKUNINST.BAT\" goto 1\r\n");
    // While this object lives the file counts as loaded, so the batch file's del has no effect. It
    // has to outlast the first run below.
    auto held = pc().storage().holdAsLoaded(pc().resolve("C:\\WINDOWS\\SYSTEM\\SETUP.EXE"));
    ASSERT_TRUE(held.ok());
    // The installer starts it, as its last act.
    win::HINSTANCE started = 0;
    // The task only runs inside runUntilIdle. It stores the result in started by reference, so
    // started is checked after that run and must live until then.
    win::kernel::startTask(
        [&] {
            started = win::WinExec("C:\\WINDOWS\\SYSTEM\\NKUNINST.BAT", win::SW_HIDE);
            return 0;
        },
        "SETUP", 0, false);
    // The loop at label 0 never waits for an event, it keeps trying. The run therefore returns
    // with a task still polling rather than with all of them waiting.
    EXPECT_EQ(win::kernel::runUntilIdle(), win::kernel::RunResult::StillPolling);
    // WinExec returns a value above 32 on success; lower ones are error codes.
    EXPECT_GT(started, 32);
    EXPECT_TRUE(readFile("C:\\WINDOWS\\SYSTEM\\SETUP.EXE"));
    // Assigning an empty value releases the file. In the next run del succeeds, the loop ends and
    // the batch file removes itself.
    held = {};
    EXPECT_EQ(win::kernel::runUntilIdle(), win::kernel::RunResult::AllWait);
    EXPECT_FALSE(readFile("C:\\WINDOWS\\SYSTEM\\SETUP.EXE"));
    EXPECT_FALSE(readFile("C:\\WINDOWS\\SYSTEM\\NKUNINST.BAT"));
}

} // namespace

namespace {

class SetupApiTest : public corvex::test::PcTest {};

// Each refusal is checked with its own error: wrong style, wrong class, no file, no section, no
// line, short buffer. One good file serves the lookups in between.
TEST_F(SetupApiTest, OpensOnlyWindows95StyleFilesOfTheAskedClassAndTellsWhyNot)
{
    boot(win::machine::WindowsVersion::Nt4);
    writeFile("C:\\A.INF", "[Version]\r\nSignature=$CHICAGO$\r\nClass=Printer\r\n[s]\r\nk=v\r\n");
    writeFile("C:\\B.INF", "[s]\r\nk=v\r\n");
    // B.INF has no Version section and so no signature, which makes it the wrong style. No class
    // is asked for, so the class cannot be the cause.
    EXPECT_EQ(win::SetupOpenInfFileA("C:\\B.INF", nullptr, win::INF_STYLE_WIN4, nullptr), win::INVALID_INF_HANDLE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_WRONG_INF_STYLE);
    EXPECT_EQ(win::SetupOpenInfFileA("C:\\A.INF", "Net", win::INF_STYLE_WIN4, nullptr), win::INVALID_INF_HANDLE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_CLASS_MISMATCH);
    EXPECT_EQ(win::SetupOpenInfFileA("C:\\C.INF", nullptr, win::INF_STYLE_WIN4, nullptr), win::INVALID_INF_HANDLE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);

    // The class is given in lower case while the file says Printer: class names match without
    // regard to case, as do the section and key below.
    const auto inf = win::SetupOpenInfFileA("C:\\A.INF", "printer", win::INF_STYLE_WIN4, nullptr);
    ASSERT_NE(inf, win::INVALID_INF_HANDLE);
    win::INFCONTEXT line;
    EXPECT_FALSE(win::SetupFindFirstLineA(inf, "t", nullptr, &line));
    EXPECT_EQ(win::GetLastError(), win::ERROR_SECTION_NOT_FOUND);
    EXPECT_FALSE(win::SetupFindFirstLineA(inf, "s", "j", &line));
    EXPECT_EQ(win::GetLastError(), win::ERROR_LINE_NOT_FOUND);
    ASSERT_TRUE(win::SetupFindFirstLineA(inf, "S", "K", &line));
    win::DWORD required = 0;
    char buffer[2];
    // With no buffer the call succeeds and only reports the size. The terminator counts, so the
    // one-letter value v needs 2 bytes, just what buffer holds.
    EXPECT_TRUE(win::SetupGetStringFieldA(&line, 1, nullptr, 0, &required));
    EXPECT_EQ(required, 2u);
    EXPECT_TRUE(win::SetupGetStringFieldA(&line, 1, buffer, sizeof buffer, nullptr));
    EXPECT_STREQ(buffer, "v");
    // Field 0 is the key and the values start at 1. The key k needs 2 bytes with its terminator,
    // so a stated size of 1 is too short.
    EXPECT_FALSE(win::SetupGetStringFieldA(&line, 0, buffer, 1, &required));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INSUFFICIENT_BUFFER);
    win::SetupCloseInfFile(inf);
    EXPECT_FALSE(win::SetupFindFirstLineA(inf, "s", nullptr, &line)); // the handle is gone

    boot(win::machine::WindowsVersion::Nt351); // before the setup API
    writeFile("C:\\A.INF", "[Version]\r\nSignature=$CHICAGO$\r\n");
    EXPECT_EQ(win::SetupOpenInfFileA("C:\\A.INF", nullptr, win::INF_STYLE_WIN4, nullptr), win::INVALID_INF_HANDLE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_CALL_NOT_IMPLEMENTED);
}

} // namespace

namespace {

class DeviceInstallerTest : public corvex::test::PcTest {};

// Runs the whole path: create a device, list the drivers an INF offers, select one, install, find
// the device again after a restart, and remove it with its keys and its INF copy.
TEST_F(DeviceInstallerTest, InstallsADeviceWithADriverThatAnInfOffersAndRemovesItWhole)
{
    boot(win::machine::WindowsVersion::Win95);
    // The provider is written as %M% and gets its text from the Strings section. Each model line
    // gives a description, then the install section, then the hardware ID.
    writeFile("C:\\DISK\\PRINTER.INF", "[Version]\r\nSignature=\"$CHICAGO$\"\r\nClass=Printer\r\nProvider=%M%\r\n"
                                       "[Manufacturer]\r\n\"Maker\"=MAKER\r\n"
                                       "[MAKER]\r\n\"Model A\"=A.DRV,MODEL_A\r\n\"Model B\"=B.DRV,MODEL_B\r\n"
                                       "[Strings]\r\nM=\"Maker Inc\"\r\n");
    // A second INF in the same folder, but of class Net. Its card must not show up among the
    // drivers offered to a Printer device.
    writeFile("C:\\DISK\\NET.INF", "[Version]\r\nSignature=$CHICAGO$\r\nClass=Net\r\n"
                                   "[Manufacturer]\r\nX\r\n[X]\r\n\"Card\"=C,CARD\r\n");
    win::DEVICE_INFO* device = nullptr;
    ASSERT_EQ(win::DiCreateDeviceInfo(&device, "My printer", 0, 0, nullptr, "Printer", 0), win::DI_DONE);
    // The folder to search is handed over as an atom and must be set before the list is built. The
    // test made the atom, so it deletes it once the install is done.
    device->atDriverPath = win::GlobalAddAtom("C:\\DISK");
    ASSERT_EQ(win::DiBuildClassDrvList(device), win::DI_DONE);
    std::vector<std::string> offered;
    for (auto* node = device->lpClassDrvList; node; node = node->lpNextDN)
        offered.push_back(node->description + "/" + node->sectionName + "/" + node->hardwareId);
    EXPECT_EQ(offered, (std::vector<std::string>{"Model A/A.DRV/MODEL_A", "Model B/B.DRV/MODEL_B"}));
    char provider[32] = {};
    win::GlobalGetAtomName(device->lpClassDrvList->atProviderName, provider, sizeof provider);
    EXPECT_STREQ(provider, "Maker Inc");

    // Selects the second node, Model B; the install uses the selected driver, as the MODEL_B key
    // below shows.
    device->lpSelectedDriver = device->lpClassDrvList->lpNextDN;
    EXPECT_EQ(win::DiInstallDevice(device), win::ERR_DI_FILE_COPY); // the files must be in place already
    device->Flags |= win::DI_NOFILECOPY;
    ASSERT_EQ(win::DiInstallDevice(device), win::DI_DONE);
    // The key is made of the hardware ID and an instance number. The refused attempt above used up
    // no number, so this device still gets 0000.
    EXPECT_STREQ(device->szRegSubkey, "Enum\\Root\\MODEL_B\\0000");
    win::GlobalDeleteAtom(device->atDriverPath);
    win::DiDestroyDeviceInfoList(device);

    reboot(); // the device is in the registry
    win::DEVICE_INFO* devices = nullptr;
    // Destroying the list freed only the structures in memory. The device is now built again from
    // the registry, and the class is found in lower case too.
    ASSERT_EQ(win::DiGetClassDevs(&devices, "printer", 0, win::DIGCF_PROFILE), win::DI_DONE);
    ASSERT_TRUE(devices);
    EXPECT_STREQ(devices->szDescription, "My printer");
    EXPECT_FALSE(devices->lpNextDi);
    win::HKEY key = 0;
    ASSERT_EQ(win::DiOpenDevRegKey(devices, &key, win::DIREG_DRV), win::DI_DONE);
    char value[32] = {};
    win::DWORD size = sizeof value;
    ASSERT_EQ(win::RegQueryValueEx(key, "InfPath", nullptr, nullptr, reinterpret_cast<win::BYTE*>(value), &size), 0);
    // The driver's INF lay outside the INF folder: the driver key names the copy kept there, until the device goes.
    EXPECT_STREQ(value, "OEM0.INF");
    EXPECT_EQ(readFile("C:\\WINDOWS\\INF\\OEM0.INF"), readFile("C:\\DISK\\PRINTER.INF"));
    win::RegCloseKey(key);
    // Removal must clear three places: the device's key under Enum, the driver key under the
    // class, and the INF copy. The checks below look at each.
    ASSERT_EQ(win::DiRemoveDevice(devices), win::DI_DONE);
    win::DiDestroyDeviceInfoList(devices);
    EXPECT_FALSE(readFile("C:\\WINDOWS\\INF\\OEM0.INF"));
    EXPECT_FALSE(pc().registry().exists(win::machine::keyPath("HKEY_LOCAL_MACHINE\\Enum\\Root\\MODEL_B")));
    EXPECT_FALSE(pc().registry().exists(
        win::machine::keyPath("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Printer\\0000")));

    boot(win::machine::WindowsVersion::Nt4); // NT's device installer is another one
    EXPECT_EQ(win::DiGetClassDevs(&devices, "Printer", 0, win::DIGCF_PRESENT), win::ERR_DI_NOT_HERE);
}

// Installer values in a class key have the form module,entry. One good value is loaded into a
// device, then three bad ones must fail and leave no module handle.
TEST_F(DeviceInstallerTest, AClassKeyNamesTheClassInstallerThatIsLoadedForAList)
{
    boot(win::machine::WindowsVersion::Win95);
    win::HKEY key = 0;
    EXPECT_EQ(win::DiOpenClassRegKey(&key, "Widget"), win::ERR_DI_INVALID);
    ASSERT_EQ(win::RegCreateKey(win::HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\Class\\Widget", &key),
              0);
    const auto setText = [&](const char* name, std::string_view text) {
        // The size has to include the terminator, so mpr.dll is stored as 8 bytes. Adding one is
        // right only because the texts are literals, where a zero follows the last character.
        win::RegSetValueEx(key, name, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(text.data()),
                           win::DWORD(text.size() + 1));
    };
    setText("Installer", "mpr.dll,WNetOpenEnumA");
    setText("NoEntry", "mpr.dll");
    setText("NoModule", "nowhere.dll,ClassInstall");
    win::RegCloseKey(key);

    ASSERT_EQ(win::DiOpenClassRegKey(&key, "widget"), win::DI_DONE);
    win::DEVICE_INFO* device = nullptr;
    ASSERT_EQ(win::DiCreateDeviceInfo(&device, nullptr, 0, 0, nullptr, "Widget", 0), win::DI_DONE);
    // The module and the function go straight into the device, so destroying the device below also
    // gives up the module. ClassInstall is just the default here, as the value names its own
    // entry.
    ASSERT_EQ(win::GetFctn(key, "Installer", "ClassInstall", &device->hinstClassInstaller, &device->fnClassInstaller),
              win::DI_DONE);
    EXPECT_GT(device->hinstClassInstaller, 32);
    EXPECT_EQ(device->fnClassInstaller, win::GetProcAddress(device->hinstClassInstaller, "WNetOpenEnumA"));
    // Without an entry of its own the value names the default one; a missing entry or module loads nothing.
    for (const char* name : {"NoEntry", "NoModule", "Missing"}) {
        // Starts at a value other than 0, so that the check for 0 proves GetFctn cleared it.
        win::HINSTANCE module = 1;
        win::AnyFunction entry = nullptr;
        EXPECT_EQ(win::GetFctn(key, name, "ClassInstall", &module, &entry), win::ERR_DI_INVALID) << name;
        EXPECT_EQ(module, 0) << name;
    }
    EXPECT_EQ(win::SURegCloseKey(key), win::DI_DONE);
    EXPECT_EQ(win::DiDestroyDeviceInfoList(device), win::DI_DONE); // and with it the class installer
}

} // namespace

namespace {

class SystemPrinterDeletionTest : public corvex::test::PcTest {};

// Two printers share Model A, and both drivers name SHARED.DLL. Deleting the printers one by one
// shows when the driver goes and which of its files go with it.
TEST_F(SystemPrinterDeletionTest, TheLastPrinterOfADriverTakesItAndItsUnsharedFilesAlong)
{
    boot(win::machine::WindowsVersion::Win95);
    const std::string folder = pc().systemDirectory();
    for (const auto* name : {"A.DRV", "OWN.DLL", "SHARED.DLL", "B.DRV"})
        writeFile(folder + "\\" + name, name);
    win::machine::PrinterDriver a;
    a.name = "Model A";
    a.driverPath = folder + "\\A.DRV";
    a.dependentFiles = {"OWN.DLL", "SHARED.DLL"};
    win::machine::PrinterDriver b;
    b.name = "Model B";
    b.driverPath = folder + "\\B.DRV";
    b.dependentFiles = {"SHARED.DLL"};
    // Drivers and printers are put straight into the machine's store, where 0 means success, so
    // only the deletion goes through the call under test.
    ASSERT_EQ(pc().printers().addDriver(a), 0);
    ASSERT_EQ(pc().printers().addDriver(b), 0);
    for (const auto* name : {"First", "Second"}) {
        win::machine::Printer printer;
        printer.name = name;
        printer.driverName = "Model A";
        printer.port = "LPT1:";
        ASSERT_EQ(pc().printers().addPrinter(printer), 0);
    }

    EXPECT_TRUE(win::PrinterSetup32(0, win::PRINTER_SETUP_DELETE, 32, "First", nullptr));
    EXPECT_TRUE(pc().printers().driver("Model A")); // the second printer still uses it
    EXPECT_TRUE(readFile(folder + "\\OWN.DLL"));
    // With Second gone no printer uses Model A, so the driver goes with A.DRV and OWN.DLL.
    EXPECT_TRUE(win::PrinterSetup32(0, win::PRINTER_SETUP_DELETE, 32, "Second", nullptr));
    EXPECT_FALSE(pc().printers().driver("Model A"));
    EXPECT_FALSE(readFile(folder + "\\A.DRV"));
    EXPECT_FALSE(readFile(folder + "\\OWN.DLL"));
    EXPECT_TRUE(readFile(folder + "\\SHARED.DLL")); // Model B names it
    // The printer was deleted just above, so a second request for the same name finds nothing and
    // fails.
    EXPECT_FALSE(win::PrinterSetup32(0, win::PRINTER_SETUP_DELETE, 32, "Second", nullptr));

    boot(win::machine::WindowsVersion::Nt4);
    EXPECT_FALSE(win::PrinterSetup32(0, win::PRINTER_SETUP_DELETE, 32, "Any", nullptr));
}

} // namespace
