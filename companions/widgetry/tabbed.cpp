// The tabbed dialog: a frame template and the templates of its pages, from the resource library (ids up to 30000)
// or the driver's language library (above). The frame is made larger by a tab strip and a page area above its own
// controls, which keep their places relative to each other; every page is made at once, hidden, so that the
// procedure reaches each control from the first message on. The procedure is called with the block's user value as
// a fifth argument: first for the frame's WM_INITDIALOG, then for each page's.
//
// A block whose page templates are none of them there runs its frame alone: the frame then holds all the controls.
#include "companions/widgetry/tabbed.h"

#include "companions/widgetry/widgetry.h"
#include "platform/commctrl/commctrl.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/resourcescript.h"
#include "platform/kernel/systeminfo.h"
#include "platform/kernel/tasks.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/draw3d.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace widgetry {
namespace {

constexpr WORD kHighestSharedTemplate = 30000;
constexpr int kMostPages = 6;
constexpr const char* kTabStripClass = "widgetry_TabStrip";

// The frame's layout around its pages, in dialog units.
constexpr int kMargin = 6;
constexpr int kTabHeight = 13;

struct Page {
    WORD templateId = 0;
    res::DialogTemplate shape;
    HWND window = 0;
    std::string title;
    bool enabled = true;
    bool shown = true;
};

struct TabbedDialog {
    DialogBlock block;
    std::vector<Page> pages;
    HWND frame = 0;
    HWND strip = 0;
    int current = -1;
    RECT area{};               // the page area in the frame's client pixels
    bool pagesStarted = false; // the pages' procedure calls wait for the frame's WM_INITDIALOG
    bool modal = false;
};

struct Dialogs {
    std::map<HWND, std::unique_ptr<TabbedDialog>> byFrame;
    std::unique_ptr<TabbedDialog> creating; // its first messages come before the map knows the window
    bool failed = false;                    // the window that stays could not make its pages
};

Dialogs& dialogs()
{
    static Dialogs all;
    return all;
}

TabbedDialog* dialogOfFrame(HWND frame)
{
    Dialogs& all = dialogs();
    if (const auto found = all.byFrame.find(frame); found != all.byFrame.end())
        return found->second.get();
    if (!all.creating)
        return nullptr;
    all.creating->frame = frame;
    TabbedDialog* made = all.creating.get();
    all.byFrame[frame] = std::move(all.creating);
    return made;
}

// The dialog a window belongs to: the frame itself or one of its pages.
TabbedDialog* dialogOf(HWND window)
{
    if (!window)
        return nullptr;
    Dialogs& all = dialogs();
    if (const auto found = all.byFrame.find(window); found != all.byFrame.end())
        return found->second.get();
    if (const auto found = all.byFrame.find(GetParent(window)); found != all.byFrame.end())
        for (const Page& page : found->second->pages)
            if (page.window == window)
                return found->second.get();
    return nullptr;
}

HINSTANCE libraryFor(const DialogBlock& block, WORD templateId)
{
    return templateId > kHighestSharedTemplate && block.templates ? block.templates : block.resources;
}

std::optional<res::DialogTemplate> loadTemplate(HINSTANCE module, WORD id)
{
    const HRSRC found = FindResource(module, ResourceKey(id), ResourceKey(RT_DIALOG));
    if (!found)
        return std::nullopt;
    const HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    auto decoded = bytes ? res::decodeDialog({bytes, SizeofResource(module, found)}) : std::nullopt;
    FreeResource(loaded);
    return decoded;
}

// The pages the block lists, up to its grid and to six; empty when none of them is in the libraries.
std::vector<Page> listedPages(const DialogBlock& block)
{
    std::vector<Page> pages;
    if (!block.pageTemplates)
        return pages;
    const int most = std::min(int(block.columns) * int(block.rows), kMostPages);
    for (int i = 0; i < most && block.pageTemplates[i] != 0; ++i) {
        Page page;
        page.templateId = block.pageTemplates[i];
        const auto shape = loadTemplate(libraryFor(block, page.templateId), page.templateId);
        if (!shape)
            return {};
        page.shape = *shape;
        page.title = shape->caption;
        pages.push_back(std::move(page));
    }
    return pages;
}

int pageWidth(const std::vector<Page>& pages)
{
    int width = 0;
    for (const Page& page : pages)
        width = std::max(width, int(page.shape.cx));
    return width;
}

int pageHeight(const std::vector<Page>& pages)
{
    int height = 0;
    for (const Page& page : pages)
        height = std::max(height, int(page.shape.cy));
    return height;
}

// The frame grown by the tab strip and the page area; its own controls move below the pages, and right when the
// pages are wider than the frame was.
res::DialogTemplate grownFrame(res::DialogTemplate frame, const std::vector<Page>& pages)
{
    const int down = kMargin + kTabHeight + pageHeight(pages) + 2;
    const int width = std::max(int(frame.cx), pageWidth(pages) + 2 * kMargin + 2);
    const int right = width - int(frame.cx);
    for (auto& item : frame.items) {
        item.y = INT(item.y + down);
        item.x = INT(item.x + right);
    }
    frame.cx = INT(width);
    frame.cy = INT(frame.cy + down);
    return frame;
}

// ---- the procedure's calls ----

LRESULT callProcedure(const TabbedDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return dialog.block.procedure(window, message, wParam, lParam, dialog.block.user);
}

LRESULT notifyPage(TabbedDialog& dialog, int index, int code)
{
    const HWND page = dialog.pages[std::size_t(index)].window;
    if (!page)
        return 0;
    NMHDR header{dialog.frame, kTabStripId, code};
    SetWindowLongPtr(page, DWL_MSGRESULT, 0);
    SendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    return GetWindowLongPtr(page, DWL_MSGRESULT);
}

// ---- the tabs ----

bool selectable(const TabbedDialog& dialog, int index)
{
    if (index < 0 || index >= int(dialog.pages.size()))
        return false;
    const Page& page = dialog.pages[std::size_t(index)];
    return page.window && page.enabled && page.shown;
}

void activate(TabbedDialog& dialog, int index)
{
    if (index == dialog.current || !selectable(dialog, index))
        return;
    if (dialog.current >= 0 && notifyPage(dialog, dialog.current, PSN_KILLACTIVE) != 0)
        return; // the page keeps the user until its fields are right
    const bool stripHadFocus = GetFocus() == dialog.strip;
    const int previous = dialog.current;
    dialog.current = index;
    const HWND page = dialog.pages[std::size_t(index)].window;
    notifyPage(dialog, index, PSN_SETACTIVE);
    ShowWindow(page, SW_SHOW);
    if (previous >= 0)
        ShowWindow(dialog.pages[std::size_t(previous)].window, SW_HIDE);
    InvalidateRect(dialog.strip, nullptr, FALSE);
    if (stripHadFocus)
        SetFocus(dialog.strip);
}

// The next tab that can be chosen from `from` in the direction `step`, or -1.
int nextSelectable(const TabbedDialog& dialog, int from, int step)
{
    for (int i = from + step; i >= 0 && i < int(dialog.pages.size()); i += step)
        if (selectable(dialog, i))
            return i;
    return -1;
}

// When the page shown is greyed or hidden, another takes its place.
void leaveUnselectable(TabbedDialog& dialog)
{
    if (dialog.current < 0 || selectable(dialog, dialog.current))
        return;
    int next = nextSelectable(dialog, -1, 1);
    if (next < 0)
        return;
    const int previous = dialog.current;
    dialog.current = -1;
    ShowWindow(dialog.pages[std::size_t(previous)].window, SW_HIDE);
    activate(dialog, next);
}

// The tabs' rectangles in the strip's client pixels; a hidden tab has an empty one.
std::vector<RECT> tabRects(const TabbedDialog& dialog, HDC dc)
{
    std::vector<RECT> rects;
    RECT client;
    GetClientRect(dialog.strip, &client);
    int x = 2;
    for (const Page& page : dialog.pages) {
        RECT r{};
        if (page.shown) {
            SIZE extent{};
            GetTextExtentPoint(dc, page.title.c_str(), int(page.title.size()), &extent);
            SetRect(&r, x, 2, x + extent.cx + 16, client.bottom);
            x = r.right;
        }
        rects.push_back(r);
    }
    return rects;
}

HFONT frameFont(const TabbedDialog& dialog)
{
    return HFONT(SendMessage(dialog.frame, WM_GETFONT, 0, 0));
}

void paintStrip(HWND strip)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(strip, &paint);
    const TabbedDialog* dialog = dialogOf(GetParent(strip));
    RECT client;
    GetClientRect(strip, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (!dialog) {
        EndPaint(strip, &paint);
        return;
    }
    const HGDIOBJ old = SelectObject(dc, frameFont(*dialog));
    const auto rects = tabRects(*dialog, dc);
    SetBkMode(dc, TRANSPARENT);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW),
                   dark = GetSysColor(COLOR_3DDKSHADOW);
    user::drawLine(dc, 0, client.bottom - 1, client.right, client.bottom - 1, light);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Page& page = dialog->pages[i];
        if (!page.shown)
            continue;
        RECT r = rects[i];
        const bool chosen = int(i) == dialog->current;
        if (chosen)
            InflateRect(&r, 2, 0), r.top -= 2; // the chosen tab stands out and opens into its page
        user::drawLine(dc, r.left, r.top + 2, r.left, r.bottom, light);
        user::drawLine(dc, r.left + 1, r.top + 1, r.left + 2, r.top + 2, light);
        user::drawLine(dc, r.left + 2, r.top, r.right - 2, r.top, light);
        user::drawLine(dc, r.right - 2, r.top + 1, r.right - 1, r.top + 2, dark);
        user::drawLine(dc, r.right - 1, r.top + 2, r.right - 1, r.bottom - (chosen ? 0 : 1), dark);
        user::drawLine(dc, r.right - 2, r.top + 2, r.right - 2, r.bottom - (chosen ? 0 : 1), shadow);
        if (chosen)
            user::drawLine(dc, r.left + 1, r.bottom - 1, r.right - 2, r.bottom - 1, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(page.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        RECT text = r;
        text.top += chosen ? 1 : 2;
        DrawText(dc, page.title.c_str(), int(page.title.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (chosen && GetFocus() == strip) {
            RECT focus = r;
            InflateRect(&focus, -3, -3);
            DrawFocusRect(dc, &focus);
        }
    }
    SelectObject(dc, old);
    EndPaint(strip, &paint);
}

void clickStrip(HWND strip, POINT point)
{
    TabbedDialog* dialog = dialogOf(GetParent(strip));
    if (!dialog)
        return;
    const HDC dc = GetDC(strip);
    const HGDIOBJ old = SelectObject(dc, frameFont(*dialog));
    const auto rects = tabRects(*dialog, dc);
    SelectObject(dc, old);
    ReleaseDC(strip, dc);
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], point))
            activate(*dialog, int(i));
}

