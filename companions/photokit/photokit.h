// photokit.dll: photo enhancement. The driver samples every 24-bit image of a page in a first pass, has photokit build
// one tone curve for the page from the samples, and in the printing pass has each image row mapped through it.
//
// The library is loaded for each call and unloaded after it, so it keeps nothing of its own between calls: what it
// needs lives in the second state block the driver keeps for it (bytes 20 to 63, which the driver zeroes per page).
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

namespace photokit {

using win::BYTE;
using win::DWORD;
using win::INT;
using win::LONG;
using win::WORD;

// What the driver's sampling state word says to photo_create_samp.
enum class SamplingState : WORD {
    Nothing = 0,  // set up; the record is not filled yet
    Sampling = 1, // add the image to the page's samples
    Built = 2,    // finish, without sampling
};

// The image the driver hands over.
struct PhotoRecord {
    WORD width = 0;  // pixels
    WORD height = 0; // rows
    WORD unused4 = 0;
    WORD step = 1; // sampling step in pixels and rows
    WORD sampledWidth = 0;
    WORD stepX = 1;
    WORD stepY = 1;
    WORD sampledHeight = 0;
    WORD rowBytes = 0; // 3 x width rounded up to 4
    WORD one = 1;
    WORD state = 0;       // SamplingState
    BYTE* bits = nullptr; // BGR rows
};

inline constexpr int kStateABytes = 6;
inline constexpr int kStateBBytes = 110;

enum Result : INT { PK_OK = 0, PK_NO_MEMORY = 1, PK_BAD_IMAGE = 2 };

// clang-format off
inline constexpr win::Export<1, "photo_create_init", INT(PhotoRecord*, BYTE* stateA, BYTE* stateB)> photo_create_init;
inline constexpr win::Export<2, "photo_create_samp", INT(PhotoRecord*, BYTE* stateA, BYTE* stateB)> photo_create_samp;
inline constexpr win::Export<3, "photo_create_LUT", INT(PhotoRecord*, BYTE* stateA, BYTE* stateB)> photo_create_LUT;
inline constexpr win::Export<4, "photo_create_enhance", INT(PhotoRecord*, BYTE* stateA, BYTE* stateB, LONG row, BYTE* bits)> photo_create_enhance;
inline constexpr win::Export<5, "photo_create_delete", INT(BYTE* stateA, BYTE* stateB)> photo_create_delete;
inline constexpr win::Export<6, "photo_create_deleteLUT", INT(BYTE* stateA, BYTE* stateB)> photo_create_deleteLUT;
// clang-format on

INT createInit(PhotoRecord*, BYTE* stateA, BYTE* stateB);
INT createSamp(PhotoRecord*, BYTE* stateA, BYTE* stateB);
INT createLut(PhotoRecord*, BYTE* stateA, BYTE* stateB);
INT createEnhance(PhotoRecord*, BYTE* stateA, BYTE* stateB, LONG row, BYTE* bits);
INT createDelete(BYTE* stateA, BYTE* stateB);
INT createDeleteLut(BYTE* stateA, BYTE* stateB);

// The page's tone curve: a limited levels stretch and a mild gamma, 0 and 255 kept; identity for flat samples.
// histogram[y] counts the sampled pixels of luminance y.
void toneCurve(const unsigned (&histogram)[256], BYTE (&curve)[256]);

} // namespace photokit
