// The render-resource pool, the APEX start and end (see apex_manager.h).
#include "engine/physics/apex_manager.h"

#include <new>

#include "engine/foundation/allocator.h"
#include "engine/physics/physx_manager.h"

namespace varo {
namespace apex_manager_detail {
ApexRenderResource* g_apexRenderResources = nullptr;
uint32_t g_apexRenderResourceCount = 0;
ApexFramework g_apexFramework;
ApexManagerRecord g_apexRecord;
}  // namespace apex_manager_detail

bool CreateApexRenderResourcePools(uint32_t clothCount) {
    using namespace apex_manager_detail;
    ReleaseApexRenderResourcePools();
    const uint32_t count = clothCount > 0xFFFFu ? 0xFFFFu : clothCount;
    if (count == 0) return true;
    void* block =
        AllocateFromAllocator(count * static_cast<uint32_t>(sizeof(ApexRenderResource)), kAreaPhysx, {16, 0});
    if (block == nullptr) return false;
    g_apexRenderResources = static_cast<ApexRenderResource*>(block);
    for (uint32_t i = 0; i < count; ++i) new (&g_apexRenderResources[i]) ApexRenderResource{};
    g_apexRenderResourceCount = count;
    return true;
}

void ReleaseApexRenderResourcePools() {
    using namespace apex_manager_detail;
    if (g_apexRenderResources != nullptr) FreeToAllocator(g_apexRenderResources, kAreaPhysx);
    g_apexRenderResources = nullptr;
    g_apexRenderResourceCount = 0;
}

ApexRenderResource* GetApexRenderResources(uint32_t* count) {
    using namespace apex_manager_detail;
    if (count != nullptr) *count = g_apexRenderResourceCount;
    return g_apexRenderResources;
}

ApexManagerRecord& GetApexManagerRecord() {
    return apex_manager_detail::g_apexRecord;
}

bool StartApex() {
    using namespace apex_manager_detail;
    EndApex();
    plat::physics::Scene* const scene = GetPhysXManagerRecord().scene;
    if (scene == nullptr) return false;
    g_apexFramework.renderResourceCount = g_apexRenderResourceCount;
    g_apexFramework.physxScene = scene;
    g_apexRecord.framework = &g_apexFramework;
    g_apexRecord.scene = scene;
    return true;
}

void EndApex() {
    using namespace apex_manager_detail;
    if (GetApexManager() == &g_apexRecord) SetApexManager(nullptr);
    g_apexRecord = ApexManagerRecord{};
    g_apexFramework = ApexFramework{};
}


}  // namespace varo
