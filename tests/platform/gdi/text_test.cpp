// Fonts and text: metrics agree with what FreeType itself says of the face, and text lands where its alignment says.
#include "platform/gdi/gdi.h"
#include "platform/host/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace win;

// A white 200 by 80 memory bitmap to draw text on. The members initialise in the order declared,
// and both the memory DC and the bitmap need screen first.
struct Canvas {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen because a new memory DC holds a monochrome bitmap, and one made
    // compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 80);
    HFONT font = 0;
    Canvas()
    {
        SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, 200, 80, WHITENESS);
    }
    // Takes ownership of the font. The new one is selected before the old one is deleted, because
    // an object must not be deleted while a DC holds it.
    void use(HFONT f)
    {
        SelectObject(dc, f);
        if (font)
            DeleteObject(font);
        font = f;
    }
    ~Canvas()
    {
        // Puts a stock font back so that the font is free to delete; the DC likewise goes before
        // the bitmap still selected in it.
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteDC(screen);
    }
    // Bounds of the pixels that are not white.
    RECT ink() const
    {
        // Starts inside out so that the first inked pixel sets all four sides. A blank canvas
        // returns this box unchanged, with left beyond right.
        RECT box{200, 80, -1, -1};
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 200; ++x)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    box.left = std::min<INT>(box.left, INT(x));
                    box.top = std::min<INT>(box.top, INT(y));
                    // Right and bottom are exclusive: a last inked column of 49 gives 50.
                    box.right = std::max<INT>(box.right, INT(x + 1));
                    box.bottom = std::max<INT>(box.bottom, INT(y + 1));
                }
        return box;
    }
};

// The reference for the Arial tests, opened directly through FreeType. It needs Liberation Sans on
// the host, and the expectations hold only while GDI maps Arial to that face.
struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FreeTypeFace(int emPixels)
    {
        const auto file = host::findFontFile("Liberation Sans", false, false);
        FT_Init_FreeType(&library);
        FT_New_Face(library, file->path.c_str(), 0, &face);
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(emPixels));
    }
    ~FreeTypeFace()
    {
        // The face goes first, since closing the library also destroys the faces it still owns.
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    int advance(char c)
    {
        FT_Load_Char(face, FT_ULong(c), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO);
        // Advances are in 64ths of a pixel and are rounded to the nearest: 13.5 pixels is 864, and
        // (864 + 32) >> 6 gives 14.
        return int((face->glyph->advance.x + 32) >> 6);
    }
};

TEST(Text, MetricsAndWidthsAreThoseOfTheFace)
{
    Canvas canvas;
    // A negative height asks for the em size, not the cell height, so the cell less its internal
    // leading must come to 20.
    canvas.use(CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
    FreeTypeFace reference(20);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(reference.face, FT_SFNT_OS2));
    const double scale = 20.0 / reference.face->units_per_EM;
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    EXPECT_EQ(tm.tmAscent, std::lround(os2->usWinAscent * scale));
    // The total is rounded first and the ascent taken off, so that the two add up to the height.
    // With 18.4 and 4.3 the total 22.7 gives 23, and the descent is 5, not 4.
    EXPECT_EQ(tm.tmDescent, std::lround((os2->usWinAscent + os2->usWinDescent) * scale) - tm.tmAscent);
    EXPECT_EQ(tm.tmAveCharWidth, std::lround(os2->xAvgCharWidth * scale));
    int widths[3];
    ASSERT_TRUE(GetCharWidth(canvas.dc, 'V', 'X', widths));
    EXPECT_EQ(widths[0], reference.advance('V'));
    EXPECT_EQ(widths[2], reference.advance('X'));
    SIZE extent;
    ASSERT_TRUE(GetTextExtentPoint(canvas.dc, "VWX", 3, &extent));
    EXPECT_EQ(extent.cx, widths[0] + widths[1] + widths[2]);
    EXPECT_EQ(extent.cy, tm.tmHeight);
    SetTextCharacterExtra(canvas.dc, 2);
    SetTextJustification(canvas.dc, 5, 1);
    ASSERT_TRUE(GetTextExtentPoint(canvas.dc, "V X", 3, &extent));
    // The extra 2 pixels follow each of the three characters, the last included, and the 5 pixels
    // of justification go to the single space.
    EXPECT_EQ(extent.cx, widths[0] + reference.advance(' ') + widths[2] + 3 * 2 + 5);
}

