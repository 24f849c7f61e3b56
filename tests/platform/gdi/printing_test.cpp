// GDI on a printer: the driver found through win.ini, and drawing broken down into the calls a driver takes,
// checked against a recording driver.
#include "platform/gdi/gdi.h"
#include "platform/gdi/printerdata.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"
#include "tests/platform/gdi/recdrv/recdrv.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>

namespace {

using namespace win;
using recdrv::Call;

class Printing : public corvex::test::PcTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the directories used below are taken from pc().
        PcTest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "recdrv.drv",
                                   hostPathOf(pc().systemDirectory()) / "RECDRV.DRV");
        // The entry maps the device name to its driver and port. It and the driver file have to be
        // in place before CreateDC, which is given nothing but the name.
        writeFile(pc().windowsDirectory() + "\\WIN.INI", "[devices]\r\nRecorder=RECDRV,LPT1:\r\n");
        dc = CreateDC(nullptr, "Recorder", nullptr, nullptr);
        // Loading the driver that the DC already uses gives access to the same recording, so the
        // calls made by CreateDC itself are still there for the first test to find.
        driver = LoadLibrary("RECDRV.DRV");
        calls = GetProcAddress(driver, recdrv::RECORDED)();
    }
    void TearDown() override
    {
        // The DC is deleted while the driver is still loaded, because deleting it calls the
        // driver's DISABLE entry. The pointer in calls is not to be used once the library has been
        // freed.
        DeleteDC(dc);
        FreeLibrary(driver);
        PcTest::TearDown();
    }
    // The calls since the last look, and only those of the given entry.
    std::vector<Call> taken(const std::string& entry = "")
    {
        std::vector<Call> result;
        for (const auto& call : *calls)
            if (entry.empty() || call.entry == entry)
                result.push_back(call);
        // The whole recording is emptied, not just the entries asked for: after taken("BITBLT") an
        // earlier PIXEL call can no longer be found. The result holds copies, so it outlives this.
        calls->clear();
        return result;
    }
    // The pixels that the scan lines between one BEGINNSCAN and its ENDNSCAN cover, row by row.
    static std::map<int, std::vector<std::pair<int, int>>> rowsOf(const std::vector<Call>& bracket)
    {
        std::map<int, std::vector<std::pair<int, int>>> rows;
        // In a scan line call the first point carries the row in y, and each further point is a
        // pair with its start in x and its exclusive end in y. The pair {11, 13} in row 11 covers
        // the pixels 11 and 12.
        for (const auto& call : bracket)
            if (call.style == OS_SCANLINES)
                for (std::size_t i = 1; i < call.points.size(); ++i)
                    rows[call.points[0].y].push_back({call.points[i].x, call.points[i].y});
        return rows;
    }
    HDC dc = 0;
    HINSTANCE driver = 0;
    std::vector<Call>* calls = nullptr;
};

TEST_F(Printing, APrinterDcComesFromWinIniAndTheDriversEnable)
{
    ASSERT_NE(dc, 0);
    // Making one DC enables the driver twice: first to ask for its GDIINFO, then, with style 0, to
    // set up the device itself.
    const auto enables = taken("ENABLE");
    ASSERT_EQ(enables.size(), 2u);
    EXPECT_EQ(enables[0].style, ENABLE_GDIINFO);
    EXPECT_EQ(enables[1].style, 0);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), recdrv::pageWidth);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), recdrv::dotsPerInch);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    DOCINFO document;
    document.lpszDocName = "Test page";
    EXPECT_GT(StartDoc(dc, &document), 0);
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    const auto escapes = taken("CONTROL");
    // Four calls give three escapes, since StartPage sends none; the NEWFRAME comes from EndPage.
    ASSERT_EQ(escapes.size(), 3u);
    EXPECT_EQ(escapes[0].style, STARTDOC);
    EXPECT_EQ(escapes[1].style, NEWFRAME);
    EXPECT_EQ(escapes[2].style, ENDDOC);
    const HDC information = CreateIC("RECDRV", "Recorder", "LPT1:", nullptr);
    ASSERT_NE(information, 0);
    // An information context is told apart by a flag in the style of its last enable call.
    EXPECT_EQ(taken("ENABLE").back().style, ENABLE_INFO_CONTEXT);
    DeleteDC(information);
    // This is the information context's own DISABLE; the fixture's DC lives on until TearDown.
    EXPECT_EQ(taken("DISABLE").size(), 1u);
    // A name without an entry in the [devices] section yields no DC.
    EXPECT_EQ(CreateDC(nullptr, "Nobody", nullptr, nullptr), 0);
}

