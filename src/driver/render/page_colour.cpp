// A page's colour pipeline: how its lines are scaled, which tonemod objects halftone its pixel classes, the buffers
// its lines pass through, and the page's dot-size and colour-mode commands.
#include "companions/toneres/toneres.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialog.h"
#include "src/driver/render/channel_writes.h"
#include "src/driver/render/page_steps.h"
#include "src/driver/render/selection.h"

#include <algorithm>
#include <cstring>

namespace inkdrv {
namespace {

using tone::ColorSettings;
using tone::HalftoneSettings;

// The colour-management method that is the driver's own.
constexpr std::uint32_t kDriverColourMethod = 259;
// A format with this code gets no ink buffer and no saturation or balance values, and its page is
// announced to the printer as black.
constexpr std::uint16_t kBlackFormatCode = 1;

// The objects of one colour-management pairing, made in `pdMatcher` and `pdHalftoners` slot k.
struct PairSettings {
    // The plans use slots 1 to 3. Slot 0 is kept free: it later holds the last matcher completed
    // and the halftoner of pixel class 0.
    int slot;
    tone::INT blackSelect;
    tone::INT blackGeneration;
};

// The tonemod entries a page binds by name.
struct ToneEntries {
    // Null stands for an entry that tonemod does not export; createObjects gives up before
    // creating anything if one of the five is null.
    decltype(tone::CMNEW)::Function cmNew = nullptr;
    decltype(tone::CMSETRESOURCE)::Function cmSetResource = nullptr;
    decltype(tone::CMGETLUT)::Function cmGetLut = nullptr;
    decltype(tone::HALFTONENEW)::Function halftoneNew = nullptr;
    decltype(tone::HALFTONESETRESOURCE)::Function halftoneSetResource = nullptr;
};

void showModuleMessage(const char* text, const char* module)
{
    win::MessageBox(0, text, module, win::MB_ICONHAND);
}

// 0, or a tonemod status after a message.
tone::WORD bindToneModule(PDEVICE& device)
{
    // A module still loaded from an earlier page is used again, so that one FreeLibrary in
    // releaseToneModule balances one LoadLibrary.
    if (device.pdToneModule == 0) {
        const win::HINSTANCE module = win::LoadLibrary("tonemod.dll");
        if (win::loadFailed(module)) {
            device.pdToneModule = 0;
            device.pdHalftoneProc = nullptr;
            showModuleMessage("Unable to load halftone DLL", "tonemod.dll");
            return tone::TM_ERR_MISSING;
        }
        // Stored only after the check, so an error value from LoadLibrary never looks like a
        // loaded module to the tests against 0.
        device.pdToneModule = module;
    }
    // Looked up on every call, because releaseToneModule clears the pointer along with the module.
    device.pdHalftoneProc = win::GetProcAddress(device.pdToneModule, tone::HALFTONE);
    if (!device.pdHalftoneProc) {
        showModuleMessage("Halftone module is illegal", "tonemod.dll");
        return tone::TM_ERR_MISSING;
    }
    return tone::TM_OK;
}

tone::WORD bindToneres(PDEVICE& device)
{
    if (device.pdToneres == 0) {
        const win::HINSTANCE module = win::LoadLibrary("toneres.dll");
        if (win::loadFailed(module)) {
            device.pdToneres = 0;
            showModuleMessage("Unable to load halftone resource DLL", "toneres.dll");
            return tone::TM_ERR_MISSING;
        }
        device.pdToneres = module;
    }
    return tone::TM_OK;
}

void releaseToneModule(PDEVICE& device)
{
    if (device.pdToneModule)
        win::FreeLibrary(device.pdToneModule);
    device.pdToneModule = 0;
    // The entry lies inside the library just freed, so the pointer must go with it. The page's
    // objects have to be deleted before this, since their delete entries are in the same library.
    device.pdHalftoneProc = nullptr;
}

void releaseToneres(PDEVICE& device)
{
    if (device.pdToneres)
        win::FreeLibrary(device.pdToneres);
    device.pdToneres = 0;
}

// A halftone resource of toneres, locked for one resource step.
class HalftoneResource {
public:
    HalftoneResource(win::HINSTANCE module, tone::SHORT id)
    {
        // The id that tonemod asks for is an offset from the base of toneres's resource ids. If
        // finding, loading or locking fails, bytes() answers null.
        const win::HRSRC found = win::FindResource(module, win::WORD(toneres::kIdBase + id), toneres::kResourceType);
        loaded_ = found ? win::LoadResource(module, found) : 0;
        bytes_ = loaded_ ? static_cast<const tone::BYTE*>(win::LockResource(loaded_)) : nullptr;
    }
    ~HalftoneResource()
    {
        // Only the steps that succeeded are undone: a resource that was loaded but could not be
        // locked is freed without an unlock.
        if (bytes_)
            win::UnlockResource(loaded_);
        if (loaded_)
            win::FreeResource(loaded_);
    }
    // A copy would unlock and free the same resource a second time.
    HalftoneResource(const HalftoneResource&) = delete;
    HalftoneResource& operator=(const HalftoneResource&) = delete;

