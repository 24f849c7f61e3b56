// toneres.dll's resources: every generated table as a resource of type 270.
#include "companions/toneres/toneres.h"
#include "platform/kernel/resourcescript.h"

CORVEX_RESOURCES
{
    for (const toneres::Resource& r : toneres::resources())
        script.data(r.type, r.id, std::vector<win::BYTE>(r.bytes.begin(), r.bytes.end()));
}
