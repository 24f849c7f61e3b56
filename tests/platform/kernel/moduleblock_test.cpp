/*
 * Checks byte formats: the module block appended to a file, then dialog, menu, string, bitmap and
 * version resources. The block tests build their input from sample() through fileWithBlock() and
 * decode it again. Several resource tests compare with bytes written out by hand, since a round
 * trip alone would pass if encoder and decoder shared the same mistake. The tests do not depend on
 * one another's order.
 */
#include "platform/host/png.h"
#include "platform/kernel/moduleblock.h"
#include "platform/kernel/resourcescript.h"
#include "platform/kernel/version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

using win::BYTE;
using win::WORD;
namespace block = win::block;

// The resources cover the ways a type and a name can be given: two numbers, two strings, and a
// numeric type with a string name. The last one has no data, so an empty resource is written and
// read too.
block::ModuleBlock sample()
{
    block::ModuleBlock module;
    module.kind = block::ModuleKind::Driver;
    module.moduleName = "INKDRV";
    module.imports = {"pagekit.dll", "spoolrec.dll"};
    module.resources = {{WORD{270}, WORD{5}, {1, 2, 3}}, {"MODELS", "#7", {9}}, {win::RT_RCDATA, "TABLE", {}}};
    return module;
}

// Seven bytes of content put the block at an odd offset, so reading it must not count on
// alignment.
std::vector<BYTE> fileWithBlock()
{
    std::vector<BYTE> file = {0x7F, 'E', 'L', 'F', 0, 0, 0};
    const auto encoded = block::encode(sample());
    file.insert(file.end(), encoded.begin(), encoded.end());
    return file;
}

TEST(ModuleBlock, ReadsBackWhatWasWrittenAfterTheFileContent)
{
    const auto file = fileWithBlock();
    const auto read = block::decode(file);
    // Stops here without a block, as everything below dereferences it.
    ASSERT_TRUE(read.block);
    EXPECT_EQ(read.contentSize, 7u);
    EXPECT_EQ(read.block->kind, block::ModuleKind::Driver);
    EXPECT_EQ(read.block->moduleName, "INKDRV");
    EXPECT_EQ(read.block->imports, (std::vector<std::string>{"pagekit.dll", "spoolrec.dll"}));
    ASSERT_EQ(read.block->resources.size(), 3u);
    // Names are found without case, and "#7" is the number 7.
    ASSERT_NE(read.block->find("models", WORD{7}), nullptr);
    EXPECT_EQ(read.block->find("models", WORD{7})->data, std::vector<BYTE>{9});
    EXPECT_EQ(read.block->find(WORD{270}, WORD{5})->data, (std::vector<BYTE>{1, 2, 3}));
    EXPECT_NE(read.block->find(win::RT_RCDATA, "table"), nullptr);
    // The type exists but not with this number; find answers null.
    EXPECT_EQ(read.block->find(WORD{270}, WORD{6}), nullptr);
}

TEST(ModuleBlock, TellsAFileWithoutABlockFromADamagedOne)
{
    const auto good = fileWithBlock();
    struct Case {
        const char* what;
        std::vector<BYTE> file;
        bool damaged;
    };
    auto flipped = good;
    // Offset 20 lies beyond the 7 content bytes, inside the block. Flipping one bit with XOR makes
    // sure the byte really changes.
    flipped[20] ^= 0x40;
    auto cut = good;
    // Takes out 20 bytes, offsets 10 to 29, and leaves the end of the file as it was, so the
    // trailer is still found but no longer fits what precedes it.
    cut.erase(cut.begin() + 10, cut.begin() + 30);
    const std::vector<Case> cases = {
        {"a plain file", {'t', 'e', 'x', 't', '\n', 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"an empty file", {}, false},
        {"a changed byte in the block", flipped, true},
        {"bytes missing from the block", cut, true},
        {"only the trailer", std::vector<BYTE>(good.end() - 12, good.end()), true},
    };
    for (const auto& c : cases) {
        const auto read = block::decode(c.file);
        // No case yields a block; the error value is what tells damage from absence.
        EXPECT_FALSE(read.block) << c.what;
        EXPECT_EQ(read.error == block::ReadError::Damaged, c.damaged) << c.what;
    }
}

// The checksum against the CRC-32 of its definition, a bit at a time, over lengths that end anywhere in a word.
TEST(ModuleBlock, ChecksumIsTheStandardCrc32)
{
    // Works from the lowest bit up, so the polynomial stands in its reflected form. The register
    // starts as all ones and is inverted at the end, which gives 0 for empty input.
    const auto bitByBit = [](std::span<const BYTE> bytes) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const BYTE b : bytes) {
            crc ^= b;
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
        return ~crc;
    };
    const std::string check = "123456789";
    EXPECT_EQ(block::crc32({reinterpret_cast<const BYTE*>(check.data()), check.size()}), 0xCBF43926u);
    std::vector<BYTE> bytes(100);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = BYTE(i * 37 + 11);
    // Lengths 0, 7, 14 up to 98 leave every remainder when divided by 4 or by 8, so a sum taken
    // several bytes at a time is tested with each possible tail.
    for (std::size_t length = 0; length <= bytes.size(); length += 7)
        EXPECT_EQ(block::crc32(std::span(bytes).first(length)), bitByBit(std::span(bytes).first(length))) << length;
}

