/*
 * Drives the registry through the Windows calls and, where a test needs denials, transactions or
 * the saved file, through the PC's own registry tree. Keys and values are made, then read back
 * after a restart, a refused change or a failed save, to show that the tree in memory and the file
 * on the disk agree. Open keys belong to the current task, so the fixture puts that shared state
 * back after each test. The personality the PC boots with decides who may write, and whether there
 * is a registry at all.
 */
#include "platform/host/files.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/taskhooks.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace win;

class RegistryTest : public corvex::test::PcTest {
protected:
    // One test makes 0x0507 the current task, and an assertion may end it early. Setting the task
    // back to 0 here, before the PC is taken down, keeps that from reaching the next test.
    void TearDown() override
    {
        kernel::setCurrentTask(0);
        PcTest::TearDown();
    }

    // A plain literal converts only up to its first zero, so a test that wants the terminator
    // stored passes a std::string with an explicit length. The temporary vector lives until the
    // end of the full statement, long enough for a call that takes its data().
    static std::vector<BYTE> bytes(std::string_view text) { return {text.begin(), text.end()}; }

    // Reads a value in two calls: the first, without a buffer, tells the size, and the second
    // fills a vector of just that size. The checks are EXPECT and not ASSERT because an ASSERT
    // cannot be used in a function that returns a value.
    static std::pair<DWORD, std::vector<BYTE>> query(HKEY key, const char* name)
    {
        DWORD type = 0, size = 0;
        EXPECT_EQ(RegQueryValueEx(key, name, nullptr, &type, nullptr, &size), ERROR_SUCCESS) << name;
        std::vector<BYTE> data(size);
        EXPECT_EQ(RegQueryValueEx(key, name, nullptr, &type, data.data(), &size), ERROR_SUCCESS) << name;
        return {type, data};
    }

    // Counts the index up until the call answers anything but success. A name too long for the 64
    // bytes would therefore end the list early instead of failing the test, so keep the names
    // short.
    static std::vector<std::string> subkeysOf(HKEY key)
    {
        std::vector<std::string> names;
        char name[64];
        for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i)
            names.emplace_back(name);
        return names;
    }
};

