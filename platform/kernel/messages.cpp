#include "platform/kernel/messages.h"

#include "platform/kernel/taskhooks.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/machine.h"
#include "platform/machine/printerstore.h"
#include "platform/machine/storage.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <thread>

namespace win {

namespace {

using Clock = std::chrono::steady_clock;

struct SentMessage {
    HWND window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    HTASK sender = 0;
    LRESULT result = 0;
    bool done = false;
    bool abandoned = false; // the host stopped waiting: the answer goes nowhere
};

struct Queue {
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> inbox;
    std::vector<std::shared_ptr<SentMessage>> handling; // sent messages whose procedure runs now, innermost last
    bool quit = false;
    int quitCode = 0;
    bool waitingForMessages = false; // in GetMessage or WaitMessage, where a timer can end the wait
    DWORD lastMessageTime = 0;
};

struct Timer {
    HTASK task = 0;
    HWND window = 0;
    UINT id = 0;
    UINT elapse = 0;
    TIMERPROC procedure = nullptr;
    std::uint64_t due = 0;      // milliseconds of the PC's clock
    std::uint64_t sequence = 0; // breaks ties between timers due at the same moment: the older one first
    unsigned quietTicks = 0;    // times its task took it since anything else last happened on the PC
};

struct Messages {
    std::map<HTASK, Queue> queues;
    std::vector<Timer> timers;
    std::uint64_t timerSequence = 0;
    UINT nextTimerId = 1;

    // Whether ticks still get anything done: events counts what the tasks do besides waiting (messages posted or
    // sent to another task, timers set and killed, tasks ended).
    std::uint64_t events = 0;
    std::uint64_t activitySeen = ~std::uint64_t{0};

    kernel::ClockMode mode = kernel::ClockMode::Skipping;
    std::uint64_t skippedClock = 60000; // the PC starts a minute after its boot
    Clock::time_point realBase = Clock::now();
    std::uint64_t clockAtRealBase = 0;

    std::function<BOOL(const MSG&)> translate;
    std::function<HWND(HTASK, HWND)> paintSource;
    std::function<bool()> inputSource;
    kernel::OutsideWait outsideWait;

