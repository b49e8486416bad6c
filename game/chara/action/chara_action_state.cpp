// Resetting a field character's action state (see chara_action_state.h).
#include "game/chara/action/chara_action_state.h"

#include "game/chara/action/chara_action.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"

namespace vesk {

void ResetCharaActionState(MapObject& object) {
    object.moveRequest = 0;
    object.moveDelta = varo::TVector3();
    // What the character's action component plays stops too; it stands again from its next frame.
    if (object.loadState != kMapObjectLoadReady) return;
    if (CCharaAction* action = FindCharaAction(GetModelObject(object.model))) action->ResetCharaActionState();
}

}  // namespace vesk
