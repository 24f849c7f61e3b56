// The application framework: a program as one application object, windows and dialogs as C++ objects whose messages
// reach member functions through message maps, and property sheets with the framework's own tab strip.
//
// A program declares one static object of a class derived from CWinApp and enters through RunApplication:
//
//     class CMyApp : public appframe::CWinApp { BOOL InitInstance() override; };
//     static CMyApp theApp;
//     CORVEX_PROGRAM_MAIN(appframe::RunApplication)
//
// RunApplication calls InitInstance; when that answers true the main message loop (Run) follows, else ExitInstance
// is called at once, and its value is the program's exit code.
//
// A window object is attached to its window for the window's life: the framework's window procedure finds the object
// and hands it the message (WindowProc), which looks it up in the class's message map, the derived class's first,
// and otherwise passes it to the default procedure (for a subclassed window, the procedure it had before). The map is
// written with the macros below and holds member functions of the class:
//
//     APPFRAME_BEGIN_MESSAGE_MAP(CMySheet, appframe::CPropertySheet)
//         appframe::OnMessage<&CMySheet::OnTimer>(win::WM_TIMER),
//         appframe::OnCommand<&CMySheet::OnOK>(win::IDOK),
//     APPFRAME_END_MESSAGE_MAP()
//
// A handler is LRESULT (WPARAM, LPARAM) or void () for messages, void () for commands. Inside a handler, Default()
// gives the message to the default procedure.
//
// The framework is a static library: each program that links it has its own application pointer and window map.
#pragma once

#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace appframe {

using win::BOOL;
using win::BYTE;
using win::COLORREF;
using win::DWORD;
using win::FALSE;
using win::HINSTANCE;
using win::HWND;
using win::LONG;
using win::LPARAM;
using win::LRESULT;
using win::MSG;
using win::RECT;
using win::TRUE;
using win::UINT;
using win::WORD;
using win::WPARAM;

// ---- Run-time class records ----

// The record of a class: its name and its base, so that an object can be asked what it is.
struct CRuntimeClass {
    const char* className;
    const CRuntimeClass* baseClass;

    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

// The records a program registers at start, found again by name.
void RegisterRuntimeClass(const CRuntimeClass* record);
const CRuntimeClass* FindRuntimeClass(std::string_view name);

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* record) const;

    static const CRuntimeClass runtimeClassRecord;
};

// In a class: its record and the query. In its source file: the record, naming the base.
#define APPFRAME_DECLARE_RUNTIME_CLASS(theClass)                                                                       \
public:                                                                                                                \
    static const ::appframe::CRuntimeClass runtimeClassRecord;                                                         \
    const ::appframe::CRuntimeClass* GetRuntimeClass() const override;

