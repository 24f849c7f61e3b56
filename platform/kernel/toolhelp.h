// TOOLHELP: the lists of loaded modules and running tasks, as a program walks them, and the timer count.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

namespace win {

inline constexpr int MAX_MODULE_NAME = 8;
inline constexpr int MAX_PATH = 255;

struct MODULEENTRY {
    DWORD dwSize = sizeof(MODULEENTRY);
    char szModule[MAX_MODULE_NAME + 1]{};
    HMODULE hModule = 0;
    WORD wcUsage = 0;
    char szExePath[MAX_PATH + 1]{};
    WORD wNext = 0; // where the walk goes on
};

struct TASKENTRY {
    DWORD dwSize = sizeof(TASKENTRY);
    HTASK hTask = 0;
    HTASK hTaskParent = 0;
    HINSTANCE hInst = 0;
    HMODULE hModule = 0;
    WORD wSS = 0, wSP = 0, wStackTop = 0, wStackMinimum = 0, wStackBottom = 0;
    WORD wcEvents = 0;
    HANDLE hQueue = 0;
    char szModule[MAX_MODULE_NAME + 1]{};
    WORD wPSPOffset = 0;
    HANDLE hNext = 0; // where the walk goes on
};

struct TIMERINFO {
    DWORD dwSize = sizeof(TIMERINFO);
    DWORD dwmsSinceStart = 0;
    DWORD dwmsThisVM = 0;
};

BOOL ModuleFirst(MODULEENTRY* entry);
BOOL ModuleNext(MODULEENTRY* entry);
BOOL TaskFirst(TASKENTRY* entry);
BOOL TaskNext(TASKENTRY* entry);
BOOL TimerCount(TIMERINFO* info);

inline constexpr Export<53, "TASKFIRST", BOOL(TASKENTRY*)> TOOLHELP_TASKFIRST;
inline constexpr Export<54, "TASKNEXT", BOOL(TASKENTRY*)> TOOLHELP_TASKNEXT;
inline constexpr Export<59, "MODULEFIRST", BOOL(MODULEENTRY*)> TOOLHELP_MODULEFIRST;
inline constexpr Export<60, "MODULENEXT", BOOL(MODULEENTRY*)> TOOLHELP_MODULENEXT;
inline constexpr Export<80, "TIMERCOUNT", BOOL(TIMERINFO*)> TOOLHELP_TIMERCOUNT;

} // namespace win
