/*
 * A DOS program runs on its own thread and hands a single turn back and forth with its driver.
 * Each idle call on the program side gives the turn away, and resume() gives it back and blocks
 * until it returns, so the mutex and condition variable carry one value, turn_. Ending the program
 * also passes the turn.
 */
#include "platform/dos/session.h"

namespace dos {

Session::Session(Pc& pc, Program program, std::vector<std::string> args) : pc_(pc)
{
    pc_.onIdle = [this] { idleOnProgramSide(); };
    outerPc_ = Pc::makeCurrent(&pc_);
    thread_ = std::thread([this, program = std::move(program), args = std::move(args)]() mutable {
        std::optional<int> code;
        try {
            code = pc_.run(program, std::move(args));
        } catch (const PowerOff&) {
        }
        std::lock_guard lock(mutex_);
        exitCode_ = code;
        finished_ = true;
        turn_ = Turn::Driver;
        changed_.notify_all();
    });
    std::unique_lock lock(mutex_);
    // turn_ starts as Program, so this blocks until the first idle call or the end of the program.
    changed_.wait(lock, [this] { return turn_ == Turn::Driver; });
}

Session::~Session()
{
    {
        std::lock_guard lock(mutex_);
        poweringOff_ = true;
        turn_ = Turn::Program;
        changed_.notify_all();
    }
    // The joined thread may still call onIdle while it unwinds, so the hook is cleared only
    // afterwards.
    thread_.join();
    pc_.onIdle = nullptr;
    Pc::makeCurrent(outerPc_);
}

void Session::idleOnProgramSide()
{
    std::unique_lock lock(mutex_);
    turn_ = Turn::Driver;
    changed_.notify_all();
    changed_.wait(lock, [this] { return turn_ == Turn::Program; });
    // The exception unwinds the program's stack to the catch in the thread, leaving exitCode_
    // empty.
    if (poweringOff_)
        throw PowerOff{};
}

void Session::resume()
{
    std::unique_lock lock(mutex_);
    // With the thread ended nobody would hand the turn back, and the wait would never return.
    if (finished_)
        return;
    turn_ = Turn::Program;
    changed_.notify_all();
    changed_.wait(lock, [this] { return turn_ == Turn::Driver; });
}

void Session::key(std::uint16_t code)
{
    pc_.typeKey(code);
    resume();
}

void Session::tapAlt()
{
    pc_.setShiftFlags(pc_.shiftFlags() | ShiftFlag::Alt);
    resume();
    pc_.setShiftFlags(pc_.shiftFlags() & ~ShiftFlag::Alt);
    resume();
}

void Session::moveMouse(int x, int y)
{
    pc_.mouse().move(x, y);
    resume();
}

void Session::pressMouse(int button)
{
    pc_.mouse().press(button);
    resume();
}

void Session::releaseMouse(int button)
{
    pc_.mouse().release(button);
    resume();
}

void Session::click(int x, int y, int button)
{
    if (pc_.mouse().x() != x || pc_.mouse().y() != y)
        moveMouse(x, y);
    pressMouse(button);
    releaseMouse(button);
}

} // namespace dos
