// The functions behind pagekit's raster exports, one for each export of raster.h, in the same order.
#pragma once

#include "src/raster/raster.h"

namespace pagekit {

WORD createRasterContext(RasterContext** out, void* owner, const RasterSettings* settings);
WORD destroyRasterContext(RasterContext* context);
WORD allocBandBuffers(RasterContext* context, BandBitmap* band, WORD width, WORD height, WORD rotation,
                      BandBitmap* strip, SHORT* limit);
SHORT clearBand(BandBitmap* bitmap);
void unlockBandBuffers(RasterContext* context);
WORD getNextBandStrip(RasterContext* context, BandBitmap* band, BandBitmap* strip, StripCursor* cursor);
void invertPlaneBytes(BandBitmap* strip, WORD first, WORD end);
void invertThreePlanes(BandBitmap* strip, WORD first, WORD end);
void rgbPlanesToCmyk(BandBitmap* strip, WORD first, WORD end);
DWORD rasterColorInfo(RasterContext* context, BandBitmap* bitmap, DWORD color, DWORD* physical);
SHORT colorIndexToRgb(RasterContext* context, BandBitmap* bitmap, const SHORT* index, BYTE* rgb);
WORD pumpMessages(RasterContext* context);
DWORD setJobState(RasterContext* context, WORD code, DWORD value, DWORD reserved);
WORD pumpMessagesFor(RasterContext* context, win::HWND dialog);

DWORD realizePenBrush(RasterContext* context, const BandBitmap* bitmap, SHORT style, const void* logical,
                      void* physical, DWORD origin);
SHORT rasterEnumObj(RasterContext* context, const BandBitmap* bitmap, SHORT style, EnumObjProc* callback,
                    void* clientData);

WORD rasterBitBlt(RasterContext* context, BandBitmap* dest, SHORT x, SHORT y, const BandBitmap* source, SHORT sx,
                  SHORT sy, SHORT width, SHORT height, DWORD rop, const win::PBRUSH* brush, const win::DRAWMODE* mode);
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
SHORT rasterDeviceBitmapBits(RasterContext* context, BandBitmap* bitmap, WORD get, WORD firstScan, WORD scanCount,
                             BYTE* bits, win::BITMAPINFO* info, const win::DRAWMODE* mode, const void* colorInfo);
SHORT rasterSetDIBitsToDevice(RasterContext* context, BandBitmap* band, SHORT x, SHORT y, WORD firstScan,
                              WORD scanCount, const win::RECT* clip, const win::DRAWMODE* mode, const BYTE* bits,
                              const win::BITMAPINFO* info, const void* colorInfo);
SHORT rasterStretchDIBits(RasterContext* context, BandBitmap* band, WORD get, SHORT x, SHORT y, SHORT width,
                          SHORT height, SHORT sx, SHORT sy, SHORT swidth, SHORT sheight, const BYTE* bits,
                          const win::BITMAPINFO* info, const void* colorInfo, DWORD rop, const win::PBRUSH* brush,
                          const win::DRAWMODE* mode, const win::RECT* clip);

DWORD mapRgbForFormat(RasterContext* context, BandBitmap* bitmap, DWORD rgb, BYTE* flag);
DWORD patternToColor(RasterContext* context, BandBitmap* bitmap, const win::DRAWMODE* mode, const win::PBRUSH* brush,
                     const DWORD* rgb, BYTE* flag);
SHORT getPatternFormat(const win::PBRUSH* brush, WORD flag, BandBitmap* header);
SHORT mergePatternPlanes(RasterContext* context, BandBitmap* bitmap, const win::DRAWMODE* mode,
                         const win::PBRUSH* brush, win::PBRUSH* out, const win::PBRUSH* second, BYTE threshold);
SHORT decodeDeltaPoints(RasterContext* context, const BYTE* stream, WORD slots, const win::RECT* clip, win::POINT* out,
                        const BYTE** resume);
DeviceFontList* createDeviceFontList(win::HINSTANCE module, DWORD kept, const BYTE* model, const win::DEVMODE* devmode,
                                     DWORD resolution);
WORD destroyDeviceFontList(DeviceFontList* list);
DWORD realizeDeviceFont(DeviceFontList* list, const win::LOGFONT* logical, BYTE* realized, win::TEXTXFORM* xform);
DWORD deviceFontSize(WORD, WORD, WORD, WORD, WORD, WORD);
SHORT enumDeviceFonts(DeviceFontList* list, const char* face, DeviceFontEnumProc* callback, void* clientData);
WORD getDeviceFontWidths(DeviceFontList* list, WORD* buffer, WORD first, WORD last, const BYTE* realized,
                         const win::DRAWMODE* mode, const win::TEXTXFORM* xform);
DWORD deviceFontTextOut(WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD, WORD,
                        WORD, WORD, WORD, WORD);
WORD createSpanSet(SpanSet** out);
void destroySpanSet(SpanSet* set);
WORD addSpanRows(SpanSet* set, win::RECT rect);
WORD removeSpanRows(SpanSet* set, win::RECT rect);
WORD addSpan(SpanSet* set, SHORT start, SHORT end, SHORT row);
WORD removeSpan(SpanSet* set, SHORT start, SHORT end, SHORT row);
WORD spanRowsIntersect(SpanSet* set, win::RECT rect);
WORD spanRowIntersects(SpanSet* set, SHORT start, SHORT end, SHORT row);
SHORT mergeSpanSetsToNew(SpanSet* source, SpanSet* reference, SpanSet** out, SHORT margin, SHORT mode);
SHORT mergeSpanSets(SpanSet* source, SpanSet* reference, SHORT margin, SHORT mode);
// Reading a set back: the spans of a row in order (at most max), and the set's bounds (first row, last row).
int spansOfRow(const SpanSet* set, SHORT row, win::POINT* out, int max);
win::POINT spanSetBounds(const SpanSet* set);
SHORT openChannel(win::HANDLE* channel, const ChannelOpenParams* params);
SHORT openChannelEx(win::HANDLE* channel, const char* port, const char* title, void* owner, ChannelRetryProc* retry,
                    ChannelStatusShort* status, win::HDC dc);
SHORT closeChannel(win::HANDLE channel);
SHORT abortChannel(win::HANDLE channel);
SHORT writeChannel(win::HANDLE channel, const void* data, WORD count);
SHORT writeChannelString(win::HANDLE channel, const char* text);
SHORT channelPrintf(win::HANDLE channel, const char* format, ...);
SHORT flushChannel(win::HANDLE channel);
WORD getChannelPortAddress(win::HANDLE channel);
WORD getChannelUseCount(win::HANDLE channel);
SHORT readDeviceIdNibble(win::HANDLE channel, BYTE* buffer, WORD* count);
SHORT readReverseNibble(win::HANDLE channel, BYTE* buffer, WORD* count);
SHORT setChannelOwner(win::HANDLE channel, void* owner);
win::BOOL isLocalParallelPort(const char* port);

} // namespace pagekit
