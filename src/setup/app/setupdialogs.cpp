/*
 * Implements the installer's dialogs: a modeless note, the question for a source path, a directory
 * picker, the replace question and the agreement text. Those built on CSetupDialog share one path:
 * DoModal or CreateModeless fetches the template bytes and creates the window, and OnInitDialog
 * then fills in the texts and adjusts the layout. The directory picker is instead the common file
 * dialog, run with its own template and a hook procedure that turns the directory on display into
 * the result. Answers go into members before EndDialog is called, so they outlast the window.
 */
#include "src/setup/app/setupdialogs.h"

#include "platform/kernel/files.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/resourcescript.h"
#include "platform/user/controls.h"
#include "src/setup/app/setupresources.h"
#include "src/setup/engine/script.h"
#include "src/setup/engine/utilities.h"

#include <algorithm>
#include <cstring>

namespace setup {

namespace {

// A text longer than 260 characters is cut to leave room for the closing zero. The cleared buffer
// makes a window without text come back as an empty string.
std::string windowText(win::HWND window)
{
    char text[261] = {};
    win::GetWindowText(window, text, sizeof text);
    return text;
}

void setItemText(win::HWND dialog, int id, const std::string& text)
{
    win::SetDlgItemText(dialog, id, text.c_str());
}

// The focus goes to a control once the dialog is shown and active: showing a dialog gives the focus to its first
// control.
void focusLater(win::HWND control)
{
    // The posted message is handled only when the queue is read again, after the dialog has been
    // shown. Its nonzero lParam makes WM_NEXTDLGCTL take wParam as the handle of the control
    // instead of a direction to move in.
    win::SetFocus(control);
    win::PostMessage(win::GetParent(control), win::WM_NEXTDLGCTL, win::WPARAM(control), 1);
}

// The low word of the base units is the average character width in pixels; four horizontal dialog
// units make up one such width.
int dialogBaseWidth()
{
    return win::LOWORD(win::DWORD(win::GetDialogBaseUnits()));
}

} // namespace

// An id is looked up in the installer's strings at the time of this call, while a literal text is
// returned as it was given.
std::string TextOrId::resolve() const
{
    if (const auto* id = std::get_if<win::UINT>(&value_))
        return LoadInstallerString(*id);
    return std::get<std::string>(value_);
}

// ---- the shared dialog ----

APPFRAME_BEGIN_MESSAGE_MAP(CSetupDialog, appframe::CDialog)
appframe::OnMessage<&CSetupDialog::OnCtlColor>(win::WM_CTLCOLOR),
    appframe::OnMessage<&CSetupDialog::OnDrawItem>(win::WM_DRAWITEM),
    APPFRAME_END_MESSAGE_MAP()

