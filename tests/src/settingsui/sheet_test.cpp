// The settings kit as a driver uses it: a sheet of pages over a settings record, on the PC with the real modules.
#include "companions/inklang/pages.h"
#include "companions/widgetry/widgetry.h"
#include "platform/commctrl/commctrl.h"
#include "platform/gdi/device.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/tasks.h"
#include "platform/user/controls.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/session.h"
#include "platform/user/winhelp.h"
#include "src/driver/model/build_model_block.h"
#include "src/driver/pages/page_hook.h"
#include "src/driver/settings/settings_defaults.h"
#include "src/settingsui/settingsui.h"
#include "tests/support/pcfixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace {

using namespace win;
using settingsui::DriverSettings;
namespace pages = inklang::pages;

// A driver of the tests: the shipped model, its three pages, and what the test asks of hook and handlers.
struct TestDriver {
    std::vector<std::uint8_t> model = inkdrv::model::buildModelBlock();
    inkdrv::model::ModelView view{model};
    settingsui::PageSetDescriptor descriptor;
    settingsui::ItemHandlerTable handlers;
    DriverSettings settings{};
    settingsui::PageHookProc* hook = inkdrv::MsgHookProc;

    TestDriver()
    {
        inkdrv::BuildDefaultSettings(settings, "Corvex COLOR 5290", "LPT1:", view, {});
        descriptor.version = 4;
        descriptor.entryCount = 6;
        descriptor.gridA = 1;
        descriptor.gridB = 3;
        for (auto& page : descriptor.pages)
            page.present = 1;
        descriptor.pages[0].templateId = pages::IDD_MAIN_PAGE;
        descriptor.pages[1].templateId = pages::IDD_PAPER_PAGE;
        descriptor.pages[2].templateId = pages::IDD_UTILITY_PAGE;
        descriptor.flags = settingsui::descriptor_flag::SystemSheet;
        descriptor.style = 5;
        descriptor.colouringMask = 0x5C;
    }
};

// The kit's six default pages in place of the driver's own, and no hook: every item the kit has.
void useDefaultPages(TestDriver& driver)
{
    driver.hook = nullptr;
    driver.descriptor.aboutTemplate = settingsui::kDefaultPageSet;
    driver.descriptor.gridA = 2;
    driver.descriptor.gridB = 3;
    for (auto& page : driver.descriptor.pages)
        page.templateId = 0;
}

class SettingsSheet : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        PcTest::SetUp();
        for (const char* file : {"pagekit.dll", "resbank.dll", "widgetry.dll", "inklang.dll", "tabsheet.dll"})
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                       hostPathOf(pc().systemDirectory()) / file);
        user::setScreenWatched(true);
    }
    void TearDown() override
    {
        user::setScreenWatched(false);
        kernel::shutdownTasks();
        PcTest::TearDown();
    }

    // Opens the sheet in a task of its own; the test works it and `result` gets what export 33 answered.
    void open(TestDriver& driver)
    {
        kernel::startTask(
            [this, &driver] {
                const HINSTANCE kit = LoadLibrary("pagekit.dll");
                const HINSTANCE language = LoadLibrary("inklang.dll");
                const auto show = GetProcAddress(kit, settingsui::ShowPropertySheet);
                result = show ? show(0, 0, language, &driver.settings, driver.model.data(), &driver.descriptor,
                                     driver.hook, &driver.handlers)
                              : -1;
                FreeLibrary(language);
                FreeLibrary(kit);
                return 0;
            },
            "DRIVER", 0, false);
        kernel::runUntilIdle();
    }

    HWND sheetFrame() const { return GetActiveWindow(); }

    // Chooses a tab of the sheet as the keyboard does: the strip takes the focus, the arrows move along it.
    void chooseTab(int index, int stripId = IDC_SHEET_TABS)
    {
        const HWND tabs = GetDlgItem(sheetFrame(), stripId);
        RECT strip;
        GetWindowRect(tabs, &strip);
        user::click(strip.left + 6, (strip.top + strip.bottom) / 2);
        for (int i = 0; i < index; ++i)
            user::pressKey(VK_RIGHT);
    }

    // Saves the screen where the tests are asked to keep their pictures.
    void keepPicture(const char* name)
    {
        if (const char* folder = std::getenv("CORVEX_SHOT_DIR"))
            gdi::savePng(gdi::screen(), std::filesystem::path(folder) / name);
    }

    int result = -2;
};

