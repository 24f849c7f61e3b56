#include "platform/dos/files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace dos {

namespace {

std::string upper(std::string_view text)
{
    std::string result(text);
    for (auto& c : result)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// A name or pattern spread over the 11 positions of an 8.3 directory entry, wildcards expanded to `?`.
std::optional<std::string> spread(std::string_view name, bool pattern)
{
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string_view::npos)
        return std::nullopt;
    std::string result(11, ' ');
    const auto place = [&](std::string_view part, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (pattern && part[i] == '*') {
                std::fill(result.begin() + long(at + i), result.begin() + long(at + width), '?');
                return;
            }
            result[at + i] = char(std::toupper(static_cast<unsigned char>(part[i])));
        }
    };
    place(base, 0, 8);
    place(extension, 8, 3);
    return result;
}

bool validName(std::string_view name)
{
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find(':') == std::string_view::npos;
}

} // namespace

File::~File()
{
    std::fclose(stream_);
}

std::optional<std::uint8_t> File::get()
{
    int c = std::fgetc(stream_);
    if (c == EOF)
        return std::nullopt;
    if (translation_ == Translation::Text && c == '\r') {
        const int next = std::fgetc(stream_);
        if (next == '\n')
            return std::uint8_t('\n');
        if (next != EOF)
            std::ungetc(next, stream_);
    }
    return std::uint8_t(c);
}

std::size_t File::read(std::span<std::uint8_t> buffer)
{
    if (translation_ == Translation::Binary)
        return std::fread(buffer.data(), 1, buffer.size(), stream_);
    std::size_t count = 0;
    while (count < buffer.size()) {
        const auto c = get();
        if (!c)
            break;
        buffer[count++] = *c;
    }
    return count;
}

bool File::write(std::string_view bytes)
{
    for (const char c : bytes) {
        if (translation_ == Translation::Text && c == '\n' && std::fputc('\r', stream_) == EOF)
            failed_ = true;
        if (std::fputc(c, stream_) == EOF)
            failed_ = true;
    }
    if (std::fflush(stream_) != 0)
        failed_ = true;
    return !failed_;
}

bool File::rewind()
{
    return std::fseek(stream_, 0, SEEK_SET) == 0;
}

Disk::Disk(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<std::filesystem::path> Disk::lookUp(std::string_view name) const
{
    if (!validName(name))
        return std::nullopt;
    const std::string wanted = upper(name);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error))
        if (upper(entry.path().filename().string()) == wanted)
            return entry.path();
    return std::nullopt;
}

std::unique_ptr<File> Disk::open(std::string_view name, OpenMode mode, Translation translation) const
{
    auto path = lookUp(name);
    if (!path) {
        if (mode == OpenMode::Read || !validName(name))
            return nullptr;
        path = folder_ / upper(name);
    }
    const char* how = mode == OpenMode::Read ? "rb" : mode == OpenMode::Write ? "wb" : "ab";
    std::FILE* stream = std::fopen(path->c_str(), how);
    if (!stream)
        return nullptr;
    return std::make_unique<File>(stream, translation);
}

bool Disk::exists(std::string_view name) const
{
    return lookUp(name).has_value();
}

bool Disk::remove(std::string_view name) const
{
    const auto path = lookUp(name);
    std::error_code error;
    return path && std::filesystem::remove(*path, error);
}

std::vector<std::string> Disk::find(std::string_view pattern) const
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const auto name = entry.path().filename().string();
        if (entry.is_regular_file(error) && matchesDosPattern(name, pattern))
            names.push_back(upper(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool matchesDosPattern(std::string_view name, std::string_view pattern)
{
    const auto n = spread(name, false);
    const auto p = spread(pattern, true);
    if (!n || !p)
        return false;
    for (std::size_t i = 0; i < 11; ++i)
        if ((*p)[i] != '?' && (*p)[i] != (*n)[i])
            return false;
    return true;
}

} // namespace dos
