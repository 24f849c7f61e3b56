// The printer component: one printer model of the setup script put into the running Windows, and taken out again.
//
// Installing: the model's files are queued for the copy engine (CollectFiles); after the copy, InstallPrinter adds
// the driver and the printer to the spooler on Windows 95 and NT, with its identifier and the script's printer data,
// and registers it in win.ini (fully on Windows 3.1 and NT 3.5x, where win.ini is the only record of a printer).
// Removing: the printer goes from the spooler or from win.ini; its driver and the driver's files go with it when no
// other printer or driver needs them; afterwards some printer is made the default again.
#pragma once

#include "platform/winspool/winspool.h"
#include "src/setup/engine/copyengine.h"
#include "src/setup/engine/setupcontext.h"
#include "src/setup/engine/spooler.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// What the person chose for the printer on the custom page.
struct PrinterChoices {
    std::string printerName;               // empty: the script's name for the model
    std::string port;                      // empty: the script's default port, else LPT1:
    int defaultPrinter = 0;                // above 0: make it the default printer (2: the script forces it)
    int spooler = 0;                       // win.ini [windows] spooler: above 0 yes, below 0 no, 0 untouched
    int dosPrint = 0;                      // [windows] DosPrint, likewise
    std::uint32_t notSelectedTimeout = 15; // seconds
    std::uint32_t retryTimeout = 45;       // seconds
    bool networkPort = false;

    std::string portOr(std::string_view fallback) const;
};

// The text hash of the printer identifier: little-endian words of four bytes, the rest shifted in byte by byte.
std::uint32_t PrinterTextHash(std::string_view text);

class CPrinterComponent : public CSpoolerComponent {
public:
    CPrinterComponent(const SetupContext& context, SetupUi& ui);
    ~CPrinterComponent() override;

    // Queues the model's files; the number queued.
    std::size_t CollectFiles(std::string_view model, CopyList& list);
    // After the copy. On return `name` holds the name the printer was added under.
    SetupResultId InstallPrinter(std::string& name, const PrinterChoices& choices, const CopyList& list);
    // Writes win.ini's entries of the printer; the driver's DEVINSTALL is called when [devices] changed.
    void RegisterPrinterInWinIni(const PrinterChoices& choices, std::string_view printerName,
                                 std::string_view driverFile);
    void SetScriptPrinterData(win::SpoolHandle printer, std::string_view model);

    SetupResultId RemovePrinterByName(std::string_view printer, std::string_view port,
                                      std::vector<std::string>& removedFiles);
    SetupResultId RemovePrinterFromWinIni(std::string_view printer, std::string_view port);
    // Takes the driver out of the spooler unless another printer uses it, with its files that nothing else needs.
    SetupResultId RemovePrinterDriver(const std::vector<PrinterRecord>& printers, const PrinterRecord& deleted,
                                      const DriverRecord& driver, std::vector<std::string>& removedFiles);
    // Deletes the named files of a directory that no remaining driver needs; each deleted path is appended.
    void DeleteFileList(const std::vector<std::string>& names, std::vector<std::string>& removedFiles,
                        std::string_view directory);
    void EnsureDefaultPrinter();
    // The default printer's place in the spooler's list when the component was made (-1: none). A removal run hands
    // it on to the component that ensures a default at its end, so that the default moves to the printer that took
    // the removed one's place.
    int defaultPrinterIndex() const { return defaultPrinterIndex_; }
    void setDefaultPrinterIndex(int index) { defaultPrinterIndex_ = index; }

    const std::string& setupInfoLine() const { return setupInfoLine_; }

private:
    void setPortTimeouts(win::SpoolHandle printer, const PrinterChoices& choices);
    // The copied files of the colour directory become the printer's colour profiles; the first failure stops.
    void installColorProfiles(std::string_view printer, const CopyList& list);
    // Before the printer goes, the profiles tied to it are untied.
    void DisassociateColorProfiles(std::string_view printer);
    void forgetPrinterInWinIni(const std::string& name);
    bool removePrinterThroughSystem(const PrinterRecord& printer, const std::optional<std::string>& hardwareId,
                                    std::vector<std::string>& removedFiles);
    bool GetDriverFiles(std::string_view driverName, std::vector<std::string>& files);
    std::vector<std::string> installedDriverNames();
    std::string modelInf(std::string_view model);
    bool ReplaceInstalledInf(std::string_view model);
    bool replaceSetupLibraryInf(std::string_view folder, std::string_view model);
    void completeDeviceMode(win::SpoolHandle printer);
    void announceModelInf();
    void installDeviceNode(std::uint32_t identifier);
    void removeDeviceNode(std::string_view driverName);
    SetupResultId addSpoolerDriver(std::string& driverName, std::string& driverPath, std::uint32_t& attributes);
    SetupResultId addSpoolerPrinter(const PrinterChoices& choices, std::string& name, std::string& port,
                                    std::uint32_t attributes, win::SpoolHandle& handle);
    std::size_t collectWindows31Files(std::string_view model, CopyList& list);
    std::string scriptLine(std::string_view section, std::string_view key) const;
    std::string printerInfSource() const;
    bool isDuplicationForbidden(std::string_view model) const;
    // Adds a language monitor; true when it is there afterwards (and always on Windows 3.1).
    bool AddMonitor(const std::string& name, std::string_view file);
    bool asksRemovalQuestions() const;
    void callDriverDevInstall(std::string_view driverFile, std::string_view printerName, std::string_view port);
    std::vector<std::string> dependentFilesOf(std::string_view driverFile, std::string_view driverDirectory) const;

    SetupUi& ui_;
    std::string setupInfoLine_;
    std::string model_;
    int defaultPrinterIndex_ = -1;
    win::HINSTANCE driverModule_ = 0;
};

} // namespace setup
