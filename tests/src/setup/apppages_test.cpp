/*
 * Installs a printer with its utility applications on a test PC, removes them again, and checks
 * the registry, files, printers and messages that remain. prepare() boots the PC and fills the
 * shared context_ from a script and a disk folder, so it comes before install() or any use of
 * context_. install() runs the driver installation with both applications; the tests then read the
 * results back from the vendor key, the disk and the printer's links. The removal tests switch
 * context_ to uninstalling and call NextApplicationRemoval, with RecordingUi answering its
 * questions. Other tests call the smaller parts directly: directory codes, file lists, port and
 * printer names and the custom choices.
 */
#include "platform/kernel/files.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/registry.h"
#include "platform/machine/printerstore.h"
#include "platform/machine/storage.h"
#include "src/setup/app/applicationsetup.h"
#include "src/setup/app/applinks.h"
#include "src/setup/app/appremoval.h"
#include "src/setup/app/customchoices.h"
#include "src/setup/engine/installsequence.h"
#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/utilities.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace setup;
using win::machine::WindowsVersion;

// Answers the questions as told and keeps what it was asked and shown.
class RecordingUi : public SetupUi {
public:
    bool askYesNo(std::string_view message) override
    {
        // The view is copied into a string, so the record stays valid after the caller's text is
        // gone.
        questions.emplace_back(message);
        return answer;
    }
    void showMessage(std::string_view message) override { messages.emplace_back(message); }

    // No test here changes this, so each question is answered with yes and the questions list
    // shows what was agreed to.
    bool answer = true;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
};

// An application of the script, installed with the printer as its page would install it.
class ScriptApplication : public CApplicationInstall {
public:
    // The overrides hand their calls to setup. The installation sees the object as a
    // CApplicationInstall, while a test reaches the same state through setup to choose the printer
    // or the destination.
    ScriptApplication(SetupContext& context, std::string word) : setup(context, std::move(word), false) {}
    std::string_view ApplicationKey() const override { return setup.appKey(); }
    std::string_view RegistryName() const override { return setup.registryName(); }
    std::size_t QueueAppFiles(CopyList& list) override { return setup.QueueAppFiles(list); }
    bool InstallApplication(std::string_view printer, const CopyList& list) override
    {
        return setup.InstallApplication(printer, list);
    }
    CApplicationSetup setup;
};

// One printer model and two utility applications, from a disk folder on D:. The tools go below the Windows
// directory, the monitor brings its own uninstaller; both share a library in the system directory.
class ApplicationTest : public corvex::test::PcTest {
protected:
    // The file lists are laid out for the removal test: COMMON.DLL belongs to both applications,
    // and DRVDATA.DLL to the tools and the driver. Lines with an empty key count for each printer,
    // the line keyed "Other model" for that one alone. The quoted caption and description hold
    // commas that must not split their fields.
    static constexpr std::string_view kScript =
        "[setup]\r\n"
        "oemdriver=\"NORIK Test\"\r\n"
        "oemsetup.inf=.,.\r\n"
        "application=TOOLS,MONITOR\r\n"
        "TOOLS=\"Ferramentas, extra\",\"yes\",,TOOLSDESC,NKTOOLS,Settings\r\n"
        "MONITOR=\"Monitor\",\"yes,,no\",0:NKMON,,NKMON,Settings,,\"UNMON.EXE,/quiet\"\r\n"
        "[express]\r\n"
        "TOOLSDESC=\"Descrição, com vírgula\"\r\n"
        "[setupinfo]\r\n"
        "\"NORIK Test\"=TESTDRV.DRV,\"NORIK Test\",\"NORIK Test\",TESTDRV.DRV\r\n"
        "[driverinfo]\r\n"
        "\"NORIK Test\"=,\"NORIK Test\"\r\n"
        "[printerinfo]\r\n"
        "\"NORIK Test\"=,\"NORIK Test\",,\"LPT2:,20,50\"\r\n"
        "[dependentinfo]\r\n"
        "TESTDRV.DRV=.,,TESTDRV.DRV,DRVDATA.DLL\r\n"
        "[TOOLS]\r\n"
        "=.,,TOOL.EXE\r\n"
        "=.,0:system,COMMON.DLL,DRVDATA.DLL\r\n"
        "\"Other model\"=.,,OTHER.EXE\r\n"
        "[MONITOR]\r\n"
        "=.,,MON.EXE,UNMON.EXE\r\n"
        "=.,0:system,COMMON.DLL\r\n";