// Asks for the sheet once less than `room` bytes of the task's stack are left.
int showWithStackRoomBelow(DWORD room, const std::function<int()>& show)
{
    volatile char frame[96] = {};
    if (StackRoom() >= room)
        return showWithStackRoomBelow(room, show) + frame[0];
    return show();
}

TEST_F(SettingsSheet, IsRefusedSilentlyWhenTheStackIsNearlyFull)
{
    TestDriver driver;
    kernel::startTask(
        [this, &driver] {
            const HINSTANCE kit = LoadLibrary("pagekit.dll");
            const HINSTANCE language = LoadLibrary("inklang.dll");
            const auto show = GetProcAddress(kit, settingsui::ShowPropertySheet);
            result = showWithStackRoomBelow(1900, [&] {
                return show(0, 0, language, &driver.settings, driver.model.data(), &driver.descriptor, driver.hook,
                            &driver.handlers);
            });
            FreeLibrary(language);
            FreeLibrary(kit);
            return 0;
        },
        "DRIVER", 0, false);
    kernel::runUntilIdle();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sheetFrame(), 0);
}

TEST_F(SettingsSheet, ShowsTheDriversThreePagesAndOkGivesTheEditedSettingsBack)
{
    TestDriver driver;
    open(driver);
    const HWND frame = sheetFrame();
    ASSERT_NE(frame, 0);
    keepPicture("main.png");
    chooseTab(1);
    keepPicture("paper.png");
    chooseTab(2);
    keepPicture("utility.png");
    user::clickWindow(GetDlgItem(frame, IDOK));
    EXPECT_EQ(result, 1);
}

// A driver that names no pages of its own gets the kit's six default pages, with every item the kit has.
TEST_F(SettingsSheet, TheDefaultPagesHoldEveryItemAndGiveTheirChoicesBack)
{
    TestDriver driver;
    useDefaultPages(driver);
    // The model's page titles name the driver's own pages: the default pages keep the titles of their templates.
    auto& header = *reinterpret_cast<inkdrv::model::ModelHeader*>(driver.model.data());
    header.aboutPictureId = 2103; // a picture of the language library
    open(driver);
    const HWND frame = sheetFrame();
    ASSERT_NE(frame, 0);
    const char* names[] = {"default-source.png",   "default-paper.png",  "default-graphics.png",
                           "default-document.png", "default-colour.png", "default-about.png"};
    for (int tab = 0; tab < 6; ++tab) {
        chooseTab(tab);
        keepPicture(names[tab]);
    }
    // The About page shows the model's picture.
    HWND about = 0;
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && GetDlgItem(child, 21001))
            about = child;
    ASSERT_NE(about, 0);
    const auto picture = HBITMAP(SendMessage(GetDlgItem(about, 21002), WM_USER + 112, 0, 0));
    EXPECT_NE(picture, 0);
    DeleteObject(picture);
    // Landscape on the paper page, then OK: the record comes back with it.
    chooseTab(1);
    HWND paper = 0;
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && GetDlgItem(child, 21103))
            paper = child;
    ASSERT_NE(paper, 0);
    user::clickWindow(GetDlgItem(paper, 21103));
    user::clickWindow(GetDlgItem(frame, IDOK));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(driver.settings.dm.dmOrientation, 2);
}

// The page of the frame that holds a control, among those shown.
HWND shownPageWith(HWND frame, int id)
{
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && GetDlgItem(child, id))
            return child;
    return 0;
}

