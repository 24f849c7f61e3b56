/*
 * Checks how a fresh settings record is built from the model block and how print modes translate
 * to and from it. BuildDefaultSettings fills the record, SyncPublicFields derives public paper
 * fields from private ones, and PrintModes turns a slide bar position or preset into a print mode
 * that can be applied to the record and captured again. The block is built in memory for each
 * test, so row numbers and ids in the expectations are those of its tables.
 */
#include "src/driver/model/build_model_block.h"
#include "src/driver/settings/print_modes.h"
#include "src/driver/settings/settings_defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace inkdrv;

class Settings : public testing::Test {
protected:
    std::vector<std::uint8_t> bytes = model::buildModelBlock();
    model::ModelView block{bytes};
    DriverSettings record{};

    // Country 49 gives A4; other forms of the record are had by passing another environment.
    void defaults(SettingsEnvironment environment = {.countryCode = 49})
    {
        BuildDefaultSettings(record, "NORIK Corvex COLOR 5290", "LPT1:", block, environment);
    }
};

TEST_F(Settings, FreshA4RecordInTheWindows95Form)
{
    ASSERT_TRUE(block.valid());
    defaults();
    const auto& dm = record.dm;
    EXPECT_STREQ(dm.dmDeviceName, "NORIK Corvex COLOR 5290");
    EXPECT_EQ(dm.dmSpecVersion, 0x400);
    EXPECT_EQ(dm.dmDriverVersion, 0x1050);
    EXPECT_EQ(dm.dmSize, 148);
    EXPECT_EQ(dm.dmDriverExtra, 128);
    EXPECT_EQ(dm.dmPaperSize, 9);
    EXPECT_EQ(dm.dmPaperWidth, 2100);
    EXPECT_EQ(dm.dmPaperLength, 2970);
    EXPECT_EQ(dm.dmPrintQuality, 360);
    EXPECT_EQ(dm.dmYResolution, 360);
    EXPECT_EQ(dm.dmColor, 2);
    EXPECT_EQ(dm.dmICMMethod, 259u);
    EXPECT_EQ(dm.dmICMIntent, 3u);
    EXPECT_EQ(dm.dmMediaType, 0u);
    // Resolution and media type are filled in above but not flagged here, so a reader that goes by
    // the field bits does not take them as set.
    EXPECT_EQ(dm.dmFields, win::DM_ORIENTATION | win::DM_COPIES | win::DM_COLLATE | win::DM_COLOR | win::DM_ICMMETHOD |
                               win::DM_ICMINTENT | win::DM_PAPERSIZE | win::DM_PAPERLENGTH | win::DM_PAPERWIDTH);
    EXPECT_STREQ(record.modelName, "NORIK Corvex COLOR 5290");
    EXPECT_STREQ(record.portName, "LPT1:");
    EXPECT_EQ(record.tailSize, 260);
    EXPECT_EQ(record.flags, settings_flag::DotSizeAdjustment);
    // The print-mode block comes from the first slide row: print mode 1, 360 dpi.
    EXPECT_EQ(record.CURMANIDX, 1);
    EXPECT_EQ(record.NSCRPRIORITY, 2);
    EXPECT_EQ(record.NMANUALINDEX, 1);
    EXPECT_EQ(record.NRESOLUTIONID, 1);
    EXPECT_EQ(record.NFINESTDETAIL, -1);
    EXPECT_EQ(record.FFULLOVL, -2);
    EXPECT_EQ(record.FMAXAREA, 1);
    EXPECT_EQ(record.FSTANDARDAREA, 1);
    EXPECT_EQ(record.resolutionIndex, 5);
}

TEST_F(Settings, Windows31FormKeepsThePrivateOffsets)
{
    defaults({.windowsVersion = 0x030A, .countryCode = 49});
    EXPECT_EQ(record.dm.dmSpecVersion, 0x30A);
    // The smaller public part is made up for by a larger private one: 68 + 208 = 148 + 128 = 276.
    // That is why CURMANIDX still reads 1 through the same structure.
    EXPECT_EQ(record.dm.dmSize, 68);
    EXPECT_EQ(record.dm.dmDriverExtra, 208);
    EXPECT_EQ(record.dm.dmFields & win::DM_COLLATE, 0u);
    EXPECT_EQ(record.dm.dmFields & win::DM_ICMMETHOD, 0u);
    EXPECT_EQ(record.CURMANIDX, 1);
}

TEST_F(Settings, DefaultPaperFollowsTheCountry)
{
    EXPECT_EQ(block.paperSizes()[DefaultPaperIndex(block, 1)].paperId, 1);
    EXPECT_EQ(block.paperSizes()[DefaultPaperIndex(block, 33)].paperId, 9);
    // A block with neither Letter nor A4 falls back to its first size.
    auto other = bytes;
    // Patches the rows inside a copy of the block; the offset from the original header holds for
    // the copy because the bytes are identical.
    auto* rows = reinterpret_cast<model::PaperSizeRow*>(other.data() + block.header().paperSizes.offset);
    for (int i = 0; i < 92; ++i)
        if (rows[i].paperId == 1 || rows[i].paperId == 9)
            rows[i].paperId = 11;
    EXPECT_EQ(DefaultPaperIndex(model::ModelView(other), 1), 0);
}

TEST_F(Settings, CustomSizesAreReportedInTenthsOfAMillimetre)
{
    defaults();
    record.paperSizeIndex = 88; // the first custom row
    // Custom sizes are in 1/720 inch: 2520 / 720 = 3.5 inches = 88.9 mm, reported as 889, and
    // 31680 / 720 = 44 inches = 1117.6 mm, reported as 11176.
    record.customWidth = 2520;
    record.customLength = 31680;
    SyncPublicFields(record, block);
    EXPECT_EQ(record.dm.dmPaperSize, 256);
    EXPECT_EQ(record.dm.dmPaperWidth, 889);
    EXPECT_EQ(record.dm.dmPaperLength, 11176);
}

