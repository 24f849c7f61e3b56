// A small library of the 32-bit side, for the loader's tests.
#include "platform/kernel/exports.h"

namespace {

int answer()
{
    return 32;
}

inline constexpr win::Export<1, "ANSWER", int()> ANSWER;

} // namespace

CORVEX_MODULE_EXPORTS(win::exported(ANSWER, &answer))
