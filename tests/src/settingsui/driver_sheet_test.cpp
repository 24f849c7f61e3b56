// The driver's settings sheet as a person works it: what is chosen on its pages is what the driver then stores.
#include "companions/inklang/pages.h"
#include "platform/commctrl/commctrl.h"
#include "platform/gdi/device.h"
#include "platform/kernel/tasks.h"
#include "platform/ports/board.h"
#include "platform/printer/printer.h"
#include "platform/user/controls.h"
#include "platform/user/input.h"
#include "platform/user/session.h"
#include "platform/user/winhelp.h"
#include "src/common/model/model_tables.h"
#include "src/driver/pages/sheet_entries.h"
#include "src/driver/settings/extdevicemode.h"
#include "tests/src/driver/entry/driver_fixture.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using namespace win;
using inkdrv::test::kPrinter;
namespace pages = inklang::pages;

std::vector<std::string> announced; // the device names of every WM_DEVMODECHANGE the listener saw

LRESULT listenerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVMODECHANGE)
        announced.emplace_back(reinterpret_cast<const char*>(lParam));
    return DefWindowProc(window, message, wParam, lParam);
}

class DriverSheet : public inkdrv::test::DriverTest, public ::testing::WithParamInterface<machine::WindowsVersion> {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        if (GetParam() != machine::WindowsVersion::Win95) {
            boot(GetParam());
            installDriver();
        }
        ASSERT_EQ(pc().personality().windows, GetParam());
        install("widgetry.dll");
        install("tabsheet.dll");
        user::setScreenWatched(true);
    }
    void TearDown() override
    {
        user::setScreenWatched(false);
        kernel::shutdownTasks();
        UnregisterClass("Listener", 0);
        DriverTest::TearDown();
    }

    // A top-level window of a program of its own, that notes every WM_DEVMODECHANGE.
    void listen()
    {
        announced.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = listenerProcedure;
        wc.lpszClassName = "Listener";
        RegisterClass(&wc);
        kernel::startTask(
            [] {
                CreateWindow("Listener", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
                MSG message;
                while (GetMessage(&message, 0, 0, 0))
                    DispatchMessage(&message);
                return 0;
            },
            "LISTENER", 0, false);
        kernel::runUntilIdle();
    }

    // The printer's settings dialog, as the Control Panel opens it; `answer` gets DEVICEMODE's result.
    void openSettings()
    {
        kernel::startTask(
            [this] {
                const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
                const auto deviceMode = GetProcAddress(driver, inkdrv::DEVICEMODE);
                answer = deviceMode ? deviceMode(0, driver, kPrinter, "LPT1:") : -99;
                FreeLibrary(driver);
                return 0;
            },
            "CONTROL", 0, false);
        kernel::runUntilIdle();
    }

    HWND frame() const { return GetActiveWindow(); }

    // The page shown now: the frame's child dialog that is visible.
    HWND page() const
    {
        for (HWND child = GetWindow(frame(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char name[16]{};
            GetClassName(child, name, sizeof name);
            if (std::string(name) == "#32770" && IsWindowVisible(child))
                return child;
        }
        return 0;
    }

    void chooseTab(int index)
    {
        RECT strip;
        GetWindowRect(GetDlgItem(frame(), IDC_SHEET_TABS), &strip);
        user::click(strip.left + 6, (strip.top + strip.bottom) / 2);
        for (int i = 0; i < index; ++i)
            user::pressKey(VK_RIGHT);
    }

    void clickControl(int id) { user::clickWindow(GetDlgItem(page(), id)); }

    void spinUp()
    {
        RECT spin;
        GetWindowRect(GetDlgItem(page(), pages::CopiesSpin), &spin);
        user::click(spin.left + 3, spin.top + 3);
    }

    void keepPicture(const char* name)
    {
        if (const char* folder = std::getenv("CORVEX_SHOT_DIR"))
            gdi::savePng(gdi::screen(), std::filesystem::path(folder) / name);
    }

    // The stored settings, as an application gets them; with an input, merged with it as for a device context.
    inkdrv::DriverSettings stored(const inkdrv::DriverSettings* input = nullptr)
    {
        inkdrv::DriverSettings record{};
        const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
        const auto extDeviceMode = GetProcAddress(driver, inkdrv::EXTDEVICEMODE);
        extDeviceMode(0, driver, &record.dm, kPrinter, "LPT1:", input ? &input->dm : nullptr, nullptr,
                      input ? DM_COPY | DM_MODIFY : DM_COPY);
        FreeLibrary(driver);
        return record;
    }

    int answer = -2;
};

// One OK stores every change at once, with one announcement; black stays black when the stored settings are merged
// into themselves, as an application's device context does.
TEST_P(DriverSheet, BlackLandscapeAndThreeCopiesAreStoredOnOkAndNothingOnCancel)
{
    const auto before = stored();
    ASSERT_EQ(before.dm.dmColor, 2);
    listen();
    for (const bool ok : {false, true}) {
        announced.clear();
        openSettings();
        ASSERT_NE(page(), 0);
        clickControl(pages::BlackInk);
        keepPicture(ok ? "driver-main.png" : "driver-main-cancel.png");
        chooseTab(1);
        clickControl(pages::Landscape);
        spinUp();
        spinUp();
        keepPicture(ok ? "driver-paper.png" : "driver-paper-cancel.png");
        user::clickWindow(GetDlgItem(frame(), ok ? IDOK : IDCANCEL));
        EXPECT_EQ(answer, ok ? IDOK : IDCANCEL);
        const auto after = stored();
        EXPECT_EQ(after.dm.dmColor, ok ? 1 : 2);
        EXPECT_EQ(after.dm.dmOrientation, ok ? 2 : 1);
        EXPECT_EQ(after.dm.dmCopies, ok ? 3 : 1);
        EXPECT_EQ(after.colourFormatIndex, ok ? 0 : 1);
        if (ok) {
            EXPECT_EQ(announced, std::vector<std::string>{kPrinter});
        }
    }
    const auto now = stored();
    const auto merged = stored(&now);
    EXPECT_EQ(merged.dm.dmColor, 1);
    EXPECT_EQ(merged.colourFormatIndex, 0);
}

// The advanced dialog, a modal box over the sheet: the active window while it is open.
TEST_P(DriverSheet, TheAdvancedDialogEditsAPrintModeAndItsCancelLeavesEveryByte)
{
    const auto before = stored();
    openSettings();
    const HWND main = page();
    ASSERT_NE(main, 0);
    const HWND sheet = frame();
    clickControl(pages::CustomMethod);
    user::clickWindow(GetDlgItem(main, pages::AdvancedButton));
    const HWND advanced = GetActiveWindow();
    ASSERT_NE(advanced, sheet);
    ASSERT_NE(GetDlgItem(advanced, 30323), 0);
    // Brightness 10, then "-" typed into its field: the value is -10 and the mark shows it.
    SetDlgItemText(advanced, 30323, "10");
    kernel::runUntilIdle();
    user::clickWindow(GetDlgItem(advanced, 30323));
    user::typeText("-");
    keepPicture("driver-advanced.png");
    EXPECT_EQ(GetScrollPos(GetDlgItem(advanced, 30324), SB_CTL), 25 - 10);
    user::clickWindow(GetDlgItem(advanced, IDCANCEL));
    EXPECT_FALSE(IsWindow(advanced));
    user::clickWindow(GetDlgItem(sheet, IDCANCEL));
    EXPECT_EQ(answer, IDCANCEL);
    // The prompt marks the stored record as edited by a sheet that stores its result; nothing else may differ.
    auto after = stored();
    after.flags &= std::uint16_t(~inkdrv::settings_flag::SheetStoresResult);
    EXPECT_EQ(std::memcmp(&before, &after, inkdrv::kDeviceModeSize), 0);
}

// Colour on plain paper at the slide bar's middle position is print mode 5: 530 dpi at level 6, the first
// halftoning, no colour management, the first document type.
TEST_P(DriverSheet, PlainPaperAtTheSlideBarsMiddleIsPrintModeFive)
{
    openSettings();
    const HWND sheet = frame();
    const HWND main = page();
    ASSERT_EQ(IsDlgButtonChecked(main, pages::AutomaticMethod), 1u);
    ASSERT_EQ(IsDlgButtonChecked(main, pages::ColourInk), 1u);
    const HWND bar = GetDlgItem(main, pages::SlideBar);
    SendMessage(main, WM_HSCROLL, SB_TOP, LPARAM(MAKELONG(0, bar)));
    SendMessage(main, WM_HSCROLL, SB_LINEDOWN, LPARAM(MAKELONG(0, bar)));
    kernel::runUntilIdle();
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1);
    user::clickWindow(GetDlgItem(sheet, IDOK));
    const auto after = stored();
    namespace tables = common::model;
    ASSERT_LT(after.mediaIndex, tables::media().size());
    EXPECT_EQ(tables::media()[after.mediaIndex].code, 1) << "plain paper";
    EXPECT_EQ(after.NSCRPRIORITY, 1);
    EXPECT_EQ(after.CURMANIDX, 5);
    ASSERT_LT(after.resolutionIndex, tables::resolutions().size());
    EXPECT_EQ(tables::resolutions()[after.resolutionIndex].id, 530);
    EXPECT_EQ(after.NRESOLUTIONID, 6);
    EXPECT_EQ(after.renderIndex, 0);
    EXPECT_EQ(after.NCOLORMANAGEMENT, 0);
    EXPECT_EQ(after.documentTypeIndex, 0);
}

// On plain paper the slide bar's middle position is print mode 5; a preset that exists only in colour, chosen in
// black, switches the ink to colour.
TEST_P(DriverSheet, TheSlideBarAndThePresetsPickPrintModes)
{
    openSettings();
    const HWND sheet = frame();
    const HWND main = page();
    const HWND bar = GetDlgItem(main, pages::SlideBar);
    SendMessage(main, WM_HSCROLL, SB_THUMBPOSITION, LPARAM(MAKELONG(1, bar)));
    kernel::runUntilIdle();
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1);
    clickControl(pages::BlackInk);
    clickControl(pages::CustomMethod);
    const HWND presets = GetDlgItem(main, pages::PresetList);
    int matched = -1;
    for (int i = 0; i < int(SendMessage(presets, CB_GETCOUNT, 0, 0)); ++i)
        if (SendMessage(presets, CB_GETITEMDATA, WPARAM(i), 0) == 1)
            matched = i;
    ASSERT_GE(matched, 0);
    SendMessage(presets, CB_SETCURSEL, WPARAM(matched), 0);
    PostMessage(main, WM_COMMAND, pages::PresetList, LPARAM(MAKELONG(presets, CBN_SELCHANGE)));
    kernel::runUntilIdle();
    EXPECT_EQ(IsDlgButtonChecked(main, pages::ColourInk), 1u);
    keepPicture("driver-preset.png");
    user::clickWindow(GetDlgItem(sheet, IDOK));
    const auto after = stored();
    EXPECT_EQ(after.colourFormatIndex, 1);
    EXPECT_EQ(after.NMANUALINDEX, 1);
    EXPECT_EQ(after.NSETTINGMETHOD, 1);
}

