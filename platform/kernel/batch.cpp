/*
 * Interprets a small set of batch commands over text held in memory. The text is split into
 * trimmed lines, and an index walks them, with nextWord taking the command and its arguments off
 * the front of each line. Jumps work by changing that index. File commands go through the running
 * machine's storage, and an unknown command is passed over without an error.
 */
#include "platform/kernel/batch.h"

#include "platform/kernel/tasks.h"
#include "platform/machine/storage.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace win::kernel {

namespace {

std::string lower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The next word of a command, a quoted path taken whole; the rest of the text is left in `text`.
std::string nextWord(std::string_view& text)
{
    text = trimmed(text);
    std::string word;
    if (!text.empty() && text.front() == '"') {
        const auto close = text.find('"', 1);
        // A quote with no partner takes the rest of the text as the word. With a partner, the
        // quotes are dropped and the text continues after the closing one.
        word = std::string(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        text.remove_prefix(close == std::string_view::npos ? text.size() : close + 1);
        return word;
    }
    std::size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
        ++end;
    word = std::string(text.substr(0, end));
    text.remove_prefix(end);
    return word;
}

machine::Location locate(const std::string& path)
{
    return machine::runningMachine()->resolve(path);
}

void deleteFile(const std::string& path)
{
    const auto where = locate(path);
    auto& storage = machine::runningMachine()->storage();
    const auto attributes = storage.attributes(where);
    // Folders, missing files and files marked read-only are left alone, and the batch goes on
    // without a message. If the attributes cannot be read, the removal is still tried.
    if (where.exists && !where.isDirectory && !(attributes.ok() && (*attributes.value & machine::AttributeReadOnly)))
        storage.remove(where);
}

} // namespace

bool isBatchFile(std::string_view program)
{
    // Something must stand before the extension: "a.BAT" counts, ".bat" alone does not.
    return program.size() > 4 && lower(program.substr(program.size() - 4)) == ".bat";
}

int runBatch(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream input(text);
    for (std::string line; std::getline(input, line);)
        lines.emplace_back(trimmed(line));
    // Gives the index of the first matching label, ignoring case, or lines.size() when there is
    // none.
    const auto labelAt = [&](std::string_view label) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].starts_with(':') && lower(trimmed(std::string_view(lines[i]).substr(1))) == lower(label))
                return i;
        return lines.size();
    };
    // The machine is checked before each line because other tasks run during Yield and the PC may
    // be gone afterwards.
    for (std::size_t at = 0; at < lines.size() && machine::runningMachine(); ++at) {
        std::string_view rest = lines[at];
        if (rest.starts_with('@'))
            rest.remove_prefix(1);
        const std::string command = lower(nextWord(rest));
        if (command == "del" || command == "erase") {
            deleteFile(nextWord(rest));
        } else if (command == "rmdir" || command == "rd") {
            machine::runningMachine()->storage().removeDirectory(locate(nextWord(rest)));
        } else if (command == "goto") {
            at = labelAt(nextWord(rest)) - 1;
        } else if (command == "if" && lower(nextWord(rest)) == "exist") {
            // The words must be taken in this order, path, then "goto", then label, since each
            // nextWord call shortens the rest.
            const auto where = locate(nextWord(rest));
            const std::string then = lower(nextWord(rest));
            if (where.exists && then == "goto")
                at = labelAt(nextWord(rest)) - 1;
        }
        win::Yield();
    }
    return 0;
}

} // namespace win::kernel
