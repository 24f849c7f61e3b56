// Window objects: the map from windows to their objects, the framework's window procedure, subclassing, message
// dispatch through the message maps, and the modal loop.
#include "platform/appframe/appframe.h"
#include "platform/kernel/loader.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace appframe {

namespace {

// Every message finds its object here. Attach() and Detach() are the only writers, and they keep
// the entry and the object's m_hWnd in step. FrameworkWindowProc looks a window up with
// FromHandle() and hands the message to WindowProc(), which tries the message map and then the
// default procedure.
std::map<HWND, CWnd*>& windowMap()
{
    // A static inside the function is made at first use, so objects built during static
    // initialisation can already use the map.
    static std::map<HWND, CWnd*> windows;
    return windows;
}

// The object whose window is being made: it takes the window at its first message.
CWnd*& windowBeingMade()
{
    // Set by CreateEx() just before the system call and cleared by the first message that claims
    // it, or by CreateEx() itself when no message did.
    static CWnd* pending = nullptr;
    return pending;
}

// The message each object is handling, innermost last, for Default().
struct CurrentMessage {
    // Default() only compares this pointer and never follows it, so an entry does no harm when its
    // object is deleted while the message is still being handled.
    CWnd* window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<CurrentMessage>& currentMessages()
{
    // Grows by one entry for each nested call of FrameworkWindowProc, for instance when a handler
    // sends another message.
    static std::vector<CurrentMessage> stack;
    return stack;
}

} // namespace

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CWnd, CCmdTarget)

APPFRAME_BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
APPFRAME_END_MESSAGE_MAP()

CWnd::~CWnd()
{
    if (!m_hWnd)
        return;
    // Copied because both branches below set m_hWnd to 0 before the window is destroyed.
    const HWND window = m_hWnd;
    if (superProc_)
        UnsubclassWindow();
    else
        Detach();
    // The object has left the map by now, so the messages of destruction no longer reach a
    // half-destroyed object. A subclassed window has its former procedure back and handles its own
    // end; a framework window falls through to the system's default procedure.
    win::DestroyWindow(window);
}

// Returns null for a window without an object; no temporary object is made for it.
CWnd* CWnd::FromHandle(HWND window)
{
    const auto& windows = windowMap();
    const auto found = windows.find(window);
    return found == windows.end() ? nullptr : found->second;
}

bool CWnd::Attach(HWND window)
{
    // Keeps the pairing one to one: a null window, an object that already has a window, and a
    // window that already has an object are all refused, with nothing changed.
    if (!window || m_hWnd || FromHandle(window))
        return false;
    m_hWnd = window;
    windowMap()[window] = this;
    return true;
}

// Breaks the pairing without touching the window itself. On an object without a window it does
// nothing and returns 0, so callers need not test first.
HWND CWnd::Detach()
{
    const HWND window = m_hWnd;
    if (window)
        windowMap().erase(window);
    m_hWnd = 0;
    return window;
}

bool CWnd::SubclassWindow(HWND window)
{
    // Attach() comes before the procedure is swapped, so the first message through
    // FrameworkWindowProc already finds its object.
    if (!win::IsWindow(window) || !Attach(window))
        return false;
    // FrameworkWindowProc must not be kept as superProc_: DefWindowProc() would call it, it would
    // call WindowProc(), and the two would go round without end.
    const win::WNDPROC previous = win::SetWindowProc(window, &FrameworkWindowProc);
    // A window of the framework's own classes keeps going to the default procedure.
    superProc_ = previous == &FrameworkWindowProc ? nullptr : previous;
    return true;
}

