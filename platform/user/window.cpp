// Window classes and windows: creation and destruction, the window tree and z-order, geometry, text, window words
// and properties.
#include "platform/user/window.h"

#include "platform/kernel/taskhooks.h"
#include "platform/kernel/tasks.h"
#include "platform/kernel/windowtable.h"
#include "platform/user/menu.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace win::user {

namespace {

// The shared state behind nearly every function here. A window is reachable in two ways, through
// the windows map by handle and through one sibling list, and both must be kept in step when it is
// created or removed.
struct WindowManager {
    // Each window holds its own share of its class, so removing an entry here leaves the class
    // record alive for windows already using it.
    std::map<std::string, std::shared_ptr<WindowClass>> classes; // by upper-case name
    // Owns the records. A Window pointer or reference stays good while other windows come and go,
    // and ends when its own entry is erased.
    std::map<HWND, std::unique_ptr<Window>> windows;
    // Z-order with the frontmost window first; the children list of a window is ordered the same
    // way.
    std::vector<HWND> topLevel;
    int cascade = 0;
};

WindowManager& manager()
{
    static WindowManager instance;
    return instance;
}

std::string upper(std::string_view text)
{
    std::string result(text);
    // toupper is undefined for negative values, so each char goes through unsigned char first.
    for (auto& c : result)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// A class name may be an atom in the low word of the pointer; those name no class here.
std::optional<std::string> classKey(const char* name)
{
    // The pointer is tested as a number before anything reads through it, so an atom such as
    // 0x0012 is never dereferenced.
    if (!name || reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF)
        return std::nullopt;
    return upper(name);
}

// Gives the list to insert into or erase from. The answer depends on the style and parent of the
// window, so ask before changing either. A child whose parent is no longer found falls back to the
// top-level list.
std::vector<HWND>& siblingsOf(const Window& window)
{
    if (isChild(window))
        if (Window* parent = find(window.parent))
            return parent->children;
    return manager().topLevel;
}

} // namespace

// Sends WM_SIZE and then WM_MOVE, each with two 16-bit values packed into lParam. A child with
// client area {110,140,310,240} in a parent whose client area starts at (100,120) gets size 200 by
// 100 and position (10,20). Other windows get screen coordinates.
void sendSizeAndMoveOf(Window& window)
{
    const HWND h = window.handle;
    SendMessage(h, WM_SIZE, 0,
                LPARAM(MAKELONG(WORD(window.client.right - window.client.left),
                                WORD(window.client.bottom - window.client.top))));
    POINT at{window.client.left, window.client.top};
    if (isChild(window))
        ScreenToClient(window.parent, &at);
    SendMessage(h, WM_MOVE, 0, LPARAM(MAKELONG(WORD(at.x), WORD(at.y))));
}

// Returns null for an unknown handle and for 0, because no window is stored under 0. The caller
// does not own the result, and must look it up again after running code that may destroy the
// window.
Window* find(HWND window)
{
    auto found = manager().windows.find(window);
    return found == manager().windows.end() ? nullptr : found->second.get();
}

std::vector<HWND>& topLevel()
{
    return manager().topLevel;
}

// Visits a window before its children, so callers get parents first.
void forEachDescendant(HWND handle, const std::function<void(Window&)>& visit)
{
    Window* window = find(handle);
    if (!window)
        return;
    visit(*window);
    // The list is copied so that a visit may change it. Each child is looked up again on its turn,
    // and one that has gone is skipped.
    const auto children = window->children;
    for (HWND child : children)
        forEachDescendant(child, visit);
}

// Both tests matter: WS_CHILD without a parent counts as top-level, and a popup with an owner is
// no child.
bool isChild(const Window& window)
{
    return (window.style & WS_CHILD) != 0 && window.parent != 0;
}

// Climbs from the window through its parents; one hidden ancestor is enough to hide it. Owners
// play no part.
bool reallyVisible(const Window& window)
{
    for (const Window* w = &window; w; w = isChild(*w) ? find(w->parent) : nullptr)
        if (!(w->style & WS_VISIBLE))
            return false;
    return true;
}

// Frame kinds exclude each other, the thickest being tested first. Menu bar and scroll bars are
// not included; placeWindow adds them.
RECT clientInsets(DWORD style, DWORD exStyle)
{
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        frame = 1;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
    // plain border must not earn a caption. With a frame of 1 and a caption of 20 the insets are
    // {1,21,1,1}.
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
    return {INT(frame), INT(frame + caption), INT(frame), INT(frame)};
}

// Sets the outer rectangle, derives the client area from it and carries all descendants along. It
// sends no size or move messages itself; callers that need them use sendSizeAndMoveOf.
void placeWindow(Window& window, const RECT& screenRect)
{
    const int dx = screenRect.left - window.rect.left;
    const int dy = screenRect.top - window.rect.top;
    window.rect = screenRect;
    // A minimized window has no insets, so its client area equals its whole rectangle.
    RECT insets = (window.style & WS_MINIMIZE) ? RECT{} : clientInsets(window.style, window.exStyle);
    if (!(window.style & WS_MINIMIZE)) {
        insets.top = INT(insets.top + menuBarHeight(window.handle));
        const RECT bars = scrollBarInsets(window);
        insets.right = INT(insets.right + bars.right);
        insets.bottom = INT(insets.bottom + bars.bottom);
    }
    // The max keeps a tiny window from getting an inverted client area. With left 100, right 104
    // and insets of 4, the client left is 104 and the right edge is max(104, 100) = 104, which is
    // empty.
    window.client = {INT(screenRect.left + insets.left), INT(screenRect.top + insets.top),
                     INT(std::max<int>(screenRect.left + insets.left, screenRect.right - insets.right)),
                     INT(std::max<int>(screenRect.top + insets.top, screenRect.bottom - insets.bottom))};
    // Rectangles are kept in screen coordinates, so children must follow when the top-left corner
    // moves. A pure resize stops here.
    if (dx == 0 && dy == 0)
        return;
    window.update.offset(dx, dy);
    for (HWND child : window.children)
        if (Window* c = find(child)) {
            // Shifting the child by the same offset makes the nested call compute the same dx and
            // dy, which passes the move on to the grandchildren.
            RECT moved = c->rect;
            OffsetRect(&moved, dx, dy);
            placeWindow(*c, moved);
        }
}

// Returns the window itself if it is already top-level, and 0 if the handle or a parent on the way
// is unknown.
HWND topLevelOf(HWND handle)
{
    Window* window = find(handle);
    while (window && isChild(*window))
        window = find(window->parent);
    return window ? window->handle : 0;
}

// Removes a window and its descendants without the WM_DESTROY and WM_NCDESTROY that DestroyWindow
// sends, so their procedures are not asked to take part.
void forgetWindow(HWND handle)
{
    Window* window = find(handle);
    if (!window || window->destroying)
        return;
    // The covered area has to be taken while the window is still in the tree; it is exposed only
    // once the records are gone. A hidden window covers nothing.
    const gdi::Region covered = (window->style & WS_VISIBLE) ? visibleRegion(*window, false) : gdi::Region{};
    std::vector<HWND> gone;
    // Handles are gathered first because erasing records during the walk would pull them from
    // under it. The flag makes a nested DestroyWindow or forgetWindow on any of them return at
    // once.
    forEachDescendant(handle, [&](Window& w) {
        w.destroying = true;
        gone.push_back(w.handle);
    });
    // Must come before the loop: the window itself is first in the list, so its record is freed in
    // the first round.
    std::erase(siblingsOf(*window), handle);
    for (HWND h : gone) {
        noteDestroyed(h);
        manager().windows.erase(h);
    }
    exposeScreen(covered);
}

void registerSystemClasses();

// A program's classes go when its last instance ends, so that it can be started again and register them anew.
void forgetClassesOfEndedProgram(HTASK ended)
{
    const HINSTANCE instance = kernel::instanceOfTask(ended);
    if (instance == 0)
        return;
    // The ended task may still be listed and is skipped by its handle. Any other live task with
    // the same instance keeps the classes.
    for (const auto& task : kernel::liveTasks())
        if (task.handle != ended && task.instance == instance)
            return;
    std::erase_if(manager().classes, [&](const auto& entry) { return entry.second->info.hInstance == instance; });
}

} // namespace win::user