    void prepare(WindowsVersion windows)
    {
        // The PC is booted first, as the drive is mapped on the PC that pc() then gives. Some
        // tests prepare twice, and each call makes a new disk folder.
        boot(windows);
        const auto disk = newHostFolder();
        // Each file holds its own name as content. The installation needs them to exist, not to be
        // real programs.
        for (const auto* name :
             {"TESTDRV.DRV", "DRVDATA.DLL", "TOOL.EXE", "OTHER.EXE", "COMMON.DLL", "MON.EXE", "UNMON.EXE"})
            std::ofstream(disk / name) << name;
        pc().mapDrive({'D', win::machine::DriveKind::Fixed, disk});
        // Starts from an empty context, so that options and sections of an earlier call do not
        // carry over.
        context_ = SetupContext{};
        context_.baseDirectory = "D:\\";
        context_.options = OptionLog | OptionNoDisplay;
        // This name becomes part of the vendor key: a record NKA lies at SOFTWARE\NORIK Test\NKA.
        context_.productKey = "NORIK Test";
        const auto text = LoadScriptText(kScript, true);
        LoadScriptSections(*text, context_.scriptSections);
        LoadWinIniSections(context_.winIniSections);
    }

    // Installs the printer with both applications; the name it was added under.
    std::string install()
    {
        ScriptApplication tools(context_, "TOOLS");
        ScriptApplication monitor(context_, "MONITOR");
        // The printer is set before the installation, since it decides which of the keyed files an
        // application queues.
        tools.setup.UpdateForPrinter("NORIK Test");
        monitor.setup.UpdateForPrinter("NORIK Test");
        // The order of this array is the order in which the links are later read from the printer:
        // the tools, then the monitor.
        CApplicationInstall* const applications[] = {&tools, &monitor};
        CInstallRequest request(context_);
        const auto outcome = InstallPrinterDriver("NORIK Test", {}, request, context_, ui_, applications);
        // An EXPECT and not an ASSERT, because ASSERT returns without a value and so cannot stand
        // in a function that returns a string.
        EXPECT_EQ(outcome.result, SetupResultId::Complete);
        // The name can differ from the model. A second installation on the same PC gives "NORIK
        // Test (Copiar 2)".
        return outcome.addedName;
    }

    std::string vendorValue(const std::string& subkey, const std::string& name)
    {
        // A missing value reads as "(none)", which keeps it apart from one that is there but
        // empty.
        return QueryRegistryString(VendorRoot(), VendorKeyPath(context_, subkey), name).value_or("(none)");
    }

    std::string windows() { return pc().windowsDirectory(); }
    std::string system() { return pc().systemDirectory(); }

    SetupContext context_;
    RecordingUi ui_;
};

