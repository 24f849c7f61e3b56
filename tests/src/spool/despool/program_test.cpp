/*
 * Runs the despooler as a task of its own inside the simulated platform and judges it from
 * outside: by its status window, by the notices that reach the manager, by the log the fake driver
 * writes and, in places, by pixels on the screen. The fixture installs the modules, a printer
 * entry and a one-page journal; a test then writes the driver's settings if it needs some, starts
 * the manager, starts the despooler and looks its window up through the journal library. Work is
 * handed over with posted messages, and nothing happens to them until runUntilIdle lets the tasks
 * run, so each check has to follow such a run. The driver's settings go into a file before the
 * program starts, and a paper-out setting is what freezes a job in mid-page so that the window can
 * be worked.
 */
#include "platform/gdi/device.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/windowtable.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/user.h"
#include "platform/user/winhelp.h"
#include "src/spool/despool/status_ids.h"
#include "src/spool/journal/spoolrec.h"
#include "tests/src/spool/despool/despooler_fixture.h"
#include "tests/src/spool/despool/page_journals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace drainer::test {
namespace {

using spool::RecordType;

// Holds what the tests share: the installed modules, the loaded journal library and helpers that
// read or press the controls of the status window. A helper that uses ASSERT leaves only itself on
// failure, not the test that called it, which is why the tests check the window handle again after
// startDrainer.
class DespoolerProgram : public DespoolerTest {
protected:
    void SetUp() override
    {
        DespoolerTest::SetUp();
        // The modules go into the simulated system directory under their bare names, because
        // WinExec and LoadLibrary are later given names without a path. copy_file throws when a
        // source is absent or a target already exists, so a bad installation stops the test here.
        for (const char* file :
             {"drainer.exe", "fakedrv.drv", "drnres.dll", "spoolrec.dll", "pagekit.dll", "resbank.dll", "widgetry.dll"})
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                       hostPathOf(pc().systemDirectory()) / file);
        writeFile("C:\\WINDOWS\\WIN.INI", "[devices]\r\nCorvex 5290=fakedrv,LPT1:\r\n");
        // The page is one black bar, 4 dots wide and 40 rows high, at the top left, and its ink
        // rectangle covers the same area. With BandHeight=8 those 40 rows make 40 / 8 = 5 bands,
        // which is the total behind the progress bar checks further down.
        JournalBytes body;
        body.type(RecordType::DstBlt).put(spool::JournalBlt{win::BLACKNESS, 0, 0, 4, 40});
        writeJournal(journalOf({{.body = body.bytes, .ink = {0, 0, 4, 40}}}));
        // LoadLibrary reports failure with a small number instead of a handle, so the result is
        // compared with 32 and not with 0.
        spoolrec = win::LoadLibrary("spoolrec.dll");
        ASSERT_GE(spoolrec, 32);
    }
    void TearDown() override
    {
        // The tasks end first, since a test may leave a despooler running that still uses the
        // journal library. The base fixture goes last because it was set up first.
        win::kernel::shutdownTasks();
        win::FreeLibrary(spoolrec);
        DespoolerTest::TearDown();
    }

    // Starts the despooler as the spool manager does, and runs it until it waits.
    void startDrainer(const char* commandLine)
    {
        // WinExec returns an error code in the low range when the program can't be loaded. A
        // program that loads and then gives up passes this check, so start-up failures have to be
        // seen in other ways.
        ASSERT_GT(win::WinExec(commandLine, 1), 32);
        win::kernel::runUntilIdle();
    }
    win::HWND despoolerWindow()
    {
        // Asks the library's own export which window is registered for this printer on LPT1:, and
        // gives 0 when there is none. The tests read that 0 as a sign that the despooler has
        // withdrawn. The name before :: is looked up as a namespace, so it doesn't clash with the
        // member spoolrec that is passed as the module handle.
        return win::GetProcAddress(spoolrec, spoolrec::JournalFindDespool)("Corvex 5290", "LPT1:");
    }
    std::string controlText(win::HWND window, int id)
    {
        // GetDlgItemText looks only among the window's direct children, so this helper suits the
        // plain status window; textOf also reaches controls that lie on a page. The buffer starts
        // zeroed, so a failed read yields an empty string.
        char text[256] = {};
        win::GetDlgItemText(window, id, text, sizeof text);
        return text;
    }