// Named settings: saved under a name with the next free id, listed after the presets, replaced, deleted; an
// eleventh name is refused and a name the file could not give back cannot be saved.
TEST_P(DriverSheet, NamedSettingsAreKeptInTheirFileAndTheBoxRefusesAnEleventh)
{
    std::string keys;
    for (int id = 200; id < 209; ++id)
        keys += "Kept " + std::to_string(id) + ";" + std::to_string(id) + "=0;1;4;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\n";
    writeFile(pc().windowsDirectory() + "\\NKCONFIG.INI", "[CORVEXCOLOR5290]\r\n" + keys);
    openSettings();
    const HWND sheet = frame();
    const HWND main = page();
    clickControl(pages::CustomMethod);
    auto openSaveBox = [&] {
        user::clickWindow(GetDlgItem(main, pages::SaveButton));
        return GetActiveWindow();
    };
    HWND box = openSaveBox();
    ASSERT_NE(box, sheet);
    EXPECT_EQ(SendDlgItemMessage(box, 30403, LB_GETCOUNT, 0, 0), 9);
    for (const char* unstorable : {"a=b", "[x", "   "}) {
        SetDlgItemText(box, 30402, unstorable);
        kernel::runUntilIdle();
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(box, 30406))) << unstorable;
    }
    SetDlgItemText(box, 30402, "Photos");
    kernel::runUntilIdle();
    keepPicture("driver-savebox.png");
    user::clickWindow(GetDlgItem(box, 30406));
    EXPECT_FALSE(IsWindow(box));
    const auto file = readFile(pc().windowsDirectory() + "\\NKCONFIG.INI").value_or("");
    EXPECT_NE(file.find("Photos;209="), std::string::npos);
    // Ten names now: an eleventh is refused with a box, and the save box stays.
    box = openSaveBox();
    EXPECT_EQ(SendDlgItemMessage(box, 30403, LB_GETCOUNT, 0, 0), 10);
    SetDlgItemText(box, 30402, "Another");
    kernel::runUntilIdle();
    user::clickWindow(GetDlgItem(box, 30406));
    EXPECT_NE(user::findWindowByText("No more than ten settings can be kept. Delete one first."), 0);
    user::pressKey(VK_RETURN);
    EXPECT_TRUE(IsWindow(box));
    user::clickWindow(GetDlgItem(box, IDCANCEL));
    user::clickWindow(GetDlgItem(sheet, IDCANCEL));
}

