/*
 * Runs small toolkit programs on an emulated PC and checks the events, focus, handles and pixels
 * that result. Each test passes a build function to a run object, whose constructor takes the
 * program as far as its event loop. The test body then feeds in mouse and keyboard input through
 * the session and inspects the outcome, sometimes calling the toolkit directly while the program
 * waits. Event procedures append to one shared log, so a test that reads the log empties it before
 * starting its program. Handles reach the test body through file-scope or static variables, or
 * through vectors captured by reference.
 */
#include "platform/dos/session.h"
#include "platform/machine/machine.h"
#include "src/dos/toolkit/group.h"
#include "src/dos/toolkit/winapi.h"
#include "tests/src/dos/screen_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

using namespace bw;

// A new PC in a fresh folder.
std::unique_ptr<win::machine::Machine> freshPc(const std::string& name)
{
    // The folder depends only on the name and is wiped first, so files from an earlier run cannot
    // leak in. Two machines of the same name must not be alive together, because the second would
    // delete the first one's files.
    auto dir = std::filesystem::path(testing::TempDir()) / ("dos_toolkit_" + name);
    std::filesystem::remove_all(dir);
    return win::machine::Machine::boot(dir);
}

// What the event procedures saw.
struct Seen {
    short handle;
    short type;
    // For BwEvKey this holds the key code. It is signed, so codes from 0x8000 up read as negative
    // until cast back.
    short x;
};
// Global because an event procedure is a plain function that cannot carry a pointer to the test's
// own data.
std::vector<Seen> seen;

// Logs every event it is given and returns -1 for all of them, so its answer never depends on what
// it saw.
short record(short handle, BwTEvent ev, BwLong)
{
    seen.push_back({handle, ev.type, ev.x});
    return -1;
}

// Both ends are included and arrival order is kept. Passing the same type twice asks for that type
// alone.
std::vector<short> typesSeen(short from, short to)
{
    std::vector<short> types;
    for (const auto& s : seen)
        if (s.type >= from && s.type <= to)
            types.push_back(s.type);
    return types;
}

// Keeps order and duplicates, so comparing with an exact list also catches a control that fired
// twice.
std::vector<short> activated()
{
    std::vector<short> handles;
    for (const auto& s : seen)
        if (s.type == BwEvActivate)
            handles.push_back(s.handle);
    return handles;
}

// Resource values are integers, so texts, arrays and procedures travel as bare addresses. Whatever
// is pointed to must still exist when the toolkit reads it.
std::intptr_t ptr(const void* p)
{
    return reinterpret_cast<std::intptr_t>(p);
}

// Copies the braces' pairs into one contiguous array, which lives only until the call returns. An
// empty list passes a count of 0.
short create(short type, short parent, std::initializer_list<std::pair<short, std::intptr_t>> keys)
{
    std::vector<RES_LIST> list;
    for (const auto& [key, value] : keys)
        list.push_back({key, value});
    return BwCreateWindow(type, parent, list.data(), short(list.size()));
}

// Only creates the window and hooks it up to record(); the caller still has to display it. Both
// corners belong to the window, so y from 20 to 200 is 181 rows.
short window(short x1, short y1, short x2, short y2, short type = BwTypeTitleWin)
{
    return create(type, BwShellHandle,
                  {{BwResX1, x1},
                   {BwResY1, y1},
                   {BwResX2, x2},
                   {BwResY2, y2},
                   {BwResText, ptr("Window")},
                   {BwResProc, ptr(reinterpret_cast<void*>(&record))}});
}

// The position is relative to the parent: a button at (20, 40) in a window at (20, 20) starts at
// screen (40, 60), and its middle is at (80, 70).
short button(short parent, short x, short y, const char* text)
{
    return create(BwTypePushButton, parent,
                  {{BwResX1, x},
                   {BwResY1, y},
                   {BwResX2, x + 80},
                   {BwResY2, y + 20},
                   {BwResText, ptr(text)},
                   {BwResProc, ptr(reinterpret_cast<void*>(&record))}});
}

// A toolkit program: `build` makes the widgets after the root is shown; the loop runs until a posted quit.
struct Program {
    std::function<void()> build;
    // The root must exist and be shown before build() hangs windows on BwShellHandle. It is
    // destroyed only after the event loop returns, so the widgets remain available to the test
    // body until then.
    int operator()(std::span<const std::string>) const
    {
        const short root = BwInitialize("TEST", 0, nullptr);
        BwDisplayWindow(root);
        build();
        BwEventLoop();
        BwDestroyWindow(root);
        return 0;
    }
};

// Once the constructor returns, build() has already run, so handles and results it stored can be
// read at once.
struct ToolkitRun {
    explicit ToolkitRun(const std::string& name, std::function<void()> build, bool mouse = true)
        : machine(freshPc(name)), pc({machine.get(), 1, mouse}), session(pc, Program{std::move(build)}, {"TEST"})
    {
    }
    // The declaration order of these three members matters. The PC takes the machine's pointer and
    // the session takes the PC, so each must be built after the one it uses and destroyed before
    // it.
    std::unique_ptr<win::machine::Machine> machine;
    dos::Pc pc;
    dos::Session session;
};

// Where two screens differ: the first and last differing pixel, for the failure message.
std::string difference(const std::vector<int>& a, const std::vector<int>& b)
{
    // Lists differing pixels in row order, turning an index back into a position: index 1290
    // becomes (10,2). Only the length common to both vectors is compared, and equal screens give
    // an empty string.
    std::string where;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) {
            where += "(" + std::to_string(i % 640) + "," + std::to_string(i / 640) + ") ";
            // Caps the message, since a whole window out of place would otherwise list many
            // thousands of pixels.
            if (where.size() > 200)
                break;
        }
    return where;
}

