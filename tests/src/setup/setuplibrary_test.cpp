/*
 * Checks how setup reads INF files and edits lines of INI files, on an emulated PC started with
 * different Windows versions. OpenInfFile picks a reader by the system and the file's text; a find
 * call then sets the current line, and the field calls answer about that line until the next find
 * moves it. Tests therefore open, find and only then read fields. The line editor is checked
 * against the whole file text, so comments, blank lines and order count too.
 */
#include "src/setup/engine/setupfiles.h"
#include "src/setup/engine/setuplibrary.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

namespace {

using namespace setup;
using win::machine::WindowsVersion;

class SetupLibraryTest : public corvex::test::PcTest {};

TEST_F(SetupLibraryTest, ReadsKeysAcrossSectionsOfOneNameAndSubstitutesStrings)
{
    boot(WindowsVersion::Win31);
    writeFile("C:\\SETUP\\NKSETUP.INF", "[setup]\r\n"
                                        "caption=\"Corvex\"\r\n"
                                        "[Strings]\r\n"
                                        "Maker=\"NORIK\"\r\n"
                                        "[setup]\r\n"
                                        "eifversion=4.0\r\n"
                                        "provider=%Maker%,x,,y\r\n");
    SetupContext context;
    CSetupLibrary library(context);
    ASSERT_TRUE(library.OpenInfFile("C:\\SETUP\\NKSETUP.INF"));
    // The key stands in the second [setup] part, so the search has to go on past [Strings] instead
    // of giving up at the end of the first part.
    ASSERT_TRUE(library.FindFirstInfLine("setup", "eifversion"));
    EXPECT_EQ(library.GetInfStringField(1), "4.0");
    EXPECT_EQ(library.GetInfFieldCount(), 1);
    ASSERT_TRUE(library.FindNextInfLine());
    EXPECT_EQ(library.GetInfStringField(1), "NORIK");
    // Field 0 is the key and is not counted, but the empty field is: NORIK, x, nothing and y make
    // 4.
    EXPECT_EQ(library.GetInfFieldCount(), 4);
    EXPECT_FALSE(library.FindNextInfLine()); // the end of its section
    ASSERT_TRUE(library.FindFirstInfLine("SETUP"));
    EXPECT_EQ(library.GetInfStringField(0), "caption");
    EXPECT_FALSE(library.FindFirstInfLine("setup", "missing"));
}

TEST_F(SetupLibraryTest, TheLineEditorRemovesEveryCopyOfALineOnWindows95Only)
{
    const std::string ini = "[devices]\r\nA=x\r\n[Lines]\r\nk=1\r\nk=2\r\nk=1\r\n; note\r\nk=1\r\n";
    writeFile("C:\\WINDOWS\\LIST.INI", ini);
    // The section is found as "lines" although the file has [Lines]. All three k=1 lines go, while
    // k=2 and the comment between them stay.
    EXPECT_TRUE(EditProfileLine("C:\\WINDOWS\\LIST.INI", "lines", "k", "1", false));
    EXPECT_EQ(readFile("C:\\WINDOWS\\LIST.INI"), "[devices]\r\nA=x\r\n[Lines]\r\nk=2\r\n; note\r\n");
    EXPECT_TRUE(EditProfileLine("C:\\WINDOWS\\LIST.INI", "New", "k", "3", true));
    // A line added to an existing section goes right below its header, above k=2. The missing
    // section in the call before was appended at the end of the file after a blank line.
    EXPECT_TRUE(EditProfileLine("C:\\WINDOWS\\LIST.INI", "Lines", "k", "3", true));
    EXPECT_EQ(readFile("C:\\WINDOWS\\LIST.INI"),
              "[devices]\r\nA=x\r\n[Lines]\r\nk=3\r\nk=2\r\n; note\r\n\r\n[New]\r\nk=3\r\n");

    boot(WindowsVersion::Win31);
    // The text is written afresh because the edits above changed it. Here the same removal has to
    // return false and leave every byte alone.
    writeFile("C:\\WINDOWS\\LIST.INI", ini);
    EXPECT_FALSE(EditProfileLine("C:\\WINDOWS\\LIST.INI", "lines", "k", "1", false));
    EXPECT_EQ(readFile("C:\\WINDOWS\\LIST.INI"), ini);
}

} // namespace