#define APPFRAME_IMPLEMENT_RUNTIME_CLASS(theClass, baseClass)                                                          \
    const ::appframe::CRuntimeClass theClass::runtimeClassRecord{#theClass, &baseClass::runtimeClassRecord};           \
    const ::appframe::CRuntimeClass* theClass::GetRuntimeClass() const                                                 \
    {                                                                                                                  \
        return &theClass::runtimeClassRecord;                                                                          \
    }

#define APPFRAME_RUNTIME_CLASS(theClass) (&theClass::runtimeClassRecord)

// ---- Message maps ----

class CCmdTarget;

struct MessageMapEntry {
    UINT message = 0;
    WORD id = 0;   // WM_COMMAND: the control or command id
    WORD code = 0; // WM_COMMAND: the notification code
    LRESULT (*call)(CCmdTarget& target, WPARAM wParam, LPARAM lParam) = nullptr; // null ends the entries
};

struct MessageMap {
    const MessageMap* base = nullptr;
    const MessageMapEntry* entries = nullptr;
};

namespace detail {

template <typename Member>
struct MemberOf;
template <typename Class, typename Result, typename... Arguments>
struct MemberOf<Result (Class::*)(Arguments...)> {
    using type = Class;
};

template <auto Handler>
LRESULT callHandler(CCmdTarget& target, WPARAM wParam, LPARAM lParam)
{
    using Class = typename MemberOf<decltype(Handler)>::type;
    auto& object = static_cast<Class&>(target);
    if constexpr (std::is_invocable_v<decltype(Handler), Class&, WPARAM, LPARAM>) {
        if constexpr (std::is_void_v<std::invoke_result_t<decltype(Handler), Class&, WPARAM, LPARAM>>) {
            (object.*Handler)(wParam, lParam);
            return 0;
        } else {
            return LRESULT((object.*Handler)(wParam, lParam));
        }
    } else {
        static_assert(std::is_invocable_v<decltype(Handler), Class&>, "a handler takes (WPARAM, LPARAM) or nothing");
        if constexpr (std::is_void_v<std::invoke_result_t<decltype(Handler), Class&>>) {
            (object.*Handler)();
            return 0;
        } else {
            return LRESULT((object.*Handler)());
        }
    }
}

} // namespace detail

// A window message to a member function.
template <auto Handler>
constexpr MessageMapEntry OnMessage(UINT message)
{
    return {message, 0, 0, &detail::callHandler<Handler>};
}

// WM_COMMAND of a control or command id (and notification code) to a member function.
template <auto Handler>
constexpr MessageMapEntry OnCommand(WORD id, WORD code = 0)
{
    return {win::WM_COMMAND, id, code, &detail::callHandler<Handler>};
}

// In a class: the map's two queries. In its source file: the map's entries between the two macros.
#define APPFRAME_DECLARE_MESSAGE_MAP()                                                                                 \
protected:                                                                                                             \
    const ::appframe::MessageMap* GetMessageMap() const override;                                                      \
                                                                                                                       \
public:                                                                                                                \
    static const ::appframe::MessageMap* ThisMessageMap();

#define APPFRAME_BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                \
    const ::appframe::MessageMap* theClass::GetMessageMap() const                                                      \
    {                                                                                                                  \
        return theClass::ThisMessageMap();                                                                             \
    }                                                                                                                  \
    const ::appframe::MessageMap* theClass::ThisMessageMap()                                                           \
    {                                                                                                                  \
        using MapBase = baseClass;                                                                                     \
        static const ::appframe::MessageMapEntry entries[] = {

#define APPFRAME_END_MESSAGE_MAP()                                                                                     \
    ::appframe::MessageMapEntry {}                                                                                     \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const ::appframe::MessageMap map{MapBase::ThisMessageMap(), entries};                                       \
    return &map;                                                                                                       \
    }

class CCmdTarget : public CObject {
public:
    APPFRAME_DECLARE_RUNTIME_CLASS(CCmdTarget)

    // The handler of a message, the derived class's map first; null when no map has one.
    const MessageMapEntry* FindMessageEntry(UINT message, WPARAM wParam, LPARAM lParam) const;

    static const MessageMap* ThisMessageMap();

protected:
    virtual const MessageMap* GetMessageMap() const;
};

// ---- Windows ----

class CWnd : public CCmdTarget {
    APPFRAME_DECLARE_RUNTIME_CLASS(CWnd)
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    CWnd() = default;
    // A window that is still there is destroyed with its object.
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = 0;
    operator HWND() const { return m_hWnd; }

    // The object attached to a window; null for a window that has none.
    static CWnd* FromHandle(HWND window);

    bool Attach(HWND window);
    HWND Detach();
    // The window's procedure is replaced by the framework's; the one it had stays its default handling.
    bool SubclassWindow(HWND window);
    bool SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // A window of a class registered with RegisterFrameworkClass or of any other class. While it is made, its
    // messages from WM_NCCREATE on reach this object; a handler of WM_NCCREATE that answers 0 fails the creation.
    virtual bool CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, const RECT& rect,
                          HWND parent, UINT id, void* parameter = nullptr);
    virtual BOOL DestroyWindow();

    // The messages of the window: the message map, else DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, to the default procedure.
    LRESULT Default();
    // A message of the queue for this window or one of its children, before it is dispatched; true when taken.
    virtual BOOL PreTranslateMessage(MSG* message);
    // After the window's last message; the object may delete itself here.
    virtual void PostNcDestroy() {}

    // The modal loop of a window: runs until EndModalLoop. Asked once before it starts: when SuppressInitialShow
    // answers false, the loop shows the window (if hidden) at its first idle moment.
    int RunModalLoop();
    void EndModalLoop(int result);
    bool ContinueModal() const { return modal_; }
    // The result the last modal loop ended with; -1 before one ended.
    int lastModalResult() const { return modalResult_; }
    virtual BOOL SuppressInitialShow() { return FALSE; }

    // The calls of the window's handle.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL ShowWindow(UINT command) const;
    BOOL EnableWindow(BOOL enable = TRUE) const;
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    void SetWindowText(std::string_view text) const;
    std::string GetWindowText() const;
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE) const;
    BOOL SetWindowPos(HWND after, int x, int y, int width, int height, UINT flags) const;
    RECT GetWindowRect() const;
    RECT GetClientRect() const;
    void ScreenToClient(RECT& rect) const;
    void ClientToScreen(RECT& rect) const;
    void Invalidate(BOOL erase = TRUE) const;
    void UpdateWindow() const;
    UINT SetTimer(UINT id, UINT elapse) const;
    BOOL KillTimer(UINT id) const;
    HWND GetParent() const;
    HWND GetDlgItem(int id) const;
    void SetFont(win::HFONT font, BOOL redraw = TRUE) const;
    win::HFONT GetFont() const;
    void CenterWindow(HWND alternateOwner = 0) const;

protected:
    win::WNDPROC superProc_ = nullptr; // the default procedure of a subclassed window

private:
    friend LRESULT FrameworkWindowProc(HWND, UINT, WPARAM, LPARAM);
    bool modal_ = false;
    int modalResult_ = -1;
};

