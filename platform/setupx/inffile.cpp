#include "platform/setupx/inffile.h"

#include "platform/machine/machine.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace win::inf {

namespace {

bool sameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// One logical line of the text, its comment cut off and its continuation lines joined, quotes kept.
std::vector<std::string> logicalLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string current;
    bool quoted = false;
    bool commented = false;
    bool continued = false;
    const auto endLine = [&] {
        // A '\' as the last character outside quotes joins the next line.
        std::string trimmed = current;
        while (!trimmed.empty() && isBlank(trimmed.back()))
            trimmed.pop_back();
        if (!trimmed.empty() && trimmed.back() == '\\' && !quoted) {
            trimmed.pop_back();
            current = trimmed;
            continued = true;
        } else {
            lines.push_back(std::move(current));
            current.clear();
            continued = false;
        }
        quoted = false;
        commented = false;
    };
    for (const char c : text) {
        if (c == 0x1A)
            break;
        if (c == '\n') {
            endLine();
            continue;
        }
        if (c == '\r' || commented)
            continue;
        if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted) {
            commented = true;
            continue;
        }
        current += c;
    }
    if (!current.empty() || continued)
        lines.push_back(std::move(current));
    return lines;
}

// A field without its surrounding blanks and quotes; "" inside quotes is one quote.
std::string unquote(std::string_view raw)
{
    while (!raw.empty() && isBlank(raw.front()))
        raw.remove_prefix(1);
    while (!raw.empty() && isBlank(raw.back()))
        raw.remove_suffix(1);
    std::string out;
    bool quoted = false;
    for (std::size_t at = 0; at < raw.size(); ++at) {
        const char c = raw[at];
        if (c != '"') {
            out += c;
        } else if (quoted && at + 1 < raw.size() && raw[at + 1] == '"') {
            out += '"';
            ++at;
        } else {
            quoted = !quoted;
        }
    }
    return out;
}

// The line split at its first '=' and its ',' outside quotes.
Line splitLine(std::string_view text)
{
    Line line;
    std::vector<std::string_view> parts;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        const char c = at < text.size() ? text[at] : ',';
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '=' && !line.key && parts.empty()) {
            line.key = unquote(text.substr(start, at - start));
            start = at + 1;
        } else if (!quoted && c == ',') {
            parts.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    for (const auto part : parts)
        line.fields.push_back(unquote(part));
    if (line.fields.size() == 1 && line.fields.front().empty() && !line.key)
        line.fields.clear();
    return line;
}

// %name% from [Strings]; %% is a single '%'; an unknown name stays as it was written.
std::string substitute(std::string_view text, const std::map<std::string, std::string>& strings)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto close = text[at] == '%' ? text.find('%', at + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += text[at];
            continue;
        }
        std::string name(text.substr(at + 1, close - at - 1));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (name.empty())
            out += '%';
        else if (const auto found = strings.find(name); found != strings.end())
            out += found->second;
        else
            out += text.substr(at, close - at + 1);
        at = close;
    }
    return out;
}

struct OpenFiles {
    machine::Machine* machine = nullptr;
    std::map<DWORD, InfFile> files;
    DWORD next = 1;
};

OpenFiles& openFiles()
{
    static OpenFiles state;
    if (state.machine != machine::runningMachine()) {
        state = OpenFiles{};
        state.machine = machine::runningMachine();
    }
    return state;
}

} // namespace

InfFile InfFile::parse(std::string_view text)
{
    InfFile file;
    std::optional<std::size_t> current;
    for (const auto& raw : logicalLines(text)) {
        std::string_view line(raw);
        while (!line.empty() && isBlank(line.front()))
            line.remove_prefix(1);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            const std::string name(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
            current = file.findSection(name);
            if (!current) {
                file.sections_.push_back({name, {}});
                current = file.sections_.size() - 1;
            }
            continue;
        }
        if (current)
            file.sections_[*current].lines.push_back(splitLine(line));
    }
    std::map<std::string, std::string> strings;
    if (const auto index = file.findSection("Strings")) {
        for (const auto& line : file.sections_[*index].lines) {
            if (!line.key || line.fields.empty())
                continue;
            std::string name = *line.key;
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            strings.emplace(name, line.fields.front());
        }
    }
    for (auto& section : file.sections_) {
        if (sameNoCase(section.name, "Strings"))
            continue;
        for (auto& line : section.lines) {
            if (line.key)
                line.key = substitute(*line.key, strings);
            for (auto& field : line.fields)
                field = substitute(field, strings);
        }
    }
    return file;
}

std::optional<std::size_t> InfFile::findSection(std::string_view name) const
{
    for (std::size_t index = 0; index < sections_.size(); ++index)
        if (sameNoCase(sections_[index].name, name))
            return index;
    return std::nullopt;
}

std::optional<std::string> InfFile::versionValue(std::string_view key) const
{
    const auto index = findSection("Version");
    if (!index)
        return std::nullopt;
    for (const auto& line : sections_[*index].lines)
        if (line.key && sameNoCase(*line.key, key) && !line.fields.empty())
            return line.fields.front();
    return std::nullopt;
}

DWORD openFile(InfFile file)
{
    auto& state = openFiles();
    const DWORD handle = state.next++;
    state.files.emplace(handle, std::move(file));
    return handle;
}

const InfFile* fileOf(DWORD handle)
{
    auto& files = openFiles().files;
    const auto found = files.find(handle);
    return found == files.end() ? nullptr : &found->second;
}

bool closeFile(DWORD handle)
{
    return openFiles().files.erase(handle) == 1;
}

bool findFirstLine(DWORD handle, std::string_view section, const char* key, InfContext& context)
{
    const auto* file = fileOf(handle);
    if (!file)
        return false;
    const auto index = file->findSection(section);
    if (!index)
        return false;
    const auto& lines = file->section(*index).lines;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (key && !(lines[at].key && sameNoCase(*lines[at].key, key)))
            continue;
        context = InfContext{handle, static_cast<DWORD>(*index), static_cast<DWORD>(at), 0};
        return true;
    }
    return false;
}

bool findNextLine(const InfContext& in, InfContext& out)
{
    const auto* file = fileOf(in.inf);
    if (!file || !lineOf(in) || in.line + 1 >= file->section(in.section).lines.size())
        return false;
    out = in;
    ++out.line;
    return true;
}

const Line* lineOf(const InfContext& context)
{
    const auto* file = fileOf(context.inf);
    if (!file || context.section >= file->sectionCount())
        return nullptr;
    const auto& lines = file->section(context.section).lines;
    return context.line < lines.size() ? &lines[context.line] : nullptr;
}

} // namespace win::inf
