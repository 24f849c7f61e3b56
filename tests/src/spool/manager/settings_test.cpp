/*
 * Checks how the spool manager's settings are stored in jobdesk.ini and how times and dates follow
 * win.ini. Tests either write values through the store and look at the raw text, or plant raw text
 * and see what the readers make of it. Both routes meet in the same file in the Windows directory,
 * so a change of format shows up even when writer and reader still agree with each other. Readers
 * are expected to meet damaged, short or oversized values with a default, a limit or a skipped
 * entry.
 */
#include "platform/kernel/files.h"
#include "platform/kernel/profiles.h"
#include "src/spool/manager/intl.h"
#include "src/spool/manager/profile.h"
#include "src/spool/manager/settings.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace jobdesk;
using namespace std::string_literals;

// Gives the tests a way to the files that bypasses the settings functions. Text is planted by
// replacing the whole file, so keys from an earlier case in the same test do not leak into the
// next one.
class ManagerSettingsTest : public corvex::test::PcTest {
protected:
    std::string windowsFile(std::string_view name)
    {
        char folder[256] = {};
        win::GetWindowsDirectory(folder, sizeof folder);
        return std::string(folder) + "\\" + std::string(name);
    }
    void writeIni(std::string_view text) { writeFile(windowsFile("JOBDESK.INI"), text); }
    void writeWinIni(std::string_view text) { writeFile(windowsFile("WIN.INI"), text); }
    // Reads one key through the profile call, not through the store. The default "<absent>" keeps
    // a missing key apart from one that is present with an empty value, which the tests on deleted
    // keys depend on.
    std::string raw(const char* section, const char* key)
    {
        char value[512] = {};
        win::GetPrivateProfileString(section, key, "<absent>", value, sizeof value, "jobdesk.ini");
        return value;
    }
};

TEST_F(ManagerSettingsTest, WhatTheStoreWritesReadsBackFieldForField)
{
    // Bits 0 and 2 are set, and the file holds them as the decimal number 5.
    writeShowOptions({0b0101});
    writeDefaultSpoolDirectory("D:\\SPOOL");
    win::WINDOWPLACEMENT placement;
    placement.showCmd = 1;
    placement.ptMinPosition = {-1, -1};
    placement.ptMaxPosition = {-1, -1};
    // Each 16-bit field is stored low byte first, two hex digits a byte: 300 is 0x012C and appears
    // as 2C01, 200 is 0x00C8 and appears as C800, and -1 becomes FFFF.
    placement.rcNormalPosition = {10, 20, 300, 200};
    writeWindowPlacement(placement);
    win::LOGFONT font = {};
    font.lfHeight = -12;
    font.lfWeight = 700;
    font.lfItalic = 1;
    std::strcpy(font.lfFaceName, "Arial");
    writeListFont(font);
    writeTimerPeriods(2500, 45000);
    putPortSpoolerFlag("LPT2:", true);
    putDriverFamilyAnswer("INKDRV", true);
    putDriverFamilyAnswer("OTHER", false);
    // Queue values live in a section named after the printer and its port, "Corvex 5290, LPT1:",
    // so one printer on two ports has two sets of values.
    putQueueString("Corvex 5290", "LPT1:", OwnString::SpoolDirKey, "C:\\JOBS");
    putQueueInt("Corvex 5290", "LPT1:", OwnString::StatusKey, 3);

    // The placement as its 22 bytes, worked by hand: 22, 0, 1, (-1, -1), (-1, -1), (10, 20, 300, 200).
    EXPECT_EQ(raw("Setup", "Window State"), "16000000"
                                            "0100"
                                            "FFFFFFFF"
                                            "FFFFFFFF"
                                            "0A0014002C01C800");
    EXPECT_EQ(raw("Setup", "Show"), "5");
    EXPECT_EQ(raw("Corvex 5290, LPT1:", "Status"), "3");

    EXPECT_EQ(readShowOptions().bits, 0b0101);
    EXPECT_TRUE(readShowOptions().has(ShowOption::StatusColumn));
    EXPECT_FALSE(readShowOptions().has(ShowOption::PagesColumn));
    EXPECT_EQ(defaultSpoolDirectory(""), "D:\\SPOOL");
    // ASSERT rather than EXPECT, because the lines below dereference the result and must not run
    // without a value.
    const auto placed = readWindowPlacement();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->length, 22);
    EXPECT_EQ(placed->showCmd, 1);
    EXPECT_EQ(placed->ptMinPosition, (win::POINT{-1, -1}));
    EXPECT_EQ(placed->rcNormalPosition.right, 300);
    EXPECT_EQ(placed->rcNormalPosition.bottom, 200);
    const auto listFont = readListFont("");
    ASSERT_TRUE(listFont);
    EXPECT_EQ(listFont->lfHeight, -12);
    EXPECT_EQ(listFont->lfWeight, 700);
    EXPECT_EQ(listFont->lfItalic, 1);
    EXPECT_STREQ(listFont->lfFaceName, "Arial");
    EXPECT_EQ(readTimerPeriods(), (TimerPeriods{2500, 45000}));
    // Written as LPT2: and read as lpt2:. Profile key names are looked up without regard to case,
    // and the driver name below relies on the same rule.
    EXPECT_TRUE(getPortSpoolerFlag("lpt2:"));
    EXPECT_EQ(getDriverFamilyAnswer("inkdrv"), true);
    EXPECT_EQ(getDriverFamilyAnswer("OTHER"), false);
    EXPECT_EQ(getQueueString("Corvex 5290", "LPT1:", OwnString::SpoolDirKey), "C:\\JOBS");
    EXPECT_EQ(getQueueInt("Corvex 5290", "LPT1:", OwnString::StatusKey, 0), 3);
}

