// The whole road with the package's own driver: a page recorded by the journal writer is replayed by the despooler
// band by band into inkdrv in render mode, and the simulated printer gets the same dots as when the same calls are
// drawn straight into the driver's render mode.
#include "platform/kernel/memory.h"
#include "platform/printer/alignment.h"
#include "platform/printer/decoder.h"
#include "platform/printer/picture.h"
#include "src/spool/journal/brushes.h"
#include "src/spool/journal/context.h"
#include "src/spool/journal/job.h"
#include "src/spool/journal/library.h"
#include "src/spool/journal/recorders.h"
#include "tests/src/spool/despool/despooler_fixture.h"
#include "tests/src/spool/journal/spoolrec_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace drainer::test {
namespace {

// The same name keys the WIN.INI entry, the driver's settings, the journal and the straight
// drawing, so a change here reaches all of them together.
constexpr const char* kPrinter = "NORIK Corvex COLOR 5290";
// Passed as the style of both enable calls in drawStraight, the size query adding ENABLE_GDIINFO
// to it. The two must agree, so that the block is measured for the mode it is then built in.
constexpr win::WORD kRenderMode = 0x4000;
constexpr win::DWORD kHatchOrigin = win::MAKELONG(3, 5); // a brush origin: x in the low word, y in the high
constexpr win::DWORD kNarrowBandMemory = 1u << 20;       // bytes free: bands of a small part of the page
// 64 MiB, the amount the narrow-band test puts back when it ends, so that tests running after it
// do not inherit the small value.
constexpr win::DWORD kUsualFreeMemory = 64u << 20;       // bytes free: bands of a small part of the page

// Installed as the abort procedure of the straight drawing. It answers 1 to whatever trouble the
// driver reports, which gives up instead of waiting for somebody to mend the printer.
win::WORD giveUp(win::WORD, const char*, win::WORD)
{
    return 1;
}

// One page's calls, made either through the journal writer or straight into the driver.
struct Calls {
    // Only a PATCOPY hands the brush on to the driver or the recorder; with another raster
    // operation such as BLACKNESS the colour has no effect on the call.
    std::function<void(int x, int y, int w, int h, std::uint32_t rop, win::COLORREF colour)> blit;
    std::function<void(int x, int y, const win::BITMAPINFO& info, const void* bits)> dib;
    std::function<void(int x, int y, win::DWORD colour)> pixel;
    // A pattern fill with a hatched brush whose origin is (3, 5).
    std::function<void(int x, int y, int w, int h, win::SHORT hatch)> hatch;
    // breakExtra: pixels spread over the text's break characters (A), as justified text has them.
    std::function<void(int x, int y, std::string_view text, int breakExtra)> text;
    // A DIB stretched into the rectangle; a negative width mirrors it left to right.
    std::function<void(int x, int y, int w, int h, const win::BITMAPINFO& info, const void* bits)> stretch;
};

// The draw mode of a text whose break characters share `breakExtra` pixels, as GDI sets it for justified text.
win::DRAWMODE justified(win::DRAWMODE mode, std::string_view text, int breakExtra)
{
    // Set before the early return, so that text without justification is transparent too.
    mode.bkMode = win::TRANSPARENT;
    const auto breaks = win::SHORT(std::count(text.begin(), text.end(), 'A'));
    // Besides having nothing to spread, a text without break characters would make the divisions
    // below divide by zero.
    if (breakExtra == 0 || breaks == 0)
        return mode;
    mode.TBreakExtra = win::SHORT(breakExtra);
    mode.BreakCount = breaks;
    // The pixels are shared out as quotient and remainder: "BAGHAD" with 7 extra pixels has two
    // breaks, so BreakExtra is 3 and BreakRem is 1, and 2 * 3 + 1 gives the 7 back.
    mode.BreakExtra = win::SHORT(breakExtra / breaks);
    mode.BreakRem = win::SHORT(breakExtra % breaks);
    mode.BreakErr = 1;
    return mode;
}

// A raster font image of version 3.00 as GDI hands it to drivers: characters 'A' to 'H', 8 to 15 pixels wide and 20
// rows high, each glyph a pattern of its own, the blank extra glyph after the last.
struct Font {
    static constexpr int kFirst = 'A', kLast = 'H', kHeight = 20;
    // Offset of the glyph table in the image. With nine entries of six bytes the first bitmap
    // starts at 148 + 54 = 202.
    static constexpr std::size_t kTable = 148;
    std::vector<std::uint8_t> image;
    Font()
    {
        const int glyphs = kLast - kFirst + 1;
        std::size_t at = kTable + std::size_t(glyphs + 1) * sizeof(win::GlyphEntry3);
        image.assign(at, 0);
        // Runs to glyphs inclusive, so the ninth round adds the blank glyph, 6 pixels wide. The
        // widths of the others, 8 for 'A' up to 15 for 'H', must stay in step with widthOf.
        for (int g = 0; g <= glyphs; ++g) {
            const int width = g < glyphs ? 8 + g : 6;
            const std::size_t columns = std::size_t(width + 7) / 8;
            // The offset is the image's size before this glyph's bytes are appended. 'A' starts at
            // 202 and takes 20 bytes, so 'B' starts at 222; being 9 pixels wide it needs two byte
            // columns, and 'C' starts at 262.
            const win::GlyphEntry3 entry{win::WORD(width), win::DWORD(image.size())};
            // The address is taken from image.data() anew for each glyph, because the push_back
            // calls below may move the buffer.
            std::memcpy(image.data() + kTable + std::size_t(g) * sizeof entry, &entry, sizeof entry);
            // A glyph is stored by byte columns: all 20 rows of its leftmost eight pixels first,
            // then all 20 rows of the next eight. Swapping the loops would scramble every glyph
            // wider than 8 pixels.
            for (std::size_t column = 0; column < columns; ++column)
                for (int row = 0; row < kHeight; ++row) {
                    std::uint8_t bits =
                        g < glyphs ? std::uint8_t(((row + g) % 5 < 3 ? 0xF0 : 0x0F) ^ (row * 37 + g)) : std::uint8_t(0);
                    // For a glyph 11 pixels wide the last column holds 3 pixels, and 0xFF << 5 cut
                    // to a byte is 0xE0, which keeps the top three bits. Widths that are a
                    // multiple of 8 need no mask.
                    if (column == columns - 1 && width % 8)
                        bits &= std::uint8_t(0xFF << (8 - width % 8)); // nothing past the glyph's width
                    image.push_back(bits);
                }
        }
        const win::WORD version = win::FONT_VERSION_3;
        // Taken after the last glyph has been appended, since the header must state the final
        // size.
        const auto size = win::DWORD(image.size());
        std::memcpy(image.data(), &version, 2);
        std::memcpy(image.data() + 2, &size, 4);
        // This reference points into the vector, so it may be taken only now that the image has
        // stopped growing.
        win::FONTINFO& f = info();
        f.dfPixHeight = kHeight;
        f.dfAscent = 16;
        f.dfWeight = win::FW_NORMAL;
        f.dfAvgWidth = 11;
        f.dfMaxWidth = 15;
        f.dfPitchAndFamily = 1; // variable pitch
        f.dfFirstChar = kFirst;
        f.dfLastChar = kLast;
        // The default and break characters are counted from dfFirstChar, so 0 means 'A' in both
        // fields. That is why justified() counts the letter 'A' as the break.
        f.dfDefaultChar = 0;
        f.dfBreakChar = 0;
    }
    // The reference stays good only while the image vector is neither resized nor replaced.
    win::FONTINFO& info() { return *reinterpret_cast<win::FONTINFO*>(image.data() + win::FONT_IMAGE_PREFIX); }
    // The text's extent: the height of the font, the sum of its characters' widths.
    int widthOf(std::string_view text) const
    {
        // "ACE" gives 8 + 10 + 12 = 30. Characters are not checked, so a text must keep to 'A' to
        // 'H' for the sum to match the glyphs in the image.
        int width = 0;
        for (const char c : text)
            width += 8 + (c - kFirst);
        return width;
    }
};

// A 24-bit DIB of 48 x 48 pixels. A row takes 48 * 3 = 144 bytes, already a multiple of 4, so the
// rows follow one another without padding; another width could need some. The positive height
// means that the first stored row is the bottom one. The gradients and the red half differ in both
// directions, so a flipped or shifted picture changes the dots.
struct Image {
    win::BITMAPINFO info{};
    std::vector<std::uint8_t> rows;
    Image()
    {
        constexpr int size = 48;
        info.bmiHeader.biSize = sizeof(win::BITMAPINFOHEADER);
        info.bmiHeader.biWidth = size;
        info.bmiHeader.biHeight = size;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        rows.assign(std::size_t(size) * size * 3, 0);
        for (int r = 0; r < size; ++r)
            for (int c = 0; c < size; ++c) {
                auto* p = &rows[(std::size_t(r) * size + c) * 3];
                p[0] = std::uint8_t(c * 5);            // blue across
                p[1] = std::uint8_t(r * 5);            // green up
                p[2] = std::uint8_t(r < 24 ? 255 : 0); // red in the lower half
            }
    }
};

// A 4-bit DIB of 20 x 12 pixels with a 16-colour table: diagonal stripes of every colour.
struct PaletteImage {
#pragma pack(push, 1)
    // Packed so that the colour table follows the header directly, as a BITMAPINFO lays it out;
    // bitmapInfo() relies on that when it casts. BITMAPINFO itself declares room for a single
    // colour, which is why the table gets a struct of its own.
    struct {
        win::BITMAPINFOHEADER header{};
        win::RGBQUAD colours[16];
    } info{};
#pragma pack(pop)
    std::vector<std::uint8_t> rows;
    PaletteImage()
    {
        constexpr int width = 20, height = 12, stride = 12; // 10 bytes a row, padded to 4
        info.header.biSize = sizeof(win::BITMAPINFOHEADER);
        info.header.biWidth = width;
        info.header.biHeight = height;
        info.header.biPlanes = 1;
        info.header.biBitCount = 4;
        // An RGBQUAD holds blue, green, red in that order. Entry 3 is blue 48, green 219 and red
        // 291 & 255 = 35. The sixteen blues alone already differ, so no two entries are the same
        // colour.
        for (int i = 0; i < 16; ++i)
            info.colours[i] = {std::uint8_t(i * 16), std::uint8_t(255 - i * 12), std::uint8_t((i * 97) & 255), 0};
        rows.assign(std::size_t(stride) * height, 0);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                // The index steps up every second pixel along a row and shifts by one pixel from
                // row to row. At the far corner (11 + 19) / 2 is 15, so the picture reaches the
                // whole colour table.
                const auto index = std::uint8_t(((r + c) / 2) & 15);
                // Two pixels share a byte, the even column in the high four bits. The OR depends
                // on the rows having been filled with zeros.
                rows[std::size_t(r * stride + c / 2)] |= std::uint8_t(c % 2 ? index : index << 4);
            }
    }
    const win::BITMAPINFO& bitmapInfo() const
    {
        return *reinterpret_cast<const win::BITMAPINFO*>(&info);
    }
};

