// The registry shared by every task that uses spoolrec: the spool manager's window and the running despoolers by
// device and port; and the telling of a printer's installation, moving or removal to the spool manager, or to its
// settings file when it is not running.
#pragma once

#include "src/spool/journal/spoolrec.h"
#include "src/spool/protocol.h"

namespace spoolrec {

struct DespoolEntry {
    DespoolEntry* next = nullptr;
    char device[spool::kDeviceNameRoom] = {};
    char port[spool::kPathRoom] = {};
    win::HWND window = 0;
};

Status journalSetManagerWindow(win::WORD flag, win::HWND window);
Status journalRegisterDespool(const char* device, const char* port, win::HWND window);
win::HWND journalFindDespool(const char* device, const char* port);
Status journalDevInstall(win::HWND unused, const char* device, const char* driverPath, const char* oldPort,
                         const char* newPort);

} // namespace spoolrec
