/*
 * Carries DDEML client calls over raw DDE window messages. DdeInitialize gives an instance a
 * window of its own, and connecting, executing and disconnecting send or post from that window to
 * a server. The answers reach the window procedure, which notes them in a record kept per window,
 * and the waiting call reads that record. Conversations of one instance share the record, so it
 * describes one exchange at a time. The tables belong to the running machine and start afresh when
 * another machine runs.
 */
#include "platform/ddeml/ddeml.h"

#include "platform/kernel/atoms.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/messages.h"
#include "platform/machine/machine.h"
#include "platform/progman/progman.h"
#include "platform/user/user.h"

#include <cstring>
#include <map>

namespace win {

namespace {

using progman::highWord;
using progman::lowWord;
using progman::packDdeParam;

constexpr const char* kWindowClass = "DdemlClient";

struct Instance {
    HWND window = 0;
};

struct Conversation {
    DWORD instance = 0;
    HWND client = 0;
    HWND server = 0;
};

// What a client window hears: the server of an initiate, the latest acknowledgement, a terminate.
struct Heard {
    // Tells the two meanings of WM_DDE_ACK apart: an answer to an initiate carries two atoms, a
    // later one carries a status word.
    bool initiating = false;
    HWND server = 0;
    bool acknowledged = false;
    bool positive = false;
    bool terminated = false;
};

struct Library {
    machine::Machine* machine = nullptr;
    std::map<DWORD, Instance> instances;
    std::map<HCONV, Conversation> conversations;
    std::map<HWND, Heard> heard;
    DWORD nextInstance = 1;
    HCONV nextConversation = 1;
};

// Every access to the tables goes through here, so that ids and windows of an earlier machine are
// dropped before anyone looks them up.
Library& library()
{
    static Library state;
    if (state.machine != machine::runningMachine()) {
        state = Library{};
        state.machine = machine::runningMachine();
    }
    return state;
}

LRESULT clientProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Creates the record on a window's first message, which may arrive before DdeInitialize has
    // entered the instance.
    auto& heard = library().heard[window];
    switch (message) {
    case progman::WM_DDE_ACK:
        if (heard.initiating) {
            // When several servers answer, the last one to do so is kept.
            heard.server = HWND(wParam);
            // The receiver of this acknowledgement owns its application and topic atoms and has to
            // release them.
            GlobalDeleteAtom(lowWord(lParam));
            GlobalDeleteAtom(highWord(lParam));
        } else {
            heard.acknowledged = true;
            // Bit 15 of the status word is the positive flag: 0x8000 is a yes, while 0x4000 (busy)
            // counts as a no.
            heard.positive = (lowWord(lParam) & 0x8000) != 0;
        }
        return 0;
    case progman::WM_DDE_TERMINATE:
        heard.terminated = true;
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// Lets the server's answers in until `done` or the time-out (milliseconds); the tick count wraps.
template <typename Done>
bool waitFor(HWND window, DWORD timeout, Done done)
{
    // The sum may wrap, and the signed difference below still orders the two: from 0xFFFFFF00 a
    // time-out of 1000 gives 0x2E8, and at 0xFFFFFFF0 the difference is 0xFFFFFD08, which is
    // negative, so waiting goes on. This holds for time-outs below 2^31.
    const DWORD deadline = GetTickCount() + timeout;
    for (;;) {
        MSG message;
        // The range covers just the DDE messages of this window, so the program's other messages
        // stay queued and don't run in the middle of its call.
        while (PeekMessage(&message, window, progman::WM_DDE_INITIATE, progman::WM_DDE_EXECUTE, PM_REMOVE))
            DispatchMessage(&message);
        // Tested before the clock, so an answer already queued counts even with a time-out of 0.
        if (done())
            return true;
        if (std::int32_t(GetTickCount() - deadline) >= 0)
            return false;
    }
}

bool present()
{
    const auto* pc = machine::runningMachine();
    return pc && !const_cast<machine::Machine*>(pc)->faults().systemLibraryMissing("DDEML");
}

// The variable exists for its initialiser, which registers the module and its exports during
// static initialisation.
const bool registered = [] {
    registerSystemModule({"DDEML",
                          {"ddeml.dll"},
                          {{exported(DDEML_DDEINITIALIZE, &DdeInitialize)},
                           {exported(DDEML_DDEUNINITIALIZE, &DdeUninitialize)},
                           {exported(DDEML_DDECONNECT, &DdeConnect)},
                           {exported(DDEML_DDEDISCONNECT, &DdeDisconnect)},
                           {exported(DDEML_DDECLIENTTRANSACTION, &DdeClientTransaction)},
                           {exported(DDEML_DDECREATESTRINGHANDLE, &DdeCreateStringHandle)},
                           {exported(DDEML_DDEFREESTRINGHANDLE, &DdeFreeStringHandle)}},
                          present});
    return true;
}();

} // namespace

UINT DdeInitialize(DWORD* instance, PFNCALLBACK, DWORD command, DWORD)
{
    // The callback is not kept or called, and only client-only use is accepted.
    if (!instance || !(command & APPCMD_CLIENTONLY))
        return DMLERR_INVALIDPARAMETER;
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = clientProcedure;
    windowClass.lpszClassName = kWindowClass;
    // The result is not looked at; whether the window can be created decides.
    RegisterClass(&windowClass);
    const HWND window = CreateWindow(kWindowClass, "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    if (!window)
        return DMLERR_DLL_USAGE;
    auto& state = library();
    *instance = state.nextInstance++;
    state.instances[*instance] = {window};
    return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD instance)
{
    auto& state = library();
    const auto found = state.instances.find(instance);
    if (found == state.instances.end())
        return FALSE;
    // This only forgets the conversations; DdeDisconnect is what tells a server, so it belongs
    // before this call.
    std::erase_if(state.conversations, [&](const auto& entry) { return entry.second.instance == instance; });
    state.heard.erase(found->second.window);
    DestroyWindow(found->second.window);
    state.instances.erase(found);
    return TRUE;
}

HSZ DdeCreateStringHandle(DWORD instance, const char* text, int)
{
    // A string handle is a global atom, so it fits the 16-bit halves that DdeConnect packs. Global
    // atoms are counted, so each successful creation needs its own DdeFreeStringHandle.
    return library().instances.contains(instance) ? GlobalAddAtom(text) : 0;
}

BOOL DdeFreeStringHandle(DWORD instance, HSZ text)
{
    return library().instances.contains(instance) && GlobalDeleteAtom(ATOM(text)) == 0;
}

HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, const void*)
{
    auto& state = library();
    const auto found = state.instances.find(instance);
    if (found == state.instances.end())
        return 0;
    const HWND client = found->second.window;
    auto& heard = state.heard[client];
    // Clears a server or terminate left from an earlier exchange.
    heard = Heard{};
    heard.initiating = true;
    // SendMessage returns after the windows have handled the initiate, and servers acknowledge
    // while handling it, so no wait is needed. The atoms stay the caller's.
    SendMessage(HWND_BROADCAST, progman::WM_DDE_INITIATE, client, packDdeParam(WORD(service), WORD(topic)));
    heard.initiating = false;
    if (!heard.server)
        return 0;
    const HCONV conversation = state.nextConversation++;
    state.conversations[conversation] = {instance, client, heard.server};
    return conversation;
}

BOOL DdeDisconnect(HCONV conversation)
{
    auto& state = library();
    const auto found = state.conversations.find(conversation);
    if (found == state.conversations.end())
        return FALSE;
    // Copies the values, because the entry is erased before they are used.
    const auto [instance, client, server] = found->second;
    state.conversations.erase(found);
    auto& heard = state.heard[client];
    // Must be cleared before posting, or an old terminate would end the wait at once. The result
    // is TRUE even if the server stays silent for the whole second.
    heard.terminated = false;
    PostMessage(server, progman::WM_DDE_TERMINATE, client, 0);
    waitFor(client, 1000, [&] { return heard.terminated; });
    return TRUE;
}

HDDEDATA DdeClientTransaction(const BYTE* data, DWORD size, HCONV conversation, HSZ, UINT format, UINT type,
                              DWORD timeout, DWORD* result)
{
    auto& state = library();
    const auto found = state.conversations.find(conversation);
    if (found == state.conversations.end() || type != XTYP_EXECUTE || format != CF_TEXT || !data)
        return 0;
    const HWND client = found->second.client;
    const HWND server = found->second.server;
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    auto* text = static_cast<BYTE*>(GlobalLock(block));
    if (!text)
        return 0;
    std::memcpy(text, data, size);
    GlobalUnlock(block);
    auto& heard = state.heard[client];
    heard.acknowledged = false;
    PostMessage(server, progman::WM_DDE_EXECUTE, client, packDdeParam(0, block));
    // A terminate also ends the wait, but as a failure. The positive flag needs no reset
    // beforehand, since it is read only after a fresh acknowledgement has set it.
    const bool answered = waitFor(client, timeout, [&] { return heard.acknowledged || heard.terminated; });
    GlobalFree(block);
    const bool positive = answered && heard.acknowledged && heard.positive;
    if (result)
        *result = positive ? 0x8000 : 0;
    return positive ? 1 : 0;
}

} // namespace win
