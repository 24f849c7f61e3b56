/*
 * Fills a multiple-selection list with the recorded applications and lets removal_ work through
 * the chosen ones. removal_ asks back through two lambdas: entryChoice reads the list, and
 * chosenPrinters tells whose linked applications count. listed_ maps a list item to its entry,
 * because invisible entries have no item. selectedPrinter holds the printer choice that the list
 * was last matched to; when the current choice differs, selectLinkedApps makes the selection anew.
 * The page's factory is registered during static initialization, so the application can make the
 * page without naming its class.
 */
#include "src/setup/app/removalpage.h"

#include "src/setup/app/pagecontrols.h"
#include "src/setup/app/pagetexts.h"
#include "src/setup/app/setupsheet.h"
#include "src/setup/engine/metricsfont.h"
#include "src/setup/engine/script.h"

#include <algorithm>

namespace setupapp {

namespace {

// The names of a list of quoted "name,port" entries, as a comma list.
std::string namesOf(std::string_view printers)
{
    // The outer loop takes the quoted entries apart, the inner call keeps field 1 of each:
    // "A,LPT1:","B,LPT2:" becomes A,B.
    std::string names;
    const std::string list(printers);
    std::string entry;
    for (int field = 1; setup::GetScriptField(list, field, entry); ++field) {
        std::string name;
        setup::GetScriptField(entry, 1, name);
        setup::AppendListItem(names, name);
    }
    return names;
}

// A list item's text: the caption as field 1, quoted so that a comma in it shows; the entry itself is kept apart.
std::string itemText(const setup::InstalledApp& app)
{
    // Double quotes inside the caption turn into single ones, so that the added outer pair stays
    // the only one: Tool "X" becomes "Tool 'X'".
    std::string caption = app.caption.empty() ? app.keyPath : app.caption;
    std::replace(caption.begin(), caption.end(), '"', '\'');
    return '"' + caption + '"';
}

} // namespace

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CRemoveAppPage, CSetupPage)

APPFRAME_BEGIN_MESSAGE_MAP(CRemoveAppPage, CSetupPage)
appframe::OnCommand<&CRemoveAppPage::OnSelChange>(win::WORD(IDC_APPLICATION_LIST), win::LBN_SELCHANGE),
    appframe::OnMessage<&CRemoveAppPage::OnDrawItem>(win::WM_DRAWITEM),
    APPFRAME_END_MESSAGE_MAP()

        CRemoveAppPage::CRemoveAppPage(win::UINT captionId, std::string_view printers)
    : CSetupPage(IDD_REMOVAL_PAGE, captionId), givenPrinters_(namesOf(printers)),
      removal_(
          TheSetupApp(), TheSetupApp().ui(), [this](const setup::InstalledApp& entry) { return entryChoice(entry); },
          [this] { return chosenPrinters(); })
{
}

CRemoveAppPage::~CRemoveAppPage()
{
    // OnInitDialog makes the font; a page that was never shown still has 0 here.
    if (messageFont_)
        win::DeleteObject(messageFont_);
}

// Printers given at construction win over the page's choice. Otherwise the call also brings
// selectedPrinter up to date, so a caller that wants to notice a change must compare before
// calling this.
std::string CRemoveAppPage::chosenPrinters()
{
    if (!givenPrinters_.empty())
        return givenPrinters_;
    std::string chosen;
    if (!GetSelectedPrinterName(chosen))
        selectedPrinter.clear();
    else if (!setup::EqualNoCase(chosen, selectedPrinter))
        selectedPrinter = chosen;
    return selectedPrinter;
}

int CRemoveAppPage::entryChoice(const setup::InstalledApp& entry)
{
    // Without a window there is no selection to read, and -1 leaves the decision to removal_.
    if (!m_hWnd || !appList_.GetSafeHwnd())
        return -1;
    std::string chosen;
    // A printer choice changed since the last match makes the selection stale. selectLinkedApps
    // updates selectedPrinter through chosenPrinters, so this happens once per change and later
    // calls keep what the person picked.
    if (givenPrinters_.empty() && GetSelectedPrinterName(chosen) && !setup::EqualNoCase(chosen, selectedPrinter))
        selectLinkedApps();
    const auto& entries = removal_.entries();
    for (std::size_t item = 0; item < listed_.size(); ++item)
        if (entries[listed_[item]].keyPath == entry.keyPath)
            return SendDlgItemMsg(IDC_APPLICATION_LIST, win::LB_GETSEL, item) > 0 ? 1 : 0;
    // An invisible entry has no list item and ends here.
    return -1;
}

int CRemoveAppPage::CollectInstalledApps()
{
    // Enumerated once and then kept, since listed_ holds indexes into this vector. An empty result
    // is looked up again at the next call.
    if (removal_.entries().empty())
        removal_.entries() = setup::EnumInstalledApps(TheSetupApp());
    return int(removal_.entries().size());
}

bool CRemoveAppPage::HasShownApplication() const
{
    // With invisible entries alone the answer is false: the setup pass then keeps the page for the
    // run but does not add it to the sheet.
    const auto& entries = const_cast<CRemoveAppPage*>(this)->removal_.entries();
    return std::any_of(entries.begin(), entries.end(), [](const auto& app) { return !app.invisible; });
}

bool CRemoveAppPage::HasChosenApplications() const
{
    return const_cast<CRemoveAppPage*>(this)->CountChosenApps() > 0;
}

int CRemoveAppPage::CountChosenApps()
{
    if (!m_hWnd)
        OnSetActive();
    if (!m_hWnd) {
        // Never shown: the links to the chosen printers decide.
        CollectInstalledApps();
        const auto& entries = removal_.entries();
        return int(std::count_if(entries.begin(), entries.end(),
                                 [&](const setup::InstalledApp& app) { return removal_.isChosen(app); }));
    }
    // With a window, the person's selection counts, not the links to the printers.
    return int(SendDlgItemMsg(IDC_APPLICATION_LIST, win::LB_GETSELCOUNT));
}

