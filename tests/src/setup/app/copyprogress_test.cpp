// The copy progress window: its gauge, its text line with shortened paths, and Esc, which stops the copy.
#include "platform/host/png.h"
#include "platform/user/controls.h"
#include "src/setup/app/copyprogress.h"
#include "src/setup/app/dialogsetupui.h"
#include "src/setup/engine/copyengine.h"
#include "tests/src/setup/app/setupui_fixture.h"

#include <fstream>
#include <memory>
#include <optional>

namespace setup::test {
namespace {

using namespace win;

TEST(ShortenPathTest, CutsDirectoriesFromTheEndUntilThePathFits)
{
    const std::string path = "C:\\WINDOWS\\SYSTEM\\VIEWERS\\file.ext";
    struct Case {
        std::size_t room; // characters that fit
        std::string shown;
    } cases[] = {
        {40, path},
        {30, "C:\\WINDOWS\\SYSTEM\\...\\file.ext"},
        {29, "C:\\WINDOWS\\...\\file.ext"},
        {16, "C:\\...\\file.ext"},
        {10, path}, // nothing fits: unshortened, to be clipped
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenPath(path, [&](const std::string& text) { return text.size() <= c.room; }), c.shown) << c.room;
    EXPECT_EQ(ShortenPath("file.ext", [](const std::string& text) { return text.size() <= 3; }), "file.ext");
}

class CopyProgress : public SetupUiTest {};

TEST_F(CopyProgress, TheGaugeStopsAtItsMaximumAndSplitsItsColoursAtThePosition)
{
    std::unique_ptr<CCopyProgressWnd> progress;
    runTask(
        [&] {
            progress = std::make_unique<CCopyProgressWnd>(true);
            progress->maximum = 4;
            ASSERT_TRUE(progress->Create(0));
            ShowWindow(progress->GetSafeHwnd(), SW_SHOW);
            progress->SetText("C:\\WINDOWS\\SYSTEM\\TONEMOD.DLL");
            progress->StepIt();
            progress->StepIt();
        },
        true);
    const HWND window = progress->GetSafeHwnd();
    ASSERT_NE(window, 0);
    keepPicture("setup-gauge.png");
    // At 50 % the left half is in the active-caption colour, the right half in the caption-text colour.
    const auto file = std::filesystem::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") /
                      "setup-gauge-test.png";
    ASSERT_TRUE(gdi::savePng(gdi::screen(), file));
    const auto screen = host::readPng(file);
    ASSERT_TRUE(screen);
    RECT gauge = progress->gaugeRect();
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&gauge, origin.x, origin.y);
    InflateRect(&gauge, -2, -2);
    const auto colourAt = [&](int x, int y) {
        const std::uint8_t* p = &screen->pixels[(std::size_t(y) * screen->width + std::size_t(x)) * 3];
        return RGB(p[0], p[1], p[2]);
    };
    const int width = gauge.right - gauge.left;
    EXPECT_EQ(colourAt(gauge.left + width / 8, gauge.top + 1), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(colourAt(gauge.right - width / 8, gauge.top + 1), GetSysColor(COLOR_CAPTIONTEXT));
    EXPECT_EQ(colourAt(gauge.left + width / 2 - 1, gauge.top + 1), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(colourAt(gauge.left + width / 2 + 1, gauge.top + 1), GetSysColor(COLOR_CAPTIONTEXT));

    // Ten steps against a maximum of four leave it full.
    for (int step = 0; step < 8; ++step)
        EXPECT_TRUE(progress->StepIt());
    EXPECT_EQ(progress->position(), 4);
    // The window is the text line and the gauge, centred on the screen.
    RECT frame;
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.right - frame.left, std::max(progress->textRect().right, progress->gaugeRect().right) +
                                            (LOWORD(DWORD(GetDialogBaseUnits())) & 0x3FFF));
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    progress.reset();
}

TEST_F(CopyProgress, EscCancelsOnlyWhenTheCopyAllowsIt)
{
    for (const bool allowed : {false, true}) {
        std::unique_ptr<CCopyProgressWnd> progress;
        runTask(
            [&] {
                progress = std::make_unique<CCopyProgressWnd>(allowed);
                progress->maximum = 10;
                progress->Create(0);
                ShowWindow(progress->GetSafeHwnd(), SW_SHOW);
            },
            true);
        ASSERT_EQ(GetFocus(), progress->GetSafeHwnd());
        user::pressKey(VK_ESCAPE);
        bool going = true;
        runTask([&] { going = progress->StepIt(); });
        EXPECT_EQ(going, !allowed);
        EXPECT_EQ(progress->cancelled(), allowed);
        runTask([&] { going = progress->SetText("C:\\X"); });
        EXPECT_EQ(going, !allowed);
        progress.reset();
    }
}

// The installer's copy, as the engine runs it with the dialogs: Esc in the progress window, while the engine asks
// for the second disk, stops the copy after that disk's file, and what was copied goes again.
TEST_F(CopyProgress, EscInTheProgressWindowStopsTheCopy)
{
    const auto first = newHostFolder();
    const auto second = newHostFolder();
    std::filesystem::create_directories(first / "DISK1");
    std::filesystem::create_directories(second / "DISK2");
    std::ofstream(first / "DISK1" / "nkdisk1");
    std::ofstream(second / "DISK2" / "nkdisk2");
    std::ofstream(first / "DISK1" / "PAGEKIT.DLL") << "the raster library";
    std::ofstream(second / "DISK2" / "INKDRV.DRV") << "the driver";
    pc().mapDrive({'D', machine::DriveKind::Fixed, first});
    pc().mapDrive({'E', machine::DriveKind::Fixed, second});

    SetupContext context;
    context.baseDirectory = "D:\\DISK1";
    context.options = OptionLog;
    context.title = "Setup";
    CopyList list;
    for (const char* name : {"PAGEKIT.DLL", "2:INKDRV.DRV"}) {
        CopyFileRecord record;
        record.fileName = name;
        record.destinationDirectory = "C:\\DEST";
        AddCopyFileRecord(list, record);
    }
    SetupResultId result = SetupResultId::NothingToInstall;
    bool finished = false;
    runTask([&] {
        CInstallRequest request(context);
        DialogSetupUi ui(context, 0);
        result = CopyQueuedFiles(list, request, context, ui);
        finished = true;
    });
    // The engine waits for the second disk, with the progress window shown.
    ASSERT_FALSE(finished);
    const HWND gauge = FindWindow("SetupCopyProgress", nullptr);
    ASSERT_NE(gauge, 0);
    EXPECT_TRUE(IsWindowVisible(gauge));
    const HWND question = GetActiveWindow();
    ASSERT_NE(question, gauge);
    EXPECT_TRUE(readFile("C:\\DEST\\PAGEKIT.DLL"));
    keepPicture("setup-copy-disk-prompt.png");
    // The prompt holds the keyboard; the progress window gets the key that it would get with the focus.
    PostMessage(gauge, WM_KEYDOWN, VK_ESCAPE, 1);
    settle();
    EXPECT_TRUE(IsWindow(question)) << "the key is the progress window's, not the prompt's";
    // The disk is given; the copy takes its file, then stops.
    SetWindowText(GetDlgItem(question, IdPathBox), "E:\\DISK2");
    user::clickWindow(GetDlgItem(question, IDOK));
    settle();
    ASSERT_TRUE(finished);
    EXPECT_EQ(result, SetupResultId::Cancelled);
    EXPECT_FALSE(IsWindow(gauge));
    EXPECT_FALSE(readFile("C:\\DEST\\PAGEKIT.DLL"));
    EXPECT_FALSE(readFile("C:\\DEST\\INKDRV.DRV"));
}

// The silent options keep every question and note off the screen, with the answers of an unattended run;
// nocopygauge keeps only the progress window away, and the copy still counts its steps.
TEST_F(CopyProgress, SilentRunsAskNothingAndNoCopyGaugeShowsNoProgress)
{
    for (const auto option : {OptionNoDisplay, OptionCalledByInstaller}) {
        SetupContext context;
        context.options = OptionLog | option;
        std::optional<std::string> disk = "A:\\";
        ReplaceAnswer answer = ReplaceAnswer::Cancel;
        bool yes = false;
        runTask([&] {
            DialogSetupUi ui(context, 0);
            disk = ui.askForSourceDisk("Disco 2", "A:\\");
            answer = ui.askReplace("Substituir?\nMesmo?");
            yes = ui.askYesNo("Apagar?");
            ui.showMessage("Pronto.");
        });
        EXPECT_FALSE(disk);
        EXPECT_EQ(answer, ReplaceAnswer::KeepCurrent);
        EXPECT_TRUE(yes);
        EXPECT_EQ(GetActiveWindow(), 0) << "nothing was shown";
    }
    SetupContext context;
    context.options = OptionLog | OptionNoCopyGauge;
    bool cancelled = true;
    HWND gauge = 1;
    int position = 0;
    runTask([&] {
        DialogSetupUi ui(context, 0);
        ui.beginProgress(3, false);
        cancelled = ui.step("C:\\A.DLL");
        gauge = FindWindow("SetupCopyProgress", nullptr);
        position = ui.progress()->position();
        ui.endProgress();
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(gauge, 0);
    EXPECT_EQ(position, 1);
}

} // namespace
} // namespace setup::test
