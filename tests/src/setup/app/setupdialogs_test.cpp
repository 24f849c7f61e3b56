// The installer's dialogs on the PC's screen, worked with keys and clicks: the source path question with its
// directory choice, the replace question, the licence agreement and the note of a long step.
#include "platform/kernel/registry.h"
#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "src/setup/app/setupdialogs.h"
#include "tests/src/setup/app/setupui_fixture.h"

#include <cstring>
#include <memory>
#include <vector>

namespace setup::test {
namespace {

using namespace win;

// The literals in this file are UTF-8, while the dialogs hold their text in code page 1252.
// Accented text goes through here before it is passed in or compared; plain ASCII is the same in
// both.
std::string cp1252(const char* utf8)
{
    return res::codePage1252(utf8);
}

class SetupDialogs : public SetupUiTest {
protected:
    // Asked anew on each call, so the answer changes as dialogs open and close. A test that must
    // come back to an earlier dialog keeps its handle in a variable.
    HWND dialog() const { return GetActiveWindow(); }
    std::string itemText(int id) const { return textOf(GetDlgItem(dialog(), id)); }
};

void setString(HKEY key, const char* name, const char* value)
{
    // The length counts the closing null, which belongs to the data of a REG_SZ value.
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD(std::strlen(value) + 1));
}

TEST_F(SetupDialogs, TheSourcePathQuestionOffersTheCandidatesThenTheEarlierSourcesAndRefusesAnEmptyPath)
{
    HKEY mru = 0;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "InstallLocationsMRU", &mru), 0);
    // MRUList orders the values by their letters, newest first: "ba" puts D:\NEWER before
    // C:\OLDER, though "a" is written first.
    setString(mru, "MRUList", "ba");
    setString(mru, "a", "C:\\OLDER");
    setString(mru, "b", "D:\\NEWER");
    RegCloseKey(mru);

    // runTask() returns as soon as the task waits for input, with DoModal() still open. Both
    // variables are captured by reference and get their values later, when a key or click closes
    // the dialog.
    int result = 0;
    std::string path;
    runTask([&] {
        CSourcePathDlg ask(cp1252("Instalação"), cp1252("Por favor, insira a disquete que contém INKDRV.DRV."),
                           "A:\\,C:\\DISCOS\\DISK2", 0);
        result = ask.DoModal();
        path = ask.path();
    });
    const HWND box = GetDlgItem(dialog(), IdPathBox);
    ASSERT_NE(box, 0);
    // The first two come from the comma-separated candidates, the last two from the registry list
    // in the order of MRUList.
    const std::vector<std::string> expected{"A:\\", "C:\\DISCOS\\DISK2", "D:\\NEWER", "C:\\OLDER"};
    ASSERT_EQ(SendMessage(box, CB_GETCOUNT, 0, 0), LRESULT(expected.size()));
    for (std::size_t index = 0; index < expected.size(); ++index) {
        // CB_GETLBTEXT takes no buffer size, so the buffer must hold the longest entry. The
        // longest expected here has 15 characters.
        char text[64] = {};
        SendMessage(box, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(text, expected[index]);
    }
    EXPECT_EQ(textOf(box), "A:\\");
    EXPECT_EQ(textOf(dialog()), cp1252("Instalação"));
    keepPicture("setup-source-path.png");

    // An empty path is refused with a note, and the question stays.
    const HWND question = dialog();
    SetWindowText(box, "");
    user::clickWindow(GetDlgItem(question, IDOK));
    // The note is a window of its own and becomes the active one, which is how the test tells that
    // it opened.
    const HWND note = GetActiveWindow();
    ASSERT_NE(note, question);
    EXPECT_NE(user::findWindowByText(cp1252("Caminho de partida inexistente.\nÉ necessário indicar um caminho.")), 0);
    keepPicture("setup-source-path-empty.png");
    user::pressKey(VK_RETURN);
    EXPECT_EQ(GetActiveWindow(), question);
    // A result still at 0 shows that DoModal() has not returned: Enter closed the note and not the
    // question behind it.
    EXPECT_EQ(result, 0);

    // A typed path that is not among the entries is accepted, and comes back as typed, without a
    // backslash added.
    SetWindowText(box, "C:\\DISCOS");
    user::pressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(path, "C:\\DISCOS");
}

