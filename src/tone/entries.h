// The module's exports as functions of the static library, for the module's export table and for tests that link the
// code directly. Each has the type of its declaration in tone.h.
#pragma once

#include "src/tone/tone.h"

namespace tone {

WORD cmNew(const ColorSettings*, const HalftoneSettings*, LONG, SHORT* nextId, ColorMatcher** out);
WORD cmSetResource(ColorMatcher*, const BYTE* resource, SHORT* nextId);
LutBlock* cmGetLut(ColorMatcher*);
WORD cmDelete(ColorMatcher*);
WORD cmUnlock(ColorMatcher*);
WORD cmLock(ColorMatcher*);
DWORD cmWorkSize(ColorMatcher*);
WORD cmTranslateColors(ColorMatcher*, WORD count, const BYTE* source, BYTE* destination, const void*, const void*);
WORD cmTranslateColor(const LutBlock*, INT red, INT green, INT blue, BYTE* destination);
WORD cmTranslateColor4D(const LutBlock*, INT a, INT b, INT c, INT d, BYTE* destination);

INT previewNew(const ColorSettings*, const INT* mode, INT layout, ColorAdjuster** out);
INT previewTranslateColor(INT red, INT green, INT blue, WORD* outRed, WORD* outGreen, WORD* outBlue, ColorAdjuster*);
INT previewTranslateColors(ColorAdjuster*, WORD count, const BYTE* source, BYTE* destination, LONG, LONG);
INT previewDelete(ColorAdjuster*);
INT preEnhance(WORD count, const BYTE* source, BYTE* destination, INT reserved, INT layout, const INT* mode);

WORD halftoneNew(const HalftoneSettings*, const LutBlock*, LONG reserved, SHORT* nextId, Halftoner** out);
WORD halftoneSetResource(Halftoner*, const BYTE* resource, SHORT* nextId);
WORD halftoneDelete(Halftoner*);
WORD halftoneLock(Halftoner*);
WORD halftoneUnlock(Halftoner*);
DWORD halftoneWorkSize(Halftoner*);
WORD halftone(Halftoner*, const BYTE* source, BYTE* destination, LONG planeStride, INT firstPixel, WORD count,
              WORD start, INT unused, WORD line, INT reserved, LONG reserved2);

} // namespace tone