    // A control of the status window, also on a page of a composite window.
    static win::HWND control(win::HWND window, int id)
    {
        // The callback has no captures, as it must convert to a plain function pointer, so the
        // wanted id and the result travel together through the LPARAM.
        struct Search {
            int id;
            win::HWND found;
        } search{id, 0};
        // EnumChildWindows also descends into children of children, which GetDlgItem doesn't.
        // Returning FALSE stops at the first window with the id; when none has it, found keeps its
        // 0.
        win::EnumChildWindows(
            window,
            [](win::HWND child, win::LPARAM data) {
                auto& s = *reinterpret_cast<Search*>(data);
                if (win::GetWindowWord(child, win::GWW_ID) != s.id)
                    return win::BOOL(win::TRUE);
                s.found = child;
                return win::BOOL(win::FALSE);
            },
            reinterpret_cast<win::LPARAM>(&search));
        return search.found;
    }
    static std::string textOf(win::HWND window, int id)
    {
        char text[256] = {};
        win::GetWindowText(control(window, id), text, sizeof text);
        return text;
    }
    // How many pixels of the control's face have the colour, as the screen shows them.
    static int pixelsOf(win::HWND window, int id, win::COLORREF colour)
    {
        // GetWindowRect gives screen coordinates and GetDC(0) the screen's context, so the two
        // agree without conversion. What is counted is what is visible there: a window lying over
        // the control would be counted in its place. The right and bottom edges are exclusive.
        // Colours are COLORREF values with red in the low byte, so 0x0000FF is red and 0x00FFFF
        // yellow.
        win::RECT r{};
        win::GetWindowRect(control(window, id), &r);
        const auto dc = win::GetDC(0);
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                count += win::GetPixel(dc, x, y) == colour;
        win::ReleaseDC(0, dc);
        return count;
    }
    // Clicks a button of the window, and answers the dialog that it opens with `answer`, when given.
    static void click(win::HWND window, int id, int answer = 0)
    {
        // Posted and not sent, because a sent command returns only when its handler does, and a
        // handler that opens a dialog stays in it until somebody answers.
        win::PostMessage(window, win::WM_COMMAND, win::WPARAM(id), 0);
        win::kernel::runUntilIdle();
        if (!answer)
            return;
        // The dialog is recognised by having become the active window. If none opened, the status
        // window is still active, and the assertion returns before the answer could be posted to
        // it as a command.
        const auto dialog = win::GetActiveWindow();
        ASSERT_NE(dialog, window) << "button " << id << " opens a dialog";
        win::PostMessage(dialog, win::WM_COMMAND, win::WPARAM(answer), 0);
        win::kernel::runUntilIdle();
    }
    std::vector<Notice> noticesOf(win::UINT message) const
    {
        // Keeps the order of arrival, so comparing the whole vector also checks the sequence and
        // that no further notice of this kind came.
        std::vector<Notice> found;
        for (const auto& notice : manager.notices)
            if (notice.message == message)
                found.push_back(notice);
        return found;
    }
    static void savePicture(const char* name)
    {
        // The pictures are for a person to look at. Without TEST_TMPDIR nothing is saved, and no
        // check depends on them.
        if (const char* folder = std::getenv("TEST_TMPDIR"))
            win::gdi::savePng(win::gdi::screen(), std::filesystem::path(folder) / name);
    }

    // The test's own handle on the journal library, through which despoolerWindow finds the
    // export; TearDown gives it back.
    win::HINSTANCE spoolrec = 0;
};

