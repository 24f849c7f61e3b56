#include "src/dos/toolkit/menu.h"

#include "src/dos/toolkit/comfunc.h"
#include "src/dos/toolkit/group.h"
#include "src/dos/toolkit/winapi.h"

namespace bw {

namespace {

constexpr short itemMargin = 8; // pixels before and after an item's text
constexpr short popUpRow = 16;  // height of one pop-up item

rect absolute(Core* widget)
{
    rect r;
    widget->getRect(&r);
    return r;
}

void leaveMenuOf(Core* menuWidget)
{
    if (Group* window = menuWidget->parent)
        window->getFocus(window->focus);
}

} // namespace

// Menu

short Menu::getResources(RES_LIST* list, int count)
{
    if (Core::getResources(list, count) != 0 || label.getResources(list, count) != 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResMenuItems)
            list[i].value = reinterpret_cast<std::intptr_t>(items);
        else if (list[i].key == BwResMenuCurrent)
            list[i].value = reinterpret_cast<std::intptr_t>(current);
    }
    return 0;
}

short Menu::setResources(RES_LIST* list, int count, char* changed)
{
    if (Core::setResources(list, count, changed) != 0 || label.setResources(list, count, changed) != 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResMenuItems)
            items = reinterpret_cast<menu*>(list[i].value);
        else if (list[i].key == BwResMenuCurrent)
            current = reinterpret_cast<menu*>(list[i].value);
    }
    return 0;
}

menu* Menu::nextItem(menu* from)
{
    for (menu* m = from; m;) {
        if (enabled(m))
            return m;
        m = m->next;
        if (m == from)
            break;
    }
    return nullptr;
}

menu* Menu::preItem(menu* from)
{
    for (menu* m = from; m;) {
        if (enabled(m))
            return m;
        m = m->prev;
        if (m == from)
            break;
    }
    return nullptr;
}

menu* Menu::getSelItem(pos p)
{
    for (menu* m = items; m;) {
        rect r;
        getItemRect(m, &r);
        if (enabled(m) && BwInRect(r, p) == 0)
            return m;
        m = m->next;
        if (m == items)
            break;
    }
    return nullptr;
}

void Menu::draw()
{
    if (!ShellPtr)
        return;
    // The bevel lies just outside the rectangle, as the exposure of a closing pop-up expects.
    const rect r = absolute(this);
    BwDrawBackGround(ShellPtr, r, 0, backColor, 4);
    BwShadow(ShellPtr, r, borderWidth, 0, 0, 1);
    for (menu* m = items; m;) {
        dispItem(m, false);
        m = m->next;
        if (m == items)
            break;
    }
}

void Menu::dispItem(menu* item, bool highlighted)
{
    if (!item || !ShellPtr)
        return;
    rect r;
    getItemRect(item, &r);
    const rect corner = absolute(this);
    BwMoveRect(&r, corner.x1, corner.y1);
    short fore = highlighted ? backColor : frameColor;
    const short back = highlighted ? frameColor : backColor;
    if (item->status == 1)
        fore = BwInvalidColor;
    BwDrawBackGround(ShellPtr, r, 0, back, 4);
    BwDrawLabel(ShellPtr, {short(r.x1 + itemMargin), r.y1, r.x2, r.y2}, char(label.gc.font), fore, back, item->text, 0);
}

void Menu::chgItem(menu* item)
{
    if (item == current)
        return;
    dispItem(current, false);
    current = item;
    dispItem(current, true);
}

void Menu::focusIn()
{
    if (!current || !enabled(current))
        current = nextItem(items);
    dispItem(current, true);
}

void Menu::getPopSize(short* width, short* height, menu* list)
{
    short widest = 0, rows = 0;
    for (menu* m = list; m;) {
        widest = std::max(widest, BwStringWidth(nullptr, char(label.gc.font), m->text));
        ++rows;
        m = m->next;
        if (m == list)
            break;
    }
    *width = short(widest + 2 * itemMargin);
    *height = short(popUpRow * rows);
}

void Menu::setPopSize(Menu* owner, PopUp* popUp, short x, short y, menu* list)
{
    short w = 0, h = 0;
    owner->getPopSize(&w, &h, list);
    rect p{};
    if (owner->parent)
        owner->parent->getRect(&p);
    x = short(BwRange(x, 0, 640 - w - p.x1 - 1, 1));
    y = short(BwRange(y, 0, 480 - h - p.y1 - 1, 1));
    RES_LIST keys[5];
    BwSetRes(&keys[0], BwResX1, x);
    BwSetRes(&keys[1], BwResY1, y);
    BwSetRes(&keys[2], BwResX2, x + w - 1);
    BwSetRes(&keys[3], BwResY2, y + h - 1);
    BwSetRes(&keys[4], BwResMenuItems, reinterpret_cast<std::intptr_t>(list));
    char changed = 0;
    popUp->setResources(keys, 5, &changed);
}