LRESULT stripProcedure(HWND strip, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        paintStrip(strip);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(strip);
        clickStrip(strip, {SHORT(LOWORD(DWORD(lParam))), SHORT(HIWORD(DWORD(lParam)))});
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(strip, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (TabbedDialog* dialog = dialogOf(GetParent(strip)); dialog && (wParam == VK_LEFT || wParam == VK_RIGHT))
            if (const int next = nextSelectable(*dialog, dialog->current, wParam == VK_LEFT ? -1 : 1); next >= 0)
                activate(*dialog, next);
        return 0;
    default:
        return DefWindowProc(strip, message, wParam, lParam);
    }
}

// ---- the messages the frame and its pages take ----

std::optional<LRESULT> dialogMessage(TabbedDialog& dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TDM_SHOWCONTROL:
        if (const HWND control = findControl(dialog.frame, WORD(wParam)))
            ShowWindow(control, lParam ? SW_SHOW : SW_HIDE);
        return 1;
    case TDM_ENABLECONTROL:
        if (const HWND control = findControl(dialog.frame, WORD(wParam)))
            EnableWindow(control, lParam != 0);
        return 1;
    case TDM_HIDETAB:
    case TDM_SETTAB: {
        const auto* state = reinterpret_cast<const TabState*>(lParam);
        if (!state || state->tab >= dialog.pages.size())
            return 0;
        Page& page = dialog.pages[state->tab];
        if (message == TDM_HIDETAB)
            page.shown = state->state == 0;
        else
            page.enabled = state->state != 0;
        if (message == TDM_SETTAB && state->title)
            page.title = state->title;
        leaveUnselectable(dialog);
        InvalidateRect(dialog.strip, nullptr, TRUE);
        return 1;
    }
    default:
        return std::nullopt;
    }
}