setup::SetupResultId CRemoveAppPage::NextApplicationRemoval(std::vector<std::string>& removedFiles,
                                                            std::uint16_t& index, bool& more, std::string& caption,
                                                            std::string& uninstallCommand)
{
    // removal_ counts in size_t, the sheet in 16 bits, so the position is copied in and back out;
    // the caller keeps it between calls.
    std::size_t position = index;
    const auto result = removal_.NextApplicationRemoval(&removedFiles, position, more, uninstallCommand);
    index = std::uint16_t(position);
    caption = removal_.currentCaption();
    return result;
}

win::LRESULT CRemoveAppPage::OnDrawItem(win::WPARAM, win::LPARAM lParam)
{
    // Windows sends WM_DRAWITEM to the parent, not to the list box, so the page passes it back to
    // the attached control.
    return setup::CAttachedWindow::ReflectOwnerDraw(win::WM_DRAWITEM, lParam) ? win::TRUE : Default();
}

win::BOOL CRemoveAppPage::OnInitDialog()
{
    CSetupPage::OnInitDialog();
    appList_.SubclassDlgItem(IDC_APPLICATION_LIST, m_hWnd);
    CollectInstalledApps();
    listed_.clear();
    const auto& entries = removal_.entries();
    for (std::size_t entry = 0; entry < entries.size(); ++entry) {
        if (entries[entry].invisible)
            continue;
        const std::string text = itemText(entries[entry]);
        SendDlgItemMsg(IDC_APPLICATION_LIST, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(text.c_str()));
        // Kept in step with LB_ADDSTRING: item n of the list is listed_[n]. This holds as long as
        // the list box does not sort its strings.
        listed_.push_back(entry);
    }
    selectLinkedApps();
    messageFont_ = setup::GetMetricsFont(&TheSetupApp().setup32, "MessageFont");
    if (const win::HWND box = GetDlgItem(IDC_DESCRIPTION_BOX)) {
        const std::string title = TheSetupApp().MessageText(win::UINT(setup::PageString::Description));
        win::SetWindowText(box, title.c_str());
        for (const int id : {IDC_DESCRIPTION_BOX, IDC_DESCRIPTION})
            SendDlgItemMsg(id, win::WM_SETFONT, win::WPARAM(messageFont_), win::TRUE);
    }
    // A single item gets its description now, because OnSelChange does nothing for fewer than two
    // items.
    if (listed_.size() == 1)
        showAppDescription(0);
    win::SetFocus(GetDlgItem(IDC_APPLICATION_LIST));
    // FALSE tells the dialog manager that the focus is already set; with TRUE it would choose a
    // control itself.
    return win::FALSE;
}

win::BOOL CRemoveAppPage::OnSetActive()
{
    if (!CSetupPage::OnSetActive())
        return win::FALSE;
    std::string chosen;
    if (!GetSelectedPrinterName(chosen)) {
        selectedPrinter.clear();
        // Selecting anew happens on a changed printer choice alone, so that the person's own picks
        // survive a change of tabs.
        selectLinkedApps();
    } else if (!setup::EqualNoCase(chosen, selectedPrinter)) {
        selectedPrinter = chosen;
        selectLinkedApps();
    }
    return win::TRUE;
}

void CRemoveAppPage::selectLinkedApps()
{
    if (!m_hWnd)
        return;
    // Index -1 addresses all items of a multiple-selection list, which clears the old selection
    // first.
    SendDlgItemMsg(IDC_APPLICATION_LIST, win::LB_SETSEL, win::FALSE, -1);
    const std::string printers = chosenPrinters();
    const auto& entries = removal_.entries();
    for (std::size_t item = 0; item < listed_.size(); ++item)
        if (setup::IsLinkedToChosenPrinters(TheSetupApp(), printers, entries[listed_[item]].registryName()))
            SendDlgItemMsg(IDC_APPLICATION_LIST, win::LB_SETSEL, win::TRUE, win::LPARAM(item));
}

void CRemoveAppPage::OnSelChange()
{
    if (listed_.size() < 2)
        return;
    // In a multiple-selection list the caret marks the item last touched, even if the click
    // deselected it.
    showAppDescription(int(SendDlgItemMsg(IDC_APPLICATION_LIST, win::LB_GETCARETINDEX)));
}

void CRemoveAppPage::showAppDescription(int item)
{
    const win::HWND box = GetDlgItem(IDC_DESCRIPTION_BOX);
    if (!box || item < 0 || std::size_t(item) >= listed_.size())
        return;
    const std::string& description = removal_.entries()[listed_[std::size_t(item)]].description;
    const win::HWND text = GetDlgItem(IDC_DESCRIPTION);
    // An empty description hides the frame as well as the text, so no empty box stays behind.
    const bool shown = !description.empty() && text;
    win::ShowWindow(box, shown ? win::SW_SHOW : win::SW_HIDE);
    if (text) {
        win::ShowWindow(text, shown ? win::SW_SHOW : win::SW_HIDE);
        win::SetWindowText(text, description.c_str());
    }
}

} // namespace setupapp

namespace {

// The variable exists for its initializer, which runs before the program's entry. RegisteredParts
// makes its object at first use, so the order of initialization between source files does not
// matter.
const bool registered = [] {
    setupapp::RegisteredParts().makeRemovalPage =
        [](win::UINT captionId, std::string_view printers) -> std::unique_ptr<setupapp::CSetupPage> {
        return std::make_unique<setupapp::CRemoveAppPage>(captionId, printers);
    };
    return true;
}();

} // namespace