TEST_F(RegistryTest, ValuesKeepTheirTypeAndExactBytesAcrossARestart)
{
    HKEY key = 0;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Norik\\Corvex 5290", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // A zero, a line feed, a blank and a percent sign are bytes that a text form of the registry
    // could easily lose or change.
    const std::vector<BYTE> binary{0, 1, 0, 0xFF, '\n', ' ', '%'};
    const DWORD number = 0x12345678;
    RegSetValueEx(key, "Terminated", 0, REG_SZ, bytes(std::string("inkdrv\0", 7)).data(), 7);
    // The length says six, so the string is stored without a zero, and the later query must not
    // find one added.
    RegSetValueEx(key, "Bare", 0, REG_SZ, bytes("inkdrv").data(), 6); // no terminating zero
    // The blanks and the equals sign in the name must not be taken for the end of the name when
    // the registry is loaded again.
    RegSetValueEx(key, "Odd name = with spaces", 0, REG_BINARY, binary.data(), DWORD(binary.size()));
    RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    RegSetValueEx(key, "Empty", 0, REG_BINARY, nullptr, 0);
    // A null name means the key's default value; it is read back below under the empty name.
    RegSetValueEx(key, nullptr, 0, REG_SZ, bytes(std::string("default\0", 8)).data(), 8);
    RegSetValueEx(key, "-", 0, REG_BINARY, bytes("dash").data(), 4); // not the default value
    RegCloseKey(key);

    reboot();
    // The path is written in another case than when it was made, and so are some of the value
    // names below: lookups ignore case.
    ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\norik\\CORVEX 5290", &key), ERROR_SUCCESS);
    EXPECT_EQ(query(key, "terminated"), std::make_pair(DWORD(REG_SZ), bytes(std::string("inkdrv\0", 7))));
    EXPECT_EQ(query(key, "BARE"), std::make_pair(DWORD(REG_SZ), bytes("inkdrv")));
    EXPECT_EQ(query(key, "odd NAME = with spaces"), std::make_pair(DWORD(REG_BINARY), binary));
    // The number is stored as it lies in memory, lowest byte first: 0x12345678 gives 78 56 34 12.
    EXPECT_EQ(query(key, "Count"), std::make_pair(DWORD(REG_DWORD), std::vector<BYTE>{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(query(key, "Empty"), std::make_pair(DWORD(REG_BINARY), std::vector<BYTE>{}));
    EXPECT_EQ(query(key, ""), std::make_pair(DWORD(REG_SZ), bytes(std::string("default\0", 8))));
    EXPECT_EQ(query(key, "-"), std::make_pair(DWORD(REG_BINARY), bytes("dash")));

    BYTE small[3];
    DWORD size = sizeof small;
    // Three bytes cannot hold the six of "inkdrv", so the call fails but sets the size to the six
    // that are needed.
    EXPECT_EQ(RegQueryValueEx(key, "Bare", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, KeysEnumerateInNameOrderAndValuesInTheOrderMade)
{
    HKEY printers = 0;
    RegCreateKey(HKEY_LOCAL_MACHINE, "System\\Print\\Printers", &printers);
    // The names are made out of order and in mixed case. Sorting by plain byte values would put
    // "alpha" last, after "Zeta"; the expected order ignores case.
    for (const char* name : {"Zeta", "alpha", "Corvex"}) {
        HKEY made = 0;
        RegCreateKey(printers, name, &made);
        RegCloseKey(made);
    }
    EXPECT_EQ(subkeysOf(printers), (std::vector<std::string>{"alpha", "Corvex", "Zeta"}));
    char name[4];
    DWORD length = sizeof name;
    // Index 1 is "Corvex", whose six letters and zero do not fit in four places.
    EXPECT_EQ(RegEnumKeyEx(printers, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    for (const char* value : {"Port", "Driver", "Attributes"})
        RegSetValueEx(printers, value, 0, REG_SZ, bytes("x").data(), 1);
    std::vector<std::string> names;
    char valueName[16];
    for (DWORD i = 0;; ++i) {
        // The length goes in as the room in the buffer and comes back as the name's length without
        // its zero, so it has to be set again for each value. Left at 4 after "Port", it would be
        // too small for "Driver".
        DWORD nameLength = sizeof valueName, type = 0, size = 0;
        const LONG status = RegEnumValue(printers, i, valueName, &nameLength, nullptr, &type, nullptr, &size);
        // This status is the normal end of the list; any other failure stops the test at the
        // assertion below.
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(nameLength, std::string(valueName).size());
        names.emplace_back(valueName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Port", "Driver", "Attributes"}));
}

TEST_F(RegistryTest, AKeyWithSubkeysIsNeverDeletedWhole)
{
    using machine::WindowsVersion;
    for (const auto windows : {WindowsVersion::Win95, WindowsVersion::Win98, WindowsVersion::Nt351, WindowsVersion::Nt4,
                               WindowsVersion::Nt5}) {
        // Each pass starts the PC with another system, and the same answers are expected from all
        // five.
        boot(windows);
        HKEY record = 0;
        RegCreateKey(HKEY_CURRENT_USER, "Software\\Norik\\Records\\First", &record);
        RegCloseKey(record);
        EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Norik\\Records"), ERROR_ACCESS_DENIED);
        // The refused deletion must not have taken the subkey with it, so First still opens.
        EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Norik\\Records\\First", &record), ERROR_SUCCESS);
        RegCloseKey(record);
        // The subkey goes first; once Records has nothing under it, the same call that was denied
        // above succeeds.
        EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Norik\\Records\\First"), ERROR_SUCCESS);
        EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Norik\\Records"), ERROR_SUCCESS);
        EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Norik\\Records", &record), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Norik\\Records"), ERROR_FILE_NOT_FOUND);
    }
}

TEST_F(RegistryTest, TheOldFormsReadAndWriteDefaultValues)
{
    // The 13 counts the letters without a zero, yet the size read back below is 14, as the query
    // adds one and counts it.
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".nkc", REG_SZ, "NorikSettings", 13), ERROR_SUCCESS);
    char text[32];
    LONG size = sizeof text;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".NKC", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "NorikSettings");
    EXPECT_EQ(size, 14);
    HKEY bare = 0;
    RegCreateKey(HKEY_CLASSES_ROOT, "NorikSettings", &bare);
    size = sizeof text;
    // The key exists but was never given a default value: that reads as an empty string with
    // success, not as a missing file.
    EXPECT_EQ(RegQueryValue(bare, nullptr, text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "");
    // The old form takes strings only and refuses another type.
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".nkc", REG_BINARY, "x", 1), ERROR_INVALID_PARAMETER);
    // The classes root is the machine's classes branch, and the 16-bit system's number for it leads there too.
    size = sizeof text;
    EXPECT_EQ(RegQueryValue(HKEY_LOCAL_MACHINE, "Software\\Classes\\.nkc", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "NorikSettings");
    size = sizeof text;
    EXPECT_EQ(RegQueryValue(HKEY(1), ".nkc", text, &size), ERROR_SUCCESS);
    RegDeleteKey(HKEY_CLASSES_ROOT, ".nkc");
    RegCloseKey(bare);
    RegDeleteKey(HKEY_CLASSES_ROOT, "NorikSettings");
    // The keys made here are gone by now, yet the classes branch itself is still not given up.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Classes"), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, DenialAndAFailedSaveLeaveTheTreeAsItIsOnTheDisk)
{
    HKEY key = 0;
    RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Norik", &key);
    RegSetValueEx(key, "Kept", 0, REG_SZ, bytes("old").data(), 3);
    const auto onDisk = [&] { return host::readWholeFile(pcFolder() / "registry"); };
    // The copy is taken after the first value has been saved, so it can show that the failed save
    // below leaves the file byte for byte the same.
    const auto before = onDisk();
    ASSERT_TRUE(before.has_value());

    pc().faults().failWrite(1);
    EXPECT_EQ(RegSetValueEx(key, "Kept", 0, REG_SZ, bytes("new").data(), 3), ERROR_CANTWRITE);
    // A value changed in memory before the save failed would show here as "new".
    EXPECT_EQ(query(key, "Kept").second, bytes("old"));
    EXPECT_EQ(onDisk(), before);

    // This denial stops setting and deleting but leaves reading alone, as the query below shows.
    pc().registry().deny(machine::keyPath("HKEY_LOCAL_MACHINE\\Software\\Norik"), machine::Denial::Writes);
    EXPECT_EQ(RegSetValueEx(key, "Kept", 0, REG_SZ, bytes("new").data(), 3), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(key, "Kept"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(query(key, "Kept").second, bytes("old"));
    // Denying everything on Software also closes the way to the keys under it, so Norik cannot be
    // opened.
    pc().registry().deny(machine::keyPath("HKEY_LOCAL_MACHINE\\Software"), machine::Denial::Everything);
    HKEY other = 0;
    EXPECT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "Software\\Norik", &other), ERROR_ACCESS_DENIED);
    pc().registry().allowAll();
    // The handle opened at the start still works once the denials are lifted, and the write fault
    // is used up: it struck a single write.
    EXPECT_EQ(RegDeleteValue(key, "Kept"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ATransactionKeepsAllItsChangesOrNone)
{
    auto& tree = pc().registry();
    const auto open = machine::keyPath("HKEY_CURRENT_USER\\Software\\Norik");
    const auto closed = machine::keyPath("HKEY_CURRENT_USER\\Software\\Closed");
    ASSERT_EQ(tree.createKey(open), ERROR_SUCCESS);
    ASSERT_EQ(tree.createKey(closed), ERROR_SUCCESS);
    // The denial comes after both keys are made, so the transaction can succeed with its first
    // change and fail with its second.
    tree.deny(closed, machine::Denial::Writes);
    EXPECT_EQ(tree.transaction([&] {
        const LONG first = tree.setValue(open, "First", machine::dwordValue(1));
        // The status returned here decides the outcome: an error from either step undoes the whole
        // transaction, so First, which was set without trouble, must be gone.
        return first == ERROR_SUCCESS ? tree.setValue(closed, "Second", machine::dwordValue(2)) : first;
    }),
              ERROR_ACCESS_DENIED);
    EXPECT_FALSE(tree.value(open, "First"));
    reboot();
    // After the restart the tree is fetched again through pc(), to show that First did not reach
    // the disk either.
    EXPECT_FALSE(pc().registry().value(open, "First"));
}

TEST_F(RegistryTest, OnNtOnlyAnAdministratorWritesTheMachineBranch)
{
    machine::Personality user;
    user.windows = machine::WindowsVersion::Nt4;
    user.administrator = false;
    boot(user);
    HKEY key = 0;
    EXPECT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Norik", &key), ERROR_ACCESS_DENIED);
    // The user's own branch stays open to the same user, so the denial above is about the branch
    // and not about writing as such.
    EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Norik", &key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, WindowsThreeHasNoRegistryAndATaskLosesItsKeys)
{
    // The task is set before the key is opened, because the exit hooks close the keys that this
    // task holds.
    kernel::setCurrentTask(0x0507);
    HKEY key = 0;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software", &key), ERROR_SUCCESS);
    kernel::runTaskExitHooks(0x0507);
    // The hooks have already closed the key, so its handle is no longer known.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    boot(machine::WindowsVersion::Win31);
    EXPECT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, ".nkc", &key), ERROR_CALL_NOT_IMPLEMENTED);
    EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, nullptr, &key), ERROR_CALL_NOT_IMPLEMENTED);
}

} // namespace
