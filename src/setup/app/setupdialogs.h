// The installer's small dialogs outside its sheet: a modeless note asking the person to wait (optionally with one
// button), the source path question with its directory choice, the replace question and the licence agreement.
//
// Each runs from the copy of its template that LoadDialogTemplate makes on the newer shells, else from the resource;
// takes its texts from the string table when it opens; takes its colours from the window that opened it (WM_CTLCOLOR
// goes to that window first); and centres itself over its owner.
#pragma once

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

// What the installer's dialogs share: the template, the dialog procedure, the colours and the centring.
class CSetupDialog {
public:
    CSetupDialog(DialogId id, win::HWND parent) : id_(id), parent_(parent) {}
    virtual ~CSetupDialog();
    CSetupDialog(const CSetupDialog&) = delete;
    CSetupDialog& operator=(const CSetupDialog&) = delete;

    // Modal: the value given to EndDialog, -1 when the dialog could not be made.
    virtual int DoModal();
    win::HWND GetSafeHwnd() const { return window_; }
    win::HWND parent() const { return parent_; }

protected:
    // Modeless: true when the window was made.
    bool CreateModeless();
    // Answers of the dialog procedure: true when the message was handled (WM_INITDIALOG: the focus was not set).
    virtual bool OnInitDialog() { return true; }
    virtual bool OnCommand(win::WPARAM id, win::LPARAM lParam);
    void EndDialog(int result) { win::EndDialog(window_, result); }
    void CenterWindow() const;
    void SetParent(win::HWND parent) { parent_ = parent; }

private:
    static win::BOOL procedure(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
    std::vector<win::BYTE> templateBytes(win::HGLOBAL& copy) const;

    DialogId id_;
    win::HWND parent_;
    win::HWND window_ = 0;
};

// The note of a long step: caption, message and an optional button, whose press sends the command 4096 to the window
// that showed it. Destroying the object destroys the note.
class CInfoBox : public CSetupDialog {
public:
    CInfoBox(const TextOrId& caption, const TextOrId& message, const TextOrId& button);
    // 1 when the note was made and shown, 0 when making it failed.
    int Show(win::HWND parent, int showCommand);
    void SetMessage(const std::string& message);

protected:
    bool OnInitDialog() override;
    bool OnCommand(win::WPARAM id, win::LPARAM lParam) override;

private:
    std::string caption_;
    std::string message_;
    std::string button_;
    win::HWND owner_ = 0;
};

// The source path question: a combo box of candidate paths (the given comma-separated list, then the system's earlier
// installation sources), OK, Cancel and Browse.
class CSourcePathDlg : public CSetupDialog {
public:
    CSourcePathDlg(std::string caption, std::string prompt, std::string paths, win::HWND parent);
    // After IDOK: the path accepted.
    const std::string& path() const { return path_; }
    virtual void Browse();

protected:
    bool OnInitDialog() override;
    bool OnCommand(win::WPARAM id, win::LPARAM lParam) override;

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
public:
    enum Answer : win::WORD { Keep = 139, Replace = 140, ReplaceAll = 141 };
    // The question about a file by its display name, in string 506.
    CReplaceFileDlg(const std::string& displayName, win::HWND parent);
    // The question as composed already (string 506 filled in, or the script's own text), and its second line.
    CReplaceFileDlg(std::string message, std::string secondLine, win::HWND parent);
    Answer answer() const { return answer_; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(win::WPARAM id, win::LPARAM lParam) override;

private:
    std::string message_;
    std::string secondLine_;
    Answer answer_ = Keep;
};

// The licence agreement, read from a text file, to be accepted (IDOK) or not (IDCANCEL).
class CTextViewDlg : public CSetupDialog {
public:
    CTextViewDlg(std::string path, win::HWND parent);

protected:
    bool OnInitDialog() override;

private:
    std::string path_;
    COwnerEdit text_;
};

} // namespace setup
