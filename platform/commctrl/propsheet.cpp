// Property sheets: the frame, its tab strip and the life of its pages.
#include "platform/commctrl/commctrl.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/machine.h"
#include "platform/user/controls.h"
#include "platform/user/draw3d.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace win {

// A page as the library keeps it: its own copy of the record and the title.
struct PropertySheetPage {
    // The page's WM_INITDIALOG and its release callback get the address of this copy, so it must
    // stay in place until releasePage().
    PROPSHEETPAGE record;
    std::string title;
    // Stays 0 until the tab is first chosen; notifyPage() passes over a page in that state.
    HWND window = 0;
    // Set and cleared by the page's own PSM messages and cleared by applyAll(); Apply is enabled
    // while at least one page has it set.
    bool changed = false;
};

namespace {

// Raised in CreatePropertySheetPage() and lowered in releasePage(), the one place where a page is
// deleted.
int& pageCount()
{
    static int count = 0;
    return count;
}

// Layout of the frame, in dialog units of the pages' font.
constexpr int kMargin = 6;
constexpr int kTabHeight = 13;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
constexpr UINT kSelectTab = WM_USER + 1; // from the tab strip: wParam the tab chosen

// The window class of the tab strip; the frame around it is an ordinary dialog.
const char kFrameClass[] = "PropertySheetTabs";

// Lives on the stack of PropertySheet() for as long as the modal dialog runs. The frame keeps a
// pointer to it in DWL_USER, through which the tab strip reaches it too.
struct Sheet {
    const PROPSHEETHEADER* header = nullptr;
    std::vector<HPROPSHEETPAGE> pages;
    // Runs parallel to pages: the same index gives a page and its decoded template.
    std::vector<res::DialogTemplate> templates;
    // -1 until the first page has been activated.
    int current = -1;
    // Once set it stays set, which is why Cancel after Apply still reports 1.
    bool applied = false;
    HWND frame = 0;
    HWND tabs = 0;
    RECT pageArea{}; // in the frame's client pixels
};

// The sheets open now, innermost last, for the help key below Windows 95.
std::vector<Sheet*>& openSheets()
{
    static std::vector<Sheet*> sheets;
    return sheets;
}

// Null until initialiseFrame() has stored the pointer, so callers must be ready for messages that
// come earlier.
Sheet* sheetOf(HWND frame)
{
    return reinterpret_cast<Sheet*>(GetWindowLongPtr(frame, DWL_USER));
}

std::optional<res::DialogTemplate> pageTemplate(const PROPSHEETPAGE& page)
{
    const HRSRC found = FindResource(page.hInstance, ResourceKey(page.pszTemplate), ResourceKey(RT_DIALOG));
    if (!found)
        return std::nullopt;
    const HGLOBAL loaded = LoadResource(page.hInstance, found);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    // Decoded before FreeResource, because the bytes lie in the locked resource. A missing
    // resource and one that cannot be decoded both end as no template.
    auto decoded = bytes ? res::decodeDialog({bytes, SizeofResource(page.hInstance, found)}) : std::nullopt;
    FreeResource(loaded);
    return decoded;
}

LRESULT notifyPage(HPROPSHEETPAGE page, HWND frame, int code)
{
    // A page never shown hears nothing, and its answer counts as 0: it does not object to being
    // left and has nothing to apply or reset.
    if (!page->window)
        return 0;
    // The record can live on the stack because SendMessage returns only after the page has handled
    // it.
    NMHDR header{frame, 0, code};
    return SendMessage(page->window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

RECT box(int left, int top, int right, int bottom)
{
    RECT r;
    SetRect(&r, left, top, right, bottom);
    return r;
}

// ---- the tab strip ----

std::vector<std::string> tabTitles(HWND tabs)
{
    std::vector<std::string> titles;
    // The strip keeps no titles of its own. It reads them from the sheet of its parent, and
    // without a sheet there are no tabs.
    if (const Sheet* sheet = sheetOf(GetParent(tabs)))
        for (const auto page : sheet->pages)
            titles.push_back(page->title);
    return titles;
}

// The tabs' rectangles, left to right, in the strip's client pixels.
std::vector<RECT> tabRects(HWND tabs, HDC dc)
{
    std::vector<RECT> rects;
    RECT client;
    GetClientRect(tabs, &client);
    // Each tab is its text plus 16 pixels, and the next starts where it ends: texts 30 and 40 wide
    // give 2 to 48 and 48 to 104. The caller must have selected the frame's font into the DC, or
    // painting and mouse hits would disagree.
    int x = 2;
    for (const auto& title : tabTitles(tabs)) {
        SIZE extent{};
        GetTextExtentPoint(dc, title.c_str(), int(title.size()), &extent);
        const RECT r = box(x, 2, x + extent.cx + 16, client.bottom);
        rects.push_back(r);
        x = r.right;
    }
    return rects;
}

void paintTabs(HWND tabs)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(tabs, &paint);
    const Sheet* sheet = sheetOf(GetParent(tabs));
    // The font belongs to the frame, so it is only borrowed here, and the former one is put back
    // before EndPaint.
    const HFONT old = HFONT(SelectObject(dc, HGDIOBJ(SendMessage(GetParent(tabs), WM_GETFONT, 0, 0))));
    RECT client;
    GetClientRect(tabs, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const auto rects = tabRects(tabs, dc);
    const auto titles = tabTitles(tabs);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    user::drawLine(dc, 0, client.bottom - 1, client.right, client.bottom - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    for (std::size_t i = 0; i < rects.size(); ++i) {
        RECT r = rects[i];
        const bool chosen = sheet && int(i) == sheet->current;
        // The chosen tab stands out by 2 pixels at the left, right and top: 2 to 48 with top 2
        // becomes 0 to 50 with top 0.
        if (chosen)
            InflateRect(&r, 2, 0), r.top -= 2;
        // Left and top edges light, right edge dark; the chosen tab opens into the page below it.
        const RECT face = box(r.left + 1, r.top + 1, r.right - 1, chosen ? client.bottom : r.bottom - 1);
        // The chosen tab's face reaches client.bottom and so covers the light line drawn along the
        // strip's lower edge; the other faces stop above that line and leave it visible.
        FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
        user::drawLine(dc, r.left, r.top + 2, r.left, r.bottom - (chosen ? 0 : 1), GetSysColor(COLOR_BTNHIGHLIGHT));
        user::drawLine(dc, r.left + 2, r.top, r.right - 2, r.top, GetSysColor(COLOR_BTNHIGHLIGHT));
        user::drawLine(dc, r.left + 1, r.top + 1, r.left + 2, r.top + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        user::drawLine(dc, r.right - 2, r.top + 1, r.right - 1, r.bottom - 1, GetSysColor(COLOR_3DDKSHADOW));
        user::drawLine(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1, GetSysColor(COLOR_3DDKSHADOW));
        user::drawLine(dc, r.right - 3, r.top + 1, r.right - 3, r.bottom - 1, GetSysColor(COLOR_BTNSHADOW));
        RECT text = r;
        DrawText(dc, titles[i].c_str(), int(titles[i].size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // The focus rectangle depends on who has the focus now, so the strip repaints at
        // WM_SETFOCUS and WM_KILLFOCUS.
        if (chosen && GetFocus() == tabs) {
            RECT focus = text;
            InflateRect(&focus, -4, -3);
            DrawFocusRect(dc, &focus);
        }
    }
    SelectObject(dc, old);
    EndPaint(tabs, &paint);
}

void chooseTabAt(HWND tabs, POINT point)
{
    const HDC dc = GetDC(tabs);
    // The same font as in paintTabs(), so that the measured rectangles match the tabs on the
    // screen.
    SelectObject(dc, HGDIOBJ(SendMessage(GetParent(tabs), WM_GETFONT, 0, 0)));
    const auto rects = tabRects(tabs, dc);
    ReleaseDC(tabs, dc);
    // PtInRect leaves out the right edge, so a point on the border between two tabs, such as x 48
    // above, belongs to the right one only. A click beyond the last tab does nothing.
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], point))
            SendMessage(GetParent(tabs), kSelectTab, WPARAM(i), 0);
}

LRESULT tabsProcedure(HWND tabs, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        paintTabs(tabs);
        return 0;
    case WM_LBUTTONDOWN:
        // Taken before the tab is chosen, so that activatePage() sees the focus on the strip and
        // leaves it there.
        SetFocus(tabs);
        // The coordinates are signed 16-bit halves of lParam; the casts keep negative values
        // negative.
        chooseTabAt(tabs, {SHORT(LOWORD(DWORD(lParam))), SHORT(HIWORD(DWORD(lParam)))});
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(tabs, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        // Without this answer the dialog manager would use the arrow keys to move between
        // controls, and WM_KEYDOWN below would not see them.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (const Sheet* sheet = sheetOf(GetParent(tabs)); sheet && (wParam == VK_LEFT || wParam == VK_RIGHT)) {
            const int step = wParam == VK_LEFT ? -1 : 1;
            const int next = sheet->current + step;
            // The arrows stop at both ends and do not wrap: with 3 pages and the last one current,
            // Right gives 3 and is ignored.
            if (next >= 0 && next < int(sheet->pages.size()))
                SendMessage(GetParent(tabs), kSelectTab, WPARAM(next), 0);
        }
        return 0;
    default:
        return DefWindowProc(tabs, message, wParam, lParam);
    }
}

void registerTabClass()
{
    WNDCLASS wc;
    // Both InitCommonControls() and PropertySheet() come here, so the class may already exist.
    if (GetClassInfo(0, kFrameClass, &wc))
        return;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = tabsProcedure;
    wc.hCursor = LoadCursor(0, ResourceKey(IDC_ARROW));
    wc.lpszClassName = kFrameClass;
    RegisterClass(&wc);
}

// ---- pages ----

// Makes the page at its first activation: WM_INITDIALOG with the page record, then it is placed in the page area.
bool createPage(HWND frame, Sheet& sheet, int index)
{
    const HPROPSHEETPAGE page = sheet.pages[std::size_t(index)];
    // A page is made once and afterwards only shown and hidden, so its controls keep their
    // contents between visits.
    if (page->window)
        return true;
    // A copy, so the sheet's own template stays as it was decoded.
    res::DialogTemplate shape = sheet.templates[std::size_t(index)];
    // The template may describe a popup with a caption, but the page must be a plain child of the
    // frame. WS_VISIBLE goes as well, so that the page appears only when activatePage() shows it.
    shape.style = (shape.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE)) | WS_CHILD;
    shape.x = 0;
    shape.y = 0;
    const auto bytes = res::encodeDialog(shape);
    page->window = CreateDialogIndirectParam(page->record.hInstance, bytes, frame, page->record.pfnDlgProc,
                                             reinterpret_cast<LPARAM>(&page->record));
    if (!page->window)
        return false;
    // Each page fills the whole page area, even when its own template is smaller than the largest
    // one.
    MoveWindow(page->window, sheet.pageArea.left, sheet.pageArea.top, sheet.pageArea.right - sheet.pageArea.left,
               sheet.pageArea.bottom - sheet.pageArea.top, FALSE);
    return true;
}

// Leaving the current page: false when it refuses (its answer to PSN_KILLACTIVE).
bool leaveCurrentPage(HWND frame, Sheet& sheet)
{
    // Before the first page is shown there is nobody to ask.
    if (sheet.current < 0)
        return true;
    return notifyPage(sheet.pages[std::size_t(sheet.current)], frame, PSN_KILLACTIVE) == 0;
}

void activatePage(HWND frame, Sheet& sheet, int index)
{
    // Choosing the current tab again is ignored, so the page is not asked to leave itself.
    if (index == sheet.current || index < 0 || index >= int(sheet.pages.size()))
        return;
    if (!leaveCurrentPage(frame, sheet))
        return;
    // Noted before createPage(), since making a dialog can move the focus.
    const bool stripHadFocus = GetFocus() == sheet.tabs;
    if (!createPage(frame, sheet, index))
        return;
    const int previous = sheet.current;
    // Changed only after the old page has agreed and the new one exists; a refusal or a failure
    // above leaves the old page on show.
    sheet.current = index;
    const HPROPSHEETPAGE page = sheet.pages[std::size_t(index)];
    // Sent while the page is still hidden, so it can bring its controls up to date before it is
    // seen.
    notifyPage(page, frame, PSN_SETACTIVE);
    ShowWindow(page->window, SW_SHOW);
    if (previous >= 0)
        ShowWindow(sheet.pages[std::size_t(previous)]->window, SW_HIDE);
    // The strip draws its chosen tab from sheet.current. No erasing is needed because paintTabs()
    // fills the whole strip.
    InvalidateRect(sheet.tabs, nullptr, FALSE);
    // A tab chosen on the strip keeps the focus there, even when its page is new; the first page shown takes it
    // into the page.
    if (stripHadFocus)
        SetFocus(sheet.tabs);
    else if (const HWND first = GetNextDlgTabItem(page->window, 0, FALSE))
        SetFocus(first);
}

// Callers first get the current page's consent through leaveCurrentPage(). The answers to
// PSN_APPLY are not read, so by this point a page can no longer refuse.
void applyAll(HWND frame, Sheet& sheet)
{
    for (const auto page : sheet.pages) {
        notifyPage(page, frame, PSN_APPLY);
        // Cleared after the page has handled PSN_APPLY, so a PSM_CHANGED sent from within that
        // handling does not linger.
        page->changed = false;
    }
    EnableWindow(GetDlgItem(frame, IDC_SHEET_APPLY), FALSE);
    sheet.applied = true;
}

void noteChange(HWND frame, Sheet& sheet, HWND pageWindow, bool changed)
{
    // Apply depends on all the pages together: if two have changes and one takes its own back, the
    // other keeps the button enabled.
    bool any = false;
    for (const auto page : sheet.pages) {
        if (page->window == pageWindow)
            page->changed = changed;
        any = any || page->changed;
    }
    EnableWindow(GetDlgItem(frame, IDC_SHEET_APPLY), any);
}

void command(HWND frame, Sheet& sheet, WORD id)
{
    switch (id) {
    case IDOK:
        // A refusal keeps the sheet open with nothing applied.
        if (!leaveCurrentPage(frame, sheet))
            return;
        applyAll(frame, sheet);
        EndDialog(frame, 1);
        return;
    case IDCANCEL:
        // Cancelling asks no page for permission; the pages that have a window are told, and the
        // sheet closes.
        for (const auto page : sheet.pages)
            notifyPage(page, frame, PSN_RESET);
        EndDialog(frame, sheet.applied ? 1 : 0);
        return;
    case IDC_SHEET_APPLY:
        // PSN_KILLACTIVE serves here as a check of the input, although the page stays current
        // afterwards.
        if (leaveCurrentPage(frame, sheet))
            applyAll(frame, sheet);
        return;
    case IDC_SHEET_HELP:
        if (sheet.current >= 0)
            notifyPage(sheet.pages[std::size_t(sheet.current)], frame, PSN_HELP);
        return;
    default:
        return;
    }
}

void initialiseFrame(HWND frame, Sheet& sheet)
{
    // Must come first: the strip made below and the page activated at the end send messages that
    // find the sheet through this pointer.
    SetWindowLongPtr(frame, DWL_USER, reinterpret_cast<LPARAM>(&sheet));
    sheet.frame = frame;
    // The right edges wait for the widest page. For a largest page of 200 by 100 units the strip
    // becomes 6,6 to 206,19 and the page area 6,19 to 206,119.
    RECT tabs = box(kMargin, kMargin, 0, kMargin + kTabHeight);
    RECT area = box(kMargin, kMargin + kTabHeight, 0, 0);
    int width = 0, height = 0;
    for (const auto& shape : sheet.templates)
        width = std::max(width, int(shape.cx)), height = std::max(height, int(shape.cy));
    tabs.right = area.right = SHORT(kMargin + width);
    area.bottom = SHORT(area.top + height);
    // Turns dialog units into pixels by the frame's font, which frameTemplate() takes from the
    // first page.
    MapDialogRect(frame, &tabs);
    MapDialogRect(frame, &area);
    sheet.pageArea = area;
    // One pixel on each side is left for the border; paintFrame() widens the area by the same
    // pixel to find it again.
    InflateRect(&sheet.pageArea, -1, -1);
    sheet.tabs = CreateWindow(kFrameClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, tabs.left, tabs.top,
                              tabs.right - tabs.left, tabs.bottom - tabs.top, frame, HMENU(IDC_SHEET_TABS), 0, nullptr);
    EnableWindow(GetDlgItem(frame, IDC_SHEET_APPLY), FALSE);
    // A start page beyond the end falls back to the last: 5 of 3 pages gives index 2. The
    // subtraction cannot wrap, since PropertySheet() refuses a header without pages.
    const int start = int(std::min<UINT>(sheet.header->nStartPage, UINT(sheet.pages.size() - 1)));
    activatePage(frame, sheet, start);
}

void paintFrame(HWND frame, const Sheet& sheet)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(frame, &paint);
    RECT border = sheet.pageArea;
    InflateRect(&border, 1, 1);
    // The page's raised border, open at the top where the chosen tab joins it.
    const RECT edge = box(border.left, border.top - 1, border.right, border.bottom);
    user::drawLine(dc, edge.left, edge.top, edge.left, edge.bottom, GetSysColor(COLOR_BTNHIGHLIGHT));
    user::drawLine(dc, edge.left, edge.bottom - 1, edge.right, edge.bottom - 1, GetSysColor(COLOR_3DDKSHADOW));
    user::drawLine(dc, edge.left + 1, edge.bottom - 2, edge.right - 1, edge.bottom - 2, GetSysColor(COLOR_BTNSHADOW));
    user::drawLine(dc, edge.right - 1, edge.top, edge.right - 1, edge.bottom, GetSysColor(COLOR_3DDKSHADOW));
    user::drawLine(dc, edge.right - 2, edge.top, edge.right - 2, edge.bottom - 1, GetSysColor(COLOR_BTNSHADOW));
    EndPaint(frame, &paint);
}

BOOL frameProcedure(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_INITDIALOG brings the sheet in lParam; the window has no pointer to it yet. Messages
    // before that find no sheet and are left to the dialog manager.
    Sheet* sheet = message == WM_INITDIALOG ? reinterpret_cast<Sheet*>(lParam) : sheetOf(frame);
    if (!sheet)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        initialiseFrame(frame, *sheet);
        return FALSE; // the focus is set on the first page
    case WM_PAINT:
        paintFrame(frame, *sheet);
        return TRUE;
    case WM_COMMAND:
        command(frame, *sheet, WORD(wParam));
        return TRUE;
    case kSelectTab:
        activatePage(frame, *sheet, int(wParam));
        return TRUE;
    case PSM_CHANGED:
    case PSM_UNCHANGED:
        noteChange(frame, *sheet, HWND(wParam), message == PSM_CHANGED);
        return TRUE;
    default:
        return FALSE;
    }
}

