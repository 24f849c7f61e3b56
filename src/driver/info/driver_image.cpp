/*
 * Looks up a model's picture or icon id by image index and loads that resource from the language
 * library, answering 0 when there is none.
 */
#include "platform/kernel/resources.h"
#include "platform/user/user.h"
#include "src/driver/info/printer_info.h"

#include <cstring>

namespace inkdrv {

namespace {

// The model words that name the images, by image index: 0 and 1 the two pictures, 2-10 the icons.
constexpr std::size_t kImageWord[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Must stay the last position of the table above, as it is the only bound on the index.
constexpr win::WORD kLastImage = 10;
constexpr std::size_t kFirstIconWord = 3;

} // namespace

win::HANDLE GetDriverImage(const PrinterInfoServices& services, const char* device, win::WORD index)
{
    if (index > kLastImage || !device)
        return 0;
    std::string name = model::DeviceNameCopy(device);
    const auto* block = model::LoadModelBlock(name, {}, {}, services.settings.model);
    if (!block)
        return 0;
    const auto& header = model::ViewOfModelBlock(block).header();
    // The table skips word 2: index 1 reads word 1, but index 2 reads word 3. Both ids are copied
    // out here because the header belongs to the block freed below.
    const win::WORD id = header.imageIds[kImageWord[index]];
    const win::WORD fallbackIcon = header.imageIds[kFirstIconWord];
    model::FreeModelBlock(block);
    if (id == 0)
        return 0;
    const auto language = services.settings.model.language;
    // Pictures come back as a loaded resource, the others as an icon handle. Only icons have a
    // fallback, the model's first icon.
    if (index <= 1) {
        const auto found = win::FindResource(language, id, win::RT_BITMAP);
        return found ? win::LoadResource(language, found) : 0;
    }
    win::HICON icon = win::LoadIcon(language, id);
    if (!icon && fallbackIcon != 0)
        icon = win::LoadIcon(language, fallbackIcon);
    return icon;
}

} // namespace inkdrv
