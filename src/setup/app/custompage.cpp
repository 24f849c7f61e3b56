#include "src/setup/app/custompage.h"

#include "platform/kernel/profiles.h"
#include "src/setup/app/pagecontrols.h"
#include "src/setup/app/pagetexts.h"
#include "src/setup/app/setupsheet.h"
#include "src/setup/engine/spooler.h"
#include "src/setup/engine/utilities.h"

#include <cstring>

namespace setupapp {

namespace {

constexpr int kMostPrinterName = 31;

void setText(win::HWND control, std::string_view text)
{
    const std::string value(text);
    win::SetWindowText(control, value.c_str());
}

void setPageText(const CSetupPage& page, int id, setup::PageString text)
{
    setText(page.GetDlgItem(id), TheSetupApp().MessageText(win::UINT(text)));
}

// The text of the combo box's current entry, or empty.
std::string currentEntry(win::HWND combo)
{
    const auto index = win::SendMessage(combo, win::CB_GETCURSEL, 0, 0);
    if (index < 0)
        return {};
    const auto length = win::SendMessage(combo, win::CB_GETLBTEXTLEN, win::WPARAM(index), 0);
    if (length <= 0)
        return {};
    std::string text(std::size_t(length) + 1, '\0');
    win::SendMessage(combo, win::CB_GETLBTEXT, win::WPARAM(index), reinterpret_cast<win::LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

} // namespace

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CCustomPage, CSetupPage)

APPFRAME_BEGIN_MESSAGE_MAP(CCustomPage, CSetupPage)
appframe::OnCommand<&CCustomPage::OnSearchCancel>(win::WORD(IDC_SEARCH_CANCEL)),
    appframe::OnCommand<&CCustomPage::OnLocalPort>(win::WORD(IDC_LOCAL_PORT), win::BN_CLICKED),
    appframe::OnCommand<&CCustomPage::OnNetworkPort>(win::WORD(IDC_NETWORK_PORT), win::BN_CLICKED),
    appframe::OnMessage<&CCustomPage::OnDrawItem>(win::WM_DRAWITEM),
    APPFRAME_END_MESSAGE_MAP()