namespace win {

using namespace user;

ATOM RegisterClass(const WNDCLASS* windowClass)
{
    user::registerSystemClasses();
    // The initializer of a local static runs once, so the exit hook is installed on the first call
    // only; the comma expression merely supplies a value for it.
    static const bool forgetting = (kernel::onTaskExit(&user::forgetClassesOfEndedProgram), true);
    (void)forgetting;
    // Negative extra sizes are refused because they would turn into huge numbers in the casts to
    // size_t, here and in CreateWindowEx.
    if (!windowClass || !windowClass->lpfnWndProc || windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0)
        return 0;
    const auto key = classKey(windowClass->lpszClassName);
    if (!key || manager().classes.contains(*key))
        return 0;
    auto entry = std::make_shared<WindowClass>();
    entry->info = *windowClass;
    // The name is copied in the spelling the caller used, which GetClassName returns, while the
    // map key is upper case. The caller's pointers are then cleared in the stored copy, as their
    // memory need not outlast this call.
    entry->name = windowClass->lpszClassName;
    entry->info.lpszClassName = nullptr;
    entry->info.lpszMenuName = nullptr;
    entry->extra.resize(std::size_t(windowClass->cbClsExtra));
    manager().classes[*key] = std::move(entry);
    return ATOM(0xC000 + manager().classes.size());
}

// Windows of the class live on with their share of the record; only new lookups by name fail. The
// instance is not consulted.
BOOL UnregisterClass(const char* className, HINSTANCE)
{
    const auto key = classKey(className);
    return key && manager().classes.erase(*key) ? TRUE : FALSE;
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* windowClass)
{
    user::registerSystemClasses();
    const auto key = classKey(className);
    if (!key || !windowClass)
        return FALSE;
    auto found = manager().classes.find(*key);
    if (found == manager().classes.end())
        return FALSE;
    *windowClass = found->second->info;
    // The stored name pointer is null, so the caller gets back the pointer it passed in.
    windowClass->lpszClassName = className;
    return TRUE;
}

int GetClassName(HWND window, char* name, int size)
{
    const Window* w = find(window);
    if (!w || !name || size <= 0)
        return 0;
    // One byte is reserved for the terminator: "Button" with size 4 gives "But" and returns 3.
    const std::size_t length = std::min<std::size_t>(w->windowClass->name.size(), std::size_t(size - 1));
    std::memcpy(name, w->windowClass->name.data(), length);
    name[length] = 0;
    return int(length);
}

WORD GetClassWord(HWND window, int index)
{
    const Window* w = find(window);
    if (!w)
        return 0;
    switch (index) {
    case GCW_HBRBACKGROUND:
        return w->windowClass->info.hbrBackground;
    case GCW_HICON:
        return w->windowClass->info.hIcon;
    case GCW_STYLE:
        return w->windowClass->info.style;
    default:
        return 0;
    }
}

LONG GetClassLong(HWND window, int index)
{
    return GetClassWord(window, index);
}

HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, void* parameter)
{
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menuOrId, instance, parameter);
}

