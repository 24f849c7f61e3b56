/*
 * Offers the registry calls over the running PC's single registry tree. A handle stands for a
 * path, not for a node of the tree: each call turns it into a path, adds the subkey if there is
 * one and puts the question to the tree. The handles lie in one table shared by all tasks, filled
 * when a key is opened or created and emptied by closing, by the end of the owning task or by a
 * change of PC. Most failures are told apart in a fixed order: no registry first, then bad
 * arguments or handle, then a missing key, then access.
 */
#include "platform/kernel/registry.h"

#include "platform/kernel/taskhooks.h"
#include "platform/machine/machine.h"

#include <cstring>
#include <map>

namespace win {

namespace {

using machine::KeyPath;

// Since only the path is kept, the key may be deleted while its handle is still open; the query
// and enumeration calls then answer ERROR_KEY_DELETED. The owner is the task that was current when
// the handle was given out.
struct OpenKey {
    KeyPath path;
    HTASK owner = 0;
};

// The open key handles of the running PC. A new PC starts with none.
struct KeyTable {
    machine::Machine* machine = nullptr;
    std::map<HKEY, OpenKey> keys;
    HKEY next = 0x100;
};

// The exit hook is registered once, on the first use of the table, and drops the keys a task left
// open. The check below it runs at every access, so handles of an earlier PC are gone before
// anyone can look them up. The counter is not reset then, so an old number does not at once name a
// new key.
KeyTable& table()
{
    static KeyTable instance;
    static const int exitHook = kernel::onTaskExit([](HTASK task) {
        std::erase_if(instance.keys, [task](const auto& entry) { return entry.second.owner == task; });
    });
    static_cast<void>(exitHook);
    if (instance.machine != machine::runningMachine()) {
        instance.keys.clear();
        instance.machine = machine::runningMachine();
    }
    return instance;
}

// Null both when no PC runs and when its system has no registry; callers turn either into
// ERROR_CALL_NOT_IMPLEMENTED before they look at any other argument.
machine::Registry* registry()
{
    auto* pc = machine::runningMachine();
    return pc && pc->personality().hasRegistry() ? &pc->registry() : nullptr;
}

// Knows the fixed roots without the table. The classes root is only another name for a branch of
// the local machine, so a change through one is seen through the other. A path in the result does
// not prove that the key still exists.
std::optional<KeyPath> pathOf(HKEY key)
{
    switch (key) {
    case 1: // the 16-bit system's number for the classes root
    case HKEY_CLASSES_ROOT:
        return KeyPath{"HKEY_LOCAL_MACHINE", "SOFTWARE", "Classes"};
    case HKEY_CURRENT_USER:
        return KeyPath{"HKEY_CURRENT_USER"};
    case HKEY_LOCAL_MACHINE:
        return KeyPath{"HKEY_LOCAL_MACHINE"};
    case HKEY_USERS:
        return KeyPath{"HKEY_USERS"};
    default:
        break;
    }
    const auto& keys = table().keys;
    const auto found = keys.find(key);
    if (found == keys.end())
        return std::nullopt;
    return found->second.path;
}

// Takes the path by value, so the caller's base stays as it was. A null subkey is treated as an
// empty name.
KeyPath below(KeyPath path, const char* subKey)
{
    for (auto& name : machine::keyPath(subKey ? subKey : ""))
        path.push_back(std::move(name));
    return path;
}

HKEY handOut(KeyPath path)
{
    auto& keyTable = table();
    // Numbers go up in steps of 4 from 0x100 (0x100, 0x104, 0x108) and start over before they
    // reach the roots. After such a restart, numbers still in use are skipped. As all are
    // multiples of 4, none can be mistaken for the 1 that also means the classes root.
    while (keyTable.keys.contains(keyTable.next) || keyTable.next >= HKEY_CLASSES_ROOT)
        keyTable.next = keyTable.next >= HKEY_CLASSES_ROOT ? 0x100 : keyTable.next + 4;
    const HKEY handle = keyTable.next;
    keyTable.next += 4;
    keyTable.keys[handle] = {std::move(path), kernel::currentTask()};
    return handle;
}

// Copies a value's bytes under the rules of the query calls.
LONG copyData(const machine::RegistryValue& value, DWORD* type, BYTE* data, DWORD* size)
{
    // The type is given even when the data does not fit, so a caller can learn type and size in
    // one call.
    if (type)
        *type = value.type;
    if (!size)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD needed = DWORD(value.data.size());
    // Nothing is copied in part: for a value of 10 bytes and a *size of 4 the buffer stays
    // untouched, *size becomes 10 and the caller can try again.
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data)
        std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// On entry *length counts the room with the final zero, on return the name without it: "Fonts"
// needs 6 and reports 5. If the room is too small, *length is left as it was and does not tell the
// size needed.
LONG copyName(const std::string& name, char* buffer, DWORD* length)
{
    if (!buffer || !length)
        return ERROR_INVALID_PARAMETER;
    if (name.size() + 1 > *length)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *length = DWORD(name.size());
    return ERROR_SUCCESS;
}

} // namespace

// The access mask is not looked at; whether the key may be read is decided by the tree alone.
// *result is written only on success.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    if (!result)
        return ERROR_INVALID_PARAMETER;
    const auto base = pathOf(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    auto path = below(*base, subKey);
    if (!tree->exists(path))
        return ERROR_FILE_NOT_FOUND;
    if (!tree->mayRead(path))
        return ERROR_ACCESS_DENIED;
    *result = handOut(std::move(path));
    return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY key, const char* subKey, HKEY* result)
{
    return RegOpenKeyEx(key, subKey, 0, KEY_ALL_ACCESS, result);
}

// The class, options, access and security arguments have no effect. Missing keys are made by the
// tree, which also reports whether the key is new; the disposition pointer may be null.
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM, void*, HKEY* result, DWORD* disposition)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    if (!result)
        return ERROR_INVALID_PARAMETER;
    const auto base = pathOf(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    auto path = below(*base, subKey);
    bool created = false;
    if (const LONG status = tree->createKey(path, &created); status != ERROR_SUCCESS)
        return status;
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = handOut(std::move(path));
    return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY key, const char* subKey, HKEY* result)
{
    return RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LONG RegCloseKey(HKEY key)
{
    if (!registry())
        return ERROR_CALL_NOT_IMPLEMENTED;
    if (pathOf(key) && key >= HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS; // the roots are never closed
    return table().keys.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY key)
{
    // Every change is on the disk already.
    if (!registry())
        return ERROR_CALL_NOT_IMPLEMENTED;
    return pathOf(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegDeleteKey(HKEY key, const char* subKey)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const auto base = pathOf(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    if (!subKey || !*subKey)
        return ERROR_INVALID_PARAMETER;
    return tree->deleteKey(below(*base, subKey));
}

LONG RegDeleteValue(HKEY key, const char* valueName)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const auto path = pathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    return tree->deleteValue(*path, valueName ? valueName : "");
}

// Creates the subkey if it is missing, then sets its default value, the one with the empty name.
// The length argument is ignored: the text ends at its zero.
LONG RegSetValue(HKEY key, const char* subKey, DWORD type, const char* data, DWORD)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    if (type != REG_SZ || !data)
        return ERROR_INVALID_PARAMETER;
    const auto base = pathOf(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    const auto path = below(*base, subKey);
    if (const LONG status = tree->createKey(path); status != ERROR_SUCCESS)
        return status;
    return tree->setValue(path, "", machine::stringValue(data));
}

LONG RegQueryValue(HKEY key, const char* subKey, char* data, LONG* size)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const auto base = pathOf(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    const auto path = below(*base, subKey);
    if (!tree->exists(path))
        return ERROR_FILE_NOT_FOUND;
    if (!tree->mayRead(path))
        return ERROR_ACCESS_DENIED;
    // A key without a default value reads as the empty string.
    auto value = tree->value(path, "").value_or(machine::stringValue(""));
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ)
        return ERROR_FILE_NOT_FOUND;
    // The old call counts in a signed LONG, the helper in a DWORD, so the size goes through a
    // local. It is written back even after ERROR_MORE_DATA, since it then holds the size needed.
    DWORD length = size ? DWORD(*size) : 0;
    const LONG status = copyData(value, nullptr, reinterpret_cast<BYTE*>(data), size ? &length : nullptr);
    if (size)
        *size = LONG(length);
    return status;
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const auto path = pathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    // Null data is allowed with size 0 and stores an empty value. Otherwise the bytes are stored
    // as given, and no zero is added to a string that lacks one.
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    machine::RegistryValue value{type, data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>{}};
    return tree->setValue(*path, valueName ? valueName : "", value);
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const auto path = pathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    if (!tree->exists(*path))
        return ERROR_KEY_DELETED;
    if (!tree->mayRead(*path))
        return ERROR_ACCESS_DENIED;
    const auto value = tree->value(*path, valueName ? valueName : "");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    return copyData(*value, type, data, size);
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD*, char* className, DWORD* classLength,
                  void*)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const auto path = pathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    // The list is fetched anew for every call, so an index holds only for the tree as it is now. A
    // caller that deletes keys while counting up can miss some.
    const auto names = tree->subkeys(*path);
    if (!names)
        return tree->exists(*path) ? ERROR_ACCESS_DENIED : ERROR_KEY_DELETED;
    if (index >= names->size())
        return ERROR_NO_MORE_ITEMS;
    if (className && classLength && *classLength > 0) {
        className[0] = '\0';
        *classLength = 0;
    }
    return copyName((*names)[index], name, nameLength);
}

// The size is a copy, so the name's length does not get back to the caller.
LONG RegEnumKey(HKEY key, DWORD index, char* name, DWORD size)
{
    return RegEnumKeyEx(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY key, DWORD index, char* valueName, DWORD* nameLength, DWORD*, DWORD* type, BYTE* data,
                  DWORD* size)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const auto path = pathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    const auto values = tree->values(*path);
    if (!values)
        return tree->exists(*path) ? ERROR_ACCESS_DENIED : ERROR_KEY_DELETED;
    if (index >= values->size())
        return ERROR_NO_MORE_ITEMS;
    const auto& [name, value] = (*values)[index];
    // The name goes first. If only the data is too big, *nameLength already holds the shorter
    // count: "Path" with room for 32 leaves 4, and a second try needs the room set again, as 5 are
    // required.
    if (const LONG status = copyName(name, valueName, nameLength); status != ERROR_SUCCESS)
        return status;
    return copyData(value, type, data, size);
}

} // namespace win

namespace win::kernel {

std::optional<machine::KeyPath> registryKeyOf(HKEY key)
{
    return pathOf(key);
}

} // namespace win::kernel
