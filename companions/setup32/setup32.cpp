/*
 * Answers the installer's numbered requests about the registry, files, programs and loaded
 * modules. thunkEntry compares the number of arguments with argumentCount before it calls a
 * handler, so the handlers index the span without checks of their own. Answers go straight into
 * the caller's memory. The calls on registry keys return the Windows status, where 0 is success,
 * while the yes-or-no calls return 1 for success. Nothing is kept between calls, but a key opened
 * here stays open until the caller passes it to CloseKey.
 */
#include "companions/setup32/setup32.h"

#include "platform/kernel/files.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/tasks.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace setup32 {

namespace {

const char* textAt(Argument argument)
{
    return reinterpret_cast<const char*>(argument);
}

template <typename T>
T* pointerAt(Argument argument)
{
    return reinterpret_cast<T*>(argument);
}

// All or nothing: the size counts the terminating null, so "abc" needs 4 bytes, and with 3 the
// answer is 0 and the buffer stays untouched.
Argument copyOut(const std::string& text, Argument buffer, Argument size)
{
    if (!buffer || text.size() + 1 > size)
        return 0;
    std::memcpy(pointerAt<char>(buffer), text.c_str(), text.size() + 1);
    return 1;
}

Argument openUserKey(std::span<const Argument> arguments)
{
    win::HKEY key = 0;
    const win::LONG status =
        win::RegOpenKeyEx(win::HKEY_CURRENT_USER, textAt(arguments[1]), 0, win::KEY_ALL_ACCESS, &key);
    if (status == win::ERROR_SUCCESS)
        *pointerAt<win::HKEY>(arguments[2]) = key;
    return Argument(status);
}

Argument queryValue(std::span<const Argument> arguments)
{
    auto* size = pointerAt<win::DWORD>(arguments[3]);
    // The size is the caller's own variable, so the call updates it in place; with a buffer of 0
    // it delivers only the size needed.
    return Argument(win::RegQueryValueEx(win::HKEY(arguments[0]), textAt(arguments[1]), nullptr, nullptr,
                                         pointerAt<win::BYTE>(arguments[2]), size));
}

Argument setTextValue(std::span<const Argument> arguments)
{
    const char* text = textAt(arguments[2]);
    // REG_SZ data includes its terminating null, hence the extra byte: "ON" is stored as 3 bytes.
    return Argument(win::RegSetValueEx(win::HKEY(arguments[0]), textAt(arguments[1]), 0, win::REG_SZ,
                                       reinterpret_cast<const win::BYTE*>(text), win::DWORD(std::strlen(text) + 1)));
}

// The machine's own branch takes changes only from a user with the rights to install: a key made there and taken
// away again tells.
Argument mayInstall()
{
    constexpr const char* probe = "SOFTWARE\\NORIK Setup Rights";
    win::HKEY key = 0;
    win::DWORD disposition = 0;
    // Full access is asked for, so a user who may only read the branch fails here even when the
    // key already exists.
    if (win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, probe, 0, nullptr, win::REG_OPTION_NON_VOLATILE,
                            win::KEY_ALL_ACCESS, nullptr, &key, &disposition) != win::ERROR_SUCCESS)
        return 0;
    win::RegCloseKey(key);
    // Only a key made by this very call is deleted; one that was there before stays.
    if (disposition == win::REG_CREATED_NEW_KEY)
        win::RegDeleteKey(win::HKEY_LOCAL_MACHINE, probe);
    return 1;
}

Argument wideFaceName(std::span<const Argument> arguments)
{
    const auto* wide = pointerAt<const std::uint16_t>(arguments[0]);
    std::string face;
    // The count is tested before the character is read, so a text without a null ends at the
    // count. 0x00E9 becomes the byte E9, while 0x3042 does not fit a byte and becomes a question
    // mark. A null address gives an empty name.
    for (std::size_t i = 0; wide && i < arguments[2] && wide[i]; ++i)
        face += wide[i] < 0x100 ? char(wide[i]) : '?';
    return copyOut(face, arguments[1], arguments[2] + 1);
}