// The frame's template: the tab strip and the largest page above a row of buttons at the right.
res::DialogTemplate frameTemplate(const PROPSHEETHEADER& header, const std::vector<res::DialogTemplate>& pages)
{
    int width = 0, height = 0;
    for (const auto& shape : pages)
        width = std::max(width, int(shape.cx)), height = std::max(height, int(shape.cy));
    res::DialogTemplate frame;
    frame.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    // Margins at both sides; downwards a margin, the tabs, the page, a margin, the buttons and a
    // margin. A page of 200 by 100 gives a frame of 212 by 145.
    frame.cx = INT(width + 2 * kMargin);
    frame.cy = INT(height + kTabHeight + 3 * kMargin + kButtonHeight);
    frame.x = 20;
    frame.y = 10;
    frame.caption = header.pszCaption ? header.pszCaption : "";
    // The first page sets the font for the whole frame, so templates must not be empty. A page
    // without a size or face name falls back to 8 point MS Sans Serif.
    frame.pointSize = pages.front().pointSize ? pages.front().pointSize : 8;
    frame.faceName = pages.front().faceName.empty() ? "MS Sans Serif" : pages.front().faceName;
    std::vector<std::pair<int, const char*>> buttons = {
        {IDOK, "OK"}, {IDCANCEL, "Cancel"}, {IDC_SHEET_APPLY, "&Apply"}};
    if (header.dwFlags & PSH_HASHELP)
        buttons.push_back({IDC_SHEET_HELP, "Help"});
    // Counts back from the right margin; the last gap is added back because no button follows it.
    // With a width of 212 and 3 buttons, x is 212 - 6 - 162 + 4 = 48, and the last button ends at
    // 206.
    int x = frame.cx - kMargin - int(buttons.size()) * (kButtonWidth + kButtonGap) + kButtonGap;
    const int y = frame.cy - kMargin - kButtonHeight;
    for (const auto& [id, text] : buttons) {
        res::DialogItem item;
        item.x = INT(x), item.y = INT(y), item.cx = kButtonWidth, item.cy = kButtonHeight;
        item.id = WORD(id);
        item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        item.control = res::ControlClass::Button;
        item.text = std::string(text);
        frame.items.push_back(item);
        x += kButtonWidth + kButtonGap;
    }
    return frame;
}

