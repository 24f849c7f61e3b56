/*
 * Puts printers on a simulated PC and takes them off again, checking what the setup engine leaves
 * in the spooler, the registry, win.ini, the Start menu and the disk after each step. Most tests
 * go through one fixture, where prepare boots the PC and loads the script into context_ and
 * install runs the whole sequence. RemoveInstalledPrinter undoes it and fills a vector with the
 * files it deleted; the steps that follow, such as removing shortcuts or finishing the removal,
 * work from that vector, so they come after it. Tests that need another script change the text and
 * load it before they install.
 */
#include "platform/gdi/gdi.h"
#include "platform/gdi/icm.h"
#include "platform/host/fonts.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/thunk.h"
#include "platform/machine/printerstore.h"
#include "platform/machine/registry.h"
#include "platform/machine/storage.h"
#include "platform/mscms/mscms.h"
#include "platform/pifmgr/pifmgr.h"
#include "platform/progman/progman.h"
#include "platform/setupx/devices.h"
#include "platform/shell/shell.h"
#include "platform/user/user.h"
#include "platform/winspool/winspool.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/installsequence.h"
#include "src/setup/engine/printprocessor.h"
#include "src/setup/engine/progmanclient.h"
#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/scriptfonts.h"
#include "src/setup/engine/setup32call.h"
#include "src/setup/engine/setupfiles.h"
#include "src/setup/engine/shelllinks.h"
#include "src/setup/engine/uninstallend.h"
#include "src/setup/engine/uninstallentry.h"
#include "src/setup/engine/utilities.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace setup;
using win::machine::WindowsVersion;

// While more than four bytes are left, four are taken as a little-endian word. The rest go in one
// at a time, with a shift of eight bits after each: a, b, c give 0x6100, 0x616200, 0x61626300. For
// \"abcde\" the word 0x64636261 meets 0x6500 from the e, which makes 0x64630761.
TEST(PrinterTextHashTest, HashesWordsAndShiftsInTheRest)
{
    EXPECT_EQ(PrinterTextHash(""), 0u);
    EXPECT_EQ(PrinterTextHash("abc"), 0x61626300u);
    EXPECT_EQ(PrinterTextHash("abcd"), 0x62636400u); // the first byte is shifted out
    EXPECT_EQ(PrinterTextHash("abcde"), 0x64636261u ^ 0x6500u);
}