TEST_F(ApplicationTest, AnInstalledApplicationIsRecordedBelowTheVendorKeyAndLinkedFromItsPrinter)
{
    prepare(WindowsVersion::Win95);
    const std::string printer = install();
    ASSERT_EQ(printer, "NORIK Test");

    // The script gives the tools no directory, so they go to one named after their script word.
    // NKTOOLS and Settings, from the same script line, name the registry keys.
    EXPECT_EQ(vendorValue("NKTOOLS\\Settings", "Path"), windows() + "\\TOOLS");
    EXPECT_EQ(vendorValue("NKTOOLS", "caption"), "Ferramentas, extra");
    EXPECT_EQ(vendorValue("NKTOOLS", "Description"), "Descrição, com vírgula");
    EXPECT_EQ(vendorValue("NKTOOLS", "Invisible"), "0");
    EXPECT_EQ(vendorValue("NKTOOLS", "Installer Version"), "0.0.0"); // no installer file in this test
    // Below the Windows directory even the system directory is written as "0:" (that test comes first); the file
    // meant for another model is not there.
    EXPECT_EQ(vendorValue("NKTOOLS", "Installed Files"),
              "0:TOOLS\\TOOL.EXE,0:SYSTEM\\COMMON.DLL,0:SYSTEM\\DRVDATA.DLL");
    EXPECT_FALSE(FileExists(windows() + "\\TOOLS\\OTHER.EXE"));
    // The monitor's directory "0:NKMON" resolves below the Windows directory. The uninstaller's
    // name is completed with it, and the switch stays behind the comma.
    EXPECT_EQ(vendorValue("NKMON", "UninstallString"), windows() + "\\NKMON\\UNMON.EXE,/quiet");
    // The links hold the registry names, not the script words TOOLS and MONITOR.
    EXPECT_EQ(ReadLinkedAppNames(printer), "\"NKTOOLS\",\"NKMON\"");

    // Installed once more into another directory: every entry and link once, the old directory numbered.
    {
        ScriptApplication tools(context_, "TOOLS");
        tools.setup.UpdateForPrinter("NORIK Test");
        ASSERT_TRUE(tools.setup.setDestination("C:\\UTIL"));
        CApplicationInstall* const applications[] = {&tools};
        CInstallRequest request(context_);
        // Set for this one installation and taken out afterwards, as context_ is shared with the
        // rest of the test.
        context_.options |= OptionApplicationsOnly;
        EXPECT_EQ(InstallPrinterDriver("NORIK Test", {}, request, context_, ui_, applications).result,
                  SetupResultId::Complete);
        context_.options &= ~OptionApplicationsOnly;
    }
    EXPECT_EQ(vendorValue("NKTOOLS\\Settings", "Path"), "C:\\UTIL");
    EXPECT_EQ(vendorValue("NKTOOLS\\Settings", "Path1"), windows() + "\\TOOLS");
    // The three earlier entries stay and one is added. The two libraries go to the system
    // directory whatever the destination is, so they are not listed a second time.
    EXPECT_EQ(vendorValue("NKTOOLS", "Installed Files"),
              "0:TOOLS\\TOOL.EXE,0:SYSTEM\\COMMON.DLL,0:SYSTEM\\DRVDATA.DLL,C:\\UTIL\\TOOL.EXE");
    EXPECT_EQ(ReadLinkedAppNames(printer), "\"NKTOOLS\",\"NKMON\"");
}

TEST_F(ApplicationTest, ADestinationThatWouldCutTheStoredListsIsRefused)
{
    prepare(WindowsVersion::Win95);
    CApplicationSetup tools(context_, "TOOLS", false);
    const std::string before = tools.destination();
    // Each of these holds a character with a meaning in stored text. In a comma-separated list
    // "C:\A,B" would read back as the two entries "C:\A" and "B".
    for (const char* refused : {"C:\\A,B", "C:\\A=B", "C:\\\"A\""}) {
        EXPECT_FALSE(tools.setDestination(refused)) << refused;
        // A refusal leaves the earlier destination in force.
        EXPECT_EQ(tools.destination(), before);
    }
    // Spaces and hyphens do not separate anything and are accepted.
    EXPECT_TRUE(tools.setDestination("C:\\A B\\C-D"));
    EXPECT_EQ(tools.destination(), "C:\\A B\\C-D");
}

TEST_F(ApplicationTest, FilesKeyedByAnotherPrinterFollowThePrinterChoice)
{
    prepare(WindowsVersion::Win95);
    CApplicationSetup tools(context_, "TOOLS", false);
    EXPECT_TRUE(tools.visible());
    EXPECT_EQ(tools.destination(), windows() + "\\TOOLS");
    CopyList list;
    ASSERT_TRUE(tools.UpdateForPrinter("Other model"));
    EXPECT_FALSE(tools.UpdateForPrinter("Other model")); // no change, nothing to follow
    // Three files come from the lines with an empty key, TOOL.EXE, COMMON.DLL and DRVDATA.DLL, and
    // one from the line for "Other model". That line stands last in its section, so OTHER.EXE is
    // at the back of the list.
    EXPECT_EQ(tools.QueueAppFiles(list), 4u);
    EXPECT_EQ(list.back().fileName, "OTHER.EXE");
    EXPECT_EQ(list.back().owner, "TOOLS");

    // The monitor's startup offer is switched off by its script line; its check is cleared with the install box.
    CApplicationSetup monitor(context_, "MONITOR", false);
    EXPECT_FALSE(monitor.startupWanted());
    monitor.setInstallChosen(false);
    CopyList none;
    // An application that is not chosen queues nothing and reports 0, though its files are still
    // in the script.
    EXPECT_EQ(monitor.QueueAppFiles(none), 0u);
}