    Messages();
};

bool wakeDueTimerOwners();
bool advanceToNextTimer();
void releaseTask(HTASK task);
void forgetWindow(HWND window);

Messages& messages()
{
    static Messages instance;
    return instance;
}

Messages::Messages()
{
    kernel::onTaskExit(&releaseTask);
    kernel::onWindowDestroyed(&forgetWindow);
    kernel::setIdleHandler(&advanceToNextTimer);
}

std::uint64_t now()
{
    auto& state = messages();
    if (state.mode == kernel::ClockMode::Skipping)
        return state.skippedClock;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - state.realBase);
    return state.clockAtRealBase + std::uint64_t(elapsed.count());
}

// A poll of the clock or of an empty queue takes a millisecond while waiting is skipped.
void pollTakesTime()
{
    auto& state = messages();
    if (state.mode == kernel::ClockMode::Skipping)
        ++state.skippedClock;
    wakeDueTimerOwners();
}

Queue& queueOf(HTASK task)
{
    return messages().queues[task];
}

bool inRange(UINT message, UINT first, UINT last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool timerWakes(const Timer& timer)
{
    const auto queue = messages().queues.find(timer.task);
    return queue != messages().queues.end() && queue->second.waitingForMessages && !kernel::isReady(timer.task);
}

// Wakes the tasks that wait in GetMessage for a timer that has fallen due. True when one was woken.
bool wakeDueTimerOwners()
{
    bool woke = false;
    const auto moment = now();
    for (const auto& timer : messages().timers) {
        if (timer.due <= moment && timerWakes(timer)) {
            kernel::wake(timer.task);
            woke = true;
        }
    }
    return woke;
}

// Every task waits, and nothing but timers can wake one: each timer that can has come round many times since
// anything else last happened (a message between tasks, a timer set or killed, a task ended, a file or device
// written, a turn of the host, which may have changed what the tasks look at), and its task only went back to
// waiting each time. A program may count a few ticks in its memory before it acts; a thousand rounds of every timer
// with nothing done are taken for ever, so while waiting is skipped no more ticks are given.
bool onlyTimersLeft()
{
    constexpr unsigned kRoundsTakenForEver = 1000;
    auto& state = messages();
    machine::Machine* pc = machine::runningMachine();
    const std::uint64_t activity = state.events + kernel::hostTurns() + (pc ? pc->storage().changes() : 0);
    if (activity != state.activitySeen) {
        state.activitySeen = activity;
        for (auto& timer : state.timers)
            timer.quietTicks = 0;
        return false;
    }
    bool anyTimer = false;
    for (const auto& timer : state.timers) {
        if (!timerWakes(timer))
            continue;
        if (timer.quietTicks < kRoundsTakenForEver)
            return false;
        anyTimer = true;
    }
    return anyTimer;
}

// Every task waits: while waiting is skipped, the clock moves on to the next timer that can wake one.
bool advanceToNextTimer()
{
    auto& state = messages();
    // Waiting input comes before the clock moves on.
    if (state.inputSource && state.inputSource())
        return true;
    if (state.mode != kernel::ClockMode::Skipping || onlyTimersLeft())
        return false;
    const Timer* next = nullptr;
    for (const auto& timer : state.timers)
        if (timerWakes(timer) && (!next || std::tie(timer.due, timer.sequence) < std::tie(next->due, next->sequence)))
            next = &timer;
    if (!next)
        return false;
    // Only the first timer's task is woken, so that timers due at one moment are taken in the order they were set.
    state.skippedClock = std::max(state.skippedClock, next->due);
    kernel::wake(next->task);
    return true;
}

void complete(const std::shared_ptr<SentMessage>& sent, LRESULT result)
{
    sent->result = result;
    sent->done = true;
    kernel::wake(sent->sender);
}

void releaseTask(HTASK task)
{
    auto& state = messages();
    ++state.events;
    std::erase_if(state.timers, [task](const Timer& timer) { return timer.task == task; });
    const auto queue = state.queues.find(task);
    if (queue == state.queues.end())
        return;
    const auto inbox = queue->second.inbox;
    const auto handling = queue->second.handling;
    state.queues.erase(queue);
    // Whoever waits for this task's answer gets 0.
    for (const auto& sent : inbox)
        complete(sent, 0);
    for (const auto& sent : handling)
        complete(sent, 0);
}

void forgetWindow(HWND window)
{
    auto& state = messages();
    std::erase_if(state.timers, [window](const Timer& timer) { return timer.window == window; });
    for (auto& [task, queue] : state.queues)
        std::erase_if(queue.posted, [window](const MSG& message) { return message.hwnd == window; });
}

LRESULT callProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* record = kernel::findWindow(window);
    if (!record || !record->procedure)
        return 0;
    return record->procedure(window, message, wParam, lParam);
}

// Runs the messages other tasks sent to this one, each handing the turn back to its sender when answered.
void handleSentMessages(HTASK me)
{
    if (me == 0)
        return;
    while (true) {
        auto& queue = queueOf(me);
        if (queue.inbox.empty())
            return;
        const auto sent = queue.inbox.front();
        queue.inbox.pop_front();
        queue.handling.push_back(sent);
        const auto* record = kernel::findWindow(sent->window);
        const LRESULT result =
            record && record->task == me ? callProcedure(sent->window, sent->message, sent->wParam, sent->lParam) : 0;
        std::erase(queueOf(me).handling, sent);
        complete(sent, result);
        if (!sent->abandoned)
            kernel::handTurnTo(sent->sender);
    }
}

POINT cursorPosition()
{
    return {};
}

std::optional<MSG> takeMessage(HTASK me, HWND filter, UINT first, UINT last, bool remove)
{
    auto& queue = queueOf(me);
    const auto matches = [&](const MSG& message) {
        return (filter == 0 || message.hwnd == filter) && inRange(message.message, first, last);
    };
    auto posted = std::ranges::find_if(queue.posted, matches);
    // Input is turned into messages only when nothing else is waiting, one event at a time.
    while (posted == queue.posted.end() && messages().inputSource && messages().inputSource())
        posted = std::ranges::find_if(queue.posted, matches);
    if (posted != queue.posted.end()) {
        const MSG message = *posted;
        if (remove)
            queue.posted.erase(posted);
        return message;
    }
    const DWORD time = DWORD(now());
    if (queue.quit && inRange(WM_QUIT, first, last)) {
        if (remove)
            queue.quit = false;
        return MSG{0, WM_QUIT, WPARAM(queue.quitCode), 0, time, cursorPosition()};
    }
    if (messages().paintSource && inRange(WM_PAINT, first, last)) {
        if (const HWND window = messages().paintSource(me, filter))
            return MSG{window, WM_PAINT, 0, 0, time, cursorPosition()};
    }
    if (!inRange(WM_TIMER, first, last))
        return std::nullopt;
    Timer* due = nullptr;
    for (auto& timer : messages().timers)
        if (timer.task == me && timer.due <= now() && (filter == 0 || timer.window == filter) &&
            (!due || std::tie(timer.due, timer.sequence) < std::tie(due->due, due->sequence)))
            due = &timer;
    if (!due)
        return std::nullopt;
    const MSG message{due->window, WM_TIMER,        WPARAM(due->id), reinterpret_cast<LPARAM>(due->procedure),
                      time,        cursorPosition()};
    if (remove) {
        ++due->quietTicks;
        // A timer that fell due several times while its task was busy gives one message.
        due->due += due->elapse;
        if (due->due <= now())
            due->due = now() + due->elapse;
    }
    return message;
}

bool hasQueue(HTASK task)
{
    return task == 0 || IsTask(task);
}

// The host's own queue, for windows the host made outside any task (a test's dialog): while it has nothing, the
// tasks run until they all wait, and the clock moves on to the host's next timer. When nothing more can come the
// answer is the quit message, so that a loop on GetMessage ends.
BOOL hostMessage(MSG* message, HWND window, UINT first, UINT last, bool remove, bool wait)
{
    for (int polling = 0;;) {
        if (const auto taken = takeMessage(0, window, first, last, remove)) {
            *message = *taken;
            queueOf(0).lastMessageTime = taken->time;
            return taken->message == WM_QUIT && wait ? FALSE : TRUE;
        }
        const auto run = kernel::runUntilIdle();
        if (const auto taken = takeMessage(0, window, first, last, remove)) {
            *message = *taken;
            return taken->message == WM_QUIT && wait ? FALSE : TRUE;
        }
        if (!wait)
            return FALSE;
        if (run == kernel::RunResult::StillPolling && ++polling < 2)
            continue;
        const Timer* next = nullptr;
        for (const auto& timer : messages().timers)
            if (timer.task == 0 && (!next || std::tie(timer.due, timer.sequence) < std::tie(next->due, next->sequence)))
                next = &timer;
        if (next && messages().mode == kernel::ClockMode::Skipping) {
            messages().skippedClock = std::max(messages().skippedClock, next->due);
            continue;
        }
        if (next || messages().outsideWait) {
            if (kernel::waitForOutside())
                continue;
        }
        *message = MSG{0, WM_QUIT, 0, 0, DWORD(now()), cursorPosition()};
        return FALSE;
    }
}

} // namespace

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == HWND_BROADCAST) {
        for (const HWND target : kernel::topLevelWindows())
            if (IsWindow(target))
                SendMessage(target, message, wParam, lParam);
        return 0;
    }
    const auto* record = kernel::findWindow(window);
    if (!record)
        return 0;
    const HTASK me = kernel::currentTask();
    const HTASK receiver = record->task;
    if (receiver == me || receiver == 0)
        return callProcedure(window, message, wParam, lParam);
    // A task that is ending cannot wait for another's answer.
    if (!IsTask(receiver) || (me != 0 && !IsTask(me)))
        return 0;

    auto sent = std::make_shared<SentMessage>(SentMessage{window, message, wParam, lParam, me, 0, false});
    queueOf(receiver).inbox.push_back(sent);
    ++messages().events;
    kernel::wake(receiver);
    kernel::handTurnTo(receiver);
    while (!sent->done && me != 0) {
        handleSentMessages(me);
        if (!sent->done)
            kernel::waitForWork();
    }
    if (!sent->done) {
        // The host asked, and every task went idle without an answer.
        sent->abandoned = true;
        if (const auto queue = messages().queues.find(receiver); queue != messages().queues.end())
            std::erase(queue->second.inbox, sent);
        return 0;
    }
    return sent->result;
}

