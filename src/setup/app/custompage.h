// The custom page: for the printer picked on the printer page, the port (a local one, or a network printer), the
// name the printer is added under and whether it becomes the default printer. The choices themselves, and those the
// person does not see, are kept by CCustomChoices, so that the installation finds them also when the page was never
// shown.
#pragma once

#include "src/setup/app/customchoices.h"
#include "src/setup/app/ownercontrols.h"
#include "src/setup/app/setuppage.h"

namespace setupapp {

class CCustomPage : public CSetupPage {
    APPFRAME_DECLARE_RUNTIME_CLASS(CCustomPage)
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    explicit CCustomPage(win::UINT captionId);

    win::BOOL OnInitDialog() override;
    win::BOOL OnSetActive() override;
    win::BOOL OnKillActive() override;
    void UpdateForPrinter() override;
    virtual void UpdateControls();

    setup::PrinterChoices GetPrinterChoices() override { return choices_.Choices(); }
    void ResetPrinterName() override { choices_.printerName.clear(); }
    setup::CCustomChoices& choices() { return choices_; }

    void OnLocalPort();
    void OnNetworkPort();
    void OnSearchCancel() { searchCancelled_ = true; }
    win::LRESULT OnDrawItem(win::WPARAM wParam, win::LPARAM lParam);

private:
    std::optional<std::string> chosenPrinter() const;
    void searchNetworkPrinters();

    setup::CCustomChoices choices_;
    setup::COwnerComboBox localPorts_;
    setup::COwnerComboBox networkPrinters_;
    setup::COwnerComboBox printerNames_;
    bool searchCancelled_ = false;
};

} // namespace setupapp