BOOL pageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    TabbedDialog* dialog = dialogOf(page);
    if (!dialog || !dialog->pagesStarted)
        return FALSE;
    if (const auto answer = dialogMessage(*dialog, message, wParam, lParam))
        return BOOL(*answer);
    return BOOL(callProcedure(*dialog, page, message, wParam, lParam));
}

// Makes the tab strip and every page, hidden; their procedure calls start with the frame's own.
bool makePages(TabbedDialog& dialog)
{
    const HWND frame = dialog.frame;
    RECT client;
    GetClientRect(frame, &client);
    RECT strip{kMargin, kMargin, 0, kMargin + kTabHeight};
    RECT area{kMargin, kMargin + kTabHeight, 0, INT(kMargin + kTabHeight + pageHeight(dialog.pages) + 2)};
    MapDialogRect(frame, &strip);
    MapDialogRect(frame, &area);
    strip.right = area.right = client.right - (strip.left);
    dialog.area = area;
    dialog.strip = CreateWindow(kTabStripClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, strip.left, strip.top,
                                strip.right - strip.left, strip.bottom - strip.top, frame, HMENU(kTabStripId),
                                HINSTANCE(GetWindowWord(frame, GWW_HINSTANCE)), nullptr);
    if (!dialog.strip)
        return false;
    for (Page& page : dialog.pages) {
        res::DialogTemplate shape = page.shape;
        shape.style = (shape.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE)) | WS_CHILD;
        shape.x = shape.y = 0;
        const auto bytes = res::encodeDialog(shape);
        page.window = CreateDialogIndirectParam(libraryFor(dialog.block, page.templateId), bytes, frame, &pageProcedure,
                                                dialog.block.user);
        if (!page.window)
            return false;
        // Tab goes through the page shown as through the frame's own controls.
        SetWindowLong(page.window, GWL_EXSTYLE, GetWindowLong(page.window, GWL_EXSTYLE) | LONG(WS_EX_CONTROLPARENT));
        MoveWindow(page.window, area.left + 2, area.top + 2, area.right - area.left - 4, area.bottom - area.top - 4,
                   FALSE);
    }
    return true;
}