TEST(RelativePathTest, ClimbsFromTheBaseAndMatchesOnlyWholeNames)
{
    struct Case {
        const char* base;
        const char* path;
        const char* relative;
    };
    // The comparison ignores case, and a path equal to the base gives an empty text. A path that
    // branches off climbs the whole base, two levels here, even where the first folder is shared.
    // SYSTEM and SYSTEM32 begin alike but are different names, so they do not count as a match.
    const Case cases[] = {
        {"C:\\a\\b", "C:\\a\\b\\sub\\x", "sub\\x"},
        {"C:\\a\\b", "C:\\A\\B", ""},
        {"C:\\a\\b", "C:\\a", "..\\"},
        {"C:\\a\\b", "C:\\a\\c\\d", "..\\..\\a\\c\\d"},
        {"C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS\\SYSTEM32\\X.DLL", "..\\..\\WINDOWS\\SYSTEM32\\X.DLL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeRelativePath(c.base, c.path), c.relative) << c.base << " to " << c.path;
}

// A script for one printer with a fake installer, installed from a disk folder on D:.
class PrinterComponentTest : public corvex::test::PcTest {
protected:
    // Several lines are there to be passed over: MISSING.EXE is not on the disk, and \"Other
    // model\" is not the printer being installed. SHARED.DLL is the second file of the driver,
    // used by the tests about files that others need.
    static constexpr std::string_view kScript =
        "[setup]\r\n"
        "oemdriver=\"NORIK Test\"\r\n"
        "uninstall=\"NORIK Test\",\"NORIK Test printer\",\"setup.exe /R\"\r\n"
        "oemsetup.inf=.,.\r\n"
        "[setupinfo]\r\n"
        "\"NORIK Test\"=TESTDRV.DRV,\"NORIK Test\",\"NORIK Test\",TESTDRV.DRV\r\n"
        "[driverinfo]\r\n"
        "\"NORIK Test\"=,\"NORIK Test\"\r\n"
        "[printerinfo]\r\n"
        "\"NORIK Test\"=,\"NORIK Test\",,\"LPT1:,15,45\"\r\n"
        "[dependentinfo]\r\n"
        "TESTDRV.DRV=.,,TESTDRV.DRV,SHARED.DLL\r\n"
        "[copyfiles]\r\n"
        ".,0:system,setup.exe\r\n"
        "[setprinterdata]\r\n"
        "\"NORIK Test\"=Bytes,3,0x41,66\r\n"
        "[progman]\r\n"
        "=\"NORIK Test\",,,MISSING.EXE,\"Never\",,,,,TESTDRV.DRV,\"Test driver\",\"The driver\"\r\n"
        "\"Other model\"=\"Other\",,,TESTDRV.DRV\r\n"
        "[startup]\r\n"
        "SHARED.DLL=,\"Shared at start\",,,,7\r\n"
        "[uninstall.settings]\r\n"
        "\"NORIK Test\"=\"NKREG,0x80000002\",SOFTWARE\\NORIK\\Test,,,\r\n";

    void prepare(WindowsVersion windows)
    {
        boot(windows);
        const auto disk = newHostFolder();
        // Each file holds its own name as its content, so a copy can be recognised and its size is
        // known: SHARED.DLL has 10 bytes. NKPROC.DLL lies on the disk but is not named in the
        // standard script.
        for (const auto* name : {"TESTDRV.DRV", "SHARED.DLL", "setup.exe", "NKPROC.DLL"})
            std::ofstream(disk / name) << name;
        pc().mapDrive({'D', win::machine::DriveKind::Fixed, disk});
        // Several tests call prepare in a loop, so options, key paths and sections from the round
        // before must not carry over.
        context_ = SetupContext{};
        context_.baseDirectory = "D:\\";
        context_.options = OptionLog | OptionNoDisplay;
        context_.productKey = "NORIK Test";
        const auto text = LoadScriptText(kScript, true);
        LoadScriptSections(*text, context_.scriptSections);
        LoadWinIniSections(context_.winIniSections);
    }

    SetupResultId install(PrinterChoices choices = {})
    {
        CInstallRequest request(context_);
        return InstallPrinterDriver("NORIK Test", choices, request, context_, ui_).result;
    }

    // The sections join those that prepare loaded and do not replace them, so a section may be
    // present twice. To change a line, clear the sections first and load the whole text.
    void addScript(std::string_view sections)
    {
        const auto text = LoadScriptText(sections, true);
        LoadScriptSections(*text, context_.scriptSections);
    }

    // A missing entry reads as an empty text, which is how the tests tell that an entry is gone.
    std::string winIni(const char* section, const char* key)
    {
        char value[256] = {};
        win::GetProfileString(section, key, "", value, sizeof value);
        return value;
    }

    void installsThroughProgramManager();

    SetupContext context_;
    SetupUi ui_;
};

TEST_F(PrinterComponentTest, TheUninstallEntryAndTheScriptsPrinterDataAreWritten)
{
    prepare(WindowsVersion::Win95);
    ASSERT_EQ(install(), SetupResultId::Complete);
    // The installation leaves the key's path in the context, and the checks below open the entry
    // through it.
    EXPECT_EQ(context_.uninstallKeyPath, std::string(kUninstallKey) + "\\NORIK Test");
    const auto entry = openKey(win::HKEY_LOCAL_MACHINE, context_.uninstallKeyPath);
    ASSERT_TRUE(entry);
    EXPECT_EQ(readText(*entry, "DisplayName"), "NORIK Test printer");
    // The script says \"setup.exe /R\". The engine puts the system directory in front, where
    // [copyfiles] sent setup.exe, and the quoted product key behind /K.
    EXPECT_EQ(readText(*entry, "UninstallString"), pc().systemDirectory() + "\\setup.exe /R /K\"NORIK Test\"");
    EXPECT_EQ(readText(*entry, "OEMDriverName"), "\"NORIK Test\"");
    win::DWORD type = 0, needed = 0;
    win::BYTE bytes[8] = {};
    ASSERT_EQ(pc().printers().getData("NORIK Test", "Bytes", &type, bytes, sizeof bytes, &needed), 0);
    // The script gives 0x41,66, one number in hex and one in decimal: the bytes 65 and 66, the
    // letters A and B. The length comes from needed, as binary data has no closing zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), needed), "AB");

    // The second printer of the model gets a name of its own and joins the entry's list once.
    ASSERT_EQ(install(), SetupResultId::Complete);
    // The copy's name is made by the engine, since the first printer already holds the plain one.
    EXPECT_TRUE(pc().printers().printer("NORIK Test (Copiar 2)"));
    EXPECT_EQ(readText(*openKey(win::HKEY_LOCAL_MACHINE, context_.uninstallKeyPath), "OEMDriverName"),
              "\"NORIK Test\",\"NORIK Test (Copiar 2)\"");
}

TEST_F(PrinterComponentTest, ThePagesTimeOutsReachTheSpoolerInMilliseconds)
{
    for (const auto windows : {WindowsVersion::Win95, WindowsVersion::Nt4}) {
        prepare(windows);
        PrinterChoices choices;
        // The page counts in seconds and the spooler in milliseconds, so 20 and 90 have to arrive
        // as 20000 and 90000.
        choices.notSelectedTimeout = 20;
        choices.retryTimeout = 90;
        ASSERT_EQ(install(choices), SetupResultId::Complete);
        win::SpoolHandle printer = 0;
        ASSERT_TRUE(win::OpenPrinterA("NORIK Test", &printer, nullptr));
        win::DWORD needed = 0;
        // The first call has no buffer and must fail; it is made for the size that it leaves in
        // needed.
        EXPECT_FALSE(win::GetPrinterA(printer, 5, nullptr, 0, &needed));
        std::vector<win::BYTE> answer(needed);
        ASSERT_TRUE(win::GetPrinterA(printer, 5, answer.data(), needed, &needed));
        // The names in the record point into the same buffer, so answer has to stay alive while
        // they are read.
        const auto& record = *reinterpret_cast<const win::PRINTER_INFO_5*>(answer.data());
        EXPECT_STREQ(record.pPrinterName, "NORIK Test");
        EXPECT_STREQ(record.pPortName, "LPT1:");
        EXPECT_EQ(record.DeviceNotSelectedTimeout, 20000u);
        EXPECT_EQ(record.TransmissionRetryTimeout, 90000u);
        win::ClosePrinter(printer);
        EXPECT_EQ(pc().printers().printer("NORIK Test")->retryTimeout, 90000u); // kept in the store
    }
}

TEST_F(PrinterComponentTest, TheFirstOfTwoPrintersKeepsTheDriverAndTheSecondRemovesIt)
{
    prepare(WindowsVersion::Win95);
    ASSERT_EQ(install(), SetupResultId::Complete);
    ASSERT_EQ(install(), SetupResultId::Complete);
    std::vector<std::string> removed;
    context_.options |= OptionUninstall;
    EXPECT_EQ(RemoveInstalledPrinter("NORIK Test", "LPT1:", removed, context_, ui_), SetupResultId::RemovalComplete);
    // The second printer still uses the driver, so the first removal deletes no file.
    EXPECT_TRUE(removed.empty());
    EXPECT_TRUE(readFile(pc().systemDirectory() + "\\TESTDRV.DRV"));
    EXPECT_TRUE(IsVendorPrinterLeft(context_, removed));
    // The default printer has moved to the one that is left. The entry goes on with driver and
    // port, so just the 21 characters of the name are compared.
    EXPECT_EQ(winIni("windows", "device").substr(0, 21), "NORIK Test (Copiar 2)");

    EXPECT_EQ(RemoveInstalledPrinter("NORIK Test (Copiar 2)", "LPT1:", removed, context_, ui_),
              SetupResultId::RemovalComplete);
    // These are the driver's two files, TESTDRV.DRV and SHARED.DLL.
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_FALSE(readFile(pc().systemDirectory() + "\\TESTDRV.DRV"));
    EXPECT_FALSE(pc().printers().driver("NORIK Test"));
    EXPECT_FALSE(IsVendorPrinterLeft(context_, removed));
    // With this option the batch file is written but not started, so the test can still read it.
    context_.options |= OptionSkipUninstallBatch;
    context_.installerPath = pc().systemDirectory() + "\\SETUP.EXE";
    FinishRemoval(context_, removed);
    EXPECT_FALSE(openKey(win::HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\NORIK Test"));
    const auto batch = readFile(pc().systemDirectory() + "\\NKUNINST.BAT");
    ASSERT_TRUE(batch);
    // A program cannot be deleted while it runs, so the batch tries again from its label until the
    // installer's file is gone.
    EXPECT_NE(
        batch->find("del \"" + context_.installerPath + "\"\r\nif exist \"" + context_.installerPath + "\" goto 0\r\n"),
        std::string::npos);
}

TEST_F(PrinterComponentTest, TheUninstallBatchStartsHiddenFromItsProgramInformationAndDeletesItAll)
{
    // The two systems differ in the program information file: Windows 95 gets one beside the batch
    // file, NT 4 does not.
    for (const auto windows : {WindowsVersion::Win95, WindowsVersion::Nt4}) {
        prepare(windows);
        const std::string system = pc().systemDirectory();
        context_.installerPath = system + "\\SETUP.EXE";
        writeFile(context_.installerPath, "installer");
        writeFile(system + "\\SETUP32.DLL", "companion");
        context_.options |= OptionSkipUninstallBatch;
        ASSERT_EQ(WriteUninstallBatch(context_), system + "\\NKUNINST.BAT");
        const bool withPif = windows == WindowsVersion::Win95;
        EXPECT_EQ(readFile(system + "\\NKUNINST.PIF").has_value(), withPif);
        if (withPif) {
            const int properties = win::OpenProperties((system + "\\NKUNINST.BAT").c_str(), nullptr, 0, 0);
            ASSERT_GT(properties, 0);
            win::kernel::PifProgram program{};
            win::kernel::PifWindow window{};
            // GetProperties returns the number of bytes it filled in, so a short answer fails here
            // before the fields are read.
            ASSERT_EQ(win::GetProperties(properties, win::PIF_GROUP_PROGRAM, &program, sizeof program, 0),
                      int(sizeof program));
            ASSERT_EQ(win::GetProperties(properties, win::PIF_GROUP_WINDOW, &window, sizeof window, 0),
                      int(sizeof window));
            win::CloseProperties(properties, 0);
            EXPECT_STREQ(program.commandLine, (system + "\\NKUNINST.BAT").c_str());
            EXPECT_STREQ(program.workingDirectory, system.c_str());
            EXPECT_EQ(program.title[0], '\0');
            // Show command 0 hides the window, and the empty title above leaves it without a
            // caption of its own.
            EXPECT_EQ(window.showCommand, 0);
        }

        // With the bit cleared the second call also starts the batch, which then runs while the
        // tasks are run below.
        context_.options &= ~OptionSkipUninstallBatch;
        ASSERT_TRUE(WriteUninstallBatch(context_));
        win::kernel::runUntilIdle();
        // The batch ends by deleting what started it: the program information file, if there is
        // one, and itself.
        for (const auto* name : {"SETUP.EXE", "SETUP32.DLL", "NKUNINST.PIF", "NKUNINST.BAT"})
            EXPECT_FALSE(readFile(system + "\\" + name)) << name;
        const auto log = readFile(CInstallLog().path()).value_or("");
        // The log names the file that was started, which is the program information file where it
        // exists.
        EXPECT_NE(log.find("Uninstall Command File=" + system + (withPif ? "\\NKUNINST.PIF" : "\\NKUNINST.BAT")),
                  std::string::npos);
    }
}

TEST_F(PrinterComponentTest, TheLastPrinterTakesTheSystemsCopiesOfItsInfThatNoOtherDriverNeeds)
{
    // The provider and the list of models are the two things that decide whether an INF goes, so
    // the rest is fixed.
    const auto inf = [](const char* provider, const char* models) {
        return std::string("[Version]\r\nSignature=\"$CHICAGO$\"\r\nClass=Printer\r\nProvider=\"") + provider +
               "\"\r\n[Manufacturer]\r\nM\r\n[M]\r\n" + models;
    };
    prepare(WindowsVersion::Win95);
    win::machine::PrinterDriver other;
    other.name = "Other";
    // This driver must still be installed at the removal, for it is the reason why OEM2.INF stays.
    ASSERT_EQ(pc().printers().addDriver(other), 0);
    ASSERT_EQ(install(), SetupResultId::Complete);
    const std::string folder = pc().windowsDirectory() + "\\INF";
    // The INFs are written after the installation, so they stand for copies that the system has
    // made. The three differ in one point each: only the model, the model and another installed
    // driver, and another provider.
    writeFile(folder + "\\OEM1.INF", inf("NORIK Test", "\"NORIK Test\"=TESTDRV.DRV\r\n"));
    writeFile(folder + "\\OEM2.INF", inf("NORIK Test", "\"NORIK Test\"=TESTDRV.DRV\r\n\"Other\"=OTHER.DRV\r\n"));
    writeFile(folder + "\\OEM3.INF", inf("Someone else", "\"NORIK Test\"=TESTDRV.DRV\r\n"));

    std::vector<std::string> removed;
    ASSERT_EQ(RemoveInstalledPrinter("NORIK Test", "LPT1:", removed, context_, ui_), SetupResultId::RemovalComplete);
    EXPECT_FALSE(readFile(folder + "\\OEM1.INF"));
    EXPECT_TRUE(readFile(folder + "\\OEM2.INF")); // the installed driver Other still needs it
    EXPECT_TRUE(readFile(folder + "\\OEM3.INF")); // not the maker's
    // The log gets two lines for a deleted INF, first its path and then the outcome.
    EXPECT_NE(readFile(CInstallLog().path())
                  .value_or("")
                  .find("Removed Inf File=" + folder +
                        "\\OEM1.INF\r\n"
                        "Removed Inf File=Success\r\n"),
              std::string::npos);
}

// A window procedure is a plain function, so the count lives outside the fixture and is set back
// to 0 before each installation.
int printersChangedNotices = 0;

win::LRESULT hiddenWindowProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    // Message 1290 is counted and then still handed on like the others, so the window behaves as
    // an ordinary one.
    if (message == 1290)
        ++printersChangedNotices;
    return win::DefWindowProc(window, message, wParam, lParam);
}

TEST_F(PrinterComponentTest, TheSystemsHiddenWindowHearsOfANewPrinterWhenItsClassIsSet)
{
    // The window exists in both rounds. What changes is the class name in the context: with it one
    // notice comes, with an empty one none.
    for (const char* className : {"NkPrintWatch", ""}) {
        prepare(WindowsVersion::Win95);
        win::WNDCLASS wc;
        wc.lpfnWndProc = hiddenWindowProcedure;
        wc.lpszClassName = "NkPrintWatch";
        win::RegisterClass(&wc);
        // The window has to be there before the installation, which is when the notice is sent.
        const win::HWND window = win::CreateWindow("NkPrintWatch", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        ASSERT_NE(window, 0);
        printersChangedNotices = 0;
        context_.hiddenWindowClass = className;
        ASSERT_EQ(install(), SetupResultId::Complete);
        EXPECT_EQ(printersChangedNotices, *className ? 1 : 0) << className;
        win::DestroyWindow(window);
    }
}

TEST_F(PrinterComponentTest, APrinterInstalledAgainGivesItsDeviceTheNewInf)
{
    const auto inf = [](const char* section) {
        return std::string("[Version]\r\nSignature=\"$CHICAGO$\"\r\nClass=Printer\r\nProvider=NORIK\r\n"
                           "[Manufacturer]\r\nNORIK\r\n[NORIK]\r\n\"NORIK Test\"=") +
               section + ",NORIK_TEST\r\n";
    };
    // The texts \"no device\" and \"no driver key\" tell in a failed check how far the search
    // came.
    const auto deviceInfSection = [&]() -> std::string {
        win::DEVICE_INFO* devices = nullptr;
        if (win::DiGetClassDevs(&devices, "Printer", 0, win::DIGCF_PRESENT) != win::DI_DONE || !devices)
            return "no device";
        win::HKEY handle = 0;
        std::string section = "no driver key";
        if (win::DiOpenDevRegKey(devices, &handle, win::DIREG_DRV) == win::DI_DONE)
            section = readValue(Key(handle), "InfSection").value_or(Value{}).data;
        win::DiDestroyDeviceInfoList(devices);
        return section;
    };
    prepare(WindowsVersion::Win95);
    writeFile("D:\\OEMSETUP.INF", inf("TESTDRV.DRV"));
    ASSERT_EQ(install(), SetupResultId::Complete);
    // The added zero matters: std::string compares it too, so this differs from the plain name
    // that is expected after the second installation.
    EXPECT_EQ(deviceInfSection(), std::string("TESTDRV.DRV") + '\0'); // the device installer's own, with its zero

    // The new INF differs in the section behind the model, which lets one value show whether the
    // device follows it.
    writeFile("D:\\OEMSETUP.INF", inf("TESTDRV.NEW"));
    // With this option the second installation renews the printer that is there and makes no
    // \"Copiar 2\".
    context_.options |= OptionNoDuplicate;
    ASSERT_EQ(install(), SetupResultId::Complete);
    EXPECT_FALSE(pc().printers().printer("NORIK Test (Copiar 2)"));
    // The system's copy is the one that the device installer kept when the printer first came.
    EXPECT_EQ(readFile(pc().windowsDirectory() + "\\INF\\OEM0.INF"), inf("TESTDRV.NEW"));
    // Here the value has no closing zero, unlike the one that the device installer wrote.
    EXPECT_EQ(deviceInfSection(), "TESTDRV.NEW");
}

TEST_F(PrinterComponentTest, OnNtAPrinterInstalledAgainReplacesTheSystemsInfForTheModel)
{
    const auto inf = [](const char* section) {
        return std::string("[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nProvider=NORIK\r\n"
                           "[Manufacturer]\r\nNORIK\r\n[NORIK]\r\n\"NORIK Test\"=") +
               section + ",NORIK_TEST\r\n";
    };
    prepare(WindowsVersion::Nt4);
    // The companion is bound from D:, so its library must lie there before Bind is called.
    std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "setup32.dll", hostPathOf("D:\\SETUP32.DLL"));
    CSetup32 companion;
    ASSERT_TRUE(companion.Bind("D:\\"));
    // The context keeps a pointer to a local object, so the companion has to outlive both
    // installations below.
    context_.companion = &companion;
    writeFile("D:\\OEMSETUP.INF", inf("TESTDRV.DRV"));
    // These two are on the PC before setup comes: the system's INF for the model with an old
    // section, and its precompiled form.
    const std::string systemInf = pc().windowsDirectory() + "\\INF\\OEM3.INF";
    const std::string precompiled = pc().windowsDirectory() + "\\INF\\OEM3.PNF";
    writeFile(systemInf, inf("OLD"));
    writeFile(precompiled, "precompiled");

    ASSERT_EQ(install(), SetupResultId::Complete);
    // A new printer leaves the system's INF alone; the installation's own copy goes when the installation ends.
    EXPECT_EQ(readFile(systemInf), inf("OLD"));
    EXPECT_TRUE(readFile(precompiled));
    EXPECT_FALSE(readFile(pc().systemDirectory() + "\\OEMSETUP.INF"));
    // The fake driver gives no device mode; the printer is installed all the same.
    EXPECT_TRUE(pc().printers().printer("NORIK Test")->devMode.empty());

    context_.options |= OptionNoDuplicate;
    ASSERT_EQ(install(), SetupResultId::Complete);
    EXPECT_FALSE(pc().printers().printer("NORIK Test (Copiar 2)"));
    // The reinstallation changes the system's own file, found by its model, and gives it the
    // content of the INF on the disk.
    EXPECT_EQ(readFile(systemInf), inf("TESTDRV.DRV"));
    // A precompiled file made from the old INF would no longer match the new one, so it has to go
    // too.
    EXPECT_FALSE(readFile(precompiled));
}

TEST_F(PrinterComponentTest, ShortcutsToTheCopiedFilesComeAndGoWithTheDriver)
{
    prepare(WindowsVersion::Win95);
    ASSERT_EQ(install(), SetupResultId::Complete);
    const std::string programs = pc().windowsDirectory() + "\\Start Menu\\Programs";
    // The script's line gives the folder the name of the printer and the shortcut the name \"Test
    // driver\".
    const auto link = win::ShellLink::load(programs + "\\NORIK Test\\Test driver.lnk");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->path, pc().systemDirectory() + "\\TESTDRV.DRV");
    EXPECT_EQ(link->description, "The driver");
    // No shortcut is made for MISSING.EXE, because that file was not copied.
    EXPECT_FALSE(readFile(programs + "\\NORIK Test\\Never.lnk"));
    EXPECT_FALSE(std::filesystem::exists(hostPathOf(programs + "\\Other")));
    const auto startup = win::ShellLink::load(programs + "\\StartUp\\Shared at start.lnk");
    ASSERT_TRUE(startup);
    // The 7 is the last field of the script's [startup] line for SHARED.DLL.
    EXPECT_EQ(startup->showCommand, 7);

    std::vector<std::string> removed;
    ASSERT_EQ(RemoveInstalledPrinter("NORIK Test", "LPT1:", removed, context_, ui_), SetupResultId::RemovalComplete);
    // The shortcuts are found by the files they point to, so this needs the vector that the
    // removal has just filled.
    EXPECT_EQ(CShellLinkBuilder(context_).RemoveShellLinks(removed), SetupResultId::RemovalComplete);
    EXPECT_FALSE(std::filesystem::exists(hostPathOf(programs + "\\NORIK Test")));
    EXPECT_FALSE(readFile(programs + "\\StartUp\\Shared at start.lnk"));
    EXPECT_TRUE(std::filesystem::exists(hostPathOf(programs + "\\StartUp"))); // the shell's own folder stays
}

TEST_F(PrinterComponentTest, ANewStartMenuFolderIsShownUnlessTheRunSaysNo)
{
    struct Case {
        WindowsVersion windows;
        std::uint32_t options;
        bool shown;
    };
    // OptionNoPopup silences the run on Windows 95, and OptionUnattended does so on Windows 98 but
    // not on 95. The last case holds that difference in place.
    const Case cases[] = {
        {WindowsVersion::Win95, 0, true},
        {WindowsVersion::Nt4, 0, true},
        {WindowsVersion::Win95, OptionNoPopup, false},
        {WindowsVersion::Win98, OptionUnattended, false},
        {WindowsVersion::Win95, OptionUnattended, true}, // only Windows 98 and later keep unattended runs quiet
    };
    for (const auto& c : cases) {
        prepare(c.windows);
        // This program takes the place of the shell's own, and the folder that it was asked to
        // show is read from C:\\OPENED.TXT below.
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "folderview.exe",
                                   hostPathOf(pc().windowsDirectory()) / "EXPLORER.EXE");
        context_.options |= c.options;
        ASSERT_EQ(install(), SetupResultId::Complete);
        // The program was started as a task, so it has to run before its file can be read.
        win::kernel::runUntilIdle();
        std::string programs;
        ASSERT_TRUE(win::SHGetSpecialFolderPath(win::CSIDL_PROGRAMS, programs));
        EXPECT_EQ(readFile("C:\\OPENED.TXT").value_or(""), c.shown ? programs + "\\NORIK Test\r\n" : "")
            << int(c.windows) << " " << c.options;
        // The shortcuts are made in every case; the options decide only whether the folder is
        // shown.
        EXPECT_TRUE(win::ShellLink::load(programs + "\\NORIK Test\\Test driver.lnk"));
    }
}

TEST_F(PrinterComponentTest, OnWindows31TheItemsGoToProgramManagerThroughDdemlOrRawDde)
{
    for (const bool withDdeml : {true, false}) {
        prepare(WindowsVersion::Win31);
        // The library is taken away after prepare, since prepare boots the PC, and before the
        // client looks for it.
        if (!withDdeml)
            pc().faults().takeAwaySystemLibrary("DDEML");
        // This client only finds out which way is taken. It is closed again before the
        // installation, which talks to Program Manager by itself.
        CProgmanClient client;
        ASSERT_TRUE(client.StartDdeClient());
        EXPECT_EQ(client.usesDdeml(), withDdeml);
        client.EndDdeClient();
        installsThroughProgramManager();
    }
}

// The installation runs here as a task, because a conversation over DDE needs Program Manager to
// get its turn to answer. The fixture's install called directly would not give it one of its own.
void PrinterComponentTest::installsThroughProgramManager()
{
    win::progman::start();
    // The starting value is one that a good run does not give, so a task that did not come to its
    // end is noticed.
    SetupResultId result = SetupResultId::Cancelled;
    // The task writes into result through a reference, so the variable must live until
    // runUntilIdle has returned.
    win::kernel::startTask([&] { return int(result = install()); }, "SETUP", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_EQ(result, SetupResultId::Complete);
    const auto groups = win::progman::groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "NORIK Test");
    const std::vector<win::progman::Item> items{{"Test driver", pc().systemDirectory() + "\\TESTDRV.DRV", "", 666}};
    EXPECT_EQ(groups[0].items, items);

    // Again: the item is replaced, not doubled.
    win::kernel::startTask([&] { return int(result = install()); }, "SETUP", 0, false);
    win::kernel::runUntilIdle();
    // The list still has one item, not two with the same name.
    EXPECT_EQ(win::progman::groups().at(0).items, items);
}

TEST_F(PrinterComponentTest, WithoutProgramManagerTheInstallationStillCompletes)
{
    prepare(WindowsVersion::Win31);
    SetupResultId result = SetupResultId::Cancelled;
    win::kernel::startTask([&] { return int(result = install()); }, "SETUP", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_EQ(result, SetupResultId::Complete);
    // Program Manager was not started here, so there is nobody to take the items, and that must
    // not spoil the result.
    EXPECT_TRUE(win::progman::groups().empty());
}

TEST_F(PrinterComponentTest, ALinksArgumentsStartAtASwitchBehindTheDirectory)
{
    prepare(WindowsVersion::Win95);
    ASSERT_TRUE(win::CreateDirectoryA("C:\\LINKS"));
    // The folder is named \"A -B\", so a search for the first switch in the whole text would split
    // it there. Looking behind the last backslash finds /MIN, and the text splits into C:\\A
    // -B\\JOBDESK.EXE and \"/MIN -X\".
    ASSERT_TRUE(WriteShellLinkFile("C:\\A -B\\JOBDESK.EXE /MIN -X", "C:\\LINKS", "Jobs", "", "", 0, 5));
    const auto link = win::ShellLink::load("C:\\LINKS\\Jobs.lnk");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->path, "C:\\A -B\\JOBDESK.EXE");
    EXPECT_EQ(link->arguments, "/MIN -X");
    EXPECT_EQ(link->workingDirectory, "C:\\A -B");
}

TEST_F(PrinterComponentTest, TheModelsPrintProcessorComesAndGoesWithItsLastPrinter)
{
    prepare(WindowsVersion::Win95);
    std::string script(kScript);
    const std::string plain = "\"NORIK Test\"=,\"NORIK Test\",,\"LPT1:,15,45\"\r\n";
    // The [printerinfo] line gets the print processor as a further field, and the section that
    // names its file is added right behind. That section has to end up before [dependentinfo],
    // which follows in the script.
    script.replace(script.find(plain), plain.size(),
                   "\"NORIK Test\"=,\"NORIK Test\",,\"LPT1:,15,45\",,,,,,\"NKPROC,NKPROC.DLL\"\r\n"
                   "[printprocessors]\r\nNKPROC=.,,NKPROC.DLL\r\n");
    // The changed script replaces the one from prepare; loading it on top would leave the old line
    // in place as well.
    context_.scriptSections.clear();
    LoadScriptSections(*LoadScriptText(script, true), context_.scriptSections);
    ASSERT_EQ(install(), SetupResultId::Complete);
    ASSERT_EQ(install(), SetupResultId::Complete);
    EXPECT_TRUE(CPrintProcessorComponent(context_).IsComponentInstalled("NKPROC"));
    EXPECT_EQ(pc().printers().printer("NORIK Test")->printProcessor, "NKPROC");

    std::vector<std::string> removed;
    ASSERT_EQ(RemoveInstalledPrinter("NORIK Test", "LPT1:", removed, context_, ui_), SetupResultId::RemovalComplete);
    // The copy still prints through it, so the first removal leaves it installed.
    EXPECT_TRUE(CPrintProcessorComponent(context_).IsComponentInstalled("NKPROC"));
    ASSERT_EQ(RemoveInstalledPrinter("NORIK Test (Copiar 2)", "LPT1:", removed, context_, ui_),
              SetupResultId::RemovalComplete);
    EXPECT_FALSE(CPrintProcessorComponent(context_).IsComponentInstalled("NKPROC"));
    // The system's own print processor is not touched by the removal of the model's.
    EXPECT_TRUE(CPrintProcessorComponent(context_).IsComponentInstalled("WinPrint"));
    EXPECT_FALSE(readFile(pc().systemDirectory() + "\\NKPROC.DLL"));
}

TEST_F(PrinterComponentTest, TheDriversLanguageMonitorIsAddedOrTheDriverIsNot)
{
    prepare(WindowsVersion::Win95);
    std::string script(kScript);
    // The [printerinfo] line begins alike but goes on with a comma. The line end in this text
    // makes the search hit the [driverinfo] line.
    const std::string plain = "\"NORIK Test\"=,\"NORIK Test\"\r\n";
    script.replace(script.find(plain), plain.size(), "\"NORIK Test\"=,\"NORIK Test\",,,,,,,\"NKMON,NKMON.DLL\"\r\n");
    // The lambda refers to script and does not copy it, so a second call loads the text as it has
    // been changed by then.
    const auto load = [&] {
        context_.scriptSections.clear();
        LoadScriptSections(*LoadScriptText(script, true), context_.scriptSections);
    };
    load();
    writeFile("D:\\NKMON.DLL", "monitor");
    // The file lies on D: but no line of the script copies it. The failure must leave neither the
    // monitor nor the driver behind.
    EXPECT_EQ(install(), SetupResultId::LanguageMonitorMissing); // its file is not copied, so it cannot be added
    EXPECT_FALSE(CSpoolerComponent(context_).IsComponentInstalled("NKMON"));
    EXPECT_FALSE(CSpoolerComponent(context_).FindInstalledDriver("NORIK Test"));

    const std::string files = "TESTDRV.DRV=.,,TESTDRV.DRV,SHARED.DLL";
    // Naming the library among the driver's files is the one change needed to make the same
    // installation succeed.
    script.replace(script.find(files), files.size(), files + ",NKMON.DLL");
    load();
    ASSERT_EQ(install(), SetupResultId::Complete);
    EXPECT_TRUE(CSpoolerComponent(context_).IsComponentInstalled("NKMON"));
    // The monitor's name is compared with regard to case.
    EXPECT_FALSE(CSpoolerComponent(context_).IsComponentInstalled("nkmon"));
    const auto driver = CSpoolerComponent(context_).FindInstalledDriver("NORIK Test");
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->monitorName, "NKMON");
}