        CCustomPage::CCustomPage(win::UINT captionId)
    : CSetupPage(IDD_CUSTOM_PAGE, captionId), choices_(TheSetupApp())
{
    choices_.chosenPrinter = [this] { return chosenPrinter(); };
}

std::optional<std::string> CCustomPage::chosenPrinter() const
{
    std::string name;
    if (!GetSelectedPrinterName(name))
        return std::nullopt;
    // The installation takes the first printer chosen.
    std::string first;
    setup::GetScriptField(name, 1, first);
    return first;
}

void CCustomPage::UpdateForPrinter()
{
    choices_.UpdateForPrinter(chosenPrinter());
    selectedPrinter = choices_.selectedPrinter;
}

win::LRESULT CCustomPage::OnDrawItem(win::WPARAM, win::LPARAM lParam)
{
    return setup::CAttachedWindow::ReflectOwnerDraw(win::WM_DRAWITEM, lParam) ? win::TRUE : Default();
}

win::BOOL CCustomPage::OnInitDialog()
{
    CSetupPage::OnInitDialog();
    CSetupApp& app = TheSetupApp();
    localPorts_.SubclassDlgItem(IDC_LOCAL_PORTS, m_hWnd);
    networkPrinters_.SubclassDlgItem(IDC_NETWORK_PRINTERS, m_hWnd);
    printerNames_.SubclassDlgItem(IDC_PRINTER_NAME, m_hWnd);
    SendDlgItemMsg(IDC_PRINTER_NAME, win::CB_LIMITTEXT, kMostPrinterName);

    setup::CSpoolerComponent spooler(app);
    if (!spooler.isWindows31()) {
        // Windows NT 3.x knows the ports' names only.
        const bool described = spooler.majorVersion() >= 4;
        for (const auto& port : spooler.EnumSpoolerPorts().value_or(std::vector<setup::PortRecord>{}))
            AddComboEntryUnique(
                IDC_LOCAL_PORTS,
                described && !port.description.empty() ? port.name + '\t' + port.description : port.name, true);
        searchNetworkPrinters();
        for (const auto& printer : spooler.EnumSpoolerPrinters().value_or(std::vector<setup::PrinterRecord>{}))
            AddComboEntryUnique(IDC_PRINTER_NAME, printer.name, true);
    } else {
        if (const auto* ports = setup::FindLoadedSection("ports", app.winIniSections))
            for (const std::string& line : ports->lines)
                AddComboEntryUnique(IDC_LOCAL_PORTS, setup::DecoratePortName(setup::FieldOf(line, 0)), true);
        for (const int id : {IDC_NETWORK_PORT, IDC_NETWORK_PRINTERS, IDC_DIRECTORY_LABEL, IDC_PRINTER_NAME})
            EnableDlgItem(id, false);
    }
    setPageText(*this, IDC_LOCAL_PORT, setup::PageString::LocalPort);
    setPageText(*this, IDC_NETWORK_PORT, setup::PageString::NetworkPort);
    setPageText(*this, IDC_DIRECTORY_LABEL, setup::PageString::PrinterNameLabel);
    setPageText(*this, IDC_DEFAULT_PRINTER, setup::PageString::DefaultPrinter);
    UpdateForPrinter();
    UpdateControls();
    return win::FALSE; // the focus is set
}

void CCustomPage::UpdateControls()
{
    const bool network = choices_.network;
    win::CheckRadioButton(m_hWnd, IDC_LOCAL_PORT, IDC_NETWORK_PORT, network ? IDC_NETWORK_PORT : IDC_LOCAL_PORT);
    const int listId = network ? IDC_NETWORK_PRINTERS : IDC_LOCAL_PORTS;
    const win::HWND list = GetDlgItem(listId);
    const auto count = win::SendMessage(list, win::CB_GETCOUNT, 0, 0);
    for (int index = 0; index < count; ++index) {
        const auto length = win::SendMessage(list, win::CB_GETLBTEXTLEN, win::WPARAM(index), 0);
        std::string text(std::size_t(std::max<win::LRESULT>(length, 0)) + 1, '\0');
        win::SendMessage(list, win::CB_GETLBTEXT, win::WPARAM(index), reinterpret_cast<win::LPARAM>(text.data()));
        text.resize(std::strlen(text.c_str()));
        const std::string& port = choices_.port;
        if (text.starts_with(port) && (text.size() == port.size() || text[port.size()] == '\t')) {
            win::SendMessage(list, win::CB_SETCURSEL, win::WPARAM(index), 0);
            break;
        }
    }
    win::SetFocus(list);
    EnableDlgItem(listId, true);
    EnableDlgItem(network ? IDC_LOCAL_PORTS : IDC_NETWORK_PRINTERS, false);
    if (!setup::IsWindows31(setup::GetWindowsVersionFlags()))
        setText(GetDlgItem(IDC_PRINTER_NAME), choices_.printerName);
    win::CheckDlgButton(m_hWnd, IDC_DEFAULT_PRINTER, choices_.defaultChoice > 0 ? 1 : 0);
}

win::BOOL CCustomPage::OnSetActive()
{
    CSetupApp& app = TheSetupApp();
    const auto chosen = chosenPrinter();
    if (!chosen) {
        win::MessageBox(m_hWnd, app.MessageText(503).c_str(), app.appName().c_str(), win::MB_OK | win::MB_ICONSTOP);
        if (auto* sheet = dynamic_cast<CSetupSheet*>(GetSheet()))
            sheet->ShowPrinterPage();
        return win::FALSE;
    }
    if (*chosen != choices_.selectedPrinter) {
        UpdateForPrinter();
        choices_.printerName = setup::MakeUniquePrinterName(choices_.selectedPrinter, app);
        UpdateControls();
    }
    return CSetupPage::OnSetActive();
}

win::BOOL CCustomPage::OnKillActive()
{
    std::string port = currentEntry(GetDlgItem(choices_.network ? IDC_NETWORK_PRINTERS : IDC_LOCAL_PORTS));
    if (const auto tab = port.find('\t'); tab != std::string::npos)
        port.resize(tab);
    choices_.port = port;
    if (!setup::IsWindows31(setup::GetWindowsVersionFlags())) {
        char name[kMostPrinterName + 1] = {};
        if (win::GetDlgItemText(m_hWnd, IDC_PRINTER_NAME, name, sizeof name) > 0)
            choices_.printerName = name;
    }
    choices_.defaultChoice = win::IsDlgButtonChecked(m_hWnd, IDC_DEFAULT_PRINTER) ? 1 : -1;
    return CSetupPage::OnKillActive();
}

void CCustomPage::OnLocalPort()
{
    choices_.network = false;
    EnableDlgItem(IDC_NETWORK_PRINTERS, false);
    EnableDlgItem(IDC_LOCAL_PORTS, true);
}

void CCustomPage::OnNetworkPort()
{
    choices_.network = true;
    EnableDlgItem(IDC_NETWORK_PRINTERS, true);
    EnableDlgItem(IDC_LOCAL_PORTS, false);
    searchNetworkPrinters();
}

// The network's print shares: the simulated PC's network offers no enumeration of them, so the list stays as it is
// and the person types nothing there; a network printer is chosen by the script's printerinfo.
void CCustomPage::searchNetworkPrinters()
{
    searchCancelled_ = false;
}

} // namespace setupapp

namespace {

const bool registered = [] {
    setupapp::RegisteredParts().makeCustomPage = [](win::UINT captionId) -> std::unique_ptr<setupapp::CSetupPage> {
        return std::make_unique<setupapp::CCustomPage>(captionId);
    };
    return true;
}();

} // namespace
