// The exports of the two libraries the driver imports: pagekit, which draws bands and owns the output channel, and
// spoolrec, which writes the journal. Both are loaded with the driver; their entry points are bound once, at the
// driver's entry, and every caller inside the driver goes through these tables.
#pragma once

#include "src/driver/render/pagekit_entries.h"
#include "src/spool/journal/spoolrec.h"

namespace inkdrv {

struct SpoolrecEntries {
    EntryFunction<decltype(spoolrec::JournalOpen)> open = nullptr;
    EntryFunction<decltype(spoolrec::JournalClose)> close = nullptr;
    EntryFunction<decltype(spoolrec::JournalStartDoc)> startDoc = nullptr;
    EntryFunction<decltype(spoolrec::JournalEndDoc)> endDoc = nullptr;
    EntryFunction<decltype(spoolrec::JournalAbortDoc)> abortDoc = nullptr;
    EntryFunction<decltype(spoolrec::JournalSetDevMode)> setDevMode = nullptr;
    EntryFunction<decltype(spoolrec::JournalEndPage)> endPage = nullptr;
    EntryFunction<decltype(spoolrec::JournalSetCopies)> setCopies = nullptr;
    EntryFunction<decltype(spoolrec::JournalRealizeObject)> realizeObject = nullptr;
    EntryFunction<decltype(spoolrec::JournalBitBlt)> bitBlt = nullptr;
    EntryFunction<decltype(spoolrec::JournalOutput)> output = nullptr;
    EntryFunction<decltype(spoolrec::JournalPixel)> pixel = nullptr;
    EntryFunction<decltype(spoolrec::JournalSetDIBitsToDevice)> setDIBitsToDevice = nullptr;
    EntryFunction<decltype(spoolrec::JournalStretchBlt)> stretchBlt = nullptr;
    EntryFunction<decltype(spoolrec::JournalStretchDIBits)> stretchDIBits = nullptr;
    EntryFunction<decltype(spoolrec::JournalSetDriverSettings)> setDriverSettings = nullptr;
    EntryFunction<decltype(spoolrec::JournalExtTextOut)> extTextOut = nullptr;
};

const PagekitEntries& pagekitEntries();
const SpoolrecEntries& spoolrecEntries();

// Binds both tables from the loaded libraries; false when either library or one of its entries is missing.
bool BindImports();

} // namespace inkdrv
