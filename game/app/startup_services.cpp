// Sound, physics, the install manager, the input devices and the parallel work queues at start-up
// and in the teardown (see startup_services.h).
#include "game/app/startup_services.h"

#include "engine/app/app_init.h"
#include "engine/app/app_main.h"
#include "engine/app/app_term.h"
#include "engine/app/store_dialog.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_device_set.h"
#include "engine/input/input_override.h"
#include "engine/object/component.h"
#include "engine/object/manager_types.h"
#include "engine/object/shared_job_queues.h"
#include "engine/physics/apex_manager.h"
#include "engine/physbody/physics_cloth.h"
#include "engine/physbody/physics_frame.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/render/device_unit.h"
#include "engine/runtime/system_config.h"
#include "game/app/startup_wiring.h"
#include "game/effect/effect_controllers.h"
#include "game/field/game_world.h"
#include "game/physics/physx_contact_filter.h"
#include "game/map/navi_mesh_manager.h"
#include "game/physics/physx_sim_callbacks.h"
#include "game/sound/game_sound_manager.h"
#include "game/sound/motion_sound_manager.h"

namespace vesk {
using varo::operator""_h;

namespace startup_services {
namespace startup_services_detail {

// Model components queue themselves; a pass runs the job call the component stored.
void RunQueuedComponent(void* component, uint32_t) {
    varo::CComponent::RunJobCall(component);
}

}  // namespace startup_services_detail

bool ParallelQueuesStep() {
    using namespace startup_services_detail;
    // The animation and IK work items are installed by their owners (SetHandler); until then a
    // queued item is taken and dropped.
    const bool animation =
        varo::GetAnimationJobQueue().Init("gmdCAnimationJob", varo::kAreaConstant, nullptr);
    const bool ik = varo::GetModelIkJobQueue().Init("gmdCObjModelIkJob", varo::kAreaConstant, nullptr);
    const bool component = varo::GetModelComponentJobQueue().Init("gmdCObjModelComponent",
                                                                  varo::kAreaConstant, &RunQueuedComponent);
    return animation && ik && component;
}

void ParallelQueuesTerm() {
    varo::GetAnimationJobQueue().Term();
    varo::GetModelIkJobQueue().Term();
    varo::GetModelComponentJobQueue().Term();
    varo::GetParticleRootJobQueue().Term();
    varo::GetParticleObjJobQueue().Term();
}

bool EffectControllersStep() {
    using namespace startup_services_detail;
    // The game's locus, particle and line-effect controllers, each with the effect memory areas
    // (resources 24, GPU resources 25, objects 23) their default settings carry.
    InstallEffectControllers();
    // The particle components queue their own work; until the particle code installs its
    // handlers a queued item is taken and dropped.
    const bool root =
        varo::GetParticleRootJobQueue().Init("CParticleRootComponentJob", varo::kAreaConstant, nullptr);
    const bool obj =
        varo::GetParticleObjJobQueue().Init("CParticleObjComponentJob", varo::kAreaConstant, nullptr);
    const bool lineType = varo::GetManagerComponentType(varo::ManagerType::kLineEffUtility, 0x1A) != nullptr;
    const bool cmdType = varo::GetManagerComponentType(varo::ManagerType::kCmdEffectUtility, 0x6) != nullptr;
    return root && obj && lineType && cmdType;
}

bool SoundManagerStep() {
    using namespace startup_services_detail;
    GAME_SOUND_INIT init;
    init.playNum = varo::GetSystemConfigCount("SOUND_PLAY_NUM"_h, 192);
    init.voiceNum = 64;
    init.streamNum = 0;
    init.resourceNum = varo::GetSystemConfigCount("RES_SOUND_NUM"_h, 256);
    init.categoryNum = 8;
    init.busNum = 8;
    const bool sound = GetGameSoundManagerInstance().Start(init);
    const bool motion = GetMotionSoundManager().CreateList(
        varo::GetSystemConfigCount("OBJ_PLAY_ANIME_INFO_NUM"_h, 4096), varo::kAreaConstant);
    return sound && motion;
}

void SoundTerm() {
    GetGameSoundManagerInstance().Stop();
    GetMotionSoundManager().ReleaseList();
}

bool InputDevicesStep() {
    varo::GetInputOverrideManager().SetAllocatorId(varo::kAreaConstant);
    bool started = true;
    if (varo::GetKeyboard() == nullptr && varo::GetFirstPadArray() == nullptr)
        started = varo::InputDevicesStart();
    varo::ResetKeyboardLayout();
    return started;
}

void InputDevicesTerm() {
    varo::GetInputOverrideManager().RemoveAllInputOverrides();
    varo::InputDevicesStop();
}

uint32_t PhysXThreadCount() {
    varo::CDeviceUnitDX11* unit = varo::GetDeviceUnitDX11();
    return varo::PhysicsWorkerCount(unit != nullptr ? unit->GetProcessorCoreCount() : 0);
}

bool PhysXStep() {
    varo::PhysXInitDesc desc;
    desc.areaId = varo::kAreaPhysx;
    desc.filterShader = &PhysXGameFilterShader;
    desc.filterCallback = &GetPhysXSimulationFilterCallback();
    desc.threadCount = PhysXThreadCount();
    desc.eventCallback = &GetPhysXSimulationEventCallback();
    if (!varo::PhysXManager::Init(desc)) return false;
    varo::SetPhysicsManager(&varo::GetPhysXManagerRecord());
    // The exit finishes a step in flight before anything else goes.
    varo::AppStages stages = varo::SetAppStages({});
    stages.finishPhysics = &varo::FinishPhysicsStep;
    varo::SetAppStages(stages);
    return true;
}

// The cloth side (cloth list, APEX, its render-resource buffer) goes before the scene it uses.
void PhysicsTerm() {
    varo::FinishPhysicsStep();
    varo::ReleaseClothAndApex();
    if (varo::GetPhysicsManager() == &varo::GetPhysXManagerRecord()) varo::SetPhysicsManager(nullptr);
    varo::PhysXManager::Term();
}

bool InstallManagerStep() {
    return varo::StartInstallManager();
}

void InstallManagerTerm() {
    varo::StopInstallManager();
}

}  // namespace startup_services

void InstallServiceStartup() {
    using namespace startup_services;
    varo::SetAppInitStep("ParallelQueues", &ParallelQueuesStep);
    varo::SetAppInitStep("SoundManager", &SoundManagerStep);
    varo::SetAppInitStep("InputDevices", &InputDevicesStep);
    varo::SetAppInitStep("PhysX", &PhysXStep);
    varo::SetAppInitStep("InstallManager", &InstallManagerStep);
    varo::SetAppInitStep("EffectControllers", &EffectControllersStep);
    // The navigation meshes' manager and its path-search queue (workers, request slots, caches).
    varo::SetAppInitStep("NaviManager", &InitNaviManager);
    // The collision manager steps the field world's collision bodies while the world exists.
    varo::SetManagerWork(varo::ManagerType::kCollisionManager, &WorldCollisionWork);

    varo::SetAppTermStep("InstallManager", &InstallManagerTerm);
    varo::SetAppTermStep("Sound", &SoundTerm);
    varo::SetAppTermStep("ParallelQueues", &ParallelQueuesTerm);
    varo::SetAppTermStep("NaviManager", &TermNaviManager);
    varo::SetAppTermStep("Physics", &PhysicsTerm);
    varo::SetAppTermStep("CamerasAndInput", &InputDevicesTerm);
}

}  // namespace vesk