// Stored row by row, so pixel (x, y) is at y * 640 + x; difference() relies on this layout and
// width.
std::vector<int> pixels(dos::Pc& pc)
{
    std::vector<int> all;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            all.push_back(pc.vga().pixel(x, y));
    return all;
}

// At file scope so that build functions without captures can set it and the test body can read it
// afterwards. Each test overwrites what the last one left.
short shownWindow = -1;
short buttons[3]{};

TEST(ToolkitInput, AQueuedButtonChangeIsNotFollowedByAnOlderMousePosition)
{
    seen.clear();
    ToolkitRun run("mousefault", [] {
        shownWindow = window(100, 100, 400, 300);
        BwDisplayWindow(shownWindow);
    });
    auto& mouse = run.pc.mouse();
    // Both changes reach the driver before the program looks at the mouse.
    mouse.move(200, 200);
    // No proceed() stands between the move and the press, so the program finds both changes
    // waiting at its next look.
    mouse.press(0);
    run.session.proceed();
    // The filter covers all types numbered from BwEvLPress to BwEvMove, so a stray move reported
    // after the press would make the list longer and fail the comparison.
    EXPECT_EQ(typesSeen(BwEvLPress, BwEvMove), std::vector<short>{BwEvLPress});
    seen.clear();
    mouse.move(210, 210);
    mouse.release(0);
    run.session.proceed();
    EXPECT_EQ(typesSeen(BwEvLPress, BwEvMove), std::vector<short>{BwEvLRelease});
}

TEST(ToolkitInput, ASecondPressOneToSevenTicksLaterIsADoubleClick)
{
    // The cases are one inside the limits, one too soon, one too late and one too far: 3 ticks and
    // 2 pixels count as a double click, while 0 ticks, 8 ticks or 6 pixels give a plain press.
    struct Case {
        std::uint32_t ticks;
        int dx;
        short second;
    } cases[] = {{3, 2, BwEvLDouble}, {0, 0, BwEvLPress}, {8, 0, BwEvLPress}, {3, 6, BwEvLPress}};
    for (const auto& c : cases) {
        seen.clear();
        // Each case starts a new program, so no earlier click can count towards its pair. The
        // previous run has been destroyed by the time the folder is reused.
        ToolkitRun run("double", [] {
            shownWindow = window(100, 100, 400, 300);
            BwDisplayWindow(shownWindow);
        });
        run.session.click(200, 200);
        run.session.wait(c.ticks);
        if (c.dx)
            run.pc.mouse().setPosition(200 + c.dx, 200);
        // Pressed but not released, so the second press is the last event in the range and
        // types.back() picks it out.
        run.session.pressMouse();
        const auto types = typesSeen(BwEvLPress, BwEvLDouble);
        ASSERT_FALSE(types.empty());
        EXPECT_EQ(types.back(), c.second) << c.ticks << " ticks, " << c.dx << " pixels";
    }
}

TEST(ToolkitInput, KeysArriveInTheirBiosFormAndAltAloneOnlyWhenLetGoAlone)
{
    seen.clear();
    ToolkitRun run("keys", [] {
        shownWindow = window(100, 100, 400, 300);
        BwDisplayWindow(shownWindow);
    });
    // Alt on its own should arrive as 0x3800. The Alt+F that follows must add only 0x2100, with no
    // second 0x3800 when Alt is let go.
    run.session.tapAlt();
    run.pc.setShiftFlags(dos::ShiftFlag::Alt);
    // Lets the program notice that Alt is down before the key arrives; the proceed() after
    // clearing the flags does the same for the release.
    run.session.proceed();
    run.session.key(0x2100); // Alt+F
    run.pc.setShiftFlags(0);
    run.session.proceed();
    run.session.key(0x48E0); // the grey Up key
    run.session.key(0x9400); // Ctrl+Tab
    run.session.key(0x000D); // a bare carriage return
    // Cast back to unsigned because the log stores 0x8500 as -31488.
    std::vector<unsigned short> keys;
    for (const auto& s : seen)
        if (s.type == BwEvKey)
            keys.push_back(static_cast<unsigned short>(s.x));
    EXPECT_EQ(keys, (std::vector<unsigned short>{0x3800, 0x2100, 0x4800, 0x8500, 0x1C0D}));
}

TEST(ToolkitEvents, PostedEventsComeOutNewestFirstAndTheRingHoldsTwenty)
{
    seen.clear();
    std::vector<short> results;
    // The vector is captured by reference and declared before the run, so it outlives the program
    // that writes to it.
    ToolkitRun run("posted", [&results] {
        shownWindow = window(100, 100, 400, 300);
        // Types 0x0081 to 0x0095 are posted. The first twenty fit and return 0; the last, 0x0095,
        // is refused with -1.
        for (short i = 0; i < 21; ++i) {
            BwTEvent ev{};
            ev.type = short(0x0081 + i);
            results.push_back(BwSetUserEvent(shownWindow, ev));
        }
        BwTEvent quit{};
        quit.type = BwEvQuit;
        BwSetUserEvent(shownWindow, quit); // refused as well: the ring is full
    });
    EXPECT_EQ(results.back(), -1);
    EXPECT_EQ(std::count(results.begin(), results.end(), 0), 20);
    // The window is never displayed, and the exact count shows that record() saw nothing but the
    // posted events. The newest one accepted, 0x0094, comes first.
    ASSERT_EQ(seen.size(), 20u);
    EXPECT_EQ(seen.front().type, 0x0081 + 19);
    EXPECT_EQ(seen.back().type, 0x0081);
}