TEST_F(PrinterComponentTest, AVersionCheckedLibraryThatWasCopiedBecomesItsBackup)
{
    prepare(WindowsVersion::Win95);
    const std::string listKey = "System\\CurrentControlSet\\control\\SessionManager\\CheckVerDLLs";
    // The list has to exist beforehand with a record for the library: the engine renews records of
    // files that it copied, as ELSE.DLL shows by staying as it was.
    ASSERT_TRUE(createKey(win::HKEY_LOCAL_MACHINE, listKey));
    writeBinary(*openKey(win::HKEY_LOCAL_MACHINE, listKey), "SHARED.DLL", "old record");
    writeBinary(*openKey(win::HKEY_LOCAL_MACHINE, listKey), "ELSE.DLL", "untouched");
    ASSERT_EQ(install(), SetupResultId::Complete);
    EXPECT_EQ(readFile(pc().windowsDirectory() + "\\SYSBCKUP\\SHARED.DLL"), "SHARED.DLL");
    const auto key = openKey(win::HKEY_LOCAL_MACHINE, listKey);
    const auto record = readValue(*key, "SHARED.DLL");
    ASSERT_TRUE(record);
    // The size is checked first, because the copy into the structure below reads that many bytes.
    ASSERT_EQ(record->data.size(), sizeof(FindDataRecord));
    FindDataRecord found;
    std::memcpy(&found, record->data.data(), sizeof found);
    EXPECT_STREQ(found.fileName, "SHARED.DLL");
    // The file's content is its own name, and \"SHARED.DLL\" has 10 characters.
    EXPECT_EQ(found.sizeLow, 10u);
    EXPECT_EQ(readValue(*key, "ELSE.DLL")->data, "untouched");
}

