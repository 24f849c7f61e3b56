// inklang.dll: the driver's language library. It holds the list of printer models the driver serves and the texts
// the model's data names by id: media, papers, resolutions, halftoning, document types, print qualities and levels.
#pragma once

#include "platform/win/types.h"

namespace inklang {

// The list of model names: a count, then 32-byte zero-terminated names; the position of a name is the model index.
inline constexpr win::WORD kModelNameListType = 256;
inline constexpr win::WORD kModelNameListId = 1000;
inline constexpr std::size_t kModelNameRoom = 32;

inline constexpr const char* kShippedModel = "NORIK Corvex COLOR 5290";

// Text ids that the model's data does not take from its own tables.
inline constexpr win::WORD IDS_ABOUT_MODEL = 20000;
inline constexpr win::WORD IDS_BLACK = 2300;
inline constexpr win::WORD IDS_COLOUR = 2302;
inline constexpr win::WORD IDS_AUTOMATIC_FEEDER = 2050;

} // namespace inklang
