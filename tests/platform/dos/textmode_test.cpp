// The text mode of the adapter, the PC-98's own keyboard and clock, and the DOS calls beyond reading and writing.
#include "platform/dos/codepage.h"
#include "platform/dos/files.h"
#include "platform/dos/keyboard.h"
#include "platform/dos/pc.h"
#include "platform/machine/machine.h"
#include "platform/ports/board.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Boots a machine on an emptied folder of its own, named after the argument, so that two machines
// in one test do not share files. Code page 860 is set for both kinds of hardware.
std::unique_ptr<win::machine::Machine> bootPc(const std::string& name, win::machine::Hardware hardware)
{
    const auto folder = std::filesystem::path(testing::TempDir()) / ("dos_text_" + name);
    std::filesystem::remove_all(folder);
    win::machine::Personality personality;
    personality.hardware = hardware;
    personality.codePage = 860;
    return win::machine::Machine::boot(folder, personality);
}

TEST(DosTextMode, CellsShowTheCodePagesGlyphsInTheirAttributesColours)
{
    const auto machine = bootPc("glyphs", win::machine::Hardware::PcAt);
    // The board is reached through a free function rather than through the machine, so it is put
    // back to its starting state before the Pc is made.
    win::ports::resetBoard();
    dos::Pc pc({machine.get(), 1, false});
    auto& vga = pc.vga();
    vga.setTextMode();
    // Bit 5 of the start line is the VGA's cursor-off flag. A cursor drawn in a tested cell would
    // change the pixels compared below.
    vga.setCursorShape(0x20, 0);
    // Code page 860 puts ã at 0x84, Latin-1 at 0xE3. The cell is written with the first and the
    // expected glyph fetched with the second, so the test fails if the adapter skips the
    // translation.
    const auto a860 = *dos::encodeText("ã", 860);
    ASSERT_EQ(a860, "\x84");
    // The low four bits of the attribute are the ink, 15, and the high ones the background, 1.
    vga.cell(0, 0) = {std::uint8_t(a860[0]), 0x1F}; // white on blue
    vga.cell(1, 0) = {0xC4, 0x1F};                  // the horizontal line of the box set
    const auto picture = vga.picture();
    // 80 columns of 8 pixels and 25 rows of 16.
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 400);

    // The glyph is the 8 x 16 character set's ã (which holds Latin-1 by code point), in white on blue.
    const auto rom = pc.font8x16();
    // Three bytes a pixel: offset 0 is red and offset 2 is blue.
    const auto pixel = [&](int x, int y) { return &picture.pixels[(std::size_t(y) * 640 + std::size_t(x)) * 3]; };
    int inked = 0;
    for (int row = 0; row < 16; ++row)
        for (int bit = 0; bit < 8; ++bit) {
            // The top bit of a glyph byte is the leftmost pixel.
            const bool ink = (rom[0xE3 * 16 + std::size_t(row)] >> (7 - bit)) & 1;
            inked += ink;
            // Red alone tells ink from background: white has 255 and the dark blue, (0, 0, 170),
            // has none.
            EXPECT_EQ(pixel(bit, row)[0], ink ? 255 : 0) << row << "," << bit;
            EXPECT_EQ(pixel(bit, row)[2], ink ? 255 : 170) << row << "," << bit;
        }
    // A blank glyph would match a blank cell in the loop above, so some ink is demanded.
    EXPECT_GT(inked, 10);
    // A box line runs through the whole cell, so that frames join.
    bool fullRow = false;
    // The second cell starts at x = 8. Which row carries the line is left open; one row with all
    // eight pixels inked is enough.
    for (int row = 0; row < 16; ++row) {
        bool all = true;
        for (int bit = 0; bit < 8; ++bit)
            all = all && pixel(8 + bit, row)[0] == 255;
        fullRow = fullRow || all;
    }
    EXPECT_TRUE(fullRow);
    // A character that the code page lacks gives no value instead of a substitute.
    EXPECT_FALSE(dos::encodeText("€", 860).has_value());
}

