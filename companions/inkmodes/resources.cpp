// inkmodes.dll's resources: each weave table as a resource of type 1001, in little-endian words.
#include "companions/inkmodes/inkmodes.h"
#include "platform/kernel/resourcescript.h"

CORVEX_RESOURCES
{
    for (const std::uint16_t id : inkmodes::weaveTableIds()) {
        std::vector<win::BYTE> bytes;
        for (const std::int16_t word : inkmodes::weaveTable(id)) {
            bytes.push_back(win::LOBYTE(win::WORD(word)));
            bytes.push_back(win::HIBYTE(win::WORD(word)));
        }
        script.data(inkmodes::weaveTableType, id, std::move(bytes));
    }
}