// MenuBar

MenuBar::MenuBar(short h, Group* p, RES_LIST* list, int count)
{
    borderWidth = 2;
    init(h, p, list, count);
    p->menuBar = this;
    const short popUpHandle = BwGetHandle(p->handle);
    popUp = new PopUp(popUpHandle < 0 ? h : popUpHandle, p, nullptr, 0);
    popUp->ownerBar = this;
    area = {2, 26, short(p->areaWidth() - 3), 41};
}

MenuBar::~MenuBar()
{
    if (popUp) {
        if (popUp->handle != handle)
            BwFreeHandle(popUp->handle);
        PopUp* dying = popUp;
        popUp = nullptr;
        delete dying;
    }
}

void MenuBar::getItemRect(menu* item, rect* r)
{
    short x = 0;
    for (menu* m = items; m;) {
        const short w = short(2 * itemMargin + BwStringWidth(nullptr, char(label.gc.font), m->text));
        if (m == item) {
            *r = {x, 0, short(x + w - 1), short(areaHigh() - 1)};
            return;
        }
        x = short(x + w);
        m = m->next;
        if (m == items)
            break;
    }
    *r = {};
}

void MenuBar::setSubMenu(menu* item)
{
    if (!item || !item->subMenu)
        return;
    rect r;
    getItemRect(item, &r);
    setPopSize(this, popUp, short(area.x1 + r.x1), short(area.y2 + borderWidth + popUp->borderWidth + 1),
               item->subMenu);
}

void MenuBar::leaveMenu()
{
    leaveMenuOf(this);
}

void MenuBar::selItem(menu* item)
{
    if (!parent)
        return;
    const bool menuMode = parent->flags & BwFlagMenuMode;
    if (menuMode) {
        if (item == current && popUp->mapped())
            return;
        if (popUp->mapped())
            BwSendWinEvent(popUp, BwEvUnmap, 0);
        dispItem(current, false);
        current = item;
        dispItem(current, true);
    } else {
        current = item;
        parent->getFocus(this);
    }
    if (item && item->subMenu) {
        setSubMenu(item);
        BwSendWinEvent(popUp, BwEvMap, 0);
    }
}

void MenuBar::chgItem(menu* item)
{
    if (!item || item == current)
        return;
    Menu::chgItem(item);
    if (popUp->mapped()) {
        BwSendWinEvent(popUp, BwEvUnmap, 0);
        if (item->subMenu) {
            setSubMenu(item);
            BwSendWinEvent(popUp, BwEvMap, 0);
            BwSendWinEvent(popUp, BwEvFocusIn, 0);
        }
    }
}

void MenuBar::openCurrent()
{
    if (!current || !current->subMenu)
        return;
    setSubMenu(current);
    BwSendWinEvent(popUp, BwEvMap, 0);
    BwSendWinEvent(popUp, BwEvFocusIn, 0);
}

void MenuBar::focusOut()
{
    if (popUp->mapped())
        BwSendWinEvent(popUp, BwEvUnmap, 0);
    dispItem(current, false);
    current = nullptr;
}

void MenuBar::select(pos p)
{
    if (menu* item = getSelItem(p))
        selItem(item);
    else if (parent && (parent->flags & BwFlagMenuMode))
        leaveMenu();
}

void MenuBar::lButtonMove(pos p)
{
    if (!parent || !(parent->flags & BwFlagMenuMode))
        return;
    if (menu* item = getSelItem(p))
        selItem(item);
    else if (!popUp->mapped()) {
        dispItem(current, false);
        current = nullptr;
    }
}

void MenuBar::lButtonUp(pos p)
{
    if (menu* item = getSelItem(p)) {
        selItem(item);
        if (popUp->mapped())
            BwSendWinEvent(popUp, BwEvFocusIn, 0);
    } else
        leaveMenu();
}

short MenuBar::keyPress(int key)
{
    if (popUp->mapped() && BwSendKeyEvent(popUp, BwEvKey, short(key)) == 0)
        return 0;
    if (retired())
        return 0;
    switch (key) {
    case BwKeyEscape:
        leaveMenu();
        return 0;
    case BwKeyEnter:
    case BwKeySpace:
    case BwKeyDown:
        openCurrent();
        return 0;
    case BwKeyLeft:
        chgItem(preItem(current ? current->prev : (items ? items->prev : nullptr)));
        return 0;
    case BwKeyRight:
        chgItem(nextItem(current ? current->next : items));
        return 0;
    default:
        return -1;
    }
}

