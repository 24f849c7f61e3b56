#include "platform/kernel/tasks.h"
#include "platform/user/user.h"
#include "src/raster/messagebox.h"
#include "tests/support/pcfixture.h"

#include <functional>

namespace {

class MessageOwner : public corvex::test::PcTest {
protected:
    void TearDown() override
    {
        win::kernel::shutdownTasks();
        PcTest::TearDown();
    }
    // Runs the arrangement in a task of its own and answers the owner that task's message box would get, with the
    // windows it was given to compare against.
    win::HWND ownerIn(std::function<void()> arrange)
    {
        static win::HWND owner;
        static std::function<void()> steps;
        owner = 1;
        steps = std::move(arrange);
        win::kernel::startTask(
            [] {
                steps();
                owner = pagekit::messageOwner();
                return 0;
            },
            "PRINTER", 0, false);
        win::kernel::runUntilIdle();
        return owner;
    }
    static win::HWND topWindow(bool visible)
    {
        return win::CreateWindow("STATIC", "", win::WS_OVERLAPPED | (visible ? win::WS_VISIBLE : 0), 0, 0, 100, 60, 0,
                                 0, 0, nullptr);
    }
};

TEST_F(MessageOwner, IsTheTasksLastVisibleWindowOrThePopupItHadActive)
{
    static win::HWND expected[3];
    // Only hidden windows: no owner.
    EXPECT_EQ(ownerIn([] { topWindow(false); }), 0);
    // The last visible one the task's windows are enumerated in, hidden ones passed over.
    EXPECT_EQ(ownerIn([] {
                  expected[0] = topWindow(true);
                  topWindow(false);
              }),
              expected[0]);
    // Its active pop-up, while it is shown.
    EXPECT_EQ(ownerIn([] {
                  expected[1] = topWindow(true);
                  expected[2] = win::CreateWindow("STATIC", "", win::WS_POPUP | win::WS_VISIBLE, 10, 10, 50, 30,
                                                  expected[1], 0, 0, nullptr);
                  win::SetActiveWindow(expected[2]);
              }),
              expected[2]);
}

} // namespace
