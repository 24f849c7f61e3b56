/*
 * Holds what all widgets share: their properties, their place among their siblings and the path of
 * an event. The window, mouse and key handlers offer an event to the widget's procedure first, and
 * a result of 0 from it ends the matter; otherwise the built-in action may follow. That procedure
 * may destroy the widget, so the handlers ask retired() again after the call. During a dispatch,
 * destroy only unlinks and marks the widget, and the outermost endDispatch deletes it. Each
 * beginDispatch therefore needs its endDispatch.
 */
#include "src/dos/toolkit/core.h"

#include "src/dos/toolkit/comfunc.h"
#include "src/dos/toolkit/group.h"
#include "src/dos/toolkit/winapi.h"

#include <vector>

namespace bw {

namespace {

// Widgets destroyed during a dispatch wait here, because handlers further up the call stack may
// still use them.
std::vector<Core*> graveyard;
int dispatchDepth = 0;

// Stores a short or byte property; true when the whole long differed from the stored value.
template <typename Field>
bool store(Field& field, std::intptr_t value)
{
    // Compares before narrowing: 0x10001 for a short that holds 1 counts as a change, though 1 is
    // stored again.
    const bool differs = std::intptr_t(field) != value;
    field = Field(value);
    return differs;
}

} // namespace

void retire(Core* widget)
{
    widget->flags |= BwFlagRetired;
    if (dispatchDepth > 0)
        graveyard.push_back(widget);
    else
        delete widget;
}

void buryRetired()
{
    // In the order they were retired: a widget destroyed before its window still finds that window whole.
    for (std::size_t i = 0; i < graveyard.size(); ++i)
        delete graveyard[i];
    graveyard.clear();
}

void beginDispatch()
{
    ++dispatchDepth;
}

void resetRetired()
{
    // Drops the waiting pointers without deleting the widgets, and the next beginDispatch counts
    // as the outermost again.
    graveyard.clear();
    dispatchDepth = 0;
}

void endDispatch()
{
    // An inner dispatch only lowers the depth from 2 to 1 and leaves the waiting widgets alone.
    if (--dispatchDepth == 0)
        buryRetired();
}

void Frame::getOffsetArea(rect* r) const
{
    const short w = areaWidth(), h = areaHigh();
    r->x1 = 0;
    r->y1 = 0;
    // Keeps the corner order: for a width of 30, x2 becomes 29, or -29 when the area is reversed.
    r->x2 = short(area.x2 < area.x1 ? 1 - w : w - 1);
    r->y2 = short(area.y2 < area.y1 ? 1 - h : h - 1);
}

short Frame::setResources(RES_LIST* list, int count, char* changed)
{
    char change = 0;
    for (int i = 0; i < count; ++i) {
        const std::intptr_t v = list[i].value;
        switch (list[i].key) {
        case BwResX1:
            change |= store(area.x1, v) ? BwChangedGeometry : 0;
            break;
        case BwResY1:
            change |= store(area.y1, v) ? BwChangedGeometry : 0;
            break;
        case BwResX2:
            change |= store(area.x2, v) ? BwChangedGeometry : 0;
            break;
        case BwResY2:
            change |= store(area.y2, v) ? BwChangedGeometry : 0;
            break;
        case BwResNoBorder:
            change |= store(noBorder, v) ? BwChangedBorder : 0;
            break;
        case BwResBorderWidth:
        case BwResBorderWidth2:
            change |= store(borderWidth, v) ? BwChangedBorder : 0;
            break;
        case BwResLineStyle:
            change |= store(lineStyle, v) ? BwChangedBorder : 0;
            break;
        case BwResFrameColor:
        case BwResFrameColor2:
            change |= store(frameColor, v) ? BwChangedBorder : 0;
            break;
        case BwResExtra2:
            change |= store(extraWord2, v) ? BwChangedBorder : 0;
            break;
        case BwResExtra1:
            change |= store(extraWord1, v) ? BwChangedBorder : 0;
            break;
        case BwResTransparent:
            change |= store(transparent, v) ? BwChangedContent : 0;
            break;
        case BwResBackColor:
        case BwResBackColor2:
            change |= store(backColor, v) ? BwChangedContent : 0;
            break;
        case BwResFillPattern:
            change |= store(fillPattern, v) ? BwChangedContent : 0;
            break;
        default:
            break;
        }
    }
    // The bits are added to what the caller already has there, so the variable must be
    // initialised. A null pointer means the caller does not want them.
    if (changed)
        *changed |= change;
    return 0;
}

short Frame::getResources(RES_LIST* list, int count) const
{
    for (int i = 0; i < count; ++i) {
        auto& v = list[i].value;
        switch (list[i].key) {
        case BwResX1:
            v = area.x1;
            break;
        case BwResY1:
            v = area.y1;
            break;
        case BwResX2:
            v = area.x2;
            break;
        case BwResY2:
            v = area.y2;
            break;
        case BwResNoBorder:
            v = noBorder;
            break;
        case BwResBorderWidth:
        case BwResBorderWidth2:
            v = borderWidth;
            break;
        case BwResLineStyle:
            v = lineStyle;
            break;
        case BwResFrameColor:
        case BwResFrameColor2:
            v = frameColor;
            break;
        case BwResExtra2:
            v = extraWord2;
            break;
        case BwResExtra1:
            v = extraWord1;
            break;
        case BwResTransparent:
            v = transparent;
            break;
        case BwResBackColor:
        case BwResBackColor2:
            v = backColor;
            break;
        case BwResFillPattern:
            v = fillPattern;
            break;
        // An unknown key leaves the entry's value as the caller set it.
        default:
            break;
        }
    }
    return 0;
}

Core::~Core()
{
    forgetReferences(this);
}

bool Core::retired() const
{
    // A widget also counts as retired when any ancestor is, so the children of a destroyed window
    // fall silent with it.
    for (const Core* w = this; w; w = w->parent)
        if (w->flags & BwFlagRetired)
            return true;
    return false;
}

void Core::init(short h, Group* p, RES_LIST* list, int count)
{
    handle = h;
    parent = p;
    // The dialog flag must be set before this point, since addWinLink chooses the place in the
    // list by it.
    if (parent)
        addWinLink();
    char ignored = 0;
    setResources(list, count, &ignored);
}

short Core::callback(BwTEvent ev)
{
    if (!eventProc || retired())
        return -1;
    return eventProc(handle, ev, userData) == 0 ? 0 : -1;
}

short Core::userHandle(BwTEvent ev)
{
    if (ev.handle != handle)
        return -1;
    // The procedure's answer is dropped: 0 says only that the event was meant for this widget.
    callback(ev);
    return 0;
}

short Core::winHandle(BwTEvent ev)
{
    if (retired())
        return 0;
    // Types from BwEvRightButton upwards and negative ones go to the procedure alone. The last
    // test catches a widget that the procedure has just destroyed.
    if (callback(ev) == 0 || ev.type >= BwEvRightButton || ev.type < 0 || retired())
        return 0;
    return defaultWinHandle(ev);
}

short Core::defaultWinHandle(BwTEvent ev)
{
    const pos p{ev.x, ev.y};
    switch (ev.type) {
    case BwEvScroll:
        scroll(ev.longValue());
        break;
    case BwEvMap:
        flags |= BwFlagMapped;
        draw();
        break;
    case BwEvUnmap:
        // The flag is cleared before erasing, so an expose event arriving meanwhile does not draw
        // the widget again.
        flags &= ~BwFlagMapped;
        erase();
        break;
    case BwEvExpose:
        if (mapped())
            draw();
        break;
    case BwEvFocusIn:
        // A repeated focus event does not run focusIn a second time.
        if (!focused()) {
            flags |= BwFlagFocused;
            focusIn();
        }
        break;
    case BwEvFocusOut:
        if (focused()) {
            flags &= ~BwFlagFocused;
            focusOut();
        }
        break;
    case BwEvPrevField:
        preField();
        break;
    case BwEvNextField:
        nextField();
        break;
    case BwEvSelect:
        select(p);
        break;
    default:
        break;
    }
    return 0;
}

short Core::mouseHandle(BwTEvent ev)
{
    if (!mapped() || retired())
        return -1;
    if (callback(ev) == 0 || retired())
        return 0;
    pos p{ev.x, ev.y};
    switch (ev.type) {
    case BwEvLPress:
        // A left press comes back as a select event, so the procedure is asked twice: about the
        // press, then about the selection.
        BwSendWinEvent(this, BwEvSelect, reinterpret_cast<std::intptr_t>(&p));
        break;
    case BwEvLDrag:
        lButtonMove(p);
        break;
    case BwEvLRelease:
        lButtonUp(p);
        break;
    case BwEvLDouble:
        lButtonDClick(p);
        break;
    case BwEvRPress:
        return rButtonDown(p);
    default:
        break;
    }
    return 0;
}

short Core::keyHandle(BwTEvent ev)
{
    if (retired())
        return 0;
    if (callback(ev) == 0 || retired())
        return 0;
    if (ev.type == BwEvKey && keyPress(static_cast<unsigned short>(ev.x)) == 0)
        return 0;
    // The result -1 tells the caller that the key was not used; a widget destroyed by its own key
    // reports it as used.
    return retired() ? 0 : -1;
}

void Core::destroy()
{
    Group* const owner = parent;
    // Unlinked before the unmap event, so the parent's list no longer contains the widget while
    // its place is erased.
    delWinLink();
    if (mapped() && owner && owner->mapped())
        BwSendWinEvent(this, BwEvUnmap, 0);
    // References are dropped now, not just in the destructor, because deletion may wait until the
    // dispatch ends.
    forgetReferences(this);
    retire(this);
}

short Core::getResources(RES_LIST* list, int count)
{
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResProc)
            list[i].value = reinterpret_cast<std::intptr_t>(eventProc);
        else if (list[i].key == BwResUserData)
            list[i].value = userData;
    }
    return Frame::getResources(list, count);
}

