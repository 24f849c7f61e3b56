/*
 * Stands in for a printer driver: it offers the driver's entry points as plain functions, logs
 * most calls as lines of text and paints a small page in memory. The entries find their settings
 * and keep their results in the one FakeDriver that current points to, while the state of the page
 * and its band lives in the device block that the caller provides. After enable, the NEXTBAND
 * escape moves the page from a whole-page band through a text band to graphics bands, and paint()
 * keeps only the pixels inside the band last handed out. When the bands run out, the picture is
 * stored as text and wiped for the next page.
 */
#include "tests/src/spool/despool/fake_driver.h"

#include "platform/user/user.h"
#include "src/spool/protocol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>

namespace drainer::test {

// Must point to a live object before an entry is called, since fake() follows it without a check.
FakeDriver* FakeDriver::current = nullptr;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
// Shows up as '?' in pictureText, so a pixel read from outside the handed bits is visible in a
// test.
constexpr std::uint32_t kMissing = 0xFF00FF; // a source pixel that was not handed over

// The fake's PDEVICE, built in the caller's block.
struct FakeDevice {
    win::SHORT type = 1;
    // Moved on by nextBand alone. It decides which band comes next, what BANDINFO answers and
    // whether bitBlt paints.
    int state = 0; // 0 page not started, 1 whole page handed out, 2 text band, 3 graphics bands
    win::RECT band{};
    win::RECT ink{};
    // What the caller said the page holds. It stays from page to page until BANDINFO replaces it
    // during the next whole-page band.
    spool::BandInfo info{};
    int copies = 1;
};

struct FakeBrush {
    std::uint32_t kind; // 0 hollow, 1 solid or hatched or pattern: one colour
    std::uint32_t colour;
};

FakeDriver& fake()
{
    return *FakeDriver::current;
}

// Valid only for a block in which enable has already built the device.
FakeDevice& deviceOf(void* device)
{
    return *static_cast<FakeDevice*>(device);
}

std::string rectText(const win::RECT& r)
{
    std::ostringstream text;
    text << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom;
    return text.str();
}

void note(const std::string& line)
{
    // The callback runs before the line is stored, so a test that looks at calls from inside it
    // sees only the earlier ones.
    if (fake().onCall)
        fake().onCall(line);
    fake().calls.push_back(line);
}

// Paints a pixel of the page when it lies in the band handed out and in the clip.
void paint(void* device, int x, int y, std::uint32_t colour, const win::RECT* clip = nullptr)
{
    // Right and bottom edges lie outside. Before the first band and after the page's end the band
    // is empty, so nothing is painted then.
    const auto& band = deviceOf(device).band;
    auto& f = fake();
    if (x < band.left || x >= band.right || y < band.top || y >= band.bottom || x < 0 || y < 0 || x >= f.pageWidth ||
        y >= f.pageHeight)
        return;
    if (clip && (x < clip->left || x >= clip->right || y < clip->top || y >= clip->bottom))
        return;
    f.picture[std::size_t(y) * f.pageWidth + x] = colour & 0xFFFFFF;
}

// True in the graphics bands only. bitBlt asks this and paints nothing in the whole-page and text
// bands, though its call is still noted there.
bool drawsGraphics(void* device)
{
    return deviceOf(device).state >= 3;
}

// A pixel of a DIB, by column and stored row (0 the bottom).
std::uint32_t dibPixel(const win::BITMAPINFO* info, const void* bits, int column, int row)
{
    const auto& h = info->bmiHeader;
    if (column < 0 || column >= h.biWidth || row < 0 || row >= h.biHeight)
        return kMissing;
    // Rows are padded to 4 bytes: 20 pixels of 4 bits are 80 bits, (80 + 31) / 32 is 3, and 3 * 4
    // gives 12 bytes.
    const std::size_t stride = (std::size_t(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    const auto* line = static_cast<const std::uint8_t*>(bits) + std::size_t(row) * stride;
    if (h.biBitCount == 24) {
        const auto* p = line + 3 * column;
        // The DIB stores blue, green, red, while the picture keeps red in the low byte, so the
        // outer bytes change places.
        return std::uint32_t(p[2]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]) << 16;
    }
    int index = 0;
    // In 4-bit rows the even column is the high half of the byte. Depths other than 24, 8 and 4
    // are read as 1 bit, with the leftmost pixel in the highest bit.
    if (h.biBitCount == 8)
        index = line[column];
    else if (h.biBitCount == 4)
        index = (line[column / 2] >> (column % 2 ? 0 : 4)) & 15;
    else
        index = (line[column / 8] >> (7 - column % 8)) & 1;
    const auto& q = info->bmiColors[index];
    return std::uint32_t(q.rgbRed) | std::uint32_t(q.rgbGreen) << 8 | std::uint32_t(q.rgbBlue) << 16;
}

// ---------------------------------------------------------------------------------------------------------------
// The entries

win::WORD enable(void* device, win::WORD style, const char* name, const char* port, const win::DEVMODE* mode)
{
    auto& f = fake();
    // The size query: nothing is built or noted, and the caller learns how many bytes to provide.
    // A configured failure already shows here as 0.
    if (style & win::ENABLE_GDIINFO) {
        auto* info = static_cast<win::GDIINFO*>(device);
        *info = {};
        info->dpDEVICEsize = sizeof(FakeDevice);
        return f.enableResult > 0 ? sizeof(win::GDIINFO) : 0;
    }
    if (f.enableResult <= 0)
        return 0;
    // Built in place in the caller's memory, which must therefore hold at least dpDEVICEsize bytes
    // and be suitably aligned.
    auto* made = new (device) FakeDevice;
    made->copies = mode ? mode->dmCopies : 1;
    note(std::string("ENABLE ") + name + " " + port + " copies " + std::to_string(made->copies) + " paper " +
         std::to_string(mode ? mode->dmPaperSize : 0));
    return 1;
}

void disable(void*)
{
    note("DISABLE");
}

// Hands out the next band of the page. A result of 1 with a rectangle is a band, 1 with an empty
// rectangle is the end of the page, and a negative result is a failure.
win::SHORT nextBand(FakeDevice& d, spool::NextBandBlock* block)
{
    auto& f = fake();
    // Counts from 1 and runs on over all pages, so failNextBandAt and paperOutAtBand name a call
    // within the whole job, not within a page.
    ++f.nextBands;
    block->band = {};
    if (f.failNextBandAt == f.nextBands)
        return -1;
    if (f.paperOutAtBand == f.nextBands && f.abortProc) {
        // As the output channel does: the despooler shows the trouble and waits; 1 gives up.
        const auto retry = reinterpret_cast<spool::DespoolAbortProc*>(f.abortProc);
        constexpr win::WORD kPaperOut = 12;
        // Calls the abort procedure until the paper is loaded or the tries are used up; an answer
        // of 1 ends the call with -3. If paper is there from the start, the procedure is not
        // called with the trouble at all.
        for (int tries = 0; tries < f.paperOutRetries && !(f.paperLoaded && f.paperLoaded()); ++tries)
            if (retry(kPaperOut, nullptr, 0) == 1)
                return -3;
        // A call with 0 reports the trouble as over, after which the band is handed out as usual.
        retry(0, nullptr, 0);
    }
    const auto handOut = [&](const win::RECT& r) {
        // The device keeps the rectangle for paint() and the block carries it to the caller.
        // Sheet, copy and page are the caller's own values, only read here for the log.
        d.band = r;
        block->band = r;
        note("BAND " + rectText(r) + " sheet " + std::to_string(block->sheet) + " copy " + std::to_string(block->copy) +
             " page " + std::to_string(block->page));
        return win::SHORT(1);
    };
    const win::RECT page{0, 0, win::INT(f.pageWidth), win::INT(f.pageHeight)};
    switch (d.state) {
    case 0:
        d.state = 1;
        return handOut(page);
    case 1:
        // The state moves on before the question about device text, so a page without any falls
        // straight through to the graphics bands.
        d.state = 2;
        if (d.info.deviceText)
            return handOut(page);
        [[fallthrough]];
    case 2:
        if (d.info.graphics) {
            // The ink box is cut to the page first. If nothing is left of it, there are no
            // graphics bands and the page ends at once.
            d.ink = {std::max<win::INT>(0, d.info.inkBox.left), std::max<win::INT>(0, d.info.inkBox.top),
                     std::min<win::INT>(page.right, d.info.inkBox.right),
                     std::min<win::INT>(page.bottom, d.info.inkBox.bottom)};
            if (d.ink.left < d.ink.right && d.ink.top < d.ink.bottom) {
                d.state = 3;
                // Rounds up: an ink box 25 rows high with bands of 10 gives (25 + 9) / 10 = 3
                // bands of 10, 10 and 5 rows. The count is set with the first graphics band only.
                block->bandCount = win::WORD((d.ink.bottom - d.ink.top + f.bandHeight - 1) / f.bandHeight);
                return handOut({d.ink.left, d.ink.top, d.ink.right,
                                win::INT(std::min<int>(d.ink.bottom, d.ink.top + f.bandHeight))});
            }
        }
        break;
    default:
        // Each band starts where the previous one ended, so they neither overlap nor leave gaps,
        // and the last is cut at the bottom of the ink box.
        if (d.band.bottom < d.ink.bottom)
            return handOut({d.ink.left, d.band.bottom, d.ink.right,
                            win::INT(std::min<int>(d.ink.bottom, d.band.bottom + f.bandHeight))});
        break;
    }
    d.state = 0;
    d.band = {};
    note("PAGE END");
    // The text is taken before the picture is cleared; the other way round each page would be
    // stored blank.
    f.pagesPrinted.push_back(f.pictureText());
    f.clearPicture();
    return 1;
}

constexpr std::uint32_t kHookData = 5290;

win::LRESULT statusHook(void* device, std::uint32_t driverData, win::HWND, win::UINT message, win::WPARAM wParam,
                        win::LPARAM)
{
    if (message == spool::SPL_DESPOOLSTARTUP)
        note("HOOK STARTUP data " + std::to_string(driverData) + (device ? " with device" : " without device"));
    // Answers 1 for this one command; other messages get 0.
    if (message == win::WM_COMMAND && wParam == 0) {
        note("HOOK ABOUT");
        return 1;
    }
    return 0;
}

win::SHORT control(void* device, win::WORD escape, const void* in, void* out)
{
    auto& f = fake();
    switch (escape) {
    case spool::DESPOOLUIINFO: {
        auto* info = static_cast<spool::DespoolerUiInfo*>(out);
        // A name too long for the field is cut, and the terminating zero is kept.
        std::snprintf(info->resourceLibrary, sizeof info->resourceLibrary, "%s", fake().resourceLibrary.c_str());
        std::strcpy(info->helpFile, "inkdrv.hlp");
        std::strcpy(info->iniSection, "NorikPrint");
        info->stayOpen = f.stayOpen;
        if (f.statusHook) {
            info->hook = &statusHook;
            info->driverData = kHookData;
        }
        if (f.composite) {
            // Static because the caller receives pointers to these arrays and uses them after this
            // call has returned. The 0 ends the list of pages.
            static const std::uint16_t pages[] = {kPrinterPage, kJobPage, 0};
            static const std::uint8_t flags[] = {0, 0};
            info->composite.version = 0x210;
            info->composite.templateId = kCompositeFrame;
            info->composite.pageTemplates = pages;
            info->composite.pageFlags = flags;
            info->composite.columns = 2;
            info->composite.rows = 1;
        }
        return 1;
    }
    case win::QUERYESCSUPPORT: {
        // Answers for two escapes only. Others get 0 here even where this function handles them.
        const auto number = *static_cast<const win::WORD*>(in);
        return number == win::SETCOPYCOUNT ? win::SHORT(f.copyCount) : number == win::BANDINFO ? 1 : 0;
    }
    case win::SETABORTPROC:
        // The procedure arrives in the output pointer. nextBand calls it when a paper trouble is
        // simulated.
        f.abortProc = out;
        note("SETABORTPROC");
        return 1;
    case spool::DESPOOLSETOWNER:
        note("SETOWNER");
        return 1;
    case win::STARTDOC: {
        const auto* info = static_cast<const spool::DespoolDocInfo*>(out);
        note(std::string("STARTDOC ") + static_cast<const char*>(in) + " to " + (info->output ? info->output : "-") +
             " sheets " + std::to_string(info->totalSheets) + " pages " + std::to_string(info->pageCount));
        return 1;
    }
    case win::ENDDOC:
        note("ENDDOC");
        return f.endDocResult;
    case win::ABORTDOC:
        note("ABORTDOC");
        return 1;
    case win::NEXTBAND:
        return nextBand(deviceOf(device), static_cast<spool::NextBandBlock*>(out));
    case win::BANDINFO: {
        auto& d = deviceOf(device);
        // The page's contents are accepted only during the whole-page band, before the next
        // NEXTBAND decides on text and graphics bands. In that first band both answers below are
        // false.
        if (d.state == 1 && in)
            d.info = *static_cast<const spool::BandInfo*>(in);
        auto* band = static_cast<spool::BandInfo*>(out);
        band->graphics = d.state >= 3;
        band->deviceText = d.state == 2;
        return 1;
    }
    case win::SETCOPYCOUNT:
        note("SETCOPYCOUNT " + std::to_string(*static_cast<const std::uint16_t*>(in)));
        return 1;
    case win::PASSTHROUGH: {
        const auto* bytes = static_cast<const std::uint8_t*>(in);
        std::uint16_t length;
        // The data starts with a 16-bit length, copied out because the pointer need not be
        // aligned; the bytes to log follow it.
        std::memcpy(&length, bytes, 2);
        note("PASSTHROUGH " + std::string(bytes + 2, bytes + 2 + length));
        return 1;
    }
    case spool::RESETDEVICE:
        note("RESETDEVICE");
        return f.resetResult;
    case spool::DESPOOLJOBSTATE:
        note("JOBSTATE " + std::to_string(*static_cast<const std::uint16_t*>(in)));
        return 1;
    default:
        return 0;
    }
}

std::int16_t extDeviceMode(win::HWND, win::HINSTANCE, win::DEVMODE* output, const char*, const char*,
                           const win::DEVMODE* input, const char*, win::WORD)
{
    note("MERGE");
    if (output && input)
        std::memmove(output, input, std::size_t(input->dmSize) + input->dmDriverExtra);
    return 1;
}

win::DWORD realize(void*, win::SHORT style, const void* logical, void* physical, win::LPARAM)
{
    // A negative style asks for an object to be deleted; nothing was allocated here, so there is
    // nothing to free.
    if (style < 0)
        return 1;
    if (style == win::OBJ_FONT) {
        // The fake's device fonts: a FONTINFO that says so, with no glyphs behind it.
        if (!physical)
            return sizeof(win::FONTINFO);
        note("REALIZE FONT");
        win::FONTINFO made{};
        made.dfType = win::FONT_TYPE_DEVICE;
        std::memcpy(physical, &made, sizeof made);
        return 1;
    }
    if (style != win::OBJ_BRUSH)
        return 0;
    if (!physical)
        return sizeof(FakeBrush);
    const auto* brush = static_cast<const win::LOGBRUSH*>(logical);
    auto* made = static_cast<FakeBrush*>(physical);
    // A hollow brush keeps kind 0, which makes a PATCOPY leave the page as it is. A hatched one is
    // reduced to the colour of its lines, and a pattern, which has no single colour, to grey.
    made->kind = brush->lbStyle == win::BS_HOLLOW ? 0 : 1;
    made->colour = brush->lbColor;
    if (brush->lbStyle == win::BS_PATTERN)
        made->colour = 0x808080;
    return 1;
}

win::SHORT bitBlt(void* device, win::SHORT x, win::SHORT y, const void* source, win::SHORT sourceX, win::SHORT sourceY,
                  win::SHORT width, win::SHORT height, win::DWORD rop, const void* brush, const win::DRAWMODE* mode)
{
    note("BITBLT " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
         std::to_string(height) + " from " + std::to_string(sourceX) + "," + std::to_string(sourceY));
    if (!drawsGraphics(device))
        return 1;
    const auto* bitmap = static_cast<const win::BITMAP*>(source);
    const auto* fill = static_cast<const FakeBrush*>(brush);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            // Stays in force for raster operations that the fake does not know and for source
            // pixels outside the bitmap, so both become visible as '?'.
            std::uint32_t colour = kMissing;
            if (rop == win::BLACKNESS)
                colour = 0;
            else if (rop == win::WHITENESS)
                colour = kWhite;
            else if (rop == win::PATCOPY && fill && fill->kind != 0)
                colour = fill->colour;
            else if (rop == win::SRCCOPY && bitmap && bitmap->bmBitsPixel == 1) {
                const int sx = sourceX + column, sy = sourceY + row;
                if (sx >= 0 && sx < bitmap->bmWidth && sy >= 0 && sy < bitmap->bmHeight) {
                    const auto byte = bitmap->bmBits[std::size_t(sy) * bitmap->bmWidthBytes + sx / 8];
                    // For a one-bit source, set bits take the background colour and clear bits the
                    // text colour, as GDI does when it copies monochrome to colour.
                    colour = (byte >> (7 - sx % 8)) & 1 ? mode->bkColor : mode->TextColor;
                }
            } else if (rop == win::PATCOPY || rop == win::SRCCOPY) {
                // A hollow or absent brush, or a source that is not one bit deep, leaves the pixel
                // untouched.
                continue;
            }
            paint(device, x + column, y + row, colour);
        }
    return 1;
}

win::SHORT setDIBits(void* device, win::SHORT x, win::SHORT y, win::WORD firstScan, win::WORD scans,
                     const win::RECT* clip, const win::DRAWMODE*, const void* bits, const win::BITMAPINFO* info,
                     const void*)
{
    note("SETDIBITS " + std::to_string(x) + "," + std::to_string(y) + " rows " + std::to_string(scans) + " clip " +
         rectText(*clip));
    const auto& h = info->bmiHeader;
    if (h.biCompression != win::BI_RGB)
        return win::SHORT(scans); // run-length rows are only noted: the fake reads plain rows alone
    for (int row = 0; row < scans; ++row)
        for (int column = 0; column < h.biWidth; ++column) {
            const int stored = firstScan + row;
            paint(device, x + column, y + h.biHeight - 1 - stored, dibPixel(info, bits, column, row), clip);
        }
    return win::SHORT(scans);
}

win::SHORT stretchDIBits(void* device, win::WORD, win::SHORT x, win::SHORT y, win::SHORT width, win::SHORT height,
                         win::SHORT sourceX, win::SHORT sourceY, win::SHORT sourceWidth, win::SHORT sourceHeight,
                         const void* bits, const win::BITMAPINFO* info, const void*, win::DWORD, const void*,
                         const win::DRAWMODE*, const win::RECT* clip)
{
    note("STRETCHDIB " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
         std::to_string(height) + " from " + std::to_string(sourceX) + "," + std::to_string(sourceY) + " clip " +
         rectText(*clip));
    if (info->bmiHeader.biCompression != win::BI_RGB)
        return height; // as with SETDIBITS, run-length pictures are only noted
    // Positive extents only: each destination pixel takes the source pixel under it, rows counted from the bottom.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            // Scales down to whole source pixels: 4 source columns over 8 destination columns put
            // column 5 on source column 2. The top destination row takes the highest stored row.
            const int sx = sourceX + column * sourceWidth / width;
            const int sy = sourceY + sourceHeight - 1 - row * sourceHeight / height;
            paint(device, x + column, y + row, dibPixel(info, bits, sx, sy), clip);
        }
    return height;
}

