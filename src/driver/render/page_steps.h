// The steps of a rendered page, as the band state machine calls them: the page's colour set-up and its release,
// the rendering of a drawn band, and the raster side of the page end.
#pragma once

#include "src/driver/device/pdevice.h"

#include <cstddef>

namespace inkdrv {

// At a page's start: the line scaling and halftoning of the page (`pdPipe`), tonemod's colour matchers and
// halftoners, the page buffers, the photo state, and the dot-size and colour-mode commands. Failures go to
// `pdStatus`.
void SetUpPageColour(PDEVICE& device);

// Releases toneres and, when the page halftoned through tonemod, its objects and tonemod itself.
void ReleasePageColour(PDEVICE& device);

// Releases toneres, every tonemod object and tonemod, whatever the page's halftoning.
void ReleaseToneModules(PDEVICE& device);

// Deletes every tonemod object the page holds, each once, and clears the slots.
void DeletePageObjects(PDEVICE& device);

// The bytes of the page's line buffer, which keeps a strip line for the second copy of a doubled line.
std::size_t LineSaveBytes(const PDEVICE& device);

// Frees the page's line and ink buffers.
void FreePageBuffers(PDEVICE& device);

// Turns the band bitmap into ink-plane lines and hands them to the weave pass output.
void RenderBand(PDEVICE& device);

// The page's final weave flush, the end of its weave context, the release of its buffers and tonemod objects, and a
// line feed on a page that never fed paper.
void EndRasterPage(PDEVICE& device);

// Ends the weave context without flushing it.
void EndWeaveContext(PDEVICE& device);

} // namespace inkdrv