// The plain course of a job: the window waits, a job arrives, the page is printed, the manager is
// told and the window goes away.
TEST_F(DespoolerProgram, PrintsAJobItIsHandedAndEnds)
{
    manager.start();
    startDrainer("drainer.exe LPT1: Corvex 5290");
    const auto window = despoolerWindow();
    ASSERT_NE(window, 0) << "the despooler registers its status window for its printer";
    EXPECT_EQ(controlText(window, ids::DeviceName), "Waiting for a document");

    // The printer and port are the same as before, only the driver is named on the command line.
    // Getting the first window back shows that the newcomer neither replaced the registration nor
    // removed it when it ended.
    startDrainer("drainer.exe /Dfakedrv LPT1: Corvex 5290");
    EXPECT_EQ(despoolerWindow(), window) << "a second despooler for the same printer ends at once";

    // The 7 identifies the job and returns in the notices about it; the second value is the window
    // that receives them.
    win::PostMessage(window, spool::SPL_STARTDESPOOL, 7, manager.window);
    win::kernel::runUntilIdle();
    EXPECT_FALSE(win::IsWindow(window));
    EXPECT_EQ(despoolerWindow(), 0);
    const auto log = readFile("C:\\FAKEDRV.LOG");
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("STARTDOC Memo to LPT1: sheets 1 pages 1\n"), std::string::npos) << *log;
    EXPECT_NE(log->find("ENDDOC\nDISABLE\n"), std::string::npos) << *log;
    // The bar is 4 dots wide, so its first row reads "####" followed by a blank dot. Checking the
    // fifth character catches a bar that is too wide as well as one that is lacking.
    EXPECT_EQ(log->substr(log->find("####")).substr(0, 5), "####.") << "the page came out";
    ASSERT_FALSE(manager.notices.empty());
    // The last value tells how the job ended. In these tests it is 0 for a printed job, 1 for a
    // cancelled one and 3 for one that was stopped and held.
    EXPECT_EQ(manager.notices.back(), (Notice{spool::SPL_DESPOOLDONE, 7, 0}));
}

TEST_F(DespoolerProgram, ShowsPaperOutUntilTheJobIsCancelledAndThenDeletesItsJournal)
{
    // PaperOutAt=3 stops the printer at the third band, and the huge retry count keeps it waiting
    // there, so runUntilIdle returns with the job still open and the window showing the trouble.
    writeFile("C:\\FAKEDRV.INI", "[fake]\r\nBandHeight=8\r\nPaperOutAt=3\r\nPaperOutRetries=1000000\r\n");
    manager.start();
    startDrainer("drainer.exe LPT1: Corvex 5290");
    const auto window = despoolerWindow();
    ASSERT_NE(window, 0);
    win::PostMessage(window, spool::SPL_STARTDESPOOL, 7, manager.window);
    win::kernel::runUntilIdle();

    EXPECT_EQ(controlText(window, ids::StatusLine), "Out of paper. Load paper, then press On Line.");
    EXPECT_EQ(controlText(window, ids::OutputName), "LPT1:");
    EXPECT_EQ(controlText(window, ids::PageCounter), "1 of 1");
    if (const char* folder = std::getenv("TEST_TMPDIR"))
        win::gdi::savePng(win::gdi::screen(), std::filesystem::path(folder) / "drainer-paper-out.png");

    win::PostMessage(window, spool::SPL_STOPDESPOOL, 1, 1);
    win::kernel::runUntilIdle();
    EXPECT_FALSE(win::IsWindow(window));
    ASSERT_FALSE(manager.notices.empty());
    EXPECT_EQ(manager.notices.back(), (Notice{spool::SPL_DESPOOLDONE, 7, 1}));
    // readFile gives an empty optional for a file that is no longer there, so this checks the
    // deletion and not the contents.
    EXPECT_FALSE(readFile(manager.journal)) << "the spool manager asked for the journal's deletion";
    const auto log = readFile("C:\\FAKEDRV.LOG");
    ASSERT_TRUE(log);
    // The three entries must follow one another directly: the job is aborted, without an ENDDOC,
    // and the device is still disabled afterwards.
    EXPECT_NE(log->find("JOBSTATE 1\nABORTDOC\nDISABLE\n"), std::string::npos) << *log;
}