TEST(ToolkitHandles, TopWindowsAndChildrenTakeTheLowestFreeNumbers)
{
    std::vector<short> got;
    ToolkitRun run("handles", [&got] {
        const short first = window(0, 0, 100, 100);
        got.push_back(first);
        got.push_back(window(0, 0, 100, 100));
        BwDestroyWindow(first);
        got.push_back(window(0, 0, 100, 100));
        short last = 0;
        // The 255 children bring the numbers up to 255, just below 0x100, the handle of the second
        // window. One more child finds no free number and gets -1.
        for (int i = 0; i < 255; ++i)
            last = create(BwTypeLine, first, {{BwResX1, 1}});
        got.push_back(last);
        got.push_back(create(BwTypeLine, first, {{BwResX1, 1}}));
        // Handle first + 1 is one of the lines, not a window, and creating a child in it gives -1.
        got.push_back(create(BwTypeLine, short(first + 1), {{BwResX1, 1}}));
    });
    EXPECT_EQ(got, (std::vector<short>{0, 0x100, 0, 255, -1, -1}));
}

TEST(ToolkitFocus, TabSkipsDisabledControlsAndAModalDialogBlocksClicksBeneath)
{
    struct Case {
        bool modeless;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        seen.clear();
        ToolkitRun run("modal", [&c] {
            shownWindow = window(20, 20, 400, 300);
            buttons[0] = button(shownWindow, 20, 40, "A");
            buttons[1] = button(shownWindow, 20, 80, "B");
            buttons[2] = button(shownWindow, 20, 120, "C");
            create(BwTypePushButton, shownWindow, {}); // harmless: an empty button
            // B is disabled so that Tab from A has to land on C, and Shift+Tab from C has to come
            // back to A.
            RES_LIST disable{BwResDisabled, 1};
            BwSetResources(buttons[1], &disable, 1);
            BwDisplayWindow(shownWindow);
            const short dialog = create(BwTypeDialog, BwShellHandle,
                                        {{BwResX1, 300},
                                         {BwResY1, 200},
                                         {BwResX2, 600},
                                         {BwResY2, 400},
                                         {BwResText, ptr("Dialog")},
                                         {BwResModeless, c.modeless}});
            BwDisplayWindow(dialog);
        });
        // The click lands at (80, 70), well outside the dialog's rectangle, which starts at (300,
        // 200). If it is blocked, that is because the dialog is modal, not because it covers the
        // button.
        run.session.click(20 + 20 + 40, 20 + 40 + 10); // A, beneath the dialog's layer
        if (c.modeless) {
            EXPECT_EQ(activated(), std::vector<short>{buttons[0]});
            run.session.key(0x0F09);
            EXPECT_TRUE(BwHdToPtr(buttons[2])->focused());
            run.session.key(0x0F00);
            EXPECT_TRUE(BwHdToPtr(buttons[0])->focused());
        } else
            EXPECT_TRUE(activated().empty());
    }
}

menu fileItems[2];
menu deepItems[1];
menu barItems[2];

TEST(ToolkitMenus, ASubMenuCommandArrivesAsItsIdAndTheScreenIsRestored)
{
    // Items form a ring through their two neighbour links, so a lone item points to itself twice
    // and in a pair each points to the other. The arrays are at file scope because the links are
    // addresses that must stay valid while the menu is in use.
    deepItems[0] = {"Deep", 300, &deepItems[0], &deepItems[0], nullptr, 0};
    fileItems[0] = {"Open", 200, &fileItems[1], &fileItems[1], nullptr, 0};
    fileItems[1] = {"More", 201, &fileItems[0], &fileItems[0], deepItems, 0};
    barItems[0] = {"File", 100, &barItems[1], &barItems[1], fileItems, 0};
    barItems[1] = {"Help", 101, &barItems[0], &barItems[0], nullptr, 0};
    seen.clear();
    ToolkitRun run("menu", [] {
        shownWindow = window(20, 20, 500, 400);
        buttons[0] = button(shownWindow, 40, 200, "A");
        BwCreateMenuBar(shownWindow, barItems);
        BwDisplayWindow(shownWindow);
    });
    // Taken before any menu opens, so it is the picture that must return once the command has
    // closed the bar's menu and the sub-menu.
    const auto before = pixels(run.pc);
    run.session.tapAlt();
    run.session.key(0x1C0D); // opens File
    run.session.key(0x5000); // More
    run.session.key(0x4D00); // its sub-menu
    // The picture is for a person to look at; no check reads it.
    run.pc.vga().savePng(std::filesystem::path(testing::TempDir()) / "toolkit_menu.png");
    run.session.key(0x1C0D); // Deep
    ASSERT_FALSE(seen.empty());
    // The chosen item's id is itself the event type, sent to the window that owns the menu bar.
    EXPECT_EQ(seen.back().type, 300);
    EXPECT_EQ(seen.back().handle, shownWindow);
    // Compared with == inside EXPECT_TRUE so that a failure prints the short list of differing
    // pixels, not two vectors of 307,200 numbers.
    EXPECT_TRUE(pixels(run.pc) == before) << difference(pixels(run.pc), before);
}

menu popItems[2];
menu offItems[1];