short Core::setResources(RES_LIST* list, int count, char* changed)
{
    // Takes out the two keys known here, then Frame goes through the whole list again and skips
    // them.
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResProc)
            eventProc = reinterpret_cast<BwEventProc>(list[i].value);
        else if (list[i].key == BwResUserData)
            userData = BwLong(list[i].value);
    }
    return Frame::setResources(list, count, changed);
}

void Core::map()
{
    BwSendWinEvent(this, BwEvMap, 0);
    // The map event may have led the procedure to destroy the widget, hence the test.
    if (parent && !retired())
        parent->overdraw(this);
}

void Core::unmap()
{
    BwSendWinEvent(this, BwEvUnmap, 0);
}

void Core::redraw()
{
    if (!parent)
        return;
    rect r;
    getRect(&r);
    // Borders are drawn outside the area, so the exposed rectangle grows by the border width.
    BwIncRect(&r, char(borderWidth));
    parent->expose(r);
}

void Core::getRect(rect* r)
{
    *r = area;
    // Each area is relative to its parent: x1 of 10 in a group at 20 in a window at 100 gives 130.
    for (const Group* ancestor = parent; ancestor; ancestor = ancestor->parent) {
        r->x1 = short(r->x1 + ancestor->area.x1);
        r->x2 = short(r->x2 + ancestor->area.x1);
        r->y1 = short(r->y1 + ancestor->area.y1);
        r->y2 = short(r->y2 + ancestor->area.y1);
    }
    BwModRect(r);
}

