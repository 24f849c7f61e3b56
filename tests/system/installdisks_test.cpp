// The package installed from the built installation disks onto fresh PCs, and removed again.
#include "platform/gdi/gdi.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/printerstore.h"
#include "platform/machine/registry.h"
#include "platform/machine/storage.h"
#include "platform/setupx/devices.h"
#include "platform/shell/shell.h"
#include "platform/winspool/winspool.h"
#include "src/setup/engine/installsequence.h"
#include "src/setup/engine/setup32call.h"
#include "src/setup/engine/shelllinks.h"
#include "src/setup/engine/uninstallend.h"
#include "src/setup/engine/utilities.h"
#include "tests/support/pcfixture.h"
#include "tests/system/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace corvex::test;

using namespace setup;
using win::machine::WindowsVersion;

// The entries of a profile file, by section and key, ignoring case, blank lines and sections without entries. An
// empty value reads as an absent key, to every reader of the file.
using ProfileEntries = std::map<std::string, std::map<std::string, std::string>>;
ProfileEntries entriesOf(const std::string& text)
{
    ProfileEntries entries;
    std::istringstream lines(text);
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("[")) {
            section = lower(line.substr(1, line.find(']') - 1));
        } else if (const auto equals = line.find('='); equals != std::string::npos && equals + 1 < line.size()) {
            entries[section][lower(line.substr(0, equals))] = line.substr(equals + 1);
        }
    }
    return entries;
}

// Every value of the registry below a key, by path; keys without values count only through what lies below them.
void dumpRegistry(const win::machine::Registry& registry, const win::machine::KeyPath& key, std::string path,
                  std::map<std::string, std::string>& out)
{
    for (const auto& [name, value] : registry.values(key).value_or(decltype(registry.values(key))::value_type{}))
        out[lower(path + "\\" + name)] =
            std::to_string(value.type) + ":" + std::string(value.data.begin(), value.data.end());
    for (const auto& child : registry.subkeys(key).value_or(std::vector<std::string>{})) {
        auto below = key;
        below.push_back(child);
        dumpRegistry(registry, below, path + "\\" + child, out);
    }
}

class InstallFromDisksTest : public corvex::test::PcTest, public ::testing::WithParamInterface<WindowsVersion> {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        boot(GetParam());
        pc().mapDrive({'D', win::machine::DriveKind::CdRom, CORVEX_DISK_DIR, {}, true});
        context_.baseDirectory = "D:\\DISK1";
        context_.options = OptionLog | OptionNoDisplay;
        ASSERT_EQ(LoadScriptFile("D:\\DISK1\\nksetup.inf", context_.scriptSections), SetupResultId::Complete);
        ASSERT_EQ(LoadScriptFile("D:\\DISK1\\oemsetup.inf", context_.scriptSections), SetupResultId::Complete);
        context_.scriptVersion = ScriptVersion(context_.scriptSections);
        LoadWinIniSections(context_.winIniSections);
        // The installer binds its companion on the disk, as it does at its start.
        if (companion_.Bind(context_.baseDirectory))
            context_.companion = &companion_;
    }

    struct State {
        std::map<std::string, std::string> files;
        ProfileEntries winIni;
        std::map<std::string, std::string> registry;
    };

    State state()
    {
        State now;
        const auto root = hostPathOf("C:\\");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const auto name = entry.path().filename().string();
            // The log stays by design; win.ini is compared by its entries.
            if (!entry.is_regular_file() || name == win::machine::kAttributeFileName ||
                lower(name).starts_with("nkstplog") || lower(name) == "win.ini")
                continue;
            now.files[lower(std::filesystem::relative(entry.path(), root).string())] = hostBytes(entry.path());
        }
        now.winIni = entriesOf(readFile(pc().windowsDirectory() + "\\WIN.INI").value_or(""));
        if (pc().personality().hasRegistry())
            for (const auto* root : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"})
                dumpRegistry(pc().registry(), win::machine::keyPath(root), root, now.registry);
        return now;
    }

    std::vector<std::string> dependentFiles()
    {
        std::string line;
        FindScriptLine(line, "inkdrv.drv", true, *FindLoadedSection("dependentinfo", context_.scriptSections));
        std::vector<std::string> files;
        for (int field = 3; !FieldOf(line, field).empty(); ++field) {
            std::string file = FieldOf(line, field);
            files.push_back(file.size() > 2 && file[1] == ':' ? file.substr(2) : file);
        }
        return files;
    }

    SetupContext context_;
    SetupUi ui_;
    CSetup32 companion_;
};