win::SHORT stretchBlt(void*, win::SHORT x, win::SHORT y, win::SHORT width, win::SHORT height, const void*, win::SHORT,
                      win::SHORT, win::SHORT, win::SHORT, win::DWORD, const void*, const win::DRAWMODE*,
                      const win::RECT* clip)
{
    note("STRETCHBLT " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
         std::to_string(height) + " clip " + rectText(*clip));
    return 1;
}

win::DWORD pixel(void* device, win::SHORT x, win::SHORT y, win::DWORD colour, const win::DRAWMODE*)
{
    // Paints without a note, so single pixels can be checked in the picture but not in the calls.
    paint(device, x, y, colour);
    return 1;
}

win::SHORT output(void*, win::SHORT style, win::SHORT count, const win::POINT*, const void* pen, const void* brush,
                  const win::DRAWMODE* mode, const win::RECT* clip)
{
    note("OUTPUT " + std::to_string(style) + " count " + std::to_string(count) + " rop2 " + std::to_string(mode->Rop2) +
         (pen ? " pen" : "") + (brush ? " brush" : "") + " clip " + rectText(*clip));
    return 1;
}

// Glyph fonts are drawn from their image; a device font only leaves its text in the calls.
win::DWORD extTextOut(void* device, win::SHORT x, win::SHORT y, const win::RECT* clip, const char* text,
                      win::SHORT count, const win::FONTINFO* font, const win::DRAWMODE* mode, const win::TEXTXFORM*,
                      const win::SHORT* widths, const win::RECT*, win::WORD options)
{
    // As the raster engine does: a text of no characters is only a box to fill.
    if (count == 0 && !(options & win::ETO_OPAQUE)) {
        note("TEXT REFUSED");
        return 0x80000000;
    }
    const bool wide = font->dfType & win::FONT_TYPE_WIDE_CODES;
    std::string line = "TEXT " + std::to_string(x) + "," + std::to_string(y) + " clip " + rectText(*clip) + " \"";
    const auto* image = win::fontImage(font);
    int pen = x;
    for (int k = 0; k < count; ++k) {
        // The cast keeps characters above 127 from turning into negative codes.
        const int code = wide ? int(reinterpret_cast<const std::uint16_t*>(text)[k]) : std::uint8_t(text[k]);
        line += wide ? std::to_string(code) + " " : std::string(1, char(code));
        if ((font->dfType & win::FONT_TYPE_DEVICE) || font->dfPixHeight == 0)
            continue; // a device font has no glyph images to draw from
        win::GlyphEntry3 entry;
        // The code is itself the index into the glyph table, with dfFirstChar not subtracted.
        std::memcpy(&entry, image + 148 + 6 * code, sizeof entry);
        for (int row = 0; row < font->dfPixHeight; ++row)
            for (int px = 0; px < entry.width; ++px) {
                // The glyph's byte columns lie one after another, each dfPixHeight bytes long, so
                // pixel 9 of a row is found one whole column further on.
                const auto byte = image[entry.offset + std::size_t(px / 8) * font->dfPixHeight + row];
                if ((byte >> (7 - px % 8)) & 1)
                    paint(device, pen + px, y + row, mode->TextColor, clip);
            }
        // Widths given by the caller replace the glyph's own advance but not the number of pixels
        // drawn, and CharExtra is added in either case.
        pen += widths ? widths[k] : entry.width;
        pen += mode->CharExtra;
    }
    note(line + "\"");
    return 1;
}

} // namespace