TEST_F(ManagerSettingsTest, AnEmptyOrMissingFileGivesEveryDefault)
{
    // The first pass runs with no file at all, the second with an empty one. Both have to end in
    // the same defaults.
    for (const bool fileExists : {false, true}) {
        if (fileExists)
            writeIni("");
        // With nothing stored all 16 option bits are on, so a new setup shows everything.
        EXPECT_EQ(readShowOptions().bits, 0xFFFF);
        for (const ShowOption option :
             {ShowOption::DespoolersShown, ShowOption::PagesColumn, ShowOption::StatusColumn, ShowOption::TimeColumn})
            EXPECT_TRUE(readShowOptions().has(option));
        EXPECT_EQ(readTimerPeriods(), (TimerPeriods{1000, 30000}));
        EXPECT_FALSE(readWindowPlacement());
        EXPECT_FALSE(readListFont(""));
        EXPECT_FALSE(getPortSpoolerFlag("LPT1:"));
        EXPECT_FALSE(getDriverFamilyAnswer("INKDRV"));
        EXPECT_EQ(getQueueString("Corvex 5290", "LPT1:", OwnString::SpoolDirKey), "");
        EXPECT_EQ(getQueueInt("Corvex 5290", "LPT1:", OwnString::StatusKey, 0), 0);
        EXPECT_TRUE(readQueueJobList("Corvex 5290", "LPT1:").empty());
        EXPECT_FALSE(readKeptJob("Corvex 5290", "LPT1:", 1));
    }
}

TEST_F(ManagerSettingsTest, TheDefaultSpoolDirectoryFallsBackToTempThenTheWindowsDirectory)
{
    // No spool directory is stored in this test, so the argument decides. It is an environment
    // block: NAME=value entries, each ended by a zero character, with an empty entry at the end.
    // The s suffix keeps the zeros inside the string; a plain literal would be cut at the first
    // one.
    char windows[256] = {};
    win::GetWindowsDirectory(windows, sizeof windows);
    EXPECT_EQ(defaultSpoolDirectory("PATH=C:\\DOS\0TEMP=C:\\TMP\0\0"s), "C:\\TMP");
    // Names are compared with case, and an entry must continue with "=" directly.
    EXPECT_EQ(defaultSpoolDirectory("temp=C:\\LOW\0TEMPDIR=C:\\X\0\0"s), windows);
    // A TEMP that is present but empty counts as no answer, and the Windows directory is used.
    EXPECT_EQ(defaultSpoolDirectory("TEMP=\0\0"s), windows);
    EXPECT_EQ(defaultSpoolDirectory(""), windows);
}

