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
