/*
 * Checks the uninstall records that say, for each printer driver, which files, INI lines and
 * registry settings to take back. The fixture parses the script into sections_ and points context_
 * at it; AddDriverRecord turns the printer's script lines into registry records under the
 * Uninstall key, and RemoveDriverRecord replays those records and deletes them. Tests look at the
 * registry and the drive directly, so the stored form is pinned as well as its effect. Changes to
 * context_ are made before the records object is built.
 */
#include "platform/kernel/registry.h"
#include "platform/machine/storage.h"
#include "src/setup/engine/uninstallrecords.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace setup;

constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NORIK Corvex";
// This is kUninstallKey, then PrinterDrivers, then the name in kPrinter. The three have to change
// together, or the tests look under a key that nothing writes.
constexpr const char* kRecordKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NORIK Corvex\\PrinterDrivers\\NORIK Corvex COLOR 5290";
constexpr const char* kPrinter = "NORIK Corvex COLOR 5290";

// The printer name is the key and repeats, so all its lines have to be collected, not just the
// first. PAGEKIT.DLL appears in two lines to test merging, and the line of Other Printer must
// never be picked up.
constexpr std::string_view kScript =
    "[uninstall.files]\r\n"
    "NORIK Corvex COLOR 5290=0:system,PAGEKIT.DLL,*.HLP\r\n"
    "NORIK Corvex COLOR 5290=0:system,PAGEKIT.DLL,INKDRV.DRV\r\n"
    "Other Printer=0:system,OTHER.DLL\r\n"
    "[uninstall.profiles]\r\n"
    "NORIK Corvex COLOR 5290=0:nkprt.ini,Ports,\"LPT1:=NORIK\"\r\n"
    "NORIK Corvex COLOR 5290=0:nkprt.ini,Options,\"Mode=\"\r\n"
    "NORIK Corvex COLOR 5290=0:nkprt.ini,Old\r\n"
    "NORIK Corvex COLOR 5290=\"WIN,C:\\WINDOWS\\WIN.INI\",devices,\"NORIK=inkdrv,LPT1:\",\"NORIK=olddrv,LPT1:\"\r\n"
    "[uninstall.settings]\r\n"
    "NORIK Corvex COLOR 5290=\"NKREG,0x80000002\",SOFTWARE\\NORIK\\Corvex,\"Version=4.30\",\"Version=4.00\"\r\n"
    "NORIK Corvex COLOR 5290=\"NKTEMP,0x80000002\",SOFTWARE\\NORIK\\Temp,,,1\r\n"
    "NORIK Corvex COLOR 5290=\"NKJOBS,0x80000002\",SOFTWARE\\NORIK\\Jobs\r\n";

class UninstallRecordsTest : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        const auto text = LoadScriptText(kScript, false);
        ASSERT_TRUE(text);
        LoadScriptSections(*text, sections_);
        context_.uninstallKeyPath = kUninstallKey;
        // Only the address is kept, so sections_ must outlive the context. It is declared before
        // context_ and therefore destroyed after it.
        context_.sections = &sections_;
        // Two specs lead to the system folder and one to the INI file. Anything else comes back
        // unchanged, which suits a path that is already complete, such as C:\WINDOWS\WIN.INI.
        context_.expandPathSpec = [](std::string_view spec) {
            if (spec == "0:nkprt.ini")
                return std::string("C:\\WINDOWS\\NKPRT.INI");
            return spec == "0:system" || spec == "@11" ? std::string("C:\\WINDOWS\\SYSTEM") : std::string(spec);
        };
    }

    // Gives the raw bytes of a value, or nothing if the key or the value is missing. Data larger
    // than the 512-byte buffer also ends as nothing, because the query then fails.
    static std::optional<std::string> readValue(const std::string& key, const char* name, win::DWORD* type = nullptr)
    {
        win::HKEY handle = 0;
        if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, key.c_str(), 0, win::KEY_READ, &handle) != 0)
            return std::nullopt;
        char data[512] = {};
        win::DWORD size = sizeof data;
        const auto result =
            win::RegQueryValueEx(handle, name, nullptr, type, reinterpret_cast<win::BYTE*>(data), &size);
        win::RegCloseKey(handle);
        if (result != 0)
            return std::nullopt;
        // Built with the size the registry reports, so terminating and embedded nulls stay in the
        // string; expected texts have to include them.
        return std::string(data, size);
    }

    static bool keyExists(const std::string& key)
    {
        win::HKEY handle = 0;
        if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, key.c_str(), 0, win::KEY_READ, &handle) != 0)
            return false;
        win::RegCloseKey(handle);
        return true;
    }

    static void setText(const std::string& key, const char* name, const std::string& text)
    {
        win::HKEY handle = 0;
        ASSERT_EQ(win::RegCreateKey(win::HKEY_LOCAL_MACHINE, key.c_str(), &handle), 0);
        // The size includes the terminating null, so "4.30" is stored as five bytes.
        win::RegSetValueEx(handle, name, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(text.c_str()),
                           win::DWORD(text.size() + 1));
        win::RegCloseKey(handle);
    }

    SectionList sections_;
    UninstallContext context_;
};