TEST(DosPc98, KeepsNoTickCountInTheBiosDataButItsClockRunsAndItsKeysHaveTheirOwnCodes)
{
    const auto pc98Machine = bootPc("pc98", win::machine::Hardware::Pc98);
    win::ports::resetBoard();
    dos::Pc pc98({pc98Machine.get(), 1, false});
    const auto before = pc98.clock();
    // On a PC AT the BIOS keeps its count of timer ticks at offset 0x6C of its data area; the
    // PC-98 has no such counter there.
    const auto ticks = pc98.biosDataDword(0x6C);
    for (int k = 0; k < 40; ++k)
        pc98.spin();
    EXPECT_EQ(pc98.biosDataDword(0x6C), ticks);
    // Seconds and hundredths are joined into one number, so 12.34 s becomes 1234 and a change in
    // either shows.
    EXPECT_NE(pc98.clock().second * 100 + pc98.clock().hundredths, before.second * 100 + before.hundredths);
    pc98.typeKey(0x3D00);
    EXPECT_EQ(pc98.readKeyPc98(), 0x3D00);

    const auto atMachine = bootPc("pcat", win::machine::Hardware::PcAt);
    dos::Pc at({atMachine.get(), 1, false});
    // The counterpart on a PC AT: one spin moves the same dword on by one tick.
    const auto atTicks = at.biosDataDword(0x6C);
    at.spin();
    EXPECT_EQ(at.biosDataDword(0x6C), atTicks + 1);
    // Reading a key the PC-98 way on other hardware throws instead of returning a word.
    EXPECT_THROW(at.readKeyPc98(), std::logic_error);
    // DOS counts drives from A = 1, so 3 is C.
    EXPECT_EQ(at.bootDrive(), 3);

    struct Case {
        int virtualKey;
        bool shift;
        std::uint16_t word;
    };
    // The high byte is the key's code and the low byte its character: Shift turns 0x1D61 into
    // 0x1D41, changing 'a' to 'A' only. Keys that type nothing, such as the arrows, have a low
    // byte of 0.
    for (const auto& c : {Case{0x28, false, 0x3D00}, Case{0x26, false, 0x3A00}, Case{0x1B, false, 0x001B},
                          Case{0x0D, false, 0x1C0D}, Case{'A', false, 0x1D61}, Case{'A', true, 0x1D41},
                          Case{'1', false, 0x0131}, Case{' ', false, 0x3420}, Case{0x2E, false, 0x3900}})
        EXPECT_EQ(dos::pc98KeyOf(c.virtualKey, {.shift = c.shift}), c.word) << c.virtualKey;
}

TEST(DosFiles, DirectoriesRenamesAndTimesWorkAnywhereOnTheDrives)
{
    const auto machine = bootPc("files", win::machine::Hardware::PcAt);
    dos::Disk disk(*machine);
    EXPECT_TRUE(disk.makeDirectory("C:\\NEW"));
    // Only the last part of a path is created; a missing parent makes the call fail.
    EXPECT_FALSE(disk.makeDirectory("C:\\NONE\\DEEPER"));
    EXPECT_TRUE(disk.isDirectory("c:\\new"));
    EXPECT_TRUE(disk.makeDirectory("C:\\NEW\\SUB"));
    for (const char* name : {"C:\\NEW\\A.TXT", "C:\\NEW\\B.TXT"}) {
        auto file = disk.open(name, dos::OpenMode::Write, dos::Translation::Binary);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->write("abc"));
    }
    // A rename does not replace an existing file, so B.TXT is still there for the search below.
    EXPECT_FALSE(disk.rename("C:\\NEW\\A.TXT", "C:\\NEW\\B.TXT"));
    EXPECT_TRUE(disk.rename("C:\\NEW\\A.TXT", "C:\\NEW\\C.TXT"));
    EXPECT_TRUE(disk.setTime("C:\\NEW\\C.TXT", {0x5A21, 0x6000}));
    auto read = disk.open("C:\\NEW\\C.TXT", dos::OpenMode::Read, dos::Translation::Binary);
    ASSERT_TRUE(read);
    // The time was set by name and is read through an open file, so it must have been stored with
    // the file itself.
    EXPECT_EQ(read->time(), (dos::FileTime{0x5A21, 0x6000}));
    EXPECT_EQ(read->size(), 3u);

    // With true, directories are listed as well. The expected names hold no "." or ".." entry.
    const auto entries = disk.search("C:\\NEW\\*.*", true);
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.name + (entry.directory ? "\\" : ""));
    // Sorted because the test does not rely on the order of the search.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B.TXT", "C.TXT", "SUB\\"}));
    EXPECT_FALSE(disk.open("C:\\NEW\\NONE.TXT", dos::OpenMode::Read, dos::Translation::Binary));
    // Read right after the open that failed, since the next failure replaces the code.
    EXPECT_EQ(disk.lastError(), dos::DosErrorCode::FileNotFound);
    EXPECT_FALSE(disk.open("A:\\X.TXT", dos::OpenMode::Read, dos::Translation::Binary));
    EXPECT_NE(disk.lastError(), dos::DosErrorCode::FileNotFound); // no disk in the drive
}

} // namespace
