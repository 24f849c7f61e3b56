// inkdrv.drv's own resources: the model's block, and the names the despooler's status window takes from the driver.
#include "platform/kernel/resourcescript.h"
#include "src/driver/model/build_model_block.h"

namespace {

constexpr win::WORD kModelBlockType = 256;
constexpr win::WORD kFirstModelBlock = 1000;

} // namespace

CORVEX_RESOURCES
{
    script.data(kModelBlockType, kFirstModelBlock, inkdrv::model::buildModelBlock());
    script.strings({{2000, "resbank.dll"}, {2002, "NorikPrint"}, {20000, "inkdrv.hlp"}});
}
