// What a setup pass reads before it shows anything: the window title (in uninstall mode, from the product's Uninstall
// entry), the machine type, the setup script and the printer INF, the script's version and the win.ini sections.
#include "platform/kernel/kernel32.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/systeminfo.h"
#include "src/setup/app/setupapp.h"
#include "src/setup/app/setupresources.h"
#include "src/setup/engine/script.h"
#include "src/setup/engine/spooler.h"
#include "src/setup/engine/utilities.h"

namespace setupapp {

using setup::SetupResultId;

namespace {

// Fills the uninstall title when no product key was given and no registry entry supplied a
// caption.
constexpr std::string_view kMakerWord = "NORIK";
// The oldest setup32.dll with which /S takes the named printer's driver name for it.
constexpr win::DWORD kSetup32NamesDrivers = 4u << 16 | 30u;
// Scripts from this version on may name a printer INF directory for Windows 98 and one for the whole 95 family.
constexpr std::uint16_t kScriptVersionWithWindows98 = 0x500;
constexpr std::string_view kUninstallRoot = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

} // namespace

// In uninstall mode uninstallKeyPath ends up naming the matching registry entry, or empty if there
// is none. In install mode the caption comes from scriptSections, so LoadSetupScripts has to run
// first for the script's own title to count.
void CSetupApp::BuildAppTitle()
{
    if (has(setup::OptionUninstall)) {
        uninstallKeyPath.clear();
        win::HKEY root = 0;
        const std::string rootPath(kUninstallRoot);
        if (win::RegOpenKey(win::HKEY_LOCAL_MACHINE, rootPath.c_str(), &root) == 0) {
            char name[260];
            for (win::DWORD index = 0; win::RegEnumKey(root, index, name, sizeof name) == 0; ++index) {
                const std::string key = rootPath + "\\" + name;
                const auto command = setup::QueryRegistryString(win::HKEY_LOCAL_MACHINE, key, "UninstallString");
                if (!command || !setup::StartsWithNoCase(*command, installerPath))
                    continue;
                auto keyAt = command->find("/k");
                if (keyAt == std::string::npos)
                    keyAt = command->find("/K");
                bool matches = false;
                if (productKey.empty()) {
                    matches = keyAt == std::string::npos;
                } else if (keyAt != std::string::npos && keyAt + 3 <= command->size()) {
                    // Skips /k and the one character after it, where the opening quote stands.
                    // With the key ABC, a rest of ABC" matches, while ABC2" fails because the
                    // closing quote must follow the key directly. Without a product key, a command
                    // that has /k does not match.
                    const std::string_view after = std::string_view(*command).substr(keyAt + 3);
                    matches = setup::StartsWithNoCase(after, productKey) && after.size() > productKey.size() &&
                              after[productKey.size()] == '"';
                }
                if (!matches)
                    continue;
                // A fitting entry without a caption is passed over and the search goes on, so
                // uninstallKeyPath is set only together with a title.
                if (const auto caption = setup::QueryRegistryString(win::HKEY_LOCAL_MACHINE, key, "caption")) {
                    SetAppName(*caption);
                    title = *caption;
                    uninstallKeyPath = key;
                    break;
                }
            }
            win::RegCloseKey(root);
        }
        if (uninstallKeyPath.empty()) {
            title = setup::FormatMessageText(MessageText(IDS_UNINSTALL_TITLE),
                                             productKey.empty() ? kMakerWord : std::string_view(productKey));
            SetAppName(title);
        }
        return;
    }
    title = MessageText(IDS_INSTALL_TITLE);
    std::string line;
    std::string value;
    if (const auto* setupSection = setup::FindLoadedSection("setup", scriptSections)) {
        // The field is read into value first, so a caption line without one leaves the default
        // title in place.
        if (setup::FindScriptLine(line, "caption", true, *setupSection) && setup::GetScriptField(line, 1, value))
            title = value;
        // A product key that is already set wins over the script's.
        if (productKey.empty() && setup::FindScriptLine(line, "oemdriver", true, *setupSection))
            setup::GetScriptField(line, 1, productKey);
    }
    SetAppName(title);
}

// The order matters: GetPrinterInfPath depends on machineType, scriptSections and scriptVersion,
// so all three are set before the INF is looked for. Uninstall mode skips the scripts and loads
// just the win.ini sections.
SetupResultId CSetupApp::LoadSetupScripts()
{
    machineType = has(setup::OptionForcePcAt) ? setup::MachineType::PcAt : DetectMachineType();
    if (!has(setup::OptionUninstall)) {
        std::string path;
        if (!FindSetupScript(path))
            return SetupResultId::ScriptMissing;
        if (const SetupResultId loaded = LoadScriptSections(path, scriptSections); loaded != SetupResultId::Complete)
            return loaded;
        setupLibrary.OpenInfFile(path);
        scriptVersion = setup::ScriptVersion(scriptSections);
        const std::string inf = setup::CombinePath(GetPrinterInfPath(), "oemsetup.inf");
        // The INF's sections join the script's in one list. A missing INF is skipped, and of its
        // load failures only lack of memory ends the pass.
        if (setup::FileExists(inf))
            if (const SetupResultId merged = LoadScriptSections(inf, scriptSections); merged == SetupResultId::NoMemory)
                return merged;
        if (setup::GetDiskMachineType(baseDirectory, machineType) != machineType)
            return SetupResultId::WrongMachineDisk;
    }
    if (const SetupResultId loaded = setup::LoadWinIniSections(winIniSections); loaded != SetupResultId::Complete)
        return SetupResultId::NoMemory;
    return SetupResultId::Complete;
}

// Tries the places in order and stops at the first file that exists. A script named by option is
// final, with no fallback. On false, path holds the last name tried.
bool CSetupApp::FindSetupScript(std::string& path)
{
    if (has(setup::OptionScriptFile)) {
        path = setup::CombinePath(baseDirectory, scriptFileName);
        return setup::FileExists(path);
    }
    std::string specified;
    if (has(setup::OptionFromInstalledDriver) && setup::GetScriptField(printerPaths, 1, specified)) {
        // The name given may be a printer's, while the lookup below goes by driver name.
        ResolvePrinterDriverName(specified);
        setup::CSpoolerComponent spooler(*this);
        if (const auto driver = spooler.FindInstalledDriver(specified)) {
            for (const std::string& file : driver->dependentFiles) {
                const std::string_view name = setup::GetPathFileName(file);
                const auto dot = name.rfind('.');
                if (dot == std::string_view::npos || !setup::EqualNoCase(name.substr(dot + 1), "eif"))
                    continue;
                // A drive letter or a double slash makes the name absolute, as in C:\a.eif or
                // \\host\share\a.eif. Anything else, such as a.eif, is taken from the directory of
                // the driver file.
                const bool absolute =
                    (file.size() >= 2 && file[1] == ':') ||
                    (file.size() >= 2 && (file[0] == '\\' || file[0] == '/') && (file[1] == '\\' || file[1] == '/'));
                std::string driverDirectory = driver->driverPath;
                setup::StripPathFileName(driverDirectory);
                path = absolute ? file : setup::CombinePath(driverDirectory, file);
                if (setup::FileExists(path))
                    return true;
                // The first .eif decides: if that file is gone, the search moves on to
                // baseDirectory, not to the other dependent files.
                break;
            }
        }
    }
    path = setup::CombinePath(baseDirectory, LoadResourceText(IDS_SCRIPT_NAME_EIF));
    if (setup::FileExists(path))
        return true;
    path = setup::CombinePath(baseDirectory, LoadResourceText(IDS_SCRIPT_NAME));
    return setup::FileExists(path);
}

void CSetupApp::ResolvePrinterDriverName(std::string& name)
{
    const auto version = setup::QueryFixedFileVersion(setup::CombinePath(baseDirectory, "setup32.dll"));
    // The major version is in the high word and the minor in the low one, so 4.30 is 0x0004001E
    // and a plain comparison orders versions: 4.3 is lower, 5.0 higher.
    if (!version || version->dwFileVersionMS < kSetup32NamesDrivers)
        return;
    setup::CSpoolerComponent spooler(*this);
    if (const auto printers = spooler.EnumSpoolerPrinters())
        for (const auto& printer : *printers)
            if (printer.name == name) {
                name = printer.driverName;
                return;
            }
}

std::string CSetupApp::GetPrinterInfName() const
{
    const auto* setupSection = setup::FindLoadedSection("setup", scriptSections);
    if (!setupSection)
        return {};
    std::string line;
    // Each call overwrites line, and || stops at the first hit, so line still holds the entry that
    // was found. Inside this method the name hides the member has().
    const auto has = [&](std::string_view key) { return setup::FindScriptLine(line, key, true, *setupSection); };
    win::OSVERSIONINFO version;
    const bool known = win::GetVersionEx(&version);
    bool found = false;
    if (known && version.dwPlatformId == win::VER_PLATFORM_WIN32_WINDOWS) {
        // Windows 95 reports minor version 0, Windows 98 reports 10. An older script is asked for
        // 95printer.inf on both; a newer one for the specific entry first, then for 9xprinter.inf.
        if (scriptVersion < kScriptVersionWithWindows98)
            found = has("95printer.inf");
        else if (version.dwMinorVersion >= 10)
            found = has("98printer.inf") || has("9xprinter.inf");
        else
            found = has("95printer.inf") || has("9xprinter.inf");
    } else if (known && version.dwPlatformId == win::VER_PLATFORM_WIN32_NT) {
        found = has("ntprinter.inf");
    } else {
        // Reached when the version can't be read or the platform is neither of the two, as with
        // Win32s.
        found = has("oemsetup.inf");
    }
    std::string value;
    // One line serves both machines: field 1 is for a PC-98, field 2 for the rest. Without an
    // entry the result is empty.
    if (found)
        setup::GetScriptField(line, machineType == setup::MachineType::Pc98 ? 1 : 2, value);
    return value;
}

std::string CSetupApp::GetPrinterInfPath() const
{
    return setup::CombinePath(baseDirectory, GetPrinterInfName());
}

SetupResultId CSetupApp::LoadScriptSections(std::string_view path, setup::SectionList& list)
{
    return setup::LoadScriptFile(path, list);
}

setup::MachineType CSetupApp::DetectMachineType() const
{
    // The BIOS's timer tick count (0040:006C) advances 18 times a second on a PC/AT, never on a PC-98.
    constexpr win::WORD tickCount = 0x6C;
    constexpr win::DWORD oneSecond = 1000;
    const win::DWORD ticks = win::ReadBiosDataDword(tickCount);
    const win::DWORD start = win::GetTickCount();
    // A PC/AT leaves the loop at the next tick, within about 55 ms; a PC-98 waits out the full
    // second. The unsigned subtraction survives a wrap of GetTickCount: from 0xFFFFFF00 to
    // 0x00000100 is 512.
    while (win::GetTickCount() - start < oneSecond)
        if (win::ReadBiosDataDword(tickCount) != ticks)
            return setup::MachineType::PcAt;
    return setup::MachineType::Pc98;
}

void CSetupApp::DeleteListedFiles(std::string_view directory)
{
    const auto* listed = GetSectionLines(nullptr, "deletefiles");
    if (!listed)
        return;
    for (const std::string& line : *listed) {
        std::string name;
        // A line may list several files; fields count from 1 until one is missing.
        for (int field = 1; setup::GetScriptField(line, field, name); ++field) {
            const std::string path = setup::CombinePath(directory, name);
            // A file that is loaded as a module is left in place, and a failed deletion does not
            // stop the rest.
            if (setup::FileExists(path) && !moduleWatch_.IsModuleLoaded(&setup32, path))
                win::DeleteFileA(path.c_str());
        }
    }
}

// out is overwritten either way, so it is empty when the result is false.
bool CSetupApp::GetPathList(std::string& out) const
{
    out = printerPaths;
    return !out.empty();
}

bool CSetupApp::GetAppList(std::string& out) const
{
    out = applicationList;
    return !out.empty();
}

const std::vector<std::string>* CSetupApp::GetSectionLinesById(const setup::SectionList* list, win::UINT id) const
{
    return GetSectionLines(list, LoadResourceText(id));
}

// A null list means scriptSections. A missing section and an empty one both give null, so callers
// need a single test.
const std::vector<std::string>* CSetupApp::GetSectionLines(const setup::SectionList* list, std::string_view name) const
{
    const auto* section = setup::FindLoadedSection(name, list ? *list : scriptSections);
    return section && !section->lines.empty() ? &section->lines : nullptr;
}

} // namespace setupapp
