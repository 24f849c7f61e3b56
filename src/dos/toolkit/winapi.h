// The toolkit's handle API: widgets named by 16-bit handles are created from a type number and a resource list,
// shown, hidden, changed and destroyed; events are posted; the event loop runs until an event of type -1.
// This is the header applications include.
#pragma once

#include "src/dos/toolkit/comfunc.h"
#include "src/dos/toolkit/core.h"
#include "src/dos/toolkit/device/v21/event.h"
#include "src/dos/toolkit/draw.h"
#include "src/dos/toolkit/menu.h"

#include <array>
#include <cstdint>

namespace bw {

class Shell;
class PopUp;

inline constexpr short BwShellHandle = 0x4000;

enum BwWidgetType : short {
    BwTypeTitleWin = 1,
    BwTypeTitleWin2 = 2,
    BwTypeDialog = 3,
    BwTypeText = 6,
    BwTypeLine = 7,
    BwTypeArc = 8,
    BwTypeTriangle = 9,
    BwTypeRectangle = 10,
    BwTypeCircle = 11,
    BwTypeTextBox = 12,
    BwTypeListBox = 14,
    BwTypePListBox = 15,
    BwTypePushButton = 16,
    BwTypeCheckButton = 17,
    BwTypeRadioButton = 18,
    BwTypeStatusButton = 19,
    BwTypeImage = 21,
};

#pragma pack(push, 1)
struct macinfo {
    char name[9] = {'P', 'C'};
    short width = 640;
    short height = 480;
};
#pragma pack(pop)
static_assert(sizeof(macinfo) == 13);

extern Shell* ShellPtr;
extern std::uint32_t HdSeg;
extern std::array<std::array<unsigned char, 32>, 32> HdOff;
extern macinfo BwMacInfo;

BwLong BwSetRes(RES_LIST* entry, short key, std::intptr_t value);
short BwInitialize(const char* name, char mode, char* unused);
short BwCreateWindow(short type, short parent, RES_LIST* list, short count);
short BwDisplayWindow(short handle);
short BwEraseWindow(short handle);
short BwDestroyWindow(short handle);
short BwGetResources(short handle, RES_LIST* list, short count);
short BwSetResources(short handle, RES_LIST* list, short count);
void BwEventLoop();
short BwGetPushedRadioButton(short parent, short groupId);
short BwSetPushedRadioButton(short unused, short button);
short BwSetFocus(short handle);
short BwCreateMenuBar(short parent, menu* items);
short BwCreatePopUpMenu(short parent, short x, short y, menu* items);
short BwSetMenuStatus(short menuHandle, short id, BwTBoolean status);
menu* BwGetMenuPtr(menu* first, short id);
short BwSetUserEvent(short handle, BwTEvent ev);
short BwOpenDevice(short code, BwLong arg);
short BwCloseDevice(short code);
short BwSetTabGroup(short window, short* handles, short count);
void BwBeep();
Core* BwHdToPtr(short handle);
short BwGetHandle(short parent);
short BwGetEmpty(unsigned char* map, short count);
void BwFreeHandle(short handle);
void BwChangeMouseShape(short shape);
void BwGetMacInfo(macinfo* info);

// Forgets a pop-up that belonged to a window that goes away.
void BwForgetPopUp(const Core* dying);

} // namespace bw
