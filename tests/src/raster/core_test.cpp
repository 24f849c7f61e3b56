// The library core on a running PC: the message pumps of long raster operations, and the halftone DIB that a context
// takes over from its creator.
#include "platform/kernel/memory.h"
#include "platform/kernel/tasks.h"
#include "platform/keyboard/keyboard.h"
#include "platform/user/user.h"
#include "src/raster/context.h"
#include "src/raster/engine.h"
#include "tests/support/pcfixture.h"

#include <cstring>
#include <vector>

namespace {

using namespace pagekit;

class LibraryOnPc : public corvex::test::PcTest {
protected:
    void TearDown() override
    {
        win::kernel::shutdownTasks();
        PcTest::TearDown();
    }
};

// What the status window's procedure was given: keys, or the commands a dialog makes of them.
std::vector<win::UINT> received;

win::LRESULT statusWindowProc(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (message == win::WM_KEYDOWN || message == win::WM_COMMAND)
        received.push_back(message);
    return win::DefWindowProc(window, message, wParam, lParam);
}

TEST_F(LibraryOnPc, PumpsGiveTheWaitWindowsKeysToItsDialogHandling)
{
    static std::vector<win::UINT> seen[3];
    win::kernel::startTask(
        [] {
            win::WNDCLASS type;
            type.lpfnWndProc = statusWindowProc;
            type.lpszClassName = "PUMPTEST";
            win::RegisterClass(&type);
            const win::HWND status = win::CreateWindow("PUMPTEST", "", win::WS_OVERLAPPED | win::WS_VISIBLE, 0, 0, 100,
                                                       60, 0, 0, 0, nullptr);
            RasterSettings settings;
            RasterContext* context = nullptr;
            createRasterContext(&context, nullptr, &settings);
            // Escape in a dialog is its Cancel command; without a dialog window the key reaches the window itself.
            const auto pumpEscape = [status](auto pump) {
                received.clear();
                win::PostMessage(status, win::WM_KEYDOWN, win::VK_ESCAPE, 0);
                pump();
                return received;
            };
            seen[0] = pumpEscape([context] { pumpMessagesFor(context, 0); });
            seen[1] = pumpEscape([status] { pumpMessagesFor(nullptr, status); });
            setJobState(context, 3, status, 0);
            seen[2] = pumpEscape([context] { pumpMessages(context); });
            destroyRasterContext(context);
            return 0;
        },
        "PRINTER", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_EQ(seen[0], std::vector<win::UINT>{win::WM_KEYDOWN});
    EXPECT_EQ(seen[1], std::vector<win::UINT>{win::WM_COMMAND});
    EXPECT_EQ(seen[2], std::vector<win::UINT>{win::WM_COMMAND});
}

// Goes deeper until less than `room` bytes of stack are left, then asks; the frames are small beside the margin.
bool stackRoomAtDepth(win::DWORD room)
{
    volatile char frame[96] = {};
    if (win::StackRoom() >= room)
        return stackRoomAtDepth(room) && frame[0] == 0;
    return hasStackRoom();
}

TEST_F(LibraryOnPc, ThereIsStackRoomUntilLessThanTwoThousandBytesAreLeft)
{
    static bool atTop = false, near = true, under = true;
    win::kernel::startTask(
        [] {
            atTop = hasStackRoom();
            near = stackRoomAtDepth(2600);
            under = stackRoomAtDepth(1950);
            return 0;
        },
        "PRINTER", 0, false);
    win::kernel::runUntilIdle();
    EXPECT_TRUE(atTop);
    EXPECT_TRUE(near);
    EXPECT_FALSE(under);
}

TEST_F(LibraryOnPc, AContextDisposesOfTheThresholdDibItIsHanded)
{
    struct ThresholdDib {
        win::BITMAPINFOHEADER header;
        win::RGBQUAD colors[256];
        BYTE bits[2][4];
    };
    const win::HGLOBAL handle = win::GlobalAlloc(win::GMEM_MOVEABLE, sizeof(ThresholdDib));
    auto* dib = static_cast<ThresholdDib*>(win::GlobalLock(handle));
    std::memset(dib, 0, sizeof *dib);
    dib->header.biSize = 40;
    dib->header.biWidth = 2;
    dib->header.biHeight = 2;
    dib->header.biBitCount = 8;
    dib->bits[1][1] = 77; // top row, right
    RasterSettings settings;
    settings.halftone = 0x4000;
    settings.halftoneData = dib;
    RasterContext* context = nullptr;
    ASSERT_EQ(createRasterContext(&context, nullptr, &settings), 1);
    EXPECT_EQ(context->thresholdArray[1], 77);
    EXPECT_EQ(win::GlobalSize(handle), 0u);
    destroyRasterContext(context);
}

} // namespace
