// GDI on a printer: the driver found through win.ini, and drawing broken down into the calls a driver takes,
// checked against a recording driver.
#include "platform/gdi/gdi.h"
#include "platform/gdi/printerdata.h"
#include "platform/kernel/loader.h"
#include "tests/platform/gdi/recdrv/recdrv.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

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
        PcTest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / "recdrv.drv",
                                   hostPathOf(pc().systemDirectory()) / "RECDRV.DRV");
        writeFile(pc().windowsDirectory() + "\\WIN.INI", "[devices]\r\nRecorder=RECDRV,LPT1:\r\n");
        dc = CreateDC(nullptr, "Recorder", nullptr, nullptr);
        driver = LoadLibrary("RECDRV.DRV");
        calls = GetProcAddress(driver, recdrv::RECORDED)();
    }
    void TearDown() override
    {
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
        calls->clear();
        return result;
    }
    // The pixels that the scan lines between one BEGINNSCAN and its ENDNSCAN cover, row by row.
    static std::map<int, std::vector<std::pair<int, int>>> rowsOf(const std::vector<Call>& bracket)
    {
        std::map<int, std::vector<std::pair<int, int>>> rows;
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
    ASSERT_EQ(escapes.size(), 3u);
    EXPECT_EQ(escapes[0].style, STARTDOC);
    EXPECT_EQ(escapes[1].style, NEWFRAME);
    EXPECT_EQ(escapes[2].style, ENDDOC);
    const HDC information = CreateIC("RECDRV", "Recorder", "LPT1:", nullptr);
    ASSERT_NE(information, 0);
    EXPECT_EQ(taken("ENABLE").back().style, ENABLE_INFO_CONTEXT);
    DeleteDC(information);
    EXPECT_EQ(taken("DISABLE").size(), 1u);
    EXPECT_EQ(CreateDC(nullptr, "Nobody", nullptr, nullptr), 0);
}

