/*
 * Checks the services that read and write INI files by putting a file on the test PC's disk,
 * calling a service and comparing either the returned buffer or the file's exact bytes. The tests
 * that expect changes read the file back through readFile, so what counts is the text on the disk,
 * not an answer from memory. Lists come back as names with embedded zeros, which is why they are
 * compared by length through one shared helper.
 */
#include "platform/kernel/profiles.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace win;

class ProfilesTest : public corvex::test::PcTest {
protected:
    // The explicit length keeps the zeros between the names; a string built from the pointer alone
    // would end at the first one. The length must not be negative, since it is cast to an unsigned
    // size.
    static std::string list(const char* buffer, INT length) { return std::string(buffer, std::size_t(length)); }
};

TEST_F(ProfilesTest, WritesKeepCommentsOrderAndRepeatedKeys)
{
    writeFile("C:\\WINDOWS\\NKTEST.INI", "; settings of the test page\r\n"
                                         "[Pages]\r\n"
                                         "Copies = 2\r\n"
                                         "Port=LPT1:\r\n"
                                         "Port=LPT2:\r\n"
                                         "\r\n"
                                         "; what follows is the printer's\r\n"
                                         "[Printer]\r\n"
                                         "Model=5290\r\n");
    // Section and key match in any case, and the line keeps the file's own spelling while the
    // blanks round the equals sign go: "Copies = 2" becomes "Copies=3".
    EXPECT_TRUE(WritePrivateProfileString("pages", "copies", "3", "nktest.ini"));
    // A new key goes after the section's last filled line, so Paper lands under the second Port
    // and before the blank line and the comment that lead to [Printer].
    EXPECT_TRUE(WritePrivateProfileString("Pages", "Paper", "A4", "NKTEST.INI"));
    // A section that does not exist yet is added at the end of the file, with a blank line before
    // it.
    EXPECT_TRUE(WritePrivateProfileString("Fonts", "Draft", "1", "NKTEST.INI"));
    // A null value deletes the key's line but leaves the header, so [Printer] stays in the file
    // with nothing under it.
    EXPECT_TRUE(WritePrivateProfileString("Printer", "Model", nullptr, "NKTEST.INI"));
    EXPECT_EQ(readFile("C:\\WINDOWS\\NKTEST.INI"), "; settings of the test page\r\n"
                                                   "[Pages]\r\n"
                                                   "Copies=3\r\n"
                                                   "Port=LPT1:\r\n"
                                                   "Port=LPT2:\r\n"
                                                   "Paper=A4\r\n"
                                                   "\r\n"
                                                   "; what follows is the printer's\r\n"
                                                   "[Printer]\r\n"
                                                   "\r\n"
                                                   "[Fonts]\r\n"
                                                   "Draft=1\r\n");
    // With a null key the section goes as a whole, header included.
    EXPECT_TRUE(WritePrivateProfileString("Printer", nullptr, nullptr, "NKTEST.INI"));
    EXPECT_EQ(readFile("C:\\WINDOWS\\NKTEST.INI")->find("[Printer]"), std::string::npos);
}