// The printer's properties on Windows 95: the host's sheet takes the driver's pages; their result is stored once,
// when the host lets them go, and only what was applied.
TEST_P(DriverSheet, ThePrinterPropertiesStoreWhatWasAppliedWhenTheyClose)
{
    if (GetParam() != machine::WindowsVersion::Win95)
        GTEST_SKIP() << "the printer properties are a Windows 95 sheet";
    kernel::startTask(
        [this] {
            const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
            const auto addPages = GetProcAddress(driver, inkdrv::EXTDEVICEMODEPROPSHEET);
            std::vector<HPROPSHEETPAGE> taken;
            const auto take = [](HPROPSHEETPAGE page, LPARAM data) -> BOOL {
                reinterpret_cast<std::vector<HPROPSHEETPAGE>*>(data)->push_back(page);
                return TRUE;
            };
            answer = addPages(0, driver, kPrinter, "LPT1:", 0, take, reinterpret_cast<LPARAM>(&taken));
            PROPSHEETHEADER header;
            header.pszCaption = "Printer Properties";
            header.nPages = UINT(taken.size());
            header.phpage = taken.data();
            answer = answer == 1 ? PropertySheet(&header) : -1;
            FreeLibrary(driver);
            return 0;
        },
        "PRINTERS", 0, false);
    kernel::runUntilIdle();
    const HWND sheet = frame();
    clickControl(pages::BlackInk);
    user::clickWindow(GetDlgItem(sheet, IDC_SHEET_APPLY));
    clickControl(pages::ColourInk); // changed again, but never applied
    keepPicture("properties-main.png");
    EXPECT_EQ(stored().dm.dmColor, 2) << "nothing is stored before the pages go";
    user::clickWindow(GetDlgItem(sheet, IDCANCEL));
    EXPECT_EQ(answer, 1) << "Cancel after Apply";
    EXPECT_EQ(stored().dm.dmColor, 1);
    EXPECT_EQ(stored().colourFormatIndex, 0);
}