TEST_F(PrinterComponentTest, AFileThatAnotherDriverUsesStays)
{
    prepare(WindowsVersion::Win95);
    ASSERT_EQ(install(), SetupResultId::Complete);
    win::machine::PrinterDriver other;
    other.name = "Other";
    // The other driver names the library as its main module and not as a dependent file, and that
    // use has to count as well.
    other.driverPath = pc().systemDirectory() + "\\SHARED.DLL"; // the other driver's own module
    ASSERT_EQ(pc().printers().addDriver(other), 0);
    std::vector<std::string> removed;
    ASSERT_EQ(RemoveInstalledPrinter("NORIK Test", "LPT1:", removed, context_, ui_), SetupResultId::RemovalComplete);
    // Of the two files, only the one that nobody else uses is deleted and reported.
    EXPECT_EQ(removed, std::vector<std::string>{pc().systemDirectory() + "\\TESTDRV.DRV"});
    EXPECT_TRUE(readFile(pc().systemDirectory() + "\\SHARED.DLL"));
}

TEST_F(PrinterComponentTest, OnWindows31APrinterOnTwoPortsKeepsTheOtherPortAndStaysTheDefault)
{
    prepare(WindowsVersion::Win31);
    PrinterChoices choices;
    choices.defaultPrinter = 1;
    choices.port = "LPT2:";
    choices.notSelectedTimeout = 30;
    choices.retryTimeout = 60;
    // The order matters: LPT2: comes first, so the entries list it first, and LPT1: is installed
    // last and becomes the default.
    ASSERT_EQ(install(choices), SetupResultId::Complete);
    choices.port = "LPT1:";
    ASSERT_EQ(install(choices), SetupResultId::Complete);
    EXPECT_EQ(winIni("devices", "NORIK Test"), "TESTDRV,LPT2:,LPT1:");
    // In win.ini each port is followed by its two time-outs in seconds, 30 and 60 here, not in the
    // spooler's milliseconds.
    EXPECT_EQ(winIni("PrinterPorts", "NORIK Test"), "TESTDRV,LPT2:,30,60,LPT1:,30,60");
    EXPECT_EQ(winIni("windows", "device"), "NORIK Test,TESTDRV,LPT1:");

    CPrinterComponent component(context_, ui_);
    // The removal has to take out the port together with its two numbers:
    // \"LPT2:,30,60,LPT1:,30,60\" becomes \"LPT2:,30,60\".
    EXPECT_EQ(component.RemovePrinterFromWinIni("NORIK Test", "LPT1:"), SetupResultId::RemovalComplete);
    EXPECT_EQ(winIni("devices", "NORIK Test"), "TESTDRV,LPT2:");
    EXPECT_EQ(winIni("PrinterPorts", "NORIK Test"), "TESTDRV,LPT2:,30,60");
    // The default named the port that went, so it moves to the port that is left and the printer
    // stays the default.
    EXPECT_EQ(winIni("windows", "device"), "NORIK Test,TESTDRV,LPT2:");
    // The second removal sees what the first one wrote.
    EXPECT_EQ(component.RemovePrinterFromWinIni("NORIK Test", "LPT2:"), SetupResultId::RemovalComplete);
    EXPECT_EQ(winIni("devices", "NORIK Test"), "");
    EXPECT_EQ(winIni("PrinterPorts", "NORIK Test"), "");
    // With its last port the printer goes from both lists, and no default is left that names it.
    EXPECT_EQ(winIni("windows", "device"), "");
}

