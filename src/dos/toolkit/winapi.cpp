/*
 * Turns calls on handles into work on the widget tree under ShellPtr. Creation takes a number from
 * the bitmaps HdSeg and HdOff and builds a widget with it; later calls walk the tree in BwHdToPtr
 * to get the widget back, and a handle that matches nothing yields null, which the callers check.
 * BwInitialize has to run first, because it clears this shared state and builds the Shell.
 * BwEventLoop then takes events from BwTEventQueue and passes them to the Shell or to the widget
 * they name. One pop-up menu is shared between windows, so its pointers must be cleared when its
 * window goes.
 */
#include "src/dos/toolkit/winapi.h"

#include "platform/dos/pc.h"
#include "src/dos/toolkit/device/v21/event.h"
#include "src/dos/toolkit/group.h"

#include <new>

namespace bw {

Shell* ShellPtr = nullptr;
// Bit n is set while the top window handle n << 8 is taken.
std::uint32_t HdSeg = 0;
// Row n maps the children of top window n: bit k stands for low byte k + 1, so handle 0x0305 is
// bit 4 of row 3.
std::array<std::array<unsigned char, 32>, 32> HdOff{};
macinfo BwMacInfo{};

namespace {

// The pop-up of BwCreatePopUpMenu: one at a time, bound to the window it was last opened for.
PopUp* sharedPopUp = nullptr;

// Low byte 0 names the window itself, which leaves 1 to 255 for its children.
constexpr int childrenPerWindow = 255;

// True for 0x0000, 0x0100 and so on up to 0x1F00; a child such as 0x0305 fails on its low byte.
bool isTopWindowHandle(short h)
{
    return h != BwShellHandle && (h & 0xFF) == 0 && h >= 0 && (h >> 8) < 32;
}

// Gives null both for an unknown handle and for a widget of another type, so callers need a single
// check.
template <typename Widget>
Widget* lookUp(short handle)
{
    return dynamic_cast<Widget*>(BwHdToPtr(handle));
}

// A failed allocation comes back as null instead of an exception, which lets BwCreateWindow return
// the handle it had taken.
Core* construct(short type, short h, Group* parent, RES_LIST* list, short count)
{
    switch (type) {
    case BwTypeTitleWin:
    case BwTypeTitleWin2:
        return new (std::nothrow) TitleWin(h, parent, list, count);
    case BwTypeDialog:
        return new (std::nothrow) Dialog(h, parent, list, count);
    case BwTypeText:
        return new (std::nothrow) Text(h, parent, list, count);
    case BwTypeLine:
        return new (std::nothrow) Line(h, parent, list, count);
    case BwTypeArc:
        return new (std::nothrow) Arc(h, parent, list, count);
    case BwTypeTriangle:
        return new (std::nothrow) Triangle(h, parent, list, count);
    case BwTypeRectangle:
        return new (std::nothrow) Rectangle(h, parent, list, count);
    case BwTypeCircle:
        return new (std::nothrow) Circle(h, parent, list, count);
    case BwTypeTextBox:
        return new (std::nothrow) TextBox(h, parent, list, count);
    case BwTypeListBox:
        return new (std::nothrow) ListBox(h, parent, list, count);
    case BwTypePListBox:
        return new (std::nothrow) PListBox(h, parent, list, count);
    case BwTypePushButton:
        return new (std::nothrow) PushButton(h, parent, list, count);
    case BwTypeCheckButton:
        return new (std::nothrow) CheckButton(h, parent, list, count);
    case BwTypeRadioButton:
        return new (std::nothrow) RadioButton(h, parent, list, count);
    case BwTypeStatusButton:
        return new (std::nothrow) StatusButton(h, parent, list, count);
    case BwTypeImage:
        return new (std::nothrow) Image(h, parent, list, count);
    default:
        return nullptr;
    }
}

// Holds the numbers of BwWidgetType; gaps such as 4, 5, 13 and 20 are refused. A new type needs a
// case both here and in construct(), since this test runs before a handle is taken.
bool knownType(short type)
{
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 21:
        return true;
    default:
        return false;
    }
}

// The shared pointer is cleared before the unmap event goes out, so code reached from that event
// finds no pop-up to use or drop a second time.
void dropSharedPopUp()
{
    PopUp* dying = sharedPopUp;
    sharedPopUp = nullptr;
    if (!dying)
        return;
    if (dying->mapped())
        BwSendWinEvent(dying, BwEvUnmap, 0);
    if (dying->parent && dying->parent->menuBar == dying)
        dying->parent->menuBar = nullptr;
    // The number is free for reuse at once, while the widget itself is left to retire().
    BwFreeHandle(dying->handle);
    retire(dying);
}

} // namespace

