// The texts of the application's string table that the installer's dialogs also use.
#include "platform/kernel/resourcescript.h"

CORVEX_RESOURCES
{
    script.strings({{450, "OK"}, {451, "Cancelar"}, {521, "Acordo de licença do software NORIK"}});
}