// The driver's hook sees the window's messages first, with the value the driver gave, and may keep one to itself.
TEST_F(DespoolerProgram, TheDriversHookSeesTheStatusWindowsMessagesFirst)
{
    writeFile("C:\\FAKEDRV.INI", "[fake]\r\nStatusHook=1\r\n");
    manager.start();
    startDrainer("drainer.exe LPT1: Corvex 5290");
    const auto window = despoolerWindow();
    ASSERT_NE(window, 0);
    // No answer is passed, since no dialog is expected. Had the box opened, it would now be the
    // active window and the next check would fail.
    click(window, ids::AboutButton);
    EXPECT_EQ(win::GetActiveWindow(), window) << "the hook kept the About command";
    win::PostMessage(window, spool::SPL_STARTDESPOOL, 7, manager.window);
    win::kernel::runUntilIdle();
    const auto log = readFile("C:\\FAKEDRV.LOG");
    ASSERT_TRUE(log);
    // A find result of 0 means the log begins with this text. It fixes the order: the hook gets
    // the start-up call and the About command before the device is enabled for the job.
    EXPECT_EQ(log->find("HOOK STARTUP data 5290 without device\nHOOK ABOUT\nENABLE"), 0u) << *log;
}

// A driver that keeps the window open gets it back idle after a job, and the next job runs in it: here the first is
// stopped and held in the middle of its page, which disables the buttons, and the next gets them back.
TEST_F(DespoolerProgram, AWindowThatStaysOpenRunsTheNextJobToo)
{
    writeFile("C:\\FAKEDRV.INI", "[fake]\r\nStayOpen=1\r\nBandHeight=8\r\nPaperOutAt=3\r\nPaperOutRetries=1000000\r\n");
    manager.start();
    startDrainer("drainer.exe LPT1: Corvex 5290");
    const auto window = despoolerWindow();
    ASSERT_NE(window, 0);
    // The bytes are kept so that the second job can be given the same page again, whatever the
    // first one does to the file.
    const auto journal = readFile(manager.journal);
    ASSERT_TRUE(journal);
    // Uses textOf for the idle state after both jobs; the trace text tells which of the two a
    // failure belongs to. The page texts must be empty, so that nothing of the finished job
    // remains on show.
    const auto idle = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(win::IsWindow(window));
        EXPECT_EQ(textOf(window, ids::DeviceName), "Waiting for a document");
        EXPECT_EQ(textOf(window, ids::PageCounter), "");
        EXPECT_EQ(textOf(window, ids::PagesLabel), "");
    };

    win::PostMessage(window, spool::SPL_STARTDESPOOL, 7, manager.window);
    win::kernel::runUntilIdle();
    click(window, ids::OptionsButton, ids::StopAndHold);
    idle("after the held job");
    // Shows that stopping did disable the button. Without this, the later check that the buttons
    // are enabled could pass though nothing had ever been switched.
    EXPECT_FALSE(win::IsWindowEnabled(control(window, ids::CancelButton)));

    writeFile(manager.journal, *journal);
    // The driver takes the presence of this file as loaded paper, so the second job gets past the
    // same PaperOutAt=3 that held the first.
    writeFile("C:\\PAPER.IN", "");
    win::PostMessage(window, spool::SPL_STARTDESPOOL, 8, manager.window);
    win::kernel::runUntilIdle();
    idle("after the printed job");
    for (const int button : {ids::CancelButton, ids::PauseButton, ids::OptionsButton, ids::AboutButton})
        EXPECT_TRUE(win::IsWindowEnabled(control(window, button))) << button;
    // Job 7 ends with 3, as it was held, and job 8 with 0, as it was printed; a repeated notice
    // for either would break the comparison.
    EXPECT_EQ(noticesOf(spool::SPL_DESPOOLDONE),
              (std::vector<Notice>{{spool::SPL_DESPOOLDONE, 7, 3}, {spool::SPL_DESPOOLDONE, 8, 0}}));
    EXPECT_EQ(despoolerWindow(), window);
    // With StayOpen=1 the end of a job doesn't close the window, so it has to be told to close.
    // After that its registration must be gone too.
    win::PostMessage(window, spool::SPL_CLOSEDESPOOL, 0, 0);
    win::kernel::runUntilIdle();
    EXPECT_FALSE(win::IsWindow(window));
    EXPECT_EQ(despoolerWindow(), 0);
}

