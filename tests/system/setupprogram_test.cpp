// setup.exe run from the installation disks on fresh PCs, as the launcher and a person's batch file run it.
#include "launcher/run.h"
#include "platform/gdi/device.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/machine.h"
#include "platform/machine/printerstore.h"
#include "platform/user/dialog.h"
#include "platform/win/errors.h"
#include "platform/winspool/winspool.h"
#include "src/setup/engine/installlog.h"
#include "tests/support/pcfixture.h"
#include "tests/system/scenario.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using namespace corvex::test;

using win::machine::WindowsVersion;

class SetupProgramTest : public corvex::test::PcTest {
protected:
    void bootWithDisks(WindowsVersion windows)
    {
        boot(windows);
        pc().mapDrive({'D', win::machine::DriveKind::CdRom, CORVEX_DISK_DIR, {}, true});
    }

    int runSetup(const std::string& arguments)
    {
        const auto run = launcher::runProgram(kSetup + " " + arguments);
        EXPECT_TRUE(run.problem.empty()) << run.problem;
        return run.exitCode;
    }

    std::string profile(const char* section, const char* key)
    {
        char value[256] = {};
        win::GetProfileString(section, key, "", value, sizeof value);
        return value;
    }

    // The lines of the install log's last run that begin with the key.
    std::vector<std::string> logLines(std::string_view key)
    {
        const auto text = readFile(pc().windowsDirectory() + "\\NKSTPLOG.TXT").value_or("");
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.starts_with("[Install Log"))
                lines.clear();
            if (line.starts_with(key))
                lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(SetupProgramTest, AnUnattendedRunOnWindows31CopiesEveryFileAsTheDisksHoldItAndRegistersThePrinter)
{
    bootWithDisks(WindowsVersion::Win31);
    ASSERT_EQ(runSetup("/nodisp /P\"NORIK Corvex COLOR 5290\""), 0);

    // Every compressed file of both disks is on the PC expanded, with the time the disk gives it; the head alignment
    // utility and its data files are for the DOS installer alone.
    const std::set<std::string> forDos = {"ALIGNER.EX_", "ALIGNER2.MS_", "NKUTPI00.DX_"};
    int compared = 0;
    for (const char* disk : {"DISK1", "DISK2"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CORVEX_DISK_DIR) / disk)) {
            const std::string packed = entry.path().filename().string();
            if (!packed.ends_with("_") || forDos.contains(packed))
                continue;
            std::string module;
            for (const auto& candidate : std::filesystem::directory_iterator(CORVEX_MODULE_DIR)) {
                std::string name = candidate.path().filename().string();
                std::string upper = name;
                for (char& c : upper)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                if (upper.substr(0, upper.size() - 1) + "_" == packed)
                    module = name;
            }
            ASSERT_FALSE(module.empty()) << packed;
            const std::string installed = pc().systemDirectory() + "\\" + module;
            EXPECT_EQ(readFile(installed), hostBytes(std::filesystem::path(CORVEX_MODULE_DIR) / module)) << module;
            win::DosFileTime source{};
            win::DosFileTime copy{};
            const std::string sourcePath = std::string("D:\\") + disk + "\\" + packed;
            ASSERT_TRUE(win::GetFileDosTime(sourcePath.c_str(), &source));
            ASSERT_TRUE(win::GetFileDosTime(installed.c_str(), &copy)) << module;
            EXPECT_EQ(copy, source) << module;
            ++compared;
        }
    }
    EXPECT_GT(compared, 10);

    EXPECT_EQ(lower(profile("devices", "NORIK Corvex COLOR 5290")), "inkdrv,lpt1:");
    EXPECT_EQ(lower(profile("PrinterPorts", "NORIK Corvex COLOR 5290")), "inkdrv,lpt1:,15,45");
    EXPECT_EQ(lower(profile("windows", "device")), "norik corvex color 5290,inkdrv,lpt1:");
    char queue[256] = {};
    win::GetPrivateProfileString("Devices", "NORIK Corvex COLOR 5290", "", queue, sizeof queue,
                                 (pc().windowsDirectory() + "\\jobdesk.ini").c_str());
    EXPECT_EQ(lower(queue), "inkdrv,lpt1:");
    EXPECT_EQ(logLines("Return Code="), std::vector<std::string>{"Return Code=511"});
    // Windows 3.1 has no logon and keeps one time of a file.
    EXPECT_TRUE(logLines("Logon User").empty());
    ASSERT_EQ(logLines("Installer File ").size(), 1u);
    EXPECT_TRUE(logLines("Installer File ")[0].starts_with("Installer File Last Write Date and Time="));
}

