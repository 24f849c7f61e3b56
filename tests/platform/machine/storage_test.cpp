/*
 * Exercises the file operations of a PC's storage: renaming, attributes, times, wildcard searches
 * and folders. Paths are resolved to locations first, and the storage then acts on those locations
 * and answers with a DOS error code or a value. Most checks depend on the steps before them in the
 * same test, since each operation changes the disk that the next one sees.
 */
#include "platform/machine/storage.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace win::machine;
using win::BYTE;
using win::WORD;

class StorageTest : public corvex::test::PcTest {
protected:
    Storage& storage() { return pc().storage(); }
    // A location records whether the file existed when it was resolved, so the tests call this
    // again after each change instead of keeping an old one.
    Location at(std::string_view path) { return pc().resolve(path); }

    // Collects the names in the order the search yields them. A search that cannot be opened gives
    // an empty list, the same as one without matches. With attributes left at 0, hidden files are
    // passed over.
    std::vector<std::string> found(std::string_view folder, std::string_view pattern, BYTE attributes = 0)
    {
        std::vector<std::string> names;
        auto search = storage().search(at(folder), pattern, attributes);
        while (search.ok())
            if (const auto entry = search.value->next())
                names.push_back(entry->name);
            else
                break;
        return names;
    }
};

TEST_F(StorageTest, DosRenameRefusesAnExistingTargetButAMoveMayReplaceIt)
{
    writeFile("C:\\A.TXT", "a");
    writeFile("C:\\B.TXT", "b");
    EXPECT_EQ(storage().rename(at("C:\\A.TXT"), at("C:\\B.TXT")), DosError::AlreadyExists);
    EXPECT_EQ(readFile("C:\\B.TXT"), "b");
    // The last argument allows replacing. The target in lower case is still B.TXT, so its content
    // becomes "a".
    EXPECT_EQ(storage().rename(at("C:\\A.TXT"), at("C:\\b.txt"), true), DosError::None);
    EXPECT_EQ(readFile("C:\\B.TXT"), "a");
    EXPECT_FALSE(at("C:\\A.TXT").exists);
    // A missing target folder and a missing source file are told apart by their codes.
    EXPECT_EQ(storage().rename(at("C:\\B.TXT"), at("C:\\NOWHERE\\B.TXT")), DosError::PathNotFound);
    EXPECT_EQ(storage().rename(at("C:\\MISSING.TXT"), at("C:\\C.TXT")), DosError::FileNotFound);
    EXPECT_EQ(storage().rename(at("C:\\B.TXT"), at("C:\\WINDOWS\\moved.txt")), DosError::None);
    // Only the case changes: the same file under another spelling.
    EXPECT_EQ(storage().rename(at("C:\\WINDOWS\\MOVED.TXT"), at("C:\\WINDOWS\\Moved.txt")), DosError::None);
    EXPECT_EQ(at("C:\\WINDOWS\\MOVED.TXT").dosPath(), "C:\\WINDOWS\\Moved.txt");
}

TEST_F(StorageTest, AttributesAreKeptAndARreadOnlyFileIsGuarded)
{
    writeFile("C:\\SETUP.INF", "inf");
    EXPECT_EQ(*storage().attributes(at("C:\\SETUP.INF")).value, AttributeArchive);
    EXPECT_EQ(*storage().attributes(at("C:\\WINDOWS")).value, AttributeDirectory);
    // The new set replaces the old one instead of adding to it: the archive bit seen above is
    // absent from the exact comparison after the reboot.
    ASSERT_EQ(storage().setAttributes(at("C:\\SETUP.INF"), AttributeReadOnly | AttributeHidden), DosError::None);

    EXPECT_EQ(storage().open(at("C:\\SETUP.INF"), Access::Write, Sharing::DenyNone, Disposition::OpenExisting).error,
              DosError::AccessDenied);
    EXPECT_EQ(storage().remove(at("C:\\SETUP.INF")), DosError::AccessDenied);
    // Read-only guards against writing and deleting, but not against a new name. The attributes
    // must follow the file to that name and outlast the restart.
    EXPECT_EQ(storage().rename(at("C:\\SETUP.INF"), at("C:\\SETUP.OLD")), DosError::None);
    reboot();
    EXPECT_EQ(*storage().attributes(at("C:\\SETUP.OLD")).value, AttributeReadOnly | AttributeHidden);
    EXPECT_EQ(storage().setAttributes(at("C:\\SETUP.OLD"), AttributeArchive), DosError::None);
    EXPECT_EQ(storage().remove(at("C:\\SETUP.OLD")), DosError::None);
    EXPECT_FALSE(at(".dos-attributes").ok()); // the bookkeeping is not a file of the PC
}

TEST_F(StorageTest, DosTimesAreSetAndReadToTwoSeconds)
{
    writeFile("C:\\INKDRV.DRV", "driver");
    // The seconds are stored halved: 57 becomes 28, which reads back as 56. The year counts from
    // 1980, so 1997 is 17.
    const DosTime set = dosTimeOf(1997, 6, 30, 12, 34, 57);
    EXPECT_EQ(set.date, WORD((17 << 9) | (6 << 5) | 30));
    EXPECT_EQ(set.time, WORD((12 << 11) | (34 << 5) | 28));
    ASSERT_EQ(storage().setTime(at("C:\\INKDRV.DRV"), set), DosError::None);
    EXPECT_EQ(*storage().time(at("C:\\INKDRV.DRV")).value, set);
    auto search = storage().search(at("C:\\"), "INKDRV.*", 0);
    EXPECT_EQ(search.value->next()->time, set);
}

