// A rendered job's life as the despooler drives it: the command sequences of the job's start, end and abort, the
// band state machine behind NEXTBAND that starts each page, hands out its bands, turns each drawn band into printer
// passes and ends the page, the sampling pass of photo enhancement, and the release of a page's resources when the
// device goes away in the middle of one.
//
// Every function works on a render-mode device whose output channel is open (after STARTDOC's OpenChannel) and
// leaves its result in `pdStatus`: the first failure of a job stays there, so the job's next escape reports it.
#pragma once

#include "platform/gdi/ddi.h"
#include "src/driver/device/pdevice.h"

#include <cstddef>
#include <cstdint>

namespace inkdrv {

// The despooler's NEXTBAND output block: the band to replay into (all zero at a page's end), then the page's band
// count, written when a page's bands are set up; the despooler reads it for its progress display.
#pragma pack(push, 1)
struct NextBandOutput {
    std::int16_t left, top, right, bottom;
    std::uint16_t bandCount;
};
static_assert(sizeof(NextBandOutput) == 10);
#pragma pack(pop)

// NEXTBAND in render mode: the next band of the page into `output` (an empty rectangle ends the page). `input`,
// when given, is the despooler's two words, zeroed whenever a band is handed out or a page ends. `output` may be a
// plain 8-byte RECT; the band count is written only when `outputBytes` reaches it. Gives `pdStatus`.
std::int16_t NextRenderBand(PDEVICE& device, std::uint16_t* input, void* output, std::size_t outputBytes);

// STARTDOC, after the channel is open: the commands that bring the printer out of any packet mode into this job's
// settings.
void SendJobStart(PDEVICE& device);

// The paper, unit, source, medium, direction and colour-format commands: all of them when `old` is null, else only
// those whose settings differ from `old`'s (RESETDEVICE in render mode).
void SendSettingsCommands(PDEVICE& device, const PDEVICE* old);

// The command that leaves an IEEE 1284.4 packet mode the printer may be in.
void SendPacketModeExit(PDEVICE& device);

// ENDDOC: the model's job-end commands, when it has them. Gives the write's result (1 when there is nothing to
// write); the caller closes the channel only on 1.
std::int16_t SendJobEnd(PDEVICE& device);

// ABORTDOC: the model's job-abort commands, when it has them; the caller then abandons the channel.
void SendJobAbort(PDEVICE& device);

// DISABLE, and a page that ends early: the page's weave context, line and ink buffers, tonemod objects and the
// tonemod and toneres modules. Safe to call on a device that holds none of them.
void ReleasePageResources(PDEVICE& device);

// SETDIBITSTODEVICE and STRETCHDIBITS during a photo-enhanced page: true when the call is consumed (the sampling
// pass samples 24-bit images and draws nothing), false when the DIB is to be drawn; in the printing pass a 24-bit
// image is first enhanced in place. `bits` holds `scanCount` rows of the image, which are all that is sampled or
// changed.
bool PhotoStep(PDEVICE& device, const win::BITMAPINFO* info, void* bits, std::uint16_t scanCount);

} // namespace inkdrv
