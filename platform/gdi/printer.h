// Printer device contexts: the driver found through win.ini and loaded, its ENABLE and DISABLE, escapes, and the
// drawing calls broken down into the driver's entries (scan lines for every shape, BITBLT for patterns, PIXEL,
// DIBs in the forms the driver takes, memory bitmaps and brush patterns as bitmaps in the device's format). The
// driver stretches what it is given; GDI never reads anything back from it.
#pragma once

#include "platform/gdi/device.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/driverentries.h"

#include <memory>
#include <string>
#include <vector>

namespace win::gdi {

struct PrinterDevice {
    HINSTANCE module = 0;
    ddi::EnableEntry* enable = nullptr;
    void (*disable)(void*) = nullptr;
    decltype(ddi::CONTROL)::Function control = nullptr;
    ddi::RealizeEntry* realize = nullptr;
    ddi::OutputEntry* output = nullptr;
    ddi::BitBltEntry* bitblt = nullptr;
    ddi::StretchBltEntry* stretchBlt = nullptr;
    ddi::DeviceBitmapBitsEntry* deviceBitmapBits = nullptr;
    decltype(ddi::PIXEL)::Function pixel = nullptr;
    ddi::SetDIBitsToDeviceEntry* setDIBitsToDevice = nullptr;
    ddi::StretchDIBitsEntry* stretchDIBits = nullptr;
    ddi::ExtTextOutEntry* extTextOut = nullptr;
    GDIINFO info{};
    std::vector<std::uint64_t> pdevice; // the driver's PDEVICE, 8-byte aligned
    bool enabled = false;
    std::string deviceName;
    std::string outputName;
    ~PrinterDevice();
    void* device() { return pdevice.data(); }
};

// Loads the driver and enables it for the device; null when the driver, its entries or ENABLE fail.
std::shared_ptr<PrinterDevice> openPrinter(std::string_view driver, const char* device, const char* output,
                                           const void* mode, bool informationOnly);

// The page's pixels that a printer DC may draw on: the device's area cut by the DC's clip.
Region printerArea(const DeviceContext& dc);

// Sends the pixels of an area as scan lines, with a brush (interior) or with a pen of a colour (outline).
void printArea(DeviceContext& dc, const Region& area, HBRUSH brush, std::optional<COLORREF> penColour, int rop2);
bool printPatternBlit(DeviceContext& dc, int left, int top, int right, int bottom, DWORD rop);
COLORREF printPixel(DeviceContext& dc, int x, int y, COLORREF colour);
// The pixels of a memory bitmap (in its own format) blitted to a device rectangle, mirrored if asked: they go as a
// bitmap in the device's format (or monochrome) through BITBLT, or STRETCHBLT when the sizes differ, and the driver
// stretches. What the driver refuses goes as rows that GDI mirrored or as a DIB.
bool printBitmap(DeviceContext& dc, const Surface& pixels, const Rect& target, bool mirrorX, bool mirrorY, DWORD rop);
int printerCaps(const DeviceContext& dc, int index);

// A DIB's rows through SETDIBITSTODEVICE: the DIB's top left goes to (x, y) (device coordinates), and each clip piece
// is cut to the destination rectangle `visible`. The driver draws the DIB as it is.
void printDibRows(DeviceContext& dc, const DriverDib& dib, int x, int y, const Rect& visible);
// A DIB through STRETCHDIBITS into the device rectangle from (x, y) with signed extents (a negative one mirrors);
// the source rectangle is in DIB pixels, y counted from the bottom. The driver stretches.
void printStretchedDib(DeviceContext& dc, const DriverDib& dib, int x, int y, int width, int height, int xSource,
                       int ySource, int sourceWidth, int sourceHeight, DWORD rop);

// Text through the driver's EXTTEXTOUT: the font realised by GDI as a raster font image at the device's resolution.
// (x, y) is the top left of the first character's cell.
void printText(DeviceContext& dc, RealizedFont& font, int x, int y, std::string_view text,
               const std::vector<int>& advances);

// The raster font image of a realised font: version 3.0 header, FONTINFO at FONT_IMAGE_PREFIX, the character table
// (one entry more than there are characters), the face name, then each glyph as 8-pixel columns of dfPixHeight bytes.
std::vector<BYTE> fontImage(RealizedFont& font, int dpiX, int dpiY);

} // namespace win::gdi