// The window is entered in the kernel, the map and its sibling list before the first message, so
// handlers of WM_NCCREATE and WM_CREATE can already use the handle. It is shown last. Returns 0 if
// the class or a child's parent is unknown, or if a handler refuses or destroys the window.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* parameter)
{
    user::registerSystemClasses();
    const auto key = classKey(className);
    if (!key)
        return 0;
    auto found = manager().classes.find(*key);
    if (found == manager().classes.end())
        return 0;
    const bool child = (style & WS_CHILD) != 0;
    Window* parentWindow = find(parent);
    if (child && !parentWindow)
        return 0;

    auto record = std::make_unique<Window>();
    record->windowClass = found->second;
    // WS_VISIBLE is held back so that the window stays hidden during creation and ShowWindow
    // performs the real change at the end. CREATESTRUCT still carries the style as requested.
    record->style = style & ~WS_VISIBLE;
    record->exStyle = exStyle;
    record->instance = instance;
    record->text = title ? title : "";
    record->extra.resize(std::size_t(found->second->info.cbWndExtra));
    // The same argument is a control id for a child, cut to 16 bits, and a menu handle for other
    // windows.
    if (child) {
        record->parent = parent;
        record->id = WORD(menuOrId);
    } else {
        // An owner is always top-level: if a child is passed, its top-level ancestor is taken
        // instead.
        record->owner = parent ? topLevelOf(parent) : 0;
        record->menu = menuOrId;
    }
    // Overlapped windows without a place or size get one: cascaded, two thirds of the screen.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (!child && x == CW_USEDEFAULT) {
        // Offsets run 0, 20, up to 140 and start again at 0 with the ninth window. The y passed in
        // is ignored.
        const int step = 20 * (manager().cascade++ % 8);
        x = step;
        y = step;
    }
    if (!child && width == CW_USEDEFAULT) {
        // On a 640 by 480 screen this gives 426 by 320; the height passed in is ignored as well.
        width = screenWidth * 2 / 3;
        height = screenHeight * 2 / 3;
    }
    // The position of a child is relative to its parent's client area, but rectangles are stored
    // in screen coordinates.
    POINT origin{INT(x), INT(y)};
    if (child)
        ClientToScreen(parent, &origin);
    // A negative width or height counts as 0.
    record->rect = {origin.x, origin.y, INT(origin.x + std::max(width, 0)), INT(origin.y + std::max(height, 0))};
    record->normalRect = record->rect;

    const HWND handle = kernel::createWindowHandle({0, found->second->info.lpfnWndProc, parent, instance, nullptr});
    if (!handle)
        return 0;
    record->handle = handle;
    // The reference is taken before the record moves into the map. Only the pointer changes hands,
    // so it stays valid.
    Window& window = *record;
    manager().windows[handle] = std::move(record);
    // Runs after the record is in the map because the menu bar height is looked up by handle.
    placeWindow(window, window.rect);
    // A new child goes behind its siblings, whereas a new top-level window goes in front of the
    // others.
    if (child)
        parentWindow->children.push_back(handle);
    else
        manager().topLevel.insert(manager().topLevel.begin(), handle);

    CREATESTRUCT create{parameter, instance, menuOrId,    parent, INT(height), INT(width),
                        INT(y),    INT(x),   LONG(style), title,  className,   exStyle};
    // A 0 from WM_NCCREATE or -1 from WM_CREATE refuses the window; after the first refusal
    // WM_CREATE is not sent. DestroyWindow does nothing if the handler has already destroyed it.
    if (!SendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return 0;
    }
    // A handler may have destroyed the window and still reported success, in which case the
    // reference above is dead.
    if (!find(handle))
        return 0;
    sendSizeAndMoveOf(window);
    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(parent, WM_PARENTNOTIFY, WM_CREATE, LPARAM(MAKELONG(WORD(handle), window.id)));
    if (style & WS_VISIBLE)
        ShowWindow(handle, (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
    return handle;
}

// Returns FALSE for an unknown window or one already on its way out. The record stays in the map
// until all messages are sent, so handlers can still query the window.
BOOL DestroyWindow(HWND handle)
{
    Window* window = find(handle);
    if (!window || window->destroying)
        return FALSE;
    // Set before any message goes out: handlers may call DestroyWindow on the same handle, and
    // that nested call must return at once.
    window->destroying = true;
    if (window->style & WS_VISIBLE)
        ShowWindow(handle, SW_HIDE);
    // Owned windows go first, then the window itself, then its children.
    for (HWND other : std::vector<HWND>(manager().topLevel))
        if (Window* w = find(other); w && w->owner == handle)
            DestroyWindow(other);
    // WM_DESTROY reaches a parent while its children still exist, WM_NCDESTROY only after they are
    // gone.
    SendMessage(handle, WM_DESTROY, 0, 0);
    // Works on a copy because each destroyed child erases itself from the original list.
    for (HWND child : std::vector<HWND>(window->children))
        DestroyWindow(child);
    SendMessage(handle, WM_NCDESTROY, 0, 0);
    // Only a top-level window has a menu of its own here; it goes down with the window.
    if (!isChild(*window) && window->menu)
        DestroyMenu(window->menu);
    GetSystemMenu(handle, TRUE);
    user::noteDestroyed(handle);
    // The sibling list is found through the record, so unlinking comes before the erase that frees
    // it.
    auto& siblings = siblingsOf(*window);
    std::erase(siblings, handle);
    manager().windows.erase(handle);
    kernel::destroyWindowHandle(handle);
    return TRUE;
}

BOOL IsWindowVisible(HWND window)
{
    const Window* w = find(window);
    return w && reallyVisible(*w);
}

// Looks at the window's own flag only; a disabled parent makes no difference.
BOOL IsWindowEnabled(HWND window)
{
    const Window* w = find(window);
    return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND window)
{
    const Window* w = find(window);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND window)
{
    const Window* w = find(window);
    return w && (w->style & WS_MAXIMIZE);
}

// True at any depth below the parent, but not for the window itself or for owned popups.
BOOL IsChild(HWND parent, HWND window)
{
    for (const Window* w = find(window); w && isChild(*w); w = find(w->parent))
        if (w->parent == parent)
            return TRUE;
    return FALSE;
}

// Returns the former state, nonzero if the window was disabled, not whether the call worked.
BOOL EnableWindow(HWND handle, BOOL enable)
{
    Window* window = find(handle);
    if (!window)
        return FALSE;
    const bool wasDisabled = window->style & WS_DISABLED;
    // Already in the wanted state, for example disabled with enable FALSE: no WM_ENABLE and no
    // repaint.
    if (wasDisabled == !enable)
        return wasDisabled;
    window->style = enable ? window->style & ~WS_DISABLED : window->style | WS_DISABLED;
    SendMessage(handle, WM_ENABLE, enable, 0);
    // A disabled window must not keep the keyboard, and neither may a descendant of it.
    if (!enable && (GetFocus() == handle || IsChild(handle, GetFocus())))
        SetFocus(0);
    InvalidateRect(handle, nullptr, TRUE);
    return wasDisabled;
}

void GetWindowRect(HWND window, RECT* rect)
{
    if (const Window* w = find(window); w && rect)
        *rect = w->rect;
}

void GetClientRect(HWND window, RECT* rect)
{
    if (const Window* w = find(window); w && rect)
        *rect = {0, 0, INT(w->client.right - w->client.left), INT(w->client.bottom - w->client.top)};
}

// An unknown window, including 0, leaves the point as it is.
void ClientToScreen(HWND window, POINT* point)
{
    if (const Window* w = find(window); w && point) {
        point->x = INT(point->x + w->client.left);
        point->y = INT(point->y + w->client.top);
    }
}

void ScreenToClient(HWND window, POINT* point)
{
    if (const Window* w = find(window); w && point) {
        point->x = INT(point->x - w->client.left);
        point->y = INT(point->y - w->client.top);
    }
}

// Goes by way of screen coordinates, and 0 on either side stands for the screen. From a client
// origin of (100,50) to one of (80,40), the point (5,5) becomes (105,55) and then (25,15).
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    for (UINT i = 0; points && i < count; ++i) {
        if (from)
            ClientToScreen(from, &points[i]);
        if (to)
            ScreenToClient(to, &points[i]);
    }
}

