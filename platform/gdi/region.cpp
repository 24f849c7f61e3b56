/*
 * Does set arithmetic on pixel areas by cutting them into strips on which nothing changes.
 * Region::combine() cuts both operands at every band edge, lets combineSpans() do the same along
 * the row, and passes the strips from top to bottom to appendBand(). Bands enter a region only
 * through appendBand(), which drops empty ones and merges equal neighbours. It looks at no band
 * but the last, so its callers must add rows in ascending order; Builder sorts its input for that
 * reason.
 */
#include "platform/gdi/region.h"

#include <algorithm>
#include <climits>

namespace win::gdi {

namespace {

// Combines two sorted span lists of one row by a set operation.
std::vector<Span> combineSpans(const std::vector<Span>& a, const std::vector<Span>& b, RegionOp op)
{
    // Between two neighbouring edges neither list changes, so testing the left edge decides the
    // whole piece. With a = 0..10 and b = 5..15 the edges are 0, 5, 10, 15: And keeps 5..10, Diff
    // 0..5, Xor 0..5 and 10..15.
    std::vector<int> edges;
    for (const auto& s : a)
        edges.insert(edges.end(), {s.left, s.right});
    for (const auto& s : b)
        edges.insert(edges.end(), {s.left, s.right});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    auto inside = [](const std::vector<Span>& spans, int x) {
        return std::any_of(spans.begin(), spans.end(), [x](const Span& s) { return s.left <= x && x < s.right; });
    };
    std::vector<Span> result;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const bool inA = inside(a, edges[i]);
        const bool inB = inside(b, edges[i]);
        bool keep = false;
        switch (op) {
        case RegionOp::And:
            keep = inA && inB;
            break;
        case RegionOp::Or:
            keep = inA || inB;
            break;
        case RegionOp::Xor:
            keep = inA != inB;
            break;
        case RegionOp::Diff:
            keep = inA && !inB;
            break;
        }
        if (!keep)
            continue;
        // Joins pieces that touch, so that Or in the example above gives one span 0..15 and not
        // three.
        if (!result.empty() && result.back().right == edges[i])
            result.back().right = edges[i + 1];
        else
            result.push_back({edges[i], edges[i + 1]});
    }
    return result;
}

// Returns a reference into `bands`, valid only while they stay unchanged. A row outside every band
// gets the shared empty list, which is static so that the reference outlives the call.
const std::vector<Span>& spansAt(const std::vector<Band>& bands, int y)
{
    static const std::vector<Span> none;
    for (const auto& band : bands)
        if (band.top <= y && y < band.bottom)
            return band.spans;
    return none;
}

} // namespace

Region::Region(const RECT& rect)
{
    appendBand(rect.top, rect.bottom, {{rect.left, rect.right}});
}

Region Region::fromRect(int left, int top, int right, int bottom)
{
    Region region;
    region.appendBand(top, bottom, {{left, right}});
    return region;
}

void Region::appendBand(int top, int bottom, std::vector<Span> spans)
{
    // Empty and reversed spans go first, so a rectangle without width ends up as an empty region
    // and not as a band without spans.
    std::erase_if(spans, [](const Span& s) { return s.right <= s.left; });
    if (top >= bottom || spans.empty())
        return;
    // Rows 0..5 and 5..8 with equal spans become one band 0..8. This gives each set of pixels a
    // single representation, which lets the defaulted operator== compare regions as sets.
    if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
        bands_.back().bottom = bottom;
        return;
    }
    bands_.push_back({top, bottom, std::move(spans)});
}

RECT Region::bounds() const
{
    if (bands_.empty())
        return {};
    int left = INT_MAX;
    int right = INT_MIN;
    // Spans are sorted, so the first and last of a band are its extremes; top and bottom come from
    // the first and last band in the same way.
    for (const auto& band : bands_) {
        left = std::min(left, band.spans.front().left);
        right = std::max(right, band.spans.back().right);
    }
    return {INT(left), INT(bands_.front().top), INT(right), INT(bands_.back().bottom)};
}

bool Region::contains(int x, int y) const
{
    const auto& spans = spansAt(bands_, y);
    return std::any_of(spans.begin(), spans.end(), [x](const Span& s) { return s.left <= x && x < s.right; });
}

long long Region::area() const
{
    long long total = 0;
    // Widened before the multiplication, so that a large rectangle does not overflow int.
    for (const auto& band : bands_)
        for (const auto& s : band.spans)
            total += (long long)(band.bottom - band.top) * (s.right - s.left);
    return total;
}

Region Region::combine(const Region& other, RegionOp op) const
{
    // Each strip between two of these edges lies wholly inside or outside any band, so its top row
    // stands for all its rows. A strip in a gap of both regions yields no spans and is dropped.
    std::vector<int> rows;
    for (const auto& b : bands_)
        rows.insert(rows.end(), {b.top, b.bottom});
    for (const auto& b : other.bands_)
        rows.insert(rows.end(), {b.top, b.bottom});
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    Region result;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        result.appendBand(rows[i], rows[i + 1],
                          combineSpans(spansAt(bands_, rows[i]), spansAt(other.bands_, rows[i]), op));
    return result;
}

void Region::offset(int dx, int dy)
{
    // Moving everything by the same amount keeps order and gaps, so nothing has to be merged
    // again.
    for (auto& band : bands_) {
        band.top += dy;
        band.bottom += dy;
        for (auto& s : band.spans) {
            s.left += dx;
            s.right += dx;
        }
    }
}

std::vector<RECT> Region::rectangles() const
{
    std::vector<RECT> rects;
    for (const auto& band : bands_)
        for (const auto& s : band.spans)
            rects.push_back({INT(s.left), INT(band.top), INT(s.right), INT(band.bottom)});
    return rects;
}

void Region::Builder::add(int y, int left, int right)
{
    if (left < right)
        spans_.push_back({y, left, right});
}

void Region::Builder::addRect(int left, int top, int right, int bottom)
{
    // Kept apart from the row spans, so that a tall rectangle is one band and not one span for
    // each row.
    if (left < right && top < bottom)
        rects_.push_back({top, bottom, {{left, right}}});
}

Region Region::Builder::build()
{
    // Orders by y, then left, then right, the order in which RowSpan declares them. The merge
    // below relies on it.
    std::sort(spans_.begin(), spans_.end());
    Region rows;
    for (std::size_t i = 0; i < spans_.size();) {
        const int y = spans_[i].y;
        std::vector<Span> merged;
        for (; i < spans_.size() && spans_[i].y == y; ++i) {
            // Touching spans join as well: 0..4 and 4..9 become 0..9. The max keeps 0..10 whole
            // when 2..5 follows it.
            if (!merged.empty() && spans_[i].left <= merged.back().right)
                merged.back().right = std::max(merged.back().right, spans_[i].right);
            else
                merged.push_back({spans_[i].left, spans_[i].right});
        }
        rows.appendBand(y, y + 1, std::move(merged));
    }
    // Rectangles may overlap the rows and each other in any order, so they are united one by one
    // and not appended.
    for (auto& rect : rects_) {
        Region one;
        one.appendBand(rect.top, rect.bottom, std::move(rect.spans));
        rows = rows | one;
    }
    // The builder is left empty and can be filled again.
    spans_.clear();
    rects_.clear();
    return rows;
}

} // namespace win::gdi
