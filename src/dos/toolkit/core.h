// The root of the widget tree: `Frame`, the plain record of geometry and colours, and `Core`, the widget with its
// handle, event procedure, user data, state flags and stacking links; the resource lists that set and read
// properties; and the default handling of window, mouse and key events.
#pragma once

#include "src/dos/toolkit/device/v21/event.h"

#include <cstdint>

namespace bw {

struct rect {
    short x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const rect&) const = default;
};
struct pos {
    short x = 0, y = 0;
};

// One entry of a resource list. Pointers travel in the value, so it is pointer-wide.
struct RES_LIST {
    short key = 0;
    std::intptr_t value = 0;
};

using BwTBoolean = short;
using BwTColor = short;
using BwTAType = unsigned char;

// The event procedure: the widget's own handle, the event, the widget's user data. 0 means handled.
using BwEventProc = short (*)(short handle, BwTEvent event, BwLong userData);

enum BwResKey : short {
    BwResProc = 2,
    BwResUserData = 3,
    BwResTitle = 4,
    BwResX1 = 5,
    BwResY1 = 6,
    BwResX2 = 7,
    BwResY2 = 8,
    BwResMacInfo = 9,
    BwResText = 10,
    BwResModeless = 11,
    BwResMenuItems = 12,
    BwResNoBorder = 13,
    BwResBorderWidth = 14,
    BwResLineStyle = 15,
    BwResFrameColor = 16,
    BwResCmText = 17,
    BwResExtra2 = 18,
    BwResExtra1 = 19,
    BwResTransparent = 20,
    BwResBackColor = 21,
    BwResFillPattern = 22,
    BwResTextColor = 23,
    BwResTextBackColor = 24,
    BwResFont = 25,
    BwResPassword = 26,
    BwResEditable = 27,
    BwResMaxLength = 28,
    BwResScrollTotal = 32,
    BwResListItems = 33,
    BwResScrollPos = 34,
    BwResListValue = 35,
    BwResDisabled = 36,
    BwResState = 37,
    BwResGroupId = 38,
    BwResBorderWidth2 = 49,
    BwResFrameColor2 = 50,
    BwResBackColor2 = 51,
    BwResCursor = 53,
    BwResImageButton = 55,
    BwResImageFile = 56,
    BwResListBase = 57,
    BwResScrollHidden = 58,
    BwResScrollPage = 59,
    BwResScrollStep = 60,
    BwResContentWidth = 63,
    BwResContentHeight = 64,
    BwResMenuCurrent = 65,
    BwResOpaque = 93,
    BwResDefaultButton = 95,
    BwResAlign = 96,
    BwResClientRect = 98,
    BwResImageIndex = 99,
};

// What a resource list changed, for the repaint that follows.
enum BwChange : char { BwChangedContent = 1, BwChangedBorder = 2, BwChangedGeometry = 4 };

enum BwFlag : unsigned short {
    BwFlagMapped = 0x0001,
    BwFlagFocused = 0x0002,
    BwFlagMenuMode = 0x0004,
    BwFlagRadioMember = 0x0008,
    BwFlagDialog = 0x0010,
    BwFlagModal = 0x0020, // for a list or scroll bar: a scroll step of its own is in progress
    BwFlagDragging = 0x0040,
    BwFlagCloseHeld = 0x0080,
    BwFlagOutline = 0x1000,
    BwFlagRetired = 0x8000, // destroyed: no further event reaches it; its memory goes after the event
};
constexpr unsigned short BwMappedModalDialog = BwFlagMapped | BwFlagDialog | BwFlagModal;

// Colour defaults (palette indices).
inline constexpr BwTColor BwFrameColor = 0;
inline constexpr BwTColor BwBackGroundColor = 7;
inline constexpr BwTColor BwTextColor = 0;
inline constexpr BwTColor BwXorWinColor = 15;
inline constexpr BwTColor BwInvalidColor = 7;
inline constexpr BwTColor BwTitleBarColor = 0;
inline constexpr BwTColor BwFocusColor = 7;
inline constexpr BwTColor BwHighColor = 15;
inline constexpr BwTColor BwShadowColor = 0;

class Frame {
public:
    void setArea(short x1, short y1, short x2, short y2) { area = {x1, y1, x2, y2}; }
    short areaWidth() const { return short((area.x2 > area.x1 ? area.x2 - area.x1 : area.x1 - area.x2) + 1); }
    short areaHigh() const { return short((area.y2 > area.y1 ? area.y2 - area.y1 : area.y1 - area.y2) + 1); }
    void getOffsetArea(rect* r) const;
    short setResources(RES_LIST* list, int count, char* changed);
    short getResources(RES_LIST* list, int count) const;

    rect area{};
    short noBorder = 0;
    short transparent = 0;
    unsigned char borderWidth = 2;
    unsigned char lineStyle = 0;
    unsigned char fillPattern = 0;
    short frameColor = BwFrameColor;
    short backColor = BwBackGroundColor;
    short extraWord1 = 1;
    short extraWord2 = 1;
};

class Group;

class Core : public Frame {
public:
    Core() = default;
    virtual ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    virtual short winHandle(BwTEvent ev);
    virtual short mouseHandle(BwTEvent ev);
    virtual short keyHandle(BwTEvent ev);
    virtual void draw() {}
    virtual void erase() { redraw(); }
    virtual void focusIn() {}
    virtual void focusOut() {}
    virtual void nextField() {}
    virtual void preField() {}
    virtual void select(pos) {}
    virtual void lButtonMove(pos) {}
    virtual void lButtonUp(pos) {}
    virtual short keyPress(int) { return -1; }
    virtual void destroy();
    virtual short getResources(RES_LIST* list, int count);
    virtual short setResources(RES_LIST* list, int count, char* changed);
    virtual void map();
    virtual void getRect(rect* r);
    virtual void scroll(BwLong) {}
    virtual short rButtonDown(pos) { return -1; }
    virtual void lButtonDClick(pos) {}

    void init(short handle, Group* parent, RES_LIST* list, int count);
    // The default handling of a window event, after the event procedure declined it.
    short defaultWinHandle(BwTEvent ev);
    short userHandle(BwTEvent ev);
    short callback(BwTEvent ev);
    void unmap();
    void redraw();
    void addWinLink();
    void delWinLink();

    bool mapped() const { return flags & BwFlagMapped; }
    bool focused() const { return flags & BwFlagFocused; }
    // Destroyed, itself or through an ancestor: events stop here.
    bool retired() const;

    short handle = 0;
    BwEventProc eventProc = nullptr;
    BwLong userData = 0;
    char* font = nullptr;
    unsigned short flags = 0;
    Group* parent = nullptr;
    Core* next = nullptr;
    Core* prev = nullptr;
};

// Deletes, after the event in progress, a widget already taken out of the tree; at once outside event delivery.
void retire(Core* widget);
// Frees the widgets retired during the event that has just ended.
void buryRetired();
// Marks the start and end of event delivery by the loop.
void beginDispatch();
void endDispatch();
// Forgets what a run that ended abruptly left behind.
void resetRetired();

} // namespace bw
