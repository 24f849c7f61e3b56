// The drawing recorders: each turns one kind of the driver's drawing calls into journal records.
#pragma once

#include "src/spool/journal/context.h"

namespace spoolrec {

// Pixels of one colour and raster operation gather into one record of point runs, open across calls.
win::DWORD journalPixel(JournalContext* context, win::INT x, win::INT y, win::DWORD colour,
                        const win::DRAWMODE* drawMode);
// Ends the open pixel record: its last run, the end mark, and its header.
void closePixelRecord(JournalContext& context);

// Grows the page's ink box by a box of its records (right and bottom exclusive).
void inkBoxAdd(JournalContext& context, const spool::JournalRect& box);

} // namespace spoolrec

namespace spoolrec {

// Output styles the journal takes: scan lines, and the brackets around a shape drawn as many scan-line calls.
inline constexpr win::INT OS_SCANLINES = 4;
inline constexpr win::INT OS_BEGINNSCAN = 80;
inline constexpr win::INT OS_ENDNSCAN = 81;

// Scan lines: point 0's y is the row, each further point a segment (x left, y right, exclusive). 1 when taken
// (0 when the job has failed), -1 for every other style, which the graphics interface then breaks down itself.
win::INT journalOutput(JournalContext* context, win::INT style, win::INT count, const win::POINT* points,
                       const win::PPEN* pen, const void* brush, const win::DRAWMODE* drawMode, const win::RECT* clip);
// Ends the open scan-line record; a record that kept no segment is taken back out of the file.
void closeScanRecord(JournalContext& context);

} // namespace spoolrec

namespace spoolrec {

// Block transfers: a destination-only operation, a pattern fill with the brush, or a copy from a source bitmap
// with its rows coded. 1 when recorded (or nothing was left to record), 0 on failure or a source operation
// without a source.
win::INT journalBitBlt(JournalContext* context, win::INT x, win::INT y, const win::BITMAP* source, win::INT sourceX,
                       win::INT sourceY, win::INT width, win::INT height, win::DWORD rop, const void* brush,
                       const win::DRAWMODE* drawMode);

} // namespace spoolrec

namespace spoolrec {

// Stretched block transfers: clipped, with only the part of the source that reaches the clip stored. -1 for a
// stretch mirrored left to right, which the graphics interface then draws itself.
win::INT journalStretchBlt(JournalContext* context, win::INT x, win::INT y, win::INT width, win::INT height,
                           const win::BITMAP* source, win::INT sourceX, win::INT sourceY, win::INT sourceWidth,
                           win::INT sourceHeight, win::DWORD rop, const void* brush, const win::DRAWMODE* drawMode,
                           const win::RECT* clip);

} // namespace spoolrec

namespace spoolrec {

// Device-independent bitmaps drawn row for row: the rows under the clipped box are stored (a compressed image whole),
// with their colour table written once a page. The number of rows recorded, 0 when none.
win::INT journalSetDIBitsToDevice(JournalContext* context, win::INT x, win::INT y, win::WORD firstScan,
                                  win::WORD scanCount, const win::RECT* clip, const win::DRAWMODE* drawMode,
                                  const void* bits, const win::BITMAPINFO* info, const void* translate);

} // namespace spoolrec

namespace spoolrec {

// Stretched device-independent bitmaps. The stored source rows, 0 when none; 0xFFFF when bits are to be read
// back, which a journal cannot do.
win::INT journalStretchDIBits(JournalContext* context, win::WORD get, win::INT x, win::INT y, win::INT width,
                              win::INT height, win::INT sourceX, win::INT sourceY, win::INT sourceWidth,
                              win::INT sourceHeight, const void* bits, const win::BITMAPINFO* info,
                              const void* translate, win::DWORD rop, const void* brush, const win::DRAWMODE* drawMode,
                              const win::RECT* clip);

// Clips a stretch along one axis (see blit.cpp); shared by the blit and DIB stretches.
struct StretchSpan {
    int low;
    int high;
    bool reversed;
    int size() const { return high - low; }
};
StretchSpan stretchSpanOf(int origin, int extent);
bool clipStretch(const StretchSpan& destination, StretchSpan& clipped, StretchSpan& source, bool reversed,
                 int bitmapSize);

} // namespace spoolrec

namespace spoolrec {

// Device fonts and text (see fonts.h).
Status journalFontList(JournalContext* context, win::WORD style, const win::LOGFONT* font, DeviceFontNode** node);
win::INT journalExtTextOut(JournalContext* context, win::INT x, win::INT y, const win::RECT* clip, const char* text,
                           win::INT count, DeviceFontNode* deviceFont, const win::FONTINFO* font,
                           const win::DRAWMODE* drawMode, const win::TEXTXFORM* transform, const win::SHORT* widths,
                           const win::RECT* opaque, win::WORD options, win::INT height, win::INT width);

} // namespace spoolrec
