// Containers: `Group` (children in stacking order, mouse and key routing, focus, exposure), the root `Shell`,
// the movable titled window `TitleWin` with its optional scroll bar, and the `Dialog` with a close box that stays
// above windows and is modal unless told otherwise. `TitleBar` and `CloseButton` are their plain members.
#pragma once

#include "src/dos/toolkit/text.h"
#include "src/dos/toolkit/tool.h"

namespace bw {

class Group : public Core {
public:
    Group() { borderWidth = 3; }
    ~Group() override;
    short winHandle(BwTEvent ev) override;
    short mouseHandle(BwTEvent ev) override;
    short keyHandle(BwTEvent ev) override;
    void draw() override;
    void erase() override;
    short keyPress(int key) override;
    void destroy() override;
    void map() override;
    virtual void getFocus(Core* child);

    void expose(rect r);
    void overdraw(Core* child);
    void overdraw(Core* from, rect r);
    Core* getNextWin();
    void deleteChildren();
    bool isModalDialog() const { return (flags & BwMappedModalDialog) == BwMappedModalDialog; }

    Core* focus = nullptr;
    Core* first = nullptr;
    Core* last = nullptr;
    Core* menuBar = nullptr;
    rect client{};
    short scrollX = 0;
    short scrollY = 0;
};

class Shell : public Group {
public:
    Shell(short handle, RES_LIST* list, int count);
    ~Shell() override;
    short mouseHandle(BwTEvent ev) override;
    void draw() override;
    void erase() override {}
    void destroy() override;
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;
    void map() override;
    void getFocus(Core* window) override;

    char* title = nullptr;
    Core* capture = nullptr;
    Core* popupCapture = nullptr;
};

class TitleBar : public Frame {
public:
    TitleBar();
    void draw();
    void focusIn();
    void lButtonMove(pos p);
    void lButtonUp(pos p);
    void drawOutline();

    TextBase label;
    Core* owner = nullptr;
    pos dragStart{};
    rect dragArea{};
};

class CloseButton {
public:
    CloseButton();
    void draw(Core* owner);

    short up = 1;
    Frame frame;
};

class TitleWin : public Group {
public:
    TitleWin(short handle, Group* parent, RES_LIST* list, int count);
    void draw() override;
    void focusIn() override;
    void focusOut() override;
    void select(pos p) override;
    void lButtonMove(pos p) override;
    void lButtonUp(pos p) override;
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;
    void scroll(BwLong step) override;
    short rButtonDown(pos p) override;

    TitleBar titleBar;
    short opaque = 1;
    Scroll scrollBar;
    short contentWidth = 0;
    short contentHeight = 0;
};

class Dialog : public Group {
public:
    Dialog(short handle, Group* parent, RES_LIST* list, int count);
    void draw() override;
    void focusIn() override;
    void focusOut() override;
    void select(pos p) override;
    void lButtonMove(pos p) override;
    void lButtonUp(pos p) override;
    short keyPress(int key) override;
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;

    static rect closeBoxArea() { return {2, 2, 22, 21}; }
    CloseButton closeButton;
    TitleBar titleBar;
    Core* defaultButton = nullptr;
};

// Clears every pointer of the tree that names the dying widget or a widget inside it: the Shell's captures, its
// parent's focus, menu bar and default button, and the pop-up menu bound to it.
void forgetReferences(Core* dying);

// Whether `widget` is `ancestor` or lies inside it.
bool within(const Core* widget, const Core* ancestor);

} // namespace bw
