// spoolrec.dll's own strings: the names of the resource library, the spool manager, and the sections and files it
// reads.
#include "platform/kernel/resourcescript.h"
#include "src/spool/journal/library.h"

CORVEX_RESOURCES
{
    for (const spoolrec::OwnStringText& entry : spoolrec::kOwnStrings)
        script.strings({{win::WORD(entry.id), entry.text}});
}
