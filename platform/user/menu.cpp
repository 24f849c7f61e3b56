// Menus and accelerators: the menu table, menu bars in window frames, popup menus and their tracking loop.
#include "platform/user/menu.h"

#include "platform/user/dialog.h"
#include "platform/user/draw3d.h"
#include "platform/user/window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace win::user {

namespace {

// For an item with MF_POPUP the submenu's handle is in popup and id stays 0; for others it is the
// reverse. The text is kept raw, with its '&' marks and a tab before the shortcut.
struct Item {
    UINT flags = 0;
    UINT id = 0;
    HMENU popup = 0;
    std::string text;
};

struct Menu {
    std::vector<Item> items;
};

// The tables behind the handles, shared by the whole program. Each accelerator entry holds flags,
// key and command, in that order.
struct Menus {
    std::map<HMENU, Menu> menus;
    HMENU next = 0x4000;
    std::map<HWND, HMENU> systemMenus;
    std::map<HACCEL, std::vector<std::tuple<BYTE, WORD, WORD>>> accelerators;
    HACCEL nextTable = 0x7000;
};

Menus& menus()
{
    static Menus instance;
    return instance;
}

// The pointer holds until that menu is destroyed; creating or destroying other menus does not move
// it. Code that lets the program run in between should look the handle up again.
Menu* findMenu(HMENU handle)
{
    auto found = menus().menus.find(handle);
    return found == menus().menus.end() ? nullptr : &found->second;
}

HMENU newMenu()
{
    Menus& m = menus();
    // Skips 0, which means "no menu", and handles still in use should the counter come round.
    while (m.next == 0 || m.menus.contains(m.next))
        ++m.next;
    const HMENU handle = m.next++;
    m.menus[handle];
    return handle;
}

// The item that a position or a command names; a command is looked for in submenus too.
std::pair<Menu*, std::size_t> locate(HMENU handle, UINT item, UINT flags)
{
    Menu* menu = findMenu(handle);
    if (!menu)
        return {nullptr, 0};
    // A position counts in this menu alone; submenus are not entered.
    if (flags & MF_BYPOSITION)
        return item < menu->items.size() ? std::pair{menu, std::size_t(item)} : std::pair{nullptr, std::size_t(0)};
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const Item& entry = menu->items[i];
        // Separators and submenu items do not answer to a command. The search goes depth first in
        // menu order, so of two items with the same command the one met first wins, even if it is
        // inside a submenu.
        if (!(entry.flags & MF_POPUP) && !(entry.flags & MF_SEPARATOR) && entry.id == item)
            return {menu, i};
        if (entry.flags & MF_POPUP)
            if (auto inner = locate(entry.popup, item, flags); inner.first)
                return inner;
    }
    return {nullptr, 0};
}

Item itemOf(UINT flags, UINT id, const char* text)
{
    Item item;
    // MF_BYPOSITION tells how to find an item and is not a property of it, so it is not stored.
    item.flags = flags & ~MF_BYPOSITION;
    // The id parameter does double duty: with MF_POPUP it carries the submenu's handle.
    if (flags & MF_POPUP)
        item.popup = HMENU(id);
    else
        item.id = id;
    item.text = text && !(flags & MF_SEPARATOR) ? text : "";
    return item;
}

HFONT menuFont()
{
    // Created once and kept, so measuring and drawing use the same font. The negative height asks
    // for the character height, not that of the cell.
    static const HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    return font;
}

int textWidth(HDC dc, const std::string& text)
{
    std::string shown;
    // Measures what DrawText will show: a single '&' vanishes and a double one leaves one. "&File"
    // is measured as "File", and "A&&B" as "A&B", the ++i stepping over the first mark.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '&' || (i + 1 < text.size() && text[i + 1] == '&' && (++i, true)))
            shown += text[i];
    SIZE size{};
    GetTextExtentPoint(dc, shown.data(), int(shown.size()), &size);
    return size.cx;
}

// The letter after the first single '&', in upper case: "Cut && &Paste" skips the doubled mark and
// gives 'P'. A lone '&' at the very end marks nothing.
std::optional<char> mnemonic(const std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
        }
    return std::nullopt;
}

// ---- menu bars ----

struct BarItem {
    std::size_t index;
    RECT rect; // window coordinates
};

// The entries come in menu order, so entry i belongs to item i. Drawing and hit testing both start
// from this layout, which keeps the highlight and the click on the same item.
std::vector<BarItem> barLayout(HWND window, const RECT& bar)
{
    std::vector<BarItem> layout;
    const Menu* menu = findMenu(GetMenu(window));
    if (!menu)
        return layout;
    const HDC dc = GetDC(0);
    const HGDIOBJ old = SelectObject(dc, menuFont());
    int x = bar.left + 2;
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        // The 14 extra pixels are 7 on either side of the text, matching the offset at which
        // drawMenuBar starts it: a text 30 wide takes 44.
        const int width = textWidth(dc, menu->items[i].text) + 14;
        layout.push_back({i, RECT{INT(x), bar.top, INT(x + width), bar.bottom}});
        x += width;
    }
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    return layout;
}

