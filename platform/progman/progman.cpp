/*
 * Runs a hidden-size window that answers DDE conversations and turns execute strings into changes
 * of group files. A string goes from windowProcedure to carryOutAll, which cuts it into bracketed
 * commands, and carryOut picks the action for each. The profile and the group files are the whole
 * lasting state and are read afresh for each lookup. Only the name of the current group lives in
 * memory, so a create or show command has to come before the commands that change items.
 */
#include "platform/progman/progman.h"

#include "platform/kernel/atoms.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/windowtable.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>

namespace win::progman {

namespace {

constexpr const char* kService = "progman";
constexpr const char* kProfile = "PROGMAN.INI";

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The arguments of a command, split at commas outside double quotes; the quotes are taken away.
std::vector<std::string> argumentsOf(std::string_view text)
{
    // Starting with one empty argument means that arguments[0] exists even for empty parentheses,
    // which carryOut relies on. Spaces are kept as they are.
    std::vector<std::string> arguments(1);
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            arguments.emplace_back();
        else
            arguments.back() += c;
    }
    return arguments;
}

std::string windowsFile(const std::string& name)
{
    char folder[260] = {};
    GetWindowsDirectory(folder, sizeof folder);
    return std::string(folder) + "\\" + name;
}

// The group's file: the first eight letters and digits of its name.
std::string groupFileOf(const std::string& name)
{
    std::string stem;
    for (const char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) && stem.size() < 8)
            stem += char(std::toupper(static_cast<unsigned char>(c)));
    return windowsFile((stem.empty() ? std::string("GROUP") : stem) + ".GRP");
}

// A file that can't be opened reads as empty text, which readGroup then takes as no group.
std::string readText(const std::string& path)
{
    OFSTRUCT info{};
    const HFILE file = OpenFile(path.c_str(), &info, OF_READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR)
        return {};
    std::string text;
    char piece[4096];
    // Both the end of the file (0) and a read error (-1) end the loop.
    for (LONG got; (got = _hread(file, piece, sizeof piece)) > 0;)
        text.append(piece, std::size_t(got));
    _lclose(file);
    return text;
}

bool writeText(const std::string& path, const std::string& text)
{
    const HFILE file = _lcreat(path.c_str(), 0);
    if (file == HFILE_ERROR)
        return false;
    const bool written = _hwrite(file, text.data(), LONG(text.size())) == LONG(text.size());
    _lclose(file);
    return written;
}

// A group file: the group's name on the first line, then one item a line, its four parts separated by tabs.
std::optional<Group> readGroup(const std::string& path)
{
    std::istringstream lines(readText(path));
    Group group;
    if (!std::getline(lines, group.name) || group.name.empty())
        return std::nullopt;
    if (group.name.back() == '\r')
        group.name.pop_back();
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> parts;
        std::istringstream fields(line);
        for (std::string part; std::getline(fields, part, '\t');)
            parts.push_back(part);
        // A line with another number of parts is skipped and doesn't spoil the group. An empty
        // icon file still counts as a part, because the icon number follows it.
        if (parts.size() == 4)
            group.items.push_back({parts[0], parts[1], parts[2], std::atoi(parts[3].c_str())});
    }
    return group;
}

// Writes the whole file anew in the form that readGroup takes apart, under the file name derived
// from the group's name.
bool writeGroup(const Group& group)
{
    std::string text = group.name + "\r\n";
    for (const auto& item : group.items)
        text += item.title + "\t" + item.commandLine + "\t" + item.iconFile + "\t" + std::to_string(item.iconNumber) +
                "\r\n";
    return writeText(groupFileOf(group.name), text);
}

