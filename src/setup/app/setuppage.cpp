// The base of the setup sheet's pages and the operations that all pages share.
#include "src/setup/app/setuppage.h"

#include "platform/kernel/memory.h"
#include "platform/kernel/registry.h"
#include "src/setup/app/printerpage.h"
#include "src/setup/app/setupsheet.h"
#include "src/setup/engine/spooler.h"
#include "src/setup/engine/utilities.h"

#include <cctype>
#include <cstring>

namespace setupapp {

// Gives the sheet's pages their common tools: moving and addressing controls, looking up script
// lines, filling lists without duplicates, relating applications to printer drivers and reading
// registry values. Most lookups go through the application object from TheSetupApp, which must
// therefore exist before a page is built. The two dependent-driver checks share
// CollectDependentDrivers and then ask different sources, the spooler or the setupinfo sections
// gathered by the constructor.
APPFRAME_IMPLEMENT_RUNTIME_CLASS(CSetupPage, appframe::CPropertyPage)

APPFRAME_BEGIN_MESSAGE_MAP(CSetupPage, appframe::CPropertyPage)
appframe::MessageMapEntry{win::WM_ACTIVATE, 0, 0,
                          [](appframe::CCmdTarget& target, win::WPARAM wParam, win::LPARAM lParam) -> win::LRESULT {
                              auto& page = static_cast<CSetupPage&>(target);
                              // The message goes straight to the default window procedure, not on
                              // to a handler of CPropertyPage.
                              return win::DefWindowProc(page.m_hWnd, win::WM_ACTIVATE, wParam, lParam);
                          }},
    APPFRAME_END_MESSAGE_MAP()