BOOL PostAppMessage(HTASK task, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hasQueue(task))
        return FALSE;
    queueOf(task).posted.push_back(MSG{0, message, wParam, lParam, DWORD(now()), cursorPosition()});
    ++messages().events;
    kernel::wake(task);
    return TRUE;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == HWND_BROADCAST) {
        for (const HWND target : kernel::topLevelWindows())
            PostMessage(target, message, wParam, lParam);
        return TRUE;
    }
    if (window == 0)
        return PostAppMessage(kernel::currentTask(), message, wParam, lParam);
    const auto* record = kernel::findWindow(window);
    if (!record || !hasQueue(record->task))
        return FALSE;
    queueOf(record->task).posted.push_back(MSG{window, message, wParam, lParam, DWORD(now()), cursorPosition()});
    ++messages().events;
    kernel::wake(record->task);
    return TRUE;
}

BOOL kernel::postFirst(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* record = kernel::findWindow(window);
    if (window != 0 && !record)
        return FALSE;
    const HTASK task = record ? record->task : kernel::currentTask();
    if (!hasQueue(task))
        return FALSE;
    queueOf(task).posted.push_front(MSG{window, message, wParam, lParam, DWORD(now()), cursorPosition()});
    ++messages().events;
    kernel::wake(task);
    return TRUE;
}

