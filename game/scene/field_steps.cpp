#include "game/scene/field_steps.h"

#include <new>

#include "engine/object/component_type.h"
#include "engine/runtime/frame_clock.h"
#include "game/chara/map_object_build.h"
#include "game/field/airship_probe.h"
#include "game/field/behavior_world.h"
#include "game/field/drop_items.h"
#include "game/field/game_world.h"
#include "game/field/npc_controller.h"
#include "game/map/navi_mesh_manager.h"
#include "game/map/navi_path_queue.h"
#include "game/scene/scene_rpg.h"

namespace vesk {

namespace {

// Steps whose managers exist only while a field scene runs: they do nothing without one.
bool RunWhileFieldScene(varo::CComponentType*, uint32_t) { return false; }
// Steps that drive managers living beyond the field scene; their managers join as they land.
bool RunFieldStep(varo::CComponentType*, uint32_t) { return false; }

// The character builds of the field object table, while a field scene runs.
bool BuildCharacters(varo::CComponentType*, uint32_t) { return CurrentFieldScene() != nullptr && BuildMapObjects(); }

// The NPC controller's frame: range tests, behaviour steps, perception and NPC events.
bool UpdateNpcs(varo::CComponentType* type, uint32_t) {
    UpdateNpcControllerStep(type->GetDeltaTime());
    return true;
}

// The behaviour world's tick: the walkers' reactions, tasks, sight, separation and steering.
bool UpdateBehaviorWorld(varo::CComponentType* type, uint32_t) {
    CBehaviorWorld* world = GetBehaviorWorld();
    if (world == nullptr) return false;
    world->Update(type->GetDeltaTime());
    return true;
}

// Path searches are dispatched, repaired and re-planned once per field frame.
bool UpdatePathSearches(varo::CComponentType*, uint32_t) {
    NaviPathSearchQueue& queue = GetNaviMeshManager().GetQueue();
    if (queue.IsCreated()) queue.Update();
    return true;
}

// The one-place step: the entered check areas linger by the frame time.
bool UpdateOnePlace(varo::CComponentType*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr) world->GetCheckAreas().Linger(varo::GetFrameTime());
    return true;
}

// The drop items: pick-up tests, then the particle sync and the update with the step's time.
bool UpdateDropItems(varo::CComponentType* type, uint32_t) {
    if (CDropItemManager* drops = GetDropItemManager()) {
        const float dt = type->GetDeltaTime();
        drops->CheckPickup();
        drops->SyncParticles(dt);
        drops->Update(dt);
    }
    return true;
}

// After the camera: with a frame time, the airship landing probe (the rail camera and the
// map-object pass join here as they land).
bool UpdatePostCamera(varo::CComponentType* type, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && type->GetDeltaTime() != 0.0f) UpdateAirshipLandingProbe(*world);
    return false;
}

struct FieldStepDesc {
    const char* name;
    uint32_t phase;
    varo::ComponentPreUpdateFn callback;
};

constexpr FieldStepDesc kSteps[kFieldStepCount] = {
    {"CSceneRpg010::Door", 0x2, RunFieldStep},
    {"CSceneRpg020::MapGimic", 0x2, RunFieldStep},
    {"CSceneRpg025::FadeMapPl", 0x2, RunFieldStep},
    {"CSceneRpg030::MovePoint", 0x2, RunFieldStep},
    {"CSceneRpg040::NpcCtrl", 0x2, UpdateNpcs},
    {"CSceneRpg050::Behavior", 0x2, UpdateBehaviorWorld},
    {"CSceneRpg060::Funya", 0x2, RunFieldStep},
    {"CSceneRpg070::Party", 0x2, RunFieldStep},
    {"CSceneRpg080::Player", 0x2, RunFieldStep},
    {"CSceneRpg090::Generator", 0x2, RunFieldStep},
    {"CSceneRpg100::Battle", 0x2, RunFieldStep},
    {"CSceneRpg110::DropItem", 0x2, UpdateDropItems},
    {"CSceneRpg120::Popup", 0x2, RunFieldStep},
    {"CSceneRpg130::BuildChara", 0x2, BuildCharacters},
    {"CSceneRpg140::BuildMap", 0x2, RunWhileFieldScene},
    {"CSceneRpg150::UpdateChara", 0x2, RunWhileFieldScene},
    {"CSceneRpg160::UpdateMap", 0x2, RunWhileFieldScene},
    {"CSceneRpg170::Aster", 0x2, UpdatePathSearches},
    {"CSceneRpg180::OnePlace", 0x2, UpdateOnePlace},
    {"CSceneRpg190::Minimap", 0x2, RunFieldStep},
    {"CSceneRpg200::Wind", 0x2, RunWhileFieldScene},
    {"CSceneRpg210::pEnd", 0x2, RunFieldStep},
    {"CSceneRpg310::PostCamera", 0x4, UpdatePostCamera},
    {"CSceneRpg900::PostStepLightUpdate", 0x4, RunFieldStep},
};

struct FieldStepTypes {
    alignas(varo::CComponentType) unsigned char storage[kFieldStepCount * sizeof(varo::CComponentType)];
    varo::CComponentType* types;
    FieldStepTypes() {
        types = reinterpret_cast<varo::CComponentType*>(storage);
        for (uint32_t i = 0; i < kFieldStepCount; ++i) {
            varo::CComponentType* type = ::new (static_cast<void*>(&types[i]))
                varo::CComponentType(kSteps[i].name, kSteps[i].phase, true, kSteps[i].callback);
            type->SetActivePhaseMask(0);
        }
    }
};

}  // namespace

varo::CComponentType* GetFieldStepTypes() {
    // Made at the first field start and kept for the process (types live until exit).
    static FieldStepTypes* steps = new FieldStepTypes();
    return steps->types;
}

bool IsFieldStepHideable(uint32_t number) {
    return (number >= 1 && number <= 13) || (number >= 18 && number <= 21);
}

void SetFieldStepsActive(bool active, bool hideableOnly) {
    varo::CComponentType* types = GetFieldStepTypes();
    for (uint32_t i = 0; i < kFieldStepCount; ++i) {
        if (hideableOnly && !IsFieldStepHideable(i + 1)) continue;
        types[i].SetActivePhaseMask(active ? types[i].GetRegisteredPhaseMask() : 0u);
    }
}

}  // namespace vesk
