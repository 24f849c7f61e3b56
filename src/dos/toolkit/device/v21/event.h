// The toolkit's input: the 18-byte event record, every event type, the ring of 20 pending records that the mouse
// handler fills at interrupt time and the application posts to, and the list of open input devices.
#pragma once

#include <array>
#include <cstdint>

namespace bw {

using BwLong = std::int32_t;

// Event types. The class of a type is type & 0xF0F0: 0x0000 and 0x0040 window, 0x0010 mouse, 0x0020 key events;
// every other class is a user event.
enum BwEventType : short {
    BwEvQuit = -1,
    BwEvScroll = 0,
    BwEvMap = 1,
    BwEvUnmap = 2,
    BwEvExpose = 3,
    BwEvMoved = 4,
    BwEvFocusIn = 6,
    BwEvFocusOut = 7,
    BwEvPrevField = 8,
    BwEvNextField = 9,
    BwEvSelect = 10,
    BwEvRightButton = 11,
    BwEvClose = 12,
    BwEvValueChanged = 13,
    BwEvActivate = 14,
    BwEvDoubleClick = 15,
    BwEvLPress = 16,
    BwEvLDrag = 17,
    BwEvLRelease = 18,
    BwEvLDouble = 19,
    BwEvRPress = 20,
    BwEvRDrag = 21,
    BwEvRRelease = 22,
    BwEvMove = 24,
    BwEvKey = 32,
    BwEvListOpen = 65,
    BwEvListClose = 66,
};

enum BwEventClass : unsigned short {
    BwClassWindow = 0x0000,
    BwClassWindow2 = 0x0040,
    BwClassMouse = 0x0010,
    BwClassKey = 0x0020,
};

constexpr unsigned short eventClass(short type)
{
    return static_cast<unsigned short>(type) & 0xF0F0;
}

// Marks of the `buttons` word.
constexpr short postedMark = 7;    // a record posted by the application
constexpr short deliveredMark = 4; // the latest mouse state has been handed out

#pragma pack(push, 1)
struct BwTEvent {
    short handle = 0;
    short type = 0;
    short x = 0;
    short y = 0;
    short x2 = 0;
    short y2 = 0;
    BwLong time = 0;
    short buttons = 0;

    BwLong longValue() const { return BwLong(std::uint16_t(x)) | BwLong(std::uint32_t(std::uint16_t(y)) << 16); }
    void setLong(BwLong value)
    {
        x = short(value & 0xFFFF);
        y = short((std::uint32_t(value) >> 16) & 0xFFFF);
    }
    void getEventFromQueue();
};
#pragma pack(pop)
static_assert(sizeof(BwTEvent) == 18);

// An input device of the queue. Devices are asked in list order; the first that reports ends the round.
class BaseEvent {
public:
    explicit BaseEvent(short code) : code(code) {}
    virtual ~BaseEvent() = default;
    virtual short validate(BwLong) { return 0; }
    // -1 when the device produced a record (its type may still be 0), else 0.
    virtual short setEvent(BwTEvent&) { return 0; }

    BaseEvent* next = nullptr;
    short code;
};

// Device codes of `validate`.
enum BwDeviceCode : short { BwDevKeyboard = 1, BwDevMouse = 2, BwDevKeyboardBios = 32 };

class BwTEventQueue {
public:
    static constexpr int capacity = 20;

    static void initial();
    static void terminal();
    static BwLong getTicks();
    static short setEvent(BwTEvent& ev);
    static short setUserEvent(BwTEvent& ev);
    static short validate(short code, BwLong arg);
    static void invalidate(short code);
    static void showMouse();
    static void hideMouse();
    static void changeShape(short n);

    // Back to the state at program start: empty ring, no devices.
    static void reset();

    static BaseEvent* top;

    // The ring, shared with the mouse handler.
    static std::array<BwTEvent, capacity> EvQueue;
    static int EvQFirst;   // slot of the next record to take
    static int EvQTail;    // slot where the mouse handler appends
    static int EvQueueCnt; // occupied slots
    static BwTEvent EvCurr;

    static int nextSlot(int slot) { return slot + 1 == capacity ? 0 : slot + 1; }
    static int previousSlot(int slot) { return slot == 0 ? capacity - 1 : slot - 1; }
};

} // namespace bw