    // The pointer is good only while this object lives.
    const tone::BYTE* bytes() const { return bytes_; }

private:
    win::HGLOBAL loaded_ = 0;
    const tone::BYTE* bytes_ = nullptr;
};

// Feeds an object the resources it asks for until it needs no more: a tonemod status.
template <typename Object, typename SetResource>
tone::WORD feedResources(win::HINSTANCE toneres, Object* object, tone::SHORT nextId, SetResource setResource)
{
    tone::WORD status = tone::TM_OK;
    // An object that needs nothing starts with the end marker and gets TM_OK without a single
    // pass.
    while (status == tone::TM_OK && nextId != tone::kNoMoreResources) {
        // Declared inside the loop, so that each resource is released before the next one is
        // loaded.
        const HalftoneResource resource(toneres, nextId);
        if (!resource.bytes())
            return tone::TM_ERR_MISSING;
        // The call also writes the id of the next resource, or the end marker, into nextId, which
        // is what moves the loop on.
        status = setResource(object, resource.bytes(), &nextId);
    }
    return status;
}

// One matcher and its halftoner in slot k. An object handed back by a failed creation stays in its slot, so that it
// is deleted with the others.
tone::WORD createPair(PDEVICE& device, const ToneEntries& tm, const ColorSettings& colour,
                      const HalftoneSettings& halftone, int slot)
{
    tone::SHORT nextId = 0;
    tone::ColorMatcher* matcher = nullptr;
    tone::WORD status = tm.cmNew(&colour, &halftone, 0, &nextId, &matcher);
    // Stored before the status is looked at, so that DeletePageObjects can find it even after a
    // failure.
    device.pdMatcher[slot] = matcher;
    if (status == tone::TM_OK)
        status = feedResources(device.pdToneres, matcher, nextId, tm.cmSetResource);
    if (status != tone::TM_OK)
        return status;
    // Set only once the matcher has all its resources. With two pairs the second one ends up here.
    device.pdMatcher[0] = matcher;

    tone::Halftoner* halftoner = nullptr;
    // The halftoner is built on the matcher's lookup table, so the matcher has to be complete
    // first.
    status = tm.halftoneNew(&halftone, tm.cmGetLut(matcher), 0, &nextId, &halftoner);
    device.pdHalftoners[slot] = halftoner;
    if (status == tone::TM_OK)
        status = feedResources(device.pdToneres, halftoner, nextId, tm.halftoneSetResource);
    return status;
}

// The media codes of the model as the colour matcher's index table knows them.
tone::INT matcherMediaCode(std::uint16_t mediaCode)
{
    // The two numberings are not in the same order: 4 becomes 3, 5 stays 5 and 6 becomes 4. Codes
    // without a case, 0 and 1 among them, become 0.
    switch (mediaCode) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
        return 5;
    case 6:
        return 4;
    case 7:
        return 23;
    case 8:
        return 6;
    default:
        return 0;
    }
}

ColorSettings colourSettings(const PDEVICE& device, const Selection& s)
{
    const DriverSettings& settings = device.pdSettings;
    // All fields start at zero, so adjustments that are not copied below reach tonemod as 0. The
    // black and grey fields are filled in by createObjects for each pair.
    ColorSettings colour{};
    // The user's adjustments reach tonemod only under the driver's own colour management.
    if (settings.NCOLORMANAGEMENT == 0 && settings.dm.dmICMMethod == kDriverColourMethod) {
        colour.brightness = settings.brightness;
        colour.contrast = settings.contrast;
        // A black page takes brightness and contrast but leaves saturation and the three balances
        // at 0.
        if (device.pdColourFormat.code != kBlackFormatCode) {
            colour.saturation = settings.saturation;
            colour.density[0] = settings.redBalance;
            colour.density[1] = settings.greenBalance;
            colour.density[2] = settings.blueBalance;
        }
    }
    colour.mediaCode = matcherMediaCode(s.medium->code);
    return colour;
}

// The dimension of the page's graphics along the printer's lines, in dots; an empty rectangle counts as one byte.
int graphicsLineDots(const PDEVICE& device)
{
    const win::RECT& rc = device.pdBandInfo.graphics;
    // On a rotated page the printer's lines run along the height of the rectangle.
    const int dots = device.pdRotation == 0 ? rc.right - rc.left : rc.bottom - rc.top;
    return dots > 0 ? dots : 8;
}

HalftoneSettings halftoneSettings(const PDEVICE& device, const Selection& s)
{
    // Depends only on the device and the selection, so createObjects and inkBufferBytes get the
    // same width from it. pdPipe must already hold the page's scaling flags.
    HalftoneSettings h{};
    switch (s.render->code) {
    case 0x9001:
        h.method = 0;
        break;
    case 0x9003:
        h.method = 3;
        break;
    case 0x9004:
        h.method = 2;
        break;
    default:
        h.method = 1;
        break;
    }
    // Grey for one ink; otherwise a class byte before red, green and blue, for three, four or six inks.
    switch (device.pdColourFormat.channels) {
    case 1:
        h.pixelFormat = tone::INT(tone::PixelFormat::OneInk);
        h.colorMode = 0;
        break;
    case 3:
        h.pixelFormat = tone::INT(tone::PixelFormat::Xrgb);
        h.colorMode = 2;
        break;
    case 6:
        h.pixelFormat = tone::INT(tone::PixelFormat::Xrgb);
        h.colorMode = 3;
        break;
    default:
        h.pixelFormat = tone::INT(tone::PixelFormat::Xrgb);
        h.colorMode = 1;
        break;
    }
    struct Grid {
        tone::INT x, y, repeat;
    };
    // The repeat value goes with pipeFlagsOf: 1 where that sets horizontal doubling, -1 where it
    // sets halving and 0 elsewhere. A resolution added or changed in one table has to be matched
    // in the other.
    const Grid grid = [&]() -> Grid {
        switch (s.resolution->id) {
        case Resolution509:
            return {720, 360, 1};
        case Resolution520:
            return {360, 720, 0};
        case Resolution530:
            return {360, 720, -1};
        case Resolution540:
            return {720, 720, 1};
        case Resolution720:
            return {720, 720, 0};
        case Resolution1018:
            return {1440, 720, 1};
        case Resolution180:
            return {180, 180, 0};
        case Resolution120:
            return {120, 120, 0};
        default:
            return {360, 360, 0};
        }
    }();
    h.xResolution = grid.x;
    h.yResolution = grid.y;
    h.horizontalRepeat = grid.repeat;
    h.outputBits = s.twoBitDots() ? 2 : 1;
    // Rounded up to 16 dots before scaling: 1003 dots become 1008, which is 504 when halved and
    // 2016 when doubled.
    int pixels = (graphicsLineDots(device) + 15) & ~15;
    if (device.pdPipe & pipe_flag::HorizontalHalving)
        pixels = (pixels + 1) / 2;
    else if (device.pdPipe & pipe_flag::HorizontalDoubling)
        pixels *= 2;
    h.maxPixels = tone::WORD(pixels);
    return h;
}

std::uint8_t pipeFlagsOf(std::int16_t resolutionId)
{
    // These flags decide the dot pitches, the halftone width, whether a line-save buffer is needed
    // and how RenderBand treats each line. Resolutions without a case are printed unscaled.
    switch (resolutionId) {
    case Resolution509:
    case Resolution1018:
        return pipe_flag::HorizontalDoubling;
    case Resolution520:
        return pipe_flag::LineDoubling;
    case Resolution530:
        return pipe_flag::HorizontalHalving;
    case Resolution540:
        return pipe_flag::LineDoubling | pipe_flag::HorizontalDoubling;
    default:
        return 0;
    }
}

// Which pairs a page builds, and which halftoner serves each of the four pixel classes.
struct PairPlan {
    // Only the first pairCount entries count. Each value in classSlot must be the slot of one of
    // them, or that pixel class would be left without a halftoner.
    PairSettings pairs[2];
    int pairCount;
    int classSlot[4];
};

PairPlan planPairs(const PDEVICE& device, const Selection& s)
{
    const DriverSettings& settings = device.pdSettings;
    if (settings.dm.dmICMMethod == kDriverColourMethod) {
        // A document type that asks for one rendering intent: one pair serves every class.
        const std::uint16_t document = s.documentType ? s.documentType->code : 0;
        const bool oneIntent =
            document == 2 || document == 3 || document == 4 || document == 6 || document == 7 || document == 8;
        if (oneIntent) {
            switch (settings.dm.dmICMIntent) {
            case 2:
                return {{{2, 0, 0}}, 1, {2, 2, 2, 2}};
            case 3:
                return {{{3, 0, 2}}, 1, {3, 3, 3, 3}};
            default:
                return {{{1, 0, 2}}, 1, {1, 1, 1, 1}};
            }
        }
        // Pixel class 2 is served by slot 2 and the other three classes by slot 1.
        return {{{1, 0, 2}, {2, 0, 0}}, 2, {1, 1, 2, 1}};
    }
    // Under the other methods one pair in slot 3 serves all classes; the methods differ only in
    // the black settings. This fits halftoneColourLine, which then turns every halftoned run into
    // class 3.
    switch (settings.dm.dmICMMethod) {
    case 1:
        return {{{3, 0, 4}}, 1, {3, 3, 3, 3}};
    case 2:
        return {{{3, 1, 4}}, 1, {3, 3, 3, 3}};
    default:
        return {{{3, 0, 2}}, 1, {3, 3, 3, 3}};
    }
}

// 0 or the status of the first creation that failed.
tone::WORD createObjects(PDEVICE& device, const Selection& s)
{
    ToneEntries tm;
    tm.cmNew = win::GetProcAddress(device.pdToneModule, tone::CMNEW);
    tm.cmSetResource = win::GetProcAddress(device.pdToneModule, tone::CMSETRESOURCE);
    tm.cmGetLut = win::GetProcAddress(device.pdToneModule, tone::CMGETLUT);
    tm.halftoneNew = win::GetProcAddress(device.pdToneModule, tone::HALFTONENEW);
    tm.halftoneSetResource = win::GetProcAddress(device.pdToneModule, tone::HALFTONESETRESOURCE);
    if (!tm.cmNew || !tm.cmSetResource || !tm.cmGetLut || !tm.halftoneNew || !tm.halftoneSetResource)
        return tone::TM_ERR_MISSING;

    // Cleared without deleting, so an earlier page's objects must be gone by now. After a failure
    // partway, the slots then hold nothing but what this page created.
    std::fill(std::begin(device.pdMatcher), std::end(device.pdMatcher), nullptr);
    std::fill(std::begin(device.pdHalftoners), std::end(device.pdHalftoners), nullptr);
    const HalftoneSettings halftone = halftoneSettings(device, s);
    ColorSettings colour = colourSettings(device, s);
    const PairPlan plan = planPairs(device, s);
    for (int k = 0; k < plan.pairCount; ++k) {
        colour.blackSelect = plan.pairs[k].blackSelect;
        colour.blackGeneration = plan.pairs[k].blackGeneration;
        colour.greyBalance = 0;
        // The first failure ends the loop; what was made so far stays in its slots for the caller
        // to delete.
        if (const tone::WORD status = createPair(device, tm, colour, halftone, plan.pairs[k].slot))
            return status;
    }
    // Gathered apart and then copied, so that no slot is overwritten while a class may still read
    // it. With halftoners A in slot 1 and B in slot 2, the map {1, 1, 2, 1} gives A, A, B, A,
    // indexed by pixel class from here on.
    tone::Halftoner* made[4];
    for (int c = 0; c < 4; ++c)
        made[c] = device.pdHalftoners[plan.classSlot[c]];
    std::copy(std::begin(made), std::end(made), device.pdHalftoners);
    return tone::TM_OK;
}

// A locked movable block of global memory, or null.
std::uint8_t* allocatePageBuffer(std::size_t bytes)
{
    // The memory is not cleared, and the block stays locked for as long as the buffer is in use.
    const win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, win::DWORD(bytes));
    if (!block)
        return nullptr;
    auto* memory = static_cast<std::uint8_t*>(win::GlobalLock(block));
    if (!memory)
        win::GlobalFree(block);
    return memory;
}