Argument startProgram(std::span<const Argument> arguments)
{
    std::string command = textAt(arguments[0]);
    if (arguments[1] && *textAt(arguments[1]))
        command += std::string(" ") + textAt(arguments[1]);
    return win::WinExec(command, win::SW_SHOW) > 32 ? 1 : 0;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A file that cannot be opened gives an empty text, which matches no model, so findModelInf goes
// on to the next candidate.
std::string readText(const std::string& path)
{
    win::OFSTRUCT info{};
    const win::HFILE file = win::OpenFile(path.c_str(), &info, win::OF_READ | win::OF_SHARE_DENY_NONE);
    if (file == win::HFILE_ERROR)
        return {};
    std::string text;
    char piece[4096];
    for (win::LONG got; (got = win::_hread(file, piece, sizeof piece)) > 0;)
        text.append(piece, std::size_t(got));
    win::_lclose(file);
    return text;
}

// The first INF of the folder (or the INF itself) that names the model in double quotes.
Argument findModelInf(std::span<const Argument> arguments)
{
    const std::string where = textAt(arguments[1]);
    // The quotes are part of the search, so the model Jet 5 is not found in an INF that names only
    // "Jet 50". Both sides are in lower case, so case does not matter.
    const std::string model = "\"" + lower(textAt(arguments[2])) + "\"";
    std::vector<std::string> candidates;
    if (lower(where).ends_with(".inf")) {
        candidates.push_back(where);
    } else {
        win::FindData found;
        const std::string pattern = where + (where.ends_with("\\") ? "" : "\\") + "*.INF";
        const auto search = win::FindFirstFileA(pattern.c_str(), &found);
        if (search != win::INVALID_FIND_HANDLE) {
            do
                candidates.push_back(where + (where.ends_with("\\") ? "" : "\\") + found.name);
            while (win::FindNextFileA(search, &found));
            win::FindClose(search);
        }
    }
    for (const auto& candidate : candidates)
        if (lower(readText(candidate)).find(model) != std::string::npos) {
            // The buffer may be 0 when the caller only asks whether there is a match, so the
            // answer does not depend on the copy.
            copyOut(candidate, arguments[4], arguments[5]);
            return 1;
        }
    return 0;
}

Argument loadedModules(std::span<const Argument> arguments)
{
    std::string list;
    for (const auto& module : win::kernel::loadedModules()) {
        if (!list.empty())
            list += ',';
        list += module.fileName;
    }
    if (!copyOut(list, arguments[0], arguments[1]))
        return 0;
    *pointerAt<win::DWORD>(arguments[2]) = win::DWORD(list.size() + 1);
    return 1;
}

// How many arguments each function takes; a call with fewer is refused.
std::size_t argumentCount(Setup32Function function)
{
    // The counts cover the whole argument list, including arguments that the handler does not
    // read: FindModelInf takes 8 and reads four of them.
    switch (function) {
    case Setup32Function::MayInstall:
        return 0;
    case Setup32Function::CloseKey:
        return 1;
    case Setup32Function::SystemDirectory:
    case Setup32Function::StartProgram:
    case Setup32Function::ReleaseModelInf:
        return 2;
    case Setup32Function::OpenUserKey:
    case Setup32Function::SetTextValue:
    case Setup32Function::WideFaceName:
    case Setup32Function::LoadedModules:
        return 3;
    case Setup32Function::QueryValue:
        return 4;
    case Setup32Function::FindModelInf:
        return 8;
    }
    // An unknown number asks for more arguments than a call can have, so thunkEntry refuses it. A
    // new function needs a case in both switches.
    return ~std::size_t{0};
}

Argument thunkEntry(Setup32Function function, std::span<const Argument> arguments)
{
    if (arguments.size() < argumentCount(function))
        return 0;
    switch (function) {
    case Setup32Function::OpenUserKey:
        return openUserKey(arguments);
    case Setup32Function::CloseKey:
        return Argument(win::RegCloseKey(win::HKEY(arguments[0])));
    case Setup32Function::QueryValue:
        return queryValue(arguments);
    case Setup32Function::SetTextValue:
        return setTextValue(arguments);
    case Setup32Function::MayInstall:
        return mayInstall();
    case Setup32Function::SystemDirectory:
        return win::GetSystemDirectory(pointerAt<char>(arguments[0]), win::UINT(arguments[1]));
    case Setup32Function::WideFaceName:
        return wideFaceName(arguments);
    case Setup32Function::StartProgram:
        return startProgram(arguments);
    case Setup32Function::FindModelInf:
        return findModelInf(arguments);
    // findModelInf leaves nothing open or allocated, so there is nothing to release.
    case Setup32Function::ReleaseModelInf:
        return 1;
    case Setup32Function::LoadedModules:
        return loadedModules(arguments);
    }
    return 0;
}

} // namespace

} // namespace setup32

CORVEX_MODULE_EXPORTS(win::exported(setup32::ThunkEntry, &setup32::thunkEntry))
