// Drawing through GDI's calls on memory bitmaps, checked pixel by pixel against hand-worked pictures.
#include "platform/gdi/device.h"
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace win;

// A memory DC holding a colour bitmap, white to start with.
struct Canvas {
    // Members initialise in declaration order, so screen has to stand before dc, whose initialiser
    // uses it.
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap;
    int width, height;
    Canvas(int w, int h, bool mono = false) : width(w), height(h)
    {
        // The colour bitmap is made for screen, not dc: a fresh memory DC holds a monochrome
        // bitmap, and one compatible with it would be monochrome too.
        bitmap = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateCompatibleBitmap(screen, w, h);
        SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, w, h, WHITENESS);
    }
    ~Canvas()
    {
        // The DC goes first, because a bitmap still selected into a DC cannot be deleted.
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteDC(screen);
    }
    // One character a pixel: '.' white, '#' black, '?' anything else.
    std::vector<std::string> picture() const
    {
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) {
                // A failed read gives COLORREF(-1), which is neither white nor black, so it shows
                // up as '?' and does not pass for a drawn pixel.
                const COLORREF c = GetPixel(dc, x, y);
                row += c == RGB(255, 255, 255) ? '.' : c == 0 ? '#' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

TEST(Drawing, RectanglesOutlineWithThePenAndFillWithTheBrush)
{
    Canvas canvas(6, 5);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    // Right and bottom are exclusive: the outline runs over columns 0 to 4 and rows 0 to 3,
    // leaving the sixth column and the fifth row white.
    Rectangle(canvas.dc, 0, 0, 5, 4);
    EXPECT_EQ(canvas.picture(), (std::vector<std::string>{"#####.", "#...#.", "#...#.", "#####.", "......"}));

    Canvas filled(6, 5);
    SelectObject(filled.dc, GetStockObject(NULL_PEN));
    SelectObject(filled.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(filled.dc, 1, 1, 5, 4); // without a pen: one short on the right and at the bottom
    EXPECT_EQ(filled.picture(), (std::vector<std::string>{"......", ".###..", ".###..", "......", "......"}));
}

TEST(Drawing, ClipRectanglesLimitEveryCall)
{
    Canvas canvas(5, 3);
    IntersectClipRect(canvas.dc, 1, 0, 4, 3);
    // The clip is now columns 1 to 3 of all three rows, less the single pixel (2, 1).
    ExcludeClipRect(canvas.dc, 2, 1, 3, 2);
    RECT all{0, 0, 5, 3};
    FillRect(canvas.dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
    // The box bounds the region and ignores its hole; that there is a hole shows in COMPLEXREGION
    // alone.
    EXPECT_EQ(box, (RECT{1, 0, 4, 3}));
    EXPECT_EQ(SetPixel(canvas.dc, 0, 0, 0), COLORREF(-1));
    // The clip is taken off before the picture is read, since GetPixel too fails for pixels
    // outside the clipping region.
    SelectClipRgn(canvas.dc, 0);
    EXPECT_EQ(canvas.picture(), (std::vector<std::string>{".###.", ".#.#.", ".###."}));
}

TEST(Drawing, EveryTernaryRasterOperationFollowsItsTruthTable)
{
    // With pattern 0xF0, source 0xCC and destination 0xAA in each channel, every bit position holds one of the eight
    // (pattern, source, destination) triples, so the result is the operation's own truth table byte.
    Canvas source(1, 1);
    SetPixel(source.dc, 0, 0, RGB(0xCC, 0xCC, 0xCC));
    const HBRUSH pattern = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
    Canvas target(1, 1);
    SelectObject(target.dc, pattern);
    for (int rop = 0; rop < 256; ++rop) {
        // The destination is set anew on each pass, as the pass before overwrote it with its
        // result.
        SetPixel(target.dc, 0, 0, RGB(0xAA, 0xAA, 0xAA));
        // The operation's index sits in bits 16 to 23 and the low word stays zero, so the result
        // has to follow from that one byte. For 0x88, source and destination, 0xCC & 0xAA gives
        // 0x88 in each channel.
        BitBlt(target.dc, 0, 0, 1, 1, source.dc, 0, 0, DWORD(rop) << 16);
        EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(rop, rop, rop)) << rop;
    }
    SelectObject(target.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pattern);
}

TEST(Drawing, NamedRasterOperationsMatchTheirFormulas)
{
    const COLORREF p = RGB(0x12, 0x34, 0x56), s = RGB(0x9A, 0xBC, 0xDE), d = RGB(0x0F, 0xF0, 0x3C);
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    // Complements are masked to 24 bits because a colour's top byte is zero. The two mixed
    // operations choose bit by bit: DSPDxax takes the pattern where the source bit is 1 and keeps
    // the destination where it is 0; PSDPxax does the reverse.
    const Case cases[] = {
        {SRCCOPY, s},
        {SRCAND, s & d},
        {SRCPAINT, s | d},
        {SRCINVERT, s ^ d},
        {NOTSRCCOPY, ~s & 0xFFFFFF},
        {MERGECOPY, p & s},
        {PATINVERT, p ^ d},
        {DSTINVERT, ~d & 0xFFFFFF},
        {DSPDxax, ((p ^ d) & s) ^ d},
        {PSDPxax, ((d ^ p) & s) ^ p},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
    };
    Canvas source(1, 1);
    SetPixel(source.dc, 0, 0, s);
    Canvas target(1, 1);
    const HBRUSH brush = CreateSolidBrush(p);
    SelectObject(target.dc, brush);
    for (const auto& c : cases) {
        SetPixel(target.dc, 0, 0, d);
        BitBlt(target.dc, 0, 0, 1, 1, source.dc, 0, 0, c.rop);
        EXPECT_EQ(GetPixel(target.dc, 0, 0), c.expected) << std::hex << c.rop;
    }
    SelectObject(target.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(Drawing, MonochromeSourcesTakeTheTargetsTextAndBackgroundColours)
{
    Canvas mono(2, 1, true);
    // Black is bit 0 in a monochrome bitmap and white is bit 1, so the row reads 0, 1.
    SetPixel(mono.dc, 0, 0, 0);
    Canvas target(2, 1);
    SetTextColor(target.dc, RGB(255, 0, 0));
    SetBkColor(target.dc, RGB(0, 0, 255));
    // Bits of 0 take the target's text colour and bits of 1 its background colour: red, then blue.
    BitBlt(target.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(target.dc, 1, 0), RGB(0, 0, 255));
    // Back to monochrome: the source's background colour becomes white, all else black.
    SetBkColor(target.dc, RGB(255, 0, 0));
    // The red pixel equals the new background and turns white, the blue one turns black, so the
    // row comes back as the reverse of the "#." it started from.
    BitBlt(mono.dc, 0, 0, 2, 1, target.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.picture(), (std::vector<std::string>{".#"}));
}

TEST(Drawing, StretchBltScalesAndMirrors)
{
    Canvas source(3, 1);
    SetPixel(source.dc, 0, 0, 0);
    Canvas target(6, 2);
    StretchBlt(target.dc, 0, 0, 6, 2, source.dc, 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(target.picture(), (std::vector<std::string>{"##....", "##...."}));
    // A negative width runs left from x = 6, so the black source pixel lands in columns 4 and 5.
    // The height of 1 touches the first row alone, which is why no more than that row is compared.
    StretchBlt(target.dc, 6, 0, -6, 1, source.dc, 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(target.picture()[0], "....##");
}

TEST(Drawing, MappingModesScaleLogicalUnits)
{
    Canvas canvas(6, 4);
    // picture() reads through GetPixel, which takes logical coordinates, so the mapping has to be
    // put back before the pixels are compared.
    SaveDC(canvas.dc);
    // The mode comes before the extents, which GDI ignores in the fixed modes. Device x is then 2x
    // + 1 and device y is 2y: the rectangle from (0, 0) to (2, 1) covers columns 1 to 4 of rows 0
    // and 1.
    SetMapMode(canvas.dc, MM_ANISOTROPIC);
    SetWindowExt(canvas.dc, 1, 1);
    SetViewportExt(canvas.dc, 2, 2);
    SetViewportOrg(canvas.dc, 1, 0);
    RECT r{0, 0, 2, 1};
    FillRect(canvas.dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    POINT p{2, 1};
    LPtoDP(canvas.dc, &p, 1);
    EXPECT_EQ(p, (POINT{5, 2}));
    RestoreDC(canvas.dc, -1);
    EXPECT_EQ(canvas.picture(), (std::vector<std::string>{".####.", ".####.", "......", "......"}));
    SetViewportOrg(canvas.dc, 1, 0);
    // Metric modes run y upwards.
    SetMapMode(canvas.dc, MM_LOENGLISH);
    // A unit is a hundredth of an inch, so 100 units make 96 pixels at 96 dots an inch; the
    // viewport origin adds its 1 to x.
    POINT inch{100, 100};
    LPtoDP(canvas.dc, &inch, 1);
    EXPECT_EQ(inch, (POINT{96 + 1, -96}));
}

TEST(Drawing, StaleOrBusyHandlesMakeCallsFail)
{
    Canvas canvas(2, 2);
    const HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(canvas.dc, pen);
    EXPECT_FALSE(DeleteObject(pen)); // still selected
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(SelectObject(canvas.dc, pen), 0);
    EXPECT_FALSE(IsGDIObject(pen));
    RECT r{0, 0, 2, 2};
    // The cast only satisfies the parameter's type; the handle is the deleted pen's.
    EXPECT_FALSE(FillRect(canvas.dc, &r, HBRUSH(pen)));
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))); // stock objects stay
    EXPECT_TRUE(IsGDIObject(GetStockObject(BLACK_PEN)));
    const HBITMAP other = CreateCompatibleBitmap(canvas.screen, 2, 2);
    const HDC second = CreateCompatibleDC(canvas.screen);
    EXPECT_EQ(SelectObject(second, canvas.bitmap), 0); // a bitmap lives in one DC at a time
    DeleteDC(second);
    DeleteObject(other);

    // A deleted DC, and a deleted bitmap, make every call that names them fail and change nothing.
    const HDC gone = CreateCompatibleDC(canvas.screen);
    ASSERT_TRUE(DeleteDC(gone));
    EXPECT_FALSE(DeleteDC(gone));
    EXPECT_EQ(SelectObject(gone, GetStockObject(BLACK_BRUSH)), 0);
    EXPECT_FALSE(TextOut(gone, 0, 0, "x", 1));
    EXPECT_FALSE(LineTo(gone, 1, 1));
    EXPECT_FALSE(Rectangle(gone, 0, 0, 2, 2));
    EXPECT_FALSE(PatBlt(gone, 0, 0, 2, 2, BLACKNESS));
    EXPECT_EQ(GetPixel(gone, 0, 0), COLORREF(-1));
    EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 2, 2, gone, 0, 0, SRCCOPY)); // nor as a source
    EXPECT_FALSE(BitBlt(gone, 0, 0, 2, 2, canvas.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(SaveDC(gone), 0);
    const HBITMAP dead = CreateCompatibleBitmap(canvas.screen, 2, 2);
    ASSERT_TRUE(DeleteObject(dead));
    BITMAP described{};
    EXPECT_EQ(GetObject(dead, sizeof described, &described), 0);
    std::vector<BYTE> bytes(16, 0xAB);
    EXPECT_EQ(GetBitmapBits(dead, LONG(bytes.size()), bytes.data()), 0);
    EXPECT_EQ(SetBitmapBits(dead, DWORD(bytes.size()), bytes.data()), 0);
    EXPECT_EQ(SelectObject(canvas.dc, dead), 0);
    // The bitmap is still selected and still white, so neither the refused copy nor the refused
    // selection disturbed the canvas.
    EXPECT_EQ(canvas.picture(), (std::vector<std::string>{"..", ".."}));
}

TEST(Drawing, SavedStatesComeBack)
{
    Canvas canvas(2, 2);
    SetTextColor(canvas.dc, RGB(1, 2, 3));
    const int level = SaveDC(canvas.dc);
    SetTextColor(canvas.dc, RGB(4, 5, 6));
    IntersectClipRect(canvas.dc, 0, 0, 1, 1);
    SaveDC(canvas.dc);
    // Restoring the first level also discards the second one saved above it. Colour and clip
    // return together, and the level cannot be restored again.
    EXPECT_TRUE(RestoreDC(canvas.dc, level));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(1, 2, 3));
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 2, 2}));
    EXPECT_FALSE(RestoreDC(canvas.dc, level)); // already used up
}