std::optional<MSG> kernel::nextMessage(bool remove)
{
    const HTASK me = kernel::currentTask();
    handleSentMessages(me);
    return takeMessage(me, 0, 0, 0, remove);
}

void PostQuitMessage(int exitCode)
{
    auto& queue = queueOf(kernel::currentTask());
    queue.quit = true;
    queue.quitCode = exitCode;
    ++messages().events;
}

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last)
{
    const HTASK me = kernel::currentTask();
    if (!message)
        return FALSE;
    if (me == 0)
        return hostMessage(message, window, first, last, true, true);
    if (!IsTask(me)) {
        *message = MSG{0, WM_QUIT, 0, 0, DWORD(now()), cursorPosition()};
        return FALSE;
    }
    for (;;) {
        handleSentMessages(me);
        if (const auto taken = takeMessage(me, window, first, last, true)) {
            *message = *taken;
            queueOf(me).lastMessageTime = taken->time;
            return taken->message == WM_QUIT ? FALSE : TRUE;
        }
        queueOf(me).waitingForMessages = true;
        kernel::waitForWork();
        queueOf(me).waitingForMessages = false;
    }
}

BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT flags)
{
    const HTASK me = kernel::currentTask();
    if (!message)
        return FALSE;
    if (me == 0)
        return hostMessage(message, window, first, last, (flags & PM_REMOVE) != 0, false);
    for (int attempt = 0; attempt < 2; ++attempt) {
        handleSentMessages(me);
        if (const auto taken = takeMessage(me, window, first, last, (flags & PM_REMOVE) != 0)) {
            *message = *taken;
            queueOf(me).lastMessageTime = taken->time;
            return TRUE;
        }
        if (attempt == 0) {
            pollTakesTime();
            if (flags & PM_NOYIELD)
                return FALSE;
            kernel::notePoll();
            kernel::yieldTurn();
        }
    }
    return FALSE;
}

BOOL WaitMessage()
{
    const HTASK me = kernel::currentTask();
    if (me == 0) {
        MSG message;
        return hostMessage(&message, 0, 0, 0, false, true);
    }
    if (!IsTask(me))
        return FALSE;
    for (;;) {
        handleSentMessages(me);
        if (takeMessage(me, 0, 0, 0, false))
            return TRUE;
        queueOf(me).waitingForMessages = true;
        kernel::waitForWork();
        queueOf(me).waitingForMessages = false;
    }
}

void Yield()
{
    const HTASK me = kernel::currentTask();
    handleSentMessages(me);
    kernel::notePoll();
    kernel::yieldTurn();
    handleSentMessages(me);
}

BOOL TranslateMessage(const MSG* message)
{
    return message && messages().translate ? messages().translate(*message) : FALSE;
}