// Gives the bar in window coordinates, with 0, 0 at the window's outer corner, below the frame and
// the caption if there is one.
RECT barRectOf(const Window& window)
{
    const RECT insets = clientInsets(window.style, window.exStyle);
    // The left inset serves as the thickness of the frame on the other sides too.
    const int frame = insets.left;
    // WS_CAPTION is made of two bits, one of which is WS_BORDER; without the full comparison a
    // window with just a border would seem to have a caption.
    const int top = (window.style & WS_CAPTION) == WS_CAPTION ? frame + GetSystemMetrics(SM_CYCAPTION) : frame;
    return {INT(frame), INT(top), INT(window.rect.right - window.rect.left - frame),
            INT(top + GetSystemMetrics(SM_CYMENU))};
}

// The bar item whose menu is open, for each window whose menu bar is being worked: it is drawn highlighted.
std::map<HWND, std::size_t>& openBarItems()
{
    static std::map<HWND, std::size_t> open;
    return open;
}

void redrawBar(HWND handle)
{
    const Window* window = find(handle);
    // Menu tracking lets the program run, so by now the window may be gone, hidden or minimized,
    // or have lost its menu.
    if (!window || !reallyVisible(*window) || (window->style & WS_MINIMIZE) || !menuBarHeight(handle))
        return;
    if (const HDC dc = GetWindowDC(handle)) {
        drawMenuBar(handle, dc, barRectOf(*window));
        ReleaseDC(handle, dc);
    }
}

// Marks the bar item whose menu is open while the bar is worked, and no item once it is left.
class OpenBarItem {
public:
    explicit OpenBarItem(HWND window) : window_(window) {}
    ~OpenBarItem()
    {
        // The mark goes before the redraw, or the bar would be painted highlighted again. As a
        // destructor this covers whichever way trackMenuBar is left.
        openBarItems().erase(window_);
        redrawBar(window_);
    }
    // A copy would clear the mark when it went away, while the bar was still being worked.
    OpenBarItem(const OpenBarItem&) = delete;
    OpenBarItem& operator=(const OpenBarItem&) = delete;
    void set(std::size_t index)
    {
        openBarItems()[window_] = index;
        redrawBar(window_);
    }

private:
    // A handle and not a Window pointer, since the window can be destroyed while its menu is open;
    // redrawBar looks it up afresh.
    HWND window_;
};

