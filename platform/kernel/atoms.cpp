/*
 * Keeps one table of counted names for whichever machine is running and hands out numbers for
 * them. Adding a name first looks it up, so equal names share one number and raise its count;
 * deleting lowers the count. The calls reach the entries through table(), which empties them when
 * the running machine has changed.
 */
#include "platform/kernel/atoms.h"

#include "platform/machine/machine.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

namespace win {

namespace {

// String atoms take the numbers from 0xC000 up, as in Windows.
constexpr ATOM kFirstAtom = 0xC000;

struct Entry {
    std::string name;
    int count = 0;
};

struct AtomTable {
    machine::Machine* machine = nullptr;
    std::map<ATOM, Entry> atoms;
};

AtomTable& table()
{
    static AtomTable instance;
    if (instance.machine != machine::runningMachine()) {
        instance.atoms.clear();
        instance.machine = machine::runningMachine();
    }
    return instance;
}

bool sameName(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

ATOM GlobalFindAtom(const char* name)
{
    if (!name || !*name)
        return 0;
    // The map is ordered by number, so finding a name means walking the entries. 0 can stand for
    // "none" because numbering starts at 0xC000.
    for (const auto& [atom, entry] : table().atoms)
        if (sameName(entry.name, name))
            return atom;
    return 0;
}

ATOM GlobalAddAtom(const char* name)
{
    if (!name || !*name || std::strlen(name) > 255)
        return 0;
    auto& atoms = table().atoms;
    if (const ATOM existing = GlobalFindAtom(name)) {
        ++atoms[existing].count;
        return existing;
    }
    // The lowest free number wins, so freed numbers are used again: with 0xC000 and 0xC002 taken,
    // the next name gets 0xC001. After 0xFFFF the 16-bit number wraps to 0, which ends the search
    // of a full table.
    for (ATOM atom = kFirstAtom; atom != 0; ++atom)
        if (!atoms.contains(atom)) {
            atoms[atom] = {name, 1};
            return atom;
        }
    return 0;
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    auto& atoms = table().atoms;
    const auto found = atoms.find(atom);
    if (found == atoms.end())
        return atom;
    if (--found->second.count <= 0)
        atoms.erase(found);
    return 0;
}

UINT GlobalGetAtomName(ATOM atom, char* buffer, int size)
{
    const auto& atoms = table().atoms;
    const auto found = atoms.find(atom);
    if (found == atoms.end() || !buffer || size <= 0)
        return 0;
    // One byte is kept for the terminator: "topic" with size 4 gives "top" and the result 3.
    const std::size_t length = std::min<std::size_t>(found->second.name.size(), std::size_t(size - 1));
    std::memcpy(buffer, found->second.name.data(), length);
    buffer[length] = '\0';
    return UINT(length);
}

} // namespace win
