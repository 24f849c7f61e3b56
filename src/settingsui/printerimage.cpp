// The printer picture: a superclass of the control library's bitmap control that shows the printer with one
// clickable area, a hot spot, for each paper source of the model.
#include "companions/resbank/settingskit.h"
#include "src/driver/model/build_model_block.h"
#include "src/settingsui/kit.h"
#include "src/settingsui/sheet.h"
#include "src/settingsui/widgetrylink.h"

#include <array>

namespace settingsui {

using namespace resbank::kit;

namespace {

constexpr std::size_t kMostHotSpots = 40;

struct HotSpot {
    win::HBITMAP highlight = 0;
    win::RECT area{};
    bool enabled = true;
};

// What one printer picture keeps.
struct PrinterImage {
    HWND window = 0;
    std::vector<HotSpot> spots;
    int selected = -1;
    int clicks = 0;
    std::array<bool, kMostHotSpots> underPointer{};
    win::HCURSOR hand = 0, arrow = 0;
};

struct BaseClass {
    win::WNDPROC procedure = nullptr;
    int extra = 0;
    int registrations = 0;
};

BaseClass& base()
{
    static BaseClass b;
    return b;
}

PrinterImage* imageOf(HWND window)
{
    return reinterpret_cast<PrinterImage*>(GetWindowLongPtr(window, base().extra));
}

void clearSpots(PrinterImage& image)
{
    for (auto& spot : image.spots)
        if (spot.highlight)
            win::DeleteObject(spot.highlight);
    image.spots.clear();
    image.selected = -1;
}

void setUp(HWND window, PrinterImage& image, const PrinterImageSetup& setup)
{
    clearSpots(image);
    const win::HBITMAP picture = loadBitmap(setup.module, setup.pictureId);
    if (const auto previous =
            win::HBITMAP(CallWindowProc(base().procedure, window, widgetry::IMG_SETBITMAP, picture, 0)))
        win::DeleteObject(previous);
    const model::ModelView view({setup.model, model::kModelBlockSize});
    for (const auto& row : view.paperSources().first(std::min(view.paperSources().size(), kMostHotSpots)))
        image.spots.push_back({loadBitmap(setup.module, row.pictureId),
                               box(row.hotSpot[0], row.hotSpot[1], row.hotSpot[2], row.hotSpot[3]), true});
}

// The picture lies centred in the control, as the bitmap control paints it.
win::POINT pictureOrigin(HWND window)
{
    win::RECT client;
    GetClientRect(window, &client);
    win::BITMAP info{};
    if (const auto bitmap = win::HBITMAP(GetWindowWord(window, 0)))
        win::GetObject(bitmap, sizeof info, &info);
    return at((client.right - info.bmWidth) / 2, (client.bottom - info.bmHeight) / 2);
}

void invalidateSpot(HWND window, const PrinterImage& image, int index)
{
    if (index < 0 || std::size_t(index) >= image.spots.size() || !IsWindowVisible(window))
        return;
    win::RECT rect = image.spots[std::size_t(index)].area;
    const win::POINT origin = pictureOrigin(window);
    OffsetRect(&rect, origin.x, origin.y);
    InvalidateRect(window, &rect, FALSE);
}

// Marks the hot spots under a point of the picture: inside the area and not on the background colour of the
// highlight bitmap. The number of them.
int hitTest(HWND window, PrinterImage& image, win::POINT point)
{
    const win::POINT origin = pictureOrigin(window);
    point.x -= origin.x, point.y -= origin.y;
    int count = 0;
    const win::HDC screen = GetDC(0);
    const win::HDC dc = win::CreateCompatibleDC(screen);
    ReleaseDC(0, screen);
    for (std::size_t i = 0; i < image.spots.size(); ++i) {
        const HotSpot& spot = image.spots[i];
        image.underPointer[i] = false;
        if (!spot.enabled || !spot.highlight || !PtInRect(&spot.area, point))
            continue;
        const win::HGDIOBJ old = win::SelectObject(dc, spot.highlight);
        const win::COLORREF pixel = win::GetPixel(dc, point.x - spot.area.left, point.y - spot.area.top);
        win::SelectObject(dc, old);
        image.underPointer[i] = pixel != wg::pictureBackground();
        count += image.underPointer[i];
    }
    win::DeleteDC(dc);
    return count;
}

void click(HWND window, PrinterImage& image, win::POINT point)
{
    const int count = hitTest(window, image, point);
    if (count == 0) {
        image.clicks = 0;
        return;
    }
    // Repeated clicks where hot spots overlap take each of them in turn.
    int pick = -1;
    for (int round = 0; round < 2 && pick < 0; ++round) {
        image.clicks = (image.clicks + 1) % count;
        int seen = 0;
        for (std::size_t i = 0; i < image.spots.size(); ++i)
            if (image.underPointer[i] && seen++ == image.clicks)
                pick = int(i);
        if (count > 1 && pick == image.selected)
            pick = -1;
    }
    if (pick < 0 || pick == image.selected)
        return;
    invalidateSpot(window, image, image.selected);
    image.selected = pick;
    invalidateSpot(window, image, pick);
    PostMessage(GetParent(window), win::WM_COMMAND, WORD(GetDlgCtrlID(window)), LPARAM(MAKELONG(window, 1)));
}

void paint(HWND window, PrinterImage& image)
{
    CallWindowProc(base().procedure, window, win::WM_PAINT, 0, 0);
    if (image.selected < 0 || std::size_t(image.selected) >= image.spots.size())
        return;
    const HotSpot& spot = image.spots[std::size_t(image.selected)];
    const win::HDC dc = GetDC(window);
    const win::POINT origin = pictureOrigin(window);
    wg::drawBitmap(dc, spot.highlight, SHORT(origin.x + spot.area.left), SHORT(origin.y + spot.area.top), 0, 0);
    ReleaseDC(window, dc);
}

} // namespace

win::LRESULT imageControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == win::WM_NCCREATE) {
        auto* image = new PrinterImage;
        image->window = window;
        image->hand = win::LoadCursor(resourceLibrary(), win::ResourceKey(IDC_HAND));
        image->arrow = win::LoadCursor(0, win::ResourceKey(win::IDC_ARROW));
        SetWindowLongPtr(window, base().extra, reinterpret_cast<LPARAM>(image));
    }
    PrinterImage* image = imageOf(window);
    if (!image)
        return CallWindowProc(base().procedure, window, message, wParam, lParam);
    switch (message) {
    case PIM_SETUP:
        if (const auto* setup = reinterpret_cast<const PrinterImageSetup*>(lParam))
            setUp(window, *image, *setup);
        return 0;
    case PIM_SELECT:
        if (wParam >= image->spots.size())
            return 0;
        invalidateSpot(window, *image, image->selected);
        image->selected = int(wParam);
        invalidateSpot(window, *image, image->selected);
        return 1;
    case PIM_GETSELECTED:
        return image->selected;
    case PIM_ENABLE:
        if (wParam >= image->spots.size())
            return 0;
        image->spots[wParam].enabled = lParam != 0;
        return 1;
    case win::WM_PAINT:
        paint(window, *image);
        return 0;
    case win::WM_SETCURSOR: {
        win::POINT point;
        GetCursorPos(&point);
        ScreenToClient(window, &point);
        if (hitTest(window, *image, point) > 0) {
            SetCursor(image->hand);
            if (point.y > 3)
                return 1;
        }
        return CallWindowProc(base().procedure, window, message, wParam, lParam);
    }
    case win::WM_LBUTTONDOWN:
        click(window, *image, {SHORT(LOWORD(DWORD(lParam))), SHORT(HIWORD(DWORD(lParam)))});
        return 0;
    case win::WM_NCDESTROY: {
        clearSpots(*image);
        SetWindowLongPtr(window, base().extra, 0);
        delete image;
        return CallWindowProc(base().procedure, window, message, wParam, lParam);
    }
    default:
        return CallWindowProc(base().procedure, window, message, wParam, lParam);
    }
}

bool registerPrinterImageClass()
{
    win::WNDCLASS mine;
    if (win::GetClassInfo(kitInstance(), kPrinterImageClass, &mine)) {
        ++base().registrations;
        return true;
    }
    win::WNDCLASS info;
    if (!win::GetClassInfo(0, widgetry::kBitmapImageClass, &info))
        return false;
    base().procedure = info.lpfnWndProc;
    base().extra = info.cbWndExtra;
    info.lpfnWndProc = imageControlProc;
    info.cbWndExtra += int(sizeof(LPARAM)); // the picture's state, as wide as a pointer
    info.hInstance = kitInstance();
    info.lpszClassName = kPrinterImageClass;
    info.style |= win::CS_GLOBALCLASS; // the pages of every module use it
    if (!win::RegisterClass(&info))
        return false;
    base().registrations = 1;
    return true;
}

void unregisterPrinterImageClass()
{
    if (base().registrations > 0 && --base().registrations == 0)
        win::UnregisterClass(kPrinterImageClass, kitInstance());
}

} // namespace settingsui
