// Device contexts: creation, saved states, attributes, mapping modes and clipping; the screen's frame buffer.
#include "platform/gdi/device.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/host/png.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace win::gdi {

namespace {

struct ScreenState {
    Surface surface = Surface::make(640, 480, PixelFormat::Colour, RGB(0, 128, 128));
    unsigned long changes = 0;
};

ScreenState& screenState()
{
    static ScreenState state;
    return state;
}

// a * b / c rounded to nearest, as the mapping arithmetic of 16-bit GDI does it.
int scale(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const long long product = (long long)a * b;
    const long long half = std::abs((long long)c) / 2;
    return int(((product < 0) != (c < 0) ? product - half : product + half) / c);
}

DWORD packed(Point p)
{
    return MAKELONG(WORD(p.x), WORD(p.y));
}

int kindOf(const Region& region)
{
    return region.empty() ? NULLREGION : region.isRectangle() ? SIMPLEREGION : COMPLEXREGION;
}

DcState defaultState(DcKind kind)
{
    DcState state;
    state.pen = GetStockObject(BLACK_PEN);
    state.brush = GetStockObject(WHITE_BRUSH);
    state.font = GetStockObject(SYSTEM_FONT);
    if (kind == DcKind::Memory)
        state.bitmap = defaultBitmap();
    return state;
}

HDC addDc(std::unique_ptr<DeviceContext> context)
{
    DeviceContext* raw = context.get();
    raw->state = defaultState(raw->kind);
    raw->handle = addObject(std::move(context));
    return raw->handle;
}

// The logical units an inch holds in each metric mapping mode.
int unitsPerInch(int mode)
{
    switch (mode) {
    case MM_LOMETRIC:
        return 254;
    case MM_HIMETRIC:
        return 2540;
    case MM_LOENGLISH:
        return 100;
    case MM_HIENGLISH:
        return 1000;
    case MM_TWIPS:
        return 1440;
    default:
        return 0;
    }
}

// Isotropic mapping keeps one unit as long across as down: the viewport extent shrinks to the smaller scale.
void fixIsotropic(DeviceContext& dc)
{
    DcState& s = dc.state;
    if (s.mapMode != MM_ISOTROPIC || s.windowExtent.x == 0 || s.windowExtent.y == 0)
        return;
    const double xScale = std::abs(double(s.viewportExtent.x) / s.windowExtent.x) * dc.dpiY;
    const double yScale = std::abs(double(s.viewportExtent.y) / s.windowExtent.y) * dc.dpiX;
    if (xScale > yScale)
        s.viewportExtent.x = (s.viewportExtent.x < 0 ? -1 : 1) * scale(std::abs(s.windowExtent.x),
                                                                       std::abs(s.viewportExtent.y) * dc.dpiX,
                                                                       std::abs(s.windowExtent.y) * dc.dpiY);
    else if (yScale > xScale)
        s.viewportExtent.y = (s.viewportExtent.y < 0 ? -1 : 1) * scale(std::abs(s.windowExtent.y),
                                                                       std::abs(s.viewportExtent.x) * dc.dpiY,
                                                                       std::abs(s.windowExtent.x) * dc.dpiX);
}

} // namespace

Surface& screen()
{
    return screenState().surface;
}

void resizeScreen(int width, int height)
{
    screenState().surface = Surface::make(width, height, PixelFormat::Colour, RGB(0, 128, 128));
    noteScreenChanged();
}

unsigned long screenChanges()
{
    return screenState().changes;
}

void noteScreenChanged()
{
    ++screenState().changes;
}

