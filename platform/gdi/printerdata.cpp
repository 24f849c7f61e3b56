/*
 * Answers four GDI exports from two stores. Printer values are handed on to the running machine's
 * printer store, while environment blocks sit in one in-memory map that GetEnvironment and
 * SetEnvironment share. Both reach the map through environments(), which empties it when the
 * running machine has changed, and both form the key with portKey(), so a block is found again
 * however the port was spelled. offerPrinterDataServices() registers the exports, two of them
 * under a condition on the Windows version.
 */
#include "platform/gdi/printerdata.h"

#include "platform/kernel/loader.h"
#include "platform/machine/machine.h"
#include "platform/machine/printerstore.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace win {

namespace {

// False with no machine running as well as on Win31. It serves both as the condition of the
// exports and as a check inside the two functions, so a direct call gets the same answer.
bool printerDataPresent()
{
    const machine::Machine* pc = machine::runningMachine();
    return pc && pc->personality().windows != machine::WindowsVersion::Win31;
}

std::string upper(std::string text)
{
    // toupper is defined only for unsigned char values and EOF, and a char above 0x7F may be
    // negative, hence the cast.
    for (auto& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Ports by name without case and without a trailing colon.
std::string portKey(const char* port)
{
    // A null port gives the empty key. "lpt1:" and "LPT1" both give "LPT1"; only one trailing
    // colon is dropped.
    std::string key = upper(port ? port : "");
    if (!key.empty() && key.back() == ':')
        key.pop_back();
    return key;
}

// The pointer is only compared, to tell whose blocks these are.
struct Environments {
    const machine::Machine* pc = nullptr;
    std::map<std::string, std::vector<BYTE>> blocks;
};

std::map<std::string, std::vector<BYTE>>& environments()
{
    static Environments state;
    // A new PC starts with no environment.
    if (state.pc != machine::runningMachine()) {
        state.pc = machine::runningMachine();
        state.blocks.clear();
    }
    return state.blocks;
}

} // namespace

namespace gdi {

void offerPrinterDataServices()
{
    // The static initialiser runs once, so repeated calls register the exports a single time.
    static const bool offered =
        addSystemExports("GDI", {{exported(DRVGETPRINTERDATA, &DrvGetPrinterData), printerDataPresent},
                                 {exported(DRVSETPRINTERDATA, &DrvSetPrinterData), printerDataPresent},
                                 {exported(GETENVIRONMENT, &GetEnvironment), nullptr},
                                 {exported(SETENVIRONMENT, &SetEnvironment), nullptr}});
    (void)offered;
}

} // namespace gdi

DWORD DrvGetPrinterData(const char* printer, const char* valueName, DWORD* type, BYTE* data, int size, DWORD* needed)
{
    machine::Machine* pc = machine::runningMachine();
    // A negative size must stop here, because the cast to DWORD below would turn it into a huge
    // one.
    if (!pc || !printer || !printerDataPresent() || size < 0)
        return 2; // ERROR_FILE_NOT_FOUND
    return DWORD(pc->printers().getData(printer, machine::printerDataName(valueName), type, data, DWORD(size), needed));
}

DWORD DrvSetPrinterData(const char* printer, const char* valueName, DWORD type, const BYTE* data, DWORD size)
{
    machine::Machine* pc = machine::runningMachine();
    if (!pc || !printer || !printerDataPresent())
        return 2;
    return DWORD(pc->printers().setData(printer, machine::printerDataName(valueName), type, data, size));
}

int GetEnvironment(const char* port, void* buffer, UINT size)
{
    const auto& blocks = environments();
    const auto found = blocks.find(portKey(port));
    if (found == blocks.end())
        return 0;
    if (!buffer)
        return int(found->second.size());
    // A short buffer gets the start of the block: 40 bytes of room for a 100-byte block copies and
    // returns 40. Only a call without a buffer tells the full size.
    const std::size_t copied = std::min<std::size_t>(size, found->second.size());
    std::memcpy(buffer, found->second.data(), copied);
    return int(copied);
}

int SetEnvironment(const char* port, const void* data, UINT size)
{
    if (!port)
        return -1;
    auto& blocks = environments();
    // Null data removes the block too, whatever the size. Removing a block that does not exist
    // also returns 0.
    if (size == 0 || !data) {
        blocks.erase(portKey(port));
        return 0;
    }
    const auto* bytes = static_cast<const BYTE*>(data);
    blocks[portKey(port)].assign(bytes, bytes + size);
    return int(size);
}

} // namespace win
