#include "src/setup/engine/setuplibrary.h"

#include "platform/kernel/files.h"
#include "platform/setupapi/setupapi.h"
#include "platform/setupx/setupx.h"
#include "src/setup/engine/script.h"
#include "src/setup/engine/utilities.h"

#include <algorithm>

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

CSetupLibrary::CSetupLibrary(const SetupContext& context) : context_(context) {}

// Asked when a file is opened, since the object may be made before the system runs.
CSetupLibrary::Reader CSetupLibrary::systemReader()
{
    const auto flags = GetWindowsVersionFlags();
    if (flags & WindowsNinetyFamily)
        return Reader::WindowsNinety;
    if (flags & WindowsNt4) // NT 4 and 5: the setup API came with NT 4
        return Reader::Nt;
    return Reader::Own;
}

CSetupLibrary::~CSetupLibrary()
{
    CloseInfFile();
}

bool CSetupLibrary::OpenInfFile(std::string_view path, bool ownReader)
{
    CloseInfFile();
    system_ = systemReader();
    const std::string name(path);
    if (!ownReader && system_ == Reader::WindowsNinety) {
        win::HINF16 handle = 0;
        if (win::IpOpen(name.c_str(), &handle) == win::IP_OK)
            systemInf_ = handle;
    } else if (!ownReader && system_ == Reader::Nt) {
        const auto handle = win::SetupOpenInfFileA(name.c_str(), nullptr, win::INF_STYLE_WIN4, nullptr);
        if (handle != win::INVALID_INF_HANDLE)
            systemInf_ = handle;
    }
    if (systemInf_ != 0)
        return true;
    const auto raw = readFileText(path);
    if (!raw)
        return false;
    text_ = LoadScriptText(*raw, true).value_or(std::string("\0\0\xFF", 3));
    return true;
}

void CSetupLibrary::CloseInfFile()
{
    if (systemInf_ != 0 && system_ == Reader::WindowsNinety)
        win::IpClose(systemInf_);
    else if (systemInf_ != 0 && system_ == Reader::Nt)
        win::SetupCloseInfFile(systemInf_);
    systemInf_ = 0;
    systemLine_.reset();
    systemSaved_.clear();
    text_.reset();
    line_.reset();
    saved_.clear();
}

bool CSetupLibrary::AttachInfHandle(std::uint32_t handle)
{
    if (handle == 0 || handle == 0xFFFFFFFF || systemReader() == Reader::Own)
        return false;
    CloseInfFile();
    system_ = systemReader();
    systemInf_ = handle;
    return true;
}

std::uint32_t CSetupLibrary::DetachInfHandle()
{
    const auto handle = systemInf_;
    systemInf_ = 0;
    CloseInfFile();
    return handle;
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
    if (systemInf_ != 0) {
        const std::string name(section);
        const std::string keyName = key ? std::string(*key) : std::string();
        const char* wanted = key ? keyName.c_str() : nullptr;
        win::inf::InfContext line;
        const bool found = system_ == Reader::WindowsNinety
                               ? win::IpFindFirstLine(systemInf_, name.c_str(), wanted, &line) == win::IP_OK
                               : win::SetupFindFirstLineA(systemInf_, name.c_str(), wanted, &line) != 0;
        systemLine_ = found ? std::optional(line) : std::nullopt;
        return found;
    }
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
    if (systemInf_ != 0) {
        if (!systemLine_)
            return false;
        auto line = *systemLine_;
        const bool found = system_ == Reader::WindowsNinety ? win::IpFindNextLine(systemInf_, &line) == win::IP_OK
                                                            : win::SetupFindNextLine(&*systemLine_, &line) != 0;
        if (found)
            systemLine_ = line;
        return found;
    }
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
    if (systemInf_ != 0) {
        if (!systemLine_)
            return 0;
        if (system_ == Reader::Nt)
            return static_cast<int>(win::SetupGetFieldCount(&*systemLine_));
        int count = 0;
        return win::IpGetFieldCount(systemInf_, &*systemLine_, &count) == win::IP_OK ? count : 0;
    }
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

bool CSetupLibrary::ownFieldRaw(int field, std::span<char> buffer, std::uint32_t* required)
{
    std::string value;
    if (!line_ || GetScriptFieldString(currentLine(), field, value) == 0)
        return false;
    if (value.size() >= 2 && value.front() == '%' && value.back() == '%') {
        const std::string name = value.substr(1, value.size() - 2);
        SaveRestoreInfPosition(true);
        if (FindFirstInfLine("Strings", name))
            GetScriptFieldString(currentLine(), 1, value);
        SaveRestoreInfPosition(false);
    }
    if (required)
        *required = static_cast<std::uint32_t>(value.size() + 1);
    if (buffer.size() <= value.size())
        return false;
    std::copy(value.begin(), value.end(), buffer.begin());
    buffer[value.size()] = '\0';
    return true;
}

bool CSetupLibrary::GetInfStringFieldRaw(int field, std::span<char> buffer, std::uint32_t* required)
{
    if (systemInf_ == 0)
        return ownFieldRaw(field, buffer, required);
    if (!systemLine_ || field < 0)
        return false;
    const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(buffer.size(), 0x7FFF));
    if (system_ == Reader::Nt) {
        win::DWORD needed = 0;
        const bool done =
            win::SetupGetStringFieldA(&*systemLine_, static_cast<win::DWORD>(field), buffer.data(), size, &needed) != 0;
        if (required)
            *required = needed;
        return done && !buffer.empty();
    }
    int needed = 0;
    const bool done = win::IpGetStringField(systemInf_, &*systemLine_, field, buffer.data(), static_cast<int>(size),
                                            &needed) == win::IP_OK;
    if (required)
        *required = static_cast<std::uint32_t>(needed);
    return done;
}

std::optional<std::string> CSetupLibrary::GetInfStringField(int field)
{
    std::string buffer(260, '\0');
    std::uint32_t required = 0;
    bool done = GetInfStringFieldRaw(field, buffer, &required);
    if (!done && required > buffer.size()) {
        buffer.assign(required, '\0');
        done = GetInfStringFieldRaw(field, buffer, &required);
    }
    if (!done)
        return std::nullopt;
    buffer.resize(buffer.find('\0'));
    return buffer;
}

void CSetupLibrary::SaveRestoreInfPosition(bool save)
{
    if (systemInf_ != 0) {
        if (system_ == Reader::WindowsNinety) {
            auto line = systemLine_.value_or(win::inf::InfContext{});
            if (win::IpSaveRestorePosition(systemInf_, &line, save ? win::TRUE : win::FALSE) == win::IP_OK && !save)
                systemLine_ = line;
        } else if (save) {
            systemSaved_.push_back(systemLine_.value_or(win::inf::InfContext{}));
        } else if (!systemSaved_.empty()) {
            systemLine_ = systemSaved_.back();
            systemSaved_.pop_back();
        }
        return;
    }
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