void MenuBar::destroy()
{
    if (parent && parent->menuBar == this)
        parent->menuBar = nullptr;
    Core::destroy();
}

// PopUp

PopUp::PopUp(short h, Group* p, RES_LIST* list, int count)
{
    handle = h;
    parent = p;
    char ignored = 0;
    setResources(list, count, &ignored);
    current = items;
    if (p && !p->menuBar)
        p->menuBar = this;
}

void PopUp::getItemRect(menu* item, rect* r)
{
    short y = 0;
    for (menu* m = items; m;) {
        if (m == item) {
            *r = {0, y, short(areaWidth() - 1), short(y + popUpRow - 1)};
            return;
        }
        y = short(y + popUpRow);
        m = m->next;
        if (m == items)
            break;
    }
    *r = {};
}

void PopUp::draw()
{
    current = items;
    Menu::draw();
    if (ShellPtr)
        ShellPtr->popupCapture = this;
}

void PopUp::erase()
{
    flags &= ~BwFlagFocused;
    if (ShellPtr) {
        rect r = absolute(this);
        BwIncRect(&r, char(borderWidth));
        ShellPtr->expose(r);
        if (ShellPtr->popupCapture == this)
            ShellPtr->popupCapture = nullptr;
    }
}

void PopUp::focusOut()
{
    if (mapped())
        BwSendWinEvent(this, BwEvUnmap, 0);
}

void PopUp::destroy()
{
    if (parent && parent->menuBar == this)
        parent->menuBar = nullptr;
    if (mapped())
        BwSendWinEvent(this, BwEvUnmap, 0);
    forgetReferences(this);
    retire(this);
}

void PopUp::close()
{
    if (ownerBar) {
        ownerBar->leaveMenu();
        return;
    }
    Group* window = parent;
    if (window && window->focus == this) {
        Core* const back = returnFocus;
        returnFocus = nullptr;
        window->getFocus(back);
        if (window->focus == this)
            window->focus = back;
        return;
    }
    leaveMenuOf(this);
}

void PopUp::passToBar(short type, pos p)
{
    if (!ownerBar)
        return;
    const rect own = absolute(this), bar = absolute(ownerBar);
    pos q{short(p.x + own.x1 - bar.x1), short(p.y + own.y1 - bar.y1)};
    BwSendMouseEvent(ownerBar, type, reinterpret_cast<std::intptr_t>(&q));
}

void PopUp::select(pos p)
{
    if (menu* item = getSelItem(p))
        chgItem(item);
    else if (ownerBar)
        passToBar(BwEvLPress, p);
    else
        close();
}

void PopUp::lButtonMove(pos p)
{
    if (menu* item = getSelItem(p)) {
        chgItem(item);
        return;
    }
    dispItem(current, false);
    current = nullptr;
    passToBar(BwEvLDrag, p);
}

void PopUp::lButtonUp(pos p)
{
    if (menu* item = getSelItem(p)) {
        selItem(item);
        return;
    }
    current = nullptr;
    if (ownerBar)
        passToBar(BwEvLRelease, p);
    else
        close();
}

short PopUp::keyPress(int key)
{
    switch (key) {
    case BwKeyEscape:
        close();
        return 0;
    case BwKeyEnter:
    case BwKeySpace:
        // Nothing is chosen while no item is current.
        if (current)
            selItem(current);
        return 0;
    case BwKeyUp:
        chgItem(preItem(current ? current->prev : (items ? items->prev : nullptr)));
        return 0;
    case BwKeyDown:
        chgItem(nextItem(current ? current->next : items));
        return 0;
    case BwKeyRight:
        if (current && current->subMenu) {
            selItem(current);
            return 0;
        }
        return -1;
    default:
        return -1;
    }
}

void PopUp::setSubMenu(menu* item)
{
    rect r;
    getItemRect(item, &r);
    setPopSize(this, this, short(area.x2 + 2 * borderWidth + 1), short(area.y1 + r.y1), item->subMenu);
}

void PopUp::selItem(menu* item)
{
    if (!item)
        return;
    if (item->subMenu) {
        BwSendWinEvent(this, BwEvUnmap, 0);
        setSubMenu(item);
        BwSendWinEvent(this, BwEvMap, 0);
        BwSendWinEvent(this, BwEvFocusIn, 0);
        return;
    }
    Group* window = parent;
    const short id = item->id;
    close();
    if (!window || window->retired())
        return;
    BwTEvent ev{};
    ev.handle = window->handle;
    ev.type = id;
    window->userHandle(ev);
}

