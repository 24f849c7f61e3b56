// The icon view's images: an icon of the installer's resources, or the image of the system's icon size from an icon
// file, as a colour image and a monochrome mask.
#include "platform/kernel/files.h"
#include "src/setup/app/iconview.h"
#include "src/setup/app/memorydc.h"
#include "src/setup/app/setupresources.h"

#include <cstring>
#include <string>
#include <vector>

namespace setup {

namespace {

// An icon file opens with this header, followed by one directory entry for each image it holds.
struct [[gnu::packed]] IconFileHeader {
    win::WORD reserved;
    win::WORD type; // 1 for icons
    win::WORD count;
};
static_assert(sizeof(IconFileHeader) == 6);

struct [[gnu::packed]] IconDirectoryEntry {
    win::BYTE width; // 0 for 256
    win::BYTE height;
    win::BYTE colourCount;
    win::BYTE reserved;
    win::WORD planes;
    win::WORD bitCount;
    win::DWORD imageBytes;
    win::DWORD imageOffset; // of its BITMAPINFOHEADER, from the file's start
};
static_assert(sizeof(IconDirectoryEntry) == 16);

template <typename Record>
Record recordAt(const std::string& bytes, std::size_t at)
{
    Record record;
    std::memcpy(&record, bytes.data() + at, sizeof record);
    return record;
}

} // namespace

CIconResource::~CIconResource()
{
    if (colour_)
        win::DeleteObject(colour_);
    if (mask_)
        win::DeleteObject(mask_);
}

bool CIconResource::Load()
{
    if (!tried_) {
        tried_ = true;
        if (const auto* id = std::get_if<win::WORD>(&source_))
            loadResource(*id);
        else
            loadFile(std::get<std::string>(source_));
    }
    return colour_ && mask_;
}

// The icon is taken apart as the system keeps it: drawn over black it leaves its colour image, over white its
// transparent part too; where the two differ is the mask.
bool CIconResource::loadResource(win::WORD id)
{
    const win::HICON icon = win::LoadIcon(InstallerInstance(), id);
    if (!icon)
        return false;
    const int cx = win::GetSystemMetrics(win::SM_CXICON), cy = win::GetSystemMetrics(win::SM_CYICON);
    colour_ = screenBitmap(cx, cy);
    const win::HBITMAP overWhite = screenBitmap(cx, cy);
    mask_ = win::CreateBitmap(cx, cy, 1, 1, nullptr);
    {
        MemoryDc colour(colour_);
        MemoryDc white(overWhite);
        MemoryDc mask(mask_);
        win::PatBlt(colour, 0, 0, cx, cy, win::BLACKNESS);
        win::DrawIcon(colour, 0, 0, icon);
        win::PatBlt(white, 0, 0, cx, cy, win::WHITENESS);
        win::DrawIcon(white, 0, 0, icon);
        win::BitBlt(white, 0, 0, cx, cy, colour, 0, 0, win::SRCINVERT);
        win::SetBkColor(white, win::RGB(255, 255, 255));
        win::BitBlt(mask, 0, 0, cx, cy, white, 0, 0, win::SRCCOPY);
    }
    win::DeleteObject(overWhite);
    win::DestroyIcon(icon);
    return true;
}

bool CIconResource::loadFile(const std::string& path)
{
    win::OFSTRUCT info{};
    const win::HFILE file = win::OpenFile(path.c_str(), &info, win::OF_READ | win::OF_SHARE_DENY_WRITE);
    if (file == win::HFILE_ERROR)
        return false;
    std::string bytes;
    char piece[4096];
    for (win::LONG got; (got = win::_hread(file, piece, sizeof piece)) > 0;)
        bytes.append(piece, std::size_t(got));
    win::_lclose(file);

    if (bytes.size() < sizeof(IconFileHeader))
        return false;
    const int count = recordAt<IconFileHeader>(bytes, 0).count;
    const auto cx = win::BYTE(win::GetSystemMetrics(win::SM_CXICON)),
               cy = win::BYTE(win::GetSystemMetrics(win::SM_CYICON));
    for (int index = 0; index < count; ++index) {
        const std::size_t at = sizeof(IconFileHeader) + std::size_t(index) * sizeof(IconDirectoryEntry);
        if (at + sizeof(IconDirectoryEntry) > bytes.size())
            return false;
        const auto entry = recordAt<IconDirectoryEntry>(bytes, at);
        if (entry.width != cx || entry.height != cy)
            continue;
        const std::size_t image = entry.imageOffset;
        if (image + sizeof(win::BITMAPINFOHEADER) > bytes.size())
            return false;
        win::BITMAPINFOHEADER header;
        std::memcpy(&header, bytes.data() + image, sizeof header);
        const int width = cx == 0 ? 256 : cx, height = cy == 0 ? 256 : cy;
        header.biWidth = width;
        header.biHeight = height;
        const int bits = header.biBitCount;
        const std::size_t colours = header.biClrUsed ? header.biClrUsed : bits <= 8 ? std::size_t(1) << bits : 0;
        const std::size_t table = image + header.biSize;
        const std::size_t colourRows = table + colours * 4;
        const std::size_t colourStride = (std::size_t(width) * std::size_t(bits) + 31) / 32 * 4;
        const std::size_t maskRows = colourRows + colourStride * std::size_t(height);
        const std::size_t maskStride = (std::size_t(width) + 31) / 32 * 4;
        if (header.biSize < sizeof header || bits == 0 || maskRows + maskStride * std::size_t(height) > bytes.size())
            return false;
        // The colour table follows the header, as a BITMAPINFO lays it out.
        std::string infoBytes(sizeof header + colours * 4, '\0');
        std::memcpy(infoBytes.data(), &header, sizeof header);
        std::memcpy(infoBytes.data() + sizeof header, bytes.data() + table, colours * 4);
        auto* bitmapInfo = reinterpret_cast<const win::BITMAPINFO*>(infoBytes.data());
        const win::HDC screen = win::GetDC(0);
        colour_ = win::CreateDIBitmap(screen, &header, win::CBM_INIT, bytes.data() + colourRows, bitmapInfo,
                                      win::DIB_RGB_COLORS);
        win::ReleaseDC(0, screen);
        // The mask's rows, bottom up and 32-bit aligned in the file, become word-aligned rows top down.
        const std::size_t wordStride = (std::size_t(width) + 15) / 16 * 2;
        std::vector<win::BYTE> mask(wordStride * std::size_t(height));
        for (int row = 0; row < height; ++row)
            std::memcpy(mask.data() + std::size_t(row) * wordStride,
                        bytes.data() + maskRows + std::size_t(height - 1 - row) * maskStride, wordStride);
        mask_ = win::CreateBitmap(width, height, 1, 1, mask.data());
        if (!colour_ || !mask_) {
            if (colour_)
                win::DeleteObject(colour_);
            if (mask_)
                win::DeleteObject(mask_);
            colour_ = mask_ = 0;
            return false;
        }
        return true;
    }
    return false;
}

} // namespace setup
