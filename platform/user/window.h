// The window manager's own record of each window, and the services its parts share: the window tree, geometry,
// visible regions and the update regions that painting works from.
#pragma once

#include "platform/gdi/region.h"
#include "platform/user/user.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace win::user {

struct WindowClass {
    WNDCLASS info;
    std::string name;
    std::vector<BYTE> extra;
};

// The range and position of a window's own horizontal or vertical scroll bar.
struct ScrollBarState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
};

struct Window {
    HWND handle = 0;
    std::shared_ptr<WindowClass> windowClass;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect;                  // the whole window, screen coordinates
    RECT client;                // the client area, screen coordinates
    HWND parent = 0;            // the parent of a child window
    HWND owner = 0;             // the owner of a top-level window
    std::vector<HWND> children; // top of the z-order first
    WORD id = 0;
    HMENU menu = 0;
    HINSTANCE instance = 0;
    std::vector<BYTE> extra;
    std::map<std::string, HANDLE> properties;
    gdi::Region update; // screen coordinates, within the client area
    bool erase = false;
    bool frameDirty = false;
    gdi::Region painting; // what BeginPaint gave out and EndPaint has not yet closed, screen coordinates
    RECT normalRect;      // where a minimised or maximised window goes back to
    bool destroying = false;
    HWND lastActivePopup = 0;  // of a top-level window: the window it owns that was active last
    ScrollBarState horizontal; // the scroll bars of WS_HSCROLL and WS_VSCROLL
    ScrollBarState vertical;
};

Window* find(HWND window);
// Top-level windows, top of the z-order first.
std::vector<HWND>& topLevel();
// The window and all its descendants, parents before children.
void forEachDescendant(HWND window, const std::function<void(Window&)>& visit);
bool isChild(const Window& window);
// True when the window and all its ancestors are visible.
bool reallyVisible(const Window& window);

// The insets of the frame and caption for a style: where the client area lies in the window rectangle.
RECT clientInsets(DWORD style, DWORD exStyle);
// Recomputes the client rectangle of a window and moves its children with it.
void placeWindow(Window& window, const RECT& screenRect);

// What of a window's rectangle can be seen on the screen: cut by its ancestors' client areas and by the windows that
// lie above it (top-level windows always, siblings when the window clips them, children when it clips them).
gdi::Region visibleRegion(const Window& window, bool clientOnly);

// Marks part of the screen as needing to be drawn again in every window that shows it, and paints the desktop
// where no window is.
void exposeScreen(const gdi::Region& area);
// Adds to a window's update region (screen coordinates); children that the window paints over share in it.
void invalidate(Window& window, const gdi::Region& area, bool erase);
// The first window of a task (within a window and its children, or any), parents before children and top windows
// first, that needs painting.
HWND windowToPaint(HTASK task, HWND filter);
// A window whose handle went without DestroyWindow (its task was killed): its record goes, what it covered is drawn
// again.
void forgetWindow(HWND window);
// A window's task is woken when the window comes to need painting.
void wakeToPaint(const Window& window);
void paintDesktop(const gdi::Region& area);

// Draws a window's frame and caption; says what part of the window a screen point is on.
void drawFrame(Window& window, bool active);
LRESULT hitTest(const Window& window, POINT screenPoint);
// Tells the window its client size and place, after it changed.
void sendSizeAndMoveOf(Window& window);
// A press on the frame or caption: moving, sizing, or a caption button, carried out by the input router.
LRESULT startNonClientAction(HWND window, LRESULT hit);
// A window that went out of sight gives up the focus and, at the top, the activation.
void noteHidden(HWND window);

// A window's own scroll bars (WS_HSCROLL, WS_VSCROLL), below and right of its client area: the room they take from
// it, their pictures in the frame, the part of the window a point is on (HTHSCROLL, HTVSCROLL, or HTNOWHERE), and a
// press on them, which the window hears as WM_HSCROLL or WM_VSCROLL until the button is let go.
RECT scrollBarInsets(const Window& window);
void drawWindowScrollBars(const Window& window, HDC windowDc);
LRESULT scrollBarHit(const Window& window, POINT screenPoint);
void trackWindowScrollBar(HWND window, LRESULT hit, POINT screenPoint);

// Activation and focus bookkeeping, for the input router.
HWND topLevelOf(HWND window);
void noteDestroyed(HWND window);
BOOL translateKey(const MSG& message);
// Whether the system asks for help and context menus with WM_HELP and WM_CONTEXTMENU: from version 3.95 on.
bool systemHasHelpMessages();

// The dialog manager's message handling, for DefWindowProc of dialog windows and for IsDialogMessage.
bool isDialog(const Window& window);

} // namespace win::user