void freePageBuffer(std::uint8_t*& memory)
{
    if (!memory)
        return;
    // GlobalHandle answers with the handle in its low word, so the buffer's pointer is all that
    // has to be kept. Null is accepted, and the caller's pointer is cleared so that a second call
    // does nothing.
    const win::HGLOBAL block = win::HGLOBAL(win::LOWORD(win::GlobalHandle(memory)));
    win::GlobalUnlock(block);
    win::GlobalFree(block);
    memory = nullptr;
}

std::size_t inkBufferBytes(const PDEVICE& device, const Selection& s)
{
    const std::size_t m = halftoneSettings(device, s).maxPixels;
    // One-bit dots rounded up to bytes, with some spare: 1008 pixels need 126 bytes a plane and
    // get 132.
    const std::size_t planeBytes = ((m + 7) / 8 + 7) & ~std::size_t(3);
    std::size_t bytes;
    switch (device.pdColourFormat.channels) {
    case 3:
        bytes = planeBytes * 3;
        break;
    case 6:
        bytes = planeBytes * 6;
        break;
    default:
        // The four-plane case reserves half a byte a pixel and a margin: 1008 pixels give 528
        // bytes, where four planes of 126 need 504.
        bytes = ((m + 7) / 2 + 28) & ~std::size_t(15);
        break;
    }
    return s.twoBitDots() ? 2 * bytes : bytes;
}

