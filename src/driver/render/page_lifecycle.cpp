// NEXTBAND in render mode: the state machine that starts a page, hands out its bands one after the other (after a
// whole-page sampling band when photo enhancement is on), renders each drawn band, and ends the page.
//
// States: 0 no page; 1 the page's rectangle has been handed out; 2 the page is set up (a whole-page text band may be
// out); 3 and up, one step per graphics band handed out.
#include "src/driver/render/page_lifecycle.h"

#include "platform/kernel/loader.h"
#include "src/driver/render/channel_writes.h"
#include "src/driver/render/page_steps.h"
#include "src/driver/render/selection.h"

#include <algorithm>

namespace inkdrv {
namespace {

enum BandState : std::uint16_t { NoPage = 0, PageStarted = 1, PageSetUp = 2, FirstGraphicsBand = 3 };

// The band in hand, or the empty rectangle that ends a page.
class BandAnswer {
public:
    BandAnswer(std::uint16_t* input, void* output, std::size_t outputBytes)
        : input_(input), output_(static_cast<NextBandOutput*>(output)), outputBytes_(outputBytes)
    {
        if (output_ && outputBytes_ >= sizeof(std::int16_t) * 4)
            output_->left = output_->top = output_->right = output_->bottom = 0;
    }

    void handOut(const win::RECT& band)
    {
        if (output_ && outputBytes_ >= sizeof(std::int16_t) * 4) {
            output_->left = std::int16_t(band.left);
            output_->top = std::int16_t(band.top);
            output_->right = std::int16_t(band.right);
            output_->bottom = std::int16_t(band.bottom);
        }
        clearInput();
    }
    void endPage() { clearInput(); }
    void reportBandCount(std::uint16_t count)
    {
        if (output_ && outputBytes_ >= sizeof(NextBandOutput))
            output_->bandCount = count;
    }

private:
    void clearInput()
    {
        if (input_)
            input_[0] = input_[1] = 0;
    }

