/*
 * Lets programs browse the network's print servers and their queues through the WNet enumeration
 * calls. WNetOpenEnumA gathers the complete list from the board's queue names and files it in a
 * table under a new handle. WNetEnumResourceA then hands it out in portions that fit the caller's
 * buffer, and WNetCloseEnum drops it. The table belongs to the running machine and is emptied when
 * a different one is found, which invalidates the old handles.
 */
#include "platform/mpr/mpr.h"

#include "platform/kernel/loader.h"
#include "platform/machine/machine.h"
#include "platform/ports/board.h"
#include "platform/win/errors.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace win {

namespace {

constexpr std::string_view kProvider = "Rede Local";

// A resource as the enumeration found it; its texts go into the caller's buffer.
struct Resource {
    DWORD type = RESOURCETYPE_ANY;
    DWORD displayType = RESOURCEDISPLAYTYPE_SERVER;
    DWORD usage = RESOURCEUSAGE_CONTAINER;
    std::string remoteName;
};

// Here next is the index of the first resource not yet handed out; once it equals the size, the
// enumeration is finished.
struct Enumeration {
    DWORD scope = 0;
    std::vector<Resource> resources;
    std::size_t next = 0;
};

// The open enumerations, by handle; a new PC starts a new table.
struct EnumerationTable {
    machine::Machine* machine = nullptr;
    std::map<NetEnumHandle, Enumeration> open;
    // Not reset when the table is cleared for a new PC, so a handle kept from the earlier one does
    // not come to name a new enumeration.
    NetEnumHandle next = 1;
};

EnumerationTable& enumerations()
{
    static EnumerationTable table;
    // The check for a new PC is made on every access, so the table must be reached only through
    // this function.
    if (auto* pc = machine::runningMachine(); table.machine != pc) {
        table.open.clear();
        table.machine = pc;
    }
    return table;
}

// Changes ASCII letters only; used on both sides of a comparison to ignore case.
std::string upperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

// "\\SERVER" of a queue "\\SERVER\NAME".
std::string serverOf(std::string_view queue)
{
    // The search starts past the two leading backslashes. In "\\SERVER\NAME" it stops at index 8
    // and yields "\\SERVER"; a name without a further separator is returned whole.
    const auto end = queue.find_first_of("\\/", 2);
    return std::string(queue.substr(0, end));
}

// Each server is compared only with the last one found, so it is listed once provided that
// queueNames gives its queues side by side.
std::vector<Resource> servers()
{
    std::vector<Resource> found;
    for (const std::string& queue : ports::board().network().queueNames()) {
        const std::string server = serverOf(queue);
        if (found.empty() || upperCase(found.back().remoteName) != upperCase(server))
            found.push_back({RESOURCETYPE_ANY, RESOURCEDISPLAYTYPE_SERVER, RESOURCEUSAGE_CONTAINER, server});
    }
    return found;
}

// A type other than any or print gives an empty list, not an error.
std::vector<Resource> queuesOf(std::string_view server, DWORD type)
{
    std::vector<Resource> found;
    if (type != RESOURCETYPE_ANY && type != RESOURCETYPE_PRINT)
        return found;
    for (const std::string& queue : ports::board().network().queueNames())
        if (upperCase(serverOf(queue)) == upperCase(server))
            found.push_back({RESOURCETYPE_PRINT, RESOURCEDISPLAYTYPE_SHARE, RESOURCEUSAGE_CONNECTABLE, queue});
    return found;
}

// Must agree with what WNetEnumResourceA lays out: one record and two terminated texts. For
// "\\SERVER\NAME" that is the record plus 14 and 11 bytes.
std::size_t bytesFor(const Resource& resource)
{
    return sizeof(NETRESOURCE) + resource.remoteName.size() + 1 + kProvider.size() + 1;
}

// Registered as a function, so the answer follows the machine running when it is called. Without a
// machine the module is absent.
bool present()
{
    const auto* pc = machine::runningMachine();
    return pc && pc->personality().hasRegistry() &&
           !const_cast<machine::Machine*>(pc)->faults().systemLibraryMissing("MPR");
}

// The variable exists for its initializer, which registers the module during static
// initialization.
const bool registered = [] {
    registerSystemModule({"MPR",
                          {"mpr.dll"},
                          {{exported(MPR_WNETOPENENUMA, &WNetOpenEnumA)},
                           {exported(MPR_WNETENUMRESOURCEA, &WNetEnumResourceA)},
                           {exported(MPR_WNETCLOSEENUM, &WNetCloseEnum)}},
                          present,
                          true});
    return true;
}();

} // namespace