// An RLE DIB of 8 bits, 16 x 8 pixels of four colours: runs, literal pixels, and in one row a jump over pixels that
// stay unpainted.
struct RleImage {
#pragma pack(push, 1)
    struct {
        win::BITMAPINFOHEADER header{};
        win::RGBQUAD colours[4];
    } info{};
#pragma pack(pop)
    std::vector<std::uint8_t> bits;
    RleImage()
    {
        for (int r = 0; r < 8; ++r) {
            // Both stay within 0 to 3, the four entries of the colour table. Each row starts one
            // colour further than the row before it.
            const auto a = std::uint8_t(r % 4), b = std::uint8_t((r + 1) % 4);
            // Row 5 reads as a run of 4, a jump of 8 to the right and 0 up, and a run of 4. The
            // other rows are a run of 6, four literal pixels 0, 1, 2, 3 and a run of 6. Either way
            // a row covers 16 pixels. An even number of literals needs no padding byte.
            if (r == 5)
                bits.insert(bits.end(), {4, a, 0, 2, 8, 0, 4, b});
            else
                bits.insert(bits.end(), {6, a, 0, 4, 0, 1, 2, 3, 6, b});
            // The pair 0, 0 ends a row; the pair 0, 1 after the loop ends the bitmap.
            bits.insert(bits.end(), {0, 0});
        }
        bits.insert(bits.end(), {0, 1});
        info.header.biSize = sizeof(win::BITMAPINFOHEADER);
        info.header.biWidth = 16;
        info.header.biHeight = 8;
        info.header.biPlanes = 1;
        info.header.biBitCount = 8;
        info.header.biCompression = win::BI_RLE8;
        // A run-length bitmap's size cannot be worked out from its width and height, so it is
        // stated here, once the bits are complete.
        info.header.biSizeImage = win::DWORD(bits.size());
        // Without this count an 8-bit DIB is taken to have 256 colours, and a reader would run
        // past the four that are here.
        info.header.biClrUsed = 4;
        info.colours[0] = {0, 0, 255, 0};
        info.colours[1] = {0, 200, 0, 0};
        info.colours[2] = {255, 0, 0, 0};
        info.colours[3] = {0, 0, 0, 0};
    }
    const win::BITMAPINFO& bitmapInfo() const
    {
        return *reinterpret_cast<const win::BITMAPINFO*>(&info);
    }
};