void drawMenuText(HDC dc, const std::string& text, RECT r, bool disabled, COLORREF colour)
{
    SetBkMode(dc, TRANSPARENT);
    // The text before a tab is the label on the left, the text after it the shortcut on the right:
    // "&Close\tAlt+F4". Without a tab the position is npos and substr takes the whole text.
    const std::size_t tab = text.find('\t');
    const std::string label = text.substr(0, tab);
    auto draw = [&](RECT at, COLORREF c) {
        SetTextColor(dc, c);
        DrawText(dc, label.c_str(), -1, &at, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (tab != std::string::npos) {
            at.right = INT(at.right - 8);
            DrawText(dc, text.c_str() + tab + 1, -1, &at, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        }
    };
    // A disabled text looks engraved: a light copy one pixel down and to the right, then the grey
    // one over it. In the other order the light copy would cover the grey.
    if (disabled) {
        RECT offset = r;
        OffsetRect(&offset, 1, 1);
        draw(offset, GetSysColor(COLOR_BTNHIGHLIGHT));
        draw(r, GetSysColor(COLOR_GRAYTEXT));
    } else {
        draw(r, colour);
    }
}

// ---- popup menus ----

struct PopupLayout {
    std::vector<RECT> items; // client coordinates
    int width = 0;
    int height = 0;
};

constexpr int itemHeight = 18;
constexpr int separatorHeight = 8;

// Opening, painting and hit testing each compute this anew, so they agree as long as the menu does
// not change; the window keeps the size it was opened with.
PopupLayout popupLayout(const Menu& menu)
{
    PopupLayout layout;
    const HDC dc = GetDC(0);
    const HGDIOBJ old = SelectObject(dc, menuFont());
    int widest = 60;
    for (const auto& item : menu.items) {
        const std::size_t tab = item.text.find('\t');
        // A label 50 wide with a shortcut 40 wide needs 50 + 40 + 40 + 20 = 150. The widest item,
        // or 60 at least, sets the width of them all.
        int width = textWidth(dc, item.text.substr(0, tab)) + 40;
        if (tab != std::string::npos)
            width += textWidth(dc, item.text.substr(tab + 1)) + 20;
        widest = std::max(widest, width);
    }
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    // Three pixels are left free on each side for the raised edge. Three items and a separator
    // make 3 + 3 * 18 + 8 + 3 = 68.
    int y = 3;
    for (const auto& item : menu.items) {
        const int h = (item.flags & MF_SEPARATOR) ? separatorHeight : itemHeight;
        layout.items.push_back({3, INT(y), INT(3 + widest), INT(y + h)});
        y += h;
    }
    layout.width = widest + 6;
    layout.height = y + 3;
    return layout;
}

// What an open popup window shows and which item is highlighted; -1 is none.
struct Tracking {
    HMENU menu = 0;
    int selected = -1;
};

// Keyed by popup window, so an open menu and its open submenus each keep their own highlight.
std::map<HWND, Tracking>& trackings()
{
    static std::map<HWND, Tracking> states;
    return states;
}

void paintPopup(HWND window, HDC dc)
{
    const Tracking& t = trackings()[window];
    const Menu* menu = findMenu(t.menu);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    drawEdge(dc, client, Edge::RaisedWindow);
    // The menu may have been destroyed while its window is still up; the empty frame is painted
    // then.
    if (!menu)
        return;
    const PopupLayout layout = popupLayout(*menu);
    SelectObject(dc, menuFont());
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const Item& item = menu->items[i];
        const RECT r = layout.items[i];
        if (item.flags & MF_SEPARATOR) {
            RECT line{INT(r.left + 1), INT((r.top + r.bottom) / 2 - 1), INT(r.right - 1),
                      INT((r.top + r.bottom) / 2 + 1)};
            drawEdge(dc, line, Edge::Etched);
            continue;
        }
        const bool selected = int(i) == t.selected;
        const bool disabled = item.flags & (MF_GRAYED | MF_DISABLED);
        if (selected)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        const COLORREF ink = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        if (item.flags & MF_CHECKED)
            for (int k = 0; k < 3; ++k) {
                drawLine(dc, r.left + 6, r.top + 8 + k, r.left + 8, r.top + 10 + k, ink);
                drawLine(dc, r.left + 8, r.top + 10 + k, r.left + 13, r.top + 5 + k, ink);
            }
        RECT text = r;
        // The 18 pixels on the left are the column for the tick, kept free for unticked items too
        // so that the labels line up.
        text.left = INT(text.left + 18);
        // A highlighted item that is disabled is drawn plainly in the highlight's text colour,
        // without the engraved look.
        drawMenuText(dc, item.text, text, disabled && !selected, ink);
        if (item.flags & MF_POPUP) {
            RECT arrow{INT(r.right - 14), r.top, INT(r.right - 4), r.bottom};
            drawArrow(dc, arrow, Arrow::Right, disabled);
        }
    }
}

// Handles painting and cleanup. Mouse moves, left clicks and keys do not come this way, because
// trackPopup takes them from the queue and acts on them without dispatching.
LRESULT popupProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        paintPopup(window, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        // A click on the menu must not activate its window: the owner stays the active one.
        return 3; // MA_NOACTIVATE
    case WM_NCDESTROY:
        trackings().erase(window);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

HWND popupWindow(HMENU menu, int x, int y, HWND owner)
{
    // The window class is registered when the first popup opens, and once only, by the
    // initialisation of a static.
    static const bool registered = [] {
        WNDCLASS wc;
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = popupProcedure;
        wc.lpszClassName = "#32768";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    // The menu must exist here; the handle is not checked.
    const PopupLayout layout = popupLayout(*findMenu(menu));
    x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - layout.width));
    // A menu that would pass the bottom of the screen opens upwards instead: on a screen 480 high,
    // one of height 68 asked for at 460 starts at 392.
    if (y + layout.height > GetSystemMetrics(SM_CYSCREEN))
        y = std::max(0, y - layout.height);
    const HWND window =
        CreateWindowEx(WS_EX_TOPMOST, "#32768", "", WS_POPUP, x, y, layout.width, layout.height, owner, 0, 0, nullptr);
    // The window has to know its menu before it is shown, because UpdateWindow paints it at once.
    trackings()[window].menu = menu;
    ShowWindow(window, SW_SHOWNA);
    UpdateWindow(window);
    return window;
}

// Left means back to the menu before this one, or to the neighbour on the bar; Right means on to
// the next bar item; Cancelled closes the whole chain of menus.
enum class Outcome { Chosen, Cancelled, Left, Right };

// The id counts only with the outcome Chosen.
struct Result {
    Outcome outcome = Outcome::Cancelled;
    UINT id = 0;
};

// Disabled items can be highlighted, as the mouse and the arrow keys may rest on them; separators
// cannot.
bool selectable(const Item& item)
{
    return !(item.flags & MF_SEPARATOR);
}

bool choosable(const Item& item)
{
    return selectable(item) && !(item.flags & (MF_GRAYED | MF_DISABLED));
}

void select(HWND popup, int index, HWND owner)
{
    Tracking& t = trackings()[popup];
    // Moves within the same item end here, which spares a repaint and a repeated WM_MENUSELECT.
    if (t.selected == index)
        return;
    t.selected = index;
    InvalidateRect(popup, nullptr, FALSE);
    UpdateWindow(popup);
    if (const Menu* menu = findMenu(t.menu); menu && index >= 0) {
        const Item& item = menu->items[std::size_t(index)];
        // The owner learns which item is highlighted, for instance to explain it in a status line:
        // a submenu is named by its handle, other items by their command.
        SendMessage(owner, WM_MENUSELECT, WPARAM(item.flags & MF_POPUP ? item.popup : item.id),
                    LPARAM(MAKELONG(WORD(item.flags), t.menu)));
    }
}

// Takes screen coordinates, since the mouse message may have been meant for another window. The
// result is -1 outside the items, which includes the menu's edge. The popup's menu must still
// exist.
int itemAt(HWND popup, POINT screen)
{
    const Tracking& t = trackings()[popup];
    const Menu* menu = findMenu(t.menu);
    POINT at = screen;
    ScreenToClient(popup, &at);
    const PopupLayout layout = popupLayout(*menu);
    for (std::size_t i = 0; i < layout.items.size(); ++i)
        if (PtInRect(&layout.items[i], at))
            return int(i);
    return -1;
}

Result trackPopup(HMENU menu, int x, int y, HWND owner, bool fromBar);

// Opens the submenu of an item to its right, and carries on with what it gives.
std::optional<Result> openSubmenu(HWND popup, int index, HWND owner)
{
    const Menu* menu = findMenu(trackings()[popup].menu);
    const Item& item = menu->items[std::size_t(index)];
    // Nothing returned means that the caller's menu stays open: here because there is no submenu
    // to open, or it is disabled.
    if (!(item.flags & MF_POPUP) || !choosable(item))
        return std::nullopt;
    RECT r = popupLayout(*menu).items[std::size_t(index)];
    POINT corner{r.right, r.top};
    ClientToScreen(popup, &corner);
    // Sent before the submenu is measured and shown, so the owner can still tick, grey or change
    // its items.
    SendMessage(owner, WM_INITMENUPOPUP, item.popup, LPARAM(MAKELONG(WORD(index), 0)));
    // The submenu starts 3 pixels higher because its first item begins 3 below its top edge: that
    // puts the item level with the one that opened it.
    const Result inner = trackPopup(item.popup, corner.x, corner.y - 3, owner, false);
    // The inner loop released the mouse when it ended; without capturing it again this menu would
    // miss presses outside it.
    SetCapture(popup);
    if (inner.outcome == Outcome::Left)
        return std::nullopt; // back in this menu
    return inner;
}

// Runs a message loop of its own until the menu is done, and then gives the outcome; submenus nest
// by calling it again through openSubmenu. The handle must name an existing menu.
Result trackPopup(HMENU handle, int x, int y, HWND owner, bool fromBar)
{
    const HWND popup = popupWindow(handle, x, y, owner);
    // With the capture, mouse messages come here even when the pointer is outside the popup, which
    // is how a press elsewhere is noticed.
    SetCapture(popup);
    Result result;
    MSG message;
    // Looked up at each use, since messages sent to the owner can change the menu.
    auto items = [&]() -> const std::vector<Item>& { return findMenu(handle)->items; };
    auto step = [&](int from, int direction) {
        const int count = int(items().size());
        for (int k = 1; k <= count; ++k) {
            // The second addition and remainder turn a negative remainder round: from 0 upwards
            // among 5 items, (-1 % 5 + 5) % 5 = 4, the last. Separators are passed over, and if
            // nothing can be selected the start is returned.
            const int i = ((from + direction * k) % count + count) % count;
            if (selectable(items()[std::size_t(i)]))
                return i;
        }
        return from;
    };
    bool done = false;
    while (!done) {
        if (!GetMessage(&message, 0, 0, 0)) {
            // The quit message has been taken from the queue by this loop; posting it again lets
            // the loops outside end as well. The result remains Cancelled.
            PostQuitMessage(int(message.wParam));
            break;
        }
        const int selected = trackings()[popup].selected;
        switch (message.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: {
            // The position is relative to the window the message names, which need not be this
            // popup, so it goes through screen coordinates.
            POINT screen{INT(SHORT(LOWORD(DWORD(message.lParam)))), INT(SHORT(HIWORD(DWORD(message.lParam))))};
            ClientToScreen(message.hwnd, &screen);
            const int at = itemAt(popup, screen);
            // Moving off the items keeps the last highlight. Choosing happens on release, and a
            // release outside does nothing, so letting go of the press that opened the menu from
            // the bar leaves it open.
            if (message.message == WM_MOUSEMOVE) {
                if (at >= 0 && selectable(items()[std::size_t(at)]))
                    select(popup, at, owner);
            } else if (at < 0 && message.message == WM_LBUTTONDOWN) {
                done = true; // a press outside gives the menu up
            } else if (at >= 0 && message.message == WM_LBUTTONUP) {
                const Item& item = items()[std::size_t(at)];
                if (item.flags & MF_POPUP) {
                    // Without a result the submenu was disabled or was left again, and this menu
                    // carries on.
                    if (auto inner = openSubmenu(popup, at, owner)) {
                        result = *inner;
                        done = true;
                    }
                } else if (choosable(item)) {
                    result = {Outcome::Chosen, item.id};
                    done = true;
                }
            }
            break;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (message.wParam) {
            case VK_UP:
                // With nothing highlighted, Up starts from 0 and wraps to the end, while Down
                // starts from -1 and reaches the first item.
                select(popup, step(selected < 0 ? 0 : selected, -1), owner);
                break;
            case VK_DOWN:
                select(popup, step(selected, 1), owner);
                break;
            case VK_ESCAPE:
                // A menu opened from the bar closes altogether. Any other reports Left, which for
                // a submenu means returning to its parent, and for a menu standing alone ends
                // without a choice.
                result.outcome = fromBar ? Outcome::Cancelled : Outcome::Left;
                done = true;
                break;
            case VK_LEFT:
                result.outcome = Outcome::Left;
                done = true;
                break;
            case VK_RIGHT:
                if (selected >= 0 && (items()[std::size_t(selected)].flags & MF_POPUP)) {
                    if (auto inner = openSubmenu(popup, selected, owner)) {
                        result = *inner;
                        done = true;
                    }
                } else if (fromBar) {
                    result.outcome = Outcome::Right;
                    done = true;
                }
                break;
            case VK_RETURN:
                if (selected >= 0 && choosable(items()[std::size_t(selected)])) {
                    const Item& item = items()[std::size_t(selected)];
                    if (item.flags & MF_POPUP) {
                        if (auto inner = openSubmenu(popup, selected, owner)) {
                            result = *inner;
                            done = true;
                        }
                    } else {
                        result = {Outcome::Chosen, item.id};
                        done = true;
                    }
                }
                break;
            case VK_MENU:
                // The Alt key ends the menu with the outcome still Cancelled, which closes the
                // menus it was opened from as well.
                done = true;
                break;
            default:
                // Keys that do not steer the menu are translated, so that they come back as
                // WM_CHAR or WM_SYSCHAR and can match a mnemonic below.
                TranslateMessage(&message);
                break;
            }
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            // The first item that has the letter and is not disabled is taken at once: a submenu
            // opens, a command is chosen.
            for (std::size_t i = 0; i < items().size(); ++i)
                if (mnemonic(items()[i].text) == char(std::toupper(int(message.wParam))) && choosable(items()[i])) {
                    select(popup, int(i), owner);
                    if (items()[i].flags & MF_POPUP) {
                        if (auto inner = openSubmenu(popup, int(i), owner)) {
                            result = *inner;
                            done = true;
                        }
                    } else {
                        result = {Outcome::Chosen, items()[i].id};
                        done = true;
                    }
                    break;
                }
            break;
        case WM_KEYUP:
        // Key releases stop here and do not reach the window that has the focus.
        case WM_SYSKEYUP:
            break;
        default:
            // Painting, timers and the rest go on as usual, so the program's windows stay alive
            // behind the open menu.
            DispatchMessage(&message);
            break;
        }
    }
    ReleaseCapture();
    // Destroying the window also removes its entry in the tracking table, through WM_NCDESTROY.
    DestroyWindow(popup);
    return result;
}

void choose(HWND window, HMENU menu, const Result& result, bool system)
{
    // Flags of 0xFFFF with no menu tell the window that the menu has closed, whether or not
    // something was chosen.
    SendMessage(window, WM_MENUSELECT, 0, LPARAM(MAKELONG(0xFFFF, 0)));
    if (result.outcome != Outcome::Chosen)
        return;
    (void)menu;
    // Posted, not sent, so the command runs after the tracking loops have ended and the bar's
    // highlight is gone.
    PostMessage(window, system ? WM_SYSCOMMAND : WM_COMMAND, WPARAM(result.id), 0);
}

} // namespace

int menuBarHeight(HWND handle)
{
    const Window* window = find(handle);
    // A child window has no menu bar, and a handle whose menu has since been destroyed counts as
    // none.
    if (!window || isChild(*window) || !window->menu || !findMenu(window->menu))
        return 0;
    return GetSystemMetrics(SM_CYMENU);
}

void drawMenuBar(HWND handle, HDC dc, const RECT& bar)
{
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    const Menu* menu = findMenu(GetMenu(handle));
    if (!menu)
        return;
    const HGDIOBJ old = SelectObject(dc, menuFont());
    const auto open = openBarItems().find(handle);
    for (const auto& item : barLayout(handle, bar)) {
        const Item& entry = menu->items[item.index];
        const bool highlighted = open != openBarItems().end() && open->second == item.index;
        if (highlighted)
            FillRect(dc, &item.rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        drawMenuText(dc, entry.text, RECT{INT(item.rect.left + 7), item.rect.top, item.rect.right, item.rect.bottom},
                     entry.flags & (MF_GRAYED | MF_DISABLED),
                     GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    }
    SelectObject(dc, old);
}

// A negative firstItem means a mouse press, whose item is looked up from screenX; otherwise the
// item is given and screenX is not used. The call returns when the bar is left.
void trackMenuBar(HWND handle, int screenX, int firstItem)
{
    const Window* window = find(handle);
    const HMENU bar = GetMenu(handle);
    const Menu* menu = findMenu(bar);
    if (!window || !menu || menu->items.empty())
        return;
    const RECT barRect = barRectOf(*window);
    const auto layout = barLayout(handle, barRect);
    int index = firstItem;
    if (index < 0)
        for (const auto& item : layout)
            if (screenX - window->rect.left >= item.rect.left && screenX - window->rect.left < item.rect.right)
                index = int(item.index);
    // The press was on the bar but beside its items.
    if (index < 0)
        return;
    // Sent once for the whole visit to the bar; WM_INITMENUPOPUP follows for each menu that opens.
    SendMessage(handle, WM_INITMENU, bar, 0);
    OpenBarItem open(handle);
    while (true) {
        const Item& item = findMenu(bar)->items[std::size_t(index)];
        const RECT r = layout[std::size_t(index)].rect;
        open.set(std::size_t(index));
        // An item on the bar without a submenu acts like a button: its command is posted at once,
        // unless it is disabled.
        if (!(item.flags & MF_POPUP)) {
            if (!(item.flags & (MF_GRAYED | MF_DISABLED)))
                choose(handle, bar, {Outcome::Chosen, item.id}, false);
            return;
        }
        SendMessage(handle, WM_INITMENUPOPUP, item.popup, LPARAM(MAKELONG(WORD(index), 0)));
        const Result result =
            trackPopup(item.popup, window->rect.left + r.left, window->rect.top + r.bottom, handle, true);
        const int count = int(layout.size());
        if (result.outcome == Outcome::Left)
            index = (index + count - 1) % count;
        else if (result.outcome == Outcome::Right)
            index = (index + 1) % count;
        else {
            choose(handle, bar, result, false);
            return;
        }
    }
}

// True means that the character belonged to the bar and its menu has been worked through to the
// end; false leaves the key to the caller.
bool menuKey(HWND handle, char character)
{
    const Menu* menu = findMenu(GetMenu(handle));
    if (!menu)
        return false;
    for (std::size_t i = 0; i < menu->items.size(); ++i)
        if (mnemonic(menu->items[i].text) == char(std::toupper(static_cast<unsigned char>(character)))) {
            trackMenuBar(handle, 0, int(i));
            return true;
        }
    return false;
}

void trackSystemMenu(HWND handle)
{
    const Window* window = find(handle);
    const HMENU menu = GetSystemMenu(handle, FALSE);
    if (!window || !menu)
        return;
    const bool iconic = window->style & WS_MINIMIZE;
    const bool zoomed = window->style & WS_MAXIMIZE;
    // The items are brought in line with the window's state each time the menu opens: Restore
    // needs a minimized or maximized window, Size a sizing frame and neither of those states, and
    // the other two their box in the style. This comes before the messages, so the program can
    // still change it.
    EnableMenuItem(menu, SC_RESTORE, (iconic || zoomed) ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, SC_MOVE, zoomed ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(menu, SC_SIZE, (iconic || zoomed || !(window->style & WS_THICKFRAME)) ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(menu, SC_MINIMIZE, (iconic || !(window->style & WS_MINIMIZEBOX)) ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(menu, SC_MAXIMIZE, (zoomed || !(window->style & WS_MAXIMIZEBOX)) ? MF_GRAYED : MF_ENABLED);
    SendMessage(handle, WM_INITMENU, menu, 0);
    // The 1 in the high word marks this as the system menu.
    SendMessage(handle, WM_INITMENUPOPUP, menu, LPARAM(MAKELONG(0, 1)));
    const RECT insets = clientInsets(window->style, window->exStyle);
    const Result result = trackPopup(menu, window->rect.left + insets.left,
                                     window->rect.top + insets.left + GetSystemMetrics(SM_CYCAPTION), handle, false);
    // The last argument makes the choice arrive as WM_SYSCOMMAND and not as WM_COMMAND.
    choose(handle, menu, result, true);
}

} // namespace win::user

namespace win {

using namespace user;

HMENU CreateMenu()
{
    return newMenu();
}

HMENU CreatePopupMenu()
{
    return newMenu();
}

BOOL DestroyMenu(HMENU handle)
{
    Menu* menu = findMenu(handle);
    if (!menu)
        return FALSE;
    // The items are copied and the entry erased before the submenus follow, so a menu that
    // contains itself is not found a second time and the recursion ends.
    const std::vector<Item> items = menu->items;
    menus().menus.erase(handle);
    for (const auto& item : items)
        if (item.flags & MF_POPUP)
            DestroyMenu(item.popup);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    return findMenu(menu) != nullptr;
}

// Reads a menu template: after the header come items of a flag word, a command word (absent for
// submenus) and a text ending in zero, with a submenu's items directly behind its own entry. Data
// that breaks off early gives 0.
HMENU LoadMenuIndirect(std::span<const BYTE> bytes)
{
    std::size_t at = 4; // version and header size
    auto word = [&]() -> std::optional<WORD> {
        if (at + 2 > bytes.size())
            return std::nullopt;
        // Words are stored low byte first and may start at an odd address, so they are put
        // together from bytes.
        const WORD value = WORD(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return value;
    };
    auto text = [&]() -> std::optional<std::string> {
        std::string result;
        while (at < bytes.size() && bytes[at] != 0)
            result += char(bytes[at++]);
        // The terminating zero must be within the data; a text that runs to the end without one
        // counts as broken.
        if (at >= bytes.size())
            return std::nullopt;
        ++at;
        return result;
    };
    constexpr WORD endOfLevel = 0x0080;
    std::function<std::optional<HMENU>(int)> level = [&](int depth) -> std::optional<HMENU> {
        // Limits how deep a damaged template can drive the recursion.
        if (depth > 8)
            return std::nullopt;
        const HMENU menu = newMenu();
        while (true) {
            const auto flags = word();
            if (!flags)
                return std::nullopt;
            const bool popup = *flags & MF_POPUP;
            const auto id = popup ? std::optional<WORD>(0) : word();
            const auto label = text();
            if (!id || !label)
                return std::nullopt;
            HMENU sub = 0;
            if (popup) {
                const auto inner = level(depth + 1);
                if (!inner)
                    return std::nullopt;
                sub = *inner;
            }
            // A template has no flag for separators here: an item with command 0 and no text is
            // taken as one.
            const bool separator = !popup && *id == 0 && label->empty();
            // Just the flags that mean something for an item are kept; the end mark of the level
            // is dropped.
            const UINT itemFlags =
                (*flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK)) |
                (separator ? MF_SEPARATOR : 0);
            AppendMenu(menu, itemFlags, popup ? UINT(sub) : UINT(*id), label->c_str());
            // Checked after a submenu has been read, so a submenu item that is the last of its
            // level still gets its items first.
            if (*flags & endOfLevel)
                return menu;
        }
    };
    const auto menu = level(0);
    return menu.value_or(0);
}

HMENU LoadMenu(HINSTANCE instance, const ResourceKey& name)
{
    const HRSRC found = FindResource(instance, name, RT_MENU);
    const HGLOBAL loaded = found ? LoadResource(instance, found) : 0;
    const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    if (!bytes)
        return 0;
    const HMENU menu = LoadMenuIndirect({bytes, SizeofResource(instance, found)});
    // The menu holds its own copies of the texts, so the resource can go as soon as the items are
    // built.
    UnlockResource(loaded);
    FreeResource(loaded);
    return menu;
}

BOOL AppendMenu(HMENU handle, UINT flags, UINT id, const char* text)
{
    Menu* menu = findMenu(handle);
    // A submenu has to exist before it can be attached, so menus are built from the inside out.
    if (!menu || ((flags & MF_POPUP) && !findMenu(HMENU(id))))
        return FALSE;
    menu->items.push_back(itemOf(flags, id, text));
    return TRUE;
}

BOOL InsertMenu(HMENU handle, UINT position, UINT flags, UINT id, const char* text)
{
    Menu* menu = findMenu(handle);
    if (!menu)
        return FALSE;
    if (position == UINT(-1))
        return AppendMenu(handle, flags, id, text);
    // By command the item may be in a submenu, and the new one then goes before it there, not into
    // the menu named by the handle. If nothing is found, the new item goes to the end of the named
    // menu.
    auto [owner, index] = locate(handle, position, flags);
    if (!owner)
        return AppendMenu(handle, flags, id, text);
    owner->items.insert(owner->items.begin() + std::ptrdiff_t(index), itemOf(flags, id, text));
    return TRUE;
}

BOOL ModifyMenu(HMENU handle, UINT position, UINT flags, UINT id, const char* text)
{
    auto [owner, index] = locate(handle, position, flags);
    if (!owner)
        return FALSE;
    // The item is replaced as a whole: a tick or a greyed state is lost unless the new flags
    // repeat it.
    owner->items[index] = itemOf(flags, id, text);
    return TRUE;
}

// Takes the item out and leaves its submenu alive, so that it can be attached elsewhere;
// DeleteMenu destroys it too.
BOOL RemoveMenu(HMENU handle, UINT position, UINT flags)
{
    auto [owner, index] = locate(handle, position, flags);
    if (!owner)
        return FALSE;
    owner->items.erase(owner->items.begin() + std::ptrdiff_t(index));
    return TRUE;
}

BOOL DeleteMenu(HMENU handle, UINT position, UINT flags)
{
    auto [owner, index] = locate(handle, position, flags);
    if (!owner)
        return FALSE;
    // The submenu goes first, while the item still holds its handle.
    if (owner->items[index].flags & MF_POPUP)
        DestroyMenu(owner->items[index].popup);
    return RemoveMenu(handle, position, flags);
}

UINT EnableMenuItem(HMENU handle, UINT item, UINT flags)
{
    auto [owner, index] = locate(handle, item, flags);
    if (!owner)
        return UINT(-1);
    // The flags say both how to find the item and what state it gets. MF_ENABLED is 0, so passing
    // it clears both bits. The result is the old state, or -1 if there is no such item.
    UINT& state = owner->items[index].flags;
    const UINT previous = state & (MF_GRAYED | MF_DISABLED);
    state = (state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CheckMenuItem(HMENU handle, UINT item, UINT flags)
{
    auto [owner, index] = locate(handle, item, flags);
    if (!owner)
        return DWORD(-1);
    UINT& state = owner->items[index].flags;
    const DWORD previous = state & MF_CHECKED;
    state = (state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

UINT GetMenuState(HMENU handle, UINT item, UINT flags)
{
    auto [owner, index] = locate(handle, item, flags);
    if (!owner)
        return UINT(-1);
    const Item& entry = owner->items[index];
    // A submenu item answers with its flags in the low word and the number of its items in the
    // high word.
    if (entry.flags & MF_POPUP)
        return UINT(MAKELONG(WORD(entry.flags & 0xFF), WORD(GetMenuItemCount(entry.popup))));
    return entry.flags;
}

int GetMenuItemCount(HMENU handle)
{
    const Menu* menu = findMenu(handle);
    return menu ? int(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position)
{
    const Menu* menu = findMenu(handle);
    // A submenu item has no command and gives -1, like a position out of range.
    if (!menu || position < 0 || std::size_t(position) >= menu->items.size() ||
        (menu->items[std::size_t(position)].flags & MF_POPUP))
        return UINT(-1);
    return menu->items[std::size_t(position)].id;
}

HMENU GetSubMenu(HMENU handle, int position)
{
    const Menu* menu = findMenu(handle);
    if (!menu || position < 0 || std::size_t(position) >= menu->items.size())
        return 0;
    return menu->items[std::size_t(position)].popup;
}

int GetMenuString(HMENU handle, UINT item, char* text, int size, UINT flags)
{
    auto [owner, index] = locate(handle, item, flags);
    if (!owner || !text || size <= 0)
        return 0;
    const std::string& label = owner->items[index].text;
    // Cut to leave room for the terminating zero: "Close" into a buffer of 5 becomes "Clos", and 4
    // is returned. The text comes with its '&' marks and tab.
    const std::size_t length = std::min<std::size_t>(label.size(), std::size_t(size - 1));
    std::memcpy(text, label.data(), length);
    text[length] = 0;
    return int(length);
}

HMENU GetMenu(HWND window)
{
    const Window* w = find(window);
    return w && !isChild(*w) ? w->menu : 0;
}

BOOL SetMenu(HWND handle, HMENU menu)
{
    Window* window = find(handle);
    if (!window || isChild(*window) || (menu && !findMenu(menu)))
        return FALSE;
    window->menu = menu;
    // The outer rectangle stays as it is, but the height of the bar may have changed, so the
    // window is placed again and told of its size. The former menu is not destroyed and remains
    // the caller's.
    placeWindow(*window, window->rect);
    sendSizeAndMoveOf(*window);
    InvalidateRect(handle, nullptr, TRUE);
    DrawMenuBar(handle);
    return TRUE;
}

void DrawMenuBar(HWND handle)
{
    if (Window* window = find(handle)) {
        // Paints nothing itself: the frame is marked, and the window woken to paint it.
        window->frameDirty = true;
        wakeToPaint(*window);
    }
}

HMENU GetSystemMenu(HWND window, BOOL revert)
{
    if (!find(window))
        return 0;
    // Each window has its own system menu, built when it is first asked for, so changes a program
    // makes affect that window alone.
    HMENU& menu = menus().systemMenus[window];
    // Reverting throws the changed menu away, builds the standard one anew and returns 0; handles
    // obtained earlier are no longer good.
    if (revert && menu) {
        DestroyMenu(menu);
        menu = 0;
    }
    if (!menu) {
        menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
        AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
        AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
        AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
        AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    }
    return revert ? 0 : menu;
}

BOOL TrackPopupMenu(HMENU menu, UINT, int x, int y, int, HWND owner, const RECT*)
{
    if (!findMenu(menu) || !IsWindow(owner))
        return FALSE;
    SendMessage(owner, WM_INITMENUPOPUP, menu, 0);
    const auto result = trackPopup(menu, x, y, owner, false);
    // The choice reaches the owner as a posted WM_COMMAND; the TRUE that follows says that the
    // menu was shown, not that something was chosen.
    choose(owner, menu, result, false);
    return TRUE;
}

HACCEL CreateAcceleratorTable(std::span<const BYTE> table)
{
    std::vector<std::tuple<BYTE, WORD, WORD>> entries;
    // Five bytes make an entry: flags, key and command, the words low byte first. The bit 0x80
    // marks the last one; the bytes 0x81, 0x70, 0, 0x65, 0 give key 0x70 and command 101 and end
    // the table. An incomplete entry at the end is ignored.
    for (std::size_t at = 0; at + 5 <= table.size(); at += 5) {
        const BYTE flags = table[at];
        entries.emplace_back(flags, WORD(table[at + 1] | (table[at + 2] << 8)),
                             WORD(table[at + 3] | (table[at + 4] << 8)));
        if (flags & 0x80)
            break;
    }
    if (entries.empty())
        return 0;
    Menus& m = menus();
    const HACCEL handle = m.nextTable++;
    m.accelerators[handle] = std::move(entries);
    return handle;
}

HACCEL LoadAccelerators(HINSTANCE instance, const ResourceKey& name)
{
    const HRSRC found = FindResource(instance, name, RT_ACCELERATOR);
    const HGLOBAL loaded = found ? LoadResource(instance, found) : 0;
    const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    if (!bytes)
        return 0;
    // The entries are copied out, so the resource can be released right after.
    const HACCEL table = CreateAcceleratorTable({bytes, SizeofResource(instance, found)});
    UnlockResource(loaded);
    FreeResource(loaded);
    return table;
}

// A result of 1 means that the message has been used up and the caller should not translate or
// dispatch it.
int TranslateAccelerator(HWND window, HACCEL table, MSG* message)
{
    auto found = menus().accelerators.find(table);
    if (found == menus().accelerators.end() || !message || !IsWindow(window))
        return 0;
    const UINT kind = message->message;
    if (kind != WM_KEYDOWN && kind != WM_SYSKEYDOWN && kind != WM_CHAR && kind != WM_SYSCHAR)
        return 0;
    const bool shift = keyboard::shiftDown();
    const bool control = keyboard::controlDown();
    const bool alt = keyboard::altDown();
    for (const auto& [flags, key, command] : found->second) {
        const bool virtualKey = flags & FVIRTKEY;
        // Entries with FVIRTKEY are compared with key presses, the others with characters, so a
        // key and a character of the same number are not confused.
        if (virtualKey != (kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN) || key != message->wParam)
            continue;
        // The modifiers must match exactly: an entry for Ctrl+S does not answer to Ctrl+Shift+S.
        // Character entries skip this, since the character already reflects the keys held down.
        if (virtualKey &&
            (bool(flags & FSHIFT) != shift || bool(flags & FCONTROL) != control || bool(flags & FALT) != alt))
            continue;
        // Sent and not posted, so the command has been carried out when this returns. The 1 in the
        // high word tells the window that it came from an accelerator and not from a menu.
        SendMessage(window, WM_COMMAND, command, LPARAM(MAKELONG(0, 1)));
        return 1;
    }
    return 0;
}

} // namespace win