HWND GetParent(HWND window)
{
    const Window* w = find(window);
    if (!w)
        return 0;
    return isChild(*w) ? w->parent : w->owner;
}

// Moves an existing child to another parent, keeping its position relative to the client area.
// Top-level windows are refused. Returns the former parent.
HWND SetParent(HWND handle, HWND parent)
{
    Window* window = find(handle);
    Window* newParent = find(parent);
    if (!window || !newParent || !isChild(*window))
        return 0;
    const HWND previous = window->parent;
    const bool visible = window->style & WS_VISIBLE;
    if (visible)
        ShowWindow(handle, SW_HIDE);
    // Measured against the old parent: with the window at 130, the old client area at 100 and the
    // new one at 300, the offset 30 leads to 330.
    POINT at{window->rect.left, window->rect.top};
    ScreenToClient(previous, &at);
    // Has to precede the change of parent, which decides the list that is searched.
    std::erase(siblingsOf(*window), handle);
    window->parent = parent;
    newParent->children.insert(newParent->children.begin(), handle);
    ClientToScreen(parent, &at);
    RECT moved = window->rect;
    OffsetRect(&moved, at.x - window->rect.left, at.y - window->rect.top);
    placeWindow(*window, moved);
    if (visible)
        ShowWindow(handle, SW_SHOWNA);
    return previous;
}

