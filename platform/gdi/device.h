// The inside of GDI: its object table and device contexts. USER reaches in here to give a window's DC its origin and
// visible region, and the display to read the screen's frame buffer; applications use gdi.h only.
#pragma once

#include "platform/gdi/font.h"
#include "platform/gdi/scan.h"
#include "platform/gdi/surface.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <variant>

namespace win::gdi {

struct PenObject {
    LOGPEN logical;
};

struct BrushObject {
    LOGBRUSH logical;
    std::optional<Surface> pattern; // BS_PATTERN and BS_DIBPATTERN: the brush's own copy of the pattern's pixels
};

struct FontObject {
    LOGFONT logical;
    std::shared_ptr<RealizedFont> realized; // at the resolution it was last realised for
    int realizedDpi = 0;
};

struct BitmapObject {
    Surface surface;
    HDC selectedInto = 0;
};

struct RegionObject {
    Region region;
};

struct IconObject {
    Surface colour;
    Surface mask; // monochrome: white where the screen shows through
};

struct DeviceContext;

using Object = std::variant<PenObject, BrushObject, FontObject, BitmapObject, RegionObject, IconObject,
                            std::unique_ptr<DeviceContext>>;

// Handle table. Handles are never 0, and a deleted handle is not given out again soon, so a stale handle fails.
HANDLE addObject(Object object);
Object* findObject(HANDLE handle);
template <typename T>
T* find(HANDLE handle)
{
    Object* object = findObject(handle);
    return object ? std::get_if<T>(object) : nullptr;
}
DeviceContext* findDc(HDC dc);
bool isStockObject(HANDLE handle);
void removeObject(HANDLE handle);
// The 1 × 1 monochrome bitmap that a new memory DC holds.
HBITMAP defaultBitmap();

enum class DcKind { Display, Memory, Printer, Information };

// What SaveDC keeps and RestoreDC brings back.
struct DcState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;
    COLORREF textColour = Black;
    COLORREF backgroundColour = White;
    int backgroundMode = 2; // OPAQUE
    int rop2 = 13;          // R2_COPYPEN
    int fillMode = 1;       // ALTERNATE
    int stretchMode = 1;    // BLACKONWHITE
    UINT textAlign = 0;
    int charExtra = 0;
    int breakExtra = 0;
    int breakCount = 0;
    Point brushOrigin;
    Point position;  // logical
    int mapMode = 1; // MM_TEXT
    Point windowOrigin;
    Point windowExtent{1, 1};
    Point viewportOrigin;
    Point viewportExtent{1, 1};
    std::optional<Region> clip; // device coordinates of the DC, not of the surface
};

struct PrinterDevice;

struct DeviceContext {
    DcKind kind = DcKind::Memory;
    std::shared_ptr<PrinterDevice> printer; // a printer or information context's driver
    HDC handle = 0;
    int dpiX = 96;
    int dpiY = 96;
    // Where the DC's device point (0, 0) lies on its surface, and the part of the surface it may draw on (surface
    // coordinates). A window's DC gets both from USER; other DCs draw on the whole surface.
    Point origin;
    std::optional<Region> visible;
    DcState state;
    std::vector<DcState> saved;

    Surface* surface() const;
    bool onPrinter() const { return printer != nullptr; }
    PixelFormat format() const;
    // Where drawing may go, in surface coordinates: surface ∩ visible ∩ clip.
    Region drawableArea() const;
    Point toDevice(int x, int y) const;  // logical to device
    Point toSurface(int x, int y) const; // logical to surface
    int toDeviceWidth(int width) const;  // a logical length along x in device pixels
    PointF toDeviceF(double x, double y) const;
    Point toLogical(int x, int y) const;
    std::shared_ptr<RealizedFont> font();
};

// The screen's frame buffer, which display DCs draw on. Its change count grows at each drawing call that reaches it,
// so a display knows when to show it again.
Surface& screen();
void resizeScreen(int width, int height);
unsigned long screenChanges();
void noteScreenChanged();

// Saves a surface (the screen, a bitmap) as a PNG picture. False when the file cannot be written.
bool savePng(const Surface& surface, const std::filesystem::path& file);

// A DC on the screen, for USER's windows: `origin` in screen coordinates, drawing limited to `visible`.
HDC createDisplayDc(Point origin, const Region& visible);
void setDisplayDcArea(HDC dc, Point origin, const Region& visible);

// Paints a region (surface coordinates) of a DC with a brush and a binary raster operation, cut by the DC's clip.
void paintWithBrush(DeviceContext& dc, const Region& area, HBRUSH brush, int rop2);

// The 8 × 8 pattern of a brush in a device format, or none for a null brush.
std::optional<Pattern> patternOf(const BrushObject& brush, PixelFormat format, COLORREF textColour,
                                 COLORREF backgroundColour);

} // namespace win::gdi