inkdrv::DriverDdiTable FakeDriver::table()
{
    // Entries that are not assigned below keep their zero value.
    inkdrv::DriverDdiTable t{};
    t.callerWord = 1;
    t.bitBlt = bitBlt;
    t.control = control;
    t.disable = disable;
    t.enable = enable;
    t.extDeviceMode = extDeviceMode;
    t.extTextOut = extTextOut;
    t.output = output;
    t.pixel = pixel;
    t.realizeObject = realize;
    t.setDIBitsToDevice = setDIBits;
    t.stretchBlt = stretchBlt;
    t.stretchDIBits = stretchDIBits;
    return t;
}

void FakeDriver::clearPicture()
{
    // Also gives the picture its size, so it must run after the page's width or height is set and
    // before anything is painted.
    picture.assign(std::size_t(pageWidth) * pageHeight, kWhite);
}

std::string FakeDriver::pictureText() const
{
    // One character a pixel and one line a row, the top row first. Colours without a letter of
    // their own, grey among them, become '?'.
    std::string text;
    for (int y = 0; y < pageHeight; ++y) {
        for (int x = 0; x < pageWidth; ++x) {
            const auto c = at(x, y);
            text += c == kWhite     ? '.'
                    : c == 0        ? '#'
                    : c == 0x0000FF ? 'r'
                    : c == 0x00FF00 ? 'g'
                    : c == 0xFF0000 ? 'b'
                                    : '?';
        }
        text += '\n';
    }
    return text;
}

std::vector<std::string> FakeDriver::callsOf(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const auto& call : calls)
        if (call.rfind(prefix, 0) == 0)
            found.push_back(call);
    return found;
}

} // namespace drainer::test