bool savePng(const Surface& surface, const std::filesystem::path& file)
{
    host::RgbImage image{surface.width, surface.height, {}};
    image.pixels.reserve(surface.pixels.size() * 3);
    for (COLORREF pixel : surface.pixels)
        image.pixels.insert(image.pixels.end(), {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
    return host::writePng(file, image);
}

Surface* DeviceContext::surface() const
{
    switch (kind) {
    case DcKind::Display:
        return &screen();
    case DcKind::Memory: {
        auto* bitmap = find<BitmapObject>(state.bitmap);
        return bitmap ? &bitmap->surface : nullptr;
    }
    default:
        return nullptr;
    }
}

PixelFormat DeviceContext::format() const
{
    const Surface* target = surface();
    return target ? target->format : PixelFormat::Colour;
}

Region DeviceContext::drawableArea() const
{
    if (printer)
        return printerArea(*this);
    const Surface* target = surface();
    if (!target)
        return {};
    Region area = target->area();
    if (visible)
        area = area & *visible;
    if (state.clip) {
        Region clip = *state.clip;
        clip.offset(origin.x, origin.y);
        area = area & clip;
    }
    return area;
}

Point DeviceContext::toDevice(int x, int y) const
{
    const DcState& s = state;
    if (s.mapMode == MM_TEXT)
        return {x - s.windowOrigin.x + s.viewportOrigin.x, y - s.windowOrigin.y + s.viewportOrigin.y};
    return {scale(x - s.windowOrigin.x, s.viewportExtent.x, s.windowExtent.x) + s.viewportOrigin.x,
            scale(y - s.windowOrigin.y, s.viewportExtent.y, s.windowExtent.y) + s.viewportOrigin.y};
}

PointF DeviceContext::toDeviceF(double x, double y) const
{
    const DcState& s = state;
    if (s.mapMode == MM_TEXT)
        return {x - s.windowOrigin.x + s.viewportOrigin.x, y - s.windowOrigin.y + s.viewportOrigin.y};
    return {(x - s.windowOrigin.x) * s.viewportExtent.x / s.windowExtent.x + s.viewportOrigin.x,
            (y - s.windowOrigin.y) * s.viewportExtent.y / s.windowExtent.y + s.viewportOrigin.y};
}

Point DeviceContext::toSurface(int x, int y) const
{
    const Point device = toDevice(x, y);
    return {device.x + origin.x, device.y + origin.y};
}

int DeviceContext::toDeviceWidth(int width) const
{
    if (state.mapMode == MM_TEXT)
        return width;
    return std::abs(scale(width, state.viewportExtent.x, state.windowExtent.x));
}

Point DeviceContext::toLogical(int x, int y) const
{
    const DcState& s = state;
    if (s.mapMode == MM_TEXT)
        return {x - s.viewportOrigin.x + s.windowOrigin.x, y - s.viewportOrigin.y + s.windowOrigin.y};
    return {scale(x - s.viewportOrigin.x, s.windowExtent.x, s.viewportExtent.x) + s.windowOrigin.x,
            scale(y - s.viewportOrigin.y, s.windowExtent.y, s.viewportExtent.y) + s.windowOrigin.y};
}

std::shared_ptr<RealizedFont> DeviceContext::font()
{
    auto* object = find<FontObject>(state.font);
    if (!object)
        return nullptr;
    // The height is logical: a mapping mode scales it to device pixels.
    LOGFONT logical = object->logical;
    if (state.mapMode != MM_TEXT && logical.lfHeight != 0) {
        const int device = std::abs(scale(logical.lfHeight, state.viewportExtent.y, state.windowExtent.y));
        logical.lfHeight = INT(logical.lfHeight < 0 ? -std::max(device, 1) : std::max(device, 1));
        logical.lfWidth = INT(toDeviceWidth(logical.lfWidth));
    }
    const int key = dpiY * 65536 + (logical.lfHeight & 0xFFFF);
    if (!object->realized || object->realizedDpi != key || object->realized->logical().lfWidth != logical.lfWidth)
        object->realized = RealizedFont::realize(logical, dpiY), object->realizedDpi = key;
    return object->realized;
}

HDC createDisplayDc(Point origin, const Region& visible)
{
    auto context = std::make_unique<DeviceContext>();
    context->kind = DcKind::Display;
    context->origin = origin;
    context->visible = visible;
    return addDc(std::move(context));
}

void setDisplayDcArea(HDC dc, Point origin, const Region& visible)
{
    if (DeviceContext* context = findDc(dc)) {
        context->origin = origin;
        context->visible = visible;
    }
}

} // namespace win::gdi

namespace win {

using namespace gdi;

HDC CreateCompatibleDC(HDC reference)
{
    auto context = std::make_unique<DeviceContext>();
    context->kind = DcKind::Memory;
    if (const DeviceContext* ref = findDc(reference)) {
        context->dpiX = ref->dpiX;
        context->dpiY = ref->dpiY;
    }
    return addDc(std::move(context));
}

namespace {

HDC createDeviceDc(const char* driver, const char* device, const char* output, const void* initData, bool information)
{
    // The display is the one device GDI draws itself; printers come through their drivers.
    if (driver && std::string_view(driver) == "DISPLAY") {
        auto context = std::make_unique<DeviceContext>();
        context->kind = DcKind::Display;
        return addDc(std::move(context));
    }
    auto printer = openPrinter(driver ? driver : "", device, output, initData, information);
    if (!printer)
        return 0;
    auto context = std::make_unique<DeviceContext>();
    context->kind = information ? DcKind::Information : DcKind::Printer;
    context->dpiX = printer->info.dpLogPixelsX;
    context->dpiY = printer->info.dpLogPixelsY;
    context->printer = std::move(printer);
    return addDc(std::move(context));
}

} // namespace

HDC CreateDC(const char* driver, const char* device, const char* output, const void* initData)
{
    return createDeviceDc(driver, device, output, initData, false);
}

HDC CreateIC(const char* driver, const char* device, const char* output, const void* initData)
{
    return createDeviceDc(driver, device, output, initData, true);
}

BOOL DeleteDC(HDC dc)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return FALSE;
    if (auto* bitmap = find<BitmapObject>(context->state.bitmap); bitmap && bitmap->selectedInto == dc)
        bitmap->selectedInto = 0;
    removeObject(dc);
    return TRUE;
}

int SaveDC(HDC dc)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return 0;
    context->saved.push_back(context->state);
    return int(context->saved.size());
}

