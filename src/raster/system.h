// What the raster engine needs of the PC beyond memory: the tick count, the calling task's message queue, the
// memory figures that size a band, and pagekit's own table resources.
//
// These few services sit behind one small interface so that the engine reads as it would on the PC itself; the
// implementation binds them to the platform.
#pragma once

#include "platform/win/types.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pagekit::sys {

// Milliseconds since the PC started.
win::DWORD tickCount();

// Removes one message of the calling task's queue and hands it on (to the dialog's own handling first, when a dialog
// window is given); false when the queue was empty.
bool dispatchOneMessage(win::HWND dialog);

// The memory figures the band sizing reads: GetWinFlags, MemManInfo and GetFreeSpace.
struct MemoryFigures {
    win::WORD winFlags = 0;          // WF_ENHANCED 0x20: paged memory
    bool memManInfo = false;         // MemManInfo succeeded
    win::DWORD totalPages = 0;       // linear pages in the system
    win::DWORD freePages = 0;        // pages free
    win::DWORD swapFilePages = 0;    // pages of the swap file
    win::DWORD pageSize = 4096;      // bytes
    win::DWORD freeSpace = 0x800000; // GetFreeSpace(0), bytes
};
MemoryFigures memoryFigures();

// An RCDATA resource of pagekit by id, or nothing when there is none.
std::optional<std::span<const win::BYTE>> resource(win::WORD id);
// A text of pagekit by id, empty when there is none.
std::string text(win::WORD id);

// The bytes of a module's resource of a numeric type and id, or nothing when the module has none.
std::optional<std::vector<win::BYTE>> moduleResource(win::HINSTANCE module, win::WORD type, win::WORD id);

// Where the figures and the queue come from; by default the PC's own.
void setMemoryFigures(const MemoryFigures& figures);
void setMessageSource(std::function<bool(win::HWND)> source);
// Where the tick count comes from (by default the host's clock).
void setTickSource(std::function<win::DWORD()> source);
// Where module resources come from (by default the PC's loaded modules).
void setModuleResourceSource(
    std::function<std::optional<std::vector<win::BYTE>>(win::HINSTANCE, win::WORD, win::WORD)> source);
// Makes a resource missing, as a module without it would be (false puts it back).
void hideResource(win::WORD id, bool hidden);

} // namespace pagekit::sys
