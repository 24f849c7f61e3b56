// The page procedure: every message of every page goes to the driver's hook first, then to the items, and after
// each the constraint loop, the page refresh and the change report to the sheet run as needed.
#include "companions/resbank/settingskit.h"
#include "platform/user/menu.h"
#include "platform/user/winhelp.h"
#include "src/settingsui/kit.h"
#include "src/settingsui/sheet.h"
#include "src/settingsui/widgetrylink.h"

#include <cstring>

namespace settingsui {

using namespace resbank::kit;

namespace {

constexpr WORD kOkButton = 20102;
constexpr WORD kCancelButton = 20103;
constexpr WORD kRestoreAllButton = 20104;
constexpr WORD kHelpButton = 20105;
constexpr WORD kAboutButton = 20106;
constexpr WORD kRestorePageButton = 20107;
// Shares its number with kRestorePageButton. They do not clash, because the menu item arrives as
// WM_SYSCOMMAND and the button as WM_COMMAND.
constexpr WORD k3DMenuItem = 20107;
// Stands for "no control context found" in pageHelp, which then looks for the page's context.
constexpr WORD kHelpContextNone = 1;

// The kit's control help contexts, with the end pair (0, 1).
constexpr HelpPair kControlHelp[] = {
    {20402, 7},  {20404, 21}, {20901, 15}, {20700, 16}, {20400, 9},  {20902, 15}, {21001, 17}, {20417, 9},
    {20903, 15}, {21200, 90}, {20801, 14}, {20904, 15}, {21102, 8},  {20804, 14}, {20905, 15}, {21103, 8},
    {20800, 20}, {21118, 86}, {20401, 10}, {20601, 12}, {21119, 82}, {21105, 10}, {20900, 15}, {20102, 83},
    {21106, 10}, {20403, 21}, {20103, 84}, {20104, 85}, {20106, 3},  {0, 1},
};
// Page help contexts by template id, with the end pair.
constexpr HelpPair kPageHelp[] = {
    {20200, 100}, {20201, 101}, {20202, 16},  {20203, 102}, {20204, 15},  {20205, 3},   {20206, 90},
    {20207, 100}, {20209, 103}, {20210, 104}, {20211, 105}, {20212, 106}, {20213, 107}, {20208, 108},
    {20230, 103}, {20231, 15},  {20232, 106}, {20233, 16},  {0, 1},
};

// On the control library's tabbed dialog the frame's own messages come with the frame's window; the items then
// work on the page shown.
bool isTabbedFrame(HWND window, const SheetRecord& r)
{
    // The frame is told from its pages by the missing WS_CHILD style. On the system path this is
    // never true.
    return !r.systemPath && !(GetWindowLong(window, win::GWL_STYLE) & win::WS_CHILD);
}

HWND workPage(HWND window, const SheetRecord& r)
{
    // The frame itself is the fallback while no page has been activated or the last one is already
    // destroyed.
    return isTabbedFrame(window, r) && r.shownPage && IsWindow(r.shownPage) ? r.shownPage : window;
}

// Initialising, showing, painting, restoring and destroying all walk this order. The About item is
// called separately, after the others.
const Item* const kItemsInOrder[] = {&paperSourceItem(),  &paperSizeItem(), &resolutionItem(),
                                     &colourFormatItem(), &paperTypeItem(), &qualityItem(),
                                     &halftoningItem(),   &colourItem(),    &documentTypeItem()};

// Without a hook the answer is 0, which callers read as "not answered". The hook gets the working
// copy itself and may change it.
WORD askHook(HWND page, SheetRecord& r, UINT message, WPARAM wParam, LPARAM lParam)
{
    return r.hook ? r.hook(&r.working, r.modelBytes, page, message, wParam, lParam) : 0;
}

// ---- initialisation ----

void setPageTexts(HWND page, SheetRecord& r)
{
    const auto& ids = r.model.header().pageTextIds;
    // The tab titles, once, to the frame of the tabbed dialog. The model's titles name the driver's own pages, so
    // the default pages keep the titles of their templates.
    if (isTabbedFrame(page, r) && !r.defaultPages)
        for (int k = 12; k <= 20; ++k)
            if (ids[std::size_t(k)]) {
                // Text ids 12 to 20 are the titles of tabs 0 to 8, hence k - 12.
                const std::string title = loadString(r.templates, ids[std::size_t(k)], 40);
                const widgetry::TabState tab{WORD(k - 12), 1, title.c_str()};
                SendMessage(page, widgetry::TDM_SETTAB, 0, reinterpret_cast<LPARAM>(&tab));
            }
    for (int k = 0; k <= 40; ++k) {
        if (k >= 12 && k <= 20)
            continue;
        // The tab titles leave a gap in the ids but none in the controls: ids 0 to 11 go to 21100
        // to 21111, and ids 21 to 40 to 21112 to 21131.
        const int control = k < 12 ? 21100 + k : 21091 + k;
        // An id of 0, or a control this page lacks, leaves the template's text as it is.
        if (const HWND window = GetDlgItem(page, control); window && ids[std::size_t(k)])
            SetWindowText(window, loadString(r.templates, ids[std::size_t(k)], 128).c_str());
    }
}

// The control library's tabbed dialog: the page prepared for the 3-D look, the switch offered on the system menu
// where the library offers it, and the children told the look. False when the page keeps the focus it was given.
bool prepareTabbedLook(HWND page, const SheetRecord& r)
{
    if (win::IsIconic(page))
        return true;
    wg::preparePage3D(page);
    const std::string text = loadString(resourceLibrary(), IDS_3D_MENU);
    // The menu item is added only when the library's default is not flat, the same condition that
    // switch3D tests before it acts.
    if (const win::HMENU menu = win::GetSystemMenu(page, FALSE); menu && wg::defaultIsFlat() == 0 && !text.empty()) {
        win::AppendMenu(menu, win::MF_SEPARATOR, 0, nullptr);
        win::AppendMenu(menu, win::MF_STRING | (r.look3D ? win::MF_CHECKED : win::MF_UNCHECKED), k3DMenuItem,
                        text.c_str());
    }
    send3DEffects(page, r.look3D);
    return false;
}

// What is done for the first page of a record; false when the page keeps the focus it was given.
bool initialiseOncePerRecord(HWND page, SheetRecord& r)
{
    // Newer records hold the value in dmICMMethod; up to version 0x1040 it is read as a word at
    // byte 122. Either way 3 means managed by the driver, and the flag is set or cleared to match,
    // so a stale flag in the caller's record does not survive.
    const bool managed = r.settingsVersion > 0x1040
                             ? r.working.dm.dmICMMethod == 3
                             : *reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(&r.working) + 122) == 3;
    if (managed)
        r.working.flags |= inkdrv::settings_flag::DriverColourManaged;
    else
        r.working.flags &= WORD(~inkdrv::settings_flag::DriverColourManaged);
    // On the system path the tabbed look is skipped by the short circuit and the default focus is
    // taken.
    const bool setFocus = r.systemPath || prepareTabbedLook(page, r);
    // The title belongs to the frame, which on the system path is the page's parent. In page-set
    // mode the title is left alone.
    if (!r.pageSetMode)
        SetWindowText(r.systemPath ? GetParent(page) : page, r.working.dm.dmDeviceName);
    // Only sheets that ask for help tips have one, so r.tip may be null wherever it is used.
    if (r.descriptor->flags & descriptor_flag::HelpTips)
        r.tip = createHelpTip(page);
    return setFocus;
}

void chooseHelpFile(SheetRecord& r)
{
    if (const WORD id = r.model.header().helpFileId)
        r.helpFile = loadString(r.driver, id, 260);
    // The kit's own file name steps in when the model names none or the driver's string cannot be
    // loaded.
    if (r.helpFile.empty())
        r.helpFile = loadString(kitInstance(), 1004, 260);
}

win::LRESULT initialisePage(HWND page, SheetRecord& r)
{
    const win::HCURSOR previous = SetCursor(LoadCursor(0, win::ResourceKey(win::IDC_WAIT)));
    // Once per record, however many pages follow. Later pages take the default focus.
    const bool setFocus = r.firstPageDone || initialiseOncePerRecord(page, r);
    for (const Item* item : kItemsInOrder)
        if (item->initialise)
            item->initialise(page, r);
    aboutItem().initialise(page, r);
    setPageTexts(page, r);
    setTipProperties(page, r, true);
    if (!r.firstPageDone)
        chooseHelpFile(r);
    // The two paths get their first refresh differently. On the tabbed dialog dirty makes
    // pageDialogProc refresh as soon as this returns; on the system path PSN_SETACTIVE sets dirty,
    // and here only the restoring of procedures is armed for the next WM_SHOWWINDOW.
    if (r.systemPath)
        r.restoreProcedures = true;
    else
        r.dirty = true;
    // Set last, because both the once-per-record work and the help file depend on it being false
    // for the first page.
    r.firstPageDone = true;
    SetCursor(previous);
    return setFocus ? 1 : 0;
}

// ---- apply, reset, restore ----

void apply(HWND page, SheetRecord& r)
{
    // The working copy becomes the state that reset() returns to. ModeChanged goes from both
    // copies, or a later reset would bring it back, and clearing changeReported lets the next
    // change be reported to the sheet again.
    r.applied = r.working;
    r.applied.flags &= WORD(~inkdrv::settings_flag::ModeChanged);
    r.working.flags &= WORD(~inkdrv::settings_flag::ModeChanged);
    r.changeReported = false;
    if (r.systemPath)
        SendMessage(GetParent(page), win::PSM_UNCHANGED, page, 0);
}

void reset(SheetRecord& r)
{
    // Drops all edits since the last apply and allows invalid fields to be reported again.
    r.working = r.applied;
    r.validationPending = false;
}

void restore(HWND page, SheetRecord& r, bool all)
{
    for (const Item* item : kItemsInOrder)
        if (item->restore)
            item->restore(page, r, all);
    // Forced, since the restored values may concern every slot. The mark afterwards makes
    // pageDialogProc refresh the page and report the change.
    runConstraintLoop(page, r, true);
    mark(r);
}

void closeHelp(HWND page, SheetRecord& r)
{
    if (r.helpOpened)
        win::WinHelp(page, r.helpFile.c_str(), win::HELP_QUIT, 0);
    r.helpOpened = false;
}

bool validateFields(HWND page, SheetRecord& r)
{
    // The copies are checked only when the custom size is valid, so no second field is reported
    // over the first.
    return validateCustomSize(page, r) && validateCopies(page, r);
}

// ---- help ----

DWORD lookUp(const HelpPair* table, DWORD id)
{
    // The id is compared before the end test. An unlisted id gives 0, but id 0 matches the end
    // pair (0, 1) and gives 1. A table without a pair for control 0 would be read past its end.
    for (const HelpPair* pair = table;; ++pair) {
        if (pair->controlId == id)
            return pair->context;
        if (pair->controlId == 0)
            return 0;
    }
}

WORD pageTemplateId(HWND page, const SheetRecord& r, LPARAM userValue)
{
    // The system path reads the template from the page's own cell; the tabbed dialog looks it up
    // by the current tab, with 0 for a tab of 6 or more.
    if (r.systemPath) {
        const auto* link = reinterpret_cast<const PageLink*>(userValue);
        return link ? link->templateId : 0;
    }
    const WORD tab = wg::currentTab(page);
    return tab < 6 ? r.descriptor->pages[tab].templateId : 0;
}

void pageHelp(HWND page, SheetRecord& r, LPARAM userValue)
{
    DWORD context = 0;
    // The driver's answer comes first, then the focused control, then the page, and last the
    // general context 1. With the focus on control 20400 the context is 9; with an unlisted
    // control on page 20200 it is 100.
    if (askHook(page, r, SPM_GETPAGEHELP, 0, 0))
        context = WORD(GetWindowLongPtr(page, win::DWL_MSGRESULT));
    if (context == 0) {
        context = kHelpContextNone;
        const HWND focus = GetFocus();
        const int id = focus ? GetDlgCtrlID(focus) : -1;
        // The Help button has the focus when it was just clicked, so it says nothing about what
        // the user wants explained. Ids of -1 and 0xFFFF mean no usable control.
        if (id != kHelpButton && id != -1 && id != 0xFFFF)
            if (const DWORD found = lookUp(kControlHelp, DWORD(id)); found)
                context = found;
    }
    // A template id of 0 finds the end pair's 1, which is dropped by the last test. A driver that
    // answers 1 also gets the page's context.
    if (context == kHelpContextNone)
        if (const DWORD found = lookUp(kPageHelp, pageTemplateId(page, r, userValue)); found && found != 1)
            context = found;
    r.helpOpened = win::WinHelp(page, r.helpFile.c_str(), win::HELP_CONTEXT, LPARAM(context)) != 0;
}

// The kit's pairs, then the driver's over the same control or into the first free pair.
void buildMergedHelp(HWND page, SheetRecord& r)
{
    r.mergedHelp.assign(std::begin(kControlHelp), std::end(kControlHelp));
    if (!askHook(page, r, SPM_GETHELPTABLE, 0, 0))
        return;
    const auto* driverPairs = reinterpret_cast<const HelpPair*>(GetWindowLongPtr(page, win::DWL_MSGRESULT));
    for (const HelpPair* pair = driverPairs; pair && pair->controlId != 0; ++pair) {
        auto same = std::find_if(r.mergedHelp.begin(), r.mergedHelp.end(),
                                 [&](const HelpPair& p) { return p.controlId == pair->controlId; });
        if (same == r.mergedHelp.end())
            same = std::find_if(r.mergedHelp.begin(), r.mergedHelp.end(),
                                [](const HelpPair& p) { return p.controlId == 0; });
        // A control the kit does not list finds the end pair, which must stay last, so the new
        // pair goes in before it. A pair for a listed control is replaced in place.
        if (same == r.mergedHelp.end() || same + 1 == r.mergedHelp.end())
            r.mergedHelp.insert(r.mergedHelp.end() - 1, *pair);
        else
            *same = *pair;
    }
    // WinHelp expects its table to end with a pair of zeros.
    r.mergedHelp.push_back({0, 0});
}

void controlHelp(HWND page, SheetRecord& r, HWND control, UINT command)
{
    // Built at the first request and kept, because asking the driver again would give no more;
    // destroyPage clears it.
    if (r.mergedHelp.empty())
        buildMergedHelp(page, r);
    win::WinHelp(control, r.helpFile.c_str(), command, reinterpret_cast<LPARAM>(r.mergedHelp.data()));
}

// ---- the 3-D switch of the system menu ----

void switch3D(HWND page, SheetRecord& r)
{
    if (wg::defaultIsFlat() != 0)
        return;
    const win::HMENU menu = win::GetSystemMenu(page, FALSE);
    if (!menu)
        return;
    r.look3D = !r.look3D;
    store3DSetting(r);
    win::CheckMenuItem(menu, k3DMenuItem, r.look3D ? win::MF_CHECKED : win::MF_UNCHECKED);
    wg::preparePage3D(page);
    UpdateWindow(page);
    send3DEffects(page, r.look3D);
    // Only if the library really switched the window is everything redrawn and the change posted
    // to all top-level windows. That message carries no section name.
    if (wg::switchWindow3D(page, r.look3D ? 1 : 0)) {
        RedrawWindow(page, nullptr, 0, 0x687);
        PostMessage(win::HWND_BROADCAST, win::WM_WININICHANGE, 0, 0);
    }
}

// ---- messages ----

win::LRESULT command(HWND page, SheetRecord& r, WORD id, WORD code, HWND control, LPARAM userValue)
{
    // The first item that claims a command ends the search, so items see it before the sheet's
    // buttons do, and this order decides between items that might both claim it.
    for (const Item* item : {&colourItem(), &documentTypeItem(), &paperSourceItem(), &paperSizeItem()})
        if (item->command && item->command(page, r, id, code, control))
            return 1;
    if (customSizeCommand(page, r, id, code, control))
        return 1;
    for (const Item* item :
         {&resolutionItem(), &colourFormatItem(), &qualityItem(), &halftoningItem(), &paperTypeItem()})
        if (item->command && item->command(page, r, id, code, control))
            return 1;
    switch (id) {
    case win::IDOK:
    case kOkButton:
        // The frame receives the button, but the fields lie on the page shown. An invalid one
        // keeps the sheet open.
        if (!validateFields(workPage(page, r), r))
            return 1;
        // Applying must come before the reset, which would otherwise throw the edits away. After
        // it, the reset only clears the pending validation.
        apply(page, r);
        reset(r);
        closeHelp(page, r);
        EndDialog(page, id == kOkButton ? 1 : 0);
        return 1;
    case win::IDCANCEL:
    case kCancelButton:
        // No validation here: leaving by Cancel works even with an invalid field.
        reset(r);
        closeHelp(page, r);
        EndDialog(page, 0);
        return 1;
    case kRestoreAllButton:
        restore(workPage(page, r), r, true);
        return 1;
    case kRestorePageButton:
        restore(workPage(page, r), r, false);
        return 1;
    case kHelpButton:
        pageHelp(page, r, userValue);
        return 1;
    case kAboutButton:
        showAboutDialog(page, r);
        return 1;
    default:
        return 0;
    }
}

win::LRESULT notify(HWND page, SheetRecord& r, const win::NMHDR& header, LPARAM userValue)
{
    switch (header.code) {
    case win::PSN_SETACTIVE:
        // Remembered for workPage, and the tip follows to this page. Dirty makes pageDialogProc
        // run the forced loop and the refresh after this returns.
        r.shownPage = page;
        setHelpTipOwner(r.tip.get(), page);
        r.dirty = true;
        return 0;
    case win::PSN_KILLACTIVE:
        if (!validateFields(page, r)) {
            // A result of 1 makes the property sheet stay on this page.
            SetWindowLongPtr(page, win::DWL_MSGRESULT, 1);
            return 1;
        }
        return 0;
    case win::PSN_APPLY:
        // Not validated here, as the property sheet sends PSN_KILLACTIVE to the active page first.
        apply(page, r);
        return 0;
    case win::PSN_RESET:
        reset(r);
        return 1;
    case win::PSN_HELP:
        pageHelp(page, r, userValue);
        return 1;
    default:
        return 0;
    }
}

void destroyPage(HWND page, SheetRecord& r)
{
    // Runs for each page that goes. The shared parts below are freed with the first page, and
    // later pages find them empty.
    for (const Item* item : kItemsInOrder)
        if (item->destroy)
            item->destroy(page, r);
    aboutItem().destroy(page, r);
    // The help-file name, the merged table and the tip exist once for the record: each is cleared when freed.
    r.helpFile.clear();
    r.mergedHelp.clear();
    setTipProperties(page, r, false);
    r.tip.reset();
}

void paintPage(HWND page, SheetRecord& r)
{
    win::PAINTSTRUCT paint;
    const win::HDC dc = BeginPaint(page, &paint);
    if (isTabbedFrame(page, r)) {
        // The pair is needed even with nothing to draw, since it validates the area and stops
        // further WM_PAINT messages.
        EndPaint(page, &paint); // the items paint on their pages
        return;
    }
    for (const Item* item : kItemsInOrder)
        if (item->paint)
            item->paint(page, r, dc);
    aboutItem().paint(page, r, dc);
    if (!r.systemPath && wg::look3D() && !GetDlgItem(page, 20420))
        wg::frameControl(page, 20401, 1);
    EndPaint(page, &paint);
}

win::LRESULT dispatch(HWND page, SheetRecord& r, UINT message, WPARAM wParam, LPARAM lParam, LPARAM userValue)
{
    switch (message) {
    case win::WM_INITDIALOG:
        return initialisePage(page, r);
    case win::WM_DESTROY:
        destroyPage(page, r);
        return 0;
    case win::WM_PAINT:
        paintPage(page, r);
        return 1;
    case win::WM_CLOSE:
        // On the system path the page is not the dialog to end; the property sheet around it
        // closes itself.
        if (!r.systemPath)
            EndDialog(page, 0);
        return 1;
    case win::WM_SHOWWINDOW:
        // Done once, at the first show after the page was initialised.
        if (r.restoreProcedures) {
            r.restoreProcedures = false;
            restoreStandardProcedures(page);
        }
        return 0;
    case win::WM_WININICHANGE:
        // The section name can be null, for instance when switch3D posted the message.
        unitsChanged(page, r, reinterpret_cast<const char*>(lParam));
        return 0;
    case win::WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam);
        // A list the page lacks has window 0 and is passed over, so it cannot match an item
        // without a window.
        for (const ChoiceList* list : {&r.paperSource, &r.paperSize, &r.resolution, &r.colourFormat, &r.paperType,
                                       &r.quality, &r.documentType, &r.halftoning})
            if (list->window && list->window == item.hwndItem)
                return drawListEntry(*list, item) ? 1 : 0;
        return 0;
    }
    case win::WM_NOTIFY:
        return notify(page, r, *reinterpret_cast<const win::NMHDR*>(lParam), userValue);
    case win::WM_HELP: {
        const auto& info = *reinterpret_cast<const win::HELPINFO*>(lParam);
        controlHelp(page, r, info.hItemHandle, win::HELP_WM_HELP);
        return 1;
    }
    case win::WM_CONTEXTMENU:
        controlHelp(page, r, HWND(wParam), win::HELP_CONTEXTMENU);
        return 1;
    case win::WM_KEYDOWN:
        // From Windows 95 on the system turns F1 into WM_HELP, which is handled above; opening the
        // page help as well would answer one key twice.
        if (wParam == win::VK_F1 && !windows95()) {
            pageHelp(page, r, userValue);
            return 1;
        }
        return 0;
    case win::WM_COMMAND:
        // The 16-bit packing: the id in wParam, the control in the low word of lParam and the
        // notification code in the high word.
        return command(page, r, WORD(wParam), HIWORD(DWORD(lParam)), HWND(LOWORD(DWORD(lParam))), userValue);
    case win::WM_SYSCOMMAND:
        if (WORD(wParam) == k3DMenuItem && !r.systemPath) {
            switch3D(page, r);
            return 1;
        }
        return 0;
    case win::WM_HSCROLL:
        return colourScroll(page, r, WORD(wParam), SHORT(LOWORD(DWORD(lParam))), HWND(HIWORD(DWORD(lParam))));
    case win::WM_VSCROLL:
        return copiesSpin(page, r, WORD(wParam));
    case win::WM_LBUTTONDBLCLK:
        colourDoubleClick(page, r, {SHORT(LOWORD(DWORD(lParam))), SHORT(HIWORD(DWORD(lParam)))});
        return 0;
    case SPM_MARKDIRTY:
        // Only sets the flag; the loop and the refresh follow in pageDialogProc once this message
        // is done.
        r.dirty = true;
        return 1;
    case SPM_CHECKCUSTOMSIZE:
        checkCustomSize(page, r);
        return 1;
    case SPM_GETHELPTEXT: {
        // The tip of the control: its window properties, or the list entry under the pointer.
        const HWND control = GetDlgItem(page, int(wParam));
        // Taken as signed, since screen coordinates may be negative.
        const win::POINT at{SHORT(LOWORD(DWORD(lParam))), SHORT(HIWORD(DWORD(lParam)))};
        for (const ChoiceList* list : {&r.paperSource, &r.paperSize, &r.resolution, &r.colourFormat, &r.paperType,
                                       &r.quality, &r.documentType, &r.halftoning})
            if (list->window && list->window == control)
                if (const auto entry = entryAtPoint(*list, at)) {
                    SetWindowLongPtr(page, win::DWL_MSGRESULT, LPARAM(MAKELONG(entry->tip, entry->module)));
                    return 1;
                }
        // Reached when no list entry lies under the pointer. Property "I" is the module and "S"
        // the string id; without a string the result is 0 and timerStep shows nothing.
        const auto module = win::HINSTANCE(win::GetProp(control, "I"));
        const auto string = WORD(win::GetProp(control, "S"));
        SetWindowLongPtr(page, win::DWL_MSGRESULT, control && string ? LPARAM(MAKELONG(string, module)) : 0);
        return 1;
    }
    case SPM_SETTIPWINDOW:
        // The result is the previous owner, so that the sender can restore it later.
        SetWindowLongPtr(page, win::DWL_MSGRESULT, r.tip ? LPARAM(setHelpTipOwner(r.tip.get(), HWND(wParam))) : 0);
        return 1;
    default:
        return 0;
    }
}

} // namespace