TEST(ApplicationCodeTest, DirectoryCodesAndInstalledFileSpecs)
{
    // A code is a slash or backslash, an @ and a number, decimal or hexadecimal with 0x.
    EXPECT_EQ(ParseDirectoryCode("/@11"), 11);
    EXPECT_EQ(ParseDirectoryCode("\\@0xBFFE"), 0xBFFE);
    // The low 16 bits of 0x1000B are 0x000B; the leading 1 is dropped without an error.
    EXPECT_EQ(ParseDirectoryCode("\\@0x1000B"), 0x000B); // taken to 16 bits
    // Without the leading slash there is no code, and "0:system" is the other notation for a
    // directory. Both give an empty result, not the number 0.
    EXPECT_FALSE(ParseDirectoryCode("@11"));
    EXPECT_FALSE(ParseDirectoryCode("0:system"));
}

class ApplicationSpecTest : public corvex::test::PcTest {};

TEST_F(ApplicationSpecTest, SpecsAreRelativeOnlyWhereTheMatchEndsAtASeparator)
{
    boot(WindowsVersion::Nt4);
    const SetupContext context;
    const std::string windows = pc().windowsDirectory();
    EXPECT_EQ(InstalledFileSpec(context, windows, "A.EXE"), "0:A.EXE");
    EXPECT_EQ(InstalledFileSpec(context, windows + "\\SYSTEM32", "A.DLL"), "0:SYSTEM32\\A.DLL");
    // This path begins with the letters of the Windows directory but is not below it. With
    // C:\WINDOWS, C:\WINDOWSX\TOOLS must stay whole; a plain comparison of the beginning would
    // shorten it wrongly.
    EXPECT_EQ(InstalledFileSpec(context, windows + "X\\TOOLS", "A.EXE"), windows + "X\\TOOLS\\A.EXE");
    EXPECT_EQ(InstalledFileSpec(context, "D:\\UTIL", "A.EXE"), "D:\\UTIL\\A.EXE");
}

