// Filled shapes that travel through the journal as delta-coded scan lines draw exactly what their scan lines draw
// when they go straight into a band.
#include "bitmaps.h"
#include "src/raster/engine.h"
#include "src/spool/journal/scanstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
using namespace rastertest;
using namespace pagekit;

struct Row {
    std::int16_t y;
    std::vector<spoolrec::Segment> segments;
};

// The outline of an ellipse a pen three dots wide draws: two arcs on the middle rows, one span at the top and the
// bottom, the way the graphics interface breaks it into scan lines.
std::vector<Row> ellipseOutline(int cx, int cy, int rx, int ry)
{
    const auto halfWidth = [](int r, int dy, int ryy) {
        const double t = 1.0 - double(dy) * dy / (double(ryy) * ryy);
        return t <= 0 ? -1 : int(std::lround(r * std::sqrt(t)));
    };
    std::vector<Row> rows;
    for (int dy = -ry; dy <= ry; ++dy) {
        const int outer = halfWidth(rx, dy, ry), inner = halfWidth(rx - 3, dy, ry - 3);
        if (outer < 0)
            continue;
        Row row{std::int16_t(cy + dy), {}};
        if (inner < 0) {
            row.segments.push_back({std::int16_t(cx - outer), std::int16_t(cx + outer + 1)});
        } else {
            row.segments.push_back({std::int16_t(cx - outer), std::int16_t(cx - inner + 1)});
            row.segments.push_back({std::int16_t(cx + inner), std::int16_t(cx + outer + 1)});
        }
        rows.push_back(row);
    }
    return rows;
}

// A comb: a solid back, then rows of 250 teeth two dots wide and three apart, whose ends move a little, so that
// every coding of the stream has work.
std::vector<Row> comb(int left, int top)
{
    std::vector<Row> rows;
    for (int y = 0; y < 4; ++y)
        rows.push_back({std::int16_t(top + y), {{std::int16_t(left), std::int16_t(left + 750)}}});
    for (int y = 4; y < 40; ++y) {
        Row row{std::int16_t(top + y), {}};
        for (int tooth = 0; tooth < 250; ++tooth) {
            const int x = left + 3 * tooth + (y > 30 && tooth % 7 == 0 ? 1 : 0);
            row.segments.push_back({std::int16_t(x), std::int16_t(x + 2)});
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<BYTE> journalStream(const std::vector<Row>& rows)
{
    spoolrec::ScanStream stream(rows.front().segments.front().left);
    for (const Row& row : rows)
        stream.addRow(row.y, row.segments, nullptr, row.segments.size() == 1);
    stream.finish();
    return stream.take();
}

TEST(JournalledScanLines, AnEllipseOutlineAndACombOfTwoHundredFiftyTeethDrawAsTheirScanLines)
{
    const struct {
        const char* what;
        std::vector<Row> rows;
    } shapes[] = {{"ellipse outline", ellipseOutline(200, 60, 150, 50)}, {"comb", comb(20, 10)}};
    for (const auto& shape : shapes)
        for (const PixelFormat format : {PixelFormat::Mono, PixelFormat::Rgb8, PixelFormat::Pixel32}) {
            // R2_NOT shows a span drawn twice as well as one left out.
            TestBitmap direct(format, 800, 120), journalled(format, 800, 120);
            win::DRAWMODE mode{win::R2_NOT, win::OPAQUE, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 0};
            for (const Row& row : shape.rows) {
                std::vector<win::POINT> points{{0, row.y}};
                for (const auto& s : row.segments)
                    points.push_back({s.left, s.right});
                ASSERT_EQ(rasterOutput(nullptr, &direct.header, win::OS_SCANLINES, SHORT(points.size()), points.data(),
                                       nullptr, nullptr, &mode, nullptr),
                          1);
            }
            std::vector<BYTE> stream = journalStream(shape.rows);
            // The journal always writes a point count of 1; the stream's groups carry their own span counts.
            ASSERT_EQ(rasterOutput(nullptr, &journalled.header, 0x1234, 1, reinterpret_cast<win::POINT*>(stream.data()),
                                   nullptr, nullptr, &mode, nullptr),
                      1)
                << shape.what;
            EXPECT_EQ(journalled.bits, direct.bits) << shape.what << " in format " << std::hex << int(format);
            EXPECT_NE(direct.bits, TestBitmap(format, 800, 120).bits) << shape.what;
        }
}

} // namespace
