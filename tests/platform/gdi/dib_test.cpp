// Device-independent bitmaps: every depth and header kind decodes to the same hand-drawn picture, and broken DIBs are
// refused without reading beyond what they hold.
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace win;

// The picture every DIB below holds: 3 × 2 pixels, top row black-white-black, bottom row white-white-black.
const std::vector<std::string> expected{"#.#", "..#"};

// A DIB in two separate buffers, as the calls that take a header and a pointer to the rows want
// it. Joined end to end, the two make a packed DIB.
struct Dib {
    std::vector<BYTE> header; // header and colour table
    std::vector<BYTE> bits;
    // Points into the header vector, so it must be fetched again after anything is appended there.
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
};

// Copies the value's bytes as they lie in memory, so T has to be a plain structure whose layout is
// exactly that of the DIB format.
template <typename T>
void append(std::vector<BYTE>& bytes, const T& value)
{
    const auto* raw = reinterpret_cast<const BYTE*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// Builds a DIB that is 3 pixels wide. A positive height means that the bottom row is stored first,
// a negative one that the top row is. The number of colours goes into biClrUsed, where 0 stands
// for the full table of the depth. A sizeImage of 0 is allowed for uncompressed rows, but the RLE
// formats need the real size.
Dib dibOf(int bitCount, LONG height, DWORD compression, std::vector<BYTE> bits, std::vector<RGBQUAD> colours = {},
          DWORD sizeImage = 0)
{
    Dib dib;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biPlanes = 1;
    header.biWidth = 3;
    header.biHeight = height;
    header.biBitCount = WORD(bitCount);
    header.biCompression = compression;
    header.biSizeImage = sizeImage;
    header.biClrUsed = DWORD(colours.size());
    append(dib.header, header);
    for (const auto& c : colours)
        append(dib.header, c);
    dib.bits = std::move(bits);
    return dib;
}

// Index 0 is white and index 1 black, so a set bit in the one-bit rows below is a black pixel.
const std::vector<RGBQUAD> whiteBlack{{255, 255, 255, 0}, {0, 0, 0, 0}};

// Draws the DIB into a 3 x 2 memory bitmap and reads it back as text, '.' for white and '#' for
// black. If scans is given, it receives the call's result, the number of scan lines set, which the
// tests of refused DIBs look at instead of the picture.
std::vector<std::string> shown(const Dib& dib, int* scans = nullptr)
{
    const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    // A new memory DC holds a single monochrome pixel, so a colour bitmap of the picture's size
    // has to be selected before drawing.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 2);
    SelectObject(dc, bitmap);
    // Grey to start with, so that a pixel the DIB leaves alone shows as '?'.
    const HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    RECT all{0, 0, 3, 2};
    FillRect(dc, &all, grey);
    const int result = SetDIBitsToDevice(dc, 0, 0, 3, 2, 0, 0, 0, 2, dib.bits.data(), dib.info(), DIB_RGB_COLORS);
    if (scans)
        *scans = result;
    std::vector<std::string> rows;
    for (int y = 0; y < 2; ++y) {
        std::string row;
        for (int x = 0; x < 3; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            row += c == RGB(255, 255, 255) ? '.' : c == 0 ? '#' : '?';
        }
        rows.push_back(row);
    }
    // The DC goes first, because GDI does not delete a bitmap that is still selected into one.
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteObject(grey);
    DeleteDC(screen);
    return rows;
}

TEST(Dib, EveryDepthAndLayoutGivesTheSamePicture)
{
    const BYTE w = 0xFF;
    struct Case {
        const char* name;
        Dib dib;
    };
    // Rows are padded to 4 bytes and, but for the top-down case, start with the bottom one:
    // 0b00100000 is "..#" and 0b10100000 is "#.#". Three 24-bit pixels take 9 bytes, padded to 12.
    // In 16 bits white is 0x7FFF, five bits a colour, stored low byte first. In RLE8, 2, 0, 1, 1
    // means two white pixels and one black; 0, 0 ends the row and 0, 1 the picture. In RLE4, 3,
    // 0x10 alternates the two nibbles over three pixels: black, white, black.
    const Case cases[] = {
        {"1 bit", dibOf(1, 2, BI_RGB, {0b00100000, 0, 0, 0, 0b10100000, 0, 0, 0}, whiteBlack)},
        {"4 bits", dibOf(4, 2, BI_RGB, {0x00, 0x10, 0, 0, 0x10, 0x10, 0, 0}, whiteBlack)},
        {"8 bits", dibOf(8, 2, BI_RGB, {0, 0, 1, 0, 1, 0, 1, 0}, whiteBlack)},
        {"24 bits top down",
         dibOf(24, -2, BI_RGB, {0, 0, 0, w, w, w, 0, 0, 0, 0, 0, 0, w, w, w, w, w, w, 0, 0, 0, 0, 0, 0})},
        {"16 bits", dibOf(16, 2, BI_RGB, {0xFF, 0x7F, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F, 0, 0, 0, 0})},
        {"RLE8", dibOf(8, 2, BI_RLE8, {2, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 1, 0, 1}, whiteBlack, 14)},
        {"RLE4", dibOf(4, 2, BI_RLE4, {2, 0x00, 1, 0x11, 0, 0, 3, 0x10, 0, 1}, whiteBlack, 10)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.dib), expected) << c.name;

    // 32 bits with its own masks, and the old core header with three-byte colours.
    Dib masked = dibOf(32, 2, BI_BITFIELDS, {});
    // With BI_BITFIELDS the red, green and blue masks follow the header, where a colour table
    // would otherwise begin.
    for (DWORD mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu})
        append(masked.header, mask);
    // The bottom row goes in first, so the rows stand in the reverse order of the expected
    // picture.
    for (const char* row : {"..#", "#.#"})
        for (int x = 0; x < 3; ++x)
            append(masked.bits, row[x] == '#' ? DWORD(0) : DWORD(0xFFFFFF));
    EXPECT_EQ(shown(masked), expected);

    Dib core;
    // The fields are size, width, height, planes and bits. The leading 12 tells this header from
    // the 40-byte one. It has no count of colours, so one bit implies a table of two.
    append(core.header, BITMAPCOREHEADER{12, 3, 2, 1, 1});
    for (const auto& c : whiteBlack)
        append(core.header, RGBTRIPLE{c.rgbBlue, c.rgbGreen, c.rgbRed});
    core.bits = {0b00100000, 0, 0, 0, 0b10100000, 0, 0, 0};
    EXPECT_EQ(shown(core), expected);
}

