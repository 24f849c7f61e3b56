/*
 * Keeps the one Library object behind a pointer and looks up strings through the module handles
 * stored in it. library() makes an empty object on first use, so code linked into a program gets
 * its state without startLibrary; after endLibrary the next call would make a new, empty one.
 */
#include "src/spool/journal/library.h"

#include "platform/kernel/resources.h"

#include <algorithm>
#include <memory>

namespace spoolrec {
namespace {

std::unique_ptr<Library> shared;

std::string loadText(win::HINSTANCE module, win::UINT id, std::size_t room)
{
    if (!module)
        return {};
    std::string text(room, '\0');
    // LoadString's count leaves out the terminator, so a room of 81 yields at most 80 characters.
    const int copied = win::LoadString(module, id, text.data(), int(room));
    text.resize(std::size_t(std::max(copied, 0)));
    return text;
}

} // namespace

Library& library()
{
    if (!shared)
        shared = std::make_unique<Library>();
    return *shared;
}

void startLibrary(win::HINSTANCE instance, win::HINSTANCE resbank)
{
    shared = std::make_unique<Library>();
    shared->instance = instance;
    shared->resbank = resbank;
}

void endLibrary()
{
    shared.reset();
}

bool isLiveContext(const JournalContext* context)
{
    const auto& contexts = library().contexts;
    // Compares addresses without following the pointer, so a stale one can be asked about.
    return context && std::find(contexts.begin(), contexts.end(), context) != contexts.end();
}

std::string ownString(OwnString id, std::size_t room)
{
    if (std::string text = loadText(library().instance, win::UINT(id), room); !text.empty())
        return text;
    // Linked into a program rather than loaded as a module: the same texts the module holds.
    for (const OwnStringText& entry : kOwnStrings)
        if (entry.id == id)
            return std::string(entry.text).substr(0, room - 1);
    return {};
}

std::string resourceText(win::UINT id, std::size_t room)
{
    return loadText(library().resbank, id, room);
}

} // namespace spoolrec