std::vector<std::pair<std::string, std::string>> groupEntries()
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<char> keys(4096, '\0');
    const std::string profile = windowsFile(kProfile);
    // With a null key name the call returns the names of all keys, each ended by a zero. The loop
    // steps over them by length: "Group1" starts at 0 and the next name at 7.
    const int length = GetPrivateProfileString("Groups", nullptr, "", keys.data(), INT(keys.size()), profile.c_str());
    for (int at = 0; at < length && keys[std::size_t(at)]; at += int(std::strlen(&keys[std::size_t(at)])) + 1) {
        char file[260] = {};
        GetPrivateProfileString("Groups", &keys[std::size_t(at)], "", file, sizeof file, profile.c_str());
        entries.emplace_back(&keys[std::size_t(at)], file);
    }
    return entries;
}

// The key, such as Group2, says nothing about the group's name, so each group file is opened and
// the name inside it compared, ignoring case. An entry whose file can't be read is passed over.
std::optional<std::string> groupKeyOf(const std::string& name)
{
    for (const auto& [key, file] : groupEntries())
        if (const auto group = readGroup(file); group && lower(group->name) == lower(name))
            return key;
    return std::nullopt;
}

// The group that AddItem and DeleteItem work on: the last one created or shown.
std::string& currentGroup()
{
    static std::string name;
    return name;
}

bool createGroup(const std::string& name)
{
    // Set before the lookup, so that creating a group that exists already makes it current and
    // succeeds, with its items untouched.
    currentGroup() = name;
    if (groupKeyOf(name))
        return true;
    // The file is written before its entry, so a failed write leaves no entry that points at
    // nothing.
    if (!writeGroup(Group{name, {}}))
        return false;
    const std::string profile = windowsFile(kProfile);
    for (int number = 1;; ++number) {
        const std::string key = "Group" + std::to_string(number);
        char existing[8] = {};
        // The small buffer only has to show whether the key has a value. Numbers are tried from 1,
        // so a gap left by a deleted group is filled first.
        if (GetPrivateProfileString("Groups", key.c_str(), "", existing, sizeof existing, profile.c_str()) == 0)
            return WritePrivateProfileString("Groups", key.c_str(), groupFileOf(name).c_str(), profile.c_str());
    }
}

bool deleteGroup(const std::string& name)
{
    const auto key = groupKeyOf(name);
    if (!key)
        return false;
    OFSTRUCT info{};
    OpenFile(groupFileOf(name).c_str(), &info, OF_DELETE);
    // A null value removes the key. The result of deleting the file is not looked at, so the entry
    // goes even when the file is gone already. The current group keeps its name, but
    // changeCurrentGroup then fails, as no entry leads to it.
    return WritePrivateProfileString("Groups", key->c_str(), nullptr, windowsFile(kProfile).c_str());
}

// Reads the current group, lets the callback change it in memory and writes it back whole. It
// fails without calling back when there is no current group or its file can't be read.
bool changeCurrentGroup(const std::function<void(Group&)>& change)
{
    if (!groupKeyOf(currentGroup()))
        return false;
    auto group = readGroup(groupFileOf(currentGroup()));
    if (!group)
        return false;
    change(*group);
    return writeGroup(*group);
}

bool carryOut(const std::string& command)
{
    const auto open = command.find('(');
    const auto close = command.rfind(')');
    // The size is tested first because front() needs a character. In "[CreateGroup(Main)]" the
    // parentheses are at 12 and 17, so the verb is the 11 characters from 1 and the arguments are
    // the 4 from 13.
    if (command.size() < 2 || command.front() != '[' || open == std::string::npos || close == std::string::npos ||
        close < open)
        return false;
    const std::string verb = lower(command.substr(1, open - 1));
    const auto arguments = argumentsOf(std::string_view(command).substr(open + 1, close - open - 1));
    if (verb == "creategroup" || verb == "showgroup") {
        if (verb == "showgroup" && !groupKeyOf(arguments[0]))
            return false;
        // Showing only makes the group current; further arguments of the command are ignored.
        return verb == "showgroup" ? (currentGroup() = arguments[0], true) : createGroup(arguments[0]);
    }
    if (verb == "deletegroup")
        return deleteGroup(arguments[0]);
    if (verb == "additem") {
        Item item{arguments.size() > 1 ? arguments[1] : std::string(), arguments[0],
                  arguments.size() > 2 ? arguments[2] : std::string(),
                  arguments.size() > 3 ? std::atoi(arguments[3].c_str()) : 0};
        if (item.title.empty())
            item.title = item.commandLine.substr(item.commandLine.find_last_of('\\') + 1);
        return changeCurrentGroup([&](Group& group) { group.items.push_back(item); });
    }
    if (verb == "deleteitem") {
        bool found = false;
        const bool written = changeCurrentGroup([&](Group& group) {
            const auto before = group.items.size();
            // Every item with this title goes, not just the first. When none matched, the command
            // fails although the file was written.
            std::erase_if(group.items, [&](const Item& item) { return lower(item.title) == lower(arguments[0]); });
            found = group.items.size() != before;
        });
        return written && found;
    }
    // ExitProgman is answered as done but changes nothing here; any other verb that gets this far
    // is a failure.
    return verb == "exitprogman";
}

