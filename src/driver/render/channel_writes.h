// Writing printer commands to a rendering device's output channel. Every write's result goes to `pdStatus`, but only
// while the job is still good: the first failure of a job stays there for the job's next escape to report.
#pragma once

#include "src/driver/device/pdevice.h"
#include "src/driver/model/model_view.h"
#include "src/driver/render/pagekit_entries.h"

#include <cstdint>

namespace inkdrv {

inline void KeepStatus(PDEVICE& device, std::int16_t result)
{
    if (device.pdStatus == StatusGood)
        device.pdStatus = result;
}

// `format` holds the channel's formatted-writer codes: %z a zero byte, %b a 16-bit value low byte first, %c a byte.
template <typename... Arguments>
void PrintCommand(PDEVICE& device, const char* format, Arguments... arguments)
{
    const PagekitEntries* pagekit = pageEntries();
    KeepStatus(device, pagekit ? pagekit->channelPrintf(device.pdChannel, format, int(arguments)...)
                               : std::int16_t(StatusFailed));
}

// A command template of the model block as the channel's writer takes it, or null when the offset names none. Only a
// template that ends inside the block is handed out, since the writer reads up to the ending zero.
inline const char* TemplateText(const model::ModelView& view, std::uint16_t offset)
{
    const auto bytes = view.commandTemplate(offset);
    const bool ended = !bytes.empty() && bytes.data() + bytes.size() < view.bytes().data() + view.bytes().size();
    return ended ? reinterpret_cast<const char*>(bytes.data()) : nullptr;
}

// A command template of the model block, written when the offset names one.
inline void SendTemplate(PDEVICE& device, const model::ModelView& view, std::uint16_t offset)
{
    if (const char* text = TemplateText(view, offset))
        PrintCommand(device, text);
}

inline void FlushCommands(PDEVICE& device)
{
    const PagekitEntries* pagekit = pageEntries();
    KeepStatus(device, pagekit ? pagekit->flushChannel(device.pdChannel) : std::int16_t(StatusFailed));
}

// The page's dot-size command, with the print mode's weave code, and its colour-mode command.
void SendDotSize(PDEVICE& device, std::int16_t weaveCode);
void SendColourMode(PDEVICE& device, bool black);

} // namespace inkdrv