TEST(Drawing, HatchedBrushesLeaveTheirBackgroundAloneWhenTransparent)
{
    Canvas canvas(8, 8);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    const HBRUSH hatch = CreateHatchBrush(HS_CROSS, 0);
    SelectObject(canvas.dc, hatch);
    SetBkColor(canvas.dc, RGB(255, 0, 0));
    SetBkMode(canvas.dc, TRANSPARENT);
    // Without a pen the shape ends one pixel short, so 9 by 9 covers exactly the 8 by 8 canvas.
    Rectangle(canvas.dc, 0, 0, 9, 9);
    int black = 0;
    for (const auto& row : canvas.picture())
        for (char c : row) {
            EXPECT_NE(c, '?');
            black += c == '#';
        }
    // The row and the column share the pixel where they cross: 8 + 8 - 1 = 15.
    EXPECT_EQ(black, 15); // one row and one column of eight
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(hatch);
}

TEST(Drawing, DashedCurvesLeaveGapsThatAnOpaqueBackgroundFills)
{
    const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    PatBlt(screen, 0, 0, 260, 300, WHITENESS);
    // Width 0 gives a pen one pixel wide; GDI draws the dashed styles of CreatePen solid when the
    // pen is wider.
    const HPEN dashed = CreatePen(PS_DASH, 0, RGB(0, 0, 0));
    const HPEN dotted = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    SelectObject(screen, dashed);
    // With no brush the interiors stay as they were, so the counts below see outlines alone.
    SelectObject(screen, GetStockObject(NULL_BRUSH));
    SetBkColor(screen, RGB(255, 0, 0));
    SetBkMode(screen, OPAQUE);
    Ellipse(screen, 10, 10, 250, 130);
    SetBkMode(screen, TRANSPARENT);
    RoundRect(screen, 10, 150, 250, 290, 60, 60);
    SelectObject(screen, dotted);
    Pie(screen, 60, 160, 200, 280, 200, 220, 130, 160);
    // This arc lies inside the ellipse's bounding box, so its black dots are part of the count of
    // black below. Being drawn transparent, it adds no red.
    Arc(screen, 60, 30, 200, 110, 60, 70, 200, 70);
    gdi::savePng(gdi::screen(), testing::TempDir() + "dashed-curves.png");
    // The ellipse's gaps take the background's red; the rounded rectangle's stay white along its top.
    int black = 0, red = 0;
    for (int y = 10; y < 130; ++y)
        for (int x = 10; x < 250; ++x) {
            const COLORREF c = GetPixel(screen, x, y);
            black += c == 0;
            red += c == RGB(255, 0, 0);
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(black, 2 * red);
    std::string top;
    // Columns 60 to 199 are on the straight part of the top edge: corners 60 wide bend over the
    // first and last 30 columns. "#." is a dash that ends in a white gap, and a '?' would be a gap
    // filled with red.
    for (int x = 60; x < 200; ++x)
        top += GetPixel(screen, x, 150) == 0 ? '#' : GetPixel(screen, x, 150) == RGB(255, 255, 255) ? '.' : '?';
    EXPECT_NE(top.find("#."), std::string::npos) << top;
    EXPECT_EQ(top.find('?'), std::string::npos) << top;
    SelectObject(screen, GetStockObject(BLACK_PEN));
    DeleteObject(dashed);
    DeleteObject(dotted);
    DeleteDC(screen);
}

} // namespace
