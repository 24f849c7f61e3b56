// What the journal writer, the despooler and the spool manager share without sharing code: the journal file's records,
// the spool messages, and the shareable blocks that travel with them.
//
// A journal file is one print job recorded by the driver: a job header record, then pages, each a page-start record,
// the page's drawing records and a page-end record, with device-mode records allowed between pages. A record is one
// type byte followed by its payload; no record carries a general length, so the fixed parts below, together with the
// lengths inside them, tell a reader where every record ends. Everything is little-endian and packed.
#pragma once

#include "platform/gdi/ddi.h"
#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>

namespace spool {

// ---------------------------------------------------------------------------------------------------------------
// Journal records

enum class RecordType : std::uint8_t {
    JobHeader = 0,
    DevMode = 1,
    PageStart = 3,
    PageEnd = 4,
    RealizeFont = 5,
    GlyphSet = 6,
    GlyphBits = 7,
    DeleteFont = 9,
    FreeGlyphSet = 10,
    DeviceText = 11,
    GlyphText = 12,
    GlyphTextAlias = 13, // never written; read as GlyphText
    DstBlt = 14,
    PatBlt = 15,
    SrcBlt = 16,
    Output = 17,
    Pixels = 18,
    SetDIBits = 19,
    StretchBlt = 20,
    StretchDIB = 21,
    ColorTable = 22,
    PassThrough = 23,
};

inline constexpr std::uint8_t kLastRecordType = 23;
inline constexpr std::uint16_t kJournalVersion = 3;
inline constexpr const char* kSpoolingExtension = ".~nl"; // while the job is being recorded
inline constexpr const char* kJournalExtension = ".jnl";  // once it is complete

// A rectangle in the journal: left, top, right, bottom; right and bottom exclusive.
struct JournalRect {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
};

#pragma pack(push, 1)

// After the type byte of the first record. The five texts follow without terminators, then the device mode, then
// the colour block when colorBlock is 1.
struct JournalJobHeader {
    std::uint16_t pageCount; // written when the job ends normally
    std::uint16_t version;
    std::uint16_t driverLength;
    std::uint16_t deviceLength;
    std::uint16_t portLength;
    std::uint16_t outputLength;
    std::uint16_t documentLength;
    std::uint16_t devmodeLength; // dmSize + dmDriverExtra
    std::uint16_t colorBlock;
};
static_assert(sizeof(JournalJobHeader) == 18);

inline constexpr int kPageClasses = 3;
inline constexpr int kColourStates = 2;

// Per-page colour analysis: the private device-mode words that a page of each class and colour state gets.
struct JournalColorBlock {
    std::uint16_t autoColor;  // 1: each page's settings follow its class and colour flags
    std::uint16_t fixedState; // the colour state of every page when autoColor is 0
    // For each class and state: colour format (offset 162), print quality (160), render type (164); -1 keeps.
    std::int16_t overrides[kPageClasses][kColourStates][3];
};
static_assert(sizeof(JournalColorBlock) == 40);

struct JournalDevModeHeader {
    std::uint16_t length;
};
static_assert(sizeof(JournalDevModeHeader) == 2);

// The part of the page header that the despooler hands to the driver's banding.
struct BandInfo {
    std::uint16_t graphics;   // the page has graphics
    std::uint16_t deviceText; // the page has device-font text
    JournalRect inkBox;       // 32767, 32767, 0, 0 when nothing was drawn
};
static_assert(sizeof(BandInfo) == 12);

inline constexpr std::int16_t kEmptyInkBoxCorner = 32767;

struct JournalPageHeader {
    std::uint16_t pageNumber; // from 1
    std::uint32_t pageLength; // bytes after this header up to and including the page-end type byte
    BandInfo bandInfo;
    std::uint16_t passThrough;
    std::uint16_t copies;
    std::uint16_t pageClass; // 0, 1 or 2
    std::uint16_t colorFlags;
    std::uint16_t colorLevel; // becomes dmICMIntent of the page's settings
};
static_assert(sizeof(JournalPageHeader) == 28);
static_assert(offsetof(JournalPageHeader, bandInfo) == 6 && offsetof(JournalPageHeader, colorLevel) == 26);

namespace page_colour {
inline constexpr std::uint16_t ColourSeen = 1 << 0;
}

struct JournalRealizeFont {
    std::uint16_t fontId;
    win::LOGFONT font;
};
static_assert(sizeof(JournalRealizeFont) == 52);

struct JournalGlyphSet {
    std::uint16_t setId;
    std::uint16_t weight;
    std::uint16_t pixelWidth;
    std::uint16_t pixelHeight;
    std::uint16_t maximumWidth;
    std::uint16_t lastIndex; // slots = lastIndex + 1
    std::uint16_t transformWidth;
};
static_assert(sizeof(JournalGlyphSet) == 14);

namespace glyph_flag {
inline constexpr std::uint16_t BreakCharacter = 1 << 0;
inline constexpr std::uint16_t ExtraGlyph = 1 << 1;
} // namespace glyph_flag

// Followed by `length` bytes of PackBits that decode to pixel height x ((width + 7) / 8) bytes, in columns of 8
// pixels, each column top row first.
struct JournalGlyphBits {
    std::uint16_t setId;
    std::uint16_t code;
    std::uint16_t flags;
    std::uint16_t width;
    std::uint32_t length;
};
static_assert(sizeof(JournalGlyphBits) == 12);

struct JournalId {
    std::uint16_t id;
};
static_assert(sizeof(JournalId) == 2);

namespace text_flag {
inline constexpr std::uint16_t OptionsMask = 0x00FF; // the ExtTextOut options without ETO_CLIPPED
inline constexpr std::uint16_t BreakData = 1 << 8;
inline constexpr std::uint16_t Widths = 1 << 9;
inline constexpr std::uint16_t WideCodes = 1 << 10;
} // namespace text_flag

// Device and glyph text. Then: the opaque rectangle when the options have ETO_OPAQUE; the break data (text
// justification and character extra of the draw mode, four words) with BreakData; the text, `count` bytes or, with
// WideCodes, `count` words; the character widths, `count` words, with Widths.
struct JournalText {
    std::uint16_t id; // font id or glyph set id
    std::int16_t x;
    std::int16_t y;
    JournalRect box;
    std::int16_t count;
    std::uint16_t bkMode;
    std::uint32_t bkColor;
    std::uint32_t textColor;
    std::uint16_t flags;
};
static_assert(sizeof(JournalText) == 28);
static_assert(offsetof(JournalText, flags) == 26);

struct JournalBreakData {
    std::int16_t totalBreakExtra;
    std::int16_t breakError;
    std::int16_t breakCount;
    std::int16_t characterExtra;
};
static_assert(sizeof(JournalBreakData) == 8);

// DstBlt, and PatBlt followed by a brush form.
struct JournalBlt {
    std::uint32_t rop;
    std::int16_t x;
    std::int16_t y;
    std::int16_t width;
    std::int16_t height;
};
static_assert(sizeof(JournalBlt) == 12);

// Followed by the brush form and the source rows (JournalBitmapRows).
struct JournalSrcBlt {
    std::uint32_t rop;
    std::int16_t x;
    std::int16_t y;
    std::int16_t sourceXPhase; // source x modulo 8 for a one-bit source, else 0
    std::uint16_t sourceY;     // always 0: the rows start at the source's top
    std::int16_t width;
    std::int16_t height;
    std::uint32_t bkColor;
    std::uint32_t textColor;
};
static_assert(sizeof(JournalSrcBlt) == 24);

// Followed by the brush form or the pen form (unless the binary operation needs neither), then the scan stream.
struct JournalOutput {
    JournalRect bounds;
    std::uint16_t length; // bytes of the scan stream
    std::uint8_t kind;    // 1
    std::uint16_t rop2;
    std::uint16_t bkMode;
};
static_assert(sizeof(JournalOutput) == 15);

// Binary raster operations that draw with neither brush nor pen.
constexpr bool rop2NeedsNoBrush(std::uint16_t rop2)
{
    return rop2 == 1 || rop2 == 6 || rop2 == 11 || rop2 == 16;
}

// Followed by the pixel runs.
struct JournalPixels {
    JournalRect bounds;
    std::uint32_t length; // bytes of the runs, the closing run included
    std::uint32_t color;
    std::uint16_t rop2;
};
static_assert(sizeof(JournalPixels) == 18);

// Followed by JournalDibRows or JournalRawDib.
struct JournalSetDIBits {
    std::uint32_t bkColor;
    std::uint16_t bkMode;
    std::int16_t x;
    std::int16_t y;
    std::uint16_t firstScan;
    JournalRect clip;
};
static_assert(sizeof(JournalSetDIBits) == 20);

// Followed by the brush form and the source rows (JournalBitmapRows).
struct JournalStretchBlt {
    std::uint32_t rop;
    JournalRect clip;
    std::int16_t x;
    std::int16_t y;
    std::int16_t width;
    std::int16_t height;
    std::int16_t sourceX; // relative to the stored source rectangle
    std::int16_t sourceY;
    std::int16_t sourceWidth;
    std::int16_t sourceHeight;
    std::uint32_t bkColor;
    std::uint32_t textColor;
};
static_assert(sizeof(JournalStretchBlt) == 36);

// Followed by the brush form, then JournalDibRows or JournalRawDib.
struct JournalStretchDIB {
    std::uint32_t rop;
    std::uint32_t bkColor;
    std::uint32_t textColor;
    std::uint16_t bkMode;
    std::int16_t x;
    std::int16_t y;
    std::int16_t width;
    std::int16_t height;
    std::int16_t sourceX; // relative to the first stored column
    std::int16_t sourceY; // relative to the first stored row
    std::int16_t sourceWidth;
    std::int16_t sourceHeight; // negative for rows that came from a device bitmap, top row first
    JournalRect clip;
};
static_assert(sizeof(JournalStretchDIB) == 38);

// Followed by `count` RGBQUADs.
struct JournalColorTable {
    std::uint16_t tableId; // 1, 2, 3 ... within a page
    std::uint16_t count;
};
static_assert(sizeof(JournalColorTable) == 4);

// Followed by `length` bytes of printer data.
struct JournalPassThrough {
    std::uint16_t length;
};
static_assert(sizeof(JournalPassThrough) == 2);

// Brush forms: a kind byte, an origin byte (x modulo 16 in bits 0-3, y modulo 16 in bits 4-7), then by kind.
enum class BrushForm : std::uint8_t {
    Solid = 0,       // u32 colour
    Hollow = 1,      // nothing more
    Hatched = 2,     // u32 colour, u32 background colour, u16 hatch style
    Pattern = 3,     // u8 bits per pixel, u8 planes, planes x 8 rows of (bits per pixel) bytes; a one-plane one-bit
                     // pattern is then followed by the u32 text colour and the u32 background colour of the call
    PenColour = 255, // only in Output records: a zero byte, then u32 pen colour
};

constexpr std::uint8_t brushOrigin(int x, int y)
{
    return std::uint8_t((x & 15) | ((y & 15) << 4));
}
constexpr int brushOriginX(std::uint8_t origin)
{
    return origin & 15;
}
constexpr int brushOriginY(std::uint8_t origin)
{
    return origin >> 4;
}

// Source rows of a device bitmap. Row groups follow.
struct JournalBitmapRows {
    std::uint32_t length; // bytes of row groups
    std::uint16_t planeRowBytes;
    std::uint16_t rows;
    std::uint8_t planes;
    std::uint8_t bitsPerPixel;
};
static_assert(sizeof(JournalBitmapRows) == 10);

// Rows of a DIB. Row groups follow.
struct JournalDibRows {
    std::uint32_t length;
    std::uint16_t width; // pixels; at 1 and 4 bits rounded out to whole bytes at both ends
    std::uint16_t rows;
    std::uint8_t bitsPerPixel;
    std::uint8_t reserved;
    std::uint16_t colorTable; // 0: none
};
static_assert(sizeof(JournalDibRows) == 12);

// A compressed DIB as it came; `sizeImage` bytes follow.
struct JournalRawDib {
    std::uint32_t sizeImage;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t bitCount;
    std::uint8_t compression;
    std::uint16_t colorTable;
};
static_assert(sizeof(JournalRawDib) == 12);

inline constexpr int kRowsPerGroup = 20;

// Items of a scan-point stream.
inline constexpr std::uint8_t kScanStreamEnd = 255;
inline constexpr std::uint8_t kScanStreamNewRow = 254;
inline constexpr int kScanSegmentMemory = 200;

// ---------------------------------------------------------------------------------------------------------------
// Spool messages

inline constexpr win::UINT WM_USER = 0x400;

enum SpoolMessage : win::UINT {
    SPL_JOBABORTED = WM_USER + 0,
    SPL_JOBSPOOLED = WM_USER + 1,
    SPL_NEWJOB = WM_USER + 2,
    SPL_JOBPAGE = WM_USER + 3,
    SPL_DEVICEMOVED = WM_USER + 4,
    SPL_GETDESPOOLJOB = WM_USER + 10,
    SPL_DESPOOLPAGE = WM_USER + 11,
    SPL_DESPOOLPAUSED = WM_USER + 12,
    SPL_DESPOOLDONE = WM_USER + 13,
    SPL_PAUSEDESPOOL = WM_USER + 20,
    SPL_STOPDESPOOL = WM_USER + 21,
    SPL_STARTDESPOOL = WM_USER + 22,
    SPL_JUMPPAGE = WM_USER + 23,
    SPL_DESPOOLSTARTUP = WM_USER + 24,
    SPL_CLOSEDESPOOL = WM_USER + 25,
};

// The end status of a despooled job (SPL_DESPOOLDONE) and what SPL_STOPDESPOOL asks for.
enum class DespoolEnd : std::uint16_t { Printed = 0, Cancelled = 1, Failed = 2, Stopped = 3 };

// SPL_JUMPPAGE requests besides a sheet number.
inline constexpr std::int16_t kJumpReprintPage = -1;
inline constexpr std::int16_t kJumpRestartDocument = -2;

inline constexpr std::uint16_t kBlockVersion = 1;
inline constexpr std::size_t kDeviceNameRoom = 32;
inline constexpr std::size_t kDriverNameRoom = 13;
inline constexpr std::size_t kPathRoom = 256;
inline constexpr std::size_t kDocumentRoom = 128;

// Shareable blocks are allocated GMEM_MOVEABLE | GMEM_DDESHARE by the sender, travel only with SendMessage, and are
// freed by the sender afterwards; the receiver writes its reply fields in place and keeps no pointer.
//
// Blocks that carry a pointer keep it as a named native field: their byte layout never leaves the PC's memory.

// SPL_DEVICEMOVED, from the journal writer on the driver's behalf.
struct InstallBlock {
    std::uint16_t version;
    std::uint16_t reserved;
    char device[kDeviceNameRoom];
    char driver[kDriverNameRoom];
    char oldPort[kPathRoom]; // empty for a new printer
    char newPort[kPathRoom]; // empty for a removed printer
};
static_assert(sizeof(InstallBlock) == 561);

// SPL_GETDESPOOLJOB, from the despooler.
struct DespoolJobBlock {
    std::uint16_t version;
    win::HWND statusWindow;
    win::HTASK task;
    std::uint16_t remoteJob;   // out: the journal came from another machine's spool directory
    std::uint16_t portSpooler; // out: the port prints through the system's print spooler
    char device[kDeviceNameRoom];
    char driver[kDriverNameRoom];
    char port[kPathRoom];
    char journalPath[kPathRoom];
};
static_assert(sizeof(DespoolJobBlock) == 567);
static_assert(offsetof(DespoolJobBlock, journalPath) == 311);

#pragma pack(pop)

// SPL_NEWJOB, from the journal writer. It carries a pointer, so it is an ordinary struct: its bytes never leave
// the PC's memory.
struct JobBlock {
    std::uint16_t version;
    void* context; // the job's journal context
    win::HTASK task;
    std::uint16_t toFile; // 1 when the job prints to a file
    char device[kDeviceNameRoom];
    char driver[kDriverNameRoom];
    char port[kPathRoom]; // upper case
    char document[kDocumentRoom];
    char journalPath[kPathRoom]; // written by the spool manager: the new ".~nl" file
};

// ---------------------------------------------------------------------------------------------------------------
// The despooler and the driver in render mode
//
// The despooler calls the driver's entries directly through the table that the driver's ordinal 199 fills, and
// talks to it through these private escapes and blocks. The despooler builds and owns every block; the driver reads
// or fills only the fields named.

enum DespoolEscape : win::WORD {
    RESETDEVICE = 128,       // input: the old PDEVICE; the new one takes over its job, channel and counters
    DESPOOLJOBSTATE = 12000, // input: u16 JobStateAction
    DESPOOLUIINFO = 12001,   // no PDEVICE; input DespoolerUiRequest, output DespoolerUiInfo
    DESPOOLSTATUS = 12002,   // input: the driver data of the DespoolerUiInfo
    DESPOOLSETOWNER = 12004, // input: ChannelOwnerRequest
};

enum class JobStateAction : std::uint16_t { Cancel = 1, TogglePause = 2 };

// The despooler's procedure that the driver hands to its output channel as the retry procedure: called with a
// channel error code after each failed open or write (0 when the failure has cleared) and the driver's own text or
// null; 1 gives up, 0 retries.
using DespoolAbortProc = win::WORD(win::WORD code, const char* text, win::WORD unused);

// The despooler's status-window hook that a driver may install: nonzero when it handled the message.
using DespoolStatusHook = win::LRESULT(void* device, std::uint32_t driverData, win::HWND window, win::UINT message,
                                       win::WPARAM wParam, win::LPARAM lParam);

// Blocks that carry pointers keep them as named native fields, as the shareable blocks above do.

// Input of DESPOOLUIINFO.
struct DespoolerUiRequest {
    std::uint16_t version = 2;
    const char* device = nullptr;
    const char* port = nullptr;
    DespoolAbortProc* abortProc = nullptr;
};

// A window made by the control library from a frame and its pages (the control library's dialog block); handed
// to it whole when columns x rows exceeds 1. The procedure gets `user` as a fifth argument.
struct CompositeWindowBlock {
    std::uint16_t version = 0; // the control library's block version
    std::uint32_t style = 0;
    std::uint16_t firstPage = 0;
    win::HINSTANCE templateInstance; // the instance holding the dialog templates, copied from sourceInstance
    win::HINSTANCE sourceInstance;
    std::uint16_t zero; // the owner: written 0 by the despooler
    win::LRESULT (*procedure)(win::HWND, win::UINT, win::WPARAM, win::LPARAM, win::LPARAM user); // the status handler
    std::uint16_t templateId; // the status window's dialog (the frame); 0: the resource library's own
    std::uint16_t titleString;
    const std::uint16_t* pageTemplates; // ended by 0
    const std::uint8_t* pageFlags;
    std::uint16_t columns;
    std::uint16_t rows;
    win::LPARAM user;
};

// Output of DESPOOLUIINFO: the status window as the driver wants it. The despooler zero-fills it and presets the
// version and the timer period; a driver writes the fields it cares about.
struct DespoolerUiInfo {
    std::uint16_t version = 1;
    win::HINSTANCE stringLibrary = 0; // searched first for every text of the despooler; 0 none
    char resourceLibrary[13] = {};    // the library of the despooler's texts, dialogs and pictures
    char helpFile[13] = {};
    char iniSection[32] = {};   // the win.ini section holding the 3-D look key
    char caption[80] = {};      // the status window's caption; empty: the resource library's own
    std::uint16_t stayOpen = 0; // nonzero: the window stays, idle, after a job
    std::uint16_t unused = 0;
    CompositeWindowBlock composite{};
    DespoolStatusHook* hook = nullptr;
    std::uint16_t timerPeriod = 500; // ms of the status window's timer
    std::uint16_t showCommand = 0;   // 0: the program's own
    std::uint32_t driverData = 0;    // handed back unchanged to the hook, with DESPOOLSETOWNER and DESPOOLSTATUS
};

#pragma pack(push, 1)

// Input of DESPOOLSETOWNER: the window that owns the output channel's status and error boxes.
struct ChannelOwnerRequest {
    std::uint16_t version;
    std::uint32_t driverData;
    win::HWND statusWindow;
};
static_assert(sizeof(ChannelOwnerRequest) == 8);

// The output block of NEXTBAND in render mode.
struct NextBandBlock {
    win::RECT band;          // out: the band; all zero ends the page
    std::uint16_t bandCount; // out: the page's bands, when the driver knows them; preset 0
    std::uint16_t sheet;     // in: pages started in this job, copies included, from 1
    std::uint16_t copy;      // in: the copy being printed
    std::uint16_t page;      // in: the page's index in the journal
};
static_assert(sizeof(NextBandBlock) == 16);

#pragma pack(pop)

// Output of STARTDOC in render mode.
struct DespoolDocInfo {
    std::uint16_t size = 14;
    const char* document = nullptr;
    const char* output = nullptr; // null: the PDEVICE's port
    std::uint16_t totalSheets = 0;
    std::uint16_t pageCount = 0;
};

} // namespace spool
