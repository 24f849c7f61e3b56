// Lookup in the optional parameter list a caller attaches to ColorSettings.
#pragma once

#include "src/tone/tone.h"

namespace tone {

// The data of the first entry with the tag, or null (also for a list whose count is 0 or less).
const void* findTag(const TaggedList* list, Tag tag);

} // namespace tone