    std::uint16_t* input_;
    NextBandOutput* output_;
    std::size_t outputBytes_;
};

win::RECT wholePage(const PDEVICE& device)
{
    return {0, 0, win::INT(device.pdPrintable.cx), win::INT(device.pdPrintable.cy)};
}

bool mirrored(const PDEVICE& device)
{
    return device.pdFlags & device_flag::Mirror;
}

// The extra left offset of a page printed on a size's centred variant, in dots.
std::int16_t horizontalSkip(const PDEVICE& device, const Selection& s)
{
    const DriverSettings& settings = device.pdSettings;
    if (settings.FMAXAREA)
        return 0;
    long distance;
    if (s.paper->paperId == kCustomPaperId) {
        distance = long(settings.customWidth) - 2L * s.paper->portrait.left - s.paper->width;
    } else {
        // The maximum-area variant of the same size: the even variant of the pair.
        const auto sizes = s.view.paperSizes();
        const std::size_t maximumArea = settings.paperSizeIndex & ~1u;
        distance = long(s.paper->portrait.left) - sizes[maximumArea].portrait.left;
    }
    const long unitsPerInch = s.header->paperUnitsPerInch;
    if (distance < 1 || unitsPerInch <= 0)
        return 0;
    const long quality = settings.dm.dmPrintQuality;
    std::int32_t skip = std::int32_t(distance * quality / unitsPerInch);
    const bool doubling = device.pdPipe & pipe_flag::HorizontalDoubling;
    if (quality == 720 && doubling)
        skip *= 2;
    if (doubling && (device.pdPipe & pipe_flag::LineDoubling))
        skip *= 2;
    if (device.pdPipe & pipe_flag::HorizontalHalving)
        skip = std::int32_t(std::uint32_t(skip) >> 1);
    return std::int16_t(skip & ~7);
}

// The page's first graphics band, and the band origin on the printed page.
void firstBand(PDEVICE& device)
{
    const win::RECT rc = device.pdBandInfo.graphics;
    const int pw = device.pdPrintable.cx, pl = device.pdPrintable.cy;
    const int w = device.pdBand.bmWidth, h = device.pdBand.bmHeight;
    const bool mirror = mirrored(device);
    win::RECT& band = device.pdBandRect;
    band = rc;
    // More than one band: the band is cut to one band bitmap, never beyond the graphics.
    const bool cut = device.pdBandCount > 1;
    switch (device.pdRotation) {
    case 90:
        if (cut && mirror)
            band.right = win::INT(std::min<int>(band.left + w, rc.right));
        else if (cut)
            band.left = win::INT(std::max<int>(band.right - w, rc.left));
        device.pdBandOrigin = {win::INT(rc.top), win::INT(mirror ? rc.left : pw - rc.right)};
        break;
    case 180:
        if (cut)
            band.top = win::INT(std::max<int>(band.bottom - h, rc.top));
        device.pdBandOrigin = {win::INT(mirror ? rc.left : pw - rc.right), win::INT(pl - rc.bottom)};
        break;
    case 270:
        if (cut && mirror)
            band.left = win::INT(std::max<int>(band.right - w, rc.left));
        else if (cut)
            band.right = win::INT(std::min<int>(band.left + w, rc.right));
        device.pdBandOrigin = {win::INT(pl - rc.bottom), win::INT(mirror ? pw - rc.right : rc.left)};
        break;
    default:
        if (cut)
            band.bottom = win::INT(std::min<int>(band.top + h, rc.bottom));
        device.pdBandOrigin = {win::INT(mirror ? pw - rc.right : rc.left), win::INT(rc.top)};
        break;
    }
}

// Across the page to the right: the band moves on by its width, the last one ends at the graphics' right edge.
void moveRight(PDEVICE& device, int w)
{
    win::RECT& band = device.pdBandRect;
    band.left = win::INT(band.left + w);
    band.right = win::INT(std::min<int>(band.right + w, device.pdBandInfo.graphics.right));
}

// Across the page to the left: the last band is narrowed to end at the page's left edge.
void moveLeft(PDEVICE& device, int w)
{
    win::RECT& band = device.pdBandRect;
    band.left = win::INT(band.left - w);
    band.right = win::INT(band.right - w);
    if (band.left < 0) {
        device.pdBand.bmWidth = win::WORD(device.pdBand.bmWidth + band.left);
        band.left = 0;
    }
}

void nextBand(PDEVICE& device)
{
    const int w = device.pdBand.bmWidth, h = device.pdBand.bmHeight;
    const bool mirror = mirrored(device);
    win::RECT& band = device.pdBandRect;
    switch (device.pdRotation) {
    case 90:
        device.pdBandOrigin.y += w;
        mirror ? moveRight(device, w) : moveLeft(device, w);
        break;
    case 180:
        device.pdBandOrigin.y += h;
        band.top = win::INT(band.top - h);
        band.bottom = win::INT(band.bottom - h);
        if (band.top < 0) {
            device.pdBand.bmHeight = win::WORD(device.pdBand.bmHeight + band.top);
            band.top = 0;
        }
        break;
    case 270:
        device.pdBandOrigin.y += w;
        mirror ? moveLeft(device, w) : moveRight(device, w);
        break;
    default:
        device.pdBandOrigin.y += h;
        band.top = win::INT(band.top + h);
        band.bottom = win::INT(std::min<int>(band.bottom + h, device.pdBandInfo.graphics.bottom));
        break;
    }
}

void startPage(PDEVICE& device, const Selection& s)
{
    device.pdFeed = {0, 0};
    SendTemplate(device, s.view, s.header->pageStartTemplate);
    SetUpPageColour(device);
    device.pdSkipX = horizontalSkip(device, s);
}

// Sizes the page's bands; false when the band buffers cannot be had.
bool setUpBands(PDEVICE& device, BandAnswer& answer)
{
    const PagekitEntries* pagekit = pageEntries();
    const win::RECT& rc = device.pdBandInfo.graphics;
    win::SHORT bands = device.pdBandLimit;
    if (!pagekit || !pagekit->allocBandBuffers(device.pdRaster, &device.pdBand, win::WORD(rc.right - rc.left),
                                               win::WORD(rc.bottom - rc.top), win::WORD(device.pdRotation),
                                               &device.pdStrip, &bands)) {
        KeepStatus(device, StatusOutOfMemory);
        return false;
    }
    device.pdBandCount = std::uint16_t(bands);
    if (device.pdPhotoPass == PhotoNotStarted)
        device.pdBandCount += 1;
    answer.reportBandCount(device.pdBandCount);
    if (device.pdPhotoPass == PhotoNotStarted) {
        device.pdBandRect = wholePage(device);
        device.pdBandOrigin = {0, 0};
        device.pdPhotoPass = PhotoSampling;
    } else {
        firstBand(device);
    }
    device.pdBandCount += 2;
    device.pdFlags &= std::uint16_t(~device_flag::BandHasDrawing);
    return true;
}

void freePhotoCurve(PDEVICE& device)
{
    const win::HINSTANCE photokit = win::LoadLibrary("photokit.dll");
    if (win::loadFailed(photokit))
        return;
    if (const auto deleteCurve = win::GetProcAddress(photokit, photokit::photo_create_deleteLUT))
        deleteCurve(device.pdPhoto.stateA, device.pdPhoto.stateB);
    win::FreeLibrary(photokit);
}

std::int16_t endPage(PDEVICE& device, const Selection& s, BandAnswer& answer)
{
    device.pdBandState = NoPage;
    if (device.pdBand.bmBits) {
        if (const PagekitEntries* pagekit = pageEntries())
            pagekit->unlockBandBuffers(device.pdRaster);
        device.pdBand.bmBits = nullptr;
    }
    if (device.pdPhotoPass == PhotoPrinting)
        freePhotoCurve(device);
    // The page's photo state is gone; the next page sets it up afresh.
    device.pdPhotoPass = PhotoOff;
    EndRasterPage(device);
    if (device.pdStatus != StatusGood)
        return device.pdStatus;
    SendTemplate(device, s.view, s.header->pageEndTemplate);
    FlushCommands(device);
    device.pdBandRect = {};
    answer.endPage();
    return device.pdStatus;
}

bool graphicsWanted(const PDEVICE& device)
{
    return device.pdBandInfo.graphicsWanted != 0;
}

} // namespace

std::int16_t NextRenderBand(PDEVICE& device, std::uint16_t* input, void* output, std::size_t outputBytes)
{
    BandAnswer answer(input, output, outputBytes);
    // A cancelled job hands out no more bands and ends no more pages.
    if (device.pdStatus != StatusGood || (device.pdFlags & device_flag::JobCancelled))
        return device.pdStatus;
    const auto s = SelectionOf(device);
    if (!s) {
        KeepStatus(device, StatusFailed);
        return device.pdStatus;
    }
    device.pdRenderLine = 0;

    switch (device.pdBandState) {
    case NoPage:
        device.pdBandRect = wholePage(device);
        device.pdBandState = PageStarted;
        break;

    case PageStarted:
        startPage(device, *s);
        if (device.pdStatus != StatusGood)
            return device.pdStatus;
        FlushCommands(device);
        device.pdBandState = PageSetUp;
        if (device.pdBandInfo.textWanted) {
            device.pdBandRect = wholePage(device);
            break;
        }
        [[fallthrough]];

    case PageSetUp:
        if (!graphicsWanted(device))
            return endPage(device, *s, answer);
        if (!setUpBands(device, answer))
            return device.pdStatus;
        device.pdBandState = FirstGraphicsBand;
        break;

    default:
        if (device.pdPhotoPass == PhotoSampling) {
            // The sampling band is done: the printing pass begins with the page's first band.
            device.pdPhotoPass = PhotoPrinting;
            device.pdBandState += 1;
            firstBand(device);
            break;
        }
        if (device.pdFlags & device_flag::BandHasDrawing)
            RenderBand(device);
        if ((device.pdFlags & device_flag::JobCancelled) || device.pdStatus != StatusGood)
            return device.pdStatus;
        if (const PagekitEntries* pagekit = pageEntries())
            pagekit->clearBand(&device.pdBand);
        device.pdFlags &= std::uint16_t(~device_flag::BandHasDrawing);
        const std::uint16_t handedOut = device.pdBandState++;
        if (device.pdBandCount == handedOut)
            return endPage(device, *s, answer);
        nextBand(device);
        break;
    }
    answer.handOut(device.pdBandRect);
    return device.pdStatus;
}

void ReleasePageResources(PDEVICE& device)
{
    EndWeaveContext(device);
    FreePageBuffers(device);
    if (device.pdPhotoPass == PhotoSampling || device.pdPhotoPass == PhotoPrinting)
        freePhotoCurve(device);
    device.pdPhotoPass = PhotoOff;
    ReleaseToneModules(device);
}

} // namespace inkdrv
