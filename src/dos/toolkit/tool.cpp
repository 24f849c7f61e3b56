#include "src/dos/toolkit/tool.h"

#include "src/dos/toolkit/comfunc.h"
#include "src/dos/toolkit/group.h"
#include "src/dos/toolkit/winapi.h"

#include <cstring>

namespace bw {

namespace {

constexpr short openRows = 5;

void repaint(Core* widget)
{
    if (widget->mapped())
        widget->draw();
}

} // namespace

// Scroll

rect Scroll::thumb() const
{
    const rect t = trough();
    const BwLong length = t.y2 - t.y1 + 1;
    BwLong top = t.y1, bottom = t.y2;
    if (page < total && total > 0) {
        top = t.y1 + (position * length + total - 1) / total;
        BwLong size = (BwLong(page) * length + total - 1) / total;
        if (size < 10) {
            top = BwRange(top, t.y1, t.y2 - 9, 1);
            size = 10;
        }
        bottom = BwRange(top + size - 1, top, t.y2, 1);
    }
    return {short(area.x1 + 1), short(top + 1), short(area.x2 - 1), short(bottom - 1)};
}

rect Scroll::above() const
{
    return {area.x1, short(area.y1 + 11), area.x2, thumb().y1};
}
rect Scroll::below() const
{
    return {area.x1, thumb().y2, area.x2, short(area.y2 - 11)};
}

BwLong Scroll::largest() const
{
    const short s = step > 0 ? step : 1;
    return std::max<BwLong>(0, (total - page + s - 1) / s * s);
}

short Scroll::setResources(RES_LIST* list, int count, char* changed)
{
    for (int i = 0; i < count; ++i) {
        const auto v = list[i].value;
        bool differs = false;
        switch (list[i].key) {
        case BwResScrollTotal:
            differs = v != total;
            total = BwLong(v);
            break;
        case BwResScrollPos:
            differs = v != position;
            position = BwLong(v);
            break;
        case BwResScrollHidden:
            differs = v != hidden;
            hidden = short(v);
            break;
        case BwResScrollPage:
            differs = v != page;
            page = short(v);
            break;
        case BwResScrollStep:
            differs = v != step;
            step = short(v);
            break;
        default:
            break;
        }
        if (differs && changed)
            *changed |= BwChangedContent;
    }
    return 0;
}

short Scroll::getResources(RES_LIST* list, int count) const
{
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResScrollTotal)
            list[i].value = total;
        else if (list[i].key == BwResScrollPos)
            list[i].value = position;
        else if (list[i].key == BwResScrollHidden)
            list[i].value = hidden;
    }
    return 0;
}

void Scroll::draw()
{
    Core* surface = owner->parent;
    if (!surface)
        return;
    BwDrawBackGround(surface, area, 0, owner->backColor, 4);
    BwShadow(surface, area, owner->borderWidth, 0, 0, 0);
    drawScrButton(UpArrow, false);
    drawScrBar();
    drawScrButton(DownArrow, false);
}

void Scroll::drawScrButton(Part which, bool pressed)
{
    Core* surface = owner->parent;
    rect r = which == UpArrow ? upArrow() : downArrow();
    if (which == DownArrow)
        std::swap(r.y1, r.y2);
    BwDrawBackGround(surface, r, 0, pressed ? owner->frameColor : owner->backColor, 3);
    BwIncRect(&r, -1);
    BwDrawBorder(surface, r, 0, 1, owner->frameColor, 3);
}

void Scroll::drawScrBar()
{
    Core* surface = owner->parent;
    if (!surface)
        return;
    BwDrawBackGround(surface, trough(), 0, owner->backColor, 4);
    rect t = thumb();
    BwIncRect(&t, -1);
    BwDrawBorder(surface, t, 0, 1, owner->frameColor, 4);
}

unsigned char Scroll::getButton(pos p) const
{
    if (page >= total)
        return None;
    if (BwInRect(thumb(), p) == 0)
        return Thumb;
    if (BwInRect(upArrow(), p) == 0)
        return UpArrow;
    if (BwInRect(above(), p) == 0)
        return PageUp;
    if (BwInRect(below(), p) == 0)
        return PageDown;
    if (BwInRect(downArrow(), p) == 0)
        return DownArrow;
    return None;
}

