/*
 * Drives the Windows file calls on the fixture's PC and checks handles, positions, error codes and
 * the bytes left on disk. An open handle belongs to the task that was current when it was opened,
 * so tests switch tasks with setCurrentTask and end one by running its exit hooks. Faults set on
 * the PC must reach the caller as short counts or HFILE_ERROR.
 */
#include "platform/kernel/files.h"
#include "platform/kernel/taskhooks.h"
#include "platform/machine/storage.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace win;

class KernelFilesTest : public corvex::test::PcTest {
protected:
    void TearDown() override
    {
        // The current task is set through a free function, not held by the test object, so it is
        // put back to 0 for the next test.
        kernel::setCurrentTask(0);
        PcTest::TearDown();
    }

    // Reads once from the current position, at most 256 bytes. A failed read also gives an empty
    // text, so callers compare with text that is not empty.
    static std::string readAll(HFILE file)
    {
        std::string text(256, '\0');
        const UINT got = _lread(file, text.data(), UINT(text.size()));
        // The error value turned into a UINT is a huge number, which must not reach resize as a
        // length.
        text.resize(got == UINT(HFILE_ERROR) ? 0 : got);
        return text;
    }
};

TEST_F(KernelFilesTest, OpenFileCreatesFindsParsesReopensAndDeletes)
{
    OFSTRUCT record;
    const HFILE made = OpenFile("C:\\WINDOWS\\SYSTEM\\nkconfig.ini", &record, OF_CREATE | OF_WRITE);
    ASSERT_NE(made, HFILE_ERROR);
    EXPECT_EQ(record.cBytes, sizeof(OFSTRUCT));
    EXPECT_TRUE(record.fFixedDisk);
    EXPECT_STREQ(record.szPathName, "C:\\WINDOWS\\SYSTEM\\nkconfig.ini");
    EXPECT_EQ(_lwrite(made, "[Named]\r\n", 9), 9);
    EXPECT_EQ(_lclose(made), 0);
    EXPECT_EQ(_lclose(made), HFILE_ERROR);

    // A bare name is found along the search order and its full path reported.
    OFSTRUCT found;
    EXPECT_NE(OpenFile("NKCONFIG.INI", &found, OF_EXIST | OF_SEARCH), HFILE_ERROR);
    // The path comes back in the case the file was created with, not that of the request.
    EXPECT_STREQ(found.szPathName, "C:\\WINDOWS\\SYSTEM\\nkconfig.ini");
    EXPECT_EQ(kernel::openFileCount(0), 0u); // OF_EXIST leaves nothing open

    OFSTRUCT parsed;
    // Parsing only builds the full path, taking ".." from the current folder; the folder named
    // need not exist, as the check below shows.
    EXPECT_EQ(OpenFile("..\\JOBS\\new.jnl", &parsed, OF_PARSE), 0);
    EXPECT_STREQ(parsed.szPathName, "C:\\JOBS\\new.jnl");
    EXPECT_FALSE(pc().resolve("C:\\JOBS").exists);

    // Reopening takes the path from the record, which is why the name may be null. found still
    // holds it because the calls in between used other records.
    const HFILE again = OpenFile(nullptr, &found, OF_REOPEN | OF_READ);
    ASSERT_NE(again, HFILE_ERROR);
    EXPECT_EQ(readAll(again), "[Named]\r\n");
    EXPECT_EQ(OpenFile("C:\\WINDOWS\\SYSTEM\\NKCONFIG.INI", &record, OF_DELETE), HFILE_ERROR); // still open
    EXPECT_EQ(record.nErrCode, WORD(machine::DosError::SharingViolation));
    _lclose(again);
    EXPECT_EQ(OpenFile("C:\\WINDOWS\\SYSTEM\\NKCONFIG.INI", &record, OF_DELETE), 1);
    EXPECT_EQ(OpenFile("NKCONFIG.INI", &record, OF_READ), HFILE_ERROR);
    EXPECT_EQ(record.nErrCode, WORD(machine::DosError::FileNotFound));
}