TEST_F(ManagerSettingsTest, TimerPeriodsAreUsedWithinTheirLimitsButStoredAsGiven)
{
    // Values are held between 1000 and 60000, with both ends and their neighbours tried. Text
    // without a number gives 1000, not the 30000 that a missing Remote Timer gives: a present key
    // is read as a number whatever it holds. A number too large for 32 bits ends at the upper
    // limit instead of wrapping round.
    const struct {
        const char* stored;
        int used;
    } cases[] = {{"0", 1000},      {"500", 1000},    {"999", 1000},          {"1000", 1000},
                 {"1001", 1001},   {"59999", 59999}, {"60000", 60000},       {"60001", 60000},
                 {"70000", 60000}, {"-5", 1000},     {"99999999999", 60000}, {"soon", 1000}};
    for (const auto& [stored, used] : cases) {
        // Both keys get the same text, which shows that they share their limits although their
        // defaults differ.
        writeIni("[Setup]\r\nUpdate Timer="s + stored + "\r\nRemote Timer=" + stored + "\r\n");
        EXPECT_EQ(readTimerPeriods(), (TimerPeriods{used, used})) << stored;
    }

    // The call returns the limited periods for use at once, while the file keeps 0 and 70000
    // exactly as given.
    EXPECT_EQ(writeTimerPeriods(0, 70000), (TimerPeriods{1000, 60000}));
    EXPECT_EQ(raw("Setup", "Update Timer"), "0");
    EXPECT_EQ(raw("Setup", "Remote Timer"), "70000");
}

TEST_F(ManagerSettingsTest, AWindowStateIsUsedOnlyWithExactly44Digits)
{
    // 22 bytes at two digits each make 44. One digit fewer or one more makes the reader drop the
    // whole value; it does not use the part that fits.
    const std::string digits = "16000000"
                               "0200"
                               "FFFFFFFF"
                               "FFFFFFFF"
                               "0A0014002C01C800";
    for (const auto& [text, used] : {std::pair{digits, true}, {digits.substr(0, 43), false}, {digits + "0", false}}) {
        writeIni("[Setup]\r\nWindow State=" + text + "\r\n");
        EXPECT_EQ(readWindowPlacement().has_value(), used) << text.size();
    }
}

TEST_F(ManagerSettingsTest, TheListFontFallsBackToTheResourceDefault)
{
    win::LOGFONT font = {};
    font.lfHeight = 9;
    std::strcpy(font.lfFaceName, "Courier");
    writeListFont(font);
    const std::string stored = raw("Setup", "Window Font");
    // A font takes 50 bytes, 18 for the numeric fields and 32 for the face name, and so 100
    // digits.
    ASSERT_EQ(stored.size(), 100u);

    // Four digits are far too few for a font, so the text handed in as the resource default is
    // decoded instead. That text has the same hex form as the stored one.
    writeIni("[Setup]\r\nWindow Font=0A00\r\n");
    const auto fallback = readListFont(stored);
    ASSERT_TRUE(fallback);
    EXPECT_STREQ(fallback->lfFaceName, "Courier");

    // A face name of 32 characters without an end is ended in the last place.
    writeIni("[Setup]\r\nWindow Font=" + std::string(100, '4') + "\r\n");
    // The digits 44 make the byte 0x44, the letter D, so all 32 places of the name are filled. The
    // last is overwritten with the end mark and 31 letters remain.
    const auto full = readListFont("");
    ASSERT_TRUE(full);
    EXPECT_EQ(std::string(full->lfFaceName), std::string(31, 'D'));
}

TEST_F(ManagerSettingsTest, OnlyOneInPortsMarksAPortForTheSpooler)
{
    // The value must be exactly 1. Other numbers do not count as yes, and neither does text; FILE:
    // has no entry and reads as no.
    writeIni("[Ports]\r\nLPT1:=1\r\nLPT2:=0\r\nLPT3:=2\r\nCOM1:=-1\r\nCOM2:=yes\r\n");
    EXPECT_TRUE(getPortSpoolerFlag("LPT1:"));
    for (const char* port : {"LPT2:", "LPT3:", "COM1:", "COM2:", "FILE:"})
        EXPECT_FALSE(getPortSpoolerFlag(port)) << port;

    // Clearing the flag stores 0 and leaves the key in place.
    putPortSpoolerFlag("LPT1:", false);
    EXPECT_EQ(raw("Ports", "LPT1:"), "0");
}