void releasePage(HPROPSHEETPAGE page)
{
    // The callback runs before the delete, so it can still read the record and free what its
    // lParam refers to. It gets window 0.
    if (page->record.dwFlags & PSP_USECALLBACK && page->record.pfnCallback)
        page->record.pfnCallback(0, PSPCB_RELEASE, &page->record);
    delete page;
    // Lowered last, so livePages() still counts the page while its callback runs.
    --pageCount();
}

bool windows95OrLater()
{
    // With no machine running the answer is false, as it is for Windows 3.1 and for NT.
    const auto* pc = machine::runningMachine();
    return pc && pc->personality().windows != machine::WindowsVersion::Win31 && !pc->personality().isNt();
}

// Before Windows 95 no WM_HELP comes of F1: the key goes to the focused control, which ignores it. The sheet's
// message filter hands it to the current page instead, as the page's own WM_KEYDOWN.
// One filter per task that has a sheet open.
std::map<HTASK, HHOOK>& helpKeyHooks()
{
    static std::map<HTASK, HHOOK> hooks;
    return hooks;
}

LRESULT helpKeyFilter(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    // The filter sees the messages of the task's dialog loops; only F1 being pressed concerns it.
    if (code == MSGF_DIALOGBOX && message && message->message == WM_KEYDOWN && message->wParam == VK_F1) {
        auto& sheets = openSheets();
        // The innermost sheet is tried first. One whose frame is not made yet, or that does not
        // contain the focused window, is passed over, so F1 in an unrelated dialog goes on to the
        // next hook.
        for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
            const Sheet& sheet = **it;
            if (!sheet.frame || (message->hwnd != sheet.frame && !IsChild(sheet.frame, message->hwnd)))
                continue;
            if (sheet.current >= 0)
                if (const HWND page = sheet.pages[std::size_t(sheet.current)]->window)
                    SendMessage(page, WM_KEYDOWN, VK_F1, message->lParam);
            // Nonzero stops the key here, even when the sheet has no page to give it to.
            return 1;
        }
    }
    return CallNextHookEx(helpKeyHooks()[GetCurrentTask()], code, wParam, lParam);
}

