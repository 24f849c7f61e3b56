#include "platform/winspool/printersetup.h"

#include "platform/kernel/kernel32.h"
#include "platform/machine/machine.h"
#include "platform/machine/printerstore.h"
#include "platform/setupx/devices.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace win {

namespace {

bool sameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

std::string fileName(std::string_view path)
{
    const auto slash = path.find_last_of("\\:");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Every file a driver names, by file name.
std::vector<std::string> filesOf(const machine::PrinterDriver& driver)
{
    std::vector<std::string> files;
    for (const auto& file : {driver.driverPath, driver.dataFile, driver.configFile, driver.helpFile})
        if (!file.empty())
            files.push_back(fileName(file));
    for (const auto& file : driver.dependentFiles)
        files.push_back(fileName(file));
    return files;
}

void removeDevice(std::string_view description)
{
    DEVICE_INFO* devices = nullptr;
    if (DiGetClassDevs(&devices, "Printer", 0, DIGCF_PROFILE) != DI_DONE)
        return;
    for (auto* device = devices; device; device = device->lpNextDi)
        if (sameNoCase(device->szDescription, description)) {
            DiRemoveDevice(device);
            break;
        }
    DiDestroyDeviceInfoList(devices);
}

} // namespace

BOOL PrinterSetup32(DWORD, UINT command, UINT, const char* printerName, void*)
{
    auto* pc = machine::runningMachine();
    if (!pc || command != PRINTER_SETUP_DELETE || !printerName)
        return FALSE;
    const auto windows = pc->personality().windows;
    if (windows != machine::WindowsVersion::Win95 && windows != machine::WindowsVersion::Win98)
        return FALSE;
    auto& store = pc->printers();
    const auto printer = store.printer(printerName);
    if (!printer || store.deletePrinter(printer->name) != ERROR_SUCCESS)
        return FALSE;
    removeDevice(printer->driverName);
    const auto driver = store.driver(printer->driverName);
    if (!driver || store.deleteDriver(driver->name) != ERROR_SUCCESS)
        return TRUE; // another printer still uses it
    std::vector<std::string> shared;
    for (const auto& other : store.drivers())
        for (const auto& file : filesOf(other))
            shared.push_back(file);
    std::string folder = driver->driverPath.substr(0, driver->driverPath.find_last_of('\\'));
    for (const auto& file : filesOf(*driver)) {
        if (std::any_of(shared.begin(), shared.end(), [&](const std::string& s) { return sameNoCase(s, file); }))
            continue;
        DeleteFileA((folder + "\\" + file).c_str());
    }
    return TRUE;
}

} // namespace win
