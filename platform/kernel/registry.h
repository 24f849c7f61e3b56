// The registry services of the system, over the machine's one tree (machine/registry.h).
//
// Key handles are shared by every module of a task: the setup library, the system's advapi and the program's own
// libraries may pass them to one another. A task's open keys close when it ends. A PC without a registry (Windows 3.1)
// answers every call with ERROR_CALL_NOT_IMPLEMENTED.
#pragma once

#include "platform/machine/registry.h"
#include "platform/win/errors.h"
#include "platform/win/types.h"

namespace win {

using machine::REG_BINARY;
using machine::REG_DWORD;
using machine::REG_EXPAND_SZ;
using machine::REG_MULTI_SZ;
using machine::REG_NONE;
using machine::REG_SZ;

using REGSAM = DWORD;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
inline constexpr HKEY HKEY_USERS = 0x80000003;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegOpenKey(HKEY key, const char* subKey, HKEY* result);
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKey(HKEY key, const char* subKey, HKEY* result);
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* className, DWORD options, REGSAM access,
                    void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);
LONG RegFlushKey(HKEY key);
// A key with subkeys is not deleted: ERROR_ACCESS_DENIED, whatever the Windows.
LONG RegDeleteKey(HKEY key, const char* subKey);
LONG RegDeleteValue(HKEY key, const char* valueName);

// The old forms: the default value of a subkey, as a string.
LONG RegSetValue(HKEY key, const char* subKey, DWORD type, const char* data, DWORD size);
LONG RegQueryValue(HKEY key, const char* subKey, char* data, LONG* size);

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// With no buffer, *size gets the size of the data; with a buffer too small, ERROR_MORE_DATA and the size needed.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);

LONG RegEnumKey(HKEY key, DWORD index, char* name, DWORD size);
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* reserved, char* className,
                  DWORD* classLength, void* lastWriteTime);
LONG RegEnumValue(HKEY key, DWORD index, char* valueName, DWORD* nameLength, DWORD* reserved, DWORD* type, BYTE* data,
                  DWORD* size);

} // namespace win

namespace win::kernel {

// The key a handle stands for, for services built on the registry (the printer store, the setup library).
std::optional<machine::KeyPath> registryKeyOf(HKEY key);

} // namespace win::kernel
