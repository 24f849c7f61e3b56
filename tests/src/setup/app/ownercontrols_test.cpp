// The installer's owner-drawn controls, its dialog face and the static text that grows to its text.
#include "platform/kernel/memory.h"
#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "src/setup/app/ownercontrols.h"
#include "tests/src/setup/app/setupui_fixture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace setup::test {
namespace {

using namespace win;
using machine::WindowsVersion;

class OwnerControls : public SetupUiTest {};

// The frame of a 10 x 6 rectangle, pixel by pixel, worked out by hand from its four strokes: the outer top and left
// edges in the shadow colour, the outer bottom and right in white, the inner top and left in black and the inner
// bottom and right in the face colour.
TEST_F(OwnerControls, TheSunkenFrameIsTwoPixelsOfShadowBlackWhiteAndFace)
{
    const HDC screen = GetDC(0);
    const HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made to match the screen and not the memory context, which starts out with a
    // one-pixel monochrome bitmap and would give a bitmap without colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 6);
    ReleaseDC(0, screen);
    SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 10, 6, WHITENESS);
    const RECT all{0, 0, 10, 6};
    // Red is none of the colours the frame is expected to use, so a pixel that is still red was
    // not touched by it.
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    Draw3dFrame(dc, all);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0), inside = RGB(255, 0, 0);
    // The corners show which stroke wins: the outer top right and bottom left pixels are white,
    // and the inner ones at (8,1) and (1,4) have the face colour. The bottom and right strokes
    // therefore cover the ends of the top and left ones.
    const char* rows[] = {
        // s shadow, w white, b black, f face, . untouched
        "sssssssssw", //
        "sbbbbbbbfw", //
        "sb......fw", //
        "sb......fw", //
        "sffffffffw", //
        "wwwwwwwwww",
    };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            const char kind = x < int(std::strlen(rows[y])) ? rows[y][x] : 'w';
            const COLORREF expected = kind == 's'   ? shadow
                                      : kind == 'w' ? white
                                      : kind == 'b' ? black
                                      : kind == 'f' ? face
                                                    : inside;
            EXPECT_EQ(GetPixel(dc, x, y), expected) << x << "," << y;
        }
    DeleteObject(red);
    // The context goes before the bitmap, because a bitmap cannot be deleted while it is selected
    // into a device context.
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST_F(OwnerControls, TheNewerShellsGetTheirDialogFaceInACopyOfTheTemplate)
{
    for (const auto windows :
         {WindowsVersion::Win95, WindowsVersion::Nt4, WindowsVersion::Win31, WindowsVersion::Nt351}) {
        // Each pass starts the machine afresh under another Windows version, so the template is
        // loaded again under the shell being tested.
        boot(windows);
        bool copied = false;
        std::vector<BYTE> original, changed;
        runTask([&] {
            // The copy is the task's block: read while the task lives.
            const HGLOBAL copy = LoadDialogTemplate(WORD(DialogId::ReplaceFile));
            // A zero handle means that no copy was made, which is what the two older shells are
            // expected to give.
            copied = copy != 0;
            if (copy) {
                const auto* bytes = static_cast<const BYTE*>(GlobalLock(copy));
                // The bytes are taken out before the block is freed. GlobalSize may report more
                // than was asked for, so some bytes can follow the end of the template.
                changed.assign(bytes, bytes + GlobalSize(copy));
                GlobalUnlock(copy);
                GlobalFree(copy);
            }
            // The resource itself is read after the copy was made, so the checks on its face below
            // also show that the change did not reach the original.
            const HRSRC found = FindResource(InstallerInstance(), WORD(DialogId::ReplaceFile), RT_DIALOG);
            const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(InstallerInstance(), found)));
            original.assign(bytes, bytes + SizeofResource(InstallerInstance(), found));
        });
        const auto resource = res::decodeDialog(original);
        ASSERT_TRUE(resource);
        EXPECT_EQ(resource->faceName, "System");
        EXPECT_EQ(resource->pointSize, 10);
        const bool newer = windows == WindowsVersion::Win95 || windows == WindowsVersion::Nt4;
        // This stops the test on a mismatch, since decoding an empty buffer below would say
        // nothing useful.
        ASSERT_EQ(copied, newer) << int(windows);
        if (!copied)
            continue;
        const auto face = res::decodeDialog(changed);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->faceName, "MS Sans Serif");
        EXPECT_EQ(face->pointSize, 9);
        // The face name stands before the items in a template, and the new name is longer, so the
        // items move within the block. Equal items show that they were carried over whole.
        EXPECT_EQ(face->items, resource->items);
        // Sizes are in dialog units, which follow the font, so the numbers stay the same while the
        // dialog's size in pixels may change.
        EXPECT_EQ(face->cx, resource->cx);
    }
}