TEST_F(PrinterComponentTest, ADirectoryTreeWithAFileIsLeftWhole)
{
    prepare(WindowsVersion::Win95);
    writeFile("C:\\TREE\\A\\B\\KEEP.TXT", "kept");
    ASSERT_TRUE(win::CreateDirectoryA("C:\\TREE\\EMPTY"));
    // The file lies two folders down, yet even the empty folder beside it stays. The tree has to
    // be looked through before anything is removed.
    EXPECT_FALSE(DeleteDirectoryTree("C:\\TREE", false));
    EXPECT_TRUE(IsDirectory("C:\\TREE\\EMPTY"));
    EXPECT_EQ(readFile("C:\\TREE\\A\\B\\KEEP.TXT"), "kept");
    // With true the files go too, and the same tree can be deleted.
    EXPECT_TRUE(DeleteDirectoryTree("C:\\TREE", true));
    EXPECT_FALSE(IsDirectory("C:\\TREE"));
}

} // namespace

namespace {

TEST_F(PrinterComponentTest, TheScriptsPortPatternsAndProbesChooseThePort)
{
    struct Case {
        const char* section;
        CSpoolerComponent::PortAdvice advice;
        const char* port;
    };
    // Patterns are tried from left to right: \"LPT,?\" fits no port here, so
    // \"COM,Communications\" gives COM1:. A line without a name holds for any printer, and
    // standing first it wins over the model's own. Where nothing fits, the port stays empty.
    const Case cases[] = {
        {"", CSpoolerComponent::PortAdvice::NoSection, ""},
        {"\"Other\"=\"LPT,STD\"\r\n", CSpoolerComponent::PortAdvice::NoLine, ""},
        {"\"NORIK Test\"=\"LPT,STD\"\r\n", CSpoolerComponent::PortAdvice::Found, "LPT1:"},
        {"\"NORIK Test\"=\"LPT,IrDA\"\r\n", CSpoolerComponent::PortAdvice::NoPortFits, ""},
        {"\"NORIK Test\"=\"LPT,?\",\"COM,Communications\"\r\n", CSpoolerComponent::PortAdvice::Found, "COM1:"},
        {"=\"FILE\"\r\n\"NORIK Test\"=\"LPT\"\r\n", CSpoolerComponent::PortAdvice::Found, "FILE:"},
        {"\"NORIK Test\"=\"COM,Printer\"\r\n", CSpoolerComponent::PortAdvice::NoPortFits, ""},
    };
    for (const auto& c : cases) {
        prepare(WindowsVersion::Win95);
        if (*c.section) {
            const auto text = LoadScriptText("[connectableports]\r\n" + std::string(c.section), true);
            LoadScriptSections(*text, context_.scriptSections);
        }
        std::string port;
        EXPECT_EQ(CSpoolerComponent(context_).GetRecommendedPortName("NORIK Test", port), c.advice) << c.section;
        EXPECT_EQ(port, c.port) << c.section;
    }
}

} // namespace

