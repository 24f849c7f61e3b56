// Printer device contexts: the driver found through win.ini and loaded, its ENABLE and DISABLE, escapes, and the
// drawing calls broken down into the driver's entries (scan lines for every shape, BITBLT for patterns, PIXEL,
// DIBs in the forms the driver takes).
#pragma once

#include "platform/gdi/device.h"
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
// A picture (top-down pixels) placed at a device rectangle: sent as a bottom-up 24-bit DIB, one call a clip piece.
bool printPicture(DeviceContext& dc, const Surface& picture, int x, int y, int width, int height, DWORD rop);
int printerCaps(const DeviceContext& dc, int index);

// Text through the driver's EXTTEXTOUT: the font realised by GDI as a raster font image at the device's resolution.
// (x, y) is the top left of the first character's cell.
void printText(DeviceContext& dc, RealizedFont& font, int x, int y, std::string_view text,
               const std::vector<int>& advances);

// The raster font image of a realised font: version 3.0 header, FONTINFO at FONT_IMAGE_PREFIX, the character table
// (one entry more than there are characters), the face name, then each glyph as 8-pixel columns of dfPixHeight bytes.
std::vector<BYTE> fontImage(RealizedFont& font, int dpiX, int dpiY);

} // namespace win::gdi
