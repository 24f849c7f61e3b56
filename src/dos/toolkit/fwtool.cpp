#include "src/dos/toolkit/fwtool.h"

#include "src/dos/toolkit/comfunc.h"
#include "src/dos/toolkit/group.h"
#include "src/dos/toolkit/winapi.h"

#include <cstdio>
#include <cstring>

namespace bw {

namespace {

constexpr char markerChecked[] = "[X] ";
constexpr char markerUnchecked[] = "[ ] ";
constexpr char markerOn[] = "(*) ";
constexpr char markerOff[] = "( ) ";

FocusTool* ringStart(Group* window)
{
    return window ? dynamic_cast<FocusTool*>(window->focus) : nullptr;
}

void postToSelf(Core* control, short type)
{
    BwTEvent ev{};
    ev.handle = control->handle;
    ev.type = type;
    BwTEventQueue::setUserEvent(ev);
}

void repaint(Core* widget)
{
    if (widget->mapped())
        widget->draw();
}

// Check and radio buttons are as wide as their marker and text, one character high.
void sizeFromText(Core* button, const TextBase& label)
{
    short w = 0, h = 0;
    BwGetCharSize(nullptr, char(label.gc.font), &w, &h);
    const short length = label.text ? short(std::strlen(label.text)) : 0;
    button->area.x2 = short(button->area.x1 + (length + 4) * w - 1);
    button->area.y2 = short(button->area.y1 + h - 1);
}

void drawMarkedLabel(Core* button, const TextBase& label, const char* marker, bool disabled)
{
    char text[260];
    std::snprintf(text, sizeof text, "%s%s", marker, label.text ? label.text : "");
    BwDrawLabel(button->parent, button->area, char(label.gc.font), disabled ? BwInvalidColor : label.gc.textColor,
                label.gc.textBackColor, text, 0);
}

} // namespace

short setFileName(char** holder, const char* name, char* changed)
{
    const bool differs = (*holder == nullptr) != (name == nullptr) || (name && std::strcmp(*holder, name) != 0);
    char* copy = nullptr;
    if (name) {
        copy = new (std::nothrow) char[std::strlen(name) + 1];
        if (!copy) {
            delete[] * holder;
            *holder = nullptr;
            return -1;
        }
        std::strcpy(copy, name);
    }
    delete[] * holder;
    *holder = copy;
    if (differs && changed)
        *changed |= BwChangedContent;
    return 0;
}

// FocusTool

FocusTool::~FocusTool()
{
    removeFocusLink();
}

void FocusTool::init(short h, Group* p, RES_LIST* list, int count)
{
    Core::init(h, p, list, count);
    addFocusLink();
}

void FocusTool::addFocusLink()
{
    FocusTool* start = ringStart(parent);
    if (!parent)
        return;
    if (!start) {
        if (!parent->focus)
            parent->focus = this;
        nextFocus = prevFocus = this;
        return;
    }
    nextFocus = start;
    prevFocus = start->prevFocus ? start->prevFocus : start;
    prevFocus->nextFocus = this;
    start->prevFocus = this;
}

void FocusTool::removeFocusLink()
{
    if (nextFocus && nextFocus != this) {
        nextFocus->prevFocus = prevFocus;
        if (prevFocus)
            prevFocus->nextFocus = nextFocus;
    }
    nextFocus = prevFocus = nullptr;
}

void FocusTool::focusIn()
{
    if (disabled)
        nextField();
    else
        locationCursol(true);
}

void FocusTool::focusOut()
{
    locationCursol(false);
}

void FocusTool::nextField()
{
    for (FocusTool* c = nextFocus; c && c != this; c = c->nextFocus)
        if (!c->disabled && c->mapped()) {
            BwSendWinEvent(this, BwEvFocusOut, 0);
            if (parent && !retired())
                parent->getFocus(c);
            return;
        }
}

void FocusTool::preField()
{
    for (FocusTool* c = prevFocus; c && c != this; c = c->prevFocus)
        if (!c->disabled && c->mapped()) {
            if (parent)
                parent->getFocus(c);
            return;
        }
}

short FocusTool::keyPress(int key)
{
    if (key == BwKeyTab) {
        postToSelf(this, BwEvNextField);
        return 0;
    }
    if (key == BwKeyShiftTab) {
        postToSelf(this, BwEvPrevField);
        return 0;
    }
    return -1;
}

void FocusTool::locationCursol(bool on)
{
    if (!parent || !mapped())
        return;
    rect own;
    getRect(&own);
    for (Core* above = parent->prev; above; above = above->prev) {
        rect r;
        above->getRect(&r);
        if (above->mapped() && BwOverlap(r, own) == 0)
            return;
    }
    rect r = area;
    if (!noBorder)
        BwIncRect(&r, char(borderWidth));
    if (on)
        BwDrawBorder(parent, r, 1, 1, 0, 4);
    else
        BwDrawBorder(parent, r, 0, 1, parent->backColor, 4);
}

void FocusTool::destroy()
{
    if (parent && parent->focus == this) {
        parent->focus = nullptr;
        FocusTool* successor = nextFocus && nextFocus != this ? nextFocus : nullptr;
        if (successor && parent->mapped())
            parent->getFocus(successor);
        else if (successor)
            parent->focus = successor;
    }
    removeFocusLink();
    Core::destroy();
}

short FocusTool::getResources(RES_LIST* list, int count)
{
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResDisabled)
            list[i].value = disabled;
        else if (list[i].key == BwResEditable)
            list[i].value = editable;
    }
    return Core::getResources(list, count);
}

