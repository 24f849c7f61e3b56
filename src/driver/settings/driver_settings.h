// DriverSettings: the user's choices for one printer, as one 536-byte record.
//
// The first 276 bytes are the device mode that applications, GDI and the journal see: the standard 148-byte header,
// then the driver's private part of indexes into the ModelBlock tables and print-mode keys. A 260-byte path follows.
// The record is a stored format: the printer data and the GDI environment keep all 536 bytes as they stand.
#pragma once

#include "platform/gdi/ddi.h"

#include <cstddef>
#include <cstdint>

namespace inkdrv {

inline constexpr std::uint16_t kDriverVersion = 0x1050;
inline constexpr std::uint16_t kDeviceModeSize = 276;   // dmSize + dmDriverExtra in both forms
inline constexpr std::uint16_t kSettingsTailSize = 260; // the colour-control bitmap path
inline constexpr std::uint16_t kNoDocumentType = 0xFFFF;

// Bits of DriverSettings::flags.
namespace settings_flag {
inline constexpr std::uint16_t Collate = 1 << 0;
inline constexpr std::uint16_t ReversePrint = 1 << 1;
inline constexpr std::uint16_t DotSizeAdjustment = 1 << 2;
inline constexpr std::uint16_t DriverColourManaged = 1 << 3;
inline constexpr std::uint16_t DeviceFonts = 1 << 4;
inline constexpr std::uint16_t SheetStoresResult = 1 << 10;
inline constexpr std::uint16_t PageChanged = 1 << 11;
inline constexpr std::uint16_t ModeChanged = 1 << 12;
} // namespace settings_flag

// Bits of DriverSettings::derivedBits, recomputed whenever the private part is defaulted, read or merged.
namespace derived_bit {
inline constexpr std::uint16_t MediumCode4 = 1 << 0;
inline constexpr std::uint16_t Horizontal720 = 1 << 1;
} // namespace derived_bit

#pragma pack(push, 1)

struct DriverSettings {
    win::DEVMODE dm;

    std::int16_t customWidth; // paper units
    std::int16_t customLength;
    std::uint16_t paperSourceIndex;
    std::uint16_t mediaIndex;
    std::uint16_t paperSizeIndex; // its low two bits are the printable-area variant
    std::uint16_t resolutionIndex;
    std::uint16_t qualityIndex;
    std::uint16_t colourFormatIndex; // 0 black, 1 colour
    std::uint16_t renderIndex;
    std::uint16_t documentTypeIndex; // kNoDocumentType = none
    std::uint16_t flags;
    std::int16_t brightness; // -50..50
    std::int16_t contrast;
    std::int16_t saturation;
    std::int16_t redBalance;
    std::int16_t greenBalance;
    std::int16_t blueBalance;
    std::uint16_t tailSize;
    char modelName[32];
    char portName[32];

    // The print-mode block: handed over as one block between records that name the same model.
    std::uint16_t derivedBits;
    std::int16_t NISCURRENTSETTING;
    std::int16_t NSETTINGMETHOD;
    std::int16_t NMANUALINDEX;
    std::int16_t NRESOLUTIONID;
    std::int16_t NFINESTDETAIL;
    std::int16_t NMIRROR;
    std::int16_t NCOLORMANAGEMENT;
    std::uint16_t FMAXAREA;
    std::int16_t NSCRPRIORITY;
    std::int16_t FFULLOVL;
    std::int16_t MWPASS;
    std::uint16_t FSTANDARDAREA;
    std::uint16_t CURMANIDX;

    char colourBitmapPath[kSettingsTailSize];
};

#pragma pack(pop)

static_assert(sizeof(DriverSettings) == 536);
static_assert(offsetof(DriverSettings, customWidth) == 148);
static_assert(offsetof(DriverSettings, flags) == 168);
static_assert(offsetof(DriverSettings, modelName) == 184);
static_assert(offsetof(DriverSettings, portName) == 216);
static_assert(offsetof(DriverSettings, derivedBits) == 248);
static_assert(offsetof(DriverSettings, CURMANIDX) == 274);
static_assert(offsetof(DriverSettings, colourBitmapPath) == kDeviceModeSize);

inline constexpr std::size_t kPrintModeBlockOffset = offsetof(DriverSettings, derivedBits);
inline constexpr std::size_t kPrintModeBlockSize = kDeviceModeSize - kPrintModeBlockOffset;

} // namespace inkdrv
