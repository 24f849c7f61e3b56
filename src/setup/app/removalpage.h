// The removal page: the utility applications recorded below the vendor key, to be chosen for removal; those linked
// to the printers chosen for removal are chosen beforehand. The install run asks it, one call at a time, to remove
// the next chosen application or to hand out the uninstall command of one that brought its own uninstaller.
//
// Built with printers (when an installation replaces them), it is never shown and removes the applications linked
// to those printers without asking.
#pragma once

#include "src/setup/app/appremoval.h"
#include "src/setup/app/ownercontrols.h"
#include "src/setup/app/setuppage.h"

namespace setupapp {

class CRemoveAppPage : public CSetupPage {
    APPFRAME_DECLARE_RUNTIME_CLASS(CRemoveAppPage)
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    // printers: a comma list of quoted "name,port" entries, or empty.
    CRemoveAppPage(win::UINT captionId, std::string_view printers);
    ~CRemoveAppPage() override;

    win::BOOL OnInitDialog() override;
    win::BOOL OnSetActive() override;
    win::BOOL OnKillActive() override { return CSetupPage::OnKillActive(); }

    int CollectInstalledApps() override;
    bool HasShownApplication() const override;
    bool HasChosenApplications() const override;
    setup::SetupResultId NextApplicationRemoval(std::vector<std::string>& removedFiles, std::uint16_t& index,
                                                bool& more, std::string& caption,
                                                std::string& uninstallCommand) override;
    int CountChosenApps();

    void OnSelChange();
    win::LRESULT OnDrawItem(win::WPARAM wParam, win::LPARAM lParam);

private:
    std::string chosenPrinters();
    // 1 chosen in the list, 0 not, -1 when the list does not decide.
    int entryChoice(const setup::InstalledApp& entry);
    void selectLinkedApps();
    void showAppDescription(int item);

    std::string givenPrinters_; // the printer names of the construction's list
    setup::CApplicationRemoval removal_;
    std::vector<std::size_t> listed_; // the entry of each list item
    setup::COwnerListBox appList_;
    win::HFONT messageFont_ = 0;
};

} // namespace setupapp