short FocusTool::setResources(RES_LIST* list, int count, char* changed)
{
    if (Core::setResources(list, count, changed) != 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResDisabled) {
            if (short(list[i].value) != disabled && changed)
                *changed |= BwChangedContent;
            disabled = short(list[i].value);
        } else if (list[i].key == BwResEditable)
            editable = short(list[i].value);
    }
    return 0;
}

// PushButton

PushButton::PushButton(short h, Group* p, RES_LIST* list, int count)
{
    FocusTool::init(h, p, list, count);
}

PushButton::~PushButton()
{
    delete[] imageFile;
}

bool PushButton::isDefaultButton() const
{
    if (!parent || !(parent->flags & BwFlagDialog))
        return false;
    const auto* dialog = dynamic_cast<const Dialog*>(parent);
    return dialog && dialog->defaultButton == this;
}

void PushButton::draw()
{
    if (!parent)
        return;
    if (!transparent)
        BwDrawBackGround(parent, area, fillPattern, backColor, 4);
    if (!noBorder)
        BwShadow(parent, area, borderWidth, 0, 0, up == 1 ? 1 : 0);
    if (isDefaultButton()) {
        rect r = area;
        BwIncRect(&r, char(borderWidth));
        BwDrawBorder(parent, r, 0, 3, parent->backColor, 4);
        BwIncRect(&r, 3);
        BwShadow(parent, r, 2, 0, 0, 0);
    }
    if (focused())
        locationCursol(true);
    if (imageButton)
        BwDrawBmp(parent, area, imageFile, imageIndex);
    else
        BwDrawLabel(parent, area, char(label.gc.font), disabled ? BwInvalidColor : label.gc.textColor,
                    label.gc.textBackColor, label.text, 1);
}

void PushButton::select(pos)
{
    if (disabled || !parent)
        return;
    parent->getFocus(this);
    if (retired())
        return;
    up = 0;
    repaint(this);
    if (ShellPtr)
        ShellPtr->capture = this;
}

void PushButton::lButtonMove(pos p)
{
    if (!ShellPtr || ShellPtr->capture != this)
        return;
    const short now = BwInArea(this, p) == 0 ? 0 : 1;
    if (now != up) {
        up = now;
        repaint(this);
    }
}

void PushButton::lButtonUp(pos p)
{
    if (!ShellPtr || ShellPtr->capture != this)
        return;
    up = 1;
    repaint(this);
    ShellPtr->capture = nullptr;
    if (BwInArea(this, p) == 0)
        BwSendWinEvent(this, BwEvActivate, 0);
}

short PushButton::keyPress(int key)
{
    if (FocusTool::keyPress(key) == 0)
        return 0;
    if (key != BwKeySpace || disabled)
        return -1;
    up = 0;
    repaint(this);
    up = 1;
    repaint(this);
    BwSendWinEvent(this, BwEvActivate, 0);
    return 0;
}

short PushButton::getResources(RES_LIST* list, int count)
{
    if (FocusTool::getResources(list, count) != 0 || label.getResources(list, count) != 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        auto& v = list[i].value;
        switch (list[i].key) {
        case BwResImageButton:
            v = imageButton;
            break;
        case BwResImageFile:
            v = reinterpret_cast<std::intptr_t>(imageFile);
            break;
        case BwResImageIndex:
            v = imageIndex;
            break;
        default:
            break;
        }
    }
    return 0;
}

