// modeset.dll: single printer settings of the driver's device mode, read and written without the driver's property
// sheets, for outside applications.
//
// An application owns a ModesetContext followed, at the offsets it names, by a 276-byte device mode of the driver.
// Each settings item is numbered 10, 20, ... 200, has a level, a range, and data in a small block of its own.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>

namespace modeset {

#pragma pack(push, 1)

struct ModesetContext {
    char device[32];
    char port[32];
    char driverFile[50];          // "inkdrv.drv": the part before the first point is the driver name for CreateIC
    win::HINSTANCE driverModule;  // while the library has the driver loaded
    std::uint16_t deviceModeSize; // must be 276
    std::uint16_t deviceModeOffset;
    std::uint16_t privateOffset;
    std::uint16_t layout; // 0: the 3.1 form of the device mode; nonzero: the 0x400 form
};
static_assert(sizeof(ModesetContext) == 124);

struct DriverInfoRecord {
    std::uint16_t size;
    char device[32];
};
static_assert(sizeof(DriverInfoRecord) == 34);

#pragma pack(pop)

// Result codes in the low word.
enum Result : std::int32_t {
    Ok = 0,
    Failed = -1, // unknown item, or a call that failed
    BadArgument = -2,
    Unsupported = -7, // the device mode lacks the field, or a capability query failed
};

enum class Item : std::uint16_t {
    Copies = 10,
    Orientation = 20,
    Paper = 30,
    PaperSource = 40,
    Colour = 50,
    Media = 60,
    PrintMode = 70,
    StandardArea = 80,
    PresetPrintMode = 200,
};

// Data blocks of the items. Blocks that carry a pointer keep it as a named native field.
struct PaperData {
    std::uint16_t physicalWidth; // 0.1 mm
    std::uint16_t physicalHeight;
    std::uint16_t printableWidth;
    std::uint16_t printableHeight;
    std::uint16_t offsetX;
    std::uint16_t offsetY;
    std::uint16_t paperSize;
    std::uint16_t reserved;
};

struct PaperChoice {
    std::uint16_t customWidth; // 0.1 mm, for the custom size
    std::uint16_t customLength;
    std::uint16_t paperId;
};

struct PrintModeData {
    std::uint16_t mode;      // 1 chosen by hand, 0 automatic
    std::uint16_t modeClass; // 1 to 3
    std::uint16_t mediaId;
    std::uint16_t colour; // dmColor
};

struct PresetData {
    std::uint16_t inForce;
    std::uint16_t mediaId;
};

struct PaperRange {
    std::uint16_t largestWidth;
    std::uint16_t largestLength;
    std::uint16_t smallestWidth;
    std::uint16_t smallestLength;
    std::uint16_t paperCount;
    std::uint16_t* paperIds; // or null
};

struct ListRange {
    std::uint16_t count;
    std::uint16_t itemSize; // 2
    std::uint16_t* ids;     // or null
};

struct PresetRange {
    std::uint16_t count;
    std::uint16_t itemSize;
    std::uint16_t reserved[2];
    std::uint16_t* mediaIds; // or null
};

using GetOrgDevModeEntry = win::INT(ModesetContext* context, void* deviceMode);
using GetDrivInfoEntry = win::INT(ModesetContext* context, DriverInfoRecord* buffer);
using GetCmdLevelEntry = win::INT(ModesetContext* context, win::WORD item);
using GetRangeEntry = std::int32_t(ModesetContext* context, win::WORD item, void* range);
using GetDataEntry = win::INT(ModesetContext* context, win::WORD item, void* data);
using SetDataEntry = std::int32_t(ModesetContext* context, win::WORD item, std::intptr_t argument);

inline constexpr win::Export<1, "NKDD_GETORGDEVMODE", GetOrgDevModeEntry> NKDD_GETORGDEVMODE;
inline constexpr win::Export<2, "NKDD_GETDRIVINFO", GetDrivInfoEntry> NKDD_GETDRIVINFO;
inline constexpr win::Export<3, "NKDD_GETCMDLEVEL", GetCmdLevelEntry> NKDD_GETCMDLEVEL;
inline constexpr win::Export<4, "NKDD_GETRANGE", GetRangeEntry> NKDD_GETRANGE;
inline constexpr win::Export<5, "NKDD_GETDATA", GetDataEntry> NKDD_GETDATA;
inline constexpr win::Export<6, "NKDD_SETDATA", SetDataEntry> NKDD_SETDATA;

} // namespace modeset