// Draws the page through whichever set of calls it is given. The journal gets it once, while the
// straight drawing repeats it for each band that wants graphics, so it must make the same calls in
// the same order each time and keep no state that changes between runs.
void drawPage(const Calls& calls, const Image& image, const PaletteImage& palette)
{
    static const RleImage rle;
    calls.blit(360, 360, 360, 180, win::BLACKNESS, 0);
    // A COLORREF has red in its low byte, so 0x0000FF is pure red.
    calls.blit(400, 600, 500, 90, win::PATCOPY, 0x0000FF);
    calls.blit(120, 800, 200, 300, win::PATCOPY, 0x808080);
    calls.dib(1000, 400, image.info, image.rows.data());
    calls.text(300, 1250, "HEADBADGE", 0);
    calls.text(320, 1290, "ACE", 0);
    calls.text(300, 1330, "BAGHAD", 7);
    // The width of -200 mirrors the picture and lays it to the left of x 700. The next call draws
    // the same picture unmirrored and at another scale.
    calls.stretch(700, 900, -200, 120, palette.bitmapInfo(), palette.rows.data());
    calls.stretch(950, 900, 100, 60, palette.bitmapInfo(), palette.rows.data());
    // The remainder scatters the pixels over rows 1100 to 1136 while x moves on by 3, so they do
    // not form a line that another primitive could have drawn.
    for (int i = 0; i < 40; ++i)
        calls.pixel(600 + i * 3, 1100 + (i * i) % 37, 0);
    calls.hatch(1200, 800, 300, 200, win::HS_DIAGCROSS);
    calls.hatch(1550, 800, 150, 200, win::HS_FDIAGONAL);
    // Enlarges the 48 x 48 image 36 times across and 22.5 times down, so the vertical scale is not
    // whole. It spans rows 1980 to 3060, a tall stretch for the bands to cut.
    calls.stretch(0, 1980, 1728, 1080, image.info, image.rows.data());
    calls.stretch(1300, 1100, 160, 80, rle.bitmapInfo(), rle.bits.data());
}