TEST_F(ManagerSettingsTest, DevicePortsAreAddedAndRemovedEntryByEntry)
{
    // The entry has the driver first and then the ports, divided by commas. The second call
    // appends its port and does not repeat the driver.
    addDevicePort("Corvex 5290", "INKDRV", "LPT1:");
    addDevicePort("Corvex 5290", "INKDRV", "LPT2:");
    EXPECT_EQ(raw("Devices", "Corvex 5290"), "INKDRV,LPT1:,LPT2:");

    removeDevicePort("Corvex 5290", "LPT3:");
    removeDevicePort("Corvex 5290", "lpt1:"); // character for character: another port
    EXPECT_EQ(raw("Devices", "Corvex 5290"), "INKDRV,LPT1:,LPT2:");

    removeDevicePort("Corvex 5290", "LPT1:");
    EXPECT_EQ(raw("Devices", "Corvex 5290"), "INKDRV,LPT2:");
    // Taking away the last port deletes the key, so no entry is left with a driver and no port.
    removeDevicePort("Corvex 5290", "LPT2:");
    EXPECT_EQ(raw("Devices", "Corvex 5290"), "<absent>");

    // A value longer than any fixed room keeps every port.
    std::string ports = "INKDRV";
    // The 12 names bring the value to 224 characters, and the added port to 230.
    for (int index = 0; index < 12; ++index)
        ports += ",\\\\SERVER\\PRINTER" + std::to_string(index);
    writeIni("[Devices]\r\nWide=" + ports + "\r\n");
    addDevicePort("Wide", "INKDRV", "LPT1:");
    EXPECT_EQ(raw("Devices", "Wide"), ports + ",LPT1:");
}

TEST_F(ManagerSettingsTest, JobListsFillFourKeysOf64IdsEach)
{
    std::vector<std::uint16_t> ids;
    // The ids are 1 to 69 and then 65535, the largest a 16-bit id can be. The first 64 fill Jobs1
    // and the other six go to Jobs2.
    for (int id = 1; id <= 70; ++id)
        ids.push_back(static_cast<std::uint16_t>(id == 70 ? 65535 : id));
    // A leftover from a longer list. Saving has to delete the keys it does not fill, or id 5 would
    // come back on the next read.
    writeIni("[Corvex 5290, LPT1:]\r\nJobs3=5 \r\n");
    saveQueueJobList("Corvex 5290", "LPT1:", ids);
    // Searching the file itself also checks the space after the last id and the end of the line.
    const std::string file = readFile(windowsFile("JOBDESK.INI")).value_or("");
    EXPECT_NE(file.find("Jobs2=65 66 67 68 69 65535 \r\n"), std::string::npos) << file;
    EXPECT_EQ(raw("Corvex 5290, LPT1:", "Jobs3"), "<absent>");
    EXPECT_EQ(readQueueJobList("Corvex 5290", "LPT1:"), ids);

    // 64 five-digit ids are a value of 384 characters; none is lost.
    std::string wide;
    std::vector<std::uint16_t> wideIds;
    for (int id = 60001; id <= 60064; ++id) {
        wide += std::to_string(id) + " ";
        wideIds.push_back(static_cast<std::uint16_t>(id));
    }
    // In Jobs2 the 0, the x and 65536 are not usable ids. Each is skipped by itself and reading
    // goes on, which leaves 3, 7 and 9.
    writeIni("[Q, LPT1:]\r\nJobs1=" + wide + "\r\nJobs2=3 0 x 7 65536 9\r\n");
    wideIds.insert(wideIds.end(), {3, 7, 9});
    EXPECT_EQ(readQueueJobList("Q", "LPT1:"), wideIds);
}