TEST(ToolkitMenus, APopUpBelongsToTheWindowItWasOpenedForAndDisabledMenusChooseNothing)
{
    popItems[0] = {"Copy", 400, &popItems[1], &popItems[1], nullptr, 0};
    popItems[1] = {"Paste", 401, &popItems[0], &popItems[0], nullptr, 0};
    offItems[0] = {"Gone", 500, &offItems[0], &offItems[0], nullptr, 1};
    // Static so the lambda can use it without a capture. It therefore keeps its contents between
    // runs of the test and has to be cleared.
    static std::vector<short> results;
    results.clear();
    seen.clear();
    ToolkitRun run("popup", [] {
        shownWindow = window(20, 20, 300, 200);
        // buttons[0] holds a second top window here, not a button.
        buttons[0] = window(320, 20, 600, 200);
        BwDisplayWindow(buttons[0]);
        BwDisplayWindow(shownWindow);
        results.push_back(BwCreatePopUpMenu(shownWindow, 40, 40, popItems));
        results.push_back(BwCreatePopUpMenu(shownWindow, 40, 40, popItems));
    });
    EXPECT_GT(results[0], 0);
    // While one pop-up is open, asking for another gives 0 instead of a handle.
    EXPECT_EQ(results[1], 0);
    run.session.key(0x5000); // Paste
    run.session.key(0x1C0D);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().type, 401);
    // Opened for the other window, it is that window's; when that window goes, so does the pop-up.
    const short other = BwCreatePopUpMenu(buttons[0], 10, 10, popItems);
    // A positive handle also shows that choosing Paste closed the first pop-up, since it would be
    // 0 with one still open.
    EXPECT_GT(other, 0);
    EXPECT_EQ(ShellPtr->popupCapture != nullptr, true);
    BwDestroyWindow(buttons[0]);
    EXPECT_EQ(ShellPtr->popupCapture, nullptr);
    // The pop-up went with its window, so its old handle finds no menu and the call returns 0.
    EXPECT_EQ(BwSetMenuStatus(other, 400, 1), 0);
    // A pop-up whose only item is disabled has no current item: Enter chooses nothing.
    seen.clear();
    BwCreatePopUpMenu(shownWindow, 40, 40, offItems);
    run.session.key(0x1C0D);
    run.session.key(0x5000);
    run.session.key(0x1C0D);
    EXPECT_TRUE(typesSeen(500, 500).empty());
}

TEST(ToolkitScreen, PullDownListsAndDialogsRestoreTheScreenPixelForPixel)
{
    static const char* entries[] = {"one", "two", "three", "four", "five", "six", "seven"};
    ToolkitRun run("restore", [] {
        shownWindow = window(20, 20, 500, 400);
        create(BwTypePListBox, shownWindow,
               {{BwResX1, 40},
                {BwResY1, 300},
                {BwResX2, 160},
                {BwResY2, 318},
                {BwResScrollTotal, 7},
                {BwResListItems, ptr(entries)},
                {BwResListValue, 2}});
        BwDisplayWindow(shownWindow);
    });
    // Focus is set before the snapshot is taken, so the way the focused box is drawn is the same
    // in both pictures and cannot cause a difference.
    run.session.click(20 + 60, 20 + 305); // the box: focuses only
    const auto before = pixels(run.pc);
    run.pc.vga().savePng(std::filesystem::path(testing::TempDir()) / "restore_before.png");
    // The box spans x 40 to 160 in the window, so 155 falls on the button at its right end.
    run.session.click(20 + 155, 20 + 309); // the pull button opens the list
    EXPECT_NE(pixels(run.pc), before);
    run.pc.vga().savePng(std::filesystem::path(testing::TempDir()) / "restore_open.png");
    run.session.click(600, 20); // a press outside the list closes it
    run.pc.vga().savePng(std::filesystem::path(testing::TempDir()) / "restore_closed.png");
    EXPECT_TRUE(pixels(run.pc) == before) << difference(pixels(run.pc), before);
    // The list must also give up the mouse when it closes, or later clicks elsewhere would still
    // go to it.
    EXPECT_EQ(ShellPtr->capture, nullptr);

    const short dialog = [&] {
        short h = -1;
        // Built from the test side while the program waits: nothing else runs.
        h = create(BwTypeDialog, BwShellHandle,
                   {{BwResX1, 200}, {BwResY1, 100}, {BwResX2, 450}, {BwResY2, 250}, {BwResText, ptr("Dialog")}});
        BwDisplayWindow(h);
        return h;
    }();
    // The earlier snapshot still serves, because the check above proved that closing the list
    // brought that picture back.
    EXPECT_NE(pixels(run.pc), before);
    BwDestroyWindow(dialog);
    EXPECT_TRUE(pixels(run.pc) == before) << difference(pixels(run.pc), before);
}

TEST(ToolkitWindows, ADraggedWindowLandsOnMultiplesOfEightAndLeavesNoOutline)
{
    ToolkitRun run("drag", [] {
        shownWindow = window(21, 21, 300, 200);
        BwDisplayWindow(shownWindow);
    });
    run.session.moveMouse(100, 30);
    run.session.pressMouse();
    // The stop on the way makes the drag outline appear in one place and move to another, so a
    // piece left behind would be caught by the pixel scan below.
    run.session.moveMouse(150, 90);
    run.session.moveMouse(173, 117);
    run.session.releaseMouse();
    const Core* w = BwHdToPtr(shownWindow);
    EXPECT_EQ(w->area.x1 % 8, 0);
    EXPECT_EQ(w->area.y1 % 8, 0);
    // The mouse moved 73 pixels to the right, so the left edge would be at 94 and is rounded down
    // to 88.
    EXPECT_EQ(w->area.x1, (21 + 73) / 8 * 8);
    // Outside the window's painted extent only the background remains.
    rect painted = w->area;
    // The border is drawn outside the area, so the area is widened by it before everything beyond
    // is expected to be background.
    BwIncRect(&painted, char(w->borderWidth));
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (x < painted.x1 || x > painted.x2 || y < painted.y1 || y > painted.y2) {
                ASSERT_EQ(run.pc.vga().pixel(x, y), 8) << x << "," << y;
            }
        }
    }
}