TEST_P(InstallFromDisksTest, InstallsTheModulesAndRegistersThePrinterThenRemovesItAll)
{
    const std::string directory = CPrinterComponent(context_, ui_).QueryDriverDirectory();
    const State before = state();
    CInstallRequest request(context_);
    PrinterChoices choices;
    choices.defaultPrinter = 1;
    const auto outcome = InstallPrinterDriver(kModel, choices, request, context_, ui_);
    ASSERT_EQ(outcome.result, SetupResultId::Complete);
    EXPECT_EQ(outcome.addedName, kModel);

    // Every module of the disks is in the printer-driver directory, byte for byte as the build made it.
    const auto files = dependentFiles();
    ASSERT_FALSE(files.empty());
    for (const auto& file : files)
        EXPECT_TRUE(readFile(directory + "\\" + file) == hostBytes(std::filesystem::path(CORVEX_MODULE_DIR) / file))
            << file;
    const auto winIni = entriesOf(readFile(pc().windowsDirectory() + "\\WIN.INI").value_or(""));
    // NT's win.ini names the spooler in place of the driver.
    const std::string driver = pc().personality().isNt() ? "winspool" : "inkdrv";
    EXPECT_EQ(lower(winIni.at("devices").at(lower(std::string(kModel)))), driver + ",lpt1:");
    EXPECT_EQ(lower(winIni.at("printerports").at(lower(std::string(kModel)))), driver + ",lpt1:,15,45");
    EXPECT_EQ(lower(winIni.at("windows").at("device")), lower(std::string(kModel)) + "," + driver + ",lpt1:");
    if (GetParam() != WindowsVersion::Win31) {
        const auto printer = pc().printers().printer(kModel);
        ASSERT_TRUE(printer);
        EXPECT_EQ(printer->driverName, kModel);
        const auto installedDriver = pc().printers().driver(kModel);
        ASSERT_TRUE(installedDriver);
        EXPECT_EQ(lower(installedDriver->driverPath), lower(directory + "\\inkdrv.drv"));
        // NT 3.5x has no printer identifier.
        win::DWORD type = 0, needed = 0;
        win::BYTE identifier[4];
        const bool identified = GetParam() != WindowsVersion::Nt351;
        EXPECT_EQ(pc().printers().getData(kModel, "PrinterID", &type, identifier, sizeof identifier, &needed) == 0,
                  identified);
        EXPECT_EQ(needed, identified ? 4u : 0u);
        // NT's spooler asks the installed driver for the printer's device mode. The driver does not start there:
        // its libraries lie in the spooler's folder, off the loader's search path; the printer stays all the same.
        if (pc().personality().isNt()) {
            EXPECT_NE(readFile(pc().windowsDirectory() + "\\NKSTPLOG.TXT")
                          .value_or("")
                          .find("Set Device Mode=NORIK Corvex COLOR 5290\r\nSet Device Mode=False"),
                      std::string::npos);
        } else {
            // Where the driver starts, the spooler's device mode comes from it.
            win::SpoolHandle handle = 0;
            ASSERT_TRUE(win::OpenPrinterA(std::string(kModel).c_str(), &handle, nullptr));
            const win::LONG size = win::DocumentPropertiesA(0, handle, nullptr, nullptr, nullptr, 0);
            ASSERT_GE(size, win::LONG(sizeof(win::DEVMODE)));
            std::vector<std::max_align_t> mode(std::size_t(size) / sizeof(std::max_align_t) + 1);
            auto* devMode = reinterpret_cast<win::DEVMODE*>(mode.data());
            EXPECT_GE(win::DocumentPropertiesA(0, handle, nullptr, devMode, nullptr, win::DM_OUT_BUFFER), 0);
            EXPECT_STREQ(devMode->dmDeviceName, std::string(kModel).c_str());
            EXPECT_EQ(devMode->dmSize + devMode->dmDriverExtra, size);
            win::ClosePrinter(handle);
        }
    }
    if (pc().personality().windows == WindowsVersion::Win95 || pc().personality().windows == WindowsVersion::Win98) {
        // The device installer has the printer's device, with the driver the printer INF offers for the model.
        win::DEVICE_INFO* devices = nullptr;
        ASSERT_EQ(win::DiGetClassDevs(&devices, "Printer", 0, win::DIGCF_PRESENT), win::DI_DONE);
        ASSERT_TRUE(devices);
        EXPECT_STREQ(devices->szDescription, std::string(kModel).c_str());
        win::HKEY key = 0;
        ASSERT_EQ(win::DiOpenDevRegKey(devices, &key, win::DIREG_DRV), win::DI_DONE);
        char section[64] = {};
        win::DWORD size = sizeof section;
        EXPECT_EQ(
            win::RegQueryValueEx(key, "InfSection", nullptr, nullptr, reinterpret_cast<win::BYTE*>(section), &size), 0);
        EXPECT_STREQ(section, "INKDRV.DRV");
        win::RegCloseKey(key);
        EXPECT_FALSE(devices->lpNextDi);
        win::DiDestroyDeviceInfoList(devices);
    }

    // The spool manager has its item in the Start menu, where the system has one.
    std::string programs;
    if (std::find(files.begin(), files.end(), "jobdesk.exe") != files.end() &&
        win::SHGetSpecialFolderPath(win::CSIDL_PROGRAMS, programs)) {
        const auto link = win::ShellLink::load(programs + "\\NORIK Corvex COLOR 5290\\Gestor de filas NORIK.lnk");
        ASSERT_TRUE(link);
        EXPECT_EQ(lower(link->path), lower(directory + "\\jobdesk.exe"));
    }

    // The removal runs as the installer copied to the PC would: its batch file deletes it once it has ended.
    std::vector<std::string> removed;
    context_.options |= OptionUninstall;
    context_.installerPath = ExpandPathSpec("0:system\\SETUP.EXE", {});
    const bool hasUninstallEntry = !context_.uninstallKeyPath.empty();
    EXPECT_EQ(RemoveInstalledPrinter(kModel, "LPT1:", removed, context_, ui_), SetupResultId::RemovalComplete);
    // The Windows 95 family deletes the printer itself when asked to uninstall.
    const bool bySystem = GetParam() == WindowsVersion::Win95 || GetParam() == WindowsVersion::Win98;
    EXPECT_EQ(
        readFile(pc().windowsDirectory() + "\\NKSTPLOG.TXT").value_or("").find("Printer Deletion by System=Success") !=
            std::string::npos,
        bySystem);
    CPrinterComponent(context_, ui_).EnsureDefaultPrinter();
    CShellLinkBuilder(context_).RemoveShellLinks(removed);
    FinishRemoval(context_, removed);
    win::kernel::runUntilIdle();

    const State after = state();
    EXPECT_EQ(after.winIni, before.winIni);
    EXPECT_EQ(after.registry, before.registry);
    if (GetParam() == WindowsVersion::Win31 || GetParam() == WindowsVersion::Nt351) {
        // Windows 3.1 and NT 3.5x keep the files: no record tells which of them another printer still uses.
        EXPECT_TRUE(readFile(directory + "\\" + files.front()));
    } else {
        EXPECT_EQ(removed.size(), files.size());
        std::string left;
        for (const auto& [path, bytes] : after.files) {
            // Without the installer program on the disks there is no Uninstall entry, and so no batch file that
            // takes the installer's companion away.
            const bool companion = path.ends_with("setup32.dll") && !hasUninstallEntry;
            if (!before.files.contains(path) && !companion)
                left += path + " ";
        }
        EXPECT_EQ(left, "");
    }
}