// The window procedure of the framework's classes.
LRESULT FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A window class of the program whose windows reach their objects from their first message; its name is returned.
const char* RegisterFrameworkClass(UINT classStyle, win::HCURSOR cursor = 0, win::HBRUSH background = 0,
                                   win::HICON icon = 0);
// The same under a name that the program gives it, by which other programs may find its windows; true when the class
// is there, registered now or before.
bool RegisterFrameworkClass(const char* name, HINSTANCE instance, UINT classStyle, win::HCURSOR cursor = 0,
                            win::HBRUSH background = 0);

// ---- Dialogs ----

class CDialog : public CWnd {
    APPFRAME_DECLARE_RUNTIME_CLASS(CDialog)
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    // A dialog of a template of the program's resources.
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);

    // Modal: the dialog's result (the value given to EndDialog), -1 when it could not be made.
    virtual int DoModal();
    // Modeless.
    bool Create(UINT templateId, CWnd* parent = nullptr);
    bool CreateIndirect(std::span<const BYTE> dialogTemplate, CWnd* parent = nullptr);
    // A modal dialog of a template in memory (kept by the caller until DoModal returns).
    void InitModalIndirect(std::span<const BYTE> dialogTemplate, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // A top-level dialog's keyboard: its controls are walked with Tab, Enter and Escape.
    BOOL PreTranslateMessage(MSG* message) override;

    UINT templateId() const { return templateId_; }
    CWnd* parentWindow() const { return parent_; }

protected:
    void SetTemplate(UINT templateId) { templateId_ = templateId; }
    // The template's bytes: the in-memory one, else the program's resource.
    std::vector<BYTE> LoadTemplate() const;

private:
    friend BOOL FrameworkDialogProc(HWND, UINT, WPARAM, LPARAM);
    UINT templateId_ = 0;
    CWnd* parent_ = nullptr;
    std::span<const BYTE> indirect_;
};

// The dialog procedure that the framework's dialogs are made with.
BOOL FrameworkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// A dialog window of a template for an object, which receives its messages from the first one on; 0 when it could
// not be made (also when a handler of WM_NCCREATE answered 0). The template's resources (icons) come from the
// instance, the application's when none is given.
HWND CreateFrameworkDialog(CWnd& object, std::span<const BYTE> dialogTemplate, HWND owner, HINSTANCE instance = 0);
// The same dialog run by the system's modal dialog box: its EndDialog value, -1 when it could not be made.
int RunFrameworkDialogBox(CWnd& object, std::span<const BYTE> dialogTemplate, HWND owner, HINSTANCE instance = 0);

// ---- Property sheets ----

class CPropertySheet;

// A page: a child dialog of its own template, made when its tab is chosen the first time.
class CPropertyPage : public CDialog {
    APPFRAME_DECLARE_RUNTIME_CLASS(CPropertyPage)
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    // The tab's caption: the string of that id, else the template's caption.
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);

    // The page becomes the active one (true: it may), and is left (true: it may be).
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    // The sheet ended with OK or Cancel: told to every page that was made.
    void OnOK() override;
    void OnCancel() override;

    const std::string& caption() const { return caption_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    CPropertySheet* GetSheet() const { return sheet_; }

private:
    friend class CPropertySheet;
    std::string caption_;
    CPropertySheet* sheet_ = nullptr;
};

// The notice of the framework's tab strip to its parent that a tab was chosen: wParam the tab's index.
inline constexpr UINT WM_TABCHOSEN = 0x1401;

// The framework's tab strip: one tab for each caption, the chosen one raised. Clicks and Ctrl+Tab choose a tab.
class CTabStrip : public CWnd {
    APPFRAME_DECLARE_RUNTIME_CLASS(CTabStrip)
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    bool Create(CWnd* parent, const RECT& rect, UINT id);
    void SetTabs(std::vector<std::string> captions);
    int GetCurSel() const { return selected_; }
    void SetCurSel(int index);
    int GetTabCount() const { return int(captions_.size()); }
    // The height the strip needs in its font.
    int Height() const;

protected:
    void OnPaint();
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    void OnFocusChange();

private:
    RECT tabRect(int index) const;
    void choose(int index);