BOOL RestoreDC(HDC dc, int saved)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return FALSE;
    const int depth = int(context->saved.size());
    const int level = saved < 0 ? depth + saved + 1 : saved;
    if (level < 1 || level > depth)
        return FALSE;
    const HBITMAP current = context->state.bitmap;
    context->state = context->saved[std::size_t(level - 1)];
    context->saved.resize(std::size_t(level - 1));
    if (context->state.bitmap != current) {
        if (auto* bitmap = find<BitmapObject>(current))
            bitmap->selectedInto = 0;
        if (auto* bitmap = find<BitmapObject>(context->state.bitmap);
            bitmap && context->state.bitmap != defaultBitmap())
            bitmap->selectedInto = dc;
    }
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    const DeviceContext* context = findDc(dc);
    if (!context)
        return 0;
    if (context->onPrinter())
        return printerCaps(*context, index);
    const Surface* target = context->surface();
    const int width = target ? target->width : 0;
    const int height = target ? target->height : 0;
    const bool mono = context->format() == PixelFormat::Mono;
    switch (index) {
    case DRIVERVERSION:
        return 0x0300;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        return scale(width, 254, context->dpiX * 10);
    case VERTSIZE:
        return scale(height, 254, context->dpiY * 10);
    case HORZRES:
        return width;
    case VERTRES:
        return height;
    case BITSPIXEL:
        return mono ? 1 : 24;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case NUMFONTS:
        return 0;
    case ASPECTX:
    case ASPECTY:
        return 10;
    case ASPECTXY:
        return 14;
    case LOGPIXELSX:
        return context->dpiX;
    case LOGPIXELSY:
        return context->dpiY;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    default:
        return 0;
    }
}

