/*
 * Searches the resources in order and returns the first match's own bytes, uncopied.
 */
#include "companions/toneres/toneres.h"

namespace toneres {

const BYTE* findResource(WORD type, WORD id)
{
    for (const Resource& r : resources())
        if (r.type == type && r.id == id)
            return r.bytes.data();
    return nullptr;
}

} // namespace toneres
