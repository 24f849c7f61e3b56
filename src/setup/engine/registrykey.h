// The installer's small registry toolkit: an open key that closes itself, and the reads and writes of text, list
// and number values that every step of the engine needs.
#pragma once

#include "platform/kernel/registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// An open registry key, closed when dropped.
class Key {
public:
    Key() = default;
    explicit Key(win::HKEY handle) : handle_(handle) {}
    Key(Key&& other) noexcept;
    Key& operator=(Key&&) = delete;
    ~Key();
    win::HKEY handle() const { return handle_; }

private:
    win::HKEY handle_ = 0;
};

std::optional<Key> createKey(win::HKEY root, const std::string& path);
std::optional<Key> openKey(win::HKEY root, const std::string& path);

struct Value {
    std::string name;
    win::DWORD type = 0;
    std::string data; // raw bytes
};

std::optional<Value> readValue(const Key& key, const std::string& name);
// A text value up to its first zero; none when absent.
std::optional<std::string> readText(const Key& key, const std::string& name);
std::string textOf(std::string data);
bool writeText(const Key& key, const std::string& name, const std::string& text);
bool writeBinary(const Key& key, const std::string& name, std::string_view bytes);
// A string list: each name ended by a zero, the list by one more.
std::vector<std::string> namesOfList(std::string_view data);
bool writeList(const Key& key, const std::string& name, const std::vector<std::string>& names);
std::vector<Value> valuesOf(const Key& key);
std::vector<std::string> subkeysOf(const Key& key);

// Deletes a key with everything below it. A child that cannot be deleted stops the deletion there: false, and the
// key stays. An empty path deletes nothing and counts as done.
bool deleteKeyTree(win::HKEY root, const std::string& path);

} // namespace setup
