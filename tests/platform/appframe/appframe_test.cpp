// The application framework: property sheets and their pages, the modal loop, message maps and subclassing.
#include "platform/appframe/appframe.h"
#include "platform/kernel/resourcescript.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace appframe;

// Runs property sheets through DoModal without a person. A test fills the sheet's queue
// beforehand, a timer set at creation posts it once the modal loop is running, and the loop then
// handles the messages in order. Pages built from templates in memory count the calls they get,
// and the test reads those counts after DoModal has returned. For a sheet that does get created,
// the queue has to end with a message that closes it, or DoModal keeps waiting. The last tests
// need no modal loop: they check a subclassed edit control and the class records.
std::vector<BYTE> pageTemplate(int width, int height)
{
    win::res::DialogTemplate page;
    page.style = win::WS_CHILD;
    page.cx = win::INT(width);
    page.cy = win::INT(height);
    page.pointSize = 10;
    page.faceName = "System";
    win::res::DialogItem edit;
    edit.control = win::res::ControlClass::Edit;
    edit.id = 100;
    edit.style = win::WS_CHILD | win::WS_VISIBLE | win::WS_TABSTOP | win::WS_BORDER;
    edit.x = 4;
    edit.y = 4;
    edit.cx = 60;
    edit.cy = 12;
    page.items = {edit};
    return win::res::encodeDialog(page);
}

class Page : public CPropertyPage {
public:
    Page(std::string caption, const std::vector<BYTE>& bytes) : CPropertyPage(0)
    {
        SetCaption(std::move(caption));
        // The template comes as bytes, not from a resource, which is why the base class gets 0 as
        // its template id.
        InitModalIndirect(bytes);
    }
    BOOL OnInitDialog() override
    {
        ++made;
        return TRUE;
    }
    BOOL OnKillActive() override
    {
        // Counts how often the page is asked, not how often it is left: a refusal counts too.
        ++left;
        return mayLeave;
    }
    void OnOK() override { ++confirmed; }

    int made = 0;
    int left = 0;
    int confirmed = 0;
    bool mayLeave = true;
};

// A sheet that does what a person would, once its modal loop has waited for the first time.
class ScriptedSheet : public CPropertySheet {
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    ScriptedSheet() : CPropertySheet(std::string("Sheet")) {}
    BOOL SuppressInitialShow() override { return hidden; }

    // Answering 0 to WM_NCCREATE makes window creation fail, so WM_CREATE never follows and the
    // timer is never set.
    LRESULT OnNcCreate(WPARAM, LPARAM) { return refuseCreation ? 0 : Default(); }
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam)
    {
        const LRESULT result = CPropertySheet::OnCreate(wParam, lParam);
        // The timer message is only delivered by a running message loop, so the queue cannot be
        // posted before DoModal waits.
        SetTimer(1, 10);
        return result;
    }
    LRESULT OnTimer(WPARAM id, LPARAM)
    {
        // A window timer repeats until it is killed; without this the queue would be posted again
        // every 10 ms.
        KillTimer(id);
        for (const MSG& message : queued)
            PostMessage(message.message, message.wParam, message.lParam);
        return 0;
    }
    LRESULT OnShowWindow(WPARAM shown, LPARAM)
    {
        // Stays true once set, so the test can still ask after the window has been hidden or
        // destroyed.
        everShown = everShown || shown;
        return Default();
    }

    // All of these are read while DoModal runs, so a test sets them before calling it.
    std::vector<MSG> queued;
    bool hidden = false;
    bool refuseCreation = false;
    bool everShown = false;
};