// Without the system sheet the pages run in the control library's tabbed dialog: the frame's own buttons restore,
// cancel and end it, the tab strip goes from page to page, and the titles are those of the kit's default pages.
TEST_F(SettingsSheet, TheControlLibrarysTabbedDialogRunsTheDefaultPages)
{
    TestDriver driver;
    useDefaultPages(driver);
    driver.descriptor.flags = settingsui::descriptor_flag::HelpTips;
    open(driver);
    const HWND frame = sheetFrame();
    ASSERT_NE(frame, 0);
    const HWND strip = GetDlgItem(frame, widgetry::kTabStripId);
    ASSERT_NE(strip, 0);
    char caption[64]{};
    GetWindowText(frame, caption, sizeof caption);
    EXPECT_STREQ(caption, "Corvex COLOR 5290");
    const char* names[] = {"tabbed-source.png",   "tabbed-paper.png",  "tabbed-graphics.png",
                           "tabbed-document.png", "tabbed-colour.png", "tabbed-about.png"};
    for (int tab = 0; tab < 6; ++tab) {
        chooseTab(tab, widgetry::kTabStripId);
        keepPicture(names[tab]);
    }
    // The 3-D switch on the system menu, checked while the look is on; choosing it switches the look and the mark.
    const HMENU menu = GetSystemMenu(frame, FALSE);
    const UINT before = GetMenuState(menu, 20107, MF_BYCOMMAND);
    ASSERT_NE(before, UINT(-1));
    SendMessage(frame, WM_SYSCOMMAND, 20107, 0);
    kernel::runUntilIdle();
    EXPECT_EQ(GetMenuState(menu, 20107, MF_BYCOMMAND) & MF_CHECKED, ~before & MF_CHECKED);
    SendMessage(frame, WM_SYSCOMMAND, 20107, 0);
    kernel::runUntilIdle();
    EXPECT_EQ(GetMenuState(menu, 20107, MF_BYCOMMAND) & MF_CHECKED, before & MF_CHECKED);
    // Every frame button lies inside the frame, below the pages.
    RECT frameBox, pageBox, okBox;
    GetWindowRect(frame, &frameBox);
    GetWindowRect(shownPageWith(frame, 21001), &pageBox);
    GetWindowRect(GetDlgItem(frame, 20102), &okBox);
    EXPECT_GT(okBox.top, pageBox.bottom);
    EXPECT_LT(okBox.bottom, frameBox.bottom);
    // Landscape on the paper page; Cancel gives nothing back, OK the new orientation.
    chooseTab(1, widgetry::kTabStripId);
    const HWND paper = shownPageWith(frame, 21103);
    ASSERT_NE(paper, 0);
    // Tab goes on from the tab strip into the page shown.
    user::pressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(paper, 20402));
    user::clickWindow(GetDlgItem(paper, 21103));
    EXPECT_EQ(SendMessage(GetDlgItem(paper, 21103), BM_GETCHECK, 0, 0), 1);
    // A tip comes when the pointer rests on a control and goes when it moves on; then the PC comes to rest.
    RECT radio;
    GetWindowRect(GetDlgItem(paper, 21102), &radio);
    user::mouseMove(radio.left + 5, radio.top + 4);
    const HWND tip = FindWindow("HelpTip", nullptr);
    ASSERT_NE(tip, 0);
    EXPECT_TRUE(IsWindowVisible(tip));
    keepPicture("tabbed-tip.png");
    user::mouseMove((okBox.left + okBox.right) / 2, okBox.top + 2);
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(kernel::runUntilIdle(), kernel::RunResult::AllWait);
    // The custom size shows its fields in a raised group with a stippled shadow on its right.
    const HWND sizes = GetDlgItem(paper, 20402);
    int custom = -1;
    for (int i = 0; i < int(SendMessage(sizes, CB_GETCOUNT, 0, 0)); ++i) {
        char entry[64]{};
        SendMessage(sizes, CB_GETLBTEXT, WPARAM(i), LPARAM(entry));
        if (std::string_view(entry).starts_with("Custom"))
            custom = i;
    }
    ASSERT_GE(custom, 0);
    SendMessage(paper, WM_NEXTDLGCTL, WPARAM(sizes), 1);
    SendMessage(sizes, CB_SETCURSEL, WPARAM(custom), 0);
    SendMessage(paper, WM_COMMAND, 20402, LPARAM(MAKELONG(sizes, CBN_SELCHANGE)));
    kernel::runUntilIdle();
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(paper, 20403)));
    keepPicture("tabbed-custom-size.png");
    RECT group;
    GetWindowRect(GetDlgItem(paper, 20405), &group);
    const HDC screen = GetDC(0);
    const int x = group.right - 4, y = (group.top + group.bottom) / 2;
    EXPECT_NE(GetPixel(screen, x, y), GetPixel(screen, x + 1, y));
    EXPECT_EQ(GetPixel(screen, x, y), GetPixel(screen, x + 1, y + 1));
    ReleaseDC(0, screen);
    // Back to a standard paper for the settings given back.
    SendMessage(sizes, CB_SETCURSEL, 0, 0);
    SendMessage(paper, WM_COMMAND, 20402, LPARAM(MAKELONG(sizes, CBN_SELCHANGE)));
    kernel::runUntilIdle();
    user::clickWindow(GetDlgItem(frame, 20102));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(driver.settings.dm.dmOrientation, 2);
}

