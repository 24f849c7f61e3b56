// Visible regions, invalidation and painting; showing, moving and stacking windows; the default window procedure
// with the frame, caption and caption buttons.
#include "platform/gdi/device.h"
#include "platform/user/controls.h"
#include "platform/user/draw3d.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace win::user {

namespace {

// Keeps track of which parts of the screen must be drawn again, and draws frames, icons and the
// desktop. visibleRegion works out what shows of a window; invalidate and exposeScreen clip damage
// to it, store it in the window's update, erase and frameDirty fields and wake the owning task.
// BeginPaint turns that state into WM_NCPAINT, WM_ERASEBKGND and a clipped DC, and EndPaint must
// follow to delete the DC. Showing, moving and stacking expose the difference between the visible
// region before and after. Window rectangles and update regions are in screen coordinates.
gdi::Region regionOf(const RECT& r)
{
    return gdi::Region::fromRect(r.left, r.top, std::max(r.left, r.right), std::max(r.top, r.bottom));
}

gdi::Region screenArea()
{
    return gdi::screen().area();
}

constexpr int captionButtonWidth = 16;
constexpr int captionButtonHeight = 14;

enum class CaptionButton { Close, Maximize, Minimize };

// Caption buttons from the right: close, maximise, minimise; each present only with its style.
std::vector<std::pair<CaptionButton, RECT>> captionButtons(const Window& window)
{
    // The rectangles are in screen coordinates. hitTest uses them as they are and drawFrame shifts
    // them to the window's corner, so what is drawn and what can be clicked stay the same.
    std::vector<std::pair<CaptionButton, RECT>> buttons;
    // WS_CAPTION consists of two bits, one of which is also WS_BORDER, so the whole mask is
    // compared; a plain test would take a bordered window for a captioned one.
    if ((window.style & WS_CAPTION) != WS_CAPTION || (window.style & WS_MINIMIZE))
        return buttons;
    const RECT insets = clientInsets(window.style, window.exStyle);
    // The left inset serves as the frame's thickness at the top too, just as drawFrame draws it.
    // The button is centred in the caption: a caption 18 high leaves 2 above it.
    const int top = window.rect.top + (insets.left) + (GetSystemMetrics(SM_CYCAPTION) - captionButtonHeight) / 2;
    int right = window.rect.right - insets.right - 2;
    // Works leftwards from the right edge; gap is the space left after the button just placed.
    // With right at 294, Close covers 278 to 294, Maximize 260 to 276 and Minimize 244 to 260. The
    // last entry is therefore the leftmost, which drawFrame relies on.
    auto add = [&](CaptionButton kind, int gap) {
        buttons.push_back(
            {kind, RECT{INT(right - captionButtonWidth), INT(top), INT(right), INT(top + captionButtonHeight)}});
        right -= captionButtonWidth + gap;
    };
    if (window.style & WS_SYSMENU)
        add(CaptionButton::Close, 2);
    if (window.style & WS_MAXIMIZEBOX)
        add(CaptionButton::Maximize, 0);
    if (window.style & WS_MINIMIZEBOX)
        add(CaptionButton::Minimize, 0);
    return buttons;
}

// The system menu's box at the left of the caption, screen coordinates.
RECT systemBox(const Window& window)
{
    // Doesn't check for WS_SYSMENU itself; drawFrame and hitTest do that before they call it.
    const RECT insets = clientInsets(window.style, window.exStyle);
    const int top = window.rect.top + insets.left + (GetSystemMetrics(SM_CYCAPTION) - captionButtonHeight) / 2;
    const int left = window.rect.left + insets.left + 2;
    return {INT(left), INT(top), INT(left + captionButtonWidth), INT(top + captionButtonHeight)};
}

void drawCaptionButton(HDC dc, CaptionButton kind, RECT r)
{
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    drawEdge(dc, r, Edge::RaisedButton);
    const HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    const HGDIOBJ old = SelectObject(dc, pen);
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    switch (kind) {
    case CaptionButton::Close:
        // Two passes one pixel apart make the strokes of the cross two pixels wide. LineTo leaves
        // out its end point, so each stroke covers seven rows, from cy - 3 to cy + 3.
        for (int d = -1; d <= 0; ++d) {
            MoveTo(dc, cx - 4 + d + 1, cy - 3);
            LineTo(dc, cx + 3 + d + 1, cy + 4);
            MoveTo(dc, cx + 2 + d + 1, cy - 3);
            LineTo(dc, cx - 5 + d + 1, cy + 4);
        }
        break;
    case CaptionButton::Maximize: {
        RECT box{INT(cx - 4), INT(cy - 4), INT(cx + 5), INT(cy + 4)};
        FrameRect(dc, &box, HBRUSH(GetStockObject(BLACK_BRUSH)));
        // A second line under the top edge makes it twice as thick, like the title bar of a small
        // window.
        MoveTo(dc, box.left, box.top + 1);
        LineTo(dc, box.right, box.top + 1);
        break;
    }
    case CaptionButton::Minimize:
        MoveTo(dc, cx - 3, cy + 3);
        LineTo(dc, cx + 3, cy + 3);
        MoveTo(dc, cx - 3, cy + 2);
        LineTo(dc, cx + 3, cy + 2);
        break;
    }
    // The pen must be out of the DC before it is deleted, since GDI does not delete a selected
    // object properly.
    SelectObject(dc, old);
    DeleteObject(pen);
}

HFONT captionFont()
{
    // Created at the first call and shared by all frames from then on, so callers must not delete
    // it.
    static const HFONT font = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    return font;
}

void drawIconic(Window& window, HDC dc)
{
    const RECT& r = window.rect;
    HICON icon = window.windowClass->info.hIcon;
    if (!icon)
        icon = LoadIcon(0, IDI_APPLICATION);
    // The icon is centred at the top: in a slot 64 wide it starts at 16. It ends at 34, and the
    // label begins at 36.
    DrawIcon(dc, (r.right - r.left - 32) / 2, 2, icon);
    const HGDIOBJ old = SelectObject(dc, captionFont());
    SetBkColor(dc, GetSysColor(COLOR_BACKGROUND));
    SetTextColor(dc, RGB(255, 255, 255));
    RECT label{0, 36, INT(r.right - r.left), INT(r.bottom - r.top)};
    DrawText(dc, window.text.c_str(), -1, &label, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

} // namespace

gdi::Region visibleRegion(const Window& window, bool clientOnly)
{
    // A window that is hidden, or has a hidden ancestor, shows nothing. The walk below starts with
    // the window's own rectangle and takes away, level by level, what lies above it.
    if (!reallyVisible(window))
        return {};
    gdi::Region area = regionOf(clientOnly ? window.client : window.rect) & screenArea();
    const Window* w = &window;
    while (true) {
        const bool child = isChild(*w);
        if (child && !find(w->parent))
            return {};
        const std::vector<HWND>& siblings = child ? find(w->parent)->children : topLevel();
        if (!child || (w->style & WS_CLIPSIBLINGS))
            for (HWND sibling : siblings) {
                // Sibling lists run from top to bottom, so those before the window cover it and
                // those after it do not. Hidden ones cover nothing.
                if (sibling == w->handle)
                    break;
                const Window* s = find(sibling);
                if (s && (s->style & WS_VISIBLE))
                    area = area - regionOf(s->rect);
            }
        if (!child)
            break;
        w = find(w->parent);
        if (!w)
            return {};
        // A child shows only inside its parent's client area. The next round then removes whatever
        // covers the parent, up to the top-level window.
        area = area & regionOf(w->client);
    }
    // This concerns the window itself and not its ancestors: with WS_CLIPCHILDREN its visible
    // children are cut out, so its painting cannot touch them.
    if (window.style & WS_CLIPCHILDREN)
        for (HWND child : window.children)
            if (const Window* c = find(child); c && (c->style & WS_VISIBLE))
                area = area - regionOf(c->rect);
    return area;
}

void invalidate(Window& window, const gdi::Region& area, bool erase)
{
    // The area comes in screen coordinates. Hidden or covered parts are dropped here and not
    // remembered; exposeScreen marks them again when they come into view.
    const gdi::Region visible = area & visibleRegion(window, true);
    if (!visible.empty()) {
        window.update = window.update | visible;
        // The erase request sticks until BeginPaint takes it, so a later call without erase does
        // not cancel an earlier one.
        window.erase = window.erase || erase;
        wakeToPaint(window);
    }
    // The damage stops here for a window that clips its children; otherwise it goes down into each
    // visible child.
    if (window.style & WS_CLIPCHILDREN)
        return;
    for (HWND child : window.children) {
        Window* c = find(child);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        // What lies in the child's rectangle but outside its client area is its frame, which has
        // no region of its own and is drawn whole.
        if (!((area & regionOf(c->rect)) - regionOf(c->client)).empty()) {
            c->frameDirty = true;
            wakeToPaint(*c);
        }
        invalidate(*c, area & regionOf(c->client), erase);
    }
}

void exposeScreen(const gdi::Region& area)
{
    if (area.empty())
        return;
    // Starts as the whole exposed area and loses the rectangle of each visible top-level window;
    // what remains is bare desktop. That is painted at once, while windows are marked and paint
    // when their task runs.
    gdi::Region desktop = area;
    for (HWND handle : topLevel()) {
        const Window* top = find(handle);
        if (top && (top->style & WS_VISIBLE))
            desktop = desktop - regionOf(top->rect);
        forEachDescendant(handle, [&](Window& w) {
            const gdi::Region shown = area & visibleRegion(w, false);
            if (shown.empty())
                return;
            // The part outside the client area marks the frame, the part inside joins the update
            // region; one exposed strip can do both.
            if (!(shown - regionOf(w.client)).empty())
                w.frameDirty = true;
            const gdi::Region client = shown & regionOf(w.client);
            if (!client.empty()) {
                w.update = w.update | client;
                w.erase = true;
            }
            wakeToPaint(w);
        });
    }
    paintDesktop(desktop);
}

void paintDesktop(const gdi::Region& area)
{
    if (area.empty())
        return;
    const HDC dc = gdi::createDisplayDc({0, 0}, area);
    const HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BACKGROUND));
    // The brush is laid over the whole screen, but the DC's clip region lets only the exposed area
    // change.
    RECT all{0, 0, INT(gdi::screen().width), INT(gdi::screen().height)};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    DeleteDC(dc);
}

