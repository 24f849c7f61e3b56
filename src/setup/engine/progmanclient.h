// The installer's DDE client of Program Manager, for the program items of the systems without a shell (Windows 3.1
// and NT 3.5x): one conversation on the service and topic "progman", through the DDE management library DDEML when
// the system has it, else by the raw DDE messages through a hidden window of its own, and Program Manager's command
// strings.
//
// Program Manager is asked to create or open a group, show it, delete and add items. Each command waits for the
// acknowledgement up to 60 seconds; no answer in that time is a failure.
#pragma once

#include "platform/ddeml/ddeml.h"
#include "platform/win/types.h"

#include <optional>
#include <string_view>

namespace setup {

class CProgmanClient {
public:
    CProgmanClient() = default;
    ~CProgmanClient();
    CProgmanClient(const CProgmanClient&) = delete;
    CProgmanClient& operator=(const CProgmanClient&) = delete;

    bool StartDdeClient();
    void EndDdeClient();
    // Connects when needed; with a group text ("name,file") creates or opens that group.
    bool OpenProgmanGroup(std::optional<std::string_view> group, bool deleteFirst = false);
    bool CloseProgmanConversation();
    bool ShowProgmanGroup(std::string_view name);
    bool DeleteProgmanGroup(std::string_view group);
    bool AddProgmanItem(std::string_view title, std::string_view commandLine, std::string_view iconFile,
                        int iconNumber);
    bool DeleteProgmanItem(std::string_view title);

    bool usesDdeml() const { return ddeml_ != 0; }

private:
    bool loadDdeml();
    void freeDdeml();
    bool execute(std::string_view command);
    bool waitForAck();

    // DDEML's road.
    win::HINSTANCE ddeml_ = 0;
    struct Entries {
        decltype(win::DDEML_DDEINITIALIZE)::Function initialize = nullptr;
        decltype(win::DDEML_DDEUNINITIALIZE)::Function uninitialize = nullptr;
        decltype(win::DDEML_DDECONNECT)::Function connect = nullptr;
        decltype(win::DDEML_DDEDISCONNECT)::Function disconnect = nullptr;
        decltype(win::DDEML_DDECLIENTTRANSACTION)::Function transaction = nullptr;
        decltype(win::DDEML_DDECREATESTRINGHANDLE)::Function createString = nullptr;
        decltype(win::DDEML_DDEFREESTRINGHANDLE)::Function freeString = nullptr;
    } entries_;
    win::DWORD instance_ = 0;
    win::HCONV conversation_ = 0;
    // The raw road.
    win::HWND client_ = 0;
    win::HWND server_ = 0;
};

} // namespace setup