// Before Windows 95 F1 gives no help request of its own: the tabbed dialog hands it to the page shown, whose help
// opens at the topic of the control with the focus.
TEST_F(SettingsSheet, OnWindows31F1OnATabbedPageOpensItsHelp)
{
    boot(machine::WindowsVersion::Win31);
    for (const char* file :
         {"pagekit.dll", "resbank.dll", "widgetry.dll", "inklang.dll", "tabsheet.dll", "jobhelp.hlp"})
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                   hostPathOf(pc().systemDirectory()) / file,
                                   std::filesystem::copy_options::overwrite_existing);
    TestDriver driver;
    useDefaultPages(driver);
    driver.descriptor.flags = 0;
    open(driver);
    ASSERT_NE(sheetFrame(), 0);
    chooseTab(1, widgetry::kTabStripId);
    const HWND paper = shownPageWith(sheetFrame(), 20402);
    ASSERT_NE(paper, 0);
    SetFocus(GetDlgItem(paper, 20402));
    user::pressKey(VK_F1);
    ASSERT_TRUE(user::shownHelp());
    EXPECT_EQ(user::shownHelp()->context, 7u);
    PostMessage(FindWindow("WinHelpTopic", nullptr), WM_CLOSE, 0, 0);
    kernel::runUntilIdle();
    user::clickWindow(GetDlgItem(sheetFrame(), 20103));
    EXPECT_EQ(result, 0);
}

// A driver's handler that offers the two finest qualities only at the resolution the sheet opened with, and asks to
// be heard again when the resolution changes.
std::uint16_t openingResolution = 0;
WORD finestQualitiesAtTheOpeningResolution(DriverSettings* settings, const BYTE*, std::int16_t entry)
{
    if (entry < 0)
        return entry == -8;
    return entry < 2 || settings->resolutionIndex == openingResolution ? 3 : 0;
}

// The items that the shipped driver leaves to the kit follow a driver's handlers: a change of resolution removes the
// qualities it does not offer from their list, and a change back brings them again.
TEST_F(SettingsSheet, AHandlerRemovesEntriesOnceTheItemTheyDependOnChanges)
{
    TestDriver driver;
    useDefaultPages(driver);
    driver.handlers.handlers[std::size_t(settingsui::SettingsItemSlot::PrintQuality)] =
        finestQualitiesAtTheOpeningResolution;
    openingResolution = driver.settings.resolutionIndex;
    ASSERT_GE(driver.view.resolutions().size(), 2u);
    ASSERT_EQ(driver.view.qualities().size(), 4u);
    open(driver);
    const HWND frame = sheetFrame();
    chooseTab(2);
    const HWND graphics = shownPageWith(frame, 20600);
    ASSERT_NE(graphics, 0);
    const HWND resolutions = GetDlgItem(graphics, 20600), qualities = GetDlgItem(graphics, 20800);
    const auto count = [&] { return SendMessage(qualities, CB_GETCOUNT, 0, 0); };
    EXPECT_EQ(count(), 4);
    const auto chooseResolution = [&](int index) {
        SendMessage(resolutions, CB_SETCURSEL, WPARAM(index), 0);
        PostMessage(graphics, WM_COMMAND, 20600, LPARAM(MAKELONG(resolutions, CBN_SELCHANGE)));
        kernel::runUntilIdle();
    };
    const int other = openingResolution == 0 ? 1 : 0;
    chooseResolution(other);
    EXPECT_EQ(count(), 2);
    keepPicture("default-graphics-fewer-qualities.png");
    chooseResolution(int(openingResolution));
    EXPECT_EQ(count(), 4);
    user::clickWindow(GetDlgItem(frame, IDCANCEL));
    EXPECT_EQ(result, 0);
}

// Two paper sources of one area of the printer picture: clicks there choose one, then the other, in turn.
TEST_F(SettingsSheet, ClicksWhereTwoPaperSourcesOverlapChooseThemInTurn)
{
    TestDriver driver;
    useDefaultPages(driver);
    // The model's one source twice, in a table of its own where the black print modes lie: the kit reads none of
    // them, and the block has no other room.
    auto& bytes = driver.model;
    auto& header = *reinterpret_cast<inkdrv::model::ModelHeader*>(bytes.data());
    ASSERT_EQ(header.paperSources.count, 1);
    inkdrv::model::BinRow rows[2];
    std::memcpy(&rows[0], bytes.data() + header.paperSources.offset, sizeof rows[0]);
    rows[1] = rows[0];
    rows[1].defaultSource = 4;
    const std::size_t end = offsetof(inkdrv::model::ModelHeader, blackModes);
    static_assert(sizeof rows <= sizeof header.blackModes);
    std::memcpy(bytes.data() + end, rows, sizeof rows);
    header.paperSources.offset = std::uint16_t(end);
    header.paperSources.count = 2;
    open(driver);
    const HWND frame = sheetFrame();
    const HWND source = shownPageWith(frame, 20416);
    ASSERT_NE(source, 0);
    const HWND printer = GetDlgItem(source, 20416), list = GetDlgItem(source, 20400);
    EXPECT_EQ(SendMessage(list, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 0);
    // The middle of the area, where the picture lies centred in its control.
    RECT box, client;
    GetWindowRect(printer, &box);
    GetClientRect(printer, &client);
    BITMAP picture{};
    GetObject(HBITMAP(GetWindowWord(printer, 0)), sizeof picture, &picture);
    const int x = box.left + (client.right - picture.bmWidth) / 2 + (rows[0].hotSpot[0] + rows[0].hotSpot[2]) / 2;
    const int y = box.top + (client.bottom - picture.bmHeight) / 2 + (rows[0].hotSpot[1] + rows[0].hotSpot[3]) / 2;
    for (const int expected : {1, 0, 1}) {
        user::click(x, y);
        kernel::runUntilIdle();
        EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), expected);
    }
    keepPicture("default-source-second.png");
    user::clickWindow(GetDlgItem(frame, IDOK));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(driver.settings.paperSourceIndex, 1);
}

