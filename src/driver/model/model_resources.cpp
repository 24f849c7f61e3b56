// The model resources of the driver's module: the block of each model it serves, as type 256, id 1000 + model index.
#include "platform/kernel/resourcescript.h"
#include "src/driver/model/build_model_block.h"
#include "src/driver/model/model_loader.h"

CORVEX_RESOURCES
{
    using namespace inkdrv::model;
    script.data(kModelResourceType, kFirstModelResourceId, buildModelBlock());
}