// The printer runs out of paper in the middle of the page: the window shows the picture with its overlay, the
// counters, the band bar and the time; the job is paused and resumed, and a reprint of the page is asked for while
// the printer waits. Once paper is loaded the page comes out twice.
TEST_F(DespoolerProgram, TheStatusWindowIsWorkedInTheMiddleOfAPageWhileThePrinterIsOffLine)
{
    writeFile("C:\\FAKEDRV.INI", "[fake]\r\nBandHeight=8\r\nPaperOutAt=3\r\nPaperOutRetries=1000000\r\n");
    manager.start();
    startDrainer("drainer.exe LPT1: Corvex 5290");
    const auto window = despoolerWindow();
    ASSERT_NE(window, 0);
    win::PostMessage(window, spool::SPL_STARTDESPOOL, 7, manager.window);
    win::kernel::runUntilIdle();

    EXPECT_EQ(textOf(window, ids::StatusLine), "Out of paper. Load paper, then press On Line.");
    EXPECT_EQ(textOf(window, ids::PageCounter), "1 of 1");
    EXPECT_EQ(textOf(window, ids::CopyCounter), "1 of 1");
    EXPECT_EQ(textOf(window, ids::PagesLabel), "Page:");
    // The time depends on the run, so only its shape is checked: seven characters starting with
    // "0:", as in 0:00:00.
    const auto time = textOf(window, ids::ElapsedTime);
    EXPECT_EQ(time.size(), 7u) << time;
    EXPECT_EQ(time.substr(0, 2), "0:") << time;
    // The bar has bands 1 and 2 of 5 done; the picture is drawn into its frame with the busy overlay's red.
    EXPECT_GT(pixelsOf(window, ids::ProgressBar, win::GetSysColor(win::COLOR_HIGHLIGHTTEXT)), 0);
    // The pixel counts are lower bounds, enough to tell a drawn picture from an empty frame
    // without tying the test to its exact dots.
    EXPECT_GT(pixelsOf(window, ids::PictureFrame, 0x606060), 100) << "the printer's body";
    EXPECT_GT(pixelsOf(window, ids::PictureFrame, 0x0000FF), 50) << "the overlay";
    savePicture("drainer-status-paper-out.png");

    click(window, ids::PauseButton);
    EXPECT_EQ(textOf(window, ids::StatusLine), "Printing is paused.");
    EXPECT_GT(pixelsOf(window, ids::PictureFrame, 0x00FFFF), 50) << "the paused overlay's yellow";
    savePicture("drainer-status-paused.png");
    // The same button resumes the job. The manager hears of both steps, with 1 for paused and 0
    // for resumed, in that order.
    click(window, ids::PauseButton);
    EXPECT_EQ(noticesOf(spool::SPL_DESPOOLPAUSED),
              (std::vector<Notice>{{spool::SPL_DESPOOLPAUSED, 7, 1}, {spool::SPL_DESPOOLPAUSED, 7, 0}}));

    // The reprint is asked for while the first copy is still unfinished, so it must be remembered
    // until the page is through. The window has to survive the request.
    click(window, ids::OptionsButton, ids::ReprintPage);
    ASSERT_TRUE(win::IsWindow(window)) << "the job waits for paper";
    writeFile("C:\\PAPER.IN", "");
    win::kernel::runUntilIdle();
    EXPECT_FALSE(win::IsWindow(window));
    EXPECT_EQ(noticesOf(spool::SPL_DESPOOLDONE), (std::vector<Notice>{{spool::SPL_DESPOOLDONE, 7, 0}}));
    const auto log = readFile("C:\\FAKEDRV.LOG");
    ASSERT_TRUE(log);
    std::size_t pages = 0;
    // Each search starts one character after the last hit, so a hit isn't counted twice. Two ends
    // of page mean the page itself and its reprint, though the manager got a single done notice.
    for (auto at = log->find("PAGE END\n"); at != std::string::npos; at = log->find("PAGE END\n", at + 1))
        ++pages;
    EXPECT_EQ(pages, 2u) << *log;
}

