// Scaling by pixel replication and omission, shared by StretchBlt and the DIB transfers.
#pragma once

#include "platform/win/types.h"

namespace pagekit {

// Hands out, for each source pixel (or row) in turn, how many destination pixels it becomes: the quotient, and one
// more whenever the accumulated remainder reaches the source count, so extra pixels are spread evenly.
struct Stepper {
    int quotient = 0, remainder = 0, denominator = 1, accumulator = 0;
    Stepper(int destination, int source)
        : quotient(destination / source), remainder(destination % source), denominator(source)
    {
    }
    int step()
    {
        int n = quotient;
        if (remainder) {
            accumulator += remainder;
            if (accumulator >= denominator) {
                accumulator -= denominator;
                ++n;
            }
        }
        return n;
    }
};

} // namespace pagekit
