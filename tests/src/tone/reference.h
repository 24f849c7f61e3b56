// A plain model of the one-ink diffusion kernels, written from their definition with two error lines (the error
// arriving on this line and the error for the next) instead of the kernels' single row, and with the footprints
// transcribed as tables.
#pragma once

#include <algorithm>
#include <vector>

namespace tone::testing {

struct RefTap {
    int line; // 0 this line, 1 the next
    int offset;
    int weight;        // 32nds; 0 for a half
    char parity = ' '; // 'e' only for an even matrix value, 'o' only for an odd one
};
using RefFootprint = std::vector<RefTap>;

// clang-format off
inline const RefFootprint kX1 = {{0,1,8},{0,2,4},{1,-2,4},{1,-1,4},{1,0,8},{1,1,4}};
inline const RefFootprint kX2 = {{0,1,8},{0,2,4},{1,-2,4},{1,-1,8},{1,0,8}};
inline const RefFootprint kX3 = {{0,1,4},{0,2,4},{0,3,2},{0,4,2},{0,5,2,'e'},{1,-4,2},{1,-3,2},{1,-2,2},{1,-1,4},
                                 {1,0,4},{1,0,2,'o'},{1,1,4}};
inline const RefFootprint kX4 = {{0,1,3},{0,2,3},{0,3,3},{0,4,1},{0,5,1},{0,6,1},{0,7,1},{1,-7,1},{1,-6,1},{1,-5,2},
                                 {1,-4,2},{1,-3,2},{1,-2,2},{1,-1,3},{1,0,3},{1,1,3}};
inline const RefFootprint kX5 = {{0,1,2},{0,2,2},{0,3,2},{0,4,2},{0,5,1},{0,6,1},{0,7,1},{0,8,1},{0,9,1},{0,10,1,'e'},
                                 {0,11,1,'o'},{1,-10,1},{1,-9,1},{1,-8,1},{1,-7,1},{1,-6,1},{1,-5,1},{1,-4,2},{1,-3,2},
                                 {1,-2,2},{1,-1,2},{1,0,2},{1,1,2}};
inline const RefFootprint kX6 = {{0,1,1},{0,2,1},{0,3,1},{0,4,1},{0,5,1},{0,6,1},{0,7,1},{0,8,1},{0,9,1},{0,10,1},
                                 {0,11,1},{0,12,1},{0,13,1},{0,14,1},{1,-15,1,'e'},{1,-14,1,'o'},{1,-13,1},{1,-12,1},
                                 {1,-11,1},{1,-10,1},{1,-9,1},{1,-8,1},{1,-7,1},{1,-6,1},{1,-5,1},{1,-4,1},{1,-3,1},
                                 {1,-2,1},{1,-1,1},{1,0,1},{1,1,1}};
inline const RefFootprint kY1 = {{0,1,4},{0,2,4},{1,-1,8},{1,0,8},{1,1,8}};
inline const RefFootprint kY2 = {{0,1,4},{0,2,2},{1,-2,2},{1,-1,4},{1,0,16},{1,1,4}};
inline const RefFootprint kY3 = {{0,1,8},{1,-1,8},{1,0,16}};
inline const RefFootprint kY4 = {{0,1,2},{0,2,2},{0,3,2},{0,4,2},{1,-4,2},{1,-3,2},{1,-2,2},{1,-1,4},{1,0,8},{1,1,6}};
inline const RefFootprint kY5 = {{0,1,4},{0,2,4},{1,-2,4},{1,-1,4},{1,0,12},{1,1,4}};
inline const RefFootprint kW1 = {{0,1,4},{0,1,4,'e'},{0,2,4},{0,3,4,'o'},{1,-3,4,'e'},{1,-2,4},{1,-1,4},{1,-1,4,'o'},
                                 {1,0,8}};
inline const RefFootprint kW2 = {{0,1,4},{0,2,4},{0,3,2},{0,4,2},{1,-4,2},{1,-3,2},{1,-2,4},{1,-1,4},{1,0,4},{1,1,4}};
inline const RefFootprint kW3 = {{0,1,3},{0,2,3},{0,3,3},{0,4,2},{0,5,2},{0,6,1},{0,7,1},{1,-7,1},{1,-6,1},{1,-5,2},
                                 {1,-4,2},{1,-3,3},{1,-2,3},{1,-1,3},{1,0,2}};
inline const RefFootprint kW4 = {{0,1,2},{0,2,2},{0,3,2},{0,4,2},{0,5,2},{0,6,1},{0,7,1},{0,8,1},{0,9,1},{0,10,1},
                                 {1,-10,1},{1,-9,1},{1,-8,1},{1,-7,1},{1,-6,1},{1,-5,2},{1,-4,2},{1,-3,2},{1,-2,2},
                                 {1,-1,2},{1,0,2}};
inline const RefFootprint kW5 = {{0,1,2},{0,2,1},{0,3,1},{0,4,1},{0,5,1},{0,6,1},{0,7,1},{0,8,1},{0,9,1},{0,10,1},
                                 {0,11,1},{0,12,1},{0,13,1},{0,14,1},{1,-14,1},{1,-13,1},{1,-12,1},{1,-11,1},{1,-10,1},
                                 {1,-9,1},{1,-8,1},{1,-7,1},{1,-6,1},{1,-5,1},{1,-4,1},{1,-3,1},{1,-2,1},{1,-1,2},
                                 {1,0,1},{1,1,1}};
// clang-format on
inline RefFootprint w6()
{
    RefFootprint f;
    for (int k = 1; k <= 9; ++k)
        f.push_back({0, k, 1});
    for (int k = 10; k <= 23; ++k)
        f.push_back({0, k, 0});
    for (int k = -21; k <= -10; ++k)
        f.push_back({1, k, 0});
    for (int k = -9; k <= -1; ++k)
        f.push_back({1, k, 1});
    f.push_back({1, 0, 0});
    f.push_back({1, 1, 0});
    return f;
}
inline const RefFootprint kW6 = w6();

// One ink's error on this line and the next, over positions -64 .. width + 63.
class RefErrors {
public:
    explicit RefErrors(int width) : width_(width), current_(width + 128), next_(width + 128) {}

    int take(int p)
    {
        const int e = current_[p + 64];
        current_[p + 64] = 0;
        return e;
    }
    // A pixel that is not diffused: the error reaching it is dropped, the carry lands.
    void skip(int p)
    {
        current_[p + 64] = 0;
        land(p);
    }
    void land(int p)
    {
        next_[p + 64] += pending_;
        pending_ = 0;
    }
    void spread(const RefFootprint& f, int p, int e, bool odd)
    {
        land(p);
        for (const RefTap& t : f) {
            if ((t.parity == 'e' && odd) || (t.parity == 'o' && !odd))
                continue;
            const int v = t.weight == 0 ? e >> 1 : e * t.weight;
            if (t.line == 0)
                current_[p + t.offset + 64] += v;
            else if (t.offset == 1)
                pending_ += v; // reaches the next line only when the next pixel is processed
            else
                next_[p + t.offset + 64] += v;
        }
    }
    // After a run over [start, end): the positions it passed hold the next line's error, the others keep theirs.
    void endLine(int start, int end)
    {
        for (int q = -64; q < width_ + 64; ++q) {
            const int i = q + 64;
            current_[i] = q >= start && q < end ? next_[i] : current_[i] + next_[i];
            next_[i] = 0;
        }
        pending_ = 0;
    }

private:
    int width_;
    std::vector<int> current_, next_;
    int pending_ = 0;
};

} // namespace tone::testing