// Two printers of the model share both applications; removal runs as the uninstaller does, one printer at a time.
TEST_F(ApplicationTest, ApplicationsGoWithTheirLastPrinterAndLeaveSharedAndForeignFiles)
{
    prepare(WindowsVersion::Win95);
    ASSERT_EQ(install(), "NORIK Test");
    // The same model once more gives a second printer under a copy name, linked to the same two
    // applications.
    ASSERT_EQ(install(), "NORIK Test (Copiar 2)");
    // Another application of the maker uses the common library; a file of the person's lies beside the tools; an
    // empty directory of the person's lies in the Windows directory.
    {
        const auto other = createKey(VendorRoot(), VendorKeyPath(context_, "NKOTHER"));
        writeText(*other, "Installer Version", "4.30.1");
        writeText(*other, "caption", "Other");
        // The directory is in small letters here, while the tools' list has "0:SYSTEM\COMMON.DLL".
        // The library survives below only if the two are matched without regard to case.
        writeText(*other, "Installed Files", "0:system\\COMMON.DLL");
    }
    writeFile(windows() + "\\TOOLS\\NOTES.TXT", "mine");
    std::filesystem::create_directories(hostPathOf(windows() + "\\EMPTY"));
    // Assigned, not added, so the options set by prepare() are replaced as a whole.
    context_.options = OptionLog | OptionUninstall;

    std::string chosen = "NORIK Test";
    // The function is asked for the printer being removed and reads chosen by reference.
    CApplicationRemoval removal(context_, ui_, nullptr, [&] { return chosen; });
    std::vector<std::string> removed;
    // The caller keeps index, more and command between calls. When more comes back true, command
    // holds an uninstaller to run, and the next call goes on from index.
    std::size_t index = 0;
    // Starts as true so that the check below shows it was set to false.
    bool more = true;
    std::string command;
    // The first printer: both applications stay with the second.
    EXPECT_EQ(removal.NextApplicationRemoval(&removed, index, more, command), SetupResultId::RemovalComplete);
    EXPECT_FALSE(more);
    EXPECT_TRUE(command.empty());
    // Nothing was to be deleted, so nothing was asked.
    EXPECT_TRUE(ui_.questions.empty());
    // The printer must really be gone before the next part. While it is there, the applications
    // still have another printer and would stay again.
    ASSERT_EQ(RemoveInstalledPrinter("NORIK Test", "LPT2:", removed, context_, ui_), SetupResultId::RemovalComplete);

    // The second: the tools go after the question; the monitor's own uninstaller is handed out once.
    chosen = "NORIK Test (Copiar 2)";
    CApplicationRemoval last(context_, ui_, nullptr, [&] { return chosen; });
    // A new removal starts from the beginning, so index must not keep its value from the first
    // printer.
    index = 0;
    more = true;
    EXPECT_EQ(last.NextApplicationRemoval(&removed, index, more, command), SetupResultId::RemovalComplete);
    ASSERT_TRUE(more);
    EXPECT_EQ(command, windows() + "\\NKMON\\UNMON.EXE,/quiet");
    EXPECT_EQ(last.currentCaption(), "Monitor");
    // One question so far: the call stops at the monitor to hand out its command, before the tools
    // are asked about.
    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_EQ(ui_.questions[0], "Tem a certeza que pretende apagar Monitor?");
    // Its uninstaller left its command in place: the rest is cleaned up without a second question or command.
    command.clear();
    // Null here does not drop the list given in the call before. The tools are asked about in this
    // call, and yet TOOL.EXE is found in removed further down.
    EXPECT_EQ(last.NextApplicationRemoval(nullptr, index, more, command), SetupResultId::RemovalComplete);
    EXPECT_FALSE(more);
    EXPECT_TRUE(command.empty());
    ASSERT_EQ(ui_.questions.size(), 2u);
    EXPECT_EQ(ui_.questions[1], "Tem a certeza que pretende apagar Ferramentas, extra?");

    EXPECT_FALSE(FileExists(windows() + "\\TOOLS\\TOOL.EXE"));
    EXPECT_FALSE(FileExists(windows() + "\\NKMON\\MON.EXE"));
    // The directory is left empty by the removal and goes too. The tools' directory still holds
    // NOTES.TXT and stays with it.
    EXPECT_FALSE(std::filesystem::exists(hostPathOf(windows() + "\\NKMON")));
    EXPECT_TRUE(readFile(windows() + "\\TOOLS\\NOTES.TXT"));
    EXPECT_TRUE(readFile(system() + "\\COMMON.DLL"));  // listed by the other application
    // Only the applications were removed this time; the second printer and its driver are still
    // installed.
    EXPECT_TRUE(readFile(system() + "\\DRVDATA.DLL")); // the driver still needs it
    // An empty directory that none of the applications listed is left alone.
    EXPECT_TRUE(std::filesystem::exists(hostPathOf(windows() + "\\EMPTY")));
    EXPECT_NE(std::find(removed.begin(), removed.end(), windows() + "\\TOOLS\\TOOL.EXE"), removed.end());
    EXPECT_EQ(vendorValue("NKTOOLS", "caption"), "(none)");
    EXPECT_EQ(vendorValue("NKMON", "caption"), "(none)");
    EXPECT_EQ(vendorValue("NKOTHER", "caption"), "Other"); // so the vendor key stays
}

TEST_F(ApplicationTest, ACommaInACaptionOrDescriptionShiftsNeitherTheKeyNorTheInvisibleMark)
{
    prepare(WindowsVersion::Win95);
    // Writes a record as an installation would leave it, without installing. A null for invisible
    // leaves the value out, which is not the same as writing "0".
    const auto write = [&](const char* name, const char* caption, const char* description, const char* invisible) {
        const auto key = createKey(VendorRoot(), VendorKeyPath(context_, name));
        writeText(*key, "Installer Version", "4.30.1");
        writeText(*key, "caption", caption);
        writeText(*key, "Description", description);
        if (invisible)
            writeText(*key, "Invisible", invisible);
    };
    // The description ends in ",1" and there is no invisible mark. Were the fields joined by
    // commas and split again, the 1 would be taken for the mark and the caption would be cut after
    // "A".
    write("NKA", "A, the first", "x,1", nullptr);
    // The opposite case: the description ends in 0 while the real mark is 1.
    write("NKB", "B", "shown, 0", "1");
    write("NKC", "C", "", "0");
    const auto apps = EnumInstalledApps(context_);
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0].caption, "A, the first");
    // keyPath is the full path below the root, and registryName() its last part.
    EXPECT_EQ(apps[0].keyPath, "SOFTWARE\\NORIK Test\\NKA");
    EXPECT_EQ(apps[0].registryName(), "NKA");
    EXPECT_EQ(apps[0].description, "x,1");
    // A missing mark counts as visible, like the "0" of the third record.
    EXPECT_FALSE(apps[0].invisible);
    EXPECT_TRUE(apps[1].invisible);
    EXPECT_FALSE(apps[2].invisible);

    // The first alone is chosen: exactly its key goes.
    CApplicationRemoval removal(
        context_, ui_, [](const InstalledApp& app) { return app.registryName() == "NKA" ? 1 : 0; }, nullptr);
    // Here a function chooses by application, 1 to remove and 0 to leave, in place of the
    // printer's name used in the test above.
    std::size_t index = 0;
    bool more = false;
    std::string command;
    EXPECT_EQ(removal.NextApplicationRemoval(nullptr, index, more, command), SetupResultId::RemovalComplete);
    EXPECT_EQ(vendorValue("NKA", "caption"), "(none)");
    EXPECT_EQ(vendorValue("NKB", "caption"), "B");
    EXPECT_EQ(vendorValue("NKC", "caption"), "C");
}