TEST_F(Printing, ShapesGoAsScanLinesInOneBracketForTheInteriorAndOneForTheOutline)
{
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // Drops what set-up and the selections recorded, so that the next look holds the rectangle's
    // calls alone.
    taken();
    Rectangle(dc, 10, 10, 14, 13);
    const auto outputs = taken("OUTPUT");
    ASSERT_GE(outputs.size(), 4u);
    // Interior: the brush, no pen.
    std::vector<Call> interior, outline;
    // Calls go to the interior up to and including the first ENDNSCAN, and from there on to the
    // outline, so this relies on the brush's bracket being sent first.
    auto* bracket = &interior;
    for (const auto& call : outputs) {
        bracket->push_back(call);
        if (call.style == OS_ENDNSCAN)
            bracket = &outline;
    }
    EXPECT_EQ(interior.front().style, OS_BEGINNSCAN);
    EXPECT_EQ(interior.front().brush, RGB(255, 0, 0));
    // The recording marks an absent pen or brush with 0xFFFFFFFF.
    EXPECT_EQ(interior.front().pen, 0xFFFFFFFFu);
    // The rectangle covers columns 10 to 13 and rows 10 to 12. Inside a one-pixel outline that
    // leaves row 11 with columns 11 and 12.
    EXPECT_EQ(rowsOf(interior), (std::map<int, std::vector<std::pair<int, int>>>{{11, {{11, 13}}}}));
    EXPECT_EQ(outline.front().pen, RGB(0, 0, 0));
    EXPECT_EQ(outline.front().brush, 0xFFFFFFFFu);
    // The top and bottom rows are whole; the middle row has one pair for each side and leaves out
    // the two pixels the interior filled.
    EXPECT_EQ(rowsOf(outline), (std::map<int, std::vector<std::pair<int, int>>>{
                                   {10, {{10, 14}}}, {11, {{10, 11}, {13, 14}}}, {12, {{10, 14}}}}));
    // Every call carries a clip inside the page.
    for (const auto& call : outputs) {
        EXPECT_GE(call.rect.left, 0);
        EXPECT_LE(call.rect.right, recdrv::pageWidth);
    }
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST_F(Printing, EveryLineAndShapeGoesAsBracketsOfSortedDisjointScanLinesThatCoverNoPixelTwice)
{
    // The points are static so that the lambdas below can name them without a capture; a lambda
    // with captures would not convert to the plain function pointer in Case.
    static constexpr POINT star[] = {{50, 0}, {79, 90}, {2, 34}, {98, 34}, {21, 90}};
    static constexpr POINT zigzag[] = {{5, 5}, {60, 40}, {5, 80}};
    struct Case {
        // The name is more than a label: the special checks at the end of the loop find their
        // cases by it, and a renamed case would skip its check without failing.
        const char* name;
        int penStyle, penWidth;
        bool hollow;
        int fillMode;
        void (*draw)(HDC);
        // Says which of the two kinds of bracket has to occur: none for the interior with a hollow
        // brush or an open line, none for the outline with a null pen.
        bool interior, outline;
    } const cases[] = {
        {"thin line", PS_SOLID, 0, false, ALTERNATE, [](HDC d) { MoveToEx(d, 3, 4, nullptr), LineTo(d, 90, 60); },
         false, true},
        {"wide polyline", PS_SOLID, 7, false, ALTERNATE, [](HDC d) { Polyline(d, zigzag, 3); }, false, true},
        {"dashed line", PS_DASH, 0, false, ALTERNATE, [](HDC d) { MoveToEx(d, 0, 50, nullptr), LineTo(d, 400, 50); },
         false, true},
        {"star, alternate", PS_SOLID, 0, false, ALTERNATE, [](HDC d) { Polygon(d, star, 5); }, true, true},
        {"star, winding", PS_SOLID, 3, false, WINDING, [](HDC d) { Polygon(d, star, 5); }, true, true},
        {"ellipse off the page", PS_SOLID, 1, false, ALTERNATE, [](HDC d) { Ellipse(d, -30, -20, 60, 140); }, true,
         true},
        {"ellipse, null pen", PS_NULL, 0, false, ALTERNATE, [](HDC d) { Ellipse(d, 10, 10, 50, 50); }, true, false},
        {"rectangle, hollow brush", PS_DOT, 0, true, ALTERNATE, [](HDC d) { Rectangle(d, 10, 10, 50, 50); }, false,
         true},
        {"round rectangle", PS_SOLID, 5, false, ALTERNATE, [](HDC d) { RoundRect(d, 10, 10, 90, 60, 20, 20); }, true,
         true},
        {"dashed ellipse", PS_DASH, 0, false, ALTERNATE, [](HDC d) { Ellipse(d, 10, 10, 210, 110); }, true, true},
        {"dashed round rectangle", PS_DASHDOT, 0, true, ALTERNATE,
         [](HDC d) { RoundRect(d, 10, 10, 210, 110, 40, 40); }, false, true},
        {"dotted pie", PS_DOT, 0, true, ALTERNATE, [](HDC d) { Pie(d, 10, 10, 110, 110, 110, 60, 60, 10); }, false,
         true},
    };
    // How many pixels the pen of a dashed curve draws, within bounds.
    const std::map<std::string_view, std::pair<int, int>> penDrawn = {
        {"dashed ellipse", {200, 300}}, {"dashed round rectangle", {120, 260}}, {"dotted pie", {60, 160}}};
    const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // In opaque mode the gaps of the dashed pens would be filled with the background colour, and
    // the limits on their pixels would not hold.
    SetBkMode(dc, TRANSPARENT);
    for (const Case& c : cases) {
        const HPEN pen = CreatePen(c.penStyle, c.penWidth, RGB(255, 0, 0));
        SelectObject(dc, pen);
        SelectObject(dc, c.hollow ? GetStockObject(NULL_BRUSH) : blue);
        SetPolyFillMode(dc, c.fillMode);
        // Clears the calls left by the case before and by the selections above.
        taken();
        c.draw(dc);
        std::map<std::pair<int, int>, int> covered; // (x, y) → times sent
        int penPixels = 0;                          // sent by the pen
        bool interior = false, outline = false;
        // Points at the call that opened the current bracket and is null between brackets. The
        // vector it points into lives as long as the loop; after that the pointer is merely
        // compared with null.
        const Call* opened = nullptr;
        for (const Call& call : taken()) {
            // Pens and brushes may be realized in between; those calls are no part of a bracket.
            if (call.entry == "REALIZEOBJECT")
                continue;
            ASSERT_EQ(call.entry, "OUTPUT") << c.name;
            EXPECT_GE(call.rect.left, 0) << c.name;
            EXPECT_GE(call.rect.top, 0) << c.name;
            EXPECT_LE(call.rect.right, recdrv::pageWidth) << c.name;
            EXPECT_LE(call.rect.bottom, recdrv::pageHeight) << c.name;
            if (call.style == OS_BEGINNSCAN) {
                // Brackets do not nest: the one before has to be closed first.
                ASSERT_EQ(opened, nullptr) << c.name;
                opened = &call;
                // A bracket is for the brush alone or the pen alone, and never for a hollow brush or a null pen.
                ASSERT_NE(call.pen == 0xFFFFFFFF, call.brush == 0xFFFFFFFF) << c.name;
                (call.pen == 0xFFFFFFFF ? interior : outline) = true;
                // The colour has to fit the kind: blue for a brush bracket, red for a pen bracket.
                EXPECT_EQ(call.pen == 0xFFFFFFFF ? call.brush : call.pen,
                          call.pen == 0xFFFFFFFF ? RGB(0, 0, 255) : RGB(255, 0, 0))
                    << c.name;
                continue;
            }
            ASSERT_NE(opened, nullptr) << c.name;
            // Pen, brush, raster operation and clip stay the same from the opening call to the
            // closing one.
            EXPECT_EQ(call.pen, opened->pen) << c.name;
            EXPECT_EQ(call.brush, opened->brush) << c.name;
            EXPECT_EQ(call.rop2, opened->rop2) << c.name;
            EXPECT_EQ(call.rect, opened->rect) << c.name;
            if (call.style == OS_ENDNSCAN) {
                opened = nullptr;
                continue;
            }
            ASSERT_EQ(call.style, OS_SCANLINES) << c.name;
            ASSERT_GE(call.points.size(), 2u) << c.name;
            // One point more than the greatest number of pairs, as the first point holds the row.
            EXPECT_LE(call.points.size(), std::size_t(ddi::maxScanPairs) + 1) << c.name;
            const int y = call.points[0].y;
            EXPECT_GE(y, call.rect.top) << c.name;
            EXPECT_LT(y, call.rect.bottom) << c.name;
            // Starting one short of the clip lets the first pair begin exactly at its left edge.
            // From then on each pair has to start beyond the end of the last: 10 to 12 followed by
            // 12 to 14 fails, since touching pairs should have been sent as one.
            int end = call.rect.left - 1;
            for (std::size_t i = 1; i < call.points.size(); ++i) {
                const auto [from, to] = std::pair{call.points[i].x, call.points[i].y};
                EXPECT_GT(from, end) << c.name << ": pairs sorted and apart, row " << y;
                EXPECT_LT(from, to) << c.name;
                EXPECT_LE(to, call.rect.right) << c.name;
                end = to;
                // A bracket without a brush is the pen's, so these pixels belong to the outline.
                if (opened->brush == 0xFFFFFFFF)
                    penPixels += to - from;
                for (int x = from; x < to; ++x)
                    ++covered[{x, y}];
            }
        }
        EXPECT_EQ(opened, nullptr) << c.name << ": a bracket left open";
        EXPECT_EQ(interior, c.interior) << c.name;
        EXPECT_EQ(outline, c.outline) << c.name;
        // The counts run over both kinds of bracket, so this also fails if the outline and the
        // interior share a pixel.
        EXPECT_TRUE(std::ranges::all_of(covered, [](const auto& pixel) { return pixel.second == 1; })) << c.name;
        const auto at = [&](int x, int y) { return covered.contains({x, y}); };
        if (std::string_view(c.name).starts_with("star")) {
            // The star's edges wind twice round its middle. Two is even, so alternate filling
            // leaves it out, while winding filling takes every count but zero.
            EXPECT_EQ(at(50, 50), c.fillMode == WINDING) << c.name << ": the star's heart is filled by winding only";
        }
        if (std::string_view(c.name) == "dashed line") {
            const auto onLine =
                std::ranges::count_if(covered, [](const auto& pixel) { return pixel.first.second == 50; });
            // Without gaps the line would take up to 400 pixels, one for each x from 0 to 399.
            EXPECT_GT(onLine, 100) << c.name;
            EXPECT_LT(onLine, 350) << c.name << ": the dashes leave gaps";
        }
        if (const auto dashed = penDrawn.find(c.name); dashed != penDrawn.end()) {
            // Dashes draw some three quarters of an outline, dots and dash-dots some half of it.
            EXPECT_GT(penPixels, dashed->second.first) << c.name;
            EXPECT_LT(penPixels, dashed->second.second) << c.name << ": the dashes leave gaps";
        }
        if (std::string_view(c.name) == "wide polyline") {
            // The line's end is at (5, 5), and seven pixels reach three to either side: rows 2 and
            // 8 are covered, row 0 is not.
            EXPECT_TRUE(at(5, 2) && at(5, 8) && !at(5, 0)) << c.name << ": seven pixels wide, round at its ends";
        }
        // The case's pen has to be out of the DC before it can be deleted.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
}

TEST_F(Printing, PiesChordsAndArcsGoAsScanLinesLikeTheOtherShapes)
{
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // Tells whether a pixel lies in one of its row's pairs, the end being exclusive; a row that
    // was not sent covers nothing.
    const auto covers = [](const std::map<int, std::vector<std::pair<int, int>>>& rows, int x, int y) {
        const auto row = rows.find(y);
        if (row == rows.end())
            return false;
        for (const auto& [from, to] : row->second)
            if (from <= x && x < to)
                return true;
        return false;
    };
    // Each sweeps counter-clockwise round a circle of radius 20 about (20, 20): from its right to its top, or (the
    // long way) from its top to its right.
    struct Case {
        const char* name;
        // Pie, Chord and Arc take the same parameters, so one pointer type serves all three.
        BOOL (*draw)(HDC, int, int, int, int, int, int, int, int);
        bool longWay;
        bool filled;
        // The chord runs from (40, 20) to (20, 0), along x - y = 20. For (31, 8) the difference is
        // 23, beyond the chord and so in the short segment; for (25, 15) it is 10, on the centre's
        // side, which belongs to the long chord.
        std::pair<int, int> inside, outside; // the outside of a short chord holds the centre's side of its pie
    } const cases[] = {{"pie", Pie, false, true, {30, 10}, {10, 30}},
                       {"chord", Chord, false, true, {31, 8}, {25, 15}},
                       {"long chord", Chord, true, true, {25, 15}, {33, 7}},
                       {"arc", Arc, false, false, {}, {}}};
    for (const Case& c : cases) {
        taken();
        // The last four arguments are the start and the end of the sweep. Swapping them turns the
        // quarter from right to top into the three quarters from top to right.
        if (c.longWay)
            EXPECT_TRUE(c.draw(dc, 0, 0, 40, 40, 20, 0, 40, 20)) << c.name;
        else
            EXPECT_TRUE(c.draw(dc, 0, 0, 40, 40, 40, 20, 20, 0)) << c.name;
        std::vector<Call> interior, outline;
        // Sorted by brush and not by position: every call of a bracket repeats the bracket's
        // brush, so whole brackets stay together.
        for (const auto& call : taken("OUTPUT"))
            (call.brush == RGB(255, 0, 0) ? interior : outline).push_back(call);
        EXPECT_FALSE(outline.empty()) << c.name;
        EXPECT_EQ(interior.empty(), !c.filled) << c.name;
        if (c.filled) {
            EXPECT_TRUE(covers(rowsOf(interior), c.inside.first, c.inside.second)) << c.name;
            EXPECT_FALSE(covers(rowsOf(interior), c.outside.first, c.outside.second)) << c.name;
        }
    }
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST_F(Printing, LongRowsAreSplitAndBlitsArePiecesOfTheClip)
{
    // A row of 250 separate pixels: 200 pairs in one call, 50 in the next.
    const HRGN row = CreateRectRgn(0, 0, 0, 0);
    for (int i = 0; i < 250; ++i) {
        // Each dot is one pixel wide with one pixel free after it, so no two of them can merge
        // into a single pair.
        const HRGN dot = CreateRectRgn(2 * i, 5, 2 * i + 1, 6);
        CombineRgn(row, row, dot, RGN_OR);
        DeleteObject(dot);
    }
    taken();
    FillRgn(dc, row, HBRUSH(GetStockObject(BLACK_BRUSH)));
    std::vector<std::size_t> pairs;
    for (const auto& call : taken("OUTPUT"))
        if (call.style == OS_SCANLINES)
            pairs.push_back(call.points.size() - 1);
    EXPECT_EQ(pairs, (std::vector<std::size_t>{200, 50}));
    DeleteObject(row);

    // BITBLT takes no clip: GDI cuts the rectangle by the clip itself.
    IntersectClipRect(dc, 0, 0, 10, 10);
    // What is left of the clip is columns 0 to 9 of rows 7 to 9. The square from (5, 5) to (25,
    // 25) meets it in (5, 7) to (10, 10), a single piece and so a single call.
    ExcludeClipRect(dc, 0, 0, 10, 7);
    PatBlt(dc, 5, 5, 20, 20, PATCOPY);
    const auto blits = taken("BITBLT");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].rect, (RECT{5, 7, 10, 10}));
    EXPECT_EQ(blits[0].rop, PATCOPY);
    EXPECT_EQ(SetPixel(dc, 8, 8, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(SetPixel(dc, 8, 2, RGB(1, 2, 3)), COLORREF(-1)); // outside the clip: not sent
    // The look at BITBLT above emptied the recording, so the one call here is the first SetPixel.
    EXPECT_EQ(taken("PIXEL").size(), 1u);
}

// A DIB as an application hands it over: the header with its colour table (or palette indexes), and the rows.
struct AppDib {
    // Kept as bytes because what follows the header differs: RGBQUADs, three-byte entries or
    // 16-bit palette indexes. info() points into this vector, so its result does not survive a
    // resize.
    std::vector<BYTE> header;
    std::vector<BYTE> rows;
    UINT usage = DIB_RGB_COLORS;
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
};

// Builds a DIB with an info header and the colours packed right behind it. A negative height means
// that the rows run from the top down, a positive one from the bottom up.
AppDib infoDib(int width, int height, int bitCount, std::vector<BYTE> rows, std::vector<RGBQUAD> colours = {},
               DWORD compression = BI_RGB)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bitCount);
    header.biCompression = compression;
    // Uncompressed rows have a size that follows from the dimensions, so 0 will do; RLE data has
    // to state its length. The size is read here, before rows is moved from below.
    header.biSizeImage = compression == BI_RGB ? 0 : DWORD(rows.size());
    header.biClrUsed = DWORD(colours.size());
    AppDib dib;
    dib.header.resize(sizeof header + colours.size() * sizeof(RGBQUAD));
    std::memcpy(dib.header.data(), &header, sizeof header);
    // With no colours there is nothing to copy, and an empty vector's data pointer may be null,
    // which memcpy does not allow even for a length of zero.
    if (!colours.empty())
        std::memcpy(dib.header.data() + sizeof header, colours.data(), colours.size() * sizeof(RGBQUAD));
    dib.rows = std::move(rows);
    return dib;
}

TEST_F(Printing, DibsReachTheDriverInTheirOwnFormOrConvertedToOneItTakes)
{
    // The fields run blue, green, red, reserved, so {0, 0, 255, 0} is red.
    const RGBQUAD black{0, 0, 0, 0}, white{255, 255, 255, 0}, red{0, 0, 255, 0}, blue{255, 0, 0, 0};
    AppDib core; // a 4-bit DIB with the old core header: its table is of three-byte entries
    {
        const BITMAPCOREHEADER header{sizeof(BITMAPCOREHEADER), 2, 1, 1, 4};
        // The table has room for all 16 entries a 4-bit DIB can have; resize fills them with
        // zeros, so all but the green second entry are black.
        core.header.resize(sizeof header + 16 * sizeof(RGBTRIPLE));
        std::memcpy(core.header.data(), &header, sizeof header);
        const RGBTRIPLE green{0, 255, 0};
        std::memcpy(core.header.data() + sizeof header + sizeof(RGBTRIPLE), &green, sizeof green);
        // One byte holds two 4-bit pixels, index 0 and then index 1; the other three pad the row
        // to four bytes.
        core.rows = {0x01, 0, 0, 0};
    }
    AppDib indexes = infoDib(2, 1, 8, {1, 0, 0, 0}, {black, black}); // palette indexes 13 and 16: red and blue
    // The two RGBQUADs passed above serve to set biClrUsed to 2. Their eight bytes shrink to four
    // here, room for two 16-bit palette indexes.
    indexes.header.resize(sizeof(BITMAPINFOHEADER) + 4);
    const WORD entries[2] = {13, 16};
    std::memcpy(indexes.header.data() + sizeof(BITMAPINFOHEADER), entries, sizeof entries);
    indexes.usage = DIB_PAL_COLORS;

    // The height is the count of rows, positive even for a top-down DIB. Expected rows are
    // bottom-up and padded to four bytes: the 16-bit pixels 0x7C00 and 0x001F, red and blue in
    // five bits a channel, become 0, 0, 255 and 255, 0, 0, six bytes with two of padding.
    struct Case {
        const char* name;
        AppDib dib;
        int height;
        int bitCount; // what the driver gets
        DWORD compression;
        std::vector<BYTE> rows;
        std::vector<COLORREF> colours;
    } const cases[] = {
        {"bottom-up 1-bit rows go as they are",
         infoDib(2, 2, 1, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, {black, white}),
         2,
         1,
         BI_RGB,
         {0x40, 0, 0, 0, 0x80, 0, 0, 0},
         {RGB(0, 0, 0), RGB(255, 255, 255)}},
        {"top-down rows are turned over",
         infoDib(2, -2, 1, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, {black, white}),
         2,
         1,
         BI_RGB,
         {0x80, 0, 0, 0, 0x40, 0, 0, 0},
         {RGB(0, 0, 0), RGB(255, 255, 255)}},
        {"16-bit pixels become 24-bit ones",
         infoDib(2, 1, 16, {0x00, 0x7C, 0x1F, 0x00}),
         1,
         24,
         BI_RGB,
         {0, 0, 255, 255, 0, 0, 0, 0},
         {}},
        {"top-down 32-bit pixels become bottom-up 24-bit ones",
         infoDib(1, -2, 32, {0, 0, 255, 0, 255, 0, 0, 0}),
         2,
         24,
         BI_RGB,
         {255, 0, 0, 0, 0, 0, 255, 0},
         {}},
        {"a core header's table becomes RGBQUADs", core, 1, 4, BI_RGB, {0x01, 0, 0, 0}, {RGB(0, 0, 0), RGB(0, 255, 0)}},
        {"palette indexes become the palette's colours",
         indexes,
         1,
         8,
         BI_RGB,
         {1, 0, 0, 0},
         {RGB(255, 0, 0), RGB(0, 0, 255)}},
        {"RLE goes as it is, with its size",
         infoDib(2, 2, 8, {2, 1, 0, 0, 1, 1, 1, 0, 0, 1}, {red, blue}, BI_RLE8),
         2,
         8,
         BI_RLE8,
         {2, 1, 0, 0, 1, 1, 1, 0, 0, 1},
         {RGB(255, 0, 0), RGB(0, 0, 255)}},
    };
    for (const Case& c : cases) {
        taken();
        const int height = c.height;
        // The result is the number of the DIB's rows, not the height of 4 that they are stretched
        // to.
        EXPECT_EQ(
            StretchDIBits(dc, 20, 30, 4, 4, 0, 0, 2, height, c.dib.rows.data(), c.dib.info(), c.dib.usage, SRCCOPY),
            height)
            << c.name;
        const auto sent = taken("STRETCHDIBITS");
        ASSERT_EQ(sent.size(), 1u) << c.name;
        const Call& call = sent[0];
        EXPECT_EQ(call.style, 0) << "GDI draws the bits; it never asks for them back";
        EXPECT_EQ(call.bitCount, c.bitCount) << c.name;
        EXPECT_EQ(call.compression, c.compression) << c.name;
        EXPECT_EQ(call.rows, c.rows) << c.name;
        // The size is compared for RLE alone, where it is needed to know how long the data is.
        if (c.compression != BI_RGB) {
            EXPECT_EQ(call.sizeImage, c.rows.size()) << c.name;
        }
        if (!c.colours.empty()) {
            // Two entries are enough to compare, and the table the driver gets may be longer: the
            // core header's DIB has sixteen.
            EXPECT_EQ(std::vector<COLORREF>(call.colours.begin(), call.colours.begin() + 2), c.colours) << c.name;
        }
        // The driver stretches: the destination and the source go as the application gave them.
        EXPECT_EQ(call.points[0], (POINT{20, 30})) << c.name;
        EXPECT_EQ(call.points[1], (POINT{24, 34})) << c.name;
        EXPECT_EQ(call.points[2], (POINT{0, 0})) << c.name;
        EXPECT_EQ(call.points[3], (POINT{2, INT(height)})) << c.name;
        EXPECT_EQ(call.rect, (RECT{20, 30, 24, 34})) << c.name;
        EXPECT_EQ(call.rop, SRCCOPY) << c.name;
    }
    // A DIB that cannot be read reaches nobody.
    AppDib impossible = infoDib(2, 2, 1, {0, 0, 0, 0, 0, 0, 0, 0}, {black, white});
    // A DIB of one bit a pixel has two colours at most, so a count of three contradicts its own
    // header.
    reinterpret_cast<BITMAPINFOHEADER*>(impossible.header.data())->biClrUsed = 3;
    EXPECT_EQ(
        StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, impossible.rows.data(), impossible.info(), DIB_RGB_COLORS, SRCCOPY),
        0);
    EXPECT_EQ(taken().size(), 0u);
    // Nor does one whose rows, or RLE image, would run past the end of the memory block that holds them.
    for (const AppDib& whole : {infoDib(2, 2, 24, std::vector<BYTE>(16, 0)),
                                infoDib(2, 2, 8, {2, 1, 0, 0, 1, 1, 1, 0, 0, 1}, {red, blue}, BI_RLE8)}) {
        // The block is one byte too small: 15 where two rows of 24-bit pixels take 2 × 8, and 9
        // for the RLE image of 10 bytes. The headers themselves are sound, so the refusal has to
        // come from the size of the block.
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(whole.rows.size() - 1));
        auto* rows = static_cast<BYTE*>(GlobalLock(block));
        std::memcpy(rows, whole.rows.data(), whole.rows.size() - 1);
        EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, rows, whole.info(), DIB_RGB_COLORS, SRCCOPY), 0);
        EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 2, rows, whole.info(), DIB_RGB_COLORS), 0);
        EXPECT_EQ(taken().size(), 0u);
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

