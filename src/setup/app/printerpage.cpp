// The printer page: the printers to install or remove, and the installer's version and rights notice.
//
#include "src/setup/app/printerpage.h"

#include "platform/kernel/registry.h"
#include "platform/winspool/winspool.h"
#include "src/setup/app/setupsheet.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/metricsfont.h"
#include "src/setup/engine/spooler.h"
#include "src/setup/engine/utilities.h"

#include <cstdio>
#include <cstring>

namespace setupapp {

using setup::LogText;

namespace {

constexpr std::string_view kMakerWord = "NORIK";

// Tells only drive paths and double-slash paths from the rest: "C:\a.ico" and "\\server\a.ico"
// pass, while "a.ico" and "\a.ico" do not and get joined to the base directory by the caller.
// "C:a.ico" passes too, as only the colon is tested.
bool isAbsolute(std::string_view path)
{
    return (path.size() >= 2 && path[1] == ':') ||
           (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/'));
}

// The maker's driver names from the Uninstall entry, or none: then the maker word is a prefix of theirs.
std::vector<std::string> makerDrivers(const CSetupApp& app)
{
    std::vector<std::string> drivers;
    // An empty result is meaningful to isMakerDriver, so a missing key path or a missing value
    // both lead to the prefix test.
    if (app.uninstallKeyPath.empty())
        return drivers;
    if (const auto names = setup::QueryRegistryString(win::HKEY_LOCAL_MACHINE, app.uninstallKeyPath, "OEMDriverName")) {
        std::string name;
        for (int field = 1; setup::GetScriptField(*names, field, name); ++field)
            drivers.push_back(name);
    }
    return drivers;
}

bool isMakerDriver(const std::vector<std::string>& drivers, std::string_view driver)
{
    // With a list, a driver must equal one of its names as a whole, apart from case; the prefix no
    // longer counts, even for a driver that begins with the maker word.
    if (drivers.empty())
        return setup::StartsWithNoCase(driver, kMakerWord);
    for (const std::string& name : drivers)
        if (setup::EqualNoCase(name, driver))
            return true;
    return false;
}

// The printer's level-2 fields in their order, joined with commas; the device mode and the security descriptor are
// not texts and stay empty.
std::string installedPrinterLogLine(const setup::PrinterRecord& printer)
{
    std::string line;
    // Thirteen text slots, each closed by a comma, so the three numbers that follow are always
    // fields 14 to 16. The two empty views hold the places of the device mode and the security
    // descriptor; dropping them would shift the later fields.
    for (const std::string_view field :
         {std::string_view(printer.serverName), std::string_view(printer.name), std::string_view(printer.shareName),
          std::string_view(printer.port), std::string_view(printer.driverName), std::string_view(printer.comment),
          std::string_view(printer.location), std::string_view(), std::string_view(printer.separatorFile),
          std::string_view(printer.printProcessor), std::string_view(printer.dataType),
          std::string_view(printer.parameters), std::string_view()}) {
        line += field;
        line += ',';
    }
    char numbers[48];
    std::snprintf(numbers, sizeof numbers, "0x%08lX,%lu,%lu", static_cast<unsigned long>(printer.attributes),
                  static_cast<unsigned long>(printer.priority), static_cast<unsigned long>(printer.defaultPriority));
    return line + numbers;
}

// The two lists go in step: a comma in both after the first choice, also before an empty port.
void appendChoice(std::string& printers, std::string& ports, std::string_view printer, std::string_view port)
{
    // The printers decide whether a comma is due, because the first port may be empty. "A" with no
    // port and then "B" on "LPT1:" give "A,B" and ",LPT1:", so position n in one list still
    // matches position n in the other.
    if (!printers.empty()) {
        printers += ',';
        ports += ',';
    }
    printers += printer;
    ports += port;
}

} // namespace

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CPrinterPage, CSetupPage)

APPFRAME_BEGIN_MESSAGE_MAP(CPrinterPage, CSetupPage)
appframe::OnMessage<&CPrinterPage::OnActivate>(win::WM_ACTIVATE),
    appframe::OnCommand<&CPrinterPage::OnViewOK>(win::WORD(win::IDOK)),
    appframe::OnCommand<&CPrinterPage::OnViewOK>(win::WORD(IDC_PRINTER_LIST), win::LBN_DBLCLK),
    APPFRAME_END_MESSAGE_MAP()