void Core::addWinLink()
{
    Group* p = parent;
    Core* above = nullptr; // the new widget goes just above this one; null: at the bottom
    if (flags & BwFlagDialog)
        above = p->first;
    else {
        // Dialogs stay at the front of the list, and an ordinary widget goes just behind them:
        // with dialog D and widget A present, a new B gives D, B, A.
        for (Core* c = p->first; c; c = c->next)
            if (!(c->flags & BwFlagDialog)) {
                above = c;
                break;
            }
    }
    if (above) {
        prev = above->prev;
        next = above;
        if (above->prev)
            above->prev->next = this;
        else
            p->first = this;
        above->prev = this;
    } else {
        prev = p->last;
        next = nullptr;
        if (p->last)
            p->last->next = this;
        else
            p->first = this;
        p->last = this;
    }
}

void Core::delWinLink()
{
    Group* p = parent;
    if (!p)
        return;
    // An only child has neither neighbour, so the parent's first pointer tells it from a widget
    // already unlinked. A second call thus changes nothing.
    const bool linked = prev || next || p->first == this;
    if (!linked)
        return;
    if (prev)
        prev->next = next;
    else if (p->first == this)
        p->first = next;
    if (next)
        next->prev = prev;
    else if (p->last == this)
        p->last = prev;
    // The parent pointer is kept, so retired() can still climb to the ancestors.
    next = prev = nullptr;
}

} // namespace bw
