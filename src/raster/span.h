// Spans: filled areas reach the engine as horizontal spans, painted with one binary raster operation and a brush.
//
// A span routine is fixed once per call for the operation, the brush and the format; it then runs over every span,
// plane and line of the call. The delta-point stream is the compact form of scan lines that the journal keeps.
#pragma once

#include "src/raster/brush.h"
#include "src/raster/raster.h"

#include <optional>
#include <span>
#include <vector>

namespace pagekit {

enum SpanFlag : WORD {
    SF_MASKED = 0x001,
    SF_BYTECOUNT = 0x002,
    SF_READDEST = 0x004,
    SF_USEBRUSH = 0x008,
    SF_SOLID = 0x010,
    SF_PATTERNROW = 0x020,
    SF_TRANSPARENT = 0x040,
    SF_FASTFILL = 0x080,
    SF_NOP = 0x100,
};

// A span routine: the operation, the brush and what the routine does.
struct SpanRoutine {
    WORD flags = 0;
    BYTE table = 0; // the operation as a ternary table over P and D
    const ExpandedBrush* brush = nullptr;
};

SpanRoutine compileSpanRoutine(const BandBitmap& bitmap, const ExpandedBrush& brush, const win::DRAWMODE& mode);
// points: point 0 carries the line's y, then (left, right) pairs, right exclusive.
void runSpans(const BandBitmap& bitmap, std::span<const win::POINT> points, const win::RECT* clip,
              const SpanRoutine& routine);

// A reader of the delta-point stream, one scan line at a time.
class DeltaReader {
public:
    DeltaReader(const BYTE* stream, int slots);
    // The spans of the next line (left, right) with its y; nothing at the end marker; `invalid` after a bad coding.
    struct Line {
        SHORT y;
        std::span<const win::POINT> spans;
    };
    std::optional<Line> next();
    bool invalid() const { return invalid_; }
    const BYTE* position() const { return at_; }

private:
    bool startGroup();
    bool decodeLine();
    SHORT readWord();

    const BYTE* at_;
    SHORT baseX_, baseY_, y_;
    std::vector<win::POINT> edges_;
    int linesLeft_ = 0, spans_ = 0, coding_ = 0;
    bool halfPending_ = false; // coding 3: the upper half of the byte at at_ - 1 is still to be read
    bool invalid_ = false;
};

WORD fillDeltaScanlines(const BandBitmap& bitmap, int slots, const BYTE* stream, const SpanRoutine& routine,
                        const win::RECT* clip);

} // namespace pagekit