// A driver that asks for a composite window gets the control library's frame with its pages: the status handler
// finds its controls on the pages, and the pages' buttons and the frame's work the job, here cancelling it.
TEST_F(DespoolerProgram, ACompositeStatusWindowShowsTheJobOnItsPagesAndCancelsIt)
{
    writeFile("C:\\FAKEDRV.INI",
              "[fake]\r\nComposite=1\r\nBandHeight=8\r\nPaperOutAt=3\r\nPaperOutRetries=1000000\r\n");
    manager.start();
    startDrainer("drainer.exe LPT1: Corvex 5290");
    const auto window = despoolerWindow();
    ASSERT_NE(window, 0) << "the composite window is made";
    EXPECT_NE(win::GetDlgItem(window, 0xFFF8), 0) << "with a tab strip";
    ASSERT_NE(control(window, ids::PageCounter), 0);
    // The counter's parent is a page and not the frame. That is why this test reads its texts with
    // textOf: a lookup among the frame's direct children wouldn't find them.
    EXPECT_NE(win::GetParent(control(window, ids::PageCounter)), window) << "the counters lie on a page";
    EXPECT_EQ(textOf(window, ids::DeviceName), "Waiting for a document");

    win::PostMessage(window, spool::SPL_STARTDESPOOL, 7, manager.window);
    win::kernel::runUntilIdle();
    EXPECT_EQ(textOf(window, ids::DeviceName), "Corvex 5290");
    EXPECT_EQ(textOf(window, ids::StatusLine), "Out of paper. Load paper, then press On Line.");
    EXPECT_EQ(textOf(window, ids::PageCounter), "1 of 1");
    EXPECT_EQ(textOf(window, ids::TimeLabel), "Time:");
    EXPECT_GT(pixelsOf(window, ids::ProgressBar, win::GetSysColor(win::COLOR_HIGHLIGHTTEXT)), 0);
    EXPECT_GT(pixelsOf(window, ids::PictureFrame, 0x606060), 100);
    savePicture("drainer-composite-status.png");

    click(window, ids::PauseButton);
    EXPECT_EQ(textOf(window, ids::StatusLine), "Printing is paused.");
    // Cancelling asks for confirmation, which is answered with Yes. The job is paused and out of
    // paper at this moment, so the cancel has to get through both.
    click(window, ids::CancelButton, ids::Yes);
    EXPECT_FALSE(win::IsWindow(window));
    EXPECT_EQ(noticesOf(spool::SPL_DESPOOLDONE), (std::vector<Notice>{{spool::SPL_DESPOOLDONE, 7, 1}}));
    const auto log = readFile("C:\\FAKEDRV.LOG");
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("ABORTDOC\nDISABLE\n"), std::string::npos) << *log;
}

// A pause button of a driver's own class, which keeps a font of its own and leaves its deletion to the window.
win::HFONT buttonFont = 0;
// The procedure that fontedButton replaced. It is a global, like the font, because a window
// procedure is a plain function and has no object to keep them in.
win::WNDPROC buttonProcedure = nullptr;
win::LRESULT fontedButton(win::HWND button, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    // Only the question for the font is answered here; the rest goes to the former procedure, so
    // the button otherwise behaves as before.
    if (message == win::WM_GETFONT)
        return buttonFont;
    return win::CallWindowProc(buttonProcedure, button, message, wParam, lParam);
}