// The printable area: both switches keep the paper, change the record's area keys and variant, and the maximum
// area is chosen only after a warning.
TEST_P(DriverSheet, ThePrintableAreaSwitchesKeepThePaperAndWarnOfTheMaximumArea)
{
    const auto before = stored();
    openSettings();
    const HWND sheet = frame();
    chooseTab(1);
    EXPECT_EQ(SendDlgItemMessage(page(), pages::PaperSizeList, CB_GETCOUNT, 0, 0), 23);
    clickControl(pages::NoMaximumArea);
    clickControl(pages::NoStandardArea);
    EXPECT_NE(
        user::findWindowByText(
            "With the maximum printable area, ink may reach the edges of the paper and the printer's rollers. Use "
            "it only where the printout needs it."),
        0);
    user::pressKey(VK_RETURN);
    EXPECT_EQ(IsDlgButtonChecked(page(), pages::NoMaximumArea), 1u);
    keepPicture("driver-area.png");
    user::clickWindow(GetDlgItem(sheet, IDOK));
    const auto after = stored();
    EXPECT_EQ(after.dm.dmPaperSize, before.dm.dmPaperSize);
    EXPECT_EQ(after.FMAXAREA, 0);
    EXPECT_EQ(after.FSTANDARDAREA, 0);
    EXPECT_EQ(after.paperSizeIndex & 3, 3);
}

