// weavemod: spreads a page's raster lines over the passes of the print head.
//
// The head has N nozzles, `nozzlePitch` (P) raster lines apart; in one pass nozzle i prints line base + P x i, and the
// paper moves between passes. The weave context plans, pass by pass, which line each nozzle prints and with which
// dot mask, keeps the lines in a pool of slots (in memory, the rest in a spill file) until every pass that needs them
// has been sent, and prepares each nozzle's data: its horizontal extent, the thinning by the pass's dot mask and the
// PackBits coding. The printer driver stores the lines, writes the printer commands and reads the spill file back
// itself, so the records below are shared with it and it reads and writes their fields directly.
//
// The module keeps no state of its own: everything lives in the contexts. The reason for a failure is the `status`
// of the context, which both sides set.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <cstdint>

namespace weave {

using win::BYTE;
using win::DWORD;
using win::HFILE;
using win::HMODULE;
using win::LONG;
using win::SHORT;
using win::WORD;

inline constexpr int maxPlanes = 6;
inline constexpr int maxNozzlePitch = 8; // one ring group of slots for each line of the pitch

enum class WeaveStatus : WORD {
    None = 0,
    NoFreeSlot = 1,     // the next slot of the line's ring group is still in use
    SlotNotFound = 2,   // a line was looked for in the pool and is not there
    LineMissing = 3,    // a nozzle's line is missing (set by the driver)
    OutOfMemory = 4,    // or the spill file could not be made
    CommandRefused = 7, // a raster command does not fit the command switches or its fields (driver)
    PlanFailure = 8,    // unknown feed type or transition row, or a dot-mask failure
    PageEnd = 9,        // the page end has been passed
    NothingToPlan = 10, // no pass could be planned, or a line with ink would be dropped
    SpillFailed = 11,   // a spill file read or write failed
    LineTooLong = 12,   // a line does not fit its slot
};

enum class Phase : WORD { Top = 0, Start = 1, Body = 2, Bottom = 3, Flush = 4 };

// The paper feed between the passes of a phase. Tables may hold any value; only these are known.
enum class FeedType : SHORT {
    OneLine = -1,
    ThreeLines = -2,
    FiveLines = -3,
    Fixed = -4,              // `leadNozzles` of the layout; the top and body phases use the start phase's type
    Sequence = -5,           // the phase's feed sequence, entry (pass modulo count)
    OneLinePerLineRound = -6 // one line after every `passesPerLine` passes, else none
};

// WeaveMaskCode: the dot columns a pass prints, 16 bits that repeat across the line.
inline constexpr WORD noMask = 0xFFFF;

// The ink sets of MWINIT2: black only, four, three and six planes.
enum class InkSet : WORD { Black = 0, FourColour = 1, ThreeColour = 2, SixColour = 3 };

// MWINIT2's flags word.
enum InitFlag : WORD {
    SelectRows = 0x0001,    // mode rows whose select word is 1 (or any) match
    MirrorLines = 0x0004,   // lines are stored right to left
    SimpleFeed = 0x0008,    // fixed feeds, no top offset
    Interleaved = 0x0010,   // weave mode 1
    ThirdMode = 0x0020,     // weave mode 2
    ForceRunParam = 0x0040, // the PackBits run parameter is -3 whatever the tables say
    TwoBitDots = 0x0080,
    SimpleFeedAlternative = 0x0100, // another way to ask for the simple feed
    ClearReservedFlag = 0x0200,     // clears the context's reserved word, which nothing reads
};

struct WeavePhaseBlock {
    WORD phaseId = 0;
    LONG firstLineOffset = 0; // top, start: line of nozzle 0 in the first pass; body, bottom: start - printableLength
    LONG passCount = 0;       // -1 for start and bottom: no fixed count
    FeedType feedType = FeedType::OneLine;
    SHORT feedTableId = -1;
    WORD feedCount = 0;
    SHORT* feeds = nullptr; // owned by the context
    SHORT maskSeqId = -1;
    WORD maskSeqCount = 0;
    WORD* maskSeq = nullptr; // owned by the context
    LONG transitionCode = 0; // body: 100 is the generic alignment; bottom: the extra feed before the phase
};

struct HeadLayout {
    WORD leadNozzles = 0; // also the fixed feed
    WORD mainNozzles = 0;
    WORD tailNozzles = 0;
    WORD spareNozzles = 0; // beyond N: part of every raster command, always sent blank
    WORD maskVariants = 1; // dot-column phases per line: 1, 2 or 4
    WORD passesPerLine = 1;
    SHORT passesPerLineRow = -1; // the table value; -1: computed by set-up
    SHORT rowIndex = 0;
    SHORT dotSizeCode = -1;
    SHORT maskVariantsOverride = -1;
    // 256-byte dot-mask tables by pass slot and variant; [0][0] owns the one block that holds them all.
    BYTE* maskTable[4][4] = {};