// A dialog of a static text, a button to its right and an edit field below it.
std::vector<BYTE> fittingDialog(const char* text)
{
    res::DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    t.cx = 200;
    t.cy = 80;
    t.pointSize = 10;
    t.faceName = "System";
    res::DialogItem label;
    label.id = 121;
    // In dialog units the label ends at x 144 and y 14. The button starts at x 150 on the same
    // height and the edit field at y 20, so one control lies beside the label and the other
    // clearly below it.
    label.x = 4, label.y = 4, label.cx = 140, label.cy = 10;
    label.style = WS_CHILD | WS_VISIBLE;
    label.text = std::string(text);
    // The copy keeps the label's y and style, which puts the button level with the label's top
    // edge.
    res::DialogItem button = label;
    button.id = 1, button.x = 150, button.cx = 40, button.cy = 12;
    button.control = res::ControlClass::Button;
    button.text = std::string("OK");
    res::DialogItem below = label;
    below.id = 122, below.y = 20, below.cy = 12;
    below.control = res::ControlClass::Edit;
    below.text = std::string();
    t.items = {label, button, below};
    return res::encodeDialog(t);
}

TEST_F(OwnerControls, AStaticTextGrowsToItsLinesAndMovesWhatLiesBelowIt)
{
    struct Case {
        const char* text;
        int lines; // more than the control had
    } cases[] = {
        {"Cabe.", 0},
        {"Uma linha, outra linha e mais uma linha, que passam muito da largura da caixa do texto.", 2},
    };
    for (const auto& c : cases) {
        HWND dialog = 0;
        RECT labelBefore{}, buttonBefore{}, belowBefore{}, frameBefore{};
        const auto bytes = fittingDialog(c.text);
        runTask(
            [&] {
                // The dialog gets no procedure of its own, so a change of layout after this comes
                // from FitStaticText.
                dialog = CreateDialogIndirectParam(InstallerInstance(), bytes, 0, nullptr, 0);
                // The rectangles must be taken before the call to FitStaticText, since the checks
                // compare positions before and after it.
                GetWindowRect(GetDlgItem(dialog, 121), &labelBefore);
                GetWindowRect(GetDlgItem(dialog, 1), &buttonBefore);
                GetWindowRect(GetDlgItem(dialog, 122), &belowBefore);
                GetWindowRect(dialog, &frameBefore);
                FitStaticText(dialog, 121);
            },
            true);
        RECT label, button, below, frame;
        GetWindowRect(GetDlgItem(dialog, 121), &label);
        GetWindowRect(GetDlgItem(dialog, 1), &button);
        GetWindowRect(GetDlgItem(dialog, 122), &below);
        GetWindowRect(dialog, &frame);
        const HDC dc = GetDC(GetDlgItem(dialog, 121));
        // A fresh device context has the system font selected, so the control's own font goes in
        // first; otherwise the line height could belong to another font.
        SelectObject(dc, HFONT(SendMessage(GetDlgItem(dialog, 121), WM_GETFONT, 0, 0)));
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        ReleaseDC(GetDlgItem(dialog, 121), dc);
        const int grow = (label.bottom - label.top) - (labelBefore.bottom - labelBefore.top);
        // The control may start out taller than its one line, and that spare height is used before
        // it grows. With a 16-pixel font and a height of 20, three lines need 48, so the growth is
        // at least 2 * 16 - 20 % 16 = 28.
        if (c.lines == 0)
            EXPECT_EQ(grow, 0);
        else
            EXPECT_GE(grow, c.lines * metrics.tmHeight - (labelBefore.bottom - labelBefore.top) % metrics.tmHeight);
        // The edit field moves by exactly the growth, so its distance from the text is kept; when
        // the text already fits, it does not move at all.
        EXPECT_EQ(below.top - belowBefore.top, grow);
        EXPECT_EQ(button.top, buttonBefore.top) << "the button to the right stays";
        // The dialog gains the same height, so the controls that moved down keep their room at the
        // bottom edge.
        EXPECT_EQ((frame.bottom - frame.top) - (frameBefore.bottom - frameBefore.top), grow);
        // Only the height may change: a wider label would run into the button beside it.
        EXPECT_EQ(label.right - label.left, labelBefore.right - labelBefore.left);
        DestroyWindow(dialog);
    }
}