// About lists the version of every file of the package, those not installed with the text for none.
TEST_P(DriverSheet, AboutOpensOverTheSheetAndClosesWithOk)
{
    openSettings();
    const HWND sheet = frame();
    user::clickWindow(GetDlgItem(page(), 20106));
    const HWND about = GetActiveWindow();
    ASSERT_NE(about, sheet);
    char caption[64]{};
    GetWindowText(about, caption, sizeof caption);
    EXPECT_STREQ(caption, "About the Printer Driver");
    keepPicture("driver-about.png");
    user::clickWindow(GetDlgItem(about, IDOK));
    EXPECT_EQ(GetActiveWindow(), sheet);
    user::clickWindow(GetDlgItem(sheet, IDCANCEL));
}

// The maintenance buttons call the head-maintenance library by name; without it a box says so, naming the file.
TEST_P(DriverSheet, AMaintenanceButtonWithoutItsLibraryExplainsWhy)
{
    openSettings();
    const HWND sheet = frame();
    chooseTab(2);
    user::clickWindow(GetDlgItem(page(), pages::CleanButton));
    const HWND box = GetActiveWindow();
    ASSERT_NE(box, sheet);
    EXPECT_NE(user::findWindowByText("The maintenance library headkit.dll cannot be loaded."), 0);
    keepPicture("driver-utility-box.png");
    user::pressKey(VK_RETURN);
    EXPECT_EQ(GetActiveWindow(), sheet);
    user::clickWindow(GetDlgItem(sheet, IDCANCEL));
    EXPECT_EQ(answer, IDCANCEL);
}

// Windows 3.1 shows the pages on the tabbed sheet of tabsheet.dll, Windows 95 on its common-control library.
// With the library installed the nozzle button prints the check page on the printer at the settings' port, and
// no box opens.
TEST_P(DriverSheet, TheNozzleButtonPrintsTheCheckPageOnThePrinter)
{
    install("headkit.dll");
    ports::resetBoard();
    const auto device = std::make_shared<printer::Printer>();
    ports::board().parallel(1)->connect(device);
    openSettings();
    const HWND sheet = frame();
    chooseTab(2);
    user::clickWindow(GetDlgItem(page(), pages::NozzleButton));
    EXPECT_EQ(GetActiveWindow(), sheet);
    user::clickWindow(GetDlgItem(sheet, IDCANCEL));
    ASSERT_EQ(device->decoder().pages().size(), 1u);
    const auto& printed = device->decoder().pages().front();
    for (const auto ink : {printer::Ink::Black, printer::Ink::Cyan, printer::Ink::Magenta, printer::Ink::Yellow,
                           printer::Ink::LightCyan, printer::Ink::LightMagenta})
        EXPECT_GT(printed.dotCount(ink), 0);
    EXPECT_TRUE(device->decoder().reports().empty());
}