bool Scroll::select(pos p)
{
    part = getButton(p);
    if (part == UpArrow || part == DownArrow)
        drawScrButton(Part(part), true);
    else if (part == Thumb)
        grab = short(p.y - thumb().y1);
    return part != None;
}

void Scroll::lButtonMove(pos p)
{
    if (part == Thumb) {
        const rect t = trough();
        const BwLong span = std::max(1, t.y2 - t.y1);
        const BwLong now = BwRange(total * (p.y - grab - t.y1) / span, 0, largest(), step);
        if (now != position) {
            position = now;
            drawScrBar();
        }
    } else if (part == UpArrow || part == DownArrow) {
        const rect r = part == UpArrow ? upArrow() : downArrow();
        drawScrButton(Part(part), BwInRect(r, p) == 0);
    }
}

void Scroll::lButtonUp(pos p)
{
    const unsigned char pressed = part;
    part = None;
    if (pressed == Thumb) {
        owner->flags |= BwFlagModal;
        BwSendWinEvent(owner, BwEvScroll, position);
        return;
    }
    if (pressed == None || getButton(p) != pressed) {
        if (pressed == UpArrow || pressed == DownArrow)
            drawScrButton(Part(pressed), false);
        return;
    }
    const short s = step > 0 ? step : 1;
    const BwLong pageLessStep = (page + s - 1) / s * s - s;
    BwLong change = 0;
    switch (pressed) {
    case UpArrow:
        change = -s;
        break;
    case DownArrow:
        change = s;
        break;
    case PageUp:
        change = -pageLessStep;
        break;
    case PageDown:
        change = pageLessStep;
        break;
    default:
        break;
    }
    if (pressed == UpArrow || pressed == DownArrow)
        drawScrButton(Part(pressed), false);
    const BwLong now = BwRange(position + change, 0, largest(), s);
    const bool moved = now != position;
    position = now;
    drawScrBar();
    if (moved) {
        owner->flags |= BwFlagModal;
        BwSendWinEvent(owner, BwEvScroll, position);
    }
}

// List

const char* List::entryText(BwLong entry) const
{
    if (!items || entry < tableBase || entry < 0 || entry >= scrollBar.total)
        return "";
    const char* text = items[entry - tableBase];
    return text ? text : "";
}

short List::getResources(RES_LIST* list, int count)
{
    if (FocusTool::getResources(list, count) != 0 || label.getResources(list, count) != 0)
        return -1;
    scrollBar.getResources(list, count);
    for (int i = 0; i < count; ++i) {
        auto& v = list[i].value;
        switch (list[i].key) {
        case BwResListItems:
            v = reinterpret_cast<std::intptr_t>(items);
            break;
        case BwResListValue:
            v = value;
            break;
        case BwResListBase:
            v = tableBase;
            break;
        default:
            break;
        }
    }
    return 0;
}

short List::setResources(RES_LIST* list, int count, char* changed)
{
    if (FocusTool::setResources(list, count, changed) != 0 || label.setResources(list, count, changed) != 0)
        return -1;
    scrollBar.setResources(list, count, changed);
    const bool ownScroll = flags & BwFlagModal;
    bool valueChanged = false;
    for (int i = 0; i < count; ++i) {
        const auto v = list[i].value;
        bool differs = false;
        switch (list[i].key) {
        case BwResListItems:
            items = reinterpret_cast<const char* const*>(v);
            differs = true;
            break;
        case BwResListValue:
            differs = v != value;
            valueChanged |= differs;
            value = BwLong(v);
            break;
        case BwResListBase:
            differs = v != tableBase;
            tableBase = BwLong(v);
            break;
        default:
            break;
        }
        if (differs && !ownScroll && changed)
            *changed |= BwChangedContent;
    }
    // The page is settled first, so that the position that shows the selected entry is computed with it.
    if (scrollBar.page == 0)
        scrollBar.page = short(areaHigh() / rowHeight());
    if (valueChanged)
        scrollBar.position = BwRange(scrollBar.position, value - scrollBar.page + 1, value, 1);
    return 0;
}