// Runs the recorder, the despooler and the real driver module on one simulated machine. A test
// calls record() first, which leaves the journal where despool() and pageBandInfo() look for it;
// drawStraight() makes the comparison stream, and printed() turns either output file into sheets
// of dots.
class EndToEnd : public DespoolerTest {
protected:
    void SetUp() override
    {
        DespoolerTest::SetUp();
        for (const char* file : {"inkdrv.drv", "pagekit.dll", "spoolrec.dll", "resbank.dll", "inklang.dll",
                                 "tonemod.dll", "toneres.dll", "inkmodes.dll", "photokit.dll"}) {
            std::string upper = file;
            // The cast keeps toupper's argument in the range of unsigned char, outside which its
            // behaviour is undefined.
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            // Throws when a module is absent from CORVEX_MODULE_DIR or is already in the system
            // directory, so a bad set of files shows up here rather than when the driver is bound.
            std::filesystem::copy_file(std::filesystem::path(CORVEX_MODULE_DIR) / file,
                                       hostPathOf(pc().systemDirectory()) / upper);
        }
        writeFile(pc().windowsDirectory() + "\\WIN.INI",
                  std::string("[devices]\r\n") + kPrinter + "=INKDRV,LPT1:\r\n[ports]\r\nLPT1:=\r\n");
        writeFile("C:\\SPOOL\\KEEP.TXT", "");
        spoolrec::startLibrary(0, 0);
        ASSERT_EQ(module.bind("INKDRV"), DriverModule::BindResult::Bound);
        names = {"INKDRV", kPrinter, "LPT1:"};
        // The driver's own settings for the printer, as the application's DC has them.
        devmode.assign(2048, 0);
        ASSERT_EQ(module.table().extDeviceMode(0, module.instance(), reinterpret_cast<win::DEVMODE*>(devmode.data()),
                                               kPrinter, "LPT1:", nullptr, nullptr, win::DM_COPY),
                  1);
        const auto* head = reinterpret_cast<const win::DEVMODE*>(devmode.data());
        // The 2048 bytes were only room for the answer. What remains is the public part plus the
        // driver's own part, the length the structure itself declares.
        devmode.resize(std::size_t(head->dmSize) + head->dmDriverExtra);
    }
    void TearDown() override
    {
        // Goes back through SetUp in reverse: the tasks end before the driver module is released,
        // then the journal library, and the base fixture last.
        win::kernel::shutdownTasks();
        module.release();
        spoolrec::endLibrary();
        DespoolerTest::TearDown();
    }

