// The rules of the settings pages that hold without a window: numbers typed into fields, lengths in the system's
// units, and named settings as the named-settings file keeps them.
#include "src/driver/model/build_model_block.h"
#include "src/driver/pages/advanced.h"
#include "src/settingsui/lengths.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using settingsui::ParsedNumber;
using settingsui::parseNumber;

TEST(NumberFields, DigitsThenAtMostTwoHundredthsAndNothingElse)
{
    struct Case {
        const char* text;
        bool parses;
        long whole;
        int hundredths;
    };
    const Case cases[] = {
        {"3.5", true, 3, 50},
        {"1.05", true, 1, 5},
        {"12", true, 12, 0},
        {"", true, 0, 0},
        {"1.234", false, 0, 0},
        {"1a", false, 0, 0},
        {"-3", false, 0, 0},
        {" 4", false, 0, 0},
        {"99999999999999999999", false, 0, 0}, // twenty digits: beyond every limit, so out of range
    };
    for (const auto& c : cases) {
        const auto number = parseNumber(c.text);
        ASSERT_EQ(number.has_value(), c.parses) << c.text;
        if (number) {
            EXPECT_EQ(number->whole, c.whole) << c.text;
            EXPECT_EQ(number->hundredths, c.hundredths) << c.text;
        }
    }
}

TEST(Lengths, TypedAndShownInInchesOrMillimetresAt720UnitsAnInch)
{
    // By hand: 3.5 in x 720 = 2520; (89 x 7200 + 127) / 254 = 2523; 100 mm -> 2835, 200 mm -> 5669.
    EXPECT_EQ(settingsui::lengthFromNumber({3, 50}, true, 720), 2520);
    EXPECT_EQ(settingsui::lengthFromNumber({89, 0}, false, 720), 2523);
    EXPECT_EQ(settingsui::lengthFromNumber({100, 0}, false, 720), 2835);
    EXPECT_EQ(settingsui::lengthFromNumber({200, 0}, false, 720), 5669);
    EXPECT_EQ(settingsui::lengthAsText(2520, true, 720), "3.50");
    EXPECT_EQ(settingsui::lengthAsText(2520, false, 720), "89");
    EXPECT_EQ(settingsui::lengthAsText(31680, true, 720), "44");
    // 44 in shows as 1118 mm, which parses back to more than 44 in: the page takes the shown limit as the limit.
    EXPECT_EQ(settingsui::lengthAsText(31680, false, 720), "1118");
    EXPECT_GT(settingsui::lengthFromNumber({1118, 0}, false, 720), 31680);
}

TEST(NamedSettings, ValuesRoundTripAndStopAtSixteenWords)
{
    const auto bytes = inkdrv::model::buildModelBlock();
    const inkdrv::model::ModelView block(bytes);
    inkdrv::PrintModeRecord record{};
    record.mediaIndex = 2;
    record.colourFormat = 1;
    record.resolutionLevel = 4;
    record.qualityIndex = 2;
    record.renderIndex = 1;
    record.documentType = 2;
    record.brightness = -10;
    record.yellow = 25;
    const std::string value = inkdrv::FormatNamedSetting(record);
    EXPECT_EQ(value, "2;1;4;2;1;0;0;0;0;2;-10;0;0;0;0;25;");

    inkdrv::PrintModeRecord read{};
    ASSERT_TRUE(inkdrv::ReadNamedSetting(read, value + "7;7;7;", block)); // words past the sixteenth are not read
    EXPECT_EQ(std::memcmp(&read, &record, sizeof record), 0);

    // Fewer numbers leave the remaining words as they were.
    inkdrv::PrintModeRecord kept = record;
    ASSERT_TRUE(inkdrv::ReadNamedSetting(kept, "0;0;4;", block));
    EXPECT_EQ(kept.mediaIndex, 0);
    EXPECT_EQ(kept.brightness, -10);
}

TEST(NamedSettings, AValueNamingWhatTheModelLacksChangesNothing)
{
    const auto bytes = inkdrv::model::buildModelBlock();
    const inkdrv::model::ModelView block(bytes);
    const char* spoilt[] = {
        "99;1;4;0;0;0;0;0;0;0;0;0;0;0;0;0;", // no such medium
        "0;5;4;0;0;0;0;0;0;0;0;0;0;0;0;0;",  // no such ink
        "0;1;3;0;0;0;0;0;0;0;0;0;0;0;0;0;",  // no such resolution level
        "0;1;4;9;0;0;0;0;0;0;0;0;0;0;0;0;",  // no such quality
        "0;1;4;0;7;0;0;0;0;0;0;0;0;0;0;0;",  // no such halftoning
        "0;1;4;0;0;0;0;3;0;0;0;0;0;0;0;0;",  // no such colour management
        "0;1;4;0;0;0;0;0;0;8;0;0;0;0;0;0;",  // no such document type
    };
    for (const char* value : spoilt) {
        inkdrv::PrintModeRecord record{};
        record.brightness = 5;
        EXPECT_FALSE(inkdrv::ReadNamedSetting(record, value, block)) << value;
        EXPECT_EQ(record.brightness, 5) << value;
    }
}

TEST(NamedSettings, OnlyNamesThatTheFileGivesBackCanBeSaved)
{
    struct Case {
        const char* name;
        bool storable;
    };
    const Case cases[] = {
        {"Photos", true},
        {"My best 2", true},
        {"", false},
        {"   ", false},
        {"a=b", false},
        {"a;b", false},
        {"[section", false},
        {"seventeen letters", false},
        {"sixteen letters!", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inkdrv::IsStorableName(c.name), c.storable) << '"' << c.name << '"';
}

} // namespace