TEST_F(SetupProgramTest, OnWindows95TheLogNamesTheUserTheInstallersTimesAndEveryTextOfAnInstalledPrinter)
{
    win::machine::Personality maria{WindowsVersion::Win95};
    maria.userName = "Maria";
    boot(maria);
    pc().mapDrive({'D', win::machine::DriveKind::CdRom, CORVEX_DISK_DIR, {}, true});
    ASSERT_EQ(runSetup("/nodisp /P\"NORIK Corvex COLOR 5290\""), 0);
    EXPECT_EQ(logLines("Logon User="), std::vector<std::string>{"Logon User=Maria"});
    win::DosFileTime written{};
    ASSERT_TRUE(win::GetFileDosTime(kSetup.c_str(), &written));
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%u-%02u-%02u %02u:%02u:%02u", 1980u + (written.date >> 9),
                  (written.date >> 5) & 15u, written.date & 31u, unsigned(written.time >> 11),
                  (written.time >> 5) & 63u, (written.time & 31u) * 2);
    EXPECT_EQ(logLines("Installer File Last Write Date and Time="),
              std::vector<std::string>{std::string("Installer File Last Write Date and Time=") + stamp});
    for (const char* key : {"Installer File Creation Date and Time=", "Installer File Last Access Date and Time="}) {
        const auto lines = logLines(key);
        ASSERT_EQ(lines.size(), 1u) << key;
        // A date from 1980 on: the host's birth and access times, in the form of the last write's.
        EXPECT_EQ(lines[0].size(), std::strlen(key) + std::strlen(stamp)) << lines[0];
        EXPECT_GE(lines[0].substr(std::strlen(key)), std::string("1980-01-01 00:00:00")) << lines[0];
    }

    // The removal lists the installed printers with every text of their records.
    auto printer = *pc().printers().printer(kModel);
    printer.comment = "Sala 2";
    printer.location = "Piso 1";
    printer.separatorFile = "C:\\WINDOWS\\PCL.SEP";
    printer.parameters = "rapido";
    ASSERT_EQ(pc().printers().setPrinter(kModel, printer), win::ERROR_SUCCESS);
    ASSERT_EQ(runSetup("/nodisp /R /P\"NORIK Corvex COLOR 5290\""), 0);
    char numbers[48];
    std::snprintf(numbers, sizeof numbers, "0x%08lX,%lu,%lu", static_cast<unsigned long>(printer.attributes),
                  static_cast<unsigned long>(printer.priority), static_cast<unsigned long>(printer.defaultPriority));
    EXPECT_EQ(logLines("Install Printer="),
              std::vector<std::string>{"Install Printer=,NORIK Corvex COLOR 5290,,LPT1:,NORIK Corvex COLOR 5290,Sala 2,"
                                       "Piso 1,,C:\\WINDOWS\\PCL.SEP," +
                                       printer.printProcessor + "," + printer.dataType + ",rapido,," + numbers});
}

