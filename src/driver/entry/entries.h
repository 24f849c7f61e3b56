// The driver's entry points as GDI and the despooler call them: ENABLE and DISABLE, the escape entry CONTROL, the
// drawing entries, and the small exports of the spooling side (the family test, the table of direct entries, the
// colour-adjust and channel-status callbacks). module.cpp exports them.
#pragma once

#include "src/driver/driver.h"
#include "src/raster/raster.h"

namespace inkdrv {

win::WORD Enable(void* device, win::WORD style, const char* deviceName, const char* output, const win::DEVMODE* mode);
void Disable(void* device);
win::SHORT Control(void* device, win::WORD escape, const void* in, void* out);

win::SHORT BitBlt(void* destination, win::SHORT x, win::SHORT y, const void* source, win::SHORT xSource,
                  win::SHORT ySource, win::SHORT width, win::SHORT height, win::DWORD rop, const void* brush,
                  const win::DRAWMODE* mode);
win::SHORT StretchBlt(void* destination, win::SHORT x, win::SHORT y, win::SHORT width, win::SHORT height,
                      const void* source, win::SHORT xSource, win::SHORT ySource, win::SHORT sourceWidth,
                      win::SHORT sourceHeight, win::DWORD rop, const void* brush, const win::DRAWMODE* mode,
                      const win::RECT* clip);
win::SHORT Output(void* destination, win::SHORT style, win::SHORT count, const win::POINT* points, const void* pen,
                  const void* brush, const win::DRAWMODE* mode, const win::RECT* clip);
win::DWORD Pixel(void* destination, win::SHORT x, win::SHORT y, win::DWORD colour, const win::DRAWMODE* mode);
win::SHORT SetDIBitsToDevice(void* destination, win::SHORT x, win::SHORT y, win::WORD startScan, win::WORD scans,
                             const win::RECT* clip, const win::DRAWMODE* mode, const void* bits,
                             const win::BITMAPINFO* info, const void* colourInfo);
win::SHORT StretchDIBits(void* destination, win::WORD get, win::SHORT x, win::SHORT y, win::SHORT width,
                         win::SHORT height, win::SHORT xSource, win::SHORT ySource, win::SHORT sourceWidth,
                         win::SHORT sourceHeight, const void* bits, const win::BITMAPINFO* info, const void* colourInfo,
                         win::DWORD rop, const void* brush, const win::DRAWMODE* mode, const win::RECT* clip);
win::DWORD ExtTextOut(void* destination, win::SHORT x, win::SHORT y, const win::RECT* clip, const char* text,
                      win::SHORT count, const win::FONTINFO* font, const win::DRAWMODE* mode,
                      const win::TEXTXFORM* transform, const win::SHORT* widths, const win::RECT* opaque,
                      win::WORD options);
win::DWORD RealizeObject(void* device, win::SHORT style, const void* logical, void* physical, win::LPARAM transform);

const char* IAmWhatIAmOk();
win::WORD FillDriverDdiTable(DriverDdiTable* table);
pagekit::ColorAdjustLong AdjustColour;
pagekit::ChannelStatusLong ChannelStatus;

} // namespace inkdrv
