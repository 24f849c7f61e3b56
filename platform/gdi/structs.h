// The records that applications hand to GDI beyond those it shares with drivers: the old DIB core header, and the
// constants of fields that only applications fill in.
#pragma once

#include "platform/gdi/ddi.h"

namespace win {

#pragma pack(push, 1)

struct RGBTRIPLE {
    BYTE rgbtBlue = 0;
    BYTE rgbtGreen = 0;
    BYTE rgbtRed = 0;
};
static_assert(sizeof(RGBTRIPLE) == 3);

struct BITMAPCOREHEADER {
    DWORD bcSize = 12;
    WORD bcWidth = 0;
    WORD bcHeight = 0;
    WORD bcPlanes = 1;
    WORD bcBitCount = 0;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

#pragma pack(pop)

inline constexpr int LF_FACESIZE = 32;
inline constexpr WORD FW_DONTCARE = 0;
inline constexpr WORD BS_DIBPATTERN = 5;
// In TEXTMETRIC.tmPitchAndFamily the low bit is set for a VARIABLE pitch font.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;

inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr DWORD CBM_INIT = 4;

} // namespace win