// Compares against a widget that is going away and handles three cases: the pop-up itself, the
// widget that was to get the focus back, and the window the pop-up belongs to.
void BwForgetPopUp(const Core* dying)
{
    if (!sharedPopUp)
        return;
    // The pop-up is already being taken down by someone else, so it must not be retired again
    // here.
    if (sharedPopUp == dying) {
        sharedPopUp = nullptr;
        return;
    }
    if (sharedPopUp->returnFocus && within(sharedPopUp->returnFocus, dying))
        sharedPopUp->returnFocus = nullptr;
    if (within(sharedPopUp->parent, dying)) {
        PopUp* popUp = sharedPopUp;
        sharedPopUp = nullptr;
        if (ShellPtr && ShellPtr->popupCapture == popUp)
            ShellPtr->popupCapture = nullptr;
        if (popUp->parent && popUp->parent->menuBar == popUp)
            popUp->parent->menuBar = nullptr;
        // It may be the widget whose event is being delivered: it goes after the event.
        retire(popUp);
    }
}

// The value is as wide as a pointer, so strings, menus and structures travel in it as addresses.
// The result is converted to BwLong, so read an address from the entry and not from the result.
BwLong BwSetRes(RES_LIST* entry, short key, std::intptr_t value)
{
    entry->key = key;
    entry->value = value;
    return BwLong(value);
}

short BwInitialize(const char* name, char mode, char*)
{
    // A new run starts from nothing.
    BwTEventQueue::reset();
    resetRetired();
    sharedPopUp = nullptr;
    ShellPtr = nullptr;
    HdSeg = 0;
    HdOff = {};
    BwMacInfo = macinfo{};
    BwInitWindow(mode, nullptr);
    RES_LIST list[6];
    BwSetRes(&list[0], BwResX1, 0);
    BwSetRes(&list[1], BwResY1, 0);
    // Corners are inclusive: a width of 640 gives a right edge of 639.
    BwSetRes(&list[2], BwResX2, BwMacInfo.width - 1);
    BwSetRes(&list[3], BwResY2, BwMacInfo.height - 1);
    BwSetRes(&list[4], BwResTitle, reinterpret_cast<std::intptr_t>(name));
    BwSetRes(&list[5], BwResMacInfo, reinterpret_cast<std::intptr_t>(&BwMacInfo));
    // The list lives on this function's stack, so the Shell may read it during construction but
    // must not keep its address.
    ShellPtr = new Shell(BwShellHandle, list, 6);
    BwTEventQueue::validate(BwDevKeyboardBios, 0);
    BwTEventQueue::validate(BwDevMouse, 0);
    return BwShellHandle;
}

// Searches the Shell, its top windows and their direct children. That depth matches the handle
// scheme, in which a child has no handles below it.
Core* BwHdToPtr(short handle)
{
    if (!ShellPtr)
        return nullptr;
    if (handle == BwShellHandle)
        return ShellPtr;
    for (Core* top = ShellPtr->first; top; top = top->next) {
        if (top->handle == handle)
            return top;
        if (auto* window = dynamic_cast<Group*>(top))
            for (Core* child = window->first; child; child = child->next)
                if (child->handle == handle)
                    return child;
    }
    return nullptr;
}

// Finds the lowest clear bit and claims it in the same call: a first byte of 0x07 gives 3 and
// becomes 0x0F. A full map gives -1.
short BwGetEmpty(unsigned char* map, short count)
{
    for (short i = 0; i < count; ++i)
        if (!(map[i / 8] & (1 << (i % 8)))) {
            map[i / 8] |= static_cast<unsigned char>(1 << (i % 8));
            return i;
        }
    return -1;
}

