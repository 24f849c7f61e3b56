#include "platform/setupx/infread.h"

#include "platform/kernel/files.h"

#include <vector>

namespace win::inf {

std::optional<InfFile> readFile(const char* path)
{
    if (!path)
        return std::nullopt;
    const HFILE file = _lopen(path, 0);
    if (file == HFILE_ERROR)
        return std::nullopt;
    const LONG size = _llseek(file, 0, 2);
    _llseek(file, 0, 0);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    const LONG read = size > 0 ? _hread(file, text.data(), size) : 0;
    _lclose(file);
    if (read != size)
        return std::nullopt;
    return InfFile::parse(text);
}

std::optional<std::string> fieldOf(const Line& line, int field)
{
    if (field == 0)
        return line.key.value_or(std::string());
    if (field < 0 || static_cast<std::size_t>(field) > line.fields.size())
        return std::nullopt;
    return line.fields[static_cast<std::size_t>(field) - 1];
}

} // namespace win::inf
