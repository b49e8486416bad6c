// The game's sound and effect-controller steps, the physics filters and the collision work it
// hands the engine (see startup_services.h).
#include "game/app/startup_services.h"

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/system_config.h"
#include "game/app/startup_wiring.h"
#include "game/effect/effect_controllers.h"
#include "game/field/body_collision_world.h"
#include "game/field/map_data.h"
#include "game/world/game_world.h"
#include "game/physics/physx_contact_filter.h"
#include "game/map/map_effect_points.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/physics/physx_sim_callbacks.h"
#include "game/sound/game_sound_manager.h"
#include "game/sound/motion_sound_manager.h"

namespace vesk {
using varo::operator""_h;

namespace startup_services {

bool EffectControllersStep() {
    // The game's locus, particle and line-effect controllers, each with the effect memory areas
    // (resources 24, GPU resources 25, objects 23) their default settings carry.
    InstallEffectControllers();
    return true;
}

bool SoundManagerStep() {
    GAME_SOUND_INIT init;
    init.playNum = 128;  // whatever "SOUND_PLAY_NUM" says
    init.voiceNum = 64;
    init.streamNum = 0;
    init.resourceNum = varo::GetSystemConfigCount("RES_SOUND_NUM"_h, 256);
    init.categoryNum = 8;
    init.busNum = 8;
    const bool sound = GetGameSoundManagerInstance().Start(init);
    const bool motion = CreateMotionSoundList(varo::GetSystemConfigCount("OBJ_PLAY_ANIME_INFO_NUM"_h, 4096));
    return sound && motion;
}

// The banks whose engine bank has gone leave the game's list.
void SweepSoundBanks() {
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->SweepSoundBanks();
}

void SoundTerm() {
    GetGameSoundManagerInstance().Stop();
    ReleaseMotionSoundList();
}

}  // namespace startup_services

void FillServiceStartup(varo::AppGameHooks* hooks) {
    using namespace startup_services;
    hooks->soundManager = &SoundManagerStep;
    hooks->soundTerm = &SoundTerm;
    hooks->afterSoundUpdate = &SweepSoundBanks;
    hooks->effectControllers = &EffectControllersStep;
    hooks->physicsFilterShader = &PhysXGameFilterShader;
    hooks->physicsFilterCallback = &GetPhysXSimulationFilterCallback();
    hooks->physicsEventCallback = &GetPhysXSimulationEventCallback();
    // The collision manager steps the field world's collision bodies while the world exists;
    // their push-out moves the field's map objects and takes the models' collision sets.
    hooks->collisionWork = &WorldCollisionWork;
    InstallFieldBodyColServices();
    // The map refresh commands reach the field world's map content through these.
    InstallMapRefreshServices();
    // The navigation meshes' manager and its path-search queue (workers, request slots, caches).
    hooks->naviManager = &InitNaviManager;
    hooks->naviManagerTerm = &TermNaviManager;
}

}  // namespace vesk