// The initialiser registers the module as a side effect at program start; the value itself carries
// no information. windows95OrLater is handed over as a function and is not called here.
const bool registered = [] {
    registerSystemModule({"COMMCTRL",
                          {"commctrl.dll"},
                          {{exported(COMMCTRL_INITCOMMONCONTROLS, &InitCommonControls)},
                           {exported(COMMCTRL_CREATEPROPERTYSHEETPAGE, &CreatePropertySheetPage)},
                           {exported(COMMCTRL_DESTROYPROPERTYSHEETPAGE, &DestroyPropertySheetPage)},
                           {exported(COMMCTRL_PROPERTYSHEET, &PropertySheet)}},
                          &windows95OrLater});
    return true;
}();

} // namespace

HPROPSHEETPAGE CreatePropertySheetPage(const PROPSHEETPAGE* record)
{
    // A page without a dialog procedure could never be shown, so it is refused at once.
    if (!record || !record->pfnDlgProc)
        return nullptr;
    auto page = std::make_unique<PropertySheetPage>();
    page->record = *record;
    // The flag alone is not enough: with PSP_USETITLE and a null title the template's caption is
    // used. If the template cannot be read either, the title stays empty.
    if (record->dwFlags & PSP_USETITLE && record->pszTitle)
        page->title = record->pszTitle;
    else if (const auto shape = pageTemplate(*record))
        page->title = shape->caption;
    // The copied record still points to the caller's string, which may not last; now it points to
    // the page's own.
    page->record.pszTitle = page->title.c_str();
    ++pageCount();
    // From here the caller owns the page and must give it either to PropertySheet() or to
    // DestroyPropertySheetPage(), not to both, since each of them deletes it.
    return page.release();
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page)
{
    if (!page)
        return FALSE;
    // The window goes first, because its dialog procedure may still use the record while it is
    // being destroyed.
    if (page->window)
        DestroyWindow(page->window);
    releasePage(page);
    return TRUE;
}