DWORD GetDCOrg(HDC dc)
{
    const DeviceContext* context = findDc(dc);
    return context ? packed(context->origin) : 0;
}

#define DC_ATTRIBUTE(Set, Get, Type, field, check)                                                                     \
    Type Set(HDC dc, Type value)                                                                                       \
    {                                                                                                                  \
        DeviceContext* context = findDc(dc);                                                                           \
        if (!context || !(check))                                                                                      \
            return 0;                                                                                                  \
        return std::exchange(context->state.field, value);                                                             \
    }                                                                                                                  \
    Type Get(HDC dc)                                                                                                   \
    {                                                                                                                  \
        const DeviceContext* context = findDc(dc);                                                                     \
        return context ? context->state.field : Type{}; /* NOLINT(bugprone-macro-parentheses): a type */               \
    }

DC_ATTRIBUTE(SetTextColor, GetTextColor, COLORREF, textColour, true)
DC_ATTRIBUTE(SetBkColor, GetBkColor, COLORREF, backgroundColour, true)
DC_ATTRIBUTE(SetBkMode, GetBkMode, int, backgroundMode, value == TRANSPARENT || value == OPAQUE)
DC_ATTRIBUTE(SetROP2, GetROP2, int, rop2, value >= R2_BLACK && value <= R2_WHITE)
DC_ATTRIBUTE(SetPolyFillMode, GetPolyFillMode, int, fillMode, value == ALTERNATE || value == WINDING)
DC_ATTRIBUTE(SetStretchBltMode, GetStretchBltMode, int, stretchMode, value >= BLACKONWHITE && value <= COLORONCOLOR)
DC_ATTRIBUTE(SetTextAlign, GetTextAlign, UINT, textAlign, true)
DC_ATTRIBUTE(SetTextCharacterExtra, GetTextCharacterExtra, int, charExtra, true)
#undef DC_ATTRIBUTE

int SetTextJustification(HDC dc, int breakExtra, int breakCount)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return 0;
    context->state.breakExtra = breakCount > 0 ? breakExtra : 0;
    context->state.breakCount = std::max(breakCount, 0);
    return 1;
}

DWORD SetBrushOrg(HDC dc, int x, int y)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return 0;
    return packed(std::exchange(context->state.brushOrigin, Point{x, y}));
}

DWORD GetBrushOrg(HDC dc)
{
    const DeviceContext* context = findDc(dc);
    return context ? packed(context->state.brushOrigin) : 0;
}

int SetMapMode(HDC dc, int mode)
{
    DeviceContext* context = findDc(dc);
    if (!context || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DcState& s = context->state;
    const int previous = std::exchange(s.mapMode, mode);
    if (const int units = unitsPerInch(mode)) {
        s.windowExtent = {units, units};
        s.viewportExtent = {context->dpiX, -context->dpiY};
    } else if (mode == MM_TEXT) {
        s.windowExtent = s.viewportExtent = {1, 1};
    } else if (previous != MM_ISOTROPIC && previous != MM_ANISOTROPIC) {
        // Entering a scalable mode from a fixed one keeps the current scale, as a start.
        fixIsotropic(*context);
    }
    return previous;
}

int GetMapMode(HDC dc)
{
    const DeviceContext* context = findDc(dc);
    return context ? context->state.mapMode : 0;
}

namespace {

template <typename Change>
DWORD changeMapping(HDC dc, Point DcState::*field, bool extent, Change&& change)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return 0;
    DcState& s = context->state;
    const Point previous = s.*field;
    if (extent && s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC)
        return packed(previous);
    Point next = change(previous);
    if (extent && (next.x == 0 || next.y == 0))
        return 0;
    s.*field = next;
    if (extent)
        fixIsotropic(*context);
    return packed(previous);
}

DWORD readMapping(HDC dc, Point DcState::*field)
{
    const DeviceContext* context = findDc(dc);
    return context ? packed(context->state.*field) : 0;
}

} // namespace

