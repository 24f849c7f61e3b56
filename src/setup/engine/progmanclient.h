// The installer's DDE client of Program Manager, for the program items of the systems without a shell (Windows 3.1
// and NT 3.5x): one conversation on the service and topic "progman", carried by the raw DDE messages through a hidden
// window of its own, and Program Manager's command strings.
//
// Program Manager is asked to create or open a group, show it, delete and add items. Each command waits for the
// acknowledgement up to 60 seconds; no answer in that time is a failure.
#pragma once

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

private:
    bool execute(std::string_view command);
    bool waitForAck();

    win::HWND client_ = 0;
    win::HWND server_ = 0;
};

} // namespace setup