        CSetupPage::CSetupPage(win::UINT templateId, win::UINT captionId)
    : CPropertyPage(templateId, 0)
{
    SetCaption(TheSetupApp().MessageText(captionId));
    // These are plain pointers that the page does not own, gathered once; the sections must
    // outlive the page.
    setupinfoSections = TheSetupApp().sections("setupinfo");
}

bool CSetupPage::ShiftControls(win::HWND except, int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return false;
    // Stays all zero when no window is excepted; dx then moves each control whose left edge is at
    // 0 or beyond.
    win::RECT reference{};
    if (except) {
        win::GetWindowRect(except, &reference);
        ScreenToClient(reference);
    }
    bool moved = false;
    for (win::HWND child = win::GetWindow(m_hWnd, win::GW_CHILD); child;
         child = win::GetWindow(child, win::GW_HWNDNEXT)) {
        if (child == except)
            continue;
        win::RECT rect;
        win::GetWindowRect(child, &rect);
        // GetWindowRect answers in screen coordinates, but SetWindowPos places a child in its
        // parent's client coordinates.
        ScreenToClient(rect);
        int x = rect.left;
        int y = rect.top;
        // Both tests use the original rectangle and split at the reference's right edge, so a
        // control moves along one axis at most. With a reference from 10 to 110 across and top 20,
        // dx 30 and dy 15, a control at left 120 goes to 150, and one at left 50, top 80 goes down
        // to 95. Zero or negative distances move nothing.
        if (dx > 0 && rect.left >= reference.right)
            x += dx;
        if (dy > 0 && rect.left < reference.right && rect.top >= reference.top)
            y += dy;
        if (x != rect.left || y != rect.top) {
            // Leaving the z-order alone matters here, since the loop walks the siblings in that
            // order.
            win::SetWindowPos(child, 0, x, y, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
            moved = true;
        }
    }
    return moved;
}

void CSetupPage::EnableDlgItem(int id, bool enable) const
{
    if (const win::HWND control = GetDlgItem(id))
        win::EnableWindow(control, enable);
}

void CSetupPage::SetDlgItemTextId(int id, win::UINT stringId) const
{
    win::SetDlgItemText(m_hWnd, id, TheSetupApp().MessageText(stringId).c_str());
}

win::LRESULT CSetupPage::SendDlgItemMsg(int id, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) const
{
    const win::HWND control = GetDlgItem(id);
    // A missing control also gives 0, so callers cannot tell it from a message answered with 0.
    return control ? win::SendMessage(control, message, wParam, lParam) : 0;
}

namespace {

bool isPortName(std::string_view name, std::string_view kind)
{
    // The size test comes first and guards the indexing. "LPT1:" passes for the kind "LPT";
    // "LPT1", "LPT0:" and "LPT10:" do not.
    return name.size() == 5 && setup::StartsWithNoCase(name, kind) && name[3] >= '1' && name[3] <= '9' &&
           name[4] == ':';
}

} // namespace

bool CSetupPage::IsLptPortName(std::string_view name)
{
    return isPortName(name, "LPT");
}

bool CSetupPage::IsComPortName(std::string_view name)
{
    return isPortName(name, "COM");
}

bool CSetupPage::FindPrinterLine(std::string& line, const std::vector<const setup::ScriptSection*>& sections,
                                 std::string_view printer)
{
    for (const setup::ScriptSection* section : sections)
        if (setup::FindScriptLine(line, printer, false, *section))
            return true;
    return false;
}

bool CSetupPage::GetSelectedPrinterName(std::string& name) const
{
    const CSetupSheet* sheet = dynamic_cast<const CSetupSheet*>(GetSheet());
    // The cast gives null when the page has no sheet or one of another type; the main window is
    // tried next.
    if (!sheet)
        sheet = dynamic_cast<const CSetupSheet*>(TheSetupApp().m_pMainWnd);
    const CPrinterPage* page = sheet ? sheet->GetPrinterPage() : nullptr;
    return page && page->GetSelectedPrinters(name);
}

bool CSetupPage::FindSetupLine(std::string_view section, std::string_view key, std::string& line, bool ignoreCase)
{
    // A section that is not loaded and a key that is not found both end in false.
    const auto* found = setup::FindLoadedSection(section, TheSetupApp().scriptSections);
    return found && setup::FindScriptLine(line, key, ignoreCase, *found);
}

bool CSetupPage::FindSetupLine(win::UINT sectionId, win::UINT keyId, std::string& line, bool ignoreCase)
{
    const CSetupApp& app = TheSetupApp();
    // Section and key names come from the resources alone, so a replaced message text cannot
    // change which line is looked up.
    return FindSetupLine(app.LoadResourceText(sectionId), app.LoadResourceText(keyId), line, ignoreCase);
}

namespace {

int addEntryUnique(win::HWND control, std::string_view text, bool add, bool combo)
{
    if (!control || text.empty())
        return -1;
    const win::UINT countMessage = combo ? win::CB_GETCOUNT : win::LB_GETCOUNT;
    const win::UINT textMessage = combo ? win::CB_GETLBTEXT : win::LB_GETTEXT;
    const win::UINT lengthMessage = combo ? win::CB_GETLBTEXTLEN : win::LB_GETTEXTLEN;
    const auto count = int(win::SendMessage(control, countMessage, 0, 0));
    for (int index = 0; index < count; ++index) {
        // A failed length query returns a negative value, clamped to 0 so that the buffer still
        // has room for the terminator.
        std::string entry(
            std::size_t(std::max<win::LRESULT>(0, win::SendMessage(control, lengthMessage, win::WPARAM(index), 0))) + 1,
            '\0');
        win::SendMessage(control, textMessage, win::WPARAM(index), reinterpret_cast<win::LPARAM>(entry.data()));
        // The reported length may exceed the real one, so the string is cut at its first null
        // character.
        entry.resize(std::strlen(entry.c_str()));
        std::string first;
        setup::GetScriptField(entry, 1, first);
        // The comparison is case-sensitive and looks at one field only, so an entry with further
        // fields still counts as a duplicate.
        if (first == text)
            return index;
    }
    if (!add)
        return -1;
    // A string_view need not end in a null character, which the control's message requires.
    const std::string copy(text);
    return int(win::SendMessage(control, combo ? win::CB_ADDSTRING : win::LB_ADDSTRING, 0,
                                reinterpret_cast<win::LPARAM>(copy.c_str())));
}

} // namespace

int CSetupPage::AddListEntryUnique(int control, std::string_view text, bool add) const
{
    return addEntryUnique(GetDlgItem(control), text, add, false);
}

int CSetupPage::AddComboEntryUnique(int control, std::string_view text, bool add) const
{
    return addEntryUnique(GetDlgItem(control), text, add, true);
}

int CSetupPage::CollectDependentDrivers(std::string_view application, std::vector<std::string>& drivers) const
{
    int count = 0;
    for (const setup::ScriptSection* section : TheSetupApp().sections("dependentdrivers")) {
        for (const std::string& line : section->lines) {
            std::string key;
            setup::GetScriptFieldString(line, 0, key);
            // A line with an empty key applies to every application; other keys are compared
            // without regard to case.
            if (!key.empty() && !setup::EqualNoCase(key, application))
                continue;
            std::string driver;
            for (int field = 1; setup::GetScriptField(line, field, driver); ++field) {
                // Drivers are appended to what the caller passed in, and repeated names are kept.
                // The count covers this call alone: a matching line with two drivers adds 2.
                drivers.push_back(driver);
                ++count;
            }
        }
    }
    return count;
}

bool CSetupPage::HasPrinterForDependentDrivers(std::string_view application) const
{
    std::vector<std::string> drivers;
    // An application without dependent drivers has no condition to meet and passes; otherwise one
    // printer using one of the drivers is enough.
    if (CollectDependentDrivers(application, drivers) == 0)
        return true;
    setup::CSpoolerComponent spooler(TheSetupApp());
    for (const std::string& driver : drivers)
        if (spooler.FindPrinterByDriver(driver))
            return true;
    return false;
}

bool CSetupPage::HasDependentDriverInSetupInfo(std::string_view application) const
{
    std::vector<std::string> drivers;
    if (CollectDependentDrivers(application, drivers) == 0)
        return true;
    std::string line;
    // One driver found in one section is enough, and case is ignored, unlike in FindPrinterLine.
    for (const std::string& driver : drivers)
        for (const setup::ScriptSection* section : setupinfoSections)
            if (setup::FindScriptLine(line, driver, true, *section))
                return true;
    return false;
}

win::HGLOBAL CSetupPage::ReadRegistryValue(win::HKEY root, std::string_view key, std::string_view valueName,
                                           win::DWORD* type, win::DWORD* size)
{
    win::HKEY opened = 0;
    if (win::RegOpenKey(root, std::string(key).c_str(), &opened) != 0)
        return 0;
    const std::string name(valueName);
    win::DWORD length = 0;
    win::DWORD kind = 0;
    win::HGLOBAL block = 0;
    if (win::RegQueryValueEx(opened, name.c_str(), nullptr, &kind, nullptr, &length) == 0) {
        // The extra zero byte ends a string value that was stored without its terminator. A value
        // of 4 bytes gets a block of 5, while the size reported stays 4; an empty value still
        // gives a block.
        block = win::GlobalAlloc(win::GMEM_FIXED | win::GMEM_ZEROINIT, length + 1);
        auto* bytes = block ? static_cast<win::BYTE*>(win::GlobalLock(block)) : nullptr;
        // The length from the first query serves as the buffer size here. If the value has grown
        // since, this query fails and the block is freed, leaving type and size untouched.
        if (bytes && win::RegQueryValueEx(opened, name.c_str(), nullptr, &kind, bytes, &length) == 0) {
            win::GlobalUnlock(block);
            if (type)
                *type = kind;
            if (size)
                *size = length;
        } else if (block) {
            win::GlobalFree(block);
            block = 0;
        }
    }
    win::RegCloseKey(opened);
    return block;
}

} // namespace setupapp
