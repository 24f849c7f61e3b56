// setup.exe run from the installation disks on fresh PCs, as the launcher and a person's batch file run it.
#include "launcher/run.h"
#include "platform/gdi/device.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/machine.h"
#include "platform/machine/printerstore.h"
#include "platform/user/dialog.h"
#include "src/setup/engine/installlog.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using win::machine::WindowsVersion;

constexpr std::string_view kModel = "NORIK Corvex COLOR 5290";
const std::string kSetup = "D:\\DISK1\\SETUP.EXE";

std::string hostBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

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

void settle()
{
    while (win::kernel::runUntilIdle() == win::kernel::RunResult::StillPolling) {
    }
}

std::filesystem::path picturePath(const char* name)
{
    return std::filesystem::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") / name;
}

// The top-level window of the installer's task that is shown, other than the one given.
win::HWND shownWindowOtherThan(win::HWND other)
{
    struct Search {
        win::HWND other;
        win::HWND found = 0;
    } search{other};
    win::EnumWindows(
        [](win::HWND window, win::LPARAM data) -> win::BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            if (window != s.other && win::IsWindowVisible(window)) {
                s.found = window;
                return win::FALSE;
            }
            return win::TRUE;
        },
        reinterpret_cast<win::LPARAM>(&search));
    return search.found;
}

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
