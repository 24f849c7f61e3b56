/*
 * Lists, installs and removes devices of Windows 95 and 98 by reading and writing the registry. A
 * device has a hardware key under Enum, whose Driver value leads to a driver key under the class,
 * which in turn names an INF file in the INF folder. A caller gets or makes a DEVICE_INFO, builds
 * its list of drivers from INF files, selects one and installs it. The caller owns these lists and
 * gives them back through the destroy functions. INF copies are shared between driver keys, so
 * each change of a driver key is followed by a check whether a copy is still named.
 */
#include "platform/setupx/devices.h"

#include "platform/kernel/atoms.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/registry.h"
#include "platform/machine/machine.h"
#include "platform/machine/registry.h"
#include "platform/setupx/infread.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

namespace {

constexpr std::string_view kEnum = "Enum";
constexpr std::string_view kDriverKeys = "System\\CurrentControlSet\\Services\\Class";

// The machine when it runs Windows 95 or 98, else null. Most of the entry points below call it
// first and answer ERR_DI_NOT_HERE on null.
machine::Machine* ninetyFamily()
{
    auto* pc = machine::runningMachine();
    if (!pc)
        return nullptr;
    const auto windows = pc->personality().windows;
    return windows == machine::WindowsVersion::Win95 || windows == machine::WindowsVersion::Win98 ? pc : nullptr;
}

bool sameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Registry keys in this code are paths below HKEY_LOCAL_MACHINE; the root is added here, and
// DiGetClassDevs takes it off again.
machine::KeyPath below(std::string_view path)
{
    return machine::keyPath("HKEY_LOCAL_MACHINE\\" + std::string(path));
}

// A missing value and an empty one both read as empty text. Stored strings carry a terminating
// zero, so the text is cut at the first one.
std::string textValue(const machine::Registry& registry, const machine::KeyPath& key, std::string_view name)
{
    const auto value = registry.value(key, name);
    if (!value)
        return {};
    std::string text(value->data.begin(), value->data.end());
    return text.substr(0, text.find('\0'));
}

// Cuts text that is too long and ends it with a zero in any case: "ABCDE" in 4 bytes becomes
// "ABC". The size must be at least 1, or size - 1 would wrap around.
void copyText(char* target, std::size_t size, std::string_view text)
{
    const std::size_t count = std::min(size - 1, text.size());
    std::memcpy(target, text.data(), count);
    target[count] = '\0';
}

// Atom 0 stands for no text, as does an atom that can't be looked up.
std::string atomText(ATOM atom)
{
    char text[260] = {};
    return atom && GlobalGetAtomName(atom, text, sizeof text) ? std::string(text) : std::string();
}

// The keys directly below a key.
std::vector<machine::KeyPath> childrenOf(const machine::Registry& registry, const machine::KeyPath& key)
{
    std::vector<machine::KeyPath> children;
    for (const auto& name : registry.subkeys(key).value_or(std::vector<std::string>{})) {
        children.push_back(key);
        children.back().push_back(name);
    }
    return children;
}

// Deletes a key with everything below it.
LONG deleteTree(machine::Registry& registry, const machine::KeyPath& key)
{
    // Children go first, so that each key is empty when it is deleted. The list of children is a
    // copy, so deleting doesn't disturb the loop. The first error stops the walk with part of the
    // tree gone, which is why DiRemoveDevice calls this inside a transaction.
    for (const auto& child : childrenOf(registry, key))
        if (const LONG status = deleteTree(registry, child); status != ERROR_SUCCESS)
            return status;
    return registry.deleteKey(key);
}

// The first free four-digit name below a key: 0000, 0001, ...
std::string freeInstance(const machine::Registry& registry, const machine::KeyPath& key)
{
    // Only finds the name; the key is made later by the caller. With 0000 and 0002 taken it
    // returns 0001, so gaps are reused.
    const auto taken = registry.subkeys(key).value_or(std::vector<std::string>{});
    for (int number = 0;; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d", number);
        if (std::none_of(taken.begin(), taken.end(), [&](const std::string& t) { return sameNoCase(t, name); }))
            return name;
    }
}

// The drivers that one INF offers for a class, appended behind `last`.
void addDriversOf(const std::string& path, std::string_view className, DRIVER_NODE**& last)
{
    // An INF that can't be read or is of another class adds nothing and is not an error, since a
    // folder search meets many of them.
    const auto file = inf::readFile(path.c_str());
    if (!file || !sameNoCase(file->versionValue("Class").value_or(""), className))
        return;
    const std::string provider = file->versionValue("Provider").value_or("");
    const auto makers = file->findSection("Manufacturer");
    if (!makers)
        return;
    for (const auto& maker : file->section(*makers).lines) {
        // A maker's line names its models section in the first field. A key without fields names
        // the section itself, and so does a lone field without a key.
        const std::string name = maker.key ? (maker.fields.empty() ? *maker.key : maker.fields.front())
                                           : (maker.fields.empty() ? std::string() : maker.fields.front());
        const auto models = file->findSection(name);
        if (!models)
            continue;
        for (const auto& model : file->section(*models).lines) {
            if (!model.key || model.fields.empty())
                continue;
            auto* node = new DRIVER_NODE;
            // A line "Fast Printer=FAST.Install,FASTPRT" gives the description, the install
            // section and the hardware id, which may be missing.
            node->description = *model.key;
            node->sectionName = model.fields[0];
            node->hardwareId = model.fields.size() > 1 ? model.fields[1] : std::string();
            // Each node takes its own reference to the atoms, because DiDestroyDriverNodeList
            // deletes them once for each node.
            node->atInfFileName = GlobalAddAtom(path.c_str());
            node->atProviderName = provider.empty() ? 0 : GlobalAddAtom(provider.c_str());
            *last = node;
            // `last` refers to the caller's tail pointer, so the next INF goes on where this one
            // stopped.
            last = &node->lpNextDN;
        }
    }
}

// The device's driver key, from its "Driver" value; empty when it has none.
std::string driverKeyOf(const machine::Registry& registry, const DEVICE_INFO& device)
{
    if (!device.szRegSubkey[0])
        return {};
    // The Driver value is relative to the class keys: "Printer\0001" leads to the key of that name
    // below kDriverKeys.
    const std::string driver = textValue(registry, below(device.szRegSubkey), "Driver");
    return driver.empty() ? std::string() : std::string(kDriverKeys) + "\\" + driver;
}

// The INF folder, where the driver keys' INF paths lie.
std::string infFolderOf(const machine::Machine& pc)
{
    return pc.windowsDirectory() + "\\INF";
}

// The copies that the installer keeps of INF files from elsewhere are named OEMn.INF.
bool isKeptCopy(std::string_view name)
{
    // Eight is the shortest name with a digit, as in OEM0.INF. The test also keeps OEM.INF out,
    // whose empty number would pass all_of. For OEM12.INF the number is the 2 characters from 3.
    if (name.size() < 8 || !sameNoCase(name.substr(0, 3), "OEM") || !sameNoCase(name.substr(name.size() - 4), ".INF"))
        return false;
    const auto number = name.substr(3, name.size() - 7);
    return std::all_of(number.begin(), number.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Gives no value on a failed open or read, so that keepInfCopy can tell a failure from an empty
// file.
std::optional<std::string> fileText(const std::string& path)
{
    const HFILE file = _lopen(path.c_str(), 0);
    if (file == HFILE_ERROR)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    UINT read = 0;
    // The error value is a large unsigned number and so greater than 0; it needs its own test or
    // the loop would append from beyond the buffer.
    while ((read = _lread(file, buffer, sizeof buffer)) > 0 && read != UINT(HFILE_ERROR))
        text.append(buffer, read);
    _lclose(file);
    if (read == UINT(HFILE_ERROR))
        return std::nullopt;
    return text;
}

// The name in the INF folder of a driver's INF: its own when it lies there, else that of the kept copy, which is
// made unless one holds the same text already. Empty when no copy can be made.
std::string keepInfCopy(const machine::Machine& pc, const std::string& inf)
{
    const std::string folder = infFolderOf(pc);
    const auto split = inf.find_last_of("\\/");
    if (split != std::string::npos && sameNoCase(inf.substr(0, split), folder))
        return inf.substr(split + 1);
    const auto text = fileText(inf);
    // Read before the folder is touched, so an INF that can't be read leaves nothing behind.
    if (!text)
        return {};
    CreateDirectoryA(folder.c_str());
    for (int number = 0; number < 1000; ++number) {
        const std::string name = "OEM" + std::to_string(number) + ".INF";
        const std::string copy = folder + "\\" + name;
        // The first free number ends the search: the copy is made there or the whole call fails.
        // The TRUE makes the copy fail if the file has appeared meanwhile, so no other INF is
        // overwritten.
        if (GetFileAttributesA(copy.c_str()) == INVALID_FILE_ATTRIBUTES)
            return CopyFileA(inf.c_str(), copy.c_str(), TRUE) ? name : std::string();
        // A taken name serves again when its text is the same, so installing from one INF
        // repeatedly doesn't pile up copies. A copy that can't be read doesn't match and the next
        // number is tried.
        if (fileText(copy) == text)
            return name;
    }
    return {};
}

// A kept copy goes once no driver key names it.
void dropKeptCopy(const machine::Machine& pc, machine::Registry& registry, const std::string& name)
{
    if (!isKeptCopy(name))
        return;
    for (const auto& deviceClass : childrenOf(registry, below(kDriverKeys)))
        for (const auto& driver : childrenOf(registry, deviceClass))
            if (sameNoCase(textValue(registry, driver, "InfPath"), name))
                return;
    DeleteFileA((infFolderOf(pc) + "\\" + name).c_str());
}

} // namespace

// Makes one device that the caller owns and frees with DiDestroyDeviceInfoList. Null texts become
// empty and long ones are cut. Nothing is written to the registry; with an empty subkey the device
// counts as new, and DiInstallDevice picks a key for it.
WORD DiCreateDeviceInfo(DEVICE_INFO** device, const char* description, DWORD, HKEY key, const char* subkey,
                        const char* className, HWND parent)
{
    if (!ninetyFamily())
        return ERR_DI_NOT_HERE;
    if (!device)
        return ERR_DI_INVALID;
    auto* made = new DEVICE_INFO;
    copyText(made->szDescription, sizeof made->szDescription, description ? description : "");
    if (key)
        made->hRegKey = key;
    copyText(made->szRegSubkey, sizeof made->szRegSubkey, subkey ? subkey : "");
    copyText(made->szClassName, sizeof made->szClassName, className ? className : "");
    made->hwndParent = parent;
    *device = made;
    return DI_DONE;
}

// Builds a linked list of the class's devices in the order in which the registry gives the keys.
// With no match the list is null and the result still DI_DONE.
WORD DiGetClassDevs(DEVICE_INFO** list, const char* className, HWND parent, int)
{
    auto* pc = ninetyFamily();
    if (!pc)
        return ERR_DI_NOT_HERE;
    if (!list || !className)
        return ERR_DI_INVALID;
    *list = nullptr;
    DEVICE_INFO** last = list;
    const auto& registry = pc->registry();
    // Devices lie three levels below Enum: enumerator, device, instance. A key without a Class
    // value reads as empty and so doesn't match a named class.
    for (const auto& enumerator : childrenOf(registry, below(kEnum)))
        for (const auto& id : childrenOf(registry, enumerator))
            for (const auto& key : childrenOf(registry, id)) {
                if (!sameNoCase(textValue(registry, key, "Class"), className))
                    continue;
                auto* device = new DEVICE_INFO;
                copyText(device->szDescription, sizeof device->szDescription, textValue(registry, key, "DeviceDesc"));
                // The key path below HKEY_LOCAL_MACHINE: Enum\enumerator\device\instance.
                std::string subkey;
                // Starts behind the first part, the root, because szRegSubkey is put below
                // HKEY_LOCAL_MACHINE again whenever it is used.
                for (auto name = key.begin() + 1; name != key.end(); ++name)
                    subkey += (subkey.empty() ? "" : "\\") + *name;
                copyText(device->szRegSubkey, sizeof device->szRegSubkey, subkey);
                copyText(device->szClassName, sizeof device->szClassName, className);
                device->hwndParent = parent;
                *last = device;
                last = &device->lpNextDi;
            }
    return DI_DONE;
}

WORD DiDestroyDeviceInfoList(DEVICE_INFO* list)
{
    if (!ninetyFamily())
        return ERR_DI_NOT_HERE;
    while (list) {
        // The class driver list goes with its device, so pointers into it, a selected driver among
        // them, are dead after this call.
        DiDestroyDriverNodeList(list->lpClassDrvList);
        if (list->hinstClassInstaller)
            FreeLibrary(list->hinstClassInstaller);
        // Read before the delete, as the link lies in the freed object. A null list is accepted
        // and does nothing.
        auto* next = list->lpNextDi;
        delete list;
        list = next;
    }
    return DI_DONE;
}

// Appends the drivers of the device's class to lpClassDrvList, from one INF or from all of a
// folder, as the flags say.
WORD DiBuildClassDrvList(DEVICE_INFO* device)
{
    auto* pc = ninetyFamily();
    if (!pc)
        return ERR_DI_NOT_HERE;
    if (!device)
        return ERR_DI_INVALID;
    DRIVER_NODE** last = &device->lpClassDrvList;
    // Walks to the end first, so nodes from an earlier call stay and the new ones follow them.
    while (*last)
        last = &(*last)->lpNextDN;
    std::string path = atomText(device->atDriverPath);
    // With this flag atDriverPath names a file, and a missing one is an error. Without it the atom
    // names a folder, with the system's INF folder as the default.
    if (device->Flags & DI_ENUMSINGLEINF) {
        if (path.empty() || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return ERR_DI_NO_INF;
        addDriversOf(path, device->szClassName, last);
        return DI_DONE;
    }
    if (path.empty())
        path = pc->windowsDirectory() + "\\INF";
    if (!path.ends_with('\\'))
        path += '\\';
    FindData found;
    const FindHandle search = FindFirstFileA((path + "*.INF").c_str(), &found);
    // A folder without INF files is no failure; the list just stays as it was.
    if (search == INVALID_FIND_HANDLE)
        return DI_DONE;
    do
        addDriversOf(path + found.name, device->szClassName, last);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return DI_DONE;
}

// Unlike most of its neighbours, this runs on any system. It gives back the atom references that
// addDriversOf took; an atom of 0 was never added.
WORD DiDestroyDriverNodeList(DRIVER_NODE* list)
{
    while (list) {
        if (list->atInfFileName)
            GlobalDeleteAtom(list->atInfFileName);
        if (list->atProviderName)
            GlobalDeleteAtom(list->atProviderName);
        auto* next = list->lpNextDN;
        delete list;
        list = next;
    }
    return DI_DONE;
}

// Writes the selected driver to the device's two registry keys. The order matters: the INF copy is
// made first, the keys are then written in one transaction, and unneeded copies are dropped last.
WORD DiInstallDevice(DEVICE_INFO* device)
{
    auto* pc = ninetyFamily();
    if (!pc)
        return ERR_DI_NOT_HERE;
    if (!device)
        return ERR_DI_INVALID;
    const DRIVER_NODE* driver = device->lpSelectedDriver;
    if (!driver)
        return ERR_DI_NO_DRIVER;
    // This function copies no driver files, so the caller has to take that on and say so with the
    // flag.
    if (!(device->Flags & DI_NOFILECOPY))
        return ERR_DI_FILE_COPY;
    auto& registry = pc->registry();
    // A new device gets a key below Root by hardware id, or by class name when the driver has no
    // id: FASTPRT gives Enum\Root\FASTPRT\0000 when no instance exists. A device with a key keeps
    // it.
    if (!device->szRegSubkey[0]) {
        const std::string id = driver->hardwareId.empty() ? std::string(device->szClassName) : driver->hardwareId;
        const std::string parent = std::string(kEnum) + "\\Root\\" + id;
        const std::string subkey = parent + "\\" + freeInstance(registry, below(parent));
        copyText(device->szRegSubkey, sizeof device->szRegSubkey, subkey);
    }
    const std::string classKey = std::string(kDriverKeys) + "\\" + device->szClassName;
    // A device that was installed before keeps its driver key and has the values overwritten; only
    // one without a Driver value gets a new instance below its class.
    std::string driverKey = driverKeyOf(registry, *device);
    if (driverKey.empty())
        driverKey = classKey + "\\" + freeInstance(registry, below(classKey));
    const auto hardware = below(device->szRegSubkey);
    const auto software = below(driverKey);
    const std::string description = device->szDescription[0] ? device->szDescription : driver->description;
    // The driver key names its INF in the INF folder, so that the device's files can be found again later.
    const std::string infName = keepInfCopy(*pc, atomText(driver->atInfFileName));
    if (infName.empty())
        return ERR_DI_NO_INF;
    // Read now, because the transaction replaces InfPath and the old name would be lost.
    const std::string previousInf = textValue(registry, software, "InfPath");
    const LONG status = registry.transaction([&] {
        // Both keys have to exist before values are set in them. The first status that is not
        // success ends the callback and is the result of the transaction.
        for (const auto& key : {hardware, software})
            if (const LONG made = registry.createKey(key); made != ERROR_SUCCESS)
                return made;
        const std::pair<machine::KeyPath, std::pair<std::string_view, std::string>> values[] = {
            {hardware, {"Class", device->szClassName}},
            {hardware, {"DeviceDesc", description}},
            {hardware, {"HardwareID", driver->hardwareId.empty() ? std::string() : "Root\\" + driver->hardwareId}},
            {hardware, {"Driver", driverKey.substr(kDriverKeys.size() + 1)}},
            {software, {"DriverDesc", driver->description}},
            {software, {"InfPath", infName}},
            {software, {"InfSection", driver->sectionName}},
            {software, {"ProviderName", atomText(driver->atProviderName)}},
        };
        for (const auto& [key, value] : values)
            if (const LONG set = registry.setValue(key, value.first, machine::stringValue(value.second));
                set != ERROR_SUCCESS)
                return set;
        return LONG(ERROR_SUCCESS);
    });
    if (status != ERROR_SUCCESS) {
        // The copy is a file and no part of the registry transaction, so it has to be taken back
        // separately. It stays if another driver key names it.
        dropKeptCopy(*pc, registry, infName);
        return ERR_DI_REGISTRY;
    }
    // When the new INF is the same as the old, the driver key just written still names it and the
    // file stays.
    dropKeptCopy(*pc, registry, previousInf);
    return DI_DONE;
}

WORD DiRemoveDevice(DEVICE_INFO* device)
{
    auto* pc = ninetyFamily();
    if (!pc)
        return ERR_DI_NOT_HERE;
    if (!device || !device->szRegSubkey[0])
        return ERR_DI_INVALID;
    auto& registry = pc->registry();
    // Both the driver key and the INF name come from values that are about to be deleted, so they
    // are read before the transaction.
    const std::string driverKey = driverKeyOf(registry, *device);
    const std::string inf = driverKey.empty() ? std::string() : textValue(registry, below(driverKey), "InfPath");
    const auto hardware = below(device->szRegSubkey);
    const LONG status = registry.transaction([&] {
        if (!driverKey.empty() && registry.exists(below(driverKey)))
            if (const LONG deleted = deleteTree(registry, below(driverKey)); deleted != ERROR_SUCCESS)
                return deleted;
        if (registry.exists(hardware))
            if (const LONG deleted = deleteTree(registry, hardware); deleted != ERROR_SUCCESS)
                return deleted;
        // The device's own key goes with its last instance.
        auto parent = hardware;
        // Dropping the last part turns Enum\Root\FASTPRT\0000 into Enum\Root\FASTPRT, which is
        // deleted only when no other instance is left below it.
        parent.pop_back();
        if (registry.subkeys(parent).value_or(std::vector<std::string>{}).empty())
            return registry.deleteKey(parent);
        return LONG(ERROR_SUCCESS);
    });
    if (status != ERROR_SUCCESS)
        return ERR_DI_REGISTRY;
    dropKeptCopy(*pc, registry, inf);
    // The device is now as one never installed: a second removal gives ERR_DI_INVALID, and an
    // install would choose a new key.
    device->szRegSubkey[0] = '\0';
    return DI_DONE;
}

WORD DiOpenDevRegKey(DEVICE_INFO* device, HKEY* key, int which)
{
    auto* pc = ninetyFamily();
    if (!pc)
        return ERR_DI_NOT_HERE;
    if (!device || !key || (which != DIREG_DEV && which != DIREG_DRV))
        return ERR_DI_INVALID;
    // DIREG_DEV opens the hardware key and DIREG_DRV the driver key. A device not yet installed
    // has neither, so its path is empty and the call fails. The caller closes the key it gets.
    const std::string path =
        which == DIREG_DEV ? std::string(device->szRegSubkey) : driverKeyOf(pc->registry(), *device);
    if (path.empty())
        return ERR_DI_INVALID;
    return RegOpenKey(HKEY_LOCAL_MACHINE, path.c_str(), key) == ERROR_SUCCESS ? DI_DONE : ERR_DI_INVALID;
}

WORD DiOpenClassRegKey(HKEY* key, const char* className)
{
    if (!ninetyFamily())
        return ERR_DI_NOT_HERE;
    // An empty class name is refused, as the path would otherwise name the parent of all classes.
    if (!key || !className || !*className)
        return ERR_DI_INVALID;
    const std::string path = std::string(kDriverKeys) + "\\" + className;
    return RegOpenKey(HKEY_LOCAL_MACHINE, path.c_str(), key) == ERROR_SUCCESS ? DI_DONE : ERR_DI_INVALID;
}

// Loads the function that a registry value names as "file,function". On success the module stays
// loaded and the caller has to free it, but not before the last use of the entry. From the point
// where both outputs are cleared, a failure leaves them zero.
WORD GetFctn(HKEY key, const char* valueName, const char* defaultEntry, HINSTANCE* module, AnyFunction* entry)
{
    if (!ninetyFamily())
        return ERR_DI_NOT_HERE;
    if (!module || !entry)
        return ERR_DI_INVALID;
    *module = 0;
    *entry = nullptr;
    char value[260] = {};
    // One byte less than the buffer, so that a value stored without a terminating zero still ends
    // in one. A longer value makes the query fail.
    DWORD size = sizeof value - 1;
    if (RegQueryValueEx(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
        return ERR_DI_INVALID;
    const std::string text = value;
    const auto comma = text.find(',');
    // "SETUP.DLL,Install" splits at 9 into the file and the function. Without a comma, substr
    // takes the whole text as the file and the function is the caller's default.
    const std::string file = text.substr(0, comma);
    const std::string name =
        comma == std::string::npos ? std::string(defaultEntry ? defaultEntry : "") : text.substr(comma + 1);
    if (file.empty() || name.empty())
        return ERR_DI_INVALID;
    const HINSTANCE loaded = LoadLibrary(file);
    if (loadFailed(loaded))
        return ERR_DI_INVALID;
    const AnyFunction found = GetProcAddress(loaded, name);
    if (!found) {
        // A module without the function is released at once, since the caller gets no handle to
        // free.
        FreeLibrary(loaded);
        return ERR_DI_INVALID;
    }
    *module = loaded;
    *entry = found;
    return DI_DONE;
}

WORD SURegCloseKey(HKEY key)
{
    return RegCloseKey(key) == ERROR_SUCCESS ? DI_DONE : ERR_DI_INVALID;
}

} // namespace win