// The page area's raised border, open at the top where the chosen tab joins it.
void paintPageBorder(const TabbedDialog& dialog, HDC dc)
{
    const RECT& e = dialog.area;
    user::drawLine(dc, e.left, e.top, e.left, e.bottom, GetSysColor(COLOR_BTNHIGHLIGHT));
    user::drawLine(dc, e.left, e.bottom - 1, e.right, e.bottom - 1, GetSysColor(COLOR_3DDKSHADOW));
    user::drawLine(dc, e.left + 1, e.bottom - 2, e.right - 1, e.bottom - 2, GetSysColor(COLOR_BTNSHADOW));
    user::drawLine(dc, e.right - 1, e.top, e.right - 1, e.bottom, GetSysColor(COLOR_3DDKSHADOW));
    user::drawLine(dc, e.right - 2, e.top, e.right - 2, e.bottom - 1, GetSysColor(COLOR_BTNSHADOW));
}

BOOL initialiseFrame(TabbedDialog& dialog, WPARAM wParam)
{
    // A page that cannot be made (a control class missing, say) fails the whole dialog.
    if (!dialog.pages.empty() && !makePages(dialog)) {
        if (dialog.modal)
            EndDialog(dialog.frame, -1);
        else
            dialogs().failed = true;
        return FALSE;
    }
    const LRESULT answer = callProcedure(dialog, dialog.frame, WM_INITDIALOG, wParam, dialog.block.user);
    dialog.pagesStarted = true;
    for (const Page& page : dialog.pages)
        callProcedure(dialog, page.window, WM_INITDIALOG, 0, dialog.block.user);
    if (dialog.pages.empty())
        return BOOL(answer);
    int first = std::min<int>(dialog.block.firstPage, int(dialog.pages.size()) - 1);
    if (!selectable(dialog, first))
        first = nextSelectable(dialog, -1, 1);
    activate(dialog, first);
    // The first control of the page shown takes the focus, unless the procedure chose one itself.
    if (answer && dialog.current >= 0)
        if (const HWND control = GetNextDlgTabItem(dialog.pages[std::size_t(dialog.current)].window, 0, FALSE)) {
            SetFocus(control);
            return FALSE;
        }
    return BOOL(answer);
}

