// What the whole-package scenarios share: the installation disks' names, reading host files, and running the PC until
// its tasks wait.
#pragma once

#include "platform/kernel/tasks.h"
#include "platform/user/user.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace corvex::test {

inline constexpr std::string_view kModel = "NORIK Corvex COLOR 5290";
// The installer on the disks, which the scenarios put in drive D: as the person's CD.
inline const std::string kSetup = "D:\\DISK1\\SETUP.EXE";

inline std::string hostBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Runs the PC's tasks until every one of them waits.
inline void settle()
{
    while (win::kernel::runUntilIdle() == win::kernel::RunResult::StillPolling) {
    }
}

// Where a scenario saves a picture of the screen.
inline std::filesystem::path picturePath(const char* name)
{
    return std::filesystem::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") / name;
}

// The shown top-level window other than the one given.
inline win::HWND shownWindowOtherThan(win::HWND other)
{
    struct Search {
        win::HWND other;
        win::HWND found = 0;
    } search{other};
    win::EnumWindows(
        [](win::HWND window, win::LPARAM data) -> win::BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            if (window != s.other && win::IsWindowVisible(window)) {
                s.found = window;
                return win::FALSE;
            }
            return win::TRUE;
        },
        reinterpret_cast<win::LPARAM>(&search));
    return search.found;
}

} // namespace corvex::test