TEST(Dib, ImpossibleHeadersAndShortBuffersAreRefused)
{
    // 64 bytes are more than a 3 x 2 picture needs at any depth used here, so for those cases the
    // refusal must come from the header.
    const std::vector<BYTE> rows(64, 0);
    struct Case {
        const char* name;
        Dib dib;
    };
    // dibOf fixes the width at 3, so the field is overwritten in the finished header.
    auto withWidth = [&](LONG width) {
        Dib d = dibOf(8, 2, BI_RGB, rows, whiteBlack);
        reinterpret_cast<BITMAPINFOHEADER*>(d.header.data())->biWidth = width;
        return d;
    };
    // Changes the count alone: the table still holds two colours.
    auto withColoursUsed = [&](DWORD used) {
        Dib d = dibOf(1, 2, BI_RGB, rows, whiteBlack);
        reinterpret_cast<BITMAPINFOHEADER*>(d.header.data())->biClrUsed = used;
        return d;
    };
    // Among the broken rules: RLE8 needs 8 bits a pixel, RLE data is stored bottom up, one bit
    // allows 2 colours and not 3, and two rows of three 24-bit pixels take 2 x 12 = 24 bytes, not
    // the stated 8.
    const Case cases[] = {
        {"no width", withWidth(0)},
        {"negative width", withWidth(-3)},
        {"huge width", withWidth(0x7FFFFFFF)},
        {"seven bits", dibOf(7, 2, BI_RGB, rows)},
        {"RLE8 on 4 bits", dibOf(4, 2, BI_RLE8, rows, whiteBlack, 8)},
        {"RLE without its size", dibOf(8, 2, BI_RLE8, rows, whiteBlack, 0)},
        {"RLE top down", dibOf(8, -2, BI_RLE8, rows, whiteBlack, 8)},
        {"more colours than the depth holds", withColoursUsed(3)},
        {"stated size shorter than the rows", dibOf(24, 2, BI_RGB, rows, {}, 8)},
    };
    for (const auto& c : cases) {
        // Starts at -1, so that a 0 can only have come from the call.
        int scans = -1;
        shown(c.dib, &scans);
        EXPECT_EQ(scans, 0) << c.name;
    }
    // A packed DIB whose rows are cut short gives no bitmap.
    Dib whole = dibOf(8, 2, BI_RGB, {0, 0, 1, 0, 1, 0, 1, 0}, whiteBlack);
    std::vector<BYTE> packed = whole.header;
    packed.insert(packed.end(), whole.bits.begin(), whole.bits.end());
    EXPECT_NE(CreateBitmapFromPackedDib(0, packed), 0);
    // From 40 + 8 + 8 = 56 bytes to 55. The byte lost is only padding of the last row, yet the DIB
    // is refused.
    packed.resize(packed.size() - 1);
    EXPECT_EQ(CreateBitmapFromPackedDib(0, packed), 0);

    // Behind a bare pointer, the end of the memory block that holds the rows or the header is their bound.
    const auto inBlock = [](const std::vector<BYTE>& bytes, std::size_t keep) {
        // The block is exactly as long as the bytes kept, so its end lies where the data stops.
        const HGLOBAL block = GlobalAlloc(GMEM_FIXED, DWORD(keep));
        std::memcpy(GlobalLock(block), bytes.data(), keep);
        return block;
    };
    const HGLOBAL shortRows = inBlock(whole.bits, whole.bits.size() - 1);
    const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(SetDIBitsToDevice(screen, 0, 0, 3, 2, 0, 0, 0, 2, GlobalLock(shortRows), whole.info(), DIB_RGB_COLORS),
              0);
    // 44 bytes: the header and one of its two colours.
    const HGLOBAL shortHeader = inBlock(whole.header, whole.header.size() - 4); // the colour table cut short
    EXPECT_EQ(SetDIBitsToDevice(screen, 0, 0, 3, 2, 0, 0, 0, 2, whole.bits.data(),
                                static_cast<const BITMAPINFO*>(GlobalLock(shortHeader)), DIB_RGB_COLORS),
              0);
    // By now packed is the shortened one of 55 bytes, so the brush is refused for its last row.
    const HGLOBAL shortPacked = inBlock(packed, packed.size());
    EXPECT_EQ(CreateDIBPatternBrush(GlobalLock(shortPacked), DIB_RGB_COLORS), 0);

    // GetDIBits writes neither rows nor a colour table past the end of the caller's block.
    const HBITMAP bitmap =
        CreateDIBitmap(screen, &whole.info()->bmiHeader, CBM_INIT, whole.bits.data(), whole.info(), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, 0);
    // Room for all 256 colours of an 8-bit table. This is the ample query; each failing call below
    // has just one buffer that is too small.
    const HGLOBAL query = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = static_cast<BITMAPINFO*>(GlobalLock(query));
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biBitCount = 8;
    const HGLOBAL shortOut = GlobalAlloc(GMEM_FIXED, 7); // two rows of 8 bits need 8
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, GlobalLock(shortOut), info, DIB_RGB_COLORS), 0);
    // Room for 4 colours where 8 bits call for 256.
    const HGLOBAL smallInfo = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 16);
    auto* cramped = static_cast<BITMAPINFO*>(GlobalLock(smallInfo));
    cramped->bmiHeader = info->bmiHeader;
    std::vector<BYTE> enough(8);
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, enough.data(), cramped, DIB_RGB_COLORS), 0);
    // The same request with both buffers large enough succeeds, which shows that the two failures
    // above came from the sizes.
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, enough.data(), info, DIB_RGB_COLORS), 2);
    DeleteObject(bitmap);
    DeleteDC(screen);
    for (const HGLOBAL block : {shortRows, shortHeader, shortPacked, query, shortOut, smallInfo})
        GlobalFree(block);
}

