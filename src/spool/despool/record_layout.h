// Where each journal record ends. No record carries its own length, so stepping over one means reading its fixed
// part and the lengths and counts inside it. The band player steps over the records a band does not need this way.
#pragma once

#include "src/spool/despool/errors.h"
#include "src/spool/despool/journal_reader.h"
#include "src/spool/protocol.h"

namespace drainer {

// Steps over the payload of a record whose type byte has just been read. Only records that may stand inside a page,
// and the device-mode record between pages, have a payload to step over; any other type is BadRecord.
Error skipRecord(JournalReader& reader, spool::RecordType type);

// Steps over a brush form, or over the pen form where the record allows one.
enum class PenForm { Refused, Allowed };
Error skipBrushForm(JournalReader& reader, PenForm pen);

} // namespace drainer