TEST_F(KernelFilesTest, ReadsWritesSeeksAndCutsAtThePosition)
{
    const HFILE file = _lcreat("C:\\SPILL.TMP", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_hwrite(file, "0123456789", 10), 10);
    EXPECT_EQ(_llseek(file, 0, 2), 10);
    // Origin 2 counts from the end and 1 from the current position: 10 - 4 = 6, so the next two
    // bytes are "67".
    EXPECT_EQ(_llseek(file, -4, 1), 6);
    char two[2];
    EXPECT_EQ(_lread(file, two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "67");
    EXPECT_EQ(_llseek(file, 3, 0), 3);
    EXPECT_EQ(_lwrite(file, "", 0), 0); // cuts the file here
    // Cutting at position 3 leaves "012", so the end is now 3 and the read of 8 bytes below gets
    // 3.
    EXPECT_EQ(_llseek(file, 0, 2), 3);
    EXPECT_EQ(_llseek(file, -1, 0), HFILE_ERROR);
    EXPECT_EQ(_llseek(file, 0, 0), 0);
    char rest[8];
    EXPECT_EQ(_hread(file, rest, 8), 3);
    EXPECT_EQ(_lread(HFILE(99), rest, 1), UINT(HFILE_ERROR));
    _lclose(file);
    EXPECT_EQ(readFile("C:\\SPILL.TMP"), "012");
}

TEST_F(KernelFilesTest, AKilledTaskLosesItsHandlesAndTheirLocks)
{
    writeFile("C:\\JOB.JNL", "journal");
    kernel::setCurrentTask(0x0107);
    const HFILE journal = _lopen("C:\\JOB.JNL", OF_READWRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(journal, HFILE_ERROR);

    kernel::setCurrentTask(0x0207);
    // Denying nothing does not help the second task, since the first holder shares with nobody.
    EXPECT_EQ(_lopen("C:\\JOB.JNL", OF_READ | OF_SHARE_DENY_NONE), HFILE_ERROR);
    const HFILE own = _lcreat("C:\\OTHER.TMP", 0);

    // Ends task 0x0107 while 0x0207 is the current one, so the cleanup must go by the task it is
    // given.
    kernel::runTaskExitHooks(0x0107);
    EXPECT_EQ(kernel::openFileCount(0x0107), 0u);
    EXPECT_EQ(_llseek(journal, 0, 0), HFILE_ERROR); // the handle died with its task
    const HFILE now = _lopen("C:\\JOB.JNL", OF_READ | OF_SHARE_DENY_NONE);
    EXPECT_NE(now, HFILE_ERROR);
    EXPECT_EQ(readAll(now), "journal");
    EXPECT_EQ(kernel::openFileCount(0x0207), 2u); // the other task keeps its own
    EXPECT_NE(_llseek(own, 0, 0), HFILE_ERROR);
}

TEST_F(KernelFilesTest, InjectedFaultsReachTheCaller)
{
    const HFILE file = _lcreat("C:\\OUT.PRN", 0);
    pc().faults().failWrite(2);
    EXPECT_EQ(_lwrite(file, "ab", 2), 2);
    EXPECT_EQ(_lwrite(file, "cd", 2), UINT(HFILE_ERROR)); // the second write from the fault on
    EXPECT_EQ(_lwrite(file, "ef", 2), 2);                 // and only that one

    pc().faults().setDiskFull(true);
    // The file holds "abef". From position 2 only two bytes can be overwritten, so "XYZ" leaves
    // "abXY" and "more" finds no room at position 4.
    EXPECT_EQ(_llseek(file, 2, 0), 2);
    EXPECT_EQ(_lwrite(file, "XYZ", 3), 2); // overwriting fits, growing does not
    EXPECT_EQ(_lwrite(file, "more", 4), 0);
    EXPECT_EQ(pc().storage().freeBytes('C'), 0u);
    pc().faults().setDiskFull(false);

    pc().faults().failReads(true);
    EXPECT_EQ(_llseek(file, 0, 0), 0);
    char byte;
    EXPECT_EQ(_lread(file, &byte, 1), UINT(HFILE_ERROR));
    pc().faults().failReads(false);
    pc().faults().failRead(2);
    EXPECT_EQ(_lread(file, &byte, 1), 1);
    EXPECT_EQ(_lread(file, &byte, 1), UINT(HFILE_ERROR));
    EXPECT_EQ(_lread(file, &byte, 1), 1);
    _lclose(file);
    EXPECT_EQ(readFile("C:\\OUT.PRN"), "abXY");
}

TEST_F(KernelFilesTest, TemporaryNamesAndSystemFolders)
{
    char name[144];
    // With number 0 the call picks one and creates the file; the prefix is cut to three letters.
    EXPECT_EQ(GetTempFileName(0, "tmpfile", 0, name), 1);
    EXPECT_STREQ(name, "C:\\WINDOWS\\TEMP\\~tmp0001.TMP");
    EXPECT_TRUE(pc().resolve(name).exists);
    EXPECT_EQ(GetTempFileName(0, "tmp", 0, name), 2);
    // The given number is written as four hex digits, 01AB, and the forced drive puts the name in
    // its root.
    EXPECT_EQ(GetTempFileName(TF_FORCEDRIVE | 'C', "nk", 0x1AB, name), 0x1AB);
    EXPECT_STREQ(name, "C:\\~nk01AB.TMP");
    EXPECT_FALSE(pc().resolve(name).exists); // a given number makes no file

    char folder[32];
    EXPECT_EQ(GetWindowsDirectory(folder, sizeof folder), 10);
    EXPECT_STREQ(folder, "C:\\WINDOWS");
    // The needed size counts the closing zero, 17 + 1 = 18, while a call that fits returns the
    // length without it.
    EXPECT_EQ(GetSystemDirectory(folder, 5), 18); // too small: the size it needs
    EXPECT_EQ(GetSystemDirectory(folder, sizeof folder), 17);
    EXPECT_STREQ(folder, "C:\\WINDOWS\\SYSTEM");
}

} // namespace