    int nozzles() const { return leadNozzles + mainNozzles + tailNozzles; }
    int commandLines() const { return nozzles() + spareNozzles; }
};

struct WeaveJobGeometry {
    InkSet inkSet = InkSet::Black;
    SHORT modeCode = 0;
    WORD xResolution = 0;
    WORD yResolution = 0;
    WORD weaveMode = 0; // 0 none, 1 interleaved, 2 the third mode
    WORD selectFlag = 0;
    SHORT dotSizeCode = -1;
    SHORT topOffsetLines = 0; // added by the driver to every vertical position
    SHORT bottomOffsetLines = 0;
    LONG xOffset = 0;
    LONG planeLineBytes = 0;
    LONG printableLength = 0;
    LONG pageLength = 0;
    WORD planeCount = 1;
    WORD bitsPerDot = 1;
    WORD nozzlePitch = 1;
    LONG roundPadBytes = 0;
    LONG remainingLines = 0;
    SHORT printerWeaveCode = 0;
    LONG bundlePadBytes = 0;
    LONG xOffsetRemainder = 0; // bits the driver shifts every stored line by
    SHORT dotDecoding = 1;
    LONG pageGrowth = 0;

    LONG lineBundleBytes() const { return LONG(planeCount) * planeLineBytes + bundlePadBytes; }
};

struct WeaveSlot {
    enum Flag : BYTE { Free = 0x01, InMemory = 0x02, OwnsBlock = 0x04 };

    LONG line = 0;
    LONG byteCount = 0; // bytes of a plane to send
    WORD tag = 0;
    WORD maskUse = 0; // the mask codes of the passes that have printed this line, ORed
    BYTE flags = 0;
    BYTE* data = nullptr; // memory slots: the line's planes; spilled slots while the driver reads them back
    LONG fileOffset = 0;  // spilled slots: where the line lies in the spill file
    LONG leadBlank[maxPlanes] = {};
    LONG trailBlank[maxPlanes] = {};
    WORD planeEmpty[maxPlanes] = {};

    bool has(Flag flag) const { return flags & flag; }
};

struct WeaveHeadEntry {
    enum Flag : BYTE {
        Masked = 0x01,      // the data is thinned by the pass's mask
        Idle = 0x02,        // the nozzle prints nothing in this pass
        MayBeAbsent = 0x04, // the page is ending: the line may not be in the pool
        LastPrint = 0x08,   // the nozzle prints its line for the last time; its slot is freed after the pass
    };

    WORD nozzle = 0;
    LONG line = 0;
    BYTE flags = 0;
    WeaveSlot* slot = nullptr;