BOOL frameProcedure(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    TabbedDialog* dialog = dialogOfFrame(frame);
    if (!dialog)
        return FALSE;
    if (message == WM_INITDIALOG)
        return initialiseFrame(*dialog, wParam);
    if (const auto answer = dialogMessage(*dialog, message, wParam, lParam))
        return BOOL(*answer);
    if (message == WM_ERASEBKGND && !dialog->pages.empty()) {
        RECT client;
        GetClientRect(frame, &client);
        const HDC dc = HDC(wParam);
        const auto brush = HBRUSH(callProcedure(*dialog, frame, WM_CTLCOLOR, wParam, MAKELONG(frame, CTLCOLOR_DLG)));
        FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        paintPageBorder(*dialog, dc);
        return TRUE;
    }
    const BOOL answer = BOOL(callProcedure(*dialog, frame, message, wParam, lParam));
    if (message == WM_NCDESTROY)
        dialogs().byFrame.erase(frame);
    return answer;
}

// The block checked and its dialog's template ready, with its pages grown into the frame.
std::optional<std::vector<BYTE>> prepare(const DialogBlock* block, bool modal)
{
    if (!block || block->version != DialogBlock::kVersion || !block->procedure || block->frameTemplate == 0)
        return std::nullopt;
    auto frame = loadTemplate(libraryFor(*block, block->frameTemplate), block->frameTemplate);
    if (!frame)
        return std::nullopt;
    auto made = std::make_unique<TabbedDialog>();
    made->block = *block;
    made->modal = modal;
    made->pages = listedPages(*block);
    const auto bytes = res::encodeDialog(made->pages.empty() ? *frame : grownFrame(*frame, made->pages));
    dialogs().creating = std::move(made);
    return bytes;
}

} // namespace

HWND findControl(HWND window, WORD id)
{
    const TabbedDialog* dialog = dialogOf(window);
    if (!dialog)
        return GetDlgItem(window, id);
    if (const HWND control = GetDlgItem(dialog->frame, id))
        return control;
    for (const Page& page : dialog->pages)
        if (const HWND control = page.window ? GetDlgItem(page.window, id) : 0)
            return control;
    return 0;
}

bool onShownPage(HWND window, WORD id)
{
    const TabbedDialog* dialog = dialogOf(window);
    if (!dialog)
        return GetDlgItem(window, id) != 0;
    if (GetDlgItem(dialog->frame, id))
        return true;
    return dialog->current >= 0 && GetDlgItem(dialog->pages[std::size_t(dialog->current)].window, id) != 0;
}

