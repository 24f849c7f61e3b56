// The printer page, the first page of the setup sheet. Installing, it lists the printer models that the script can
// install; removing, the installed printers of the maker. The person picks one or more; the page hands the choice on
// as two comma lists, printer names and their ports. It also shows the installer's version and rights notice.
#pragma once

#include "src/setup/app/iconview.h"
#include "src/setup/app/setuppage.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace setupapp {

// One printer of the page: its name, its port (removal on Windows 3.1) and its picture.
struct PrinterEntry {
    std::string label;
    std::string secondText;
    std::string iconFile; // empty: icon 100 of the program
};

class CPrinterPage : public CSetupPage {
    APPFRAME_DECLARE_RUNTIME_CLASS(CPrinterPage)
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    // The entries are gathered here; the specified printer is chosen when the page lists it.
    CPrinterPage(std::string_view specifiedPrinter, std::string_view specifiedPort, win::UINT captionId);
    ~CPrinterPage() override;

    int GetPrinterCount() const { return int(entries_.size()); }
    const std::vector<PrinterEntry>& entries() const { return entries_; }
    // The chosen printers; false when none is chosen.
    bool GetSelectedPrinters(std::string& list) const;
    const std::string& selectedPorts() const { return selectedPorts_; }

    win::BOOL OnInitDialog() override;
    void OnOK() override;
    win::BOOL OnKillActive() override;

    win::LRESULT OnActivate(win::WPARAM wParam, win::LPARAM lParam);
    void OnViewOK();

private:
    void fillForInstall();
    void fillForRemoval();
    void addEntry(PrinterEntry entry);
    std::string noticeText(win::HWND notice) const;

    std::vector<PrinterEntry> entries_;
    std::string selectedPorts_;
    // The icon view of the entries; it takes the list box's place unless the script asks for the plain list.
    std::unique_ptr<setup::CPrinterWnd> view_;
    int viewMode_ = 4;
    win::HFONT messageFont_ = 0;
};

} // namespace setupapp
