// Opens that fail on purpose: a fault a test injects at the bottom of a port.
#pragma once

#include "platform/win/types.h"

#include <optional>

namespace win::ports {

class OpenFaults {
public:
    // The next n opens fail with the code.
    void fail(INT code, int times = 1)
    {
        code_ = code;
        left_ = times;
    }
    // The code the next open fails with, if it is to fail.
    std::optional<INT> take()
    {
        if (left_ <= 0)
            return std::nullopt;
        --left_;
        return code_;
    }

private:
    INT code_ = 0;
    int left_ = 0;
};

} // namespace win::ports