void List::draw()
{
    const short b = borderWidth;
    scrollBar.area.x1 = short(scrollBar.area.x2 - 9);
    itemArea.x2 = short(scrollBar.area.x2 - (2 * b + 11));
    scrollBar.page = short((itemArea.y2 - itemArea.y1 + 1) / rowHeight());
    scrollBar.draw();
    listdraw();
}

void List::listdraw()
{
    if (!parent)
        return;
    BwDrawBackGround(parent, itemArea, fillPattern, backColor, 4);
    BwShadow(parent, itemArea, borderWidth, 0, 0, 0);
    for (BwLong k = 0; k < scrollBar.page && scrollBar.position + k < scrollBar.total; ++k)
        itemDisp(scrollBar.position + k, scrollBar.position + k == value);
    scrollBar.drawScrBar();
}

void List::itemDisp(BwLong entry, bool on)
{
    if (!parent || entry < scrollBar.position || entry >= scrollBar.position + scrollBar.page ||
        entry >= scrollBar.total || entry < 0)
        return;
    const short h = rowHeight();
    rect row = itemArea;
    row.y1 = short(itemArea.y1 + (entry - scrollBar.position) * h);
    row.y2 = short(row.y1 + h - 1);
    const short fore = on ? label.gc.textBackColor : label.gc.textColor;
    const short back = on ? label.gc.textColor : label.gc.textBackColor;
    BwDrawBackGround(parent, row, 0, back, 4);
    BwDrawLabel(parent, row, char(label.gc.font), fore, back, entryText(entry), 0);
}

short List::sellist(pos p)
{
    const short h = rowHeight();
    for (BwLong k = 0; k < scrollBar.page && scrollBar.position + k < scrollBar.total; ++k) {
        const rect row{itemArea.x1, short(itemArea.y1 + k * h), itemArea.x2, short(itemArea.y1 + k * h + h - 1)};
        if (BwInRect(row, p) == 0) {
            const BwLong entry = scrollBar.position + k;
            if (entry != anchor) {
                itemDisp(anchor, false);
                anchor = entry;
                itemDisp(anchor, true);
            }
            return 7;
        }
    }
    return -1;
}

// Positions arrive relative to the list's rectangle; the list works in its parent's coordinates.
static pos toParent(Core* list, pos p)
{
    rect own, corner{};
    list->getRect(&own);
    if (list->parent)
        list->parent->getRect(&corner);
    return {short(p.x + own.x1 - corner.x1), short(p.y + own.y1 - corner.y1)};
}

void List::select(pos p)
{
    if (disabled || !editable || !parent)
        return;
    parent->getFocus(this);
    if (retired())
        return;
    const pos q = toParent(this, p);
    if (!scrollBar.select(q)) {
        anchor = value;
        mode = static_cast<unsigned char>(sellist(q) == 7 ? 7 : 255);
        if (mode != 7)
            return;
    }
    if (ShellPtr)
        ShellPtr->capture = this;
}

void List::lButtonMove(pos p)
{
    if (!focused())
        return;
    const pos q = toParent(this, p);
    if (mode == 7) {
        if (sellist(q) != 7) {
            itemDisp(anchor, false);
            anchor = -1;
        }
    } else if (scrollBar.part != Scroll::None)
        scrollBar.lButtonMove(q);
}

void List::lButtonUp(pos p)
{
    if (focused()) {
        const pos q = toParent(this, p);
        if (mode == 7) {
            mode = 255;
            if (ShellPtr)
                ShellPtr->capture = nullptr;
            BwLong hit = -1;
            if (sellist(q) == 7)
                hit = anchor;
            if (hit < 0) {
                itemDisp(anchor, false);
                itemDisp(value, true);
                anchor = -1;
                return;
            }
            value = hit;
            BwSendWinEvent(this, BwEvValueChanged, value);
            return;
        }
        if (scrollBar.part != Scroll::None)
            scrollBar.lButtonUp(q);
    }
    mode = 255;
    if (ShellPtr && ShellPtr->capture == this)
        ShellPtr->capture = nullptr;
}

