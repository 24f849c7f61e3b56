// The print-mode choice lists filled into real combo boxes with the language library's names, and the debug switch.
#include "platform/kernel/tasks.h"
#include "platform/user/controls.h"
#include "platform/user/user.h"
#include "src/driver/model/model_loader.h"
#include "src/driver/settings/mode_lists.h"
#include "src/driver/settings/settings_defaults.h"
#include "tests/src/driver/pc/driver_pc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace inkdrv;
using inkdrv::test::kModel;

// One row of a combo box as it is read back. The defaulted comparison lets a whole list be checked
// in one EXPECT_EQ, so order, text and item data must all match.
struct Entry {
    std::string text;
    win::LPARAM data;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Every test starts from the default settings of kModel's block. A test then changes one index or
// id in settings and passes a filler to fill, which builds a new ModeLists over view for each
// call.
class ModeListsTest : public inkdrv::test::DriverPc {
protected:
    void SetUp() override
    {
        DriverPc::SetUp();
        std::string name = kModel;
        block = model::LoadModelBlock(name, "", "", services.model);
        // A fatal failure here ends SetUp before a view is taken of a null block. The test body is
        // then skipped, but TearDown still runs and passes the null on to FreeModelBlock.
        ASSERT_NE(block, nullptr);
        view = model::ViewOfModelBlock(block);
        SettingsEnvironment environment;
        environment.countryCode = 49;
        BuildDefaultSettings(settings, kModel, "LPT1:", view, environment);
    }
    void TearDown() override
    {
        // Released before the base class takes its part down, the reverse of the order in SetUp.
        model::FreeModelBlock(block);
        DriverPc::TearDown();
    }

    // Fills a combo box of a program's task and reads back its entries.
    std::vector<Entry> fill(const std::function<void(win::HWND, const ModeLists&)>& filler,
                            NotFoundReporter notFound = {})
    {
        std::vector<Entry> entries;
        // The task's code holds entries, filler and notFound by reference, so it has to be
        // finished before fill returns. The call to runUntilIdle below sees to that.
        win::kernel::startTask(
            [&] {
                const ModeLists lists(view, services.model.language, notFound);
                const win::HWND box = win::CreateWindow("COMBOBOX", "", win::WS_POPUP | win::CBS_DROPDOWNLIST, 0, 0,
                                                        200, 100, 0, 0, 0, nullptr);
                // The row put in beforehand shows that a filler empties the box first: no expected
                // list contains it, so a filler that only appended would fail.
                win::SendMessage(box, win::CB_ADDSTRING, 0, win::LPARAM("left over"));
                filler(box, lists);
                const auto count = win::SendMessage(box, win::CB_GETCOUNT, 0, 0);
                for (int i = 0; i < count; ++i) {
                    // CB_GETLBTEXT is given no buffer size, so this room has to hold the longest
                    // name with its terminator.
                    char text[260] = {};
                    win::SendMessage(box, win::CB_GETLBTEXT, win::WPARAM(i), win::LPARAM(text));
                    entries.push_back({text, win::SendMessage(box, win::CB_GETITEMDATA, win::WPARAM(i), 0)});
                }
                win::DestroyWindow(box);
                return 0;
            },
            "SHEET", 0, false);
        win::kernel::runUntilIdle();
        return entries;
    }