// Neighbours come from the sibling list, where next means further back. Past either end the result
// is 0.
HWND GetWindow(HWND handle, UINT relation)
{
    const Window* window = find(handle);
    if (!window)
        return 0;
    if (relation == GW_CHILD)
        return window->children.empty() ? 0 : window->children.front();
    if (relation == GW_OWNER)
        return window->owner;
    const auto& siblings = isChild(*window) ? find(window->parent)->children : manager().topLevel;
    const auto at = std::find(siblings.begin(), siblings.end(), handle);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return at + 1 < siblings.end() ? *(at + 1) : 0;
    case GW_HWNDPREV:
        return at > siblings.begin() ? *(at - 1) : 0;
    default:
        return 0;
    }
}

HWND GetTopWindow(HWND window)
{
    if (!window)
        return manager().topLevel.empty() ? 0 : manager().topLevel.front();
    return GetWindow(window, GW_CHILD);
}

// The desktop has no record; 0 stands for it, which also suits the coordinate functions and
// GetTopWindow.
HWND GetDesktopWindow()
{
    return 0;
}

// Searches from front to back. A null class name or title matches anything; titles are compared
// with case, class names without.
HWND FindWindow(const char* className, const char* title)
{
    const auto key = classKey(className);
    for (HWND handle : manager().topLevel) {
        const Window* w = find(handle);
        if (key && upper(w->windowClass->name) != *key)
            continue;
        if (title && w->text != title)
            continue;
        return handle;
    }
    return 0;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM data)
{
    const Window* window = find(parent);
    if (!window || !procedure)
        return FALSE;
    // All handles are collected before the first callback, since a callback may destroy windows.
    // IsWindow then skips those that have gone.
    std::vector<HWND> all;
    for (HWND child : window->children)
        forEachDescendant(child, [&](Window& w) { all.push_back(w.handle); });
    for (HWND child : all)
        if (IsWindow(child) && !procedure(child, data))
            return FALSE;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC procedure, LPARAM data)
{
    if (!procedure)
        return FALSE;
    for (HWND handle : std::vector<HWND>(manager().topLevel))
        if (IsWindow(handle) && !procedure(handle, data))
            return FALSE;
    return TRUE;
}