namespace {

using namespace setup;
using win::machine::WindowsVersion;

class SystemInfReaderTest : public corvex::test::PcTest {};

// One text holds the awkward cases together: a comment after a value, a %Maker% key, a comma
// inside quotes, a line continued by a backslash, and a second [NORIK] part behind [Strings].
constexpr const char* kPrinterInf = "[Version]\r\n"
                                    "Signature = \"$Chicago$\"   ; the Windows 95 style\r\n"
                                    "Class = Printer\r\n"
                                    "[Manufacturer]\r\n"
                                    "%Maker% = NORIK\r\n"
                                    "[NORIK]\r\n"
                                    "\"NORIK Corvex COLOR 5290\" = INKDRV.DRV, Model by %Maker%, \"a, b\" , \\\r\n"
                                    "    last\r\n"
                                    "[Strings]\r\n"
                                    "Maker = \"NORIK\"\r\n"
                                    "[NORIK]\r\n"
                                    "plain, list\r\n";

TEST_F(SystemInfReaderTest, EachSystemReadsThroughItsOwnReaderWithBlanksInsideFieldsKept)
{
    // Both systems must give the same fields from the same text; the only expectation that depends
    // on the version is which reader was chosen.
    for (const auto windows : {WindowsVersion::Win95, WindowsVersion::Nt4}) {
        boot(windows);
        writeFile("C:\\DISK\\OEMSETUP.INF", kPrinterInf);
        SetupContext context;
        CSetupLibrary library(context);
        ASSERT_TRUE(library.OpenInfFile("C:\\DISK\\OEMSETUP.INF"));
        EXPECT_EQ(library.reader(),
                  windows == WindowsVersion::Nt4 ? CSetupLibrary::Reader::Nt : CSetupLibrary::Reader::WindowsNinety);
        ASSERT_TRUE(library.FindFirstInfLine("Manufacturer"));
        EXPECT_EQ(library.GetInfStringField(0), "NORIK"); // %Maker% replaced in the key too
        ASSERT_TRUE(library.FindFirstInfLine("norik", "NORIK Corvex COLOR 5290"));
        EXPECT_EQ(library.GetInfFieldCount(), 4);
        EXPECT_EQ(library.GetInfStringField(2), "Model by NORIK");
        EXPECT_EQ(library.GetInfStringField(3), "a, b");
        EXPECT_EQ(library.GetInfStringField(4), "last"); // joined from the next line
        // A field past the last one gives no value at all, which differs from the empty text that
        // a present but empty field gives.
        EXPECT_EQ(library.GetInfStringField(5), std::nullopt);

        // True saves the current line and false goes back to it. The find in [Strings] moves the
        // position in between, so field 1 reading INKDRV.DRV again proves the return.
        library.SaveRestoreInfPosition(true);
        ASSERT_TRUE(library.FindFirstInfLine("Strings", "maker"));
        EXPECT_EQ(library.GetInfStringField(1), "NORIK");
        library.SaveRestoreInfPosition(false);
        EXPECT_EQ(library.GetInfStringField(1), "INKDRV.DRV");

        ASSERT_TRUE(library.FindNextInfLine()); // the second part of [NORIK]
        // A line without an equals sign has an empty field 0 and its values start at 1, so "list"
        // is field 2.
        EXPECT_EQ(library.GetInfStringField(0), "");
        EXPECT_EQ(library.GetInfStringField(2), "list");
        EXPECT_FALSE(library.FindNextInfLine());
        EXPECT_FALSE(library.FindFirstInfLine("Missing"));
    }
}

TEST_F(SystemInfReaderTest, TheOwnReaderTakesWhatTheSystemRefusesAndAllOfWindows31AndNt351)
{
    const std::string script = "[setup]\r\neifversion=4.0\r\nmodel=\"NORIK Corvex COLOR 5290\"\r\n";
    const auto longField = std::string(300, 'x');
    // NT needs the signature for its system reader: NT 4 without one falls back to Own, NT 5 with
    // one does not. NT 3.51 gets Own despite the signature, and Windows 98 takes the text without
    // one.
    const struct {
        WindowsVersion windows;
        std::string text;
        CSetupLibrary::Reader reader;
    } cases[] = {
        {WindowsVersion::Nt4, script, CSetupLibrary::Reader::Own}, // no [Version] signature
        {WindowsVersion::Nt5, "[Version]\r\nSignature=\"$Windows NT$\"\r\n" + script, CSetupLibrary::Reader::Nt},
        {WindowsVersion::Nt351, "[Version]\r\nSignature=\"$Windows NT$\"\r\n" + script, CSetupLibrary::Reader::Own},
        {WindowsVersion::Win31, script, CSetupLibrary::Reader::Own},
        {WindowsVersion::Win98, script, CSetupLibrary::Reader::WindowsNinety},
    };
    for (const auto& each : cases) {
        boot(each.windows);
        writeFile("C:\\DISK\\NKSETUP.INF", each.text + "note=" + longField + "\r\n");
        SetupContext context;
        CSetupLibrary library(context);
        ASSERT_TRUE(library.OpenInfFile("C:\\DISK\\NKSETUP.INF"));
        EXPECT_EQ(library.reader(), each.reader) << int(each.windows);
        ASSERT_TRUE(library.FindFirstInfLine("setup", "model"));
        EXPECT_EQ(library.GetInfStringField(1), "NORIK Corvex COLOR 5290");
        ASSERT_TRUE(library.FindFirstInfLine("setup", "note"));
        char small[8];
        std::uint32_t required = 0;
        EXPECT_FALSE(library.GetInfStringFieldRaw(1, small, &required));
        // The failed call still reports the size needed, 300 characters and the terminating null.
        // It must also leave the current line in place, since the next call reads the same field.
        EXPECT_EQ(required, 301u);
        EXPECT_EQ(library.GetInfStringField(1), longField); // fetched again in a buffer of the size needed
    }
    // A new library, so no file is open from the loop. After the failed open a find has to return
    // false.
    SetupContext context;
    CSetupLibrary library(context);
    EXPECT_FALSE(library.OpenInfFile("C:\\DISK\\MISSING.INF"));
    EXPECT_FALSE(library.FindFirstInfLine("setup"));
}

} // namespace
