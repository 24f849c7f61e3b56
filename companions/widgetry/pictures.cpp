// Drawing pictures: overlays with a see-through colour, and printer pictures fitted into a frame.
#include "companions/widgetry/exports.h"
#include "platform/kernel/resources.h"

#include <algorithm>

namespace widgetry {
namespace {

constexpr win::COLORREF kSeeThrough = 0xFF00FF; // pure magenta: the overlay's pixels that are not drawn

// Owns a memory DC and puts its first object back before deleting it. Select one object at most: a
// second call would overwrite `old`, and the first bitmap would stay selected at the end.
struct MemoryDc {
    explicit MemoryDc(win::HDC reference) : dc(win::CreateCompatibleDC(reference)) {}
    ~MemoryDc()
    {
        if (old)
            win::SelectObject(dc, old);
        win::DeleteDC(dc);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    void select(win::HGDIOBJ object) { old = win::SelectObject(dc, object); }
    win::HDC dc;
    win::HGDIOBJ old = 0;
};

// The largest size of the picture's proportions that fits the room, never larger than the picture itself.
win::SIZE fitted(int width, int height, int roomWidth, int roomHeight)
{
    if (width <= roomWidth && height <= roomHeight)
        return {win::INT(width), win::INT(height)};
    // Compares the proportions by cross products, in 64 bits so that they cannot overflow. A
    // 400x200 picture in a 100x100 room gives 40000 > 20000, so the width limits it and the result
    // is 100x50; a 200x400 one falls through to 50x100.
    if (std::int64_t(width) * roomHeight > std::int64_t(height) * roomWidth)
        return {win::INT(roomWidth), win::INT(std::int64_t(height) * roomWidth / width)};
    return {win::INT(std::int64_t(width) * roomHeight / height), win::INT(roomHeight)};
}

// Where a packed DIB's rows begin: after its header and colour table.
std::size_t rowsOffset(const win::BITMAPINFOHEADER& header)
{
    // A colour count of 0 means a full table up to 8 bits per pixel and none above: with a 40-byte
    // header, 8 bits give 40 + 256 * 4 = 1064, and 24 bits give 40.
    const std::size_t colours =
        header.biClrUsed ? header.biClrUsed : (header.biBitCount <= 8 ? std::size_t(1) << header.biBitCount : 0);
    return header.biSize + colours * sizeof(win::RGBQUAD);
}

} // namespace

win::BOOL drawBitmap(win::HDC dc, win::HBITMAP bitmap, win::INT x, win::INT y, win::INT width, win::INT height)
{
    win::BITMAP info{};
    if (!bitmap || !win::GetObject(bitmap, sizeof info, &info))
        return 0;
    // A width or height of 0 stands for the bitmap's own.
    const int w = width ? width : info.bmWidth;
    const int h = height ? height : info.bmHeight;
    const win::HBITMAP maskBitmap = win::CreateBitmap(w, h, 1, 1, nullptr);
    const win::HBITMAP solidBitmap = win::CreateCompatibleBitmap(dc, w, h);
    {
        // The inner block ends these DCs, which deselects the bitmaps, before the DeleteObject
        // calls below; a bitmap still selected into a DC cannot be deleted.
        MemoryDc image(dc), mask(dc), solid(dc);
        image.select(bitmap);
        mask.select(maskBitmap);
        solid.select(solidBitmap);
        // The mask is white where the overlay is see-through.
        win::SetBkColor(image.dc, kSeeThrough);
        // Copying colour to monochrome turns pixels of the source's background colour white and
        // all others black, which is why the see-through colour was set as background first.
        win::BitBlt(mask.dc, 0, 0, w, h, image.dc, 0, 0, win::SRCCOPY);
        // The overlay with black where it is see-through.
        win::BitBlt(solid.dc, 0, 0, w, h, image.dc, 0, 0, win::SRCCOPY);
        // Going back to colour, white mask bits take the background colour and black ones the text
        // colour. Black and white here make the AND clear the see-through pixels and keep the
        // rest.
        win::SetBkColor(solid.dc, 0x000000);
        win::SetTextColor(solid.dc, 0xFFFFFF);
        win::BitBlt(solid.dc, 0, 0, w, h, mask.dc, 0, 0, win::SRCAND);
        // Black out the overlay's place, keeping what shows through, then paint the overlay in.
        const win::COLORREF oldBk = win::SetBkColor(dc, 0xFFFFFF);
        // The colours are now the other way round: see-through places AND with white and keep the
        // target, then OR with black; drawn places become black, then take the overlay's colour.
        const win::COLORREF oldText = win::SetTextColor(dc, 0x000000);
        win::BitBlt(dc, x, y, w, h, mask.dc, 0, 0, win::SRCAND);
        win::BitBlt(dc, x, y, w, h, solid.dc, 0, 0, win::SRCPAINT);
        // The DC is the caller's, so its colours are put back.
        win::SetBkColor(dc, oldBk);
        win::SetTextColor(dc, oldText);
    }
    win::DeleteObject(maskBitmap);
    win::DeleteObject(solidBitmap);
    return 1;
}

// The packed DIB goes first; the bitmap is used only when there is no picture or it cannot be
// locked. A DIB without a usable size gives 0 and does not fall back.
win::BOOL drawPicture(win::HDC dc, const win::RECT* rect, win::HGLOBAL picture, win::HBITMAP bitmap)
{
    if (!rect)
        return 0;
    const int roomWidth = rect->right - rect->left, roomHeight = rect->bottom - rect->top;
    if (const auto* packed = picture ? static_cast<const win::BITMAPINFO*>(win::LockResource(picture)) : nullptr) {
        const win::BITMAPINFOHEADER& header = packed->bmiHeader;
        // A negative height marks rows stored top down, so only its size counts for fitting.
        const int width = header.biWidth, height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
        if (width <= 0 || height <= 0)
            return 0;
        const win::SIZE size = fitted(width, height, roomWidth, roomHeight);
        const auto* bits = reinterpret_cast<const win::BYTE*>(packed) + rowsOffset(header);
        win::SetStretchBltMode(dc, win::COLORONCOLOR);
        // Half the spare room goes on each side: a picture 50 wide in a room of 100 starts 25 in.
        // The call returns a count of rows, turned here into a yes or no.
        return win::StretchDIBits(dc, rect->left + (roomWidth - size.cx) / 2, rect->top + (roomHeight - size.cy) / 2,
                                  size.cx, size.cy, 0, 0, width, height, bits, packed, win::DIB_RGB_COLORS,
                                  win::SRCCOPY) > 0;
    }
    win::BITMAP info{};
    if (!bitmap || !win::GetObject(bitmap, sizeof info, &info))
        return 0;
    const win::SIZE size = fitted(info.bmWidth, info.bmHeight, roomWidth, roomHeight);
    MemoryDc image(dc);
    image.select(bitmap);
    win::SetStretchBltMode(dc, win::COLORONCOLOR);
    return win::StretchBlt(dc, rect->left + (roomWidth - size.cx) / 2, rect->top + (roomHeight - size.cy) / 2, size.cx,
                           size.cy, image.dc, 0, 0, info.bmWidth, info.bmHeight, win::SRCCOPY);
}

} // namespace widgetry
