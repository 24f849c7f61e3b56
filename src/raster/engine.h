// The functions behind pagekit's raster exports, one for each export of raster.h, in the same order.
#pragma once

#include "src/raster/raster.h"

namespace pagekit {

// The status takes up the WORD return value, so the new context can only come back through out;
// settings is const and is an input.
WORD createRasterContext(RasterContext** out, void* owner, const RasterSettings* settings);
WORD destroyRasterContext(RasterContext* context);
// width, height and rotation are unsigned 16-bit values: a caller that computes in int has to stay
// within 0 to 65535, since 65536 would arrive as 0.
WORD allocBandBuffers(RasterContext* context, BandBitmap* band, WORD width, WORD height, WORD rotation,
                      BandBitmap* strip, SHORT* limit);
SHORT clearBand(BandBitmap* bitmap);
void unlockBandBuffers(RasterContext* context);
WORD getNextBandStrip(RasterContext* context, BandBitmap* band, BandBitmap* strip, StripCursor* cursor);
// This function and the next two take no context: the strip and the range are all a caller hands
// over. Both bounds are unsigned, so a negative start would arrive as a large number.
void invertPlaneBytes(BandBitmap* strip, WORD first, WORD end);
void invertThreePlanes(BandBitmap* strip, WORD first, WORD end);
void rgbPlanesToCmyk(BandBitmap* strip, WORD first, WORD end);
DWORD rasterColorInfo(RasterContext* context, BandBitmap* bitmap, DWORD color, DWORD* physical);
SHORT colorIndexToRgb(RasterContext* context, BandBitmap* bitmap, const SHORT* index, BYTE* rgb);
WORD pumpMessages(RasterContext* context);
DWORD setJobState(RasterContext* context, WORD code, DWORD value, DWORD reserved);
WORD pumpMessagesFor(RasterContext* context, win::HWND dialog);

// logical and physical are untyped, so the compiler cannot check that either one matches style;
// the caller has to get that pairing right.
DWORD realizePenBrush(RasterContext* context, const BandBitmap* bitmap, SHORT style, const void* logical,
                      void* physical, DWORD origin);
SHORT rasterEnumObj(RasterContext* context, const BandBitmap* bitmap, SHORT style, EnumObjProc* callback,
                    void* clientData);

// Takes no clip rectangle, unlike rasterStretchBlt, and a single width and height serve both
// bitmaps, so the two areas are equal in size.
WORD rasterBitBlt(RasterContext* context, BandBitmap* dest, SHORT x, SHORT y, const BandBitmap* source, SHORT sx,
                  SHORT sy, SHORT width, SHORT height, DWORD rop, const win::PBRUSH* brush, const win::DRAWMODE* mode);
// points and mode are not const, so a caller that needs them unchanged afterwards should keep a
// copy. count is a signed 16-bit value, which limits one call to 32767 points.
SHORT rasterOutput(RasterContext* context, BandBitmap* bitmap, SHORT style, SHORT count, win::POINT* points,
                   const win::PPEN* pen, const win::PBRUSH* brush, win::DRAWMODE* mode, const win::RECT* clip);
DWORD rasterPixel(RasterContext* context, BandBitmap* bitmap, SHORT x, SHORT y, DWORD color, const win::DRAWMODE* mode);
SHORT rasterStretchBlt(RasterContext* context, BandBitmap* dest, SHORT x, SHORT y, SHORT width, SHORT height,
                       const BandBitmap* source, SHORT sx, SHORT sy, SHORT swidth, SHORT sheight, DWORD rop,
                       const win::PBRUSH* brush, const win::DRAWMODE* mode, const win::RECT* clip);
WORD setColorMatching(RasterContext* context, WORD on);
DWORD rasterExtTextOut(RasterContext* context, BandBitmap* bitmap, SHORT x, SHORT y, const win::RECT* clip,
                       const BYTE* string, SHORT count, const win::FONTINFO* font, win::DRAWMODE* mode,
                       const win::TEXTXFORM* xform, const SHORT* widths, const win::RECT* opaque, WORD options);
// bits and info are writable here but const in the two functions below, so read-only memory does
// not fit this call.
SHORT rasterDeviceBitmapBits(RasterContext* context, BandBitmap* bitmap, WORD get, WORD firstScan, WORD scanCount,
                             BYTE* bits, win::BITMAPINFO* info, const win::DRAWMODE* mode, const void* colorInfo);
SHORT rasterSetDIBitsToDevice(RasterContext* context, BandBitmap* band, SHORT x, SHORT y, WORD firstScan,
                              WORD scanCount, const win::RECT* clip, const win::DRAWMODE* mode, const BYTE* bits,
                              const win::BITMAPINFO* info, const void* colorInfo);
// The extents are signed, so negative widths and heights can be expressed for both rectangles.
SHORT rasterStretchDIBits(RasterContext* context, BandBitmap* band, WORD get, SHORT x, SHORT y, SHORT width,
                          SHORT height, SHORT sx, SHORT sy, SHORT swidth, SHORT sheight, const BYTE* bits,
                          const win::BITMAPINFO* info, const void* colorInfo, DWORD rop, const win::PBRUSH* brush,
                          const win::DRAWMODE* mode, const win::RECT* clip);

} // namespace pagekit