    // Records drawPage as a document of one page and points the despooler's manager at the
    // journal. The ASSERT macros leave only this method when they fail, not the test that called
    // it.
    void record(const char* output)
    {
        writer.start();
        spoolrec::JournalContext* context = nullptr;
        ASSERT_EQ(spoolrec::journalOpen(&context, "C:\\WINDOWS\\SYSTEM\\INKDRV.DRV", kPrinter, "LPT1:"),
                  spoolrec::Good);
        ASSERT_EQ(spoolrec::journalStartDoc(context, reinterpret_cast<const win::DEVMODE*>(devmode.data()), output,
                                            "Sample", 0),
                  spoolrec::Good);
        win::DRAWMODE mode{};
        mode.Rop2 = win::R2_COPYPEN;
        mode.bkMode = win::OPAQUE;
        Calls journal;
        journal.blit = [&](int x, int y, int w, int h, std::uint32_t rop, win::COLORREF colour) {
            std::array<std::uint8_t, 512> brush{};
            brush[0] = win::BRUSH_SOLID;
            const win::LOGBRUSH logical{win::BS_SOLID, colour, 0, 0, nullptr};
            // The brush is realized before the fill that uses it, and the same block is then
            // handed to journalBitBlt. It lives only as long as this call.
            spoolrec::journalRealizeObject(context, spoolrec::OBJ_BRUSH, &logical, brush.data(), 0);
            spoolrec::journalBitBlt(context, win::INT(x), win::INT(y), nullptr, 0, 0, win::INT(w), win::INT(h), rop,
                                    rop == win::PATCOPY ? brush.data() : nullptr, &mode);
        };
        journal.hatch = [&](int x, int y, int w, int h, win::SHORT hatch) {
            std::array<std::uint8_t, 512> brush{};
            brush[0] = win::BRUSH_SOLID;
            // Lines of 0x008000, a dark green, with 0xFFFF00, cyan, as the second colour. The
            // straight drawing must use the same values and the same origin, or the dots would
            // differ for reasons outside the journal.
            const win::LOGBRUSH logical{win::BS_HATCHED, 0x008000, hatch, 0xFFFF00, nullptr};
            spoolrec::journalRealizeObject(context, spoolrec::OBJ_BRUSH, &logical, brush.data(), kHatchOrigin);
            spoolrec::journalBitBlt(context, win::INT(x), win::INT(y), nullptr, 0, 0, win::INT(w), win::INT(h),
                                    win::PATCOPY, brush.data(), &mode);
        };
        journal.dib = [&](int x, int y, const win::BITMAPINFO& info, const void* bits) {
            const win::RECT clip{win::INT(x), win::INT(y), win::INT(x + info.bmiHeader.biWidth),
                                 win::INT(y + info.bmiHeader.biHeight)};
            spoolrec::journalSetDIBitsToDevice(context, win::INT(x), win::INT(y), 0, win::WORD(info.bmiHeader.biHeight),
                                               &clip, &mode, bits, &info, nullptr);
        };
        journal.stretch = [&](int x, int y, int w, int h, const win::BITMAPINFO& info, const void* bits) {
            // A clip of the whole page, so the pictures are cut by the bands and not by the call.
            const win::RECT clip{0, 0, 2880, 3960};
            spoolrec::journalStretchDIBits(context, 0, win::INT(x), win::INT(y), win::INT(w), win::INT(h), 0, 0,
                                           win::INT(info.bmiHeader.biWidth), win::INT(info.bmiHeader.biHeight), bits,
                                           &info, nullptr, win::SRCCOPY, nullptr, &mode, &clip);
        };
        journal.pixel = [&](int x, int y, win::DWORD colour) {
            spoolrec::journalPixel(context, win::INT(x), win::INT(y), colour, &mode);
        };
        journal.text = [&](int x, int y, std::string_view text, int breakExtra) {
            const win::DRAWMODE ink = justified(mode, text, breakExtra);
            // The last two arguments give the text's extent, the justification included: "BAGHAD"
            // is 65 pixels wide by its glyphs and 72 with the 7 extra ones.
            ASSERT_EQ(spoolrec::journalExtTextOut(context, win::INT(x), win::INT(y), nullptr, text.data(),
                                                  win::INT(text.size()), nullptr, &font.info(), &ink, &transform,
                                                  nullptr, nullptr, 0, Font::kHeight,
                                                  win::INT(font.widthOf(text) + breakExtra)),
                      1);
        };
        drawPage(journal, image, palette);
        ASSERT_EQ(spoolrec::journalEndPage(context), spoolrec::Good);
        ASSERT_EQ(spoolrec::journalEndDoc(context), spoolrec::Good);
        spoolrec::journalClose(context);
        manager.journal = writer.journalPath;
    }