TEST_F(ProfilesTest, ReadsValuesListsAndNumbersAsTheServicesAlwaysHave)
{
    writeFile("C:\\WINDOWS\\WIN.INI", "[windows]\r\n"
                                      "device = Corvex 5290,inkdrv,LPT1:\r\n"
                                      "Quoted=\"  spaced  \"\r\n"
                                      "Timeout=-45\r\n"
                                      "Mixed=12abc\r\n"
                                      "Word=abc\r\n"
                                      "Empty=\r\n"
                                      "Port=1\r\n"
                                      "Port=2\r\n"
                                      "[devices]\r\n");
    char buffer[64];
    // The result counts the characters without the closing zero: 11 for "Corvex 5290", 1 for the
    // comma, 6 for "inkdrv", 1 more and 5 for "LPT1:" make 24.
    EXPECT_EQ(GetProfileString("WINDOWS", "DEVICE", "", buffer, sizeof buffer), 24);
    EXPECT_STREQ(buffer, "Corvex 5290,inkdrv,LPT1:");
    // One pair of enclosing quotes is taken off, and the blanks inside it survive.
    GetProfileString("windows", "quoted", "", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "  spaced  ");
    // A default loses its trailing blanks, so seven characters come back as four.
    EXPECT_EQ(GetProfileString("windows", "missing", "none   ", buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "none");
    // Seven places hold six characters and the zero, so the value is cut after "Corvex".
    EXPECT_EQ(GetProfileString("windows", "device", "", buffer, 7), 6);
    EXPECT_STREQ(buffer, "Corvex");

    // The service's result is unsigned, so the cast is needed to see the negative number.
    EXPECT_EQ(INT(GetProfileInt("windows", "Timeout", 7)), -45);
    // Reading stops at the first character that is no digit: "12abc" gives 12, and "abc" gives 0
    // rather than the default. An empty value does give the default, as a missing key does.
    EXPECT_EQ(GetProfileInt("windows", "Mixed", 7), 12u);
    EXPECT_EQ(GetProfileInt("windows", "Word", 7), 0u);
    EXPECT_EQ(GetProfileInt("windows", "Empty", 7), 7u);
    EXPECT_EQ(GetProfileInt("windows", "Absent", 7), 7u);

    // A null key asks for the names of the section's keys, each with its zero. Port stands there
    // twice because repeated keys are not merged, which brings the total to 49.
    const INT keys = GetProfileString("windows", nullptr, "", buffer, sizeof buffer);
    EXPECT_EQ(list(buffer, keys), std::string("device\0Quoted\0Timeout\0Mixed\0Word\0Empty\0Port\0Port\0", 49));
    EXPECT_EQ(GetProfileString("windows", nullptr, "", buffer, 10), 8); // cut: size - 2
    // All ten places are compared, because the cut list must still end in two zeros: "device", its
    // zero and "Q" take eight, and the two zeros fill the rest.
    EXPECT_EQ(list(buffer, 10), std::string("device\0Q\0\0", 10));
    const INT sections = GetPrivateProfileSectionNames(buffer, sizeof buffer, "win.ini");
    EXPECT_EQ(list(buffer, sections), std::string("windows\0devices\0", 16));
    // The first name and its zero fill all but the last place: the list is cut there.
    EXPECT_EQ(GetPrivateProfileSectionNames(buffer, 9, "win.ini"), 7);
    EXPECT_EQ(list(buffer, 9), std::string("windows\0\0", 9));
}

TEST_F(ProfilesTest, SectionsAreReadAndReplacedWhole)
{
    writeFile("C:\\WINDOWS\\JOBDESK.INI", "[Ports]\r\n; spooled ports\r\nLPT1:=1\r\n[Devices]\r\nA=inkdrv,LPT1:\r\n");
    char buffer[64];
    const INT length = GetPrivateProfileSection("Ports", buffer, sizeof buffer, "C:\\WINDOWS\\JOBDESK.INI");
    // The comment line is left out of what is read, so the list is the seven characters of
    // "LPT1:=1" and their zero.
    EXPECT_EQ(list(buffer, length), std::string("LPT1:=1\0", 8));
    // The literal's own closing zero follows the one written after the last line, which gives the
    // double zero that ends the list. The new lines go right under the header; the old key goes,
    // but the comment stays after them.
    EXPECT_TRUE(WritePrivateProfileSection("Ports", "LPT2:=1\0FILE:=0\0", "JOBDESK.INI"));
    EXPECT_EQ(readFile("C:\\WINDOWS\\JOBDESK.INI"),
              "[Ports]\r\nLPT2:=1\r\nFILE:=0\r\n; spooled ports\r\n[Devices]\r\nA=inkdrv,LPT1:\r\n");
}

TEST_F(ProfilesTest, EachWriteIsOnTheDiskAtOnceAndAFailedWriteChangesNothing)
{
    EXPECT_TRUE(WriteProfileString("windows", "device", "Corvex 5290,inkdrv,LPT1:"));
    EXPECT_EQ(readFile("C:\\WINDOWS\\WIN.INI"), "[windows]\r\ndevice=Corvex 5290,inkdrv,LPT1:\r\n");
    // The fault hits the next write, so the call must answer false and the file must still hold
    // the earlier value in full.
    pc().faults().failWrite(1);
    EXPECT_FALSE(WriteProfileString("windows", "device", "other"));
    EXPECT_EQ(readFile("C:\\WINDOWS\\WIN.INI"), "[windows]\r\ndevice=Corvex 5290,inkdrv,LPT1:\r\n");
    // A profile outside the drives cannot be named.
    EXPECT_TRUE(WritePrivateProfileString("a", "b", "c", "..\\..\\..\\escape.ini"));
    // The steps up from the Windows folder stop at the root of the drive, so the file appears in
    // C:\.
    EXPECT_TRUE(pc().resolve("C:\\escape.ini").exists);
    // LPT1 names a device, not a file, so the write is refused.
    EXPECT_FALSE(WritePrivateProfileString("a", "b", "c", "LPT1"));
}

} // namespace