TEST_F(DespoolerProgram, DeletesThePauseButtonsFontOnceItsWindowIsGone)
{
    manager.start();
    startDrainer("drainer.exe LPT1: Corvex 5290");
    const auto window = despoolerWindow();
    ASSERT_NE(window, 0);
    // The font exists before the procedure is installed, so WM_GETFONT can't be answered with an
    // empty handle in between.
    buttonFont = win::CreateFont(-11, 0, 0, 0, win::FW_NORMAL, 0, 0, 0, win::ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    buttonProcedure = win::WNDPROC(
        win::SetWindowLongPtr(win::GetDlgItem(window, ids::PauseButton), win::GWL_WNDPROC, win::LPARAM(&fontedButton)));
    // Minimising and restoring mustn't cost the button its font. Two rounds are made because a
    // font deleted in the first would still be asked for in the second.
    for (int round = 0; round < 2; ++round) {
        win::ShowWindow(window, win::SW_MINIMIZE);
        win::ShowWindow(window, win::SW_RESTORE);
        win::kernel::runUntilIdle();
    }
    EXPECT_EQ(win::IsGDIObject(buttonFont), win::OBJ_FONT) << "the button still uses its font";

    win::PostMessage(window, spool::SPL_CLOSEDESPOOL, 0, 0);
    win::kernel::runUntilIdle();
    EXPECT_FALSE(win::IsWindow(window));
    // IsGDIObject gives the object's type for a live handle and 0 for a deleted one.
    EXPECT_EQ(win::IsGDIObject(buttonFont), 0) << "the program deleted the font at its end";
}

TEST_F(DespoolerProgram, F1OpensHelpWhereverTheFocusIsAlsoInItsBoxes)
{
    writeFile("C:\\WINDOWS\\INKDRV.HLP", "#40 Printing\r\nWhat the print monitor shows.\r\n");
    manager.start();
    startDrainer("drainer.exe LPT1: Corvex 5290");
    const auto window = despoolerWindow();
    ASSERT_NE(window, 0);
    win::PostMessage(window, win::WM_COMMAND, ids::AboutButton, 0);
    win::kernel::runUntilIdle();
    ASSERT_NE(win::GetActiveWindow(), window) << "the About box is open";
    EXPECT_NE(textOf(win::GetActiveWindow(), ids::AboutText).find('\t'), std::string::npos)
        << "it shows the package's version text, a label and a version a line";
    // No help is up before the key is pressed, so the topic found afterwards can only come from
    // F1.
    EXPECT_FALSE(win::user::shownHelp());

    // The About box is active now and not the status window, so this tests the key inside a box.
    // The context 40 expected below is the number of the topic written to the help file above.
    win::user::pressKey(win::VK_F1);
    const auto help = win::user::shownHelp();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->context, 40u);
    // Closes only the box; the status window itself is ended by TearDown.
    win::PostMessage(win::GetActiveWindow(), win::WM_COMMAND, win::IDCANCEL, 0);
    win::kernel::runUntilIdle();
}

TEST_F(DespoolerProgram, TwoPortsPrintAtOnceEachWithADespoolerOfItsOwn)
{
    manager.start();
    startDrainer("drainer.exe LPT1: Corvex 5290");
    startDrainer("drainer.exe LPT2: Corvex 5290");
    const auto first = despoolerWindow();
    // Looked up by hand, because despoolerWindow is fixed to LPT1:.
    const auto second = win::GetProcAddress(spoolrec, spoolrec::JournalFindDespool)("Corvex 5290", "LPT2:");
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    ASSERT_NE(first, second);
    // Both jobs are posted before the tasks run, so neither despooler has finished when the other
    // gets its work.
    win::PostMessage(first, spool::SPL_STARTDESPOOL, 7, manager.window);
    win::PostMessage(second, spool::SPL_STARTDESPOOL, 8, manager.window);
    win::kernel::runUntilIdle();
    EXPECT_FALSE(win::IsWindow(first));
    EXPECT_FALSE(win::IsWindow(second));
    std::vector<Notice> done;
    for (const auto& notice : manager.notices)
        if (notice.message == spool::SPL_DESPOOLDONE)
            done.push_back(notice);
    // Which job ends first isn't settled, so the notices are put in order of their job numbers
    // before they are compared.
    std::sort(done.begin(), done.end(), [](const Notice& a, const Notice& b) { return a.wParam < b.wParam; });
    EXPECT_EQ(done, (std::vector<Notice>{{spool::SPL_DESPOOLDONE, 7, 0}, {spool::SPL_DESPOOLDONE, 8, 0}}));
}

TEST_F(DespoolerProgram, StartUpFailuresAreToldAndEndTheProgram)
{
    // Without a screen the boxes answer themselves; the program must end in each case.
    for (const char* line :
         {"drainer.exe LPT1:", "drainer.exe LPT1: Unknown printer", "drainer.exe /Dnodriver LPT1: X"}) {
        // The three lines fail for different reasons: no printer name, a printer without an entry
        // in WIN.INI, and a driver that isn't installed.
        SCOPED_TRACE(line);
        startDrainer(line);
        EXPECT_EQ(despoolerWindow(), 0);
        // An absent window alone would also fit a program that hangs before it makes one, so the
        // task list is searched for the module as well.
        for (const auto& task : win::kernel::liveTasks())
            EXPECT_NE(task.moduleName, "DRAINER");
    }
}

} // namespace
} // namespace drainer::test