TEST(ToolkitWindows, ATallContentGetsAScrollBarThatEndsAtTheContentsBottom)
{
    ToolkitRun run("scroll", [] {
        shownWindow = window(20, 20, 300, 200); // 181 rows: 157 below the title
        button(shownWindow, 20, 220, "Far down");
        RES_LIST key{BwResContentHeight, 500};
        BwSetResources(shownWindow, &key, 1);
        BwDisplayWindow(shownWindow);
    });
    // Scrolling state belongs to TitleWin, so the general pointer has to be cast before it can be
    // read.
    auto* w = dynamic_cast<TitleWin*>(BwHdToPtr(shownWindow));
    const auto setHeight = [&](short height) {
        RES_LIST key{BwResContentHeight, height};
        BwSetResources(shownWindow, &key, 1);
    };
    EXPECT_FALSE(w->scrollBar.hidden);
    // The scroll bar is added outside the original width: 300 plus 16 gives a right edge of 316.
    EXPECT_EQ(w->area.x2, 300 + 3 * 2 + 10);
    // One scroll step is 32 rows. Integer division gives 500 / 32 = 15 steps in total and 157 / 32
    // = 4 to a page.
    EXPECT_EQ(w->scrollBar.total, 500 / 32);
    EXPECT_EQ(w->scrollBar.page, 157 / 32);
    setHeight(500);
    // Setting the same height again must not add the width a second time. The new height of 600
    // below widens the window by another 16, to 332.
    EXPECT_EQ(w->area.x2, 316);
    setHeight(600);
    EXPECT_EQ(w->area.x2, 332);
    setHeight(500);
    // The last step shows the content's bottom at the client's bottom.
    w->scroll(w->scrollBar.total - w->scrollBar.page);
    // The last step is 15 - 4 = 11, which would be 352 rows, but scrolling stops at 500 - 157 =
    // 343, where the content ends.
    EXPECT_EQ(w->scrollY, 500 - (w->client.y2 - w->client.y1 + 1));
    w->scroll(2);
    EXPECT_EQ(w->scrollY, 64);
    run.pc.vga().savePng(std::filesystem::path(testing::TempDir()) / "toolkit_scrolled.png");
    // Drawn 64 rows higher: the button's label shows up where it now lies.
    EXPECT_EQ(dos_test::textAt(run.pc, 20 + 28, 20 + 222 - 64, 8), "Far down");
    // The title bar stays where it is: a press on it starts a drag however far the content is scrolled.
    run.session.moveMouse(100, 30);
    run.session.pressMouse();
    run.session.moveMouse(140, 70);
    run.session.releaseMouse();
    // A drag of 40 would put both edges at 60, which rounds down to 56, a multiple of eight. That
    // the window moves at all shows the title was not scrolled away.
    EXPECT_EQ(w->area.x1, 56);
    EXPECT_EQ(w->area.y1, 56);
}

TEST(ToolkitWindows, TheCloseBoxReportsOnlyAReleaseInsideItAndF11SwitchesWindows)
{
    static short dialog = -1;
    seen.clear();
    ToolkitRun run("closebox", [] {
        shownWindow = window(320, 20, 600, 200);
        BwDisplayWindow(shownWindow);
        dialog = create(BwTypeDialog, BwShellHandle,
                        {{BwResX1, 40},
                         {BwResY1, 40},
                         {BwResX2, 300},
                         {BwResY2, 200},
                         {BwResModeless, 1},
                         {BwResProc, ptr(reinterpret_cast<void*>(&record))}});
        BwDisplayWindow(dialog);
    });
    run.session.moveMouse(40 + 10, 40 + 10);
    // The press is inside the box and the release outside it, so no close event may come. The
    // click that follows does both inside and gives exactly one.
    run.session.pressMouse();
    run.session.moveMouse(200, 150); // out of the box before the release
    run.session.releaseMouse();
    EXPECT_TRUE(typesSeen(BwEvClose, BwEvClose).empty());
    run.session.click(40 + 10, 40 + 10);
    EXPECT_EQ(typesSeen(BwEvClose, BwEvClose).size(), 1u);
    // Reporting the close does not remove the dialog: it is still there and still has the focus.
    EXPECT_EQ(ShellPtr->focus, BwHdToPtr(dialog));
    run.session.key(0x9400); // Ctrl+Tab switches to the next window
    EXPECT_EQ(ShellPtr->focus, BwHdToPtr(shownWindow));
}

TEST(ToolkitControls, AnEditFieldScrollsItsText)
{
    static short box = -1;
    ToolkitRun run("edit", [] {
        shownWindow = window(20, 20, 500, 400);
        // The box is 88 pixels wide. With the text starting 4 pixels in, ten characters of 8
        // pixels fit and leave 4 pixels on the right.
        box = create(BwTypeTextBox, shownWindow, {{BwResX1, 40}, {BwResY1, 60}, {BwResX2, 127}, {BwResY2, 75}});
        BwDisplayWindow(shownWindow);
    });
    // The character is in the low byte; the high byte is the same for every letter, so the field
    // has to go by the low one.
    for (const char c : std::string("abcdefghijkl"))
        run.session.key(static_cast<unsigned short>(0x1E00 | static_cast<unsigned char>(c)));
    const auto* edit = dynamic_cast<TextBox*>(BwHdToPtr(box));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->edit.capacity, 10);
    // Twelve characters in a space for ten push the first two out on the left. The cursor stands
    // after the last one, at 12.
    EXPECT_EQ(edit->edit.start, 2);
    EXPECT_EQ(edit->edit.cursor, 12);
    EXPECT_STREQ(edit->edit.buffer, "abcdefghijkl");
    EXPECT_EQ(dos_test::textAt(run.pc, 20 + 40 + 4, 20 + 60, 10), "cdefghijkl");
}