TEST_F(Printing, ASourceRectangleOfSetDIBitsToDeviceIsAShiftedPlaceAndAClip)
{
    // 8 × 6 pixels of 8 bits; the application gives rows 2 to 4 (from the bottom) of them.
    std::vector<BYTE> rows(8 * 3);
    // Each byte has a value of its own, so rows that were moved or turned over would show in the
    // comparison.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = BYTE(i);
    std::vector<RGBQUAD> grey(256);
    for (int i = 0; i < 256; ++i)
        grey[std::size_t(i)] = {BYTE(i), BYTE(i), BYTE(i), 0};
    const AppDib dib = infoDib(8, 6, 8, rows, grey);
    // The 3 × 2 pixels from (2, 1) (lower left, from the bottom) go to (100, 50): the DIB's own top left lies at
    // (98, 47), since the source rectangle's top row is the DIB's fourth from the top.
    taken();
    // The source rectangle takes rows 1 and 2 from the bottom. Row 2 has 6 - 1 - 2 = 3 rows above
    // it, so the DIB's top lies at 50 - 3 = 47 and its left edge at 100 - 2 = 98. The result
    // counts the three rows given, not the two of the rectangle.
    EXPECT_EQ(SetDIBitsToDevice(dc, 100, 50, 3, 2, 2, 1, 2, 3, dib.rows.data(), dib.info(), DIB_RGB_COLORS), 3);
    auto sent = taken("SETDIBITSTODEVICE");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].points[0], (POINT{98, 47}));
    EXPECT_EQ(sent[0].rect, (RECT{100, 50, 103, 52}));
    EXPECT_EQ(sent[0].firstScan, 2);
    EXPECT_EQ(sent[0].scans, 3);
    EXPECT_EQ(sent[0].rows, rows) << "the rows go as the application gave them";

    // A clip of two pieces gives two calls; a destination outside the clip none, and is no failure.
    IntersectClipRect(dc, 0, 0, 102, 100);
    // The clip keeps column 101 alone above row 51 and columns 0 to 101 from there down. The
    // destination, columns 100 to 102 of rows 50 and 51, is thus cut into one pixel in its first
    // row and two in its second.
    ExcludeClipRect(dc, 0, 0, 101, 51);
    SetDIBitsToDevice(dc, 100, 50, 3, 2, 2, 1, 2, 3, dib.rows.data(), dib.info(), DIB_RGB_COLORS);
    sent = taken("SETDIBITSTODEVICE");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].rect, (RECT{101, 50, 102, 51}));
    EXPECT_EQ(sent[1].rect, (RECT{100, 51, 102, 52}));
    // The clip ends at column 102, so nothing is sent, yet the result is still the three rows.
    EXPECT_EQ(SetDIBitsToDevice(dc, 300, 50, 3, 2, 2, 1, 2, 3, dib.rows.data(), dib.info(), DIB_RGB_COLORS), 3);
    EXPECT_EQ(taken("SETDIBITSTODEVICE").size(), 0u);
}