// A 2 x 1 picture of 8 bits a pixel whose two palette entries are pure red and pure blue, as a BMP file.
std::string twoColourBitmap()
{
    std::string file = "BM";
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(char(value >> (8 * i)));
    };
    const std::uint32_t palette = 2 * 4, rows = 4, header = 14 + 40 + palette;
    put(header + rows, 4), put(0, 4), put(header, 4);
    put(40, 4), put(2, 4), put(1, 4), put(1, 2), put(8, 2), put(0, 4), put(rows, 4), put(0, 4), put(0, 4), put(2, 4),
        put(0, 4);
    put(0x00FF0000, 4); // red (blue, green, red, 0 in the file)
    put(0x000000FF, 4); // blue
    put(0x0100, 4);     // pixel 0 red, pixel 1 blue, padded to four bytes
    return file;
}

// The colour sample is the chosen picture with the adjustments applied to its palette: less saturation moves its
// colours towards grey.
TEST_F(SettingsSheet, TheColourSampleLosesItsColourWithTheSaturation)
{
    writeFile("C:\\WINDOWS\\SAMPLE.BMP", twoColourBitmap());
    TestDriver driver;
    useDefaultPages(driver);
    open(driver);
    const HWND frame = sheetFrame();
    chooseTab(4);
    HWND colour = 0;
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && GetDlgItem(child, 20980))
            colour = child;
    ASSERT_NE(colour, 0);
    // Each set, when shown, fills the one group below the check boxes; the other set is hidden.
    RECT group;
    GetWindowRect(GetDlgItem(colour, 21120), &group);
    const auto inGroup = [&](int id) {
        RECT r;
        GetWindowRect(GetDlgItem(colour, id), &r);
        return IsWindowVisible(GetDlgItem(colour, id)) && r.left >= group.left && r.right <= group.right &&
               r.top >= group.top && r.bottom <= group.bottom;
    };
    EXPECT_TRUE(inGroup(20911) && inGroup(20923));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(colour, 20902)));
    user::clickWindow(GetDlgItem(colour, 20976)); // the balance set, with saturation
    for (const int id : {20902, 20903, 20904, 20905, 20975})
        EXPECT_TRUE(inGroup(id)) << id;
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(colour, 20911)));
    RECT sample;
    GetWindowRect(GetDlgItem(colour, 20980), &sample);
    const auto pixel = [&] {
        kernel::runUntilIdle();
        const HDC screen = GetDC(0);
        const COLORREF red = GetPixel(screen, sample.left + 2, (sample.top + sample.bottom) / 2);
        ReleaseDC(0, screen);
        return red;
    };
    const COLORREF before = pixel();
    EXPECT_GT(GetRValue(before), 200);
    EXPECT_LT(GetGValue(before), 60);
    SendMessage(colour, WM_HSCROLL, SB_THUMBPOSITION, LPARAM(MAKELONG(WORD(SHORT(-50)), GetDlgItem(colour, 20902))));
    InvalidateRect(colour, nullptr, FALSE);
    const COLORREF after = pixel();
    keepPicture("default-colour-saturation.png");
    // Half way to grey: red falls and green rises, but red stays the strongest.
    EXPECT_LT(GetRValue(after), GetRValue(before));
    EXPECT_GT(GetGValue(after), GetGValue(before));
    EXPECT_GT(GetRValue(after), GetGValue(after));
    user::clickWindow(GetDlgItem(frame, IDCANCEL));
}

} // namespace
