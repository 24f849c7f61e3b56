// The drawing entries. Each has three ways: into a memory bitmap with pagekit; for the device in record mode, into
// the journal through spoolrec; in render mode, with pagekit into the current band, its coordinates moved from the
// page to the band.
#include "platform/kernel/memory.h"
#include "src/driver/entry/device.h"
#include "src/driver/entry/entries.h"
#include "src/driver/entry/imports.h"
#include "src/driver/render/page_lifecycle.h"

#include <cstdlib>
#include <cstring>

namespace inkdrv {

namespace {

constexpr win::DWORD kFailedPixel = 0x80000000;
constexpr win::DWORD kFailedText = 0x80000000;
constexpr win::SHORT kDeltaPoints = 0x1234; // the despooler's delta-coded scan lines
// With points of four bytes, 0x3FFF of them take 0xFFFC bytes, which just fits the limit of 0xFFFF
// that LocalBlock sets.
constexpr win::SHORT kMostScanPoints = 0x3FFF;
constexpr win::SHORT kXResolution720 = 720;
constexpr win::BYTE kRopDAndNotS = 0x22;
constexpr win::BYTE kRopMergeCopyInverted = 0xEA;
// Takes the pattern where the source bit is 1 and keeps the destination where it is 0. "D and not
// S" gives black and the destination for the same bits, so with a black brush the two agree.
constexpr win::DWORD kRopDSPDxax = 0x00E20746;
// The band state from which a band for graphics is out.
constexpr std::uint16_t kGraphicsBand = 3;

// A fixed local block, freed when it goes.
class LocalBlock {
public:
    // A size above 0xFFFF is not tried at all, because casting it to the allocator's UINT could
    // cut it down to a smaller block. That case and a failed allocation both show as a null
    // data(), which callers have to test.
    explicit LocalBlock(std::size_t bytes)
        : handle_(bytes <= 0xFFFF ? win::LocalAlloc(win::LMEM_FIXED, win::UINT(bytes)) : 0),
          data_(handle_ ? win::LocalLock(handle_) : nullptr)
    {
    }
    ~LocalBlock()
    {
        if (handle_) {
            win::LocalUnlock(handle_);
            win::LocalFree(handle_);
        }
    }
    // The block has one owner; a copy would unlock and free the same handle a second time.
    LocalBlock(const LocalBlock&) = delete;
    LocalBlock& operator=(const LocalBlock&) = delete;
    void* data() const { return data_; }

private:
    // Has to stay ahead of data_: members are initialised in the order of declaration, and data_
    // is locked from this handle.
    win::HLOCAL handle_;
    void* data_;
};

// Where a call draws: the band of the device, or a memory bitmap, with the raster context of the owning device.
struct Target {
    PDEVICE* device = nullptr; // the destination itself, when it is the device
    PDEVICE* owner = nullptr;  // the device that owns the destination, when there is one
    // Null when no owning device was found, as for a bitmap whose chain of owners ends without
    // one.
    pagekit::RasterContext* context = nullptr;
    pagekit::BandBitmap* bitmap = nullptr;
};

// Sorts a destination into three cases: the device itself, where device and owner are the same; a
// bitmap that belongs to a device, where only owner is set; and a bitmap without one, where both
// are null. The entries branch on device, while the 720 dot case and RealizeObject look at owner.
Target targetOf(void* destination)
{
    Target target;
    target.device = DeviceOf(destination);
    target.owner = target.device ? target.device : OwnerOf(destination);
    target.context = target.owner ? target.owner->pdRaster : nullptr;
    // Whatever is not the driver's device is taken as a bitmap here, without a further test.
    target.bitmap = target.device ? &target.device->pdBand : static_cast<pagekit::BandBitmap*>(destination);
    return target;
}

// In render mode a call draws only into a band handed out for graphics, and never while the page is sampled.
bool bandTakesDrawing(const PDEVICE& device)
{
    return device.pdBandState >= kGraphicsBand && device.pdPhotoPass != PhotoSampling;
}

// Marks the band as drawn on and gives the move from page dots to band dots.
win::POINT enterBand(PDEVICE& device)
{
    device.pdFlags |= device_flag::BandHasDrawing;
    return {device.pdBandRect.left, device.pdBandRect.top};
}

win::SHORT movedX(win::SHORT x, const win::POINT& band)
{
    return win::SHORT(x - band.x);
}

win::SHORT movedY(win::SHORT y, const win::POINT& band)
{
    return win::SHORT(y - band.y);
}

// A copy of a caller's rectangle in band dots; null stays null.
struct MovedRect {
    // The pointer refers to the member rect of this same object, so the object has to live until
    // the engine call returns and should not be copied.
    win::RECT rect{};
    const win::RECT* pointer = nullptr;
    MovedRect(const win::RECT* from, const win::POINT& band)
    {
        if (!from)
            return;
        rect = {win::INT(from->left - band.x), win::INT(from->top - band.y), win::INT(from->right - band.x),
                win::INT(from->bottom - band.y)};
        pointer = &rect;
    }
};

bool isOnePlaneOneBit(const win::BITMAP& bitmap)
{
    return bitmap.bmPlanes == 1 && bitmap.bmBitsPixel == 1;
}

// A source GDI has to convert first: neither monochrome nor of the band's own format.
bool needsConversion(const win::BITMAP* source, const win::BITMAP& band)
{
    // No source at all needs no conversion, as in a plain pattern fill. A monochrome source passes
    // whatever the band's format is.
    return source && !isOnePlaneOneBit(*source) &&
           (source->bmPlanes != band.bmPlanes || source->bmBitsPixel != band.bmBitsPixel);
}

bool dibFormatDrawable(const win::BITMAPINFO* info)
{
    // Also screens out a null info, so callers can read the header freely once this has agreed.
    if (!info || info->bmiHeader.biPlanes != 1)
        return false;
    const auto bits = info->bmiHeader.biBitCount;
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

auto* mutableMode(const win::DRAWMODE* mode)
{
    return const_cast<win::DRAWMODE*>(mode);
}

auto* physicalBrush(const void* brush)
{
    return static_cast<const win::PBRUSH*>(brush);
}

// A monochrome source at 720 dots an inch: "D and not S" is drawn as a pattern through the source in the text
// colour, and 0xEA without colour matching, so that the engine's colour matching cannot thin black text.
win::SHORT blit720(const Target& target, pagekit::BandBitmap* dest, win::SHORT x, win::SHORT y,
                   const win::BITMAP* source, win::SHORT xs, win::SHORT ys, win::SHORT cx, win::SHORT cy,
                   win::DWORD rop, const void* brush, const win::DRAWMODE* mode)
{
    const PagekitEntries& pk = pagekitEntries();
    // This operation keeps the caller's brush and differs from an ordinary blit only in having
    // colour matching off while it runs.
    if (win::ropIndex(rop) == kRopMergeCopyInverted) {
        // The former setting is kept and put back right after the blit, because the raster context
        // is shared with the calls that follow.
        const win::WORD previous = pk.setColorMatching(target.context, 0);
        const win::SHORT result = win::SHORT(
            pk.rasterBitBlt(target.context, dest, x, y, source, xs, ys, cx, cy, rop, physicalBrush(brush), mode));
        pk.setColorMatching(target.context, previous);
        return result;
    }
    win::LOGBRUSH solid;
    solid.lbStyle = win::BS_SOLID;
    // The brush passed in by the caller is not used on this path; the text colour takes its place,
    // or 0 when there is no mode.
    solid.lbColor = mode ? mode->TextColor : 0;
    // The brush is realised in two steps: a null output only asks for the size, and the second
    // call fills a block of that size. A size of 0 or a failed allocation gives up before anything
    // is drawn.
    const win::DWORD size = pk.realizePenBrush(target.context, dest, win::OBJ_BRUSH, &solid, nullptr, 0);
    LocalBlock block(size);
    if (size == 0 || !block.data())
        return 0;
    pk.realizePenBrush(target.context, dest, win::OBJ_BRUSH, &solid, block.data(), 0);
    // Matching is switched off only after the brush has been realised, so it is off for the blit
    // alone. The block has to stay alive until the blit is done, since the brush lies in it.
    const win::WORD previous = pk.setColorMatching(target.context, 0);
    const win::SHORT result = win::SHORT(pk.rasterBitBlt(target.context, dest, x, y, source, xs, ys, cx, cy,
                                                         kRopDSPDxax, physicalBrush(block.data()), mode));
    pk.setColorMatching(target.context, previous);
    return result;
}

bool takes720Case(const Target& target, const win::BITMAP* source, win::DWORD rop)
{
    // Judged by the owner's resolution and not by the destination's kind, so a memory bitmap that
    // belongs to a 720 dot device takes the same path as its band. The owner is tested first
    // because it may be null.
    const win::BYTE index = win::ropIndex(rop);
    return target.owner && target.owner->pdResolution[0].x == kXResolution720 && source && isOnePlaneOneBit(*source) &&
           (index == kRopDAndNotS || index == kRopMergeCopyInverted);
}

win::SHORT rasterBlit(const Target& target, pagekit::BandBitmap* dest, win::SHORT x, win::SHORT y,
                      const win::BITMAP* source, win::SHORT xs, win::SHORT ys, win::SHORT cx, win::SHORT cy,
                      win::DWORD rop, const void* brush, const win::DRAWMODE* mode)
{
    if (takes720Case(target, source, rop))
        return blit720(target, dest, x, y, source, xs, ys, cx, cy, rop, brush, mode);
    return win::SHORT(pagekitEntries().rasterBitBlt(target.context, dest, x, y, source, xs, ys, cx, cy, rop,
                                                    physicalBrush(brush), mode));
}

win::SHORT scanLinesInBand(PDEVICE& device, win::SHORT count, const win::POINT* points, const void* pen,
                           const void* brush, const win::DRAWMODE* mode, const win::RECT* clip)
{
    // Too many points is a failure, while none at all, or a null list, is a success with nothing
    // to draw. Neither marks the band as drawn on.
    if (count > kMostScanPoints)
        return 0;
    if (count < 1 || !points)
        return 1;
    // The points are moved in a copy, so the caller's own list stays in page dots.
    LocalBlock block(std::size_t(count) * sizeof(win::POINT));
    if (!block.data())
        return 0;
    const win::POINT band = enterBand(device);
    auto* moved = static_cast<win::POINT*>(block.data());
    // Point 0 carries the line (and the pair count); the others are pairs of left and right x.
    moved[0] = {points[0].x, win::INT(points[0].y - band.y)};
    // Both members of a pair are x positions, so band.x comes off each. With the band's corner at
    // (100, 800), a line at y 950 with the pair {300, 420} becomes y 150 with the pair {200, 320}.
    for (int i = 1; i < count; ++i)
        moved[i] = {win::INT(points[i].x - band.x), win::INT(points[i].y - band.x)};
    const MovedRect movedClip(clip, band);
    return pagekitEntries().rasterOutput(device.pdRaster, &device.pdBand, win::OS_SCANLINES, count, moved,
                                         static_cast<const win::PPEN*>(pen), physicalBrush(brush), mutableMode(mode),
                                         movedClip.pointer);
}

} // namespace

win::SHORT BitBlt(void* destination, win::SHORT x, win::SHORT y, const void* source, win::SHORT xs, win::SHORT ys,
                  win::SHORT cx, win::SHORT cy, win::DWORD rop, const void* brush, const win::DRAWMODE* mode)
{
    // A source that is not a memory bitmap, such as the device itself, cannot be read back, so the
    // call is declined.
    if (source && !win::isBitmap(source))
        return 0;
    const auto* sourceBitmap = static_cast<const win::BITMAP*>(source);
    const Target target = targetOf(destination);
    // A memory bitmap has its own coordinates and needs neither a job nor a band, so nothing is
    // moved.
    if (!target.device)
        return rasterBlit(target, target.bitmap, x, y, sourceBitmap, xs, ys, cx, cy, rop, brush, mode);
    PDEVICE& device = *target.device;
    if (IsRecordMode(device)) {
        // The answer -1 leaves the source to GDI to convert, so the journal does not receive a
        // bitmap in a foreign format.
        if (needsConversion(sourceBitmap, device.pdBand))
            return -1;
        // An information context has no journal to record into.
        if (!device.pdJournal)
            return 0;
        return win::SHORT(
            spoolrecEntries().bitBlt(device.pdJournal, x, y, sourceBitmap, xs, ys, cx, cy, rop, brush, mode));
    }
    // Answers 1 although nothing is drawn: the call is done as far as this band goes, and 0 would
    // read as an error.
    if (!bandTakesDrawing(device))
        return 1;
    const win::POINT band = enterBand(device);
    // Only the destination is moved. The source position counts within the source bitmap, and the
    // extents do not depend on the band.
    return rasterBlit(target, &device.pdBand, movedX(x, band), movedY(y, band), sourceBitmap, xs, ys, cx, cy, rop,
                      brush, mode);
}

win::SHORT StretchBlt(void* destination, win::SHORT x, win::SHORT y, win::SHORT cx, win::SHORT cy, const void* source,
                      win::SHORT xs, win::SHORT ys, win::SHORT cxs, win::SHORT cys, win::DWORD rop, const void* brush,
                      const win::DRAWMODE* mode, const win::RECT* clip)
{
    if (source && !win::isBitmap(source))
        return -1;
    const auto* sourceBitmap = static_cast<const win::BITMAP*>(source);
    const Target target = targetOf(destination);
    const PagekitEntries& pk = pagekitEntries();
    if (!target.device)
        return pk.rasterStretchBlt(target.context, target.bitmap, x, y, cx, cy, sourceBitmap, xs, ys, cxs, cys, rop,
                                   physicalBrush(brush), mode, clip);
    PDEVICE& device = *target.device;
    // Tested after the bitmap case, so drawing into memory works without a job while drawing on
    // the device is refused.
    if (!IsJobOpen(device))
        return 0;
    if (IsRecordMode(device)) {
        if (needsConversion(sourceBitmap, device.pdBand))
            return -1;
        return device.pdJournal ? win::SHORT(spoolrecEntries().stretchBlt(device.pdJournal, x, y, cx, cy, sourceBitmap,
                                                                          xs, ys, cxs, cys, rop, brush, mode, clip))
                                : win::SHORT(0);
    }
    if (!bandTakesDrawing(device))
        return 1;
    const win::POINT band = enterBand(device);
    // The clip is given in page dots like the destination, so it has to move by the same amount;
    // left as it was, it would cut the wrong part of the band.
    const MovedRect movedClip(clip, band);
    return pk.rasterStretchBlt(device.pdRaster, &device.pdBand, movedX(x, band), movedY(y, band), cx, cy, sourceBitmap,
                               xs, ys, cxs, cys, rop, physicalBrush(brush), mode, movedClip.pointer);
}

win::SHORT Output(void* destination, win::SHORT style, win::SHORT count, const win::POINT* points, const void* pen,
                  const void* brush, const win::DRAWMODE* mode, const win::RECT* clip)
{
    const Target target = targetOf(destination);
    const PagekitEntries& pk = pagekitEntries();
    const auto* physicalPen = static_cast<const win::PPEN*>(pen);
    // The point list goes on without its const because the engine takes it so; points, mode and
    // clip are passed unmoved, since they already refer to the bitmap.
    if (!target.device)
        return pk.rasterOutput(target.context, target.bitmap, style, count, const_cast<win::POINT*>(points),
                               physicalPen, physicalBrush(brush), mutableMode(mode), clip);
    PDEVICE& device = *target.device;
    if (!IsJobOpen(device))
        return 0;
    if (IsRecordMode(device))
        return device.pdJournal ? win::SHORT(spoolrecEntries().output(device.pdJournal, style, count, points,
                                                                      physicalPen, brush, mode, clip))
                                : win::SHORT(0);
    if (!bandTakesDrawing(device))
        return 1;
    // Scan lines need their own path: after the first point the entries are pairs of x positions,
    // which an ordinary move of x and y would spoil.
    if (style == win::OS_SCANLINES)
        return scanLinesInBand(device, count, points, pen, brush, mode, clip);
    if (style == kDeltaPoints && points) {
        // The stream's base point is moved where it lies, in the caller's own stream.
        const win::POINT band = enterBand(device);
        // Since the rest of the stream is coded as differences, moving this one point shifts all
        // of it.
        auto* base = const_cast<win::POINT*>(points);
        *base = {win::INT(base->x - band.x), win::INT(base->y - band.y)};
        const MovedRect movedClip(clip, band);
        return pk.rasterOutput(device.pdRaster, &device.pdBand, style, count, base, physicalPen, physicalBrush(brush),
                               mutableMode(mode), movedClip.pointer);
    }
    // Every other shape is declined, and GDI breaks it down into scan lines.
    return pk.rasterOutput(device.pdRaster, &device.pdBand, style, count, const_cast<win::POINT*>(points), physicalPen,
                           physicalBrush(brush), mutableMode(mode), clip);
}

win::DWORD Pixel(void* destination, win::SHORT x, win::SHORT y, win::DWORD colour, const win::DRAWMODE* mode)
{
    const Target target = targetOf(destination);
    const PagekitEntries& pk = pagekitEntries();
    if (!target.device)
        return pk.rasterPixel(target.context, target.bitmap, x, y, colour, mode);
    // From here on failure is kFailedPixel and not 0, because 0 is also a valid colour, black.
    PDEVICE& device = *target.device;
    if (!IsJobOpen(device))
        return kFailedPixel;
    if (IsRecordMode(device))
        return device.pdJournal ? spoolrecEntries().pixel(device.pdJournal, x, y, colour, mode) : kFailedPixel;
    if (!bandTakesDrawing(device))
        return 1;
    const win::POINT band = enterBand(device);
    return pk.rasterPixel(device.pdRaster, &device.pdBand, movedX(x, band), movedY(y, band), colour, mode);
}

win::SHORT SetDIBitsToDevice(void* destination, win::SHORT x, win::SHORT y, win::WORD startScan, win::WORD scans,
                             const win::RECT* clip, const win::DRAWMODE* mode, const void* bits,
                             const win::BITMAPINFO* info, const void* colourInfo)
{
    PDEVICE* device = DeviceOf(destination);
    // Draws only on the device itself: a memory bitmap, an unsupported format and a device without
    // an open job all get 0. The device is tested first, since IsJobOpen reads from it.
    if (!device || !dibFormatDrawable(info) || !IsJobOpen(*device))
        return 0;
    if (IsRecordMode(*device))
        return device->pdJournal ? win::SHORT(spoolrecEntries().setDIBitsToDevice(
                                       device->pdJournal, x, y, startScan, scans, clip, mode, bits, info, colourInfo))
                                 : win::SHORT(0);
    // Photo enhancement may take the image: sampled in the sampling pass, enhanced in place before it is drawn.
    if (PhotoStep(*device, info, const_cast<void*>(bits), scans))
        return 1;
    // Comes after PhotoStep on purpose: this test refuses drawing while the page is sampled, so
    // the other way round the sampling pass would not get to see an image.
    if (!bandTakesDrawing(*device))
        return 1;
    const win::POINT band = enterBand(*device);
    // The start scan and the number of scans count within the image and stay as they are; only the
    // position on the page and the clip are moved.
    const MovedRect movedClip(clip, band);
    return pagekitEntries().rasterSetDIBitsToDevice(device->pdRaster, &device->pdBand, movedX(x, band), movedY(y, band),
                                                    startScan, scans, movedClip.pointer, mode,
                                                    static_cast<const win::BYTE*>(bits), info, colourInfo);
}

win::SHORT StretchDIBits(void* destination, win::WORD get, win::SHORT x, win::SHORT y, win::SHORT cx, win::SHORT cy,
                         win::SHORT xs, win::SHORT ys, win::SHORT cxs, win::SHORT cys, const void* bits,
                         const win::BITMAPINFO* info, const void* colourInfo, win::DWORD rop, const void* brush,
                         const win::DRAWMODE* mode, const win::RECT* clip)
{
    // Tested before the destination is looked at, so the format rule holds for memory bitmaps as
    // well, and biHeight can be read below.
    if (!dibFormatDrawable(info))
        return -1;
    const Target target = targetOf(destination);
    const PagekitEntries& pk = pagekitEntries();
    const auto* dibBits = static_cast<const win::BYTE*>(bits);
    if (!target.device)
        return pk.rasterStretchDIBits(target.context, target.bitmap, get, x, y, cx, cy, xs, ys, cxs, cys, dibBits, info,
                                      colourInfo, rop, physicalBrush(brush), mode, clip);
    PDEVICE& device = *target.device;
    if (!IsJobOpen(device))
        return 0;
    if (IsRecordMode(device))
        return device.pdJournal
                   ? win::SHORT(spoolrecEntries().stretchDIBits(device.pdJournal, get, x, y, cx, cy, xs, ys, cxs, cys,
                                                                bits, info, colourInfo, rop, brush, mode, clip))
                   : win::SHORT(0);
    // A height below zero marks an image stored from the top down, so -480 and 480 both give 480
    // rows.
    const auto rows = std::uint16_t(std::abs(info->bmiHeader.biHeight));
    if (PhotoStep(device, info, const_cast<void*>(bits), rows))
        return 1;
    // As in SetDIBitsToDevice, the photo step has to have seen the image before the band may turn
    // the call away.
    if (!bandTakesDrawing(device))
        return 1;
    const win::POINT band = enterBand(device);
    const MovedRect movedClip(clip, band);
    return pk.rasterStretchDIBits(device.pdRaster, &device.pdBand, get, movedX(x, band), movedY(y, band), cx, cy, xs,
                                  ys, cxs, cys, dibBits, info, colourInfo, rop, physicalBrush(brush), mode,
                                  movedClip.pointer);
}

win::DWORD ExtTextOut(void* destination, win::SHORT x, win::SHORT y, const win::RECT* clip, const char* text,
                      win::SHORT count, const win::FONTINFO* font, const win::DRAWMODE* mode,
                      const win::TEXTXFORM* transform, const win::SHORT* widths, const win::RECT* opaque,
                      win::WORD options)
{
    const Target target = targetOf(destination);
    const PagekitEntries& pk = pagekitEntries();
    const auto* string = reinterpret_cast<const win::BYTE*>(text);
    // The same engine call measures or draws by the sign of its count: a negative one asks only
    // for the extent, a positive one draws that many characters.
    const auto measure = [&](win::SHORT x0, win::SHORT y0, const win::RECT* c, win::SHORT n, const win::RECT* o) {
        return pk.rasterExtTextOut(target.context, target.bitmap, x0, y0, c, string, n, font, mutableMode(mode),
                                   transform, widths, o, options);
    };
    if (!target.device)
        return measure(x, y, clip, count, opaque);
    PDEVICE& device = *target.device;
    // An extent is measured in every state; drawing needs an open job.
    if (count < 0)
        return measure(x, y, clip, count, opaque);
    if (!IsJobOpen(device))
        return 0;
    if (IsRecordMode(device)) {
        // The journal wants the extent along with the text, so it is measured first: 12 characters
        // are passed as -12. A count of 0 has no sign to turn round and would not be a
        // measurement, so it gets a plain 1 as its success value.
        const win::DWORD extent = count == 0 ? 1 : measure(x, y, clip, win::SHORT(-count), opaque);
        // Text that cannot be measured is not recorded. A device without a journal still answers
        // the extent.
        if (extent == kFailedText || !device.pdJournal)
            return extent;
        // The extent is split into its two words, height in the high one and width in the low one:
        // 0x00200190 is passed on as 32 and 400. Any answer but 1 means the text was not recorded.
        if (spoolrecEntries().extTextOut(device.pdJournal, x, y, clip, text, count, nullptr, font, mode, transform,
                                         widths, opaque, options, win::INT(extent >> 16),
                                         win::INT(extent & 0xFFFF)) != 1)
            return kFailedText;
        return extent;
    }
    if (!bandTakesDrawing(device))
        return 1;
    const win::POINT band = enterBand(device);
    const MovedRect movedClip(clip, band);
    // The opaque rectangle is in page dots too and moves with the clip; a null one stays null, so
    // the engine sees the same choice as the caller made.
    const MovedRect movedOpaque(opaque, band);
    return measure(movedX(x, band), movedY(y, band), movedClip.pointer, count, movedOpaque.pointer);
}

// The older text entry is ExtTextOut without widths, opaque rectangle or options, so it measures,
// records and draws under the same rules.
win::DWORD StrBlt(void* destination, win::SHORT x, win::SHORT y, const win::RECT* clip, const char* text,
                  win::SHORT count, const win::FONTINFO* font, const win::DRAWMODE* mode,
                  const win::TEXTXFORM* transform)
{
    return ExtTextOut(destination, x, y, clip, text, count, font, mode, transform, nullptr, nullptr, 0);
}

win::DWORD RealizeObject(void* destination, win::SHORT style, const void* logical, void* physical,
                         win::LPARAM transform)
{
    // The driver has no fonts of its own: GDI brings raster fonts.
    if (std::abs(style) != win::OBJ_PEN && std::abs(style) != win::OBJ_BRUSH)
        return 0;
    // Works for bitmaps as well as for the device. The sign of the style was ignored only for the
    // test above and is handed on unchanged.
    const Target target = targetOf(destination);
    // With a null physical the engine's answer is the size to allocate. The journal's part is
    // added to it, so 96 bytes from the engine and 24 from the journal ask for a block of 120.
    // Both calls have to be made alike when asking and when filling, or the block would not fit.
    win::DWORD result = pagekitEntries().realizePenBrush(target.context, target.bitmap, style, logical, physical,
                                                         win::DWORD(transform));
    // The journal keeps its own form of a brush behind the engine's, in the same physical block.
    if (target.owner && IsRecordMode(*target.owner) && target.owner->pdJournal)
        result += spoolrecEntries().realizeObject(target.owner->pdJournal, win::WORD(style),
                                                  static_cast<const win::LOGBRUSH*>(logical), physical,
                                                  win::DWORD(transform));
    return result;
}

} // namespace inkdrv