bool CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    // An id the parent does not have gives a null window, which SubclassWindow() refuses.
    return parent && SubclassWindow(win::GetDlgItem(parent->m_hWnd, int(id)));
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return 0;
    // Only a window that came with a foreign procedure gets one put back; a framework window keeps
    // FrameworkWindowProc and merely loses its object.
    if (superProc_)
        win::SetWindowProc(m_hWnd, superProc_);
    superProc_ = nullptr;
    return Detach();
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, const RECT& rect, HWND parent,
                    UINT id, void* parameter)
{
    if (m_hWnd)
        return false;
    // Messages arrive before CreateWindowEx returns, when m_hWnd is still unknown. Leaving the
    // object here lets FrameworkWindowProc attach it in time for them.
    windowBeingMade() = this;
    // The rectangle is given by its edges but the call wants a size: left 10 and right 110 become
    // x 10 and width 100. For a child window the menu argument carries its id.
    const HWND window = win::CreateWindowEx(exStyle, className, title, style, rect.left, rect.top,
                                            rect.right - rect.left, rect.bottom - rect.top, parent, win::HMENU(id),
                                            GetApp() ? GetApp()->m_hInstance : 0, parameter);
    windowBeingMade() = nullptr;
    if (!window) {
        // Creation can fail after the first message has attached the object; this drops such a
        // leftover handle so that the object can be used again.
        Detach();
        return false;
    }
    // A window of another class met none of its messages: it is subclassed now.
    if (!m_hWnd)
        return SubclassWindow(window);
    return true;
}

// Leaves the object attached: the system sends the closing messages while this call runs, and
// FrameworkWindowProc detaches at WM_NCDESTROY.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return win::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The default procedure runs only when the map has no entry. A handler that wants it as well
    // calls Default().
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const MessageMapEntry* entry = FindMessageEntry(message, wParam, lParam);
    if (!entry)
        return false;
    *result = entry->call(*this, wParam, lParam);
    return true;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window falls back to the procedure it had before, so a system control keeps its
    // own behaviour; the others go to the system's default.
    if (superProc_)
        return win::CallWindowProc(superProc_, m_hWnd, message, wParam, lParam);
    return win::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const auto& stack = currentMessages();
    // Searched from the innermost entry because messages nest. If this object's handler sent a
    // message to another window whose handler is now running, the top entry belongs to that other
    // object and must be passed over.
    for (auto at = stack.rbegin(); at != stack.rend(); ++at)
        if (at->window == this)
            return DefWindowProc(at->message, at->wParam, at->lParam);
    // Outside any message of this object there is nothing to repeat.
    return 0;
}

// A true answer from an override makes preTranslate() report the message as used up, and the modal
// loop then neither translates nor dispatches it.
BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

LRESULT FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = CWnd::FromHandle(window);
    if (!object && windowBeingMade()) {
        object = windowBeingMade();
        // Cleared before any handler runs, so that windows made by those handlers are not attached
        // to this object.
        windowBeingMade() = nullptr;
        object->Attach(window);
    }
    if (!object)
        return win::DefWindowProc(window, message, wParam, lParam);
    currentMessages().push_back({object, message, wParam, lParam});
    const LRESULT result = object->WindowProc(message, wParam, lParam);
    currentMessages().pop_back();
    // The handler may have detached or even deleted the object, so the map is asked again before
    // the pointer is followed. The destructor removes the entry, which makes the comparison fail
    // for a deleted object.
    if (message == win::WM_NCDESTROY && CWnd::FromHandle(window) == object) {
        object->superProc_ = nullptr;
        object->Detach();
        // Comes last, and the object is not used after it, so an override may delete the object.
        object->PostNcDestroy();
    }
    return result;
}