bool List::moveBy(int delta)
{
    if (scrollBar.total <= 0)
        return false;
    const BwLong now = BwRange(value + delta, 0, scrollBar.total - 1, 1);
    if (now == value)
        return false;
    const BwLong newPosition = BwRange(scrollBar.position, now - (scrollBar.page - 1), now, 1);
    if (newPosition == scrollBar.position) {
        itemDisp(value, false);
        itemDisp(now, true);
        value = now;
    } else {
        value = now;
        scrollBar.position = newPosition;
        flags |= BwFlagModal;
        BwSendWinEvent(this, BwEvScroll, newPosition);
    }
    return true;
}

short List::keyPress(int key)
{
    if (FocusTool::keyPress(key) == 0)
        return 0;
    int delta = 0;
    if (key == BwKeyUp || key == BwKeyLeft)
        delta = -1;
    else if (key == BwKeyDown || key == BwKeyRight)
        delta = 1;
    else
        return -1;
    if (!moveBy(delta) || retired())
        return 0;
    BwSendWinEvent(this, BwEvValueChanged, value);
    return 0;
}

void List::scroll(BwLong position)
{
    scrollBar.position = position;
    if (mapped())
        listdraw();
    flags &= ~BwFlagModal;
}

// ListBox

ListBox::ListBox(short h, Group* p, RES_LIST* list, int count)
{
    FocusTool::init(h, p, list, count);
}

void ListBox::draw()
{
    itemArea = area;
    BwModRect(&itemArea);
    scrollBar.area = itemArea;
    List::draw();
    if (focused())
        locationCursol(true);
}

void ListBox::lButtonDClick(pos p)
{
    anchor = value;
    if (sellist(toParent(this, p)) == 7) {
        value = anchor;
        BwSendWinEvent(this, BwEvDoubleClick, value);
    }
}

// PListBox

PListBox::PListBox(short h, Group* p, RES_LIST* list, int count)
{
    scrollBar.page = openRows;
    FocusTool::init(h, p, list, count);
    copyShownText();
}

PListBox::~PListBox()
{
    delete[] shownText;
}

void PListBox::copyShownText()
{
    BwSetText(&shownText, entryText(value));
}

short PListBox::setResources(RES_LIST* list, int count, char* changed)
{
    const BwLong before = value;
    if (List::setResources(list, count, changed) != 0)
        return -1;
    const char* text = entryText(value);
    const bool differs = !shownText || std::strcmp(shownText, text) != 0;
    if (value != before || (value >= tableBase && value < tableBase + scrollBar.page && differs))
        copyShownText();
    return 0;
}

rect PListBox::box() const
{
    rect a = area;
    BwModRect(&a);
    return {a.x1, a.y1, short(a.x2 - (2 * borderWidth + 11)), a.y2};
}

rect PListBox::pullButton() const
{
    rect a = area;
    BwModRect(&a);
    return {short(a.x2 - 9), a.y1, a.x2, a.y2};
}

void PListBox::draw()
{
    if (!parent)
        return;
    const rect b = box();
    BwDrawBackGround(parent, b, 0, backColor, 4);
    BwShadow(parent, b, borderWidth, 0, 0, 0);
    if (items)
        BwDrawLabel(parent, b, char(label.gc.font), disabled ? BwInvalidColor : label.gc.textColor,
                    label.gc.textBackColor, shownText, 0);
    drawPullButton(true);
    if (focused())
        locationCursol(true);
    if (!closed)
        List::draw();
}

void PListBox::drawPullButton(bool raised)
{
    const rect r = pullButton();
    BwDrawBackGround(parent, r, 0, backColor, 4);
    BwShadow(parent, r, borderWidth, 0, 0, raised ? 1 : 0);
    const short c = short((r.y2 - r.y1 + 1 - 10) / 2);
    BwSetColor(frameColor, 0);
    BwSetFillStyle(0, frameColor);
    BwSetLineStyle(0, 1);
    BwPoly(parent, 3, {r.x1, short(r.y1 + c + 9), r.x2, short(r.y1 + c)}, 1);
}