TEST_F(ManagerSettingsTest, KeptJobsNeedTheirPathAndNumbersButNotAName)
{
    const KeptJob job{60, "", "C:\\SPOOL\\RV000001.jnl", true, false, true};
    // Key names are J, the id as four lower-case hex digits, and a letter for the part: 0x1a gives
    // J001aC.
    ASSERT_TRUE(writeKeptJob("Corvex 5290", "LPT1:", 0x1a, job));
    EXPECT_EQ(raw("Corvex 5290, LPT1:", "J001aC"), "60 1 0");
    EXPECT_EQ(raw("Corvex 5290, LPT1:", "J001aD"), "0 1");
    EXPECT_EQ(readKeptJob("Corvex 5290", "LPT1:", 0x1a), job);

    // A line break in a document name cannot forge a key of its own.
    const KeptJob forging{50, "Report\r\nJ001bB=C:\\AUTOEXEC.BAT", "C:\\SPOOL\\RV000002.jnl", false, true, false};
    writeKeptJob("Corvex 5290", "LPT1:", 0x1b, forging);
    EXPECT_EQ(raw("Corvex 5290, LPT1:", "J001bB"), "C:\\SPOOL\\RV000002.jnl");
    // The carriage return and the line feed each became a space, hence two spaces, and the rest of
    // the name stays on the line of its own key.
    EXPECT_EQ(readKeptJob("Corvex 5290", "LPT1:", 0x1b)->document, "Report  J001bB=C:\\AUTOEXEC.BAT");

    // Only the name, part A, may be missing. Without the path in B, all three numbers in C and
    // both in D, the job is not restored.
    const struct {
        const char* keys;
        bool restored;
    } cases[] = {
        {"J0001A=Letter\r\nJ0001B=C:\\J.jnl\r\nJ0001C=50 0 0\r\nJ0001D=0 0\r\n", true},
        {"J0001B=C:\\J.jnl\r\nJ0001C=50 0 0\r\nJ0001D=0 0\r\n", true},
        {"J0001A=Letter\r\nJ0001C=50 0 0\r\nJ0001D=0 0\r\n", false},
        {"J0001A=Letter\r\nJ0001B=C:\\J.jnl\r\nJ0001C=50 0\r\nJ0001D=0 0\r\n", false},
        {"J0001A=Letter\r\nJ0001B=C:\\J.jnl\r\nJ0001C=50 0 0\r\nJ0001D=0\r\n", false},
        {"J0001A=Letter\r\nJ0001B=C:\\J.jnl\r\nJ0001C=50 0 0\r\n", false},
    };
    for (const auto& [keys, restored] : cases) {
        writeIni("[Q, LPT1:]\r\n"s + keys);
        EXPECT_EQ(readKeptJob("Q", "LPT1:", 1).has_value(), restored) << keys;
    }

    writeIni("[Q, LPT1:]\r\nJ0001A=" + std::string(200, 'n') +
             "\r\nJ0001B=C:\\J.jnl\r\nJ0001C=50 0 0\r\nJ0001D=0 0\r\n");
    // A name of 200 characters is cut to 127 and the job is still restored.
    EXPECT_EQ(readKeptJob("Q", "LPT1:", 1)->document, std::string(127, 'n'));

    // A job without a journal path is forgotten.
    writeKeptJob("Q", "LPT1:", 1, KeptJob{});
    // All four parts go, including the ones planted just above, so nothing half deleted stays
    // behind.
    for (const char* key : {"J0001A", "J0001B", "J0001C", "J0001D"})
        EXPECT_EQ(raw("Q, LPT1:", key), "<absent>");
}

TEST_F(ManagerSettingsTest, TimesAndDatesFollowWinIni)
{
    writeWinIni("[intl]\r\niTime=0\r\niTLZero=0\r\nsTime=:\r\ns1159=AM\r\ns2359=PM\r\nsShortDate=d/M/yy\r\n");
    IntlFormats formats = loadIntlFormats();
    // On the 12-hour clock 13 becomes 1, and without a leading zero a space keeps the width. Hours
    // 0 and 12 both show as 12, with AM and PM telling them apart.
    EXPECT_EQ(formatTime(formats, 13, 5), " 1:05PM");
    EXPECT_EQ(formatTime(formats, 0, 30), "12:30AM");
    EXPECT_EQ(formatTime(formats, 12, 0), "12:00PM");
    EXPECT_EQ(formatDate(formats, 1998, 3, 5), "5/3/98");

    writeWinIni("[intl]\r\niTime=1\r\niTLZero=1\r\nsTime=%s.\r\ns2359=h\r\nsShortDate=dd.MM.yyyy\r\n");
    formats = loadIntlFormats();
    // The separator is copied as plain text, so a percent sign in it is harmless to the
    // formatting. On the 24-hour clock the s2359 text follows every time, morning ones too.
    EXPECT_EQ(formatTime(formats, 7, 5), "07%s.05h");
    EXPECT_EQ(formatTime(formats, 23, 59), "23%s.59h");
    EXPECT_EQ(formatDate(formats, 1998, 3, 5), "05.03.1998");
    // With 6 as the last argument the date ends after the month: five characters, with neither the
    // year nor a trailing dot.
    EXPECT_EQ(formatDate(formats, 1998, 3, 5, 6), "05.03");

    // A DOS stamp of 5 March 1998, 13:05.
    const DosDate date = dosDate(((1998 - 1980) << 9) | (3 << 5) | 5);
    // A DOS time has the hour from bit 11 and the minute from bit 5, so 13:05 is 0x68A0. The low
    // five bits, for the seconds, are zero here.
    const DosTime time = dosTime((13 << 11) | (5 << 5));
    EXPECT_EQ(date.year, 1998);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 5);
    EXPECT_EQ(time.hour, 13);
    EXPECT_EQ(time.minute, 5);
}

} // namespace
