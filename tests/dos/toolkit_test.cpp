/*
 * Builds one window holding many of the toolkit's widget types and operates it with the mouse as a
 * user would. The sampler runs as a DOS program inside a session: it creates the widgets,
 * publishes their handles and enters the event loop. The test then clicks at screen positions and
 * reads what the callback recorded. Program and test share two globals, the activation list and
 * the handles. The pictures are saved for looking at and are not compared with anything.
 */
#include "platform/dos/session.h"
#include "src/dos/toolkit/group.h"
#include "src/dos/toolkit/winapi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using namespace bw;

// The folder is emptied first, so files from an earlier run cannot influence this one.
std::filesystem::path scratch(const std::string& name)
{
    auto dir = std::filesystem::path(testing::TempDir()) / ("dos_toolkit_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct Widgets {
    short window = -1, ok = -1, cancel = -1, list = -1, pull = -1, text = -1, check = -1, radio1 = -1, radio2 = -1,
          edit = -1;
};

std::vector<short> activations;
Widgets created;

// Serves as callback for the buttons and both lists; events other than an activation leave no
// trace, so the test can compare the whole list exactly.
short recordActivation(short handle, BwTEvent ev, BwLong)
{
    if (ev.type == BwEvActivate)
        activations.push_back(handle);
    return -1;
}

const char* entries[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta"};

short makeWindow(short root)
{
    // The array has room for six entries but only five are filled, and the count passed to
    // BwCreateWindow must match the filled ones. The same holds wherever a list is built here.
    RES_LIST l[6];
    BwSetRes(&l[0], BwResX1, 40);
    BwSetRes(&l[1], BwResY1, 40);
    BwSetRes(&l[2], BwResX2, 600);
    BwSetRes(&l[3], BwResY2, 420);
    BwSetRes(&l[4], BwResText, reinterpret_cast<std::intptr_t>("Toolkit sampler"));
    return BwCreateWindow(BwTypeTitleWin, root, l, 5);
}

short makeButton(short window, short x, short y, const char* text)
{
    RES_LIST l[6];
    BwSetRes(&l[0], BwResX1, x);
    BwSetRes(&l[1], BwResY1, y);
    BwSetRes(&l[2], BwResX2, x + 100);
    BwSetRes(&l[3], BwResY2, y + 20);
    BwSetRes(&l[4], BwResText, reinterpret_cast<std::intptr_t>(text));
    BwSetRes(&l[5], BwResProc, reinterpret_cast<std::intptr_t>(&recordActivation));
    return BwCreateWindow(BwTypePushButton, window, l, 6);
}

int sampler(std::span<const std::string>)
{
    const short root = BwInitialize("SAMPLER", 0, nullptr);
    BwDisplayWindow(root);
    Widgets w;
    w.window = makeWindow(root);
    w.ok = makeButton(w.window, 60, 320, "OK");
    w.cancel = makeButton(w.window, 200, 320, "Cancel");
    {
        RES_LIST l[7];
        BwSetRes(&l[0], BwResX1, 20);
        BwSetRes(&l[1], BwResY1, 40);
        BwSetRes(&l[2], BwResX2, 220);
        BwSetRes(&l[3], BwResY2, 120);
        // Must agree with the number of strings in entries, which is passed as a bare pointer
        // without a length.
        BwSetRes(&l[4], BwResScrollTotal, 7);
        BwSetRes(&l[5], BwResListItems, reinterpret_cast<std::intptr_t>(entries));
        BwSetRes(&l[6], BwResProc, reinterpret_cast<std::intptr_t>(&recordActivation));
        w.list = BwCreateWindow(BwTypeListBox, w.window, l, 7);
        // Only three slots change. The top edge, the seven entries and the callback carry over
        // from the list box, so this one spans 260 to 380 across and 40 to 58 down.
        BwSetRes(&l[0], BwResX1, 260);
        BwSetRes(&l[2], BwResX2, 380);
        BwSetRes(&l[3], BwResY2, 58);
        w.pull = BwCreateWindow(BwTypePListBox, w.window, l, 7);
    }
    {
        RES_LIST l[4];
        BwSetRes(&l[0], BwResX1, 260);
        BwSetRes(&l[1], BwResY1, 160);
        BwSetRes(&l[2], BwResText, reinterpret_cast<std::intptr_t>("Check me"));
        w.check = BwCreateWindow(BwTypeCheckButton, w.window, l, 3);
        BwSetRes(&l[1], BwResY1, 190);
        BwSetRes(&l[2], BwResText, reinterpret_cast<std::intptr_t>("First"));
        // Slot 3 is not touched again before the second radio button is created, so both get group
        // 1.
        BwSetRes(&l[3], BwResGroupId, 1);
        w.radio1 = BwCreateWindow(BwTypeRadioButton, w.window, l, 4);
        BwSetRes(&l[1], BwResY1, 210);
        BwSetRes(&l[2], BwResText, reinterpret_cast<std::intptr_t>("Second"));
        w.radio2 = BwCreateWindow(BwTypeRadioButton, w.window, l, 4);
    }
    {
        RES_LIST l[5];
        BwSetRes(&l[0], BwResX1, 20);
        BwSetRes(&l[1], BwResY1, 160);
        BwSetRes(&l[2], BwResX2, 220);
        BwSetRes(&l[3], BwResY2, 178);
        BwSetRes(&l[4], BwResText, reinterpret_cast<std::intptr_t>("edit me"));
        w.edit = BwCreateWindow(BwTypeTextBox, w.window, l, 5);
    }
    {
        RES_LIST l[6];
        BwSetRes(&l[0], BwResX1, 420);
        BwSetRes(&l[1], BwResY1, 160);
        BwSetRes(&l[2], BwResX2, 500);
        BwSetRes(&l[3], BwResY2, 240);
        BwSetRes(&l[4], BwResBackColor, 9);
        BwCreateWindow(BwTypeCircle, w.window, l, 5);
        // The left and right edges stay in slots 0 and 2, which places the triangle directly below
        // the circle.
        BwSetRes(&l[1], BwResY1, 250);
        BwSetRes(&l[3], BwResY2, 300);
        BwSetRes(&l[4], BwResBackColor, 12);
        BwSetRes(&l[5], BwResFillPattern, 3);
        BwCreateWindow(BwTypeTriangle, w.window, l, 6);
    }
    // Has to come before the event loop, since statements after the loop run only once it has
    // ended, and the test needs the handles while clicking.
    created = w;
    BwDisplayWindow(w.window);
    BwEventLoop();
    BwDestroyWindow(root);
    return 0;
}

TEST(Toolkit, SamplerScreen)
{
    dos::Pc pc({scratch("sampler"), 1, true});
    activations.clear();
    dos::Session session(pc, sampler, {"SAMPLER"});
    pc.vga().savePng(std::filesystem::path(testing::TempDir()) / "sampler.png");
    // Window origin plus button origin plus half the button's size: 40 + 60 + 50 = 150 and 40 +
    // 320 + 10 = 370, the middle of OK.
    session.click(60 + 40 + 50, 40 + 320 + 10);
    EXPECT_EQ(activations, std::vector<short>{created.ok});
    // x = 415 lies 5 pixels inside the pull list's right edge at 420, and y = 90 is within its 80
    // to 98.
    session.click(260 + 40 + 115, 40 + 40 + 10);
    pc.vga().savePng(std::filesystem::path(testing::TempDir()) / "sampler_open.png");
}

} // namespace