// The Windows 3.1 advanced setup takes only a whole device mode of this driver: the sizes in it decide how much the
// sheet copies. An index in it that names no row of its table keeps the stored value.
TEST_P(DriverSheet, TheAdvancedSetupTakesOnlyAWholeDeviceModeOfThisDriver)
{
    const auto before = stored();
    inkdrv::DriverSettings output{};
    const auto advancedSetup = [&](const inkdrv::DriverSettings& input) {
        answer = -2;
        kernel::startTask(
            [&] {
                const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
                const auto entry = GetProcAddress(driver, inkdrv::ADVANCEDSETUPDIALOG);
                answer = entry(0, driver, &input.dm, &output.dm);
                FreeLibrary(driver);
                return 0;
            },
            "CONTROL", 0, false);
        kernel::runUntilIdle();
    };
    const struct {
        const char* why;
        void (*spoil)(inkdrv::DriverSettings&);
    } refused[] = {
        {"an old device mode", [](inkdrv::DriverSettings& d) { d.dm.dmSpecVersion = 0x200; }},
        {"another driver's version", [](inkdrv::DriverSettings& d) { d.dm.dmDriverVersion = 0x1040; }},
        {"a private part claimed larger", [](inkdrv::DriverSettings& d) { d.dm.dmDriverExtra = 0x7000; }},
        {"a shorter device mode", [](inkdrv::DriverSettings& d) { d.dm.dmSize = 40; }},
    };
    for (const auto& c : refused) {
        auto input = before;
        c.spoil(input);
        advancedSetup(input);
        EXPECT_EQ(answer, -1) << c.why;
        EXPECT_EQ(frame(), 0) << c.why;
    }
    auto input = before;
    input.mediaIndex = 999;
    input.CURMANIDX = 999;
    advancedSetup(input);
    ASSERT_NE(frame(), 0);
    user::clickWindow(GetDlgItem(frame(), IDOK));
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(output.mediaIndex, before.mediaIndex);
    EXPECT_EQ(output.CURMANIDX, before.CURMANIDX);
    // Cancel: the sheet's own result, 0, which is not IDCANCEL.
    advancedSetup(before);
    ASSERT_NE(frame(), 0);
    user::clickWindow(GetDlgItem(frame(), IDCANCEL));
    EXPECT_EQ(answer, 0);
}

