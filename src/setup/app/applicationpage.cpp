/*
 * Shows one application of the setup as a page where the user decides whether to install it, where
 * to and whether it gets a startup item. The state lives in application_: the controls are filled
 * from it by showState and read back into it when the page is left or the install box is clicked.
 * Queuing the files and installing both go through IsSelected, which first adapts the state to the
 * printer chosen at that moment. These paths also work before the page has a window. A factory
 * registered during static initialisation lets other code create the page without knowing its
 * class.
 */
#include "src/setup/app/applicationpage.h"

#include "src/setup/app/pagecontrols.h"
#include "src/setup/app/pagetexts.h"
#include "src/setup/app/setupdialogs.h"
#include "src/setup/app/setupsheet.h"
#include "src/setup/engine/metricsfont.h"
#include "src/setup/engine/utilities.h"

namespace setupapp {

namespace {

// Includes the terminating zero, so at most 259 characters of a typed path are read.
constexpr int kMostPathBytes = 260;

// A string_view need not end in a zero, so a string is made for the Windows call.
void setText(win::HWND control, std::string_view text)
{
    const std::string value(text);
    win::SetWindowText(control, value.c_str());
}

// Measures in the control's own font. WM_GETFONT answers 0 for the system font, which a fresh
// device context already has selected, so nothing is selected then; otherwise the old font goes
// back before the context is released.
int textWidth(win::HWND control, const std::string& text)
{
    const win::HDC dc = win::GetDC(control);
    const win::HFONT font = win::HFONT(win::SendMessage(control, win::WM_GETFONT, 0, 0));
    const win::HGDIOBJ previous = font ? win::SelectObject(dc, font) : 0;
    win::SIZE size{};
    win::GetTextExtentPoint(dc, text.c_str(), int(text.size()), &size);
    if (previous)
        win::SelectObject(dc, previous);
    win::ReleaseDC(control, dc);
    return size.cx;
}

// A child's rectangle in its dialog's client coordinates.
win::RECT placeOf(win::HWND dialog, win::HWND control)
{
    win::RECT rect{};
    win::GetWindowRect(control, &rect);
    win::POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    win::ScreenToClient(dialog, &corners[0]);
    win::ScreenToClient(dialog, &corners[1]);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Counterpart of placeOf: takes a rectangle in the dialog's client coordinates, as MoveWindow
// expects for a child.
void place(win::HWND control, const win::RECT& rect)
{
    win::MoveWindow(control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, win::TRUE);
}

} // namespace

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CApplicationPage, CSetupPage)

APPFRAME_BEGIN_MESSAGE_MAP(CApplicationPage, CSetupPage)
appframe::OnCommand<&CApplicationPage::OnInstallClicked>(win::WORD(IDC_INSTALL), win::BN_CLICKED),
    appframe::OnCommand<&CApplicationPage::OnBrowse>(win::WORD(IDC_BROWSE), win::BN_CLICKED),
    APPFRAME_END_MESSAGE_MAP()