// Messages that are not listed here go on to the map of CPropertySheet, the second name given.
APPFRAME_BEGIN_MESSAGE_MAP(ScriptedSheet, CPropertySheet)
OnMessage<&ScriptedSheet::OnNcCreate>(win::WM_NCCREATE), OnMessage<&ScriptedSheet::OnCreate>(win::WM_CREATE),
    OnMessage<&ScriptedSheet::OnShowWindow>(win::WM_SHOWWINDOW), OnMessage<&ScriptedSheet::OnTimer>(win::WM_TIMER),
    APPFRAME_END_MESSAGE_MAP()

        MSG message(UINT id, WPARAM wParam = 0, LPARAM lParam = 0)
{
    MSG m;
    m.message = id;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

class AppFrameTest : public corvex::test::PcTest {
protected:
    CWinApp app_;
    std::vector<BYTE> small_ = pageTemplate(120, 60);
    std::vector<BYTE> large_ = pageTemplate(200, 90);
};

// The first page is shown at the start. Choosing tab 1 asks it to be left (first.left 1), tab 0
// asks the second (second.left 1), tab 1 asks the first again (first.left 2), and OK asks the page
// then shown (second.left 2) before both pages confirm.
TEST_F(AppFrameTest, APageIsMadeWhenItsTabIsFirstChosenAndTheSheetEndsWithOk)
{
    Page first("First", small_);
    Page second("Second", large_);
    ScriptedSheet sheet;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.queued = {message(WM_TABCHOSEN, 1), message(WM_TABCHOSEN, 0), message(WM_TABCHOSEN, 1),
                    message(win::WM_COMMAND, win::IDOK)};
    EXPECT_EQ(sheet.DoModal(), win::IDOK);
    EXPECT_EQ(first.made, 1);
    EXPECT_EQ(second.made, 1); // made once, at its first choice
    EXPECT_EQ(first.left, 2);
    EXPECT_EQ(second.left, 2); // left for the first page, and asked again by OK
    EXPECT_EQ(first.confirmed, 1);
    EXPECT_EQ(second.confirmed, 1);
    EXPECT_TRUE(sheet.everShown);
    EXPECT_EQ(sheet.m_hWnd, 0);
}

// The refusal holds back the tab change, so the second page is never made, and also OK, so nothing
// is confirmed. Only the Cancel at the end of the queue ends the loop.
TEST_F(AppFrameTest, APageThatRefusesToBeLeftKeepsItsTabAndOkWaits)
{
    Page first("First", small_);
    Page second("Second", small_);
    first.mayLeave = false;
    ScriptedSheet sheet;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.queued = {message(WM_TABCHOSEN, 1), message(win::WM_COMMAND, win::IDOK),
                    message(win::WM_COMMAND, win::IDCANCEL)};
    EXPECT_EQ(sheet.DoModal(), win::IDCANCEL);
    EXPECT_EQ(second.made, 0);
    EXPECT_EQ(first.confirmed, 0);
}

// DoModal gives -1 when there is no window to run, which sets a failure apart from the id of a
// button.
TEST_F(AppFrameTest, ASheetWhoseCreationIsRefusedNeverRuns)
{
    Page page("Page", small_);
    ScriptedSheet sheet;
    sheet.AddPage(&page);
    sheet.refuseCreation = true;
    EXPECT_EQ(sheet.DoModal(), -1);
    EXPECT_EQ(page.made, 0);
    EXPECT_EQ(sheet.m_hWnd, 0);
}

TEST_F(AppFrameTest, AHiddenModalLoopRunsItsWorkWithoutShowingTheSheet)
{
    Page page("Page", small_);
    ScriptedSheet sheet;
    sheet.AddPage(&page);
    sheet.hidden = true;
    sheet.queued = {message(win::WM_COMMAND, win::IDOK)};
    EXPECT_EQ(sheet.DoModal(), win::IDOK);
    EXPECT_FALSE(sheet.everShown);
    EXPECT_EQ(page.confirmed, 1);
}

// A subclassed control: the object's map sees its messages first, and Default reaches the control's own procedure.
class CountingEdit : public CWnd {
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    // Adds one bit to the control's own answer, so the result shows that both the map and the old
    // procedure ran.
    LRESULT OnGetDlgCode(WPARAM, LPARAM) { return Default() | win::DLGC_WANTTAB; }
};

APPFRAME_BEGIN_MESSAGE_MAP(CountingEdit, CWnd)
OnMessage<&CountingEdit::OnGetDlgCode>(win::WM_GETDLGCODE),
    APPFRAME_END_MESSAGE_MAP()

        TEST_F(AppFrameTest, ASubclassedControlAnswersThroughItsMapAndItsOwnProcedure)
{
    const HWND edit = win::CreateWindow("EDIT", "text", win::WS_POPUP, 0, 0, 80, 20, 0, 0, 0, nullptr);
    ASSERT_NE(edit, 0);
    // The answer before subclassing is the measure for the two later checks: with the extra bit
    // while subclassed, and unchanged afterwards.
    const LRESULT own = win::SendMessage(edit, win::WM_GETDLGCODE, 0, 0);
    {
        CountingEdit object;
        ASSERT_TRUE(object.SubclassWindow(edit));
        EXPECT_EQ(CWnd::FromHandle(edit), &object);
        EXPECT_EQ(win::SendMessage(edit, win::WM_GETDLGCODE, 0, 0), own | win::DLGC_WANTTAB);
        EXPECT_EQ(object.GetWindowText(), "text");
        // The window outlives the object, so it is released before the block ends; the checks
        // below still send it messages.
        EXPECT_EQ(object.UnsubclassWindow(), edit);
    }
    EXPECT_EQ(win::SendMessage(edit, win::WM_GETDLGCODE, 0, 0), own);
    EXPECT_TRUE(win::IsWindow(edit));
    win::DestroyWindow(edit);
}

// Page declares no class record of its own, so it answers with that of CPropertyPage and the bases
// above it; CPropertySheet is not among them.
TEST_F(AppFrameTest, RunTimeClassRecordsTellWhatAnObjectIs)
{
    Page page("Page", small_);
    EXPECT_TRUE(page.IsKindOf(APPFRAME_RUNTIME_CLASS(CPropertyPage)));
    EXPECT_TRUE(page.IsKindOf(APPFRAME_RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(page.IsKindOf(APPFRAME_RUNTIME_CLASS(CPropertySheet)));
    RegisterRuntimeClass(APPFRAME_RUNTIME_CLASS(CPropertySheet));
    EXPECT_EQ(FindRuntimeClass("CPropertySheet"), APPFRAME_RUNTIME_CLASS(CPropertySheet));
    EXPECT_EQ(FindRuntimeClass("CNothing"), nullptr);
}

} // namespace