TEST(Text, HeightsAndFaceNamesMapAsAsked)
{
    Canvas canvas;
    struct Case {
        const char* face;
        int height;
        BYTE family;
        bool fixed;
    };
    const Case cases[] = {
        {"MS Sans Serif", 13, FF_SWISS, false},
        {"Times New Roman", 30, FF_ROMAN, false},
        {"Courier New", 17, FF_MODERN, true},
    };
    for (const auto& c : cases) {
        // Positive heights ask for the whole cell, which is why tmHeight is compared directly.
        canvas.use(CreateFont(c.height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, c.face));
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
        EXPECT_EQ(tm.tmHeight, c.height) << c.face;
        EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, c.family) << c.face;
        // The flag works backwards from its name: when set, it means variable pitch.
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed) << c.face;
        EXPECT_EQ(tm.tmWeight, FW_BOLD);
        char face[LF_FACESIZE];
        GetTextFace(canvas.dc, LF_FACESIZE, face);
        // The name reported is the one asked for, whichever font file serves it.
        EXPECT_STREQ(face, c.face);
    }
}

TEST(Text, AlignmentPlacesTheCell)
{
    Canvas canvas;
    canvas.use(CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    TEXTMETRIC tm;
    GetTextMetrics(canvas.dc, &tm);
    SIZE extent;
    GetTextExtentPoint(canvas.dc, "H", 1, &extent);
    // With an opaque background the cell could count as ink; here only the glyph's own pixels
    // should.
    SetBkMode(canvas.dc, TRANSPARENT);

    // A capital stands on the baseline: its lowest ink is the row above it.
    SetTextAlign(canvas.dc, TA_BASELINE | TA_LEFT);
    TextOut(canvas.dc, 10, 50, "H", 1);
    EXPECT_EQ(canvas.ink().bottom, 50);
    // ink() takes in everything on the canvas, so each placement starts from white again.
    PatBlt(canvas.dc, 0, 0, 200, 80, WHITENESS);

    // Right-aligned text ends at the reference point.
    SetTextAlign(canvas.dc, TA_TOP | TA_RIGHT);
    TextOut(canvas.dc, 100, 10, "H", 1);
    const RECT ink = canvas.ink();
    // The letter has blank space at its sides, so its ink is only bounded by the cell, not equal
    // to it.
    EXPECT_LE(ink.right, 100);
    EXPECT_GE(ink.left, 100 - extent.cx);
    EXPECT_GE(ink.top, 10);
    PatBlt(canvas.dc, 0, 0, 200, 80, WHITENESS);

    // An opaque background fills the cell exactly; the current position moves on by the extent.
    SetBkMode(canvas.dc, OPAQUE);
    // The background must differ from white, or ink() would see the letters alone.
    SetBkColor(canvas.dc, RGB(255, 0, 0));
    SetTextAlign(canvas.dc, TA_TOP | TA_LEFT | TA_UPDATECP);
    MoveTo(canvas.dc, 20, 5);
    // TA_UPDATECP makes the text start at the current position (20,5), and the coordinates passed
    // are ignored.
    TextOut(canvas.dc, 0, 0, "HH", 2);
    EXPECT_EQ(canvas.ink(), (RECT{20, 5, INT(20 + 2 * extent.cx), INT(5 + tm.tmHeight)}));
    EXPECT_EQ(LOWORD(GetCurrentPosition(canvas.dc)), 20 + 2 * extent.cx);
}

TEST(Text, TabsStopAtTheGivenPositions)
{
    Canvas canvas;
    canvas.use(CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    SIZE b;
    GetTextExtentPoint(canvas.dc, "b", 1, &b);
    const int stops[] = {40, 90};
    // The first tab moves to 40 and the "b" there ends before 90, so the second tab stops at 90
    // and the last "b" adds its width.
    EXPECT_EQ(LOWORD(GetTabbedTextExtent(canvas.dc, "a\tb\tb", 5, 2, stops)), 90 + b.cx);
    const int every[] = {25};
    // A single stop repeats at its multiples: two tabs reach 25 and then 50.
    EXPECT_EQ(LOWORD(GetTabbedTextExtent(canvas.dc, "\t\tb", 3, 1, every)), 50 + b.cx);
}

} // namespace
