#include "src/setup/engine/setuplibrary.h"

#include "platform/kernel/files.h"
#include "src/setup/engine/script.h"
#include "src/setup/engine/utilities.h"

namespace setup {

namespace {

bool endsText(char c)
{
    return c == char(0xFF) || c == char(0x1A);
}

// A line matches a key when it begins with it (in double quotes or not) and the line ends or "=" or "," follows.
bool lineHasKey(std::string_view line, std::string_view key)
{
    std::size_t at = 0;
    const bool quoted = !line.empty() && line.front() == '"';
    if (quoted)
        at = 1;
    if (!StartsWithNoCase(line.substr(at), key))
        return false;
    at += key.size();
    if (quoted) {
        if (at >= line.size() || line[at] != '"')
            return false;
        ++at;
    }
    return at == line.size() || line[at] == '=' || line[at] == ',';
}

} // namespace

bool CSetupLibrary::OpenInfFile(std::string_view path)
{
    CloseInfFile();
    const auto raw = readFileText(path);
    if (!raw)
        return false;
    text_ = LoadScriptText(*raw, true).value_or(std::string("\0\0\xFF", 3));
    return true;
}

void CSetupLibrary::CloseInfFile()
{
    text_.reset();
    line_.reset();
    saved_.clear();
}

std::string_view CSetupLibrary::currentLine() const
{
    if (!text_ || !line_)
        return {};
    const std::string_view text(*text_);
    const auto end = text.find('\0', *line_);
    return text.substr(*line_, end == std::string_view::npos ? std::string_view::npos : end - *line_);
}

// The position of the line after the one at `position`, or none at the end of its section or of the text.
std::optional<std::size_t> CSetupLibrary::lineAfter(std::size_t position) const
{
    const std::string_view text(*text_);
    const auto end = text.find('\0', position);
    if (end == std::string_view::npos || end + 1 >= text.size())
        return std::nullopt;
    const char next = text[end + 1];
    if (next == '\0' || endsText(next))
        return std::nullopt;
    return end + 1;
}

bool CSetupLibrary::FindFirstInfLine(std::string_view section, std::optional<std::string_view> key)
{
    if (!text_)
        return false;
    const std::string_view text(*text_);
    for (std::size_t at = 0; at < text.size() && !endsText(text[at]);) {
        const auto end = text.find('\0', at);
        const std::string_view line =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        const bool header = line.size() > section.size() + 1 && line.front() == '[' &&
                            StartsWithNoCase(line.substr(1), section) && line[section.size() + 1] == ']';
        if (end == std::string_view::npos)
            break;
        at = end + 1;
        if (!header)
            continue;
        for (auto candidate = lineAfter(end - line.size()); candidate; candidate = lineAfter(*candidate)) {
            line_ = candidate;
            if (!key || lineHasKey(currentLine(), *key))
                return true;
        }
    }
    line_.reset();
    return false;
}

bool CSetupLibrary::FindNextInfLine()
{
    if (!text_ || !line_)
        return false;
    const auto next = lineAfter(*line_);
    if (!next)
        return false;
    line_ = next;
    return true;
}

int CSetupLibrary::GetInfFieldCount() const
{
    const std::string_view line = currentLine();
    if (line.empty())
        return 0;
    // The fields start after the key's "=", or at the line's start when a "," comes first.
    const std::size_t first = NextFieldStart(line, 0);
    std::size_t at = first <= line.size() && line[first - 1] == '=' ? first : 0;
    int count = 1;
    while ((at = NextFieldStart(line, at)) <= line.size())
        ++count;
    return count;
}

std::optional<std::string> CSetupLibrary::GetInfStringField(int field)
{
    std::string value;
    if (!line_ || GetScriptFieldString(currentLine(), field, value) == 0)
        return std::nullopt;
    if (value.size() >= 2 && value.front() == '%' && value.back() == '%') {
        const std::string name = value.substr(1, value.size() - 2);
        SaveRestoreInfPosition(true);
        if (FindFirstInfLine("Strings", name))
            GetScriptFieldString(currentLine(), 1, value);
        SaveRestoreInfPosition(false);
    }
    return value;
}

void CSetupLibrary::SaveRestoreInfPosition(bool save)
{
    if (save) {
        saved_.push_back(line_);
    } else if (!saved_.empty()) {
        line_ = saved_.back();
        saved_.pop_back();
    }
}

std::string CSetupLibrary::GetLogicalDirectory(std::int32_t ldid) const
{
    if (const auto set = overrides_.find(ldid); set != overrides_.end())
        return set->second;
    return setup::GetLogicalDirectory(ldid, context_);
}

bool CSetupLibrary::SetLogicalDirectory(std::int32_t ldid, std::string path)
{
    // Only the Windows 95 family's setup library keeps directories for a run.
    if (!(GetWindowsVersionFlags() & WindowsNinetyFamily))
        return false;
    overrides_[ldid] = std::move(path);
    return true;
}

std::string CSetupLibrary::ExpandLddPathSpec(std::string_view spec) const
{
    const auto rest = [](std::string_view after) {
        if (!after.empty() && (after.front() == '\\' || after.front() == '/'))
            after.remove_prefix(1);
        return after;
    };
    if (StartsWithNoCase(spec, "0:system32") && (spec.size() == 10 || spec[10] == '\\' || spec[10] == '/'))
        return CombinePath(GetLogicalDirectory(LddSystem), rest(spec.substr(10)));
    if (StartsWithNoCase(spec, "0:system") && (spec.size() == 8 || spec[8] == '\\' || spec[8] == '/'))
        return CombinePath(GetLogicalDirectory(LddSystem16), rest(spec.substr(8)));
    if (spec.starts_with("0:")) {
        const std::string windows = GetLogicalDirectory(LddWindows);
        const std::string_view after = spec.substr(2);
        if (!after.empty() && (after.front() == '\\' || after.front() == '/'))
            return windows.substr(0, 2) + std::string(after);
        return CombinePath(windows, after);
    }
    if (spec.starts_with("@")) {
        const auto separator = spec.find_first_of("\\/");
        if (separator == std::string_view::npos)
            return std::string(spec);
        return CombinePath(GetLogicalDirectory(ParseScriptNumber(spec.substr(1, separator - 1))),
                           spec.substr(separator + 1));
    }
    return std::string(spec);
}

} // namespace setup