    bool has(Flag flag) const { return flags & flag; }
};

struct WeaveHead {
    LONG baseLine = 0;
    WORD nozzleCount = 0;
    LONG leftBlankBytes = 0;
    LONG rightBlankBytes = 0;
    WeaveHeadEntry* entries = nullptr;
    WORD maskCode = 0;
    WORD nothingToSend = 0;
};

struct WeaveSpillFile {
    HFILE handle = win::HFILE_ERROR;
    char path[256] = {};
};

struct WeaveTableSource {
    HMODULE module = 0;     // inkmodes
    void* device = nullptr; // the driver's PDEVICE
};

struct WeavePageLimit {
    LONG pageLength = 0; // not below the printable length
    SHORT dotSize = -1;
};

struct WeaveInitOptions {
    WORD reserved = 0;
    const WeavePageLimit* limit = nullptr;
};

struct WeaveContext {
    WORD mirrorLines = 0;
    WORD simpleFeed = 0;
    WORD compressHighBit = 0;
    BYTE compressParam = 0; // signed run parameter of MW_COMPRESS
    WORD longPage = 0;
    WORD pageEnding = 0; // set by the driver once the page's last line is stored
    WORD compressPass = 0;
    WORD positionByCommand = 0;
    WORD reservedFlag = 0;
    // Table 1014's switches, kept in the order 0, 2, 1, 3, 4, 5, 6, 7, 9, 8; read them through commandSwitchOn().
    WORD commandSwitch[10] = {};
    WORD evenDotMask = 0;
    WORD oddDotMask = 0;
    WeavePhaseBlock topPhase;
    WeavePhaseBlock startPhase;
    WeavePhaseBlock bodyPhase;
    WeavePhaseBlock bottomPhase;
    HeadLayout layout;
    HeadLayout endLayout;
    LONG passNumber = -1;
    Phase phaseIndex = Phase::Top;
    LONG phasePass = -1;
    LONG paperPosition = 0; // kept by the driver
    LONG lastLineStored = -1;
    WeaveStatus status = WeaveStatus::None;
    WORD currentGroup = 0; // kept by the driver
    WORD jobCommandsSent = 0;
    WORD passDone = 1;
    LONG bodyStartLine = 0;
    LONG bodyEndLine = 0;
    LONG bottomEndLine = 0;
    WeaveJobGeometry job;
    WeaveHead* head = nullptr;
    WORD slotCount = 0;
    WeaveSlot* slots = nullptr;
    WeaveSpillFile* spill = nullptr;
    BYTE* spillPassBuffer = nullptr;
    WORD pendingLines[maxNozzlePitch] = {}; // per ring group: inked lines not yet printed out (kept by the driver)
    WORD groupCursor[maxNozzlePitch] = {};
    WeaveTableSource* tableSource = nullptr;
    WeavePhaseBlock bodySnapshot;
    LONG savedBodyEndLine = 0;
    LONG savedPrintableLength = 0;
    LONG savedPageLength = 0;
    LONG savedBodyStartLine = 0;
    LONG savedBottomEndLine = 0;
    BYTE* lineBuffer = nullptr;
    BYTE* compressBuffer = nullptr;
    BYTE* blankLine = nullptr;

