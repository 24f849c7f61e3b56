/*
 * Sends Program Manager its bracketed command strings over one of two roads, chosen in
 * StartDdeClient: DDEML when the library loads and initializes, else raw DDE messages from a
 * window of its own. Later calls tell the roads apart by instance_, which is nonzero only with
 * DDEML. The order is StartDdeClient, OpenProgmanGroup, the commands, CloseProgmanConversation,
 * EndDdeClient. On the raw road the window procedure records what it learns in one shared
 * Conversation, which OpenProgmanGroup and waitForAck read back.
 */
#include "src/setup/engine/progmanclient.h"

#include "platform/kernel/atoms.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/messages.h"
#include "platform/progman/progman.h"
#include "platform/user/user.h"

#include <cstring>
#include <string>

namespace setup {

namespace {

using win::progman::highWord;
using win::progman::lowWord;
using win::progman::packDdeParam;
using win::progman::WM_DDE_ACK;
using win::progman::WM_DDE_DATA;
using win::progman::WM_DDE_EXECUTE;
using win::progman::WM_DDE_INITIATE;
using win::progman::WM_DDE_TERMINATE;

constexpr const char* kClientClass = "ddeClass";
constexpr const char* kProgman = "progman";
constexpr win::DWORD kAckTimeout = 60000; // milliseconds

// What the client window learns from the conversation; one conversation runs at a time.
struct Conversation {
    // True only while the broadcast in OpenProgmanGroup runs. An acknowledgement then carries two
    // atoms; at other times it carries a status word.
    bool initiating = false;
    win::HWND answeringServer = 0;
    bool positive = false;
    bool terminated = false;
};

// The window procedure gets no object pointer, so this state is static and shared by all
// CProgmanClient objects.
Conversation& conversation()
{
    static Conversation state;
    return state;
}

// Answers by the flags in the block's first word: 0x8000 asks for an acknowledgement, 0x2000
// leaves freeing the block to the receiver. A block that cannot be locked or is not text gets a
// negative reply and is not freed here.
void handleData(win::HWND client, win::LPARAM lParam)
{
    const win::HGLOBAL block = lowWord(lParam);
    const auto* data = static_cast<const win::WORD*>(win::GlobalLock(block));
    const win::WORD item = highWord(lParam);
    constexpr win::WORD textFormat = 1;
    if (!data || data[1] != textFormat) {
        if (data)
            win::GlobalUnlock(block);
        win::PostMessage(win::HWND(conversation().answeringServer), WM_DDE_ACK, client, packDdeParam(0, item));
        return;
    }
    const win::WORD options = data[0];
    if (options & 0x8000)
        win::PostMessage(win::HWND(conversation().answeringServer), WM_DDE_ACK, client, packDdeParam(0x8000, item));
    win::GlobalUnlock(block);
    if (options & 0x2000)
        win::GlobalFree(block);
}

win::LRESULT clientProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    auto& state = conversation();
    switch (message) {
    case WM_DDE_TERMINATE:
        state.terminated = true;
        return 0;
    case WM_DDE_ACK:
        if (state.initiating) {
            state.answeringServer = win::HWND(wParam);
            // The answering server made these two atoms for its reply, so the receiver deletes
            // them; OpenProgmanGroup deletes its own pair itself.
            win::GlobalDeleteAtom(lowWord(lParam));
            win::GlobalDeleteAtom(highWord(lParam));
        } else {
            state.positive = (lowWord(lParam) & 0x8000) != 0;
        }
        return 0;
    case WM_DDE_DATA:
        handleData(window, lParam);
        return 0;
    default:
        return win::DefWindowProc(window, message, wParam, lParam);
    }
}

// Replaces the first %1 only. The pattern must contain one: without it find gives npos and replace
// throws.
std::string formatted(std::string_view pattern, std::string_view argument)
{
    std::string text(pattern);
    text.replace(text.find("%1"), 2, argument);
    return text;
}

} // namespace

CProgmanClient::~CProgmanClient()
{
    EndDdeClient();
}

namespace {

// The client asks; it takes no transactions of its own.
win::HDDEDATA ignoreTransactions(win::UINT, win::UINT, win::HCONV, win::HSZ, win::HSZ, win::HDDEDATA, win::DWORD,
                                 win::DWORD)
{
    return 0;
}

} // namespace