TEST_F(SetupProgramTest, RemovingAPrinterGivenWithPTakesItFromEveryPortOnWindows31)
{
    bootWithDisks(WindowsVersion::Win31);
    ASSERT_EQ(runSetup("/nodisp /P\"NORIK Corvex COLOR 5290\""), 0);
    // The same printer on a second port, as the Control Panel would connect it.
    win::WriteProfileString("devices", "NORIK Corvex COLOR 5290", "INKDRV,LPT1:,LPT2:");
    win::WriteProfileString("PrinterPorts", "NORIK Corvex COLOR 5290", "INKDRV,LPT1:,15,45,LPT2:,15,45");

    EXPECT_EQ(runSetup("/nodisp /R /P\"NORIK Corvex COLOR 5290\""), 0);
    EXPECT_EQ(profile("devices", "NORIK Corvex COLOR 5290"), "");
    EXPECT_EQ(profile("PrinterPorts", "NORIK Corvex COLOR 5290"), "");
    EXPECT_EQ(logLines("Return Code="), std::vector<std::string>{"Return Code=536"});
}

TEST_F(SetupProgramTest, APrinterThatTheScriptDoesNotKnowEndsAnUnattendedRunWith566AndInstallsNothing)
{
    bootWithDisks(WindowsVersion::Win95);
    EXPECT_EQ(runSetup("/nodisp /P\"NORIK Corvex COLOR 9999\""), 566);
    EXPECT_FALSE(readFile(pc().systemDirectory() + "\\inkdrv.drv"));
    EXPECT_EQ(profile("devices", "NORIK Corvex COLOR 9999"), "");
}

TEST_F(SetupProgramTest, ASecondRunWithNoDuplicateKeepsOnePrinter)
{
    bootWithDisks(WindowsVersion::Win95);
    ASSERT_EQ(runSetup("/nodisp /P\"NORIK Corvex COLOR 5290\""), 0);
    ASSERT_EQ(runSetup("/nodisp /noduplicate /P\"NORIK Corvex COLOR 5290\""), 0);
    EXPECT_TRUE(pc().printers().printer(kModel));
    EXPECT_FALSE(pc().printers().printer(std::string(kModel) + " (Copiar 2)"));
}

// The launcher sets a new PC up with the installer and prints with what it installed.
TEST(LauncherInstall, ANewWindows31PcGetsThePackageFromTheDisksAndPrintsAPage)
{
    corvex::test::TemporaryFolder folder;
    const std::string command = std::string(CORVEX_COMMAND) + " --pc " + (folder.path() / "pc").string() +
                                " --windows 3.1 print --out " + (folder.path() / "out").string() + " 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "out" / "page-001.png"));
    // Only what the script lists is on the PC: none of the build's test modules.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path() / "pc" / "c"))
        EXPECT_NE(lower(entry.path().filename().string()), "fakedrv.drv");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "pc" / "c" / "WINDOWS" / "NKSTPLOG.TXT"));
}

} // namespace

namespace {

TEST_F(SetupProgramTest, AnInteractiveRunShowsTheSheetWithThePrinterAndInstallsAfterTheAgreement)
{
    bootWithDisks(WindowsVersion::Win95);
    const auto started = win::kernel::startProgram(kSetup, win::SW_SHOWNORMAL, true);
    ASSERT_TRUE(std::holds_alternative<win::PROCESS_INFORMATION>(started));
    const auto process = std::get<win::PROCESS_INFORMATION>(started);
    win::ResumeThread(process.process);
    settle();

    // The script's caption, in the PC's code page.
    const win::HWND sheet = win::FindWindow(nullptr, "Instala\xE7\xE3o da NORIK Corvex COLOR 5290");
    ASSERT_NE(sheet, 0);
    EXPECT_TRUE(win::IsWindowVisible(sheet));
    EXPECT_TRUE(win::gdi::savePng(win::gdi::screen(), picturePath("setup-sheet.png")));
    char text[64] = {};
    win::GetDlgItemText(sheet, win::IDCANCEL, text, sizeof text);
    EXPECT_STREQ(text, "Cancelar");

    // OK asks for the agreement first; accepting it installs the printer.
    win::PostMessage(sheet, win::WM_COMMAND, win::IDOK, 0);
    settle();
    const win::HWND agreement = shownWindowOtherThan(sheet);
    ASSERT_NE(agreement, 0);
    EXPECT_TRUE(win::gdi::savePng(win::gdi::screen(), picturePath("setup-agreement.png")));
    win::PostMessage(agreement, win::WM_COMMAND, win::IDOK, 0);
    settle();
    ASSERT_EQ(win::kernel::exitCodeOf(process.process), std::optional<int>(0));
    EXPECT_TRUE(pc().printers().printer(kModel));
}

} // namespace

