/*
 * Resolves the entry points of pagekit and spoolrec and keeps them in two tables private to this
 * code, which the accessors hand out by reference. BindImports fills both and has to succeed
 * before a caller goes through them; StartDriver runs it when the driver loads and refuses the
 * load if it fails.
 */
#include "src/driver/entry/imports.h"

#include "platform/kernel/loader.h"

namespace inkdrv {

namespace {

PagekitEntries pagekit_;
SpoolrecEntries spoolrec_;

template <typename Entry, typename Declaration>
bool bind(win::HMODULE module, Entry& entry, Declaration declaration)
{
    entry = win::GetProcAddress(module, declaration);
    return entry != nullptr;
}

// The chain stops at the first entry that is not found, so those after it keep the values they
// had. The table is complete only when this answers true.
bool bindSpoolrec(win::HMODULE m)
{
    SpoolrecEntries& e = spoolrec_;
    return bind(m, e.open, spoolrec::JournalOpen) && bind(m, e.close, spoolrec::JournalClose) &&
           bind(m, e.startDoc, spoolrec::JournalStartDoc) && bind(m, e.endDoc, spoolrec::JournalEndDoc) &&
           bind(m, e.abortDoc, spoolrec::JournalAbortDoc) && bind(m, e.setDevMode, spoolrec::JournalSetDevMode) &&
           bind(m, e.endPage, spoolrec::JournalEndPage) && bind(m, e.setCopies, spoolrec::JournalSetCopies) &&
           bind(m, e.realizeObject, spoolrec::JournalRealizeObject) && bind(m, e.bitBlt, spoolrec::JournalBitBlt) &&
           bind(m, e.output, spoolrec::JournalOutput) && bind(m, e.pixel, spoolrec::JournalPixel) &&
           bind(m, e.setDIBitsToDevice, spoolrec::JournalSetDIBitsToDevice) &&
           bind(m, e.stretchBlt, spoolrec::JournalStretchBlt) &&
           bind(m, e.stretchDIBits, spoolrec::JournalStretchDIBits) &&
           bind(m, e.extTextOut, spoolrec::JournalExtTextOut) &&
           bind(m, e.setDriverSettings, spoolrec::JournalSetDriverSettings);
}

} // namespace

const PagekitEntries& pagekitEntries()
{
    return pagekit_;
}

const SpoolrecEntries& spoolrecEntries()
{
    return spoolrec_;
}

bool BindImports()
{
    const PagekitEntries* pagekit = pageEntries();
    const win::HMODULE spoolrec = win::GetModuleHandle("SPOOLREC");
    if (!pagekit || !spoolrec || !bindSpoolrec(spoolrec))
        return false;
    // Copied last, so a failed bind leaves pagekit's table as it was.
    pagekit_ = *pagekit;
    return true;
}

} // namespace inkdrv