// The run 200, 1 fills the three pixels of the bottom row with black and loses the other 197. Then
// 0, 2, 250, 250 moves 250 right and 250 up, and 0, 40 announces 40 literal pixels with a single
// byte left.
TEST(Dib, RleThatRunsOffThePictureStopsAtItsEdges)
{
    // A run longer than the row, a move past the top, then a literal run that claims more bytes than there are.
    const Dib dib = dibOf(8, 2, BI_RLE8, {200, 1, 0, 2, 250, 250, 0, 40, 1}, whiteBlack, 9);
    int scans = -1;
    const auto rows = shown(dib, &scans);
    // Rows are listed from the top, so this is the bottom one, where decoding starts.
    EXPECT_EQ(rows[1], "###");
}

TEST(Dib, APackedDeepDibHasItsRowsAfterItsTableOfFavouredColours)
{
    const BYTE w = 0xFF;
    // At 24 bits the table is only a hint for palettes, but it still takes space: the rows begin
    // at 40 + 2 x 4 = 48. A reader that ignored it would take 10, 20, 30 for a pixel and show '?'.
    Dib dib = dibOf(24, 2, BI_RGB, {w, w, w, w, w, w, 0, 0, 0, 0, 0, 0, 0, 0, 0, w, w, w, 0, 0, 0, 0, 0, 0},
                    {{10, 20, 30, 0}, {40, 50, 60, 0}});
    std::vector<BYTE> packed = dib.header;
    packed.insert(packed.end(), dib.bits.begin(), dib.bits.end());
    const HBITMAP bitmap = CreateBitmapFromPackedDib(0, packed);
    ASSERT_NE(bitmap, 0);
    const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    SelectObject(dc, bitmap);
    std::vector<std::string> rows;
    for (int y = 0; y < 2; ++y) {
        std::string row;
        for (int x = 0; x < 3; ++x)
            row += GetPixel(dc, x, y) == RGB(255, 255, 255) ? '.' : GetPixel(dc, x, y) == 0 ? '#' : '?';
        rows.push_back(row);
    }
    EXPECT_EQ(rows, expected);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteDC(screen);
    // A table longer than any palette is no DIB.
    reinterpret_cast<BITMAPINFOHEADER*>(packed.data())->biClrUsed = 100000;
    EXPECT_EQ(CreateBitmapFromPackedDib(0, packed), 0);
}