BOOL EnumTaskWindows(HTASK task, WNDENUMPROC procedure, LPARAM data)
{
    if (!procedure)
        return FALSE;
    // Windows of other tasks are passed over without ending the enumeration; only a callback
    // returning 0 does that.
    for (HWND handle : std::vector<HWND>(manager().topLevel))
        if (IsWindow(handle) && GetWindowTask(handle) == task && !procedure(handle, data))
            return FALSE;
    return TRUE;
}

HWND GetLastActivePopup(HWND window)
{
    const Window* w = find(window);
    if (!w)
        return 0;
    // The remembered popup is used only if it still exists, is still owned by this window, is not
    // being destroyed and is visible. Otherwise the window itself is the answer.
    const Window* popup = find(w->lastActivePopup);
    if (popup && popup->owner == window && !popup->destroying && IsWindowVisible(popup->handle))
        return popup->handle;
    return window;
}

namespace {

struct DeferredMove {
    HWND window, after;
    int x, y, width, height;
    UINT flags;
};

std::map<HDWP, std::vector<DeferredMove>>& deferredMoves()
{
    static std::map<HDWP, std::vector<DeferredMove>> moves;
    return moves;
}

} // namespace

HDWP BeginDeferWindowPos(int count)
{
    static HDWP next = 1;
    if (count < 0)
        return 0;
    const HDWP handle = next++;
    // Creates the empty list, by which DeferWindowPos and EndDeferWindowPos recognise the handle.
    // The count given is not needed, as the list grows.
    deferredMoves()[handle];
    return handle;
}

