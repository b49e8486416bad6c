// The physics frame hooks and the cloth side's teardown (see physics_frame.h).
#include "engine/physbody/physics_frame.h"

#include "engine/physbody/physics_cloth.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/cloth_render_resources.h"
#include "engine/physics/contact_reports.h"
#include "engine/physics/physics_step.h"
#include "engine/runtime/frame_clock.h"

namespace varo {
namespace physics_frame_detail {
bool FrameSteps() {
    // Both tests are strict, so a paused game (time scale 0) or a zero-length frame starts no
    // step.
    return GetFrameTime() > 0.0f && GetGlobalTimeScale() > 0.0f;
}
}  // namespace physics_frame_detail

bool StartPhysicsStep(CComponentType*, uint32_t phase) {
    if (phase != 0x4 || !physics_frame_detail::FrameSteps()) return false;
    const float frameTime = GetFrameTime();
    // The cloths get the real frame time even when the simulation step below is the longer settle
    // step.
    GetClothList()->UpdateAll(frameTime);
    float step = frameTime;
    if (GetPhysicsSettleStep() != 0) {
        // Cleared before use so the request lasts for one step. While the frame is paused the
        // early return above keeps it pending.
        SetPhysicsSettleStep(0);
        step = kPhysicsSettleStepSeconds;
    }
    StartSimulation(step);
    return false;
}

bool WaitPhysicsStep(CComponentType*, uint32_t phase) {
    PhysicsManagerRecord* manager = GetPhysicsManager();
    if (phase != 0x8 || manager == nullptr) return false;
    // The time scale can drop to 0 between phases 0x4 and 0x8, so a step already started must
    // still be finished here.
    if (!physics_frame_detail::FrameSteps() && manager->simulating == 0) return false;
    FinishSimulation();
    SwapContactReports();
    return false;
}

bool ClothUtilityPreUpdate(CComponentType*, uint32_t phase) {
    if (phase == 0x8) {
        GetClothList()->PostUpdateAll();
    } else if (phase == 0x100) {
        if (GetClothRenderSkip()) {
            GetClothList()->EndRenderFill();  // nothing is filled: waiting draws go on without it
        } else {
            GetClothList()->RenderAll();
        }
    }
    return false;
}

void ReleaseClothAndApex() {
    // Order matters: the step ends first, then waiting draws are let go, and only then do the
    // cloths they could be reading disappear.
    FinishPhysicsStep();
    GetClothList()->EndRenderFill();
    GetClothList()->Release();
    ApexManager::Term();
    GetPhysicsRenderResourceManager().ReleasePools();
}

}  // namespace varo