    const std::uint8_t* block = nullptr;
    model::ModelView view{{}};
    DriverSettings settings{};
};

TEST_F(ModeListsTest, PresetsAndMediaListOnceEachWithTheirIdsAndIndexes)
{
    // Set from within the callback, which adds no rows itself. The three rows expected are
    // therefore the presets alone, and the flag proves that FillPresetCmb ran the callback.
    bool namedSettingsAsked = false;
    EXPECT_EQ(fill([&](win::HWND box, const ModeLists& lists) {
                  lists.FillPresetCmb(box, [&](win::HWND) { namedSettingsAsked = true; });
              }),
              (std::vector<Entry>{{"Matched colours", 1}, {"Economy", 2}, {"Best quality", 3}}));
    EXPECT_TRUE(namedSettingsAsked);

    // Preset 2 exists for plain paper alone; the slide bar lists every medium once, in the table's order.
    settings.NMANUALINDEX = 2;
    EXPECT_EQ(fill([&](win::HWND box, const ModeLists& lists) { lists.FillMediaCmbPreset(box, settings); }),
              (std::vector<Entry>{{"Plain paper", 0}}));
    const auto automatic = fill([&](win::HWND box, const ModeLists& lists) { lists.FillMediaCmbAuto(box, settings); });
    // A fatal check, because rows 0 and 3 are read next and a shorter list would be indexed past
    // its end.
    ASSERT_EQ(automatic.size(), 8u);
    EXPECT_EQ(automatic[0], (Entry{"Plain paper", 0}));
    EXPECT_EQ(automatic[3].data, 3) << "the medium of code 7 is index 3";
}

TEST_F(ModeListsTest, ChoosingByHandListsTheMediaThatHaveTheResolutionLevel)
{
    const PrintModes modes(view);
    // The list for choosing by hand is filled from a captured record, not from the settings, so
    // the test sets the resolution level on the record.
    auto record = modes.CaptureSettings(settings);
    record.resolutionLevel = 6; // 360 x 720: plain paper only
    EXPECT_EQ(fill([&](win::HWND box, const ModeLists& lists) { lists.FillMediaCmbManual(box, record); }),
              (std::vector<Entry>{{"Plain paper", 0}}));
    record.resolutionLevel = 4; // 720 dpi: every medium, each once
    const auto media = fill([&](win::HWND box, const ModeLists& lists) { lists.FillMediaCmbManual(box, record); });
    ASSERT_EQ(media.size(), 8u);
    // Row i carrying i, from 0 to 7, shows that no medium is skipped or repeated and that the
    // order is kept.
    for (std::size_t i = 0; i < media.size(); ++i)
        EXPECT_EQ(media[i].data, win::LPARAM(i));
}

TEST_F(ModeListsTest, HalftoningLevelsAndDocumentTypesOfTheCurrentPrintMode)
{
    // CURMANIDX selects the print mode whose halftoning levels are listed: mode 5 gives one row,
    // while mode 1 below must give at least two.
    settings.CURMANIDX = 5; // 530 on plain paper: two-bit diffusion only
    EXPECT_EQ(fill([&](win::HWND box, const ModeLists& lists) { lists.FillRenderList(box, settings); }).size(), 1u);
    settings.CURMANIDX = 1;
    EXPECT_GE(fill([&](win::HWND box, const ModeLists& lists) { lists.FillRenderList(box, settings); }).size(), 2u);
    const auto levels = fill([&](win::HWND box, const ModeLists& lists) { lists.FillResolutionLevelList(box); });
    ASSERT_EQ(levels.size(), 5u);
    EXPECT_EQ(levels[0], (Entry{"Draft", 0}));
    // Row 3 carries 4, so a row's position is not its level's id. Code that reads a choice has to
    // use the item data.
    EXPECT_EQ(levels[3], (Entry{"720 dpi", 4}));
    const auto types = fill([&](win::HWND box, const ModeLists& lists) { lists.FillDocumentTypeList(box); });
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[3], (Entry{"Exact colours", 3}));

    // Names are loaded without a window, so this object needs no task. It gets an empty reporter.
    const ModeLists lists(view, services.model.language, {});
    settings.NRESOLUTIONID = 6;
    // The same id gives two names: the custom one states the resolution of level 6, the automatic
    // one a quality word.
    EXPECT_EQ(lists.LoadLevelName(settings, LevelName::Custom), "360 x 720 dpi");
    EXPECT_EQ(lists.LoadLevelName(settings, LevelName::Automatic), "Normal");
    settings.NRESOLUTIONID = 3;
    // An id without a custom name gives an empty text, not the name of a neighbouring level.
    EXPECT_EQ(lists.LoadLevelName(settings, LevelName::Custom), "");
}

TEST_F(ModeListsTest, AMediumListWithNothingToShowIsReportedByName)
{
    // The reporter receives a string_view, so the name is copied into a string that can still be
    // compared after the task has ended.
    std::vector<std::string> reported;
    settings.NMANUALINDEX = 7;
    EXPECT_TRUE(fill([&](win::HWND box, const ModeLists& lists) { lists.FillMediaCmbPreset(box, settings); },
                     [&](std::string_view routine) { reported.emplace_back(routine); })
                    .empty());
    // Comparing the whole vector also proves that the empty list was reported exactly once.
    EXPECT_EQ(reported, std::vector<std::string>{"FillMediaCmbPreset"});
}

TEST_F(ModeListsTest, OnlyTheValueOneTurnsTheDebugSwitchOn)
{
    // The first element spells out std::pair so that the type of the list can be deduced; the
    // other braces follow it. The value 2 is there to show that not every nonzero number counts as
    // on.
    for (const auto& [value, on] : {std::pair{"1", true}, {"2", false}, {"0", false}}) {
        writeFile("C:\\WINDOWS\\XNKTEST.INI", std::string("[NKCORVEX]\r\nDEBUG=") + value + "\r\n");
        EXPECT_EQ(DebugSwitchOn(), on) << value;
    }
}

TEST(ModeDialogText, SettingIdsSignMarksAndLongTexts)
{
    EXPECT_EQ(AppendSettingId("Office", 203), "Office;203");
    // Each slider id moves the edit id by two: 30352 gives 30323, and 30354, two further, gives
    // 30323 + 4 = 30327. The last step is 30357 with 30323 + 10 = 30333, and the larger id 30400
    // gives that same value.
    EXPECT_EQ(SliderToEdit(30352), 30323);
    EXPECT_EQ(SliderToEdit(30354), 30327);
    EXPECT_EQ(SliderToEdit(30356), 30331);
    EXPECT_EQ(SliderToEdit(30357), 30333);
    EXPECT_EQ(SliderToEdit(30400), 30333);
    // Of 300 characters, 256 remain; the limit counts characters of text, with no place taken off
    // for a terminator.
    EXPECT_EQ(CopyText256(std::string(300, 'x')).size(), 256u);
}

} // namespace