TEST(DialogTemplate, HasTheSixteenBitLayout)
{
    win::res::DialogTemplate dialog;
    dialog.style = 0x80000000;
    dialog.cx = 10;
    dialog.cy = 20;
    dialog.caption = "A";
    // In order: x, y, width, height, id, style, class, text and extra bytes. The differing values
    // would show two swapped fields.
    dialog.items.push_back({1, 2, 3, 4, 1, 0x50010000, win::res::ControlClass::Button, std::string("B"), {}});
    const std::vector<BYTE> expected = {
        0x00, 0x00, 0x00, 0x80,                         // style
        0x01,                                           // one item
        0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x14, 0x00, // x, y, cx, cy
        0x00,                                           // no menu
        0x00,                                           // the dialog class
        'A',  0x00,                                     // caption
        0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, // item x, y, cx, cy
        0x01, 0x00,                                     // id
        0x00, 0x00, 0x01, 0x50,                         // style
        0x80,                                           // a button
        'B',  0x00,                                     // text
        0x00,                                           // no extra bytes
    };
    const auto bytes = win::res::encodeDialog(dialog);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(win::res::decodeDialog(bytes), dialog);
    // The last three bytes are the letter B, its closing zero and the count of extra bytes.
    // Without them the decoder must return nothing instead of reading past the end.
    EXPECT_FALSE(win::res::decodeDialog(std::span(bytes).first(bytes.size() - 3)));
}

TEST(DialogTemplate, KeepsFontMenuOrdinalsAndClassNames)
{
    win::res::DialogTemplate dialog;
    dialog.menu = WORD{12};
    dialog.className = "NKSETUP";
    dialog.caption = "Setup";
    dialog.pointSize = 8;
    dialog.faceName = "MS Sans Serif";
    // Here the class is a name, the title is the number 300 and there are two extra bytes, the
    // forms the test above leaves out.
    dialog.items.push_back({0, 0, 16, 16, 5, 3, std::string("WIDGET"), WORD{300}, {7, 8}});
    auto read = win::res::decodeDialog(win::res::encodeDialog(dialog));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->style, win::res::DS_SETFONT); // added because a font is given
    // Takes the added flag away so that the rest can be compared as a whole with the dialog that
    // went in.
    read->style = 0;
    EXPECT_EQ(*read, dialog);
}

TEST(Menu, EndsEachLevelWithTheEndFlag)
{
    using namespace win::res;
    // The end flag 0x80 appears twice, on the separator that closes the popup and on H, which
    // closes the menu. The popup F is not the last of its level and has 0x10 alone; it carries no
    // id, so its text follows the flags directly.
    const auto bytes = encodeMenu({popup("F", {item("O", 7), separator()}), item("H", 9)});
    const std::vector<BYTE> expected = {
        0,    0,    0,   0,         // header
        0x10, 0x00, 'F', 0,         // popup
        0x00, 0x00, 7,   0, 'O', 0, // item 7
        0x80, 0x00, 0,   0, 0,      // separator, last of the popup
        0x80, 0x00, 9,   0, 'H', 0, // item 9, last of the menu
    };
    EXPECT_EQ(bytes, expected);
}

