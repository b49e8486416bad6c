// Field state 11: a random dungeon floor prepared between the pre-jump (which chose the dungeon)
// and the map jump. It waits while the dungeon's data, its trigger sequence or its effects still
// load, prepares the dungeon's run in one frame (its research bonuses, once per dungeon) and sets
// the floor up in the next; from its end until the map jump's end no effect starts.
#include "engine/effect/effect_manager.h"
#include "game/effect/game_effect_manager.h"
#include "game/field/random_dungeon_floor.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/world_services.h"
#include "game/scene/field/field_core_states.h"
#include "game/scene/scene_manager.h"
#include "game/world/game_world.h"

namespace vesk {

void RandomDungeonSetupState::Enter(FieldStateContext&) {
    TraceFieldState(kFieldStateRandomDungeonSetup);
    m_phase = 0;
}

bool RandomDungeonSetupState::Update(FieldStateContext& context) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (m_phase == 0) {
        if (floor != nullptr && IsRandomDungeonLoading(*floor)) return false;
        if (floor != nullptr) StartFloorSequenceAndResearch(*floor);
        m_phase = 1;
        return false;
    }
    StartRandomDungeonFloor();
    context.nextState = kFieldStateMapJump;
    return true;
}

void RandomDungeonSetupState::Leave(FieldStateContext&) {
    if (varo::IEffectController* effects = varo::GetEffectController()) effects->DeleteByTag(1);
    if (CScnGameWorld* world = GetScnGameWorld()) ResetFieldEnvironment(*world);
    SetGlobalEffectLock(true);
}

}  // namespace vesk
