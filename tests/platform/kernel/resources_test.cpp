/*
 * Reads resources and version blocks out of real module files on the test PC's disk. The resource
 * tests share one library, loaded before each test and freed after it, and go from finding a
 * resource through loading and locking to its bytes. The version tests name a file by path instead
 * and need no loaded module: they ask for the block's size, fetch the block and then look values
 * up inside it.
 */
#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/version.h"
#include "tests/platform/kernel/modules/sharedlib.h"
#include "tests/platform/kernel/pcdisk.h"

#include <cstring>
#include <fstream>

namespace {

using win::BYTE;
using win::WORD;

class Resources : public PcDisk {
protected:
    // The library is found by its bare name, so the base class must first have put it in the
    // system folder. A failed load stops here and the test body does not run.
    void SetUp() override
    {
        PcDisk::SetUp();
        library = win::LoadLibrary("sharedlib.dll");
        ASSERT_FALSE(win::loadFailed(library));
    }
    // Frees the library while the PC it came from still exists. A test that frees it itself sets
    // the handle to 0, so that a stale handle does not arrive here.
    void TearDown() override
    {
        win::FreeLibrary(library);
        PcDisk::TearDown();
    }

    // Finds, loads, locks, copies and frees, in that order: the bytes must be copied before the
    // block is freed. When locking gives null the result is an empty vector, so a missing resource
    // shows up as a plain mismatch in the comparison.
    std::vector<BYTE> bytesOf(const win::ResourceKey& name, const win::ResourceKey& type)
    {
        const auto found = win::FindResource(library, name, type);
        const auto loaded = win::LoadResource(library, found);
        const auto* data = static_cast<const BYTE*>(win::LockResource(loaded));
        std::vector<BYTE> bytes;
        if (data)
            bytes.assign(data, data + win::SizeofResource(library, found));
        win::FreeResource(loaded);
        return bytes;
    }