// All entry points must resolve, or the library is freed again and the caller takes the raw road.
// Nothing is loaded while a raw conversation is open.
bool CProgmanClient::loadDdeml()
{
    if (ddeml_ || server_)
        return ddeml_ != 0;
    // Keeps Windows from showing its missing-file box on a system without DDEML.DLL; the former
    // mode comes back right after.
    const win::UINT previous = win::SetErrorMode(win::SEM_NOOPENFILEERRORBOX);
    const win::HINSTANCE module = win::LoadLibrary("DDEML.DLL");
    win::SetErrorMode(previous);
    if (module <= 32)
        return false;
    entries_ = {win::GetProcAddress(module, win::DDEML_DDEINITIALIZE),
                win::GetProcAddress(module, win::DDEML_DDEUNINITIALIZE),
                win::GetProcAddress(module, win::DDEML_DDECONNECT),
                win::GetProcAddress(module, win::DDEML_DDEDISCONNECT),
                win::GetProcAddress(module, win::DDEML_DDECLIENTTRANSACTION),
                win::GetProcAddress(module, win::DDEML_DDECREATESTRINGHANDLE),
                win::GetProcAddress(module, win::DDEML_DDEFREESTRINGHANDLE)};
    if (!entries_.initialize || !entries_.uninitialize || !entries_.connect || !entries_.disconnect ||
        !entries_.transaction || !entries_.createString || !entries_.freeString) {
        win::FreeLibrary(module);
        entries_ = {};
        return false;
    }
    ddeml_ = module;
    return true;
}

// The entry points lie inside the library, so they are cleared with it.
void CProgmanClient::freeDdeml()
{
    if (ddeml_)
        win::FreeLibrary(ddeml_);
    ddeml_ = 0;
    entries_ = {};
    instance_ = 0;
}

