// The Windows 95 device installer of the setup library: the devices of a class as the registry's Enum branch holds
// them, the drivers that INF files offer for a class, and the installation and removal of a device.
//
// A device is a key HKEY_LOCAL_MACHINE\Enum\<enumerator>\<device>\<instance> with the values "Class", "DeviceDesc",
// "HardwareID" and "Driver"; the last names its driver key below System\CurrentControlSet\Services\Class, which holds
// "DriverDesc", "InfPath" and "InfSection". Every device of the registry is present and in the current profile. An
// INF offers a driver for its [Version] Class through [Manufacturer] and the sections it names, whose lines are
// "description = install section, hardware id".
//
// "InfPath" names a file of the Windows INF folder: a driver from an INF elsewhere gets a copy there, OEMn.INF, which
// goes again when no driver key names it any more.
//
// The Windows 95 family only: elsewhere every call answers ERR_DI_NOT_HERE.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <string>

namespace win {

inline constexpr DWORD DI_ENUMSINGLEINF = 0x00010000; // the driver path is one INF, not a folder of them
inline constexpr DWORD DI_NOFILECOPY = 0x01000000;    // the driver's files are already in place
inline constexpr int DIGCF_PRESENT = 2;
inline constexpr int DIGCF_PROFILE = 8;
inline constexpr int DIREG_DEV = 1; // the device's hardware key
inline constexpr int DIREG_DRV = 2; // its driver key

enum : WORD {
    DI_DONE = 0,
    ERR_DI_NOT_HERE = 1,  // not the Windows 95 family
    ERR_DI_INVALID = 2,   // no device, or a device without the asked part
    ERR_DI_NO_INF = 3,    // the single INF cannot be read
    ERR_DI_NO_DRIVER = 4, // no driver selected
    ERR_DI_FILE_COPY = 5, // copying the driver's files is not offered: DI_NOFILECOPY must be set
    ERR_DI_REGISTRY = 6,  // a key could not be written or deleted
};

// A driver that an INF offers; the list of a device owns its nodes.
struct DRIVER_NODE {
    DRIVER_NODE* lpNextDN = nullptr;
    std::string description;
    std::string sectionName;
    ATOM atInfFileName = 0; // the INF's full path
    ATOM atProviderName = 0;
    std::string hardwareId;
};

struct DEVICE_INFO {
    DEVICE_INFO* lpNextDi = nullptr;
    char szDescription[256] = {};
    HKEY hRegKey = 0x80000002;  // HKEY_LOCAL_MACHINE
    char szRegSubkey[256] = {}; // the device's key below hRegKey; empty until the device is installed
    char szClassName[32] = {};
    DWORD Flags = 0;
    HWND hwndParent = 0;
    DRIVER_NODE* lpClassDrvList = nullptr;
    DRIVER_NODE* lpSelectedDriver = nullptr;
    ATOM atDriverPath = 0;             // an INF (DI_ENUMSINGLEINF) or a folder of INF files; 0: the Windows INF folder
    HINSTANCE hinstClassInstaller = 0; // the class installer's module, loaded for the list and freed with it
    AnyFunction fnClassInstaller = nullptr;
};

// A new device, not yet in the registry.
WORD DiCreateDeviceInfo(DEVICE_INFO** device, const char* description, DWORD devnode, HKEY key, const char* subkey,
                        const char* className, HWND parent);
// The devices of a class (ignoring case), in the order of the registry; an empty list is none and done.
WORD DiGetClassDevs(DEVICE_INFO** list, const char* className, HWND parent, int flags);
// Frees the list from this device on, with the devices' driver lists.
WORD DiDestroyDeviceInfoList(DEVICE_INFO* list);
// The drivers for the device's class from its driver path, added to its class driver list.
WORD DiBuildClassDrvList(DEVICE_INFO* device);
WORD DiDestroyDriverNodeList(DRIVER_NODE* list);
// Writes the device with its selected driver: a new device gets a key below Enum\Root named by the driver's
// hardware id, and a driver key of its own. ERR_DI_NO_INF when the driver's INF cannot be kept.
WORD DiInstallDevice(DEVICE_INFO* device);
// Deletes the device's key and its driver key.
WORD DiRemoveDevice(DEVICE_INFO* device);
WORD DiOpenDevRegKey(DEVICE_INFO* device, HKEY* key, int which);

// The key of a device class, below System\CurrentControlSet\Services\Class; ERR_DI_INVALID when it has none.
WORD DiOpenClassRegKey(HKEY* key, const char* className);
// The module and entry that a text value of a key names, "module" or "module,entry" (the default entry when it
// names none). The module stays loaded for the caller; ERR_DI_INVALID when the value, the module or the entry is
// missing, and then nothing is loaded.
WORD GetFctn(HKEY key, const char* valueName, const char* defaultEntry, HINSTANCE* module, AnyFunction* entry);
WORD SURegCloseKey(HKEY key);

} // namespace win