// Expects the Shell's handle or a top window's, because a child number is added to the parent.
// With HdSeg at 5 the next top window is 0x0100; the fifth child of 0x0300 is 0x0305.
short BwGetHandle(short parent)
{
    if (parent == BwShellHandle) {
        for (int n = 0; n < 32; ++n)
            if (!(HdSeg & (1u << n))) {
                HdSeg |= 1u << n;
                return short(n << 8);
            }
        return -1;
    }
    const int top = (parent >> 8) & 31;
    const short k = BwGetEmpty(HdOff[std::size_t(top)].data(), childrenPerWindow);
    return k < 0 ? short(-1) : short(parent + k + 1);
}

// Freeing a top window also clears its row in HdOff, which releases the numbers of its children
// together. The Shell's handle and negative error results are ignored.
void BwFreeHandle(short handle)
{
    if (handle == BwShellHandle || handle < 0)
        return;
    const int top = (handle >> 8) & 31;
    if (handle & 0xFF) {
        const int bit = (handle & 0xFF) - 1;
        HdOff[std::size_t(top)][std::size_t(bit / 8)] &= static_cast<unsigned char>(~(1 << (bit % 8)));
    } else {
        HdSeg &= ~(1u << top);
        HdOff[std::size_t(top)] = {};
    }
}

// Parent and type are checked before a handle is taken, so the one later failure, a null from
// construct(), has just that handle to give back.
short BwCreateWindow(short type, short parent, RES_LIST* list, short count)
{
    auto* owner = dynamic_cast<Group*>(BwHdToPtr(parent));
    // Handles reach two levels below the Shell: a parent must be the Shell or a top window.
    if (!owner || !knownType(type) || (parent != BwShellHandle && !isTopWindowHandle(parent)))
        return -1;
    const short h = BwGetHandle(parent);
    if (h < 0)
        return -1;
    Core* widget = construct(type, h, owner, list, count);
    if (!widget) {
        BwFreeHandle(h);
        return -1;
    }
    return h;
}

// As in BwEraseWindow, an unknown handle is ignored and the result is 0 either way.
short BwDisplayWindow(short handle)
{
    if (Core* w = BwHdToPtr(handle))
        w->map();
    return 0;
}

short BwEraseWindow(short handle)
{
    if (Core* w = BwHdToPtr(handle))
        w->unmap();
    return 0;
}

short BwDestroyWindow(short handle)
{
    Core* w = BwHdToPtr(handle);
    if (!w)
        return 0;
    // Cleared first so that destroy() cannot call back through it.
    w->eventProc = nullptr;
    // The pop-up is dropped while the Shell, a possible parent of it, still stands.
    if (w == ShellPtr)
        dropSharedPopUp();
    w->destroy();
    BwFreeHandle(handle);
    return 0;
}

short BwGetResources(short handle, RES_LIST* list, short count)
{
    Core* w = BwHdToPtr(handle);
    return w ? w->getResources(list, count) : short(-1);
}

// Applies the change, then repaints as little as the reported change bits allow. The old rectangle
// has to be read before setResources, because a move or resize must also uncover the area the
// widget leaves.
short BwSetResources(short handle, RES_LIST* list, short count)
{
    Core* w = BwHdToPtr(handle);
    if (!w)
        return -1;
    rect old;
    w->getRect(&old);
    BwIncRect(&old, 3);
    char changed = 0;
    if (w->setResources(list, count, &changed) != 0)
        return -1;
    if (changed == 0 || !w->mapped())
        return 0;
    // An opaque widget whose content alone changed can paint over itself; one that also changed
    // its border or geometry, or lets its background show, goes through the parent.
    if (changed == BwChangedContent && !w->transparent) {
        BwSendWinEvent(w, BwEvMap, 0);
        // Handling the map event may have retired the widget, so that is tested before the parent
        // is asked to do more.
        if (w->parent && !w->retired())
            w->parent->overdraw(w);
        return 0;
    }
    if (!w->parent) {
        BwSendWinEvent(w, BwEvMap, 0);
        return 0;
    }
    if (changed & BwChangedGeometry)
        w->parent->expose(old);
    rect now;
    w->getRect(&now);
    // The margin of 3 is added again for the new place, so the border area around the widget is
    // repainted too.
    if (changed & (BwChangedBorder | BwChangedGeometry))
        BwIncRect(&now, 3);
    w->parent->expose(now);
    return 0;
}

