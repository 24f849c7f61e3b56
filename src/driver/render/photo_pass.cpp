// Photo enhancement: in a page's sampling pass every 24-bit image is sampled by photokit instead of drawn; in the
// printing pass each is mapped in place through the tone curve photokit built from the samples, then drawn.
// photokit is loaded for each call and freed after it; what it keeps lives in the device's photo state.
#include "platform/kernel/loader.h"
#include "src/driver/render/page_lifecycle.h"

#include <algorithm>
#include <cstdlib>

namespace inkdrv {
namespace {

using photokit::SamplingState;

constexpr win::WORD kPhotoBits = 24;
constexpr win::DWORD kUncompressed = 0; // BI_RGB
// Images narrower than this are sampled at every pixel, wider ones at every second.
constexpr int kFineSamplingWidth = 200;

// photokit, loaded for one call.
class PhotoLibrary {
public:
    PhotoLibrary() : module_(win::LoadLibrary("photokit.dll")) {}
    ~PhotoLibrary()
    {
        if (loaded())
            win::FreeLibrary(module_);
    }
    PhotoLibrary(const PhotoLibrary&) = delete;
    PhotoLibrary& operator=(const PhotoLibrary&) = delete;

    bool loaded() const { return !win::loadFailed(module_); }
    template <typename Declaration>
    auto find(Declaration declaration) const
    {
        return loaded() ? win::GetProcAddress(module_, declaration) : nullptr;
    }

private:
    win::HINSTANCE module_;
};

// The image record for one DIB, with the page's sampling step.
void describeImage(PhotoState& photo, const win::BITMAPINFOHEADER& header, void* bits, std::uint16_t scanCount)
{
    photokit::PhotoRecord& image = photo.image;
    const win::WORD step = std::max<win::WORD>(image.step, 1);
    const long height = std::min<long>(std::labs(long(header.biHeight)), scanCount);
    image.width = win::WORD(header.biWidth);
    image.height = win::WORD(height);
    image.sampledWidth = win::WORD(image.width / step);
    image.stepX = step;
    image.stepY = step;
    image.sampledHeight = win::WORD(std::labs((height + step / 2) / step));
    image.rowBytes = win::WORD((3 * image.width + 3) & ~3);
    image.one = 1;
    image.bits = static_cast<win::BYTE*>(bits);
}

bool photoImage(const win::BITMAPINFO* info, const void* bits)
{
    return info && bits && info->bmiHeader.biBitCount == kPhotoBits && info->bmiHeader.biCompression == kUncompressed &&
           info->bmiHeader.biWidth > 0;
}

void sampleImage(PDEVICE& device, const win::BITMAPINFO& info, void* bits, std::uint16_t scanCount)
{
    const PhotoLibrary photokit;
    PhotoState& photo = device.pdPhoto;
    const auto sample = photokit.find(photokit::photo_create_samp);
    if (!sample)
        return;
    int setUp = 0;
    if (photo.image.state == win::WORD(SamplingState::Nothing)) {
        // The first image of the page sets photokit up and fixes the page's sampling step.
        photo.image.step = 0;
        photo.stateA[4] = 3;
        photo.stateA[5] = 0;
        setUp = sample(&photo.image, photo.stateA, photo.stateB);
        photo.image.state = win::WORD(SamplingState::Sampling);
        photo.image.step = info.bmiHeader.biWidth < kFineSamplingWidth ? 1 : 2;
    }
    describeImage(photo, info.bmiHeader, bits, scanCount);
    if (setUp == photokit::PK_OK)
        sample(&photo.image, photo.stateA, photo.stateB);
}

void enhanceImage(PDEVICE& device, const win::BITMAPINFO& info, void* bits, std::uint16_t scanCount)
{
    const PhotoLibrary photokit;
    if (!photokit.loaded())
        return;
    PhotoState& photo = device.pdPhoto;
    describeImage(photo, info.bmiHeader, bits, scanCount);
    int result = photokit::PK_OK;
    if (photo.image.state == win::WORD(SamplingState::Sampling)) {
        if (const auto finish = photokit.find(photokit::photo_create_samp)) {
            photo.image.state = win::WORD(SamplingState::Built);
            result = finish(&photo.image, photo.stateA, photo.stateB);
        }
        if (const auto buildCurve = photokit.find(photokit::photo_create_LUT); buildCurve && result == photokit::PK_OK)
            result = buildCurve(&photo.image, photo.stateA, photo.stateB);
    }
    if (const auto init = photokit.find(photokit::photo_create_init); init && result == photokit::PK_OK)
        result = init(&photo.image, photo.stateA, photo.stateB);
    if (const auto enhance = photokit.find(photokit::photo_create_enhance); enhance && result == photokit::PK_OK) {
        // photokit works two rows behind the row number it is given; the rows before the image are not passed.
        const long rows = photo.image.height;
        auto* image = static_cast<win::BYTE*>(bits);
        for (long i = 0; i <= rows + 1; ++i) {
            win::BYTE* row = i >= 2 ? image + std::size_t(i - 2) * photo.image.rowBytes : nullptr;
            enhance(&photo.image, photo.stateA, photo.stateB, win::LONG(i), row);
        }
    }
    if (const auto finish = photokit.find(photokit::photo_create_delete); finish && result == photokit::PK_OK)
        finish(photo.stateA, photo.stateB);
}

} // namespace

bool PhotoStep(PDEVICE& device, const win::BITMAPINFO* info, void* bits, std::uint16_t scanCount)
{
    switch (device.pdPhotoPass) {
    case PhotoSampling:
        if (photoImage(info, bits))
            sampleImage(device, *info, bits, scanCount);
        return true;
    case PhotoPrinting:
        // With nothing sampled on the page there is no curve to map through: the image is drawn as it is.
        if (photoImage(info, bits) && device.pdPhoto.image.state != win::WORD(SamplingState::Nothing))
            enhanceImage(device, *info, bits, scanCount);
        return false;
    default:
        return false;
    }
}

} // namespace inkdrv