TEST_F(Settings, SlideBarAndPresetsLeadToTheirPrintModes)
{
    defaults();
    const PrintModes modes(block);
    PrintModeRecord mode{};

    // The slide position picks the print mode: 2, the default, stands for mode 1, 1 for mode 5
    // and, in the next test, 0 for mode 9. The number is returned and the mode's values are
    // written to the second argument.
    record.NSCRPRIORITY = 1;
    EXPECT_EQ(modes.SetAutoPrintMode(record, mode), 5);
    EXPECT_EQ(mode.resolutionLevel, 6);
    EXPECT_EQ(mode.renderIndex, 0);
    EXPECT_EQ(mode.colourManagement, 0);
    EXPECT_EQ(mode.documentType, 0);

    // Presets go by NMANUALINDEX and leave the slide position out of account; the same mode
    // variable is filled anew.
    record.NMANUALINDEX = 2;
    EXPECT_EQ(modes.SetPresetPrintMode(record, mode), 1);
    EXPECT_EQ(mode.resolutionLevel, 1);
    EXPECT_EQ(mode.renderIndex, 1);
    EXPECT_EQ(mode.documentType, 2);

    EXPECT_EQ(modes.GetPresetNumbers(), 3);
    EXPECT_EQ(modes.GetPresetMaxID(), 3);
    EXPECT_EQ(modes.papSize2Idx(9), 0);
    EXPECT_EQ(modes.papSize2Idx(11), 1);
}

TEST_F(Settings, ApplyingAPrintModeSetsTheDerivedDeviceModeFields)
{
    defaults();
    const PrintModes modes(block);
    PrintModeRecord mode{};
    record.NSCRPRIORITY = 0;
    // SetAutoPrintMode has to run before ApplyPrintMode, which works from the mode it filled.
    record.CURMANIDX = std::uint16_t(modes.SetAutoPrintMode(record, mode));
    modes.ApplyPrintMode(mode, record);
    EXPECT_EQ(record.CURMANIDX, 9);
    EXPECT_EQ(block.resolutions()[record.resolutionIndex].id, 720);
    EXPECT_EQ(record.dm.dmMediaType, 1u);
    EXPECT_EQ(record.dm.dmDitherType, 304u); // diffusion, no increment at 720
    EXPECT_EQ(record.dm.dmICMMethod, 259u);
    EXPECT_EQ(record.dm.dmICMIntent, 3u);
    // The record reads back as the same print mode.
    const auto captured = modes.CaptureSettings(record);
    // The round trip must lose nothing that tells modes apart, or the captured values would match
    // another row than 9.
    EXPECT_TRUE(modes.IsCurrentPrintMode(captured));
    EXPECT_EQ(modes.GetCurrentManualIdx(captured), 9);
}

TEST_F(Settings, QualityIndexOneMatchesRowsWithBothSwitchesOff)
{
    const PrintModes modes(block);
    PrintModeRecord mode{};
    // Set by hand, with the other members left at zero; between the two lookups only qualityIndex
    // changes, and it alone moves the match from mode 2 to mode 1.
    mode.colourFormat = 1;
    mode.resolutionLevel = 1; // 360 dpi on plain paper
    mode.qualityIndex = 1;
    EXPECT_EQ(modes.GetCurrentManualIdx(mode), 2);
    mode.qualityIndex = 0;
    EXPECT_EQ(modes.GetCurrentManualIdx(mode), 1);
    EXPECT_TRUE(modes.CheckBothValuesOffered(ModeControl::QualityA, mode, false, false));
    EXPECT_TRUE(modes.CheckBothValuesOffered(ModeControl::QualityB, mode, false, false));
    // The same control and mode as before: the first switch alone takes one of the two values
    // away.
    EXPECT_FALSE(modes.CheckBothValuesOffered(ModeControl::QualityB, mode, true, false));
}

TEST_F(Settings, FailedLookupsAreReportedByName)
{
    std::vector<std::string> reported;
    // The callback is optional, as the other tests show. Here it writes to a local list by
    // reference, so the list must outlive the object.
    const PrintModes modes(block, [&](std::string_view routine) { reported.emplace_back(routine); });
    // A failed lookup returns 0, which is also a valid index, so the report is the one sign that
    // tells the two apart.
    EXPECT_EQ(modes.resolution2Idx(333), 0);
    EXPECT_EQ(modes.papType2Idx(42), 0);
    EXPECT_FALSE(modes.IsPreset(7));
    EXPECT_EQ(reported, (std::vector<std::string>{"resolution2Idx", "papType2Idx", "IsPreset"}));
    EXPECT_TRUE(modes.IsPreset(3));
    EXPECT_EQ(reported.size(), 3u);
}

TEST_F(Settings, RemoteMediaParametersComeFromThePaperGroupAndMedium)
{
    const PrintModes modes(block);
    const auto plainA4 = modes.LookupRemoteMediaParam(9, 1, 0);
    EXPECT_EQ(plainA4[0], 0);
    EXPECT_EQ(plainA4[1], 1);
    const auto envelope = modes.LookupRemoteMediaParam(20, 1, 1);
    EXPECT_EQ(envelope[0], 1);
    // Medium and last argument are equal in both lookups, so the difference can come only from the
    // paper.
    EXPECT_NE(envelope[1], modes.LookupRemoteMediaParam(9, 1, 1)[1]);
}

} // namespace
