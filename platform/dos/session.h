// Runs a DOS program on a PC without a window, for tests and scripts: the program and its driver take turns, so
// every call below returns when the program waits for input again (or has ended), and nothing runs meanwhile.
#pragma once

#include "platform/dos/pc.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dos {

class Session {
public:
    using Program = std::function<int(std::span<const std::string>)>;

    // Starts the program and returns once it first waits for input or ends.
    Session(Pc& pc, Program program, std::vector<std::string> args);
    // Switches the PC off when the program still runs.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void key(std::uint16_t code);
    // Alt pressed and released with no other key.
    void tapAlt();
    void moveMouse(int x, int y);
    void pressMouse(int button = 0);
    void releaseMouse(int button = 0);
    void click(int x, int y, int button = 0);
    // Lets the clock run on by this many ticks before the next input.
    void wait(std::uint32_t ticks) { pc_.advanceTicks(ticks); }
    // Lets the program run until it waits again, after input given to the PC's devices directly.
    void proceed() { resume(); }

    bool finished() const { return finished_; }
    std::optional<int> exitCode() const { return exitCode_; }
    Pc& pc() { return pc_; }

private:
    // Hands the turn to the program and waits until it is idle or finished.
    void resume();
    void idleOnProgramSide();

    enum class Turn { Driver, Program };
    Pc& pc_;
    Pc* outerPc_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    Turn turn_ = Turn::Program;
    bool finished_ = false;
    bool poweringOff_ = false;
    std::optional<int> exitCode_;
    std::thread thread_;
};

} // namespace dos
