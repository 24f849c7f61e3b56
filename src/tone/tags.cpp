/*
 * Scans the caller's list in order and compares tags; a null list is treated like an empty one.
 */
#include "src/tone/tags.h"

namespace tone {

const void* findTag(const TaggedList* list, Tag tag)
{
    if (!list || list->count <= 0)
        return nullptr;
    for (LONG i = 0; i < list->count; ++i)
        if (list->entries[i].tag == static_cast<DWORD>(tag))
            return list->entries[i].data;
    return nullptr;
}

} // namespace tone
