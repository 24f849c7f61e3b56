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
    ASSERT_TRUE(library.FindFirstInfLine("setup", "eifversion"));
    EXPECT_EQ(library.GetInfStringField(1), "4.0");
    EXPECT_EQ(library.GetInfFieldCount(), 1);
    ASSERT_TRUE(library.FindNextInfLine());
    EXPECT_EQ(library.GetInfStringField(1), "NORIK");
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
    EXPECT_TRUE(EditProfileLine("C:\\WINDOWS\\LIST.INI", "lines", "k", "1", false));
    EXPECT_EQ(readFile("C:\\WINDOWS\\LIST.INI"), "[devices]\r\nA=x\r\n[Lines]\r\nk=2\r\n; note\r\n");
    EXPECT_TRUE(EditProfileLine("C:\\WINDOWS\\LIST.INI", "New", "k", "3", true));
    EXPECT_TRUE(EditProfileLine("C:\\WINDOWS\\LIST.INI", "Lines", "k", "3", true));
    EXPECT_EQ(readFile("C:\\WINDOWS\\LIST.INI"),
              "[devices]\r\nA=x\r\n[Lines]\r\nk=3\r\nk=2\r\n; note\r\n\r\n[New]\r\nk=3\r\n");

    boot(WindowsVersion::Win31);
    writeFile("C:\\WINDOWS\\LIST.INI", ini);
    EXPECT_FALSE(EditProfileLine("C:\\WINDOWS\\LIST.INI", "lines", "k", "1", false));
    EXPECT_EQ(readFile("C:\\WINDOWS\\LIST.INI"), ini);
}

} // namespace
