// The entries that GDI calls in a printer driver, with their ordinals: one declaration gives the name, the ordinal
// and the C++ type to GDI, which calls them, and to the driver, which exports them.
//
// The destination of a drawing entry is the driver's PDEVICE or a memory bitmap (see isBitmap in ddi.h); the source of
// a blit is only ever a memory bitmap, whose bmlpPDevice leads to the PDEVICE, never the device itself. Physical
// objects are the blocks that REALIZEOBJECT filled. Colours in a DRAWMODE and in PIXEL are plain RGB, high byte 0.
#pragma once

#include "platform/gdi/ddi.h"
#include "platform/kernel/exports.h"

namespace win::ddi {

// ENABLE: style ENABLE_GDIINFO asks for the GDIINFO (result: its size), else the PDEVICE is built (result: 1);
// ENABLE_INFO_CONTEXT marks an information context. 0 is failure.
using EnableEntry = WORD(void* device, WORD style, const char* deviceName, const char* output, const DEVMODE* mode);
inline constexpr Export<5, "ENABLE", EnableEntry> ENABLE;
inline constexpr Export<4, "DISABLE", void(void* device)> DISABLE;
// CONTROL: an escape with its input and output blocks.
inline constexpr Export<3, "CONTROL", SHORT(void* device, WORD escape, const void* in, void* out)> CONTROL;
// REALIZEOBJECT: with no physical block, the size the block needs; else the block is filled, and any nonzero result
// is success. For a brush the last argument carries the brush origin by value (x low word, y high word); for a font
// it points at the TEXTXFORM.
using RealizeEntry = DWORD(void* device, SHORT style, const void* logical, void* physical, LPARAM transform);
inline constexpr Export<10, "REALIZEOBJECT", RealizeEntry> REALIZEOBJECT;
using OutputEntry = SHORT(void* destination, SHORT style, SHORT count, const POINT* points, const void* pen,
                          const void* brush, const DRAWMODE* mode, const RECT* clip);
inline constexpr Export<8, "OUTPUT", OutputEntry> OUTPUT;
using BitBltEntry = SHORT(void* destination, SHORT x, SHORT y, const void* source, SHORT xSource, SHORT ySource,
                          SHORT width, SHORT height, DWORD rop, const void* brush, const DRAWMODE* mode);
inline constexpr Export<1, "BITBLT", BitBltEntry> BITBLT;
inline constexpr Export<9, "PIXEL", DWORD(void* destination, SHORT x, SHORT y, DWORD colour, const DRAWMODE* mode)>
    PIXEL;
using SetDIBitsToDeviceEntry = SHORT(void* destination, SHORT x, SHORT y, WORD startScan, WORD scans, const RECT* clip,
                                     const DRAWMODE* mode, const void* bits, const BITMAPINFO* info,
                                     const void* colourInfo);
inline constexpr Export<21, "SETDIBITSTODEVICE", SetDIBitsToDeviceEntry> SETDIBITSTODEVICE;
using StretchDIBitsEntry = SHORT(void* destination, WORD get, SHORT x, SHORT y, SHORT width, SHORT height,
                                 SHORT xSource, SHORT ySource, SHORT sourceWidth, SHORT sourceHeight, const void* bits,
                                 const BITMAPINFO* info, const void* colourInfo, DWORD rop, const void* brush,
                                 const DRAWMODE* mode, const RECT* clip);
// STRETCHDIBITS: `get` nonzero asks for the bits back instead of drawing them, which a printer cannot do.
inline constexpr Export<28, "STRETCHDIBITS", StretchDIBitsEntry> STRETCHDIBITS;
// STRETCHBLT: the source is a memory bitmap in the device's format or monochrome; -1 asks GDI to send it otherwise
// (a format the driver cannot take, or a mirror it cannot draw).
using StretchBltEntry = SHORT(void* destination, SHORT x, SHORT y, SHORT width, SHORT height, const void* source,
                              SHORT xSource, SHORT ySource, SHORT sourceWidth, SHORT sourceHeight, DWORD rop,
                              const void* brush, const DRAWMODE* mode, const RECT* clip);
inline constexpr Export<27, "STRETCHBLT", StretchBltEntry> STRETCHBLT;
// DEVICEBITMAPBITS: `get` 0 fills rows of a memory bitmap in the device's format from a DIB, counted from the bottom.
using DeviceBitmapBitsEntry = SHORT(void* bitmap, WORD get, WORD startScan, WORD scans, void* bits, BITMAPINFO* info,
                                    const DRAWMODE* mode, const void* colourInfo);
inline constexpr Export<19, "DEVICEBITMAPBITS", DeviceBitmapBitsEntry> DEVICEBITMAPBITS;

// EXTTEXTOUT: x and y are the top left of the first cell; widths are the advances in device pixels.
using ExtTextOutEntry = DWORD(void* destination, SHORT x, SHORT y, const RECT* clip, const char* text, SHORT count,
                              const FONTINFO* font, const DRAWMODE* mode, const TEXTXFORM* transform,
                              const SHORT* widths, const RECT* opaque, WORD options);
inline constexpr Export<14, "EXTTEXTOUT", ExtTextOutEntry> EXTTEXTOUT;

// The device-mode entry, which the spooler calls for a printer's device mode: (window, driver module, output or
// null, device name, port name, input or null, profile file or null, mode bits). Without a mode bit the answer is
// the size of the driver's device mode; with DM_COPY the output is filled; DM_PROMPT shows the driver's settings and
// answers IDOK or IDCANCEL; below 0 is failure.
using ExtDeviceModeEntry = SHORT(HWND window, HINSTANCE driver, DEVMODE* output, const char* device, const char* port,
                                 const DEVMODE* input, const char* profile, WORD mode);
inline constexpr Export<90, "EXTDEVICEMODE", ExtDeviceModeEntry> EXTDEVICEMODE;

// The most pairs one OS_SCANLINES call may carry; a longer row goes in several calls.
inline constexpr int maxScanPairs = 200;

} // namespace win::ddi
