#include "src/dos/toolkit/group.h"

#include "src/dos/toolkit/comfunc.h"
#include "src/dos/toolkit/winapi.h"

#include <cstring>

namespace bw {

namespace {

constexpr short titleStrip = 24; // the title bar's rows at the top of a window
constexpr short scrollUnit = 32; // pixels of content per scroll unit

// The extent a child paints, in absolute coordinates, shifted by its group's scroll offsets.
rect paintedExtent(Core* child)
{
    rect r;
    child->getRect(&r);
    BwIncRect(&r, char(child->borderWidth));
    if (child->parent)
        BwMoveRect(&r, short(-child->parent->scrollX), short(-child->parent->scrollY));
    return r;
}

rect eventRect(const BwTEvent& ev)
{
    return {ev.x, ev.y, ev.x2, ev.y2};
}

// The group's client area in absolute coordinates.
rect absoluteClient(Group* group)
{
    rect r = group->client;
    if (group->parent) {
        rect corner;
        group->parent->getRect(&corner);
        BwMoveRect(&r, corner.x1, corner.y1);
    }
    return r;
}

void sendExpose(Core* widget, rect r)
{
    BwSendWinEvent(widget, BwEvExpose, reinterpret_cast<std::intptr_t>(&r));
}

// Passes an expose event to the siblings above `from` that overlap r.
void exposeAbove(Core* from, rect r)
{
    for (Core* c = from->prev; c; c = c->prev)
        if (c->mapped() && BwOverlap(paintedExtent(c), r) == 0)
            sendExpose(c, r);
}

void clearMappedBits(Group* group)
{
    for (Core* c = group->first; c; c = c->next) {
        c->flags &= ~BwFlagMapped;
        if (auto* g = dynamic_cast<Group*>(c))
            clearMappedBits(g);
    }
}

// The self-drawing mark lasts while a group draws its own chrome.
struct SelfDrawing {
    explicit SelfDrawing(Core* group) : saved(BwSelfDraw) { BwSelfDraw = group; }
    ~SelfDrawing() { BwSelfDraw = saved; }
    Core* saved;
};

} // namespace

bool within(const Core* widget, const Core* ancestor)
{
    for (const Core* w = widget; w; w = w->parent)
        if (w == ancestor)
            return true;
    return false;
}

namespace {

// Clears the group's pointers that name the dying widget or a widget inside it.
void forgetIn(Group* group, Core* dying)
{
    if (group->focus && within(group->focus, dying))
        group->focus = nullptr;
    if (group->menuBar && within(group->menuBar, dying))
        group->menuBar = nullptr;
    if (auto* dialog = dynamic_cast<Dialog*>(group);
        dialog && dialog->defaultButton && within(dialog->defaultButton, dying))
        dialog->defaultButton = nullptr;
}

} // namespace

void forgetReferences(Core* dying)
{
    if (ShellPtr) {
        if (ShellPtr->capture && within(ShellPtr->capture, dying))
            ShellPtr->capture = nullptr;
        if (ShellPtr->popupCapture && within(ShellPtr->popupCapture, dying))
            ShellPtr->popupCapture = nullptr;
        // A focus set through a tab group, or a default button, may name a widget of another window.
        forgetIn(ShellPtr, dying);
        for (Core* top = ShellPtr->first; top; top = top->next)
            if (auto* window = dynamic_cast<Group*>(top)) {
                forgetIn(window, dying);
                for (Core* child = window->first; child; child = child->next)
                    if (auto* inner = dynamic_cast<Group*>(child))
                        forgetIn(inner, dying);
            }
    }
    if (Group* p = dying->parent)
        forgetIn(p, dying);
    if (BwSelfDraw && within(BwSelfDraw, dying))
        BwSelfDraw = nullptr;
    BwForgetPopUp(dying);
}

Group::~Group()
{
    // The shared pop-up bound to this group goes while the group is still whole.
    BwForgetPopUp(this);
    deleteChildren();
}

void Group::deleteChildren()
{
    while (first) {
        Core* child = first;
        first = child->next;
        if (first)
            first->prev = nullptr;
        else
            last = nullptr;
        child->next = child->prev = nullptr;
        delete child;
    }
}

short Group::winHandle(BwTEvent ev)
{
    if (retired())
        return 0;
    if (callback(ev) == 0 || ev.type >= BwEvRightButton || ev.type < 0 || retired())
        return 0;
    defaultWinHandle(ev);
    if (retired())
        return 0;
    switch (ev.type) {
    case BwEvMap:
        for (Core* c = last; c; c = c->prev)
            c->winHandle(ev);
        break;
    case BwEvExpose:
        if (mapped())
            for (Core* c = last; c; c = c->prev)
                if (BwOverlap(paintedExtent(c), eventRect(ev)) == 0)
                    c->winHandle(ev);
        break;
    case BwEvUnmap:
        clearMappedBits(this);
        break;
    case BwEvFocusIn:
        if (focus)
            BwSendWinEvent(focus, BwEvFocusIn, 0);
        break;
    case BwEvFocusOut:
        if ((flags & BwFlagMenuMode) && menuBar) {
            flags &= ~BwFlagMenuMode;
            BwSendWinEvent(menuBar, BwEvFocusOut, 0);
        }
        break;
    default:
        break;
    }
    return 0;
}

short Group::mouseHandle(BwTEvent ev)
{
    if (!mapped() || retired())
        return -1;
    const pos p{ev.x, ev.y};
    const bool isCapture = ShellPtr && ShellPtr->capture == this;
    const pos inParent{short(p.x + area.x1), short(p.y + area.y1)};
    if (!isCapture && BwInRect(client, inParent) == 0) {
        const pos c{short(p.x + scrollX), short(p.y + scrollY)};
        rect own;
        getRect(&own);
        for (Core* child = first; child; child = child->next) {
            if (!child->mapped())
                continue;
            rect r;
            child->getRect(&r);
            BwMoveRect(&r, short(-own.x1), short(-own.y1));
            const rect corner = r;
            BwIncRect(&r, char(child->borderWidth));
            if (BwInRect(r, c) == 0) {
                BwTEvent inner = ev;
                inner.x = short(c.x - corner.x1);
                inner.y = short(c.y - corner.y1);
                if (child->mouseHandle(inner) == 0)
                    return 0;
            }
            if (auto* g = dynamic_cast<Group*>(child); g && g->isModalDialog())
                return 0;
        }
    }
    BwTEvent own = ev;
    own.x = short(p.x + scrollX);
    own.y = short(p.y + scrollY);
    return Core::mouseHandle(own);
}

short Group::keyHandle(BwTEvent ev)
{
    if (retired())
        return 0;
    Core* target = (flags & BwFlagMenuMode) ? menuBar : focus;
    if (target && target->keyHandle(ev) == 0)
        return 0;
    if (retired())
        return 0;
    return Core::keyHandle(ev);
}

void Group::draw()
{
    rect r = area;
    BwDrawBackGround(parent, r, fillPattern, backColor, 4);
    BwShadow(parent, r, 1, 0, 0, 0);
    BwIncRect(&r, 1);
    BwSetLineStyle(0, 1);
    for (int ring = 2; ring < borderWidth; ++ring) {
        BwIncRect(&r, 1);
        BwSetColor(BwBackGroundColor, 0);
        BwPoly(parent, 4, r, 0);
    }
    BwShadow(parent, r, 1, 0, 0, 1);
}

void Group::erase()
{
    Core::erase();
    if (parent && parent->focus == this) {
        Core* next = getNextWin();
        if (next)
            parent->getFocus(next);
        else {
            parent->focus = nullptr;
            flags &= ~BwFlagFocused;
        }
    }
}

short Group::keyPress(int key)
{
    if (!parent)
        return -1;
    if (key == BwKeySwitchWindow && (flags & (BwFlagDialog | BwFlagModal)) != (BwFlagDialog | BwFlagModal)) {
        if (Core* next = getNextWin())
            parent->getFocus(next);
        return 0;
    }
    if (key == BwKeyAltAlone) {
        if (flags & BwFlagMenuMode) {
            BwSendWinEvent(menuBar, BwEvFocusOut, 0);
            flags &= ~BwFlagMenuMode;
            if (focus)
                BwSendWinEvent(focus, BwEvFocusIn, 0);
        } else if (menuBar && menuBar->mapped()) {
            if (focus)
                BwSendWinEvent(focus, BwEvFocusOut, 0);
            BwSendWinEvent(menuBar, BwEvFocusIn, 0);
            flags |= BwFlagMenuMode;
        }
        return 0;
    }
    return -1;
}

Core* Group::getNextWin()
{
    if (!parent)
        return nullptr;
    // One lap over the siblings at most: the window may already be unlinked, or the only one.
    int siblings = 0;
    for (Core* c = parent->first; c; c = c->next)
        ++siblings;
    Core* candidate = next ? next : parent->first;
    for (int step = 0; candidate && step < siblings; ++step) {
        if (candidate == this)
            return nullptr;
        if (candidate->mapped())
            return candidate;
        candidate = candidate->next ? candidate->next : parent->first;
    }
    return nullptr;
}

void Group::destroy()
{
    Group* const owner = parent;
    Core* const successor = (owner && owner->focus == this && mapped()) ? getNextWin() : nullptr;
    Core::destroy();
    if (successor && owner)
        owner->getFocus(successor);
}

void Group::map()
{
    Core::map();
    if (!retired())
        getFocus(focus);
}

void Group::getFocus(Core* c)
{
    if (!focused() && parent)
        parent->getFocus(this);
    if ((flags & BwFlagMenuMode) && menuBar) {
        BwSendWinEvent(menuBar, BwEvFocusOut, 0);
        flags &= ~BwFlagMenuMode;
    } else if (focus && focus != c) {
        Core* const previous = focus;
        BwSendWinEvent(previous, BwEvFocusOut, 0);
        if (focus == c)
            return;
        if (focus && focus != previous)
            BwSendWinEvent(focus, BwEvFocusOut, 0);
    }
    if (!c)
        return;
    if (c == menuBar)
        flags |= BwFlagMenuMode;
    else
        focus = c;
    BwSendWinEvent(c, BwEvFocusIn, 0);
}

void Group::expose(rect r)
{
    BwMoveRect(&r, short(-scrollX), short(-scrollY));
    r = clampInto(r, absoluteClient(this));
    BwSetExpRect(ShellPtr, r);
    sendExpose(this, r);
    if (parent)
        exposeAbove(this, r);
    BwResetExpRect();
}

void Group::overdraw(Core* child)
{
    rect r;
    child->getRect(&r);
    BwIncRect(&r, char(child->borderWidth));
    BwMoveRect(&r, short(-scrollX), short(-scrollY));
    r = clampInto(r, absoluteClient(this));
    BwSetExpRect(ShellPtr, r);
    exposeAbove(child, r);
    if (parent)
        exposeAbove(this, r);
    BwResetExpRect();
}

void Group::overdraw(Core* from, rect r)
{
    BwSetExpRect(ShellPtr, r);
    exposeAbove(from, r);
    BwResetExpRect();
}

Shell::Shell(short h, RES_LIST* list, int count)
{
    frameColor = 8;
    backColor = 8;
    noBorder = 1;
    init(h, nullptr, list, count);
    client = area;
}

Shell::~Shell()
{
    // The windows go while the Shell is still whole: their destructors look at it.
    deleteChildren();
    delete[] title;
    BwRestoreWindow();
    if (ShellPtr == this)
        ShellPtr = nullptr;
}

short Shell::mouseHandle(BwTEvent ev)
{
    Core* target = popupCapture ? popupCapture : capture;
    if (!target)
        return Group::mouseHandle(ev);
    rect r;
    target->getRect(&r);
    BwTEvent inner = ev;
    inner.x = short(ev.x - r.x1);
    inner.y = short(ev.y - r.y1);
    if (target == capture && target->parent) {
        inner.x = short(inner.x + target->parent->scrollX);
        inner.y = short(inner.y + target->parent->scrollY);
    }
    return target->mouseHandle(inner);
}

void Shell::draw()
{
    rect r;
    getOffsetArea(&r);
    BwDrawBackGround(this, r, fillPattern, backColor, 4);
    client = area;
}

void Shell::destroy()
{
    BwSendWinEvent(this, BwEvUnmap, 0);
    retire(this);
}

short Shell::getResources(RES_LIST* list, int count)
{
    for (int i = 0; i < count; ++i)
        if (list[i].key == BwResTitle)
            list[i].value = reinterpret_cast<std::intptr_t>(title);
    return Group::getResources(list, count);
}

short Shell::setResources(RES_LIST* list, int count, char* changed)
{
    if (Group::setResources(list, count, changed) != 0)
        return -1;
    for (int i = 0; i < count; ++i)
        if (list[i].key == BwResTitle && BwSetText(&title, reinterpret_cast<const char*>(list[i].value)) != 0)
            return -1;
    return 0;
}

void Shell::map()
{
    BwSendWinEvent(this, BwEvMap, 0);
    getFocus(first);
}

void Shell::getFocus(Core* w)
{
    if (!w || focus == w)
        return;
    auto* top = dynamic_cast<Group*>(first);
    auto* window = dynamic_cast<Group*>(w);
    if (w != first && !(window && window->isModalDialog()) && top && top->isModalDialog())
        return;
    Core* target = first;
    if (!(w->flags & BwFlagDialog))
        while (target && (target->flags & BwFlagDialog))
            target = target->next;
    if (focus)
        BwSendWinEvent(focus, BwEvFocusOut, 0);
    if (w != target) {
        w->delWinLink();
        if (target) {
            w->prev = target->prev;
            w->next = target;
            if (target->prev)
                target->prev->next = w;
            else
                first = w;
            target->prev = w;
        } else {
            w->prev = last;
            w->next = nullptr;
            if (last)
                last->next = w;
            else
                first = w;
            last = w;
        }
        BwSendWinEvent(w, BwEvMap, 0);
        overdraw(w);
    }
    focus = w;
    BwSendWinEvent(w, BwEvFocusIn, 0);
}

TitleBar::TitleBar()
{
    frameColor = BwTitleBarColor;
    backColor = BwFocusColor;
    borderWidth = 2;
}

void TitleBar::draw()
{
    if (!owner)
        return;
    const SelfDrawing self(owner);
    const bool active = owner->focused();
    const short background = active ? frameColor : backColor;
    const short text = active ? backColor : frameColor;
    char* const savedFont = owner->font;
    owner->font = nullptr;
    BwDrawBackGround(owner, area, 0, background, 4);
    rect inner = area;
    BwIncRect(&inner, char(-borderWidth));
    BwShadow(owner, inner, borderWidth, 0, 0, active ? 0 : 1);
    BwDrawLabel(owner, area, char(label.gc.font), text, background, label.text, 1);
    owner->font = savedFont;
}

void TitleBar::focusIn()
{
    if (!owner || !owner->mapped())
        return;
    draw();
    rect r;
    owner->getRect(&r);
    r.y2 = short(r.y1 + titleStrip - 1);
    if (owner->parent)
        owner->parent->overdraw(owner, r);
}

void TitleBar::drawOutline()
{
    BwSetMode(1);
    BwDrawBorder(owner->parent, dragArea, 1, owner->borderWidth, BwXorWinColor, 4);
    BwSetMode(0);
}

void TitleBar::lButtonMove(pos p)
{
    if (p.x == dragStart.x && p.y == dragStart.y)
        return;
    if (owner->flags & BwFlagOutline)
        drawOutline();
    const short b = owner->borderWidth;
    const short w = owner->areaWidth(), h = owner->areaHigh();
    const short parentWidth = owner->parent->areaWidth(), parentHigh = owner->parent->areaHigh();
    const short lo = short((b + 7) / 8 * 8);
    const short nx = short(BwRange(owner->area.x1 + p.x - dragStart.x, lo, (parentWidth - w - b) / 8 * 8, 8));
    const short ny = short(BwRange(owner->area.y1 + p.y - dragStart.y, lo, (parentHigh - h - b) / 8 * 8, 8));
    dragArea = {nx, ny, short(nx + w - 1), short(ny + h - 1)};
    drawOutline();
    owner->flags |= BwFlagOutline;
}

void TitleBar::lButtonUp(pos)
{
    if (ShellPtr)
        ShellPtr->capture = nullptr;
    if (owner->flags & BwFlagOutline)
        drawOutline();
    owner->flags &= ~(BwFlagDragging | BwFlagOutline);
    rect current = owner->area;
    BwModRect(&current);
    if (dragArea == current)
        return;
    owner->flags &= ~BwFlagMapped;
    owner->redraw();
    BwSendWinEvent(owner, BwEvMoved, reinterpret_cast<std::intptr_t>(&dragArea));
    if (owner->retired())
        return;
    owner->area = dragArea;
    owner->map();
}

CloseButton::CloseButton()
{
    frame.frameColor = BwTitleBarColor;
    frame.backColor = BwFocusColor;
    frame.borderWidth = 2;
}

void CloseButton::draw(Core* owner)
{
    const SelfDrawing self(owner);
    const rect box = Dialog::closeBoxArea();
    BwDrawBackGround(owner, box, 0, frame.backColor, 4);
    rect inner = box;
    BwIncRect(&inner, char(-frame.borderWidth));
    BwShadow(owner, inner, frame.borderWidth, 0, 0, up == 1 ? 1 : 0);
    // A short bar, the mark of a close box.
    BwSetColor(frame.frameColor, 0);
    BwSetLineStyle(0, 1);
    const short cy = short((box.y1 + box.y2) / 2);
    BwPoly(owner, 4, {short(box.x1 + 6), short(cy - 1), short(box.x2 - 6), short(cy + 1)}, 1);
}

TitleWin::TitleWin(short h, Group* p, RES_LIST* list, int count)
{
    titleBar.owner = this;
    scrollBar.owner = this;
    scrollBar.hidden = 1;
    init(h, p, list, count);
}

void TitleWin::draw()
{
    Group::draw();
    titleBar.area = {2, 2, short(areaWidth() - 3), 21};
    titleBar.draw();
    client = area;
    BwModRect(&client);
    client.y1 = short(client.y1 + titleStrip);
    if (!scrollBar.hidden) {
        const short b = borderWidth;
        rect a = area;
        BwModRect(&a);
        scrollBar.area = {short(a.x2 - b - 9), short(a.y1 + b + titleStrip), short(a.x2 - b), short(a.y2 - b)};
        scrollBar.draw();
    }
}

void TitleWin::focusIn()
{
    titleBar.focusIn();
}
void TitleWin::focusOut()
{
    titleBar.focusIn();
}

void TitleWin::select(pos p)
{
    if (parent)
        parent->getFocus(this);
    if (retired())
        return;
    // The position carries the content's scroll offsets; the title strip does not scroll.
    if (p.y - scrollY > titleStrip - 1) {
        if (!scrollBar.hidden) {
            const pos inParent{short(p.x - scrollX + area.x1), short(p.y - scrollY + area.y1)};
            if (scrollBar.select(inParent) && ShellPtr)
                ShellPtr->capture = this;
        }
        return;
    }
    titleBar.dragArea = area;
    BwModRect(&titleBar.dragArea);
    titleBar.dragStart = p;
    flags |= BwFlagDragging;
    if (ShellPtr)
        ShellPtr->capture = this;
}

void TitleWin::lButtonMove(pos p)
{
    if (flags & BwFlagDragging)
        titleBar.lButtonMove(p);
    else if (scrollBar.part != Scroll::None)
        scrollBar.lButtonMove({short(p.x - scrollX + area.x1), short(p.y - scrollY + area.y1)});
}

void TitleWin::lButtonUp(pos p)
{
    if (flags & BwFlagDragging)
        titleBar.lButtonUp(p);
    else if (scrollBar.part != Scroll::None) {
        if (ShellPtr)
            ShellPtr->capture = nullptr;
        scrollBar.lButtonUp({short(p.x - scrollX + area.x1), short(p.y - scrollY + area.y1)});
    }
}

short TitleWin::getResources(RES_LIST* list, int count)
{
    if (Group::getResources(list, count) != 0 || titleBar.label.getResources(list, count) != 0)
        return -1;
    scrollBar.getResources(list, count);
    for (int i = 0; i < count; ++i) {
        auto& v = list[i].value;
        switch (list[i].key) {
        case BwResOpaque:
            v = opaque;
            break;
        case BwResContentWidth:
            v = contentWidth;
            break;
        case BwResContentHeight:
            v = contentHeight;
            break;
        case BwResClientRect:
            if (auto* out = reinterpret_cast<rect*>(v)) {
                rect r = client;
                if (!scrollBar.hidden)
                    r.x2 = short(r.x2 - (borderWidth * 2 + 10));
                BwMoveRect(&r, short(scrollX - area.x1), short(scrollY - area.y1));
                *out = r;
            }
            break;
        default:
            break;
        }
    }
    return 0;
}

short TitleWin::setResources(RES_LIST* list, int count, char* changed)
{
    if (Group::setResources(list, count, changed) != 0 || titleBar.label.setResources(list, count, changed) != 0)
        return -1;
    scrollBar.setResources(list, count, changed);
    for (int i = 0; i < count; ++i) {
        const auto v = list[i].value;
        switch (list[i].key) {
        case BwResOpaque: {
            const short o = short(v);
            if (o != opaque && changed)
                *changed |= BwChangedContent;
            opaque = o;
            fillPattern = opaque ? 0 : 4;
            break;
        }
        case BwResContentWidth:
            contentWidth = short(v);
            scrollX = 0;
            break;
        case BwResContentHeight: {
            scrollY = 0;
            scrollBar.position = 0;
            if (short(v) == contentHeight)
                break;
            contentHeight = short(v);
            scrollBar.hidden = 1;
            const short visible = short(areaHigh() - titleStrip);
            if (visible < contentHeight) {
                scrollBar.hidden = 0;
                scrollBar.total = contentHeight / scrollUnit;
                scrollBar.page = short(visible / scrollUnit);
                // Room for the bar: each new height widens the window again.
                if (area.x2 >= area.x1)
                    area.x2 = short(area.x2 + borderWidth * 2 + 10);
                else
                    area.x1 = short(area.x1 + borderWidth * 2 + 10);
            }
            break;
        }
        default:
            break;
        }
    }
    return 0;
}

void TitleWin::scroll(BwLong step)
{
    flags &= ~BwFlagModal;
    scrollBar.position = step;
    const short clientHeight = short(client.y2 - client.y1 + 1);
    const short newY =
        step + scrollBar.page == scrollBar.total ? short(contentHeight - clientHeight) : short(step * scrollUnit);
    if (newY == scrollY) {
        scrollBar.drawScrBar();
        return;
    }
    scrollY = newY;
    const short savedY = scrollY;
    // The client area, unshifted: expose undoes the offset itself.
    rect r = absoluteClient(this);
    BwMoveRect(&r, scrollX, savedY);
    expose(r);
}

short TitleWin::rButtonDown(pos p)
{
    if (focused()) {
        if (focus)
            BwSendWinEvent(focus, BwEvFocusOut, 0);
        BwSendWinEvent(this, BwEvRightButton, reinterpret_cast<std::intptr_t>(&p));
    }
    return 0;
}

Dialog::Dialog(short h, Group* p, RES_LIST* list, int count)
{
    titleBar.owner = this;
    flags |= BwFlagDialog | BwFlagModal;
    init(h, p, list, count);
}

void Dialog::draw()
{
    Group::draw();
    closeButton.draw(this);
    titleBar.area = {26, 2, short(areaWidth() - 3), 21};
    titleBar.draw();
    client = area;
    BwModRect(&client);
    client.y1 = short(client.y1 + titleStrip);
}

void Dialog::focusIn()
{
    titleBar.focusIn();
}
void Dialog::focusOut()
{
    titleBar.focusIn();
}

void Dialog::select(pos p)
{
    if (parent)
        parent->getFocus(this);
    if (retired())
        return;
    if (BwInRect(closeBoxArea(), p) == 0) {
        flags |= BwFlagCloseHeld;
        closeButton.up = 0;
        closeButton.draw(this);
        if (ShellPtr)
            ShellPtr->capture = this;
    } else if (BwInRect({26, 2, short(areaWidth() - 3), 21}, p) == 0) {
        titleBar.dragArea = area;
        BwModRect(&titleBar.dragArea);
        titleBar.dragStart = p;
        flags |= BwFlagDragging;
        if (ShellPtr)
            ShellPtr->capture = this;
    }
}

void Dialog::lButtonMove(pos p)
{
    if (flags & BwFlagCloseHeld) {
        const short up = BwInRect(closeBoxArea(), p) == 0 ? 0 : 1;
        if (up != closeButton.up) {
            closeButton.up = up;
            closeButton.draw(this);
        }
    } else if (flags & BwFlagDragging)
        titleBar.lButtonMove(p);
}

void Dialog::lButtonUp(pos p)
{
    if (flags & BwFlagCloseHeld) {
        flags &= ~BwFlagCloseHeld;
        if (ShellPtr)
            ShellPtr->capture = nullptr;
        const bool inside = BwInRect(closeBoxArea(), p) == 0;
        closeButton.up = 1;
        closeButton.draw(this);
        if (inside)
            BwSendWinEvent(this, BwEvClose, 0);
    } else if (flags & BwFlagDragging)
        titleBar.lButtonUp(p);
}

short Dialog::keyPress(int key)
{
    if (Group::keyPress(key) == 0)
        return 0;
    if (key == BwKeyEnter && defaultButton) {
        defaultButton->keyPress(BwKeySpace);
        return 0;
    }
    return -1;
}

short Dialog::getResources(RES_LIST* list, int count)
{
    if (Group::getResources(list, count) != 0 || titleBar.label.getResources(list, count) != 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResModeless)
            list[i].value = (flags & BwFlagModal) ? 0 : 1;
        else if (list[i].key == BwResDefaultButton)
            list[i].value = defaultButton ? defaultButton->handle : -1;
    }
    return 0;
}

short Dialog::setResources(RES_LIST* list, int count, char* changed)
{
    if (Group::setResources(list, count, changed) != 0 || titleBar.label.setResources(list, count, changed) != 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResModeless) {
            if (list[i].value)
                flags &= ~BwFlagModal;
            else
                flags |= BwFlagModal;
        } else if (list[i].key == BwResDefaultButton) {
            Core* button = BwHdToPtr(short(list[i].value));
            if (!button)
                return -1;
            defaultButton = button;
        }
    }
    return 0;
}

} // namespace bw