    std::vector<std::string> captions_;
    int selected_ = -1;
};

class CPropertySheet : public CWnd {
    APPFRAME_DECLARE_RUNTIME_CLASS(CPropertySheet)
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    // The caption: the string of that id (or the text).
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(std::string caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    // Pages are the caller's; the sheet only shows them.
    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return int(pages_.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return active_; }
    // The page becomes active: the active one must agree to be left and the new one to be shown.
    bool SetActivePage(int index);
    bool SetActivePage(CPropertyPage* page);

    // Runs the sheet modally: IDOK when it ended with OK, IDCANCEL otherwise, -1 when it could not be made.
    virtual int DoModal();
    // Ends the modal loop with the result.
    void EndDialog(int result);
    // Places the tab strip, pages and buttons again (after pages came or went).
    void RecalcLayout();

    const std::string& caption() const { return caption_; }
    void SetTitle(std::string caption);
    CWnd* parentWindow() const { return parent_; }
    CTabStrip& tabStrip() { return tabs_; }

    // The frame's handling that derived sheets reach from their own maps.
    BOOL PreTranslateMessage(MSG* message) override;
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    void OnOK();     // the active page must let go; every made page's OnOK; the loop ends with IDOK
    void OnCancel(); // every made page's OnCancel; the loop ends with IDCANCEL
    LRESULT OnTabChosen(WPARAM index, LPARAM lParam);
    LRESULT OnClose(WPARAM wParam, LPARAM lParam);

    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    // Where the pages lie, in the sheet's client coordinates.
    RECT pageArea() const;
    RECT dialogUnits(int x, int y, int cx, int cy) const;
    HWND okButton() const { return okButton_; }
    HWND cancelButton() const { return cancelButton_; }

private:
    bool createPage(CPropertyPage& page);
    std::vector<BYTE> sheetTemplate() const;
    void updateTabs();
    std::string caption_;
    CWnd* parent_ = nullptr;
    std::vector<CPropertyPage*> pages_;
    int active_ = -1;
    UINT startPage_ = 0;
    CTabStrip tabs_;
    HWND okButton_ = 0;
    HWND cancelButton_ = 0;
};

// ---- The application ----

class CWinApp : public CCmdTarget {
    APPFRAME_DECLARE_RUNTIME_CLASS(CWinApp)

public:
    // The program's one application object; it becomes the current application.
    CWinApp();
    ~CWinApp() override;

    // The whole program: true goes on into the main loop (Run); false ends it with ExitInstance's value.
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The main message loop; its end is ExitInstance's value.
    virtual int Run();
    // Idle work after the queue ran empty, with a count that rises from 0; true while there is more to do.
    virtual BOOL OnIdle(LONG count);
    // Messages of the queue before dispatching: the windows from the message's up to the main window, then the
    // main window; true when taken.
    virtual BOOL PreTranslateMessage(MSG* message);
    // Takes one message from the queue and dispatches it; false at WM_QUIT.
    bool PumpMessage();

    // The program's name: the title of its file at start; the caption of its boxes.
    const std::string& appName() const { return appName_; }
    void SetAppName(std::string name) { appName_ = std::move(name); }

    // The background of the program's dialogs, and of the static and button controls in them.
    void SetDialogBkColor(COLORREF background = win::RGB(192, 192, 192), COLORREF text = win::RGB(0, 0, 0));
    bool hasDialogColours() const { return dialogBrush_ != 0; }
    LRESULT dialogColours(win::HDC dc) const;

    HINSTANCE m_hInstance = 0;
    HINSTANCE m_hPrevInstance = 0;
    std::string m_lpCmdLine;
    int m_nCmdShow = 0;
    CWnd* m_pMainWnd = nullptr;

private:
    friend int RunApplication(HINSTANCE, HINSTANCE, const char*, int);
    std::string appName_;
    win::HBRUSH dialogBrush_ = 0;
    COLORREF dialogBackground_ = 0;
    COLORREF dialogText_ = 0;
};

// The program's application object; null before it is constructed.
CWinApp* GetApp();
// The program's entry: sets the application's instance, command line and name, then InitInstance and Run or
// ExitInstance; the program's exit code.
int RunApplication(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);
// The string of an id of the program's resources; empty when it has none.
std::string LoadResourceString(UINT id);

} // namespace appframe