void preparePhotoPass(PDEVICE& device)
{
    if (device.pdSettings.NCOLORMANAGEMENT != 1) {
        device.pdPhotoPass = PhotoOff;
        return;
    }
    // Bytes 20 to 63 start each page at zero, while the first 20 keep their contents.
    std::fill(device.pdPhoto.stateB + 20, device.pdPhoto.stateB + 64, std::uint8_t{0});
    device.pdPhoto.image.state = tone::WORD(photokit::SamplingState::Nothing);
    device.pdPhotoPass = PhotoNotStarted;
}

// Cuts the graphics rectangle's start along the printer's lines to a whole byte of dots.
void alignGraphicsToBytes(PDEVICE& device)
{
    win::RECT& rc = device.pdBandInfo.graphics;
    if (device.pdRotation == 0) {
        // The edge moves outwards, for example from 13 to 8.
        rc.left = win::INT(rc.left & ~7);
    } else {
        const int length = device.pdPrintable.cy;
        // On a rotated page lines start at the bottom edge, so the distance from there is what
        // gets rounded down: with a length of 3000, a bottom of 2990 is 10 dots away, becomes 8
        // and moves to 2992.
        rc.bottom = win::INT(length - ((length - rc.bottom) & ~7));
    }
}

void setDotPitches(PDEVICE& device, const Selection& s)
{
    int x = s.resolution->xDpi;
    if (device.pdPipe & pipe_flag::HorizontalDoubling)
        x *= 2;
    if (device.pdPipe & pipe_flag::HorizontalHalving)
        x /= 2;
    int y = s.resolution->yDpi;
    if (device.pdPipe & pipe_flag::LineDoubling)
        y *= 2;
    // Pitches are in 1/3600 inch: 360 dpi gives 10, and 720 doubled to 1440 gives 2, cut from 2.5.
    // weaveResolution turns a pitch of 2 back into 1440, and 0 into 0.
    device.pdPitchX = std::uint8_t(x > 0 ? 3600 / x : 0);
    device.pdPitchY = std::uint8_t(y > 0 ? 3600 / y : 0);
}