TEST_F(ApplicationTest, AListedFileThatCannotGoKeepsTheApplicationsRecord)
{
    prepare(WindowsVersion::Win95);
    const auto key = createKey(VendorRoot(), VendorKeyPath(context_, "NKA"));
    writeText(*key, "Installer Version", "4.30.1");
    writeText(*key, "caption", "Held");
    writeText(*key, "Installed Files", "0:HELD\\HELD.EXE");
    std::filesystem::create_directories(hostPathOf(windows()) / "HELD");
    writeFile(windows() + "\\HELD\\HELD.EXE", "x");
    const std::string held = windows() + "\\HELD\\HELD.EXE";
    win::OFSTRUCT record{};
    // Opening the file for exclusive use keeps it from being deleted, so it must stay open until
    // the removal has returned.
    const win::HFILE file = win::OpenFile(held.c_str(), &record, win::OF_READ | win::OF_SHARE_EXCLUSIVE);
    ASSERT_NE(file, win::HFILE_ERROR);
    context_.options = OptionLog | OptionUninstall;
    CApplicationRemoval removal(
        context_, ui_, [](const InstalledApp&) { return 1; }, nullptr);
    std::size_t index = 0;
    bool more = true;
    std::string command;
    EXPECT_EQ(removal.NextApplicationRemoval(nullptr, index, more, command), SetupResultId(592));
    win::_lclose(file);
    // The record outlives the failed removal, so the application still has its caption and its
    // list of files.
    EXPECT_EQ(vendorValue("NKA", "caption"), "Held");
    ASSERT_EQ(ui_.messages.size(), 1u);
    // Parts of the message are compared, not the whole: it must name the application by its
    // caption and the directory where files were left.
    EXPECT_NE(ui_.messages[0].find("Alguns ficheiros"), std::string::npos) << ui_.messages[0];
    EXPECT_NE(ui_.messages[0].find("associados a Held na directoria " + windows() + "\\HELD"), std::string::npos);
}

// A file of a version directory below the driver directory takes its copy in the driver directory along on NT;
// on Windows 95 a namesake there belongs to something else and stays.
TEST_F(ApplicationTest, ANamesakeInTheDriverDirectoryGoesOnlyOnNt)
{
    for (const auto windowsVersion : {WindowsVersion::Win95, WindowsVersion::Nt4}) {
        // Each pass boots again, so the second does not meet files or records of the first.
        prepare(windowsVersion);
        // The directory is asked for because it differs between the two systems.
        const std::string drivers = CSpoolerComponent(context_).QueryDriverDirectory();
        const std::string inVersion = drivers + "\\2\\NKHELP.DLL";
        std::filesystem::create_directories(hostPathOf(drivers) / "2");
        writeFile(inVersion, "app");
        writeFile(drivers + "\\NKHELP.DLL", "namesake");
        const auto key = createKey(VendorRoot(), VendorKeyPath(context_, "NKA"));
        // The list holds a full path here, without the "0:" form.
        writeText(*key, "Installed Files", inVersion);
        std::vector<std::string> removed;
        EXPECT_TRUE(RemoveAppFiles(context_, VendorKeyPath(context_, "NKA"), "Installed Files", removed));
        EXPECT_FALSE(FileExists(inVersion));
        const bool nt = windowsVersion == WindowsVersion::Nt4;
        EXPECT_EQ(FileExists(drivers + "\\NKHELP.DLL"), !nt) << drivers;
        // On NT the list of removed files names both, the listed file and its namesake.
        EXPECT_EQ(removed.size(), nt ? 2u : 1u);
    }
}

