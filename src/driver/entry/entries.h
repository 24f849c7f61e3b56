// The driver's entry points as GDI and the despooler call them: ENABLE and DISABLE, the escape entry CONTROL, the
// drawing entries, and the small exports of the spooling side (the family test, the table of direct entries, the
// colour-adjust and channel-status callbacks). module.cpp exports them.
#pragma once

#include "src/driver/driver.h"
#include "src/raster/raster.h"

namespace inkdrv {

// The first argument is a GDIINFO or a PDEVICE depending on the ENABLE_GDIINFO bit in style, so
// the caller must supply memory large enough for the one it asks for. A null mode is accepted.
win::WORD Enable(void* device, win::WORD style, const char* deviceName, const char* output, const win::DEVMODE* mode);
// Counterpart of a device-block ENABLE. A capability call holds nothing afterwards and needs no
// DISABLE.
void Disable(void* device);
// The escape number decides how the two untyped pointers are read, so they must always be
// interpreted together with it.
win::SHORT Control(void* device, win::WORD escape, const void* in, void* out);

// Source and brush are untyped because the raster operation decides whether they take part: a
// plain fill needs no source.
win::SHORT BitBlt(void* destination, win::SHORT x, win::SHORT y, const void* source, win::SHORT xSource,
                  win::SHORT ySource, win::SHORT width, win::SHORT height, win::DWORD rop, const void* brush,
                  const win::DRAWMODE* mode);
// Source and destination each have their own extent here, and their ratio is the scale; the clip
// rectangle comes as a separate argument, which BitBlt lacks.
win::SHORT StretchBlt(void* destination, win::SHORT x, win::SHORT y, win::SHORT width, win::SHORT height,
                      const void* source, win::SHORT xSource, win::SHORT ySource, win::SHORT sourceWidth,
                      win::SHORT sourceHeight, win::DWORD rop, const void* brush, const win::DRAWMODE* mode,
                      const win::RECT* clip);
// The style selects the figure to draw, and count says how many points the array holds for it.
win::SHORT Output(void* destination, win::SHORT style, win::SHORT count, const win::POINT* points, const void* pen,
                  const void* brush, const win::DRAWMODE* mode, const win::RECT* clip);
// By GDI's convention a null drawing mode asks for the pixel's colour instead of setting it.
win::DWORD Pixel(void* destination, win::SHORT x, win::SHORT y, win::DWORD colour, const win::DRAWMODE* mode);
// The bits may be one part of a larger picture: startScan and scans say which of its lines are
// supplied.
win::SHORT SetDIBitsToDevice(void* destination, win::SHORT x, win::SHORT y, win::WORD startScan, win::WORD scans,
                             const win::RECT* clip, const win::DRAWMODE* mode, const void* bits,
                             const win::BITMAPINFO* info, const void* colourInfo);
// By GDI's convention get chooses the direction, zero meaning from the given bits to the
// destination.
win::SHORT StretchDIBits(void* destination, win::WORD get, win::SHORT x, win::SHORT y, win::SHORT width,
                         win::SHORT height, win::SHORT xSource, win::SHORT ySource, win::SHORT sourceWidth,
                         win::SHORT sourceHeight, const void* bits, const win::BITMAPINFO* info, const void* colourInfo,
                         win::DWORD rop, const void* brush, const win::DRAWMODE* mode, const win::RECT* clip);
// By GDI's convention a negative count asks for the extent of the text without drawing it.
win::DWORD ExtTextOut(void* destination, win::SHORT x, win::SHORT y, const win::RECT* clip, const char* text,
                      win::SHORT count, const win::FONTINFO* font, const win::DRAWMODE* mode,
                      const win::TEXTXFORM* transform, const win::SHORT* widths, const win::RECT* opaque,
                      win::WORD options);
// By GDI's convention a null physical pointer asks how much room the realized object needs, so
// that the caller can allocate it before the real call.
win::DWORD RealizeObject(void* device, win::SHORT style, const void* logical, void* physical, win::LPARAM transform);
// EXTTEXTOUT without widths, an opaque rectangle or options.
win::DWORD StrBlt(void* destination, win::SHORT x, win::SHORT y, const win::RECT* clip, const char* text,
                  win::SHORT count, const win::FONTINFO* font, const win::DRAWMODE* mode,
                  const win::TEXTXFORM* transform);

// Entries of every mode, on the band or a memory bitmap.
win::SHORT GetCharWidth(void* destination, win::WORD* widths, win::WORD first, win::WORD last,
                        const win::FONTINFO* font, const win::DRAWMODE* mode, const win::TEXTXFORM* transform);
// Passes the objects one at a time to the callback, with clientData handed through for the
// caller's own use.
win::SHORT EnumObj(void* destination, win::SHORT style, pagekit::EnumObjProc* callback, void* clientData);
// Converts in either direction by GDI's convention: with a null physical pointer the colour given
// is a physical one to be turned back into a logical one.
win::DWORD ColorInfo(void* destination, win::DWORD colour, win::DWORD* physical);
// Memory bitmaps only: the device answers 0.
win::SHORT DeviceBitmapBits(void* bitmap, win::WORD get, win::WORD firstScan, win::WORD scanCount, void* bits,
                            win::BITMAPINFO* info, const win::DRAWMODE* mode, const void* colourInfo);

// The device keeps no bitmaps, fonts or borders of its own: these answer as such a device does.
win::WORD CreateDIBitmap();
win::SHORT ScanLR(void* device, win::SHORT x, win::SHORT y, win::DWORD colour, win::WORD style);
win::SHORT SetAttribute(void* device, win::WORD state, win::WORD index, win::WORD attribute);
win::SHORT DeviceBitmap(void* device, win::WORD command, void* bitmap, void* bits);
win::SHORT FastBorder(const win::RECT* rect, win::WORD width, win::WORD depth, win::DWORD rop, void* device,
                      const void* brush, const void* mode, const win::RECT* clip);
win::SHORT EnumDFonts(void* device, const char* face, void* callback, void* clientData);

// The exports of these entries, by the names and ordinals GDI knows.
inline constexpr win::Export<23, "DEVBITBLT", decltype(BitBlt)> DEVBITBLT;
// The signature is taken from the declaration above by decltype, so a changed parameter list
// changes the export's type along with it. Ordinal and name are what callers bind to and must stay
// fixed.
inline constexpr win::Export<41, "DEVEXTTEXTOUT", decltype(ExtTextOut)> DEVEXTTEXTOUT;
inline constexpr win::Export<11, "STRBLT", decltype(StrBlt)> STRBLT;
inline constexpr win::Export<15, "GETCHARWIDTH", decltype(GetCharWidth)> GETCHARWIDTH;
// Shares its signature with GETCHARWIDTH but has its own ordinal, 38 beside 15, so a parameter
// change affects both exports.
inline constexpr win::Export<38, "DEVGETCHARWIDTH", decltype(GetCharWidth)> DEVGETCHARWIDTH;
inline constexpr win::Export<7, "ENUMOBJ", decltype(EnumObj)> ENUMOBJ;
inline constexpr win::Export<2, "COLORINFO", decltype(ColorInfo)> COLORINFO;
inline constexpr win::Export<19, "DEVICEBITMAPBITS", decltype(DeviceBitmapBits)> DEVICEBITMAPBITS;
inline constexpr win::Export<20, "CREATEDIBITMAP", decltype(CreateDIBitmap)> CREATEDIBITMAP;
inline constexpr win::Export<12, "SCANLR", decltype(ScanLR)> SCANLR;
inline constexpr win::Export<18, "SETATTRIBUTE", decltype(SetAttribute)> SETATTRIBUTE;
inline constexpr win::Export<16, "DEVICEBITMAP", decltype(DeviceBitmap)> DEVICEBITMAP;
inline constexpr win::Export<17, "FASTBORDER", decltype(FastBorder)> FASTBORDER;
inline constexpr win::Export<6, "ENUMDFONTS", decltype(EnumDFonts)> ENUMDFONTS;

const char* IAmWhatIAmOk();
// The caller provides the table, and the function fills it in place.
win::WORD FillDriverDdiTable(DriverDdiTable* table);
// Declared through the engine's function type, so the definition must keep exactly that signature.
// ENABLE hands its address to the raster context unless automatic colour is active.
pagekit::ColorAdjustLong AdjustColour;
// Declared the same way: a change to the engine's type reaches this declaration without an edit
// here.
pagekit::ChannelStatusLong ChannelStatus;

} // namespace inkdrv