// The tonemod objects of the page and the dot-size command; false when the page cannot go on.
bool setUpToneModuleHalftoning(PDEVICE& device, const Selection& s)
{
    // ReleasePageColour goes by this flag to decide whether there are objects and a module to
    // release.
    device.pdPipe |= pipe_flag::ToneModuleHalftoning;
    const tone::WORD status = createObjects(device, s);
    // The resources serve only the creation of the objects, so the library is let go whether that
    // succeeded or not.
    releaseToneres(device);
    if (status != tone::TM_OK) {
        // The objects go before the module, because deleting them calls into it.
        DeletePageObjects(device);
        releaseToneModule(device);
        KeepStatus(device, tone::isMemoryStatus(status) ? StatusOutOfMemory : StatusFailed);
        return false;
    }
    SendDotSize(device, s.weaveCode());
    return true;
}

} // namespace

void SetUpPageColour(PDEVICE& device)
{
    const auto s = SelectionOf(device);
    // Both libraries are required even for a page that will not be halftoned by tonemod, as that
    // choice is made further down.
    if (!s || bindToneModule(device) != tone::TM_OK || !win::GetProcAddress(device.pdToneModule, tone::CMGETLUT) ||
        bindToneres(device) != tone::TM_OK) {
        KeepStatus(device, StatusFailed);
        return;
    }
    preparePhotoPass(device);
    // Replaces the last page's scaling flags and has to come before the pitches, the halftone
    // settings and the buffer sizes, which all read them.
    device.pdPipe = std::uint8_t((device.pdPipe & pipe_flag::ToneModuleHalftoning) | pipeFlagsOf(s->resolution->id));
    // Widens the rectangle, so it must run before the halftoners and buffers are sized from it.
    alignGraphicsToBytes(device);
    setDotPitches(device, *s);
    // Bit 0 becomes the weave's Interleaved flag in createWeaveContext. A quality code outside
    // these four leaves the bit as it was.
    const std::uint16_t quality = s->quality->code;
    if (quality == 1 || quality == 3)
        device.pdWeaveFlags &= std::uint8_t(~1u);
    else if (quality == 5 || quality == 7)
        device.pdWeaveFlags |= 1;
    // Makes processStripLine create a weave context for this page at its first line.
    device.pdWeaveReady &= std::uint8_t(~1u);

    if (s->toneModuleHalftoning()) {
        if (!setUpToneModuleHalftoning(device, *s))
            return;
    } else {
        // The flag was carried over from the previous page above; left set, it would send this
        // page's lines to tonemod.
        device.pdPipe &= std::uint8_t(~pipe_flag::ToneModuleHalftoning);
    }

    // A buffer that is already there is kept; EndRasterPage frees both, so the next page gets them
    // in its own size.
    if ((device.pdPipe & pipe_flag::LineDoubling) && !device.pdLineSave) {
        device.pdLineSave = allocatePageBuffer(LineSaveBytes(device));
        if (!device.pdLineSave) {
            KeepStatus(device, StatusOutOfMemory);
            return;
        }
    }
    const bool black = device.pdColourFormat.code == kBlackFormatCode;
    // Black lines are halftoned in place in the strip and need no ink buffer.
    if (!black && !device.pdInkBuffer) {
        device.pdInkBuffer = allocatePageBuffer(inkBufferBytes(device, *s));
        if (!device.pdInkBuffer) {
            KeepStatus(device, StatusOutOfMemory);
            return;
        }
    }
    SendColourMode(device, black);
}