short PushButton::setResources(RES_LIST* list, int count, char* changed)
{
    if (FocusTool::setResources(list, count, changed) != 0 || label.setResources(list, count, changed) != 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        const auto v = list[i].value;
        switch (list[i].key) {
        case BwResImageButton:
            if (short(v) != imageButton && changed)
                *changed |= BwChangedContent;
            imageButton = short(v);
            break;
        case BwResImageFile:
            if (setFileName(&imageFile, reinterpret_cast<const char*>(v), changed) != 0)
                return -1;
            break;
        case BwResImageIndex:
            imageIndex = static_cast<unsigned char>(v);
            break;
        default:
            break;
        }
    }
    return 0;
}

void PushButton::getRect(rect* r)
{
    Core::getRect(r);
    if (isDefaultButton())
        BwIncRect(r, 5);
}

// CheckButton

CheckButton::CheckButton(short h, Group* p, RES_LIST* list, int count)
{
    noBorder = 1;
    transparent = 1;
    FocusTool::init(h, p, list, count);
}

void CheckButton::draw()
{
    if (!parent)
        return;
    if (!transparent)
        BwDrawBackGround(parent, area, fillPattern, backColor, 4);
    if (!noBorder)
        BwDrawBorder(parent, area, lineStyle, borderWidth, frameColor, 4);
    drawMarkedLabel(this, label, state == 0 ? markerChecked : markerUnchecked, disabled);
    if (focused())
        locationCursol(true);
}

void CheckButton::select(pos)
{
    if (disabled || !editable || !parent)
        return;
    parent->getFocus(this);
    if (retired())
        return;
    state = state == 0 ? 1 : 0;
    repaint(this);
    BwSendWinEvent(this, BwEvActivate, 0);
}

short CheckButton::keyPress(int key)
{
    if (FocusTool::keyPress(key) == 0)
        return 0;
    if (key != BwKeySpace)
        return -1;
    select({});
    return 0;
}

short CheckButton::getResources(RES_LIST* list, int count)
{
    if (FocusTool::getResources(list, count) != 0 || label.getResources(list, count) != 0)
        return -1;
    for (int i = 0; i < count; ++i)
        if (list[i].key == BwResState)
            list[i].value = state;
    return 0;
}

short CheckButton::setResources(RES_LIST* list, int count, char* changed)
{
    if (FocusTool::setResources(list, count, changed) != 0 || label.setResources(list, count, changed) != 0)
        return -1;
    for (int i = 0; i < count; ++i)
        if (list[i].key == BwResState) {
            if (short(list[i].value) != state && changed)
                *changed |= BwChangedContent;
            state = short(list[i].value);
        }
    sizeFromText(this, label);
    return 0;
}

// Cluster

Cluster::~Cluster()
{
    if (nextInGroup && nextInGroup != this) {
        nextInGroup->prevInGroup = prevInGroup;
        prevInGroup->nextInGroup = nextInGroup;
    }
}

void Cluster::init(short h, Group* p, RES_LIST* list, int count)
{
    state = 1;
    flags |= BwFlagRadioMember;
    Core::init(h, p, list, count);
    addClusterLink();
}

Cluster* Cluster::tabMember()
{
    FocusTool* start = ringStart(parent);
    FocusTool* c = start;
    do {
        if (!c)
            return nullptr;
        if (c->flags & BwFlagRadioMember) {
            auto* member = static_cast<Cluster*>(c);
            if (member->groupId == groupId && member != this)
                return member;
            if (member == this)
                return this;
        }
        c = c->nextFocus;
    } while (c && c != start);
    return nullptr;
}

void Cluster::addClusterLink()
{
    Cluster* member = tabMember();
    if (!member || member == this) {
        addFocusLink();
        prevInGroup = nextInGroup = this;
        return;
    }
    nextInGroup = member;
    prevInGroup = member->prevInGroup;
    prevInGroup->nextInGroup = this;
    member->prevInGroup = this;
}

void Cluster::destroy()
{
    // A member that stands for its group in the tab ring hands its place to the next member.
    const bool inTabRing = nextFocus != nullptr;
    Cluster* heir = nextInGroup && nextInGroup != this ? nextInGroup : nullptr;
    if (inTabRing && heir) {
        if (nextFocus == this) {
            heir->nextFocus = heir->prevFocus = heir;
        } else {
            heir->nextFocus = nextFocus;
            heir->prevFocus = prevFocus;
            prevFocus->nextFocus = heir;
            nextFocus->prevFocus = heir;
        }
        if (parent && parent->focus == this)
            parent->focus = heir;
        nextFocus = prevFocus = nullptr;
    }
    if (nextInGroup && nextInGroup != this) {
        nextInGroup->prevInGroup = prevInGroup;
        prevInGroup->nextInGroup = nextInGroup;
    }
    nextInGroup = prevInGroup = nullptr;
    FocusTool::destroy();
}