void runConstraintLoop(HWND page, SheetRecord& r, bool force)
{
    const bool noDocumentTypes = r.model.header().layoutVersion == 1;
    // Layout version 1 has no document types, so the last slot is left out.
    const int slots = noDocumentTypes ? kItemSlots - 1 : kItemSlots;
    // The event is taken out before the loop starts, so that a code set during the loop is kept
    // for the next round.
    const SHORT saved = r.eventCode;
    r.eventCode = 0;
    // Refreshing controls sends notifications back to pageDialogProc, which returns early while
    // this is set and so starts no loop within the loop.
    r.refreshing = true;
    force = force || r.dirty;
    // Passes repeat until one changes nothing. If the resolution changes in pass 1 and nothing in
    // pass 2, the loop ends after two. Each refresh and the hook must therefore come to rest, or
    // it never ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (int slot = 0; slot < slots; ++slot) {
            ItemHandler* handler = handlerOf(r, SettingsItemSlot(slot));
            if (!handler)
                continue;
            // Called with null settings, the handler says whether the event concerns its slot; 0
            // skips the refresh. A forced run does not ask.
            if (!force && handler(nullptr, r.modelBytes, saved) == 0)
                continue;
            if (const Refresh refresh = refreshOf(SettingsItemSlot(slot)); refresh && refresh(page, r))
                changed = true;
        }
        // The driver is asked once after each pass, when all slots have been settled.
        if (askHook(page, r, SPM_CONSTRAINTPASS, 0, 0))
            changed = true;
    }
    r.refreshing = false;
}

