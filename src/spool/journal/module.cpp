// spoolrec.dll: the journal writer's exports, by ordinal only, and its entry and exit.
#include "platform/kernel/module.h"

#include "platform/kernel/loader.h"
#include "src/raster/messagebox.h"
#include "src/spool/journal/brushes.h"
#include "src/spool/journal/job.h"
#include "src/spool/journal/library.h"
#include "src/spool/journal/recorders.h"
#include "src/spool/journal/registry.h"

using namespace spoolrec;

namespace {

// The message texts live in the resource library; without it spoolrec cannot tell the user anything.
int startSpoolrec(win::HINSTANCE instance)
{
    // Comes first, because ownString reads the module handle from the shared state. The resource
    // library's handle is 0 until it is loaded, and resourceText gives empty texts meanwhile.
    startLibrary(instance, 0);
    const win::HINSTANCE resbank = win::LoadLibrary(ownString(OwnString::ResourceLibrary));
    // LoadLibrary reports failure as a value below 32, not only as 0. The shared state is dropped
    // again, and returning 0 tells the loader that the start failed.
    if (resbank < 32) {
        endLibrary();
        return 0;
    }
    // From here on resourceText can find the message and file port texts.
    library().resbank = resbank;
    return 1;
}

int endSpoolrec(int)
{
    // Read before endLibrary, since library() would afterwards make a new object whose resbank is
    // 0, and that object would stay behind.
    const win::HINSTANCE resbank = library().resbank;
    endLibrary();
    // Freed last, so that no shared state still holds the handle of a library that is gone.
    win::FreeLibrary(resbank);
    return 1;
}

} // namespace

CORVEX_LIBRARY_ENTRY(startSpoolrec)
CORVEX_LIBRARY_EXIT(endSpoolrec)

CORVEX_MODULE_EXPORTS(
    win::exported(JournalOpen, &journalOpen), win::exported(JournalClose, &journalClose),
    win::exported(JournalStartDoc, &journalStartDoc), win::exported(JournalEndDoc, &journalEndDoc),
    win::exported(JournalAbortDoc, &journalAbortDoc), win::exported(JournalSetDevMode, &journalSetDevMode),
    win::exported(JournalEndPage, &journalEndPage), win::exported(JournalSetCopies, &journalSetCopies),
    win::exported(JournalPassThrough, &journalPassThrough), win::exported(JournalRealizeObject, &journalRealizeObject),
    win::exported(JournalFontList, &journalFontList), win::exported(JournalExtTextOut, &journalExtTextOut),
    win::exported(JournalBitBlt, &journalBitBlt), win::exported(JournalOutput, &journalOutput),
    win::exported(JournalPixel, &journalPixel), win::exported(JournalSetDIBitsToDevice, &journalSetDIBitsToDevice),
    win::exported(JournalStretchBlt, &journalStretchBlt), win::exported(JournalStretchDIBits, &journalStretchDIBits),
    win::exported(JournalSetDriverSettings, &journalSetDriverSettings),
    win::exported(JournalDevInstall, &journalDevInstall),
    win::exported(spoolrec::FindTaskWindowProc, &pagekit::findTaskWindowProc),
    win::exported(JournalSetManagerWindow, &journalSetManagerWindow),
    win::exported(JournalGetLength, &journalGetLength), win::exported(JournalCancel, &journalCancel),
    win::exported(JournalRegisterDespool, &journalRegisterDespool),
    win::exported(JournalFindDespool, &journalFindDespool))
