/*
 * Fetches numbered texts from the resource library held by the library state, which must have
 * loaded first.
 */
#include "src/raster/resstrings.h"

#include "platform/kernel/loader.h"
#include "platform/kernel/resources.h"
#include "src/raster/context.h"

namespace pagekit {

namespace {

constexpr win::UINT kFirstStandardText = 20100;

} // namespace

win::WORD loadResString(win::WORD id, char* buffer, win::WORD size)
{
    if (!buffer || size == 0)
        return 0;
    // Leaves the caller an empty string even if the resource library is unavailable.
    buffer[0] = '\0';
    const auto resources = library().resources;
    if (win::loadFailed(resources))
        return 0;
    return win::WORD(win::LoadString(resources, kFirstStandardText + id, buffer, size));
}

} // namespace pagekit