TEST_P(InstallFromDisksTest, AnInstalledModuleThatIsLoadedStopsASecondInstallationBeforeItChangesAnything)
{
    if (pc().personality().isNt())
        GTEST_SKIP() << "on NT the package's libraries lie in the spooler's folder, off the loader's search path: "
                        "they do not start there";
    CInstallRequest request(context_);
    ASSERT_EQ(InstallPrinterDriver(kModel, {}, request, context_, ui_).result, SetupResultId::Complete);
    const State installed = state();
    const std::string directory = CPrinterComponent(context_, ui_).QueryDriverDirectory();
    const win::HINSTANCE pagekit = win::LoadLibrary(directory + "\\pagekit.dll");
    ASSERT_GT(pagekit, 32);
    EXPECT_EQ(InstallPrinterDriver(kModel, {}, request, context_, ui_).result, SetupResultId::DriverInUse);
    win::FreeLibrary(pagekit);
    const State after = state();
    EXPECT_TRUE(after.files == installed.files);
    EXPECT_EQ(after.winIni, installed.winIni);
    EXPECT_EQ(after.registry, installed.registry);
}

TEST_P(InstallFromDisksTest, TheInstalledDriverAnswersForThePrinter)
{
    if (pc().personality().isNt())
        GTEST_SKIP() << "on NT the package's libraries lie in the spooler's folder, off the loader's search path: "
                        "the driver does not start there";
    CInstallRequest request(context_);
    PrinterChoices choices;
    choices.defaultPrinter = 1;
    ASSERT_EQ(InstallPrinterDriver(kModel, choices, request, context_, ui_).result, SetupResultId::Complete);
    // GDI finds the driver through win.ini, on the PC's disk where the installer put it.
    const std::string model(kModel);
    const win::HDC information = win::CreateIC("INKDRV", model.c_str(), "LPT1:", nullptr);
    ASSERT_NE(information, 0);
    EXPECT_GT(win::GetDeviceCaps(information, win::HORZRES), 0);
    win::DeleteDC(information);
}

