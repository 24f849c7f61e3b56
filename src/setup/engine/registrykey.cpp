/*
 * Wraps the Win32 registry calls so that Key closes the handles and a failed call comes back as an
 * empty optional, false or the end of a list. Values travel as raw bytes: readValue fetches them,
 * and textOf and namesOfList cut text and names out of them.
 */
#include "src/setup/engine/registrykey.h"

#include <utility>

namespace setup {

// The source is left with zero, so just one of the two closes the handle.
Key::Key(Key&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}

Key::~Key()
{
    if (handle_)
        win::RegCloseKey(handle_);
}

// Opens the key when it already exists, and creates missing parents along the path.
std::optional<Key> createKey(win::HKEY root, const std::string& path)
{
    win::HKEY handle = 0;
    if (win::RegCreateKeyEx(root, path.c_str(), 0, nullptr, win::REG_OPTION_NON_VOLATILE, win::KEY_ALL_ACCESS, nullptr,
                            &handle, nullptr) != win::ERROR_SUCCESS)
        return std::nullopt;
    return std::optional<Key>(std::in_place, handle);
}

std::optional<Key> openKey(win::HKEY root, const std::string& path)
{
    win::HKEY handle = 0;
    if (win::RegOpenKeyEx(root, path.c_str(), 0, win::KEY_ALL_ACCESS, &handle) != win::ERROR_SUCCESS)
        return std::nullopt;
    return std::optional<Key>(std::in_place, handle);
}

// Asks twice, first without a buffer for the size, then for the data. A value that grew in between
// makes the second call fail and yields none.
std::optional<Value> readValue(const Key& key, const std::string& name)
{
    win::DWORD type = 0;
    win::DWORD size = 0;
    if (win::RegQueryValueEx(key.handle(), name.c_str(), nullptr, &type, nullptr, &size) != win::ERROR_SUCCESS)
        return std::nullopt;
    std::string data(size, '\0');
    if (win::RegQueryValueEx(key.handle(), name.c_str(), nullptr, &type, reinterpret_cast<win::BYTE*>(data.data()),
                             &size) != win::ERROR_SUCCESS)
        return std::nullopt;
    data.resize(size);
    return Value{name, type, std::move(data)};
}

// Stored text usually counts its final zero: the four bytes of "abc" and its zero give "abc". Data
// without a zero is kept whole.
std::string textOf(std::string data)
{
    if (const auto end = data.find('\0'); end != std::string::npos)
        data.resize(end);
    return data;
}

bool writeText(const Key& key, const std::string& name, const std::string& text)
{
    return win::RegSetValueEx(key.handle(), name.c_str(), 0, win::REG_SZ,
                              reinterpret_cast<const win::BYTE*>(text.c_str()),
                              win::DWORD(text.size() + 1)) == win::ERROR_SUCCESS;
}

// An empty name ends the list. A last name without its zero is still taken.
std::vector<std::string> namesOfList(std::string_view data)
{
    std::vector<std::string> names;
    while (!data.empty() && data.front() != '\0') {
        const auto end = data.find('\0');
        names.emplace_back(data.substr(0, end));
        data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
    }
    return names;
}

// The names "ab" and "c" are written as six bytes, an empty vector as a single zero. An empty item
// would end the list early for namesOfList.
bool writeList(const Key& key, const std::string& name, const std::vector<std::string>& names)
{
    std::string data;
    for (const auto& item : names)
        data += item + '\0';
    data += '\0';
    return win::RegSetValueEx(key.handle(), name.c_str(), 0, win::REG_MULTI_SZ,
                              reinterpret_cast<const win::BYTE*>(data.data()),
                              win::DWORD(data.size())) == win::ERROR_SUCCESS;
}

std::vector<Value> valuesOf(const Key& key)
{
    std::vector<Value> values;
    for (win::DWORD index = 0;; ++index) {
        char name[260];
        // Set anew in each round, because the call replaces the buffer size with the name's
        // length.
        win::DWORD nameLength = sizeof name;
        win::DWORD type = 0;
        if (win::RegEnumValue(key.handle(), index, name, &nameLength, nullptr, &type, nullptr, nullptr) !=
            win::ERROR_SUCCESS)
            break;
        if (auto value = readValue(key, std::string(name, nameLength)))
            values.push_back(std::move(*value));
    }
    return values;
}

std::vector<std::string> subkeysOf(const Key& key)
{
    std::vector<std::string> names;
    char name[260];
    for (win::DWORD index = 0; win::RegEnumKey(key.handle(), index, name, sizeof name) == win::ERROR_SUCCESS; ++index)
        names.emplace_back(name);
    return names;
}

bool deleteKeyTree(win::HKEY root, const std::string& path)
{
    if (path.empty())
        return true;
    // The child names are collected before the first deletion, which would shift the indexes of a
    // running enumeration. The key is closed at the end of this statement, before RegDeleteKey,
    // which also gives false for a key that does not exist.
    if (const auto key = openKey(root, path))
        for (const auto& child : subkeysOf(*key))
            if (!deleteKeyTree(root, path + "\\" + child))
                return false;
    return win::RegDeleteKey(root, path.c_str()) == win::ERROR_SUCCESS;
}

std::optional<std::string> readText(const Key& key, const std::string& name)
{
    const auto value = readValue(key, name);
    if (!value)
        return std::nullopt;
    return textOf(value->data);
}

bool writeBinary(const Key& key, const std::string& name, std::string_view bytes)
{
    return win::RegSetValueEx(key.handle(), name.c_str(), 0, win::REG_BINARY,
                              reinterpret_cast<const win::BYTE*>(bytes.data()),
                              win::DWORD(bytes.size())) == win::ERROR_SUCCESS;
}

} // namespace setup