void PListBox::drawList()
{
    BwSendWinEvent(this, BwEvListOpen, 0);
    if (retired())
        return;
    rect a = area;
    BwModRect(&a);
    const short h = rowHeight();
    rect open{a.x1, short(a.y2 + 2 * borderWidth + 2), a.x2, 0};
    open.y2 = short(open.y1 + openRows * h - 1);
    const short limit = short(parent->areaHigh() - 1 - borderWidth);
    if (open.y2 > limit) {
        open.y2 = limit;
        open.y1 = short(BwRange(open.y2 - (openRows * h - 1), 0, open.y2, 1));
    }
    // A list moved up over its own box would leave the box's focus mark showing at its sides.
    if (focused() && open.y1 <= a.y2 + borderWidth + 1)
        locationCursol(false);
    itemArea = open;
    scrollBar.area = open;
    closed = 0;
    List::draw();
    if (ShellPtr)
        ShellPtr->capture = this;
}

void PListBox::eraseList()
{
    rect r;
    getRect(&r);
    BwIncRect(&r, char(borderWidth));
    closed = 1;
    if (parent)
        parent->expose(r);
    if (ShellPtr && ShellPtr->capture == this)
        ShellPtr->capture = nullptr;
    FocusTool::focusIn();
    BwSendWinEvent(this, BwEvListClose, 0);
}

void PListBox::getRect(rect* r)
{
    Core::getRect(r);
    if (!closed) {
        rect a = area;
        BwModRect(&a);
        r->y1 = std::min(r->y1, short(r->y1 + (itemArea.y1 - a.y1)));
        r->y2 = short(r->y2 + (itemArea.y2 - a.y2));
    }
}

void PListBox::select(pos p)
{
    if (!editable || disabled || !parent)
        return;
    if (closed) {
        parent->getFocus(this);
        if (retired())
            return;
        if (BwInRect(pullButton(), toParent(this, p)) == 0) {
            drawPullButton(false);
            drawList();
        }
        return;
    }
    List::select(p);
    if (retired())
        return;
    if (mode != 7 && scrollBar.part == Scroll::None) {
        drawPullButton(true);
        eraseList();
    }
}

void PListBox::lButtonUp(pos p)
{
    if (closed)
        return;
    const pos q = toParent(this, p);
    if (mode == 7) {
        mode = 255;
        if (sellist(q) != 7) {
            itemDisp(value, true);
            anchor = -1;
            return;
        }
        value = anchor;
        copyShownText();
        eraseList();
        if (!retired())
            BwSendWinEvent(this, BwEvValueChanged, value);
        return;
    }
    if (scrollBar.part != Scroll::None)
        scrollBar.lButtonUp(q);
    mode = 255;
}

short PListBox::keyPress(int key)
{
    // A pull-down list's arrow keys below take the place of the list's own.
    if (FocusTool::keyPress(key) == 0) // NOLINT(bugprone-parent-virtual-call)
        return 0;
    if (!closed)
        return -1;
    int delta = 0;
    if (key == BwKeyUp || key == BwKeyLeft)
        delta = -1;
    else if (key == BwKeyDown || key == BwKeyRight)
        delta = 1;
    else
        return -1;
    if (scrollBar.total <= 0)
        return 0;
    const BwLong now = BwRange(value + delta, 0, scrollBar.total - 1, 1);
    if (now == value)
        return 0;
    value = now;
    scrollBar.position = BwRange(scrollBar.position, now - (scrollBar.page - 1), now, 1);
    copyShownText();
    repaint(this);
    BwSendWinEvent(this, BwEvValueChanged, value);
    return 0;
}

void PListBox::focusOut()
{
    if (!closed) {
        drawPullButton(true);
        eraseList();
    }
    FocusTool::focusOut();
}

} // namespace bw