INSTANTIATE_TEST_SUITE_P(Windows, InstallFromDisksTest,
                         ::testing::Values(WindowsVersion::Win31, WindowsVersion::Win95, WindowsVersion::Win98,
                                           WindowsVersion::Nt351, WindowsVersion::Nt4, WindowsVersion::Nt5),
                         [](const auto& info) {
                             std::string name(win::machine::nameOf(info.param));
                             std::erase(name, '.');
                             return "Windows" + name;
                         });

} // namespace

namespace {

// A second opinion on the disks' compression: the system's own expander gives back every module byte for byte.
TEST(InstallationDisksTest, AnotherExpanderReadsTheCompressedFiles)
{
    if (std::system("command -v msexpand > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "msexpand is not installed";
    // The two smallest compressed files: the other expander is slow, and the format is the same for all.
    std::vector<std::filesystem::path> packed;
    for (const auto& disk : std::filesystem::directory_iterator(CORVEX_DISK_DIR))
        for (const auto& entry : std::filesystem::directory_iterator(disk.path()))
            if (entry.path().filename().string().back() == '_')
                packed.push_back(entry.path());
    std::sort(packed.begin(), packed.end(), [](const auto& a, const auto& b) {
        return std::filesystem::file_size(a) < std::filesystem::file_size(b);
    });
    packed.resize(std::min<std::size_t>(packed.size(), 2));
    const corvex::test::TemporaryFolder scratch;
    int checked = 0;
    for (const auto& path : packed) {
        const std::string name = path.filename().string();
        const auto expanded = scratch.path() / name;
        const std::string command = "msexpand < '" + path.string() + "' > '" + expanded.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << name;
        bool matched = false;
        for (const auto& module : std::filesystem::directory_iterator(CORVEX_MODULE_DIR)) {
            const std::string file = module.path().filename().string();
            if (lower(file.substr(0, file.size() - 1)) == lower(name.substr(0, name.size() - 1)))
                matched = matched || hostBytes(module.path()) == hostBytes(expanded);
        }
        EXPECT_TRUE(matched) << name;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace
