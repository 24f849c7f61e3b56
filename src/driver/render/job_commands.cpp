// The job's command sequences outside the raster data: the job start with its remote-mode settings, the page and
// paper commands that follow the settings, and the job end and abort.
#include "src/driver/render/channel_writes.h"
#include "src/driver/render/page_lifecycle.h"
#include "src/driver/render/selection.h"
#include "src/driver/settings/print_modes.h"

#include <array>

namespace inkdrv {
namespace {

// Quality codes: 1 + 2 x quality bit A + 4 x quality bit B.
bool highQuality(std::uint16_t qualityCode)
{
    // By the formula above, these are the codes with bit B set: 5 = 1 + 4 and 7 = 1 + 2 + 4. Codes
    // 1 and 3, with B clear, and unknown codes are not high.
    return qualityCode == 5 || qualityCode == 7;
}

void sendRemoteParameter(PDEVICE& device, std::array<std::uint8_t, 2> pair)
{
    // The count of 3 covers one zero byte and the two bytes of the pair. Zeros are written as %z
    // because a real zero byte would end the format string.
    PrintCommand(device, "SN\x03%z%z%c%c", pair[0], pair[1]);
}

// The third remote parameter: the print resolution's class, which the coarse resolutions take from the quality.
std::array<std::uint8_t, 2> resolutionParameter(const Selection& s, std::array<std::uint8_t, 2> mediaPair)
{
    switch (s.resolution->id) {
    case Resolution120:
        return {2, 3};
    case Resolution360:
        switch (s.quality->code) {
        case 1:
        case 3:
            return {2, 2};
        case 5:
        case 7:
            return {2, 1};
        default:
            // A quality code outside the four known ones falls back to the second byte of the pair
            // that was looked up for the medium.
            return {2, mediaPair[1]};
        }
    default:
        return {2, 0};
    }
}

void sendRemoteSettings(PDEVICE& device, const Selection& s)
{
    const PrintModes modes(s.view);
    const auto first = modes.LookupRemoteMediaParam(s.paper->paperId, std::int16_t(s.medium->code), 0);
    // The second pair is sent as it is and also feeds the third parameter, so it has to be looked
    // up before that one is worked out.
    const auto second = modes.LookupRemoteMediaParam(s.paper->paperId, std::int16_t(s.medium->code), 1);
    // The count of 8 is a zero byte plus the seven letters of REMOTE1. Everything up to the
    // closing escape with three zeros is read as remote commands, so no ordinary escape command
    // may go in between.
    PrintCommand(device, "\x1b(R\x08%z%zREMOTE1");
    PrintCommand(device, "PM\x02%z%z%z");
    sendRemoteParameter(device, first);
    sendRemoteParameter(device, second);
    sendRemoteParameter(device, resolutionParameter(s, second));
    PrintCommand(device, "\x1b%z%z%z");
}

// The page length and the top and bottom of the printable area, in dots along the paper's feed.
void sendPageFormat(PDEVICE& device, const Selection& s)
{
    const bool portrait = device.pdRotation == 0;
    int page = portrait ? device.pdPageSize.cy : device.pdPageSize.cx;
    int top = portrait ? device.pdPrintOffset.y : device.pdPrintOffset.x;
    // Taken from the unshifted top: the corrections below that move the top up leave the bottom
    // where it is, and so lengthen the area.
    int bottom = top + (portrait ? device.pdPrintable.cy : device.pdPrintable.cx);
    // The high qualities print from the paper's very top, and the line-doubled resolutions count half lines.
    if (highQuality(s.quality->code)) {
        switch (s.resolution->id) {
        case Resolution520:
        case Resolution540:
            page *= 2;
            // With an offset of 100 and a printable length of 3000, the top becomes (100 - 42) * 2
            // = 116 and the bottom 3100 * 2 = 6200.
            top = (top - 42) * 2;
            bottom *= 2;
            break;
        case Resolution530:
        case Resolution720:
        case Resolution1018:
            top -= 84;
            break;
        default:
            top -= 42;
            break;
        }
    }
    // The 16-bit value and two zero bytes make one 32-bit number, low byte first, hence the count
    // of 4; the next command holds two such numbers, hence 8.
    PrintCommand(device, "\x1b(C\x04%z%b%z%z", page);
    PrintCommand(device, "\x1b(c\x08%z%b%z%z%b%z%z", top, bottom);
}

void sendPaperDimension(PDEVICE& device, const Selection& s)
{
    const bool custom = s.paper->paperId == kCustomPaperId;
    const int divisor = PaperUnitDivisor(s.resolution->id);
    const int width = (custom ? device.pdSettings.customWidth : s.paper->width) / divisor;
    // The stored sizes are divided down to the resolution's units, and the integer division drops
    // any remainder.
    const int length = (custom ? device.pdSettings.customLength : s.paper->length) / divisor;
    PrintCommand(device, "\x1b(S\x08%z%b%z%z%b%z%z", width, length);
}

} // namespace

void SendPacketModeExit(PDEVICE& device)
{
    PrintCommand(device, "%z%z%z\x1b\x01@NJL 1284.4\n@NJL     \n");
}

void SendJobStart(PDEVICE& device)
{
    const auto s = SelectionOf(device);
    if (!s) {
        KeepStatus(device, StatusFailed);
        return;
    }
    SendPacketModeExit(device);
    PrintCommand(device, "\x1b@");
    PrintCommand(device, "\x1b@");
    sendRemoteSettings(device, *s);
    PrintCommand(device, "\x1b(G\x01%z\x01");
    SendTemplate(device, s->view, s->header->jobStartTemplate);
    // With no old device to compare against, every setting's command is sent.
    SendSettingsCommands(device, nullptr);
}

void SendSettingsCommands(PDEVICE& device, const PDEVICE* old)
{
    const auto s = SelectionOf(device);
    if (!s) {
        KeepStatus(device, StatusFailed);
        return;
    }
    const DriverSettings& now = device.pdSettings;
    // True for a field whose value changed, and for every field when there is no old device.
    const auto differs = [&](auto field) { return !old || now.*field != old->pdSettings.*field; };

    if (differs(&DriverSettings::resolutionIndex))
        SendTemplate(device, s->view, s->resolution->unitTemplate);
    if (differs(&DriverSettings::paperSizeIndex))
        sendPageFormat(device, *s);
    // Sent on every call, since a custom width or length can change while the paper size index
    // stays the same.
    sendPaperDimension(device, *s);
    if (differs(&DriverSettings::paperSourceIndex))
        SendTemplate(device, s->view, s->source->commandTemplate);
    if (differs(&DriverSettings::mediaIndex))
        SendTemplate(device, s->view, s->medium->commandTemplate);
    if (differs(&DriverSettings::qualityIndex)) {
        // Codes 1 and 5 are those with bit A clear; 3, 7 and unknown codes send 0.
        const bool oneDirection = s->quality->code == 1 || s->quality->code == 5;
        PrintCommand(device, "\x1bU%c", oneDirection ? 1 : 0);
    }
    if (!old || device.pdColourFormat.commandTemplate != old->pdColourFormat.commandTemplate)
        SendTemplate(device, s->view, device.pdColourFormat.commandTemplate);
}

std::int16_t SendJobEnd(PDEVICE& device)
{
    const auto s = SelectionOf(device);
    const PagekitEntries* pagekit = pageEntries();
    if (!s || !pagekit)
        return StatusFailed;
    const char* text = TemplateText(s->view, s->header->jobEndTemplate);
    // The result goes back to the caller and is not kept in pdStatus here. A model without an end
    // template counts as success.
    return text ? pagekit->channelPrintf(device.pdChannel, text) : std::int16_t(StatusGood);
}

void SendJobAbort(PDEVICE& device)
{
    // Without a selection the abort sends nothing and leaves pdStatus alone.
    if (const auto s = SelectionOf(device))
        SendTemplate(device, s->view, s->header->jobAbortTemplate);
}

void SendDotSize(PDEVICE& device, std::int16_t weaveCode)
{
    PrintCommand(device, "\x1b(e\x02%z%z%c", weaveCode);
}

void SendColourMode(PDEVICE& device, bool black)
{
    PrintCommand(device, "\x1b(K\x02%z%z%c", black ? 1 : 2);
}

} // namespace inkdrv