namespace {

// Takes one event per pass. Mouse and key events go to the Shell, while window and user events go
// straight to the widget they name and are dropped if it no longer exists.
void runLoop()
{
    for (;;) {
        BwTEvent ev{};
        BwTEventQueue::setEvent(ev);
        if (ev.type == BwEvQuit) {
            BwTEventQueue::terminal();
            return;
        }
        // No event, or no screen left to give it to.
        if (ev.type == 0 || !ShellPtr)
            continue;
        // Brackets the delivery, so that a widget retired by a handler outlasts that handler.
        beginDispatch();
        switch (eventClass(ev.type)) {
        case BwClassWindow:
        case BwClassWindow2:
            if (Core* w = BwHdToPtr(ev.handle))
                w->winHandle(ev);
            break;
        case BwClassMouse:
            ShellPtr->mouseHandle(ev);
            break;
        case BwClassKey:
            ShellPtr->keyHandle(ev);
            break;
        default:
            if (Core* w = BwHdToPtr(ev.handle))
                w->userHandle(ev);
            break;
        }
        endDispatch();
    }
}

} // namespace

// initial() is paired with terminal() on both ways out: runLoop calls it on a quit event, and the
// handler below calls it for an exception, which is then passed on.
void BwEventLoop()
{
    BwTEventQueue::initial();
    try {
        runLoop();
    } catch (...) {
        // The program is being stopped while it waits (the PC goes off): its screen goes with it.
        BwTEventQueue::terminal();
        if (ShellPtr)
            BwDestroyWindow(BwShellHandle);
        throw;
    }
}

// Finds the first direct child in the group and lets Cluster name the pushed one. The result is -1
// for an unknown window, an absent group or a group with nothing pushed.
short BwGetPushedRadioButton(short parent, short groupId)
{
    auto* window = dynamic_cast<Group*>(BwHdToPtr(parent));
    if (!window)
        return -1;
    for (Core* c = window->first; c; c = c->next)
        if (c->flags & BwFlagRadioMember) {
            auto* member = dynamic_cast<Cluster*>(c);
            if (member && member->groupId == groupId) {
                Cluster* on = Cluster::getOnButton(member);
                return on ? on->handle : short(-1);
            }
        }
    return -1;
}

short BwSetPushedRadioButton(short, short button)
{
    auto* b = lookUp<Cluster>(button);
    if (!b)
        return 0;
    // select() runs with editable raised, so the program can push a button whatever its own
    // setting, which is put back afterwards.
    const short saved = b->editable;
    b->editable = 1;
    b->select({0, 0});
    b->editable = saved;
    return 0;
}

// A mapped widget takes the focus through its parent; an unmapped one is just noted as the
// parent's focus. The Shell has no parent and is ignored.
short BwSetFocus(short handle)
{
    Core* w = BwHdToPtr(handle);
    if (!w || !w->parent)
        return 0;
    if (w->mapped())
        w->parent->getFocus(w);
    else
        w->parent->focus = w;
    return 0;
}

short BwCreateMenuBar(short parent, menu* items)
{
    auto* window = dynamic_cast<Group*>(BwHdToPtr(parent));
    if (!window || parent == BwShellHandle || !isTopWindowHandle(parent))
        return -1;
    const short h = BwGetHandle(parent);
    if (h < 0)
        return -1;
    RES_LIST list[1];
    BwSetRes(&list[0], BwResMenuItems, reinterpret_cast<std::intptr_t>(items));
    if (!new (std::nothrow) MenuBar(h, window, list, 1)) {
        BwFreeHandle(h);
        return -1;
    }
    return h;
}