namespace {

TEST_F(PrinterComponentTest, AnInfraredParallelPortIsToldApartByTheDeviceInstaller)
{
    // The section of the call before is dropped first, or two of the same name would stand side by
    // side. The rest of the context stays, so the calls differ just in their probe and in what the
    // registry holds by then.
    const auto choose = [&](const char* probe) {
        std::erase_if(context_.scriptSections, [](const auto& section) { return section->name == "connectableports"; });
        const auto text =
            LoadScriptText(std::string("[connectableports]\r\n\"NORIK Test\"=\"LPT,") + probe + "\"\r\n", true);
        LoadScriptSections(*text, context_.scriptSections);
        std::string port;
        const auto advice = CSpoolerComponent(context_).GetRecommendedPortName("NORIK Test", port);
        return advice == CSpoolerComponent::PortAdvice::Found ? port : std::string("none");
    };
    prepare(WindowsVersion::Win95);
    EXPECT_EQ(choose("STD"), "LPT1:");
    EXPECT_EQ(choose("IrDA"), "none");

    // LPT1 is the port that an infrared adapter stands behind.
    const auto port = createKey(win::HKEY_LOCAL_MACHINE, "Enum\\Root\\Ports\\0000");
    ASSERT_TRUE(port);
    writeText(*port, "Class", "Ports");
    writeText(*port, "DeviceDesc", "Printer Port");
    writeText(*port, "PortName", "LPT1");
    // The adapter's \"LptPort\" value is the link: it names LPT1, the \"PortName\" of the device
    // above, and so turns that port into an infrared one.
    const auto adapter = createKey(win::HKEY_LOCAL_MACHINE, "Enum\\Root\\IRDA\\0000");
    ASSERT_TRUE(adapter);
    writeText(*adapter, "Class", "Infrared");
    writeText(*adapter, "LptPort", "LPT1");
    EXPECT_EQ(choose("STD"), "none"); // the PC's only parallel port
    // The same probe found nothing before the two registry entries were made.
    EXPECT_EQ(choose("IrDA"), "LPT1:");
    EXPECT_EQ(choose("?"), "none"); // parallel ports are only told by their kind
}

TEST_F(PrinterComponentTest, AnInconsistentSpoolerAnswerIsAskedAgainUpToElevenTimes)
{
    prepare(WindowsVersion::Win95);
    win::machine::PrinterDriver driver;
    driver.name = "Other";
    // The printers below refer to this driver by name, so it is added first.
    ASSERT_EQ(pc().printers().addDriver(driver), 0);
    for (const auto* name : {"A", "B", "C", "D", "E"}) {
        win::machine::Printer printer;
        printer.name = name;
        printer.driverName = "Other";
        printer.port = "LPT1:";
        ASSERT_EQ(pc().printers().addPrinter(printer), 0);
    }
    CSpoolerComponent spooler(context_);
    const std::string log = CInstallLog().path();

    // One bad answer is followed by a good one, so the list comes through complete and the log
    // counts one retry.
    pc().faults().answerSpoolerInconsistently(1);
    const auto printers = spooler.EnumSpoolerPrinters();
    ASSERT_TRUE(printers);
    EXPECT_EQ(printers->size(), 5u);
    EXPECT_NE(readFile(log).value_or("").find("EnumPrintersRetryCount=1\r\n"), std::string::npos);

    pc().faults().answerSpoolerInconsistently(11);
    // After eleven bad answers the engine gives up. An empty optional says that the list is not
    // known, which is different from a list without printers.
    EXPECT_FALSE(spooler.EnumSpoolerPrinters());
    EXPECT_NE(readFile(log).value_or("").find("EnumPrintersRetryCount=11\r\n"), std::string::npos);

    // Ports without a level-2 answer are taken from level 1, by name alone.
    const auto text = LoadScriptText("[connectableports]\r\n\"NORIK Test\"=\"COM\"\r\n", true);
    LoadScriptSections(*text, context_.scriptSections);
    // Here the port list gets the bad answers. Eleven use up the attempts at level 2, and the
    // names of level 1 are enough because the pattern \"COM\" has no probe.
    pc().faults().answerSpoolerInconsistently(11);
    std::string port;
    EXPECT_EQ(spooler.GetRecommendedPortName("NORIK Test", port), CSpoolerComponent::PortAdvice::Found);
    EXPECT_EQ(port, "COM1:");
    EXPECT_NE(readFile(log).value_or("").find("EnumPortsRetryCount=11\r\nPortInfo=Use level 1 for EnumPorts\r\n"),
              std::string::npos);
}

} // namespace

