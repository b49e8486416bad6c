// The physics in the frame: the step is started in update phase 0x4 by the pre-run hook of the
// component type "CPhysXManager" (after the cloths were updated) and waited for in phase 0x8 by
// the hook of "CWaitPhysX", with the frame's remaining phase-0x4 work in between; the cloth type's
// hook finishes the cloths in phase 0x8 and dispatches their rendering in phase 0x100. Also the
// teardown of the cloth side. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

class CComponentType;

// Pre-run hooks (type, phase bit); each answers false so the type's own run is skipped.
// Phase 0x4, when the frame time and the global time scale are both above 0: updates the cloths,
// then starts the step (3 seconds long once after a settle request).
bool StartPhysicsStep(CComponentType* type, uint32_t phase);
// Phase 0x8, under the same condition (or whenever a step is in flight): waits for the step,
// clears the simulating flag and swaps the contact reports.
bool WaitPhysicsStep(CComponentType* type, uint32_t phase);
// Hook of "CPhysicsClothUtility" (phases 0x8 and 0x100): finishes the cloths after the step,
// and dispatches their rendering in 0x100 unless the render-skip switch is set.
bool ClothUtilityPreUpdate(CComponentType* type, uint32_t phase);

// Teardown of the cloth side: waits for a step in flight, releases the cloth list, ends APEX and
// frees the render-resource pool. Safe twice; runs before the physics scene ends.
void ReleaseClothAndApex();

}  // namespace varo