// Puts the picture in through CreateDIBitmap and asks for it back at two depths, 24 bits for an
// exact comparison of bytes and 1 bit for the conversion.
TEST(Dib, GetDIBitsGivesBackWhatSetDIBitsPut)
{
    const BYTE w = 0xFF;
    const Dib dib = dibOf(24, 2, BI_RGB, {w, w, w, w, w, w, 0, 0, 0, 0, 0, 0, 0, 0, 0, w, w, w, 0, 0, 0, 0, 0, 0});
    const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const HBITMAP bitmap =
        CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, dib.bits.data(), dib.info(), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, 0);
    // BITMAPINFO itself declares a single colour, so this structure keeps space for a full table
    // behind the header.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } query{};
    query.header.biSize = sizeof query.header;
    query.header.biBitCount = 24;
    std::vector<BYTE> bits(24);
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&query), DIB_RGB_COLORS), 2);
    // The comparison covers the three padding bytes of each row too, which therefore have to come
    // back as zero.
    EXPECT_EQ(bits, dib.bits);
    query.header.biBitCount = 1;
    std::vector<BYTE> mono(8);
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, mono.data(), reinterpret_cast<BITMAPINFO*>(&query), DIB_RGB_COLORS), 2);
    // Here a set bit is white, the reverse of the table used for input: the bottom row "..#" is
    // 110 and the top row "#.#" is 010.
    EXPECT_EQ(mono, (std::vector<BYTE>{0b11000000, 0, 0, 0, 0b01000000, 0, 0, 0}));
    DeleteObject(bitmap);
    DeleteDC(screen);
}

} // namespace