TEST_F(UninstallRecordsTest, RecordsSayWhatToUndoAndAccumulateOverInstallations)
{
    CUninstallRecords records(context_);
    EXPECT_TRUE(records.AddDriverRecord(kPrinter));
    // A second installation of the same driver: file names merge into one list without repeats,
    // while each settings line gets a further numbered record.
    EXPECT_TRUE(records.AddDriverRecord(kPrinter));

    win::DWORD type = 0;
    // The explicit length keeps the text from ending at its first null. It is 12 + 6 + 11 bytes
    // for the three names with their nulls, and one more null to close the list: 30.
    EXPECT_EQ(readValue(std::string(kRecordKey) + "\\Files", "C:\\WINDOWS\\SYSTEM", &type),
              std::string("PAGEKIT.DLL\0*.HLP\0INKDRV.DRV\0\0", 30));
    EXPECT_EQ(type, win::REG_MULTI_SZ);

    const std::string settings = std::string(kRecordKey) + "\\Settings";
    // The script's "NKREG,0x80000002" is split at the comma: the first part names the subkey, the
    // second becomes its default value.
    EXPECT_EQ(readValue(settings + "\\NKREG", ""), std::string("0x80000002\0", 11));
    const std::string record = "\"SOFTWARE\\NORIK\\Corvex\",\"Version=4.30\",\"Version=4.00\"";
    EXPECT_EQ(readValue(settings + "\\NKREG", "0"), record + '\0');
    EXPECT_EQ(readValue(settings + "\\NKREG", "1"), record + '\0');
    // Empty fields are written as "" so that the 1 keeps its fourth place. The Jobs record has no
    // such field and ends after three.
    EXPECT_EQ(readValue(settings + "\\NKTEMP", "0"), std::string("\"SOFTWARE\\NORIK\\Temp\",\"\",\"\",\"1\"") + '\0');
    EXPECT_EQ(readValue(settings + "\\NKJOBS", "0"), std::string("\"SOFTWARE\\NORIK\\Jobs\",\"\",\"\"") + '\0');
}

TEST_F(UninstallRecordsTest, RemovalDeletesTheRecordedFilesAndPutsSettingsBack)
{
    for (const char* file : {"PAGEKIT.DLL", "A.HLP", "B.HLP", "INKDRV.DRV", "OTHER.DLL", "KEEP.TXT"})
        writeFile(std::string("C:\\WINDOWS\\SYSTEM\\") + file, "x");
    // B.HLP is made read-only and hidden, so removal has to find it through *.HLP and delete it in
    // spite of both attributes.
    ASSERT_EQ(pc().storage().setAttributes(pc().resolve("C:\\WINDOWS\\SYSTEM\\B.HLP"),
                                           win::machine::AttributeReadOnly | win::machine::AttributeHidden),
              win::machine::DosError::None);
    setText("SOFTWARE\\NORIK\\Corvex", "Version", "4.30");
    setText("SOFTWARE\\NORIK\\Corvex", "Owner", "user");
    // Both keys get a subkey because the two script lines differ there: Temp has the final 1 and
    // must keep its subkey, Jobs has none and loses its whole tree.
    setText("SOFTWARE\\NORIK\\Temp\\Queue", "Size", "3");
    setText("SOFTWARE\\NORIK\\Jobs\\Old", "Size", "3");

    CUninstallRecords records(context_);
    records.AddDriverRecord(kPrinter);
    std::vector<std::string> deleted;
    EXPECT_TRUE(records.RemoveDriverRecord(kPrinter, deleted));

    // The list follows the order of the record, with *.HLP replaced in place by the files it
    // matched.
    EXPECT_EQ(deleted, (std::vector<std::string>{"C:\\WINDOWS\\SYSTEM\\PAGEKIT.DLL", "C:\\WINDOWS\\SYSTEM\\A.HLP",
                                                 "C:\\WINDOWS\\SYSTEM\\B.HLP", "C:\\WINDOWS\\SYSTEM\\INKDRV.DRV"}));
    EXPECT_TRUE(readFile("C:\\WINDOWS\\SYSTEM\\OTHER.DLL"));
    EXPECT_TRUE(readFile("C:\\WINDOWS\\SYSTEM\\KEEP.TXT"));

    EXPECT_EQ(readValue("SOFTWARE\\NORIK\\Corvex", "Version"), std::string("4.00\0", 5));
    EXPECT_EQ(readValue("SOFTWARE\\NORIK\\Corvex", "Owner"), std::string("user\0", 5));
    EXPECT_TRUE(keyExists("SOFTWARE\\NORIK\\Temp\\Queue")) << "a deletion that is not recursive stops at subkeys";
    EXPECT_FALSE(keyExists("SOFTWARE\\NORIK\\Jobs"));

    // PrinterDrivers goes along with its only record, but the product's own Uninstall key has to
    // stay.
    EXPECT_FALSE(keyExists(kRecordKey));
    EXPECT_FALSE(keyExists(std::string(kUninstallKey) + "\\PrinterDrivers"));
    EXPECT_TRUE(keyExists(kUninstallKey));
}