int PropertySheet(const PROPSHEETHEADER* header)
{
    if (!header || header->nPages == 0 || !header->phpage)
        return -1;
    Sheet sheet;
    sheet.header = header;
    sheet.pages.assign(header->phpage, header->phpage + header->nPages);
    bool complete = true;
    for (const auto page : sheet.pages) {
        auto shape = page ? pageTemplate(page->record) : std::nullopt;
        // One null page or unreadable template spoils the whole sheet: no frame is made and the
        // result stays -1, but the pages are still released below.
        complete = complete && shape.has_value();
        sheet.templates.push_back(shape.value_or(res::DialogTemplate{}));
    }
    int result = -1;
    if (complete) {
        registerTabClass();
        const auto bytes = res::encodeDialog(frameTemplate(*header, sheet.templates));
        const HTASK task = GetCurrentTask();
        // A sheet opened from a page of another sheet in the same task finds the filter in place
        // and shares it. Only the call that installed it removes it, so the inner sheet's end
        // leaves the outer one its help key.
        const bool filterHelpKey = !windows95OrLater() && !helpKeyHooks().contains(task);
        if (filterHelpKey)
            helpKeyHooks()[task] = SetWindowsHookEx(WH_MSGFILTER, &helpKeyFilter, 0, task);
        // Listed before the dialog runs, while sheet.frame is still 0; helpKeyFilter() passes over
        // such a sheet.
        openSheets().push_back(&sheet);
        result = DialogBoxIndirectParam(header->hInstance, bytes, header->hwndParent, frameProcedure,
                                        reinterpret_cast<LPARAM>(&sheet));
        // Removed by address and not simply from the end, so sheets may close in another order
        // than they opened.
        std::erase(openSheets(), &sheet);
        if (filterHelpKey) {
            UnhookWindowsHookEx(helpKeyHooks()[task]);
            helpKeyHooks().erase(task);
        }
    }
    // The page windows went with the frame; every page is released, also one never shown.
    for (const auto page : sheet.pages)
        if (page)
            releasePage(page);
    return result;
}

// Optional for callers that only show sheets, because PropertySheet() registers the class itself.
void InitCommonControls()
{
    registerTabClass();
}

namespace commctrl {

int livePages()
{
    return pageCount();
}

} // namespace commctrl

} // namespace win