// Every bracketed command of an execute string, in order; the string succeeds when each of them does.
bool carryOutAll(std::string_view text)
{
    bool all = true;
    for (std::size_t at = text.find('['); at != std::string_view::npos; at = text.find('[', at + 1)) {
        const auto end = text.find(']', at);
        if (end == std::string_view::npos)
            return false;
        // carryOut stands before && so that later commands still run after one has failed.
        // Swapping the two would skip them.
        all = carryOut(std::string(text.substr(at, end - at + 1))) && all;
        at = end;
    }
    return all;
}

// Atom 0 is the DDE wildcard, by which a client asks for any service or topic.
bool namesProgman(ATOM atom)
{
    char name[64] = {};
    return atom == 0 || (GlobalGetAtomName(atom, name, sizeof name) && lower(name) == kService);
}

LRESULT windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DDE_INITIATE:
        // The answer to an initiate is sent and not posted, so the client has it before its own
        // SendMessage returns. Other names get no answer, which tells the client that nobody here
        // serves them.
        if (namesProgman(lowWord(lParam)) && namesProgman(highWord(lParam)))
            SendMessage(HWND(wParam), WM_DDE_ACK, window,
                        packDdeParam(GlobalAddAtom(kService), GlobalAddAtom(kService)));
        return 0;
    case WM_DDE_EXECUTE: {
        const HGLOBAL block = highWord(lParam);
        const auto* text = static_cast<const char*>(GlobalLock(block));
        // The length is bounded by the block's size, since the text may fill the block without a
        // terminating zero.
        const bool done = text && carryOutAll(std::string_view(text, strnlen(text, GlobalSize(block))));
        if (text)
            GlobalUnlock(block);
        // Posted only after the commands have run, so a client that waits for it finds the files
        // changed. The block's handle goes back with the answer and is not freed here.
        PostMessage(HWND(wParam), WM_DDE_ACK, window, packDdeParam(done ? 0x8000 : 0, block));
        return 0;
    }
    case WM_DDE_TERMINATE:
        PostMessage(HWND(wParam), WM_DDE_TERMINATE, window, 0);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

HTASK start()
{
    return kernel::startTask(
        [] {
            WNDCLASS windowClass{};
            windowClass.lpfnWndProc = windowProcedure;
            windowClass.lpszClassName = "Progman";
            RegisterClass(&windowClass);
            const HWND window = CreateWindow("Progman", "Program Manager", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
            if (!window)
                return 1;
            MSG message;
            // DDE messages reach windowProcedure only while this loop runs; it ends when a quit
            // message arrives.
            while (GetMessage(&message, 0, 0, 0))
                DispatchMessage(&message);
            return 0;
        },
        "PROGMAN", 0, false);
}

std::vector<Group> groups()
{
    std::vector<Group> found;
    // An entry whose file is missing or malformed is left out, so the result can be shorter than
    // the profile's list.
    for (const auto& [key, file] : groupEntries())
        if (auto group = readGroup(file))
            found.push_back(std::move(*group));
    return found;
}

} // namespace win::progman