    // The same calls straight into the driver's render mode, in every band it hands out.
    void drawStraight(const char* output, const spool::BandInfo& page, int* bandsUsed = nullptr)
    {
        const auto& t = module.table();
        win::GDIINFO info{};
        // The first call only fills in the GDIINFO, whose dpDEVICEsize tells how large a block the
        // second call needs to build the device in.
        ASSERT_NE(t.enable(&info, kRenderMode | win::ENABLE_GDIINFO, kPrinter,
                           "LPT1:", reinterpret_cast<const win::DEVMODE*>(devmode.data())),
                  0);
        // Words of 8 bytes keep the device block aligned, and the added word covers the remainder
        // of the division: 100 bytes become 13 words, or 104 bytes.
        std::vector<std::uint64_t> block(info.dpDEVICEsize / 8 + 1);
        void* device = block.data();
        ASSERT_EQ(
            t.enable(device, kRenderMode, kPrinter, "LPT1:", reinterpret_cast<const win::DEVMODE*>(devmode.data())), 1);
        const win::HDC noDc = 0;
        // Installed before STARTDOC, so that trouble from the very start of the document already
        // finds it.
        t.control(device, win::SETABORTPROC, &noDc, reinterpret_cast<void*>(&giveUp));
        spool::DespoolDocInfo doc;
        doc.document = "Sample";
        doc.output = output;
        ASSERT_EQ(t.control(device, win::STARTDOC, "Sample", &doc), 1);
        win::DRAWMODE mode{};
        mode.Rop2 = win::R2_COPYPEN;
        mode.bkMode = win::OPAQUE;
        Calls straight;
        straight.blit = [&](int x, int y, int w, int h, std::uint32_t rop, win::COLORREF colour) {
            const win::LOGBRUSH logical{win::BS_SOLID, colour, 0, 0, nullptr};
            // Called without a destination, realizeObject returns the size of the brush; the
            // second call fills it in. The brush is made anew for each fill and freed when the
            // call returns.
            std::vector<std::uint64_t> brush(t.realizeObject(device, win::OBJ_BRUSH, &logical, nullptr, 0) / 8 + 1);
            t.realizeObject(device, win::OBJ_BRUSH, &logical, brush.data(), 0);
            t.bitBlt(device, win::SHORT(x), win::SHORT(y), nullptr, 0, 0, win::SHORT(w), win::SHORT(h), rop,
                     rop == win::PATCOPY ? brush.data() : nullptr, &mode);
        };
        straight.hatch = [&](int x, int y, int w, int h, win::SHORT hatch) {
            const win::LOGBRUSH logical{win::BS_HATCHED, 0x008000, hatch, 0xFFFF00, nullptr};
            std::vector<std::uint64_t> brush(
                t.realizeObject(device, win::OBJ_BRUSH, &logical, nullptr, kHatchOrigin) / 8 + 1);
            t.realizeObject(device, win::OBJ_BRUSH, &logical, brush.data(), kHatchOrigin);
            t.bitBlt(device, win::SHORT(x), win::SHORT(y), nullptr, 0, 0, win::SHORT(w), win::SHORT(h), win::PATCOPY,
                     brush.data(), &mode);
        };
        straight.dib = [&](int x, int y, const win::BITMAPINFO& dib, const void* bits) {
            const win::RECT clip{win::INT(x), win::INT(y), win::INT(x + dib.bmiHeader.biWidth),
                                 win::INT(y + dib.bmiHeader.biHeight)};
            t.setDIBitsToDevice(device, win::SHORT(x), win::SHORT(y), 0, win::WORD(dib.bmiHeader.biHeight), &clip,
                                &mode, bits, &dib, nullptr);
        };
        straight.pixel = [&](int x, int y, win::DWORD colour) {
            t.pixel(device, win::SHORT(x), win::SHORT(y), colour, &mode);
        };
        straight.text = [&](int x, int y, std::string_view text, int breakExtra) {
            const win::DRAWMODE ink = justified(mode, text, breakExtra);
            t.extTextOut(device, win::SHORT(x), win::SHORT(y), nullptr, text.data(), win::SHORT(text.size()),
                         &font.info(), &ink, &transform, nullptr, nullptr, 0);
        };
        straight.stretch = [&](int x, int y, int w, int h, const win::BITMAPINFO& dib, const void* bits) {
            const win::RECT clip{0, 0, 2880, 3960};
            t.stretchDIBits(device, 0, win::SHORT(x), win::SHORT(y), win::SHORT(w), win::SHORT(h), 0, 0,
                            win::SHORT(dib.bmiHeader.biWidth), win::SHORT(dib.bmiHeader.biHeight), bits, &dib, nullptr,
                            win::SRCCOPY, nullptr, &mode, &clip);
        };
        for (int bands = 0;; ++bands) {
            // Stops the test if the driver never reports the end of the page.
            ASSERT_LT(bands, 500);
            spool::NextBandBlock band{};
            win::POINT scratch{};
            ASSERT_EQ(t.control(device, win::NEXTBAND, &scratch, &band), 1);
            // An empty rectangle ends the page. It is not counted, so bandsUsed gets the number of
            // bands really handed out.
            if (band.band == win::RECT{}) {
                if (bandsUsed)
                    *bandsUsed = bands;
                break;
            }
            spool::BandInfo wanted{};
            // Tells the driver what the page holds and asks what the current band wants. Bands
            // without graphics are skipped; the text of this page has glyph images and is drawn
            // with the graphics.
            t.control(device, win::BANDINFO, &page, &wanted);
            if (wanted.graphics)
                drawPage(straight, image, palette);
        }
        ASSERT_EQ(t.control(device, win::ENDDOC, nullptr, nullptr), 1);
        // Must come while the device block still exists; the vector frees it when this method
        // returns.
        t.disable(device);
    }

