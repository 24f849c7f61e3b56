#include "launcher/install.h"

#include "launcher/run.h"
#include "platform/kernel/profiles.h"
#include "platform/machine/machine.h"

#include <unistd.h>

#include <filesystem>

namespace launcher {

namespace {

constexpr char kDiskDrive = 'D';

std::filesystem::path diskFolder()
{
    char self[4096] = {};
    const auto length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return "disks";
    return std::filesystem::path(std::string(self, static_cast<std::size_t>(length))).parent_path() / "disks";
}

// The time the newest file of the disks was written.
std::filesystem::file_time_type newestOf(const std::filesystem::path& folder)
{
    // The file clock's epoch lies ahead of today, so the search starts from the earliest time there is.
    auto newest = std::filesystem::file_time_type::min();
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            newest = std::max(newest, entry.last_write_time(error));
    return newest;
}

// Whether the PC has the printer from disks at least as new as these: the installer's log of its last run is
// written after every file it copied.
bool isInstalled(win::machine::Machine& pc, const std::filesystem::path& disks)
{
    char present[256] = {};
    win::GetProfileString("devices", kPrinterName, "", present, sizeof present);
    if (present[0] == '\0')
        return false;
    const auto log = pc.resolve(pc.windowsDirectory() + "\\NKSTPLOG.TXT");
    std::error_code error;
    if (!log.ok() || !std::filesystem::exists(log.host, error))
        return false;
    return std::filesystem::last_write_time(log.host, error) >= newestOf(disks);
}

// A PC whose Windows came without printing set up lists its ports in win.ini, as Windows' own setup leaves them.
void listPorts()
{
    char present[16] = {};
    if (win::GetProfileString("ports", nullptr, "", present, sizeof present) > 0)
        return;
    for (const auto& [port, settings] :
         {std::pair{"LPT1:", ""}, std::pair{"LPT2:", ""}, std::pair{"LPT3:", ""}, std::pair{"COM1:", "9600,n,8,1,x"},
          std::pair{"COM2:", "9600,n,8,1,x"}, std::pair{"FILE:", ""}})
        win::WriteProfileString("ports", port, settings);
}

} // namespace

void setUpCountry()
{
    char present[16] = {};
    if (win::GetProfileString("intl", nullptr, "", present, sizeof present) > 0)
        return;
    for (const auto& [key, value] :
         {std::pair{"iCountry", "351"}, std::pair{"iMeasure", "0"}, std::pair{"iTime", "1"}, std::pair{"iTLZero", "1"},
          std::pair{"sTime", ":"}, std::pair{"s1159", ""}, std::pair{"s2359", ""}, std::pair{"iDate", "1"},
          std::pair{"sDate", "-"}, std::pair{"sShortDate", "dd-MM-yyyy"}})
        win::WriteProfileString("intl", key, value);
}

bool insertInstallationDisks()
{
    win::machine::Machine* pc = win::machine::runningMachine();
    const std::filesystem::path disks = diskFolder();
    std::error_code error;
    if (!pc || !std::filesystem::exists(disks / "DISK1" / "SETUP.EXE", error))
        return false;
    if (const auto* drive = pc->drive(kDiskDrive); !drive || drive->root != disks)
        pc->mapDrive({kDiskDrive, win::machine::DriveKind::CdRom, disks, {}, true});
    return true;
}

std::string installPackage()
{
    win::machine::Machine* pc = win::machine::runningMachine();
    if (!pc)
        return "no PC is running";
    if (!insertInstallationDisks())
        return "the installation disks are not built: " + diskFolder().string();
    if (isInstalled(*pc, diskFolder()))
        return {};
    listPorts();
    const std::string setup = std::string(1, kDiskDrive) + ":\\DISK1\\SETUP.EXE";
    // Unattended, for this printer; a printer that is there already is not added a second time.
    const auto run = runProgram(setup + " /nodisp /noduplicate /P\"" + kPrinterName + "\"");
    if (!run.problem.empty())
        return run.problem;
    if (run.exitCode != 0)
        return "the installer could not set the package up (result " + std::to_string(run.exitCode) + "; its log is " +
               pc->windowsDirectory() + "\\NKSTPLOG.TXT)";
    return {};
}

} // namespace launcher