// The sheet's Help button opens the driver's help file at the topic of the page shown; the advanced dialog's at its
// own.
TEST_P(DriverSheet, HelpOpensTheTopicOfThePageShown)
{
    install("inkdrv.hlp");
    openSettings();
    const HWND sheet = frame();
    const struct {
        int tab;
        DWORD context;
        const char* title;
    } cases[] = {{0, 257, "The Main page"}, {1, 513, "The Paper page"}, {2, 769, "The Utility page"}};
    for (const auto& c : cases) {
        chooseTab(c.tab);
        user::clickWindow(GetDlgItem(sheet, IDC_SHEET_HELP));
        const auto topic = user::shownHelp();
        ASSERT_TRUE(topic) << c.context;
        EXPECT_EQ(topic->context, c.context);
        EXPECT_EQ(topic->title, c.title);
        if (c.tab == 1)
            keepPicture("driver-help.png");
        PostMessage(FindWindow("WinHelpTopic", nullptr), WM_CLOSE, 0, 0);
        kernel::runUntilIdle();
        ASSERT_EQ(GetActiveWindow(), sheet);
    }
    // A control's help: the driver's context where it gives one (the paper list), else the kit's (About). From
    // Windows 95 on the person asks for it with F1 on the control with the focus, with Shift+F10, or with a right
    // click on the control. Before, the system has no such request, and F1 anywhere on a page opens the page's topic.
    const auto closeHelp = [] {
        PostMessage(FindWindow("WinHelpTopic", nullptr), WM_CLOSE, 0, 0);
        kernel::runUntilIdle();
    };
    if (GetParam() != machine::WindowsVersion::Win95) {
        for (const auto& [tab, control, context] :
             {std::tuple{1, int(pages::PaperSizeList), 513u}, std::tuple{0, 20106, 257u},
              std::tuple{1, int(pages::Copies), 513u}, std::tuple{0, int(pages::AdvancedButton), 257u}}) {
            chooseTab(tab);
            SetFocus(GetDlgItem(page(), control));
            user::pressKey(VK_F1);
            ASSERT_TRUE(user::shownHelp()) << control;
            EXPECT_EQ(user::shownHelp()->context, context) << control;
            closeHelp();
            ASSERT_EQ(GetActiveWindow(), sheet);
        }
    }
    for (const auto& [tab, control, context] :
         {std::tuple{1, int(pages::PaperSizeList), 517u}, std::tuple{0, 20106, 3u}}) {
        if (GetParam() != machine::WindowsVersion::Win95)
            continue;
        chooseTab(tab);
        const HWND item = GetDlgItem(page(), control);
        RECT r;
        GetWindowRect(item, &r);
        const auto rightClick = [&] {
            user::mouseButton(r.left + 3, r.top + 3, user::MouseButton::Right, true);
            user::mouseButton(r.left + 3, r.top + 3, user::MouseButton::Right, false);
        };
        const auto shiftF10 = [] {
            user::keyEvent(VK_SHIFT, true);
            user::pressKey(VK_F10);
            user::keyEvent(VK_SHIFT, false);
        };
        for (const auto& [how, ask] : {std::pair{"F1", std::function<void()>([] { user::pressKey(VK_F1); })},
                                       std::pair{"Shift+F10", std::function<void()>(shiftF10)},
                                       std::pair{"right click", std::function<void()>(rightClick)}}) {
            SetFocus(item);
            ask();
            ASSERT_TRUE(user::shownHelp()) << control << " " << how;
            EXPECT_EQ(user::shownHelp()->context, context) << how;
            if (control == 20106 && how == std::string("F1"))
                keepPicture("driver-control-help.png");
            closeHelp();
        }
    }
    chooseTab(0);
    clickControl(pages::CustomMethod);
    user::clickWindow(GetDlgItem(page(), pages::AdvancedButton));
    const HWND advanced = GetActiveWindow();
    user::clickWindow(GetDlgItem(advanced, 30351));
    ASSERT_TRUE(user::shownHelp());
    EXPECT_EQ(user::shownHelp()->context, 1025u);
    closeHelp();
    user::clickWindow(GetDlgItem(advanced, IDCANCEL));
    user::clickWindow(GetDlgItem(sheet, IDCANCEL));
    EXPECT_FALSE(IsWindow(sheet));
}