// A 4-bit bitmap file of 2 x 1 pixels with the standard colour order.
std::string bitmap(std::uint8_t left, std::uint8_t right)
{
    // A 54-byte header, 16 palette entries of 4 bytes and one pixel row padded to 4 bytes make 122
    // bytes.
    std::string bmp(54 + 64 + 4, '\0');
    // Writes the low byte first, as the bitmap format requires on any host.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, std::uint32_t(bmp.size()));
    put32(10, 54 + 64);
    put32(14, 40);
    put32(18, 2);
    put32(22, 1);
    bmp[26] = 1;
    bmp[28] = 4;
    // Bits 0, 1 and 2 of the index switch on red, green and blue, and bit 3 picks the bright
    // level. Entry 1 becomes 0x800000 and entry 9 becomes 0xFF0000.
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t level = i & 8 ? 255 : 128;
        put32(54 + std::size_t(i) * 4, (i & 1 ? level << 16 : 0) | (i & 2 ? level << 8 : 0) | (i & 4 ? level : 0));
    }
    // The rule above would make entry 7 a middle grey and entry 8 black, so both greys are set by
    // hand.
    put32(54 + 7 * 4, 0xC0C0C0);
    put32(54 + 8 * 4, 0x808080);
    // Two pixels share a byte with the left one in the high half, so 1 and 9 give 0x19. Both
    // values must be below 16.
    bmp[54 + 64] = char(left << 4 | right);
    return bmp;
}

TEST(ToolkitControls, AnArchiveImageShowsItsOwnColours)
{
    auto machine = freshPc("archive");
    const auto folder = machine->resolve(".").host;
    const std::string first = bitmap(2, 2), second = bitmap(1, 9);
    std::string archive = "QZW";
    archive += char(2);
    // A directory entry has 12 bytes: 8 blanks and then the image's offset from the start of the
    // file, low byte first.
    const auto entry = [&](std::uint32_t offset) {
        archive += std::string(8, ' ');
        for (int i = 0; i < 4; ++i)
            archive += char((offset >> (8 * i)) & 0xFF);
    };
    // Data begin after the 4-byte head and two entries, at 28. The second bitmap therefore starts
    // at 28 + 122 = 150.
    const std::uint32_t base = 4 + 2 * 12;
    entry(base);
    entry(base + std::uint32_t(first.size()));
    archive += first + second;
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before the program opens it.
    std::ofstream(folder / "PICS.QZW", std::ios::binary) << archive;
    // The same archive with the second image's offset past the end, and one whose bitmap claims more rows.
    std::string broken = archive;
    broken[4 + 12 + 8 + 1] = char(0x7F);
    std::ofstream(folder / "BROKEN.QZW", std::ios::binary) << broken;
    std::string tall = archive;
    tall[base + first.size() + 22] = char(100);
    std::ofstream(folder / "TALL.QZW", std::ios::binary) << tall;
    // Put together by hand because ToolkitRun would start the program in its constructor, before
    // the archive could be written into the machine's folder.
    dos::Pc pc({machine.get(), 1, true});
    dos::Session session(pc, Program{[] {
                             // Image numbers count from 1, so 2 is the second bitmap, placed at x
                             // = 80 in the window, and 3 is one past the end.
                             shownWindow = window(20, 20, 300, 200);
                             for (int index : {2, 3})
                                 create(BwTypeImage, shownWindow,
                                        {{BwResX1, 40 + 20 * index},
                                         {BwResY1, 60},
                                         {BwResX2, 50 + 20 * index},
                                         {BwResY2, 70},
                                         {BwResImageFile, ptr("pics.qzw")},
                                         {BwResImageIndex, index},
                                         {BwResNoBorder, 1}});
                             BwDisplayWindow(shownWindow);
                         }},
                         {"TEST"});
    // Bitmap colour 1 (dark red) is display colour 4, 9 (red) is 12.
    EXPECT_EQ(pc.vga().pixel(20 + 80, 20 + 60), 4);
    // The right pixel of the pair shows its own colour, which proves that the low half of the byte
    // is read as well.
    EXPECT_EQ(pc.vga().pixel(20 + 81, 20 + 60), 12);
    // Image 3 of two is not drawn, nor an image whose data lie outside the file.
    EXPECT_EQ(pc.vga().pixel(20 + 100, 20 + 60), 7);
    EXPECT_EQ(pc.vga().pixel(20 + 80, 20 + 90), 7);
    EXPECT_EQ(pc.vga().pixel(20 + 80, 20 + 120), 7);
}