TEST_F(Printing, MemoryBitmapsGoAsBitmapsInTheDevicesFormatWhichTheDriverFillsAndStretches)
{
    // A reference into the driver's own state: setting a flag here makes the driver turn down that
    // kind of call from then on, until the flag is cleared.
    auto& refused = *GetProcAddress(driver, recdrv::REFUSALS)();
    const HDC memory = CreateCompatibleDC(dc);
    // Made for the printer's DC, so the bitmap has the printer's pixel format and not the
    // screen's.
    const HBITMAP colour = CreateCompatibleBitmap(dc, 3, 2);
    SelectObject(memory, colour);
    const RECT all{0, 0, 3, 2};
    FillRect(memory, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetPixel(memory, 0, 0, RGB(255, 0, 0));
    SetPixel(memory, 1, 0, RGB(0, 255, 0));
    SetPixel(memory, 2, 0, RGB(0, 0, 255));
    // The device's pixels: blue, green, red and the class byte that only the device gives them; rows top down.
    constexpr BYTE c = recdrv::pixelClass;
    const std::vector<BYTE> pixels{0,   0,   255, c, 0,   255, 0,   c, 255, 0,   0,   c,
                                   255, 255, 255, c, 255, 255, 255, c, 255, 255, 255, c};
    // Whole pixels change places within each row; the four bytes inside a pixel keep their order.
    // The white second row looks the same either way.
    const std::vector<BYTE> mirrored{255, 0,   0,   c, 0,   255, 0,   c, 0,   0,   255, c,
                                     255, 255, 255, c, 255, 255, 255, c, 255, 255, 255, c};
    const auto noReadingBack = [](const std::vector<Call>& calls) {
        // A DEVICEBITMAPBITS call with a style other than 0 would ask the driver for pixels; with
        // 0 it hands them over.
        return std::none_of(calls.begin(), calls.end(),
                            [](const Call& call) { return call.entry == "DEVICEBITMAPBITS" && call.style != 0; });
    };

    taken();
    EXPECT_TRUE(BitBlt(dc, 10, 20, 3, 2, memory, 0, 0, SRCCOPY));
    auto calls = taken();
    // Two steps: the device bitmap is filled from 24-bit rows, then copied to the page. The class
    // byte in the source comes from the first step, as the rows sent do not have it.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].entry, "DEVICEBITMAPBITS");
    EXPECT_EQ(calls[0].bitCount, 24);
    ASSERT_EQ(calls[1].entry, "BITBLT");
    EXPECT_EQ(calls[1].rect, (RECT{10, 20, 13, 22}));
    EXPECT_EQ(calls[1].sourcePlanes, 1);
    EXPECT_EQ(calls[1].sourceBits, 32);
    EXPECT_TRUE(calls[1].sourceOwned) << "bmlpPDevice leads to the device";
    EXPECT_EQ(calls[1].source, pixels);

    // BITBLT takes no clip: a piece of the rectangle goes with its source moved along.
    SaveDC(dc);
    IntersectClipRect(dc, 11, 0, 1000, 100);
    BitBlt(dc, 10, 20, 3, 2, memory, 0, 0, SRCCOPY);
    RestoreDC(dc, -1);
    calls = taken("BITBLT");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rect, (RECT{11, 20, 13, 22}));
    // The clip cuts one column off the left, from 10 to 11, and the source's start moves by the
    // same one column.
    EXPECT_EQ(calls[0].points[0], (POINT{1, 0}));

    // The driver stretches, and mirrors when it can; when it cannot, the rows come turned round.
    EXPECT_TRUE(StretchBlt(dc, 10, 20, 6, 4, memory, 0, 0, 3, 2, SRCCOPY));
    calls = taken("STRETCHBLT");
    ASSERT_EQ(calls.size(), 1u);
    // The points are the destination's two corners, then the source's.
    EXPECT_EQ(calls[0].points, (std::vector<POINT>{{10, 20}, {16, 24}, {0, 0}, {3, 2}}));
    EXPECT_EQ(calls[0].rect, (RECT{10, 20, 16, 24}));
    EXPECT_EQ(calls[0].source, pixels);
    EXPECT_TRUE(StretchBlt(dc, 13, 20, -3, 2, memory, 0, 0, 3, 2, SRCCOPY));
    calls = taken("STRETCHBLT");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].points[0], (POINT{13, 20}));
    // A width of -3 from x = 13 ends at 10, and the driver is handed the corners in that reversed
    // order.
    EXPECT_EQ(calls[0].points[1], (POINT{10, 22}));
    refused.mirrors = true;
    EXPECT_TRUE(StretchBlt(dc, 13, 20, -3, 2, memory, 0, 0, 3, 2, SRCCOPY));
    calls = taken();
    // With mirroring refused there are two attempts: the first still has its corners reversed, the
    // second has them in order and the turned rows as its source.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].points[1], (POINT{10, 22})) << "refused";
    EXPECT_EQ(calls[2].points[0], (POINT{10, 20}));
    EXPECT_EQ(calls[2].points[1], (POINT{13, 22}));
    EXPECT_EQ(calls[2].source, mirrored);
    EXPECT_TRUE(noReadingBack(calls));
    // Monochrome rows turn round bit by bit, within the bitmap's width: white, then four black, comes back as four
    // black, then white.
    const BYTE whiteFirst[2] = {0x80, 0x00};
    // 0x80 is one white pixel and four black ones, followed by unused bits. Turned within five
    // pixels it becomes 00001 and then three unused bits, 0x08; turning the whole byte would give
    // 0x01 and push the white pixel out of the bitmap.
    const HBITMAP narrow = CreateBitmap(5, 1, 1, 1, whiteFirst);
    const HGDIOBJ previous = SelectObject(memory, narrow);
    EXPECT_TRUE(StretchBlt(dc, 15, 20, -5, 1, memory, 0, 0, 5, 1, SRCCOPY));
    calls = taken("STRETCHBLT");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].source, (std::vector<BYTE>{0x08, 0x00}));
    // The colour bitmap goes back into the DC, both to free the narrow one for deletion and
    // because the next copy uses it.
    SelectObject(memory, previous);
    DeleteObject(narrow);
    refused.mirrors = false;

    // A source the driver refuses goes as a DIB: colour pixels of 24 bits, monochrome ones of one bit that show the
    // text and background colours.
    refused.sourceBlits = true;
    EXPECT_TRUE(BitBlt(dc, 10, 20, 3, 2, memory, 0, 0, SRCCOPY));
    calls = taken("STRETCHDIBITS");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].bitCount, 24);
    // A DIB's rows run from the bottom up, so the white row comes first, and three pixels of three
    // bytes are padded from 9 to 12. The class byte is gone.
    EXPECT_EQ(calls[0].rows, (std::vector<BYTE>{255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0,
                                                0,   0,   255, 0,   255, 0,   255, 0,   0,   0, 0, 0}));
    EXPECT_EQ(calls[0].points, (std::vector<POINT>{{10, 20}, {13, 22}, {0, 0}, {3, 2}}));
    const BYTE monoBits[2] = {0x0F, 0x00};
    const HBITMAP mono = CreateBitmap(8, 1, 1, 1, monoBits);
    SelectObject(memory, mono);
    // These are set on the printer's DC, the target, which is where a monochrome source takes its
    // colours from.
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkColor(dc, RGB(0, 0, 255));
    EXPECT_TRUE(BitBlt(dc, 10, 20, 8, 1, memory, 0, 0, SRCCOPY));
    calls = taken();
    // Cleared before the assertions, one of which may leave the test early.
    refused.sourceBlits = false;
    // The bitmap is filled, the BITBLT is refused, and the DIB takes its place.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].bitCount, 1) << "the device bitmap is filled from one bit a pixel";
    EXPECT_EQ(calls[1].sourceBits, 1);
    EXPECT_EQ(calls[1].source, (std::vector<BYTE>{0x0F, 0x00}));
    EXPECT_EQ(calls[2].entry, "STRETCHDIBITS");
    EXPECT_EQ(calls[2].bitCount, 1);
    // The same eight pixels in a longer row: the device bitmap pads its rows to two bytes, a DIB
    // to four.
    EXPECT_EQ(calls[2].rows, (std::vector<BYTE>{0x0F, 0, 0, 0}));
    // Entry 0 is the text colour and entry 1 the background, matching the bits 0 and 1.
    EXPECT_EQ(calls[2].colours, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255)}));

    // The printer is never a source.
    EXPECT_FALSE(BitBlt(memory, 0, 0, 3, 2, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(taken().size(), 0u);
    // The monochrome bitmap is still selected here, so the DC has to go before it.
    DeleteDC(memory);
    DeleteObject(colour);
    DeleteObject(mono);
}

TEST_F(Printing, PatternBrushesGoAsEightByEightBitmapsMonochromeOrInTheDevicesFormat)
{
    // Four rows of a monochrome pattern of 8 × 4 pixels, repeated down to eight rows.
    const BYTE rows[8] = {0xF0, 0, 0x0F, 0, 0xAA, 0, 0x55, 0};
    // Each row takes two bytes, since a bitmap's rows are padded to 16 bits; the second byte of
    // each pair is unused.
    const HBITMAP stripes = CreateBitmap(8, 4, 1, 1, rows);
    const HBRUSH mono = CreatePatternBrush(stripes);
    // A 2 × 2 DIB pattern of red and white, repeated over 8 × 8 pixels.
    struct {
        BITMAPINFOHEADER header;
        // A 24-bit DIB has no colour table here, so the pixels follow the header directly. Two
        // pixels take 6 bytes, padded to 8, which makes 16 for the two rows; the second row starts
        // at offset 8.
        BYTE bits[16];
    } packed{};
    packed.header = {sizeof packed.header, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const BYTE red[3] = {0, 0, 255}, white[3] = {255, 255, 255};
    std::memcpy(packed.bits, red, 3);
    std::memcpy(packed.bits + 3, white, 3);
    std::memcpy(packed.bits + 8, white, 3);
    std::memcpy(packed.bits + 11, red, 3);
    const HBRUSH colour = CreateDIBPatternBrush(&packed, DIB_RGB_COLORS);
    ASSERT_NE(mono, 0);
    ASSERT_NE(colour, 0);

    SelectObject(dc, mono);
    taken();
    // The realized brush is looked for after something is drawn with it, since selecting it need
    // not reach the driver yet.
    PatBlt(dc, 0, 0, 16, 16, PATCOPY);
    auto realized = taken("REALIZEOBJECT");
    ASSERT_EQ(realized.size(), 1u);
    EXPECT_EQ(realized[0].sourcePlanes, 1);
    EXPECT_EQ(realized[0].sourceBits, 1);
    EXPECT_TRUE(realized[0].sourceOwned);
    EXPECT_EQ(realized[0].source,
              (std::vector<BYTE>{0xF0, 0, 0x0F, 0, 0xAA, 0, 0x55, 0, 0xF0, 0, 0x0F, 0, 0xAA, 0, 0x55, 0}));

    SelectObject(dc, colour);
    PatBlt(dc, 0, 0, 16, 16, PATCOPY);
    realized = taken("REALIZEOBJECT");
    ASSERT_EQ(realized.size(), 1u);
    EXPECT_EQ(realized[0].sourceBits, 32);
    // Eight rows of eight pixels with four bytes each: 256 bytes, or 32 a row.
    ASSERT_EQ(realized[0].source.size(), 8u * 8 * 4);
    // The DIB's bottom row is red, white; its top row white, red: the bitmap's rows run top down.
    constexpr BYTE c = recdrv::pixelClass;
    const std::vector<BYTE> topLeft(realized[0].source.begin(), realized[0].source.begin() + 8);
    // Offset 32 is the start of the second row, which shows the DIB's bottom row.
    const std::vector<BYTE> below(realized[0].source.begin() + 32, realized[0].source.begin() + 40);
    EXPECT_EQ(topLeft, (std::vector<BYTE>{255, 255, 255, c, 0, 0, 255, c}));
    EXPECT_EQ(below, (std::vector<BYTE>{0, 0, 255, c, 255, 255, 255, c}));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(mono);
    DeleteObject(colour);
    DeleteObject(stripes);
}

TEST_F(Printing, TextGoesWithAFontImageThatGdiRasterisedAtTheDevicesResolution)
{
    // The height is negative to give the size of the characters without the leading: 10 × 180 / 72
    // = 25 dots. The 1 asks for an underline, which the end of the test looks for.
    const HFONT font =
        CreateFont(-25, 0, 0, 0, FW_NORMAL, 0, 1, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"); // 10 pt at 180 dpi
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    int widths[2];
    GetCharWidth(dc, 'I', 'J', widths);
    // Measuring the font may have called the driver too; those calls are dropped here.
    taken();
    SetTextAlign(dc, TA_BASELINE);
    TextOut(dc, 100, 50, "I J", 3);
    const auto calls = taken();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().entry, "REALIZEOBJECT"); // the driver was asked first
    std::vector<Call> texts, lines;
    // All that is not text lands in lines, the realizing calls included, so the search for the
    // underline checks the entry again.
    for (const auto& call : calls)
        (call.entry == "EXTTEXTOUT" ? texts : lines).push_back(call);
    ASSERT_EQ(texts.size(), 1u);
    const Call& text = texts[0];
    EXPECT_EQ(text.text, "I J");
    // The y given to TextOut is the baseline, and the top of the cell lies the ascent above it.
    EXPECT_EQ(text.points[0], (POINT{100, INT(50 - tm.tmAscent)})); // alignment applied: the cell's top left
    EXPECT_EQ(text.imageVersion, FONT_VERSION_3);
    EXPECT_EQ(text.fontType & 0x83, 0);
    EXPECT_EQ(text.pixHeight, tm.tmHeight);
    // The width in the font image and the width sent with the string both have to agree with what
    // GetCharWidth told the application.
    EXPECT_EQ(text.tableWidths[0], widths[0]);
    EXPECT_EQ(text.widths[0], widths[0]);
    EXPECT_GT(text.inkedPixels[0], 10); // the I has ink, the space none
    EXPECT_EQ(text.inkedPixels[1], 0);
    // The underline comes as scan lines in the text colour.
    bool underlined = false;
    // The text has its baseline at 50, so a row greater than that lies beneath it, where an
    // underline belongs.
    for (const auto& call : lines)
        underlined = underlined || (call.entry == "OUTPUT" && call.style == OS_SCANLINES && call.points[0].y > 50);
    EXPECT_TRUE(underlined);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(Printing, DriversFindTheEnvironmentAndThePrinterDataInGdi)
{
    // The printer DC was made: the services are among GDI's exports for the driver to find.
    const HMODULE gdi = GetModuleHandle("GDI");
    EXPECT_NE(GetProcAddress(gdi, "DRVSETPRINTERDATA"), nullptr);
    EXPECT_NE(GetProcAddress(gdi, "GetEnvironment"), nullptr);
    // The data has a zero byte in the middle: 8 + 1 + 8 characters and the closing zero make 18
    // bytes. The length is therefore passed on its own; reading it as a string would stop after
    // "Recorder".
    const char settings[] = "Recorder\0settings";
    EXPECT_EQ(SetEnvironment("LPT1:", settings, sizeof settings), int(sizeof settings));
    char back[64] = {};
    // Without a buffer the call just tells the size that is needed.
    EXPECT_EQ(GetEnvironment("lpt1", nullptr, 0), int(sizeof settings)); // a port by either spelling
    EXPECT_EQ(GetEnvironment("LPT1", back, sizeof back), int(sizeof settings));
    // Both strings are built with an explicit length, so the part behind the inner zero is
    // compared as well.
    EXPECT_EQ(std::string(back, sizeof settings), std::string(settings, sizeof settings));
    // Setting no data removes the port's entry, and the next query finds nothing and returns 0.
    EXPECT_EQ(SetEnvironment("LPT1:", nullptr, 0), 0);
    EXPECT_EQ(GetEnvironment("LPT1:", back, sizeof back), 0);
}

} // namespace
