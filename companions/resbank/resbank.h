// resbank.dll: the resource library of the raster engine, the journal writer, the despooler and the spool manager.
// They load it at start and take their user-visible texts from it by number.
#pragma once

#include "platform/win/types.h"

namespace resbank {

// The standard name of a paper size: this base plus the paper's id.
inline constexpr win::WORD IDS_PAPER_NAME_BASE = 20100;

// The journal writer's texts.
inline constexpr win::WORD IDS_FILE_PORT = 5000;
inline constexpr win::WORD IDS_FILENAME_PORT = 5001;
inline constexpr win::WORD IDS_PRINT_TO_FILE_TITLE = 5002;
inline constexpr win::WORD IDS_PRINT_TO_FILE_FILTER = 5003;
inline constexpr win::WORD IDS_MESSAGE_FORMAT = 5100;
inline constexpr win::WORD IDS_WRITE_FAILED = 5101;
inline constexpr win::WORD IDS_NO_MEMORY = 5102;
inline constexpr win::WORD IDS_NO_MANAGER = 5103;
inline constexpr win::WORD IDS_JOB_REFUSED = 5104;
inline constexpr win::WORD IDS_OPEN_FAILED = 5105;

} // namespace resbank