TEST(ToolkitControls, CheckAndRadioButtonsSizeThemselvesAndToggle)
{
    static short check = -1, radios[3]{};
    seen.clear();
    ToolkitRun run("checks", [] {
        shownWindow = window(20, 20, 400, 300);
        // Only the top left corner is given. The size follows from the label: "[ ] " and "Fine"
        // make 8 characters, hence 64 by 16 pixels.
        check = create(BwTypeCheckButton, shownWindow,
                       {{BwResX1, 20},
                        {BwResY1, 40},
                        {BwResText, ptr("Fine")},
                        {BwResProc, ptr(reinterpret_cast<void*>(&record))}});
        for (short i = 0; i < 3; ++i)
            radios[i] = create(BwTypeRadioButton, shownWindow,
                               {{BwResX1, 20},
                                {BwResY1, short(80 + 20 * i)},
                                {BwResText, ptr("Radio")},
                                {BwResGroupId, 1},
                                {BwResState, i == 0 ? 0 : 1},
                                {BwResProc, ptr(reinterpret_cast<void*>(&record))}});
        BwDisplayWindow(shownWindow);
    });
    const Core* c = BwHdToPtr(check);
    EXPECT_EQ(c->areaWidth(), 8 * 8);
    EXPECT_EQ(c->areaHigh(), 16);
    EXPECT_EQ(dos_test::textAt(run.pc, 20 + 20, 20 + 40, 8), "[ ] Fine");
    // Nothing has moved the focus yet, so Space goes to the check button, the first control
    // created.
    run.session.key(0x3920);
    EXPECT_EQ(dos_test::textAt(run.pc, 20 + 20, 20 + 40, 8), "[X] Fine");
    run.session.key(0x0F09); // to the radio group
    run.session.key(0x5000); // the next member turns on
    EXPECT_EQ(BwGetPushedRadioButton(shownWindow, 1), radios[1]);
    EXPECT_EQ(dos_test::textAt(run.pc, 20 + 20, 20 + 80, 9), "( ) Radio");
    EXPECT_EQ(dos_test::textAt(run.pc, 20 + 20, 20 + 100, 9), "(*) Radio");
    // Turning a radio button on with an arrow key counts as an activation, while the member that
    // goes off reports nothing.
    EXPECT_EQ(activated(), (std::vector<short>{check, radios[1]}));
}

TEST(ToolkitControls, ADisabledDefaultButtonIgnoresEnter)
{
    seen.clear();
    ToolkitRun run("default", [] {
        const short dialog =
            create(BwTypeDialog, BwShellHandle, {{BwResX1, 100}, {BwResY1, 100}, {BwResX2, 400}, {BwResY2, 300}});
        buttons[0] = button(dialog, 40, 60, "Go");
        // Two keys for two different targets: the dialog receives the first, and the button the
        // second through keys + 1.
        RES_LIST keys[2]{{BwResDefaultButton, buttons[0]}, {BwResDisabled, 1}};
        BwSetResources(dialog, keys, 1);
        BwSetResources(buttons[0], keys + 1, 1);
        BwDisplayWindow(dialog);
    });
    run.session.key(0x1C0D);
    EXPECT_TRUE(activated().empty());
}

TEST(ToolkitControls, TextsSurviveBeingSetFromTheirOwnCopy)
{
    ToolkitRun run("selftext", [] {
        shownWindow = window(20, 20, 300, 200);
        buttons[0] = button(shownWindow, 40, 60, "Same text");
        RES_LIST get{BwResText, 0};
        BwGetResources(buttons[0], &get, 1);
        // The value read back is the address of the button's present text, so source and target
        // are the same string. A setter that dropped the old text before reading the new one would
        // lose it.
        RES_LIST set{BwResText, get.value};
        BwSetResources(buttons[0], &set, 1);
        BwDisplayWindow(shownWindow);
    });
    RES_LIST get{BwResText, 0};
    BwGetResources(buttons[0], &get, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(get.value), "Same text");
}

TEST(ToolkitControls, ListsShowTheSelectedEntryAndEmptyListsIgnoreArrows)
{
    static const char* many[30];
    static std::vector<std::string> names;
    names.clear();
    for (int i = 0; i < 30; ++i)
        names.push_back("entry " + std::to_string(i));
    // A separate loop, because adding to the vector can move its strings and leave pointers taken
    // earlier dangling. No name may be added after this.
    for (int i = 0; i < 30; ++i)
        many[i] = names[std::size_t(i)].c_str();
    static short list = -1, empty = -1;
    seen.clear();
    ToolkitRun run("lists", [] {
        shownWindow = window(20, 20, 500, 400);
        list = create(BwTypeListBox, shownWindow,
                      {{BwResX1, 40},
                       {BwResY1, 40},
                       {BwResX2, 200},
                       {BwResY2, 120},
                       {BwResScrollTotal, 30},
                       {BwResListItems, ptr(many)},
                       {BwResListValue, 20}});
        // Given neither entries nor a total, so the arrow keys below have nothing to select.
        empty = create(BwTypePListBox, shownWindow,
                       {{BwResX1, 240},
                        {BwResY1, 40},
                        {BwResX2, 360},
                        {BwResY2, 58},
                        {BwResProc, ptr(reinterpret_cast<void*>(&record))}});
        BwDisplayWindow(shownWindow);
        BwSetFocus(empty);
    });
    const auto* l = dynamic_cast<List*>(BwHdToPtr(list));
    // The box is 81 pixels high, which holds five rows of 16. Entry 20 is brought in as the last
    // visible row, so the first one shown is 16.
    EXPECT_EQ(l->scrollBar.page, 5);
    EXPECT_EQ(l->scrollBar.position, 16);
    run.session.key(0x5000);
    run.session.key(0x4800);
    const auto* p = dynamic_cast<PListBox*>(BwHdToPtr(empty));
    EXPECT_STREQ(p->shownText, "");
    EXPECT_TRUE(typesSeen(BwEvValueChanged, BwEvValueChanged).empty());
}