// A dialog with a multiple-selection check-box list and a drop-down combo box, as the pages attach them.
std::vector<BYTE> listDialog()
{
    res::DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    t.caption = res::codePage1252("Utilitários");
    t.cx = 200;
    t.cy = 110;
    t.pointSize = 10;
    t.faceName = "System";
    res::DialogItem list;
    list.id = 130;
    list.control = res::ControlClass::ListBox;
    list.x = 8, list.y = 8, list.cx = 120, list.cy = 60;
    // LBS_HASSTRINGS makes the owner-drawn list keep the item texts itself, and LBS_NOTIFY is
    // needed for the parent to hear of selection changes.
    list.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_MULTIPLESEL | LBS_OWNERDRAWFIXED |
                 LBS_HASSTRINGS | LBS_NOTIFY;
    res::DialogItem combo = list;
    combo.id = 131;
    combo.control = res::ControlClass::ComboBox;
    // A combo box's height includes its drop-down list, so 50 units from y 74 may reach past the
    // dialog's own 110.
    combo.y = 74, combo.cy = 50;
    combo.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL;
    t.items = {list, combo};
    return res::encodeDialog(t);
}

std::vector<std::pair<WPARAM, LPARAM>>& notes()
{
    // The dialog procedure has no access to the fixture, so the notifications are kept here. They
    // outlast a test and are cleared by open().
    static std::vector<std::pair<WPARAM, LPARAM>> got;
    return got;
}

BOOL listDialogProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows sends the drawing request to the parent. The dialog hands it on to the object
    // attached to the control and reports whether it was drawn.
    if (message == WM_DRAWITEM)
        return CAttachedWindow::ReflectOwnerDraw(message, lParam) ? TRUE : FALSE;
    // The notification code is in the high word of lParam and the control's id in wParam. Other
    // notifications, such as a change of focus, are left out so that the tests can count exactly.
    if (message == WM_COMMAND && HIWORD(DWORD(lParam)) == LBN_SELCHANGE)
        notes().emplace_back(wParam, lParam);
    return FALSE;
}

// The dialog is made from a template, and then the C++ objects are attached to its existing
// controls. The tests drive the list with real input and read its state back through list box
// messages.
class CheckList : public SetupUiTest {
protected:
    // Items: "key=text,..." lines; a true flag disables the item.
    void open(const std::vector<std::pair<const char*, bool>>& items)
    {
        notes().clear();
        const auto bytes = listDialog();
        runTask(
            [&, bytes] {
                dialog_ = CreateDialogIndirectParam(InstallerInstance(), bytes, 0, &listDialogProcedure, 0);
                // Both controls are attached before items are added and the focus is set, so the
                // objects already handle the messages this causes.
                list_ = std::make_unique<COwnerListBox>();
                list_->SubclassDlgItem(130, dialog_);
                combo_ = std::make_unique<COwnerComboBox>();
                combo_->SubclassDlgItem(131, dialog_);
                const HWND list = GetDlgItem(dialog_, 130);
                for (const auto& [line, disabled] : items) {
                    const std::string text = res::codePage1252(line);
                    // The list keeps its own copy of the string, so the local text may go at the
                    // end of this pass.
                    const LRESULT index = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
                    // The item data carries the state: 1 marks a disabled item and 0 an enabled
                    // one. It is set at the index the list returned, which stays right even if the
                    // list changes the order.
                    SendMessage(list, LB_SETITEMDATA, WPARAM(index), disabled ? 1 : 0);
                }
                // The tests count key presses from item 0, so the caret is placed there
                // explicitly.
                SendMessage(list, LB_SETCARETINDEX, 0, 0);
                SetFocus(list);
            },
            true);
        // Filling the list and setting the focus may notify the parent; the tests count from here.
        notes().clear();
    }
    void TearDown() override
    {
        // The attached objects are released before the base fixture takes down the environment
        // their windows belong to.
        list_.reset();
        combo_.reset();
        SetupUiTest::TearDown();
    }
    HWND list() const { return GetDlgItem(dialog_, 130); }
    int caret() const { return int(SendMessage(list(), LB_GETCARETINDEX, 0, 0)); }
    // LB_GETSEL answers with a negative value for an invalid index, so comparing with zero makes
    // such an index count as not checked.
    bool checked(int index) const { return SendMessage(list(), LB_GETSEL, WPARAM(index), 0) > 0; }

    HWND dialog_ = 0;
    std::unique_ptr<COwnerListBox> list_;
    std::unique_ptr<COwnerComboBox> combo_;
};