namespace {

// Sizes that no picture can have make the call fail, or draw only the part that exists, at once and without taking
// memory for what cannot be seen.
TEST(Dib, ImpossibleSizesOfPlacesAndStretchesFailOrDrawOnlyWhatExists)
{
    const Dib dib = dibOf(8, 2, BI_RGB, {0, 0, 1, 0, 1, 0, 1, 0}, whiteBlack);
    const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 2);
    SelectObject(dc, bitmap);
    // Reads the target again after each step, since the calls below all draw on the same bitmap.
    const auto picture = [&] {
        std::vector<std::string> rows;
        for (int y = 0; y < 2; ++y) {
            std::string row;
            for (int x = 0; x < 3; ++x)
                row += GetPixel(dc, x, y) == RGB(255, 255, 255) ? '.' : GetPixel(dc, x, y) == 0 ? '#' : '?';
            rows.push_back(row);
        }
        return rows;
    };
    // Two of these added together no longer fit an int, so adding a position and a size can
    // overflow, and a square of this side would have 2^60 pixels.
    const int huge = 1 << 30;
    // A source rectangle far larger than the DIB: its lower-left corner, the DIB's, goes to the destination's.
    EXPECT_EQ(
        SetDIBitsToDevice(dc, 0, 2 - 30000, 30000, 30000, 0, 0, 0, 2, dib.bits.data(), dib.info(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(picture(), expected);
    // Whitened, so that the picture from the previous step cannot pass for the result of the next.
    PatBlt(dc, 0, 0, 3, 2, WHITENESS);
    // The source's lower-left corner far outside the DIB: the DIB's own rows still land where they belong.
    EXPECT_EQ(SetDIBitsToDevice(dc, -huge, -huge, huge, huge, -huge, -huge, 0, 2, dib.bits.data(), dib.info(),
                                DIB_RGB_COLORS),
              2);
    // The destination ends before x = 0 and y = 0, so nothing is visible, although the call still
    // reports both scan lines.
    EXPECT_EQ(picture(), (std::vector<std::string>{"...", "..."}));
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 3, 2, 0, 0, 0x7FFFFFF0, 2, dib.bits.data(), dib.info(), DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(StretchDIBits(dc, 0, 0, huge, huge, 0, 0, 3, 2, dib.bits.data(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 0);
    // Source and target are the same DC, so a stretch that drew before failing would show in the
    // last picture.
    EXPECT_FALSE(StretchBlt(dc, 0, 0, huge, huge, dc, 0, 0, 3, 2, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dc, 0, 0, 3, 2, dc, 0, 0, huge, huge, SRCCOPY));
    EXPECT_FALSE(BitBlt(dc, 0, 0, huge, huge, dc, 0, 0, SRCCOPY));
    // From -huge, a size of huge + 1 reaches just past 0, which leaves the single pixel (0, 0)
    // inside the target.
    EXPECT_TRUE(PatBlt(dc, -huge, -huge, huge + 1, huge + 1, BLACKNESS)); // needs no pixels but the target's
    // One black pixel on white also shows that none of the failed calls before it drew anything.
    EXPECT_EQ(picture(), (std::vector<std::string>{"#..", "..."}));
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteDC(screen);
}

} // namespace