TEST(ToolkitWindows, DestroyingWindowsMovesTheFocusOnAndForgetsThem)
{
    ToolkitRun run("destroy", [] {
        shownWindow = window(20, 20, 300, 200);
        buttons[0] = window(320, 20, 600, 200);
        BwDisplayWindow(buttons[0]);
        BwDisplayWindow(shownWindow);
    });
    run.session.moveMouse(100, 30);
    run.session.pressMouse(); // the Shell captures the mouse for a title drag
    // An ASSERT because the capture has to be in place for the next steps to show that destroying
    // the window clears it.
    ASSERT_EQ(ShellPtr->capture, BwHdToPtr(shownWindow));
    BwDestroyWindow(shownWindow);
    EXPECT_EQ(ShellPtr->capture, nullptr);
    EXPECT_EQ(ShellPtr->focus, BwHdToPtr(buttons[0]));
    BwDestroyWindow(buttons[0]);
    EXPECT_EQ(ShellPtr->focus, nullptr);
    // The button is still down from the drag. Its release now arrives with no window left, and the
    // program must go on running.
    run.session.releaseMouse();
    EXPECT_FALSE(run.session.finished());
}

} // namespace

namespace {

// At file scope because destroyBoth() is a plain function and can find its victims only through
// globals.
short doomedButton = -1, doomedWindow = -1;

// Destroys a control and then the window that holds it, from within one event.
short destroyBoth(short, BwTEvent ev, BwLong)
{
    // The window also holds the control whose event is being handled, so that control disappears
    // while its own procedure is still running.
    if (ev.type == BwEvActivate) {
        BwDestroyWindow(doomedButton);
        BwDestroyWindow(doomedWindow);
    }
    return -1;
}

TEST(ToolkitWindows, AControlAndItsWindowDestroyedInOneEventLeaveNoPointerToThem)
{
    static short dialog = -1;
    ToolkitRun run("destroyboth", [] {
        doomedWindow = window(20, 20, 300, 200);
        const short trigger = create(BwTypePushButton, doomedWindow,
                                     {{BwResX1, 20},
                                      {BwResY1, 40},
                                      {BwResX2, 100},
                                      {BwResY2, 60},
                                      {BwResText, ptr("Go")},
                                      {BwResProc, ptr(reinterpret_cast<void*>(&destroyBoth))}});
        doomedButton = button(doomedWindow, 20, 80, "Gone");
        // A modeless dialog whose default button lies in the other window.
        dialog = create(BwTypeDialog, BwShellHandle,
                        {{BwResX1, 320}, {BwResY1, 20}, {BwResX2, 600}, {BwResY2, 200}, {BwResModeless, 1}});
        // This gives the dialog a pointer to a button in another window, which must be cleared
        // when that button is destroyed.
        RES_LIST key{BwResDefaultButton, doomedButton};
        BwSetResources(dialog, &key, 1);
        BwDisplayWindow(dialog);
        BwDisplayWindow(doomedWindow);
        // The trigger must have the focus, since the Space sent below goes to the focused control.
        BwSetFocus(trigger);
    });
    run.session.key(0x3920); // Space on the focused trigger
    EXPECT_EQ(BwHdToPtr(doomedWindow), nullptr);
    const auto* d = dynamic_cast<Dialog*>(BwHdToPtr(dialog));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->defaultButton, nullptr);
    // With its window gone, the focus passes to the only window left, the dialog.
    EXPECT_EQ(ShellPtr->focus, d);
    run.session.key(0x1C0D); // Enter in the dialog presses nothing
    EXPECT_FALSE(run.session.finished());
}

} // namespace

namespace {

// Separate arrays from the other menu tests, so the ids and links here do not depend on which
// tests ran before.
menu ownBar[1];
menu ownBarItems[1];
menu looseItems[2];

TEST(ToolkitMenus, APopUpInAWindowWithItsOwnMenuBarClosesOnACommandAndGivesTheFocusBack)
{
    ownBarItems[0] = {"Open", 600, &ownBarItems[0], &ownBarItems[0], nullptr, 0};
    ownBar[0] = {"File", 601, &ownBar[0], &ownBar[0], ownBarItems, 0};
    looseItems[0] = {"Cut", 700, &looseItems[1], &looseItems[1], nullptr, 0};
    looseItems[1] = {"Copy", 701, &looseItems[0], &looseItems[0], nullptr, 0};
    seen.clear();
    ToolkitRun run("ownbar", [] {
        shownWindow = window(20, 20, 500, 400);
        buttons[0] = button(shownWindow, 40, 200, "A");
        BwCreateMenuBar(shownWindow, ownBar);
        BwDisplayWindow(shownWindow);
    });
    const auto before = pixels(run.pc);
    // Opened from the test side while the program waits at its loop. The window also has a bar of
    // its own, so there are two menus that could take the keys or the focus.
    BwCreatePopUpMenu(shownWindow, 100, 100, looseItems);
    run.session.key(0x5000); // Copy
    run.session.key(0x1C0D);
    ASSERT_FALSE(seen.empty());
    // Down moves from Cut to Copy, so Enter sends 701. Had the keys gone to the bar, no 701 would
    // appear.
    EXPECT_EQ(seen.back().type, 701);
    EXPECT_EQ(ShellPtr->popupCapture, nullptr);
    auto* w = dynamic_cast<Group*>(BwHdToPtr(shownWindow));
    // The window's inner focus must be back on the button, not left on the bar or on the closed
    // pop-up.
    EXPECT_EQ(w->focus, BwHdToPtr(buttons[0]));
    EXPECT_TRUE(pixels(run.pc) == before) << difference(pixels(run.pc), before);
}

} // namespace