TEST_F(ApplicationTest, ListedFilesAreStruckByPathOrByNameInADirectory)
{
    prepare(WindowsVersion::Win95);
    // The entries of other are struck from files, and kept is what must remain. A directory is
    // where bare names in other are looked for; parent also matches files one directory further
    // down.
    struct Case {
        std::string other;
        std::string files;
        std::optional<std::string> directory;
        bool parent;
        std::string kept;
    };
    // Built from pieces because a literal with nulls inside would be cut at the first one. The
    // items are B.DLL and C.DLL, then an empty one, then A.EXE.
    const std::string packed = std::string("B.DLL") + '\0' + "C.DLL" + '\0' + '\0' + "A.EXE";
    // In the first row "0:A.EXE" strikes "0:a.exe", so case does not count. In the second the
    // empty item ends the list, and A.EXE behind it strikes nothing. In the third C:\D\B.DLL also
    // strikes C:\D\2\B.DLL. In the fourth the leading comma makes the first item empty, so the
    // list ends at once and nothing goes.
    const Case cases[] = {
        {"0:A.EXE,C:\\X\\B.DLL", "0:a.exe,C:\\X\\B.DLL,C:\\X\\C.DLL", std::nullopt, false, "C:\\X\\C.DLL"},
        {packed, "C:\\D\\A.EXE,C:\\D\\B.DLL,C:\\D\\C.DLL", "C:\\D", false, "C:\\D\\A.EXE"}, // ends at the empty item
        {"C:\\D\\B.DLL", "C:\\D\\2\\B.DLL,C:\\D\\2\\C.DLL", std::nullopt, true, "C:\\D\\2\\C.DLL"},
        {",0:A.EXE", "0:A.EXE", std::nullopt, false, "0:A.EXE"},
    };
    for (const auto& c : cases) {
        // The function changes the list in place, and the table is constant, so it works on a
        // copy.
        std::string files = c.files;
        StrikeListedFiles(context_, c.other, files, c.directory, c.parent);
        EXPECT_EQ(files, c.kept) << c.files;
    }
}

TEST_F(ApplicationTest, TheCustomChoicesComeFromThePrinterInfoAndTheForcedSettings)
{
    prepare(WindowsVersion::Win95);
    // The profile is written before the choices are made, as they take their first timeout from
    // it.
    win::WriteProfileString("windows", "DeviceNotSelectedTimeout", "12");
    CCustomChoices choices(context_);
    EXPECT_EQ(choices.deviceNotSelectedTimeout, 12);
    std::optional<std::string> chosen;
    choices.chosenPrinter = [&] { return chosen; };
    // With no printer chosen yet the port falls back to LPT1:.
    EXPECT_EQ(choices.GetPortName({}), "LPT1:");
    chosen = "NORIK Test";
    // Asking for the port also follows the newly chosen printer. Its field "LPT2:,20,50" gives the
    // port and both timeouts, so the 12 from the profile gives way to 20.
    EXPECT_EQ(choices.GetPortName({}), "LPT2:");
    EXPECT_EQ(choices.deviceNotSelectedTimeout, 20);
    EXPECT_EQ(choices.transmissionRetryTimeout, 50);
    EXPECT_EQ(choices.GetPrinterName({}), "NORIK Test");
    EXPECT_EQ(choices.defaultChoice, -1);            // field 14 lacks the default bit
    EXPECT_EQ(choices.GetDefaultPrinterChoice(), 1); // but no printer is installed yet

    struct Case {
        WindowsVersion windows;
        const char* word;
        int expected;
    };
    // The word "never" gives -2, while "no" gives 1 on Windows 95 and -1 on Windows 3.1. The other
    // two fields are the same in each pass: "yes" gives 1 for the spooler and "never" gives -2 for
    // printing from DOS.
    for (const Case c : {Case{WindowsVersion::Win95, "never", -2}, Case{WindowsVersion::Win95, "no", 1},
                         Case{WindowsVersion::Win31, "no", -1}}) {
        boot(c.windows);
        // A context of its own, since each pass has another script and context_ belongs to the PC
        // booted by prepare().
        SetupContext context;
        const std::string script =
            std::string("[setupinfo]\r\n\"M\"=M.DRV\r\n[forcesettings]\r\n\"M\"=") + c.word + ",yes,never\r\n";
        LoadScriptSections(*LoadScriptText(script, true), context.scriptSections);
        CCustomChoices forced(context);
        forced.UpdateForPrinter("M");
        EXPECT_EQ(forced.defaultChoice, c.expected) << c.word;
        EXPECT_EQ(forced.spoolerChoice, 1);
        EXPECT_EQ(forced.dosPrintChoice, -2);
    }
}

