// The cloth layer over the physics scene: the render-resource pool (one slot per cloth, for the
// buffers a cloth's render dispatch fills), the APEX framework start and end, and the APEX manager
// record whose scene is the one the frame's stepper advances (the physics manager's scene).
// Every release is safe without a start and twice.
#pragma once

#include <cstdint>

#include "engine/physics/physics_step.h"

namespace varo {

// One cloth's render buffers (filled by its render dispatch).
struct ApexRenderResource {
    void* vertexBuffer = nullptr;
    void* indexBuffer = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t clothId = 0;
    uint32_t inUse = 0;
};
static_assert(sizeof(ApexRenderResource) == 32);

// The pool for `clothCount` cloths (clamped to 65535, a list's largest), from the physics area
// (kAreaPhysx). An existing pool is freed first. Zero cloths: no pool, true.
bool CreateApexRenderResourcePools(uint32_t clothCount);
void ReleaseApexRenderResourcePools();
ApexRenderResource* GetApexRenderResources(uint32_t* count);

// What the APEX start builds; the record's framework field points at it.
struct ApexFramework {
    uint32_t renderResourceCount = 0;
    plat::physics::Scene* physxScene = nullptr;
};

// Starts APEX on the physics manager's scene: false when there is no scene (the physics manager
// did not start). Fills the APEX manager record (GetApexManagerRecord); publishing it
// (SetApexManager) is the start-up's. A second start ends the first.
bool StartApex();
// Unpublishes the record when it is the published one, and clears it.
void EndApex();
ApexManagerRecord& GetApexManagerRecord();


}  // namespace varo
