// A memory device context of the display's kind, and bitmaps for it: the scratch surfaces of the icon view's images
// and drawing.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace setup {

// A memory device context of the display's kind, with a bitmap selected, released with the object.
class MemoryDc {
public:
    explicit MemoryDc(win::HBITMAP bitmap)
    {
        const win::HDC screen = win::GetDC(0);
        dc_ = win::CreateCompatibleDC(screen);
        win::ReleaseDC(0, screen);
        previous_ = win::SelectObject(dc_, bitmap);
    }
    ~MemoryDc()
    {
        win::SelectObject(dc_, previous_);
        win::DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    operator win::HDC() const { return dc_; }

private:
    win::HDC dc_ = 0;
    win::HGDIOBJ previous_ = 0;
};

inline win::HBITMAP screenBitmap(int width, int height)
{
    const win::HDC screen = win::GetDC(0);
    const win::HBITMAP bitmap = win::CreateCompatibleBitmap(screen, width, height);
    win::ReleaseDC(0, screen);
    return bitmap;
}

} // namespace setup