DWORD WNetOpenEnumA(DWORD scope, DWORD type, DWORD usage, const NETRESOURCE* container, NetEnumHandle* enumeration)
{
    if (!enumeration)
        return ERROR_INVALID_PARAMETER;
    Enumeration opened{scope, {}, 0};
    if (scope == RESOURCE_CONTEXT) {
        opened.resources = servers();
        // Tested before the usage filter: a filter that leaves nothing still opens an enumeration,
        // whose first read gives ERROR_NO_MORE_ITEMS.
        if (opened.resources.empty())
            return ERROR_NO_NETWORK;
    } else if (scope == RESOURCE_GLOBALNET && container && container->lpRemoteName) {
        const std::string server = container->lpRemoteName;
        const auto known = servers();
        const bool isServer = std::any_of(known.begin(), known.end(), [&](const Resource& resource) {
            return upperCase(resource.remoteName) == upperCase(server);
        });
        if (!isServer)
            return ERROR_NOT_CONTAINER;
        opened.resources = queuesOf(server, type);
    } else {
        return ERROR_INVALID_PARAMETER;
    }
    // Servers are containers, queues connectable: a usage that asks for neither finds nothing.
    if (usage != 0)
        std::erase_if(opened.resources, [usage](const Resource& resource) { return !(resource.usage & usage); });
    auto& table = enumerations();
    *enumeration = table.next++;
    table.open[*enumeration] = std::move(opened);
    return ERROR_SUCCESS;
}

DWORD WNetEnumResourceA(NetEnumHandle handle, DWORD* count, void* buffer, DWORD* bufferSize)
{
    auto& table = enumerations();
    const auto found = table.open.find(handle);
    if (found == table.open.end())
        return ERROR_INVALID_HANDLE;
    // A null buffer is accepted with a size of 0, which lets a caller ask how much room the next
    // resource needs.
    if (!count || !bufferSize || (!buffer && *bufferSize != 0))
        return ERROR_INVALID_PARAMETER;
    Enumeration& enumeration = found->second;
    if (enumeration.next == enumeration.resources.size())
        return ERROR_NO_MORE_ITEMS;

    // Records from the front, texts from the back, as far as both fit.
    std::size_t fitting = 0;
    std::size_t used = 0;
    // Stops at the first resource that does not fit, without trying smaller ones behind it, so the
    // order is kept and none is passed over.
    while (enumeration.next + fitting < enumeration.resources.size() && fitting < *count &&
           used + bytesFor(enumeration.resources[enumeration.next + fitting]) <= *bufferSize)
        used += bytesFor(enumeration.resources[enumeration.next + fitting++]);
    // The enumeration does not advance, so the caller can repeat the call with a buffer of the
    // reported size.
    if (fitting == 0) {
        *bufferSize = DWORD(bytesFor(enumeration.resources[enumeration.next]));
        return ERROR_MORE_DATA;
    }
    auto* records = static_cast<NETRESOURCE*>(buffer);
    // Texts grow down from the end while records grow up from the start; they cannot meet, because
    // used, which covers both, is at most *bufferSize.
    char* texts = static_cast<char*>(buffer) + *bufferSize;
    const auto place = [&texts](std::string_view text) {
        texts -= text.size() + 1;
        std::memcpy(texts, text.data(), text.size());
        texts[text.size()] = '\0';
        return texts;
    };
    for (std::size_t i = 0; i < fitting; ++i) {
        const Resource& resource = enumeration.resources[enumeration.next + i];
        NETRESOURCE record;
        record.dwScope = enumeration.scope;
        record.dwType = resource.type;
        record.dwDisplayType = resource.displayType;
        record.dwUsage = resource.usage;
        // The pointers lead into the caller's buffer, so the texts remain valid after the
        // enumeration is closed.
        record.lpRemoteName = place(resource.remoteName);
        record.lpProvider = place(kProvider);
        records[i] = record;
    }
    // Advanced only after the loop, which counts its resources from the old value.
    enumeration.next += fitting;
    *count = DWORD(fitting);
    return ERROR_SUCCESS;
}

DWORD WNetCloseEnum(NetEnumHandle handle)
{
    // erase returns how many entries it removed, so closing a handle twice gives
    // ERROR_INVALID_HANDLE the second time.
    return enumerations().open.erase(handle) ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_INVALID_HANDLE);
}

} // namespace win
