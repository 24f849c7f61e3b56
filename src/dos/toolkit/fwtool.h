// Controls that take the keyboard focus: `FocusTool` links the controls of a window into a tab ring, draws the
// focus mark and carries the disabled and editable switches; on it the buttons: push, check, radio and status.
#pragma once

#include "src/dos/toolkit/core.h"

namespace bw {

struct T_GC;

class FocusTool : public Core {
public:
    FocusTool() { borderWidth = 2; }
    ~FocusTool() override;
    void focusIn() override;
    void focusOut() override;
    void nextField() override;
    void preField() override;
    short keyPress(int key) override;
    void destroy() override;
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;

    void init(short handle, Group* parent, RES_LIST* list, int count);
    void addFocusLink();
    void removeFocusLink();
    void locationCursol(bool on);

    short disabled = 0;
    short editable = 1;
    FocusTool* nextFocus = nullptr;
    FocusTool* prevFocus = nullptr;
};

} // namespace bw

#include "src/dos/toolkit/text.h"

namespace bw {

enum BwKey : unsigned short {
    BwKeyTab = 0x0F09,
    BwKeyShiftTab = 0x0F00,
    BwKeySpace = 0x3920,
    BwKeyEnter = 0x1C0D,
    BwKeyEscape = 0x011B,
    BwKeyUp = 0x4800,
    BwKeyDown = 0x5000,
    BwKeyLeft = 0x4B00,
    BwKeyRight = 0x4D00,
    BwKeyBackspace = 0x0E08,
    BwKeyDelete = 0x5300,
    BwKeyAltAlone = 0x3800,
    BwKeySwitchWindow = 0x8500,
};

class PushButton : public FocusTool {
public:
    PushButton(short handle, Group* parent, RES_LIST* list, int count);
    ~PushButton() override;
    void draw() override;
    void select(pos p) override;
    void lButtonMove(pos p) override;
    void lButtonUp(pos p) override;
    short keyPress(int key) override;
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;
    void getRect(rect* r) override;
    bool isDefaultButton() const;

    TextBase label;
    short imageButton = 0;
    short up = 1;
    char* imageFile = nullptr;
    unsigned char imageIndex = 0;
};

class CheckButton : public FocusTool {
public:
    CheckButton(short handle, Group* parent, RES_LIST* list, int count);
    void draw() override;
    void select(pos p) override;
    short keyPress(int key) override;
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;

    TextBase label;
    short state = 1; // 0 checked, 1 unchecked
};

class Cluster : public FocusTool {
public:
    ~Cluster() override;
    void select(pos p) override;
    short keyPress(int key) override;
    void destroy() override;
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;

    void init(short handle, Group* parent, RES_LIST* list, int count);
    void addClusterLink();
    static Cluster* getOnButton(Cluster* b);
    static void modifyCluster(Cluster* b);
    // The group's member that stands in the window's tab ring.
    Cluster* tabMember();

    short state = 1; // 0 on, 1 off
    short groupId = 0;
    Cluster* prevInGroup = nullptr;
    Cluster* nextInGroup = nullptr;
};

class RadioButton : public Cluster {
public:
    RadioButton(short handle, Group* parent, RES_LIST* list, int count);
    void draw() override;
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;

    TextBase label;
};

class StatusButton : public Cluster {
public:
    StatusButton(short handle, Group* parent, RES_LIST* list, int count);
    ~StatusButton() override;
    void draw() override;
    void focusIn() override {}
    void focusOut() override {}
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;

    TextBase label;
    char* imageFile = nullptr;
    unsigned char imageIndex = 0;
};

// Replaces a private copy of a file name; 1 in `changed` when the text differs. -1 when it cannot be copied.
short setFileName(char** holder, const char* name, char* changed);

} // namespace bw