LRESULT DispatchMessage(const MSG* message)
{
    if (!message)
        return 0;
    if (message->message == WM_TIMER && message->lParam != 0) {
        const auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        procedure(message->hwnd, WM_TIMER, UINT(message->wParam), DWORD(now()));
        return 0;
    }
    return callProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL InSendMessage()
{
    const auto queue = messages().queues.find(kernel::currentTask());
    return queue != messages().queues.end() && !queue->second.handling.empty() ? TRUE : FALSE;
}

DWORD GetMessageTime()
{
    const auto queue = messages().queues.find(kernel::currentTask());
    return queue == messages().queues.end() ? 0 : queue->second.lastMessageTime;
}

UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC procedure)
{
    auto& state = messages();
    HTASK owner = kernel::currentTask();
    if (window) {
        const auto* record = kernel::findWindow(window);
        if (!record)
            return 0;
        owner = record->task;
        std::erase_if(state.timers, [&](const Timer& t) { return t.window == window && t.id == id; });
    } else {
        // A timer without a window gets an id of its own.
        const auto used = [&](UINT candidate) {
            return std::ranges::any_of(state.timers,
                                       [&](const Timer& t) { return t.window == 0 && t.id == candidate; });
        };
        while (state.nextTimerId == 0 || used(state.nextTimerId))
            ++state.nextTimerId;
        id = state.nextTimerId++;
    }
    if (window == 0 && owner == 0 && !messages().queues.contains(0))
        queueOf(0); // the host's own timer: its queue gets the messages
    const UINT period = std::max<UINT>(elapse, 1);
    state.timers.push_back({owner, window, id, period, procedure, now() + period, ++state.timerSequence});
    ++state.events;
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT id)
{
    auto& timers = messages().timers;
    const auto before = timers.size();
    std::erase_if(timers, [&](const Timer& t) {
        return t.window == window && t.id == id && (window != 0 || t.task == kernel::currentTask());
    });
    if (timers.size() == before)
        return FALSE;
    ++messages().events;
    return TRUE;
}

DWORD GetTickCount()
{
    pollTakesTime();
    return DWORD(now());
}

DWORD GetCurrentTime()
{
    return GetTickCount();
}

namespace kernel {

void setTranslateHook(std::function<BOOL(const MSG&)> hook)
{
    messages().translate = std::move(hook);
}

void setInputSource(std::function<bool()> source)
{
    messages().inputSource = std::move(source);
}

void setPaintSource(std::function<HWND(HTASK, HWND)> source)
{
    messages().paintSource = std::move(source);
}

void setClockMode(ClockMode mode)
{
    auto& state = messages();
    if (state.mode == mode)
        return;
    const auto moment = now();
    state.mode = mode;
    state.skippedClock = moment;
    state.clockAtRealBase = moment;
    state.realBase = Clock::now();
}

ClockMode clockMode()
{
    return messages().mode;
}

void setOutsideWait(OutsideWait wait)
{
    messages().outsideWait = std::move(wait);
}

bool waitForOutside()
{
    auto& state = messages();
    const Timer* next = nullptr;
    for (const auto& timer : state.timers)
        if (timerWakes(timer) && (!next || std::tie(timer.due, timer.sequence) < std::tie(next->due, next->sequence)))
            next = &timer;
    if (state.mode == ClockMode::Skipping && next) {
        if (onlyTimersLeft())
            return false;
        state.skippedClock = std::max(state.skippedClock, next->due);
        return wakeDueTimerOwners();
    }
    std::optional<std::chrono::milliseconds> timeout;
    if (next)
        timeout = std::chrono::milliseconds(next->due > now() ? next->due - now() : 0);
    if (state.outsideWait) {
        if (!state.outsideWait(timeout))
            return false;
    } else if (timeout && state.mode == ClockMode::Real) {
        std::this_thread::sleep_for(*timeout);
    } else {
        return false;
    }
    wakeDueTimerOwners();
    return true;
}

void announceWinIniChanges(machine::Machine& pc)
{
    pc.printers().setWinIniChangeHook([](std::string_view section) {
        const std::string name(section);
        SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(name.c_str()));
    });
}

std::size_t timerCount(HTASK task)
{
    return std::size_t(std::ranges::count(messages().timers, task, &Timer::task));
}

} // namespace kernel

} // namespace win
