// The vertical scroll bar `Scroll` (a member of lists and titled windows) and the lists on the focus ring: the
// always-open `ListBox` and the pull-down `PListBox`.
#pragma once

#include "src/dos/toolkit/fwtool.h"

namespace bw {

class Scroll {
public:
    enum Part : unsigned char { UpArrow = 1, DownArrow = 2, PageUp = 3, PageDown = 4, Thumb = 5, None = 255 };

    short setResources(RES_LIST* list, int count, char* changed);
    short getResources(RES_LIST* list, int count) const;
    void draw();
    void drawScrButton(Part which, bool pressed);
    void drawScrBar();
    unsigned char getButton(pos p) const;
    // Returns true when a part was hit.
    bool select(pos p);
    void lButtonMove(pos p);
    void lButtonUp(pos p);
    BwLong largest() const;

    rect upArrow() const { return {area.x1, area.y1, area.x2, short(area.y1 + 9)}; }
    rect downArrow() const { return {area.x1, short(area.y2 - 9), area.x2, area.y2}; }
    rect trough() const { return {area.x1, short(area.y1 + 11), area.x2, short(area.y2 - 11)}; }
    rect thumb() const;
    rect above() const;
    rect below() const;

    Core* owner = nullptr;
    rect area{};
    BwLong total = 0;
    BwLong position = 0;
    short step = 1;
    short page = 0;
    short hidden = 0;
    short grab = 0;
    unsigned char part = None;
};

class List : public FocusTool {
public:
    ~List() override = default;
    void draw() override;
    void select(pos p) override;
    void lButtonMove(pos p) override;
    void lButtonUp(pos p) override;
    short keyPress(int key) override;
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;
    void scroll(BwLong position) override;

    void listdraw();
    void itemDisp(BwLong entry, bool on);
    short sellist(pos p);
    const char* entryText(BwLong entry) const;
    // Moves the selection by one entry from a key; false when nothing changed.
    bool moveBy(int delta);
    short rowHeight() const { return BwCharHigh(nullptr, char(label.gc.font)); }

    unsigned char mode = 255;
    TextBase label;
    Scroll scrollBar;
    rect itemArea{};
    const char* const* items = nullptr;
    BwLong anchor = -1;
    BwLong value = 0;
    BwLong tableBase = 0;

protected:
    List() { scrollBar.owner = this; }
};

class ListBox : public List {
public:
    ListBox(short handle, Group* parent, RES_LIST* list, int count);
    void draw() override;
    void lButtonDClick(pos p) override;
};

class PListBox : public List {
public:
    PListBox(short handle, Group* parent, RES_LIST* list, int count);
    ~PListBox() override;
    void draw() override;
    void focusOut() override;
    void select(pos p) override;
    void lButtonUp(pos p) override;
    short keyPress(int key) override;
    short setResources(RES_LIST* list, int count, char* changed) override;
    void getRect(rect* r) override;

    rect box() const;
    rect pullButton() const;
    void drawPullButton(bool raised);
    void drawList();
    void eraseList();
    void copyShownText();

    short closed = 1;
    char* shownText = nullptr;
};

} // namespace bw
