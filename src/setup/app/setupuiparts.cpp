// The installer's dialogs and its answers to the engine's questions, registered with the application: the engine's
// questions through DialogSetupUi, the note of a long step and the licence agreement.
#include "src/setup/app/dialogsetupui.h"
#include "src/setup/app/setupapp.h"
#include "src/setup/app/setupdialogs.h"
#include "src/setup/app/setupresources.h"

namespace setupapp {

namespace {

win::HWND mainWindow()
{
    const appframe::CWinApp* app = appframe::GetApp();
    return app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : 0;
}

void pumpWaitMessages()
{
    TheSetupApp().PumpWaitMessages();
}

void useApplication(CSetupApp& app)
{
    setup::SetInstallerInstance(app.m_hInstance);
    setup::SetMessagePump(&pumpWaitMessages);
    setup::SetInstallerTitle(app.title);
}

// The note as the install run keeps it: a framework window object over the note's window, which goes with it.
class CInfoBoxWindow : public appframe::CDialog {
public:
    explicit CInfoBoxWindow(std::unique_ptr<setup::CInfoBox> box) : box_(std::move(box))
    {
        Attach(box_->GetSafeHwnd());
    }
    ~CInfoBoxWindow() override
    {
        Detach();
        box_.reset();
    }

private:
    std::unique_ptr<setup::CInfoBox> box_;
};

std::unique_ptr<setup::SetupUi> makeUi(CSetupApp& app)
{
    useApplication(app);
    return std::make_unique<setup::DialogSetupUi>(app, &mainWindow, &app.setup32);
}

std::unique_ptr<appframe::CDialog> makeInfoBox(appframe::CWnd* owner, std::string_view title, std::string_view text)
{
    useApplication(TheSetupApp());
    auto box = std::make_unique<setup::CInfoBox>(std::string(title), std::string(text), nullptr);
    if (!box->Show(owner ? owner->m_hWnd : mainWindow(), win::SW_SHOWNORMAL))
        return nullptr;
    return std::make_unique<CInfoBoxWindow>(std::move(box));
}

bool showAgreement(appframe::CWnd* owner, std::string_view textFile)
{
    useApplication(TheSetupApp());
    setup::CTextViewDlg agreement(std::string(textFile), owner ? owner->m_hWnd : mainWindow());
    return agreement.DoModal() == win::IDOK;
}

const bool registered = [] {
    SetupAppParts& parts = RegisteredParts();
    parts.makeUi = &makeUi;
    parts.makeInfoBox = &makeInfoBox;
    parts.showAgreement = &showAgreement;
    return true;
}();

} // namespace

} // namespace setupapp