DWORD SetWindowOrg(HDC dc, int x, int y)
{
    return changeMapping(dc, &DcState::windowOrigin, false, [&](Point) { return Point{x, y}; });
}
DWORD SetWindowExt(HDC dc, int x, int y)
{
    return changeMapping(dc, &DcState::windowExtent, true, [&](Point) { return Point{x, y}; });
}
DWORD SetViewportOrg(HDC dc, int x, int y)
{
    return changeMapping(dc, &DcState::viewportOrigin, false, [&](Point) { return Point{x, y}; });
}
DWORD SetViewportExt(HDC dc, int x, int y)
{
    return changeMapping(dc, &DcState::viewportExtent, true, [&](Point) { return Point{x, y}; });
}
DWORD OffsetWindowOrg(HDC dc, int dx, int dy)
{
    return changeMapping(dc, &DcState::windowOrigin, false, [&](Point p) { return Point{p.x + dx, p.y + dy}; });
}
DWORD OffsetViewportOrg(HDC dc, int dx, int dy)
{
    return changeMapping(dc, &DcState::viewportOrigin, false, [&](Point p) { return Point{p.x + dx, p.y + dy}; });
}
DWORD GetWindowOrg(HDC dc)
{
    return readMapping(dc, &DcState::windowOrigin);
}
DWORD GetWindowExt(HDC dc)
{
    return readMapping(dc, &DcState::windowExtent);
}
DWORD GetViewportOrg(HDC dc)
{
    return readMapping(dc, &DcState::viewportOrigin);
}
DWORD GetViewportExt(HDC dc)
{
    return readMapping(dc, &DcState::viewportExtent);
}

BOOL LPtoDP(HDC dc, POINT* points, int count)
{
    const DeviceContext* context = findDc(dc);
    if (!context || !points || count < 0)
        return FALSE;
    for (int i = 0; i < count; ++i) {
        const Point p = context->toDevice(points[i].x, points[i].y);
        points[i] = {INT(p.x), INT(p.y)};
    }
    return TRUE;
}

BOOL DPtoLP(HDC dc, POINT* points, int count)
{
    const DeviceContext* context = findDc(dc);
    if (!context || !points || count < 0)
        return FALSE;
    for (int i = 0; i < count; ++i) {
        const Point p = context->toLogical(points[i].x, points[i].y);
        points[i] = {INT(p.x), INT(p.y)};
    }
    return TRUE;
}

// Regions.

