// The application object: the program's entry, its instance initialisation, the main message loop with idle work,
// and the program's dialog colours.
#include "platform/appframe/appframe.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/resources.h"

#include <algorithm>

namespace appframe {

namespace {

// Keeps one pointer to the current CWinApp, set by its constructor, so that object must exist
// before RunApplication is called; without it the function returns 1. RunApplication stores the
// start parameters, then calls InitInstance and, if that succeeds, Run, which alternates idle work
// with PumpMessage until GetMessage returns zero. A message is first offered to the window objects
// from its target up through the parents, and is translated and dispatched only if none of them
// takes it. The exit code comes from ExitInstance in both cases.
CWinApp*& currentApplication()
{
    static CWinApp* application = nullptr;
    return application;
}

// The program file's title: its name without directory and extension.
std::string fileTitleOf(HINSTANCE instance)
{
    char path[260] = {};
    win::GetModuleFileName(instance, path, sizeof path);
    std::string_view name(path);
    if (const auto separator = name.find_last_of("\\/:"); separator != std::string_view::npos)
        name.remove_prefix(separator + 1);
    // The dot is looked for after the directory is gone, so that one in a directory name cannot
    // cut the title: C:\A.B\VIEW gives VIEW.
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    return std::string(name);
}

} // namespace

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CWinApp, CCmdTarget)

CWinApp* GetApp()
{
    return currentApplication();
}

CWinApp::CWinApp()
{
    currentApplication() = this;
}

CWinApp::~CWinApp()
{
    if (dialogBrush_)
        win::DeleteObject(dialogBrush_);
    if (currentApplication() == this)
        currentApplication() = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

BOOL CWinApp::OnIdle(LONG)
{
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* message)
{
    for (HWND window = message->hwnd; window; window = win::GetParent(window))
        if (CWnd* object = CWnd::FromHandle(window); object && object->PreTranslateMessage(message))
            return TRUE;
    return FALSE;
}

bool CWinApp::PumpMessage()
{
    MSG message;
    if (!win::GetMessage(&message, 0, 0, 0))
        return false;
    if (!PreTranslateMessage(&message)) {
        win::TranslateMessage(&message);
        win::DispatchMessage(&message);
    }
    return true;
}

int CWinApp::Run()
{
    for (;;) {
        MSG message;
        // PM_NOREMOVE leaves the message for PumpMessage. While the queue is empty, OnIdle gets 0,
        // 1, 2 and so on until it returns FALSE; PumpMessage then waits for the next message.
        for (LONG count = 0; !win::PeekMessage(&message, 0, 0, 0, win::PM_NOREMOVE) && OnIdle(count); ++count) {
        }
        if (!PumpMessage())
            break;
    }
    return ExitInstance();
}

void CWinApp::SetDialogBkColor(COLORREF background, COLORREF text)
{
    // The object owns the brush that dialogColours hands out, so the old one is deleted before it
    // is replaced.
    if (dialogBrush_)
        win::DeleteObject(dialogBrush_);
    dialogBrush_ = win::CreateSolidBrush(background);
    dialogBackground_ = background;
    dialogText_ = text;
}

LRESULT CWinApp::dialogColours(win::HDC dc) const
{
    win::SetBkColor(dc, dialogBackground_);
    win::SetTextColor(dc, dialogText_);
    return LRESULT(dialogBrush_);
}

int RunApplication(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand)
{
    CWinApp* app = GetApp();
    if (!app)
        return 1;
    app->m_hInstance = instance;
    app->m_hPrevInstance = previous;
    app->m_lpCmdLine = commandLine ? commandLine : "";
    app->m_nCmdShow = showCommand;
    app->appName_ = fileTitleOf(instance);
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}

std::string LoadResourceString(UINT id)
{
    char text[256] = {};
    // At most 255 characters fit beside the terminator; an id without a string gives length 0 and
    // so an empty result.
    const int length = win::LoadString(GetApp() ? GetApp()->m_hInstance : 0, id, text, sizeof text);
    return std::string(text, std::size_t(std::max(length, 0)));
}

} // namespace appframe
