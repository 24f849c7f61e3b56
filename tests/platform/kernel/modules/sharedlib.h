// A small library of the loader's tests: one counter that every task using the library shares.
#pragma once

#include "platform/kernel/exports.h"

namespace sharedlib {

using win::WORD;

// The counter's value after the entry routine: a load that starts fresh answers this plus one to its first bump.
inline constexpr int startValue = 100;

inline constexpr WORD IDS_GREETING = 17;
inline constexpr WORD IDS_LONG = 18;
inline constexpr WORD IDD_ASK = 200;
inline constexpr WORD IDI_MARK = 300;
inline constexpr WORD RC_TABLE = 5;
inline constexpr WORD RT_HALFTONE = 270;
inline constexpr WORD RT_WEAVE = 1001;

CORVEX_API int bump();
CORVEX_API void watchExit(int* exits);

inline constexpr win::Export<1, "BUMP", int()> BUMP;
inline constexpr win::Export<2, "WATCHEXIT", void(int*)> WATCHEXIT;
inline constexpr win::Export<3, "", int()> BUMP_BY_ORDINAL;

} // namespace sharedlib