HWND windowToPaint(HTASK task, HWND filter)
{
    HWND found = 0;
    for (HWND handle : topLevel()) {
        forEachDescendant(handle, [&](Window& w) {
            // The walk goes on after a match, so the test of found keeps the first one. A window
            // qualifies with an update region or a dirty frame, if it is visible, belongs to the
            // task, and is the filter window or lies inside it.
            if (!found && (!w.update.empty() || w.frameDirty) && reallyVisible(w) && GetWindowTask(w.handle) == task &&
                (!filter || w.handle == filter || IsChild(filter, w.handle)))
                found = w.handle;
        });
        if (found)
            break;
    }
    return found;
}

void wakeToPaint(const Window& window)
{
    // Marks nothing itself: callers set update or frameDirty first, since those are what
    // windowToPaint looks for. A window without a task is passed over.
    if (const HTASK task = GetWindowTask(window.handle))
        kernel::wake(task);
}

void drawFrame(Window& window, bool active)
{
    const HDC dc = GetWindowDC(window.handle);
    if (!dc)
        return;
    const RECT whole{0, 0, INT(window.rect.right - window.rect.left), INT(window.rect.bottom - window.rect.top)};
    if (window.style & WS_MINIMIZE) {
        drawIconic(window, dc);
        ReleaseDC(window.handle, dc);
        return;
    }
    // The DC's origin is the window's corner, so screen rectangles are shifted by it. Excluding
    // the client area keeps the fills below from painting over the program's contents.
    RECT clientHere = window.client;
    OffsetRect(&clientHere, -window.rect.left, -window.rect.top);
    ExcludeClipRect(dc, clientHere.left, clientHere.top, clientHere.right, clientHere.bottom);
    const RECT insets = clientInsets(window.style, window.exStyle);
    RECT inner = whole;
    if (insets.left > 1) {
        drawEdge(dc, inner, Edge::RaisedWindow);
        InflateRect(&inner, -2, -2);
        const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        // The raised edge takes two pixels and the rest of the frame is filled ring by ring: an
        // inset of 4 gives two rings of button colour. After this, inner is what the frame leaves
        // free.
        for (int i = 2; i < insets.left; ++i) {
            FrameRect(dc, &inner, face);
            InflateRect(&inner, -1, -1);
        }
    } else if (insets.left == 1) {
        FrameRect(dc, &inner, HBRUSH(GetStockObject(BLACK_BRUSH)));
        InflateRect(&inner, -1, -1);
    }
    RECT caption{};
    if ((window.style & WS_CAPTION) == WS_CAPTION) {
        caption = {inner.left, inner.top, inner.right, INT(inner.top + GetSystemMetrics(SM_CYCAPTION))};
        const HBRUSH bar = CreateSolidBrush(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        FillRect(dc, &caption, bar);
        DeleteObject(bar);
        const auto buttons = captionButtons(window);
        RECT text = caption;
        // The title starts behind the system box, which is 2 from the frame and 16 wide, so 22
        // leaves a space of 4. On the right it stops 2 before the leftmost button.
        text.left = INT(text.left + ((window.style & WS_SYSMENU) ? captionButtonWidth + 6 : 4));
        if (!buttons.empty())
            text.right = INT(buttons.back().second.left - window.rect.left - 2);
        const HGDIOBJ old = SelectObject(dc, captionFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawText(dc, window.text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        // The pair is copied, so shifting r to window coordinates leaves the list unchanged.
        for (auto [kind, r] : buttons) {
            OffsetRect(&r, -window.rect.left, -window.rect.top);
            drawCaptionButton(dc, kind, r);
        }
        if (window.style & WS_SYSMENU) {
            RECT box = systemBox(window);
            OffsetRect(&box, -window.rect.left, -window.rect.top);
            FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
            drawEdge(dc, box, Edge::RaisedButton);
            const int y = (box.top + box.bottom) / 2;
            RECT bar{INT(box.left + 4), INT(y - 1), INT(box.right - 4), INT(y + 1)};
            FillRect(dc, &bar, HBRUSH(GetStockObject(BLACK_BRUSH)));
        }
        // From here caption.top means the place where the menu bar begins: under the caption, or
        // right under the frame when there is none.
        caption.top = INT(caption.bottom);
    } else {
        caption = {inner.left, inner.top, inner.right, inner.top};
    }
    if (const int height = menuBarHeight(window.handle)) {
        const RECT bar{inner.left, caption.top, inner.right, INT(caption.top + height)};
        drawMenuBar(window.handle, dc, bar);
    }
    drawWindowScrollBars(window, dc);
    ReleaseDC(window.handle, dc);
}

LRESULT hitTest(const Window& window, POINT at)
{
    // The point is in screen coordinates and the first match wins, so scroll bars, buttons and
    // menu come before the resizing frame, and the caption is what remains above the client area.
    if (!PtInRect(&window.rect, at))
        return HTNOWHERE;
    if (window.style & WS_MINIMIZE)
        return HTCAPTION;
    if (PtInRect(&window.client, at))
        return HTCLIENT;
    if (const LRESULT bar = scrollBarHit(window, at))
        return bar;
    for (const auto& [kind, r] : captionButtons(window))
        if (PtInRect(&r, at))
            return kind == CaptionButton::Close ? HTCLOSE : kind == CaptionButton::Maximize ? HTMAXBUTTON : HTMINBUTTON;
    if (window.style & WS_SYSMENU) {
        const RECT box = systemBox(window);
        if (PtInRect(&box, at))
            return HTSYSMENU;
    }
    // The menu bar is the strip directly above the client area: with the client top at 60 and a
    // height of 20, it covers rows 40 to 59.
    if (const int height = menuBarHeight(window.handle); height && at.y >= window.client.top - height &&
                                                         at.y < window.client.top && at.x >= window.client.left &&
                                                         at.x < window.client.right)
        return HTMENU;
    if (window.style & WS_THICKFRAME) {
        const int frame = GetSystemMetrics(SM_CXFRAME);
        const bool left = at.x < window.rect.left + frame;
        const bool right = at.x >= window.rect.right - frame;
        const bool top = at.y < window.rect.top + frame;
        const bool bottom = at.y >= window.rect.bottom - frame;
        // Top and bottom are tested first, together with the sides, so that corners are found
        // before plain edges. With a frame of 4 and the window's corner at (100, 50), the point
        // (102, 52) is HTTOPLEFT and (102, 200) is HTLEFT.
        if (top)
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (bottom)
            return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
    }
    if ((window.style & WS_CAPTION) == WS_CAPTION && at.y < window.client.top)
        return HTCAPTION;
    return HTBORDER;
}

namespace {

// Where the icon of the n-th minimised window goes: along the bottom of the screen (or of the parent).
RECT iconSlot(const Window& window)
{
    int taken = 0;
    // The window itself is left out of the count, because ShowWindow sets its WS_MINIMIZE before
    // asking for a slot.
    for (HWND handle : isChild(window) ? find(window.parent)->children : topLevel())
        if (const Window* w = find(handle); w && w != &window && (w->style & WS_MINIMIZE))
            ++taken;
    const RECT area =
        isChild(window) ? find(window.parent)->client : RECT{0, 0, INT(gdi::screen().width), INT(gdi::screen().height)};
    // Slots are 64 wide with 8 between them. With two other minimised windows, the icon starts at
    // 8 + 2 * 72 = 152 from the area's left edge.
    const int x = area.left + 8 + taken * 72;
    return {INT(x), INT(area.bottom - 56), INT(x + 64), INT(area.bottom - 4)};
}

RECT maximisedRect(const Window& window)
{
    if (isChild(window))
        return find(window.parent)->client;
    // A top-level window is made larger than the screen by its frame, so the frame falls outside
    // and the caption stays in view. With insets of 4 on a screen 640 wide, it runs from -4 to
    // 644.
    const RECT insets = clientInsets(window.style, window.exStyle);
    return {INT(-insets.left), INT(-insets.left), INT(gdi::screen().width + insets.right),
            INT(gdi::screen().height + insets.bottom)};
}

void repaintWhole(Window& window)
{
    forEachDescendant(window.handle, [](Window& w) {
        w.frameDirty = true;
        // Replaces the old update region with all that shows now, so nothing stays marked from the
        // previous position. For a hidden window this is empty.
        w.update = visibleRegion(w, true);
        w.erase = true;
        wakeToPaint(w);
    });
}

// Moves a window on the screen: what it left bare is drawn again by what lies below, and it is drawn whole.
void relocate(Window& window, const RECT& rect)
{
    // Must be taken before placeWindow changes the rectangle, or the area left bare could no
    // longer be told.
    const gdi::Region before = visibleRegion(window, false);
    placeWindow(window, rect);
    exposeScreen(before - visibleRegion(window, false));
    repaintWhole(window);
}

} // namespace

} // namespace win::user

namespace win {

using namespace user;

HDC GetDC(HWND handle)
{
    // A null handle gives a DC for the whole screen, on top of all windows.
    if (!handle)
        return gdi::createDisplayDc({0, 0}, screenArea());
    const Window* window = find(handle);
    if (!window)
        return 0;
    // The origin is the client area's corner, so programs draw in client coordinates; the clip
    // keeps them off whatever covers the window.
    return gdi::createDisplayDc({window->client.left, window->client.top}, visibleRegion(*window, true));
}

HDC GetWindowDC(HWND handle)
{
    const Window* window = find(handle);
    if (!window)
        return 0;
    return gdi::createDisplayDc({window->rect.left, window->rect.top}, visibleRegion(*window, false));
}

int ReleaseDC(HWND, HDC dc)
{
    // GetDC and GetWindowDC create a new DC at each call, so releasing one means deleting it.
    return DeleteDC(dc);
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint)
{
    Window* window = find(handle);
    if (!window || !paint)
        return 0;
    if (window->frameDirty) {
        // Cleared before the message goes out, so a frame marked dirty again while it is being
        // drawn stays marked.
        window->frameDirty = false;
        SendMessage(handle, WM_NCPAINT, 1, 0);
    }
    // The region is cut once more to what shows now, since windows may have moved since it was
    // stored.
    const gdi::Region area = window->update & visibleRegion(*window, true);
    const bool erase = window->erase;
    // The state is emptied before WM_ERASEBKGND is sent and the program draws. Whatever is
    // invalidated during painting thus counts as new damage and is not lost.
    window->update = {};
    window->erase = false;
    window->painting = area;
    const HDC dc = gdi::createDisplayDc({window->client.left, window->client.top}, area);
    paint->hdc = dc;
    RECT box = area.bounds();
    OffsetRect(&box, -window->client.left, -window->client.top);
    paint->rcPaint = area.empty() ? RECT{} : box;
    paint->fErase = FALSE;
    // A zero answer to WM_ERASEBKGND means that nobody erased, and fErase then tells the program
    // to do it.
    if (erase && !area.empty())
        paint->fErase = SendMessage(handle, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    return dc;
}

void EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    if (paint)
        DeleteDC(paint->hdc);
    Window* window = find(handle);
    if (!window)
        return;
    // A window that does not clip its children has painted over them, so the children under what it painted are
    // drawn again after it: also those that painted themselves before it, or while it erased and painted.
    const gdi::Region painted = std::exchange(window->painting, {});
    if (!(window->style & WS_CLIPCHILDREN))
        for (HWND child : window->children)
            if (Window* c = find(child); c && (c->style & WS_VISIBLE))
                invalidate(*c, painted & regionOf(c->rect), true);
}

void InvalidateRect(HWND handle, const RECT* rect, BOOL erase)
{
    // A null handle has the whole screen drawn again, desktop included.
    if (!handle) {
        exposeScreen(screenArea());
        return;
    }
    Window* window = find(handle);
    if (!window)
        return;
    // No rectangle means the whole client area; a given one is in client coordinates and is
    // shifted to the screen.
    RECT area = window->client;
    if (rect) {
        area = *rect;
        OffsetRect(&area, window->client.left, window->client.top);
    }
    invalidate(*window, regionOf(area), erase);
}

void InvalidateRgn(HWND handle, HRGN region, BOOL erase)
{
    Window* window = find(handle);
    const auto* object = gdi::find<gdi::RegionObject>(region);
    if (!window)
        return;
    // A handle that is no region, null included, stands for the whole client area.
    if (!object) {
        InvalidateRect(handle, nullptr, erase);
        return;
    }
    // Works on a copy, so the program's own region keeps its client coordinates.
    gdi::Region area = object->region;
    area.offset(window->client.left, window->client.top);
    invalidate(*window, area, erase);
}

void ValidateRect(HWND handle, const RECT* rect)
{
    Window* window = find(handle);
    if (!window)
        return;
    if (!rect) {
        // Only the client area's damage is dropped; a dirty frame stays marked and is still drawn.
        window->update = {};
        return;
    }
    RECT area = *rect;
    OffsetRect(&area, window->client.left, window->client.top);
    window->update = window->update - regionOf(area);
}

void ValidateRgn(HWND handle, HRGN region)
{
    Window* window = find(handle);
    const auto* object = gdi::find<gdi::RegionObject>(region);
    if (!window)
        return;
    if (!object) {
        window->update = {};
        return;
    }
    gdi::Region area = object->region;
    area.offset(window->client.left, window->client.top);
    window->update = window->update - area;
}

BOOL GetUpdateRect(HWND handle, RECT* rect, BOOL)
{
    const Window* window = find(handle);
    if (!window)
        return FALSE;
    if (rect) {
        // The smallest box around the update region, in client coordinates. The caller may pass a
        // null rectangle to learn just whether there is damage.
        RECT box = window->update.bounds();
        OffsetRect(&box, -window->client.left, -window->client.top);
        *rect = window->update.empty() ? RECT{} : box;
    }
    return !window->update.empty();
}

void UpdateWindow(HWND handle)
{
    if (!find(handle))
        return;
    // Handles are gathered first and looked up again before each message, because a WM_PAINT
    // handler may destroy or hide windows that come later. The messages are sent directly, without
    // waiting for the queue.
    std::vector<HWND> order;
    forEachDescendant(handle, [&](Window& w) { order.push_back(w.handle); });
    for (HWND h : order)
        if (Window* w = find(h); w && reallyVisible(*w) && (!w->update.empty() || w->frameDirty))
            SendMessage(h, WM_PAINT, 0, 0);
}

BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN region, UINT flags)
{
    if (!find(handle))
        return FALSE;
    // Invalidation goes first, so that RDW_UPDATENOW paints the new damage at once. A region takes
    // precedence over a rectangle.
    if (flags & RDW_INVALIDATE) {
        if (region)
            InvalidateRgn(handle, region, flags & RDW_ERASE);
        else
            InvalidateRect(handle, rect, flags & RDW_ERASE);
    }
    if (flags & RDW_UPDATENOW)
        UpdateWindow(handle);
    return TRUE;
}

int ScrollWindow(HWND handle, int dx, int dy, const RECT* scroll, const RECT* clip)
{
    Window* window = find(handle);
    if (!window)
        return FALSE;
    RECT area{0, 0, INT(window->client.right - window->client.left), INT(window->client.bottom - window->client.top)};
    if (scroll)
        area = *scroll;
    if (clip)
        IntersectRect(&area, &area, clip);
    const HDC dc = GetDC(handle);
    BitBlt(dc, area.left + dx, area.top + dy, area.right - area.left, area.bottom - area.top, dc, area.left, area.top,
           SRCCOPY);
    ReleaseDC(handle, dc);
    // What the move left bare, and what came from outside the visible part, is painted again.
    RECT moved = area;
    OffsetRect(&moved, dx, dy);
    // Scrolling an area 100 high by dy = -10 puts it at -10 to 90, which leaves rows 90 to 100
    // bare. These are shifted to screen coordinates and invalidated with erasing.
    gdi::Region bare = regionOf(area) - regionOf(moved);
    bare.offset(window->client.left, window->client.top);
    invalidate(*window, bare, true);
    for (HWND child : window->children)
        if (Window* c = find(child)) {
            // A child's rectangle is in screen coordinates, but a distance is the same in both
            // systems, so dx and dy apply directly.
            RECT r = c->rect;
            OffsetRect(&r, dx, dy);
            placeWindow(*c, r);
        }
    return TRUE;
}

BOOL LockWindowUpdate(HWND)
{
    return TRUE;
}

BOOL ShowWindow(HWND handle, UINT command)
{
    Window* window = find(handle);
    if (!window)
        return FALSE;
    const bool wasVisible = window->style & WS_VISIBLE;
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        // Taken while the window still has WS_VISIBLE, since visibleRegion is empty for a hidden
        // window and nothing beneath would be drawn again.
        const gdi::Region before = visibleRegion(*window, false);
        window->style &= ~WS_VISIBLE;
        SendMessage(handle, WM_SHOWWINDOW, FALSE, 0);
        exposeScreen(before);
        noteHidden(handle);
        return TRUE;
    }
    const bool minimise = command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE;
    const bool maximise = command == SW_SHOWMAXIMIZED;
    const bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL;
    if (minimise && !(window->style & WS_MINIMIZE)) {
        // normalRect is saved only when coming from the normal state. Saving it from a maximised
        // window would make a later restore go back to the maximised size.
        if (!(window->style & WS_MAXIMIZE))
            window->normalRect = window->rect;
        window->style |= WS_MINIMIZE;
        relocate(*window, iconSlot(*window));
    } else if (maximise && !(window->style & WS_MAXIMIZE)) {
        if (!(window->style & WS_MINIMIZE))
            window->normalRect = window->rect;
        window->style = (window->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        relocate(*window, maximisedRect(*window));
        sendSizeAndMoveOf(*window);
    } else if (restore && (window->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        // The program may refuse to be opened: a zero answer to WM_QUERYOPEN leaves the icon as it
        // is. DefWindowProc agrees with TRUE.
        if ((window->style & WS_MINIMIZE) && !SendMessage(handle, WM_QUERYOPEN, 0, 0))
            return wasVisible;
        window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        relocate(*window, window->normalRect);
        sendSizeAndMoveOf(*window);
    }
    if (!wasVisible) {
        // The style is set before repaintWhole, which would otherwise find an empty visible region
        // and mark no client area.
        window->style |= WS_VISIBLE;
        SendMessage(handle, WM_SHOWWINDOW, TRUE, 0);
        repaintWhole(*window);
    }
    const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE;
    if (activate && !isChild(*window))
        SetActiveWindow(handle);
    // The result tells whether the window was visible before the call, not whether the call
    // worked.
    return wasVisible;
}

BOOL SetWindowPos(HWND handle, HWND after, int x, int y, int width, int height, UINT flags)
{
    Window* window = find(handle);
    if (!window)
        return FALSE;
    RECT rect = window->rect;
    // Callers give a child's position relative to its parent's client area, while rectangles are
    // kept in screen coordinates. The origin is converted, perhaps replaced, and converted back:
    // (10, 5) in a parent whose client area starts at (100, 80) becomes (110, 85).
    POINT origin{rect.left, rect.top};
    if (isChild(*window))
        ScreenToClient(window->parent, &origin);
    if (!(flags & SWP_NOMOVE))
        origin = {INT(x), INT(y)};
    int w = rect.right - rect.left;
    int h = rect.bottom - rect.top;
    if (!(flags & SWP_NOSIZE)) {
        // Negative sizes become 0, so the rectangle cannot turn inside out.
        w = std::max(width, 0);
        h = std::max(height, 0);
    }
    if (isChild(*window))
        ClientToScreen(window->parent, &origin);
    const RECT target{origin.x, origin.y, INT(origin.x + w), INT(origin.y + h)};
    const bool moved = target.left != rect.left || target.top != rect.top;
    const bool sized = (target.right - target.left) != (rect.right - rect.left) ||
                       (target.bottom - target.top) != (rect.bottom - rect.top);
    // Must come before the stacking, moving and hiding below, as each of them can change what the
    // window covers.
    const gdi::Region before = visibleRegion(*window, false);
    if (!(flags & SWP_NOZORDER)) {
        auto& siblings = isChild(*window) ? find(window->parent)->children : topLevel();
        // The handle is taken out before the search, so it cannot be in the list twice. The front
        // of the list is the top: a known sibling gets the window right behind it, while HWND_TOP
        // or an unknown handle puts it in front.
        std::erase(siblings, handle);
        if (after == HWND_BOTTOM)
            siblings.push_back(handle);
        else if (auto at = std::find(siblings.begin(), siblings.end(), after);
                 after != HWND_TOP && at != siblings.end())
            siblings.insert(at + 1, handle);
        else
            siblings.insert(siblings.begin(), handle);
    }
    if (moved || sized)
        placeWindow(*window, target);
    if (flags & SWP_HIDEWINDOW)
        window->style &= ~WS_VISIBLE;
    if (flags & SWP_SHOWWINDOW)
        window->style |= WS_VISIBLE;
    if (!(flags & SWP_NOREDRAW)) {
        // What the window covered before and no longer covers is drawn by the windows below or the
        // desktop. SWP_NOREDRAW leaves this and the window's own repainting to the caller.
        exposeScreen(before - visibleRegion(*window, false));
        if (moved || sized || !(flags & SWP_NOZORDER) || (flags & SWP_SHOWWINDOW))
            repaintWhole(*window);
    }
    if (moved || sized)
        sendSizeAndMoveOf(*window);
    if (!(flags & SWP_NOACTIVATE) && !isChild(*window) && (window->style & WS_VISIBLE))
        SetActiveWindow(handle);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(window, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND window)
{
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement)
{
    const Window* window = find(handle);
    if (!window || !placement)
        return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    // The order matters, because ShowWindow leaves WS_MAXIMIZE set when it minimises a maximised
    // window. With both bits set, the window is reported as minimised.
    placement->showCmd = !(window->style & WS_VISIBLE)   ? SW_HIDE
                         : (window->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                         : (window->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                         : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    const bool special = window->style & (WS_MINIMIZE | WS_MAXIMIZE);
    placement->rcNormalPosition = special ? window->normalRect : window->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND handle, const WINDOWPLACEMENT* placement)
{
    Window* window = find(handle);
    if (!window || !placement)
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    // A minimised or maximised window stays where it is and just remembers the rectangle, which a
    // later restore uses. Otherwise the window moves now, before ShowWindow applies the wanted
    // state.
    if (window->style & (WS_MINIMIZE | WS_MAXIMIZE))
        window->normalRect = r;
    else
        SetWindowPos(handle, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(handle, placement->showCmd);
    return TRUE;
}

LRESULT DefWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = find(handle);
    if (!window)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_NCPAINT:
        // A child's frame is drawn as active when its top-level window is the active one.
        drawFrame(*window, GetActiveWindow() == topLevelOf(handle));
        return 0;
    case WM_NCACTIVATE:
        if (!isChild(*window)) {
            // The frame is only marked here; BeginPaint sends WM_NCPAINT for it later.
            window->frameDirty = true;
            wakeToPaint(*window);
        }
        return TRUE;
    case WM_NCHITTEST:
        // The halves of lParam are read as signed numbers, because points left of or above the
        // screen are negative: 0xFFFC is -4, not 65532.
        return hitTest(*window, {INT(SHORT(LOWORD(DWORD(lParam)))), INT(SHORT(HIWORD(DWORD(lParam))))});
    case WM_NCLBUTTONDOWN:
        if (LRESULT(wParam) == HTMENU)
            trackMenuBar(handle, SHORT(LOWORD(DWORD(lParam))), -1);
        else if (LRESULT(wParam) == HTSYSMENU)
            trackSystemMenu(handle);
        else if (LRESULT(wParam) == HTHSCROLL || LRESULT(wParam) == HTVSCROLL)
            trackWindowScrollBar(handle, LRESULT(wParam),
                                 {INT(SHORT(LOWORD(DWORD(lParam)))), INT(SHORT(HIWORD(DWORD(lParam))))});
        else
            startNonClientAction(handle, LRESULT(wParam));
        return 0;
    case WM_SYSCHAR:
        if (wParam == ' ' && !isChild(*window))
            trackSystemMenu(handle);
        else if (!menuKey(topLevelOf(handle), char(wParam)))
            MessageBeep(0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // Even without drawing, this pair is needed: BeginPaint has the frame and background drawn
        // and empties the update region. Otherwise windowToPaint would go on finding the window.
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = window->windowClass->info.hbrBackground;
        // A class may give a system colour index plus one in place of a brush, the one being there
        // so that colour 0 differs from no brush. COLOR_WINDOW + 1 is thus turned back into the
        // brush for COLOR_WINDOW.
        if (brush && brush <= COLOR_3DLIGHT + 1)
            brush = GetSysColorBrush(brush - 1);
        // No brush means nothing is erased; the 0 makes BeginPaint set fErase for the program.
        if (!brush)
            return 0;
        RECT all;
        GetClientRect(handle, &all);
        FillRect(HDC(wParam), &all, brush);
        return 1;
    }
    case WM_SETTEXT:
        window->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The title shows in the caption or under the icon, so the frame is redrawn in just these
        // cases.
        if ((window->style & WS_CAPTION) == WS_CAPTION || (window->style & WS_MINIMIZE)) {
            window->frameDirty = true;
            wakeToPaint(*window);
        }
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam)
            return 0;
        // wParam counts the closing zero too. A buffer of 5 takes "Mess" from "Message", then the
        // zero, and 4 is returned. The test for 0 above keeps wParam - 1 from wrapping.
        const std::size_t length = std::min<std::size_t>(window->text.size(), wParam - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), window->text.data(), length);
        reinterpret_cast<char*>(lParam)[length] = 0;
        return LRESULT(length);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(window->text.size());
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are used by the system itself and are masked off
        // before comparing.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(handle, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(handle, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(handle, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(handle, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 goes by way of WM_SYSCOMMAND and WM_CLOSE, so a program can step in at either
        // before DestroyWindow is reached.
        if (wParam == VK_F4 && !isChild(*window))
            SendMessage(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == VK_F10 && keyboard::shiftDown() && systemHasHelpMessages())
            SendMessage(handle, WM_CONTEXTMENU, handle, LPARAM(-1));
        else if (wParam == VK_F10 && menuBarHeight(topLevelOf(handle)))
            trackMenuBar(topLevelOf(handle), 0, 0);
        return 0;
    case WM_KEYF1: {
        HELPINFO help;
        help.iCtrlId = isChild(*window) ? window->id : 0;
        help.hItemHandle = handle;
        GetCursorPos(&help.MousePos);
        SendMessage(handle, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        return 0;
    }
    case WM_RBUTTONUP:
        if (systemHasHelpMessages()) {
            // The button message carries client coordinates while WM_CONTEXTMENU wants screen
            // coordinates. The keyboard case above sends -1 in place of a point.
            POINT at{INT(SHORT(LOWORD(DWORD(lParam)))), INT(SHORT(HIWORD(DWORD(lParam))))};
            ClientToScreen(handle, &at);
            SendMessage(handle, WM_CONTEXTMENU, handle, LPARAM(MAKELONG(WORD(SHORT(at.x)), WORD(SHORT(at.y)))));
        }
        return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
        // An unanswered request climbs from child to parent as long as each passes it here, and
        // ends with 0 at the top-level window.
        return isChild(*window) ? SendMessage(window->parent, message, wParam, lParam) : 0;
    case WM_CTLCOLOR: {
        const HDC dc = HDC(wParam);
        // The kind of control is in the high word of lParam. Edit fields and list boxes get window
        // colours, the others the button face; the returned brush matches the text background set
        // in the DC.
        const UINT kind = HIWORD(DWORD(lParam));
        const bool white = kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX;
        SetBkColor(dc, GetSysColor(white ? COLOR_WINDOW : COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(white ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
        return GetSysColorBrush(white ? COLOR_WINDOW : COLOR_BTNFACE);
    }
    case WM_ACTIVATE:
        // The low word is zero when the window is being deactivated, and a minimised window has no
        // client area to type into; neither takes the focus.
        if (LOWORD(DWORD(wParam)) && !(window->style & WS_MINIMIZE))
            SetFocus(handle);
        return 0;
    case WM_MOUSEACTIVATE:
        return 1; // MA_ACTIVATE
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_GETFONT:
        // Zero means that no font was set; the message box's layOut then measures with the system
        // font.
        return 0;
    case WM_QUERYDRAGICON:
        return window->windowClass->info.hIcon;
    default:
        return 0;
    }
}

} // namespace win
