// The file-open and file-save dialogs: a name, the files of the chosen type, the folders, the drive; the answer is
// checked against the PC's disks before the dialog ends.
#include "platform/commdlg/commdlg.h"
#include "platform/commdlg/templates.h"
#include "platform/kernel/memory.h"
#include "platform/machine/machine.h"
#include "platform/machine/storage.h"
#include "platform/user/controls.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace win::commdlg {

namespace {

// Carries one dialog from request to answer. runFileDialog keeps a FileDialog on its stack and
// passes its address through WM_INITDIALOG to fileDialogProcedure, which files it under the window
// handle and finds it there for later messages. initialise turns the request into controls, and
// fillLists reloads the lists whenever folder or pattern changes. accept checks the typed name,
// writes the answer into the caller's request and ends the dialog. The reason for a failure goes
// into one shared error value, which the font dialog sets too.
struct FileDialog {
    OPENFILENAME* request = nullptr;
    bool save = false;
    // Where names without a drive or leading backslash are looked up. Browsing changes this field
    // only, not the machine's current directory.
    std::string folder;
    // Kept in the order the descriptions go into cmb1, because the index selected there is used
    // directly as an index here.
    std::vector<std::pair<std::string, std::string>> filters; // description, pattern
    // Stays "*.*" when the request brings no filters. A chosen filter or a pattern typed by hand
    // replaces it.
    std::string pattern = "*.*";
};

// The pointers are borrowed from runFileDialog's stack. An entry is made at WM_INITDIALOG and must
// be gone before that frame ends, which WM_NCDESTROY sees to.
std::map<HWND, FileDialog*>& fileDialogs()
{
    static std::map<HWND, FileDialog*> dialogs;
    return dialogs;
}

// Returned by reference so that callers can assign to it as well as read it. There is one value
// for all dialogs, not one per window.
DWORD& lastError()
{
    static DWORD error = 0;
    return error;
}

std::string lower(std::string text)
{
    // The cast matters: tolower is undefined for a negative char, which letters beyond ASCII can
    // be.
    for (auto& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Adds a backslash only where one is needed: "C:\" and "a.txt" give "C:\a.txt", "C:\DOCS" and
// "a.txt" give "C:\DOCS\a.txt". An empty folder gives the name alone.
std::string joined(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// Walks the pairs until an empty description. "Text\0*.TXT\0\0" gives one pair; a null filter
// gives none, and a description with no pattern after it is dropped.
std::vector<std::pair<std::string, std::string>> filtersOf(const char* filter)
{
    std::vector<std::pair<std::string, std::string>> filters;
    while (filter && *filter) {
        std::string description = filter;
        // Steps over the text and its terminating zero to the start of the next text.
        filter += description.size() + 1;
        if (!*filter)
            break;
        std::string pattern = filter;
        filter += pattern.size() + 1;
        filters.emplace_back(std::move(description), std::move(pattern));
    }
    return filters;
}

// The entries of a folder matching each of a ";"-separated list of patterns.
std::vector<machine::FoundEntry> entries(const std::string& folder, const std::string& patterns, BYTE attributes)
{
    std::vector<machine::FoundEntry> found;
    machine::Machine* pc = machine::runningMachine();
    if (!pc)
        return found;
    const auto where = pc->resolve(folder);
    std::size_t start = 0;
    // For "*.TXT;*.DOC" (11 characters) the pieces are 0 to 5 and 6 to 11; start then becomes 12
    // and the loop ends. The min turns "no more semicolons" into the end of the list. Pieces are
    // not trimmed, so a blank after a semicolon belongs to the pattern.
    while (start <= patterns.size()) {
        const std::size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string pattern = patterns.substr(start, end - start);
        auto search = pc->storage().search(where, pattern, attributes);
        // A file that matches two patterns is listed once. A search that fails adds nothing and
        // the next pattern is still tried.
        if (search.ok())
            while (auto entry = search.value->next())
                if (std::none_of(found.begin(), found.end(), [&](const auto& e) { return e.name == entry->name; }))
                    found.push_back(*entry);
        start = end + 1;
    }
    return found;
}

// Prefers the short name. The text is more than decoration: a click copies it to edt1, and accept
// then resolves it as a file name.
std::string displayName(const machine::FoundEntry& entry)
{
    return lower(entry.shortName.empty() ? entry.name : entry.shortName);
}

// Shows d.folder and d.pattern as they stand, so callers set both first. The name field is left
// alone; callers that want the pattern shown there set it afterwards.
void fillLists(HWND dialog, FileDialog& d)
{
    SetDlgItemText(dialog, stc1, lower(d.folder).c_str());
    SendDlgItemMessage(dialog, lst1, LB_RESETCONTENT, 0, 0);
    for (const auto& entry : entries(d.folder, d.pattern, machine::AttributeArchive | machine::AttributeReadOnly))
        if (!(entry.attributes & machine::AttributeDirectory))
            SendDlgItemMessage(dialog, lst1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(displayName(entry).c_str()));
    SendDlgItemMessage(dialog, lst2, LB_RESETCONTENT, 0, 0);
    // A root such as "C:\" has three characters and no parent to go to; "C:\DOCS" has seven and
    // gets the entry.
    if (d.folder.size() > 3)
        SendDlgItemMessage(dialog, lst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("[..]"));
    // Folders are searched with "*.*" whatever the file pattern is, so a filter never hides the
    // way to another folder. The "." and ".." entries are skipped because "[..]" was added above.
    for (const auto& entry : entries(d.folder, "*.*", machine::AttributeDirectory))
        if ((entry.attributes & machine::AttributeDirectory) && entry.name != "." && entry.name != "..") {
            const std::string shown = "[" + displayName(entry) + "]";
            SendDlgItemMessage(dialog, lst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        }
}

// A null buffer counts as success: the caller did not ask for that text. Otherwise the text must
// fit with its terminating zero, so "C:\A.TXT" needs 9 bytes; if it does not fit, nothing is
// written.
bool copyOut(char* buffer, DWORD size, const std::string& text)
{
    if (!buffer)
        return true;
    if (text.size() + 1 > size)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// Does nothing unless the target is an existing folder, so d.folder keeps its last good value. The
// resolved path is stored, not the text passed in, which can end in "..".
void changeFolder(HWND dialog, FileDialog& d, const std::string& to)
{
    machine::Machine* pc = machine::runningMachine();
    const auto where = pc->resolve(to);
    if (!where.ok() || !where.exists || !where.isDirectory)
        return;
    d.folder = where.dosPath();
    fillLists(dialog, d);
    SetDlgItemText(dialog, edt1, lower(d.pattern).c_str());
}

// What OK does with the name typed: a pattern filters, a folder opens, a file ends the dialog if it passes the checks.
void accept(HWND dialog, FileDialog& d)
{
    char typed[260];
    GetDlgItemText(dialog, edt1, typed, sizeof typed);
    std::string name = typed;
    // Only trailing blanks go. A name of nothing but blanks becomes empty, and OK then leaves the
    // dialog as it is.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.empty())
        return;
    // Must come before the path is resolved, since a wildcard text names no single file. The
    // selection in cmb1 does not follow the typed pattern.
    if (name.find_first_of("*?") != std::string::npos) {
        d.pattern = name;
        fillLists(dialog, d);
        return;
    }
    machine::Machine* pc = machine::runningMachine();
    // Other names are joined to the folder on show first; resolved alone they would not be tied to
    // what the person has browsed to.
    const bool absolute = name.find(':') != std::string::npos || name.front() == '\\';
    std::string path = absolute ? name : joined(d.folder, name);
    auto where = pc->resolve(path);
    // Comes before the default extension and the file checks, so typing a folder's name opens it
    // instead of looking for a file.
    if (where.ok() && where.exists && where.isDirectory) {
        changeFolder(dialog, d, path);
        return;
    }
    const OPENFILENAME& r = *d.request;
    const std::string title = r.lpstrTitle ? r.lpstrTitle : d.save ? "Save As" : "Open";
    const std::size_t slash = path.rfind('\\');
    // The dot is sought from the last backslash on, so dots in folder names do not count:
    // "C:\MY.DIR\NOTES" with "TXT" becomes "C:\MY.DIR\NOTES.TXT". A file that exists under the
    // bare name is taken as typed. After the change the path has to be resolved again, because the
    // checks below read where.
    if (r.lpstrDefExt && *r.lpstrDefExt &&
        path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos && !(where.ok() && where.exists)) {
        path += std::string(".") + r.lpstrDefExt;
        where = pc->resolve(path);
    }
    if (!where.ok() || name.find_first_of("\"<>|") != std::string::npos) {
        MessageBox(dialog, (path + "\nThe file name is not valid.").c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const std::string full = where.dosPath();
    if ((r.Flags & OFN_FILEMUSTEXIST) && !where.exists) {
        MessageBox(dialog, (lower(full) + "\nFile not found.\nCheck that the right file name was given.").c_str(),
                   title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Tests the folder only, so a new file in an existing folder passes.
    if ((r.Flags & OFN_PATHMUSTEXIST) && !pc->resolve(where.parentPath()).exists) {
        MessageBox(dialog, (lower(where.parentPath()) + "\nThe folder does not exist.").c_str(), title.c_str(),
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Asked after the other checks, so nobody confirms replacing a file that is then refused. Any
    // answer but Yes keeps the dialog open.
    if (d.save && (r.Flags & OFN_OVERWRITEPROMPT) && where.exists &&
        MessageBox(dialog, (lower(full) + " already exists.\nDo you want to replace it?").c_str(), title.c_str(),
                   MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // For "C:\DOCS\A.TXT" offset is 8, the dot is at 9 and the extension starts at 10. Without a
    // dot, nFileExtension is the length of the path and so points at its terminating zero.
    const std::size_t offset = full.rfind('\\') + 1;
    const std::size_t dot = full.find('.', offset);
    OPENFILENAME& out = *d.request;
    if (!copyOut(out.lpstrFile, out.nMaxFile, full) ||
        !copyOut(out.lpstrFileTitle, out.nMaxFileTitle, full.substr(offset))) {
        // IDABORT makes runFileDialog return FALSE just as a cancel does; the error value is what
        // tells the two apart.
        lastError() = FNERR_BUFFERTOOSMALL;
        EndDialog(dialog, IDABORT);
        return;
    }
    out.nFileOffset = UINT(offset);
    out.nFileExtension = UINT(dot == std::string::npos ? full.size() : dot + 1);
    // The list counts from 0 and the request from 1. With nothing selected the message gives -1,
    // which becomes 0.
    out.nFilterIndex = DWORD(SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0) + 1);
    if (!d.save && !(r.Flags & OFN_HIDEREADONLY) && IsDlgButtonChecked(dialog, chx1))
        out.Flags |= OFN_READONLY;
    EndDialog(dialog, IDOK);
}

// Runs once, from WM_INITDIALOG. Pattern and folder are both settled before fillLists, which needs
// them.
void initialise(HWND dialog, FileDialog& d)
{
    const OPENFILENAME& r = *d.request;
    if (r.lpstrTitle)
        SetWindowText(dialog, r.lpstrTitle);
    d.filters = filtersOf(r.lpstrFilter);
    for (const auto& [description, pattern] : d.filters)
        SendDlgItemMessage(dialog, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description.c_str()));
    // An index of 0 or one past the last filter falls back to the first filter; with three
    // filters, 2 selects element 1.
    const std::size_t chosen = r.nFilterIndex >= 1 && r.nFilterIndex <= d.filters.size() ? r.nFilterIndex - 1 : 0;
    if (!d.filters.empty()) {
        SendDlgItemMessage(dialog, cmb1, CB_SETCURSEL, chosen, 0);
        d.pattern = d.filters[chosen].second;
    }
    machine::Machine* pc = machine::runningMachine();
    const std::string start = r.lpstrInitialDir && *r.lpstrInitialDir ? r.lpstrInitialDir : pc->currentDirectory();
    const auto where = pc->resolve(start);
    // A starting folder that cannot be found is not an error; the current directory takes its
    // place.
    d.folder = where.ok() && where.exists ? where.dosPath() : pc->currentDirectory();
    const std::string drive = lower(d.folder.substr(0, 2));
    SendDlgItemMessage(dialog, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(drive.c_str()));
    SendDlgItemMessage(dialog, cmb2, CB_SETCURSEL, 0, 0);
    fillLists(dialog, d);
    const bool named = r.lpstrFile && *r.lpstrFile;
    // The lowered pattern is a temporary that lives until the call returns, so its c_str is valid
    // here but could not be kept in a variable.
    SetDlgItemText(dialog, edt1, named ? r.lpstrFile : lower(d.pattern).c_str());
    if (r.Flags & OFN_HIDEREADONLY)
        ShowWindow(GetDlgItem(dialog, chx1), SW_HIDE);
    else
        CheckDlgButton(dialog, chx1, (r.Flags & OFN_READONLY) ? 1 : 0);
    if (!(r.Flags & OFN_SHOWHELP))
        ShowWindow(GetDlgItem(dialog, pshHelp), SW_HIDE);
}

// Gives an empty text when nothing is selected. LB_GETTEXT is told no buffer size, so an entry
// must fit in 260 bytes with its terminating zero.
std::string listText(HWND dialog, int list)
{
    const LRESULT index = SendDlgItemMessage(dialog, list, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return {};
    char text[260];
    SendDlgItemMessage(dialog, list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    return text;
}

BOOL fileDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Registered before initialise runs, because filling the controls can send messages back to
    // this procedure. Messages that arrive before WM_INITDIALOG find no entry and get FALSE.
    if (message == WM_INITDIALOG)
        fileDialogs()[dialog] = reinterpret_cast<FileDialog*>(lParam);
    FileDialog* d = fileDialogs().contains(dialog) ? fileDialogs()[dialog] : nullptr;
    if (!d)
        return FALSE;
    OPENFILENAME& r = *d->request;
    const bool hooked = (r.Flags & OFN_ENABLEHOOK) && r.lpfnHook;
    // The hook sees WM_INITDIALOG, with the request itself, once the dialog is filled in: a template's own
    // controls can then be set from the standard ones.
    if (message == WM_INITDIALOG) {
        initialise(dialog, *d);
        if (hooked)
            r.lpfnHook(dialog, message, wParam, reinterpret_cast<LPARAM>(&r));
        return TRUE;
    }
    // Every other message reaches the hook first. Its answer stands for the dialog's own: for WM_CTLCOLOR that is
    // the brush.
    if (hooked)
        if (const UINT answer = r.lpfnHook(dialog, message, wParam, lParam))
            return BOOL(answer);
    switch (message) {
    case WM_NCDESTROY:
        // The handle may be used again for another window, which must not find a pointer to a
        // finished dialog.
        fileDialogs().erase(dialog);
        return FALSE;
    case WM_COMMAND: {
        // The control's id comes in wParam alone; the notification code is the high word of
        // lParam.
        const WORD code = HIWORD(DWORD(lParam));
        switch (wParam) {
        case IDOK:
            accept(dialog, *d);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case pshHelp:
            // Registering the same text gives the same number, so an owner that registers
            // HELPMSGSTRING recognises this message.
            SendMessage(r.hwndOwner, RegisterWindowMessage(HELPMSGSTRING), dialog, reinterpret_cast<LPARAM>(&r));
            return TRUE;
        case lst1:
            // A double click relies on the selection change before it, which has already put the
            // name in edt1 for accept to read.
            if (code == LBN_SELCHANGE)
                SetDlgItemText(dialog, edt1, listText(dialog, lst1).c_str());
            else if (code == LBN_DBLCLK)
                accept(dialog, *d);
            return TRUE;
        case lst2:
            if (code == LBN_DBLCLK) {
                const std::string entry = listText(dialog, lst2);
                // Takes the brackets off again: "[docs]" gives "docs" and "[..]" gives "..". The
                // size test also stops the empty text that means no selection.
                if (entry.size() > 2)
                    changeFolder(dialog, *d, joined(d->folder, entry.substr(1, entry.size() - 2)));
            }
            return TRUE;
        case cmb1:
            if (code == CBN_SELCHANGE) {
                const LRESULT index = SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0);
                if (index >= 0 && std::size_t(index) < d->filters.size()) {
                    d->pattern = d->filters[std::size_t(index)].second;
                    fillLists(dialog, *d);
                    SetDlgItemText(dialog, edt1, lower(d->pattern).c_str());
                }
            }
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// The dialog is modal, so d outlives every message that uses it. TRUE is returned for IDOK alone;
// cancel, abort and failure all give FALSE.
BOOL runFileDialog(OPENFILENAME* request, bool save)
{
    // Cleared first, so that after a cancel the error reads 0 and not the reason of an earlier
    // failure.
    lastError() = 0;
    if (!request || !machine::runningMachine()) {
        lastError() = CDERR_INITIALIZATION;
        return FALSE;
    }
    FileDialog d;
    d.request = request;
    d.save = save;
    int result = -1;
    const LPARAM state = reinterpret_cast<LPARAM>(&d);
    // Wins over OFN_ENABLETEMPLATE when both flags are set; hInstance is then read as a memory
    // handle, not as a module.
    if (request->Flags & OFN_ENABLETEMPLATEHANDLE) {
        // The template was loaded by the program; the dialog reads no further than the block reaches.
        const HGLOBAL block = HGLOBAL(request->hInstance);
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
        if (!bytes) {
            lastError() = CDERR_LOCKRESFAILURE;
            return FALSE;
        }
        result = DialogBoxIndirectParam(0, {bytes, GlobalSize(block)}, request->hwndOwner, fileDialogProcedure, state);
        // The block stays locked until the dialog has ended, since bytes points into it.
        GlobalUnlock(block);
        if (result == -1)
            lastError() = CDERR_DIALOGFAILURE;
    } else if ((request->Flags & OFN_ENABLETEMPLATE) && request->lpTemplateName) {
        result = DialogBoxParam(request->hInstance, ResourceKey(request->lpTemplateName), request->hwndOwner,
                                fileDialogProcedure, state);
        if (result == -1)
            lastError() = CDERR_FINDRESFAILURE;
    } else {
        result = DialogBoxIndirectParam(0, fileDialogTemplate(save), request->hwndOwner, fileDialogProcedure, state);
    }
    return result == IDOK;
}

} // namespace

// Gives code outside this file's unnamed namespace a way to read and set the same error value.
DWORD& extendedError()
{
    return lastError();
}

} // namespace win::commdlg

namespace win {

BOOL GetOpenFileName(OPENFILENAME* request)
{
    return commdlg::runFileDialog(request, false);
}

BOOL GetSaveFileName(OPENFILENAME* request)
{
    return commdlg::runFileDialog(request, true);
}

// Reading does not clear the value; the next dialog to start does.
DWORD CommDlgExtendedError()
{
    return commdlg::extendedError();
}

} // namespace win