Cluster* Cluster::getOnButton(Cluster* b)
{
    Cluster* c = b;
    do {
        if (c->state != 1)
            return c;
        c = c->nextInGroup;
    } while (c && c != b);
    return nullptr;
}

void Cluster::modifyCluster(Cluster* b)
{
    Cluster* on = getOnButton(b);
    if (on && on != b) {
        on->state = 1;
        repaint(on);
    }
}

void Cluster::select(pos)
{
    if (disabled || !editable || !parent)
        return;
    Cluster* member = tabMember();
    if (!member)
        return;
    if (member != this) {
        if (member->nextFocus == member) {
            nextFocus = prevFocus = this;
        } else {
            nextFocus = member->nextFocus;
            prevFocus = member->prevFocus;
            prevFocus->nextFocus = this;
            nextFocus->prevFocus = this;
        }
        member->nextFocus = member->prevFocus = nullptr;
    }
    parent->getFocus(this);
    if (retired())
        return;
    if (state == 1) {
        modifyCluster(this);
        state = 0;
        repaint(this);
    }
    BwSendWinEvent(this, BwEvActivate, 0);
}

short Cluster::keyPress(int key)
{
    if (FocusTool::keyPress(key) == 0)
        return 0;
    const bool back = key == BwKeyUp || key == BwKeyLeft;
    const bool forward = key == BwKeyDown || key == BwKeyRight;
    if (!back && !forward)
        return -1;
    Cluster* c = back ? prevInGroup : nextInGroup;
    while (c && c != this && c->disabled)
        c = back ? c->prevInGroup : c->nextInGroup;
    (c ? c : this)->select({});
    return 0;
}

short Cluster::getResources(RES_LIST* list, int count)
{
    if (FocusTool::getResources(list, count) != 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResState)
            list[i].value = state;
        else if (list[i].key == BwResGroupId)
            list[i].value = groupId;
    }
    return 0;
}

short Cluster::setResources(RES_LIST* list, int count, char* changed)
{
    if (FocusTool::setResources(list, count, changed) != 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResState) {
            if (short(list[i].value) != state && changed)
                *changed |= BwChangedContent;
            state = short(list[i].value);
        } else if (list[i].key == BwResGroupId)
            groupId = short(list[i].value);
    }
    return 0;
}

// RadioButton

RadioButton::RadioButton(short h, Group* p, RES_LIST* list, int count)
{
    noBorder = 1;
    transparent = 1;
    Cluster::init(h, p, list, count);
}

void RadioButton::draw()
{
    if (!parent)
        return;
    drawMarkedLabel(this, label, state == 0 ? markerOn : markerOff, disabled);
    if (focused())
        locationCursol(true);
}

short RadioButton::getResources(RES_LIST* list, int count)
{
    if (Cluster::getResources(list, count) != 0)
        return -1;
    return label.getResources(list, count);
}

short RadioButton::setResources(RES_LIST* list, int count, char* changed)
{
    if (Cluster::setResources(list, count, changed) != 0 || label.setResources(list, count, changed) != 0)
        return -1;
    sizeFromText(this, label);
    return 0;
}

// StatusButton

StatusButton::StatusButton(short h, Group* p, RES_LIST* list, int count)
{
    Cluster::init(h, p, list, count);
}

StatusButton::~StatusButton()
{
    delete[] imageFile;
}

void StatusButton::draw()
{
    if (!parent)
        return;
    BwDrawBackGround(parent, area, fillPattern, backColor, 4);
    BwShadow(parent, area, borderWidth, 0, 0, state == 0 ? 0 : 1);
    BwDrawBmp(parent, area, imageFile, imageIndex);
}

short StatusButton::getResources(RES_LIST* list, int count)
{
    if (Cluster::getResources(list, count) != 0 || label.getResources(list, count) != 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResImageFile)
            list[i].value = reinterpret_cast<std::intptr_t>(imageFile);
        else if (list[i].key == BwResImageIndex)
            list[i].value = imageIndex;
    }
    return 0;
}

short StatusButton::setResources(RES_LIST* list, int count, char* changed)
{
    if (Cluster::setResources(list, count, changed) != 0 || label.setResources(list, count, changed) != 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResImageFile &&
            setFileName(&imageFile, reinterpret_cast<const char*>(list[i].value), changed) != 0)
            return -1;
        if (list[i].key == BwResImageIndex)
            imageIndex = static_cast<unsigned char>(list[i].value);
    }
    return 0;
}

} // namespace bw
