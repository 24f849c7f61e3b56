#include "src/spool/journal/registry.h"

#include "platform/kernel/memory.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/profiles.h"
#include "src/spool/journal/library.h"
#include "src/spool/journal/link.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace spoolrec {
namespace {

constexpr win::INT kProfileRoom = 256;

std::string_view text(const char* s)
{
    return s ? std::string_view(s) : std::string_view();
}

// A despooler that ended without taking its entry out leaves a window that is gone: its entry goes.
void dropDeadEntries()
{
    Library& shared = library();
    for (DespoolEntry** link = &shared.despoolers; *link;) {
        DespoolEntry* const entry = *link;
        if (win::IsWindow(entry->window)) {
            link = &entry->next;
            continue;
        }
        *link = entry->next;
        entry->~DespoolEntry();
        shared.allocator.free(entry);
    }
}

DespoolEntry** findEntry(std::string_view device, std::string_view port)
{
    for (DespoolEntry** link = &library().despoolers; *link; link = &(*link)->next)
        if (namesMatch((*link)->device, device) && portsMatch((*link)->port, port))
            return link;
    return nullptr;
}

bool addEntry(std::string_view device, std::string_view port, win::HWND window)
{
    if (findEntry(device, port))
        return false;
    void* const block = library().allocator.allocate(sizeof(DespoolEntry));
    if (!block)
        return false;
    auto* const entry = new (block) DespoolEntry;
    copyField(entry->device, device);
    copyField(entry->port, port);
    entry->window = window;
    DespoolEntry** link = &library().despoolers;
    while (*link)
        link = &(*link)->next;
    *link = entry;
    return true;
}

bool removeEntry(std::string_view device, std::string_view port)
{
    DespoolEntry** const link = findEntry(device, port);
    if (!link)
        return false;
    DespoolEntry* const entry = *link;
    *link = entry->next;
    entry->~DespoolEntry();
    library().allocator.free(entry);
    return true;
}

// The driver's base name for the settings file: after the last backslash, up to the last dot, at most 8
// characters, upper case.
std::string installedDriverName(std::string_view path)
{
    if (const auto slash = path.rfind('\\'); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    if (const auto dot = path.rfind('.'); dot != std::string_view::npos)
        path = path.substr(0, dot);
    return upperCase(path.substr(0, 8));
}

bool tellManagerOfMove(win::HWND manager, std::string_view device, std::string_view driver, std::string_view oldPort,
                       std::string_view newPort)
{
    const win::HGLOBAL handle =
        win::GlobalAlloc(win::GMEM_DDESHARE | win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, sizeof(spool::InstallBlock));
    auto* const block = handle ? static_cast<spool::InstallBlock*>(win::GlobalLock(handle)) : nullptr;
    if (!block) {
        if (handle)
            win::GlobalFree(handle);
        return false;
    }
    block->version = spool::kBlockVersion;
    copyField(block->device, device);
    copyField(block->driver, driver);
    copyField(block->oldPort, oldPort);
    copyField(block->newPort, newPort);
    const bool done = win::SendMessage(manager, spool::SPL_DEVICEMOVED, 0, reinterpret_cast<win::LPARAM>(block)) != 0;
    win::GlobalUnlock(handle);
    win::GlobalFree(handle);
    return done;
}

// The settings file's own lists, edited as the spool manager would while it is not running.
class ManagerSettings {
public:
    ManagerSettings()
        : file_(ownString(OwnString::ManagerIni)), devices_(ownString(OwnString::DevicesSection)),
          drivers_(ownString(OwnString::DriversSection))
    {
    }

    // The [Devices] value: the driver's name, then a comma and a port for each port of the device.
    void movePortOfDevice(std::string_view device, std::string_view driver, const char* oldPort, const char* newPort)
    {
        const std::string key(device);
        std::string value = read(devices_, key);
        if (value.empty())
            value = std::string(driver);
        else if (oldPort)
            removePort(value, oldPort);
        if (newPort)
            value += std::string(",") + newPort;
        const bool hasPorts = value.find(',') != std::string::npos;
        win::WritePrivateProfileString(devices_.c_str(), key.c_str(), hasPorts ? value.c_str() : nullptr,
                                       file_.c_str());
        if (newPort)
            win::WritePrivateProfileString(drivers_.c_str(), std::string(driver).c_str(), "1", file_.c_str());
    }

    // Carries the queue's keys from its old section to its new one.
    void moveQueue(const std::string& from, const std::string& to)
    {
        char names[kProfileRoom];
        std::string lastList;
        for (;;) {
            const win::INT listed =
                win::GetPrivateProfileString(from.c_str(), nullptr, "", names, kProfileRoom, file_.c_str());
            const bool cut = listed == kProfileRoom - 2;
            // A list that comes back unchanged could not be taken out of the file: stop rather than go round.
            if (cut && std::string(names, std::size_t(listed)) == lastList)
                return;
            lastList.assign(names, std::size_t(listed));
            for (const char* key = names; key < names + listed && *key; key += std::strlen(key) + 1) {
                if (const std::string value = read(from, key); !value.empty())
                    win::WritePrivateProfileString(to.c_str(), key, value.c_str(), file_.c_str());
                // Names that did not all fit are read again once the copied ones are gone.
                if (cut)
                    win::WritePrivateProfileString(from.c_str(), key, nullptr, file_.c_str());
            }
            if (!cut)
                return;
        }
    }

    void removeQueue(const std::string& section)
    {
        win::WritePrivateProfileString(section.c_str(), nullptr, nullptr, file_.c_str());
    }

private:
    std::string read(const std::string& section, const std::string& key) const
    {
        char value[kProfileRoom];
        const win::INT length =
            win::GetPrivateProfileString(section.c_str(), key.c_str(), "", value, kProfileRoom, file_.c_str());
        return std::string(value, std::size_t(length));
    }

    // Takes out the first entry ",port" whose port is the one given and which a comma or the end follows.
    static void removePort(std::string& value, std::string_view port)
    {
        for (std::size_t comma = value.find(','); comma != std::string::npos; comma = value.find(',', comma + 1)) {
            const std::size_t end = std::min(value.find(',', comma + 1), value.size());
            if (namesMatch(std::string_view(value).substr(comma + 1, end - comma - 1), port)) {
                value.erase(comma, end - comma);
                return;
            }
        }
    }

    std::string file_;
    std::string devices_;
    std::string drivers_;
};

std::string queueSection(std::string_view device, std::string_view port)
{
    return std::string(device) + ", " + std::string(port);
}

} // namespace

Status journalSetManagerWindow(win::WORD flag, win::HWND window)
{
    library().managerWindow = flag ? window : 0;
    return 1;
}

Status journalRegisterDespool(const char* device, const char* port, win::HWND window)
{
    dropDeadEntries();
    if (window)
        return addEntry(text(device), text(port), window) ? 1 : 0;
    return removeEntry(text(device), text(port)) ? 1 : 0;
}

win::HWND journalFindDespool(const char* device, const char* port)
{
    dropDeadEntries();
    DespoolEntry** const link = findEntry(text(device), text(port));
    return link ? (*link)->window : 0;
}

Status journalDevInstall(win::HWND, const char* device, const char* driverPath, const char* oldPort,
                         const char* newPort)
{
    // Ports that differ only in case are the same port: moving a queue onto itself would delete it.
    if (oldPort && newPort && namesMatch(oldPort, newPort))
        return 1;
    const std::string driver = installedDriverName(text(driverPath));
    if (const win::HWND manager = library().managerWindow)
        return tellManagerOfMove(manager, text(device), driver, text(oldPort), text(newPort)) ? 1 : -1;

    ManagerSettings settings;
    settings.movePortOfDevice(text(device), driver, oldPort, newPort);
    if (oldPort && newPort)
        settings.moveQueue(queueSection(text(device), oldPort), queueSection(text(device), newPort));
    if (oldPort)
        settings.removeQueue(queueSection(text(device), oldPort));
    return 1;
}

} // namespace spoolrec