TEST_F(SetupDialogs, BrowseChoosesADirectoryWithoutAFileAndShowsItSelected)
{
    // This puts the directory on the disk that the list must later offer as "[disk2]".
    writeFile("C:\\DISCOS\\DISK2\\nkdisk2", "");
    int result = 0;
    std::string path;
    runTask([&] {
        CSourcePathDlg ask("Setup", cp1252("Onde estão os ficheiros?"), "C:\\DISCOS", 0);
        result = ask.DoModal();
        path = ask.path();
    });
    const HWND question = dialog();
    user::clickWindow(GetDlgItem(question, IdNoteButton));
    const HWND browse = dialog();
    ASSERT_NE(browse, question);
    EXPECT_EQ(textOf(browse), "Pesquisa");
    // The prompt is the question's own.
    EXPECT_EQ(textOf(GetDlgItem(browse, IdBrowsePrompt)), cp1252("Onde estão os ficheiros?"));
    EXPECT_EQ(textOf(GetDlgItem(browse, IdBrowseDirectoriesLabel)), "&Directorias:");
    keepPicture("setup-browse.png");

    // Into DISK2, then OK: the directory shown is the answer.
    const HWND folders = GetDlgItem(browse, lst2);
    // The entry is sought with the brackets that mark a directory in the list, and -1 starts the
    // search at the first entry. A failed search gives a negative number, so the next line stops
    // the test before a rectangle is asked for.
    const LRESULT entry = SendMessage(folders, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("[disk2]"));
    ASSERT_GE(entry, 0);
    RECT item;
    SendMessage(folders, LB_GETITEMRECT, WPARAM(entry), reinterpret_cast<LPARAM>(&item));
    // The rectangle is in the list's own coordinates. Its middle is taken and then turned into
    // screen coordinates, since the mouse works on the screen.
    POINT at{INT((item.left + item.right) / 2), INT((item.top + item.bottom) / 2)};
    ClientToScreen(folders, &at);
    user::mouseDoubleClick(at.x, at.y);
    EXPECT_EQ(textOf(GetDlgItem(browse, IdCurrentDirectory)), "c:\\discos\\disk2");
    user::clickWindow(GetDlgItem(browse, IDOK));
    ASSERT_EQ(dialog(), question);
    const HWND box = GetDlgItem(question, IdPathBox);
    EXPECT_EQ(textOf(box), "c:\\discos\\disk2");
    // The answer packs the start of the selection into the low word and its end into the high
    // word. For the 15 characters of "c:\discos\disk2" that is 0 and 15, the whole text, so typing
    // would replace it.
    const LRESULT selection = SendMessage(box, CB_GETEDITSEL, 0, 0);
    EXPECT_EQ(LOWORD(DWORD(selection)), 0);
    EXPECT_EQ(HIWORD(DWORD(selection)), textOf(box).size());
    user::pressKey(VK_RETURN);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(path, "c:\\discos\\disk2");
}

// The same question opens the directory choice twice, first with a prompt of one line and then
// with one of five. The two layouts are compared, so no pixel sizes are written down here.
TEST_F(SetupDialogs, APromptOfSeveralLinesPushesTheDirectoryListsDown)
{
    runTask([&] {
        CSourcePathDlg ask("Setup", "Uma linha.", "C:\\", 0);
        ask.DoModal();
    });
    const HWND question = dialog();
    RECT shortFrame{}, shortList{};
    user::clickWindow(GetDlgItem(question, IdNoteButton));
    GetWindowRect(dialog(), &shortFrame);
    GetWindowRect(GetDlgItem(dialog(), lst2), &shortList);
    user::pressKey(VK_ESCAPE);
    // The directory choice takes its prompt from the question when it opens, so changing the text
    // here is enough to change the next one.
    SetDlgItemText(question, IdMessage,
                   "Uma primeira linha bastante comprida do texto.\nUma segunda linha.\nUma terceira linha.\n"
                   "Uma quarta linha.\nE uma quinta.");
    user::clickWindow(GetDlgItem(question, IdNoteButton));
    RECT tallFrame{}, tallList{};
    GetWindowRect(dialog(), &tallFrame);
    GetWindowRect(GetDlgItem(dialog(), lst2), &tallList);
    keepPicture("setup-browse-long-prompt.png");
    // Heights and distances from the frame's top are compared, not screen positions, as the taller
    // dialog may open elsewhere. If the frame grew from 200 to 252 pixels, a list 60 below the top
    // would have to be 112 below it.
    const int grow = (tallFrame.bottom - tallFrame.top) - (shortFrame.bottom - shortFrame.top);
    EXPECT_GT(grow, 0);
    EXPECT_EQ(tallList.top - tallFrame.top, shortList.top - shortFrame.top + grow);
    // The first Escape closes the directory choice, the second the question, which lets the task's
    // body end.
    user::pressKey(VK_ESCAPE);
    user::pressKey(VK_ESCAPE);
}