namespace {

// The bytes of a TrueType file whose family the screen does not otherwise offer under its own name.
std::string serifFontBytes()
{
    // The font comes from the machine that runs the tests. Without it the result is empty, and the
    // tests that use it stop at their first check.
    const auto file = host::findFontFile("Liberation Serif", false, false);
    if (!file)
        return {};
    std::ifstream in(file->path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The width of a text in a face, at a size where the families differ plainly.
int textWidth(const char* face)
{
    const win::HDC dc = win::CreateCompatibleDC(0);
    // A negative height asks for the size of the characters themselves, here 40 pixels, without
    // the space above them.
    const win::HFONT font = win::CreateFont(-40, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, face);
    const win::HGDIOBJ old = win::SelectObject(dc, font);
    win::SIZE size{};
    // The 17 is the number of characters in \"Reading the fonts\".
    win::GetTextExtentPoint(dc, "Reading the fonts", 17, &size);
    // The old font goes back in first, since a font must not be deleted while a device context has
    // it selected.
    win::SelectObject(dc, old);
    win::DeleteObject(font);
    win::DeleteDC(dc);
    return size.cx;
}

} // namespace

TEST_F(PrinterComponentTest, AScriptFontIsCopiedAndDrawsFromItsFileOnWindows95)
{
    const std::string font = serifFontBytes();
    ASSERT_FALSE(font.empty());
    prepare(WindowsVersion::Win95);
    // The second line belongs to another model, so OTHER.TTF must not be looked for, and its
    // absence from the disk does no harm.
    addScript("[fonts]\r\n\"NORIK Test\"=.,,\"Test Serif=TSERIF.TTF\"\r\n\"Other model\"=.,,\"Other=OTHER.TTF\"\r\n");
    writeFile("D:\\TSERIF.TTF", font);
    const int before = textWidth("Liberation Serif");
    // If the two widths were equal already, the comparison after the installation would prove
    // nothing.
    ASSERT_NE(before, textWidth("Times New Roman")); // without the file the face falls back to the sans serif

    ASSERT_EQ(install(), SetupResultId::Complete);
    EXPECT_EQ(readFile("C:\\WINDOWS\\FONTS\\TSERIF.TTF"), font);
    EXPECT_FALSE(readFile("C:\\WINDOWS\\FONTS\\OTHER.TTF"));
    // Liberation Serif has the same character widths as Times New Roman, so equal widths show that
    // the face is now drawn from the copied file.
    EXPECT_EQ(textWidth("Liberation Serif"), textWidth("Times New Roman"));
    // An added font is in use: its file cannot be deleted under it.
    EXPECT_FALSE(win::DeleteFileA("C:\\WINDOWS\\FONTS\\TSERIF.TTF"));
}

TEST_F(PrinterComponentTest, OnWindows31AFontInPartsIsJoinedAndWinIniNamesItsResourceFile)
{
    const std::string font = serifFontBytes();
    ASSERT_FALSE(font.empty());
    prepare(WindowsVersion::Win31);
    // A line without a printer name holds for the model too. The first file name is the one to
    // make, and the three behind it are the parts, in the order in which they are joined.
    addScript("[fonts]\r\n=.,0:system,\"Test Serif=TSERIF.TTF,TSERIF.1,TSERIF.2,TSERIF.3\"\r\n");
    // The division rounds down, so the last part takes what is left: 100 bytes would make 33, 33
    // and 34.
    const std::size_t third = font.size() / 3;
    writeFile("D:\\TSERIF.1", font.substr(0, third));
    writeFile("D:\\TSERIF.2", font.substr(third, third));
    writeFile("D:\\TSERIF.3", font.substr(2 * third));

    ASSERT_EQ(install(), SetupResultId::Complete);
    const std::string system = pc().systemDirectory();
    EXPECT_EQ(readFile(system + "\\TSERIF.TTF"), font);
    // The parts were copied to the system directory for the joining and must not stay there.
    for (const auto* part : {"TSERIF.1", "TSERIF.2", "TSERIF.3"})
        EXPECT_FALSE(readFile(system + "\\" + part)) << part;
    // On Windows 3.1 the entry names the small .FOT resource file, which in turn leads to the
    // TrueType file.
    EXPECT_EQ(winIni("fonts", "Test Serif"), system + "\\TSERIF.FOT");
    EXPECT_EQ(textWidth("Liberation Serif"), textWidth("Times New Roman"));

    // win.ini brings the font back when Windows starts again.
    reboot();
    EXPECT_EQ(textWidth("Liberation Serif"), textWidth("Times New Roman"));
}

TEST_F(PrinterComponentTest, AFontWithAMissingPartIsNeitherJoinedNorRegistered)
{
    // The font functions are called directly here, so the PC needs neither the disk nor the script
    // from prepare.
    boot(WindowsVersion::Win31);
    writeFile("C:\\FONTS\\A.1", "first");
    // A.2 is missing. The joined file must not be left half written, and the part that was read is
    // deleted all the same.
    EXPECT_FALSE(CombineFontFiles("Face=A.TTF,A.1,A.2", "C:\\FONTS", "A.TTF"));
    EXPECT_FALSE(readFile("C:\\FONTS\\A.TTF"));
    EXPECT_FALSE(readFile("C:\\FONTS\\A.1")); // read before the missing part was found

    // A file that is no font is not registered, and its files go.
    writeFile("C:\\FONTS\\B.TTF", "not a font");
    // The call has to take back both the font file and the resource file made for it, and leave no
    // line in win.ini.
    EXPECT_FALSE(AddFontResourceA("Face", "C:\\FONTS", "B.TTF"));
    EXPECT_FALSE(readFile("C:\\FONTS\\B.TTF"));
    EXPECT_FALSE(readFile("C:\\FONTS\\B.FOT"));
    EXPECT_EQ(winIni("fonts", "Face"), "");
}

TEST_F(PrinterComponentTest, AColourProfileIsKnownWhileItsPrinterIsAndGoesWithIt)
{
    const std::string knownProfiles = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ICM";
    for (const auto windows : {WindowsVersion::Win95, WindowsVersion::Win98}) {
        SCOPED_TRACE(int(windows));
        prepare(windows);
        // This adds a second [dependentinfo] section with a line for the same driver, so the
        // profile is copied along with the driver's files.
        addScript("[dependentinfo]\r\nTESTDRV.DRV=.,@23,NKCOLOR.ICM\r\n");
        writeFile("D:\\NKCOLOR.ICM", "profile");
        // The directory depends on the system that prepare has just booted, so it is asked for in
        // each round.
        const std::string colorDirectory = GetLogicalDirectory(LddColor, context_);
        // A fresh PC has the colour directory, three levels below the system directory: the copy engine makes
        // only the last level of a missing destination.
        ASSERT_EQ(install(), SetupResultId::Complete);
        const std::string profile = colorDirectory + "\\NKCOLOR.ICM";
        EXPECT_EQ(readFile(profile), "profile");
        EXPECT_TRUE(win::gdi::isProfileKnown(profile));
        // Only the systems with colour management tie the profile to the printer.
        win::ENUMTYPEA printers;
        printers.dwFields = win::ET_DEVICENAME;
        printers.pDeviceName = "NORIK Test";
        // The buffer starts out as zeros, so it still reads as an empty text when the call fails
        // on Windows 95.
        char names[64] = {};
        win::DWORD size = sizeof names;
        const bool managed = windows != WindowsVersion::Win95;
        EXPECT_EQ(win::EnumColorProfilesA(nullptr, &printers, reinterpret_cast<win::BYTE*>(names), &size, nullptr),
                  managed);
        EXPECT_STREQ(names, managed ? "NKCOLOR.ICM" : "");

        std::vector<std::string> removed;
        ASSERT_EQ(RemoveInstalledPrinter("NORIK Test", "LPT1:", removed, context_, ui_),
                  SetupResultId::RemovalComplete);
        EXPECT_FALSE(readFile(profile));
        EXPECT_FALSE(win::gdi::isProfileKnown(profile));
        // The key itself must be gone, not just the entry for this profile.
        EXPECT_FALSE(pc().registry().exists(win::machine::keyPath(knownProfiles)));
    }
}

TEST_F(PrinterComponentTest, ALoadedThirtyTwoBitLibraryIsInUseWhereTheKernelWalksItsProcesses)
{
    // NT 4 names only its processes, so a library blocks nothing there.
    for (const auto windows : {WindowsVersion::Win95, WindowsVersion::Nt4}) {
        SCOPED_TRACE(int(windows));
        prepare(windows);
        // The folder is not part of the fresh PC, and copying a file does not create it.
        std::filesystem::create_directories(hostPathOf("C:\\SETUP"));
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "setup32.dll",
                                   hostPathOf("C:\\SETUP") / "SETUP32.DLL");
        const win::DWORD library = win::LoadLibraryEx32W("C:\\SETUP\\SETUP32.DLL", 0, 0);
        ASSERT_NE(library, 0u);
        CopyList list;
        CopyFileRecord record;
        // The name is in small letters while the library is loaded in capitals, so the match has
        // to ignore case.
        record.fileName = "setup32.dll";
        record.destinationDirectory = "C:\\SETUP";
        list.push_back(record);
        EXPECT_EQ(CheckFilesInUse("NORIK Test", list, context_), windows == WindowsVersion::Win95 ? 1u : 0u);
        win::FreeLibrary32W(library);
        // Nothing but the library's release has changed since the last call, so it was the loaded
        // library that counted as in use.
        EXPECT_EQ(CheckFilesInUse("NORIK Test", list, context_), 0u);
    }
}