TEST_F(Printing, ShapesGoAsScanLinesInOneBracketForTheInteriorAndOneForTheOutline)
{
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    taken();
    Rectangle(dc, 10, 10, 14, 13);
    const auto outputs = taken("OUTPUT");
    ASSERT_GE(outputs.size(), 4u);
    // Interior: the brush, no pen.
    std::vector<Call> interior, outline;
    auto* bracket = &interior;
    for (const auto& call : outputs) {
        bracket->push_back(call);
        if (call.style == OS_ENDNSCAN)
            bracket = &outline;
    }
    EXPECT_EQ(interior.front().style, OS_BEGINNSCAN);
    EXPECT_EQ(interior.front().brush, RGB(255, 0, 0));
    EXPECT_EQ(interior.front().pen, 0xFFFFFFFFu);
    EXPECT_EQ(rowsOf(interior), (std::map<int, std::vector<std::pair<int, int>>>{{11, {{11, 13}}}}));
    EXPECT_EQ(outline.front().pen, RGB(0, 0, 0));
    EXPECT_EQ(outline.front().brush, 0xFFFFFFFFu);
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

TEST_F(Printing, PiesChordsAndArcsGoAsScanLinesLikeTheOtherShapes)
{
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    const auto covers = [](const std::map<int, std::vector<std::pair<int, int>>>& rows, int x, int y) {
        const auto row = rows.find(y);
        if (row == rows.end())
            return false;
        for (const auto& [from, to] : row->second)
            if (from <= x && x < to)
                return true;
        return false;
    };
    // Each sweeps counter-clockwise from the right of a circle of radius 20 round (20, 20) to its top.
    struct Case {
        const char* name;
        BOOL (*draw)(HDC, int, int, int, int, int, int, int, int);
        bool filled;
        std::pair<int, int> inside, outside; // the outside of a chord holds the centre's side of its pie
    } const cases[] = {
        {"pie", Pie, true, {30, 10}, {10, 30}}, {"chord", Chord, true, {31, 8}, {25, 15}}, {"arc", Arc, false, {}, {}}};
    for (const Case& c : cases) {
        taken();
        EXPECT_TRUE(c.draw(dc, 0, 0, 40, 40, 40, 20, 20, 0)) << c.name;
        std::vector<Call> interior, outline;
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
    ExcludeClipRect(dc, 0, 0, 10, 7);
    PatBlt(dc, 5, 5, 20, 20, PATCOPY);
    const auto blits = taken("BITBLT");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].rect, (RECT{5, 7, 10, 10}));
    EXPECT_EQ(blits[0].rop, PATCOPY);
    EXPECT_EQ(SetPixel(dc, 8, 8, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(SetPixel(dc, 8, 2, RGB(1, 2, 3)), COLORREF(-1)); // outside the clip: not sent
    EXPECT_EQ(taken("PIXEL").size(), 1u);
}

TEST_F(Printing, DibsReachTheDriverBottomUpAnd24Bit)
{
    // A top-down 1-bit DIB of 2 × 2 pixels.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = 2;
    info.header.biHeight = -2;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.colours[1] = {255, 255, 255, 0};
    const BYTE bits[8] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
    taken();
    EXPECT_EQ(StretchDIBits(dc, 20, 30, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<const BITMAPINFO*>(&info),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    const auto sent = taken("STRETCHDIBITS");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].style, 0) << "GDI draws the bits; it never asks for them back";
    EXPECT_EQ(sent[0].bitCount, 24);
    EXPECT_EQ(sent[0].points[0], (POINT{20, 30}));
    EXPECT_EQ(sent[0].points[1], (POINT{24, 34}));
    EXPECT_EQ(sent[0].rop, SRCCOPY);
}

TEST_F(Printing, TextGoesWithAFontImageThatGdiRasterisedAtTheDevicesResolution)
{
    const HFONT font =
        CreateFont(-25, 0, 0, 0, FW_NORMAL, 0, 1, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"); // 10 pt at 180 dpi
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    int widths[2];
    GetCharWidth(dc, 'I', 'J', widths);
    taken();
    SetTextAlign(dc, TA_BASELINE);
    TextOut(dc, 100, 50, "I J", 3);
    const auto calls = taken();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().entry, "REALIZEOBJECT"); // the driver was asked first
    std::vector<Call> texts, lines;
    for (const auto& call : calls)
        (call.entry == "EXTTEXTOUT" ? texts : lines).push_back(call);
    ASSERT_EQ(texts.size(), 1u);
    const Call& text = texts[0];
    EXPECT_EQ(text.text, "I J");
    EXPECT_EQ(text.points[0], (POINT{100, INT(50 - tm.tmAscent)})); // alignment applied: the cell's top left
    EXPECT_EQ(text.imageVersion, FONT_VERSION_3);
    EXPECT_EQ(text.fontType & 0x83, 0);
    EXPECT_EQ(text.pixHeight, tm.tmHeight);
    EXPECT_EQ(text.tableWidths[0], widths[0]);
    EXPECT_EQ(text.widths[0], widths[0]);
    EXPECT_GT(text.inkedPixels[0], 10); // the I has ink, the space none
    EXPECT_EQ(text.inkedPixels[1], 0);
    // The underline comes as scan lines in the text colour.
    bool underlined = false;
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
    const char settings[] = "Recorder\0settings";
    EXPECT_EQ(SetEnvironment("LPT1:", settings, sizeof settings), int(sizeof settings));
    char back[64] = {};
    EXPECT_EQ(GetEnvironment("lpt1", nullptr, 0), int(sizeof settings)); // a port by either spelling
    EXPECT_EQ(GetEnvironment("LPT1", back, sizeof back), int(sizeof settings));
    EXPECT_EQ(std::string(back, sizeof settings), std::string(settings, sizeof settings));
    EXPECT_EQ(SetEnvironment("LPT1:", nullptr, 0), 0);
    EXPECT_EQ(GetEnvironment("LPT1:", back, sizeof back), 0);
}

} // namespace