// A second call changes nothing. A DDEML that loads but fails to initialize is released, and the
// window is made instead.
bool CProgmanClient::StartDdeClient()
{
    if (client_ || instance_)
        return true;
    if (loadDdeml()) {
        if (entries_.initialize(&instance_, ignoreTransactions, win::APPCMD_CLIENTONLY, 0) == win::DMLERR_NO_ERROR)
            return true;
        freeDdeml();
    }
    win::WNDCLASS windowClass{};
    windowClass.lpfnWndProc = clientProcedure;
    windowClass.lpszClassName = kClientClass;
    win::RegisterClass(&windowClass); // already there when another instance runs
    client_ = win::CreateWindow(kClientClass, "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    return client_ != 0;
}

void CProgmanClient::EndDdeClient()
{
    // Must come before freeDdeml, which unloads the library this call runs in.
    if (instance_)
        entries_.uninitialize(instance_);
    freeDdeml();
    if (client_)
        win::DestroyWindow(client_);
    client_ = 0;
    server_ = 0;
}

// Without a group it only connects. On the raw road an open conversation is reused, and Program
// Manager's window stays disabled until CloseProgmanConversation enables it.
bool CProgmanClient::OpenProgmanGroup(std::optional<std::string_view> group, bool deleteFirst)
{
    if (instance_) {
        // DDEML connects anew for every group.
        const win::HSZ service = entries_.createString(instance_, kProgman, 0);
        const win::HSZ topic = entries_.createString(instance_, kProgman, 0);
        conversation_ = entries_.connect(instance_, service, topic, nullptr);
        entries_.freeString(instance_, service);
        entries_.freeString(instance_, topic);
        if (!conversation_)
            return false;
    } else if (!client_) {
        return false;
    } else if (!server_) {
        auto& state = conversation();
        const win::ATOM service = win::GlobalAddAtom(kProgman);
        const win::ATOM topic = win::GlobalAddAtom(kProgman);
        state = Conversation{};
        state.initiating = true;
        // SendMessage returns only after the windows have handled the broadcast, and a server
        // sends its acknowledgement from inside that handling, so answeringServer is already set
        // on return.
        win::SendMessage(win::HWND_BROADCAST, WM_DDE_INITIATE, client_, packDdeParam(service, topic));
        state.initiating = false;
        win::GlobalDeleteAtom(service);
        win::GlobalDeleteAtom(topic);
        server_ = state.answeringServer;
        if (!server_)
            return false;
        win::BringWindowToTop(server_);
        win::EnableWindow(server_, win::FALSE);
    }
    if (!group)
        return true;
    // The result is ignored, because the group may not exist yet.
    if (deleteFirst)
        DeleteProgmanGroup(*group);
    return execute(formatted("[CreateGroup(%1)]", *group));
}

bool CProgmanClient::CloseProgmanConversation()
{
    if (instance_) {
        if (conversation_)
            entries_.disconnect(conversation_);
        conversation_ = 0;
        return true;
    }
    if (!server_)
        return true;
    // The server answers with a terminate message of its own, which sets terminated and ends the
    // wait. Its window is enabled again even when the wait times out.
    win::PostMessage(server_, WM_DDE_TERMINATE, client_, 0);
    waitForAck();
    conversation().terminated = false;
    win::EnableWindow(server_, win::TRUE);
    server_ = 0;
    return true;
}

bool CProgmanClient::ShowProgmanGroup(std::string_view name)
{
    return execute(formatted("[ShowGroup(%1)]", std::string(name) + ",4"));
}

bool CProgmanClient::DeleteProgmanGroup(std::string_view group)
{
    return execute(formatted("[DeleteGroup(%1)]", group));
}

bool CProgmanClient::AddProgmanItem(std::string_view title, std::string_view commandLine, std::string_view iconFile,
                                    int iconNumber)
{
    // Gives for example [AddItem(C:\APP\A.EXE,"Notes, new",C:\APP\A.EXE,0)]; the quotes let the
    // title contain a comma.
    const std::string argument = std::string(commandLine) + ",\"" + std::string(title) + "\"," + std::string(iconFile) +
                                 "," + std::to_string(iconNumber);
    return execute(formatted("[AddItem(%1)]", argument));
}

bool CProgmanClient::DeleteProgmanItem(std::string_view title)
{
    return execute(formatted("[DeleteItem(%1)]", title));
}

// The final zero is part of the data on both roads. On the raw road the block must outlive the
// wait, because the server reads it before it acknowledges.
bool CProgmanClient::execute(std::string_view command)
{
    if (instance_) {
        if (!conversation_)
            return false;
        const std::string text(command);
        win::DWORD result = 0;
        constexpr win::DWORD transactionTimeout = 1000; // milliseconds
        return entries_.transaction(reinterpret_cast<const win::BYTE*>(text.c_str()), win::DWORD(text.size() + 1),
                                    conversation_, 0, win::CF_TEXT, win::XTYP_EXECUTE, transactionTimeout,
                                    &result) != 0;
    }
    if (!server_)
        return false;
    const win::HGLOBAL block =
        win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_DDESHARE, win::DWORD(command.size() + 1));
    auto* text = static_cast<char*>(win::GlobalLock(block));
    if (!text)
        return false;
    std::memcpy(text, command.data(), command.size());
    text[command.size()] = '\0';
    win::GlobalUnlock(block);
    conversation().positive = false;
    win::PostMessage(server_, WM_DDE_EXECUTE, client_, packDdeParam(0, block));
    const bool acknowledged = waitForAck();
    win::GlobalFree(block);
    return acknowledged;
}

// Takes only DDE messages from the queue and dispatches them first, so clientProcedure has updated
// the shared state before it is read here. An acknowledgement or data from another window does not
// end the wait.
bool CProgmanClient::waitForAck()
{
    // The sum may wrap: from 0xFFFFFF00 it becomes 0xE960. At tick 0xFFFFFFF0 the signed
    // difference is still negative and the wait goes on; at 0xE960 it is zero and the wait fails.
    const win::DWORD deadline = win::GetTickCount() + kAckTimeout;
    for (;;) {
        win::MSG message;
        if (win::PeekMessage(&message, 0, WM_DDE_INITIATE, WM_DDE_EXECUTE, win::PM_REMOVE)) {
            win::DispatchMessage(&message);
            if (message.wParam == server_ && message.message == WM_DDE_ACK)
                return conversation().positive;
            if (message.wParam == server_ && message.message == WM_DDE_DATA)
                return true;
            continue;
        }
        if (conversation().terminated)
            return true;
        // Tick counts wrap: the deadline passed when the difference turns negative.
        if (std::int32_t(win::GetTickCount() - deadline) >= 0)
            return false;
    }
}

} // namespace setup