WORD shownTab(HWND window)
{
    const TabbedDialog* dialog = dialogOf(window);
    return dialog && dialog->current >= 0 ? WORD(dialog->current) : 0;
}

bool registerTabStripClass(HINSTANCE instance)
{
    WNDCLASS strip;
    strip.style = CS_GLOBALCLASS;
    strip.lpfnWndProc = stripProcedure;
    strip.hInstance = instance;
    strip.hCursor = LoadCursor(0, ResourceKey(IDC_ARROW));
    strip.lpszClassName = kTabStripClass;
    return RegisterClass(&strip) != 0;
}

void unregisterTabStripClass(HINSTANCE instance)
{
    UnregisterClass(kTabStripClass, instance);
}

// Before Windows 95 F1 gives no WM_HELP: it reaches the focused control, which ignores it. While a tabbed dialog
// runs, a message filter of its task hands the key to the page shown, as the page's own WM_KEYDOWN.
bool systemHasHelpRequests()
{
    const WORD version = LOWORD(GetVersion());
    return (LOBYTE(version) << 8 | HIBYTE(version)) >= 0x35F; // 3.95 and later
}

std::map<HTASK, HHOOK>& helpKeyHooks()
{
    static std::map<HTASK, HHOOK> hooks;
    return hooks;
}

LRESULT helpKeyFilter(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && message && message->message == WM_KEYDOWN && message->wParam == VK_F1)
        for (const auto& [frame, dialog] : dialogs().byFrame)
            if (message->hwnd == frame || IsChild(frame, message->hwnd)) {
                if (dialog->current >= 0)
                    if (const HWND page = dialog->pages[std::size_t(dialog->current)].window)
                        SendMessage(page, WM_KEYDOWN, VK_F1, message->lParam);
                return 1;
            }
    return CallNextHookEx(helpKeyHooks()[GetCurrentTask()], code, wParam, lParam);
}

INT runDialog(const DialogBlock* block)
{
    const auto bytes = prepare(block, true);
    if (!bytes)
        return -1;
    const HTASK task = GetCurrentTask();
    const bool filterHelpKey = !systemHasHelpRequests() && !helpKeyHooks().contains(task);
    if (filterHelpKey)
        helpKeyHooks()[task] = SetWindowsHookEx(WH_MSGFILTER, &helpKeyFilter, 0, task);
    const int result = DialogBoxIndirectParam(libraryFor(*block, block->frameTemplate), *bytes, block->owner,
                                              &frameProcedure, block->user);
    if (filterHelpKey) {
        UnhookWindowsHookEx(helpKeyHooks()[task]);
        helpKeyHooks().erase(task);
    }
    dialogs().creating.reset();
    return INT(result);
}

HWND createFramedWindow(const DialogBlock* block)
{
    const auto bytes = prepare(block, false);
    if (!bytes)
        return 0;
    dialogs().failed = false;
    HWND window = CreateDialogIndirectParam(libraryFor(*block, block->frameTemplate), *bytes, block->owner,
                                            &frameProcedure, block->user);
    dialogs().creating.reset();
    if (window && dialogs().failed) {
        DestroyWindow(window);
        window = 0;
    }
    return window;
}

WORD tabOfControl(HWND window, HWND control)
{
    const TabbedDialog* dialog = dialogOf(window);
    if (!dialog || !control)
        return 0;
    for (std::size_t i = 0; i < dialog->pages.size(); ++i)
        if (const HWND page = dialog->pages[i].window; page && (control == page || IsChild(page, control)))
            return WORD(i);
    return WORD(std::max(dialog->current, 0));
}

void selectTab(HWND window, WORD tab)
{
    if (TabbedDialog* dialog = dialogOf(window))
        activate(*dialog, tab);
}

} // namespace widgetry