TEST(StringTable, RefusesAnIdDeclaredTwice)
{
    win::res::Script script;
    script.strings({{5, "NorikPrint"}, {6, "3DLook"}});
    EXPECT_NO_THROW(script.resources());
    // The call itself accepts the second 5; the clash is found when resources() puts the tables
    // together.
    script.strings({{5, "Another section"}});
    EXPECT_THROW(script.resources(), std::invalid_argument);
}

TEST(Bitmap, IsADibWithRowsBottomUpPaddedToFourBytes)
{
    win::res::Picture picture{3, 2, 4, {0x000000, 0xFF0000}, {{1, 0, 1}, {0, 0, 0}}};
    const auto bytes = win::res::encodeBitmap(picture);
    // A header of 40 bytes, two palette entries of 4 and two rows of 4. Three pixels of 4 bits
    // need 2 bytes, padded to 4.
    ASSERT_EQ(bytes.size(), 40u + 2 * 4 + 2 * 4);
    EXPECT_EQ(bytes[14], 4);            // bits per pixel
    EXPECT_EQ(bytes[40 + 4 + 2], 0xFF); // the second colour's red, as B, G, R, 0
    EXPECT_EQ(bytes[48], 0x00);         // the bottom row first
    EXPECT_EQ(bytes[52], 0x10);         // then the top row: pixels 1, 0
    EXPECT_EQ(bytes[53], 0x10);         // pixel 1 and the pad nibble
}

TEST(Bitmap, ColoursOfADrawingMapToTheNearestOfThePalette)
{
    const auto file = std::filesystem::temp_directory_path() / "corvex-picture-test.png";
    host::writePng(file, {3, 1, {250, 10, 10, 255, 255, 255, 120, 120, 120}});
    const auto vga = win::res::pictureFromPng(file, 4);
    const auto mono = win::res::pictureFromPng(file, 1);
    const auto own = win::res::pictureFromPng(file, 8);
    // Removed before the assertion, so that a failed one leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(vga && mono && own);
    EXPECT_EQ(vga->rows[0], (std::vector<BYTE>{9, 15, 8})); // red, white, dark grey
    // The grey of 120 is nearer to 0 than to 255 and turns black, as does the red.
    EXPECT_EQ(mono->rows[0], (std::vector<BYTE>{0, 1, 0}));
    EXPECT_EQ(own->rows[0], (std::vector<BYTE>{0, 1, 2}));
    // At 8 bits the palette is made of the drawing's own colours in order of appearance; 250, 10,
    // 10 becomes 0xFA0A0A.
    EXPECT_EQ(own->palette, (std::vector<win::DWORD>{0xFA0A0A, 0xFFFFFF, 0x787878}));
}

TEST(VersionBlock, AnswersFixedInformationStringsAndTranslation)
{
    win::VersionInfo info;
    info.fileVersion = {2, 1, 0, 7};
    info.productVersion = {2, 1, 0, 0};
    info.strings = {{"CompanyName", "NORIK"}, {"ProductName", "Corvex"}};
    const auto bytes = win::encodeVersion(info);
    // The block begins with its own total length as a little-endian word.
    EXPECT_EQ(bytes[0] | bytes[1] << 8, int(bytes.size()));
    EXPECT_LT(bytes.size(), 2000u);

    const void* value = nullptr;
    win::UINT length = 0;
    ASSERT_TRUE(win::VerQueryValue(bytes.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(win::VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const win::VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The first two version numbers share one value, 2 << 16 | 1; the last two make 0 << 16 | 7.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00020001u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000007u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    // The path is written in lower case on purpose: keys are found without case.
    ASSERT_TRUE(win::VerQueryValue(bytes.data(), "\\StringFileInfo\\080904e4\\productname", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "Corvex");
    // Six letters and the closing zero.
    EXPECT_EQ(length, 7u);
    ASSERT_TRUE(win::VerQueryValue(bytes.data(), "\\VarFileInfo\\Translation", &value, &length));
    // Two little-endian words, language 0x0809 and code page 0x04E4, the same pair that names the
    // string table in the path above.
    EXPECT_EQ(std::vector<BYTE>(static_cast<const BYTE*>(value), static_cast<const BYTE*>(value) + length),
              (std::vector<BYTE>{0x09, 0x08, 0xE4, 0x04}));
    EXPECT_FALSE(win::VerQueryValue(bytes.data(), "\\StringFileInfo\\080904E4\\Missing", &value, &length));
}

} // namespace