// Only records the move; nothing changes on screen until EndDeferWindowPos.
HDWP DeferWindowPos(HDWP positions, HWND window, HWND after, int x, int y, int width, int height, UINT flags)
{
    auto found = deferredMoves().find(positions);
    if (found == deferredMoves().end() || !find(window))
        return 0;
    found->second.push_back({window, after, x, y, width, height, flags});
    return positions;
}

BOOL EndDeferWindowPos(HDWP positions)
{
    auto found = deferredMoves().find(positions);
    if (found == deferredMoves().end())
        return FALSE;
    // The batch is taken out of the map before the first move, so handlers triggered by
    // SetWindowPos may start batches of their own. Moves are carried out one by one in the order
    // recorded.
    const auto moves = std::move(found->second);
    deferredMoves().erase(found);
    for (const auto& m : moves)
        SetWindowPos(m.window, m.after, m.x, m.y, m.width, m.height, m.flags);
    return TRUE;
}

// Text is set and read through messages, so a window procedure can keep its text in its own way.
void SetWindowText(HWND window, const char* text)
{
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND window, char* text, int size)
{
    if (!text || size <= 0)
        return 0;
    // Leaves an empty string if the window procedure does not fill the buffer.
    text[0] = 0;
    return int(SendMessage(window, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND window)
{
    return int(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

namespace {

// The dialog manager keeps its three values outside the extra bytes, as wide as a pointer.
struct DialogWords {
    LPARAM result = 0;
    LPARAM procedure = 0;
    LPARAM user = 0;
};
std::map<HWND, DialogWords>& dialogWords()
{
    static std::map<HWND, DialogWords> words;
    return words;
}

// Null means that the index is no dialog word and the caller should go on to the extra bytes. The
// first access by a dialog creates its entry with all three values at zero.
LPARAM* dialogWord(const Window& window, int index)
{
    if (!isDialog(window))
        return nullptr;
    DialogWords& words = dialogWords()[window.handle];
    switch (index) {
    case DWL_MSGRESULT:
        return &words.result;
    case DWL_DLGPROC:
        return &words.procedure;
    case DWL_USER:
        return &words.user;
    default:
        return nullptr;
    }
}

// The whole value must fit: with 4 extra bytes, a 4-byte read at index 0 works, while index 1
// would end at 5 and gives nothing. memcpy is used because the index need not be aligned.
template <typename T>
std::optional<T> readExtra(const Window& window, int index)
{
    if (index < 0 || std::size_t(index) + sizeof(T) > window.extra.size())
        return std::nullopt;
    T value;
    std::memcpy(&value, window.extra.data() + index, sizeof(T));
    return value;
}

// Relies on readExtra for the range check; without a previous value nothing is written.
template <typename T>
std::optional<T> writeExtra(Window& window, int index, T value)
{
    const auto previous = readExtra<T>(window, index);
    if (previous)
        std::memcpy(window.extra.data() + index, &value, sizeof(T));
    return previous;
}

} // namespace

LPARAM GetWindowLongPtr(HWND handle, int index)
{
    Window* window = find(handle);
    if (!window)
        return 0;
    // Dialog words are tried before the extra bytes, because their indices would otherwise be
    // taken as offsets into those bytes.
    if (LPARAM* word = dialogWord(*window, index))
        return *word;
    if (index == GWL_WNDPROC)
        return reinterpret_cast<LPARAM>(GetWindowProc(handle));
    return readExtra<LPARAM>(*window, index).value_or(0);
}

LPARAM SetWindowLongPtr(HWND handle, int index, LPARAM value)
{
    Window* window = find(handle);
    if (!window)
        return 0;
    if (LPARAM* word = dialogWord(*window, index))
        return std::exchange(*word, value);
    if (index == GWL_WNDPROC)
        return reinterpret_cast<LPARAM>(SetWindowProc(handle, reinterpret_cast<WNDPROC>(value)));
    return writeExtra<LPARAM>(*window, index, value).value_or(0);
}

LONG GetWindowLong(HWND handle, int index)
{
    Window* window = find(handle);
    if (!window)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return LONG(window->style);
    case GWL_EXSTYLE:
        return LONG(window->exStyle);
    default:
        break;
    }
    // The value is cut to a LONG here; GetWindowLongPtr returns it in full width.
    if (LPARAM* word = dialogWord(*window, index))
        return LONG(*word);
    return readExtra<LONG>(*window, index).value_or(0);
}

LONG SetWindowLong(HWND handle, int index, LONG value)
{
    Window* window = find(handle);
    if (!window)
        return 0;
    switch (index) {
    case GWL_STYLE: {
        // These two bits keep their present value whatever is passed. WS_CHILD helps decide which
        // sibling list holds the window, so flipping it would make later removals search the wrong
        // list; visibility is left to ShowWindow.
        const DWORD keep = WS_VISIBLE | WS_CHILD;
        const LONG previous = LONG(window->style);
        window->style = (DWORD(value) & ~keep) | (window->style & keep);
        return previous;
    }
    case GWL_EXSTYLE:
        return LONG(std::exchange(window->exStyle, DWORD(value)));
    default:
        break;
    }
    if (LPARAM* word = dialogWord(*window, index))
        return LONG(std::exchange(*word, value));
    return writeExtra<LONG>(*window, index, value).value_or(0);
}

WORD GetWindowWord(HWND handle, int index)
{
    Window* window = find(handle);
    if (!window)
        return 0;
    switch (index) {
    case GWW_ID:
        return window->id;
    case GWW_HINSTANCE:
        return window->instance;
    case GWW_HWNDPARENT:
        return GetParent(handle);
    default:
        return readExtra<WORD>(*window, index).value_or(0);
    }
}

WORD SetWindowWord(HWND handle, int index, WORD value)
{
    Window* window = find(handle);
    if (!window)
        return 0;
    switch (index) {
    case GWW_ID:
        return std::exchange(window->id, value);
    case GWW_HINSTANCE:
        return std::exchange(window->instance, value);
    default:
        return writeExtra<WORD>(*window, index, value).value_or(0);
    }
}

// The procedure lives in the kernel's window record, not in Window.
WNDPROC GetWindowProc(HWND window)
{
    const auto* record = kernel::findWindow(window);
    return record ? record->procedure : nullptr;
}

// Returns the former procedure, which a subclassing caller can pass to CallWindowProc. A null
// procedure is refused.
WNDPROC SetWindowProc(HWND window, WNDPROC procedure)
{
    auto* record = kernel::findWindow(window);
    if (!record || !find(window) || !procedure)
        return nullptr;
    return std::exchange(record->procedure, procedure);
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

// Names follow the rules of class names: case is ignored and atoms are refused. An existing
// property is overwritten.
BOOL SetProp(HWND handle, const char* name, HANDLE value)
{
    Window* window = find(handle);
    const auto key = classKey(name);
    if (!window || !key)
        return FALSE;
    window->properties[*key] = value;
    return TRUE;
}

HANDLE GetProp(HWND handle, const char* name)
{
    const Window* window = find(handle);
    const auto key = classKey(name);
    if (!window || !key)
        return 0;
    auto found = window->properties.find(*key);
    return found == window->properties.end() ? 0 : found->second;
}

// Hands the stored value back to the caller; the handle itself is not freed here.
HANDLE RemoveProp(HWND handle, const char* name)
{
    Window* window = find(handle);
    const auto key = classKey(name);
    if (!window || !key)
        return 0;
    auto found = window->properties.find(*key);
    if (found == window->properties.end())
        return 0;
    const HANDLE value = found->second;
    window->properties.erase(found);
    return value;
}

} // namespace win

namespace win::user {

// Needed because the values are kept by handle, apart from the window record: a later dialog with
// the same handle would otherwise start with old values. Erasing a missing entry does nothing.
void forgetDialogWords(HWND window)
{
    dialogWords().erase(window);
}

} // namespace win::user
