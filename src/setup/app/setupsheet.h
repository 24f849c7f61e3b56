// The setup sheet: the installer's one window, a property sheet with the printer, custom, application and removal
// pages. It decides at creation whether it is shown at all (an unattended run keeps it hidden and starts on a timer),
// carries the install run's state, grows when a page needs more room, and at its window end shows the final message
// and tells the program that started the installer how it went.
//
// The work itself runs from the sheet's timers: the printer installed and the script's kick modules started, or the
// chosen applications and printers removed one after the other, each printer's companion program started first.
// Whenever a step has started another program, the run waits on a one-second timer until that program and the
// modules it must wait for have unloaded.
#pragma once

#include "platform/appframe/appframe.h"
#include "src/setup/app/setupapp.h"
#include "src/setup/engine/script.h"
#include "src/setup/engine/utilities.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace setupapp {

class CPrinterPage;
class CSetupPage;

class CSetupSheet : public appframe::CPropertySheet {
    APPFRAME_DECLARE_RUNTIME_CLASS(CSetupSheet)
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    // 400 for an installation, 401 for a removal.
    CSetupSheet(win::UINT captionId, appframe::CWnd* parent = nullptr, win::UINT firstPage = 0);
    ~CSetupSheet() override;

    // The window end: the final message, the caller told, and after the last removal the installer's own end.
    win::BOOL DestroyWindow() override;
    win::BOOL SuppressInitialShow() override;
    // The sheet grows; its other children move with the bottom right, its pages grow.
    virtual void GrowBy(int dx, int dy);

    // The sheet's page that is a CPrinterPage, or null; and making it the active one.
    CPrinterPage* GetPrinterPage() const;
    void ShowPrinterPage();

    // Message handlers.
    win::LRESULT OnNcCreate(win::WPARAM wParam, win::LPARAM lParam);
    win::LRESULT OnCreate(win::WPARAM wParam, win::LPARAM lParam);
    win::LRESULT OnTimer(win::WPARAM id, win::LPARAM lParam);
    win::LRESULT OnActivate(win::WPARAM wParam, win::LPARAM lParam);
    win::LRESULT OnWinIniChange(win::WPARAM wParam, win::LPARAM lParam);
    win::LRESULT OnPaint(win::WPARAM wParam, win::LPARAM lParam);
    win::LRESULT OnQueryDragIcon(win::WPARAM wParam, win::LPARAM lParam);
    void OnOK();
    void OnCancel();
    win::LRESULT OnSetupResultMessage(win::WPARAM wParam, win::LPARAM lParam);

    // The application title, and icon 2 of the program.
    std::string captionText;
    win::HICON icon = 0;
    // The run's state.
    setup::SetupResultId resultId = setup::SetupResultId::Complete;
    std::uint32_t moduleErrorCode = 0; // reported with SetupResultMessage type 3, shown with 577
    std::uint16_t interactive = 1;     // 0: the sheet stays hidden and the run starts on timer 100
    std::uint16_t finalMessagePending = 1;
    std::uint16_t notifyQxPrinter = 1;
    std::vector<const setup::ScriptSection*> kickSections;
    std::uint16_t stepIndex = 0;  // kickmodule section (install) or field of the printer being removed (removal)
    std::uint16_t fieldIndex = 2; // field of the current kickmodule line
    std::int16_t defaultPrinterBefore = -1;
    std::size_t kickLine = 0;   // line of the current kickmodule section
    std::string installPrinter; // the printer being installed
    std::string removedDrivers; // comma list of the driver files of the printers chosen for removal
    std::string startedModule;  // the program started last
    std::string waitModules;    // comma list of quoted module entries to wait for
    std::string removePrinters; // comma list of the printers chosen for removal
    std::string removePorts;    // comma list of their ports
    std::unique_ptr<appframe::CDialog> kickInfoBox;
    // Answers "is it loaded" for the waits.
    setup::CModuleWatch moduleWatch;
};

// The install run.
// The start of the work, from timer 100 and from OK: non-zero when the sheet may end now, 0 while a timer continues.
int RunInstall(CSetupSheet& sheet);
// Removes installed printers of the same name that use another driver file; a result id.
setup::SetupResultId RemoveAssociatedPrinterBeforeInstall(std::string_view printer, CSetupSheet& sheet);
// Removes the chosen applications up to the next one with an uninstall program and starts that, or goes on to the
// printers when none is left; non-zero when the run is done.
int RunApplicationRemovals(CSetupSheet& sheet, bool more, std::vector<std::string>* removedFiles);
int RemoveSelectedPrinters(std::vector<std::string>* removedFiles, bool first, CSetupSheet& sheet);
bool StartCompanionModule(std::string_view printer, CSetupSheet& sheet);
bool KickModulesAfterInstall(CSetupSheet& sheet);
bool KickModules(CSetupSheet& sheet);
bool ShowAgreement(CSetupSheet& sheet);
std::string ExpandModuleCommandLine(std::string_view text, CSetupSheet& sheet);
void ReportResultToCaller(std::string_view commandLine, CSetupSheet& sheet);
void NotifyQxPrinterWindow(CSetupSheet& sheet);
// The kind of SetupResultMessage and of QxPrinterNotifyMessage that tells a result.
SetupResultKind ResultKindOf(setup::SetupResultId id);
win::WPARAM QxPrinterKindOf(setup::SetupResultId id);

} // namespace setupapp