TEST_F(SetupDialogs, TheReplaceQuestionNamesTheFileAndGivesItsAnswer)
{
    // The question asks whether to keep the present files, so Yes means Keep and No means Replace.
    // Both close with IDOK: the result tells Cancel from the rest, and answer() tells the others
    // apart. Cancel leaves Keep.
    struct Case {
        const char* press; // the button's text, or null for Enter
        int result;
        CReplaceFileDlg::Answer answer;
    } cases[] = {
        {nullptr, IDOK, CReplaceFileDlg::Keep},
        {"&N\xe3o", IDOK, CReplaceFileDlg::Replace},
        {"Substituir &Todos", IDOK, CReplaceFileDlg::ReplaceAll},
        {"Cancelar", IDCANCEL, CReplaceFileDlg::Keep},
    };
    SetInstallerTitle("Setup");
    for (const auto& c : cases) {
        int result = 0;
        // The start value differs from what three of the four rows expect, so a dialog that gave
        // no answer would fail there.
        CReplaceFileDlg::Answer answer = CReplaceFileDlg::ReplaceAll;
        runTask([&] {
            CReplaceFileDlg ask("INKDRV.DRV", 0);
            result = ask.DoModal();
            answer = ask.answer();
        });
        EXPECT_EQ(itemText(IdMessage), cp1252("O seu computador tem INKDRV.DRV com a mesma versão ou actualização.\n\n"
                                              "Quer usar os ficheiros actuais sem fazer a substituição?"));
        EXPECT_EQ(textOf(dialog()), "Setup");
        if (!c.press) {
            keepPicture("setup-replace.png");
            user::pressKey(VK_RETURN);
        } else {
            // The button is looked up by its full window text, with the ampersand that marks its
            // access key.
            const HWND button = user::findWindowByText(c.press);
            ASSERT_NE(button, 0) << c.press;
            user::clickWindow(button);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(SetupDialogs, TheAgreementShowsTheFileWithoutItsClosingLineFeed)
{
    SetInstallerTitle(cp1252("Instalação da impressora"));
    // One file ends in a line break and the other does not. The closing break is dropped from the
    // first, its inner break stays, and the second is shown unchanged.
    writeFile("C:\\ACORDO.TXT", cp1252("Acordo de licença\r\nO software é fornecido como está.\r\n"));
    writeFile("C:\\CURTO.TXT", "Sem fim de linha.");
    struct Case {
        const char* file;
        std::string shown;
    } cases[] = {
        {"C:\\ACORDO.TXT", cp1252("Acordo de licença\r\nO software é fornecido como está.")},
        {"C:\\CURTO.TXT", "Sem fim de linha."},
    };
    for (const auto& c : cases) {
        int result = 0;
        runTask([&] {
            CTextViewDlg agreement(c.file, 0);
            result = agreement.DoModal();
        });
        EXPECT_EQ(itemText(IdAgreementText), c.shown);
        // The heading above the text sits in the control with the id IdCurrentDirectory, which the
        // directory choice uses for its path.
        EXPECT_EQ(itemText(IdCurrentDirectory), cp1252("Acordo de licença do software NORIK"));
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog(), IDOK)) << GetDlgCtrlID(GetFocus());
        // The text box is 180 dialog units wide.
        RECT client;
        GetClientRect(GetDlgItem(dialog(), IdAgreementText), &client);
        // A horizontal dialog unit is a quarter of the base width in the low word. With a base
        // width of 8 pixels, 180 units make 8 * 180 / 4 = 360.
        EXPECT_EQ(client.right, LOWORD(DWORD(GetDialogBaseUnits())) * 180 / 4);
        // This compares pointers, not text. It holds in the first pass because c refers to the
        // array's own element, so the picture is taken once.
        if (c.file == cases[0].file)
            keepPicture("setup-agreement.png");
        user::clickWindow(user::findWindowByText("Aceitar"));
        EXPECT_EQ(result, IDOK);
    }
    // Not accepted.
    int result = 0;
    // The named file was not written. The dialog opens all the same, with an empty text, and
    // refusing it gives IDCANCEL.
    runTask([&] {
        CTextViewDlg agreement("C:\\NENHUM.TXT", 0);
        result = agreement.DoModal();
    });
    EXPECT_EQ(itemText(IdAgreementText), "");
    user::clickWindow(user::findWindowByText(cp1252("Não Aceitar")));
    EXPECT_EQ(result, IDCANCEL);
}

// The dialogs run in the newer shell's face on Windows 95 and NT 4.0, and in their template's font on Windows 3.1.
TEST_F(SetupDialogs, TheDialogFaceFollowsTheShell)
{
    struct Case {
        machine::WindowsVersion windows;
        const char* face;
        const char* picture;
    } cases[] = {
        {machine::WindowsVersion::Win31, "System", "setup-replace-win31.png"},
        {machine::WindowsVersion::Nt4, "MS Sans Serif", "setup-replace-nt4.png"},
    };
    SetInstallerTitle("Setup");
    for (const auto& c : cases) {
        // boot() ends the tasks of the pass before and copies setupres.dll to the system
        // directory, which must be done before runTask() loads it.
        boot(c.windows);
        runTask([&] { CReplaceFileDlg("TONEMOD.DLL", 0).DoModal(); });
        LOGFONT font{};
        // The font is read back from the dialog itself, and its face name alone is compared, not
        // its size.
        GetObject(HFONT(SendMessage(dialog(), WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_STREQ(font.lfFaceName, c.face);
        keepPicture(c.picture);
        user::pressKey(VK_ESCAPE);
    }
}

// A window that keeps the commands it gets.
std::vector<WPARAM>& commands()
{
    // The window procedure and the test share this list. It lives until the program ends, so a
    // test must clear it before it counts.
    static std::vector<WPARAM> got;
    return got;
}

LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        commands().push_back(wParam);
    // Recorded commands are passed on as well, so the window otherwise behaves as a plain one.
    return DefWindowProc(window, message, wParam, lParam);
}

HWND makeOwner()
{
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = &recordingProcedure;
    // A system colour given in place of a brush is its index plus one.
    windowClass.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = "TestOwner";
    RegisterClass(&windowClass);
    const HWND owner =
        CreateWindow("TestOwner", "Setup", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 560, 400, 0, 0, 0, nullptr);
    return owner;
}

TEST_F(SetupDialogs, TheNoteOfALongStepTakesNoFocusAndItsButtonTellsItsOwner)
{
    commands().clear();
    // The owner and both boxes are declared outside the task's body, because they are used after
    // runTask() has returned. The boxes must outlive the body, which ends at once as Show() does
    // not wait.
    HWND owner = 0;
    std::unique_ptr<CInfoBox> note;
    std::unique_ptr<CInfoBox> plain;
    int shown = 0;
    // The true at the end keeps the task serving messages after the body. Without it no one would
    // handle the click on the button further down.
    runTask(
        [&] {
            owner = makeOwner();
            SetFocus(owner);
            note = std::make_unique<CInfoBox>(
                "Setup", cp1252("A verificar as impressoras instaladas no sistema.\nPor favor aguarde..."), "Parar");
            shown = note->Show(owner, SW_SHOWNOACTIVATE);
            // Without a label the button is hidden.
            plain = std::make_unique<CInfoBox>(StrBrowseTitle, "Aguarde.", nullptr);
            plain->Show(owner, SW_SHOWNOACTIVATE);
            // Moves this box to the corner of the screen. The flags leave its size, its place in
            // the window order and the activation as they were, so the zeros for the size are
            // ignored.
            SetWindowPos(plain->GetSafeHwnd(), 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        },
        true);
    ASSERT_EQ(shown, 1);
    const HWND box = note->GetSafeHwnd();
    ASSERT_NE(box, 0);
    EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
    // The title was passed as StrBrowseTitle and not as text, so the box has looked it up in the
    // installer's resources.
    EXPECT_EQ(textOf(plain->GetSafeHwnd()), "Pesquisa");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(plain->GetSafeHwnd(), IdNoteButton)));
    keepPicture("setup-note.png");
    user::clickWindow(GetDlgItem(box, IdNoteButton));
    // One click must give one command at the owner, carrying InfoBoxButtonCommand and not the
    // button's own id.
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0], InfoBoxButtonCommand);

    note->SetMessage("Outra fase.");
    EXPECT_EQ(textOf(GetDlgItem(box, IdMessage)), "Outra fase.");
    // Destroying the object also destroys its window. The handle was saved in box beforehand, as
    // the note can no longer be asked for it.
    note.reset();
    plain.reset();
    EXPECT_FALSE(IsWindow(box));
}

} // namespace
} // namespace setup::test
