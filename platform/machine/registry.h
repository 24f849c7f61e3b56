// The PC's registry: one tree of keys and typed values, kept in a file of the PC folder outside the drives and
// replaced as one step after every change, so that a killed process leaves either the tree before the change or
// the tree after it.
//
// Key and value names ignore case and keep their spelling. Values keep their type and their exact bytes, also a
// string without its terminating zero. Subkeys enumerate in name order, values in the order they were made. A key
// with subkeys cannot be deleted. Tests can deny access to a branch, and on NT a user who is not an administrator
// cannot write below HKEY_LOCAL_MACHINE.
#pragma once

#include "platform/machine/faults.h"
#include "platform/win/errors.h"
#include "platform/win/types.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win::machine {

enum RegistryType : DWORD {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
};

struct RegistryValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

RegistryValue stringValue(std::string_view text); // REG_SZ with its terminating zero
RegistryValue dwordValue(DWORD number);

// A key's full path: the root's name first ("HKEY_LOCAL_MACHINE"), then the names below it. The roots are
// HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_USERS; the classes root is HKEY_LOCAL_MACHINE\SOFTWARE\Classes.
using KeyPath = std::vector<std::string>;
KeyPath keyPath(std::string_view text); // "HKEY_LOCAL_MACHINE\System\..." split at each backslash
std::string keyPathText(const KeyPath& path);

enum class Denial { Writes, Everything };

class Registry {
public:
    // Loads the tree from the file; a missing file is an empty tree with its roots. Saving meets the injected faults.
    Registry(std::filesystem::path file, bool writesBelowLocalMachine, Faults& faults);
    ~Registry();

    bool exists(const KeyPath& key) const;
    LONG createKey(const KeyPath& key, bool* created = nullptr);
    LONG deleteKey(const KeyPath& key);
    std::optional<std::vector<std::string>> subkeys(const KeyPath& key) const;
    std::optional<std::vector<std::pair<std::string, RegistryValue>>> values(const KeyPath& key) const;
    // The empty name is the key's default value.
    std::optional<RegistryValue> value(const KeyPath& key, std::string_view name) const;
    LONG setValue(const KeyPath& key, std::string_view name, const RegistryValue& value);
    LONG deleteValue(const KeyPath& key, std::string_view name);

    // Makes the changes as one: they reach the disk together, or (when one fails) none of them stays.
    LONG transaction(const std::function<LONG()>& changes);

    // Refuses access at and below the key from now on.
    void deny(const KeyPath& key, Denial denial);
    void allowAll();
    bool mayRead(const KeyPath& key) const;
    bool mayWrite(const KeyPath& key) const;

private:
    struct Node;
    Node* find(const KeyPath& key) const;
    void load();
    LONG commit();

    std::filesystem::path file_;
    bool writesBelowLocalMachine_;
    Faults& faults_;
    std::unique_ptr<Node> roots_;
    std::vector<std::pair<KeyPath, Denial>> denials_;
    int openTransactions_ = 0;
};

} // namespace win::machine