TEST_F(CheckList, TheCaretSkipsDisabledItemsAndTheyCannotBeChecked)
{
    // Items 0 and 2 are enabled; 1, 3 and 4 are disabled. This gives a single disabled item to
    // step over and a disabled run at the end.
    open({{"a=Monitor de estado,1", false},
          {"b=Utilitário de alinhamento,1", true},
          {"c=Ajuda da impressora,1", false},
          {"d=Gestor de impressão,1", true},
          {"e=Controlador antigo,1", true}});
    keepPicture("setup-check-list.png");
    EXPECT_EQ(caret(), 0);
    // Down over a disabled item: two items on, and the parent hears of it.
    user::pressKey(VK_DOWN);
    EXPECT_EQ(caret(), 2);
    ASSERT_EQ(notes().size(), 1u);
    // The command's wParam is the id of the list.
    EXPECT_EQ(notes()[0].first, 130u);
    // Down from the last enabled item with only disabled ones after it: nothing moves, nothing is told.
    notes().clear();
    user::pressKey(VK_DOWN);
    EXPECT_EQ(caret(), 2);
    EXPECT_TRUE(notes().empty());
    // Space checks an enabled item.
    user::pressKey(VK_SPACE);
    EXPECT_TRUE(checked(2));
    // A click on a disabled item focuses the list and tells the parent, but checks nothing.
    notes().clear();
    RECT item;
    SendMessage(list(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    // The item's rectangle is in the list's client coordinates, so the point is converted before
    // the click, which takes screen coordinates.
    POINT at{INT(item.left + 4), INT((item.top + item.bottom) / 2)};
    ClientToScreen(list(), &at);
    user::click(at.x, at.y);
    EXPECT_FALSE(checked(1));
    EXPECT_EQ(notes().size(), 1u);
    EXPECT_EQ(GetFocus(), list());
    // Space with the caret on a disabled item changes nothing.
    SendMessage(list(), LB_SETCARETINDEX, 3, 0);
    user::pressKey(VK_SPACE);
    EXPECT_FALSE(checked(3));
}

TEST_F(CheckList, OnTheOldShellTheComboBoxLeavesItsFrameToItsEditField)
{
    for (const auto windows : {WindowsVersion::Win95, WindowsVersion::Win31}) {
        boot(windows);
        open({{"a=Um,1", false}});
        EXPECT_EQ(combo_->oldShell(), windows == WindowsVersion::Win31);
        EXPECT_EQ(combo_->drawsOwnFrame(), windows == WindowsVersion::Win95);
        // Both objects go before the next pass, which boots another Windows version and attaches
        // new ones to a new dialog.
        list_.reset();
        combo_.reset();
    }
}

// A combo item with a tab shows the part before it at the item's left and the part after it from eight dialog base
// widths on; an item without one shows one column.
TEST_F(CheckList, AComboItemWithATabIsDrawnInTwoColumns)
{
    open({{"a=Um,1", false}});
    const HWND combo = GetDlgItem(dialog_, 131);
    // With a base width of 8 pixels, the second column starts at 64.
    const int column = 8 * (LOWORD(DWORD(GetDialogBaseUnits())) & 0x7FF);
    const auto inkColumns = [&](const char* text) {
        // Emptying the box first makes the added text item 0, the one named in the drawing request
        // below.
        SendMessage(combo, CB_RESETCONTENT, 0, 0);
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        const HDC screen = GetDC(0);
        const HDC dc = CreateCompatibleDC(screen);
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 20);
        ReleaseDC(0, screen);
        const HGDIOBJ previous = SelectObject(dc, bitmap);
        // The combo box does not have an owner-draw style in this dialog, so the test fills in the
        // drawing request itself and aims it at a bitmap that it can read back.
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = 131;
        item.itemID = 0;
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = combo;
        item.hDC = dc;
        item.rcItem = {0, 0, 300, 20};
        EXPECT_TRUE(CAttachedWindow::ReflectOwnerDraw(WM_DRAWITEM, reinterpret_cast<LPARAM>(&item)));
        std::vector<int> ink;
        // The result lists, from left to right, the columns with at least one pixel in the text
        // colour. The break keeps a column from being listed twice.
        for (int x = 0; x < 300; ++x)
            for (int y = 0; y < 20; ++y)
                if (GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT)) {
                    ink.push_back(x);
                    break;
                }
        // The bitmap has to be taken out of the context before it can be deleted.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return ink;
    };
    const auto two = inkColumns("LPT1:\tPorta local");
    // The checks below read the first element, which an empty list does not have.
    ASSERT_FALSE(two.empty());
    EXPECT_LT(two.front(), column);
    EXPECT_TRUE(std::any_of(two.begin(), two.end(), [&](int x) { return x >= column; }));
    // Between the end of the left column and the right column's start the item is blank.
    const auto left = std::find_if(two.begin(), two.end(), [&](int x) { return x >= column; });
    // The element before this one is read next, so there must be ink in the left column.
    ASSERT_NE(left, two.begin());
    // At least eight blank pixels must separate the two parts: with the column at 64, the last ink
    // of the port name lies before 56.
    EXPECT_LT(*(left - 1), column - 8);
    EXPECT_GE(*left, column);
    const auto one = inkColumns("LPT1:");
    // Without a tab the whole text is drawn from the left, and this one is short enough to end
    // before the second column.
    EXPECT_TRUE(std::none_of(one.begin(), one.end(), [&](int x) { return x >= column; }));
}

} // namespace
} // namespace setup::test