void refreshPage(HWND page, SheetRecord& r)
{
    // The tip may describe an entry that is about to change.
    hideHelpTip(r.tip.get());
    r.refreshing = true;
    for (const Item* item : kItemsInOrder)
        if (item->show)
            item->show(page, r);
    // The hook still sees the copy shown before, so it can compare it with the working one; only
    // afterwards is it replaced.
    askHook(page, r, SPM_UPDATEPAGE, r.dirty ? 1 : 0, reinterpret_cast<LPARAM>(&r.shown));
    r.shown = r.working;
    // ModeChanged stays set, because pageDialogProc still has to report it to the sheet.
    r.working.flags &= WORD(~inkdrv::settings_flag::PageChanged);
    r.refreshing = false;
    r.dirty = false;
}

WORD pageDialogProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam, LPARAM userValue)
{
    const auto* link = reinterpret_cast<const PageLink*>(userValue);
    SheetRecord* r = link ? link->record : nullptr;
    // The record is gone, or no cell is known yet. Nothing but the default focus can be answered.
    if (!r)
        return message == win::WM_INITDIALOG ? 1 : 0;
    win::LRESULT result = 0;
    // A nonzero answer means the driver has handled the message, and the items do not see it. Its
    // event code is positive, so it does not start the loop by itself.
    if (r->hook && r->hook(&r->working, r->modelBytes, page, message, wParam, lParam)) {
        r->eventCode = 14;
        result = 1;
    } else {
        result = dispatch(page, *r, message, wParam, lParam, userValue);
    }
    // The page may have gone with its sheet, and the record with the pages.
    if (link->record != r || r->refreshing || !IsWindow(page))
        return WORD(result);
    // From here on the items work on the page shown, even if the message came to the frame.
    page = workPage(page, *r);
    // Dirty forces all slots; a negative event code alone lets each handler decide. The loop runs
    // before the refresh, so that the page shows settled values.
    if (r->dirty || r->eventCode < 0)
        runConstraintLoop(page, *r, r->dirty);
    if (r->dirty || (r->working.flags & inkdrv::settings_flag::PageChanged))
        refreshPage(page, *r);
    // Sent once per round of changes: changeReported blocks repeats until apply() clears it.
    if (r->systemPath && (r->working.flags & inkdrv::settings_flag::ModeChanged) && !r->changeReported) {
        SendMessage(GetParent(page), win::PSM_CHANGED, page, 0);
        r->changeReported = true;
    }
    return WORD(result);
}

