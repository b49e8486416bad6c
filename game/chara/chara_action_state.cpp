// Resetting a field character's action state (see chara_action_state.h).
#include "game/chara/chara_action_state.h"

#include "game/field/map_object.h"

namespace vesk {

void ResetCharaActionState(MapObject& object) {
    object.moveRequest = 0;
    object.moveDelta = varo::TVector3();
}

}  // namespace vesk