// Returns the new handle when a pop-up is built, 0 when the window's existing one is reused with
// new items, and -1 on failure.
short BwCreatePopUpMenu(short parent, short x, short y, menu* items)
{
    auto* window = dynamic_cast<Group*>(BwHdToPtr(parent));
    if (!window)
        return -1;
    short result = 0;
    if (sharedPopUp && sharedPopUp->parent != window)
        dropSharedPopUp();
    if (!sharedPopUp) {
        const short h = BwGetHandle(parent);
        if (h < 0)
            return -1;
        sharedPopUp = new (std::nothrow) PopUp(h, window, nullptr, 0);
        if (!sharedPopUp) {
            BwFreeHandle(h);
            return -1;
        }
        result = h;
    }
    sharedPopUp->setPopSize(sharedPopUp, sharedPopUp, x, y, items);
    // Skipped if the pop-up is already open or focused, as it would otherwise record itself as the
    // place to return to.
    if (window->menuBar != sharedPopUp && window->focus != sharedPopUp)
        sharedPopUp->returnFocus = window->focus;
    BwSendWinEvent(sharedPopUp, BwEvMap, 0);
    window->getFocus(sharedPopUp);
    return result;
}

// Searches depth first, a submenu before the next item, so the first of several equal ids in that
// order wins. A list may end in null or close into a ring at its first item; a submenu must not
// lead back to a menu above it.
menu* BwGetMenuPtr(menu* first, short id)
{
    for (menu* m = first; m;) {
        if (m->id == id)
            return m;
        if (m->subMenu)
            if (menu* found = BwGetMenuPtr(m->subMenu, id))
                return found;
        m = m->next;
        if (m == first)
            break;
    }
    return nullptr;
}

// Changes the item's data without redrawing. A result of 0 can mean a status of 0 or that the menu
// or item was not found.
short BwSetMenuStatus(short menuHandle, short id, BwTBoolean status)
{
    Menu* m = lookUp<Menu>(menuHandle);
    if (!m && sharedPopUp && sharedPopUp->handle == menuHandle)
        m = sharedPopUp;
    if (!m)
        return 0;
    menu* item = BwGetMenuPtr(m->items, id);
    if (!item)
        return 0;
    item->status = status;
    return status;
}

short BwSetUserEvent(short handle, BwTEvent ev)
{
    ev.handle = handle;
    return BwTEventQueue::setUserEvent(ev);
}

// Bit 0 of the code adds the keyboard to the device named by the other bits: 5 opens device 4,
// then BwDevKeyboard, and returns the second result.
short BwOpenDevice(short code, BwLong arg)
{
    short result = BwTEventQueue::validate(short(code & ~1), arg);
    if (code & 1)
        result = BwTEventQueue::validate(BwDevKeyboard, arg);
    return result;
}

short BwCloseDevice(short code)
{
    BwTEventQueue::invalidate(short(code & ~1));
    if (code & 1)
        BwTEventQueue::invalidate(BwDevKeyboard);
    return 0;
}

// Links the controls into a focus ring and puts the focus on the first. Handles A, B, C give
// A-B-C-A and a result of 2.
short BwSetTabGroup(short window, short* handles, short count)
{
    auto* w = dynamic_cast<Group*>(BwHdToPtr(window));
    if (!w || count <= 0)
        return 0;
    FocusTool* firstControl = nullptr;
    FocusTool* previous = nullptr;
    for (short i = 0; i < count; ++i) {
        auto* control = lookUp<FocusTool>(handles[i]);
        if (!control)
            return 0;
        if (!firstControl) {
            firstControl = control;
            w->focus = control;
        }
        if (previous) {
            previous->nextFocus = control;
            control->prevFocus = previous;
        }
        // The ring is closed on each pass, so a bad handle later in the list leaves the earlier
        // controls in a complete ring.
        control->nextFocus = firstControl;
        firstControl->prevFocus = control;
        previous = control;
    }
    return short(count - 1);
}

// Sets the two low bits of the speaker port, which gate the timer and its output, and waits until
// the tick count has moved by 5. Both bits are cleared at the end, even if they were set before.
void BwBeep()
{
    auto& pc = dos::Pc::current();
    const std::uint8_t gate = pc.inSpeaker();
    pc.outSpeaker(std::uint8_t(gate | 3));
    const BwLong start = BwTEventQueue::getTicks();
    while (BwTEventQueue::getTicks() - start <= 4)
        pc.spin();
    pc.outSpeaker(std::uint8_t(gate & ~3));
}

void BwChangeMouseShape(short shape)
{
    BwTEventQueue::changeShape(shape);
}

void BwGetMacInfo(macinfo* info)
{
    *info = BwMacInfo;
}

} // namespace bw