TEST_F(UninstallRecordsTest, ProfileRecordsRemoveWhatTheInstallationWroteAndPutBackTheOld)
{
    struct Edit {
        std::string file, section, key, value;
        bool add;
        bool operator==(const Edit&) const = default;
    };
    std::vector<Edit> edits;
    // The callback only notes each edit and reports success, so edits routed through it never
    // reach the INI file. The views are copied into strings because they need not outlive the
    // call.
    context_.editProfileLine = [&](std::string_view file, std::string_view section, std::string_view key,
                                   std::string_view value, bool add) {
        edits.push_back({std::string(file), std::string(section), std::string(key), std::string(value), add});
        return true;
    };
    writeFile("C:\\WINDOWS\\NKPRT.INI", "[Ports]\r\nLPT1:=NORIK\r\n[Options]\r\nMode=2\r\nSpeed=4\r\n"
                                        "[Old]\r\nA=1\r\n");

    CUninstallRecords records(context_);
    records.AddDriverRecord(kPrinter);
    const std::string profiles = std::string(kRecordKey) + "\\Profiles";
    EXPECT_EQ(readValue(profiles + "\\nkprt.ini", ""), std::string("C:\\WINDOWS\\NKPRT.INI") + '\0');
    EXPECT_EQ(readValue(profiles + "\\WIN", ""), std::string("C:\\WINDOWS\\WIN.INI") + '\0');
    EXPECT_EQ(readValue(profiles + "\\WIN", "0"),
              std::string("\"devices\",\"NORIK=inkdrv,LPT1:\",\"NORIK=olddrv,LPT1:\"") + '\0');

    std::vector<std::string> deleted;
    records.RemoveDriverRecord(kPrinter, deleted);
    // Each text is split at its first equals sign, so "LPT1:=NORIK" has the key LPT1: and the
    // value NORIK. For WIN.INI the new line is removed before the old one is added back.
    EXPECT_EQ(edits, (std::vector<Edit>{{"C:\\WINDOWS\\NKPRT.INI", "Ports", "LPT1:", "NORIK", false},
                                        {"C:\\WINDOWS\\WIN.INI", "devices", "NORIK", "inkdrv,LPT1:", false},
                                        {"C:\\WINDOWS\\WIN.INI", "devices", "NORIK", "olddrv,LPT1:", true}}));
    // The Ports line remains because its removal went to the callback. "Mode=" without a value
    // drops the key whatever it holds, here 2, and the record that names only Old drops the whole
    // section; both change the file directly.
    EXPECT_EQ(readFile("C:\\WINDOWS\\NKPRT.INI"), "[Ports]\r\nLPT1:=NORIK\r\n[Options]\r\nSpeed=4\r\n");
    EXPECT_FALSE(keyExists(kRecordKey));
}

TEST_F(UninstallRecordsTest, WithoutAnUninstallEntryNothingIsRecordedOrReplayed)
{
    writeFile("C:\\WINDOWS\\SYSTEM\\PAGEKIT.DLL", "x");
    context_.uninstallKeyPath.clear();
    CUninstallRecords records(context_);
    EXPECT_TRUE(records.AddDriverRecord(kPrinter));
    // With an empty path the record key would shrink to PrinterDrivers at the root, with or
    // without a leading backslash, so both spellings are checked. Having nowhere to record still
    // counts as success.
    EXPECT_FALSE(keyExists("PrinterDrivers"));
    EXPECT_FALSE(keyExists(std::string("\\PrinterDrivers")));
    std::vector<std::string> deleted;
    EXPECT_TRUE(records.RemoveDriverRecord(kPrinter, deleted));
    EXPECT_TRUE(deleted.empty());
    EXPECT_TRUE(readFile("C:\\WINDOWS\\SYSTEM\\PAGEKIT.DLL"));

    // An empty name records nothing either.
    context_.uninstallKeyPath = kUninstallKey;
    // The key path is valid again, so it is the empty name alone that keeps Applications from
    // being created.
    EXPECT_TRUE(CUninstallRecords(context_).AddApplicationRecord("", "jobdesk"));
    EXPECT_FALSE(keyExists(std::string(kUninstallKey) + "\\Applications"));
}

} // namespace