        CPrinterPage::CPrinterPage(std::string_view specifiedPrinter, std::string_view specifiedPort,
                                   win::UINT captionId)
    : CSetupPage(IDD_PRINTER_PAGE, captionId)
{
    // The entries are collected here, before any window exists; the view object takes its items
    // now but gets its window only in OnInitDialog.
    const CSetupApp& app = TheSetupApp();
    if (app.has(setup::OptionUninstall))
        fillForRemoval();
    else
        fillForInstall();
    view_ = std::make_unique<setup::CPrinterWnd>(app.has(setup::OptionUninstall));
    for (const PrinterEntry& entry : entries_)
        view_->AddItem(entry.label, entry.secondText.empty() ? nullptr : entry.secondText.c_str(),
                       entry.iconFile.empty() ? setup::CIconResource::Source(win::WORD(IDI_PRINTER))
                                              : setup::CIconResource::Source(entry.iconFile));
    if (specifiedPrinter.empty())
        return;
    // The name must match an entry exactly, including case. A printer that is not among the
    // entries leaves the selection empty.
    for (const PrinterEntry& entry : entries_) {
        if (entry.label != specifiedPrinter)
            continue;
        // An installation takes the given port as it is, even when empty, and stops at the first
        // match. A removal goes on through the entries: with P on LPT1: and on LPT2: and no port
        // given, the lists become "P,P" and "LPT1:,LPT2:".
        if (!app.has(setup::OptionUninstall)) {
            selectedPrinter = std::string(specifiedPrinter);
            selectedPorts_ = std::string(specifiedPort);
            return;
        }
        // A removal takes the printer from every port it is on.
        appendChoice(selectedPrinter, selectedPorts_, entry.label,
                     specifiedPort.empty() ? std::string_view(entry.secondText) : specifiedPort);
    }
}

// The page owns the font made in OnInitDialog; a static control does not free a font it was given
// by WM_SETFONT.
CPrinterPage::~CPrinterPage()
{
    if (messageFont_)
        win::DeleteObject(messageFont_);
}

void CPrinterPage::addEntry(PrinterEntry entry)
{
    // An entry without a port is a duplicate of any entry with its label, whereas one with a port
    // is dropped only if label and port both match. The first entry added wins and keeps its icon,
    // so the order in which the fill methods read their sources matters.
    for (const PrinterEntry& existing : entries_)
        if (existing.label == entry.label && (entry.secondText.empty() || existing.secondText == entry.secondText))
            return;
    entries_.push_back(std::move(entry));
}

void CPrinterPage::fillForInstall()
{
    CSetupApp& app = TheSetupApp();
    // The setup information comes first, so its icon beats that of an application section naming
    // the same printer.
    for (const setup::ScriptSection* section : setupinfoSections) {
        for (const std::string& line : section->lines) {
            PrinterEntry entry;
            if (!setup::GetScriptField(line, 0, entry.label))
                continue;
            std::string icon;
            if (setup::GetScriptField(line, 5, icon))
                entry.iconFile = setup::CombinePath(app.baseDirectory, icon);
            addEntry(std::move(entry));
        }
    }
    // On Windows 3.1 without setup information, the names come from the "io.device" sections: the
    // first quoted field among fields 0 to 15 is the label, and a line with none adds nothing.
    if (setupinfoSections.empty() && setup::IsWindows31(setup::GetWindowsVersionFlags())) {
        for (const setup::ScriptSection* section : app.sections("io.device")) {
            for (const std::string& line : section->lines) {
                std::string field;
                for (int index = 0; index < 16; ++index) {
                    if (setup::GetScriptFieldString(line, index, field) & setup::FieldQuoted) {
                        addEntry({field, {}, {}});
                        break;
                    }
                }
            }
        }
    }
    std::vector<std::string> words;
    std::string word;
    // An application list already held by the application object takes precedence; the script's
    // "application" line is read only when that list is empty.
    if (!app.applicationList.empty()) {
        for (int field = 1; setup::GetScriptField(app.applicationList, field, word); ++field)
            words.push_back(word);
    } else if (std::string line; FindSetupLine("setup", "application", line, true)) {
        for (int field = 1; setup::GetScriptField(line, field, word); ++field)
            words.push_back(word);
    }
    for (const std::string& application : words) {
        std::vector<std::string> drivers;
        // An application that depends on drivers is left out unless an installed printer or the
        // setup information provides one of them. An application without dependent drivers is
        // listed in any case.
        if (CollectDependentDrivers(application, drivers) > 0 && !HasPrinterForDependentDrivers(application) &&
            !HasDependentDriverInSetupInfo(application))
            continue;
        // One image, field 7 of the application's own setup line, serves all its printers. If it
        // stays empty, the constructor uses the built-in printer icon.
        std::string image;
        if (std::string own; FindSetupLine("setup", application, own, true) && setup::GetScriptField(own, 7, image))
            image = isAbsolute(image) ? image : setup::CombinePath(app.baseDirectory, image);
        for (const setup::ScriptSection* section : app.sections(application)) {
            for (const std::string& line : section->lines) {
                PrinterEntry entry;
                if (setup::GetScriptField(line, 0, entry.label)) {
                    entry.iconFile = image;
                    addEntry(std::move(entry));
                }
            }
        }
    }
}

void CPrinterPage::fillForRemoval()
{
    CSetupApp& app = TheSetupApp();
    const std::vector<std::string> drivers = makerDrivers(app);
    if (setup::IsWindows31(setup::GetWindowsVersionFlags())) {
        // A win.ini device line names the driver in field 1 and the ports from field 2 on.
        // "P=drv,LPT1:,LPT2:" therefore gives two entries, P on LPT1: and P on LPT2:.
        if (const auto* devices = setup::FindLoadedSection("devices", app.winIniSections)) {
            for (const std::string& line : devices->lines) {
                std::string device;
                setup::GetScriptFieldString(line, 0, device);
                if (!setup::StartsWithNoCase(device, kMakerWord))
                    continue;
                std::string port;
                for (int field = 2; setup::GetScriptField(line, field, port); ++field)
                    addEntry({device, port, {}});
            }
        }
        return;
    }
    const auto printers = setup::CSpoolerComponent(app).EnumSpoolerPrinters();
    if (!printers)
        return;
    setup::CInstallLog log;
    for (const auto& printer : *printers) {
        // Logged before the filters below, so the log also shows the printers that the page does
        // not offer.
        log.LogEntry(LogText::InstallPrinter, std::string_view(installedPrinterLogLine(printer)));
        if (!isMakerDriver(drivers, printer.driverName))
            continue;
        // Opening with delete access is only a test of the user's rights: a printer that may not
        // be deleted is not offered. The handle has no further use and is closed at once.
        win::PRINTER_DEFAULTS access{nullptr, nullptr, win::PRINTER_ACCESS_DELETE};
        win::SpoolHandle handle = 0;
        if (!win::OpenPrinterA(printer.name.c_str(), &handle, &access))
            continue;
        win::ClosePrinter(handle);
        addEntry({printer.name, printer.port, {}});
    }
}

bool CPrinterPage::GetSelectedPrinters(std::string& list) const
{
    // The list is comma-separated and holds the constructor's choice until OnKillActive replaces
    // it with what the controls show.
    list = selectedPrinter;
    return !list.empty();
}

win::BOOL CPrinterPage::OnInitDialog()
{
    CSetupPage::OnInitDialog();
    CSetupApp& app = TheSetupApp();
    // Modes from 4 up replace the template's list box with the icon view; lower ones keep the list
    // box. Only an installation can change the mode through the script, so a removal always uses
    // the view.
    viewMode_ = 4;
    if (std::string line, mode; !app.has(setup::OptionUninstall) && FindSetupLine("setup", "printerpage", line, true) &&
                                setup::GetScriptField(line, 1, mode))
        viewMode_ = int(setup::ParseScriptNumber(mode));

    const win::HWND list = GetDlgItem(IDC_PRINTER_LIST);
    int chosen = 0;
    std::string first;
    // Several printers may be preselected, but only the first name is shown as selected; if there
    // is none, the first item is.
    setup::GetScriptField(selectedPrinter, 1, first);
    for (const PrinterEntry& entry : entries_) {
        // The lookup comes before the insertion, so only the entry that really adds the label can
        // set the index; further ports of the same printer find it present.
        const bool present = AddListEntryUnique(IDC_PRINTER_LIST, entry.label, false) >= 0;
        const int index = AddListEntryUnique(IDC_PRINTER_LIST, entry.label, true);
        if (!present && entry.label == first)
            chosen = index;
    }
    if (viewMode_ >= 4 && list) {
        // The rectangle must be read before the list box is destroyed, since the view takes over
        // exactly its place.
        win::RECT area;
        win::GetWindowRect(list, &area);
        ScreenToClient(area);
        win::DestroyWindow(list);
        if (view_->Create(win::WS_CHILD | win::WS_VISIBLE | win::WS_TABSTOP, area, m_hWnd, IDC_PRINTER_VIEW)) {
            // If the view needs more height for its first row, the other controls are shifted and
            // the sheet grows by the same amount.
            if (const int grow = view_->GrowToFirstRow(); grow > 0 && ShiftControls(view_->GetSafeHwnd(), 0, grow))
                if (auto* sheet = dynamic_cast<CSetupSheet*>(GetSheet()))
                    sheet->GrowBy(0, grow);
            win::ShowWindow(view_->GetSafeHwnd(), win::SW_SHOWNA);
            int index = 0;
            // The search runs to the end, so among items with the same name the last one is
            // selected.
            for (int item = 0; item < view_->GetItemCount(); ++item)
                if (view_->GetItem(item)->name() == first)
                    index = item;
            view_->SelectItem(index, false);
        }
    } else {
        // The two list box kinds need different messages: LB_SETCURSEL works only with single
        // selection, and LB_SETSEL, which takes the index in lParam, only with multiple selection.
        const bool multiple = list && (win::GetWindowLong(list, win::GWL_STYLE) & win::LBS_MULTIPLESEL);
        if (multiple)
            SendDlgItemMsg(IDC_PRINTER_LIST, win::LB_SETSEL, win::TRUE, win::LPARAM(chosen));
        else
            SendDlgItemMsg(IDC_PRINTER_LIST, win::LB_SETCURSEL, win::WPARAM(chosen));
    }

    const win::HWND notice = GetDlgItem(IDC_VERSION_NOTICE);
    if (notice) {
        // The font has to be set before noticeText runs, because that method measures its text
        // with the control's current font.
        messageFont_ = setup::GetMetricsFont(&app.setup32, "MessageFont");
        if (messageFont_)
            win::SendMessage(notice, win::WM_SETFONT, messageFont_, win::FALSE);
        win::SetWindowText(notice, noticeText(notice).c_str());
    }
    return win::TRUE;
}

std::string CPrinterPage::noticeText(win::HWND notice) const
{
    CSetupApp& app = TheSetupApp();
    // A text from the script replaces the whole notice, version and rights included.
    if (const auto replaced =
            setup::FindMessageText(IDS_PROGRAM_NAME, {}, app.scriptVersion, app.systemWords(), app.scriptSections))
        return *replaced;
    std::string text = app.LoadResourceText(IDS_PROGRAM_NAME) + " " + app.MessageText(IDS_VERSION);
    text += app.MessageText(IDS_VERSION_SUFFIX);
    text += "\n";
    if (std::string line, copyright;
        FindSetupLine("setup", "copyright", line, true) && setup::GetScriptField(line, 1, copyright))
        return text + copyright;
    const std::string rights = app.MessageText(IDS_RIGHTS);
    const std::string suffix = app.MessageText(IDS_RIGHTS_SUFFIX);
    const std::string oneLine = rights + " " + suffix;
    win::RECT area;
    win::GetClientRect(notice, &area);
    const win::HDC dc = win::GetDC(notice);
    // WM_GETFONT returns 0 for a control that uses the system font, hence the fallback for
    // measuring.
    const win::HFONT font = win::HFONT(win::SendMessage(notice, win::WM_GETFONT, 0, 0));
    const win::HGDIOBJ old = win::SelectObject(dc, font ? font : win::GetStockObject(win::SYSTEM_FONT));
    win::SIZE size{};
    win::GetTextExtentPoint(dc, oneLine.c_str(), int(oneLine.size()), &size);
    win::SelectObject(dc, old);
    win::ReleaseDC(notice, dc);
    if (size.cx <= area.right) {
        // One line less: the notice gives a sixth of its height at the top and at the bottom.
        win::RECT rect;
        win::GetWindowRect(notice, &rect);
        ScreenToClient(rect);
        // With a height of 60 the sixth is 10: the top moves down by 10 and the height becomes 40,
        // which keeps the shorter text centred in the old area.
        const int sixth = (rect.bottom - rect.top) / 6;
        win::SetWindowPos(notice, 0, rect.left, rect.top + sixth, rect.right - rect.left,
                          rect.bottom - rect.top - 2 * sixth, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        return text + oneLine;
    }
    return text + rights + "\n" + suffix;
}

win::BOOL CPrinterPage::OnKillActive()
{
    // The selection is rebuilt from scratch on each call; without clearing, leaving the page twice
    // would list the printers twice.
    selectedPrinter.clear();
    selectedPorts_.clear();
    // A live view window means that OnInitDialog destroyed the list box, so the choice is read
    // from the view. Its items stand for one entry each, so a single port of a printer can be
    // chosen.
    if (view_ && view_->GetSafeHwnd()) {
        for (int index = 0; index < view_->GetItemCount(); ++index)
            if (const setup::CIconItem* item = view_->GetItem(index); item->selected && !item->name().empty())
                appendChoice(selectedPrinter, selectedPorts_, item->name(), item->secondText());
        return CSetupPage::OnKillActive();
    }
    const win::HWND list = GetDlgItem(IDC_PRINTER_LIST);
    std::vector<int> chosen;
    if (list && (win::GetWindowLong(list, win::GWL_STYLE) & win::LBS_MULTIPLESEL)) {
        const auto count = int(SendDlgItemMsg(IDC_PRINTER_LIST, win::LB_GETCOUNT));
        // LB_GETSEL returns a negative value on error, so only a positive one counts as selected.
        for (int index = 0; index < count; ++index)
            if (SendDlgItemMsg(IDC_PRINTER_LIST, win::LB_GETSEL, win::WPARAM(index)) > 0)
                chosen.push_back(index);
    } else if (const auto current = int(SendDlgItemMsg(IDC_PRINTER_LIST, win::LB_GETCURSEL)); current >= 0) {
        chosen.push_back(current);
    }
    for (int index : chosen) {
        char text[260] = {};
        SendDlgItemMsg(IDC_PRINTER_LIST, win::LB_GETTEXT, win::WPARAM(index), reinterpret_cast<win::LPARAM>(text));
        // The list shows each printer once; a printer on several ports goes from all of them.
        for (const PrinterEntry& entry : entries_) {
            if (entry.label != text)
                continue;
            appendChoice(selectedPrinter, selectedPorts_, entry.label, entry.secondText);
        }
    }
    return CSetupPage::OnKillActive();
}

void CPrinterPage::OnOK()
{
    // The page does not close anything itself but passes IDOK to the sheet. Posting lets the
    // current message handler finish before the sheet acts on it.
    if (appframe::CPropertySheet* sheet = GetSheet(); sheet && sheet->m_hWnd)
        sheet->PostMessage(win::WM_COMMAND, win::IDOK, 0);
}

void CPrinterPage::OnViewOK()
{
    OnOK();
}

win::LRESULT CPrinterPage::OnActivate(win::WPARAM wParam, win::LPARAM lParam)
{
    // Windows sends WM_ACTIVATE to top-level windows, not to their children, so the view learns of
    // it only through this forwarding. The default handling runs first and supplies the result.
    const win::LRESULT result = Default();
    if (view_ && view_->GetSafeHwnd())
        win::SendMessage(view_->GetSafeHwnd(), win::WM_ACTIVATE, wParam, lParam);
    return result;
}

} // namespace setupapp
