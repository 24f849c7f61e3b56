// The exports that carry a job: opening and closing a context, the job's start, end and abandoning, its pages, the
// device mode and copy count between pages, raw printer data, and the spool manager's look at a job.
#pragma once

#include "src/spool/journal/spoolrec.h"

namespace spoolrec {

Status journalOpen(JournalContext** context, const char* driverPath, const char* device, const char* port);
Status journalClose(JournalContext* context);
Status journalStartDoc(JournalContext* context, const win::DEVMODE* devmode, const char* output, const char* document,
                       win::WORD unused);
Status journalEndDoc(JournalContext* context);
Status journalAbortDoc(JournalContext* context);
Status journalSetDevMode(JournalContext* context, const win::DEVMODE* devmode);
Status journalEndPage(JournalContext* context);
Status journalSetCopies(JournalContext* context, win::WORD copies);
Status journalPassThrough(JournalContext* context, const void* buffer);
Status journalSetDriverSettings(JournalContext* context, const AutoColorBlock* block);
Status journalGetLength(JournalContext* context, win::DWORD* length);
Status journalCancel(JournalContext* context);

} // namespace spoolrec
