// Regions and span sets: a set of pixels kept as horizontal bands of sorted, disjoint, right-exclusive spans.
//
// The same structure is the clip of a device context, the visible part of a window, and what the scan converter
// produces for every shape, so that a shape can be cut by a clip and painted, or sent to a printer row by row, without
// touching any pixel twice.
#pragma once

#include "platform/win/types.h"

#include <compare>
#include <vector>

namespace win::gdi {

struct Span {
    int left = 0;  // first pixel
    int right = 0; // one past the last pixel
    friend bool operator==(const Span&, const Span&) = default;
};

struct Band {
    int top = 0;    // first row
    int bottom = 0; // one past the last row
    std::vector<Span> spans;
    friend bool operator==(const Band&, const Band&) = default;
};

enum class RegionOp { And, Or, Xor, Diff };

// Invariants: bands are sorted top to bottom and do not overlap; no band is empty; two touching bands never hold the
// same spans (they are merged); the spans of a band are sorted, disjoint and never touch.
class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect);
    static Region fromRect(int left, int top, int right, int bottom);

    bool empty() const { return bands_.empty(); }
    const std::vector<Band>& bands() const { return bands_; }
    RECT bounds() const;
    bool contains(int x, int y) const;
    bool isRectangle() const { return bands_.size() == 1 && bands_.front().spans.size() == 1; }
    long long area() const;

    Region combine(const Region& other, RegionOp op) const;
    Region operator&(const Region& other) const { return combine(other, RegionOp::And); }
    Region operator|(const Region& other) const { return combine(other, RegionOp::Or); }
    Region operator-(const Region& other) const { return combine(other, RegionOp::Diff); }
    void offset(int dx, int dy);
    friend bool operator==(const Region&, const Region&) = default;

    // Rectangles covering the region exactly, band by band, left to right.
    std::vector<RECT> rectangles() const;

    // Builds a region from rows of spans given in any order; spans of a row may overlap and touch.
    class Builder {
    public:
        void add(int y, int left, int right);
        void addRect(int left, int top, int right, int bottom);
        Region build();

    private:
        struct RowSpan {
            int y, left, right;
            auto operator<=>(const RowSpan&) const = default; // NOLINT(modernize-use-nullptr): no pointer here
        };
        std::vector<RowSpan> spans_;
        std::vector<Band> rects_;
    };

private:
    void appendBand(int top, int bottom, std::vector<Span> spans);
    std::vector<Band> bands_;
};

} // namespace win::gdi