    std::vector<printer::Sheet> printed(const char* file)
    {
        const auto stream = readFile(file);
        EXPECT_TRUE(stream.has_value()) << file;
        // The EXPECT above records the failure but goes on, so an absent file is turned into no
        // sheets here and the tests' check of the sheet count fails.
        if (!stream)
            return {};
        printer::HeadAlignment alignment;
        printer::CommandDecoder decoder(alignment);
        decoder.feed({reinterpret_cast<const std::uint8_t*>(stream->data()), stream->size()});
        decoder.finish();
        return decoder.takePages();
    }

    // What the journal's page header says the page needs, as the despooler hands it to the driver.
    spool::BandInfo pageBandInfo()
    {
        // Reads the journal strictly from its start: job header, record type, page header. It
        // needs the journal that record() left, and sees the first page only.
        JournalReader reader;
        JobHeader header;
        spool::RecordType type{};
        spool::JournalPageHeader page{};
        EXPECT_EQ(reader.open(manager.journal), Error::None);
        EXPECT_EQ(reader.readJobHeader(header), Error::None);
        EXPECT_EQ(reader.readType(type), Error::None);
        EXPECT_EQ(reader.read(page), Error::None);
        return page.bandInfo;
    }

    spoolrec::test::FakeManager writer;
    std::vector<std::uint8_t> devmode;
    Image image;
    PaletteImage palette;
    Font font;
    win::TEXTXFORM transform{};
};

TEST_F(EndToEnd, ARecordedPagePrintsTheDotsOfThePageDrawnStraight)
{
    record("C:\\DESPOOL.PRN");
    despool();
    EXPECT_EQ(manager.notices.back(), (Notice{spool::SPL_DESPOOLDONE, 7, 0}));
    drawStraight("C:\\STRAIGHT.PRN", pageBandInfo());

    const auto despooled = printed("C:\\DESPOOL.PRN");
    const auto straight = printed("C:\\STRAIGHT.PRN");
    ASSERT_EQ(despooled.size(), 1u);
    ASSERT_EQ(straight.size(), 1u);
    // Counts the dots of all inks, so that two blank pages, which would compare equal, do not
    // pass.
    std::size_t dots = 0;
    for (int ink = 0; ink < printer::inkCount; ++ink) {
        const auto a = despooled[0].dots(printer::Ink(ink));
        const auto b = straight[0].dots(printer::Ink(ink));
        EXPECT_EQ(a.size(), b.size()) << "ink " << ink;
        EXPECT_TRUE(a == b) << "ink " << ink;
        dots += a.size();
    }
    EXPECT_GT(dots, 10000u) << "the page has ink";
    // The pictures are for looking at after a run and are written only if TEST_TMPDIR is set.
    if (const char* folder = std::getenv("TEST_TMPDIR")) {
        printer::savePagePicture(despooled[0], std::filesystem::path(folder) / "drainer-despooled-page.png", 60);
        printer::savePagePicture(straight[0], std::filesystem::path(folder) / "drainer-straight-page.png", 60);
    }
}

