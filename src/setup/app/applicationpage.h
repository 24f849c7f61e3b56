// An application page: one utility application of the setup script on the setup sheet. The person chooses whether
// it is installed, where, and whether it gets a startup-group item; the page follows the printer chosen on the
// printer page. It is also the application that the install sequence installs along with the printer.
#pragma once

#include "src/setup/app/applicationsetup.h"
#include "src/setup/app/ownercontrols.h"
#include "src/setup/app/setuppage.h"
#include "src/setup/engine/installsequence.h"

namespace setupapp {

class CApplicationPage : public CSetupPage, public setup::CApplicationInstall {
    APPFRAME_DECLARE_RUNTIME_CLASS(CApplicationPage)
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    // fromCommandLine: the word came from /A, which chooses the application.
    CApplicationPage(std::string_view word, bool fromCommandLine, win::UINT captionId);
    ~CApplicationPage() override;

    win::BOOL OnInitDialog() override;
    win::BOOL OnSetActive() override;
    win::BOOL OnKillActive() override;
    bool IsPageVisible() override { return application_.visible(); }
    void UpdateForPrinter() override;

    std::string ApplicationWord() const override { return application_.appKey(); }
    bool IsSelectedForInstall() const override { return application_.installChosen(); }
    bool IsSelected();

    // As the install sequence's application.
    std::string_view ApplicationKey() const override { return application_.appKey(); }
    std::string_view RegistryName() const override { return application_.registryName(); }
    std::size_t QueueAppFiles(setup::CopyList& list) override;
    bool InstallApplication(std::string_view printer, const setup::CopyList& list) override;

    setup::CApplicationSetup& application() { return application_; }

    void OnInstallClicked();
    void OnBrowse();

private:
    std::optional<std::string> chosenPrinters() const;
    void showState();
    void refuseDestination();

    setup::CApplicationSetup application_;
    setup::COwnerEdit destinationEdit_;
    win::HFONT messageFont_ = 0;
};

} // namespace setupapp