// The driver's paper page has no custom-size fields, so the custom size is typed into a box of its own, in
// millimetres here. A width below the smallest is refused; the largest length as shown passes; Esc in a refused
// field puts the size back and leaves the sheet's OK working.
TEST_P(DriverSheet, TheCustomSizeBoxTakesMillimetresWithinTheModelsLimits)
{
    openSettings();
    const HWND sheet = frame();
    chooseTab(1);
    const HWND paper = page();
    const HWND sizes = GetDlgItem(paper, pages::PaperSizeList);
    int custom = -1;
    for (int i = 0; i < int(SendMessage(sizes, CB_GETCOUNT, 0, 0)); ++i) {
        char entry[64]{};
        SendMessage(sizes, CB_GETLBTEXT, WPARAM(i), LPARAM(entry));
        if (std::string_view(entry).starts_with("Custom"))
            custom = i;
    }
    ASSERT_GE(custom, 0);
    const auto openBox = [&] {
        SendMessage(sizes, CB_SETCURSEL, WPARAM(custom), 0);
        PostMessage(paper, WM_COMMAND, pages::PaperSizeList, LPARAM(MAKELONG(sizes, CBN_SELCHANGE)));
        kernel::runUntilIdle();
        return GetActiveWindow();
    };
    const auto typeSize = [&](HWND box, const char* width, const char* length) {
        SetDlgItemText(box, 20403, width);
        SetDlgItemText(box, 20404, length);
        user::clickWindow(GetDlgItem(box, IDOK));
    };
    HWND box = openBox();
    ASSERT_NE(box, sheet);
    ASSERT_NE(GetDlgItem(box, 20403), 0);
    char unit[16]{};
    GetDlgItemText(box, 20406, unit, sizeof unit);
    EXPECT_STREQ(unit, "mm");
    typeSize(box, "88", "200");
    const HWND refusal = GetActiveWindow();
    EXPECT_NE(refusal, box) << "88 mm is narrower than the printer takes";
    keepPicture("driver-custom-refused.png");
    user::pressKey(VK_RETURN);
    ASSERT_TRUE(IsWindow(box));
    typeSize(box, "100", "1118");
    EXPECT_FALSE(IsWindow(box)) << "1118 mm is the longest paper as shown";
    // 100 x 200 mm, then a refused width left with Esc: the box closes and gives back 100 x 200.
    box = openBox();
    keepPicture("driver-custom-size.png");
    typeSize(box, "100", "200");
    ASSERT_FALSE(IsWindow(box));
    box = openBox();
    user::clickWindow(GetDlgItem(box, 20403));
    SetDlgItemText(box, 20403, "88");
    user::pressKey(VK_ESCAPE);
    kernel::runUntilIdle();
    EXPECT_FALSE(IsWindow(box));
    ASSERT_EQ(GetActiveWindow(), sheet);
    user::clickWindow(GetDlgItem(sheet, IDOK));
    EXPECT_FALSE(IsWindow(sheet));
    EXPECT_EQ(answer, IDOK);
    const auto after = stored();
    EXPECT_EQ(after.customWidth, 2835); // (100 x 7200 + 127) / 254
    EXPECT_EQ(after.customLength, 5669);
    EXPECT_EQ(after.dm.dmPaperWidth, 1000);
    EXPECT_EQ(after.dm.dmPaperLength, 2000);
}

// A host that refuses the second page: the driver's pages are not added, and the first page, which the host kept and
// shows later, reaches no settings (its controls' classes went with the sheet, so it is not even made) and stores
// nothing.
TEST_P(DriverSheet, APageKeptByAHostThatRefusedTheNextReachesNoSettings)
{
    if (GetParam() != machine::WindowsVersion::Win95)
        GTEST_SKIP() << "the printer properties are a Windows 95 sheet";
    const auto before = stored();
    listen();
    kernel::startTask(
        [this] {
            const HINSTANCE driver = LoadLibrary("INKDRV.DRV");
            const auto addPages = GetProcAddress(driver, inkdrv::EXTDEVICEMODEPROPSHEET);
            std::vector<HPROPSHEETPAGE> taken;
            const auto takeOne = [](HPROPSHEETPAGE page, LPARAM data) -> BOOL {
                auto& pages = *reinterpret_cast<std::vector<HPROPSHEETPAGE>*>(data);
                if (!pages.empty())
                    return FALSE;
                pages.push_back(page);
                return TRUE;
            };
            answer = addPages(0, driver, kPrinter, "LPT1:", 0, takeOne, reinterpret_cast<LPARAM>(&taken));
            PROPSHEETHEADER header;
            header.pszCaption = "Printer Properties";
            header.nPages = UINT(taken.size());
            header.phpage = taken.data();
            PropertySheet(&header);
            FreeLibrary(driver);
            return 0;
        },
        "PRINTERS", 0, false);
    kernel::runUntilIdle();
    EXPECT_EQ(answer, -1);
    const HWND sheet = frame();
    ASSERT_NE(sheet, 0);
    user::clickWindow(GetDlgItem(sheet, IDOK));
    EXPECT_FALSE(IsWindow(sheet));
    const auto after = stored();
    EXPECT_EQ(std::memcmp(&before, &after, inkdrv::kDeviceModeSize), 0);
    EXPECT_TRUE(announced.empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, DriverSheet,
                         ::testing::Values(machine::WindowsVersion::Win95, machine::WindowsVersion::Win31));

} // namespace
