// The installer's small dialogs outside its sheet: a modeless note asking the person to wait (optionally with one
// button), the source path question with its directory choice, the replace question and the licence agreement.
//
// Each runs from the copy of its template that LoadDialogTemplate makes on the newer shells, else from the resource;
// takes its texts from the string table when it opens; takes its colours from the window that opened it (WM_CTLCOLOR
// goes to that window first); and centres itself over its owner.
#pragma once

#include "platform/appframe/appframe.h"
#include "platform/commdlg/commdlg.h"
#include "src/setup/app/ownercontrols.h"
#include "src/setup/app/setupresources.h"

#include <optional>
#include <string>
#include <variant>

namespace setup {

// A text given as a string-table id or as the text itself.
class TextOrId {
public:
    TextOrId(win::UINT id) : value_(id) {}
    TextOrId(const char* text) : value_(text ? std::string(text) : std::string()) {}
    TextOrId(std::string text) : value_(std::move(text)) {}
    std::string resolve() const;

private:
    std::variant<win::UINT, std::string> value_;
};

// What the installer's dialogs share: a framework dialog of the installer's own template (from the installer's
// module), run by the system's dialog box, that takes its colours from its owner and centres itself. OK and Cancel end
// it, as the framework's dialogs do; WM_INITDIALOG reaches OnInitDialog, true when it did not set the focus.
class CSetupDialog : public appframe::CDialog {
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    CSetupDialog(DialogId id, win::HWND owner) : id_(id), owner_(owner) {}

    // Modal: the value given to EndDialog, -1 when the dialog could not be made.
    int DoModal() override;
    win::HWND GetSafeHwnd() const { return m_hWnd; }
    win::HWND parent() const { return owner_; }

protected:
    // Modeless: true when the window was made.
    bool CreateModeless();
    void CenterWindow() const;
    void SetParent(win::HWND owner) { owner_ = owner; }

    win::LRESULT OnCtlColor(win::WPARAM dc, win::LPARAM lParam);
    win::LRESULT OnDrawItem(win::WPARAM wParam, win::LPARAM lParam);

private:
    std::vector<win::BYTE> templateBytes(win::HGLOBAL& copy) const;

    DialogId id_;
    win::HWND owner_;
};

// The note of a long step: caption, message and an optional button, whose press sends InfoBoxButtonCommand to the
// window that showed it. Destroying the object destroys the note.
class CInfoBox : public CSetupDialog {
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    CInfoBox(const TextOrId& caption, const TextOrId& message, const TextOrId& button);
    // 1 when the note was made and shown, 0 when making it failed.
    int Show(win::HWND parent, int showCommand);
    void SetMessage(const std::string& message);

protected:
    win::BOOL OnInitDialog() override;
    // Enter and Esc leave the note alone; its owner ends it.
    void OnOK() override {}
    void OnCancel() override {}
    void OnButton();

private:
    std::string caption_;
    std::string message_;
    std::string button_;
    win::HWND shownBy_ = 0;
};

// The source path question: a combo box of candidate paths (the given comma-separated list, then the system's earlier
// installation sources), OK, Cancel and Browse.
class CSourcePathDlg : public CSetupDialog {
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    CSourcePathDlg(std::string caption, std::string prompt, std::string paths, win::HWND parent);
    // After IDOK: the path accepted.
    const std::string& path() const { return path_; }
    virtual void Browse();

protected:
    win::BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void addEarlierSources();

    std::string caption_;
    std::string prompt_;
    std::string path_;
    COwnerComboBox pathBox_;
};

// The hook of the directory choice made from the common file dialog: prompt, labels and OK, which takes the directory
// shown rather than a file.
win::UINT BrowseDirectoryHook(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// Asks for a directory, starting at the one given; the directory chosen, or none when the person cancelled.
std::optional<std::string> ChooseDirectory(win::HWND owner, const std::string& start, const char* prompt = nullptr);

// The replace question. Its answer is one of the answer texts' ids: 139 keep the file on the computer, 140 replace
// it, 141 replace it and every further one.
class CReplaceFileDlg : public CSetupDialog {
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    enum Answer : win::WORD { Keep = 139, Replace = 140, ReplaceAll = 141 };
    // The question about a file by its display name, in string 506.
    CReplaceFileDlg(const std::string& displayName, win::HWND parent);
    // The question as composed already (string 506 filled in, or the script's own text), and its second line.
    CReplaceFileDlg(std::string message, std::string secondLine, win::HWND parent);
    Answer answer() const { return answer_; }

protected:
    win::BOOL OnInitDialog() override;
    void OnOK() override { answerWith(Keep); } // Enter on the default button
    void OnYes() { answerWith(Keep); }
    void OnNo() { answerWith(Replace); }
    void OnReplaceAll() { answerWith(ReplaceAll); }

private:
    void answerWith(Answer answer);

    std::string message_;
    std::string secondLine_;
    Answer answer_ = Keep;
};

// The licence agreement, read from a text file, to be accepted (IDOK) or not (IDCANCEL).
class CTextViewDlg : public CSetupDialog {
public:
    CTextViewDlg(std::string path, win::HWND parent);

protected:
    win::BOOL OnInitDialog() override;

private:
    std::string path_;
    COwnerEdit text_;
};

} // namespace setup
