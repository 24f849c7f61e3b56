/*
 * Keeps an image of each opened program-information file in memory under a handle. Opening loads
 * the file or writes a new one; reading and setting then copy one group between the caller's
 * buffer and the image. Setting also writes the whole image to disk, so closing has only the entry
 * to drop. All calls share one table, which belongs to the running machine.
 */
#include "platform/pifmgr/pifmgr.h"

#include "platform/kernel/files.h"
#include "platform/machine/machine.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace win {

namespace {

struct Open {
    std::string path;
    kernel::PifFileImage image{};
};

struct Library {
    machine::Machine* machine = nullptr;
    std::map<int, Open> open;
    int next = 1;
};

// When another machine is running than at the last call, the table starts afresh: handles opened
// before are no longer found, and numbers begin at 1 again.
Library& library()
{
    static Library state;
    if (state.machine != machine::runningMachine()) {
        state = Library{};
        state.machine = machine::runningMachine();
    }
    return state;
}

bool present()
{
    const auto* pc = machine::runningMachine();
    if (!pc)
        return false;
    const auto windows = pc->personality().windows;
    return windows == machine::WindowsVersion::Win95 || windows == machine::WindowsVersion::Win98;
}

// Text longer than the field is cut to N - 1 characters, so a zero always ends it: a field of 4
// takes "ABC" from "ABCDE". Clearing first leaves no old bytes behind a shorter text.
template <std::size_t N>
void copyText(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N - 1, text.size()));
}

bool save(const Open& properties)
{
    const HFILE file = _lcreat(properties.path.c_str(), 0);
    if (file == HFILE_ERROR)
        return false;
    // A short write counts as a failure, and the file is closed either way.
    const bool written =
        _hwrite(file, &properties.image, LONG(sizeof properties.image)) == LONG(sizeof properties.image);
    _lclose(file);
    return written;
}

// The bytes of a group in the file image, or null.
void* groupOf(kernel::PifFileImage& image, int group, int size)
{
    // The size must be exactly the group's. The callers copy `size` bytes to or from the pointer,
    // so this check keeps them inside the group.
    switch (group) {
    case PIF_GROUP_PROGRAM:
        return size == int(sizeof image.program) ? &image.program : nullptr;
    case PIF_GROUP_WINDOW:
        return size == int(sizeof image.window) ? &image.window : nullptr;
    case PIF_GROUP_ENVIRONMENT:
        return size == int(sizeof image.environment) ? &image.environment : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

int OpenProperties(const char* program, const char* pifFile, int, int)
{
    if (!present() || !program || !*program)
        return 0;
    const std::string target = program;
    std::string path = pifFile && *pifFile ? std::string(pifFile) : target;
    if (!pifFile || !*pifFile) {
        // A dot counts as the start of an extension only behind the last separator.
        // "C:\GAMES\PLAY.EXE" gives "C:\GAMES\PLAY.PIF", while "C:\GAMES.OLD\PLAY" keeps its
        // directory and gives "C:\GAMES.OLD\PLAY.PIF".
        const auto dot = path.find_last_of('.');
        const auto slash = path.find_last_of("\\:");
        path = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path) +
               ".PIF";
    }
    Open properties{path, {}};
    auto& image = properties.image;
    const HFILE existing = _lopen(path.c_str(), 0);
    bool loaded = false;
    if (existing != HFILE_ERROR) {
        loaded = _hread(existing, &image, LONG(sizeof image)) == LONG(sizeof image) &&
                 std::memcmp(image.magic, kernel::kPifMagic, 4) == 0;
        _lclose(existing);
    }
    // A file that is too short or lacks the magic is treated like a missing one and replaced. The
    // image is cleared first because a partial read may have left bytes in it. For
    // "C:\GAMES\PLAY.EXE" the title is "PLAY.EXE" and the working directory "C:\GAMES".
    if (!loaded) {
        image = {};
        std::memcpy(image.magic, kernel::kPifMagic, 4);
        const auto slash = target.find_last_of("\\:");
        copyText(image.program.title, slash == std::string::npos ? target : target.substr(slash + 1));
        copyText(image.program.commandLine, target);
        copyText(image.program.workingDirectory, slash == std::string::npos ? std::string() : target.substr(0, slash));
        copyText(image.program.pifFile, path);
        image.window.showCommand = 1;
        if (!save(properties))
            return 0;
    }
    auto& state = library();
    // Numbers start at 1 and are not used again after a close, so 0 stays free to mean failure.
    const int handle = state.next++;
    state.open.emplace(handle, std::move(properties));
    return handle;
}

int GetProperties(int properties, int group, void* buffer, int size, int)
{
    auto& open = library().open;
    const auto found = open.find(properties);
    if (found == open.end() || !buffer)
        return 0;
    const void* bytes = groupOf(found->second.image, group, size);
    if (!bytes)
        return 0;
    std::memcpy(buffer, bytes, std::size_t(size));
    return size;
}

int SetProperties(int properties, int group, const void* buffer, int size, int)
{
    auto& open = library().open;
    const auto found = open.find(properties);
    if (found == open.end() || !buffer)
        return 0;
    void* bytes = groupOf(found->second.image, group, size);
    if (!bytes)
        return 0;
    // If the file cannot be written, this copy is put back, so GetProperties() goes on showing the
    // values from before the call.
    const kernel::PifFileImage before = found->second.image;
    std::memcpy(bytes, buffer, std::size_t(size));
    if (!save(found->second)) {
        found->second.image = before;
        return 0;
    }
    return size;
}

// A handle that is unknown or already closed answers -1.
int CloseProperties(int properties, int)
{
    return library().open.erase(properties) == 1 ? 0 : -1;
}

} // namespace win
