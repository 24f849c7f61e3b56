#include "src/driver/render/pagekit_entries.h"

#include "platform/kernel/loader.h"

namespace inkdrv {
namespace {

struct BoundEntries {
    win::HMODULE module = 0;
    PageEntries entries;
};

BoundEntries bound_;

template <typename Entry, typename Declaration>
bool bind(win::HMODULE module, Entry& entry, Declaration declaration)
{
    entry = win::GetProcAddress(module, declaration);
    return entry != nullptr;
}

bool bindAll(win::HMODULE m, PageEntries& e)
{
    return bind(m, e.allocBandBuffers, pagekit::AllocBandBuffers) && bind(m, e.clearBand, pagekit::ClearBand) &&
           bind(m, e.unlockBandBuffers, pagekit::UnlockBandBuffers) &&
           bind(m, e.getNextBandStrip, pagekit::GetNextBandStrip) &&
           bind(m, e.invertPlaneBytes, pagekit::InvertPlaneBytes) &&
           bind(m, e.rgbPlanesToCmyk, pagekit::RgbPlanesToCmyk) && bind(m, e.pumpMessages, pagekit::PumpMessages) &&
           bind(m, e.channelPrintf, pagekit::ChannelPrintf) && bind(m, e.flushChannel, pagekit::FlushChannel);
}

} // namespace

const PageEntries* pageEntries()
{
    // Bound again whenever pagekit is not the module bound before: a library that was freed and loaded again lies
    // elsewhere.
    const win::HMODULE module = win::GetModuleHandle("PAGEKIT");
    if (!module)
        return nullptr;
    if (module != bound_.module) {
        bound_ = {};
        if (!bindAll(module, bound_.entries))
            return nullptr;
        bound_.module = module;
    }
    return &bound_.entries;
}

} // namespace inkdrv
