/*
 * Checks the installer's text log on a simulated PC by writing lines through CInstallLog and
 * comparing the whole file byte for byte. StartInstallLog opens a run: it sets the previous log
 * aside as .BAK and writes a dated header, and the lines logged after it are added below. When the
 * old log cannot be moved, the new run goes into the same file under a numbered section. The rest
 * covers the form of a line, the log's name and a log that another program holds open.
 */
#include "platform/kernel/files.h"
#include "platform/machine/storage.h"
#include "src/setup/engine/installlog.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace setup;

class InstallLogTest : public corvex::test::PcTest {
protected:
    static constexpr const char* kLog = "C:\\WINDOWS\\NKSTPLOG.TXT";
    static constexpr const char* kBackup = "C:\\WINDOWS\\NKSTPLOG.BAK";

    // One run as the copy engine logs a file: the header, then three events.
    void logRun(std::uint8_t minute)
    {
        // Year, month, weekday, day, hour, minute, second and milliseconds, the order of a Windows
        // SYSTEMTIME: the 2 is a Tuesday.
        StartInstallLog({1998, 6, 2, 30, 9, minute, 7, 0});
        CInstallLog log;
        log.LogEntry(LogText::SourceFilePath);
        log.LogEntry(LogText::DestinationFilePath, std::string_view("C:\\WINDOWS\\SYSTEM\\PAGEKIT.DLL"));
        log.LogNumber(LogText::FileCopyError, 256);
    }

    // Must match logRun() exactly: the month is not padded but the time is, and a key without a
    // value has no "=".
    static std::string runText(const char* section, const char* minute)
    {
        return std::string("[") + section + "]\r\nInstall Date/Time=1998-6-30 09:" + minute +
               ":07\r\nSrc File Path\r\nDst File Path=C:\\WINDOWS\\SYSTEM\\PAGEKIT.DLL\r\nFile Copy Error=256\r\n";
    }
};

TEST_F(InstallLogTest, EachRunRewritesTheLogAndKeepsThePreviousOneAsBak)
{
    logRun(5);
    EXPECT_EQ(readFile(kLog), runText("Install Log", "05"));
    EXPECT_FALSE(readFile(kBackup));

    logRun(6);
    EXPECT_EQ(readFile(kLog), runText("Install Log", "06"));
    EXPECT_EQ(readFile(kBackup), runText("Install Log", "05"));
}

TEST_F(InstallLogTest, ALogThatCannotBeMovedGetsTheNextNumberedSection)
{
    // A read-only backup cannot be replaced, so the runs pile up in one file.
    writeFile(kBackup, "kept\r\n");
    ASSERT_EQ(pc().storage().setAttributes(pc().resolve(kBackup), win::machine::AttributeReadOnly),
              win::machine::DosError::None);
    logRun(5);
    logRun(6);
    logRun(7);
    // The first section has no number, so the second run is "Install Log 1".
    EXPECT_EQ(readFile(kLog),
              runText("Install Log", "05") + runText("Install Log 1", "06") + runText("Install Log 2", "07"));
    EXPECT_EQ(readFile(kBackup), "kept\r\n");
}

TEST_F(InstallLogTest, LinesAreKeysWithTheirValues)
{
    CInstallLog log;
    EXPECT_EQ(log.path(), kLog);
    // The result counts the characters of the line without its CR LF, which is why an empty line
    // gives 0 although it is written.
    EXPECT_EQ(log.LogEntry(LogText::SourceFilePath, std::string_view{}), 13u); // "Src File Path", no "="
    EXPECT_EQ(log.LogEntry(std::string_view("PortInfo"), LogText::Success), 16u);
    EXPECT_EQ(log.LogEntry(LogText::EnterProcedure, std::string_view("CopyQueuedFiles")), 30u);
    // Above the largest signed 32-bit number, so it also shows that the value is printed as
    // unsigned.
    EXPECT_EQ(log.LogNumber(std::string_view("EnumPortsRetryCount"), 4000000000u), 30u);
    EXPECT_EQ(log.LogEntry(std::string_view{}), 0u); // an empty line
    EXPECT_EQ(log.LogEntry(LogText::Windows95, LogText::OnDosV), 18u);
    EXPECT_EQ(readFile(kLog), "Src File Path\r\nPortInfo=Success\r\nEnterProcedure=CopyQueuedFiles\r\n"
                              "EnumPortsRetryCount=4000000000\r\n\r\nWindows = on DOS/V\r\n");
}

TEST_F(InstallLogTest, TheLogIsNamedInTheWindowsDirectoryInCapitals)
{
    EXPECT_EQ(CInstallLog(std::string_view("setup.log")).path(), "C:\\WINDOWS\\SETUP.LOG");
    EXPECT_EQ(CInstallLog(std::string_view{}).path(), kLog);
    // A number with no text gives an empty string.
    EXPECT_EQ(LogTextOf(LogText(1109)), "");

    // Without an extension there is no backup name: the log stays where it is.
    CInstallLog plain(std::string_view("setuplog"));
    plain.LogEntry(std::string_view("line"));
    EXPECT_TRUE(plain.BackupPreviousLog(true));
    EXPECT_EQ(readFile("C:\\WINDOWS\\SETUPLOG"), "line\r\n");
    // Not keeping deletes it.
    EXPECT_TRUE(plain.BackupPreviousLog(false));
    EXPECT_FALSE(readFile("C:\\WINDOWS\\SETUPLOG"));
}

TEST_F(InstallLogTest, ALogHeldByAnotherProgramLosesTheLineButNothingElse)
{
    CInstallLog log;
    log.LogEntry(std::string_view("first"));
    win::OFSTRUCT record{};
    const win::HFILE held = win::OpenFile(kLog, &record, win::OF_READ | win::OF_SHARE_EXCLUSIVE);
    ASSERT_NE(held, win::HFILE_ERROR);
    // 0 here means that nothing was written; the line is dropped, not kept for later.
    EXPECT_EQ(log.LogEntry(std::string_view("lost")), 0u);
    win::_lclose(held);
    log.LogEntry(std::string_view("third"));
    EXPECT_EQ(readFile(kLog), "first\r\nthird\r\n");
}

} // namespace