namespace {

HRGN addRegion(Region region)
{
    return addObject(RegionObject{std::move(region)});
}

Region* regionOf(HRGN handle)
{
    auto* object = find<RegionObject>(handle);
    return object ? &object->region : nullptr;
}

std::vector<std::vector<PointF>> polygonsOf(const POINT* points, const int* counts, int polygons)
{
    std::vector<std::vector<PointF>> result;
    for (int i = 0, at = 0; i < polygons; at += counts[i++]) {
        std::vector<PointF>& polygon = result.emplace_back();
        for (int k = 0; k < counts[i]; ++k)
            polygon.push_back({double(points[at + k].x), double(points[at + k].y)});
    }
    return result;
}

// The DC's clip in device coordinates; without a clip, everything the DC can draw on.
Region currentClip(const DeviceContext& dc)
{
    if (dc.state.clip)
        return *dc.state.clip;
    Region area = dc.drawableArea();
    area.offset(-dc.origin.x, -dc.origin.y);
    return area;
}

Region deviceRect(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    const Point a = dc.toDevice(left, top);
    const Point b = dc.toDevice(right, bottom);
    return Region::fromRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return addRegion(
        Region::fromRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return addRegion(
        fillEllipse(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect)
{
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    return addRegion(fillRoundRect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                                   std::max(top, bottom), cornerWidth, cornerHeight));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int fillMode)
{
    if (!points || !counts || polygons <= 0 || std::any_of(counts, counts + polygons, [](int n) { return n < 2; }))
        return 0;
    const auto shapes = polygonsOf(points, counts, polygons);
    return addRegion(fillPolygons(shapes, fillMode == WINDING ? FillRule::Winding : FillRule::Alternate));
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode)
{
    Region* target = regionOf(destination);
    const Region* a = regionOf(first);
    const Region* b = regionOf(second);
    if (!target || !a || (mode != RGN_COPY && !b))
        return ERROR;
    static constexpr RegionOp ops[] = {RegionOp::And, RegionOp::Or, RegionOp::Xor, RegionOp::Diff};
    if (mode == RGN_COPY)
        *target = *a;
    else if (mode >= RGN_AND && mode <= RGN_DIFF)
        *target = a->combine(*b, ops[mode - RGN_AND]);
    else
        return ERROR;
    return kindOf(*target);
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    Region* target = regionOf(region);
    if (!target)
        return ERROR;
    target->offset(dx, dy);
    return kindOf(*target);
}

void SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    if (Region* target = regionOf(region))
        *target = Region::fromRect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                                   std::max(top, bottom));
}

int GetRgnBox(HRGN region, RECT* box)
{
    const Region* target = regionOf(region);
    if (!target || !box)
        return ERROR;
    *box = target->bounds();
    return kindOf(*target);
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    const Region* target = regionOf(region);
    return target && target->contains(x, y);
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    const Region* target = regionOf(region);
    return target && rect && !(*target & Region(*rect)).empty();
}

BOOL EqualRgn(HRGN first, HRGN second)
{
    const Region* a = regionOf(first);
    const Region* b = regionOf(second);
    return a && b && *a == *b;
}

int SelectClipRgn(HDC dc, HRGN region)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return ERROR;
    if (!region) {
        context->state.clip.reset();
    } else {
        const Region* source = regionOf(region);
        if (!source)
            return ERROR;
        context->state.clip = *source;
    }
    return kindOf(context->drawableArea());
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return ERROR;
    context->state.clip = currentClip(*context) & deviceRect(*context, left, top, right, bottom);
    return kindOf(*context->state.clip);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return ERROR;
    context->state.clip = currentClip(*context) - deviceRect(*context, left, top, right, bottom);
    return kindOf(*context->state.clip);
}

int OffsetClipRgn(HDC dc, int dx, int dy)
{
    DeviceContext* context = findDc(dc);
    if (!context)
        return ERROR;
    if (!context->state.clip)
        return kindOf(context->drawableArea());
    const Point a = context->toDevice(0, 0);
    const Point b = context->toDevice(dx, dy);
    context->state.clip->offset(b.x - a.x, b.y - a.y);
    return kindOf(*context->state.clip);
}

int GetClipBox(HDC dc, RECT* box)
{
    DeviceContext* context = findDc(dc);
    if (!context || !box)
        return ERROR;
    const Region area = context->drawableArea();
    const RECT bounds = area.bounds();
    const Point a = context->toLogical(bounds.left - context->origin.x, bounds.top - context->origin.y);
    const Point b = context->toLogical(bounds.right - context->origin.x, bounds.bottom - context->origin.y);
    *box = {INT(std::min(a.x, b.x)), INT(std::min(a.y, b.y)), INT(std::max(a.x, b.x)), INT(std::max(a.y, b.y))};
    if (area.empty())
        *box = {};
    return kindOf(area);
}

BOOL PtVisible(HDC dc, int x, int y)
{
    const DeviceContext* context = findDc(dc);
    if (!context)
        return FALSE;
    const Point p = context->toSurface(x, y);
    return context->drawableArea().contains(p.x, p.y);
}

BOOL RectVisible(HDC dc, const RECT* rect)
{
    const DeviceContext* context = findDc(dc);
    if (!context || !rect)
        return FALSE;
    Region area = deviceRect(*context, rect->left, rect->top, rect->right, rect->bottom);
    area.offset(context->origin.x, context->origin.y);
    return !(area & context->drawableArea()).empty();
}

} // namespace win