std::size_t LineSaveBytes(const PDEVICE& device)
{
    // A strip line as the band's pixels reach it, its dots rounded up to whole bytes of them.
    const std::size_t dots = std::size_t(graphicsLineDots(device) + 1 + 7) & ~std::size_t(7);
    // One byte per dot and channel, with at least one dot to spare: 1000 dots count as 1008 and
    // 1008 as 1016. RenderBand asks again before copying a line, so the rectangle, rotation and
    // format must not change while the buffer lives.
    return dots * std::max<std::size_t>(device.pdColourFormat.channelCount, 1);
}

void DeletePageObjects(PDEVICE& device)
{
    if (device.pdToneModule) {
        const auto halftoneDelete = win::GetProcAddress(device.pdToneModule, tone::HALFTONEDELETE);
        const auto cmDelete = win::GetProcAddress(device.pdToneModule, tone::CMDELETE);
        // Slot 0 of the halftoners and the current matcher only repeat other slots; a halftoner slot k holds its
        // own object only when matcher slot k does.
        for (int k = 1; k < 4; ++k) {
            // After the map {1, 1, 2, 1}, slot 3 repeats the halftoner of slot 1 but has no
            // matcher, so it is skipped and nothing is deleted twice. Each halftoner goes before
            // the matcher whose table it was built on.
            if (device.pdMatcher[k] && device.pdHalftoners[k] && halftoneDelete)
                halftoneDelete(device.pdHalftoners[k]);
            if (device.pdMatcher[k] && cmDelete)
                cmDelete(device.pdMatcher[k]);
        }
    }
    // With the slots empty, a repeated call finds nothing to delete.
    std::fill(std::begin(device.pdMatcher), std::end(device.pdMatcher), nullptr);
    std::fill(std::begin(device.pdHalftoners), std::end(device.pdHalftoners), nullptr);
}

void ReleasePageColour(PDEVICE& device)
{
    releaseToneres(device);
    // Without the flag the tonemod library stays loaded, ready for the next page to bind again.
    if (device.pdPipe & pipe_flag::ToneModuleHalftoning) {
        DeletePageObjects(device);
        releaseToneModule(device);
    }
}

void ReleaseToneModules(PDEVICE& device)
{
    // Unlike ReleasePageColour this does not look at the flag, so it also frees a tonemod library
    // kept from a page that did not halftone with it.
    releaseToneres(device);
    DeletePageObjects(device);
    releaseToneModule(device);
}

void FreePageBuffers(PDEVICE& device)
{
    freePageBuffer(device.pdLineSave);
    freePageBuffer(device.pdInkBuffer);
}

} // namespace inkdrv