        CApplicationPage::CApplicationPage(std::string_view word, bool fromCommandLine, win::UINT captionId)
    : CSetupPage(IDD_APPLICATION_PAGE, captionId), application_(TheSetupApp(), std::string(word), fromCommandLine)
{
    // A tab text from the application replaces the caption given by captionId; an empty one leaves
    // it.
    if (!application_.tabText().empty())
        SetCaption(application_.tabText());
    messageFont_ = setup::GetMetricsFont(&TheSetupApp().setup32, "MessageFont");
}

CApplicationPage::~CApplicationPage()
{
    // The page owns this font. Controls given it with WM_SETFONT only borrow it and do not delete
    // it.
    if (messageFont_)
        win::DeleteObject(messageFont_);
}

// Tells two cases apart: no value if there is no printer page to ask, and a string, possibly
// empty, if there is one. The page's own sheet is asked first; a page not yet in a sheet falls
// back to the main window.
std::optional<std::string> CApplicationPage::chosenPrinters() const
{
    const auto* sheet = dynamic_cast<const CSetupSheet*>(GetSheet());
    const auto* mainSheet = dynamic_cast<const CSetupSheet*>(TheSetupApp().m_pMainWnd);
    if (!(sheet ? sheet : mainSheet) || !(sheet ? sheet : mainSheet)->GetPrinterPage())
        return std::nullopt;
    std::string chosen;
    GetSelectedPrinterName(chosen);
    return chosen;
}

void CApplicationPage::UpdateForPrinter()
{
    // The controls are refreshed only when the printer made a difference, but selectedPrinter is
    // copied in any case.
    if (application_.UpdateForPrinter(chosenPrinters()))
        showState();
    selectedPrinter = application_.selectedPrinter();
}

// Not a plain query: it updates the state first, so the answer fits the current printer even if
// the page was never opened.
bool CApplicationPage::IsSelected()
{
    UpdateForPrinter();
    return application_.installChosen();
}

std::size_t CApplicationPage::QueueAppFiles(setup::CopyList& list)
{
    return IsSelected() ? application_.QueueAppFiles(list) : 0;
}

bool CApplicationPage::InstallApplication(std::string_view printer, const setup::CopyList& list)
{
    return IsSelected() && application_.InstallApplication(printer, list);
}

// The controls show the page's state: the install box, the destination and the startup item.
void CApplicationPage::showState()
{
    // Before the window is created there is nothing to show; OnInitDialog calls this again once
    // the controls exist.
    if (!m_hWnd)
        return;
    const bool chosen = application_.installChosen();
    win::CheckDlgButton(m_hWnd, IDC_INSTALL, chosen ? 1 : 0);
    // The install box can be operated if the application has lines without a key or applies at
    // present; the destination controls follow the box itself.
    EnableDlgItem(IDC_INSTALL, application_.hasKeylessLines() || application_.applies());
    for (const int id : {IDC_DIRECTORY_LABEL, IDC_DESTINATION, IDC_BROWSE})
        EnableDlgItem(id, chosen);
    if (application_.inStartupSection()) {
        win::CheckDlgButton(m_hWnd, IDC_STARTUP_GROUP, application_.makeStartupItems() ? 1 : 0);
        EnableDlgItem(IDC_STARTUP_GROUP, chosen);
    }
}

win::BOOL CApplicationPage::OnInitDialog()
{
    CSetupPage::OnInitDialog();
    CSetupApp& app = TheSetupApp();
    setText(GetDlgItem(IDC_INSTALL), app.MessageText(win::UINT(setup::PageString::Install)));

    // The label takes the width of its text, the button at least that of its own; the edit field fills the rest.
    const win::HWND label = GetDlgItem(IDC_DIRECTORY_LABEL);
    const std::string labelText = app.MessageText(win::UINT(setup::PageString::DestinationLabel));
    setText(label, labelText);
    win::RECT labelRect = placeOf(m_hWnd, label);
    const int oldLabelWidth = labelRect.right - labelRect.left;
    labelRect.right = labelRect.left + textWidth(label, labelText);
    place(label, labelRect);
    // Growth of the label, negative if it shrank. A label going from 60 to 84 pixels gives 24, and
    // the edit field's left edge moves right by that much.
    const int d = (labelRect.right - labelRect.left) - oldLabelWidth;

    const win::HWND browse = GetDlgItem(IDC_BROWSE);
    const std::string browseText = app.MessageText(win::UINT(setup::PageString::Browse));
    setText(browse, browseText);
    win::RECT browseRect = placeOf(m_hWnd, browse);
    // Room for four border widths on each side of the text: with a border of 1 pixel that adds 8.
    const int needed = textWidth(browse, browseText) + 2 * win::GetSystemMetrics(win::SM_CXBORDER) * 4;
    int s = 0;
    if (browseRect.right - browseRect.left < needed) {
        // Zero or negative. A button of 50 pixels that needs 70 gives -20: its right edge stays,
        // its left edge moves 20 to the left, and the edit field's right edge follows.
        s = (browseRect.right - browseRect.left) - needed;
        browseRect.left = browseRect.right - needed;
        place(browse, browseRect);
    }
    const win::HWND edit = GetDlgItem(IDC_DESTINATION);
    setText(edit, application_.destination());
    if (d != 0 || s != 0) {
        win::RECT editRect = placeOf(m_hWnd, edit);
        editRect.left += d;
        editRect.right += s;
        place(edit, editRect);
    }
    destinationEdit_.SubclassDlgItem(IDC_DESTINATION, m_hWnd);
    setText(GetDlgItem(IDC_STARTUP_GROUP), app.MessageText(win::UINT(setup::PageString::StartupGroup)));
    if (!application_.description().empty()) {
        setText(GetDlgItem(IDC_DESCRIPTION_BOX), app.MessageText(win::UINT(setup::PageString::Description)));
        for (const int id : {IDC_DESCRIPTION_BOX, IDC_DESCRIPTION})
            SendDlgItemMsg(id, win::WM_SETFONT, win::WPARAM(messageFont_), win::TRUE);
        setText(GetDlgItem(IDC_DESCRIPTION), application_.description());
    }
    // The application is called directly because showState has to run here even if the printer
    // changes nothing, as the controls have not been filled yet.
    application_.UpdateForPrinter(chosenPrinters());
    selectedPrinter = application_.selectedPrinter();
    showState();
    if (application_.fixedDestination()) {
        for (const int id : {IDC_DIRECTORY_LABEL, IDC_DESTINATION, IDC_BROWSE})
            win::ShowWindow(GetDlgItem(id), win::SW_HIDE);
        const win::HWND install = GetDlgItem(IDC_INSTALL);
        win::RECT installRect = placeOf(m_hWnd, install);
        // With the destination fixed, its controls are hidden and the install box moves down half
        // the distance to the bottom of the browse button: bottoms at 40 and 100 shift it by 30.
        const int down = (browseRect.bottom - installRect.bottom) / 2;
        win::OffsetRect(&installRect, 0, down);
        place(install, installRect);
    }
    if (!application_.inStartupSection())
        win::ShowWindow(GetDlgItem(IDC_STARTUP_GROUP), win::SW_HIDE);
    win::SetFocus(GetDlgItem(IDC_INSTALL));
    // FALSE tells Windows that the focus has been set here, so it does not move it to the first
    // control.
    return win::FALSE;
}

win::BOOL CApplicationPage::OnSetActive()
{
    // Returning FALSE refuses the activation, so a page that is not to be seen is never shown.
    if (!application_.visible())
        return win::FALSE;
    if (m_hWnd)
        UpdateForPrinter();
    return CSetupPage::OnSetActive();
}

// Shared by typing and browsing. The text stays in the field, fully selected, so that the user can
// correct or replace it.
void CApplicationPage::refuseDestination()
{
    CSetupApp& app = TheSetupApp();
    win::MessageBox(m_hWnd, app.MessageText(win::UINT(setup::PageString::DestinationRefused)).c_str(),
                    app.appName().c_str(), win::MB_OK | win::MB_ICONEXCLAMATION);
    const win::HWND edit = GetDlgItem(IDC_DESTINATION);
    win::SendMessage(edit, win::EM_SETSEL, 0, win::LPARAM(win::MAKELONG(0, 0xFFFF)));
    win::SetFocus(edit);
}

// Reads the controls back into application_. Refusing the destination returns FALSE, which keeps
// the user on the page.
win::BOOL CApplicationPage::OnKillActive()
{
    application_.setInstallChosen(win::IsDlgButtonChecked(m_hWnd, IDC_INSTALL) != 0);
    char typed[kMostPathBytes] = {};
    // An empty field does not reach setDestination, so the earlier destination remains in force.
    if (win::GetDlgItemText(m_hWnd, IDC_DESTINATION, typed, sizeof typed) > 0 && !application_.setDestination(typed)) {
        // A comma, an equals sign or a quote would cut the lists that the removal reads.
        refuseDestination();
        return win::FALSE;
    }
    const win::HWND startup = GetDlgItem(IDC_STARTUP_GROUP);
    // A hidden startup box counts as not ticked, whatever its check state.
    application_.setMakeStartupItems(startup && win::IsWindowVisible(startup) &&
                                     win::IsDlgButtonChecked(m_hWnd, IDC_STARTUP_GROUP) != 0);
    return CSetupPage::OnKillActive();
}

// Stores the click at once, so the other controls are enabled or greyed to match without waiting
// for the page to be left.
void CApplicationPage::OnInstallClicked()
{
    application_.setInstallChosen(win::IsDlgButtonChecked(m_hWnd, IDC_INSTALL) != 0);
    const bool chosen = application_.installChosen();
    for (const int id : {IDC_DIRECTORY_LABEL, IDC_DESTINATION, IDC_BROWSE})
        EnableDlgItem(id, chosen);
    if (application_.inStartupSection() && GetDlgItem(IDC_STARTUP_GROUP)) {
        win::CheckDlgButton(m_hWnd, IDC_STARTUP_GROUP, application_.makeStartupItems() ? 1 : 0);
        EnableDlgItem(IDC_STARTUP_GROUP, chosen);
    }
}

void CApplicationPage::OnBrowse()
{
    CSetupApp& app = TheSetupApp();
    const std::string prompt = app.MessageText(IDS_BROWSE_PROMPT);
    const auto chosen = setup::ChooseDirectory(m_hWnd, application_.destination(), prompt.c_str());
    // No value means that the directory dialog gave no choice; the destination stays as it was.
    if (!chosen)
        return;
    if (!application_.setDestination(*chosen)) {
        refuseDestination();
        return;
    }
    const win::HWND edit = GetDlgItem(IDC_DESTINATION);
    // Shows what the application stored, not the raw choice, so the field and the state agree.
    setText(edit, application_.destination());
    win::SendMessage(edit, win::EM_SETSEL, 0, win::LPARAM(win::MAKELONG(0, 0xFFFF)));
    win::SetFocus(edit);
}

} // namespace setupapp

namespace {

// The constant exists only for its initialiser, which enters the factory when the program's static
// objects are set up. The factory returns the base type, so its users need not include the page's
// header.
const bool registered = [] {
    setupapp::RegisteredParts().makeApplicationPage = [](std::string_view word, bool fromCommandLine,
                                                         win::UINT captionId) -> std::unique_ptr<setupapp::CSetupPage> {
        return std::make_unique<setupapp::CApplicationPage>(word, fromCommandLine, captionId);
    };
    return true;
}();

} // namespace
