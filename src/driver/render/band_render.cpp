// A drawn band becomes printer data: the raster engine cuts it into strip lines, each line is halftoned through
// tonemod or converted into ink planes, and the weave pass output stores it and sends the passes it completes.
#include "platform/kernel/loader.h"
#include "platform/kernel/messages.h"
#include "src/driver/render/channel_writes.h"
#include "src/driver/render/page_steps.h"
#include "src/driver/render/selection.h"
#include "src/driver/weave/pass_output.h"
#include "src/weave/weave.h"

#include <algorithm>
#include <cstring>

namespace inkdrv {
namespace {

constexpr std::uint16_t kBlackFormatCode = 1;
constexpr std::uint32_t kDriverColourMethod = 259;
// Messages are pumped this often while a band renders, in milliseconds.
constexpr std::uint32_t kPumpInterval = 50;

bool hasPipe(const PDEVICE& device, std::uint8_t flag)
{
    return device.pdPipe & flag;
}

// The strip fields that the halftoning rewrites for one line.
struct StripShape {
    win::WORD widthBytes;
    win::BYTE planes;
    win::BYTE bitsPerPixel;
    win::BYTE* bits;

    static StripShape of(const win::BITMAP& strip)
    {
        return {strip.bmWidthBytes, strip.bmPlanes, strip.bmBitsPixel, strip.bmBits};
    }
    void restore(win::BITMAP& strip) const
    {
        strip.bmWidthBytes = widthBytes;
        strip.bmPlanes = planes;
        strip.bmBitsPixel = bitsPerPixel;
        strip.bmBits = bits;
    }
};

// The line's range in bytes of the strip line, as the raster engine found it and as the ink planes hold it.
struct ByteRange {
    int first;
    int end;
};

// The page line of a band line: band lines of a line-doubled page are already doubled, their origin is not.
long pageLineOf(const PDEVICE& device, int line)
{
    const long origin = device.pdBandOrigin.y;
    return line + (hasPipe(device, pipe_flag::LineDoubling) ? 2 * origin : origin);
}

// One halftone call; false when tonemod reports a failure.
struct HalftoneCall {
    tone::Halftoner* halftoner;
    const tone::BYTE* source;
    tone::BYTE* destination;
    long planeStride;
    int firstPixel;
    int count;
    int start;
};

bool halftone(const PDEVICE& device, const HalftoneCall& call, long pageLine)
{
    return device.pdHalftoneProc(call.halftoner, call.source, call.destination, call.planeStride,
                                 tone::INT(call.firstPixel), tone::WORD(call.count), tone::WORD(call.start), 1,
                                 tone::WORD(pageLine), 0, 0) == tone::TM_OK;
}

// A grey line halftoned in place into one ink plane.
bool halftoneGreyLine(PDEVICE& device, const Selection& s, ByteRange& range, long pageLine)
{
    win::BITMAP& strip = device.pdStrip;
    int lineBytes = strip.bmWidthBytes;
    int first = range.first & ~7;
    int end = range.end;
    if (hasPipe(device, pipe_flag::HorizontalHalving)) {
        first = (first + 1) / 2, end = (end + 1) / 2, lineBytes = (lineBytes + 1) / 2;
    } else if (hasPipe(device, pipe_flag::HorizontalDoubling)) {
        first *= 2, end *= 2, lineBytes *= 2;
    }
    if (s.twoBitDots()) {
        device.pdInkLineBytes = std::uint16_t((lineBytes + 3) / 4);
        range = {first / 4, (end + 3) / 4};
    } else {
        device.pdInkLineBytes = std::uint16_t(((lineBytes + 7) / 8 + 1) & ~1);
        range = {first / 8, (end + 7) / 8};
    }
    return halftone(device, {device.pdHalftoners[0], strip.bmBits, strip.bmBits, 0, 0, end, 0}, pageLine);
}

// Where a run of pixels lands in the ink planes, by the line's scaling and dot depth.
HalftoneCall placeRun(const PDEVICE& device, bool twoBits, int pixel, int count)
{
    const int i = pixel, n = count;
    const bool halving = hasPipe(device, pipe_flag::HorizontalHalving);
    const bool doubling = hasPipe(device, pipe_flag::HorizontalDoubling);
    HalftoneCall call{};
    int byte;
    if (!twoBits) {
        if (halving)
            byte = i / 16, call.firstPixel = (i / 2) % 8, call.count = (n + 1) / 2, call.start = (i + 1) / 2;
        else if (doubling)
            byte = i / 4, call.firstPixel = 2 * (i % 4), call.count = 2 * n, call.start = 2 * i;
        else
            byte = i / 8, call.firstPixel = i % 8, call.count = n, call.start = i;
    } else {
        if (halving)
            byte = i / 8, call.firstPixel = (i / 2) % 4, call.count = (n + 1) / 2, call.start = (i + 1) / 2;
        else if (doubling)
            byte = i / 2, call.firstPixel = 2 * (i % 2), call.count = 2 * n, call.start = 2 * i;
        else
            byte = i / 4, call.firstPixel = i % 4, call.count = n, call.start = i;
    }
    call.destination = device.pdInkBuffer + byte;
    call.planeStride = device.pdInkLineBytes;
    return call;
}

constexpr int kPixelBytes = 4; // a class byte, then red, green and blue

bool whitePixel(const tone::BYTE* pixel)
{
    return pixel[1] == 0xFF && pixel[2] == 0xFF && pixel[3] == 0xFF;
}

// A line of 32-bit pixels halftoned run by run, each run by the halftoner of its pixel class, into the ink buffer
// and from there over the strip line.
bool halftoneColourLine(PDEVICE& device, const Selection& s, ByteRange& range, long pageLine)
{
    win::BITMAP& strip = device.pdStrip;
    tone::BYTE* line = strip.bmBits;
    const int lineBytes = strip.bmWidthBytes;
    const int channels = device.pdColourFormat.channels;
    const bool halving = hasPipe(device, pipe_flag::HorizontalHalving);
    const bool doubling = hasPipe(device, pipe_flag::HorizontalDoubling);
    const int first = range.first & ~31;
    int inkLineBytes, newFirst, newEnd;
    if (halving) {
        inkLineBytes = (((lineBytes + 1) / 2 + 7) / 8 + 7) / 4;
        newFirst = ((first + 1) / 2) / 32, newEnd = ((range.end + 1) / 2 + 31) / 32;
    } else if (doubling) {
        inkLineBytes = ((2 * lineBytes + 7) / 8 + 7) / 4;
        newFirst = first / 16, newEnd = (2 * range.end + 31) / 32;
    } else {
        inkLineBytes = ((lineBytes + 7) / 8 + 7) / 4;
        newFirst = first / 32, newEnd = (range.end + 31) / 32;
    }
    if (s.twoBitDots())
        inkLineBytes *= 2, newFirst *= 2, newEnd *= 2;
    device.pdInkLineBytes = std::uint16_t(inkLineBytes);
    range = {newFirst, newEnd};
    std::memset(device.pdInkBuffer, 0, std::size_t(inkLineBytes) * std::size_t(channels));

    const bool driverColour = device.pdSettings.dm.dmICMMethod == kDriverColourMethod;
    const int pixels = lineBytes / kPixelBytes;
    bool good = true;
    int p = 0;
    while (p < pixels) {
        const tone::BYTE* at = line + p * kPixelBytes;
        const tone::BYTE pixelClass = at[0];
        const bool white = pixelClass > 3 && whitePixel(at);
        int n = 1;
        while (p + n < pixels) {
            const tone::BYTE* next = line + (p + n) * kPixelBytes;
            if (next[0] != pixelClass || (pixelClass > 3 && whitePixel(next) != white))
                break;
            ++n;
        }
        int runClass = pixelClass > 3 ? (white ? pixelClass : 0) : pixelClass;
        if (!driverColour && runClass <= 3)
            runClass = 3;
        if (halving && n % 2 == 1) {
            // Halved runs start on even pixels: a halftoned run takes one more pixel, a white run gives its last
            // pixel to the next run.
            if (runClass <= 3 && p + n < pixels) {
                ++n;
            } else if (runClass > 3 && p + n < pixels) {
                std::memcpy(line + (p + n - 1) * kPixelBytes, line + (p + n) * kPixelBytes, kPixelBytes);
                --n;
            }
        }
        if (n > 0 && runClass <= 3) {
            HalftoneCall call = placeRun(device, s.twoBitDots(), p, n);
            call.halftoner = device.pdHalftoners[runClass];
            call.source = at;
            good = halftone(device, call, pageLine) && good;
        }
        p += std::max(n, 1);
    }
    std::memcpy(line, device.pdInkBuffer, std::size_t(inkLineBytes) * std::size_t(channels));
    return good;
}

// tonemod's step: the strip line becomes C one-bit (or two-bit) ink planes and the range their bytes.
void halftoneStripLine(PDEVICE& device, const Selection& s, ByteRange& range, long pageLine)
{
    win::BITMAP& strip = device.pdStrip;
    tone::BYTE* line = strip.bmBits;
    const int lineBytes = strip.bmWidthBytes;
    const int channels = device.pdColourFormat.channels;
    std::fill(line, line + std::clamp(range.first, 0, lineBytes), tone::BYTE{0xFF});
    std::fill(line + std::clamp(range.end, 0, lineBytes), line + lineBytes, tone::BYTE{0xFF});

    bool good = device.pdHalftoneProc != nullptr;
    if (good && channels == 1)
        good = halftoneGreyLine(device, s, range, pageLine);
    else if (good && device.pdInkBuffer)
        good = halftoneColourLine(device, s, range, pageLine);
    else
        good = false;
    if (!good) {
        KeepStatus(device, StatusFailed);
        std::memset(line, 0, std::size_t(device.pdInkLineBytes) * std::size_t(channels));
    }
    strip.bmWidthBytes = device.pdInkLineBytes;
    strip.bmBitsPixel = 1;
    strip.bmPlanes = win::BYTE(channels);
}

// The weave's mode code of each medium code of the model.
weave::WORD weaveModeCode(std::uint16_t mediaCode)
{
    static constexpr weave::WORD codes[9] = {0, 0, 2, 3, 1, 5, 4, 16, 7};
    return mediaCode < 9 ? codes[mediaCode] : 0;
}

weave::WORD weaveResolution(std::uint8_t pitch)
{
    return pitch == 2 ? 1440 : pitch ? weave::WORD(3600 / pitch) : 0;
}

// The length of the page that the weave plans, in lines.
struct WeaveLengths {
    weave::LONG printable;
    weave::LONG page;
};

WeaveLengths weaveLengths(const PDEVICE& device, const Selection& s)
{
    weave::LONG page = device.pdRotation != 0 ? device.pdPrintable.cx : device.pdPrintable.cy;
    if (hasPipe(device, pipe_flag::LineDoubling))
        page *= 2;
    if (device.pdSettings.FSTANDARDAREA)
        return {page, page};
    // The printable length of the size's maximum-area variant, the first row of its group.
    const auto sizes = s.view.paperSizes();
    const std::size_t groupFirst = device.pdSettings.paperSizeIndex & ~3u;
    const model::PaperSizeRow& row = groupFirst < sizes.size() ? sizes[groupFirst] : *s.paper;
    weave::LONG length;
    if (s.paper->paperId == kCustomPaperId)
        length = weave::LONG(device.pdSettings.customLength) - row.portrait.length - row.portrait.top;
    else
        length = device.pdRotation == 0 ? row.portrait.length : row.landscape.width;
    return {length / PaperUnitDivisor(s.resolution->id), page};
}

bool createWeaveContext(PDEVICE& device, const Selection& s)
{
    const bool black = device.pdColourFormat.code == kBlackFormatCode;
    const weave::WORD inkSet = black ? 0 : device.pdStrip.bmPlanes == 4 ? 1 : 3;
    const weave::WORD flags =
        weave::WORD((device.pdSettings.MWPASS == 2 ? weave::SelectRows : 0) |
                    ((device.pdWeaveFlags & 1) ? weave::Interleaved : 0) | (s.twoBitDots() ? weave::TwoBitDots : 0));
    long x = device.pdBandOrigin.x;
    if (hasPipe(device, pipe_flag::HorizontalDoubling))
        x *= 2;
    if (hasPipe(device, pipe_flag::HorizontalHalving))
        x /= 2;
    const weave::LONG xOffset = weave::LONG(std::uint16_t(x + device.pdSkipX));
    const WeaveLengths lengths = weaveLengths(device, s);
    const weave::WeavePageLimit limit{lengths.page, -1};
    const weave::WeaveInitOptions options{0, &limit};

    const win::HINSTANCE tables = win::LoadLibrary("inkmodes.dll");
    if (win::loadFailed(tables)) {
        KeepStatus(device, StatusFailed);
        return false;
    }
    const weave::WeaveTableSource source{tables, &device};
    const weave::WORD made =
        weave::createContext(&device.pdWeave, inkSet, weaveResolution(device.pdPitchX),
                             weaveResolution(device.pdPitchY), weaveModeCode(s.medium->code), 0, flags, xOffset,
                             device.pdStrip.bmWidthBytes, lengths.printable, &source, &options);
    win::FreeLibrary(tables);
    if (!made) {
        device.pdWeave = nullptr;
        KeepStatus(device, StatusOutOfMemory);
        return false;
    }
    return true;
}

// The raster engine's four-plane strips carry black in their fourth plane (0 where a black dot is), which the
// conversion to ink planes recomputes from the three colour planes alone: a black dot is first made black in those.
void keepBlackDots(win::BITMAP& strip, ByteRange range)
{
    if (strip.bmPlanes != 4 || strip.bmBitsPixel != 1)
        return;
    win::BYTE* colour = strip.bmBits;
    const win::BYTE* black = strip.bmBits + 3 * std::size_t(strip.bmWidthBytes);
    for (int i = std::max(range.first, 0); i < range.end && i < strip.bmWidthBytes; ++i)
        for (int plane = 0; plane < 3; ++plane)
            colour[std::size_t(plane) * strip.bmWidthBytes + std::size_t(i)] &= black[i];
}

void processStripLine(PDEVICE& device, const Selection& s, const PagekitEntries& pagekit, int line, ByteRange range)
{
    const StripShape saved = StripShape::of(device.pdStrip);
    const long pageLine = pageLineOf(device, line);
    if (hasPipe(device, pipe_flag::ToneModuleHalftoning))
        halftoneStripLine(device, s, range, pageLine);
    else if (device.pdColourFormat.code == kBlackFormatCode)
        pagekit.invertPlaneBytes(&device.pdStrip, win::WORD(range.first), win::WORD(range.end));
    else {
        keepBlackDots(device.pdStrip, range);
        pagekit.rgbPlanesToCmyk(&device.pdStrip, win::WORD(range.first), win::WORD(range.end));
    }

    if (!(device.pdWeaveReady & 1)) {
        if (!createWeaveContext(device, s)) {
            saved.restore(device.pdStrip);
            return;
        }
        device.pdWeaveReady |= 1;
    }
    WeaveLineBatch batch;
    const win::BITMAP& strip = device.pdStrip;
    const int first = std::max(range.first, 0);
    for (int k = 0; k < strip.bmPlanes && k < weave::maxPlanes; ++k)
        batch.planes[k] = strip.bmBits + std::size_t(k) * strip.bmWidthBytes + std::size_t(first);
    batch.startByte = weave::WORD(first);
    batch.byteCount = weave::WORD(std::max(range.end - first, 0));
    batch.firstLine = weave::LONG(pageLine);
    batch.lineCount = 1;
    if (!StoreWeaveLines(device.pdWeave, &batch, 0, 1, range.end <= first ? 1 : 0))
        KeepStatus(device, StatusFailed);
    saved.restore(device.pdStrip);
}

// The bytes of one strip line in all its planes, which the line doubling keeps for the line's second copy.
std::size_t stripLineBytes(const win::BITMAP& strip)
{
    return std::size_t(strip.bmWidthBytes) * std::max<std::size_t>(strip.bmPlanes, 1);
}

} // namespace

void RenderBand(PDEVICE& device)
{
    const auto s = SelectionOf(device);
    const PagekitEntries* pagekit = pageEntries();
    if (!s || !pagekit) {
        KeepStatus(device, StatusFailed);
        return;
    }
    std::uint32_t started = win::GetTickCount();
    pagekit::StripCursor cursor;
    cursor.bandLeft = win::WORD(device.pdBandOrigin.x);
    cursor.bandTop = win::WORD(device.pdBandOrigin.y);
    cursor.line = 0;
    cursor.rotation = win::WORD(device.pdRotation);
    cursor.flags = win::WORD(((device.pdFlags & device_flag::Mirror) ? pagekit::Mirror : 0) |
                             ((device.pdFlags & device_flag::SkipWhiteLines) ? pagekit::SkipBlank : 0) |
                             ((device.pdColourFormat.flags & 1) ? pagekit::InvertRange : 0));
    while (pagekit->getNextBandStrip(device.pdRaster, &device.pdBand, &device.pdStrip, &cursor)) {
        const ByteRange range{cursor.first, cursor.end};
        const std::size_t bytes = stripLineBytes(device.pdStrip);
        if (hasPipe(device, pipe_flag::LineDoubling) && device.pdLineSave && bytes <= LineSaveBytes(device)) {
            std::memcpy(device.pdLineSave, device.pdStrip.bmBits, bytes);
            processStripLine(device, *s, *pagekit, 2 * cursor.line, range);
            std::memcpy(device.pdStrip.bmBits, device.pdLineSave, bytes);
            processStripLine(device, *s, *pagekit, 2 * cursor.line + 1, range);
        } else {
            processStripLine(device, *s, *pagekit, cursor.line, range);
        }
        device.pdRenderLine = std::int16_t(cursor.line);
        while ((device.pdFlags & device_flag::JobPaused) && !(device.pdFlags & device_flag::JobCancelled))
            pagekit->pumpMessages(device.pdRaster);
        if (device.pdFlags & device_flag::JobCancelled)
            return;
        if (win::GetTickCount() - started > kPumpInterval) {
            pagekit->pumpMessages(device.pdRaster);
            started = win::GetTickCount();
        }
        cursor.line = win::WORD(cursor.line + std::max<int>(device.pdStrip.bmHeight, 1));
    }
}

void EndWeaveContext(PDEVICE& device)
{
    if (device.pdWeave)
        weave::destroyContext(device.pdWeave);
    device.pdWeave = nullptr;
    device.pdWeaveReady &= std::uint8_t(~1u);
}

void EndRasterPage(PDEVICE& device)
{
    if (device.pdWeave) {
        const win::WORD stripBytes = device.pdStrip.bmWidthBytes;
        if (hasPipe(device, pipe_flag::ToneModuleHalftoning))
            device.pdStrip.bmWidthBytes = device.pdInkLineBytes;
        if (!StoreWeaveLines(device.pdWeave, nullptr, 1, 1, 0))
            KeepStatus(device, StatusFailed);
        device.pdStrip.bmWidthBytes = stripBytes;
    }
    EndWeaveContext(device);
    FreePageBuffers(device);
    if (device.pdFeed.y == 0)
        PrintCommand(device, "\n");
    ReleasePageColour(device);
}

} // namespace inkdrv