namespace {

// Disks of their own, with a kick module that reports an error to the sheet after the installation.
class KickModuleTest : public SetupProgramTest {
protected:
    void SetUp() override
    {
        SetupProgramTest::SetUp();
        disks_ = newHostFolder();
        std::filesystem::copy(CORVEX_DISK_DIR, disks_, std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "kicker.exe",
                                   disks_ / "DISK1" / "KICKER.EXE");
        std::ofstream script(disks_ / "DISK1" / "nksetup.inf", std::ios::app | std::ios::binary);
        script << "\r\n[kickmodule]\r\n\"NORIK Corvex COLOR 5290\"=0,\",kicker.exe,/W16\"\r\n";
    }

    std::filesystem::path disks_;
};

TEST_F(KickModuleTest, TheRunWaitsForTheKickModuleAndItsErrorBecomesTheResultThatTheCallerIsTold)
{
    boot(WindowsVersion::Win95);
    pc().mapDrive({'D', win::machine::DriveKind::CdRom, disks_, {}, true});
    const win::HWND caller = win::CreateWindow("STATIC", "caller", win::WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(caller, 0);
    const int exitCode = runSetup("/nodisp /P\"NORIK Corvex COLOR 5290\" /W16:" + std::to_string(caller));
    EXPECT_EQ(exitCode, 577);
    win::MSG told;
    ASSERT_TRUE(win::PeekMessage(&told, caller, 0x7FF1, 0x7FF1, win::PM_REMOVE));
    EXPECT_EQ(told.wParam, 3);
    EXPECT_EQ(told.lParam, 577);
    EXPECT_EQ(logLines("Kicked Module=").size(), 1u);
    EXPECT_TRUE(pc().printers().printer(kModel));
    win::DestroyWindow(caller);
}

} // namespace

namespace {

// A printer with a companion program of another maker, named by its printer data as that maker's installer leaves it.
class CompanionTest : public SetupProgramTest {
protected:
    void installWithCompanion()
    {
        bootWithDisks(WindowsVersion::Win95);
        ASSERT_EQ(runSetup("/nodisp /P\"NORIK Corvex COLOR 5290\""), 0);
        writeFile(pc().systemDirectory() + "\\COMPANIO.EXE",
                  hostBytes(std::filesystem::path(CORVEX_MODULE_DIR) / "companio.exe"));
        win::SpoolHandle printer = 0;
        ASSERT_TRUE(win::OpenPrinterA(std::string(kModel).c_str(), &printer, nullptr));
        const std::string module = "COMPANIO.EXE";
        win::SetPrinterDataA(printer, "NKW3Modules", 1, reinterpret_cast<const win::BYTE*>(module.c_str()),
                             win::DWORD(module.size() + 1));
        win::ClosePrinter(printer);
    }
};

TEST_F(CompanionTest, TheCompanionGetsItsCommandFileWhileItsPrinterIsThereAndItsRestartBecomesTheResult)
{
    installWithCompanion();
    EXPECT_EQ(runSetup("/nodisp /R /P\"NORIK Corvex COLOR 5290\""), 520);

    // The companion ran before the printer went, with the sheet's window and the printer's name.
    const std::string report = readFile("C:\\COMPANIO.LOG").value_or("");
    EXPECT_NE(report.find("/W32:"), std::string::npos) << report;
    EXPECT_NE(report.find("/R:\"NORIK Corvex COLOR 5290\"\r\n"), std::string::npos) << report;
    EXPECT_TRUE(report.ends_with("printer present")) << report;
    // It was waited for, and the printer went after it.
    EXPECT_FALSE(pc().printers().printer(kModel));
    const auto started = logLines("Kicked Module=");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(lower(started[0]), lower("Kicked Module=" + pc().systemDirectory() + "\\COMPANIO.EXE"));
    EXPECT_EQ(logLines("Temp File Name=").size(), 1u);
    EXPECT_EQ(logLines("Return Code="), std::vector<std::string>{"Return Code=520"});
}

// The PC's clock while the installer waits: without a window on the screen the clock moves on to each timer.
TEST_F(SetupProgramTest, UnattendedStartsWaitThreeSecondsWithIOrSAndHalfASecondOtherwise)
{
    bootWithDisks(WindowsVersion::Win95);
    const auto timed = [&](const std::string& arguments) {
        const win::DWORD start = win::GetTickCount();
        EXPECT_EQ(runSetup(arguments), 0) << arguments;
        return win::GetTickCount() - start;
    };
    const std::string model = " /P\"NORIK Corvex COLOR 5290\"";
    // Each run installs the printer and removes it again, so that all start from the same PC.
    const win::DWORD plainInstall = timed("/nodisp" + model);
    const win::DWORD plainRemoval = timed("/nodisp /R" + model);
    const win::DWORD unattendedInstall = timed("/I" + model);
    const win::DWORD unattendedRemoval = timed("/I /R" + model);
    EXPECT_FALSE(pc().printers().printer(kModel));
    EXPECT_GE(plainInstall, 500u);
    EXPECT_NEAR(double(unattendedInstall) - double(plainInstall), 2500.0, 100.0);
    EXPECT_NEAR(double(unattendedRemoval) - double(plainRemoval), 2500.0, 100.0);

    // /S starts from the installed driver: its script is found among the driver's files, and no printer is added.
    ASSERT_EQ(runSetup("/nodisp" + model), 0);
    const win::DWORD fromDriver = timed("/S" + model);
    const win::DWORD again = timed("/nodisp /noduplicate" + model);
    EXPECT_FALSE(pc().printers().printer(std::string(kModel) + " (Copiar 2)"));
    EXPECT_GE(fromDriver, 3000u);
    EXPECT_LT(again, fromDriver);
}

// Windows NT: each version installs with its own sections, and a user who is no administrator or a disk of the
// other machine family stops the installer before it changes anything.
class SetupOnNtTest : public SetupProgramTest, public ::testing::WithParamInterface<WindowsVersion> {};

TEST_P(SetupOnNtTest, AnUnattendedRunAddsThePrinter)
{
    bootWithDisks(GetParam());
    ASSERT_EQ(runSetup("/nodisp /P\"NORIK Corvex COLOR 5290\""), 0);
    EXPECT_TRUE(pc().printers().printer(kModel));
    const auto system = logLines("OS Information=");
    ASSERT_EQ(system.size(), 1u);
    EXPECT_TRUE(system[0].starts_with("OS Information=Windows NT ")) << system[0];
    EXPECT_EQ(logLines("Return Code="), std::vector<std::string>{"Return Code=511"});
}

TEST_P(SetupOnNtTest, AUserWithoutRightsGets571AndTheOtherMachinesDisk554)
{
    win::machine::Personality user{GetParam()};
    user.administrator = false;
    boot(user);
    pc().mapDrive({'D', win::machine::DriveKind::CdRom, CORVEX_DISK_DIR, {}, true});
    EXPECT_EQ(runSetup("/nodisp /P\"NORIK Corvex COLOR 5290\""), 571);
    EXPECT_FALSE(pc().printers().printer(kModel));

    win::machine::Personality pc98{GetParam()};
    pc98.hardware = win::machine::Hardware::Pc98;
    boot(pc98);
    pc().mapDrive({'D', win::machine::DriveKind::CdRom, CORVEX_DISK_DIR, {}, true});
    EXPECT_EQ(runSetup("/nodisp /P\"NORIK Corvex COLOR 5290\""), 554);
    EXPECT_FALSE(pc().printers().printer(kModel));
}

INSTANTIATE_TEST_SUITE_P(Windows, SetupOnNtTest,
                         ::testing::Values(WindowsVersion::Nt351, WindowsVersion::Nt4, WindowsVersion::Nt5),
                         [](const auto& info) {
                             std::string name(win::machine::nameOf(info.param));
                             std::erase(name, '.');
                             return "Windows" + name;
                         });

} // namespace

namespace {

// An application that the removal cannot delete, because one of its files is held open, makes the run fail with
// 592 as a printer that cannot go does; the printer goes all the same.
TEST_F(SetupProgramTest, AnApplicationWhoseFileIsInUseMakesTheRemovalEndWith592)
{
    bootWithDisks(WindowsVersion::Win95);
    ASSERT_EQ(runSetup("/nodisp /P\"NORIK Corvex COLOR 5290\""), 0);
    // A utility recorded below the maker's key and linked to the printer, as an installation with it leaves them.
    const std::string held = pc().windowsDirectory() + "\\HELD\\HELD.EXE";
    std::filesystem::create_directories(hostPathOf(pc().windowsDirectory()) / "HELD");
    writeFile(held, "x");
    win::HKEY key = 0;
    ASSERT_EQ(win::RegCreateKey(win::HKEY_CURRENT_USER, "SOFTWARE\\NORIK\\NKHELD", &key), 0);
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"Installer Version", "4.30.1"},
                                      {"caption", "Held"},
                                      {"Installed Files", "0:HELD\\HELD.EXE"}})
        win::RegSetValueEx(key, name, 0, 1, reinterpret_cast<const win::BYTE*>(value),
                           win::DWORD(std::strlen(value) + 1));
    win::RegCloseKey(key);
    win::SpoolHandle printer = 0;
    ASSERT_TRUE(win::OpenPrinterA(std::string(kModel).c_str(), &printer, nullptr));
    const std::string linked = "\"NKHELD\"";
    win::SetPrinterDataA(printer, "LinkedAppName", 1, reinterpret_cast<const win::BYTE*>(linked.c_str()),
                         win::DWORD(linked.size() + 1));
    win::ClosePrinter(printer);

    win::OFSTRUCT record{};
    const win::HFILE file = win::OpenFile(held.c_str(), &record, win::OF_READ | win::OF_SHARE_EXCLUSIVE);
    ASSERT_NE(file, win::HFILE_ERROR);
    EXPECT_EQ(runSetup("/nodisp /R /P\"NORIK Corvex COLOR 5290\""), 592);
    win::_lclose(file);
    EXPECT_TRUE(readFile(held));
    EXPECT_FALSE(pc().printers().printer(kModel));
    EXPECT_EQ(logLines("Return Code="), std::vector<std::string>{"Return Code=592"});
    ASSERT_EQ(win::RegOpenKey(win::HKEY_CURRENT_USER, "SOFTWARE\\NORIK\\NKHELD", &key), 0);
    win::RegCloseKey(key);
}

} // namespace

namespace {

// A printer of the model's name that another driver drives is taken away before the model is installed under it.
TEST_F(SetupProgramTest, APrinterOfTheModelsNameWithAnotherDriverMakesWayOnWindows31)
{
    bootWithDisks(WindowsVersion::Win31);
    win::WriteProfileString("devices", "NORIK Corvex COLOR 5290", "OLDDRV,LPT2:");
    win::WriteProfileString("PrinterPorts", "NORIK Corvex COLOR 5290", "OLDDRV,LPT2:,15,45");
    ASSERT_EQ(runSetup("/nodisp /P\"NORIK Corvex COLOR 5290\""), 0);
    EXPECT_EQ(lower(profile("devices", "NORIK Corvex COLOR 5290")), "inkdrv,lpt1:");
    EXPECT_EQ(logLines("Removed Printers Before Installed="),
              std::vector<std::string>{"Removed Printers Before Installed=\"NORIK Corvex COLOR 5290,LPT2:\""});
}

} // namespace