    const HeadLayout& activeLayout() const { return phaseIndex == Phase::Bottom ? endLayout : layout; }
    WeavePhaseBlock* phaseBlock(Phase phase);
};

// The printer's command capabilities (table 1014), by switch number.
enum class CommandSwitch : int {
    LongColourCommand = 0,   // ESC ( r instead of ESC r
    ReturnAfterPlane = 1,    // CR after each plane of a pass
    OffsetInData = 2,        // no horizontal positions: the offset lives in the stored lines
    RasterHeaderCommand = 3, // ESC i with the raster-resolution command, no colour commands
    AbsolutePosition32 = 4,
    RelativeFeed32 = 5,
    PositionsInDots = 6, // no resolution scaling of offsets and positions
    EndOfPassCommand = 7,
    PrinterWeaveCommand = 8,
    DotSizeCommand = 9,
};

bool commandSwitchOn(const WeaveContext& context, CommandSwitch which);

// Set-up, tear-down and page re-arm.
CORVEX_API WORD createContext(WeaveContext** result, WORD inkSet, WORD xResolution, WORD yResolution, WORD modeCode,
                              WORD unused, WORD flags, LONG xOffset, LONG planeLineBytes, LONG printableLength,
                              const WeaveTableSource* source, const WeaveInitOptions* options);
CORVEX_API WORD createContextWordSized(WeaveContext** result, WORD inkSet, WORD xResolution, WORD yResolution,
                                       WORD modeCode, WORD flags, WORD xOffset, WORD planeLineBytes,
                                       LONG printableLength, const WeaveTableSource* source);
CORVEX_API WORD destroyContext(WeaveContext* context);
CORVEX_API WORD rearmContext(WeaveContext* context);

// Pass planning.
CORVEX_API WeaveHead* allocateHead(LONG nozzles);
CORVEX_API WORD freeHead(WeaveHead* head);
CORVEX_API WORD feedAfterPass(WeaveContext* context, LONG pass, SHORT feedType, WORD phase, LONG* feed);
CORVEX_API WORD feedOverPasses(WeaveContext* context, LONG from, LONG to, SHORT feedType, WORD phase, LONG* feed);
CORVEX_API WORD advanceToNextPass(WeaveContext* context);
CORVEX_API WeaveHead* planCurrentPass(WeaveContext* context, WeaveHead* head);

// The line slot pool.
CORVEX_API WORD initSlotPool(WeaveContext* context, WORD slotCount, LONG lineBundleBytes);
CORVEX_API WeaveSlot* findFreeSlot(WeaveContext* context, LONG line);
CORVEX_API WORD writeSlotPlane(WeaveContext* context, WeaveSlot* slot, const BYTE* source, LONG startByte,
                               LONG byteCount, WORD plane, LONG shiftBits);
CORVEX_API BYTE* readSlotPlane(WeaveContext* context, WeaveSlot* slot, void* unused, WORD plane);

// Pass output helpers.
CORVEX_API WORD attachHeadLines(WeaveContext* context, WeaveHead* head);
CORVEX_API WORD checkPassExtent(WeaveContext* context, WeaveHead* head, WORD plane, LONG* startPosition,
                                LONG* lineBytes);
CORVEX_API WORD maskLine(const BYTE* source, BYTE* target, WORD maskCode, LONG* byteCount, const HeadLayout* layout,
                         WORD bitsPerDot);
CORVEX_API WORD compressLine(WeaveContext* context, const BYTE* source, BYTE* target, LONG byteCount, WORD write,
                             WORD param);
CORVEX_API WORD ringGroupOf(WeaveContext* context, LONG line);
CORVEX_API WORD slotHoldsInk(WeaveContext* context, WeaveSlot* slot);

// The exports, by name; the driver links them statically, outside callers find them by name.
inline constexpr win::Export<1, "MWINIT2", decltype(createContext)> MWINIT2;
inline constexpr win::Export<2, "MWINIT", decltype(createContextWordSized)> MWINIT;
inline constexpr win::Export<3, "MWEND", decltype(destroyContext)> MWEND;
inline constexpr win::Export<4, "MWHOTCONTINUE", decltype(rearmContext)> MWHOTCONTINUE;
inline constexpr win::Export<5, "MWHEADMALLOC", decltype(allocateHead)> MWHEADMALLOC;
inline constexpr win::Export<6, "MWHEADMFREE", decltype(freeHead)> MWHEADMFREE;
inline constexpr win::Export<7, "MWTGET1MOVE", decltype(feedAfterPass)> MWTGET1MOVE;
inline constexpr win::Export<8, "MWTGETMOVE", decltype(feedOverPasses)> MWTGETMOVE;
inline constexpr win::Export<9, "MWSETNEXTHEAD2", decltype(advanceToNextPass)> MWSETNEXTHEAD2;
inline constexpr win::Export<10, "MWGETCURRENTHEAD2", decltype(planCurrentPass)> MWGETCURRENTHEAD2;
inline constexpr win::Export<11, "MW_BUFFINIT", decltype(initSlotPool)> MW_BUFFINIT;
inline constexpr win::Export<12, "MW_SPACESEARCH", decltype(findFreeSlot)> MW_SPACESEARCH;
inline constexpr win::Export<13, "MW_BUFFWRITE", decltype(writeSlotPlane)> MW_BUFFWRITE;
inline constexpr win::Export<14, "MW_BUFFREAD", decltype(readSlotPlane)> MW_BUFFREAD;
inline constexpr win::Export<15, "MWCHECKHEADDATA", decltype(attachHeadLines)> MWCHECKHEADDATA;
inline constexpr win::Export<16, "MWCHECKCOMPMODE", decltype(checkPassExtent)> MWCHECKCOMPMODE;
inline constexpr win::Export<17, "MWBITMASK", decltype(maskLine)> MWBITMASK;
inline constexpr win::Export<18, "MW_COMPRESS", decltype(compressLine)> MW_COMPRESS;
inline constexpr win::Export<19, "MWGETBUFFOFFSET", decltype(ringGroupOf)> MWGETBUFFOFFSET;
inline constexpr win::Export<20, "ISDATAEXIST", decltype(slotHoldsInk)> ISDATAEXIST;

} // namespace weave
