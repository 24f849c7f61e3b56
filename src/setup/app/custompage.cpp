#include "src/setup/app/custompage.h"

#include "platform/kernel/profiles.h"
#include "platform/kernel/thunk.h"
#include "platform/mpr/mpr.h"
#include "src/setup/app/pagecontrols.h"
#include "src/setup/app/pagetexts.h"
#include "src/setup/app/setupdialogs.h"
#include "src/setup/app/setupsheet.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/spooler.h"
#include "src/setup/engine/utilities.h"

#include <array>
#include <cstddef>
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

// The network browse calls of mpr.dll, loaded through the generic thunk for one search.
class NetworkBrowser {
public:
    NetworkBrowser() : module_(win::LoadLibraryEx32W("mpr.dll", 0, 0))
    {
        open_ = win::GetProcAddress32W(module_, win::MPR_WNETOPENENUMA);
        enumerate_ = win::GetProcAddress32W(module_, win::MPR_WNETENUMRESOURCEA);
        close_ = win::GetProcAddress32W(module_, win::MPR_WNETCLOSEENUM);
    }
    ~NetworkBrowser() { win::FreeLibrary32W(module_); }
    NetworkBrowser(const NetworkBrowser&) = delete;
    NetworkBrowser& operator=(const NetworkBrowser&) = delete;

    bool loaded() const { return open_ && enumerate_ && close_; }

    // Every print queue below the container (the network context when none) goes into the combo box; the search
    // stops after the current batch once `cancelled` is set, which the messages let through may do.
    void addPrinters(win::HWND combo, const bool& cancelled, win::DWORD scope, const win::NETRESOURCE* container)
    {
        win::NetEnumHandle enumeration = 0;
        if (open_(scope, win::RESOURCETYPE_PRINT, win::RESOURCEUSAGE_CONNECTABLE | win::RESOURCEUSAGE_CONTAINER,
                  container, &enumeration) != win::ERROR_SUCCESS)
            return;
        setup::CInstallLog log;
        alignas(win::NETRESOURCE) std::array<std::byte, kBatchBytes> batch;
        while (!cancelled) {
            setup::LetMessagesThrough();
            batch.fill(std::byte(0));
            win::DWORD count = kAsManyAsFit;
            win::DWORD size = kBatchBytes;
            if (enumerate_(enumeration, &count, batch.data(), &size) != win::ERROR_SUCCESS)
                break;
            const auto* resources = reinterpret_cast<const win::NETRESOURCE*>(batch.data());
            for (win::DWORD i = 0; i < count; ++i)
                addResource(combo, cancelled, resources[i], log);
        }
        close_(enumeration);
    }

private:
    static constexpr std::size_t kBatchBytes = 4096;
    static constexpr win::DWORD kAsManyAsFit = 0xFFFFFFFF;

    static std::string_view textOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

    void addResource(win::HWND combo, const bool& cancelled, const win::NETRESOURCE& resource, setup::CInstallLog& log)
    {
        log.LogEntry(std::string_view("LocalName"), textOf(resource.lpLocalName));
        log.LogEntry(std::string_view("RemoteName"), textOf(resource.lpRemoteName));
        log.LogEntry(std::string_view("Comment"), textOf(resource.lpComment));
        log.LogEntry(std::string_view("Providor"), textOf(resource.lpProvider));
        const bool browsable = resource.dwDisplayType == win::RESOURCEDISPLAYTYPE_DOMAIN ||
                               resource.dwDisplayType == win::RESOURCEDISPLAYTYPE_SERVER ||
                               resource.dwDisplayType == win::RESOURCEDISPLAYTYPE_NETWORK;
        if ((resource.dwUsage & win::RESOURCEUSAGE_CONTAINER) && browsable) {
            const win::DWORD started = win::GetTickCount();
            addPrinters(combo, cancelled, win::RESOURCE_GLOBALNET, &resource);
            log.LogNumber(std::string_view("Query Time"), win::GetTickCount() - started);
        } else if ((resource.dwType & win::RESOURCETYPE_PRINT) && resource.lpRemoteName) {
            win::SendMessage(combo, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(resource.lpRemoteName));
            if (win::SendMessage(combo, win::CB_GETCURSEL, 0, 0) < 0)
                win::SendMessage(combo, win::CB_SETCURSEL, 0, 0);
        }
    }

    win::DWORD module_;
    decltype(&win::WNetOpenEnumA) open_ = nullptr;
    decltype(&win::WNetEnumResourceA) enumerate_ = nullptr;
    decltype(&win::WNetCloseEnum) close_ = nullptr;
};

} // namespace

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CCustomPage, CSetupPage)

APPFRAME_BEGIN_MESSAGE_MAP(CCustomPage, CSetupPage)
appframe::OnCommand<&CCustomPage::OnSearchCancel>(win::WORD(setup::InfoBoxButtonCommand)),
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
        win::MessageBox(m_hWnd, app.MessageText(IDS_NO_PRINTER_CHOSEN).c_str(), app.appName().c_str(),
                        win::MB_OK | win::MB_ICONSTOP);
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

// The two radio buttons lie in different groups of the template (each list starts one), so the choice unchecks the
// other button itself.
void CCustomPage::OnLocalPort()
{
    choices_.network = false;
    win::CheckRadioButton(m_hWnd, IDC_LOCAL_PORT, IDC_NETWORK_PORT, IDC_LOCAL_PORT);
    EnableDlgItem(IDC_NETWORK_PRINTERS, false);
    EnableDlgItem(IDC_LOCAL_PORTS, true);
}

void CCustomPage::OnNetworkPort()
{
    choices_.network = true;
    win::CheckRadioButton(m_hWnd, IDC_LOCAL_PORT, IDC_NETWORK_PORT, IDC_NETWORK_PORT);
    EnableDlgItem(IDC_NETWORK_PRINTERS, true);
    EnableDlgItem(IDC_LOCAL_PORTS, false);
    searchNetworkPrinters();
}

// The network's print queues, once: a list that holds some is not searched again.
void CCustomPage::searchNetworkPrinters()
{
    const win::HWND list = GetDlgItem(IDC_NETWORK_PRINTERS);
    if (!choices_.network || !list || win::SendMessage(list, win::CB_GETCOUNT, 0, 0) > 0)
        return;
    NetworkBrowser browser;
    if (!browser.loaded())
        return;
    CSetupApp& app = TheSetupApp();
    // Showing the note lets messages through already, so a press of its button then counts too.
    searchCancelled_ = false;
    setup::CInfoBox note(app.appName(), app.MessageText(IDS_SEARCHING_NETWORK), app.MessageText(IDS_CANCEL_BUTTON));
    if (!app.has(setup::OptionNoDisplay) && note.Show(m_hWnd, win::SW_SHOW))
        win::SetFocus(note.GetSafeHwnd());
    browser.addPrinters(list, searchCancelled_, win::RESOURCE_CONTEXT, nullptr);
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