// Static widgets

Text::Text(short h, Group* p, RES_LIST* list, int count)
{
    noBorder = 1;
    init(h, p, list, count);
    if (!cells.cells || !p)
        return;
    const short b = noBorder ? 0 : borderWidth;
    if (area.y2 == 0)
        area.y2 = short(area.y1 + BwCmstringHigh(cells.cells, nullptr) - 1);
    if (area.x2 == 0)
        area.x2 = short(area.x1 + BwCmstringWidth(cells.cells, nullptr, -1) - 1);
    area.x2 = short(BwRange(area.x2, area.x1, p->areaWidth() - b - 1, 1));
    area.y2 = short(BwRange(area.y2, area.y1, p->areaHigh() - b - 1, 1));
}

void Text::draw()
{
    if (!parent)
        return;
    if (!transparent)
        BwDrawBackGround(parent, area, fillPattern, backColor, 4);
    if (!noBorder)
        BwDrawBorder(parent, area, lineStyle, borderWidth, frameColor, 4);
    BwDrawCmString(parent, area, cells.cells, 0, nullptr);
}

short Text::getResources(RES_LIST* list, int count)
{
    if (Core::getResources(list, count) != 0)
        return -1;
    return cells.getResources(list, count);
}

short Text::setResources(RES_LIST* list, int count, char* changed)
{
    if (Core::setResources(list, count, changed) != 0)
        return -1;
    return cells.setResources(list, count, changed);
}

Image::Image(short h, Group* p, RES_LIST* list, int count)
{
    init(h, p, list, count);
}

Image::~Image()
{
    delete[] fileName;
}

void Image::draw()
{
    if (!parent)
        return;
    if (!transparent)
        BwDrawBackGround(parent, area, fillPattern, backColor, 4);
    if (!noBorder)
        BwShadow(parent, area, borderWidth, 0, 0, 0);
    BwDrawBmp(parent, area, fileName, imageIndex);
}

short Image::getResources(RES_LIST* list, int count)
{
    if (Core::getResources(list, count) != 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResImageFile)
            list[i].value = reinterpret_cast<std::intptr_t>(fileName);
        else if (list[i].key == BwResImageIndex)
            list[i].value = imageIndex;
    }
    return 0;
}

short Image::setResources(RES_LIST* list, int count, char* changed)
{
    if (Core::setResources(list, count, changed) != 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (list[i].key == BwResImageFile &&
            setFileName(&fileName, reinterpret_cast<const char*>(list[i].value), changed) != 0)
            return -1;
        if (list[i].key == BwResImageIndex)
            imageIndex = static_cast<unsigned char>(list[i].value);
    }
    return 0;
}

void Line::draw()
{
    if (noBorder || !parent)
        return;
    BwSetColor(frameColor, backColor);
    BwSetLineStyle(lineStyle, char(borderWidth));
    BwLine(parent, area);
    BwSetLineStyle(0, 1);
}

void Arc::draw()
{
    if (noBorder || !parent)
        return;
    BwSetColor(frameColor, backColor);
    BwSetLineStyle(lineStyle, char(borderWidth));
    const short w = areaWidth(), h = areaHigh();
    const rect a = area;
    if (a.x1 < a.x2 && a.y1 < a.y2)
        BwEllipse(parent, {short(a.x1 - w), a.y1, short(a.x1 + w), short(a.y1 + 2 * h)}, 0, 90);
    else if (a.y1 < a.y2)
        BwEllipse(parent, {a.x2, a.y1, short(a.x2 + 2 * w), short(a.y1 + 2 * h)}, 90, 180);
    else if (a.x1 < a.x2)
        BwEllipse(parent, {short(a.x1 - w), short(a.y2 - h), short(a.x1 + w), short(a.y2 + h)}, 270, 360);
    else
        BwEllipse(parent, {a.x2, short(a.y2 - h), short(a.x2 + 2 * w), short(a.y2 + h)}, 180, 270);
    BwSetLineStyle(0, 1);
}

void Shape::draw()
{
    if (!parent)
        return;
    if (!transparent)
        BwDrawBackGround(parent, area, fillPattern, backColor, corners_);
    if (!noBorder)
        BwDrawBorder(parent, area, lineStyle, borderWidth, frameColor, corners_);
}

} // namespace bw