win::BOOL systemPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    static win::HBRUSH faceBrush = 0;
    if (message == win::WM_INITDIALOG) {
        // The page's cell comes in the lParam of its PROPSHEETPAGE and is stored before it is read
        // below, so WM_INITDIALOG already finds its record. Earlier messages see 0.
        const auto* record = reinterpret_cast<const win::PROPSHEETPAGE*>(lParam);
        SetWindowLongPtr(page, win::DWL_USER, record ? record->lParam : 0);
    }
    const LPARAM userValue = GetWindowLongPtr(page, win::DWL_USER);
    const auto* link = reinterpret_cast<const PageLink*>(userValue);
    if (message == win::WM_CTLCOLOR && link && link->record) {
        const WORD kind = HIWORD(DWORD(lParam));
        const HWND control = HWND(LOWORD(DWORD(lParam)));
        char className[32]{};
        win::GetClassName(control, className, sizeof className);
        const WORD mask = link->record->descriptor->colouringMask;
        const DWORD style = DWORD(GetWindowLong(control, win::GWL_STYLE));
        // Owner-drawn buttons get the hollow brush, so no background is painted behind them.
        if (kind == win::CTLCOLOR_MSGBOX && sameText(className, "button") && (style & 0x0F) == win::BS_OWNERDRAW)
            return win::BOOL(win::GetStockObject(win::HOLLOW_BRUSH));
        // One mask bit per kind of control: kind 2 tests bit 4. Larger kinds are never coloured
        // here.
        bool colour = kind <= 6 && (mask & (1u << kind));
        // The list part of a combo box with this style bit has its own mask bit, 0x80, which
        // overrides the one for list boxes.
        if (kind == win::CTLCOLOR_LISTBOX && sameText(className, "combobox") && (style & 2))
            colour = (mask & 0x80) != 0;
        if (colour) {
            const win::HDC dc = win::HDC(wParam);
            win::SetTextColor(dc, win::GetSysColor(win::COLOR_WINDOWTEXT));
            win::SetBkColor(dc, win::GetSysColor(win::COLOR_BTNFACE));
            // Made at the first use and shared by all pages. It must stay alive after the return,
            // because the system paints with it.
            if (!faceBrush)
                faceBrush = win::CreateSolidBrush(win::GetSysColor(win::COLOR_BTNFACE));
            return win::BOOL(faceBrush);
        }
    }
    if (message == win::WM_SYSCOLORCHANGE)
        wg::systemColoursChanged();
    // Dropped when the colours change or a page goes; the next request makes one with the colour
    // then valid.
    if ((message == win::WM_SYSCOLORCHANGE || message == win::WM_DESTROY) && faceBrush) {
        win::DeleteObject(faceBrush);
        faceBrush = 0;
    }
    return win::BOOL(pageDialogProc(page, message, wParam, lParam, userValue));
}

} // namespace settingsui