TEST_F(StorageTest, WildcardsFollowTheRulesOfTheNames)
{
    for (const char* name : {"README", "readme.txt", "Read.Me", "SETUP.EXE", "SETUP.INF", "setup.exe.bak"})
        writeFile(std::string("C:\\D\\") + name, "");
    using Names = std::vector<std::string>;
    // The order ignores case, which puts setup.exe.bak between SETUP.EXE and SETUP.INF. Read.Me
    // comes first because a dot sorts before a letter. The pattern also takes README, which has no
    // dot.
    EXPECT_EQ(found("C:\\D", "*.*"),
              (Names{"Read.Me", "README", "readme.txt", "SETUP.EXE", "setup.exe.bak", "SETUP.INF"}));
    EXPECT_EQ(found("C:\\D", "SETUP.*"), (Names{"SETUP.EXE", "setup.exe.bak", "SETUP.INF"}));
    EXPECT_EQ(found("C:\\D", "readme.*"), (Names{"README", "readme.txt"}));
    EXPECT_EQ(found("C:\\D", "*.exe*"), (Names{"SETUP.EXE", "setup.exe.bak"}));
    EXPECT_EQ(found("C:\\D", "SETUPE~1.BAK"), (Names{"setup.exe.bak"})); // by its short name

    boot(WindowsVersion::Win31);
    for (const char* name : {"README", "README.TXT", "SETUP.EXE", "SETUP.INF"})
        writeFile(std::string("C:\\D\\") + name, "");
    EXPECT_EQ(found("C:\\D", "*"), (Names{"README"})); // 8.3: "*" has no extension
    EXPECT_EQ(found("C:\\D", "*.*"), (Names{"README", "README.TXT", "SETUP.EXE", "SETUP.INF"}));
    // Two question marks cover the U and P of SETUP, and I* leaves out the EXE. In the next
    // pattern a question mark may also stand for nothing: README fills six of eight places and has
    // no extension.
    EXPECT_EQ(found("C:\\D", "SET??.I*"), (Names{"SETUP.INF"}));
    EXPECT_EQ(found("C:\\D", "????????.???"), (Names{"README", "README.TXT", "SETUP.EXE", "SETUP.INF"}));
}

TEST_F(StorageTest, ASearchKeepsItsOrderWhileWhatItFoundIsDeleted)
{
    // Written out of order, so that the sorted result cannot come from the order of creation.
    for (const char* name : {"D.TMP", "B.TMP", "A.TMP", "C.TMP", "E.TMP"})
        writeFile(std::string("C:\\WINDOWS\\TEMP\\") + name, "");
    writeFile("C:\\WINDOWS\\TEMP\\SECRET.TMP", "");
    storage().setAttributes(at("C:\\WINDOWS\\TEMP\\SECRET.TMP"), AttributeHidden);

    auto search = storage().search(at("C:\\WINDOWS\\TEMP"), "*.TMP", 0);
    ASSERT_TRUE(search.ok());
    std::vector<std::string> seen;
    while (const auto entry = search.value->next()) {
        seen.push_back(entry->name);
        EXPECT_EQ(storage().remove(at("C:\\WINDOWS\\TEMP\\" + entry->name)), DosError::None);
        if (entry->name == "B.TMP") // deleting one not yet found drops it, and shifts nothing else
            storage().remove(at("C:\\WINDOWS\\TEMP\\C.TMP"));
    }
    // C.TMP was deleted while B.TMP was in hand, so it is left out, and D.TMP still follows
    // without being skipped.
    EXPECT_EQ(seen, (std::vector<std::string>{"A.TMP", "B.TMP", "D.TMP", "E.TMP"}));
    EXPECT_EQ(found("C:\\WINDOWS\\TEMP", "*.*", AttributeHidden), (std::vector<std::string>{"SECRET.TMP"}));
}

TEST_F(StorageTest, FoldersAreMadeAndRemovedOnlyWhenEmpty)
{
    EXPECT_EQ(storage().makeDirectory(at("C:\\SPOOL")), DosError::None);
    EXPECT_EQ(storage().makeDirectory(at("C:\\SPOOL")), DosError::AccessDenied);
    writeFile("C:\\SPOOL\\JOB.JNL", "");
    EXPECT_EQ(storage().removeDirectory(at("C:\\SPOOL")), DosError::DirectoryNotEmpty);
    ASSERT_EQ(pc().changeDirectory("C:\\SPOOL"), DosError::None);
    // Emptied first, so that being the current directory is the only reason left for refusing the
    // removal.
    storage().remove(at("C:\\SPOOL\\JOB.JNL"));
    EXPECT_EQ(storage().removeDirectory(at("C:\\SPOOL")), DosError::CurrentDirectory);
    ASSERT_EQ(pc().changeDirectory("\\"), DosError::None);
    EXPECT_EQ(storage().removeDirectory(at("C:\\SPOOL")), DosError::None);
    EXPECT_GT(storage().freeBytes('C'), 0u);
}

} // namespace
