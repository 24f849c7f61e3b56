// The icon view of the printer page: its grid, its wrapped labels, selection by mouse and keys, and the double
// click that accepts the page.
#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "src/setup/app/iconview.h"
#include "tests/src/setup/app/setupui_fixture.h"

#include <memory>
#include <vector>

namespace setup::test {
namespace {

using namespace win;

// The parent of the view: it keeps the commands it gets, as the printer page reads its notifications.
std::vector<std::pair<WPARAM, LPARAM>>& commands()
{
    // It lives outside the fixture because the window procedure is a free function with no fixture
    // pointer. The contents outlast a test, so open() has to empty it.
    static std::vector<std::pair<WPARAM, LPARAM>> got;
    return got;
}

LRESULT hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Commands are recorded in order of arrival and still reach DefWindowProc, so the host
    // otherwise behaves like a plain window.
    if (message == WM_COMMAND)
        commands().emplace_back(wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

constexpr int viewId = 144;
// Tests compare this with the whole lParam, so the low word of a notification must be zero as
// well.
constexpr LPARAM selectionChanged = LPARAM(0x14000000);

// A test calls open() first, which builds the host window and the view inside a task. It then
// sends mouse and key input from outside and reads the result from the view's own state, from
// commands() or from screen pixels.
class IconView : public SetupUiTest {
protected:
    // A page-sized window with the view in it, and the printers added.
    void open(bool multiple, const std::vector<std::pair<std::string, const char*>>& printers, int width = 300,
              int height = 220)
    {
        // Cleared here to drop what an earlier test left, and again at the end of open() so that
        // commands caused by adding items or activating the view are not counted.
        commands().clear();
        runTask(
            [=, this] {
                WNDCLASS windowClass;
                windowClass.lpfnWndProc = &hostProcedure;
                windowClass.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
                windowClass.lpszClassName = "ViewHost";
                RegisterClass(&windowClass);
                // The extra 40 and 60 pixels leave room for the view's offset of 10, the host's
                // frame and its caption. The default view of 300 x 220 sits in a window of 340 x
                // 280.
                host_ = CreateWindow("ViewHost", "Impressoras", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 60, 40,
                                     width + 40, height + 60, 0, 0, 0, nullptr);
                view_ = std::make_unique<CPrinterWnd>(multiple);
                view_->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP,
                              {10, 10, INT(10 + width), INT(10 + height)}, host_, viewId);
                for (const auto& [name, second] : printers)
                    view_->AddItem(name, second, WORD(IconPrinter));
                // The view is a child window, and Windows sends activation to top-level windows,
                // so it is passed on by hand. Without it a selected label would not be painted in
                // the highlight colour.
                SendMessage(view_->GetSafeHwnd(), WM_ACTIVATE, 1, 0);
            },
            true);
        commands().clear();
    }
    void TearDown() override
    {
        // The view must go while the base fixture's environment still stands. Left to the member's
        // destructor, it would be destroyed after the base TearDown had run.
        view_.reset();
        SetupUiTest::TearDown();
    }

    // A point of an item on the screen: the middle of its icon.
    POINT iconOf(int index) const
    {
        // Item positions are stored as if the view were not scrolled, so the scroll position is
        // taken off. With 32-pixel icons, an item at y 100 in a view scrolled by 40 is hit at 100
        // + 16 - 40 = 76.
        const CIconItem* item = view_->GetItem(index);
        POINT at{INT(item->position.x + GetSystemMetrics(SM_CXICON) / 2),
                 INT(item->position.y + GetSystemMetrics(SM_CYICON) / 2 - GetScrollPos(view_->scrollBar(), SB_CTL))};
        ClientToScreen(view_->GetSafeHwnd(), &at);
        return at;
    }
    void clickItem(int index, std::initializer_list<BYTE> held = {})
    {
        // Held keys go down before the click and come up after it; a key left down would change
        // the meaning of the next click or key press.
        for (const BYTE key : held)
            user::keyEvent(key, true);
        const POINT at = iconOf(index);
        user::click(at.x, at.y);
        for (const BYTE key : held)
            user::keyEvent(key, false);
    }
    void press(BYTE key, std::initializer_list<BYTE> held = {})
    {
        for (const BYTE k : held)
            user::keyEvent(k, true);
        user::pressKey(key);
        for (const BYTE k : held)
            user::keyEvent(k, false);
    }
    std::vector<int> selected() const
    {
        // The call fills the buffer and returns how many indexes it wrote, and the resize cuts off
        // the rest. Sixteen slots cover the longest list opened here, which has twelve items.
        std::vector<WORD> indexes(16);
        indexes.resize(std::size_t(view_->GetSelectedItems(indexes.data(), int(indexes.size()))));
        return {indexes.begin(), indexes.end()};
    }

    HWND host_ = 0;
    std::unique_ptr<CPrinterWnd> view_;
};

std::vector<std::pair<std::string, const char*>> fivePrinters()
{
    // The first two share a name and differ in the second text, so both are kept. In rows of
    // three, items 0 to 2 form the first row, and 3 and 4 stand under 0 and 1.
    return {{"NORIK Corvex COLOR 5290", nullptr},
            {"NORIK Corvex COLOR 5290", "(Copiar 2)"},
            {"Impressora de Rede", nullptr},
            {"Corvex", nullptr},
            {"Uma impressora de nome comprido demais", "em LPT2:"}};
}

TEST_F(IconView, FiveItemsFillARowOfThreeWithEqualGapsAndTheGridIsCentred)
{
    open(false, fivePrinters());
    keepPicture("setup-icon-view.png");
    ASSERT_EQ(view_->GetItemCount(), 5);
    const int cx = GetSystemMetrics(SM_CXICON), bx = GetSystemMetrics(SM_CXBORDER);
    RECT client;
    GetClientRect(view_->GetSafeHwnd(), &client);
    // The scroll bar's width is set aside even though it is disabled here. With a client width of
    // 298, a 16-pixel bar and one-pixel borders, 298 - 16 - 4 leaves 278.
    const int usable = client.right - GetSystemMetrics(SM_CXVSCROLL) - 4 * bx;
    // This is the largest n for which n cells of two icon widths and n + 1 gaps of at least half
    // an icon fit: 2n·cx + (n + 1)·cx/2 <= usable. With 278 and 32-pixel icons, (556 - 32) / 160
    // gives 3.
    const int columns = (2 * usable - cx) / (5 * cx);
    ASSERT_EQ(columns, 3);
    // What the cells leave over is shared among the gaps, including the two outer ones: (278 -
    // 192) / 4 = 21.
    const int gap = (usable - 2 * cx * columns) / (columns + 1);
    // The position is the icon's left edge, half an icon into its double-width cell. With the
    // numbers above the columns start at 2 + 21 + 16 = 39, then 124 and 209.
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(view_->GetItem(index)->position.x, 2 * bx + gap + cx / 2 + (index % 3) * (2 * cx + gap)) << index;
    EXPECT_EQ(view_->GetItem(0)->position.y, view_->GetItem(2)->position.y);
    EXPECT_GT(view_->GetItem(3)->position.y, view_->GetItem(0)->position.y);
    EXPECT_EQ(view_->GetItem(3)->position.y, view_->GetItem(4)->position.y);
    // Centred: the room above the grid is the room below it, within a pixel or two.
    int bottom = 0;
    // Labels wrap to different heights, so the lowest edge is the maximum over the items and not
    // simply that of the last one.
    for (int index = 0; index < 5; ++index)
        bottom = std::max<int>(bottom, view_->GetItem(index)->labelRect.bottom);
    const int above = view_->GetItem(0)->position.y;
    EXPECT_NEAR(above, client.bottom - bottom, 4);
    EXPECT_FALSE(IsWindowEnabled(view_->scrollBar()));
    // The same name with the same second text is there once.
    EXPECT_EQ(view_->AddItem("Corvex", nullptr, WORD(IconPrinter)), 1);
    // The 1 returned for the duplicate is not the index of the existing item, which is 3; the
    // unchanged count is what shows that nothing was added.
    EXPECT_EQ(view_->GetItemCount(), 5);
}

TEST_F(IconView, LabelsWrapAtTheirLastBlankAndALoneLastCharacterJoinsItsLine)
{
    open(false, {{"A", nullptr}});
    const HDC dc = GetDC(view_->GetSafeHwnd());
    // The expected widths and the label code measure through the same device context, so both must
    // see the same font.
    const HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    const auto width = [&](const std::string& text) {
        SIZE size{};
        GetTextExtentPoint(dc, text.c_str(), int(text.size()), &size);
        return int(size.cx);
    };
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    const CIconItem& item = *view_->GetItem(0);
    // DT_CALCRECT makes the call change the rectangle and draw nothing. The rectangle starts with
    // no height, so the bottom that comes back is the height of the wrapped text.
    const auto measure = [&](const std::string& text, int room) {
        RECT r{0, 0, INT(room), 0};
        item.DrawLabelText(dc, text.c_str(), -1, r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        return r;
    };
    // Two words that do not fit side by side: two lines.
    const int room = width("Impressora de") + 2;
    RECT r = measure("Impressora de Rede", room);
    // The break falls at the last blank that fits, giving "Impressora de" and "Rede". The width
    // that comes back is the full room, not that of the longer line.
    EXPECT_EQ(r.bottom, 2 * metrics.tmHeight);
    EXPECT_EQ(r.right - r.left, room);
    // One line fits: one line high.
    r = measure("Rede", room);
    EXPECT_EQ(r.bottom, metrics.tmHeight);
    // A word wider than the room is cut between characters.
    r = measure("Impressoraimpressora", width("Impressora"));
    // Twenty letters meet a room as wide as the first ten, with no blank to break at.
    EXPECT_EQ(r.bottom, 2 * metrics.tmHeight);
    // A single character left over joins the line, and the rectangle widens evenly.
    const int tight = width("Impressora");
    r = measure("Impressora X", tight);
    EXPECT_EQ(r.bottom, metrics.tmHeight);
    EXPECT_EQ(r.right - r.left, width("Impressora X"));
    // The left edge goes negative by half the excess. With a room of 80 and a text of 100, the
    // rectangle runs from -10 to 90 and stays centred on the item.
    EXPECT_EQ(r.left, (tight - width("Impressora X")) / 2);
    SelectObject(dc, previous);
    ReleaseDC(view_->GetSafeHwnd(), dc);
}

TEST_F(IconView, ASingleSelectionViewSelectsOneItemWhateverKeysAreHeld)
{
    open(false, fivePrinters());
    clickItem(1);
    EXPECT_EQ(selected(), std::vector<int>{1});
    // A count of exactly one also shows that the press and release of a click do not notify
    // separately.
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0], std::make_pair(WPARAM(viewId), selectionChanged));
    // Ctrl on another item: only that one.
    clickItem(3, {VK_CONTROL});
    EXPECT_EQ(selected(), std::vector<int>{3});
    // Shift spans no range here: a plain click.
    clickItem(0, {VK_SHIFT});
    EXPECT_EQ(selected(), std::vector<int>{0});
    EXPECT_EQ(view_->focusItem(), 0);
    // Ctrl on the selected item takes it away.
    clickItem(0, {VK_CONTROL});
    EXPECT_TRUE(selected().empty());
    // Empty space: nothing, and no notification.
    commands().clear();
    RECT client;
    GetClientRect(view_->GetSafeHwnd(), &client);
    // Thirty pixels from the right clears the scroll bar, and the third column of the second row
    // holds no item, so the point hits empty space.
    POINT corner{INT(client.right - 30), INT(client.bottom - 6)};
    ClientToScreen(view_->GetSafeHwnd(), &corner);
    user::click(corner.x, corner.y);
    // Nothing was selected before this click, so there was no change to report. In the
    // multiple-selection test the same click ends a selection and does notify.
    EXPECT_TRUE(commands().empty());
}

TEST_F(IconView, AMultipleSelectionViewSpansARangeWithShiftAndClearsOnEmptySpace)
{
    open(true, fivePrinters());
    clickItem(0);
    clickItem(4, {VK_SHIFT}); // the rectangle from item 0 to item 4: columns 0 and 1 of both rows
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(view_->focusItem(), 4);
    clickItem(2, {VK_CONTROL});
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3, 4}));
    RECT client;
    GetClientRect(view_->GetSafeHwnd(), &client);
    POINT corner{INT(client.right - 30), INT(client.bottom - 6)};
    ClientToScreen(view_->GetSafeHwnd(), &corner);
    commands().clear();
    user::click(corner.x, corner.y);
    EXPECT_TRUE(selected().empty());
    // Five items lose their selection, yet the parent gets a single command for the whole change.
    EXPECT_EQ(commands().size(), 1u);
    press('A', {VK_CONTROL});
    EXPECT_EQ(view_->GetSelectedCount(), 5);
}

