// What free movement's files share: the small tests and settings of its frame. Only the
// field_state_move_*.cpp files include it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/input/input_ctrl.h"
#include "game/world/party/player_control.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"

namespace vesk::move_main_detail {

inline bool IsOn(const varo::CInputCtrl* control, uint32_t action) {
    return control != nullptr && control->IsActionOn(action);
}

inline bool IsControlLocked() {
    return GetPlayerControl().lock != 0;
}

// The act, airship and map commands also wait while a window holds the field.
inline bool IsFieldCommandLocked() {
    return IsControlLocked() || FieldWindowLock() != 0;
}

// The free-control byte and the chase and battle cameras' control bytes.
inline void SetFreeControl(CScnGameWorld& world, bool on) {
    WORLD_SCENE_STATE& bytes = world.GetSceneState();
    bytes.freeControl = on ? 1 : 0;
    bytes.cameraControl[0] = bytes.cameraControl[1] = on ? 1 : 0;
    // The player's control moves the controlled member while the movement is free.
    world.GetPlayerCtrl().enabled = on ? 1 : 0;
}

// The play status holds the battle area the player stands in.
inline bool IsInBattleArea() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr && data->partyStatus.work.battle.encounterId != 0;
}

}  // namespace vesk::move_main_detail
