/*
 * Runs small programs and lambda tasks under the kernel and checks how messages, timers, input and
 * task ends work together. A test starts its tasks, drives them from the host with runUntilIdle,
 * GetMessage or a direct SendMessage, and then reads exit codes, window answers or variables the
 * tasks wrote. The tally program is the usual probe: its answer to COUNT is one more than the
 * count so far, so a last SendMessage tells how many messages came before it. Many lambdas hold
 * references to a test's locals, so those tasks and hooks have to be finished or removed before
 * the test returns.
 */
#include "platform/kernel/files.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/taskhooks.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/printerstore.h"
#include "tests/platform/kernel/modules/tally.h"
#include "tests/platform/kernel/pcdisk.h"

#include <string>
#include <tuple>

namespace {

using win::DWORD;
using win::HTASK;

using Messages = PcDisk;

// Arguments follow the program's path after a space, as in "C:\\APPS\\TALLY.EXE 10". A failed
// start is reported together with the command line.
HTASK startProgram(std::string_view commandLine)
{
    win::PROCESS_INFORMATION process;
    EXPECT_TRUE(win::CreateProcess(commandLine, 0, &process)) << commandLine;
    return process.process;
}

// Gives 0 for a task without windows. Several tests call it right after startProgram with no run
// in between, so they rely on the program having made its window by the time CreateProcess
// returns.
win::HWND windowOf(HTASK task)
{
    const auto windows = win::kernel::windowsOfTask(task);
    return windows.empty() ? 0 : windows.front();
}

TEST_F(Messages, AMessageSentAcrossTasksRunsAsTheReceiversTask)
{
    const HTASK tally = startProgram("C:\\APPS\\TALLY.EXE");
    const win::HWND window = windowOf(tally);
    // The handle travels as decimal text, which the probe turns back into a number; the answer it
    // gets to WHICH_TASK becomes its exit code.
    const HTASK probe = startProgram("C:\\APPS\\PROBE.EXE " + std::to_string(window));
    win::kernel::runUntilIdle();
    // If the two handles were equal, the next check could not tell the receiver's task from the
    // sender's.
    EXPECT_NE(probe, tally);
    EXPECT_EQ(win::kernel::exitCodeOf(probe), int(tally));
    // The host, too, is answered from the receiver's task.
    EXPECT_EQ(win::SendMessage(window, tallyapp::WHICH_TASK, 0, 0), tally);
}

TEST_F(Messages, ATaskThatOnlyYieldsStillAnswersWhatIsSentToIt)
{
    // Static because the window procedure captures nothing and so could not reach a local; set
    // again below because a static keeps its value when the test is repeated in one process.
    static bool stop = false;
    stop = false;
    const HTASK busy = win::kernel::startTask(
        [] {
            win::kernel::createWindowHandle(
                {0, [](win::HWND, win::UINT message, win::WPARAM, win::LPARAM) -> win::LRESULT {
                     stop = message == win::WM_CLOSE;
                     return win::GetCurrentTask();
                 }});
            while (!stop) // NOLINT(bugprone-infinite-loop): the window procedure sets it while the task yields
                win::Yield();
            return 0;
        },
        "BUSY", 0, false);
    // The window is looked up inside the asker, so the busy task must have made it by the time the
    // asker runs. The procedure answers with GetCurrentTask, hence the asker's exit code is the
    // busy task's handle if the procedure ran in the right task.
    const HTASK asker = win::kernel::startTask(
        [busy] { return int(win::SendMessage(windowOf(busy), win::WM_CLOSE, 0, 0)); }, "ASKER", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_FALSE(win::IsTask(busy));
    EXPECT_EQ(win::kernel::exitCodeOf(asker), int(busy));
}

TEST_F(Messages, AnEndingTasksReleaseCannotWaitForOtherTasks)
{
    const HTASK tally = startProgram("C:\\APPS\\TALLY.EXE");
    const win::HWND window = windowOf(tally);
    // The last argument holds the task back until ResumeThread, which leaves time to install a
    // hook that knows its handle.
    const HTASK ending = win::kernel::startTask([] { return 0; }, "ENDING", 0, true);
    // Both fields start with values other than the expected 0 and FALSE, so the checks fail if the
    // hook did not run.
    struct Seen {
        win::LRESULT answer = -1;
        win::BOOL got = win::TRUE;
    } seen;
    const int hook = win::kernel::onTaskExit([&](HTASK task) {
        if (task != ending)
            return;
        // Outside a task's release these three calls could hand control to another task. Here they
        // have to come back at once: the send answers 0 and GetMessage returns FALSE.
        seen.answer = win::SendMessage(window, tallyapp::COUNT, 0, 0);
        win::MSG message;
        seen.got = win::GetMessage(&message, 0, 0, 0);
        win::Yield();
    });
    // No runUntilIdle follows, so the task runs to its end and through its exit hooks within this
    // call.
    win::ResumeThread(ending);
    // The hook refers to locals of this test and must be gone before they are.
    win::kernel::removeTaskExitHook(hook);
    EXPECT_FALSE(win::IsTask(ending));
    EXPECT_EQ(seen.answer, 0);
    EXPECT_EQ(seen.got, win::FALSE);
    EXPECT_EQ(win::SendMessage(window, tallyapp::COUNT, 0, 0), 1); // the tally was never asked
}

TEST_F(Messages, ABroadcastReachesEveryTopLevelWindow)
{
    const win::HWND first = windowOf(startProgram("C:\\APPS\\TALLY.EXE"));
    // The argument makes this tally start from 10, which keeps the two windows' counts apart.
    const win::HWND second = windowOf(startProgram("C:\\APPS\\TALLY.EXE 10"));
    EXPECT_TRUE(win::PostMessage(win::HWND_BROADCAST, tallyapp::COUNT, 0, 0));
    // Delivers the posted broadcast, bringing the counts to 1 and 11. The sent broadcast below
    // makes them 2 and 12, so the direct sends answer 3 and 13.
    win::kernel::runUntilIdle();
    win::SendMessage(win::HWND_BROADCAST, tallyapp::COUNT, 0, 0);
    EXPECT_EQ(win::SendMessage(first, tallyapp::COUNT, 0, 0), 3);
    EXPECT_EQ(win::SendMessage(second, tallyapp::COUNT, 0, 0), 13);
}

TEST_F(Messages, AChildOutlivesTheTaskThatStartedIt)
{
    win::HINSTANCE child = 0;
    const HTASK parent = win::kernel::startTask(
        [&] {
            child = win::WinExec("TALLY.EXE", win::SW_SHOWNORMAL);
            return 0;
        },
        "PARENT", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_FALSE(win::IsTask(parent));
    ASSERT_FALSE(win::loadFailed(child));
    const auto tasks = win::kernel::liveTasks();
    // Ends the test on any other count, because the lines below read tasks[0].
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].instance, child);
    // The child's entry keeps its parent's handle although that task has ended.
    EXPECT_EQ(tasks[0].parent, parent);
    EXPECT_TRUE(win::IsWindow(windowOf(tasks[0].handle)));
}

TEST_F(Messages, AKilledTaskLosesItsWindowsAndTimers)
{
    const HTASK tally = startProgram("C:\\APPS\\TALLY.EXE");
    const HTASK other = startProgram("C:\\APPS\\TALLY.EXE");
    const win::HWND window = windowOf(tally);
    EXPECT_EQ(win::SendMessage(window, tallyapp::START_TIMER, 1000, 0), 1);
    EXPECT_EQ(win::kernel::timerCount(tally), 1u);
    // No run follows before the kill, so the task dies with this message still in its queue.
    win::PostMessage(window, tallyapp::COUNT, 0, 0);

    win::kernel::killTask(tally);
    EXPECT_FALSE(win::IsTask(tally));
    // The exit code can still be asked for after the task is gone; a kill leaves a fixed value
    // there.
    EXPECT_EQ(win::kernel::exitCodeOf(tally), win::kernel::killedExitCode);
    EXPECT_FALSE(win::IsWindow(window));
    EXPECT_TRUE(win::kernel::windowsOfTask(tally).empty());
    EXPECT_EQ(win::kernel::timerCount(tally), 0u);
    // Messages to the dead window fail without waiting: a send answers 0 and a post returns FALSE.
    EXPECT_EQ(win::SendMessage(window, tallyapp::COUNT, 0, 0), 0);
    EXPECT_FALSE(win::PostMessage(window, tallyapp::COUNT, 0, 0));
    // The other instance runs on.
    EXPECT_EQ(win::SendMessage(windowOf(other), tallyapp::COUNT, 0, 0), 1);
}

TEST_F(Messages, AKilledTaskLosesItsFileLocks)
{
    writeFile("C:\\JOB.JNL", "journal");
    const HTASK holder = win::kernel::startTask(
        [] {
            win::OFSTRUCT info;
            win::OpenFile("C:\\JOB.JNL", &info, win::OF_READWRITE | win::OF_SHARE_EXCLUSIVE);
            // Keeps the task alive with the file open. Nothing is posted to it, so the kill below
            // is what ends it.
            win::WaitMessage();
            return 0;
        },
        "HOLDER", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_EQ(win::kernel::openFileCount(holder), 1u);
    // The holder opened the file with OF_SHARE_EXCLUSIVE, so even a read from the host is refused.
    EXPECT_EQ(win::_lopen("C:\\JOB.JNL", win::READ), win::HFILE_ERROR);

    win::kernel::killTask(holder);
    EXPECT_EQ(win::kernel::openFileCount(holder), 0u);
    const auto file = win::_lopen("C:\\JOB.JNL", win::READ);
    EXPECT_NE(file, win::HFILE_ERROR);
    win::_lclose(file);
}

// The log of the hour-of-timers test: which timer fired, and the tick count of its message.
std::vector<std::tuple<int, win::UINT, DWORD>> timerLog;
// In milliseconds, like the tick count.
constexpr DWORD hour = 3'600'000;

// Tag 99 marks a firing that came through the callback, as opposed to tags 1 and 2, which
// timerTask logs itself.
void logCallback(win::HWND, win::UINT, win::UINT id, DWORD time)
{
    timerLog.emplace_back(99, id, time);
}

// A task that sets timers of the given periods, the first `withCallback` of them with a callback, and logs every
// firing until an hour has passed.
int timerTask(int tag, std::vector<win::UINT> periods, DWORD* started)
{
    *started = win::GetTickCount();
    // The callback goes to the first period of task 2 alone: of 60'000 and 700, the 60'000 one.
    for (const auto period : periods)
        win::SetTimer(0, 0, period, tag == 2 && period == periods.front() ? &logCallback : nullptr);
    win::MSG message;
    while (win::GetMessage(&message, 0, 0, 0)) {
        // The difference is unsigned, so it stays right even if the tick count wraps. A firing at
        // exactly one hour is still logged, which the 1000 ms timer needs for its 3600th entry.
        if (message.time - *started > hour)
            break;
        // A timer message carries its callback in lParam. Those with one are logged by logCallback
        // during DispatchMessage, so logging them here as well would count them twice.
        if (message.lParam == 0)
            timerLog.emplace_back(tag, win::UINT(message.wParam), message.time);
        win::DispatchMessage(&message);
    }
    return 0;
}

// Both tasks write to the one timerLog, so its order is the order in which they took their turns.
// The start ticks go out through the references and are used here after both tasks have run.
std::vector<std::tuple<int, win::UINT, DWORD>> runAnHourOfTimers(DWORD& startA, DWORD& startB)
{
    timerLog.clear();
    win::kernel::startTask([&] { return timerTask(1, {1000, 1500}, &startA); }, "TIMERS", 0, false);
    win::kernel::startTask([&] { return timerTask(2, {60'000, 700}, &startB); }, "TIMERS", 0, false);
    win::kernel::runUntilIdle();
    // Times relative to each task's start and timer ids counted from the run's first, so two runs can be compared.
    auto log = timerLog;
    // Timer ids may begin elsewhere in every run. If the smallest is 5, the ids 5 to 8 become 1 to
    // 4.
    win::UINT firstId = 0xFFFF;
    for (const auto& entry : log)
        firstId = std::min(firstId, std::get<1>(entry));
    // Changes the copy alone: timerLog keeps the absolute ticks for the test's check of clock
    // order. Tags 2 and 99 both belong to the second task and so count from startB.
    for (auto& [tag, id, time] : log) {
        time -= tag == 1 ? startA : startB;
        id = win::UINT(id - firstId + 1);
    }
    return log;
}

TEST_F(Messages, AnHourOfTimersPassesInAnInstantWithoutAWindowInTheSameOrderEveryRun)
{
    DWORD startA = 0, startB = 0;
    const auto first = runAnHourOfTimers(startA, startB);

    // Each timer fires at every multiple of its period after its task set it, and at no other time.
    struct Expected {
        int tag;
        win::UINT id;
        DWORD period;
    } const timers[] = {{1, 1, 1000}, {1, 2, 1500}, {99, 3, 60'000}, {2, 4, 700}};
    // Ids follow the order of the SetTimer calls: 1 and 2 from the first task, 3 and 4 from the
    // second.
    for (const auto& timer : timers) {
        std::vector<DWORD> times;
        for (const auto& [tag, id, time] : first)
            if (tag == timer.tag && id == timer.id)
                times.push_back(time);
        // The division drops the remainder: 3'600'000 / 700 gives 5142 firings, the last at
        // 3'599'400, since the next would fall at 3'600'100, past the hour. The other timers give
        // 3600, 2400 and 60.
        ASSERT_EQ(times.size(), hour / timer.period) << timer.period;
        for (std::size_t n = 0; n < times.size(); ++n)
            EXPECT_EQ(times[n], (n + 1) * timer.period) << timer.period << " firing " << n;
    }
    // The tasks took their turns in the order of the clock.
    for (std::size_t i = 1; i < timerLog.size(); ++i)
        EXPECT_LE(std::get<2>(timerLog[i - 1]), std::get<2>(timerLog[i]));

    // Clears timerLog and overwrites both start ticks, so it has to come after the checks on the
    // first run's log.
    const auto second = runAnHourOfTimers(startA, startB);
    EXPECT_EQ(first, second);
}

TEST_F(Messages, TheClockMovesOnInALoopThatOnlyPollsIt)
{
    DWORD elapsed = 0;
    win::kernel::startTask(
        [&] {
            const DWORD start = win::GetTickCount();
            // The body neither yields nor waits. If the clock moved on only while tasks wait, this
            // loop would not end.
            while (win::GetTickCount() - start < 50) {
            }
            elapsed = win::GetTickCount() - start;
            return 0;
        },
        "POLL", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_GE(elapsed, 50u);
}

TEST_F(Messages, PeekMessageLetsOtherTasksRun)
{
    win::MSG received;
    const HTASK waiter = win::kernel::startTask(
        [&] {
            // The waiter calls nothing but PeekMessage, so the poster gets its turn only if
            // PeekMessage gives one away.
            while (!win::PeekMessage(&received, 0, 0, 0, win::PM_REMOVE)) {
            }
            return 0;
        },
        "WAITER", 0, false);
    win::kernel::startTask([&] { return int(win::PostAppMessage(waiter, win::WM_USER + 9, 3, 0)); }, "POSTER", 0,
                           false);
    win::kernel::runUntilIdle();
    EXPECT_FALSE(win::IsTask(waiter));
    EXPECT_EQ(received.message, win::WM_USER + 9);
    EXPECT_EQ(received.wParam, 3);
}

TEST_F(Messages, TheHostGetsALookWhileATaskPollsForInput)
{
    win::MSG received;
    const HTASK poller = win::kernel::startTask(
        [&] {
            while (!win::PeekMessage(&received, 0, 0, 0, win::PM_REMOVE)) {
            }
            return 0;
        },
        "POLLER", 0, false);
    // The poller does not wait, so the run has to stop by itself and report that a task is still
    // polling.
    EXPECT_EQ(win::kernel::runUntilIdle(), win::kernel::RunResult::StillPolling);
    EXPECT_TRUE(win::IsTask(poller));
    // Posted by the host between two runs. The poller takes it in the next run and ends, and the
    // result changes to AllWait.
    win::PostAppMessage(poller, win::WM_USER + 1, 0, 0);
    EXPECT_EQ(win::kernel::runUntilIdle(), win::kernel::RunResult::AllWait);
    EXPECT_FALSE(win::IsTask(poller));
    EXPECT_EQ(received.message, win::WM_USER + 1);
}

TEST_F(Messages, InputComesOneEventAtATimeWhenTheQueueIsEmpty)
{
    const HTASK tally = startProgram("C:\\APPS\\TALLY.EXE");
    const win::HWND window = windowOf(tally);
    int waiting = 3;
    // Returns whether an event was delivered. The comma lowers the count before posting, so three
    // calls post one message apiece and later ones return false.
    win::kernel::setInputSource(
        [&] { return waiting > 0 && (--waiting, win::PostMessage(window, tallyapp::COUNT, 0, 0)); });
    win::kernel::runUntilIdle();
    win::kernel::setInputSource(nullptr);
    EXPECT_EQ(waiting, 0);
    // Three posted counts and this one make 4.
    EXPECT_EQ(win::SendMessage(window, tallyapp::COUNT, 0, 0), 4);
}

TEST_F(Messages, WhenAllWaitTheHostWaitsForTheDisplaysInputOrTheNextTimer)
{
    const HTASK tally = startProgram("C:\\APPS\\TALLY.EXE");
    const win::HWND window = windowOf(tally);
    EXPECT_FALSE(win::kernel::waitForOutside()); // no timer, no display: nothing can come

    int inputs = 2;
    std::optional<std::chrono::milliseconds> asked;
    // The function receives how long it may wait and returns whether input came. The first two
    // calls post a COUNT; the third finds inputs at 0 and returns false, which ends the loop
    // below.
    win::kernel::setOutsideWait([&](std::optional<std::chrono::milliseconds> timeout) {
        asked = timeout;
        return inputs-- > 0 && win::PostMessage(window, tallyapp::COUNT, 0, 0);
    });
    while (win::kernel::waitForOutside())
        win::kernel::runUntilIdle();
    win::kernel::setOutsideWait(nullptr);
    // With no timer set there is no limit on the wait, so the optional is empty.
    EXPECT_FALSE(asked);
    EXPECT_EQ(win::SendMessage(window, tallyapp::COUNT, 0, 0), 3);
}

TEST_F(Messages, TheHostHasAQueueForWindowsMadeOutsideAnyTask)
{
    static std::vector<win::UINT> seen;
    seen.clear();
    const win::HWND window =
        win::kernel::createWindowHandle({0, [](win::HWND, win::UINT message, win::WPARAM, win::LPARAM) -> win::LRESULT {
                                             seen.push_back(message);
                                             return 0;
                                         }});
    win::kernel::startTask([window] { return int(win::PostMessage(window, win::WM_USER + 1, 0, 0)); }, "POSTER", 0,
                           false);
    const DWORD start = win::GetTickCount();
    win::SetTimer(window, 7, 500, nullptr);
    win::MSG message;
    // The host's own loop also lets the poster task run. No WM_QUIT is posted here: GetMessage
    // returns FALSE once nothing more can come.
    while (win::GetMessage(&message, 0, 0, 0)) {
        win::DispatchMessage(&message);
        if (message.message == win::WM_TIMER) {
            EXPECT_EQ(message.time - start, 500u);
            // A timer repeats until it is killed; left running, it would keep supplying messages
            // to the loop.
            win::KillTimer(window, 7);
        }
    }
    // The task's post came first; then the timer; then nothing more could come.
    EXPECT_EQ(seen, (std::vector<win::UINT>{win::WM_USER + 1, win::WM_TIMER}));
    win::kernel::destroyWindowHandle(window);
}

TEST_F(Messages, APrinterAddedOnWindows95IsAnnouncedToEveryWindow)
{
    static std::vector<std::string> sections;
    sections.clear();
    const win::HWND window = win::kernel::createWindowHandle(
        {0, [](win::HWND, win::UINT message, win::WPARAM, win::LPARAM lParam) -> win::LRESULT {
             // For this message lParam points to the name of the changed section, which is copied
             // into the list.
             if (message == win::WM_WININICHANGE)
                 sections.emplace_back(reinterpret_cast<const char*>(lParam));
             return 0;
         }});
    auto& printers = pc().printers();
    win::machine::PrinterDriver driver;
    driver.name = "NORIK Corvex COLOR 5290";
    driver.driverPath = "C:\\WINDOWS\\SYSTEM\\INKDRV.DRV";
    // The driver comes first because the printer below refers to it by name.
    ASSERT_EQ(printers.addDriver(driver), 0);
    win::machine::Printer printer;
    printer.name = "Corvex";
    printer.driverName = driver.name;
    printer.port = "LPT1:";
    ASSERT_EQ(printers.addPrinter(printer), 0);
    win::kernel::destroyWindowHandle(window);
    // Other sections may be announced as well, so "devices" may stand anywhere in the list.
    EXPECT_NE(std::ranges::find(sections, "devices"), sections.end());
}

TEST_F(Messages, AMessagePostedFirstIsTakenBeforeThoseWaiting)
{
    std::vector<win::UINT> order;
    win::kernel::startTask(
        [&] {
            win::PostAppMessage(win::GetCurrentTask(), win::WM_USER + 1, 0, 0);
            // Posted second but taken first, ahead of WM_USER + 1. With 0 as its first argument it
            // lands in the calling task's own queue.
            win::kernel::postFirst(0, win::WM_USER + 2, 0, 0);
            // Ends the loop below: GetMessage returns 0 for WM_QUIT, so that message is not
            // recorded in order.
            win::PostQuitMessage(0);
            win::MSG message;
            while (win::GetMessage(&message, 0, 0, 0))
                order.push_back(message.message);
            return 0;
        },
        "ORDER", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_EQ(order, (std::vector<win::UINT>{win::WM_USER + 2, win::WM_USER + 1}));
}

TEST_F(Messages, ATimerWithACallbackIsDispatchedToIt)
{
    static int calls = 0;
    calls = 0;
    win::kernel::startTask(
        [] {
            const auto id = win::SetTimer(0, 0, 10, [](win::HWND, win::UINT message, win::UINT, DWORD) {
                if (message == win::WM_TIMER)
                    ++calls;
            });
            win::MSG message;
            // The count is tested before GetMessage, so after the third call the task does not
            // wait for a fourth tick.
            while (calls < 3 && win::GetMessage(&message, 0, 0, 0))
                win::DispatchMessage(&message);
            return win::KillTimer(0, id) ? 0 : 1;
        },
        "CALLBACK", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_EQ(calls, 3);
}

// A program that waits on its timer for ever keeps falling due while waiting is skipped; the host still gets a look
// now and then, and finds the clock moved on.
TEST_F(Messages, TheHostGetsALookWhileTimersKeepFallingDue)
{
    static int ticks = 0;
    ticks = 0;
    win::kernel::startTask(
        [] {
            win::SetTimer(0, 0, 1000, nullptr);
            win::MSG message;
            while (win::GetMessage(&message, 0, 0, 0))
                ++ticks;
            return 0;
        },
        "FOREVER", 0, false);
    const DWORD start = win::GetTickCount();
    win::kernel::runUntilIdle();
    EXPECT_GT(ticks, 100);
    // The first tick may come early in the run, so n ticks prove n - 1 full periods: 101 ticks
    // mean at least 100'000 ms.
    EXPECT_GE(win::GetTickCount() - start, DWORD(ticks - 1) * 1000);
    EXPECT_EQ(win::kernel::liveTasks().size(), 1u);
    // The program gets no WM_QUIT and would wait on, so the test ends it here.
    win::kernel::shutdownTasks();
}

// Ticks that get nothing done end a run without a display: once the timer has come round a thousand times with
// nothing else happening, every task waits and nothing more can come. The host's next turn gives the ticks again,
// and a message that makes the program act is taken at once.
TEST_F(Messages, WhenOnlyTimersAreLeftTheRunEnds)
{
    const HTASK tally = startProgram("C:\\APPS\\TALLY.EXE");
    const win::HWND window = windowOf(tally);
    ASSERT_NE(win::SendMessage(window, tallyapp::START_TIMER, 1000, 0), 0);
    // A thousand seconds of ticks, give or take the tick that was due when the count began.
    const auto aThousandTicksPass = [] {
        const DWORD start = win::GetTickCount();
        EXPECT_EQ(win::kernel::runUntilIdle(), win::kernel::RunResult::AllWait);
        const DWORD passed = win::GetTickCount() - start;
        EXPECT_GE(passed, 999'000u);
        EXPECT_LE(passed, 1'001'000u);
    };
    aThousandTicksPass();
    // The timer is still set, yet with no display there is nothing outside to wait for.
    EXPECT_FALSE(win::kernel::waitForOutside());
    aThousandTicksPass();
    // The answer is 1 because the thousands of timer ticks did not add to the tally's count.
    EXPECT_EQ(win::SendMessage(window, tallyapp::COUNT, 0, 0), 1);
    EXPECT_TRUE(win::IsTask(tally));
}

TEST_F(Messages, TasksKeepStartingLongAfterEveryHandleHasBeenGivenOut)
{
    // More tasks than there are task handles, one after the other; each ends before the next starts.
    constexpr int starts = 0x10000 / 8 + 100;
    int ran = 0;
    HTASK last = 0;
    // The run inside the loop ends one task before the next starts, so handles can be used again.
    // There are 0x10000 / 8 + 100 = 8292 starts, and the last, with k = 8291, ends with code 91.
    for (int k = 0; k < starts; ++k) {
        last = win::kernel::startTask(
            [&ran, k] {
                ++ran;
                return k % 100;
            },
            "SHORT", 0, false);
        win::kernel::runUntilIdle();
    }
    EXPECT_EQ(ran, starts);
    EXPECT_EQ(win::kernel::exitCodeOf(last), (starts - 1) % 100); // the newest task's handle is its own
}

} // namespace