        std::vector<win::BYTE> CSetupDialog::templateBytes(win::HGLOBAL& copy) const
{
    // When a template copy comes back, its handle goes to the caller through the parameter, and
    // the caller has to free it. The bytes are copied out while the block is locked.
    copy = LoadDialogTemplate(win::WORD(id_));
    if (copy) {
        const auto* bytes = static_cast<const win::BYTE*>(win::GlobalLock(copy));
        std::vector<win::BYTE> out(bytes, bytes + win::GlobalSize(copy));
        win::GlobalUnlock(copy);
        return out;
    }
    // Without such a copy the template is read straight from the installer's resources and the
    // handle stays 0, so the caller has nothing to free. An empty result means that neither source
    // had the dialog.
    const win::HINSTANCE instance = InstallerInstance();
    const win::HRSRC found = win::FindResource(instance, win::WORD(id_), win::RT_DIALOG);
    const win::HGLOBAL loaded = found ? win::LoadResource(instance, found) : 0;
    const auto* bytes = static_cast<const win::BYTE*>(loaded ? win::LockResource(loaded) : nullptr);
    if (!bytes)
        return {};
    std::vector<win::BYTE> out(bytes, bytes + win::SizeofResource(instance, found));
    win::UnlockResource(loaded);
    win::FreeResource(loaded);
    return out;
}

// Gives -1 when there is no template, so a caller can tell that from IDOK, which the dialogs here
// pass to EndDialog. The template copy is released on both paths, once the dialog has closed.
int CSetupDialog::DoModal()
{
    win::HGLOBAL copy = 0;
    const auto bytes = templateBytes(copy);
    const int result = bytes.empty() ? -1 : appframe::RunFrameworkDialogBox(*this, bytes, owner_, InstallerInstance());
    if (copy)
        win::GlobalFree(copy);
    return result;
}

// Unlike DoModal this returns while the window is still open, so the object has to live at least
// as long as its window.
bool CSetupDialog::CreateModeless()
{
    win::HGLOBAL copy = 0;
    const auto bytes = templateBytes(copy);
    const win::HWND window =
        bytes.empty() ? 0 : appframe::CreateFrameworkDialog(*this, bytes, owner_, InstallerInstance());
    if (copy)
        win::GlobalFree(copy);
    return window != 0;
}

// Centres over the owner window, or over the screen when there is none, and keeps the dialog on
// the screen. For example, a 300 wide dialog over an owner from 600 to 640 on a 640 wide screen
// gives (1240 - 300) / 2 = 470, which is pulled back to 340. The inner max keeps the upper limit
// from going below 0 for a dialog larger than the screen, because std::clamp needs its limits in
// order.
void CSetupDialog::CenterWindow() const
{
    win::RECT over;
    if (const win::HWND owner = win::GetWindow(m_hWnd, win::GW_OWNER))
        win::GetWindowRect(owner, &over);
    else
        over = {0, 0, win::INT(win::GetSystemMetrics(win::SM_CXSCREEN)),
                win::INT(win::GetSystemMetrics(win::SM_CYSCREEN))};
    win::RECT frame;
    win::GetWindowRect(m_hWnd, &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const int x = std::clamp((over.left + over.right - width) / 2, 0,
                             std::max(0, win::GetSystemMetrics(win::SM_CXSCREEN) - width));
    const int y = std::clamp((over.top + over.bottom - height) / 2, 0,
                             std::max(0, win::GetSystemMetrics(win::SM_CYSCREEN) - height));
    win::SetWindowPos(m_hWnd, 0, x, y, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

// The colours of the window that opened the dialog.
win::LRESULT CSetupDialog::OnCtlColor(win::WPARAM dc, win::LPARAM lParam)
{
    // The owner gets the same device context, so the text colours it sets there apply to this
    // dialog's control too. A zero brush means that the owner has no colours to give, and the
    // default handling follows.
    if (owner_)
        if (const win::LRESULT brush = win::SendMessage(owner_, win::WM_CTLCOLOR, dc, lParam))
            return brush;
    return Default();
}

// Windows sends the drawing request to the dialog, not to the control. It is passed back to the
// object attached to that control, and default handling follows when the reflection reports it as
// not handled.
win::LRESULT CSetupDialog::OnDrawItem(win::WPARAM, win::LPARAM lParam)
{
    return CAttachedWindow::ReflectOwnerDraw(win::WM_DRAWITEM, lParam) ? win::TRUE : Default();
}

// ---- the note ----

CInfoBox::CInfoBox(const TextOrId& caption, const TextOrId& message, const TextOrId& button)
    : CSetupDialog(DialogId::InfoBox, 0), caption_(caption.resolve()), message_(message.resolve()),
      button_(button.resolve())
{
}

// Messages without an entry here go on to the map of CSetupDialog, which keeps the owner's colours
// and the owner-drawn controls working in the note.
APPFRAME_BEGIN_MESSAGE_MAP(CInfoBox, CSetupDialog)
appframe::OnCommand<&CInfoBox::OnButton>(win::WORD(IdNoteButton)),
    APPFRAME_END_MESSAGE_MAP()

        int CInfoBox::Show(win::HWND parent, int showCommand)
{
    // Set before the window exists, so that OnButton has its target from the first message on. The
    // result is 0 when the window could not be created, else 1.
    shownBy_ = parent;
    // The note is owned by the window that shows it.
    SetParent(parent);
    if (!CreateModeless())
        return 0;
    win::ShowWindow(GetSafeHwnd(), win::UINT(showCommand));
    // The caller may go on with long work without reading its message queue, so the note gets its
    // chance to paint here.
    LetMessagesThrough();
    return 1;
}

win::BOOL CInfoBox::OnInitDialog()
{
    const win::HWND dialog = GetSafeHwnd();
    win::SetWindowText(dialog, caption_.c_str());
    setItemText(dialog, IdMessage, message_);
    // An empty button text makes a note without a button. The control is part of the template
    // either way, so it is hidden.
    if (button_.empty())
        win::ShowWindow(win::GetDlgItem(dialog, IdNoteButton), win::SW_HIDE);
    else
        setItemText(dialog, IdNoteButton, button_);
    CenterWindow();
    return win::FALSE; // the note takes no focus
}

// May be called before Show: the text is then only stored, and OnInitDialog puts it into the
// window later.
void CInfoBox::SetMessage(const std::string& message)
{
    message_ = message;
    if (GetSafeHwnd())
        setItemText(GetSafeHwnd(), IdMessage, message_);
}

// The note does not close itself; the window that showed it receives the command and decides. That
// window may destroy the note while handling it, so nothing of the note is used after the call.
void CInfoBox::OnButton()
{
    if (shownBy_)
        win::SendMessage(shownBy_, win::WM_COMMAND, InfoBoxButtonCommand, 0);
}

// ---- the source path ----

CSourcePathDlg::CSourcePathDlg(std::string caption, std::string prompt, std::string paths, win::HWND parent)
    : CSetupDialog(DialogId::SourcePath, parent), caption_(std::move(caption)), prompt_(std::move(prompt)),
      path_(std::move(paths))
{
}

// IdNoteButton is shared by several templates: it is Browse here, the single button of the note,
// and Replace All in the replace question.
APPFRAME_BEGIN_MESSAGE_MAP(CSourcePathDlg, CSetupDialog)
appframe::OnCommand<&CSourcePathDlg::Browse>(win::WORD(IdNoteButton)), APPFRAME_END_MESSAGE_MAP()

                                                                           win::BOOL CSourcePathDlg::OnInitDialog()
{
    const win::HWND dialog = GetSafeHwnd();
    win::SetWindowText(dialog, caption_.c_str());
    // The buttons grow together until the longest label fits with a base width to spare.
    const std::pair<int, win::UINT> buttons[] = {
        {win::IDOK, StrOk}, {win::IDCANCEL, StrCancel}, {IdNoteButton, StrBrowse}};
    int grow = 0;
    for (const auto& [id, text] : buttons) {
        const win::HWND button = win::GetDlgItem(dialog, id);
        const std::string label = LoadInstallerString(text);
        // A fresh device context carries the system font, so the button's own font is selected for
        // measuring. The previous font goes back in before the context is released.
        const win::HDC dc = win::GetDC(button);
        const win::HGDIOBJ previous =
            win::SelectObject(dc, win::HFONT(win::SendMessage(button, win::WM_GETFONT, 0, 0)));
        win::SIZE size{};
        win::GetTextExtentPoint(dc, label.c_str(), int(label.size()), &size);
        win::SelectObject(dc, previous);
        win::ReleaseDC(button, dc);
        win::RECT r;
        win::GetWindowRect(button, &r);
        // The largest shortage of the three buttons wins. A label of 70 pixels with a base width
        // of 8 on a button of 60 needs 70 + 8 - 60 = 18 more. Starting from 0 means that buttons
        // never shrink.
        grow = std::max(grow, size.cx + dialogBaseWidth() - (r.right - r.left));
    }
    // The buttons keep their left edges and grow to the right, so the dialog gains the same width.
    // This comes before CenterWindow, which needs the final width.
    if (grow > 0) {
        win::RECT frame;
        win::GetWindowRect(dialog, &frame);
        win::SetWindowPos(dialog, 0, 0, 0, frame.right - frame.left + grow, frame.bottom - frame.top,
                          win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    }
    CenterWindow();
    for (const auto& [id, text] : buttons) {
        const win::HWND button = win::GetDlgItem(dialog, id);
        setItemText(dialog, id, LoadInstallerString(text));
        if (grow > 0) {
            win::RECT r;
            win::GetWindowRect(button, &r);
            win::SetWindowPos(button, 0, 0, 0, r.right - r.left + grow, r.bottom - r.top,
                              win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        }
    }
    setItemText(dialog, IdMessage, prompt_);
    pathBox_.SubclassDlgItem(IdPathBox, dialog);
    const win::HWND box = pathBox_.GetSafeHwnd();
    // Fields are counted from 1. An empty field ends the list just as a missing one does, so paths
    // after a gap are not offered.
    for (int field = 1;; ++field) {
        std::string candidate;
        if (GetScriptFieldString(path_, field, candidate) <= 0 || candidate.empty())
            break;
        win::SendMessage(box, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(candidate.c_str()));
    }
    // The first given path becomes the proposal before the earlier sources are added. When no path
    // was given nothing is selected, and the box starts empty even if earlier sources follow.
    win::SendMessage(box, win::CB_SETCURSEL, 0, 0);
    addEarlierSources();
    FitStaticText(dialog, IdMessage);
    // Returning false keeps the focus set here; with true the dialog manager would give it to its
    // own choice of control.
    win::SetFocus(box);
    return win::FALSE;
}

// The places that earlier installations were made from, most recent first. Only the Windows 95 family keeps them
// where the installer can read them.
void CSourcePathDlg::addEarlierSources()
{
    win::OSVERSIONINFO version;
    if (!win::GetVersionEx(&version) || version.dwPlatformId != win::VER_PLATFORM_WIN32_WINDOWS)
        return;
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_CURRENT_USER, "InstallLocationsMRU", 0, win::KEY_READ, &key) != 0)
        return;
    char order[261] = {};
    // One byte is held back from the cleared buffer, so the text ends in a zero even when the
    // stored value has none.
    win::DWORD size = sizeof order - 1;
    win::DWORD type = 0;
    if (win::RegQueryValueEx(key, "MRUList", nullptr, &type, reinterpret_cast<win::BYTE*>(order), &size) == 0) {
        // Each letter of MRUList names a value that holds one path: "ba" offers the path stored
        // under "b" first, then the one under "a". Letters whose value is missing or empty are
        // passed over.
        for (const char* letter = order; *letter; ++letter) {
            const char name[2] = {*letter, 0};
            char path[261] = {};
            // Set anew in each round, because the query overwrites it with the length it found.
            win::DWORD length = sizeof path - 1;
            if (win::RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<win::BYTE*>(path), &length) == 0 &&
                *path)
                win::SendMessage(pathBox_.GetSafeHwnd(), win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(path));
        }
    }
    win::RegCloseKey(key);
}

// An empty path is refused, and the question stays.
void CSourcePathDlg::OnOK()
{
    const std::string typed = windowText(pathBox_.GetSafeHwnd());
    if (typed.empty()) {
        win::MessageBox(GetSafeHwnd(), LoadInstallerString(StrNoSourcePath).c_str(), caption_.c_str(),
                        win::MB_OK | win::MB_ICONINFORMATION);
        return;
    }
    // Until now path_ held the list of proposals; from here on it is the single path that was
    // typed or picked.
    path_ = typed;
    EndDialog(win::IDOK);
}

// The picker starts in the directory now in the box, and without a choice the text stays as it
// was. OnOK reads the box again, so an edit made after browsing counts.
void CSourcePathDlg::Browse()
{
    const win::HWND box = pathBox_.GetSafeHwnd();
    if (const auto chosen = ChooseDirectory(GetSafeHwnd(), windowText(box))) {
        path_ = *chosen;
        win::SetWindowText(box, path_.c_str());
    }
    // The low word is the start and the high word the end of the selection; 0xFFFF reaches to the
    // end of the text. The whole path is selected, so typing replaces it.
    win::SendMessage(box, win::CB_SETEDITSEL, 0, win::LPARAM(win::MAKELONG(0, 0xFFFF)));
    win::SetFocus(box);
}

// ---- the directory choice ----

win::UINT BrowseDirectoryHook(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    // One directory dialog is open at a time; its request lives as long as the dialog.
    static win::OPENFILENAME* request = nullptr;
    switch (message) {
    case win::WM_INITDIALOG: {
        // Only WM_INITDIALOG brings the request in lParam, so it is kept for the later messages.
        request = reinterpret_cast<win::OPENFILENAME*>(lParam);
        win::SetWindowText(dialog, LoadInstallerString(StrBrowseTitle).c_str());
        std::string prompt;
        // Without a prompt of its own the picker repeats the question of its owner, read from the
        // owner's IdMessage control as in the source path dialog.
        if (request && request->lCustData)
            prompt = reinterpret_cast<const char*>(request->lCustData);
        else if (request)
            prompt = windowText(win::GetDlgItem(request->hwndOwner, IdMessage));
        setItemText(dialog, IdBrowsePrompt, prompt);
        setItemText(dialog, IdBrowseDirectoriesLabel, LoadInstallerString(StrDirectories));
        setItemText(dialog, IdBrowseDrivesLabel, LoadInstallerString(StrDrives));
        setItemText(dialog, win::IDOK, LoadInstallerString(StrOk));
        setItemText(dialog, win::IDCANCEL, LoadInstallerString(StrCancel));
        if (win::GetDlgItem(dialog, IdNetworkButton))
            setItemText(dialog, IdNetworkButton, LoadInstallerString(StrNetwork));
        setItemText(dialog, IdHelpButton, LoadInstallerString(StrHelp));
        FitStaticText(dialog, IdBrowsePrompt);
        // Centred over the question that opened it.
        win::RECT frame, over;
        // The common dialog is no CSetupDialog, so the placing rule of CenterWindow is repeated
        // here, with the desktop window standing in for a missing owner.
        win::GetWindowRect(dialog, &frame);
        win::GetWindowRect(request && request->hwndOwner ? request->hwndOwner : win::GetDesktopWindow(), &over);
        const int width = frame.right - frame.left, height = frame.bottom - frame.top;
        win::SetWindowPos(dialog, 0,
                          std::clamp((over.left + over.right - width) / 2, 0,
                                     std::max(0, win::GetSystemMetrics(win::SM_CXSCREEN) - width)),
                          std::clamp((over.top + over.bottom - height) / 2, 0,
                                     std::max(0, win::GetSystemMetrics(win::SM_CYSCREEN) - height)),
                          0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        return 0;
    }
    case win::WM_COMMAND:
        if (wParam == win::WPARAM(win::IDOK) && request) {
            // The directory shown is the answer: no file is looked for.
            const std::string shown = windowText(win::GetDlgItem(dialog, IdCurrentDirectory));
            // A path that does not fit is cut to one character less than the buffer, which leaves
            // room for the zero: 259 characters for the buffer of ChooseDirectory.
            if (request->lpstrFile && request->nMaxFile > 0) {
                const std::size_t length = std::min<std::size_t>(shown.size(), request->nMaxFile - 1);
                std::memcpy(request->lpstrFile, shown.data(), length);
                request->lpstrFile[length] = 0;
            }
            // The value 1 becomes the result of GetOpenFileName, which ChooseDirectory tests for.
            // Returning 1 keeps the common dialog from handling OK itself, which would demand a
            // file name.
            win::EndDialog(dialog, 1);
            return 1;
        }
        return 0;
    // The request is a local variable of ChooseDirectory and is gone soon after the window, so the
    // pointer must not outlive the dialog.
    case win::WM_NCDESTROY:
        request = nullptr;
        return 0;
    default:
        return 0;
    }
}

// Gives no value both when the user cancels and when the dialog cannot be opened; the caller
// cannot tell the two apart.
std::optional<std::string> ChooseDirectory(win::HWND owner, const std::string& start, const char* prompt)
{
    char chosen[260] = {};
    win::OPENFILENAME request;
    request.hwndOwner = owner;
    request.hInstance = InstallerInstance();
    request.lpstrFile = chosen;
    request.nMaxFile = sizeof chosen;
    request.lpstrInitialDir = start.c_str();
    // The template and hook flags turn the file dialog into a directory picker. OFN_NOCHANGEDIR
    // restores the current directory afterwards, since moving through directories in the dialog
    // would otherwise change it for the whole program.
    request.Flags = win::OFN_ENABLETEMPLATE | win::OFN_ENABLEHOOK | win::OFN_NOCHANGEDIR | win::OFN_HIDEREADONLY;
    request.lCustData = reinterpret_cast<win::LPARAM>(prompt);
    request.lpfnHook = &BrowseDirectoryHook;
    // A number sign followed by digits is the text form of a numeric resource id. The string has
    // to stay alive until the dialog has closed, as the request only points to it.
    const std::string name = "#" + std::to_string(int(DialogId::BrowseDirectory));
    request.lpTemplateName = name.c_str();
    if (win::GetOpenFileName(&request) != 1)
        return std::nullopt;
    return std::string(chosen);
}

// ---- the replace question ----

CReplaceFileDlg::CReplaceFileDlg(const std::string& displayName, win::HWND parent)
    : CReplaceFileDlg(FormatMessageText(LoadInstallerString(StrReplaceQuestion), displayName),
                      LoadInstallerString(StrReplaceQuestionSecondLine), parent)
{
}

// The constructor that takes a display name formats the standard question and delegates here, so a
// caller may also bring both texts ready made.
CReplaceFileDlg::CReplaceFileDlg(std::string message, std::string secondLine, win::HWND parent)
    : CSetupDialog(DialogId::ReplaceFile, parent), message_(std::move(message)), secondLine_(std::move(secondLine))
{
}

// Yes, No and Replace All have entries of their own; Cancel has none here and is left to the maps
// of the base classes.
APPFRAME_BEGIN_MESSAGE_MAP(CReplaceFileDlg, CSetupDialog)
appframe::OnCommand<&CReplaceFileDlg::OnYes>(win::WORD(win::IDYES)),
    appframe::OnCommand<&CReplaceFileDlg::OnNo>(win::WORD(win::IDNO)),
    appframe::OnCommand<&CReplaceFileDlg::OnReplaceAll>(win::WORD(IdNoteButton)),
    APPFRAME_END_MESSAGE_MAP()

        win::BOOL CReplaceFileDlg::OnInitDialog()
{
    const win::HWND dialog = GetSafeHwnd();
    win::SetWindowText(dialog, InstallerTitle().c_str());
    setItemText(dialog, IdMessage, message_ + "\n\n" + secondLine_);
    setItemText(dialog, win::IDYES, LoadInstallerString(StrYes));
    setItemText(dialog, win::IDNO, LoadInstallerString(StrNo));
    setItemText(dialog, IdNoteButton, LoadInstallerString(StrReplaceAll));
    setItemText(dialog, win::IDCANCEL, LoadInstallerString(StrCancel));
    focusLater(win::GetDlgItem(dialog, win::IDYES));
    CenterWindow();
    return win::FALSE;
}

// Each answer closes the dialog with IDOK, so the modal result only says that an answer was given;
// which one it was stands in answer_.
void CReplaceFileDlg::answerWith(Answer answer)
{
    answer_ = answer;
    EndDialog(win::IDOK);
}

// ---- the licence agreement ----

CTextViewDlg::CTextViewDlg(std::string path, win::HWND parent)
    : CSetupDialog(DialogId::TextView, parent), path_(std::move(path))
{
}

// A missing, empty or unreadable file does not stop the dialog: it opens with nothing loaded into
// the text box, and the focus is not moved to the accept button.
win::BOOL CTextViewDlg::OnInitDialog()
{
    const win::HWND dialog = GetSafeHwnd();
    win::SetWindowText(dialog, InstallerTitle().c_str());
    setItemText(dialog, IdCurrentDirectory, LoadInstallerString(StrAgreementTitle));
    setItemText(dialog, IdAgreementIntro, LoadInstallerString(StrAgreementIntro));
    setItemText(dialog, win::IDOK, LoadInstallerString(StrAccept));
    setItemText(dialog, win::IDCANCEL, LoadInstallerString(StrDoNotAccept));
    text_.SubclassDlgItem(IdAgreementText, dialog);

    bool shown = false;
    win::FindData found;
    // The search supplies the file size, which stays in found after the search handle is closed.
    // The file is opened only when the search found it.
    const win::FindHandle search = win::FindFirstFileA(path_.c_str(), &found);
    win::OFSTRUCT info{};
    const win::HFILE file = search != win::INVALID_FIND_HANDLE
                                ? win::OpenFile(path_.c_str(), &info, win::OF_READ | win::OF_SHARE_DENY_WRITE)
                                : win::HFILE_ERROR;
    if (search != win::INVALID_FIND_HANDLE)
        win::FindClose(search);
    if (file != win::HFILE_ERROR) {
        const win::DWORD size = found.size;
        // The extra byte holds the closing zero when the text does not end in a control character.
        // An empty file skips the allocation.
        const win::HGLOBAL block = size ? win::GlobalAlloc(win::GMEM_MOVEABLE, size + 1) : 0;
        if (auto* text = static_cast<char*>(block ? win::GlobalLock(block) : nullptr)) {
            // The count is 0 at the end of the file and negative on an error. Requiring more than
            // 0 also keeps the index got - 1 inside the block.
            const win::LONG got = win::_hread(file, text, win::LONG(size));
            if (got > 0) {
                // A closing control character (the last line feed) gives way to the end of the text, and so does
                // the carriage return of a closing DOS line end, which the text box would show as a character.
                if (static_cast<unsigned char>(text[got - 1]) < 0x20) {
                    // "Yes" with a DOS line end is 5 bytes: positions 4 and 3 both become zero and
                    // "Yes" remains. Plain "Yes" is 3 bytes and gets its zero at position 3, the
                    // extra byte of the block.
                    if (got >= 2 && text[got - 1] == '\n' && text[got - 2] == '\r')
                        text[got - 2] = 0;
                    text[got - 1] = 0;
                } else {
                    text[got] = 0;
                }
                setItemText(dialog, IdAgreementText, text);
                focusLater(win::GetDlgItem(dialog, win::IDOK));
                shown = true;
            }
            win::GlobalUnlock(block);
        }
        if (block)
            win::GlobalFree(block);
        win::_lclose(file);
    }

    // The text box is made 180 dialog units wide; the dialog, the two lines above it and the second button follow.
    const win::HWND box = text_.GetSafeHwnd();
    win::RECT client;
    win::GetClientRect(box, &client);
    win::RECT frame;
    win::GetWindowRect(box, &frame);
    // With a base width of 8 this is 8 * 180 / 4 = 360 pixels. Multiplying first keeps the
    // fraction: a width of 7 gives 315, where 7 / 4 * 180 would give only 180.
    const int wanted = dialogBaseWidth() * 180 / 4;
    // Measured on the client area but added to the outer width, so borders and a scroll bar do not
    // eat into the text. With 300 pixels of client width and 360 wanted, everything grows by 60; a
    // wider box gives a negative value and shrinks.
    const int grow = wanted - (client.right - client.left);
    const auto sizeFlags = win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE;
    win::SetWindowPos(box, 0, 0, 0, frame.right - frame.left + grow, frame.bottom - frame.top, sizeFlags);
    const auto widen = [&](win::HWND window) {
        win::RECT r;
        win::GetWindowRect(window, &r);
        win::SetWindowPos(window, 0, 0, 0, r.right - r.left + grow, r.bottom - r.top, sizeFlags);
    };
    widen(dialog);
    widen(win::GetDlgItem(dialog, IdCurrentDirectory));
    widen(win::GetDlgItem(dialog, IdAgreementIntro));
    const win::HWND second = win::GetDlgItem(dialog, win::IDCANCEL);
    win::RECT r;
    win::GetWindowRect(second, &r);
    // GetWindowRect answers in screen coordinates, while a child window is placed in those of its
    // parent. The count of 2 converts both corners of the rectangle. The button is moved by the
    // growth and keeps its size.
    win::MapWindowPoints(0, dialog, reinterpret_cast<win::POINT*>(&r), 2);
    win::SetWindowPos(second, 0, r.left + grow, r.top, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    // Centred once it has its width, so that the widening leaves it centred; an empty agreement stays where it is.
    if (shown)
        CenterWindow();
    return win::FALSE;
}

} // namespace setup