const char* RegisterFrameworkClass(UINT classStyle, win::HCURSOR cursor, win::HBRUSH background, win::HICON icon)
{
    // One class for each combination of the four values. The names live in the map's nodes, which
    // do not move when others are added, so the returned pointers stay valid.
    static std::map<std::tuple<UINT, win::HCURSOR, win::HBRUSH, win::HICON>, std::string> registered;
    const auto key = std::tuple(classStyle, cursor, background, icon);
    if (const auto found = registered.find(key); found != registered.end())
        return found->second.c_str();
    // Numbered by the classes made so far: FrameworkWindow0, then FrameworkWindow1.
    std::string name = "FrameworkWindow" + std::to_string(registered.size());
    win::WNDCLASS windowClass;
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = &FrameworkWindowProc;
    windowClass.hInstance = GetApp() ? GetApp()->m_hInstance : 0;
    windowClass.hCursor = cursor ? cursor : win::LoadCursor(0, win::IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.hIcon = icon;
    windowClass.lpszClassName = name.c_str();
    win::RegisterClass(&windowClass);
    return registered.emplace(key, std::move(name)).first->second.c_str();
}

bool RegisterFrameworkClass(const char* name, HINSTANCE instance, UINT classStyle, win::HCURSOR cursor,
                            win::HBRUSH background)
{
    win::WNDCLASS known;
    // A name already registered counts as success whatever its style, cursor or background, so
    // repeated calls are harmless.
    if (win::GetClassInfo(instance, name, &known))
        return true;
    win::WNDCLASS windowClass;
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = &FrameworkWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = cursor ? cursor : win::LoadCursor(0, win::IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return win::RegisterClass(&windowClass) != 0;
}

// ---- The modal loop ----

namespace {

// Offers a message to the objects of its window and of the windows above it, up to the loop's own window.
bool preTranslate(CWnd& loopWindow, MSG& message)
{
    // A message without a window skips the loop and is dispatched as usual. Windows without an
    // object are passed over, but their parents are still asked.
    for (HWND window = message.hwnd; window; window = win::GetParent(window)) {
        if (CWnd* object = CWnd::FromHandle(window); object && object->PreTranslateMessage(&message))
            return true;
        if (window == loopWindow.m_hWnd)
            return false;
    }
    return false;
}

} // namespace

int CWnd::RunModalLoop()
{
    modal_ = true;
    // The answer if the loop ends without EndModalLoop(), because the window was destroyed or the
    // program is quitting.
    modalResult_ = -1;
    bool showPending = !SuppressInitialShow();
    // WM_NCDESTROY sets m_hWnd to 0, so the loop tests its own copy of the handle.
    const HWND self = m_hWnd;
    MSG message;
    while (modal_ && win::IsWindow(self)) {
        // The window is shown once the queue is first empty, after the messages already waiting
        // have been handled. PM_NOREMOVE leaves a waiting message for GetMessage below.
        if (showPending && !win::PeekMessage(&message, 0, 0, 0, win::PM_NOREMOVE)) {
            showPending = false;
            if (!IsWindowVisible()) {
                ShowWindow(win::SW_SHOWNORMAL);
                UpdateWindow();
            }
        }
        if (!win::GetMessage(&message, 0, 0, 0)) {
            // The quit message belongs to the loop outside.
            win::PostQuitMessage(int(message.wParam));
            break;
        }
        if (!preTranslate(*this, message)) {
            win::TranslateMessage(&message);
            win::DispatchMessage(&message);
        }
    }
    modal_ = false;
    return modalResult_;
}

void CWnd::EndModalLoop(int result)
{
    // Stored even when no loop is running, though RunModalLoop() resets it to -1 at its start.
    modalResult_ = result;
    if (modal_) {
        modal_ = false;
        // Wakes the loop, which may be waiting for a message.
        win::PostMessage(m_hWnd, win::WM_NULL, 0, 0);
    }
}

// ---- Calls of the window's handle ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return win::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return win::PostMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::ShowWindow(UINT command) const
{
    return win::ShowWindow(m_hWnd, command);
}

BOOL CWnd::EnableWindow(BOOL enable) const
{
    return win::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowVisible() const
{
    return win::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsWindowEnabled() const
{
    return win::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::IsIconic() const
{
    return win::IsIconic(m_hWnd);
}

void CWnd::SetWindowText(std::string_view text) const
{
    // A string_view need not end in a zero byte, which the system call needs, hence the copy.
    win::SetWindowText(m_hWnd, std::string(text).c_str());
}

std::string CWnd::GetWindowText() const
{
    // The extra character is room for the closing zero: for "Open" the buffer has 5 characters, 4
    // are reported copied, and the string is cut back to 4.
    std::string text(std::size_t(win::GetWindowTextLength(m_hWnd)) + 1, '\0');
    text.resize(std::size_t(win::GetWindowText(m_hWnd, text.data(), int(text.size()))));
    return text;
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint) const
{
    win::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

BOOL CWnd::SetWindowPos(HWND after, int x, int y, int width, int height, UINT flags) const
{
    return win::SetWindowPos(m_hWnd, after, x, y, width, height, flags);
}

RECT CWnd::GetWindowRect() const
{
    RECT rect;
    win::GetWindowRect(m_hWnd, &rect);
    return rect;
}

RECT CWnd::GetClientRect() const
{
    RECT rect;
    win::GetClientRect(m_hWnd, &rect);
    return rect;
}

void CWnd::ScreenToClient(RECT& rect) const
{
    // A RECT is laid out as two points, left-top and right-bottom, so it is converted in place as
    // an array of 2. Window 0 stands for the screen.
    win::MapWindowPoints(0, m_hWnd, reinterpret_cast<win::POINT*>(&rect), 2);
}

void CWnd::ClientToScreen(RECT& rect) const
{
    win::MapWindowPoints(m_hWnd, 0, reinterpret_cast<win::POINT*>(&rect), 2);
}

void CWnd::Invalidate(BOOL erase) const
{
    win::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::UpdateWindow() const
{
    win::UpdateWindow(m_hWnd);
}

UINT CWnd::SetTimer(UINT id, UINT elapse) const
{
    // Without a callback the ticks arrive as WM_TIMER messages and so pass through the message
    // map.
    return win::SetTimer(m_hWnd, id, elapse, nullptr);
}

BOOL CWnd::KillTimer(UINT id) const
{
    return win::KillTimer(m_hWnd, id);
}

HWND CWnd::GetParent() const
{
    return win::GetParent(m_hWnd);
}

HWND CWnd::GetDlgItem(int id) const
{
    return win::GetDlgItem(m_hWnd, id);
}

void CWnd::SetFont(win::HFONT font, BOOL redraw) const
{
    win::SendMessage(m_hWnd, win::WM_SETFONT, font, redraw);
}

win::HFONT CWnd::GetFont() const
{
    return win::HFONT(win::SendMessage(m_hWnd, win::WM_GETFONT, 0, 0));
}

void CWnd::CenterWindow(HWND alternateOwner) const
{
    const RECT window = GetWindowRect();
    RECT area{0, 0, win::INT(win::GetSystemMetrics(win::SM_CXSCREEN)),
              win::INT(win::GetSystemMetrics(win::SM_CYSCREEN))};
    // A hidden or minimised owner gives no useful place to centre on, so the screen is used then.
    if (const HWND owner = alternateOwner ? alternateOwner : win::GetWindow(m_hWnd, win::GW_OWNER);
        owner && win::IsWindowVisible(owner) && !win::IsIconic(owner))
        win::GetWindowRect(owner, &area);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // With an owner from 100 to 500 and a window 200 wide, x is (100 + 500 - 200) / 2 = 200.
    int x = (area.left + area.right - width) / 2;
    int y = (area.top + area.bottom - height) / 2;
    // The lower bound is applied last, so a window larger than the screen keeps its left edge
    // visible: 800 wide on a screen of 640 gives at most -160, then 0.
    x = std::max(0, std::min(x, win::GetSystemMetrics(win::SM_CXSCREEN) - width));
    y = std::max(0, std::min(y, win::GetSystemMetrics(win::SM_CYSCREEN) - height));
    // The flags make the system ignore the zero size and the zero window to insert after; only the
    // position changes.
    SetWindowPos(0, x, y, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

} // namespace appframe
