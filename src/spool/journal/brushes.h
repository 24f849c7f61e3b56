// Brushes in the journal: spoolrec keeps a brush's journal form behind the raster engine's own part of the same
// physical brush, written when the driver realises the brush, and copies it into every record drawn with it.
#pragma once

#include "src/spool/journal/context.h"

#include <span>

namespace spoolrec {

inline constexpr win::WORD OBJ_BRUSH = 2;

// For a brush: with no physical brush, the bytes its journal form needs; else 0 after writing the form behind the
// engine's part. The origin has x in the low word and y in the high word. Other objects: 0.
win::DWORD journalRealizeObject(JournalContext* context, win::WORD style, const win::LOGBRUSH* brush, void* physical,
                                win::DWORD origin);

// The journal form of a physical brush (the hollow form without one).
std::span<const std::uint8_t> brushForm(const void* physical);
// Whether the raster engine realised the brush from black.
bool isBlackBrush(const void* physical);

// Writes a brush into a record, with the call's colours after a one-bit pattern, and reports its colours to the
// page analysis.
void writeBrush(JournalContext& context, const void* physical, const win::DRAWMODE& drawMode);

// The counting of exclusive-or drawing sequences, shared by the blit and scan-line recorders.
void countExclusiveOr(JournalContext& context);

} // namespace spoolrec