TEST_F(IconView, ArrowsMoveAlongRowsAndColumnsAndCtrlMovesOnlyTheFocus)
{
    open(false, fivePrinters());
    clickItem(0);
    press(VK_RIGHT);
    EXPECT_EQ(selected(), std::vector<int>{1});
    // Down keeps the column: in rows of three, item 1 leads to item 1 + 3 = 4.
    press(VK_DOWN);
    EXPECT_EQ(selected(), std::vector<int>{4});
    commands().clear();
    press(VK_DOWN); // the bottom of its column
    EXPECT_EQ(selected(), std::vector<int>{4});
    EXPECT_TRUE(commands().empty());
    press(VK_LEFT, {VK_CONTROL});
    EXPECT_EQ(view_->focusItem(), 3);
    EXPECT_EQ(selected(), std::vector<int>{4});
    EXPECT_TRUE(commands().empty());
    // Movement starts from the focus, not from the selection. The focus is on 3, so Up reaches 0;
    // from the selected item 4 it would have reached 1.
    press(VK_UP);
    EXPECT_EQ(selected(), std::vector<int>{0});
}

TEST_F(IconView, DoubleClickingAPrinterAcceptsThePageOnce)
{
    open(false, fivePrinters());
    const POINT at = iconOf(2);
    user::mouseDoubleClick(at.x, at.y);
    settle();
    int accepted = 0;
    // The double click also selects the item, and that notification arrives here under the view's
    // id, so just the IDOK commands are counted.
    for (const auto& [wParam, lParam] : commands())
        if (wParam == WPARAM(IDOK) && lParam == 0)
            ++accepted;
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(selected(), std::vector<int>{2});
    // A capture still held would keep sending later mouse input to the view.
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(IconView, WithoutTheActiveSheetNoSelectionIsHighlighted)
{
    open(false, fivePrinters());
    clickItem(0);
    const CIconItem& item = *view_->GetItem(0);
    // One pixel inside the corner lies on the label's background and not on a letter, so its
    // colour tells whether the label is highlighted.
    POINT label{INT(item.labelRect.left + 1), INT(item.labelRect.top + 1)};
    ClientToScreen(view_->GetSafeHwnd(), &label);
    const auto colourAt = [&](POINT p) {
        const HDC screen = GetDC(0);
        const COLORREF colour = GetPixel(screen, p.x, p.y);
        ReleaseDC(0, screen);
        return colour;
    };
    EXPECT_EQ(colourAt(label), GetSysColor(COLOR_HIGHLIGHT));
    // Activation changes the painting and not the selection, which is why the highlight comes back
    // below without another click.
    runTask([&] { SendMessage(view_->GetSafeHwnd(), WM_ACTIVATE, 0, 0); });
    EXPECT_EQ(colourAt(label), GetSysColor(COLOR_WINDOW));
    runTask([&] { SendMessage(view_->GetSafeHwnd(), WM_ACTIVATE, 1, 0); });
    EXPECT_EQ(colourAt(label), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(IconView, ManyPrintersScrollAndTheFirstRowIsNeverCut)
{
    std::vector<std::pair<std::string, const char*>> printers;
    // The number makes the names differ; equal names without a second text would be merged into
    // one item.
    for (int index = 1; index <= 12; ++index)
        printers.emplace_back(res::codePage1252("NORIK Corvex COLOR 5290 n.º ") + std::to_string(index), nullptr);
    open(false, printers, 300, 100);
    EXPECT_TRUE(IsWindowEnabled(view_->scrollBar()));
    RECT before;
    GetClientRect(view_->GetSafeHwnd(), &before);
    int grew = 0;
    // The return value is the number of pixels added to the view's height, checked below against
    // the client area.
    runTask([&] { grew = view_->GrowToFirstRow(); });
    RECT after;
    GetClientRect(view_->GetSafeHwnd(), &after);
    EXPECT_EQ(after.bottom - before.bottom, grew);
    int firstRowBottom = 0;
    for (int index = 0; index < 3; ++index)
        firstRowBottom = std::max<int>(firstRowBottom, view_->GetItem(index)->labelRect.bottom);
    EXPECT_LE(firstRowBottom, after.bottom - 2 * GetSystemMetrics(SM_CYBORDER));
    keepPicture("setup-icon-view-many.png");
    // Down to the last row scrolls it into view.
    clickItem(0);
    // Twelve items make four rows, so three presses reach the last row and the fourth has nowhere
    // to go.
    for (int row = 0; row < 4; ++row)
        press(VK_DOWN);
    EXPECT_GT(GetScrollPos(view_->scrollBar(), SB_CTL), 0);
    // Five presses up in all, more than the three needed, so the view ends at the top with the
    // scroll position back at 0.
    press(VK_UP, {});
    for (int row = 0; row < 4; ++row)
        press(VK_UP);
    EXPECT_EQ(GetScrollPos(view_->scrollBar(), SB_CTL), 0);
}

TEST_F(IconView, PrintersNamingOneIconFileShareItsImage)
{
    // A 32 x 32 icon of 16 colours: a red square on a transparent field.
    std::string icon;
    // Values are written low byte first, as icon files store them: put(40, 4) appends 28 00 00 00
    // in hexadecimal.
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            icon.push_back(char(value >> (8 * i)));
    };
    put(0, 2), put(1, 2), put(1, 2);
    // A row of 32 pixels takes 16 bytes at four bits each and 4 bytes in the one-bit mask. The
    // image is 40 + 64 + 512 + 128 = 744 bytes long.
    const std::uint32_t xorBytes = 32 * 16, andBytes = 32 * 4, size = 40 + 64 + xorBytes + andBytes;
    // The last value is the image's offset in the file: a 6-byte header and this 16-byte entry
    // make 22.
    put(32, 1), put(32, 1), put(16, 1), put(0, 1), put(1, 2), put(4, 2), put(size, 4), put(22, 4);
    // The height is given as 64 because it counts the colour rows and the mask rows together.
    put(40, 4), put(32, 4), put(64, 4), put(1, 2), put(4, 2), put(0, 4), put(xorBytes + andBytes, 4), put(0, 4),
        put(0, 4), put(0, 4), put(0, 4);
    for (int colour = 0; colour < 16; ++colour)
        put(colour == 9 ? 0x00FF0000 : 0, 4);
    // One byte holds two pixels, so 0x99 is colour 9 twice. The square covers rows and columns 8
    // to 23; being symmetrical, it looks the same although the rows are stored from the bottom up.
    for (int row = 0; row < 32; ++row)
        for (int x = 0; x < 32; x += 2)
            icon.push_back(row >= 8 && row < 24 && x >= 8 && x < 24 ? char(0x99) : char(0));
    // A set mask bit lets the background through. Bytes 1 and 2 of a row cover pixels 8 to 23, the
    // same square as above.
    for (int row = 0; row < 32; ++row)
        for (int byte = 0; byte < 4; ++byte)
            icon.push_back(row >= 8 && row < 24 && (byte == 1 || byte == 2) ? char(0) : char(0xFF));
    writeFile("C:\\WINDOWS\\PRINTER.ICO", icon);
    open(false, {});
    runTask([&] {
        view_->AddItem("Primeira", nullptr, std::string("C:\\WINDOWS\\PRINTER.ICO"));
        view_->AddItem("Segunda", nullptr, std::string("C:\\WINDOWS\\PRINTER.ICO"));
        view_->AddItem("Terceira", nullptr, WORD(IconPrinter));
        UpdateWindow(view_->GetSafeHwnd());
    });
    // Three items need two images: one for the shared file and one for the built-in icon.
    EXPECT_EQ(view_->imageCount(), 2);
    EXPECT_EQ(view_->GetItem(0)->image(), view_->GetItem(1)->image());
    // The file's icon shows: red inside, the view's window colour around it.
    const CIconItem& item = *view_->GetItem(0);
    // Offset 16 falls inside the red square and offset 2 in its transparent margin. No scroll
    // correction is needed, as three items fill a single row.
    POINT middle{INT(item.position.x + 16), INT(item.position.y + 16)};
    POINT corner{INT(item.position.x + 2), INT(item.position.y + 2)};
    ClientToScreen(view_->GetSafeHwnd(), &middle);
    ClientToScreen(view_->GetSafeHwnd(), &corner);
    const HDC screen = GetDC(0);
    EXPECT_EQ(GetPixel(screen, middle.x, middle.y), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(screen, corner.x, corner.y), GetSysColor(COLOR_WINDOW));
    ReleaseDC(0, screen);
}

} // namespace
} // namespace setup::test