TEST_F(ApplicationTest, ThePrinterIsAddedUnderThePersonsNameOnThePortOfTheScript)
{
    prepare(WindowsVersion::Win95);
    CCustomChoices custom(context_);
    custom.chosenPrinter = [] { return std::optional<std::string>("NORIK Test"); };
    // Called for its effect, not its result: it takes the port and timeouts of the chosen printer
    // into custom. Without it LPT2: would not reach Choices().
    custom.GetPortName({});
    custom.printerName = "A minha Corvex";
    CInstallRequest request(context_);
    // No applications are passed, so this installs the printer alone.
    const auto outcome = InstallPrinterDriver("NORIK Test", custom.Choices(), request, context_, ui_);
    ASSERT_EQ(outcome.result, SetupResultId::Complete);
    EXPECT_EQ(outcome.addedName, "A minha Corvex");
    const auto printer = pc().printers().printer("A minha Corvex");
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->port, "LPT2:");
    char device[128] = {};
    // The line holds the printer, the driver's file name without its extension, and the port.
    win::GetProfileString("windows", "device", "", device, sizeof device);
    EXPECT_EQ(std::string(device), "A minha Corvex,TESTDRV,LPT2:"); // the first printer becomes the default
}

TEST_F(ApplicationTest, ASecondPrinterOfALongNameGetsACopyNumberWithinThirtyOneCharacters)
{
    prepare(WindowsVersion::Win95);
    const std::string model = "NORIK Corvex COLOR 5290 with a long name";
    const std::string first = MakeUniquePrinterName(model, context_);
    // The model has 40 characters, of which the first 31 are kept.
    EXPECT_EQ(first, model.substr(0, 31));
    win::PRINTER_INFO_2 info{};
    // The structure takes pointers to changeable text, so the strings are named variables that
    // must live until AddPrinterA has returned.
    std::string name = first, port = "LPT1:", driver = "NORIK Test", processor = "WinPrint";
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    info.pPrintProcessor = processor.data();
    // A printer can only be added for a driver that is installed. This call also adds a printer of
    // its own, under another name that does not clash.
    install(); // puts the driver in place
    const auto added = win::AddPrinterA(nullptr, 2, &info);
    ASSERT_NE(added, 0u);
    // Closes the handle; the printer itself stays, and its name is now taken.
    win::ClosePrinter(added);
    const std::string second = MakeUniquePrinterName(model, context_);
    // The ending " (Copiar 2)" has 11 characters, so 20 remain for the model and the sum is 31
    // again. Adding the ending to the full 31 would pass the limit.
    EXPECT_EQ(second, model.substr(0, 31 - 11) + " (Copiar 2)");
    EXPECT_EQ(second.size(), 31u);
}

TEST_F(ApplicationTest, AWinIniPortIsListedWithWhetherItIsThere)
{
    prepare(WindowsVersion::Win31);
    // A tab parts the port's name from its note. LPT1: is there, LPT3: is listed but absent, and
    // FILE: gets no note.
    EXPECT_EQ(DecoratePortName("LPT1:"), "LPT1:\tPorta Local");
    EXPECT_EQ(DecoratePortName("LPT3:"), "LPT3:\tPorta Local Ausente");
    EXPECT_EQ(DecoratePortName("FILE:"), "FILE:");
    // Small letters are accepted. The number must be a single digit from 1 to 9, so LPT10: and
    // LPT0: are not port names.
    EXPECT_TRUE(IsComPortName("com9:"));
    EXPECT_FALSE(IsLptPortName("LPT10:"));
    EXPECT_FALSE(IsLptPortName("LPT0:"));
}

} // namespace
