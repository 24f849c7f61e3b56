// pagekit's own texts: the help file that the settings pages open when the driver names none.
#include "platform/kernel/resourcescript.h"

CORVEX_RESOURCES
{
    script.strings({{1004, "jobhelp.hlp"}});
}
