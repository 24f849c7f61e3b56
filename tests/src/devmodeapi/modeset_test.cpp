/*
 * Drives the device mode calls through an ApplicationBlock whose bytes the fixture first fills
 * with the model's defaults. Tests write with SetData, then check the raw little-endian words at
 * fixed offsets, or read the setting back with GetData or GetRange. The item number decides what
 * the data pointer or argument stands for: a plain number for some items, the address of a record
 * for others. Setting the driver's fails flag turns calls that would succeed into Unsupported. The
 * last test corrupts the buffer at random and holds the calls to fixed sets of result codes.
 */
#include "src/devmodeapi/items.h"
#include "tests/src/devmodeapi/model_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

namespace {

using namespace modeset;

using test::ApplicationBlock;
using test::ModelDriver;

// GoogleTest builds a new fixture for each test, so a changed context, a spoilt buffer or a set
// driver.fails does not reach the next test.
class Modeset : public testing::Test {
protected:
    ApplicationBlock block{1};
    ModelDriver driver;

    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a buffer
    // without the defaults.
    void SetUp() override { ASSERT_EQ(GetOrgDevMode(&block.context, block.deviceMode.data()), 1); }

    // Joins two bytes with the low one first, so 0x0F followed by 0x89 gives 0x890F. Both offset
    // and offset + 1 must lie inside the buffer.
    std::uint16_t word(std::size_t offset) const
    {
        return std::uint16_t(block.deviceMode[offset] | block.deviceMode[offset + 1] << 8);
    }
    // The low word comes first: at offset 40 the words 0x890F and 0x0780 make 0x0780890F. The cast
    // before the shift keeps it unsigned, since a word of 0x8000 or more shifted as an int would
    // run into the sign bit.
    std::uint32_t dword(std::size_t offset) const { return word(offset) | std::uint32_t(word(offset + 2)) << 16; }
};

TEST_F(Modeset, TheDefaultDeviceModeIsTheModelsA4ColourPage)
{
    EXPECT_EQ(word(32), 0x400);
    EXPECT_EQ(word(36), 148);
    EXPECT_EQ(dword(40), 0x0780890Fu);
    EXPECT_EQ(word(46), 9);
    // The length stands at 48 and the width at 50, both in tenths of a millimetre: 297.0 by 210.0
    // mm.
    EXPECT_EQ(word(48), 2970);
    EXPECT_EQ(word(50), 2100);
    EXPECT_EQ(word(56), 7);
    EXPECT_EQ(word(58), 360);
    EXPECT_EQ(dword(136), 288u);
    EXPECT_EQ(word(148), 5952);
    EXPECT_EQ(block.deviceMode[168], 4);
    EXPECT_EQ(block.deviceMode[169], 4);
    EXPECT_EQ(word(182), 260);
    // word() returns an unsigned value, so the stored 0xFFFF has to be cast before it compares
    // equal to -1.
    EXPECT_EQ(std::int16_t(word(258)), -1);
    EXPECT_EQ(word(266), 2);
    EXPECT_EQ(word(274), 1);

    // The 3.1 form has the same private words; a context of the wrong size leaves the buffer alone.
    block.context.layout = 0;
    std::array<std::uint8_t, 276> old{};
    ASSERT_EQ(GetOrgDevMode(&block.context, old.data()), 1);
    EXPECT_EQ(old[32] | old[33] << 8, 0x30A);
    // In this form the two sizes are 68 and 208, which add up to the 276 bytes of the buffer.
    EXPECT_EQ(old[36], 68);
    EXPECT_EQ(old[38], 208);
    EXPECT_TRUE(std::equal(old.begin() + 148, old.end(), block.deviceMode.begin() + 148));
    // One byte less than the 276 that the buffers here hold.
    block.context.deviceModeSize = 275;
    std::array<std::uint8_t, 276> untouched{};
    EXPECT_EQ(GetOrgDevMode(&block.context, untouched.data()), 0);
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // argument.
    EXPECT_EQ(untouched, (std::array<std::uint8_t, 276>{}));
}

TEST_F(Modeset, ItemsHaveLevelsAndAContextOfTheWrongSizeIsRefused)
{
    // Items 25 and 90 give -1, whereas a null context gives 0, so a caller can tell the two
    // refusals apart.
    EXPECT_EQ(GetCmdLevel(&block.context, 25), -1);
    EXPECT_EQ(GetCmdLevel(&block.context, 90), -1);
    EXPECT_EQ(GetCmdLevel(&block.context, 200), 3);
    EXPECT_EQ(GetCmdLevel(&block.context, 20), 1);
    EXPECT_EQ(GetCmdLevel(nullptr, 20), 0);
    DriverInfoRecord info{};
    EXPECT_EQ(GetDrivInfo(&block.context, &info), 34);
    EXPECT_STREQ(info.device, "NORIK Corvex COLOR 5290");

    block.context.deviceModeSize = 275;
    std::uint16_t value = 0;
    // Item 10 takes a value of 3 in the next test, so it is the context's size that gets it
    // refused here.
    EXPECT_EQ(GetData(&block.context, 10, &value, driver), BadArgument);
    EXPECT_EQ(GetRange(&block.context, 10, &value, driver), BadArgument);
    EXPECT_EQ(SetData(&block.context, 10, 2, driver), BadArgument);
}

TEST_F(Modeset, CopiesAndOrientationAreCheckedAgainstTheirRange)
{
    EXPECT_EQ(SetData(&block.context, 10, 3, driver), Ok);
    EXPECT_EQ(word(54), 3);
    // A refused value must come back as BadArgument; 3 was accepted for the same item just before.
    EXPECT_EQ(SetData(&block.context, 10, 10000, driver), BadArgument);
    EXPECT_EQ(SetData(&block.context, 20, 3, driver), BadArgument);
    EXPECT_EQ(SetData(&block.context, 20, 2, driver), Ok);
    EXPECT_EQ(word(44), 2);
    driver.fails = true;
    // The same item and value returned Ok above, so the result changes through the driver's
    // failure alone.
    EXPECT_EQ(SetData(&block.context, 10, 3, driver), Unsupported);
}

TEST_F(Modeset, ACustomPaperIsStoredInBothUnits)
{
    PaperChoice custom{1000, 2000, 256};
    // Item 30 takes the address of a PaperChoice in its integer argument, so the record has to
    // live until the call returns.
    ASSERT_EQ(SetData(&block.context, 30, reinterpret_cast<std::intptr_t>(&custom), driver), Ok);
    // The second unit is 1/720 inch, rounded to the nearest: 1000 tenths of a millimetre are 1000
    // * 720 / 254 = 2834.6, stored as 2835, and 2000 give 5669.3, stored as 5669.
    EXPECT_EQ(word(148), 2835);
    EXPECT_EQ(word(150), 5669);
    EXPECT_EQ(word(50), 1000);
    EXPECT_EQ(word(48), 2000);
    EXPECT_EQ(word(46), 256);
    EXPECT_EQ(word(156), 88); // the custom size's first variant

    // Just the width differs from the accepted paper, so 80.0 mm is what gets it refused.
    PaperChoice tooNarrow{800, 2000, 256};
    EXPECT_EQ(SetData(&block.context, 30, reinterpret_cast<std::intptr_t>(&tooNarrow), driver), BadArgument);
    PaperChoice unknown{0, 0, 42};
    EXPECT_EQ(SetData(&block.context, 30, reinterpret_cast<std::intptr_t>(&unknown), driver), BadArgument);
}

TEST_F(Modeset, ThePhysicalPageIsReportedInTenthsOfAMillimetre)
{
    PaperData paper{};
    ASSERT_EQ(GetData(&block.context, 30, &paper, driver), Ok);
    EXPECT_EQ(paper.physicalWidth, 2100);
    EXPECT_EQ(paper.physicalHeight, 2970);
    EXPECT_EQ(paper.offsetX, 30);
    EXPECT_EQ(paper.paperSize, 9);
    // The same read succeeded a moment ago; with the driver failing it has to report Unsupported,
    // not the values from before.
    driver.fails = true;
    EXPECT_EQ(GetData(&block.context, 30, &paper, driver), Unsupported);
}

TEST_F(Modeset, PrintModesComeFromTheModelsClasses)
{
    // Colour, class 1, plain paper: the finest slide position.
    PrintModeData mode{1, 1, 1, 2};
    ASSERT_EQ(SetData(&block.context, 70, reinterpret_cast<std::intptr_t>(&mode), driver), Ok);
    // The values pair by position with the offsets in the next array: the first 720 belongs to
    // word 58, and the 65534 that the cast of -2 gives belongs to word 268. A change of order has
    // to be made in both.
    const std::array<std::uint16_t, 13> expected = {720, 720, 1, 4, 1, 2, 304, 0, 3, 0, 0, std::uint16_t(-2), 9};
    const std::array<std::uint16_t, 13> written = {word(58),  word(64),  word(158), word(256), word(258),
                                                   word(160), word(136), word(262), word(128), word(166),
                                                   word(266), word(268), word(274)};
    EXPECT_EQ(written, expected);
    EXPECT_EQ(word(270), 1); // bit 1 of the full overlap
    // An explicit mode leaves this word at 0; the automatic mode at the end of the test turns it
    // to 1.
    EXPECT_EQ(word(252), 0);
    PrintModeData read{};
    ASSERT_EQ(GetData(&block.context, 70, &read, driver), Ok);
    EXPECT_EQ(read.mode, 1);
    EXPECT_EQ(read.modeClass, 1);
    EXPECT_EQ(read.mediaId, 1);

    // Ink jet paper has a single slide position: class 2 falls back to class 1.
    PrintModeData inkJet{1, 2, 257, 1};
    ASSERT_EQ(SetData(&block.context, 70, reinterpret_cast<std::intptr_t>(&inkJet), driver), Ok);
    // The medium is stored twice, as its index in the model's list here and as its id, 257, in the
    // double word at 132. The two have to stay in step.
    EXPECT_EQ(word(154), 1);
    EXPECT_EQ(dword(132), 257u);
    EXPECT_EQ(word(162), 0);
    EXPECT_EQ(word(60), 1);

    // Class 4 is refused outright, unlike class 2 above, which was replaced by one that the paper
    // has.
    PrintModeData badClass{1, 4, 1, 2};
    EXPECT_EQ(SetData(&block.context, 70, reinterpret_cast<std::intptr_t>(&badClass), driver), BadArgument);
    PrintModeData automatic{0, 0, 0, 0};
    EXPECT_EQ(SetData(&block.context, 70, reinterpret_cast<std::intptr_t>(&automatic), driver), Ok);
    EXPECT_EQ(word(252), 1);
}

TEST_F(Modeset, PresetsAndTheStandardArea)
{
    PresetData preset{1, 261}; // iron-on transfers print mirrored
    ASSERT_EQ(SetData(&block.context, 200, reinterpret_cast<std::intptr_t>(&preset), driver), Ok);
    EXPECT_EQ(word(260), 1);
    PresetData read{};
    ASSERT_EQ(GetData(&block.context, 200, &read, driver), Ok);
    EXPECT_EQ(read.inForce, 1);
    EXPECT_EQ(read.mediaId, 261);
    // The caller provides the array for the ids. The model has eight, so they fill it exactly and
    // the last lands in ids[7].
    std::array<std::uint16_t, 8> ids{};
    PresetRange range{0, 0, {9, 9}, ids.data()};
    ASSERT_EQ(GetRange(&block.context, 200, &range, driver), Ok);
    EXPECT_EQ(range.count, 8);
    EXPECT_EQ(ids[7], 261);

    // Item 80 takes its value directly in the argument, where item 200 took an address.
    ASSERT_EQ(SetData(&block.context, 80, 1, driver), Ok);
    std::uint16_t standard = 0;
    ASSERT_EQ(GetData(&block.context, 80, &standard, driver), Ok);
    EXPECT_EQ(standard, 1);
    EXPECT_EQ(word(156), 1); // A4 without the maximum area

    // A device mode naming a paper the model lacks is refused and left as it was.
    block.deviceMode[46] = 42;
    // A copy of the whole buffer, so that a change to any byte by the refused call shows up.
    const auto before = block.deviceMode;
    EXPECT_EQ(SetData(&block.context, 80, 0, driver), BadArgument);
    EXPECT_EQ(block.deviceMode, before);
    // So is a media index past the list.
    block.deviceMode[154] = 8;
    std::uint16_t media = 0;
    EXPECT_EQ(GetData(&block.context, 60, &media, driver), BadArgument);
}

TEST_F(Modeset, SpoiltDeviceModesGetOnlyTheLibrarysResultCodes)
{
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing
    // round comes up again in the next run.
    std::mt19937 random(8101);
    const auto good = block.deviceMode;
    for (int round = 0; round < 300; ++round) {
        block.deviceMode = good;
        // Hits offsets 32 to 275, since random() % 244 gives 0 to 243; the first 32 bytes stay
        // intact. An offset may be hit more than once, so up to 24 bytes differ from the good
        // ones.
        for (int k = 0; k < 24; ++k)
            block.deviceMode[32 + random() % (276 - 32)] = std::uint8_t(random());
        for (const win::WORD item : {10, 20, 30, 40, 50, 60, 70, 80, 200}) {
            // One buffer of 64 bytes serves every item, whichever record or word the item returns,
            // so it must be at least as large as the largest of them.
            std::array<std::uint16_t, 32> data{};
            const auto got = GetData(&block.context, item, data.data(), driver);
            EXPECT_TRUE(got == Ok || got == BadArgument || got == Unsupported) << item << ": " << got;
            alignas(8) std::array<std::uint8_t, 64> range{}; // every range block, with its buffer pointers null
            const auto ranged = GetRange(&block.context, item, range.data(), driver);
            // BadArgument is not accepted from GetRange here, although a context of the wrong size
            // gets it; the context itself stays good in this test.
            EXPECT_TRUE(ranged == Ok || ranged == Failed || ranged == Unsupported) << item << ": " << ranged;
            PrintModeData mode{1, std::uint16_t(1 + random() % 3), 257, std::uint16_t(1 + random() % 2)};
            PaperChoice paper{1000, 2000, 9};
            PresetData preset{1, 1};
            // Items 70, 30 and 200 need the address of a valid record, as a random number would be
            // used as a pointer. The others get 0 to 3, which takes in values out of range, such
            // as 3 for item 20.
            const std::intptr_t argument = item == 70    ? std::intptr_t(&mode)
                                           : item == 30  ? std::intptr_t(&paper)
                                           : item == 200 ? std::intptr_t(&preset)
                                                         : std::intptr_t(random() % 4);
            // A successful set changes the buffer that the following items of the round work on,
            // so spoilt bytes and new settings mix until the next round restores the good copy.
            const auto set = SetData(&block.context, item, argument, driver);
            EXPECT_TRUE(set == Ok || set == Failed || set == BadArgument || set == Unsupported) << item << ": " << set;
        }
    }
}

} // namespace
