// spoolrec.dll, the journal writer: the printer driver hands it every job, page and drawing call it records, and
// spoolrec writes them into the journal file that the spool manager made for the job, telling the manager about the
// job as it goes. It also keeps, for every task, the spool manager's window and the registry of running despoolers,
// through which the spool manager and the despoolers find each other.
//
// Every export is reached by ordinal only. A journal context is the driver's handle on one enabled device; the
// export returning a status gives the context's status after the call (see JournalStatus).
#pragma once

#include "platform/gdi/ddi.h"
#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <cstdint>

namespace spoolrec {

struct JournalContext;
struct DeviceFontNode;

// The status word kept in a context: once it is not Good, nothing more is written until the next job starts.
enum JournalStatus : std::int16_t {
    Good = 1,
    Failed = -1,      // outside a job, an open or seek failed, or the spool manager refused or never came
    Cancelled = -3,   // the user cancelled the job in the spool manager
    WriteGaveUp = -4, // a write to the journal failed and the user gave up
    NoMemory = -5,
};

// What the driver hands over to switch on per-page colour analysis.
#pragma pack(push, 1)
struct AutoColorBlock {
    std::uint16_t reserved;
    std::uint16_t flags;             // AutoColorFlag
    std::int16_t overrides[3][2][3]; // per page class and colour state; copied into the job header unchanged
};
#pragma pack(pop)
static_assert(sizeof(AutoColorBlock) == 40);

namespace auto_color {
inline constexpr std::uint16_t ColourJob = 1 << 0; // the job prints in colour
inline constexpr std::uint16_t PerPage = 1 << 1;   // the despooler chooses each page's settings
} // namespace auto_color

using Status = std::int16_t;

// The job, as the driver records it.
inline constexpr win::Export<
    2, "", Status(JournalContext** context, const char* driverPath, const char* device, const char* port)>
    JournalOpen;
inline constexpr win::Export<3, "", Status(JournalContext* context)> JournalClose;
// The document name may be null; the last word is not used.
inline constexpr win::Export<4, "",
                             Status(JournalContext* context, const win::DEVMODE* devmode, const char* output,
                                    const char* document, win::WORD unused)>
    JournalStartDoc;
inline constexpr win::Export<5, "", Status(JournalContext* context)> JournalEndDoc;
inline constexpr win::Export<6, "", Status(JournalContext* context)> JournalAbortDoc;
// Between pages only; the device mode is dmSize + dmDriverExtra bytes long.
inline constexpr win::Export<7, "", Status(JournalContext* context, const win::DEVMODE* devmode)> JournalSetDevMode;
inline constexpr win::Export<8, "", Status(JournalContext* context)> JournalEndPage;
inline constexpr win::Export<9, "", Status(JournalContext* context, win::WORD copies)> JournalSetCopies;
// The buffer is a u16 count followed by that many bytes of printer data.
inline constexpr win::Export<10, "", Status(JournalContext* context, const void* buffer)> JournalPassThrough;
// Brushes: the journal's form of a brush, kept behind the raster engine's part of the physical brush.
inline constexpr win::Export<14, "",
                             win::DWORD(JournalContext* context, win::WORD style, const win::LOGBRUSH* brush,
                                        void* physical, win::DWORD origin)>
    JournalRealizeObject;
// Device fonts a driver manages itself: style OBJ_FONT makes the font's node and stores it through the last
// argument; any other style forgets the node it names. A null context does nothing.
inline constexpr win::Export<
    15, "", Status(JournalContext* context, win::WORD style, const win::LOGFONT* font, DeviceFontNode** node)>
    JournalFontList;
// Text: a device font's (its node given) by its characters, a raster font's by glyphs downloaded into the journal.
// Height and width are the text's extent. 1 when the job is still good (also when nothing needed recording), else 0.
inline constexpr win::Export<16, "",
                             win::INT(JournalContext* context, win::INT x, win::INT y, const win::RECT* clip,
                                      const char* text, win::INT count, DeviceFontNode* deviceFont,
                                      const win::FONTINFO* font, const win::DRAWMODE* drawMode,
                                      const win::TEXTXFORM* transform, const win::SHORT* widths,
                                      const win::RECT* opaque, win::WORD options, win::INT height, win::INT width)>
    JournalExtTextOut;
// Block transfers, with the source's rows coded; 0 for a source operation without a source.
inline constexpr win::Export<17, "",
                             win::INT(JournalContext* context, win::INT x, win::INT y, const win::BITMAP* source,
                                      win::INT sourceX, win::INT sourceY, win::INT width, win::INT height,
                                      win::DWORD rop, const void* brush, const win::DRAWMODE* drawMode)>
    JournalBitBlt;
// Device-independent bitmaps row for row; the rows recorded, 0 when none.
inline constexpr win::Export<20, "",
                             win::INT(JournalContext* context, win::INT x, win::INT y, win::WORD firstScan,
                                      win::WORD scanCount, const win::RECT* clip, const win::DRAWMODE* drawMode,
                                      const void* bits, const win::BITMAPINFO* info, const void* translate)>
    JournalSetDIBitsToDevice;
// Stretched device-independent bitmaps; the source rows recorded, 0xFFFF for a read of bits.
inline constexpr win::Export<22, "",
                             win::INT(JournalContext* context, win::WORD get, win::INT x, win::INT y, win::INT width,
                                      win::INT height, win::INT sourceX, win::INT sourceY, win::INT sourceWidth,
                                      win::INT sourceHeight, const void* bits, const win::BITMAPINFO* info,
                                      const void* translate, win::DWORD rop, const void* brush,
                                      const win::DRAWMODE* drawMode, const win::RECT* clip)>
    JournalStretchDIBits;
// Stretched block transfers; -1 for one mirrored left to right.
inline constexpr win::Export<21, "",
                             win::INT(JournalContext* context, win::INT x, win::INT y, win::INT width, win::INT height,
                                      const win::BITMAP* source, win::INT sourceX, win::INT sourceY,
                                      win::INT sourceWidth, win::INT sourceHeight, win::DWORD rop, const void* brush,
                                      const win::DRAWMODE* drawMode, const win::RECT* clip)>
    JournalStretchBlt;
// Scan lines and their begin/end brackets; -1 for the styles the graphics interface is to break down itself.
inline constexpr win::Export<18, "",
                             win::INT(JournalContext* context, win::INT style, win::INT count, const win::POINT* points,
                                      const win::PPEN* pen, const void* brush, const win::DRAWMODE* drawMode,
                                      const win::RECT* clip)>
    JournalOutput;
// Pixels: 1, or 0x80000000 for a read (no draw mode) or a failed job.
inline constexpr win::Export<19, "",
                             win::DWORD(JournalContext* context, win::INT x, win::INT y, win::DWORD colour,
                                        const win::DRAWMODE* drawMode)>
    JournalPixel;
inline constexpr win::Export<30, "", Status(JournalContext* context, const AutoColorBlock* block)>
    JournalSetDriverSettings;

// The printer's installation, moving or removal (either port may be null); 1 done, -1 failed.
inline constexpr win::Export<50, "",
                             Status(win::HWND unused, const char* device, const char* driverPath, const char* oldPort,
                                    const char* newPort)>
    JournalDevInstall;

// The enumeration callback that finds a task's last visible window, pagekit's, exported here as well.
inline constexpr win::Export<90, "", win::BOOL(win::HWND window, win::LPARAM lastVisible)> FindTaskWindowProc;

// The spool manager's side: its window (a zero flag clears it), and the progress and cancelling of a job it holds
// by the context pointer of the job's block. Both answer 0 for a context that is gone.
inline constexpr win::Export<100, "", Status(win::WORD flag, win::HWND window)> JournalSetManagerWindow;
inline constexpr win::Export<101, "", Status(JournalContext* context, win::DWORD* length)> JournalGetLength;
inline constexpr win::Export<102, "", Status(JournalContext* context)> JournalCancel;

// The despooler registry, by device and port: window 0 removes the pair's entry. Entries of windows that no longer
// exist are dropped.
inline constexpr win::Export<103, "", Status(const char* device, const char* port, win::HWND window)>
    JournalRegisterDespool;
inline constexpr win::Export<104, "", win::HWND(const char* device, const char* port)> JournalFindDespool;

} // namespace spoolrec