// With little memory free the driver cuts the page into many more bands; the journal's records still give every band
// exactly the dots of the page drawn straight with few.
TEST_F(EndToEnd, NarrowBandsPrintTheSameDotsAsWideOnes)
{
    record("C:\\DESPOOL.PRN");
    const spool::BandInfo page = pageBandInfo();
    int wideBands = 0, narrowBands = 0;
    // The wide run comes before the memory is cut, so its band count and its dots are those of the
    // usual memory.
    drawStraight("C:\\WIDE.PRN", page, &wideBands);
    win::kernel::setFreeMemory(kNarrowBandMemory);
    // Restores the memory when the test is left, also through a failed ASSERT. Until then it stays
    // low, so the despooling below works under the narrow setting as well.
    struct UsualMemoryAfterwards {
        ~UsualMemoryAfterwards() { win::kernel::setFreeMemory(kUsualFreeMemory); }
    } restore;
    drawStraight("C:\\NARROW.PRN", page, &narrowBands);
    // Makes sure that the smaller memory really changed the banding; otherwise the comparison
    // below would show nothing new.
    EXPECT_GT(narrowBands, 2 * wideBands) << narrowBands << " bands against " << wideBands;
    despool();
    EXPECT_EQ(manager.notices.back(), (Notice{spool::SPL_DESPOOLDONE, 7, 0}));

    const auto despooled = printed("C:\\DESPOOL.PRN");
    const auto wide = printed("C:\\WIDE.PRN");
    ASSERT_EQ(despooled.size(), 1u);
    ASSERT_EQ(wide.size(), 1u);
    for (int ink = 0; ink < printer::inkCount; ++ink)
        EXPECT_TRUE(despooled[0].dots(printer::Ink(ink)) == wide[0].dots(printer::Ink(ink))) << "ink " << ink;
}

// With automatic colour each page gets settings of its own, which the driver merges, and the driver is reset to them
// between pages: the job must come through that whole, with the grey page in black ink and the red one in colour.
TEST_F(EndToEnd, AutomaticColourPagesAreMergedAndSwitchedInTheDriver)
{
    writer.start();
    spoolrec::JournalContext* context = nullptr;
    ASSERT_EQ(spoolrec::journalOpen(&context, "C:\\WINDOWS\\SYSTEM\\INKDRV.DRV", kPrinter, "LPT1:"), spoolrec::Good);
    spoolrec::AutoColorBlock automatic{};
    automatic.flags = spoolrec::auto_color::ColourJob | spoolrec::auto_color::PerPage;
    // Fills the three-dimensional table as one flat run of 18 values, starting at its first
    // element.
    std::fill_n(&automatic.overrides[0][0][0], 18, std::int16_t(-1));
    // Given to the context before journalStartDoc, so the settings are in place when the document
    // and its pages begin.
    spoolrec::journalSetDriverSettings(context, &automatic);
    ASSERT_EQ(spoolrec::journalStartDoc(context, reinterpret_cast<const win::DEVMODE*>(devmode.data()),
                                        "C:\\COLOUR.PRN", "Pages", 0),
              spoolrec::Good);
    win::DRAWMODE mode{};
    mode.Rop2 = win::R2_COPYPEN;
    const auto fill = [&](int y, win::COLORREF colour) {
        std::array<std::uint8_t, 512> brush{};
        brush[0] = win::BRUSH_SOLID;
        const win::LOGBRUSH logical{win::BS_SOLID, colour, 0, 0, nullptr};
        spoolrec::journalRealizeObject(context, spoolrec::OBJ_BRUSH, &logical, brush.data(), 0);
        spoolrec::journalBitBlt(context, 360, win::INT(y), nullptr, 0, 0, 720, 180, win::PATCOPY, brush.data(), &mode);
    };
    // Both pages have the same rectangle and differ only in colour, so the inks found on each
    // sheet follow from the colour alone.
    fill(360, 0x808080);
    ASSERT_EQ(spoolrec::journalEndPage(context), spoolrec::Good);
    fill(360, 0x0000FF);
    ASSERT_EQ(spoolrec::journalEndPage(context), spoolrec::Good);
    ASSERT_EQ(spoolrec::journalEndDoc(context), spoolrec::Good);
    spoolrec::journalClose(context);
    manager.journal = writer.journalPath;

    despool();
    EXPECT_EQ(manager.notices.back(), (Notice{spool::SPL_DESPOOLDONE, 7, 0}));
    const auto sheets = printed("C:\\COLOUR.PRN");
    ASSERT_EQ(sheets.size(), 2u);
    const auto dotsOf = [](const printer::Sheet& sheet, printer::Ink ink) { return sheet.dots(ink).size(); };
    EXPECT_GT(dotsOf(sheets[0], printer::Ink::Black), 0u);
    for (const auto ink : {printer::Ink::Cyan, printer::Ink::Magenta, printer::Ink::Yellow})
        EXPECT_EQ(dotsOf(sheets[0], ink), 0u) << "the grey page prints in black alone";
    // Red is made of magenta and yellow, so both must have left dots.
    EXPECT_GT(dotsOf(sheets[1], printer::Ink::Magenta), 0u) << "the red page prints in colour";
    EXPECT_GT(dotsOf(sheets[1], printer::Ink::Yellow), 0u);
}

} // namespace
} // namespace drainer::test
