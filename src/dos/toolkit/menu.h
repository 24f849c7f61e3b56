// Menus (a bar under a window's title with pull-down lists, and free-standing pop-ups) and the static widgets
// that only draw themselves: coloured text, images, line, arc, triangle, rectangle and circle.
#pragma once

#include "src/dos/toolkit/text.h"

namespace bw {

// One menu item, built by the application; the items of one menu form a ring.
struct menu {
    const char* text = nullptr;
    short id = 0;
    menu* prev = nullptr;
    menu* next = nullptr;
    menu* subMenu = nullptr;
    short status = 0; // 0 enabled; 1 disabled and drawn grey; other values disabled
};

class PopUp;

class Menu : public Core {
public:
    void draw() override;
    void focusIn() override;
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;
    virtual void getItemRect(menu*, rect*) {}

    menu* nextItem(menu* from);
    menu* preItem(menu* from);
    menu* getSelItem(pos p);
    void dispItem(menu* item, bool highlighted);
    void chgItem(menu* item);
    void getPopSize(short* width, short* height, menu* list);
    void setPopSize(Menu* owner, PopUp* popUp, short x, short y, menu* list);
    bool enabled(const menu* item) const { return item && item->status == 0; }

    TextBase label;
    menu* current = nullptr;
    menu* items = nullptr;
};

class MenuBar : public Menu {
public:
    MenuBar(short handle, Group* parent, RES_LIST* list, int count);
    ~MenuBar() override;
    void focusOut() override;
    void select(pos p) override;
    void lButtonMove(pos p) override;
    void lButtonUp(pos p) override;
    short keyPress(int key) override;
    void destroy() override;
    void getItemRect(menu* item, rect* r) override;

    void selItem(menu* item);
    void chgItem(menu* item);
    void setSubMenu(menu* item);
    void openCurrent();
    void leaveMenu();

    PopUp* popUp = nullptr;
};

class PopUp : public Menu {
public:
    PopUp(short handle, Group* parent, RES_LIST* list, int count);
    void draw() override;
    void erase() override;
    void focusOut() override;
    void select(pos p) override;
    void lButtonMove(pos p) override;
    void lButtonUp(pos p) override;
    short keyPress(int key) override;
    void destroy() override;
    void getItemRect(menu* item, rect* r) override;

    void selItem(menu* item);
    void setSubMenu(menu* item);
    void close();
    void passToBar(short type, pos p);

    MenuBar* ownerBar = nullptr;
    // In a window with a menu bar of its own, a free-standing pop-up takes the place of the window's focus child
    // while it is open; this is the child that gets the focus back.
    Core* returnFocus = nullptr;
};

class Text : public Core {
public:
    Text(short handle, Group* parent, RES_LIST* list, int count);
    void draw() override;
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;

    CmTextBase cells;
};

class Image : public Core {
public:
    Image(short handle, Group* parent, RES_LIST* list, int count);
    ~Image() override;
    void draw() override;
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;

    char* fileName = nullptr;
    unsigned char imageIndex = 0;
};

class Line : public Core {
public:
    Line(short handle, Group* parent, RES_LIST* list, int count) { init(handle, parent, list, count); }
    void draw() override;
};

class Arc : public Core {
public:
    Arc(short handle, Group* parent, RES_LIST* list, int count) { init(handle, parent, list, count); }
    void draw() override;
};

// The filled and outlined shapes: triangle (3 corners), rectangle (4) and circle (0).
class Shape : public Core {
public:
    void draw() override;

protected:
    explicit Shape(short corners) : corners_(corners) {}

private:
    short corners_;
};

class Triangle : public Shape {
public:
    Triangle(short handle, Group* parent, RES_LIST* list, int count) : Shape(3) { init(handle, parent, list, count); }
};

class Rectangle : public Shape {
public:
    Rectangle(short handle, Group* parent, RES_LIST* list, int count) : Shape(4) { init(handle, parent, list, count); }
};

class Circle : public Shape {
public:
    Circle(short handle, Group* parent, RES_LIST* list, int count) : Shape(0) { init(handle, parent, list, count); }
};

} // namespace bw