    win::HINSTANCE library = 0;
};

TEST_F(Resources, StringsAreCutToTheBufferAndMissingOnesAreEmpty)
{
    struct Case {
        win::UINT id;
        int size;
        const char* text;
    } const cases[] = {{sharedlib::IDS_GREETING, 64, "Hello"},
                       {sharedlib::IDS_LONG, 64, "A longer text"},
                       {sharedlib::IDS_LONG, 5, "A lo"},
                       {sharedlib::IDS_LONG + 1, 64, ""},
                       {1000, 64, ""}};
    for (const auto& c : cases) {
        char buffer[64];
        // Filling the buffer first shows that a missing string really writes its zero: without
        // that, the comparison with "" would meet an x.
        std::memset(buffer, 'x', sizeof buffer);
        // The size includes the closing zero, so five places give the four characters "A lo", and
        // the result counts four.
        EXPECT_EQ(win::LoadString(library, c.id, buffer, c.size), int(std::strlen(c.text))) << c.id;
        EXPECT_STREQ(buffer, c.text) << c.id;
    }
}

TEST_F(Resources, CustomTypesAndRawDataAreFoundByNumberOrName)
{
    EXPECT_EQ(bytesOf(sharedlib::RC_TABLE, win::RT_RCDATA), (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(bytesOf(WORD{1}, sharedlib::RT_HALFTONE), std::vector<BYTE>{0x70});
    EXPECT_EQ(bytesOf("slots", sharedlib::RT_WEAVE), (std::vector<BYTE>{0x10, 0x01}));
    // A known type with a number that is not there, and below it a known name under the wrong
    // type, both give 0: name and type have to match together.
    EXPECT_EQ(win::FindResource(library, WORD{2}, sharedlib::RT_HALFTONE), 0);
    EXPECT_EQ(win::FindResource(library, sharedlib::RC_TABLE, win::RT_BITMAP), 0);
}

TEST_F(Resources, ALockedIconHasItsHeaderThenMaskThenColours)
{
    // The expected block is 32 bytes: 12 of header, two mask rows of 2 bytes and two colour rows
    // of 8. A mask row needs one bit for each of the 16 pixels.
    const auto icon = bytesOf(sharedlib::IDI_MARK, win::RT_ICON);
    const std::vector<BYTE> expected = {
        0,    0,    0, 0,             // hot spot
        16,   0,    2, 0,             // width, height
        8,    0,                      // bytes per colour row: 16 pixels of 4 bits
        1,    4,                      // planes, bits per pixel
        0x00, 0xFF,                   // mask, top row: the right half transparent
        0x00, 0xFF,                   // mask, second row
        0,    0,    0, 0, 0, 0, 0, 0, // colours, top row: black, and 0 under the mask
        0,    0,    0, 0, 0, 0, 0, 0,
    };
    EXPECT_EQ(icon, expected);
}

TEST_F(Resources, ADialogTemplateReadsBackAsDeclared)
{
    const auto dialog = win::res::decodeDialog(bytesOf(sharedlib::IDD_ASK, win::RT_DIALOG));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->caption, "Ask");
    EXPECT_EQ(dialog->faceName, "Helv");
    ASSERT_EQ(dialog->items.size(), 2u);
    // The second item names an icon by number, so its text holds a WORD and not a string; std::get
    // throws if it is the other kind.
    EXPECT_EQ(std::get<WORD>(dialog->items[1].text), sharedlib::IDI_MARK);
}

TEST_F(Resources, LoadingTwiceGivesOneBlockThatGoesWithTheModule)
{
    const auto found = win::FindResource(library, sharedlib::RC_TABLE, win::RT_RCDATA);
    const auto first = win::LoadResource(library, found);
    const auto second = win::LoadResource(library, found);
    // The second load gives the same handle, so the block is counted and not copied.
    EXPECT_EQ(first, second);
    EXPECT_EQ(win::FreeResource(first), 0);
    // One of the two loads has been freed, and the other still keeps the block.
    EXPECT_NE(win::LockResource(second), nullptr);
    // GlobalHandle carries the handle in its low word, so the rest is masked off before the
    // comparison.
    EXPECT_EQ(win::GlobalHandle(win::LockResource(second)) & 0xFFFF, second);

    const auto again = win::LoadLibrary("sharedlib.dll");
    // This free only balances the load just above; the next one gives up the fixture's own load.
    win::FreeLibrary(again);
    win::FreeLibrary(library);
    library = 0;
    // The block goes with the module although its second load was never freed.
    EXPECT_EQ(win::LockResource(second), nullptr);
}

TEST_F(Resources, VersionIsReadFromTheFileUnderAnyName)
{
    // The copy has neither the library's name nor its extension, so the version can come only from
    // the file's contents.
    std::filesystem::copy_file(system() / "SHAREDLIB.DLL", hostPathOf("C:\\APPS\\SHAREDLI.001"));
    for (const char* name : {"C:\\WINDOWS\\SYSTEM\\sharedlib.dll", "C:\\APPS\\SHAREDLI.001"}) {
        // It starts at 1 so that the check below can see the call set it to 0.
        win::DWORD handle = 1;
        const auto size = win::GetFileVersionInfoSize(name, &handle);
        ASSERT_GT(size, 0u) << name;
        EXPECT_EQ(handle, 0u);
        std::vector<BYTE> block(size);
        ASSERT_TRUE(win::GetFileVersionInfo(name, handle, size, block.data()));
        const void* value = nullptr;
        win::UINT length = 0;
        ASSERT_TRUE(win::VerQueryValue(block.data(), "\\StringFileInfo\\080904E4\\FileDescription", &value, &length));
        EXPECT_STREQ(static_cast<const char*>(value), "Shared counter");
        ASSERT_TRUE(win::VerQueryValue(block.data(), "\\", &value, &length));
        // The upper half of the version packs its first two parts into one number: 2 in the high
        // word and 1 in the low word stand for 2.1.
        EXPECT_EQ(static_cast<const win::VS_FIXEDFILEINFO*>(value)->dwFileVersionMS, 0x00020001u);
    }
}

TEST_F(Resources, AModuleWithoutDeclaredVersionGetsOneFromItsBuild)
{
    std::vector<BYTE> block(win::GetFileVersionInfoSize("C:\\APPS\\TALLY.EXE", nullptr));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(win::GetFileVersionInfo("C:\\APPS\\TALLY.EXE", 0, win::DWORD(block.size()), block.data()));
    const void* value = nullptr;
    win::UINT length = 0;
    // Nothing was declared for this program, yet its block carries the file name and, below, the
    // type of an application.
    ASSERT_TRUE(win::VerQueryValue(block.data(), "\\StringFileInfo\\080904E4\\OriginalFilename", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "TALLY.EXE");
    ASSERT_TRUE(win::VerQueryValue(block.data(), "\\", &value, &length));
    EXPECT_EQ(static_cast<const win::VS_FIXEDFILEINFO*>(value)->dwFileType, win::VFT_APP);
}

TEST_F(Resources, ADataFileHasNoVersionUntilOneIsStamped)
{
    const auto file = hostPathOf("C:\\APPS\\README.TXT");
    // The temporary stream closes at the end of this statement, so the text is on the disk before
    // the file is read.
    std::ofstream(file) << "read me\n";
    EXPECT_EQ(win::GetFileVersionInfoSize("C:\\APPS\\README.TXT", nullptr), 0u);
    EXPECT_EQ(win::GetFileVersionInfoSize("C:\\APPS\\NOTHERE.TXT", nullptr), 0u);

    win::VersionInfo info;
    info.fileVersion = {3, 0, 0, 1};
    ASSERT_TRUE(win::stampVersion(file.string(), info));
    info.fileVersion = {3, 0, 0, 2}; // stamping again replaces the block
    // The second stamp differs only in the last part, so the 2 read below shows which block is
    // found; the first one would give 1.
    ASSERT_TRUE(win::stampVersion(file.string(), info));

    std::vector<BYTE> block(win::GetFileVersionInfoSize("C:\\APPS\\README.TXT", nullptr));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(win::GetFileVersionInfo("C:\\APPS\\README.TXT", 0, win::DWORD(block.size()), block.data()));
    const void* value = nullptr;
    ASSERT_TRUE(win::VerQueryValue(block.data(), "\\", &value, nullptr));
    // The lower half packs the third and fourth parts: 0 and 2 give 2.
    EXPECT_EQ(static_cast<const win::VS_FIXEDFILEINFO*>(value)->dwFileVersionLS, 2u);

    std::ifstream in(file, std::ios::binary);
    std::string start(8, '\0');
    in.read(start.data(), 8);
    // Stamping leaves the file's own eight bytes at the start untouched.
    EXPECT_EQ(start, "read me\n");
    // A version block does not turn a text file into a module.
    EXPECT_TRUE(win::loadFailed(win::LoadLibrary("C:\\APPS\\README.TXT")));
}

} // namespace
