#include "platform/user/winhelp.h"

#include "platform/kernel/files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace win::user {

namespace {

struct HelpState {
    HWND window = 0;
    std::optional<HelpTopic> topic;
};

HelpState& help()
{
    static HelpState state;
    return state;
}

std::optional<std::string> readWhole(const char* path)
{
    OFSTRUCT info;
    const HFILE file = OpenFile(path, &info, OF_READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR)
        return std::nullopt;
    std::string content;
    char buffer[4096];
    for (UINT got; (got = _lread(file, buffer, sizeof buffer)) > 0 && got != UINT(-1);)
        content.append(buffer, got);
    _lclose(file);
    return content;
}

std::vector<HelpTopic> topicsOf(const std::string& file, const std::string& content)
{
    std::vector<HelpTopic> topics;
    std::size_t at = 0;
    while (at < content.size()) {
        std::size_t end = content.find('\n', at);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 1 && line[0] == '#' && std::isdigit(static_cast<unsigned char>(line[1]))) {
            HelpTopic topic;
            topic.file = file;
            char* rest = nullptr;
            topic.context = DWORD(std::strtoul(line.c_str() + 1, &rest, 10));
            topic.title = rest && *rest == ' ' ? rest + 1 : rest ? rest : "";
            topics.push_back(std::move(topic));
        } else if (!topics.empty()) {
            topics.back().text += line + "\r\n";
        }
        at = end + 1;
    }
    for (auto& topic : topics)
        while (topic.text.size() >= 2 && topic.text.compare(topic.text.size() - 2, 2, "\r\n") == 0)
            topic.text.resize(topic.text.size() - 2);
    return topics;
}

LRESULT helpProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        if (const auto& topic = help().topic) {
            RECT area;
            GetClientRect(window, &area);
            InflateRect(&area, -10, -8);
            SetBkMode(dc, TRANSPARENT);
            const HFONT title = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
            const HFONT body = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
            const HGDIOBJ old = SelectObject(dc, title);
            const int used = DrawText(dc, topic->title.c_str(), -1, &area, DT_WORDBREAK | DT_NOPREFIX);
            area.top = INT(area.top + used + 8);
            SelectObject(dc, body);
            DrawText(dc, topic->text.c_str(), -1, &area, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
            SelectObject(dc, old);
            DeleteObject(title);
            DeleteObject(body);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        help().window = 0;
        help().topic.reset();
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

void show(const HelpTopic& topic, bool popup)
{
    static const bool registered = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = helpProcedure;
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = "WinHelpTopic";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    HelpState& h = help();
    h.topic = topic;
    const std::string caption = "Help - " + topic.title;
    if (h.window && IsWindow(h.window)) {
        SetWindowText(h.window, caption.c_str());
        InvalidateRect(h.window, nullptr, TRUE);
        ShowWindow(h.window, SW_SHOWNORMAL);
        return;
    }
    const DWORD style = popup ? WS_POPUP | WS_BORDER | WS_CAPTION | WS_SYSMENU : WS_OVERLAPPEDWINDOW;
    h.window = CreateWindow("WinHelpTopic", caption.c_str(), style | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, 0, nullptr);
}

} // namespace

std::optional<HelpTopic> shownHelp()
{
    return help().window && IsWindow(help().window) ? help().topic : std::nullopt;
}

} // namespace win::user

namespace win {

BOOL WinHelp(HWND window, const char* helpFile, UINT command, LPARAM data)
{
    using namespace user;
    // A control's help: its context from the table of pairs, shown as a pop-up.
    if (command == HELP_WM_HELP || command == HELP_CONTEXTMENU) {
        const auto* pairs = reinterpret_cast<const DWORD*>(data);
        const DWORD id = DWORD(WORD(GetWindowWord(window, GWW_ID)));
        for (; pairs && pairs[0] != 0; pairs += 2)
            if (pairs[0] == id)
                return WinHelp(window, helpFile, HELP_CONTEXTPOPUP, LPARAM(pairs[1]));
        return FALSE;
    }
    if (command == HELP_QUIT) {
        if (help().window)
            DestroyWindow(help().window);
        return TRUE;
    }
    if (command == HELP_HELPONHELP) {
        show({"", 0, "Using Help",
              "Choose a topic from a program's Help menu or press F1 in a dialog.\r\nClose this "
              "window to go back to the program."},
             false);
        return TRUE;
    }
    if (!helpFile)
        return FALSE;
    const auto content = readWhole(helpFile);
    if (!content)
        return FALSE;
    const auto topics = topicsOf(helpFile, *content);
    if (topics.empty())
        return FALSE;
    const HelpTopic* chosen = nullptr;
    switch (command) {
    case HELP_CONTENTS:
        chosen = &topics.front();
        break;
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP:
        for (const auto& topic : topics)
            if (topic.context == DWORD(data))
                chosen = &topic;
        break;
    case HELP_KEY: {
        const char* key = reinterpret_cast<const char*>(data);
        auto lower = [](std::string s) {
            for (auto& c : s)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        for (const auto& topic : topics)
            if (key && !chosen && lower(topic.title).find(lower(key)) != std::string::npos)
                chosen = &topic;
        break;
    }
    default:
        return FALSE;
    }
    if (!chosen)
        return FALSE;
    show(*chosen, command == HELP_CONTEXTPOPUP);
    return TRUE;
}

} // namespace win
